// The camera library bound by name, as the runtime binds it, against camsim on loopback.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "Camlet/Camlet.h"
#include "TestProcess.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "WaitBound.h"

namespace {

// Tests a camera library through function pointers looked up by name in the loaded module, with a
// simulator or a bare socket as the server. The fixture loads the library and fills the table
// before each test, and unloads it afterwards, so the pointers are good only in between. A test
// starts the simulator if it needs one, opens a handle from an address, port and move duration,
// then sends commands on that handle. Return values show what the library reports, while the
// simulator's output lines show what reached the server, so the two are compared in the order of
// the calls.
STRUCT_CAMERAFUNCS BindCamlet(HMODULE module) {
  STRUCT_CAMERAFUNCS f;
  std::memset(&f, 0, sizeof f);
  f.DLL_GetHandle = reinterpret_cast<PFN_DLL_GetHandle>(GetProcAddress(module, "DLL_GetHandle"));
  f.DLL_CloseHandle = reinterpret_cast<PFN_DLL_CloseHandle>(GetProcAddress(module, "DLL_CloseHandle"));
  f.DLL_StartPreview = reinterpret_cast<PFN_DLL_StartPreview>(GetProcAddress(module, "DLL_StartPreview"));
  f.DLL_PTZControlNoPreview =
      reinterpret_cast<PFN_DLL_PTZControlNoPreview>(GetProcAddress(module, "DLL_PTZControlNoPreview"));
  f.DLL_SetPresetOther = reinterpret_cast<PFN_DLL_SetPresetOther>(GetProcAddress(module, "DLL_SetPresetOther"));
  f.DLL_GoToPresetOther = reinterpret_cast<PFN_DLL_GoToPresetOther>(GetProcAddress(module, "DLL_GoToPresetOther"));
  return f;
}

// The duration given here is not passed again with a move: the library takes it from this
// configuration and sends it as the last number of the PTZ command.
STRUCT_CCTVCONFIG Config(const char* ip, int port, int ms) {
  STRUCT_CCTVCONFIG c;
  gbk::CopyToField(c.ip, sizeof c.ip, ip);
  c.port = port;
  c.ptzMillisecond = ms;
  return c;
}

class CamletTest : public ::testing::Test {
 protected:
  // Only the entries that the tests call without a further check are required here;
  // DLL_SetPresetOther is asserted just before its use, and DLL_StartPreview is expected to be
  // null.
  void SetUp() override {
    module_ = LoadLibrary("Camlet.dll");
    ASSERT_NE(nullptr, module_);
    f_ = BindCamlet(module_);
    ASSERT_NE(nullptr, f_.DLL_GetHandle);
    ASSERT_NE(nullptr, f_.DLL_CloseHandle);
    ASSERT_NE(nullptr, f_.DLL_PTZControlNoPreview);
    ASSERT_NE(nullptr, f_.DLL_GoToPresetOther);
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, so the module may still be null here.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // Starts camsim on a free loopback port; its port, or 0.
  int StartCamsim(std::vector<std::string> extra = {}) {
    // Port 0 leaves the choice to the system, which is why the real port has to be read from the
    // first output line.
    std::vector<std::string> argv{CAMSIM_PATH, "--port", "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    sim_ = std::make_unique<TestProcess>(argv);
    std::string line;
    if (!sim_->Started() || !sim_->ReadLine(&line)) return 0;
    size_t colon = line.rfind(':');
    return line.rfind("camsim listening on 127.0.0.1:", 0) == 0 ? std::atoi(line.c_str() + colon + 1) : 0;
  }
  std::string NextCommand() {
    std::string line;
    return sim_->ReadLine(&line, kPatientWaitMs) ? line : std::string("<none>");
  }

  HMODULE module_ = nullptr;
  STRUCT_CAMERAFUNCS f_{};
  std::unique_ptr<TestProcess> sim_;
};

TEST_F(CamletTest, MoveAndTwoPresetsArriveInOrder) {
  // Each preset reads camera, number, then the three position values: "2:7:180:-20:4" comes back
  // below as "2 180.0 -20.0 4.0" for GOTO 2 7.
  int port = StartCamsim({"--preset", "2:1:90:10:2", "--preset", "2:7:180:-20:4"});
  ASSERT_GT(port, 0);
  STRUCT_CCTVCONFIG config = Config("127.0.0.1", port, 500);
  CAMLET_HANDLE handle = 0;
  ASSERT_EQ(1, f_.DLL_GetHandle(&config, &handle));
  ASSERT_NE(0, handle);
  EXPECT_EQ("client 1: HELLO 1 -> OK camsim 1", NextCommand());

  STRUCT_PTZCOMMAND right{CAMLET_PTZ_RIGHT, 20};  // 20 degrees a second for the configured 500 ms
  EXPECT_EQ(1, f_.DLL_PTZControlNoPreview(handle, &right, 2));
  EXPECT_EQ(1, f_.DLL_GoToPresetOther(handle, 2, 7));
  EXPECT_EQ(1, f_.DLL_GoToPresetOther(handle, 2, 1));
  EXPECT_EQ(0, f_.DLL_GoToPresetOther(handle, 2, 3));  // a preset the server does not know
  // 20 degrees a second for 500 ms is 20 * 0.5 = 10.0 degrees, counted from a start at 0.
  EXPECT_EQ("client 1: PTZ 2 4 20 500 -> OK 2 10.0 0.0 1.0", NextCommand());
  EXPECT_EQ("client 1: GOTO 2 7 -> OK 2 180.0 -20.0 4.0", NextCommand());
  EXPECT_EQ("client 1: GOTO 2 1 -> OK 2 90.0 10.0 2.0", NextCommand());
  EXPECT_EQ("client 1: GOTO 2 3 -> ERR no such preset", NextCommand());

  // Arguments the library refuses never reach the server.
  STRUCT_PTZCOMMAND bogus{99, 1};
  EXPECT_EQ(0, f_.DLL_PTZControlNoPreview(handle, &bogus, 2));
  EXPECT_EQ(0, f_.DLL_PTZControlNoPreview(handle, nullptr, 2));
  EXPECT_EQ(0, f_.DLL_GoToPresetOther(handle, -1, 1));
  EXPECT_EQ(0, f_.DLL_GoToPresetOther(handle + 100, 0, 1));

  ASSERT_NE(nullptr, f_.DLL_SetPresetOther);
  EXPECT_EQ(1, f_.DLL_SetPresetOther(handle, 2, 3));
  // This also proves that the four refused calls sent nothing, since a stray command would be the
  // next line read. The position is still that of preset 1, so the failed GOTO 2 3 moved nothing.
  EXPECT_EQ("client 1: SET 2 3 -> OK 2 90.0 10.0 2.0", NextCommand());
  EXPECT_EQ(1, f_.DLL_CloseHandle(handle));
  // A closed handle is refused like an unknown one, both for a second close and for a command.
  EXPECT_EQ(0, f_.DLL_CloseHandle(handle));
  EXPECT_EQ(0, f_.DLL_GoToPresetOther(handle, 2, 1));
  EXPECT_EQ(nullptr, f_.DLL_StartPreview);  // entries the runtime may find missing
}

// A free loopback port: bound once, then let go.
int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  // The bind asked for port 0, so the number the system chose is known only after reading the
  // address back.
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

TEST_F(CamletTest, NoServerGivesHandleZero) {
  struct Case {
    const char* ip;
    int port;
  } cases[] = {{"127.0.0.1", UnusedPort()}, {"127.0.0.1", 0}, {"not-an-address", 80}, {"", 80}};
  for (const Case& c : cases) {
    STRUCT_CCTVCONFIG config = Config(c.ip, c.port, 0);
    // Starting from a nonzero value shows that the failed call itself writes 0 to the handle.
    CAMLET_HANDLE handle = 5;
    EXPECT_EQ(0, f_.DLL_GetHandle(&config, &handle)) << c.ip << ":" << c.port;
    EXPECT_EQ(0, handle);
  }
  // An ip field that fills all 20 bytes is read within the field.
  STRUCT_CCTVCONFIG full = Config("127.0.0.1", 80, 0);
  // Overwrites the terminator too, leaving 20 digits with no null byte in the field.
  std::memset(full.ip, '1', sizeof full.ip);
  CAMLET_HANDLE handle = 0;
  EXPECT_EQ(0, f_.DLL_GetHandle(&full, &handle));
  EXPECT_EQ(0, f_.DLL_GetHandle(nullptr, &handle));
}

TEST_F(CamletTest, SilentServerGivesHandleZeroAfterABoundedWait) {
  // A listener that never accepts: the connection completes, the greeting never comes.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
  // The system completes connections into the backlog by itself, so no accept is needed for the
  // client to connect.
  ASSERT_EQ(0, listen(fd, 4));
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  STRUCT_CCTVCONFIG config = Config("127.0.0.1", ntohs(a.sin_port), 0);
  CAMLET_HANDLE handle = 0;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, f_.DLL_GetHandle(&config, &handle));
  EXPECT_EQ(0, handle);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // The listener stays open until the call has returned; closing it earlier would end the
  // connection and the silence under test.
  close(fd);
}

}  // namespace
