// An operator's click whose script opens a display over the clicked window: the clicked window
// goes, and the windows the new display links are made at once, the first of them often at the
// address the clicked window had. Their load scripts send plant commands. Only the click's own
// command may go out; nothing of a window made during or after the click does, whichever address
// it got. The rounds run in a copy of this program whose allocator hands a freed block straight
// back (the sanitizer's quarantine off), so that the new window does land at the old address;
// the rounds count how often it did, and a run where it never did proves nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "OperatorFixture.h"
#include "WardeckProcess.h"
#include "graph/RectObj.h"
#include "script/ScriptRunner.h"

namespace {

constexpr int kActionRounds = 24;
constexpr const char* kLinkedNames[] = {"LINK1", "LINK2", "LINK3"};
// What the copy of this program runs, and the line it ends with.
constexpr const char* kRoundsTest = "ScriptActionWindowTest.DISABLED_ClickOpeningADisplayOverItsWindowRounds";
constexpr const char* kReusedLine = "new window at the clicked window's address in rounds: ";

class ScriptActionWindowTest : public OperatorTest {
 protected:
  // A display of one box; with links, the displays it opens with it.
  void WriteLinkedDisplay(const std::string& name, DWORD style, const CRect& client, const std::string& loadScript,
                          const std::vector<std::string>& links = {}) {
    display_test::DisplaySpec spec;
    spec.boxes = {{0, 0, static_cast<double>(client.Width()), static_cast<double>(client.Height()), RGB(0, 0, 0)}};
    spec.client = client;
    spec.style = style;
    spec.loadScript = loadScript;
    const std::string path = display_test::WriteDisplay(root_.Join("graph/" + name + ".SVM"), spec);
    if (links.empty()) return;
    CVGGraph graph;
    ASSERT_EQ(OPENPIC_OK, graph.OpenPic(path.c_str()));
    for (size_t i = 0; i < links.size(); ++i) graph.SetLinkedPicName(static_cast<int>(i), links[i].c_str());
    ASSERT_EQ(1, graph.SavePic(path.c_str()));
  }

  CGWnd* FindWindow(const char* display) {
    for (int i = view_->GetDisplayWndCount() - 1; i >= 0; --i) {
      if (std::string(view_->GetDisplayWnd(i)->GetDisplayName()) == display) return view_->GetDisplayWnd(i);
    }
    return nullptr;
  }

  // Opens CLICK and gives it an object at (20, 20)-(60, 60) whose event script is script.
  CGWnd* OpenClickWindow(const std::string& script) {
    if (view_->OpenDisplay("CLICK", 0, 0, nullptr, nullptr, nullptr) != 1) return nullptr;
    CGWnd* wnd = FindWindow("CLICK");
    if (wnd == nullptr) return nullptr;
    wnd->GetGraph()->AddLayer("点击", LAYER_TYPE_FEATURE, 0, 0);
    wnd->GetGraph()->SetWorkLayer("点击");
    auto* object = new CRectObj(FRECT{20, 20, 60, 60});
    object->SetScriptLen(static_cast<int>(script.size()));
    object->SetScriptData(script.c_str());
    EXPECT_EQ(1, wnd->GetGraph()->AddAObject(object));
    return wnd;
  }

  static void ClickAt(CGWnd* wnd, double x, double y) {
    CFPoint world(x, y);
    CPoint at;
    wnd->GetGraphGUI()->MapToClient(&world, &at);
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }

  // Waits until every request queued so far for the view's runner has run.
  void DrainRunner(CGWnd* any) {
    static int marker = 0;
    const std::string text = "setvdataint(98, " + std::to_string(++marker) + ")";
    view_->GetScriptRunner().RunScript(text.c_str(), any, TRUE);
    const int expected = marker;
    ASSERT_TRUE(compat::PumpMessagesUntil([&] { return frame_->HostRegistries()->GetVarInt(98) == expected; }, 20000));
  }
};

TEST_F(ScriptActionWindowTest, DISABLED_ClickOpeningADisplayOverItsWindowRounds) {
  Start(kDispatcher);
  if (HasFatalFailure()) return;
  root_.WriteFile("graph/.keep", "");
  // Every window made after the click sends a command from its load script.
  const std::string load = "yk('YX0007', 1)";
  WriteLinkedDisplay("CLICK", 0, CRect(0, 0, 400, 400), "");
  WriteLinkedDisplay("NAVTO", 0, CRect(0, 0, 400, 400), load, {kLinkedNames[0], kLinkedNames[1], kLinkedNames[2]});
  for (int i = 0; i < 3; ++i) WriteLinkedDisplay(kLinkedNames[i], 2, CRect(0, 0, 120, 90), load);
  if (HasFatalFailure()) return;

  int reused = 0;
  for (int round = 0; round < kActionRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    CGWnd* clicked = OpenClickWindow("yk('YX0007', 0) openwnd('NAVTO')");
    ASSERT_NE(nullptr, clicked);
    const void* clickedAddress = clicked;
    wardeck::host::ClearRecentLines();
    const size_t before = Sent().size();

    ClickAt(clicked, 40, 40);
    CGWnd* navto = FindWindow("NAVTO");
    ASSERT_NE(nullptr, navto) << "the click's script opened NAVTO";
    DrainRunner(navto);
    if (HasFatalFailure()) return;

    // The clicked window went; the windows made since are NAVTO and its links.
    EXPECT_EQ(nullptr, FindWindow("CLICK"));
    std::vector<CGWnd*> made{navto};
    for (const char* name : kLinkedNames) {
      CGWnd* link = FindWindow(name);
      ASSERT_NE(nullptr, link) << name;
      made.push_back(link);
    }
    for (CGWnd* wnd : made) {
      if (static_cast<const void*>(wnd) == clickedAddress) ++reused;
    }

    // Only the click's own command went out, as the operator who clicked.
    const auto sent = SentWhen(before + 1);
    ASSERT_EQ(before + 1, sent.size());
    EXPECT_EQ(kDispatcher.name, sent.back().user);
    const std::vector<std::string> lines = wardeck::host::RecentLines();
    int sentLines = 0;
    int refusedLines = 0;
    for (const std::string& line : lines) {
      if (line.find("发送") != std::string::npos) {
        ++sentLines;
        EXPECT_NE(std::string::npos, line.find("[CLICK]")) << line;
      } else if (line.find("拒绝") != std::string::npos && line.find("no operator") != std::string::npos) {
        ++refusedLines;
        EXPECT_EQ(std::string::npos, line.find("[CLICK]")) << line;
      } else {
        ADD_FAILURE() << line;
      }
    }
    EXPECT_EQ(1, sentLines);
    EXPECT_EQ(4, refusedLines) << "NAVTO and its three links, each refused";

    // Back to an empty view for the next round.
    view_->CloseDisplay("NAVTO");
    for (const char* name : kLinkedNames) view_->CloseDisplay(name);
    compat::PumpPendingMessages();
    ASSERT_EQ(0, view_->GetDisplayWndCount());
  }
  std::printf("%s%d of %d\n", kReusedLine, reused, kActionRounds);
  std::fflush(stdout);
  EXPECT_GT(reused, 0) << "no new window landed at the clicked window's address: the rounds proved nothing";
}

// The rounds above, in a copy of this program whose allocator gives freed blocks straight back.
TEST(ScriptActionWindow, AClickOpeningADisplayOverItsWindowSendsNothingForTheWindowsMadeSince) {
  const char* inherited = std::getenv("ASAN_OPTIONS");
  std::string asan = inherited != nullptr ? inherited : "";
  if (!asan.empty()) asan += ":";
  asan += "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
  WardeckProcess::Options options;
  options.args = {std::string("--gtest_filter=") + kRoundsTest, "--gtest_also_run_disabled_tests"};
  options.env["ASAN_OPTIONS"] = asan;
  options.unset = {"GTEST_FILTER", "GTEST_OUTPUT"};
  WardeckProcess rounds("/proc/self/exe", options);
  ASSERT_TRUE(rounds.Started());
  ASSERT_EQ(0, rounds.WaitExit(600000)) << rounds.Output();
  const std::string& output = rounds.Output();
  EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
  const size_t at = output.find(kReusedLine);
  ASSERT_NE(std::string::npos, at) << output;
  EXPECT_GT(std::atoi(output.c_str() + at + std::strlen(kReusedLine)), 0) << output.substr(at, 80);
}

}  // namespace
