// camsim: a camera server on one TCP port (loopback unless told otherwise). It keeps each
// camera's pan, tilt, zoom and presets and prints every request with its reply, one line each.
//   camsim [--port N] [--bind ADDRESS] [--cameras N] [--preset CAMERA:PRESET:PAN:TILT:ZOOM]...
// Default port 37001 (as the sample cfg\cctvdisp.ini); the first line printed is
// "camsim listening on ADDRESS:PORT" (port 0 picks a free one).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CameraState.h"
#include "Camlet/Protocol.h"
#include "compat/whole_number.h"

namespace {

// pending holds received bytes that do not yet make a whole line. An fd of -1 marks a closed
// client until the end of the round removes it.
struct Client {
  int fd;
  int number;
  std::string pending;
};

constexpr size_t kMaxClients = 64;

void Usage() {
  std::fprintf(stderr, "usage: camsim [--port N] [--bind ADDRESS] [--cameras N] [--preset C:P:PAN:TILT:ZOOM]...\n");
}


}  // namespace

int main(int argc, char** argv) {
  // Also covers standard output: when its reader goes away, a write fails instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  int port = 37001, cameraCount = 16;
  std::string bindAddress = "127.0.0.1";
  std::vector<std::string> presets;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Every option takes a value, so a last argument standing alone is a usage error.
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    const char* value = argv[++i];
    // A number that is refused matches none of the tests below either and ends at Usage.
    if (arg == "--port" && compat::ParseWholeNumber(value, port, 0, 65535)) continue;
    if (arg == "--cameras" && compat::ParseWholeNumber(value, cameraCount, 1, camlet::kMaxCameras)) continue;
    if (arg == "--bind") {
      bindAddress = value;
      continue;
    }
    if (arg == "--preset") {
      presets.push_back(value);
      continue;
    }
    Usage();
    return 2;
  }
  // Presets wait until all options are read, so --preset may come before the --cameras that makes
  // its camera number valid.
  camsim::Cameras cameras(cameraCount);
  for (const std::string& preset : presets) {
    int camera = 0, number = 0;
    double pan = 0, tilt = 0, zoom = 1;
    if (std::sscanf(preset.c_str(), "%d:%d:%lf:%lf:%lf", &camera, &number, &pan, &tilt, &zoom) != 5 ||
        camera < 0 || camera >= cameraCount || number < 1 || number > camlet::kMaxPresets) {
      std::fprintf(stderr, "camsim: bad preset %s\n", preset.c_str());
      return 2;
    }
    cameras.SetPreset(camera, number, {pan, tilt, zoom});
  }

  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  // Lets a restart bind the same port while connections of the previous run are still in
  // TIME_WAIT.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1 ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0) {
    std::fprintf(stderr, "camsim: cannot listen on %s:%d: %s\n", bindAddress.c_str(), port, std::strerror(errno));
    return 1;
  }
  // Reads back the port really bound, which differs from the requested one when that was 0.
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::printf("camsim listening on %s:%d\n", bindAddress.c_str(), ntohs(address.sin_port));
  std::fflush(stdout);

  std::vector<Client> clients;
  int nextNumber = 1;
  for (;;) {
    // Rebuilt each round: slot 0 is the listener and slot i belongs to clients[i - 1].
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (fds[0].revents & POLLIN) {
      int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0 && clients.size() < kMaxClients) {
        clients.push_back({fd, nextNumber++, {}});
      } else if (fd >= 0) {
        close(fd);
      }
    }
    // A client accepted just above has no slot yet and is served from the next round. Nothing is
    // erased inside this loop, as that would break the pairing of slots and clients.
    for (size_t i = 1; i < fds.size(); ++i) {
      // Hang-ups and errors count too; recv then reports them and the client is closed.
      if (fds[i].revents == 0) continue;
      Client& client = clients[i - 1];
      char chunk[512];
      ssize_t n = recv(client.fd, chunk, sizeof chunk, 0);
      bool closing = n <= 0;
      if (n > 0) client.pending.append(chunk, static_cast<size_t>(n));
      size_t newline;
      // One recv may bring several lines or part of one: "GOTO 0 1\nSET 0" gives one reply and
      // leaves "SET 0" pending.
      while (!closing && (newline = client.pending.find('\n')) != std::string::npos) {
        std::string line = client.pending.substr(0, newline);
        client.pending.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // BYE gets no reply, and lines already received after it are dropped.
        if (line == "BYE") {
          closing = true;
          break;
        }
        std::string reply = line.size() > static_cast<size_t>(camlet::kMaxLine) ? "ERR too long" : cameras.Handle(line);
        std::printf("client %d: %s -> %s\n", client.number, line.c_str(), reply.c_str());
        std::fflush(stdout);
        reply += "\n";
        // A partly sent reply counts as a failure, since the rest is not kept for later.
        if (send(client.fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) closing = true;
      }
      // Limits what a client can pile up without a newline. A complete line that is too long only
      // gets an error reply.
      if (client.pending.size() > static_cast<size_t>(camlet::kMaxLine)) closing = true;
      if (closing) {
        close(client.fd);
        client.fd = -1;
      }
    }
    // Goes backwards so that an erase does not shift the entries still to be checked.
    for (size_t i = clients.size(); i-- > 0;) {
      if (clients[i].fd < 0) clients.erase(clients.begin() + static_cast<long>(i));
    }
  }
}
