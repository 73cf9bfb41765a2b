// The device window: which tab a device opens on, the control dialogs it borrows (rights, reuse,
// embedding and giving back), the busy flag, closing, placement, tab colours and scrolling.
#include <cstdio>
#include <functional>

#include "DeviceFixture.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/paint_api.h"

namespace {

int SelectedTab(CDeviceWnd* device) { return device->GetTabCtrl().GetCurSel(); }

// A page whose content height the test sets, on the information page's template.
class TallPage : public CDevPageBase {
 public:
  TallPage() : CDevPageBase(IDD_DEVICE_INFO, nullptr) {}
  void SetContentHeight(int height) {
    m_nContentHeight = height;
    UpdateScrollInfo();
  }
};

}  // namespace

TEST_F(DeviceTest, TabChoice) {
  struct Case {
    const TestUser* user;
    int requested;
    const char* statusPoint;
    int tab;
  } cases[] = {
      // A query keeps its page on a device with a status point: only the control tab asks a
      // control's questions (a confirmation, a log-in, a supervisor).
      {&kDispatcher, 2, "DK0001", 2},
      {&kDispatcher, 1, "DK0001", 1},
      {&kDispatcher, 2, "", 2},
      {&kDispatcher, 1, "", 1},
      {&kMaint, 0, "DK0001", 1},       // without "operator": the status tab
      {&kMaint, 2, "", 1},
  };
  Start(kDispatcher);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user->name) + " " + std::to_string(c.requested) + " " + c.statusPoint);
    SwitchUser(*c.user);
    ShowDevice(c.requested, 2, c.statusPoint, "");
    EXPECT_EQ(c.tab, SelectedTab(device_));
    EXPECT_TRUE(device_->IsWindowVisible());
    EXPECT_STREQ("一号变电所 - 1#进线开关", device_->GetTitle());
    if (c.tab == 1) {
      ASSERT_NE(nullptr, device_->GetStatusPage());
      EXPECT_TRUE(device_->GetStatusPage()->IsWindowVisible());
    }
    device_->SendMessage(WM_CLOSE);
  }
}

TEST_F(DeviceTest, UnknownDeviceKeepsTheUnknownTitleAndEmptyInformation) {
  Start(kDispatcher);
  device_->SetDevice(2, "NODEV", 2, "", "", "", 0, 0, 0);
  EXPECT_STREQ("未知组 - 未知设备", device_->GetTitle());
  ASSERT_NE(nullptr, device_->GetInfoPage());
  CString text;
  device_->GetInfoPage()->GetDlgItemText(IDC_DEVINFO_NAME, text);
  EXPECT_STREQ("", text);

  device_->SetDevice(2, "DEVT1", 2, "", "", "", 0, 0, 0);
  const struct {
    int id;
    const char* text;
  } fields[] = {{IDC_DEVINFO_NAME, "1#进线开关"}, {IDC_DEVINFO_CODE, "DEVT1"}, {IDC_DEVINFO_PLACE, "一号变电所"}};
  for (const auto& f : fields) {
    device_->GetInfoPage()->GetDlgItemText(f.id, text);
    EXPECT_STREQ(f.text, text);
  }
  EXPECT_EQ(8, device_->GetControlState());
  EXPECT_EQ(8, frame_->GetSysCtrlState());
}

TEST_F(DeviceTest, RemoteControlWithoutOutputRecordBecomesManualSet) {
  Start(kDispatcher);
  // DK0007 has no output record: the manual-set dialog of slot 19 instead.
  ShowDevice(0, 1, "DK0007", "");
  EXPECT_EQ(0, device_->GetControlType());
  ASSERT_NE(nullptr, device_->GetManualSetDlg());
  EXPECT_EQ(frame_->HostRegistries()->GetControlDlg(19), device_->GetManualSetDlg());
  EXPECT_TRUE(device_->GetManualSetDlg()->IsWindowVisible());
  EXPECT_EQ(9, device_->GetControlState());
  EXPECT_TRUE(CDeviceWnd::HoldsDevice());

  // Shown beside a click, the first time as every time, the dialog lies inside the window.
  device_->ShowBeside(CRect(600, 100, 1400, 900), CPoint(100, 300));
  CRect window, dialog;
  device_->GetWindowRect(&window);
  device_->GetManualSetDlg()->GetWindowRect(&dialog);
  EXPECT_GE(dialog.left, window.left);
  EXPECT_GE(dialog.top, window.top);
  EXPECT_LE(dialog.left, window.right);
  EXPECT_LE(dialog.top, window.bottom);
}

// Control right (C on the output) by set right (S on the point) decide what the dialog offers:
// its control part only with the control right, its manual-set part enabled only with the set right.
TEST_F(DeviceTest, RightsMatrixOfTheRemoteControlDialog) {
  struct Case {
    const char* device;
    const char* point;
    int controlRight, setRight;
    bool dialog;
    int reduced;
    bool renewed;  // a new dialog, not the one of the case before
  } cases[] = {
      {"DEVT1", "DK0001", 2, 2, true, 0, false},   // both: full dialog
      {"DEVT1", "DK0002", 1, 2, true, 1, false},   // set only: controls hidden
      {"DEVT1", "DK0001", 2, 2, true, 0, true},    // both again: the hidden controls come back
      {"DEVT1", "DK0002", 1, 2, true, 1, false},
      {"DEVT2", "DK0010", 2, 1, true, 0, true},    // control only: manual set disabled
      {"DEVT2", "DK0009", 1, 1, false, 0, false},  // neither: no dialog
  };
  Start(kArea1);
  // Each dialog the cases see is marked: a renewed one is a fresh window without the mark (an
  // address or handle may be reused by the new dialog, so neither tells old from new).
  constexpr LONG_PTR kSeen = 0x5EE7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point + std::string(" ") + std::to_string(c.controlRight) + std::to_string(c.setRight));
    device_->SetDevice(0, c.device, 1, c.point, "", "", 0, 0, 0);
    EXPECT_EQ(c.controlRight, device_->GetControlRight());
    EXPECT_EQ(c.setRight, device_->GetSetRight());
    CWnd* dialog = device_->GetControlDlg();
    EXPECT_EQ(c.dialog, dialog != nullptr);
    if (dialog != nullptr) {
      EXPECT_EQ(c.reduced, device_->IsControlDlgReduced());
      EXPECT_EQ(frame_->HostRegistries()->GetControlDlg(3), dialog);
      EXPECT_EQ(1, device_->GetControlState());
      if (c.renewed) {
        EXPECT_NE(kSeen, ::GetWindowLongPtr(dialog->GetSafeHwnd(), GWLP_USERDATA));
      }
      for (int id : {IDC_OSTRUM_STATE0, IDC_OSTRUM_STATE1, IDC_OSTRUM_EXECUTE}) {
        EXPECT_EQ(c.controlRight == 2, (dialog->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0) << id;
      }
      for (int id : {IDC_OSTRUM_MANSET0, IDC_OSTRUM_MANSET1, IDC_OSTRUM_MANEND}) {
        EXPECT_EQ(c.setRight == 2, dialog->GetDlgItem(id)->IsWindowEnabled() != FALSE) << id;
      }
      ::SetWindowLongPtr(dialog->GetSafeHwnd(), GWLP_USERDATA, kSeen);
    }
    device_->SendMessage(WM_CLOSE);
  }
}

TEST_F(DeviceTest, EmbeddedDialogIsGivenBackAsAPopupOfTheMainFrame) {
  Start(kDispatcher);
  ShowDevice(0, 1, "DK0001", "");
  CWnd* dialog = device_->GetControlDlg();
  ASSERT_NE(nullptr, dialog);
  EXPECT_TRUE(dialog->GetStyle() & WS_CHILD);
  EXPECT_FALSE(dialog->GetStyle() & WS_POPUP);
  EXPECT_EQ(device_->m_hWnd, ::GetParent(dialog->m_hWnd));
  EXPECT_FALSE(dialog->GetDlgItem(IDOK)->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(dialog->GetDlgItem(IDCANCEL)->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(dialog->IsWindowVisible());

  struct Release {
    const char* how;
    std::function<void()> act;
  } releases[] = {
      {"tab change", [&] { device_->ShowPage(1); }},
      {"closing", [&] { device_->SendMessage(WM_CLOSE); }},
      {"another device", [&] { ShowDevice(0, 2, "", ""); }},
  };
  for (const Release& r : releases) {
    SCOPED_TRACE(r.how);
    ShowDevice(0, 1, "DK0001", "");
    ASSERT_EQ(dialog, device_->GetControlDlg());
    r.act();
    EXPECT_FALSE(dialog->GetStyle() & WS_CHILD);
    EXPECT_TRUE(dialog->GetStyle() & WS_POPUP);
    EXPECT_EQ(nullptr, ::GetAncestor(dialog->m_hWnd, GA_PARENT) == device_->m_hWnd ? dialog->m_hWnd : nullptr);
    EXPECT_EQ(frame_->m_hWnd, ::GetWindow(dialog->m_hWnd, GW_OWNER));
    EXPECT_TRUE(dialog->GetDlgItem(IDOK)->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(dialog->GetDlgItem(IDCANCEL)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dialog->IsWindowVisible());
  }
}

// The user's own privilege decides whether or not a fresh log-in is asked for; a supervised
// output asks for a supervisor and still checks the user.
TEST_F(DeviceTest, ControlDialogAlwaysChecksTheUser) {
  const std::string supervisorArea1 = std::string(kArea1.name) + "\n" + kArea1.password;
  const std::string supervisorMaint = std::string(kMaint.name) + "\n" + kMaint.password;
  struct Case {
    const char* name;
    const TestUser* user;
    int relogin;          // 遥控登录
    const char* point;
    const char* answer;   // the log-in or supervisor dialog's, null: none (cancelled)
    bool dialog;
    const char* box;      // null: no message
  } cases[] = {
      {"operator", &kDispatcher, 0, "DK0001", nullptr, true, nullptr},
      {"no fresh log-in, no privilege", &kMaint, 0, "DK0001", nullptr, false, "对不起，你没有遥控的权利"},
      {"fresh log-in of a user without it", &kDispatcher, 1, "DK0001", supervisorMaint.c_str(), false,
       "对不起，你没有遥控的权利"},
      {"fresh log-in cancelled", &kDispatcher, 1, "DK0001", nullptr, false, nullptr},
      {"fresh log-in of an operator", &kMaint, 1, "DK0001", supervisorArea1.c_str(), true, nullptr},
      {"supervised", &kDispatcher, 0, "DK0011", supervisorArea1.c_str(), true, nullptr},
      {"supervisor without the privilege", &kDispatcher, 0, "DK0011", supervisorMaint.c_str(), false,
       "对不起，maint没有遥控监督的权利"},
      {"supervised, user without it", &kMaint, 0, "DK0011", supervisorArea1.c_str(), false,
       "对不起，你没有遥控的权利"},
      {"supervised, supervisor cancelled", &kDispatcher, 1, "DK0011", nullptr, false, "没有遥控监督的权利"},
      {"no output row", &kDispatcher, 0, "NOPE", nullptr, false, "对象在DO参数表中不存在"},
  };
  Start(kDispatcher);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rights of the dialog come from showing a device the dispatcher may control and set.
    SwitchUser(kDispatcher);
    frame_->GetSettings().ui.remoteControlRelogin = 0;
    ShowDevice(0, 1, "DK0001", "");
    ASSERT_NE(nullptr, device_->GetControlDlg());
    device_->SendMessage(WM_CLOSE);
    SwitchUser(*c.user);
    frame_->GetSettings().ui.remoteControlRelogin = c.relogin;
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    if (c.answer != nullptr) compat::modal::QueueAnswer(IDOK, c.answer);
    wardeck::host::ClearRecentLines();
    CWnd* dialog = device_->OpenControlDialog(c.point, 0);
    compat::modal::ClearAnswers();
    EXPECT_EQ(c.dialog, dialog != nullptr);
    // A refusal shown is logged once, with the point and the reason.
    std::vector<std::string> refusals;
    for (const std::string& line : wardeck::host::RecentLines()) {
      if (line.find("拒绝") != std::string::npos) refusals.push_back(line);
    }
    if (c.box == nullptr) {
      EXPECT_TRUE(Boxes().empty()) << Boxes().front();
      EXPECT_TRUE(refusals.empty()) << refusals.front();
    } else {
      ASSERT_FALSE(Boxes().empty());
      EXPECT_NE(std::string::npos, Boxes().back().find(c.box)) << Boxes().back();
      ASSERT_EQ(1u, refusals.size());
      EXPECT_NE(std::string::npos, refusals[0].find(c.box)) << refusals[0];
      EXPECT_NE(std::string::npos, refusals[0].find(std::string("代码=") + c.point)) << refusals[0];
    }
  }
}

// While a raise/lower dialog shows, a remote control is refused: shown, and logged once with the
// point and the reason. The control: with it hidden, the control dialog opens.
TEST_F(DeviceTest, ARemoteControlWhileARaiseLowerDialogShowsIsRefusedAndLogged) {
  Start(kDispatcher);
  ShowDevice(0, 1, "DK0001", "");
  ASSERT_NE(nullptr, device_->GetControlDlg());
  auto* raise = new CMMIYTDlg(frame_);
  ASSERT_TRUE(raise->Create(IDD_OSTRUM_RAISE_LOWER, frame_));
  frame_->SetControlDialog(wardeck::ControlSlot::RaiseLower, raise);
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "raise/lower shown" : "hidden");
    raise->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    compat::modal::ClearShownMessageBoxes();
    wardeck::host::ClearRecentLines();
    CWnd* dialog = device_->OpenControlDialog("DK0001", 0);
    EXPECT_EQ(!shown, dialog != nullptr);
    std::vector<std::string> refusals;
    for (const std::string& line : wardeck::host::RecentLines()) {
      if (line.find("拒绝") != std::string::npos) refusals.push_back(line);
    }
    if (!shown) {
      EXPECT_TRUE(refusals.empty());
      continue;
    }
    ASSERT_EQ(1u, refusals.size());
    EXPECT_NE(std::string::npos, refusals[0].find("不能同时进行遥控和遥调操作")) << refusals[0];
    EXPECT_NE(std::string::npos, refusals[0].find("代码=DK0001")) << refusals[0];
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ("不能同时进行遥控和遥调操作", Boxes().back());
  }
  frame_->SetControlDialog(wardeck::ControlSlot::RaiseLower, nullptr);
  raise->DestroyWindow();
  delete raise;
}

// The control dialog the device window embeds refuses a user outside the point's area through the
// runtime's door: one line of the gate's log, as the user's, naming the point and why.
TEST_F(DeviceTest, TheControlDialogsAreaRefusalIsLoggedOnceAsTheGatesAre) {
  Start(kDispatcher);
  ShowDevice(0, 1, "DK0001", "");
  auto* dialog = dynamic_cast<CMMIYKDlg*>(device_->OpenControlDialog("DK0002", 0));
  ASSERT_NE(nullptr, dialog);
  SwitchUser(kArea1);
  wardeck::host::ClearRecentLines();
  dialog->CheckDlgButton(IDC_OSTRUM_STATE1, BST_CHECKED);
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OSTRUM_EXECUTE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(dialog->GetDlgItem(IDC_OSTRUM_EXECUTE)->m_hWnd));
  EXPECT_TRUE(Sent().empty());
  const std::vector<std::string> lines = wardeck::host::RecentLines();
  ASSERT_EQ(1u, lines.size());
  for (const std::string& part : {std::string("拒绝"), std::string("用户=") + kArea1.name, std::string("路径=控制对话框"),
                                 std::string("代码=DK0002"), std::string("权限区域")}) {
    EXPECT_NE(std::string::npos, lines[0].find(part)) << lines[0];
  }
}

// A click whose fresh log-in (遥控登录) is cancelled opens nothing: the hidden window stays hidden
// and holds no device; the log-in accepted shows it on its control dialog. An open window whose
// control tab is asked again keeps standing whatever the answer.
TEST_F(DeviceTest, ACancelledLogInLeavesNoWindowOpen) {
  Start(kDispatcher);
  CGWnd* display = new CGWnd(92 + kDisplayWndIdBase, view_);
  ASSERT_TRUE(display->CreateOrMoveWindow(CRect(0, 0, 400, 300)));
  frame_->GetSettings().ui.remoteControlRelogin = 1;
  HotRecord click;
  click.conType = 1;
  std::snprintf(click.device.szYxCode, sizeof click.device.szYxCode, "%s", "DK0001");
  const std::string login = std::string(kDispatcher.name) + "\n" + kDispatcher.password;
  for (const bool accepted : {false, true}) {
    SCOPED_TRACE(accepted ? "accepted" : "cancelled");
    compat::modal::ClearAnswers();
    if (accepted) compat::modal::QueueAnswer(IDOK, login.c_str());
    display->Commands().ShowDeviceWindow(click, 0, "DEVT1");
    compat::modal::ClearAnswers();
    EXPECT_EQ(accepted, device_->IsWindowVisible() != FALSE);
    EXPECT_EQ(accepted, CDeviceWnd::HoldsDevice());
    EXPECT_EQ(accepted, device_->GetControlDlg() != nullptr);
    EXPECT_EQ(!accepted, device_->ControlDeclined());
  }
  // Shown, the window stays when its control tab's log-in is cancelled.
  device_->ShowPage(0);
  EXPECT_TRUE(device_->IsWindowVisible());
  device_->SendMessage(WM_CLOSE);
  display->DestroyWindow();
}

TEST_F(DeviceTest, BusyFlagBelongsToTheDeviceWindow) {
  Start(kDispatcher);
  EXPECT_FALSE(CDeviceWnd::IsBusy());
  ShowDevice(1, 2, "", "");
  EXPECT_TRUE(CDeviceWnd::HoldsDevice());
  EXPECT_TRUE(CDeviceWnd::IsBusy());

  // A display window made meanwhile (by a script or navigation) leaves the device window busy.
  CGWnd* display = new CGWnd(90 + kDisplayWndIdBase, view_);
  ASSERT_TRUE(display->CreateOrMoveWindow(CRect(0, 0, 200, 100)));
  EXPECT_TRUE(CDeviceWnd::HoldsDevice());
  display->DestroyWindow();

  device_->SendMessage(WM_CLOSE);
  EXPECT_FALSE(CDeviceWnd::HoldsDevice());
  EXPECT_FALSE(device_->IsWindowVisible());
  EXPECT_EQ(0, frame_->GetSysCtrlState());

  // Hidden by any means, it holds no device: the next display that asks takes it.
  CGWnd* asking = new CGWnd(91 + kDisplayWndIdBase, view_);
  ASSERT_TRUE(asking->CreateOrMoveWindow(CRect(0, 0, 200, 100)));
  const std::function<void()> hides[] = {
      [&] { device_->ShowWindow(SW_HIDE); },
      [&] { device_->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW); },
  };
  for (const auto& hide : hides) {
    ShowDevice(2, 2, "", "");
    hide();
    EXPECT_FALSE(CDeviceWnd::IsBusy());
    asking->Commands().ShowDeviceWindow(HotRecord(), 2, "DEVT2");
    EXPECT_STREQ("一号变电所 - 2#进线开关", device_->GetTitle());
    EXPECT_TRUE(device_->IsWindowVisible());
    // Shown on its new device, it is held again.
    ShowDevice(2, 2, "", "");
    asking->Commands().ShowDeviceWindow(HotRecord(), 2, "DEVT2");
    EXPECT_STREQ("一号变电所 - 1#进线开关", device_->GetTitle());
    device_->SendMessage(WM_CLOSE);
  }
  asking->DestroyWindow();
}

TEST_F(DeviceTest, ClosingWhileAControlWaitsKeepsTheWindowOpen) {
  Start(kDispatcher);
  ShowDevice(0, 1, "DK0001", "");
  auto* dialog = dynamic_cast<CMMIYKDlg*>(device_->GetControlDlg());
  ASSERT_NE(nullptr, dialog);
  dialog->CheckDlgButton(IDC_OSTRUM_STATE1, BST_CHECKED);
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OSTRUM_EXECUTE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(dialog->GetDlgItem(IDC_OSTRUM_EXECUTE)->m_hWnd));
  ASSERT_TRUE(dialog->GetCurrentYKStatus());
  device_->SendMessage(WM_CLOSE);
  EXPECT_TRUE(device_->IsWindowVisible());
  EXPECT_TRUE(CDeviceWnd::HoldsDevice());
  EXPECT_EQ(0, SelectedTab(device_));
}

TEST_F(DeviceTest, PlacedBesideTheClick) {
  Start(kDispatcher);
  ShowDevice(2, 2, "", "");
  CRect own;
  device_->GetWindowRect(&own);
  const CRect display(100, 50, 1100, 850);
  struct Case {
    CRect display;
    int clickX;
    int left;
  } cases[] = {
      {display, 100, 100 + 100 + 25},                                  // right of the click
      {display, 1000 - own.Width() + 10, 100 + 1000 - own.Width() + 10 - (own.Width() + 50)},  // left of it
      {CRect(0, 50, 400, 850), 80, 0},  // left of it would leave the monitor: kept on it
  };
  for (const Case& c : cases) {
    device_->ShowBeside(c.display, CPoint(c.clickX, 300));
    CRect placed;
    device_->GetWindowRect(&placed);
    EXPECT_EQ(c.left, placed.left) << c.clickX;
    EXPECT_EQ(50 + (800 - own.Height()) / 2, placed.top);
    EXPECT_EQ(own.Size(), placed.Size());
  }
}

TEST_F(DeviceTest, TabsAreDrawnByTheirState) {
  Start(kDispatcher);
  ShowDevice(1, 2, "", "");
  compat::PumpPendingMessages();
  compat::PixelSurface shot(1, 1);
  ASSERT_TRUE(compat::CaptureWindow(device_->m_hWnd, shot));
  ASSERT_TRUE(shot.WritePng(root_->Join("log/device_tabs.png")));
  CColorTabCtrl& tabs = device_->GetTabCtrl();
  for (int i = 0; i < 3; ++i) {
    CRect item;
    ASSERT_TRUE(tabs.GetItemRect(i, &item));
    // The capture holds the whole window, frame and caption included.
    CRect window;
    device_->GetWindowRect(&window);
    tabs.ClientToScreen(&item);
    item.OffsetRect(-window.left, -window.top);
    // Inside the tab, clear of its picture and its centred text.
    const CPoint at(item.right - 3, item.top + 4);
    const COLORREF want = i == 1 ? CColorTabCtrl::kSelectedColor : ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(compat::ColorRefToPixel(want), shot.GetPixel(at.x, at.y)) << "tab " << i;
    // Its caption is written in black when selected, in the window-text colour otherwise.
    const COLORREF ink = i == 1 ? RGB(0, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT);
    bool written = false;
    for (int y = item.top; y < item.bottom && !written; ++y) {
      for (int x = item.left; x < item.right && !written; ++x) {
        written = shot.GetPixel(x, y) == compat::ColorRefToPixel(ink);
      }
    }
    EXPECT_TRUE(written) << "tab " << i;
  }
}

// The pages lie over the tab control's lower part: the one shown is drawn over the tab control's
// face, its header in its own colour and its rows' texts on it.
TEST_F(DeviceTest, ShownPageIsDrawnOverTheTabControl) {
  Start(kDispatcher);
  struct Case {
    int tab;
    int header;
    int text;  // a static whose text is written on the page
  } cases[] = {{1, IDC_DEVSTAT_HEADER, 0}, {2, IDC_DEVINFO_HEADER, IDC_DEVINFO_NAME_LABEL}, {1, IDC_DEVSTAT_HEADER, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    ShowDevice(c.tab, 2, "", "");
    CWnd* page = c.tab == 1 ? static_cast<CWnd*>(device_->GetStatusPage()) : device_->GetInfoPage();
    ASSERT_NE(nullptr, page);
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    ASSERT_TRUE(compat::CaptureWindow(device_->m_hWnd, shot));
    CRect window;
    device_->GetWindowRect(&window);
    auto inShot = [&](CWnd* child) {
      CRect r;
      child->GetWindowRect(&r);
      r.OffsetRect(-window.left, -window.top);
      return r;
    };
    const CRect header = inShot(page->GetDlgItem(c.header));
    // Right of the header's text (the header is wider than the window).
    EXPECT_EQ(compat::ColorRefToPixel(RGB(153, 204, 255)), shot.GetPixel(header.left + 120, header.top + 1));
    // A row (or label) of the page has black text on the capture.
    CRect rows = c.text != 0 ? inShot(page->GetDlgItem(c.text)) : CRect(header.left, header.bottom, header.right,
                                                                       header.bottom + 40);
    bool written = false;
    for (int y = rows.top; y < rows.bottom && !written; ++y)
      for (int x = rows.left; x < rows.right && !written; ++x) written = shot.GetPixel(x, y) == 0;
    EXPECT_TRUE(written);
    device_->SendMessage(WM_CLOSE);
  }
}

TEST_F(DeviceTest, PagesScrollBy28PixelLines) {
  Start(kDispatcher);
  ShowDevice(2, 2, "", "");
  auto* page = new TallPage;
  ASSERT_TRUE(page->Create(IDD_DEVICE_INFO, device_));
  page->SetWindowPos(nullptr, 0, 0, 300, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
  ASSERT_EQ(100, page->GetClientHeight());
  page->SetContentHeight(250);
  struct Step {
    UINT code;
    int thumb;
    int position;
  } steps[] = {
      {SB_LINEDOWN, 0, 28},  {SB_LINEDOWN, 0, 56},   {SB_PAGEDOWN, 0, 150}, {SB_LINEDOWN, 0, 150},
      {SB_LINEUP, 0, 122},   {SB_PAGEUP, 0, 22},     {SB_LINEUP, 0, 0},     {SB_LINEUP, 0, 0},
      {SB_THUMBPOSITION, 70, 70}, {SB_THUMBTRACK, 10, 70}, {SB_THUMBPOSITION, 900, 150},
  };
  for (const Step& s : steps) {
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
    EXPECT_EQ(s.position, page->GetScrollPosition()) << s.code;
    EXPECT_EQ(s.position, page->GetScrollPos(SB_VERT)) << s.code;
  }
  // Content that fits does not scroll; a resize brings the content back to the top.
  page->SetContentHeight(80);
  page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 100));
  EXPECT_EQ(0, page->GetScrollPosition());
  page->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(0, page->GetScrollPosition());
  // Its bar has nothing to scroll: a page as long as its range leaves no thumb.
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE | SIF_PAGE;
  ASSERT_TRUE(page->GetScrollInfo(SB_VERT, &bar));
  EXPECT_GE(static_cast<int>(bar.nPage), bar.nMax - bar.nMin + 1);
  page->DestroyWindow();
}
