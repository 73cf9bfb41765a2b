// The control page of the device window: building the rows from the control list, the checks and
// commands of the control buttons, the frequency set-point and the manual-set row.
#include "device/DevControlPage.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "Fennick/CommandLog.h"
#include "Fennick/ControlChecks.h"
#include "Fennick/PointStatus.h"
#include "Fennick/ScdCsi.h"
#include "Jonquel/Rbac.h"
#include "Kestane/DTOperE.h"
#include "Kestane/RdbSubScibe.h"
#include "Ostrum/Lookups.h"
#include "Sorbin/DBOption.h"
#include "compat/decimal_number.h"
#include "host/CommandGate.h"
#include "host/DialogPlacement.h"
#include "compat/gbk.h"
#include "device/DeviceQueries.h"
#include "res/device_ids.h"
#include "host/DisplayHost.h"

namespace {

// Turns a device's control list into rows of buttons with live indicators and sends the operator's
// commands. LoadData fills m_Items, BuildControls makes a button and an indicator for each item,
// and Subscribe asks for one live value per item, all in the same order, so one index means the
// same row in OnControlButton and OnRealDataNews. Commands pass the page's own checks, then the
// gate's Check, then a question to the operator, before anything is sent. The frequency set-point
// and the manual-set row are separate paths that share the device and the gate.
constexpr COLORREF kHeaderColor = RGB(153, 204, 255);
// "就地" means controlled at the device itself. The same text is searched for in the state
// description by IsLocal and in the query of GetLocalRemoteState, so both must keep to one
// spelling.
constexpr const char* kLocalMark = "就地";


// An empty text, which GetLocalRemoteState leaves when it finds no state, does not count as local.
bool IsLocal(const CString& state) { return state.Find(kLocalMark) >= 0; }

// Moves the child vertically so that its top is at top.
void MoveChildTop(CWnd* page, int id, int top) {
  CWnd* child = page->GetDlgItem(id);
  if (child == nullptr) return;
  const CRect rect = CDevPageBase::ChildRect(page, id);
  // The left edge is passed back unchanged and the size is ignored, so only the vertical position
  // moves.
  child->SetWindowPos(nullptr, rect.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void ShowChild(CWnd* page, int id, bool show) {
  if (CWnd* child = page->GetDlgItem(id)) child->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void EnableChild(CWnd* page, int id, bool enable) {
  if (CWnd* child = page->GetDlgItem(id)) child->EnableWindow(enable);
}

}  // namespace

// The row buttons are made at run time, so they are reached through an id range: a button's id
// less kFirstButtonId is its row.
BEGIN_MESSAGE_MAP(CDevControlPage, CDevPageBase)
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_PAINT()
  ON_MESSAGE(WM_USER + 500, OnRealDataNews)
  ON_BN_CLICKED(IDC_DEVCTL_FREQ_SET, OnFrequencySet)
  ON_BN_CLICKED(IDC_DEVCTL_MANUAL_OFF, OnManualSetOff)
  ON_BN_CLICKED(IDC_DEVCTL_MANUAL_ON, OnManualSetOn)
  ON_CONTROL_RANGE(BN_CLICKED, CDevControlPage::kFirstButtonId, CDevControlPage::kLastButtonId, OnControlButton)
END_MESSAGE_MAP()

CDevControlPage::CDevControlPage(CWnd* parent) : CDevPageBase(IDD_DEVICE_CONTROL, parent) {}

CDevControlPage::~CDevControlPage() = default;

void CDevControlPage::DoDataExchange(CDataExchange* pDX) { CDevPageBase::DoDataExchange(pDX); }

BOOL CDevControlPage::OnInitDialog() {
  CDevPageBase::OnInitDialog();
  CreateHeaderFont(m_HeaderFont);
  // A control does not take over the font it is given, so m_HeaderFont is a member that lives as
  // long as the page.
  for (int id : {IDC_DEVCTL_HEADER, IDC_DEVCTL_STATE_LABEL, IDC_DEVCTL_FREQ_LABEL}) {
    if (CWnd* child = GetDlgItem(id)) child->SetFont(&m_HeaderFont);
  }
  m_GreenBitmap.LoadBitmap(IDB_DEVICE_GREEN);
  m_RedBitmap.LoadBitmap(IDB_DEVICE_RED);
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) {
    registries->RegisterWnd(this, 2);
    // The subscription id is a slot of the host's table, apart from every display window's.
    m_nSubscriptionId = registries->AllocSubscriptionSlot();
    // The page stays usable without a slot: Subscribe returns early on a negative id, so the
    // buttons still work while the indicators keep their first colour.
    if (m_nSubscriptionId < 0) kprintf(wardeck::kWardeckLogModule, 0, 2, "设备控制页: 没有空闲的订阅号，指示不刷新");
    m_pScdCsi = DisplayHost().CommandService();
  }
  m_bReplyWait = 0;
  // The frequency row stays hidden until BuildControls finds an analog output for the device.
  for (int id : {IDC_DEVCTL_FREQ_LABEL, IDC_DEVCTL_FREQ_EDIT, IDC_DEVCTL_FREQ_UNIT, IDC_DEVCTL_FREQ_SET}) {
    ShowChild(this, id, false);
  }
  m_HeaderBrush.CreateSolidBrush(kHeaderColor);
  return TRUE;
}

// ---- rows ----

void CDevControlPage::SetControlList(const char* text) { m_strControlList = text != nullptr ? text : ""; }

// Subscribe comes last because it makes its units from m_Items as they stand at that moment.
BOOL CDevControlPage::Refresh() {
  CDevPageBase::Refresh();
  Subscribe();
  return TRUE;
}

// Fills m_Items in one of three ways. A malformed list gives no rows at all and a log line; a list
// without items gives every control the model has for the device; otherwise the list decides which
// controls appear and in what order. m_Groups is filled only in the last case, so controls taken
// from the model alone have no peers.
void CDevControlPage::LoadData() {
  m_Items.clear();
  m_Groups = wardeck_device::ControlList();
  std::string why;
  wardeck_device::ControlList list;
  if (!wardeck_device::ParseControlList(static_cast<const char*>(m_strControlList), list, &why)) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "设备 %s 的控制列表无效，不列出控制项: %s",
            static_cast<const char*>(m_strDevCode), why.c_str());
    return;
  }
  // Each result row is one control value of one digital point, with the description of the state
  // it leads to. A point with two control values therefore gives two rows, and so two buttons. The
  // text ends in a space so that the callers can append their own conditions.
  static const char* const kColumns =
      "select a.f4009_pointcode, a.f4009_pointdesc, c.f4025_statedesc, b.f4011_ctrlvalue "
      "from kvmodel.tb4009_digpoint a, kvmodel.tb4011_do b, kvmodel.tb4025_statedesc c "
      "where b.f4011_pointcode = a.f4009_pointcode and b.f4025_descvalue = c.f4025_descvalue ";
  // Appends the rows to m_Items and closes the record set, so it is called just after a select
  // that succeeded.
  auto take = [this](CKV_DBOption& db) {
    for (int row = 0; row < db.GetRcdCount(); ++row) {
      STRUCT_CTRLITEM item{};
      gbk::CopyToField(item.szPointCode, sizeof item.szPointCode, db.GetStringVal(row, 0, ""));
      gbk::CopyToField(item.szPointDesc, sizeof item.szPointDesc, db.GetStringVal(row, 1, ""));
      gbk::CopyToField(item.szStateDesc, sizeof item.szStateDesc, db.GetStringVal(row, 2, ""));
      item.nCtrlValue = db.GetUShortVal(row, 3);
      m_Items.push_back(item);
    }
    db.EndSelectRcdSet();
  };
  // True for an empty text and also for one made of separators alone, such as "[];".
  if (list.items.empty()) {
    CKV_DBParams params;
    params.AddText(static_cast<const char*>(m_strDevCode));
    CKV_DBOption db;
    const std::string sql = std::string(kColumns) + "and a.f1004_devcode = ?";
    if (db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) == 1) take(db);
    return;
  }
  // One select per item keeps the items in the order of the list.
  const std::string sql = std::string(kColumns) + "and b.f4011_pointcode = ? and b.f4011_ctrlvalue = ?";
  for (const wardeck_device::ControlListItem& item : list.items) {
    CKV_DBParams params;
    params.AddText(item.code).AddInt(item.value);
    CKV_DBOption db;
    if (db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) == 1) take(db);
  }
  // The groups come from the parsed list and not from the rows found. For "[A:1;B:1]" A has the
  // peer B and B the peer A, and if the select for B gave no row, a click on A still sends 0 to B.
  m_Groups = list;
}

// Rebuilds all rows from m_Items and then sets up the frequency row. It scrolls back first because
// the new controls are placed from the rectangles of the pattern controls. The old buttons and
// indicators are destroyed before new ones are made, as the ids start again at kFirstButtonId.
void CDevControlPage::BuildControls() {
  ScrollToTop();
  std::string deviceDesc, groupDesc;
  if (wardeck_device::QueryDeviceNames(m_strDevCode, deviceDesc, groupDesc) == 1) m_strDeviceName = deviceDesc.c_str();
  CString state;
  GetLocalRemoteState(state);

  const CRect buttonPattern = ChildRect(this, IDC_DEVCTL_BUTTON_PATTERN);
  const CRect itemPattern = ChildRect(this, IDC_DEVCTL_ITEM_PATTERN);
  const CRect picturePattern = ChildRect(this, IDC_DEVWND_PICTURE_PATTERN);
  DWORD buttonStyle = BS_PUSHBUTTON | WS_TABSTOP;
  DWORD buttonExStyle = 0;
  DWORD pictureStyle = SS_BITMAP;
  if (CWnd* pattern = GetDlgItem(IDC_DEVCTL_BUTTON_PATTERN)) {
    // The patterns are hidden further down, so on a second build their style no longer holds
    // WS_VISIBLE; without adding it the new buttons would be created invisible.
    buttonStyle = pattern->GetStyle() | WS_VISIBLE;
    buttonExStyle = pattern->GetExStyle();
  }
  if (CWnd* pattern = GetDlgItem(IDC_DEVWND_PICTURE_PATTERN)) pictureStyle = pattern->GetStyle() | WS_VISIBLE;
  for (int id : {IDC_DEVCTL_BUTTON_PATTERN, IDC_DEVCTL_ITEM_PATTERN, IDC_DEVWND_PICTURE_PATTERN}) ShowChild(this, id, false);
  const int pitch = buttonPattern.Height() + 10;

  for (CButton* button : m_Buttons) {
    if (button->GetSafeHwnd() != nullptr) button->DestroyWindow();
    delete button;
  }
  for (CStatic* indicator : m_Indicators) {
    if (indicator != nullptr && indicator->GetSafeHwnd() != nullptr) indicator->DestroyWindow();
    delete indicator;
  }
  m_Buttons.clear();
  m_Indicators.clear();
  m_IndicatorRed.clear();
  m_nContentHeight = 0;
  if (!m_Items.empty()) {
    // Each item has two slots and the indicator takes the odd one, 2 * i + 1. The even slots stay
    // null, which is why the loops that delete indicators test for null.
    m_Indicators.assign(2 * m_Items.size(), nullptr);
    m_IndicatorRed.assign(m_Items.size(), 0);
    CRect rect = buttonPattern;
    int lowest = 0;
    for (size_t i = 0; i < m_Items.size(); ++i) {
      // Items go two to a row: even ones start at the item pattern's left edge plus 80, odd ones
      // at the button pattern's left edge. With a button 26 high the pitch is 36, so item 0 sits
      // at top T, item 1 moves down 36 and back up 36 to T again, and item 2 lands at T + 36.
      if (i % 2 == 0) {
        rect.left = itemPattern.left + 80;
      } else {
        rect.left = buttonPattern.left;
        rect.OffsetRect(0, -36);
      }
      rect.right = rect.left + buttonPattern.Width();
      CString caption;
      caption.Format("%s控制", m_Items[i].szStateDesc);
      auto* button = new CButton;
      // Only the first button opens a group, so the arrow keys move among the rows as one set.
      button->CreateEx(buttonExStyle, "BUTTON", caption, buttonStyle | (i == 0 ? WS_GROUP : 0), rect, this,
                       kFirstButtonId + static_cast<UINT>(i));
      button->SetFont(GetFont());
      m_Buttons.push_back(button);
      // The indicator sits right of its button: green while the output is off, red while on.
      CRect mark(rect.right + 2, rect.top, rect.right + 2 + std::max(9, picturePattern.Width()), rect.bottom);
      auto* indicator = new CStatic;
      indicator->Create("", pictureStyle, mark, this, 0xFFFF);
      // Green is the starting picture, matching the 0 in m_IndicatorRed, until news of the point
      // arrives.
      indicator->SetBitmap(static_cast<HBITMAP>(m_GreenBitmap.GetSafeHandle()));
      m_Indicators[2 * i + 1] = indicator;
      lowest = std::max(lowest, static_cast<int>(rect.bottom));
      rect.OffsetRect(0, pitch);
    }
    if (IsLocal(state)) {
      for (CButton* button : m_Buttons) button->EnableWindow(FALSE);
    }
    // Leaves the same margin below the last row as there is above the first.
    m_nContentHeight = lowest + buttonPattern.top;
  }

  // The frequency set-point: the first analog output of the device.
  for (int id : {IDC_DEVCTL_FREQ_LABEL, IDC_DEVCTL_FREQ_EDIT, IDC_DEVCTL_FREQ_UNIT, IDC_DEVCTL_FREQ_SET}) {
    // Hidden and emptied first, because the device shown before may have had a set-point and this
    // one may not. With an empty code OnFrequencySet does nothing.
    ShowChild(this, id, false);
  }
  m_strSetPointCode.Empty();
  CKV_DBParams params;
  params.AddText(static_cast<const char*>(m_strDevCode));
  CKV_DBOption analogs;
  if (analogs.BeginSelectRcdSet("select F4007_POINTDESC, f4007_pointcode from KVMODEL.TB4007_ANAPOINT a "
                                "where a.f1004_devcode = ?",
                                KVDB_MODEL_SELECTOR, params) != 1) {
    return;
  }
  // Goes through the analog points until one also has a record in the analog output table. The
  // first one the query returns is taken and further outputs are not offered.
  for (int row = 0; row < analogs.GetRcdCount(); ++row) {
    const std::string code = analogs.GetStringVal(row, 1, "");
    CKV_DBParams aoParams;
    aoParams.AddText(code);
    CKV_DBOption output;
    const bool isOutput = output.BeginSelectRcdSet("select f4007_pointcode from KVMODEL.TB4008_AO a "
                                                   "where a.F4007_POINTCODE = ?",
                                                   KVDB_MODEL_SELECTOR, aoParams) == 1 &&
                          output.GetRcdCount() > 0;
    output.EndSelectRcdSet();
    if (!isOutput) continue;
    m_strSetPointCode = code.c_str();
    for (int id : {IDC_DEVCTL_FREQ_LABEL, IDC_DEVCTL_FREQ_EDIT, IDC_DEVCTL_FREQ_UNIT, IDC_DEVCTL_FREQ_SET}) {
      ShowChild(this, id, true);
    }
    EnableChild(this, IDC_DEVCTL_FREQ_EDIT, true);
    EnableChild(this, IDC_DEVCTL_FREQ_SET, true);
    SendDlgItemMessage(IDC_DEVCTL_FREQ_EDIT, EM_LIMITTEXT, 10, 0);
    float value = 0;
    DWORD status = 0;
    // Without a live value the edit is left empty, but the row stays visible and m_strSetPointCode
    // stays set.
    if (!GetYCValue(code.c_str(), value, status, nullptr, nullptr)) {
      SetDlgItemText(IDC_DEVCTL_FREQ_EDIT, "");
      MessageBox("对象在实时库中不存在!", "提示", MB_OK);
      break;
    }
    CString text;
    // The width of 6 pads short numbers on the left, so 5 is shown as two blanks and "5.00".
    // OnFrequencySet skips leading blanks for that reason.
    text.Format("%6.2f", value);
    SetDlgItemText(IDC_DEVCTL_FREQ_EDIT, text);
    break;
  }
  analogs.EndSelectRcdSet();
}

// Any index outside the rows gives null, before the first build as well.
CButton* CDevControlPage::GetButton(int i) const {
  return i >= 0 && static_cast<size_t>(i) < m_Buttons.size() ? m_Buttons[static_cast<size_t>(i)] : nullptr;
}

bool CDevControlPage::IsIndicatorRed(int i) const {
  return i >= 0 && static_cast<size_t>(i) < m_IndicatorRed.size() && m_IndicatorRed[static_cast<size_t>(i)] != 0;
}

// Fills peers with the codes to be set to 0 before this one, so "B;C;" gives B and C in that
// order. Returns 1 only when there is at least one; an unknown or null code gives 0 and an empty
// array.
int CDevControlPage::GetGroupPeers(const char* code, CStringArray& peers) {
  peers.RemoveAll();
  if (code == nullptr) return 0;
  auto found = m_Groups.peers.find(code);
  if (found == m_Groups.peers.end()) return 0;
  for (const std::string& peer : wardeck_device::SplitPeers(found->second)) peers.Add(peer.c_str());
  return peers.GetSize() > 0 ? 1 : 0;
}

// ---- subscription ----

void CDevControlPage::CancelSubscription() {
  CRdbSubScibe* subscription = DisplayHost().Subscription();
  if (subscription != nullptr && !m_bNotSubscribed && m_nSubscriptionId >= 0) {
    subscription->CancelSubScibe(m_nSubscriptionId);
  }
  m_bNotSubscribed = 1;
}

// Drops the running subscription before asking for the current items. The units are in the order
// of m_Items, so the unit number that comes with a value is the row number. Without items or a
// slot the page is left unsubscribed.
void CDevControlPage::Subscribe() {
  CancelSubscription();
  if (m_Items.empty() || m_nSubscriptionId < 0) return;
  CRdbSubScibe* subscription = DisplayHost().Subscription();
  if (subscription == nullptr) return;
  std::vector<SRDB_PARAINFO> units(m_Items.size());
  for (size_t i = 0; i < m_Items.size(); ++i) {
    gbk::CopyToField(units[i].TableName, sizeof units[i].TableName, "digital");
    gbk::CopyToField(units[i].PointCode, sizeof units[i].PointCode, m_Items[i].szPointCode);
    gbk::CopyToField(units[i].FieldName, sizeof units[i].FieldName, "Value");
  }
  subscription->SetSubScibePara(1, static_cast<int>(units.size()), units.data(), m_nSubscriptionId, GetSafeHwnd(), 0);
  m_bNotSubscribed = 0;
}

LRESULT CDevControlPage::OnRealDataNews(WPARAM wParam, LPARAM) {
  CRdbSubScibe* subscription = DisplayHost().Subscription();
  if (subscription == nullptr || m_nSubscriptionId < 0 || static_cast<int>(wParam) != m_nSubscriptionId) return 0;
  const int news = subscription->GetNews(m_nSubscriptionId);
  for (int n = 0; n < news; ++n) {
    SREALDB_VAR value{};
    const int u = subscription->GetVal(m_nSubscriptionId, n, value);
    // A negative unit number is a failed read. The upper bound is tested against m_Items alone, so
    // BuildControls must have sized the indicator vectors for the same items before news are
    // handled.
    if (u < 0 || static_cast<size_t>(u) >= m_Items.size()) continue;
    int state = 0;
    CDTOperE::Vt_OutValByType(value, 5, 0, &state);
    m_IndicatorRed[static_cast<size_t>(u)] = state != 0 ? 1 : 0;
    CStatic* indicator = m_Indicators[2 * static_cast<size_t>(u) + 1];
    if (indicator == nullptr || indicator->GetSafeHwnd() == nullptr) continue;
    indicator->SetBitmap(static_cast<HBITMAP>((state != 0 ? m_RedBitmap : m_GreenBitmap).GetSafeHandle()));
    indicator->Invalidate();
  }
  return 0;
}

// ---- local/remote state ----

void CDevControlPage::GetLocalRemoteState(CString& text) {
  // Works in three steps: find the device's digital point whose measurement type has a "就地" state,
  // read its live value, then look up the description of that value. If the type describes value 1
  // as "就地" and the point reads 1, text becomes "就地". When no point or no live value is found,
  // text stays empty.
  text.Empty();
  CKV_DBParams params;
  params.AddText(static_cast<const char*>(m_strDevCode)).AddText(kLocalMark);
  CKV_DBOption db;
  if (db.BeginSelectRcdSet("select a.f4009_pointcode, a.f4009_pointdesc, c.f4025_statedesc "
                           "from kvmodel.tb4009_digpoint a, kvmodel.TB4005_MEASTYPESTATE b, kvmodel.tb4025_statedesc c "
                           "where b.F4004_MEASTYPEID = a.F4004_MEASTYPEID and b.f4025_descvalue = c.f4025_descvalue "
                           "and a.F1004_DEVCODE = ? and instr(c.F4025_STATEDESC, ?) > 0",
                           KVDB_MODEL_SELECTOR, params) != 1) {
    return;
  }
  const std::string point = db.GetRcdCount() > 0 ? db.GetStringVal(0, 0, "") : "";
  db.EndSelectRcdSet();
  int value = 0;
  DWORD status = 0;
  // Stays true when the second select was not needed, so the label is then blanked. Only a select
  // that failed leaves the label with its old text.
  bool ran = true;
  if (!point.empty() && GetYXValue(point.c_str(), value, status, nullptr, nullptr, nullptr)) {
    CKV_DBParams stateParams;
    stateParams.AddText(point).AddInt(value);
    CKV_DBOption states;
    ran = states.BeginSelectRcdSet("select a.f4009_pointcode, a.f4009_pointdesc, c.f4025_statedesc "
                                   "from kvmodel.tb4009_digpoint a, kvmodel.TB4005_MEASTYPESTATE b, "
                                   "kvmodel.tb4025_statedesc c "
                                   "where b.F4004_MEASTYPEID = a.F4004_MEASTYPEID "
                                   "and b.f4025_descvalue = c.f4025_descvalue "
                                   "and a.f4009_pointcode = ? and b.F4005_STATEVALUE = ?",
                                   KVDB_MODEL_SELECTOR, stateParams) == 1;
    if (ran && states.GetRcdCount() > 0) text = states.GetStringVal(0, 2, "");
    states.EndSelectRcdSet();
  }
  if (!ran) return;
  if (CWnd* label = GetDlgItem(IDC_DEVCTL_STATE)) {
    // Hiding the label makes the page repaint the area under it, so no part of the old text
    // remains behind the new.
    label->ShowWindow(SW_HIDE);
    label->SetWindowText("");
    label->SetWindowText(text);
    label->ShowWindow(SW_SHOW);
  }
}

// Works in one direction only: it disables the buttons when the device has gone to local control.
// They become usable again when BuildControls makes them anew.
void CDevControlPage::RefreshLocalState() {
  CString state;
  GetLocalRemoteState(state);
  if (!IsLocal(state)) return;
  for (CButton* button : m_Buttons) {
    if (button->GetSafeHwnd() != nullptr) button->EnableWindow(FALSE);
  }
}

// ---- discrete control ----

namespace {

// The information box of the control checks: the device name, then what refused.
void Refuse(CWnd* page, const CString& deviceName, const char* what) {
  CString text = deviceName + what;
  page->MessageBox(text, deviceName + "控制信息", MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2);
}

// A refusal of the page's own checks, logged once as the gate logs its own, then shown.
void RefuseAndLog(CWnd* page, const CString& deviceName, const char* what, const wardeck::host::GateRequest& request) {
  // Logged before the box opens, so the entry does not wait for the operator to close it.
  wardeck::host::LogRefused(request, static_cast<const char*>(deviceName + what));
  Refuse(page, deviceName, what);
}

// The last question before a control of the page goes: beside the object clicked, Cancel the
// default, so that Enter sends nothing. True for OK.
bool ConfirmControl(CWnd* page, const CString& deviceName) {
  CString ask;
  ask.Format("确定对%s进行控制操作？", static_cast<const char*>(deviceName));
  // A named object lives until the function returns and so spans the MessageBox call; an unnamed
  // temporary would be gone before the box opened.
  const wardeck::host::NextWindowBesideClick placed;
  return page->MessageBox(ask, deviceName + "控制信息", MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDOK;
}

// The box of a user without "operator"; true when the user holds it.
bool CheckOperator(CWnd* page, const wardeck::host::GateRequest& request) {
  if (jonquel::HoldsPrivilege("operator")) return true;
  char user[25] = {};
  char role[2500] = {};
  RBAC_GetUserRoleDescription(user, nullptr, nullptr, role);
  CString text;
  text.Format("当前用户： %s %s  \r\n    没有遥控的权限", role, user);
  wardeck::host::LogRefused(request, "没有operator权限");
  page->MessageBox(text, "错误", MB_OK | MB_ICONERROR);
  return false;
}

}  // namespace

// Looks at every item of the page and not just the one clicked, so a manual value on the third row
// also stops the button of the first. When it returns true the refusal has been logged and shown,
// and the caller only has to stop. The request must already hold a target.
bool CDevControlPage::RefusedByManualValuesOrInterlocks(const wardeck::host::GateRequest& request) {
  for (const STRUCT_CTRLITEM& item : m_Items) {
    int value = 0;
    DWORD status = 0;
    if (GetYXValue(item.szPointCode, value, status, nullptr, nullptr, nullptr) && PT_IS_MAN_VAL(status)) {
      RefuseAndLog(this, m_strDeviceName, "处于人工置数状态，禁止操作！", request);
      return true;
    }
    // The interlock of every control the page offers: one not met, or not known to be met,
    // refuses every button of the device.
    const fennick::Interlock interlock = fennick::CheckControlInterlock(item.szPointCode, item.nCtrlValue);
    if (interlock.allows()) continue;
    const std::string reason = std::string(item.szPointCode) + " " + interlock.RefusalText();
    wardeck::host::LogRefused(request, reason);
    // The clicked point is the first target of the request, so the log entry names the control
    // that was asked for, while the reason names the item whose interlock refused it.
    fennick::WriteCommandLog({"", wardeck::host::CurrentUser(), "离散控制", request.targets.front().code,
                              request.value, "拒绝: " + reason});
    Refuse(this, m_strDeviceName, ("设备联锁条件不满足，禁止操作！\n" + reason).c_str());
    return true;
  }
  return false;
}

void CDevControlPage::OnControlButton(UINT id) {
  // The ids are unsigned, so the subtraction below would wrap round for a smaller one.
  if (id < kFirstButtonId) return;
  const size_t index = id - kFirstButtonId;
  // Every button of the page acts, and only those.
  if (index >= m_Items.size() || index >= m_Buttons.size()) return;
  // A copy, because the boxes below let other messages run and the item must stay the same from
  // the checks to the send.
  const STRUCT_CTRLITEM item = m_Items[index];
  CStringArray peers;
  GetGroupPeers(item.szPointCode, peers);
  wardeck::host::GateRequest request;
  request.path = "设备窗口 控制";
  request.function = "DiscreteControl";
  request.table = "digital";
  request.value = std::to_string(item.nCtrlValue);
  request.owner = this;
  request.operatorAction = true;  // the operator's button on this page
  request.controlPath = fennick::ControlPath::DeviceControlPage;
  // The request lists the clicked point first and then its peers, so that one check covers all
  // that will be sent. For A:1 with peers B and C the controls are A to 1, B to 0 and C to 0.
  request.targets.push_back({item.szPointCode, wardeck::host::kAojDigitalOutput, 'C'});
  request.controls.push_back({item.szPointCode, item.nCtrlValue});
  for (int i = 0; i < peers.GetSize(); ++i) {
    request.targets.push_back({static_cast<const char*>(peers[i]), wardeck::host::kAojDigitalOutput, 'C'});
    request.controls.push_back({static_cast<const char*>(peers[i]), 0});
  }
  CString state;
  // The state is read again at the click, as the device may have gone to local control since the
  // buttons were made.
  GetLocalRemoteState(state);
  if (IsLocal(state)) {
    RefuseAndLog(this, m_strDeviceName, "处于就地控制状态，禁止操作！", request);
    return;
  }
  if (RefusedByManualValuesOrInterlocks(request)) return;
  if (!CheckOperator(this, request)) return;
  // The area of every point sent to, every control sent (the one clicked and its peers' openings)
  // by the control rule, a supervisor where a point asks for one, the tags of the device.
  const wardeck::host::GateResult checked = wardeck::host::Check(request);
  if (!checked.allowed()) return;
  // Set before the requests for the peers and for the point itself are copied from this one, so
  // each copy carries it.
  request.tagsAsked = true;

  m_bReplyWait = 0;
  if (!ConfirmControl(this, m_strDeviceName)) return;
  if (DisplayHost().CommandService() == nullptr) {
    wardeck::host::LogRefused(request, "没有SCADA命令接口");
    return;
  }
  m_bReplyWait = 1;

  // The group's other members go to 0 first; a peer that cannot be sent stops the control.
  for (int i = 0; i < peers.GetSize(); ++i) {
    // Each peer goes out in a request of its own, under the result of the one check above. With
    // peers B and C the order is B to 0, C to 0, then the clicked point. If C cannot be sent, B
    // has already been sent and the clicked point is not.
    wardeck::host::GateRequest peer = request;
    peer.value = "0";
    peer.targets = {{static_cast<const char*>(peers[i]), wardeck::host::kAojDigitalOutput, 'C'}};
    peer.controls = {{static_cast<const char*>(peers[i]), 0}};
    if (!wardeck::host::SendControl(peer, checked, 5)) return;
  }
  wardeck::host::GateRequest own = request;
  own.targets = {{item.szPointCode, wardeck::host::kAojDigitalOutput, 'C'}};
  own.controls = {{item.szPointCode, item.nCtrlValue}};
  if (!wardeck::host::SendControl(own, checked, 5)) return;
  // Keeps the same command from being clicked twice; the button comes back when the rows are built
  // again.
  m_Buttons[index]->EnableWindow(FALSE);
}

// ---- frequency set-point ----

void CDevControlPage::OnFrequencySet() {
  if (m_strSetPointCode.IsEmpty()) return;
  float current = 0;
  DWORD status = 0;
  // The request is filled before the first check because a refusal is logged from it.
  wardeck::host::GateRequest request;
  request.path = "设备窗口 频率设定";
  request.function = "TapControl";
  request.table = "analog";
  request.owner = this;
  request.operatorAction = true;  // the operator's button on this page
  request.controlPath = fennick::ControlPath::DeviceControlPage;
  request.targets.push_back({static_cast<const char*>(m_strSetPointCode), wardeck::host::kAojAnalogOutput, 'C'});
  request.controls.push_back({static_cast<const char*>(m_strSetPointCode), -1, fennick::ControlKind::SetPoint});
  if (GetYCValue(m_strSetPointCode, current, status, nullptr, nullptr) && PT_IS_MAN_VAL(status)) {
    RefuseAndLog(this, m_strDeviceName, "处于人工置数状态，禁止操作！", request);
    return;
  }
  if (DisplayHost().CommandService() == nullptr) return;
  if (!CheckOperator(this, request)) return;

  CKV_DBParams params;
  params.AddText(static_cast<const char*>(m_strSetPointCode));
  CKV_DBOption db;
  if (db.BeginSelectRcdSet("select F4007_SAVEINTERVAL, F4007_HIREASON, F4007_LOREASON from KVMODEL.TB4007_ANAPOINT "
                           "where F4007_POINTCODE = ?",
                           KVDB_MODEL_SELECTOR, params) != 1 ||
      db.GetRcdCount() == 0) {
    db.EndSelectRcdSet();
    return;
  }
  // Limits are read as whole numbers and a negative one counts as 0. When both are 0 the point has
  // no limits; with 20 and 50, a value of 50 passes and 50.5 is refused.
  const int high = std::max(0, db.GetIntVal(0, 1));
  const int low = std::max(0, db.GetIntVal(0, 2));
  db.EndSelectRcdSet();
  const bool limited = high != 0 || low != 0;

  char text[256] = {};
  GetDlgItemText(IDC_DEVCTL_FREQ_EDIT, text, sizeof text);
  const char* start = text;
  while (*start == ' ' || *start == '\t') ++start;
  if (*start == '\0') {
    MessageBox("频率设定值不能空，请重新输入！", "提示", MB_OK);
    return;
  }
  float value = 0;
  // Sent as a float: a value it would carry as infinity, or as 0 though it is not, is no set point.
  if (!compat::ParseDecimalNumber(start, value)) {
    MessageBox("频率设定值不是数值，请重新输入！", "提示", MB_OK);
    return;
  }
  if (limited && (value < low || value > high)) {
    CString message;
    message.Format("输入超限！控制值范围:[%d--%d],请重新输入!", low, high);
    MessageBox(message, "提示", MB_OK);
    return;
  }
  char shown[32];
  // This text only describes the value in the request; the number sent is the float itself. "%g"
  // keeps six significant digits, so 1234.567 reads "1234.57" here.
  std::snprintf(shown, sizeof shown, "%g", static_cast<double>(value));
  request.value = shown;
  // The area, the control rule (就地, a manual value, a control pending, a supervisor), the tags.
  const wardeck::host::GateResult checked = wardeck::host::Check(request);
  if (!checked.allowed()) return;
  if (!ConfirmControl(this, m_strDeviceName)) return;
  m_bReplyWait = 1;
  if (!wardeck::host::SendControl(request, checked, 5, value)) return;
  // The button and the edit stay disabled until BuildControls finds the set-point again and
  // enables both.
  EnableChild(this, IDC_DEVCTL_FREQ_SET, false);
  EnableChild(this, IDC_DEVCTL_FREQ_EDIT, false);
}

// ---- manual-set row ----

void CDevControlPage::SetManualSetPoint(const char* code, int enable) {
  // Chooses the point of the manual-set row, or hides the row when the code is null, empty or has
  // no live value. The live read also fills in the table name, which OnManualSet needs for its
  // commands, so this has to run before the boxes are used.
  gbk::CopyToField(m_szManualSetCode, sizeof m_szManualSetCode, code != nullptr ? code : "");
  std::memset(m_szManualSetTable, 0, sizeof m_szManualSetTable);
  int value = 0;
  DWORD status = 0;
  const bool found = m_szManualSetCode[0] != '\0' &&
                     GetYXValue(m_szManualSetCode, value, status, m_szManualSetTable, nullptr, nullptr);
  m_szManualSetTable[sizeof m_szManualSetTable - 1] = '\0';
  for (int id : {IDC_DEVCTL_MANUAL_LABEL, IDC_DEVCTL_MANUAL_OFF, IDC_DEVCTL_MANUAL_ON}) ShowChild(this, id, found);
  if (!found) return;
  char texts[2][40] = {};
  // Both state descriptions are needed to tell the operator what each box does. Without them the
  // boxes show the general captions and stay disabled, whatever enable says.
  const bool named = GetYxOfRgzwDesc(m_szManualSetCode, texts) == 2;
  EnableChild(this, IDC_DEVCTL_MANUAL_OFF, named && enable != 0);
  EnableChild(this, IDC_DEVCTL_MANUAL_ON, named && enable != 0);
  SetDlgItemText(IDC_DEVCTL_MANUAL_OFF, named ? texts[0] : static_cast<const char*>(m_strOffCaption));
  SetDlgItemText(IDC_DEVCTL_MANUAL_ON, named ? texts[1] : static_cast<const char*>(m_strOnCaption));
  CheckDlgButton(IDC_DEVCTL_MANUAL_OFF, BST_UNCHECKED);
  CheckDlgButton(IDC_DEVCTL_MANUAL_ON, BST_UNCHECKED);
}

void CDevControlPage::OnManualSetOff() { OnManualSet(IDC_DEVCTL_MANUAL_OFF); }

void CDevControlPage::OnManualSetOn() { OnManualSet(IDC_DEVCTL_MANUAL_ON); }

// Ticking a box enters its position by hand, 1 for the on box and 0 for the off box; clearing it
// activates the point again. The callbacks hold table and code by reference, so they may run only
// while Send has not returned.
void CDevControlPage::OnManualSet(UINT id) {
  if (m_pScdCsi == nullptr) m_pScdCsi = DisplayHost().CommandService();
  const UINT other = id == IDC_DEVCTL_MANUAL_OFF ? IDC_DEVCTL_MANUAL_ON : IDC_DEVCTL_MANUAL_OFF;
  // The boxes exclude each other. Clearing the other one from code raises no click, so changing
  // from on to off sends one manual entry and no activation in between.
  CheckDlgButton(other, BST_UNCHECKED);
  const bool ticked = IsDlgButtonChecked(id) == BST_CHECKED;
  wardeck::host::GateRequest request;
  request.path = "设备窗口 人工置位";
  request.table = m_szManualSetTable;
  request.owner = this;
  request.operatorAction = true;  // the operator's button on this page
  request.targets.push_back({m_szManualSetCode, wardeck::host::kAojDigital, 'S'});
  const std::string table = m_szManualSetTable;
  const std::string code = m_szManualSetCode;
  if (ticked) {
    if (m_pScdCsi == nullptr) {
      CheckDlgButton(id, BST_UNCHECKED);
      MessageBox("控制对话框没有初始化", "提示", MB_OK);
      return;
    }
    const BYTE position = id == IDC_DEVCTL_MANUAL_ON ? 1 : 0;
    request.function = "ManualEntry";
    request.value = position ? "1" : "0";
    request.rightsRefusal = "对不起，你没有人工置位的权利";
    if (!wardeck::host::Send(request, [&table, &code, position](CScdCsi& commands, const char* user) {
          return commands.ManualEntry(user, table.c_str(), code.c_str(), 0, &position, 0);
        })) {
      // What is not entered is not shown as entered.
      CheckDlgButton(id, BST_UNCHECKED);
    }
    return;
  }
  int value = 0;
  DWORD status = 0;
  // Clearing a box sends something only while the point's status still shows a manual value.
  if (m_pScdCsi != nullptr && GetYXValue(m_szManualSetCode, value, status, nullptr, nullptr, nullptr) &&
      PT_IS_MAN_VAL(status)) {
    request.function = "Activate";
    request.rightsRefusal = "对不起，你没有人工置位的权利";
    wardeck::host::Send(request, [&table, &code](CScdCsi& commands, const char* user) {
      return commands.Activate(user, table.c_str(), code.c_str());
    });
  }
}

// Moves the manual-set row to 15 below the lowest button; without buttons the row stays where it
// is.
void CDevControlPage::PlaceManualSetRow() {
  if (m_Buttons.empty()) return;
  int lowest = 0;
  for (CButton* button : m_Buttons) {
    CRect rect;
    button->GetWindowRect(&rect);
    ScreenToClient(&rect);
    lowest = std::max(lowest, static_cast<int>(rect.bottom));
  }
  const int top = lowest + 15;
  // Worked out once, before the label itself moves, so all three controls shift by the same amount
  // and keep their relative heights. With the lowest button ending at 120 and the label at 300,
  // top is 135 and the shift is -165.
  const int shift = top - ChildRect(this, IDC_DEVCTL_MANUAL_LABEL).top;
  for (int id : {IDC_DEVCTL_MANUAL_LABEL, IDC_DEVCTL_MANUAL_OFF, IDC_DEVCTL_MANUAL_ON}) {
    MoveChildTop(this, id, ChildRect(this, id).top + shift);
  }
  // The height only grows here, so rows that reach lower stay within the scroll range.
  m_nContentHeight = std::max(m_nContentHeight, ChildRect(this, IDC_DEVCTL_MANUAL_ON).bottom + 10);
  UpdateScrollInfo();
}

// Reduces the page to its header and the manual-set row. All children are hidden first, including
// the row buttons and indicators, and the row then moves up to 50 below the header.
void CDevControlPage::ShowManualSetOnly() {
  for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    child->ShowWindow(SW_HIDE);
  }
  for (int id : {IDC_DEVCTL_HEADER, IDC_DEVCTL_MANUAL_LABEL, IDC_DEVCTL_MANUAL_OFF, IDC_DEVCTL_MANUAL_ON}) {
    ShowChild(this, id, true);
  }
  const int top = ChildRect(this, IDC_DEVCTL_HEADER).bottom + 50;
  const int shift = top - ChildRect(this, IDC_DEVCTL_MANUAL_LABEL).top;
  for (int id : {IDC_DEVCTL_MANUAL_LABEL, IDC_DEVCTL_MANUAL_OFF, IDC_DEVCTL_MANUAL_ON}) {
    MoveChildTop(this, id, ChildRect(this, id).top + shift);
  }
}

// ---- drawing and end ----

HBRUSH CDevControlPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDevPageBase::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_DEVCTL_HEADER) {
    // The text background gets the same colour as the brush that fills the rest of the header, so
    // no differently coloured box shows behind the letters. The page keeps the brush, as Windows
    // does not delete one returned here.
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(kHeaderColor);
    return static_cast<HBRUSH>(m_HeaderBrush.GetSafeHandle());
  }
  return brush;
}

// Leaves painting to the default window procedure, which also validates the window; the base
// class's handler is not called.
void CDevControlPage::OnPaint() { Default(); }

void CDevControlPage::OnDestroy() {
  CDevPageBase::OnDestroy();
  // The cancel needs the subscription id, so it comes before the slot is freed and the id is
  // cleared.
  CancelSubscription();
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) {
    if (m_nSubscriptionId >= 0) registries->FreeSubscriptionSlot(m_nSubscriptionId);
    registries->UnregisterWnd(this, 2);
  }
  // With the id at -1 OnRealDataNews returns at once, so a late message does not reach the
  // indicators deleted below.
  m_nSubscriptionId = -1;
  m_bReplyWait = 0;
  for (CButton* button : m_Buttons) {
    if (button->GetSafeHwnd() != nullptr) button->DestroyWindow();
    delete button;
  }
  for (CStatic* indicator : m_Indicators) {
    if (indicator != nullptr && indicator->GetSafeHwnd() != nullptr) indicator->DestroyWindow();
    delete indicator;
  }
  m_Buttons.clear();
  m_Indicators.clear();
}
