// Every plant-changing path of a display window, each run three times: by a user who may (the
// command goes out once, naming that user first, with one log line), by a user without "operator"
// (nothing sent, the path's box, one log line) and by a user whose area does not cover the object
// (nothing sent, the area tip, one log line).
#include <functional>
#include <memory>

#include "OperatorFixture.h"
#include "GWndTestPeer.h"
#include "Fennick/PointStatus.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "command/CommandSupport.h"
#include "command/ManualEntryDlg.h"
#include "device/DeviceWnd.h"
#include "graph/PointDevice.h"

namespace {

// One command path and what it must show. For the dispatcher a non-null command is checked in the
// command log, and slot and opened are not looked at; with a null command they are the evidence
// instead. For the two refused users slot and opened must both stay negative, and rightsBox is the
// text shown to the user without the right.
struct Row {
  const char* name;
  // Runs anew for each of the three users, after the loop's resets, so it has to build its whole
  // starting state and may not rely on what the run before left behind.
  std::function<void()> prepare;  // hot record, database state, modal answers
  std::function<void(CGWnd*)> act;
  const char* command;  // the command Fennick records when allowed, or null
  const char* object;   // its object
  int slot;             // the control dialog shown when allowed (0: none)
  const char* rightsBox;
  // Left out by the rows whose result shows in the command log or in a slot; an empty function
  // tests false, so the loop skips it.
  std::function<bool()> opened = nullptr;  // what the operator sees when allowed, besides a slot
};

}  // namespace

TEST_F(OperatorTest, EveryPathChecksUserRightAndAreaAtSendTime) {
  StartWithWindow(kDispatcher);
  // Owned by this test and never added to the graph. The hot link 5 row hands its raw pointer to
  // hot_, so it has to live until the loop is done.
  auto linked = std::make_unique<CPointDevice>(CFRect(0, 0, 10, 10));
  STRUCT_DEVBASEINFO linkedInfo{};
  std::snprintf(linkedInfo.szDevCode, sizeof linkedInfo.szDevCode, "DEV0004");
  linked->SetDevInfo(linkedInfo);
  CPointDevice* linkedObj = linked.get();

  // Status words go in SetPoint's third argument. The fourth takes the address of a value, which
  // is why zero has to be a variable and not a literal.
  const int manual = PT_MAN_VAL, flashing = PT_FLASHING, zero = 0;
  // Changes the running frame's settings directly. The loop sets the switch to 0 before each
  // prepare, so a row that needs the device window turns it on in its own prepare.
  auto setUnified = [this](int on) { frame_->GetSettings().globalSwitch[wardeck::kUnifiedControl] = on; };
  // IsBusy is asked first, so DeviceWindow() is not dereferenced while no device window is in use.
  auto deviceWindowShown = [this]() { return CDeviceWnd::IsBusy() && frame_->DeviceWindow()->IsWindowVisible(); };

  // An associated display, opened as a pop-up so that it leaves the window under test open.
  display_test::DisplaySpec popup;
  popup.boxes = {{0, 0, 10, 10, RGB(255, 0, 0)}};
  popup.style = 1;
  // The file name is what ties things together: the associated display row puts "SUBST2" in the
  // device's szAttchCode, and the lookup below searches open windows for the same text.
  display_test::WriteDisplay(root_.Join("graph/SUBST2.svm"), popup);
  auto associated = [this]() -> CGWnd* {
    for (int i = 0; i < view_->GetDisplayWndCount(); ++i) {
      CGWnd* open = view_->GetDisplayWnd(i);
      if (std::string(open->GetFilePath()).find("SUBST2") != std::string::npos) return open;
    }
    return nullptr;
  };

  // The bypass dialog already open on another point: a pick adds to it.
  auto openBypass = [this]() {
    // A dialog left from the run before may already hold YX0006, which would make a refused pick
    // look as if it had been carried out. Destroying it gives each user a dialog holding none of
    // the earlier picks.
    if (CWnd* held = frame_->HostRegistries()->GetControlDlg(7)) held->DestroyWindow();
    auto* bypass = wardeck::command::SlotDialog<CMMIPLDlg>(wardeck::ControlSlot::Bypass, IDD_OSTRUM_BYPASS, [] { return new CMMIPLDlg(); });
    ASSERT_NE(bypass, nullptr);
    // The dialog starts on YX0001, a different point from the YX0006 that the row picks, so
    // finding YX0006 in it later can only come from the pick.
    bypass->SetPara("YX0001", nullptr);
    bypass->ShowWindow(SW_SHOW);
  };
  // Added by the pick exactly when the dialog refuses it a second time.
  auto bypassHolds = [this](const char* code) {
    // The cast gives null both for an empty slot and for a dialog of another class, and either
    // counts as not holding the point.
    auto* bypass = dynamic_cast<CMMIPLDlg*>(frame_->HostRegistries()->GetControlDlg(7));
    // The probe is itself an attempt to add: 0 means the point was there already. After another
    // result the dialog may have changed, which does no harm because openBypass builds a new one
    // before the next run.
    return bypass != nullptr && bypass->AddPlBreak(code) == 0;
  };

  // One flashing device of area 2 in the window's value cache, for the flash stop of the display.
  wnd_->GetGraph()->AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
  // The layer is added and made the work layer before the object goes in, and the result of
  // AddAObject is asserted because the flash stop row depends on this device.
  wnd_->GetGraph()->SetWorkLayer("设备");
  auto* flashingDevice = new CPointDevice(CFRect(300, 300, 330, 330));
  STRUCT_DEVBASEINFO flashingInfo{};
  flashingInfo.nDevType = 5;
  std::snprintf(flashingInfo.szDevCode, sizeof flashingInfo.szDevCode, "DEV0004");
  std::snprintf(flashingInfo.szYxCode, sizeof flashingInfo.szYxCode, "YX0006");
  flashingDevice->SetDevInfo(flashingInfo);
  ASSERT_EQ(wnd_->GetGraph()->AddAObject(flashingDevice), 1);
  {
    // Two matching entries describe one watched field: the unit names digital / YX0006 / Status,
    // and the record ties its value to the device object. Both tables get one entry each, in step.
    SRDB_PARAINFO unit{};
    std::snprintf(unit.TableName, sizeof unit.TableName, "digital");
    std::snprintf(unit.PointCode, sizeof unit.PointCode, "YX0006");
    std::snprintf(unit.FieldName, sizeof unit.FieldName, "Status");
    STRUCT_LIVEVALUE record{};
    record.object = flashingDevice;
    record.kind = 4;
    record.subIndex = -1;
    record.value.type = 4;
    // The cached status carries the flashing bit. The row's prepare sets the same bit in the
    // database for each run, since the dispatcher's run is expected to stop the flashing.
    record.value.value.lVal = PT_FLASHING;
    CGWndTestPeer::ObjectTable(*wnd_).AddUnit(&unit);
    CGWndTestPeer::ValueCache(*wnd_).AddUnit(&record);
  }

  // The lambdas capture the helpers above by reference, so the rows may only run inside this
  // function. Several rows repeat a command number with a different hot record, because the same
  // command then takes another route to its result.
  const std::vector<Row> rows = {
      {"33047 unlock", [&]() { Hot(SHAPE_YAOCE, 0, "", "", "YC0005"); SetPoint("analog", "YC0005", manual); },
       [&](CGWnd* w) { w->Commands().PointCommand(33047, hot_); }, "激活", "YC0005", 0, "对不起，你没有解除锁定的权利"},
      {"33049 bypass", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004"); },
       [&](CGWnd* w) { w->Commands().PointCommand(33049, hot_); }, nullptr, nullptr, 7, "对不起，你没有旁路替代的权利"},
      {"33050 clear manual", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004"); SetPoint("digital", "YX0006", manual); },
       [&](CGWnd* w) { w->Commands().PointCommand(33050, hot_); }, "激活", "YX0006", 0, "对不起，你没有置数清除的权利"},
      {"33058 tag", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004"); },
       [&](CGWnd* w) { w->Commands().PointCommand(33058, hot_); }, nullptr, nullptr, 4, "对不起，你没有挂牌操作的权利"},
      {"33059 manual set", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004"); SetPoint("digital", "YX0006", 0, &zero); },
       [&](CGWnd* w) { w->Commands().PointCommand(33059, hot_); }, "人工置入", "YX0006", 0, "对不起，你没有设置变位的权利"},
      {"33060 remote control", [&]() {
         Hot(SHAPE_POINTDEVICE, 5, "YX0007", "DEV0004");
         // With "默认" command 33060 leads to the control dialog in slot 3; the associated display
         // row sends the same command with "SUBST2" and expects a display window instead.
         std::snprintf(hot_.device.szAttchCode, sizeof hot_.device.szAttchCode, "默认"); },
       [&](CGWnd* w) { w->Commands().PointCommand(33060, hot_); }, nullptr, nullptr, 3, "对不起，你没有遥控的权利"},
      {"33061 lock", [&]() { Hot(SHAPE_YAOCE, 0, "", "", "YC0005"); },
       [&](CGWnd* w) { w->Commands().PointCommand(33061, hot_); }, nullptr, nullptr, 2, "对不起，你没有锁定遥测的权利"},
      {"33062 set-point", [&]() { Hot(SHAPE_YAOCE, 0, "", "", "YC0008"); compat::modal::QueueAnswer(IDOK); },
       [&](CGWnd* w) { w->Commands().PointCommand(33062, hot_); }, nullptr, nullptr, 18, "对不起，你没有升降操作的权利"},
      {"33063 flash stop", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0007", "DEV0004"); SetPoint("digital", "YX0007", flashing); },
       [&](CGWnd* w) { w->Commands().PointCommand(33063, hot_); }, "停止闪烁", "YX0007", 0, "对不起，你没有遥信停闪的权利"},
      {"33065 analog flash stop", [&]() { Hot(SHAPE_YAOCE, 0, "", "", "YC0005"); SetPoint("analog", "YC0005", flashing); },
       [&](CGWnd* w) { w->Commands().PointCommand(33065, hot_); }, "停止闪烁", "YC0005", 0, "对不起，你没有遥测停闪的权利"},
      {"33066 change counter", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0001", "DEV0001"); },
       [&](CGWnd* w) { w->Commands().PointCommand(33066, hot_); }, nullptr, nullptr, 11, "对不起，你没有变位次数清除的权利"},
      {"33058 tag without a status point", [&]() { Hot(SHAPE_POINTDEVICE, 5, "", "DEV0004"); },
       [&](CGWnd* w) { w->Commands().PointCommand(33058, hot_); }, nullptr, nullptr, 4, "对不起，你没有挂牌操作的权利"},
      {"33058 tag in the device window", [&]() { setUnified(1); Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004"); },
       [&](CGWnd* w) { w->Commands().PointCommand(33058, hot_); }, nullptr, nullptr, 0, "对不起，你没有挂牌操作的权利",
       deviceWindowShown},
      {"33060 device window, point control", [&]() {
         setUnified(1);
         Hot(SHAPE_POINTDEVICE, 5, "YX0007", "DEV0004");
         // Control type 1 here and 2 in the next row must both end in the device window once the
         // unified switch is on.
         hot_.conType = 1; },
       [&](CGWnd* w) { w->Commands().PointCommand(33060, hot_); }, nullptr, nullptr, 0, "对不起，你没有遥控的权利", deviceWindowShown},
      {"33060 device window, device control", [&]() {
         setUnified(1);
         Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004");
         hot_.conType = 2; },
       [&](CGWnd* w) { w->Commands().PointCommand(33060, hot_); }, nullptr, nullptr, 0, "对不起，你没有遥控的权利", deviceWindowShown},
      {"33060 associated display", [&]() {
         // Closed as the operator closes a pop-up: its host's close box.
         if (CGWnd* open = associated()) open->GetParent()->SendMessage(WM_CLOSE);
         // Lets the posted part of the closing finish, so that the assertion below sees the window
         // gone. A pop-up left from the dispatcher's run would otherwise count as opened by the
         // next user.
         compat::PumpPendingMessages();
         // A failure here leaves only this lambda: the hot record below is not prepared, yet the
         // loop still goes on to act.
         ASSERT_EQ(associated(), nullptr);
         Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004");
         std::snprintf(hot_.device.szAttchCode, sizeof hot_.device.szAttchCode, "SUBST2"); },
       [&](CGWnd* w) { w->Commands().PointCommand(33060, hot_); }, nullptr, nullptr, 0, "对不起，你没有遥控的权利",
       [&]() { return associated() != nullptr; }},
      {"33200 protection", [&]() { Hot(SHAPE_STATUS, 0, "YX0012", "DEV0004"); hot_.statusTable = "digital"; },
       [&](CGWnd* w) { w->Commands().OnProtectionCommand(33200, hot_); }, nullptr, nullptr, 12, "对不起，你没有取保护定值的权利"},
      {"33201 protection", [&]() { Hot(SHAPE_STATUS, 0, "YX0012", "DEV0004"); hot_.statusTable = "digital"; },
       [&](CGWnd* w) { w->Commands().OnProtectionCommand(33201, hot_); }, nullptr, nullptr, 13, "对不起，你没有设定保护定值的权利"},
      {"33202 protection", [&]() { Hot(SHAPE_STATUS, 0, "YX0012", "DEV0004"); hot_.statusTable = "digital"; },
       [&](CGWnd* w) { w->Commands().OnProtectionCommand(33202, hot_); }, nullptr, nullptr, 14, "对不起，你没有保护复归的权利"},
      {"pick 33029 added to the open bypass", [&]() {
         openBypass();
         Hot(SHAPE_STATUS, 5, "YX0006", "DEV0004");
         // RunPickMode takes no mode argument, so the mode has to be set on the view beforehand.
         // The loop puts it back to 0 before the next prepare.
         view_->SetOperMode(33029); },
       [&](CGWnd* w) { w->Commands().RunPickMode(hot_, CPoint(5, 5)); }, nullptr, nullptr, 0, "对不起，你没有旁路替代的权利",
       [&]() { return bypassHolds("YX0006"); }},
      {"pick 33035 measured value", [&]() { Hot(SHAPE_TERM, 0, "", "", "YC0005"); view_->SetOperMode(33035); },
       [&](CGWnd* w) { w->Commands().RunPickMode(hot_, CPoint(5, 5)); }, nullptr, nullptr, 10, "对不起，你没有抑制告警的权利"},
      {"pick 33036 set-point", [&]() {
         Hot(SHAPE_YAOCE, 0, "", "", "YC0008");
         view_->SetOperMode(0);
         // Answers the confirmation of the allowed run. A refused run may leave the answer unused,
         // and the loop's ClearAnswers keeps it from reaching a later dialog.
         compat::modal::QueueAnswer(IDOK); },
       [&](CGWnd* w) { w->Commands().RunPickMode(hot_, CPoint(5, 5)); }, nullptr, nullptr, 18, "对不起，你没有遥调的权利"},
      {"manual-entry press", [&]() { SetPoint("digital", "YX0006", 0, &zero); },
       [&](CGWnd* w) {
         CArray<tagPOINTITEM, tagPOINTITEM&> list;
         tagPOINTITEM item{};
         std::snprintf(item.szCode, sizeof item.szCode, "YX0006");
         list.Add(item);
         // Has to be queued before DoModal, which does not return until the dialog ends. The press
         // is sent synchronously, so it has been handled by the time EndDialog closes the dialog.
         compat::modal::QueueAction([](HWND dialog) {
           ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
           ::EndDialog(dialog, IDCANCEL);
         });
         CDlgManSetYx dialog(w, list);
         dialog.DoModal();
       },
       "人工置入", "YX0006", 0, "对不起，你没有设置变位的权利"},
      {"hot link 10 display flash stop", [&]() { Hot(0, 0, ""); SetPoint("digital", "YX0006", flashing); },
       [&](CGWnd* w) { w->Commands().ClearDisplayFlashing(); }, "停止闪烁", "YX0006", 0, "对不起，你没有热点遥控的权利"},
      {"pick 33026 substitution", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004"); },
       [&](CGWnd* w) { w->Commands().OpenDigitalSubstitution(hot_.device, 0); }, nullptr, nullptr, 1, "对不起，你没有人工置数的权利"},
      {"pick 33030 sequence", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0007", "DEV0004"); },
       [&](CGWnd* w) { w->Commands().AddSequenceControl(hot_.device, 1); }, nullptr, nullptr, 9, "对不起，你没有序列遥控的权利"},
      {"pick 33035 alarm inhibit", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004"); },
       [&](CGWnd* w) { w->Commands().OpenAlarmInhibit("YX0006", 1); }, nullptr, nullptr, 10, "对不起，你没有抑制告警的权利"},
      {"digital output", [&]() { Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004"); },
       [&](CGWnd* w) { w->Commands().DoDigitalOutput(hot_); }, nullptr, nullptr, 17, "对不起，你没有DO的操作权限"},
      {"remote-control object", [&]() { Hot(SHAPE_YAOKONG, 0, "YX0007"); },
       [&](CGWnd* w) { w->Commands().RunReleaseAction(hot_, CPoint(5, 5)); }, "离散控制", "YX0007", 0, "对不起，你没有遥控的权利"},
      {"hot link 4", [&]() {
         Hot(0, 0, ""); hot_.linkType = 4; hot_.linkTarget = "YX0007"; hot_.linkNote = "1"; },
       [&](CGWnd* w) { w->Commands().RunReleaseAction(hot_, CPoint(5, 5)); }, "离散控制", "YX0007", 0, "对不起，你没有热点遥控的权利"},
      {"hot link 8", [&]() {
         Hot(0, 0, ""); hot_.linkType = 8; hot_.linkTarget = "YC0008"; hot_.linkNote = "12.5";
         compat::modal::QueueAnswer(IDOK); },
       [&](CGWnd* w) { w->Commands().RunReleaseAction(hot_, CPoint(5, 5)); }, "升降控制", "YC0008", 0, "对不起，你没有热点遥控的权利"},
      {"hot link 5", [&]() {
         // For this link type the device code stands in linkNote, and it is the object expected in
         // the command log; the types 4, 8 and 9 name theirs in linkTarget.
         Hot(0, 0, ""); hot_.linkType = 5; hot_.linkNote = "DEV0004"; hot_.linkedObj = linkedObj; },
       [&](CGWnd* w) { w->Commands().RunReleaseAction(hot_, CPoint(5, 5)); }, "序列控制", "DEV0004", 0, "对不起，你没有热点序控的权利"},
      {"hot link 9", [&]() {
         Hot(0, 0, ""); hot_.linkType = 9; hot_.linkTarget = "SS02"; },
       [&](CGWnd* w) { w->Commands().RunReleaseAction(hot_, CPoint(5, 5)); }, "厂站操作", "SS02", 0, "对不起，你没有热点遥控的权利"},
  };

  struct Who {
    const TestUser* user;
    const char* outcome;
  };
  // The checks below tell the users apart by address, comparing with &kDispatcher and &kMaint, so
  // these entries must point at the shared user objects and not at copies. The outcome text only
  // labels the trace.
  const Who cases[] = {{&kDispatcher, "allowed"}, {&kMaint, "no operator"}, {&kArea1, "outside area"}};
  for (const Row& row : rows) {
    for (const Who& who : cases) {
      SCOPED_TRACE(std::string(row.name) + " / " + who.outcome);
      SwitchUser(*who.user);
      // Dialogs opened by the run before are hidden, so that SlotShown answers for this run alone.
      HideDialogs();
      setUnified(0);
      view_->SetOperMode(0);
      compat::modal::ClearAnswers();
      compat::modal::ClearShownMessageBoxes();
      // Comes after the user switch, so lines logged by the switch are dropped, and before
      // prepare, so a prepare that logged something would break the count of one line below.
      wardeck::host::ClearRecentLines();
      // A marker text: it must still be there after a missing right, which is reported by a box,
      // and must be replaced after a refusal by area, which is reported by the tip.
      frame_->ShowTipAt("-", nullptr);
      row.prepare();
      // The command log keeps growing through the whole test, so each run compares with its own
      // starting count.
      const size_t before = Sent().size();

      row.act(wnd_);
      compat::PumpPendingMessages();

      const std::vector<std::string> lines = wardeck::host::RecentLines();
      // Asserted, not just expected, because lines[0] is read below. Exactly one line also rules
      // out a path that logs the same action twice.
      ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
      EXPECT_NE(lines[0].find(std::string("用户=") + who.user->name), std::string::npos) << lines[0];
      if (who.user == &kDispatcher) {
        if (row.command != nullptr) {
          const auto sent = SentWhen(before + 1);
          // The size must match exactly: with 5 entries before, 6 is right, and 7 would mean that
          // the command went out twice.
          ASSERT_EQ(sent.size(), before + 1);
          EXPECT_EQ(sent.back().user, kDispatcher.name);
          EXPECT_EQ(sent.back().command, row.command);
          EXPECT_EQ(sent.back().object, row.object);
          EXPECT_NE(lines[0].find("发送"), std::string::npos) << lines[0];
        } else {
          if (row.slot != 0) {
            EXPECT_TRUE(SlotShown(row.slot));
          }
          if (row.opened) {
            EXPECT_TRUE(row.opened());
          }
          EXPECT_NE(lines[0].find("打开"), std::string::npos) << lines[0];
        }
        // A supervised point asks for confirmation; nothing else is shown.
        for (const auto& shown : compat::modal::ShownMessageBoxes()) {
          EXPECT_NE(shown.caption.find("确认"), std::string::npos) << shown.text;
        }
        continue;
      }
      // Read straight after the messages are pumped, since there is no further entry to wait for.
      EXPECT_EQ(Sent().size(), before);
      if (row.slot != 0) {
        EXPECT_FALSE(SlotShown(row.slot));
      }
      if (row.opened) {
        EXPECT_FALSE(row.opened());
      }
      EXPECT_NE(lines[0].find("拒绝"), std::string::npos) << lines[0];
      if (who.user == &kMaint) {
        // Guards the index below, and also fails when the refusal puts up more than one box.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], row.rightsBox);
        EXPECT_EQ(Tip(), "-");
      } else {
        // The streamed front() is evaluated only when the expectation fails, that is when there is
        // at least one box, so an empty list is never dereferenced.
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
        EXPECT_NE(Tip().find("无控制权限"), std::string::npos) << Tip();
        EXPECT_NE(lines[0].find("无控制权限"), std::string::npos) << lines[0];
      }
    }
  }
  // hot_ belongs to the fixture and outlives linked, which is destroyed when this function
  // returns, so the pointer is dropped first.
  hot_.linkedObj = nullptr;
  setUnified(0);
}
