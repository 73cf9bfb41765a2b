// The device window: taking a device, choosing and showing its tabs, borrowing the control
// dialogs of the main frame's table, the periodic refresh and reply, closing.
#include "device/DeviceWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "Fennick/ScdCsi.h"
#include "Jonquel/Rbac.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Sorbin/DBOption.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "host/CommandGate.h"
#include "host/DialogPlacement.h"
#include "device/DevControlPage.h"
#include "device/DevStatusPage.h"
#include "device/DeviceQueries.h"
#include "host/DisplayHost.h"
#include "res/device_ids.h"

namespace {

using wardeck::ControlSlot;
constexpr ControlSlot kRemoteSlot = ControlSlot::RemoteControl;
constexpr ControlSlot kOutputSlot = ControlSlot::DigitalOutput;
constexpr ControlSlot kManualSetSlot = ControlSlot::ManualSet;
// The band the tabs' headers take above the pages.
constexpr int kTabHeaderHeight = 28;

}  // namespace

BEGIN_MESSAGE_MAP(CDeviceWnd, CDevPageBase)
  ON_WM_PAINT()
  ON_NOTIFY(TCN_SELCHANGE, IDC_DEVWND_TAB, OnSelChangeTab)
  ON_WM_CLOSE()
  ON_WM_ERASEBKGND()
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDeviceWnd::CDeviceWnd(CWnd* parent) : CDevPageBase(IDD_DEVICE_WND, parent) {}

bool CDeviceWnd::s_bHoldsDevice = false;

CDeviceWnd::~CDeviceWnd() { s_bHoldsDevice = false; }

CDeviceWnd* CreateDeviceWindow(CWnd* mainFrame) {
  auto* window = new CDeviceWnd(mainFrame);
  if (!window->Create(IDD_DEVICE_WND, mainFrame)) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "设备窗口创建失败");
    delete window;
    return nullptr;
  }
  window->ShowWindow(SW_HIDE);
  return window;
}

void CDeviceWnd::DoDataExchange(CDataExchange* pDX) {
  CDevPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DEVWND_TAB, m_TabCtrl);
}

BOOL CDeviceWnd::OnInitDialog() {
  CDevPageBase::OnInitDialog();
  LOGFONT font{};
  font.lfHeight = 19;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = ANSI_CHARSET;
  font.lfPitchAndFamily = FF_SWISS;
  gbk::CopyToField(font.lfFaceName, sizeof font.lfFaceName, "微软雅黑");
  m_TabFont.CreateFontIndirect(&font);
  m_TabCtrl.SetFont(&m_TabFont);
  if (m_TabImages.Create(IDB_DEVICE_TABS, 16, 2, CLR_NONE)) m_TabCtrl.SetImageList(&m_TabImages);
  m_nOperatorRight = jonquel::HoldsPrivilege("operator") ? 1 : 0;
  m_TabCtrl.InsertItem(0, "设备控制", 0);
  m_TabCtrl.InsertItem(1, "设备状态", 1);
  m_TabCtrl.InsertItem(2, "设备信息", 2);
  return TRUE;
}

// ---- taking a device ----

void CDeviceWnd::SetDevice(int tab, const char* deviceCode, int controlType, const char* statusPointCode,
                           const char* associatedText, const char* measuredValueCode, int objectShape,
                           int deviceType, short measTypeId) {
  m_strDevCode = wardeck_device::FitField(deviceCode, 24).c_str();
  m_nControlType = controlType;
  m_strStatusPointCode = wardeck_device::FitField(statusPointCode, 24).c_str();
  m_strAssociatedText = wardeck_device::FitField(associatedText, 256).c_str();
  gbk::CopyToField(m_szMeasuredValueCode, sizeof m_szMeasuredValueCode, measuredValueCode);
  m_nObjectShape = objectShape;
  m_nDeviceType = deviceType;
  m_nMeasTypeId = measTypeId;

  m_strTitle = "未知组 - 未知设备";
  std::string deviceDesc, groupDesc;
  if (wardeck_device::QueryDeviceNames(m_strDevCode, deviceDesc, groupDesc) == 1) {
    m_strTitle.Format("%s - %s", groupDesc.c_str(), deviceDesc.c_str());
  }
  if (GetSafeHwnd() != nullptr) SetWindowText(m_strTitle);

  // The tab asked for is the one shown: a query (status, history) asks no control question, even on
  // a device with a status point; only a control asks for the control tab.
  m_nOperatorRight = jonquel::HoldsPrivilege("operator") ? 1 : 0;
  if (!m_nOperatorRight) tab = 1;
  if (tab < 0 || tab > 2) tab = 0;
  if (m_TabCtrl.GetSafeHwnd() != nullptr) m_TabCtrl.SetCurSel(tab);
  ShowPage(tab);
}

// ---- the control dialogs of the main frame's table ----

namespace {

CWnd* Slot(ControlSlot n) { return DisplayHost().ControlDialog(n); }

// [界面设置] 遥控关联开关 and 遥控登录 of the host's settings.
BYTE RelatedStatusSetting() {
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  return settings != nullptr ? static_cast<BYTE>(settings->ui.remoteControlRelatedFlag) : 0;
}
// The boxes and log-ins of the control tab go beside what was clicked, as all a click opens.
int BoxBesideClick(CWnd* owner, const char* text, const char* caption, UINT type) {
  const wardeck::host::NextWindowBesideClick placed;
  return owner->MessageBox(text, caption, type);
}

// A refusal of the control tab: shown beside the click, and logged once, as the gate logs its own.
void RefuseControl(CWnd* owner, const std::string& point, const char* function, const char* text) {
  wardeck::host::GateRequest request;
  request.path = "设备窗口 控制";
  request.function = function;
  request.table = "digital";
  request.targets.push_back({point, wardeck::host::kAojDigitalOutput, 'C'});
  wardeck::host::LogRefused(request, text);
  BoxBesideClick(owner, text, "提示", MB_OK);
}

template <class Login>
bool LoginBesideClick(Login login) {
  const wardeck::host::NextWindowBesideClick placed;
  return login() != 0;
}

bool FreshLoginSetting() {
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  return settings == nullptr || settings->ui.remoteControlRelogin != 0;
}

// A borrowed dialog is only used while the table still holds it.
bool StillInTable(CWnd* dialog) {
  return dialog != nullptr && (dialog == Slot(kRemoteSlot) || dialog == Slot(kOutputSlot) ||
                               dialog == Slot(kManualSetSlot));
}

void DeleteSlot(ControlSlot n) {
  CWnd* dialog = Slot(n);
  if (dialog == nullptr) return;
  DisplayHost().SetControlDialog(n, nullptr);
  if (dialog->GetSafeHwnd() != nullptr) dialog->DestroyWindow();
  delete dialog;
}

bool VisibleSlot(ControlSlot n) {
  CWnd* dialog = Slot(n);
  return dialog != nullptr && dialog->GetSafeHwnd() != nullptr && dialog->IsWindowVisible();
}

}  // namespace

void CDeviceWnd::EmbedControlDialog(CWnd* dialog) {
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr) return;
  if (m_pEmbedded != dialog) {
    ReleaseControlDialog();
    m_nEmbeddedStyle = static_cast<DWORD>(::GetWindowLongPtr(dialog->m_hWnd, GWL_STYLE));
  }
  dialog->ModifyStyle(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION, WS_CHILD);
  dialog->SetParent(this);
  if (CWnd* ok = dialog->GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
  if (CWnd* cancel = dialog->GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
  m_pEmbedded = dialog;
}

void CDeviceWnd::ReleaseControlDialog() {
  CWnd* dialog = m_pEmbedded;
  m_pEmbedded = nullptr;
  if (dialog == nullptr || !StillInTable(dialog) || dialog->GetSafeHwnd() == nullptr) return;
  // Back to what display windows expect of the table's dialog: a pop-up owned by the main frame.
  dialog->ShowWindow(SW_HIDE);
  dialog->SetParent(nullptr);
  ::SetWindowLongPtr(dialog->m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(m_nEmbeddedStyle & ~WS_VISIBLE));
  dialog->SetOwner(DisplayHost().HostWindow());
  if (CWnd* ok = dialog->GetDlgItem(IDOK)) ok->ShowWindow(SW_SHOW);
  if (CWnd* cancel = dialog->GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_SHOW);
  dialog->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_HIDEWINDOW);
}

CWnd* CDeviceWnd::OpenControlDialog(const char* pointCode, int recreate) {
  CWnd* host = DisplayHost().HostWindow();
  if (host == nullptr) return nullptr;
  if (m_nCtrlRight == 1 && m_nSetRight == 1) return nullptr;
  const std::string code = wardeck_device::FitField(pointCode, 24);
  CKV_DBParams params;
  params.AddText(code);
  CKV_DBOption db;
  int supervise = 0;
  std::string pointDesc;
  bool found = false;
  if (db.BeginSelectRcdSet("select F4011_SUPERVISE, F4011_CTRLACTION, F4009_POINTDESC from KVMODEL.TB4011_DO, "
                           "KVMODEL.TB4009_DIGPOINT where F4011_POINTCODE = ? and F4009_POINTCODE = F4011_POINTCODE",
                           KVDB_MODEL_SELECTOR, params) == 1 &&
      db.GetRcdCount() > 0) {
    supervise = db.GetByteVal(0, 0);
    m_nCtrlAction = db.GetByteVal(0, 1);
    pointDesc = db.GetStringVal(0, 2, "");
    found = true;
  }
  db.EndSelectRcdSet();
  if (!found) {
    RefuseControl(this, code, "控制对话框", "对象在DO参数表中不存在!");
    return nullptr;
  }
  // 就地, a manual value or a control pending refuse before the confirmation is asked.
  wardeck::host::GateRequest opening;
  opening.path = "设备窗口 控制";
  opening.function = "控制对话框";
  opening.table = "digital";
  opening.targets.push_back({code, wardeck::host::kAojDigitalOutput, 'C'});
  opening.owner = this;
  opening.operatorAction = true;
  opening.controlPath = fennick::ControlPath::DeviceWindow;
  if (!wardeck::host::ControlMayOpen(opening, code, fennick::ControlKind::Discrete)) return nullptr;
  if (supervise == 1) {
    CString ask;
    ask.Format("请您确认是否要对“%s”进行控制？", pointDesc.c_str());
    if (BoxBesideClick(this, ask, "控制确认", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK) {
      m_bControlDeclined = true;
      return nullptr;
    }
  }
  if (m_nCtrlAction != 0 && m_nCtrlAction != 1) return nullptr;
  const bool remote = m_nCtrlAction == 1;
  const char* const dialogName = remote ? "遥控对话框" : "DO对话框";
  if (VisibleSlot(ControlSlot::RaiseLower) || VisibleSlot(ControlSlot::SetPoint)) {
    RefuseControl(this, code, dialogName, "不能同时进行遥控和遥调操作");
    return nullptr;
  }
  const ControlSlot slot = remote ? kRemoteSlot : kOutputSlot;
  int& reduced = remote ? m_bCtrlDlgReduced : m_bDoDlgReduced;
  // A dialog prepared with its control part hidden cannot show it again: whoever may control now
  // gets a new one, with or without the set right.
  if (recreate || (reduced && m_nCtrlRight == 2)) {
    if (m_pEmbedded == Slot(slot)) ReleaseControlDialog();
    if (m_pCtrlDlg == Slot(slot)) m_pCtrlDlg = nullptr;
    DeleteSlot(slot);
  }
  auto* dialog = dynamic_cast<CMMIYKDlg*>(Slot(slot));
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr) {
    if (Slot(slot) != nullptr) DeleteSlot(slot);
    dialog = remote ? new CMMIYKDlg(host) : new CMMIYKDODlg(host);
    // Owned by the host: a display window may show the table's dialog later as a pop-up.
    if (!dialog->Create(remote ? IDD_OSTRUM_REMOTE : IDD_OSTRUM_DIGITAL_OUT, host)) {
      delete dialog;
      return nullptr;
    }
    DisplayHost().SetControlDialog(slot, dialog);
  }
  if (!dialog->SetPara(code.c_str(), m_strDevCode)) return nullptr;
  dialog->SetControlPath(fennick::ControlPath::DeviceWindow);
  dialog->SetRelYxFlag(static_cast<BYTE>(RelatedStatusSetting()));
  if (remote) {
    dialog->SetPara1(m_strDevCode);
    dialog->SetTagPara(DisplayHost().TagDb());
    dialog->SetPowerFlag(0);
    dialog->SetGroundFlag(0);
    dialog->SetWnd(this);
  }
  if (m_nCtrlRight == 1 && m_nSetRight == 2) {
    dialog->SetHideControls();
    reduced = 1;
  } else if (m_nCtrlRight == 2 && m_nSetRight == 1) {
    dialog->SetRgzwDisabled(1);
    reduced = 0;
  } else {
    dialog->SetRgzwDisabled(0);
    reduced = 0;
  }
  const char* const refusal = remote ? "对不起，你没有遥控的权利" : "对不起，你没有DO的操作权限";
  if (remote && dialog->GetSuperviseFlag() == 2) {
    char name[25] = {};
    char text[40] = {};
    if (!LoginBesideClick([&] { return RBAC_SpecLogin("operator", name, text); })) {
      CString message;
      message.Format("对不起，%s没有遥控监督的权利", text);
      RefuseControl(this, code, dialogName, message);
      return nullptr;
    }
    dialog->SetSuperviseMan(name);
  } else if (FreshLoginSetting() && !LoginBesideClick([] { return RBAC_Login(nullptr, 3, 1, 0, 0); })) {
    m_bControlDeclined = true;
    return nullptr;
  }
  // The operator's own privilege counts whether or not a fresh log-in was asked for.
  if (!jonquel::HoldsPrivilege("operator")) {
    RefuseControl(this, code, dialogName, refusal);
    return nullptr;
  }
  return dialog;
}

CWnd* CDeviceWnd::OpenManualSetDialog(int recreate) {
  CWnd* host = DisplayHost().HostWindow();
  if (host == nullptr) return nullptr;
  if (recreate) {
    if (m_pManualSetDlg == Slot(kManualSetSlot)) m_pManualSetDlg = nullptr;
    DeleteSlot(kManualSetSlot);
  }
  auto* dialog = dynamic_cast<CMMIRGZWDlg*>(Slot(kManualSetSlot));
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr) {
    if (Slot(kManualSetSlot) != nullptr) DeleteSlot(kManualSetSlot);
    dialog = new CMMIRGZWDlg(host);
    if (!dialog->Create(IDD_OSTRUM_MANUAL_SET, host)) {
      delete dialog;
      return nullptr;
    }
    DisplayHost().SetControlDialog(kManualSetSlot, dialog);
  }
  if (!dialog->SetPara(m_strStatusPointCode, m_strDevCode)) return nullptr;
  return dialog;
}

// ---- showing a tab ----

void CDeviceWnd::DestroyControlPage() {
  if (m_pControlPage == nullptr) return;
  CDevControlPage* page = m_pControlPage;
  m_pControlPage = nullptr;
  // The page deletes itself with its window.
  if (page->GetSafeHwnd() != nullptr) {
    page->DestroyWindow();
  } else {
    delete page;
  }
}

void CDeviceWnd::ShowPage(int tab) {
  if (GetSafeHwnd() == nullptr) return;
  const bool wasShown = IsWindowVisible() != FALSE;
  m_bControlDeclined = false;
  m_nCtrlState = -1;
  if (!StillInTable(m_pCtrlDlg)) m_pCtrlDlg = nullptr;
  if (!StillInTable(m_pManualSetDlg)) m_pManualSetDlg = nullptr;
  // A dialog borrowed for the previous device or tab goes back to the main frame first.
  ReleaseControlDialog();
  for (CWnd* window : {m_pCtrlDlg, static_cast<CWnd*>(m_pStatusPage), static_cast<CWnd*>(m_pControlPage),
                       static_cast<CWnd*>(m_pInfoPage), m_pManualSetDlg}) {
    if (window != nullptr && window->GetSafeHwnd() != nullptr) window->ShowWindow(SW_HIDE);
  }
  CWnd* opened = nullptr;
  switch (tab) {
    case 0:
      opened = ShowControlTab();
      break;
    case 1:
      if (m_pStatusPage == nullptr) {
        m_pStatusPage = new CDevStatusPage;
        if (!m_pStatusPage->Create(IDD_DEVICE_STATUS, this)) {
          delete m_pStatusPage;
          m_pStatusPage = nullptr;
        }
      }
      if (m_pStatusPage != nullptr) {
        s_bHoldsDevice = true;
        m_pStatusPage->SetDevCode(m_strDevCode);
        m_nCtrlState = 8;
      }
      if (CWnd* edit = GetDlgItem(IDC_DEVWND_STATE_EDIT)) edit->ShowWindow(SW_HIDE);
      break;
    case 2:
      if (m_pInfoPage == nullptr) {
        m_pInfoPage = new CDevInfoPage;
        if (!m_pInfoPage->Create(IDD_DEVICE_INFO, this)) {
          delete m_pInfoPage;
          m_pInfoPage = nullptr;
        }
      }
      if (m_pInfoPage != nullptr) {
        s_bHoldsDevice = true;
        m_pInfoPage->SetDevCode(m_strDevCode);
        m_nCtrlState = 8;
        FillInfoPage();
      }
      break;
    default:
      break;
  }
  if (m_nCtrlState >= 0) DisplayHost().SetControlState(m_nCtrlState);
  if (opened != nullptr && tab == 0 && m_nControlType == 1) EmbedControlDialog(opened);
  PlacePages(tab);
  // A log-in or confirmation the operator cancelled, or a control refused, opens nothing: no empty
  // window is left.
  if (m_bControlDeclined && !wasShown) return;
  ShowWindow(SW_SHOW);
}

CWnd* CDeviceWnd::ShowControlTab() {
  if (!m_strStatusPointCode.IsEmpty() && m_strAssociatedText.IsEmpty()) {
    CKV_DBParams params;
    params.AddText(static_cast<const char*>(m_strStatusPointCode));
    CKV_DBOption db;
    const bool ran = db.BeginSelectRcdSet("select F4011_AOJ from KVMODEL.TB4011_DO where F4011_POINTCODE = ?",
                                          KVDB_MODEL_SELECTOR, params) == 1;
    if (ran && db.GetRcdCount() == 0) m_nControlType = 0;
    db.EndSelectRcdSet();
  }
  if (!m_nOperatorRight) {
    m_pCtrlDlg = nullptr;
    m_pManualSetDlg = nullptr;
    DestroyControlPage();
    return nullptr;
  }
  const bool hasPoint = !m_strStatusPointCode.IsEmpty();
  switch (m_nControlType) {
    case 0:
      m_pManualSetDlg = nullptr;
      if (hasPoint && wardeck_device::AreaAllows(m_strStatusPointCode, 2, "S")) m_pManualSetDlg = OpenManualSetDialog(0);
      if (m_pManualSetDlg != nullptr) {
        s_bHoldsDevice = true;
        m_nCtrlState = 9;
      }
      return nullptr;
    case 1: {
      m_nCtrlRight = wardeck_device::AreaAllows(m_strStatusPointCode, 3, "C") ? 2 : 1;
      m_nSetRight = hasPoint && wardeck_device::AreaAllows(m_strStatusPointCode, 2, "S") ? 2 : 1;
      m_pCtrlDlg = OpenControlDialog(m_strStatusPointCode, 0);
      // Refused (a supervisor without the right, a missing row, ...) or cancelled: the window has
      // nothing to show, and an empty window would hold the displays still.
      if (m_pCtrlDlg == nullptr) {
        m_bControlDeclined = true;
        return nullptr;
      }
      s_bHoldsDevice = true;
      m_nCtrlState = m_nCtrlAction == 0 ? 6 : 1;
      if (CWnd* edit = GetDlgItem(IDC_DEVWND_STATE_EDIT)) edit->ShowWindow(SW_HIDE);
      return m_pCtrlDlg;
    }
    case 2: {
      const bool setAllowed = hasPoint && wardeck_device::AreaAllows(m_strStatusPointCode, 2, "S");
      const bool full = wardeck_device::AreaAllows(m_strDevCode, 4, "C");
      if (!full && !setAllowed) {
        DestroyControlPage();
        return nullptr;
      }
      if (full && m_bCtrlPageSetOnly) DestroyControlPage();
      if (m_pControlPage == nullptr) {
        m_pControlPage = new CDevControlPage;
        if (!m_pControlPage->Create(IDD_DEVICE_CONTROL, this)) {
          delete m_pControlPage;
          m_pControlPage = nullptr;
          return nullptr;
        }
      }
      s_bHoldsDevice = true;
      m_pControlPage->SetControlList(m_strAssociatedText);
      m_pControlPage->SetDevCode(m_strDevCode);
      if (full) {
        m_pControlPage->SetManualSetPoint(m_strStatusPointCode, setAllowed ? 1 : 0);
        m_pControlPage->PlaceManualSetRow();
        m_bCtrlPageSetOnly = 0;
      } else {
        m_pControlPage->ShowManualSetOnly();
        m_pControlPage->SetManualSetPoint(m_strStatusPointCode, 1);
        m_bCtrlPageSetOnly = 1;
      }
      m_nCtrlState = 8;
      return nullptr;
    }
    default:
      return nullptr;
  }
}

void CDeviceWnd::FillInfoPage() {
  if (m_pInfoPage == nullptr || m_pInfoPage->GetSafeHwnd() == nullptr) return;
  std::string deviceDesc, groupDesc;
  const int found = wardeck_device::QueryDeviceNames(m_strDevCode, deviceDesc, groupDesc);
  if (found < 0) return;
  m_pInfoPage->SetDlgItemText(IDC_DEVINFO_NAME, found ? deviceDesc.c_str() : "");
  m_pInfoPage->SetDlgItemText(IDC_DEVINFO_CODE, found ? static_cast<const char*>(m_strDevCode) : "");
  m_pInfoPage->SetDlgItemText(IDC_DEVINFO_PLACE, found ? groupDesc.c_str() : "");
}

void CDeviceWnd::PlacePages(int tab) {
  if (m_TabCtrl.GetSafeHwnd() == nullptr) return;
  CRect area;
  m_TabCtrl.GetWindowRect(&area);
  ScreenToClient(&area);
  area.top += kTabHeaderHeight;
  area.left += 1;
  // The pages are siblings of the tab control and lie over its lower part. Siblings are drawn by
  // their z-order, and a page made after the tab control lies beneath it: the page shown goes to
  // the top, or the tab control's face would hide it.
  auto place = [&](CWnd* window, bool show) {
    if (window == nullptr || window->GetSafeHwnd() == nullptr) return;
    window->SetWindowPos(show ? &CWnd::wndTop : nullptr, area.left, area.top, area.Width(), area.Height(),
                         (show ? SWP_SHOWWINDOW : SWP_NOZORDER | SWP_HIDEWINDOW) | SWP_FRAMECHANGED);
  };
  place(m_pStatusPage, tab == 1);
  place(m_pCtrlDlg, tab == 0 && m_nControlType == 1 && m_pEmbedded == m_pCtrlDlg);
  place(m_pControlPage, tab == 0 && m_nControlType == 2);
  place(m_pManualSetDlg, tab == 0 && m_nControlType == 0);
  place(m_pInfoPage, tab == 2);
  // The manual-set dialog is not a child: it lies over the tab area on the screen.
  if (m_pManualSetDlg != nullptr && m_pManualSetDlg->GetSafeHwnd() != nullptr && tab == 0 && m_nControlType == 0) {
    CRect screen(area);
    ClientToScreen(&screen);
    m_pManualSetDlg->SetWindowPos(nullptr, screen.left, screen.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_SHOWWINDOW);
  }
}

// ---- placing and busy ----

void CDeviceWnd::ShowBeside(const CRect& displayScreenRect, CPoint click) {
  if (GetSafeHwnd() == nullptr || (m_bControlDeclined && !IsWindowVisible())) return;
  CRect own;
  GetWindowRect(&own);
  const int top = displayScreenRect.top + (displayScreenRect.Height() - own.Height()) / 2;
  int x = click.x + 25;
  if (x + own.Width() > displayScreenRect.Width()) x = click.x - (own.Width() + 50);
  CPoint at(displayScreenRect.left + x, top);
  // Beside a click near the edge of a narrow display the rule above can leave the window off its
  // monitor, out of the operator's reach: it is kept on the monitor of the display.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfo(::MonitorFromRect(&displayScreenRect, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const CRect work(monitor.rcMonitor);
    at.x = std::max(work.left, std::min(at.x, work.right - own.Width()));
    at.y = std::max(work.top, std::min(at.y, work.bottom - own.Height()));
  }
  SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  // The manual-set dialog is no child and does not move with the window: it is laid over the tab
  // area again where the window now stands.
  if (m_TabCtrl.GetSafeHwnd() != nullptr) PlacePages(m_TabCtrl.GetCurSel());
}

bool CDeviceWnd::IsBusy() {
  CDeviceWnd* window = DisplayHost().DeviceWindow();
  return s_bHoldsDevice && window != nullptr && window->GetSafeHwnd() != nullptr && window->IsWindowVisible();
}

bool CDeviceWnd::AllowsClickAt(CPoint screenPoint) {
  CDeviceWnd* window = DisplayHost().DeviceWindow();
  if (window == nullptr || window->GetSafeHwnd() == nullptr || !window->IsWindowVisible()) return true;
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  if (settings != nullptr && settings->ui.deviceWndBlocksClicks == 0) return true;
  CRect own;
  window->GetWindowRect(&own);
  return own.PtInRect(screenPoint) != FALSE;
}

void CDeviceWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDevPageBase::OnShowWindow(bShow, nStatus);
  // A hidden window holds no device: the next click in a display may take it.
  if (!bShow) s_bHoldsDevice = false;
}

// ---- once a second ----

void CDeviceWnd::UpdateCtrlDlgState() {
  if (!s_bHoldsDevice || m_TabCtrl.GetSafeHwnd() == nullptr || m_TabCtrl.GetCurSel() != 0) return;
  if (m_pControlPage != nullptr && m_nControlType == 2) {
    m_pControlPage->RefreshLocalState();
  } else if (StillInTable(m_pCtrlDlg) && m_nControlType == 1) {
    if (m_nCtrlState == 1) {
      if (auto* remote = dynamic_cast<CMMIYKDlg*>(m_pCtrlDlg)) remote->UpdateDlgShowState();
    } else if (auto* output = dynamic_cast<CMMIYKDODlg*>(Slot(kOutputSlot))) {
      output->UpdateDlgShowState();
    }
  }
}

void CDeviceWnd::ShowScadaReply() {
  CDevControlPage* page = m_pControlPage;
  if (page == nullptr || page->GetSafeHwnd() == nullptr || !page->IsReplyWait() || !page->IsWindowVisible()) return;
  CWnd* label = page->GetDlgItem(IDC_DEVCTL_REPLY);
  CScdCsi* commands = DisplayHost().CommandService();
  if (commands == nullptr) return;
  char* record = nullptr;
  int length = 0;
  const int type = commands->ScadaReply("", &record, &length);
  if (type != SCADA_REPLY_GENERAL || record == nullptr || length <= 0) return;
  if (label == nullptr || !label->IsWindowEnabled() || !label->IsWindowVisible()) return;
  CString text;
  if (!ReplyText(record, length, text)) return;
  label->SetWindowText("");
  label->ShowWindow(SW_HIDE);
  label->SetWindowText(text);
  label->ShowWindow(SW_SHOW);
}

bool CDeviceWnd::ReplyText(const char* record, int length, CString& text) {
  // A record too short for its command type and the start of its text shows nothing.
  constexpr int kTextOffset = static_cast<int>(offsetof(SCADA_GENERAL_REPLY, text));
  if (record == nullptr || length <= kTextOffset) return false;
  const int commandType = static_cast<unsigned char>(record[4]) | (static_cast<unsigned char>(record[5]) << 8);
  const std::string reply = gbk::FieldText(record + kTextOffset, static_cast<size_t>(length - kTextOffset));
  text.Format("%s%s!", static_cast<const char*>(wardeck::Registries::GetCommandTypeName(commandType)), reply.c_str());
  return true;
}

// ---- drawing ----

void CDeviceWnd::OnPaint() {
  CPaintDC dc(this);
  if (DisplayHost().HostWindow() == nullptr || m_TabCtrl.GetSafeHwnd() == nullptr) return;
  char name[261] = {};
  ::GetPrivateProfileString("控制界面", "标题图形", "", name, sizeof name, DisplayHost().IniPath());
  if (name[0] == '\0' || !compat::IsBareName(name)) return;
  const std::string root = compat::KvRoot();
  if (root.empty()) return;
  const std::string path = root + "\\bmp\\" + name;
  auto bitmap = static_cast<HBITMAP>(::LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (bitmap == nullptr) return;
  CRect tabs;
  m_TabCtrl.GetWindowRect(&tabs);
  ScreenToClient(&tabs);
  if (tabs.top > 0) {
    BITMAP info{};
    ::GetObject(bitmap, sizeof info, &info);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    HGDIOBJ old = ::SelectObject(memory.m_hDC, bitmap);
    dc.StretchBlt(tabs.left, 0, tabs.Width(), tabs.top, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    ::SelectObject(memory.m_hDC, old);
  }
  ::DeleteObject(bitmap);
}

BOOL CDeviceWnd::OnEraseBkgnd(CDC* pDC) { return CDevPageBase::OnEraseBkgnd(pDC); }

void CDeviceWnd::OnSelChangeTab(NMHDR*, LRESULT* pResult) {
  ShowPage(m_TabCtrl.GetCurSel());
  *pResult = 0;
}

// ---- closing ----

void CDeviceWnd::OnCancel() {
  if ((m_nCtrlState == 1 || m_nCtrlState == 6) && StillInTable(m_pCtrlDlg)) {
    auto* remote = dynamic_cast<CMMIYKDlg*>(m_pCtrlDlg);
    // A control under way keeps the window open on its dialog.
    if (remote != nullptr && remote->GetCurrentYKStatus()) {
      ShowPage(0);
      return;
    }
    ReleaseControlDialog();
    if (m_pCtrlDlg->GetSafeHwnd() != nullptr) m_pCtrlDlg->SendMessage(WM_CLOSE);
  }
  ReleaseControlDialog();
  // The manual-set dialog shown beside the window is the window's own: it goes with it rather than
  // stay over the displays for a device no longer held.
  if (StillInTable(m_pManualSetDlg) && m_pManualSetDlg->GetSafeHwnd() != nullptr) m_pManualSetDlg->ShowWindow(SW_HIDE);
  s_bHoldsDevice = false;
  CDevPageBase::OnCancel();
  ShowWindow(SW_HIDE);
}

void CDeviceWnd::OnClose() {
  DisplayHost().SetControlState(0);
  OnCancel();
}

void CDeviceWnd::OnDestroy() {
  // The table's dialogs outlive this window: give back the embedded one before the children go.
  ReleaseControlDialog();
  s_bHoldsDevice = false;
  DestroyControlPage();
  CDevPageBase::OnDestroy();
}
