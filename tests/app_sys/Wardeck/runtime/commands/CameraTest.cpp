// The main frame's camera requests against the camera library and its simulator on loopback: what
// reaches the simulator for each request, and the requests that end before any library call.
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "TestProcess.h"
#include "display/GWnd.h"
#include "graph/VGPlugInCore.h"

namespace {

// Runs the simulator as a child process and judges each request by the lines it prints, so the
// whole path from the frame through the camera library is exercised.
class CameraTest : public CommandsTest {
 protected:
  void SetUp() override {
    // Has to come first: it opens the database that LoadModelRows fills and starts the log.
    CommandsTest::SetUp();
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The real number is
    // known only from the greeting line.
    camsim_ = std::make_unique<TestProcess>(
        std::vector<std::string>{RuntimeRoot::Program("camsim"), "--port", "0", "--cameras", "8"});
    ASSERT_TRUE(camsim_->Started());
    std::string line;
    ASSERT_TRUE(camsim_->ReadLine(&line));
    // The port is whatever follows the last colon: a line ending in ":40123" gives "40123".
    const size_t colon = line.rfind(':');
    ASSERT_EQ(0u, line.find("camsim listening on ")) << line;
    port_ = line.substr(colon + 1);
    WriteCameraIni(true);
    // The device number is one above the camera number sent, so YX0004 with 2 becomes camera 1.
    // YX0001 is not among these rows, yet requests for it reach camera 2, so its row comes from
    // the base root.
    LoadModelRows("TB2023_CCTVDEV", "F2023_TYPE,F4009_POINTCODE,F2023_DEVNO\n"
                                    "2,YX0002,0\n2,YX0003,x\n2,YX0004,2\n2,Q'1,5\n2,YX0005,4\n2,YX0006,6\n"
                                    "1,YX0007,7\n");
  }
  void WriteCameraIni(bool withPort) {
    root_.WriteFile("cfg/cctvdisp.ini", "[General]\nip=127.0.0.1\n" + (withPort ? "port=" + port_ + "\n" : "") +
                                            "ptzMillisecond=300\n");
  }
  // The requests the simulator answered until the sentinel (camera 2 to preset 9), without the
  // greetings.
  std::vector<std::string> RequestsUntilSentinel() {
    // Shows that nothing was sent without waiting for a timeout: once the sentinel appears,
    // earlier requests have been printed too. A case must therefore not send camera 2 to preset 9
    // itself.
    frame_->CctvPresetByCode("YX0001", 9);
    std::vector<std::string> requests;
    std::string line;
    while (camsim_->ReadLine(&line, 20000)) {
      const size_t from = line.find(": ");
      const size_t to = line.find(" -> ");
      if (from == std::string::npos || to == std::string::npos) continue;
      // With ": " at 3 and " -> " at 13, the request starts at 5 and is 13 - 3 - 2 = 8 characters
      // long, as "GOTO 2 9" is.
      std::string request = line.substr(from + 2, to - from - 2);
      if (request == "GOTO 2 9") return requests;
      if (request.rfind("HELLO", 0) != 0) requests.push_back(request);
    }
    // Reached when the output ends or a read times out. The requests collected so far are still
    // returned and show up in the caller's comparison.
    ADD_FAILURE() << "no sentinel";
    return requests;
  }

  std::unique_ptr<TestProcess> camsim_;
  std::string port_;
};

TEST_F(CameraTest, RequestsReachTheCameraOfThePointOrEndQuietly) {
  Start(kDispatcher);
  struct Case {
    const char* what;
    bool withPort;
    std::function<void(CMainFrame*)> request;
    std::vector<std::string> expected;
  };
  // The last number of the PTZ request is ptzMillisecond from the ini file. A multi-preset skips a
  // later camera that is null, unknown or has preset 0, but sends nothing at all when the first
  // camera is not found.
  const std::vector<Case> cases = {
      {"no row", true, [](CMainFrame* f) { f->CctvPtzByCode("NOPE", 3, 50); }, {}},
      {"row of another camera type", true, [](CMainFrame* f) { f->CctvPresetByCode("YX0007", 1); }, {}},
      {"number 0", true, [](CMainFrame* f) { f->CctvPtzByCode("YX0002", 3, 50); }, {}},
      {"number x", true, [](CMainFrame* f) { f->CctvPresetByCode("YX0003", 1); }, {}},
      {"pan", true, [](CMainFrame* f) { f->CctvPtzByCode("YX0001", 3, 50); }, {"PTZ 2 3 50 300"}},
      {"preset", true, [](CMainFrame* f) { f->CctvPresetByCode("YX0004", 7); }, {"GOTO 1 7"}},
      {"quote in the code", true, [](CMainFrame* f) { f->CctvPresetByCode("Q'1", 2); }, {"GOTO 4 2"}},
      {"code that would widen the statement", true,
       [](CMainFrame* f) { f->CctvPresetByCode("x' or '1'='1", 2); }, {}},
      {"multi-preset", true,
       [](CMainFrame* f) { f->CctvMultiPreset("YX0001", 1, "YX0004", 0, "YX0005", 3, "YX0006", 4); },
       {"GOTO 2 1", "GOTO 3 3", "GOTO 5 4"}},
      {"multi-preset with missing cameras", true,
       [](CMainFrame* f) { f->CctvMultiPreset("YX0004", 6, nullptr, 5, "NOPE", 3, "YX0002", 4); }, {"GOTO 1 6"}},
      {"multi-preset without the first camera", true,
       [](CMainFrame* f) { f->CctvMultiPreset("NOPE", 1, "YX0004", 2, nullptr, 0, nullptr, 0); }, {}},
  };
  // The cases share one frame and one simulator. Reading up to the sentinel empties the output, so
  // each case sees only its own requests.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.request(frame_);
    EXPECT_EQ(c.expected, RequestsUntilSentinel());
  }
  EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty());
  EXPECT_TRUE(Tip().empty());
}

TEST_F(CameraTest, NoHandleEndsTheRequestAndALaterOneLoadsTheLibraryAgain) {
  Start(kDispatcher);
  // The frame is already running, so this also relies on the settings being read again at the
  // request.
  WriteCameraIni(false);  // port 0: nothing answers
  STRUCT_CCTVCONFIG config{};
  frame_->GetSettings().ReadCctvConfig(&config);
  EXPECT_EQ(0, config.port);
  const size_t logBefore = Log().size();
  frame_->CctvPresetByCode("YX0004", 3);
  EXPECT_GT(Log().size(), logBefore);
  WriteCameraIni(true);
  // An empty list means the sentinel arrived over the restored port, and that the failed request
  // was not kept and sent later as "GOTO 1 3".
  EXPECT_EQ(std::vector<std::string>{}, RequestsUntilSentinel());
}

// A plug-in core that records what the view tells it.
class RecordingPlugIn : public CVGPlugInCore {
 public:
  int CreatePlugWnd(CWnd* parent, CRect position, UINT id, int, char*) override {
    return Create(nullptr, nullptr, WS_CHILD, position, parent, id);
  }
  void MovePlugWnd(CRect) override {}
  void DrawPlug(CDC*, CRect) override {}
  int EditPage(char*, int*) override { return 0; }
  char* GetExData() override { return nullptr; }
  // Null text gets its own mark, since a string cannot be built from a null pointer.
  void HostNotify(int code, const char* text) override {
    heard.push_back(std::to_string(code) + ":" + (text != nullptr ? text : "<null>"));
  }
  std::vector<std::string> heard;
};

TEST_F(CameraTest, GoToDeviceAsksThePlugInsOfScreenZero) {
  Start(kDispatcher);
  ASSERT_EQ(view_, frame_->ScreenView(0));
  CGWnd* owner = view_->CreateDisplayWnd();
  ASSERT_NE(nullptr, owner);
  ASSERT_TRUE(owner->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), view_, owner->GetWndId()));
  RecordingPlugIn video;
  ASSERT_TRUE(video.CreatePlugWnd(owner, CRect(0, 0, 5, 5), 11111, 0, nullptr));
  view_->RegisterPlugIn(owner, &video, "视频");
  frame_->CctvGotoDevice("DEV0004");
  EXPECT_EQ(std::vector<std::string>{"0:DEV0004"}, video.heard);
  // The plug-in is a local object, so its window is destroyed while the object still exists to
  // handle the messages.
  video.DestroyWindow();
}

}  // namespace
