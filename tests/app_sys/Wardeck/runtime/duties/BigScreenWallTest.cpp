// The big-screen wall as a real runtime process: an operator side in this process publishes its
// view's displays through the host pipes; the wall opens them and takes over the button colours.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "BigScreenFixture.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "RuntimeRoot.h"
#include "WardeckProcess.h"
#include "compat/profile.h"
#include "WaitBound.h"

namespace {

// A TCP port free on 127.0.0.2 when asked.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.2", &addr.sin_addr);
  socklen_t size = sizeof addr;
  int port = -1;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
    port = ntohs(addr.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

// Bytes sent from an address (by default one that no host of the table has).
bool SendFromOutside(int port, const std::string& bytes, const char* fromIp = "127.0.0.9") {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{}, to{};
  from.sin_family = to.sin_family = AF_INET;
  inet_pton(AF_INET, fromIp, &from.sin_addr);
  inet_pton(AF_INET, "127.0.0.2", &to.sin_addr);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
            connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (fd >= 0) close(fd);
  return ok;
}

// A host request from op1 to the wall as Pallow frames it, without the MAC of the shared key and
// made for no connection's challenge.
std::string UnsignedFrame(const std::string& message) {
  pallow::wire::Header h =
      pallow::wire::NewHeader(pallow::wire::kKindHost, "op1", "wall", "", static_cast<std::uint32_t>(message.size() + 1));
  h.waitMs = 5000;
  return pallow::wire::Build(h, pallow::wire::Nonce{}, message.c_str(), message.size() + 1, nullptr);
}

// The wall logs the script error that the button script raises on purpose, once per run.
const char kScriptRan[] = u8"显示脚本出错 [X]";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class BigScreenWallTest : public BigScreenReceiverTest {
 protected:
  void SetUp() override {
    BigScreenReceiverTest::SetUp();
    ASSERT_TRUE(wall_.Ok()) << wall_.Error();
    port_ = FreePort();
    ASSERT_GT(port_, 0);
    const std::string hosts = "[全局定义]\n主机个数=2\n请求端口=" + std::to_string(port_) +
                              "\n[主机1]\n名称=op1\n节点号=1\n地址=127.0.0.1\n角色=MMI\n"
                              "[主机2]\n名称=wall\n节点号=2\n地址=127.0.0.2\n角色=MMI\n";
    root_.WriteFile("cfg/nethost.ini", hosts);
    wall_.WriteFile("cfg/nethost.ini", hosts);
    // Both hosts hold the shared key: every frame must carry its MAC.
    const std::string key = "[Pallow]\nSharedKey=" + std::string(64, 'a') + "\n";
    root_.WriteFile("cfg/pallow_key.ini", key);
    wall_.WriteFile("cfg/pallow_key.ini", key);
    ASSERT_EQ(0, ::chmod(root_.Join("cfg/pallow_key.ini").c_str(), 0600));
    ASSERT_EQ(0, ::chmod(wall_.Join("cfg/pallow_key.ini").c_str(), 0600));
    // Hosts share one display tree.
    std::filesystem::remove_all(wall_.Join("graph"));
    std::filesystem::create_directory_symlink(root_.Path() + "/graph", wall_.Join("graph"));
    ASSERT_TRUE(WritePrivateProfileString("大屏定义", "大屏服务器名", "wall", wall_.IniPath().c_str()));
    ASSERT_TRUE(WritePrivateProfileString("全局定义", "空闲锁定时间", "0", wall_.IniPath().c_str()));

    const char* host = std::getenv("KVHOSTNAME");
    savedHost_ = host ? host : "";
    hadHost_ = host != nullptr;
    setenv("KVHOSTNAME", "op1", 1);
    std::strcpy(frame_->GetSettings().bigScreenServer, "wall");
    // This workstation's frame hosts its view, as in the program.
    SetDisplayHost(frame_);
  }
  void TearDown() override {
    SetDisplayHost(&services_);
    if (hadHost_) {
      setenv("KVHOSTNAME", savedHost_.c_str(), 1);
    } else {
      unsetenv("KVHOSTNAME");
    }
    BigScreenReceiverTest::TearDown();
  }

  WardeckProcess::Options WallOptions() const {
    WardeckProcess::Options options;
    options.args = {"dispatcher", "dp-Pass1"};
    options.env["KVROOT"] = wall_.Path();
    options.env["KVHOSTNAME"] = "wall";
    options.env["COMPAT_MONITORS"] = "1920x1080+0+0";
    options.unset = {"COMPAT_INPUT_SCRIPT"};
    return options;
  }

  // The wall takes host requests from its first tick on: an empty message, which opens nothing,
  // tells when it listens.
  bool WaitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
    CPipeOpt pipe;
    while (std::chrono::steady_clock::now() < deadline) {
      if (pipe.CRequestHost("op1", "", 1, "wall", 1000)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  RuntimeRoot wall_;
  int port_ = -1;
  std::string savedHost_;
  bool hadHost_ = false;
};

TEST_F(BigScreenWallTest, WallOpensPublishedDisplaysRunsChangedButtonScriptsAndRefusesOutsiders) {
  // Made by the operator's side, which would open a display by a path out of the graph folder.
  compat::MakeDirectories(root_.Path() + "/other");
  CVGGraph other;
  other.NewPic(99, "t");
  ASSERT_EQ(1, other.SavePic((root_.Path() + "\\other\\O.SVM").c_str()));
  WriteButtons("X.SVM", {{"a", "B1", "error('wall ran B1') -- setlayervisible setbtncolor", 5}});
  WardeckProcess wall(RuntimeRoot::Program("Wardeck"), WallOptions());
  ASSERT_TRUE(wall.Started());
  ASSERT_TRUE(wall.WaitForOutput(u8"启动完成")) << wall.Output();
  ASSERT_TRUE(WaitUntilListening()) << wall.Output();

  // Published as the operator's view does, with B1 changed to 2.
  view_->OpenDisplayCommand("X", 1);
  CGWnd* wnd = view_->FindDisplayWnd(Resolved("X.SVM").c_str(), 0);
  ASSERT_NE(nullptr, wnd);
  auto* button = dynamic_cast<CButtonObj*>(wnd->GetGraph()->GetObjectbyname("B1"));
  ASSERT_NE(nullptr, button);
  STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
  info.crButton = 2;
  button->SetObjectInfo(info);
  const std::string message = view_->BuildBigScreenMessage();
  ASSERT_EQ("SVM=X.SVM;BTN0=B1(2);", message);
  view_->PublishBigScreenState();
  ASSERT_TRUE(wall.WaitForOutput("wall ran B1")) << wall.Output();

  // A display name with path characters, sent after it: once its drop shows, the publication
  // was handled whole, and the button's script ran once.
  CPipeOpt pipe;
  const std::string outside = "SVM=..\\other\\O.SVM;BTN0=B1(9);";
  ASSERT_EQ(1, pipe.CRequestHost("op1", outside.c_str(), static_cast<int>(outside.size()) + 1, "wall",
                                 kPatientWaitMs));
  ASSERT_TRUE(wall.WaitForOutput(u8"不是图形目录中的图形文件名")) << wall.Output();
  EXPECT_EQ(1u, Count(wall.Output(), kScriptRan)) << wall.Output();

  // Peers that are not authenticated are refused before their entries are read: one that no
  // host of the table has, and one at the operator's address whose frame lacks the key's MAC.
  const std::string republish = "SVM=X.SVM;BTN0=B1(7);";
  ASSERT_TRUE(SendFromOutside(port_, UnsignedFrame(republish)));
  ASSERT_TRUE(wall.WaitForOutput("127.0.0.9")) << wall.Output();
  ASSERT_TRUE(SendFromOutside(port_, UnsignedFrame(republish), "127.0.0.1"));
  ASSERT_TRUE(wall.WaitForOutput("does not carry a valid MAC")) << wall.Output();
  EXPECT_TRUE(wall.Running());
  EXPECT_EQ(1u, Count(wall.Output(), kScriptRan));
}

}  // namespace
