// One rule for every control of a display window: a state that stops the control of a point stops
// it on every path that reaches the plant (the handle, a hot link, the menu's control dialog, the
// sequence), said where the operator acted in the rule's words, logged once as a refusal, and
// nothing sent. The states: 1# incoming in local control (YX0002 = 1), its breaker YX0001 holding a
// value entered by hand, the coupler YX0005 whose control asks for a supervisor nobody gave, and a
// control of YX0001 still pending. A control the command service refuses at once is logged as a
// refusal with its words and said at the click, not logged as sent.
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Fennick/CarryTurn.h"
#include "Fennick/ControlRule.h"
#include "Fennick/PointStatus.h"
#include "Fennick/ScdCsi.h"
#include "OperatorFixture.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "RealtimeFields.h"
#include "WaitBound.h"
#include "graph/ObjectTypes.h"
#include "graph/PointDevice.h"

namespace {

// The paths, each controlling point to 0 as the operator would.
enum class Path { Handle, HotLink, MenuDialog, Sequence };
const char* NameOf(Path path) {
  switch (path) {
    case Path::Handle: return "handle";
    case Path::HotLink: return "hot link";
    case Path::MenuDialog: return "menu dialog";
    default: return "sequence";
  }
}
constexpr Path kPaths[] = {Path::Handle, Path::HotLink, Path::MenuDialog, Path::Sequence};

// A state that stops a control, set up on the sample's points.
struct Stop {
  const char* name;
  const char* point;
  std::function<void()> set;
  std::function<void()> clear;
  const char* words;
};

}  // namespace

class ControlRuleTest : public OperatorTest {
 protected:
  void Reset() {
    HideDialogs();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    wardeck::host::ClearRecentLines();
  }

  CBaseOstrum* SlotDialog(wardeck::ControlSlot slot) {
    return dynamic_cast<CBaseOstrum*>(frame_->ControlDialog(slot));
  }

  static void Press(CWnd* dialog, int id) {
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->GetSafeHwnd()));
  }

  // Controls point to 0 on path; what the operator was shown there (boxes, the dialog's line).
  std::string Control(Path path, const char* point) {
    std::string shown;
    switch (path) {
      case Path::Handle:
      case Path::HotLink:
        Hot(0, 0, "");
        if (path == Path::Handle) {
          hot_.shape = SHAPE_YAOKONG;
          hot_.status = 1;  // closed: the handle opens it
          std::snprintf(hot_.device.szYxCode, sizeof hot_.device.szYxCode, "%s", point);
        } else {
          hot_.linkType = 4;
          hot_.linkTarget = point;
          hot_.linkNote = "0";
        }
        // YX0001 asks its confirmation: answered yes, so that the rule is what refuses.
        if (std::string(point) == "YX0001") compat::modal::QueueAnswer(IDOK);
        wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
        break;
      case Path::MenuDialog: {
        Hot(SHAPE_POINTDEVICE, 5, point);
        wnd_->Commands().DoRemoteControl(hot_.device);
        CBaseOstrum* dialog = SlotDialog(wardeck::ControlSlot::RemoteControl);
        if (dialog != nullptr && dialog->IsWindowVisible()) {
          ::CheckDlgButton(dialog->GetSafeHwnd(), IDC_OSTRUM_STATE0, BST_CHECKED);
          Press(dialog, IDC_OSTRUM_EXECUTE);
          shown += dialog->StatusText();
        }
        break;
      }
      case Path::Sequence: {
        Hot(SHAPE_POINTDEVICE, 5, point);
        auto* sequence = dynamic_cast<CSeqYkDlg*>(SlotDialog(wardeck::ControlSlot::SequenceControl));
        if (sequence != nullptr) Press(sequence, IDC_OSTRUM_CLEAR);
        wnd_->Commands().AddSequenceControl(hot_.device, 0);
        sequence = dynamic_cast<CSeqYkDlg*>(SlotDialog(wardeck::ControlSlot::SequenceControl));
        if (sequence != nullptr && sequence->Count() > 0) {
          if (std::string(point) == "YX0001") compat::modal::QueueAnswer(IDOK);  // its confirmation
          Press(sequence, IDC_OSTRUM_EXECUTE);
          shown += sequence->StatusText();
        }
        break;
      }
    }
    for (const std::string& box : Boxes()) shown += "|" + box;
    return shown;
  }

  // The gate's lines that refuse with words.
  static int RefusalLines(const std::string& words) {
    const auto lines = wardeck::host::RecentLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("拒绝") != std::string::npos && line.find(words) != std::string::npos;
    }));
  }
  // Command-log entries since before that the command service took (not refused).
  static int Accepted(size_t before) {
    const auto entries = Sent();
    int accepted = 0;
    for (size_t i = before; i < entries.size(); ++i) accepted += entries[i].outcome.rfind("拒绝", 0) != 0;
    return accepted;
  }

  void ExpectRefusedOnEveryPath(const Stop& stop) {
    SCOPED_TRACE(stop.name);
    stop.set();
    for (Path path : kPaths) {
      SCOPED_TRACE(NameOf(path));
      Reset();
      const size_t before = Sent().size();
      const std::string shown = Control(path, stop.point);
      EXPECT_NE(shown.find(stop.words), std::string::npos) << "not said where the operator acted: " << shown;
      EXPECT_EQ(RefusalLines(stop.words), 1) << "not logged once";
      EXPECT_EQ(Accepted(before), 0) << "sent";
      // A refusal that needs no answer comes before any question.
      for (const auto& box : compat::modal::ShownMessageBoxes()) {
        EXPECT_EQ(box.caption.find("确认"), std::string::npos) << "asked before refusing: " << box.text;
      }
    }
    stop.clear();
  }
};

TEST_F(ControlRuleTest, LocalControlAManualValueAndASupervisorStopTheControlOnEveryPath) {
  StartWithWindow(kDispatcher);
  const Stop stops[] = {
      {"就地", "YX0001", [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 1); },
       [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 0); }, fennick::kLocalWords},
      {"人工置数", "YX0001", [] { RealtimeFields::SetStatus("digital", "YX0001", PT_MAN_VAL); },
       [] { RealtimeFields::SetStatus("digital", "YX0001", 0); }, fennick::kManualValueWords},
      // Nobody answers the supervisor's log-in.
      {"监护", "YX0005", [] {}, [] {}, "对不起，你没有遥控监督的权利"},
  };
  for (const Stop& stop : stops) ExpectRefusedOnEveryPath(stop);

  // The control: none of the states holds, and the handle opens 1# incoming.
  Reset();
  const size_t before = Sent().size();
  Control(Path::Handle, "YX0001");
  ASSERT_GT(SentWhen(before + 1).size(), before);
  EXPECT_EQ(Accepted(before), 1) << Sent().back().outcome;
  fennick::WaitForAcceptedCommands();
}

TEST_F(ControlRuleTest, AControlPendingStopsASecondFromAnyPath) {
  StartWithWindow(kDispatcher);
  // The test holds the installation's carry turn, so that the first control, accepted, waits to be
  // carried out for as long as the paths are tried.
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false, release = false;
  std::thread holder([&] {
    fennick::CarryPlace place(fennick::CarryClock::now());
    std::string refusal;
    fennick::RunInCarryTurn(place, std::chrono::milliseconds(10 * kPatientWaitMs), [&] {
      std::unique_lock<std::mutex> hold(mutex);
      holding = true;
      changed.notify_all();
      changed.wait(hold, [&] { return release; });
    }, &refusal);
  });
  {
    std::unique_lock<std::mutex> hold(mutex);
    ASSERT_TRUE(changed.wait_for(hold, std::chrono::milliseconds(kPatientWaitMs), [&] { return holding; }));
  }
  fennick::ControlAsk ask;
  ask.point = "YX0001";
  ask.value = 0;
  ask.user = kDispatcher.name;
  ask.path = fennick::ControlPath::Menu;
  ask.tagsConfirmed = true;
  const size_t before = Sent().size();
  EXPECT_EQ(1, frame_->CommandService()->DiscreteControl(ask, 5));
  ExpectRefusedOnEveryPath({"pending", "YX0001", [] {}, [] {}, fennick::kPendingWords});
  {
    std::lock_guard<std::mutex> hold(mutex);
    release = true;
  }
  changed.notify_all();
  holder.join();
  // The first is carried out once the turn is free, and then the point takes a control again.
  fennick::WaitForAcceptedCommands();
  EXPECT_EQ(Accepted(before), 1);
  Reset();
  compat::modal::QueueAnswer(IDOK);
  Hot(0, 0, "");
  hot_.linkType = 4;
  hot_.linkTarget = "YX0001";
  hot_.linkNote = "0";
  wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
  fennick::WaitForAcceptedCommands();
  EXPECT_EQ(Accepted(before), 2);
}

// A control the command service refuses at once, though nothing the rule asks stops it (a set point
// beyond what the service takes): the gate logs the refusal with the service's words and says them
// at the click; nothing is logged as sent and the value stays.
TEST_F(ControlRuleTest, AControlTheServiceRefusesAtOnceIsLoggedAsRefusedAndSaid) {
  StartWithWindow(kDispatcher);
  const float was = RealtimeFields::Field("analog", "YC0007", "Value").value.fVal;
  Reset();
  const size_t before = Sent().size();
  Hot(0, 0, "");
  hot_.linkType = 8;
  hot_.linkTarget = "YC0007";
  hot_.linkNote = "5000000000";
  wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
  const auto lines = wardeck::host::RecentLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("拒绝"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("原因=设定值超出范围"), std::string::npos) << lines[0];
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back().command, "升降控制");
  EXPECT_EQ(sent.back().outcome, "拒绝: 设定值超出范围");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("设定值超出范围"), std::string::npos) << Boxes()[0];
  EXPECT_EQ(RealtimeFields::Field("analog", "YC0007", "Value").value.fVal, was);
}

// A left click on a breaker outside the user's area, on each way the breaker can be controlled (as
// a point, as a device): the refusal is said in the tip and logged once with its words, neither
// left out of the log nor logged once per check.
TEST_F(ControlRuleTest, AnAreaRefusalOfALeftClickIsLoggedOnce) {
  Setting("全局定义", "统一控制界面", "1");  // a left click on a device opens its device window
  StartWithWindow(kArea1);                    // areas 1 only: the rectifier unit DEV0004 lies in area 2
  for (const int controlType : {1, 2}) {
    SCOPED_TRACE("control type " + std::to_string(controlType));
    wnd_->GetGraph()->AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
    wnd_->GetGraph()->SetWorkLayer("设备");
    auto* symbol = new CPointDevice(CFRect(10 + 50 * controlType, 10, 40 + 50 * controlType, 40));
    STRUCT_DEVBASEINFO info{};
    info.nDevType = 4;
    std::snprintf(info.szDevCode, sizeof info.szDevCode, "%s", "DEV0004");
    std::snprintf(info.szYxCode, sizeof info.szYxCode, "%s", "YX0006");
    symbol->SetDevInfo(info);
    symbol->SetConType(static_cast<short>(controlType));
    ASSERT_EQ(wnd_->GetGraph()->AddAObject(symbol), 1);
    Reset();
    frame_->ShowTipAt("-", nullptr);
    CFPoint world(25 + 50 * controlType, 25);
    CPoint at;
    wnd_->GetGraphGUI()->MapToClient(&world, &at);
    wnd_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    wnd_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    compat::PumpPendingMessages();
    const auto lines = wardeck::host::RecentLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("拒绝"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("用户=area1"), std::string::npos) << lines[0];
    EXPECT_NE(Tip().find("无控制权限"), std::string::npos) << Tip();
    // The log takes one line: the tip's second line, what is missing, is in it.
    const std::string detail = Tip().substr(Tip().find('\n') + 1);
    EXPECT_NE(lines[0].find(detail), std::string::npos) << lines[0];
    HideDialogs();
  }
}

// A value entered by hand takes no set point, whichever path sends it: the frequency set point
// YC0008, manually set, from a hot link and from the set-point dialog. Refused in the rule's words,
// logged once, nothing sent; set back to acquisition, the hot link's set point goes.
TEST_F(ControlRuleTest, AManuallySetValueTakesNoSetPointFromAnyPath) {
  StartWithWindow(kDispatcher);
  const auto viaLink = [this] {
    Hot(0, 0, "");
    hot_.linkType = 8;
    hot_.linkTarget = "YC0008";
    hot_.linkNote = "50.5";
    compat::modal::QueueAnswer(IDOK);  // YC0008 asks its confirmation
    wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
    return std::string();
  };
  const auto viaDialog = [this] {
    compat::modal::QueueAnswer(IDOK);  // the confirmation the menu asks before the dialog opens
    wnd_->Commands().DoSetpoint("YC0008");
    CBaseOstrum* dialog = SlotDialog(wardeck::ControlSlot::SetPoint);
    if (dialog == nullptr || !dialog->IsWindowVisible()) return std::string("(no dialog)");
    dialog->SetDlgItemText(IDC_OSTRUM_EDIT, "50.5");
    Press(dialog, IDC_OSTRUM_EXECUTE);
    return dialog->StatusText();
  };
  const struct {
    const char* name;
    std::function<std::string()> send;
  } paths[] = {{"hot link", viaLink}, {"set-point dialog", viaDialog}};
  RealtimeFields::SetStatus("analog", "YC0008", PT_MAN_VAL);
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    Reset();
    const size_t before = Sent().size();
    std::string shown = path.send();
    for (const std::string& box : Boxes()) shown += "|" + box;
    EXPECT_NE(shown.find(fennick::kManualValueWords), std::string::npos) << shown;
    EXPECT_EQ(RefusalLines(fennick::kManualValueWords), 1);
    EXPECT_EQ(Accepted(before), 0);
  }
  RealtimeFields::SetStatus("analog", "YC0008", 0);
  Reset();
  const size_t before = Sent().size();
  viaLink();
  fennick::WaitForAcceptedCommands();
  EXPECT_EQ(Accepted(before), 1);
}
