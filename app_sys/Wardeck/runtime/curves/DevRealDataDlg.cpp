// The device real-time data dialog.
#include "curves/DevRealDataDlg.h"

#include <memory>
#include <string>
#include <vector>

#include "Havrel/Select.h"
#include "Kestane/DTOperE.h"
#include "Kestane/RdbSubScibe.h"
#include "Ostrum/Lookups.h"
#include "Sorbin/DBOption.h"
#include "Wardeck/Settings.h"
#include "compat/gbk.h"
#include "curves/CurveKinds.h"
#include "curves/CurveSupport.h"
#include "curves/DayCurveDlg.h"
#include "host/LiveData.h"
#include "host/DisplayHost.h"
#include "res/curves_ids.h"

using wardeck_curves::CopyField;

namespace {
const char kNoPoints[] = "该设备在数据库中没有实时点,请检查数据库中的记录";
// The value column of a point that its real-time table does not hold.
const char kNotInTable[] = "实时库表%s中无此点";

// The point select of a tab: digital points serve the digital and the protection tab.
const char* PointQuery(int tab) {
  // Column 0 of each select is a constant that becomes the point's type, numbered like the tabs: 0
  // digital, 2 analog, 3 the points of TB4014_ACCPOINT. Type 1 is not selected but set in
  // LoadPoints, so tabs 0 and 1 can share one query.
  switch (tab) {
    case 0:
    case 1:
      return "select 0,a.F4009_POINTCODE,a.F4009_POINTDESC,a.F4004_MEASTYPEID,b.F4004_TBLNAME "
             "from TB4009_DIGPOINT a,TB4004_MEASTYPE b "
             "where a.F1004_DEVCODE=? and a.F4004_MEASTYPEID=b.F4004_MEASTYPEID";
    case 2:
      return "select 2,a.F4007_POINTCODE,a.F4007_POINTDESC,a.F4004_MEASTYPEID,b.F4004_TBLNAME "
             "from TB4007_ANAPOINT a,TB4004_MEASTYPE b "
             "where a.F1004_DEVCODE=? and a.F4004_MEASTYPEID=b.F4004_MEASTYPEID";
    case 3:
      return "select 3,a.F4014_POINTCODE,a.F4014_POINTDESC,a.F4004_MEASTYPEID,b.F4004_TBLNAME "
             "from TB4014_ACCPOINT a,TB4004_MEASTYPE b "
             "where a.F1004_DEVCODE=? and a.F4004_MEASTYPEID=b.F4004_MEASTYPEID";
    default:
      return nullptr;  // no tab: no kind can match
  }
}

// Both ends belong to the range: 600 and 699 are protection types, 599 and 700 are not.
bool IsProtectionType(int measType) { return measType >= 600 && measType <= 699; }
}  // namespace

BEGIN_MESSAGE_MAP(CDevRealDataDlg, CDialog)
  ON_WM_DESTROY()
  ON_MESSAGE(WM_GWND_REALDATA_NEWS, OnRealDataNews)
  ON_BN_CLICKED(IDC_DEV_CURVE, OnCurve)
  ON_BN_CLICKED(IDC_DEV_CHOOSE, OnChooseDevice)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_DEV_LIST, OnItemChanged)
  ON_NOTIFY(HDN_ITEMDBLCLICK, IDC_DEV_LIST, OnHeaderDblClick)
  ON_NOTIFY(TCN_SELCHANGE, IDC_DEV_TAB, OnTabChange)
END_MESSAGE_MAP()

CDevRealDataDlg::CDevRealDataDlg(CWnd* parent) : CDialog(IDD, parent) {}

CDevRealDataDlg::~CDevRealDataDlg() = default;

// Creates the dialog, which registers itself and takes a subscription slot in OnInitDialog, and
// then loads the device. SetDevCode returns 0 when the window has no index or slot or the current
// tab has no points, and the window is then destroyed before it was shown or entered in the opener
// list.
CDevRealDataDlg* CDevRealDataDlg::Open(CWnd* parent, const char* deviceCode) {
  CDisplayHost& host = DisplayHost();
  if (host.WndCount(wardeck_curves::kDeviceDataKind) >= wardeck_curves::kMaxWindowsPerKind) return nullptr;
  auto* dlg = new CDevRealDataDlg(nullptr);
  if (!dlg->Create(IDD, parent)) {
    delete dlg;
    return nullptr;
  }
  if (!dlg->SetDevCode(deviceCode)) {
    dlg->DestroyWindow();  // unregisters and deletes it
    return nullptr;
  }
  wardeck_curves::NoteOpener(dlg, parent);
  dlg->ShowWindow(SW_SHOW);
  return dlg;
}

void CDevRealDataDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DEV_TAB, m_Tab);
  DDX_Control(pDX, IDC_DEV_CURVE, m_CurveButton);
  DDX_Control(pDX, IDC_DEV_NAME, m_NameStatic);
  DDX_Control(pDX, IDC_DEV_LIST, m_List);
}

BOOL CDevRealDataDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDisplayHost& host = DisplayHost();
  m_nIndex = host.RegisterWnd(this, wardeck_curves::kDeviceDataKind);
  // News come under an id of the frame's slot table, so no display window shares it.
  if (m_nIndex >= 0) m_nSubId = host.AllocSubscriptionSlot();
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_List.InsertColumn(0, "实时点描述", LVCFMT_LEFT, 150);
  m_List.InsertColumn(1, "实时值", LVCFMT_LEFT, 80);
  // The order of insertion fixes the tab numbers that PointQuery and the point types rely on.
  m_Tab.InsertItem(0, "数字量");
  m_Tab.InsertItem(1, "保护");
  m_Tab.InsertItem(2, "模拟量");
  m_Tab.InsertItem(3, "电度量");
  return TRUE;
}

int CDevRealDataDlg::SetDevCode(const char* deviceCode) {
  CopyField(m_szDevCode, deviceCode);
  return Refresh(TRUE);
}

// Fills m_Points with the points of the current tab. Their indexes then serve as list item data
// and as positions in the subscription, so the array must not change without the list and
// subscription being rebuilt, as Refresh does.
void CDevRealDataDlg::LoadPoints() {
  m_Points.RemoveAll();
  // Without a tab control the number is -1, for which PointQuery has no statement, and the array
  // stays empty.
  const int tab = m_Tab.GetSafeHwnd() ? m_Tab.GetCurSel() : -1;
  const char* sql = PointQuery(tab);
  if (sql == nullptr) return;
  CKV_DBParams params;
  params.AddText(m_szDevCode);
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params) != 1) return;
  const int rows = db.GetRcdCount();
  for (int row = 0; row < rows; ++row) {
    STRUCT_DEVPOINT point{};
    point.nType = db.GetByteVal(row, 0);
    CopyField(point.szPointCode, db.GetStringVal(row, 1, ""));
    CopyField(point.szPointDesc, db.GetStringVal(row, 2, ""));
    CopyField(point.szTableName, db.GetStringVal(row, 4, ""));
    point.nMeasType = db.GetUShortVal(row, 3);
    if (IsProtectionType(point.nMeasType)) point.nType = 1;
    // A digital point with measurement type 650 has become type 1: it is skipped on tab 0 and
    // added on tab 1. One with type 100 keeps type 0 and goes the other way.
    if (point.nType == tab) m_Points.Add(point);
  }
  db.EndSelectRcdSet();
}

// Rebuilds the dialog for the current device and tab: name, empty list, points, rows and finally
// the subscription. Returns 1 when points are shown and 0 when there are none or the window has no
// index or slot. SetDevCode asks for a message on an empty result; a tab change does not.
int CDevRealDataDlg::Refresh(BOOL showMessage) {
  const char* name = GetDevDescTypeByCode(m_szDevCode, nullptr);
  if (m_NameStatic.GetSafeHwnd()) m_NameStatic.SetWindowText(name ? name : "");
  m_List.DeleteAllItems();
  if (m_nIndex < 0 || m_nSubId < 0) {
    wardeck_curves::LogLine(2, "设备实时数据 %s 未打开: 窗口登记或订阅号已满", m_szDevCode);
    return 0;
  }
  LoadPoints();
  CRdbSubScibe* subscription = DisplayHost().Subscription();
  const int count = static_cast<int>(m_Points.GetSize());
  if (count == 0) {
    if (showMessage) MessageBox(kNoPoints, nullptr, MB_OK);
    // The list is empty now: news for the points it showed have nowhere to go.
    if (subscription != nullptr && !m_bNotSubscribed) subscription->CancelSubScibe(m_nSubId);
    m_bNotSubscribed = 1;
    return 0;
  }
  // Drops the previous set before a new one goes in under the same id; otherwise news for the old
  // points could be matched against the new array.
  if (subscription != nullptr && !m_bNotSubscribed) subscription->CancelSubScibe(m_nSubId);
  std::vector<SRDB_PARAINFO> units(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const STRUCT_DEVPOINT& point = m_Points[i];
    const int row = m_List.InsertItem(i, point.szPointDesc);
    // Item data ties the row to its index in m_Points, which is how news, the curve button and
    // OnCurve find the point of a row.
    m_List.SetItemData(row, static_cast<DWORD_PTR>(i));
    // A point whose measurement type names a table that does not hold it never gets a value: said
    // in its row and in the log, not left blank.
    if (wardeck_curves::FindPointRecord(point.szTableName, point.szPointCode) == wardeck_curves::RecordPresence::Missing) {
      CString text;
      text.Format(kNotInTable, point.szTableName);
      m_List.SetItemText(row, 1, text);
      wardeck_curves::LogLine(2, "设备 %s 的点 %s 不在实时库表 \"%s\" 中 (量测类型 %d)，其值无法显示", m_szDevCode,
                              point.szPointCode, point.szTableName, point.nMeasType);
    }
    // Missing points are entered too, so position i in the subscription stays equal to index i in
    // m_Points.
    CopyField(units[i].TableName, point.szTableName);
    CopyField(units[i].PointCode, point.szPointCode);
    CopyField(units[i].FieldName, point.nType == 3 ? "ValMark" : "Value");
  }
  if (subscription != nullptr) {
    // Comes last, after rows and item data are in place, so arriving news find the rows they
    // belong to.
    subscription->SetSubScibePara(1, count, units.data(), m_nSubId, GetSafeHwnd(), 0);
    m_bNotSubscribed = 0;
  }
  return 1;
}

// Carries new values from the subscription into the list: each news item names a point by its
// index, the value is formatted by the point's type, and the row with that item data gets the
// text.
LRESULT CDevRealDataDlg::OnRealDataNews(WPARAM wParam, LPARAM) {
  CDisplayHost& host = DisplayHost();
  CRdbSubScibe* subscription = host.Subscription();
  // News under another id are not for this dialog, and a negative id means the slot was never
  // given or is already released.
  if (m_nSubId < 0 || static_cast<int>(wParam) != m_nSubId || subscription == nullptr) return 0;
  const int news = subscription->GetNews(m_nSubId);
  const int count = static_cast<int>(m_Points.GetSize());
  for (int item = 0; item < news; ++item) {
    SREALDB_VAR value{};
    const int u = subscription->GetVal(m_nSubId, item, value);
    // Guards the array access: a negative index means no value, and one at or past count fits no
    // point of the current tab.
    if (u < 0 || u >= count) continue;
    const STRUCT_DEVPOINT& point = m_Points[u];
    CString text;
    if (point.nType == 2 || point.nType == 3) {
      double number = 0;
      CDTOperE::Vt_OutValByType(value, 9, 0, &number);
      // At least six characters with two decimals, so 12.5 becomes " 12.50".
      text.Format("%6.2f", number);
    } else {
      int32_t state = 0;
      CDTOperE::Vt_OutValByType(value, 5, 0, &state);
      // The text depends on both state and measurement type, as the same state number can read
      // differently for another type. Without a text the bare number is shown.
      const char* stateText =
          host.MeasStateText(wardeck::MeasStateKey(static_cast<unsigned>(state), static_cast<unsigned>(point.nMeasType)));
      if (stateText != nullptr) {
        text = stateText;
      } else {
        text.Format("%6d", state);
      }
    }
    // Looks the row up by item data instead of taking u as the row number, so the match does not
    // depend on the order of the rows.
    for (int row = 0; row < m_List.GetItemCount(); ++row) {
      if (m_List.GetItemData(row) == static_cast<DWORD_PTR>(u)) {
        m_List.SetItemText(row, 1, text);
        break;
      }
    }
  }
  return 0;
}

void CDevRealDataDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* info = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  if (info != nullptr && info->iItem >= 0) {
    const DWORD_PTR n = m_List.GetItemData(info->iItem);
    // The index is checked against the array before use, and the button is enabled for analog
    // points only, the kind OnCurve accepts.
    if (n < static_cast<DWORD_PTR>(m_Points.GetSize()) && m_CurveButton.GetSafeHwnd()) {
      m_CurveButton.EnableWindow(m_Points[static_cast<INT_PTR>(n)].nType == 2);
    }
  }
  if (pResult) *pResult = 0;
}

void CDevRealDataDlg::OnCurve() {
  const int mark = m_List.GetSelectionMark();
  if (mark < 0) return;
  const DWORD_PTR n = m_List.GetItemData(mark);
  if (n >= static_cast<DWORD_PTR>(m_Points.GetSize())) return;
  const STRUCT_DEVPOINT& point = m_Points[static_cast<INT_PTR>(n)];
  // Checked again here because a double click on the list header also leads to this method,
  // whatever the state of the button.
  if (point.nType != 2) return;
  // This dialog becomes the opener, so the day curve closes when the dialog is destroyed.
  CDayCurveDlg::Open(this, point.szPointCode);
}

void CDevRealDataDlg::OnHeaderDblClick(NMHDR*, LRESULT* pResult) {
  OnCurve();
  if (pResult) *pResult = 0;
}

void CDevRealDataDlg::OnChooseDevice() {
  CDisplayHost& host = DisplayHost();
  CSelect* selector = host.Selector();
  // The selector is shared through the host: the first user creates it, and later ones find it
  // there.
  if (selector == nullptr) {
    auto created = std::make_unique<CSelect>();
    selector = created.get();
    // release() gives up ownership, so the object survives the end of this block, while the raw
    // pointer stays usable below.
    host.SetSelector(created.release());
    selector->Init(1);
  }
  selector->SetFilter(-1, -1, 0);
  _DEV device{};
  // Zero means no device was chosen, and the dialog keeps the present one.
  if (selector->GetDevValue(device, m_szDevCode, "") != 0) {
    // The field's size bounds the read, so the code need not fill or terminate the field in any
    // special way.
    const std::string code = gbk::FieldText(device.szCode, sizeof device.szCode);
    SetDevCode(code.c_str());
  }
}

void CDevRealDataDlg::OnTabChange(NMHDR*, LRESULT* pResult) {
  // A new tab starts without a selected point, so the button stays off until OnItemChanged finds
  // an analog one.
  if (m_CurveButton.GetSafeHwnd()) m_CurveButton.EnableWindow(FALSE);
  Refresh(FALSE);
  if (pResult) *pResult = 0;
}

void CDevRealDataDlg::Unsubscribe() {
  CDisplayHost& host = DisplayHost();
  if (m_nSubId >= 0) {
    // Cancelled before the slot is freed: the id may go to another window at once, which would
    // otherwise receive this dialog's news.
    if (CRdbSubScibe* subscription = host.Subscription()) subscription->CancelSubScibe(m_nSubId);
    host.FreeSubscriptionSlot(m_nSubId);
    // Makes a second call harmless and lets OnRealDataNews ignore messages that are still queued.
    m_nSubId = -1;
  }
  m_bNotSubscribed = 1;
}

// Closing only destroys the window; the object goes after its last message.
void CDevRealDataDlg::OnCancel() { DestroyWindow(); }

// Releases things in order while the handle is still valid: first the day curves opened from here,
// then this window's own entry, its subscription and slot, and last its place in the registry.
void CDevRealDataDlg::OnDestroy() {
  wardeck_curves::CloseWindowsOpenedBy(GetSafeHwnd());
  wardeck_curves::ForgetOpened(this);
  Unsubscribe();
  if (m_nIndex >= 0) DisplayHost().UnregisterWnd(this, wardeck_curves::kDeviceDataKind);
  m_nIndex = -1;
  CDialog::OnDestroy();
}

void CDevRealDataDlg::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // The object was made with new in Open and ends with its window; no member may be used after
  // this line.
  delete this;
}
