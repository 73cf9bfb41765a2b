// kvlogin USER -- PROGRAM [ARG...]: logs USER in at the workstation of KVROOT, runs PROGRAM and
// keeps the log-in while it runs (the log-in lives as long as a process of the KVROOT holds it).
// The password is read from the first line of standard input, never from the command line; the
// program gets standard input closed. The exit code is the program's, 1 for a refused log-in.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "Jonquel/Login.h"
#include "Jonquel/Rbac.h"
#include "Jonquel/Workstation.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"

extern char** environ;

namespace {

volatile sig_atomic_t g_child = 0;

// An end asked of kvlogin is passed on: the program must not outlive the log-in it runs under.
void PassOn(int sig) {
  if (g_child > 0) kill(static_cast<pid_t>(g_child), sig);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[2]) != "--") {
    std::fprintf(stderr, "usage: kvlogin USER -- PROGRAM [ARG...]   (password on standard input)\n");
    return 2;
  }
  std::string user;
  if (!gbk::FromUtf8(argv[1], user)) {
    std::fprintf(stderr, "kvlogin: the user name is not valid UTF-8\n");
    return 2;
  }
  compat::SecretText password;
  compat::ReadSecretLineFromStandardInput(password);
  // Told apart from the settings, with the reason: a full disk, or a record the workstation cannot
  // trust (another user's, say), whose owner the trace just above this line names.
  std::string notAttached;
  if (!jonquel::AttachWorkstation(&notAttached)) {
    compat::WipeText(password);
    std::fprintf(stderr, "kvlogin: the workstation's log-in record of KVROOT cannot be made or opened: %s\n",
                 notAttached.c_str());
    return 1;
  }
  if (RBAC_Initialize() == 0) {
    compat::WipeText(password);
    std::fprintf(stderr, "kvlogin: the account settings of KVROOT cannot be read\n");
    return 1;
  }
  std::string why;
  const jonquel::LoginResult loggedIn = jonquel::LogIn(user, password, &why);
  compat::WipeText(password);
  if (loggedIn == jonquel::LoginResult::kNotCounted) {
    std::fprintf(stderr, "kvlogin: log-in of %s not checked: the attempt cannot be counted: %s\n", argv[1],
                 gbk::ToUtf8Lossy(why).c_str());
    return 1;
  }
  if (loggedIn == jonquel::LoginResult::kLockedOut) {
    std::fprintf(stderr, "kvlogin: %s is locked out after too many failed log-ins (kvuser user unlock lifts it)\n",
                 argv[1]);
    return 1;
  }
  if (loggedIn == jonquel::LoginResult::kTooSoon) {
    std::fprintf(stderr, "kvlogin: too many failed log-ins for %s: try again in a moment\n", argv[1]);
    return 1;
  }
  if (loggedIn == jonquel::LoginResult::kUnavailable) {
    std::fprintf(stderr, "kvlogin: the workstation's log-in record of KVROOT cannot be written\n");
    return 1;
  }
  if (loggedIn != jonquel::LoginResult::kAccepted) {
    std::fprintf(stderr, "kvlogin: log-in refused for %s\n", argv[1]);
    return 1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  struct sigaction pass = {};
  pass.sa_handler = PassOn;
  sigemptyset(&pass.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &pass, nullptr);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[3], &actions, nullptr, argv + 3, environ);
  posix_spawn_file_actions_destroy(&actions);
  int code = 1;
  if (spawned != 0) {
    std::fprintf(stderr, "kvlogin: %s cannot be started\n", argv[3]);
  } else {
    g_child = child;
    int status = 0;
    pid_t waited;
    do {
      waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == child) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  RBAC_Logout(0);
  return code;
}
