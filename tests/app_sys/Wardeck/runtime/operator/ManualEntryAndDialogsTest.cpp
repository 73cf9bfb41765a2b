// Manual entry with and without its dialog, the flash stop of a whole display, the control
// dialogs' lifetime across display windows, and an application dialog centred on the cursor's
// monitor.
#include <set>

#include "Fennick/PointStatus.h"
#include "GWndTestPeer.h"
#include "OperatorFixture.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "command/ManualEntryDlg.h"
#include "compat/wnd/cursor_api.h"
#include "graph/PointDevice.h"
#include "graph/YaoCeObj.h"
#include "res/command_ids.h"

namespace {

// Reads a digital point's present value. The result of GetYXValue is not looked at: if the call
// leaves value alone, the -1 comes back, which matches neither of the states 0 and 1 that the
// tests compare with. The status is fetched only because the call needs somewhere to put it.
int DigitalValue(const char* code) {
  int value = -1;
  DWORD status = 0;
  GetYXValue(code, value, status, nullptr, nullptr, nullptr);
  return value;
}

// Builds a list entry for the manual entry dialog. The remaining fields are zero, the code doubles
// as the description, and snprintf cuts a code that is too long and still ends it with a null.
tagPOINTITEM Item(const char* code) {
  tagPOINTITEM item{};
  item.nKind = 102;
  std::snprintf(item.szCode, sizeof item.szCode, "%s", code);
  std::snprintf(item.szDesc, sizeof item.szDesc, "%s", code);
  return item;
}

}  // namespace

TEST_F(OperatorTest, ManualSetSendsTheOppositeStateOrNothing) {
  StartWithWindow(kDispatcher);
  // Any value other than 0 counts as closed: 5 leads to 0, and 0 leads to 1. The last case names a
  // point that the database does not have, so there is no state to reverse.
  struct Case {
    const char* code;
    int value;     // before
    int expected;  // after, -1: nothing sent
  } cases[] = {{"YX0006", 5, 0}, {"YX0006", 0, 1}, {"NOPE", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.value));
    // The unknown point is left out here, as there is nothing to write it to; its value in the
    // table is never used.
    if (c.expected >= 0) SetPoint("digital", c.code, 0, &c.value);
    compat::modal::ClearShownMessageBoxes();
    const size_t before = Sent().size();
    Hot(SHAPE_POINTDEVICE, 5, c.code, "DEV0004");
    wnd_->Commands().ManualSetDigital(hot_);
    if (c.expected < 0) {
      EXPECT_EQ(Sent().size(), before);
      EXPECT_EQ(Boxes(), (std::vector<std::string>{"对象在实时库中不存在!"}));
      // The recent lines are not cleared between the cases, so only the last one is sure to belong
      // to this refusal.
      const auto lines = wardeck::host::RecentLines();
      ASSERT_FALSE(lines.empty());
      EXPECT_NE(lines.back().find("拒绝"), std::string::npos) << lines.back();
      continue;
    }
    // Waits for the log entry first, so that Sent().back() below is this case's command and not
    // the one before.
    ASSERT_EQ(SentWhen(before + 1).size(), before + 1);
    EXPECT_EQ(Sent().back().command, "人工置入");
    EXPECT_EQ(DigitalValue(c.code), c.expected);
  }
}

TEST_F(OperatorTest, ManualEntryDialogProposesTheOppositeAndSendsEachPress) {
  StartWithWindow(kDispatcher);
  const int one = 1, zero = 0;
  SetPoint("digital", "YX0006", 0, &one);
  SetPoint("digital", "YX0002", 0, &zero);
  CArray<tagPOINTITEM, tagPOINTITEM&> list;
  for (const char* code : {"YX0006", "NOPE", "YX0002"}) {
    // The list takes its items by non-const reference, so the entry needs a named variable; a
    // temporary could not be passed. The order matters too: the queued action selects by index, 0
    // for YX0006, 1 for NOPE and 2 for YX0002.
    tagPOINTITEM item = Item(code);
    list.Add(item);
  }
  const size_t before = Sent().size();
  struct Seen {
    // 9 is none of the button states, so a field that the action never filled in fails its check
    // and cannot pass for unchecked.
    UINT open0 = 9, close0 = 9, openAfterFailedRead = 9, closeAfterFailedRead = 9, close2 = 9;
  } seen;
  // Runs while DoModal below is in progress. Capturing seen by reference is sound because both
  // live in this scope.
  compat::modal::QueueAction([&seen](HWND dialog) {
    // Read before any press, so these two show what the dialog proposes by itself for the first
    // entry. The two presses that follow go to the same point without touching the buttons.
    seen.open0 = IsDlgButtonChecked(dialog, IDC_MANUAL_OPEN);
    seen.close0 = IsDlgButtonChecked(dialog, IDC_MANUAL_CLOSE);
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    // CB_SETCURSEL does not make a combo box notify its parent, so CBN_SELCHANGE is sent by hand.
    // Without it the dialog would not learn of the new selection and would keep the buttons of the
    // previous point.
    auto select = [dialog](int index) {
      SendDlgItemMessage(dialog, IDC_MANUAL_POINTS, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_MANUAL_POINTS, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_MANUAL_POINTS)));
    };
    // Entry 1 is NOPE, whose state cannot be read. Both buttons have to come up clear, or the next
    // press would send the choice left over from YX0006.
    select(1);
    seen.openAfterFailedRead = IsDlgButtonChecked(dialog, IDC_MANUAL_OPEN);
    seen.closeAfterFailedRead = IsDlgButtonChecked(dialog, IDC_MANUAL_CLOSE);
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);  // nothing chosen: nothing sent
    select(2);
    seen.close2 = IsDlgButtonChecked(dialog, IDC_MANUAL_CLOSE);
    ::EndDialog(dialog, IDCANCEL);
  });
  CDlgManSetYx dialog(wnd_, list);
  dialog.DoModal();

  EXPECT_EQ(seen.open0, static_cast<UINT>(BST_CHECKED));  // YX0006 is 1: "分" proposed
  EXPECT_EQ(seen.close0, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(seen.openAfterFailedRead, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(seen.closeAfterFailedRead, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(seen.close2, static_cast<UINT>(BST_CHECKED));  // YX0002 is 0: "合" proposed
  const auto sent = SentWhen(before + 2);
  // Three presses were made, but only the two on YX0006 may appear; a third entry would be the
  // press with nothing chosen.
  ASSERT_EQ(sent.size(), before + 2);
  for (size_t i = before; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].command, "人工置入");
    EXPECT_EQ(sent[i].object, "YX0006");
    EXPECT_EQ(sent[i].user, kDispatcher.name);
  }
  // Both presses sent 0. Had the dialog turned its proposal round after the first one, the second
  // would have set the point back to 1.
  EXPECT_EQ(DigitalValue("YX0006"), 0);

  // A press by a user without "operator" sends nothing and says why.
  SwitchUser(kMaint);
  // Cleared after the user switch, so that the comparison below sees only the box caused by the
  // press.
  compat::modal::ClearShownMessageBoxes();
  compat::modal::QueueAction([](HWND dialog) {
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    ::EndDialog(dialog, IDCANCEL);
  });
  CDlgManSetYx refused(wnd_, list);
  refused.DoModal();
  // The expected count is still the one from the dispatcher's two presses, counted from the same
  // starting point.
  EXPECT_EQ(Sent().size(), before + 2);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"对不起，你没有设置变位的权利"}));
}

TEST_F(OperatorTest, DisplayFlashStopTakesItsItemsFromTheValueCache) {
  StartWithWindow(kDispatcher);
  wnd_->GetGraph()->AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
  wnd_->GetGraph()->SetWorkLayer("设备");
  auto* device = new CPointDevice(CFRect(10, 10, 40, 40));
  STRUCT_DEVBASEINFO info{};
  info.nDevType = 5;
  std::snprintf(info.szDevCode, sizeof info.szDevCode, "DEV0001");
  std::snprintf(info.szYxCode, sizeof info.szYxCode, "YX0001");
  device->SetDevInfo(info);
  ASSERT_EQ(wnd_->GetGraph()->AddAObject(device), 1);
  // No point code is set on this object. Its two analog points are known only through the cache
  // records added below, which is what the test is about.
  auto* value = new CYaoCeObj(CFRect(50, 10, 90, 40));
  ASSERT_EQ(wnd_->GetGraph()->AddAObject(value), 1);
  auto* outside = new CPointDevice(CFRect(100, 10, 130, 40));
  // The same structure is used again with new codes; the device type 5 stays from the first
  // device.
  std::snprintf(info.szDevCode, sizeof info.szDevCode, "DEV0004");
  std::snprintf(info.szYxCode, sizeof info.szYxCode, "YX0006");
  outside->SetDevInfo(info);
  ASSERT_EQ(wnd_->GetGraph()->AddAObject(outside), 1);

  // Quality records as the subscription keeps them: flashing, not flashing, and one outside
  // area 1.
  auto add = [this](CBaseObj* obj, const char* table, const char* code, int kind, int status) {
    // Each call adds one unit naming table, point and Status field, and one record with the object
    // and its status value. The two additions belong together and are made in the same order.
    SRDB_PARAINFO unit{};
    std::snprintf(unit.TableName, sizeof unit.TableName, "%s", table);
    std::snprintf(unit.PointCode, sizeof unit.PointCode, "%s", code);
    std::snprintf(unit.FieldName, sizeof unit.FieldName, "Status");
    STRUCT_LIVEVALUE record{};
    record.object = obj;
    record.kind = static_cast<uint8_t>(kind);
    record.subIndex = -1;
    record.value.type = 4;
    record.value.value.lVal = status;
    CGWndTestPeer::ObjectTable(*wnd_).AddUnit(&unit);
    CGWndTestPeer::ValueCache(*wnd_).AddUnit(&record);
  };
  // Of these four records two should survive for the area 1 user: YC0002 drops out because its
  // status is 0, and YX0006 because it lies outside the area.
  add(device, "digital", "YX0001", 4, PT_FLASHING);
  add(value, "analog", "YC0001", 2, PT_FLASHING);
  add(value, "analog", "YC0002", 2, 0);
  add(outside, "digital", "YX0006", 4, PT_FLASHING);
  // The two points that are expected to be stopped carry the flag in the database as well as in
  // the cache.
  SetPoint("digital", "YX0001", PT_FLASHING);
  SetPoint("analog", "YC0001", PT_FLASHING);

  // Without "operator": the hot link's box, nothing sent.
  SwitchUser(kMaint);
  compat::modal::ClearShownMessageBoxes();
  const size_t refused = Sent().size();
  wnd_->Commands().ClearDisplayFlashing();
  EXPECT_EQ(Sent().size(), refused);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"对不起，你没有热点遥控的权利"}));

  SwitchUser(kArea1);
  const size_t before = Sent().size();
  wnd_->Commands().ClearDisplayFlashing();
  // One command of two items: YX0001 and YC0001; YX0006 is outside area 1.
  const auto sent = SentWhen(before + 2);
  ASSERT_EQ(sent.size(), before + 2);
  // A set, because the order of the two entries is not part of what is checked; together with the
  // exact count it still shows that neither point was sent twice.
  std::set<std::string> objects;
  for (size_t i = before; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].command, "停止闪烁");
    objects.insert(sent[i].object);
  }
  EXPECT_EQ(objects, (std::set<std::string>{"YC0001", "YX0001"}));
  // The point left out is not dropped silently: the tip has to name it even though the other two
  // were sent.
  EXPECT_NE(Tip().find("YX0006"), std::string::npos);
}

TEST_F(OperatorTest, ControlDialogOutlivesTheDisplayWindowItWasOpenedFrom) {
  StartWithWindow(kDispatcher);
  Hot(SHAPE_POINTDEVICE, 5, "YX0007", "DEV0004");
  wnd_->Commands().DoRemoteControl(hot_.device);
  ASSERT_TRUE(SlotShown(3));
  // The dialog is only hidden, not destroyed. SlotShown(3) further down therefore proves that the
  // second window brought it up again.
  HideDialogs();
  // From here until wnd_ is set to the second window, the fixture's pointer names a removed window
  // and must not be used.
  view_->RemoveDisplayWnd(wnd_);
  compat::PumpPendingMessages();

  display_test::DisplaySpec spec;
  spec.boxes = {{0, 0, 100, 100, RGB(0, 0, 255)}};
  const std::string path = display_test::WriteDisplay(root_.Join("graph/second.svm"), spec);
  CGWnd* second = view_->CreateDisplayWnd();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(1, second->LoadDisplay(path.c_str()));
  wnd_ = second;
  Hot(SHAPE_POINTDEVICE, 5, "YX0007", "DEV0004");
  second->Commands().DoRemoteControl(hot_.device);
  ASSERT_TRUE(SlotShown(3));

  // Fetched again after the second opening and not kept from the first, so the press reaches
  // whatever dialog the slot holds now.
  CWnd* dialog = frame_->HostRegistries()->GetControlDlg(3);
  const size_t before = Sent().size();
  ::CheckDlgButton(dialog->GetSafeHwnd(), IDC_OSTRUM_STATE0, BST_CHECKED);
  // The operator's press on "execute".
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OSTRUM_EXECUTE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(dialog->GetDlgItem(IDC_OSTRUM_EXECUTE)->GetSafeHwnd()));
  const auto sent = SentWhen(before + 1);
  // On failure the dialog's own status text is printed, which tells why execute did not send
  // anything.
  ASSERT_EQ(sent.size(), before + 1) << static_cast<CBaseOstrum*>(dialog)->StatusText();
  EXPECT_EQ(sent.back().command, "离散控制");
  EXPECT_EQ(sent.back().object, "YX0007");
}

TEST_F(OperatorTest, PrintSetupCentredOnTheMonitorUnderTheCursor) {
  StartWithWindow(kDispatcher);
  CWinApp app("operator-tests");
  ::SetCursorPos(1500, 400);  // the second of two 1280-pixel monitors
  // Filled only by the queued action, so the null check below tells a dialog that never appeared
  // from one that was placed wrongly.
  CRect placed;
  compat::modal::QueueAction([&placed](HWND dialog) {
    ::GetWindowRect(dialog, &placed);
    ::EndDialog(dialog, IDCANCEL);
  });
  wnd_->Commands().RunAppCommandCentred(57606);
  ASSERT_FALSE(placed.IsRectNull());
  // The cursor at x 1500 lies on the second monitor, which spans 1280 to 2560 with its centre at
  // 1920. Less half the dialog's width, 305, the left edge is 1615.
  EXPECT_EQ(placed.left, 1280 + 640 - 305);
  // The vertical centre 512 less half the dialog's height, 215, gives 297.
  EXPECT_EQ(placed.top, 512 - 215);
}

TEST_F(OperatorTest, ValueCommandsOnADeviceCheckEveryPointTheyActOn) {
  StartWithWindow(kArea1);
  wnd_->GetGraph()->AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
  wnd_->GetGraph()->SetWorkLayer("设备");
  auto* device = new CPointDevice(CFRect(10, 10, 40, 40));
  ASSERT_EQ(wnd_->GetGraph()->AddAObject(device), 1);
  // The device's points as the window watches them: YX0001 in area 1, YX0006 in area 2.
  for (const char* code : {"YX0001", "YX0006"}) {
    // These records watch the Value field, whereas the flash stop test above adds Status records.
    // No device info is set on the object, so its two points are tied to it only here.
    SRDB_PARAINFO unit{};
    std::snprintf(unit.TableName, sizeof unit.TableName, "digital");
    std::snprintf(unit.PointCode, sizeof unit.PointCode, "%s", code);
    std::snprintf(unit.FieldName, sizeof unit.FieldName, "Value");
    STRUCT_LIVEVALUE record{};
    record.object = device;
    record.kind = 1;
    record.subIndex = -1;
    CGWndTestPeer::ObjectTable(*wnd_).AddUnit(&unit);
    CGWndTestPeer::ValueCache(*wnd_).AddUnit(&record);
  }
  // Rebuilds the whole hot record before each command. The record names YX0001 alone; hotDevice is
  // what links it to the object whose cached records also include YX0006.
  auto hotDevice = [this, device] {
    Hot(SHAPE_POINTDEVICE, 5, "YX0001", "DEV0001");
    hot_.hotDevice = device;
    hot_.dllType = 1;
  };

  // Manual values cleared: the whole device or nothing.
  SetPoint("digital", "YX0001", PT_MAN_VAL);
  SetPoint("digital", "YX0006", PT_MAN_VAL);
  hotDevice();
  wardeck::host::ClearRecentLines();
  frame_->ShowTipAt("-", nullptr);
  const size_t before = Sent().size();
  wnd_->Commands().PointCommand(33050, hot_);
  // YX0001 is within the user's area, yet nothing may be sent for it either, because YX0006 is
  // not.
  EXPECT_EQ(Sent().size(), before);
  EXPECT_NE(Tip().find("YX0006"), std::string::npos) << Tip();
  ASSERT_EQ(wardeck::host::RecentLines().size(), 1u);
  SwitchUser(kDispatcher);
  hotDevice();
  wnd_->Commands().PointCommand(33050, hot_);
  // The refused attempt added nothing, so before still holds, and the dispatcher's clearing adds
  // one entry for each of the two points.
  auto sent = SentWhen(before + 2);
  ASSERT_EQ(sent.size(), before + 2);
  EXPECT_EQ((std::set<std::string>{sent[before].object, sent[before + 1].object}),
            (std::set<std::string>{"YX0001", "YX0006"}));

  // Manual set of a device with several points: its dialog checks the point of each press.
  SwitchUser(kArea1);
  hotDevice();
  const int zero = 0;
  // Both points start at 0, so each press would send 1. YX0006 still reading 0 at the end then
  // shows that its press was refused.
  SetPoint("digital", "YX0001", 0, &zero);
  SetPoint("digital", "YX0006", 0, &zero);
  // The tip from the refused clearing already names YX0006; without this reset the last check
  // would pass on the old text.
  frame_->ShowTipAt("-", nullptr);
  // The first press acts on the entry selected at the start, YX0001. Then entry 1 is selected and
  // its change notified by hand, and the second press goes to YX0006.
  compat::modal::QueueAction([](HWND dialog) {
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    SendDlgItemMessage(dialog, IDC_MANUAL_POINTS, CB_SETCURSEL, 1, 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_MANUAL_POINTS, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_MANUAL_POINTS)));
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    ::EndDialog(dialog, IDCANCEL);
  });
  wnd_->Commands().PointCommand(33059, hot_);
  // Two entries from the clearing and one from the permitted press make three; a fourth would mean
  // that the point outside the area was sent too.
  sent = SentWhen(before + 3);
  ASSERT_EQ(sent.size(), before + 3);
  EXPECT_EQ(sent.back().object, "YX0001");
  EXPECT_EQ(DigitalValue("YX0006"), 0);
  EXPECT_NE(Tip().find("YX0006"), std::string::npos) << Tip();
}

// With the unified control interface a tag goes through the device window (挂牌操作 opens it on its
// control page): the dialog it shows for the device's point leads to the device's tags, where each
// tag type is hung and taken off again.
TEST_F(OperatorTest, TagsAreHungAndTakenOffFromTheDeviceWindow) {
  // Stored before the start, so that the frame comes up with the unified interface on.
  Setting("全局定义", "统一控制界面", "1");
  StartWithWindow(kDispatcher);
  Hot(SHAPE_POINTDEVICE, 5, "YX0002", "DEV0001");  // control type 0: the manual-set dialog
  wnd_->Commands().PointCommand(33058, hot_);  // 挂牌操作
  auto* shown = dynamic_cast<CMMIRGZWDlg*>(frame_->HostRegistries()->GetControlDlg(19));
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->IsWindowVisible());
  const HWND tags = ::GetDlgItem(shown->GetSafeHwnd(), IDC_OSTRUM_TAGS);
  ASSERT_TRUE(::IsWindowVisible(tags));
  // In the tag dialog: picks the entry of a list and presses a key, then closes it.
  const auto inTagDialog = [&](int list, int entry, int key) {
    // The values are captured by copy, since the action is only stored here. It runs during the
    // SendMessage below, which opens the tag dialog and returns once the action has ended it.
    compat::modal::QueueAction([=](HWND dialog) {
      ::SendDlgItemMessage(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(entry), 0);
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(key, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, key)));
      ::EndDialog(dialog, IDCANCEL);
    });
    shown->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OSTRUM_TAGS, BN_CLICKED), reinterpret_cast<LPARAM>(tags));
    compat::PumpPendingMessages();
  };
  const size_t before = Sent().size();
  // Each once the one before has been carried out, as the dialog's list shows it.
  for (int type = 1; type <= 4; ++type) {
    // List entries count from 0 and tag types from 1, so type 1 is entry 0 and type 4 is entry 3.
    inTagDialog(IDC_OSTRUM_LIST2, type - 1, IDC_OSTRUM_ACTION);
    SentWhen(before + static_cast<size_t>(type));
  }
  std::vector<fennick::CommandLogEntry> sent = Sent();
  ASSERT_EQ(sent.size(), before + 4);
  // The tags are checked in a table read separately from the dialog, so the test does not rely on
  // what the dialog's own list shows.
  CTagDb table;
  table.InitTagDb();
  std::set<int> hung;
  for (const TAGSIGN& tag : table.TagsOf("DEV0001")) hung.insert(tag.type);
  EXPECT_EQ(hung, (std::set<int>{1, 2, 3, 4}));
  for (size_t i = before; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].command, "标志牌操作");
    EXPECT_EQ(sent[i].object, "DEV0001");
    EXPECT_EQ(sent[i].user, kDispatcher.name);
  }
  // Taken off one by one, the first of the device's tags each time.
  for (int n = 1; n <= 4; ++n) {
    // The entry is 0 each time because the list gets shorter with each removal; counting upwards
    // would skip tags.
    inTagDialog(IDC_OSTRUM_LIST, 0, IDC_OSTRUM_UNDO);
    SentWhen(before + 4 + static_cast<size_t>(n));
  }
  sent = Sent();
  ASSERT_EQ(sent.size(), before + 8);
  for (size_t i = before + 4; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].command, "撤消挂牌");
    // Searching backwards from position 0 can only match at the very start, so this checks a
    // prefix and leaves room for further text after it.
    EXPECT_EQ(sent[i].outcome.rfind("成功", 0), 0u) << sent[i].outcome;
    EXPECT_EQ(sent[i].object, "DEV0001");
  }
  // The table was filled while the four tags were hanging, so it has to be read again before it
  // can show them gone.
  table.ReloadTags();
  EXPECT_TRUE(table.TagsOf("DEV0001").empty());
}
