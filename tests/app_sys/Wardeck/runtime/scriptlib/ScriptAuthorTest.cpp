// Who stands behind a display script's plant command. Every script path of a display window
// (a click on an object, a key or a menu command that opens a display, an object's script on the
// window's timer, a display's load script, its periodic script) with every plant command of the
// library, run with the operator's action of this very run, with none, and while another window's
// click script waits in a box: the command service and the front end get a command only from the
// run the operator's own click started; every other row sends nothing and is logged once.
#include <functional>
#include <string>
#include <vector>

#include "OperatorFixture.h"
#include "GWndTestPeer.h"
#include "RealtimeFields.h"
#include "Wimbrel/Wimbrel.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "script/ScriptRunner.h"
#include "WaitBound.h"

namespace {

enum class Path { Click, Key, Menu, Timer, Load, Periodic };
enum class Action { ThisRun, None, OtherWaiting };

const char* PathName(Path path) {
  switch (path) {
    case Path::Click: return "click";
    case Path::Key: return "key";
    case Path::Menu: return "menu command";
    case Path::Timer: return "timer";
    case Path::Load: return "load";
    case Path::Periodic: return "periodic";
  }
  return "?";
}

const char* ActionName(Action action) {
  switch (action) {
    case Action::ThisRun: return "this run's action";
    case Action::None: return "no action";
    case Action::OtherWaiting: return "another window's waiting run";
  }
  return "?";
}

struct Kind {
  const char* script;
  const char* command;  // what the command service records when sent
  const char* object;
  bool setPoint = false;  // the front end takes RTU 2, point 4, 1 when it is carried out
};

const Kind kKinds[] = {
    {"yk('YX0007', 1)", "离散控制", "YX0007"},
    {"yk0('YX0007', '分闸?', 0)", "离散控制", "YX0007"},
    {"yk2('YX0007', '分闸', 0)", "离散控制", "YX0007"},
    {"yt('YC0008', 49.5)", "升降控制", "YC0008"},
    {"yt0('YC0008', '设定?', 50)", "升降控制", "YC0008"},
    {"yt2('YC0008', '设定', 50.5)", "升降控制", "YC0008"},
    {"modectrl('SS02', 2)", "组模式设置", "SS02"},
    {"trainctrl('SEQ7')", "序列控制", "SEQ7"},
    {"setvdval('VP0004', 1)", "虚遥信设值", "VP0004", true},
};

// Empties the front end's set-point buffer.
void DrainSetPoints(CDataWrapperFT* frontEnd) {
  WORD rtu = 0, point = 0;
  BYTE value = 0;
  while (frontEnd->GetAYx(&rtu, &point, &value) != 0) {
  }
}

class ScriptAuthorTest : public OperatorTest {
 protected:
  void SetUp() override {
    OperatorTest::SetUp();
    if (HasFatalFailure()) return;
    keyed_ = root_.Join("graph/KEYED.SVM");
    loaded_ = root_.Join("graph/LOADED.svm");
    plain_ = root_.Join("graph/PLAIN.svm");
    // The view opens a key's display by name (a display window would take the text as a path).
    Setting("单键调图", "K", "KEYED");
  }

  static CPoint ClientOf(CGWnd* wnd, double x, double y) {
    CFPoint world(x, y);
    CPoint client;
    wnd->GetGraphGUI()->MapToClient(&world, &client);
    return client;
  }
  static void Click(CGWnd* wnd, double x, double y) {
    const CPoint at = ClientOf(wnd, x, y);
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }

  // A display with one box and, when given, a load script.
  static void Display(const std::string& path, const std::string& loadScript, DWORD style = 0) {
    display_test::DisplaySpec spec;
    spec.boxes = {{0, 0, 400, 400, RGB(0, 0, 0)}};
    spec.client = CRect(0, 0, 400, 400);
    spec.style = style;
    spec.loadScript = loadScript;
    display_test::WriteDisplay(path, spec);
  }

  // Window b shows the plain display again, with nothing of an earlier row left.
  void Fresh(CGWnd* b) {
    ASSERT_EQ(1, b->LoadDisplay(plain_.c_str()));
    b->KillTimer(kSecondTimer);  // the test ticks it
    CGWndTestPeer::MetaLinks(*b).RemoveAll();
    CGWndTestPeer::MenuCommands(*b).RemoveAll();
    b->GetGraph()->AddLayer("对象", LAYER_TYPE_FEATURE, 0, 0);
    b->GetGraph()->SetWorkLayer("对象");
  }

  // A device symbol of DEV0004 at (100, 100)-(140, 140) of b with an event script and a run script.
  CPointDevice* Device(CGWnd* b, const std::string& event, const std::string& run) {
    auto* symbol = new CPointDevice(CFRect(100, 100, 140, 140));
    STRUCT_DEVBASEINFO info{};
    info.nDevType = 5;
    std::snprintf(info.szDevCode, sizeof info.szDevCode, "DEV0004");
    symbol->SetDevInfo(info);
    if (!event.empty()) {
      symbol->SetScriptLen(static_cast<int>(event.size()));
      symbol->SetScriptData(event.c_str());
    }
    if (!run.empty()) {
      symbol->SetScriptLenRun(static_cast<int>(run.size()));
      symbol->SetScriptDataRun(run.c_str());
    }
    EXPECT_EQ(1, b->GetGraph()->AddAObject(symbol));
    return symbol;
  }

  // Waits until every request queued so far has run.
  void Drain() {
    static int marker = 0;
    const std::string text = "setvdataint(99, " + std::to_string(++marker) + ")";
    view_->GetScriptRunner().RunScript(text.c_str(), wnd_, TRUE);
    const int expected = marker;
    ASSERT_TRUE(compat::PumpMessagesUntil([&] { return frame_->HostRegistries()->GetVarInt(99) == expected; }, 20000));
  }

  // Starts as the dispatcher with window a (wnd_), whose click on (40, 40) runs waitScript, and
  // returns window b, on the plain display.
  CGWnd* StartWithTwoWindows(const std::string& waitScript) {
    StartWithWindow(kDispatcher);
    wnd_->GetGraph()->AddLayer("等待", LAYER_TYPE_FEATURE, 0, 0);
    wnd_->GetGraph()->SetWorkLayer("等待");
    auto* waiter = new CRectObj(FRECT{20, 20, 60, 60});
    waiter->SetScriptLen(static_cast<int>(waitScript.size()));
    waiter->SetScriptData(waitScript.c_str());
    EXPECT_EQ(1, wnd_->GetGraph()->AddAObject(waiter));
    Display(plain_, "");
    CGWnd* b = view_->CreateDisplayWnd();
    EXPECT_NE(nullptr, b);
    if (b != nullptr) Fresh(b);
    return b;
  }

  std::string keyed_, loaded_, plain_;
};

TEST_F(ScriptAuthorTest, OnlyTheRunOfTheOperatorsOwnClickSendsPlantCommands) {
  // Window a's click script waits in a box while a row acts on window b.
  CGWnd* b = StartWithTwoWindows("yk0('YX0007', 'A 等待', 1)");
  ASSERT_FALSE(HasFailure());
  // This process plays the front end: it holds the set-point buffer the command service feeds.
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance();
  ASSERT_NE(nullptr, frontEnd);

  int rows = 0;
  for (const Kind& kind : kKinds) {
    const std::string script = kind.script;
    for (Path path : {Path::Click, Path::Key, Path::Menu, Path::Timer, Path::Load, Path::Periodic}) {
      for (Action action : {Action::ThisRun, Action::None, Action::OtherWaiting}) {
        // Only a click is an operator's action that starts a script run.
        if (action == Action::ThisRun && path != Path::Click) continue;
        SCOPED_TRACE(std::string(kind.script) + " / " + PathName(path) + " / " + ActionName(action));
        ++rows;
        Fresh(b);
        if (HasFatalFailure()) return;
        CPointDevice* device = nullptr;
        std::function<void()> trigger;
        switch (path) {
          case Path::Click:
            device = Device(b, script, "");
            trigger = action == Action::ThisRun
                          ? std::function<void()>([&] { Click(b, 120, 120); })
                          // The same event script handed to the runner by no click (as the big
                          // screen's receiver hands a button's script over).
                          : [&] { view_->GetScriptRunner().RunScript(script.c_str(), b, FALSE); };
            break;
          case Path::Key:
            Display(keyed_, script, 1);
            trigger = [&] { view_->SendMessage(WM_KEYDOWN, 'K', 0); };
            break;
          case Path::Menu:
            Display(root_.Join("graph/MENUPOP.SVM"), script, 1);
            CGWndTestPeer::MenuCommands(*b).Add("MENUPOP.svm");
            trigger = [&] { b->SendMessage(WM_COMMAND, 40960, 0); };
            break;
          case Path::Timer: {
            // An object watching another's run-time colour runs its script when the colour changes.
            device = Device(b, "", script);
            auto* watched = new CRectObj(FRECT{200, 100, 240, 140});
            ASSERT_EQ(1, b->GetGraph()->AddAObject(watched));
            STRUCT_METALINK link{device, watched, "v", 0, 0};
            CGWndTestPeer::MetaLinks(*b).Add(link);
            trigger = [b, watched] {
              watched->SetRealSetColor(1, RGB(255, 0, 0));
              b->SendMessage(WM_TIMER, kSecondTimer, 0);
            };
            break;
          }
          case Path::Load:
            Display(loaded_, script);
            trigger = [&] { b->LoadDisplay(loaded_.c_str()); };
            break;
          case Path::Periodic:
            b->GetGraph()->SetScriptLenrun(static_cast<unsigned>(script.size()));
            b->GetGraph()->SetScriptDatarun(script.c_str());
            trigger = [b] { b->SendMessage(WM_TIMER, kSecondTimer, 0); };
            break;
        }
        HideDialogs();
        compat::modal::ClearAnswers();
        compat::modal::ClearShownMessageBoxes();
        wardeck::host::ClearRecentLines();
        DrainSetPoints(frontEnd);
        const std::string digital = RealtimeFields::Dump("digital_vp");
        const size_t before = Sent().size();

        if (action == Action::OtherWaiting) {
          // While window a's click script waits for its box, the row's path acts on window b.
          compat::modal::QueueAction([&](HWND) { trigger(); });
          compat::modal::QueueAnswer(IDNO);
          Click(wnd_, 40, 40);
        } else {
          for (int i = 0; i < 3; ++i) compat::modal::QueueAnswer(IDYES);
          trigger();
        }
        Drain();
        if (HasFatalFailure()) return;

        const bool allowed = action == Action::ThisRun;
        std::vector<std::string> boxes = Boxes();
        if (action == Action::OtherWaiting) {
          ASSERT_FALSE(boxes.empty());
          EXPECT_EQ("A 等待", boxes.front());
          boxes.erase(boxes.begin());
        }
        const std::vector<std::string> lines = wardeck::host::RecentLines();
        ASSERT_EQ(1u, lines.size()) << (lines.empty() ? "(no line)" : lines.back());
        if (allowed) {
          EXPECT_NE(std::string::npos, lines[0].find("发送")) << lines[0];
        } else {
          EXPECT_NE(std::string::npos, lines[0].find("拒绝")) << lines[0];
          EXPECT_NE(std::string::npos, lines[0].find("no operator")) << lines[0];
          // Nobody is asked to confirm what nobody asked for.
          for (const std::string& box : boxes) ADD_FAILURE() << box;
        }
        const auto sent = SentWhen(before + (allowed ? 1 : 0));
        ASSERT_EQ(before + (allowed ? 1 : 0), sent.size());
        if (allowed) {
          EXPECT_EQ(kDispatcher.name, sent.back().user);
          EXPECT_EQ(kind.command, sent.back().command);
          EXPECT_EQ(kind.object, sent.back().object);
        }
        if (!kind.setPoint) continue;
        // Carried out and logged, the write is in the front end's buffer; refused, nothing is.
        std::vector<std::vector<int>> setPoints;
        WORD rtu = 0, point = 0;
        BYTE value = 0;
        while (frontEnd->GetAYx(&rtu, &point, &value) != 0) setPoints.push_back({rtu, point, value});
        const std::vector<std::vector<int>> expected =
            allowed ? std::vector<std::vector<int>>{{2, 4, 1}} : std::vector<std::vector<int>>{};
        EXPECT_EQ(expected, setPoints);
        EXPECT_EQ(digital, RealtimeFields::Dump("digital_vp"));
      }
    }
  }
  EXPECT_EQ(9 * 13, rows);
  CDataWrapperFT::ReleaseInstance();
}

// What the operator saw: a window's periodic set point ran with another window's click while that
// click's script paused, and reached the front end.
TEST_F(ScriptAuthorTest, APeriodicSetPointDuringAnotherWindowsPauseIsRefused) {
  CGWnd* b = StartWithTwoWindows("pause(300)");
  ASSERT_FALSE(HasFailure());
  const std::string periodic = "setvdval('VP0004', 1) yk('YX0007', 1)";
  b->GetGraph()->SetScriptLenrun(static_cast<unsigned>(periodic.size()));
  b->GetGraph()->SetScriptDatarun(periodic.c_str());
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance();
  ASSERT_NE(nullptr, frontEnd);
  DrainSetPoints(frontEnd);
  wardeck::host::ClearRecentLines();
  const size_t before = Sent().size();

  // Two ticks of window b wait in the queue; the pause hands them out.
  b->PostMessage(WM_TIMER, kSecondTimer, 0);
  b->PostMessage(WM_TIMER, kSecondTimer, 0);
  Click(wnd_, 40, 40);
  Drain();
  CRdbWriter& writer = *frame_->Writer();
  ASSERT_TRUE(writer.WaitForCycles(writer.CycleCount() + 1, kPatientWaitMs));

  WORD rtu = 0, point = 0;
  BYTE value = 0;
  EXPECT_EQ(0, frontEnd->GetAYx(&rtu, &point, &value));
  EXPECT_EQ(before, Sent().size());
  const std::vector<std::string> lines = wardeck::host::RecentLines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_NE(std::string::npos, line.find("拒绝")) << line;
    EXPECT_NE(std::string::npos, line.find("no operator")) << line;
  }
  CDataWrapperFT::ReleaseInstance();
}

}  // namespace
