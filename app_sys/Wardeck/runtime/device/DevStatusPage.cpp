// The status and information pages of the device window. The status page keeps one row of three
// statics per point (name, value, picture or unit) and one subscription for all of them.
#include "device/DevStatusPage.h"

#include <algorithm>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "Kestane/DTOperE.h"
#include "Kestane/RdbSubScibe.h"
#include "Sorbin/DBOption.h"
#include "Wardeck/Settings.h"
#include "compat/gbk.h"
#include "res/device_ids.h"
#include "host/DisplayHost.h"

namespace {

// Shows a device's points with live values, and separately an information page with a coloured
// header. For the status page, a refresh reads the points from the model database, builds three
// statics for each, and subscribes to their values; each news message then writes into the statics
// of the point concerned. Everything is tied by index: point i owns m_RowControls 3i to 3i + 2 and
// is also entry i of the subscription, with unit texts appended behind the values and traced back
// through m_UnitMap. Points, rows and subscription therefore have to be rebuilt together.
constexpr COLORREF kStatusHeaderColor = RGB(153, 204, 255);
// Measurement types the page leaves out.
constexpr int kHiddenMeasTypeLow = 600;
constexpr int kHiddenMeasTypeHigh = 699;
// The id of every row control.
constexpr int kRowControlId = 0xFFFF;

}  // namespace

BEGIN_MESSAGE_MAP(CDevStatusPage, CDevPageBase)
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_USER + 500, OnRealDataNews)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDevInfoPage, CDevPageBase)
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDevStatusPage::CDevStatusPage(CWnd* parent) : CDevPageBase(IDD_DEVICE_STATUS, parent) {}

CDevStatusPage::~CDevStatusPage() = default;

void CDevStatusPage::DoDataExchange(CDataExchange* pDX) { CDevPageBase::DoDataExchange(pDX); }

// The bitmaps, the fonts and the subscription slot have to exist before the first Refresh, which
// puts the green bitmap on new rows and subscribes under the slot. When no slot is free the page
// still opens and lists its points, but their values stay at the initial text.
BOOL CDevStatusPage::OnInitDialog() {
  CDevPageBase::OnInitDialog();
  CreateHeaderFont(m_HeaderFont);
  if (CWnd* header = GetDlgItem(IDC_DEVSTAT_HEADER)) header->SetFont(&m_HeaderFont);
  m_GreenBitmap.LoadBitmap(IDB_DEVICE_GREEN);
  m_RedBitmap.LoadBitmap(IDB_DEVICE_RED);
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) {
    registries->RegisterWnd(this, 2);
    // The subscription id is a slot of the host's table, apart from every display window's.
    m_nSubscriptionId = registries->AllocSubscriptionSlot();
    if (m_nSubscriptionId < 0) kprintf(wardeck::kWardeckLogModule, 0, 2, "设备状态页: 没有空闲的订阅号，数值不刷新");
  }
  m_HeaderBrush.CreateSolidBrush(kStatusHeaderColor);
  return TRUE;
}

// Fills m_Points in display order, by type and then point number. The parameters follow the order
// of the question marks: device code, 600, 699, so types 599 and 700 are listed while 600 to 699
// are not. A failed query leaves the list empty, which gives a page without rows and without a
// subscription.
void CDevStatusPage::LoadData() {
  m_Points.clear();
  CKV_DBParams params;
  params.AddText(static_cast<const char*>(m_strDevCode)).AddInt(kHiddenMeasTypeLow).AddInt(kHiddenMeasTypeHigh);
  CKV_DBOption db;
  if (db.BeginSelectRcdSet("select a.F4501_TYPE, a.F4501_POINTCODE, a.F4501_POINTDESC, a.F4501_MEASTYPE, "
                           "b.F4004_TBLNAME, a.F4501_POINTNO "
                           "from KVMODEL.VW4501_DEVICEPOINT a, KVMODEL.TB4004_MEASTYPE b "
                           "where a.F4501_DEVCODE = ? and a.F4501_MEASTYPE = b.F4004_MEASTYPEID "
                           "and (a.F4501_MEASTYPE < ? or a.F4501_MEASTYPE > ?) "
                           "order by a.F4501_TYPE, a.F4501_POINTNO",
                           KVDB_MODEL_SELECTOR, params) != 1) {
    return;
  }
  for (int row = 0; row < db.GetRcdCount(); ++row) {
    STRUCT_DEVPOINT point{};
    point.nType = db.GetByteVal(row, 0);
    gbk::CopyToField(point.szPointCode, sizeof point.szPointCode, db.GetStringVal(row, 1, ""));
    gbk::CopyToField(point.szPointDesc, sizeof point.szPointDesc, db.GetStringVal(row, 2, ""));
    point.nMeasType = db.GetUShortVal(row, 3);
    gbk::CopyToField(point.szTableName, sizeof point.szTableName, db.GetStringVal(row, 4, ""));
    m_Points.push_back(point);
  }
  db.EndSelectRcdSet();
}

// Lays the rows out from the template's pattern controls, which serve as models for position, size
// and style and are themselves hidden. The scroll has to be undone first because ChildRect reads
// the patterns' current places.
void CDevStatusPage::BuildControls() {
  ScrollToTop();
  const CRect name = ChildRect(this, IDC_DEVSTAT_NAME_PATTERN);
  const CRect value = ChildRect(this, IDC_DEVSTAT_VALUE_PATTERN);
  const CRect picture = ChildRect(this, IDC_DEVWND_PICTURE_PATTERN);
  const CRect unit = ChildRect(this, IDC_DEVSTAT_UNIT_PATTERN);
  DWORD nameStyle = SS_LEFT | WS_VISIBLE, valueStyle = SS_CENTER | WS_VISIBLE, pictureStyle = SS_BITMAP;
  DWORD valueExStyle = 0;
  // WS_VISIBLE is added because the patterns are hidden further down: from the second build on,
  // their own style no longer has it and the copied rows would be invisible.
  if (CWnd* p = GetDlgItem(IDC_DEVSTAT_NAME_PATTERN)) nameStyle = p->GetStyle() | WS_VISIBLE;
  if (CWnd* p = GetDlgItem(IDC_DEVSTAT_VALUE_PATTERN)) {
    valueStyle = p->GetStyle() | WS_VISIBLE;
    valueExStyle = p->GetExStyle();
  }
  if (CWnd* p = GetDlgItem(IDC_DEVWND_PICTURE_PATTERN)) pictureStyle = p->GetStyle() & ~WS_VISIBLE;
  for (int id : {IDC_DEVSTAT_NAME_PATTERN, IDC_DEVSTAT_VALUE_PATTERN, IDC_DEVWND_PICTURE_PATTERN,
                 IDC_DEVSTAT_UNIT_PATTERN}) {
    if (CWnd* p = GetDlgItem(id)) p->ShowWindow(SW_HIDE);
  }
  // Rows are one pattern height plus 10 pixels apart. A pattern 20 high at top 40 puts three rows
  // at 40, 70 and 100.
  const int pitch = name.Height() + 10;
  // The statics come from new and belong to this page, so each window is destroyed and its object
  // deleted before the list is refilled.
  for (CWnd* control : m_RowControls) {
    if (control != nullptr && control->GetSafeHwnd() != nullptr) control->DestroyWindow();
    delete control;
  }
  m_RowControls.clear();
  m_nContentHeight = 0;
  if (m_Points.empty()) return;
  m_RowControls.assign(3 * m_Points.size(), nullptr);
  CFont* font = GetFont();
  int top = name.top;
  int bottom = name.bottom;
  for (size_t i = 0; i < m_Points.size(); ++i) {
    const STRUCT_DEVPOINT& point = m_Points[i];
    CString text;
    text.Format("  %s", point.szPointDesc);
    auto* label = new CStatic;
    label->Create(text, nameStyle, CRect(name.left, top, name.right, bottom), this, kRowControlId);
    label->SetFont(font);
    m_RowControls[3 * i] = label;
    auto* shown = new CStatic;
    shown->CreateEx(valueExStyle, "STATIC", "未知状态", valueStyle, CRect(value.left, top, value.right, bottom), this,
                    kRowControlId);
    shown->SetFont(font);
    m_RowControls[3 * i + 1] = shown;
    auto* third = new CStatic;
    // Types below 2 are states and get a picture as their third control; the others are numbers
    // and get a text for the unit. OnRealDataNews splits the types at the same place, so the two
    // tests must agree.
    if (point.nType < 2) {
      third->Create("", pictureStyle, CRect(picture.left, top, picture.right, bottom), this, kRowControlId);
      third->SetBitmap(static_cast<HBITMAP>(m_GreenBitmap.GetSafeHandle()));
    } else {
      third->CreateEx(valueExStyle, "STATIC", "", valueStyle, CRect(unit.left, top, unit.right, bottom), this,
                      kRowControlId);
      third->SetFont(font);
    }
    m_RowControls[3 * i + 2] = third;
    top += pitch;
    bottom += pitch;
  }
  // After the last row, top is already one pitch further; the pattern's top is added as a lower
  // margin. For the three rows above that is 130 + 40 = 170.
  m_nContentHeight = top + name.top;
}

// Reads back the text on screen, at slot 3i + 1, so row 2 is slot 7. An index outside the rows
// gives an empty string.
CString CDevStatusPage::GetValueText(int i) const {
  CString text;
  const size_t at = 3 * static_cast<size_t>(i) + 1;
  if (i >= 0 && at < m_RowControls.size() && m_RowControls[at]->GetSafeHwnd() != nullptr) {
    m_RowControls[at]->GetWindowText(text);
  }
  return text;
}

CString CDevStatusPage::GetUnitText(int i) const {
  CString text;
  const size_t at = 3 * static_cast<size_t>(i) + 2;
  if (i >= 0 && at < m_RowControls.size() && m_RowControls[at]->GetSafeHwnd() != nullptr) {
    m_RowControls[at]->GetWindowText(text);
  }
  return text;
}

// Can be called repeatedly: m_bNotSubscribed makes a second call do nothing. The slot itself is
// kept, so the next Refresh can subscribe under the same id.
void CDevStatusPage::CancelSubscription() {
  CRdbSubScibe* subscription = DisplayHost().Subscription();
  if (subscription != nullptr && !m_bNotSubscribed && m_nSubscriptionId >= 0) {
    subscription->CancelSubScibe(m_nSubscriptionId);
  }
  m_bNotSubscribed = 1;
}

BOOL CDevStatusPage::Refresh() {
  CDevPageBase::Refresh();
  // A new device never shows news of the previous one.
  CancelSubscription();
  m_UnitMap.clear();
  if (m_Points.empty() || m_nSubscriptionId < 0) return TRUE;
  std::vector<SRDB_PARAINFO> units;
  auto add = [&units](const STRUCT_DEVPOINT& point, const char* field) {
    SRDB_PARAINFO unit{};
    gbk::CopyToField(unit.TableName, sizeof unit.TableName, point.szTableName);
    gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, point.szPointCode);
    gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, field);
    units.push_back(unit);
  };
  // The values go first, one per point in m_Points order, so that a news index below the point
  // count is the point's own index. Type 3 is read from ValMark instead of Value.
  for (const STRUCT_DEVPOINT& point : m_Points) add(point, point.nType == 3 ? "ValMark" : "Value");
  for (size_t i = 0; i < m_Points.size(); ++i) {
    if (m_Points[i].nType != 2) continue;
    // The map is keyed by the index the unit entry is about to take, so this must run before add.
    // With points of types 0, 2 and 3, the values are entries 0 to 2 and the unit of point 1 is
    // entry 3, giving m_UnitMap[3] = 1.
    m_UnitMap[static_cast<int>(units.size())] = static_cast<int>(i);
    add(m_Points[i], "Units");
  }
  CRdbSubScibe* subscription = DisplayHost().Subscription();
  if (subscription == nullptr) return TRUE;
  subscription->SetSubScibePara(1, static_cast<int>(units.size()), units.data(), m_nSubscriptionId, GetSafeHwnd(), 0);
  m_bNotSubscribed = 0;
  return TRUE;
}

// Ignores messages that carry another subscription's id, then handles every pending item. GetVal's
// result is the entry's index in the subscribed list: below the point count it is a value,
// otherwise it is looked up as a unit, and an index found in neither place is skipped.
LRESULT CDevStatusPage::OnRealDataNews(WPARAM wParam, LPARAM) {
  CRdbSubScibe* subscription = DisplayHost().Subscription();
  if (subscription == nullptr || m_nSubscriptionId < 0 || static_cast<int>(wParam) != m_nSubscriptionId) return 0;
  const int news = subscription->GetNews(m_nSubscriptionId);
  const int points = static_cast<int>(m_Points.size());
  for (int n = 0; n < news; ++n) {
    SREALDB_VAR value{};
    const int u = subscription->GetVal(m_nSubscriptionId, n, value);
    if (u >= 0 && u < points) {
      const STRUCT_DEVPOINT& point = m_Points[static_cast<size_t>(u)];
      CString text;
      CWnd* third = m_RowControls[3 * static_cast<size_t>(u) + 2];
      if (point.nType < 2) {
        int state = 0;
        CDTOperE::Vt_OutValByType(value, 5, 0, &state);
        const char* stateText =
            DisplayHost().MeasStateText(wardeck::MeasStateKey(static_cast<unsigned>(state),
                                                              static_cast<unsigned>(point.nMeasType)));
        // The text depends on both the state and the measurement type. Without one the bare number
        // is shown, so the row never keeps an outdated state.
        if (stateText != nullptr) {
          text.Format("%s", stateText);
        } else {
          text.Format("%6d", state);
        }
        if (auto* picture = dynamic_cast<CStatic*>(third)) {
          picture->SetBitmap(static_cast<HBITMAP>((state == 0 ? m_GreenBitmap : m_RedBitmap).GetSafeHandle()));
        }
      } else {
        double number = 0;
        CDTOperE::Vt_OutValByType(value, 9, 0, &number);
        text.Format("%6.2f", number);
      }
      CWnd* shown = m_RowControls[3 * static_cast<size_t>(u) + 1];
      shown->SetWindowText(text);
      shown->Invalidate();
      if (third != nullptr) third->Invalidate();
      continue;
    }
    auto unit = m_UnitMap.find(u);
    if (unit == m_UnitMap.end() || unit->second < 0 || unit->second >= points) continue;
    // Room for 8 bytes and the terminator. If the conversion fails, the unit already shown stays.
    char text[9] = {};
    if (CDTOperE::Vt_OutValByType(value, 10, 8, text) != RDB_OK) continue;
    const size_t p = static_cast<size_t>(unit->second);
    m_RowControls[3 * p + 2]->SetWindowText(text);
    m_RowControls[3 * p + 1]->Invalidate();
  }
  return 0;
}

// The base handler has just made every static transparent, so the header and the rows have to set
// OPAQUE again along with a matching background colour and brush.
HBRUSH CDevStatusPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDevPageBase::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_DEVSTAT_HEADER) {
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(kStatusHeaderColor);
    return static_cast<HBRUSH>(m_HeaderBrush.GetSafeHandle());
  }
  // The rows' statics change their texts with every value: a transparent one would keep the
  // previous text beneath the new one, so they paint the page's own colour first.
  if (pWnd != nullptr && nCtlColor == CTLCOLOR_STATIC && pWnd->GetDlgCtrlID() == kRowControlId) {
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    return ::GetSysColorBrush(COLOR_BTNFACE);
  }
  return brush;
}

// The subscription is cancelled before its slot is freed, since cancelling needs the id and a
// freed slot may be handed out again. Setting the id to -1 then makes OnRealDataNews drop any late
// message before it touches the deleted rows.
void CDevStatusPage::OnDestroy() {
  CDevPageBase::OnDestroy();
  CancelSubscription();
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) {
    if (m_nSubscriptionId >= 0) registries->FreeSubscriptionSlot(m_nSubscriptionId);
    registries->UnregisterWnd(this, 2);
  }
  m_nSubscriptionId = -1;
  for (CWnd* control : m_RowControls) {
    if (control != nullptr && control->GetSafeHwnd() != nullptr) control->DestroyWindow();
    delete control;
  }
  m_RowControls.clear();
}

// ---- information page ----

CDevInfoPage::CDevInfoPage(CWnd* parent) : CDevPageBase(IDD_DEVICE_INFO, parent) {}

CDevInfoPage::~CDevInfoPage() = default;

void CDevInfoPage::DoDataExchange(CDataExchange* pDX) { CDevPageBase::DoDataExchange(pDX); }

BOOL CDevInfoPage::OnInitDialog() {
  CDevPageBase::OnInitDialog();
  CreateHeaderFont(m_HeaderFont);
  for (int id : {IDC_DEVINFO_HEADER, IDC_DEVINFO_NAME_LABEL, IDC_DEVINFO_CODE_LABEL, IDC_DEVINFO_PLACE_LABEL}) {
    if (CWnd* child = GetDlgItem(id)) child->SetFont(&m_HeaderFont);
  }
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) registries->RegisterWnd(this, 2);
  m_HeaderBrush.CreateSolidBrush(kStatusHeaderColor);
  return TRUE;
}

// Calls CDialog's handler directly, because CDevPageBase's would return the null brush for every
// static. Only the header gets its own colour.
HBRUSH CDevInfoPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The information page's statics are not transparent.
  HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_DEVINFO_HEADER) {
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(kStatusHeaderColor);
    return static_cast<HBRUSH>(m_HeaderBrush.GetSafeHandle());
  }
  return brush;
}

void CDevInfoPage::OnDestroy() {
  CDevPageBase::OnDestroy();
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) registries->UnregisterWnd(this, 2);
}
