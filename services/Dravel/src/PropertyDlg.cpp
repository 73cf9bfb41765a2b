// The property window: its template, the rows it shows and the live values that update them.
#include "Dravel/PropertyDlg.h"

#include <cstring>

#include "Kestane.h"
#include "afxcmn.h"
#include "compat/diag.h"
#include "compat/dlg/template_items.h"
#include "compat/gbk.h"
#include "compat/res/resources.h"

namespace {

// Builds a dialog from a template made in memory and fills its two-column list with parameters and
// live values. Each query is recorded, then passed by its kind to one of the methods that prepare
// a list. Show keeps title, rows, units and message as members, fills the controls if the window
// exists, and ends in Subscribe. News then arrives as a window message, and OnNews writes each
// value into the rows whose unit index matches, so rows and units must be replaced together.
constexpr char kTemplate[] = "DRAVEL_PROPERTY";
constexpr UINT kTitleId = 1201;
constexpr UINT kListId = 1202;
constexpr UINT kMessageId = 1203;

const compat::res::ModuleResources& Resources() {
  // Built on first use and never freed, so references to the table stay valid until the process
  // ends.
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "Dravel property window";
    compat::res::DialogTemplate dialog;
    dialog.name = compat::res::ResName(kTemplate);
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    dialog.caption = "对象属性";
    dialog.cx = 260;
    dialog.cy = 220;
    dialog.fontFace = "宋体";
    dialog.fontPointSize = 9;
    using compat::res::ChildItem;
    // Positions are in dialog units with a margin of 7: the list ends at 7 + 246 = 253 in a dialog
    // 260 wide, and the button ends there too, at 203 + 50.
    dialog.items.push_back(ChildItem("STATIC", "", kTitleId, 0, 7, 7, 246, 10));
    dialog.items.push_back(
        ChildItem(WC_LISTVIEW, "", kListId, LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | WS_BORDER, 7, 20, 246, 170));
    dialog.items.push_back(ChildItem("STATIC", "", kMessageId, 0, 7, 198, 180, 10));
    // The IDCANCEL id makes a click arrive in OnCancel, which hides the window.
    dialog.items.push_back(ChildItem("BUTTON", "关闭", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 203, 196, 50, 14));
    made->dialogs.push_back(dialog);
    return made;
  }();
  return *table;
}

// Constructing this static object builds the template while the module is being initialized,
// before ordinary code can create the dialog by its name.
const compat::res::ModuleRegistration g_resources(&Resources(), &Resources());

}  // namespace

IMPLEMENT_DYNAMIC(CQMPropertyDlg, CDialog)

BEGIN_MESSAGE_MAP(CQMPropertyDlg, CDialog)
  ON_WM_DESTROY()
  ON_MESSAGE(RDB_NEWS_MESSAGE, OnNews)
END_MESSAGE_MAP()

CQMPropertyDlg::CQMPropertyDlg(int selector, const char* scope, CWnd* parent)
    : CDialog(kTemplate, parent), selector_(selector), scope_(scope ? scope : "SYS"), parent_(parent) {}

// The subscription is cancelled while the window still exists, because news is posted to its
// handle.
CQMPropertyDlg::~CQMPropertyDlg() {
  if (subscription_) subscription_->CancelSubScibe(CRdbSubScibe::kCancelAllId);
  // A window still open is closed without deleting the object a second time.
  autoDelete_ = false;
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CQMPropertyDlg::Create() { return CDialog::Create(kTemplate, parent_); }

BOOL CQMPropertyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kListId);
  ::SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 200;
  column.pszText = const_cast<char*>("参数");
  ::SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  column.cx = 170;
  column.pszText = const_cast<char*>("值");
  ::SendMessage(list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&column));
  // A query made before the window existed is shown now.
  Show(title_, rows_, units_, message_);
  return TRUE;
}

// The window stays for the next query: closing hides it.
void CQMPropertyDlg::OnCancel() { ShowWindow(SW_HIDE); }
// The Enter key can arrive here; without the override the base class would end the dialog.
void CQMPropertyDlg::OnOK() { ShowWindow(SW_HIDE); }

void CQMPropertyDlg::OnDestroy() {
  if (subscription_) subscription_->CancelSubScibe(CRdbSubScibe::kCancelAllId);
  CDialog::OnDestroy();
}

void CQMPropertyDlg::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // Nothing may touch the object after this line. With auto-delete on, the object must therefore
  // come from new; one on the stack or inside another object needs SetAutoDelete(0).
  if (autoDelete_) delete this;
}

int CQMPropertyDlg::AnotherQuery(const CArray<tagPOINTITEM, tagPOINTITEM&>& items) {
  std::vector<tagPOINTITEM> copy;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) copy.push_back(items.GetAt(i));
  return AnotherQuery(copy);
}

int CQMPropertyDlg::AnotherQuery(const std::vector<tagPOINTITEM>& items) {
  Query query;
  // -1 marks a list query in GetQueries, where code stays empty and items holds the points.
  query.kind = -1;
  query.items = items;
  for (tagPOINTITEM& item : query.items) {
    // The caller's bytes: keep the texts terminated within their fields.
    item.szCode[sizeof item.szCode - 1] = '\0';
    item.szDesc[sizeof item.szDesc - 1] = '\0';
  }
  queries_.push_back(query);
  ShowList(query.items);
  return 1;
}

// Kinds 0 and 101 to 104 go to ShowPoint and 3 goes to ShowProtection; any other number, such as
// 7, is taken as a device type. A null code becomes an empty one. The query is recorded before it
// is shown, and the result is 1 whatever the lookup finds.
int CQMPropertyDlg::AnotherQuery(int kind, const char* code) {
  Query query;
  query.kind = kind;
  query.code = code ? std::string(code, gbk::FieldLength(code, 64)) : std::string();
  queries_.push_back(query);
  if (kind == kAnyPoint || (kind >= kAnalog && kind <= kControl)) ShowPoint(query.code, kind);
  else if (kind == kProtection) ShowProtection(query.code);
  else ShowDevice(query.code);
  return 1;
}

int CQMPropertyDlg::GetRowCount() const { return static_cast<int>(rows_.size()); }

std::string CQMPropertyDlg::GetRowText(int row, int column) const {
  if (row < 0 || row >= GetRowCount()) return std::string();
  // Column 0 is the name; any other column number gives the value.
  return column == 0 ? rows_[static_cast<size_t>(row)].name : rows_[static_cast<size_t>(row)].value;
}

std::string CQMPropertyDlg::GetMessageText() const { return message_; }

void CQMPropertyDlg::Show(const std::string& title, std::vector<Row> rows, std::vector<Unit> units,
                          const std::string& message) {
  title_ = title;
  // The vectors come in by value, so OnInitDialog can pass rows_ and units_ themselves: they are
  // copied first and then moved back.
  rows_ = std::move(rows);
  units_ = std::move(units);
  message_ = message;
  // Without a window only the members are set; OnInitDialog later calls Show with them to fill the
  // controls and subscribe.
  if (m_hWnd == nullptr) return;
  ::SetDlgItemText(m_hWnd, kTitleId, title_.c_str());
  ::SetDlgItemText(m_hWnd, kMessageId, message_.c_str());
  HWND list = ::GetDlgItem(m_hWnd, kListId);
  ::SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < rows_.size(); ++i) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<char*>(rows_[i].name.c_str());
    ::SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    // The value goes into column 1 in a second step, because inserting an item sets only its first
    // column.
    item.iSubItem = 1;
    item.pszText = const_cast<char*>(rows_[i].value.c_str());
    ::SendMessage(list, LVM_SETITEMTEXT, i, reinterpret_cast<LPARAM>(&item));
  }
  Subscribe();
}

void CQMPropertyDlg::Subscribe() {
  if (!subscription_) subscription_ = std::make_unique<CRdbSubScibe>();
  // Cancelling comes before the early return, so a query without live units also stops the news of
  // the previous one.
  subscription_->CancelSubScibe(kSubscriptionId);
  if (units_.empty() || m_hWnd == nullptr) return;
  // A unit's place in this array is the number OnNews gets back from GetVal and compares with
  // Row::unit, so the order of units_ must be kept.
  std::vector<SRDB_PARAINFO> units(units_.size());
  for (size_t i = 0; i < units_.size(); ++i) {
    gbk::CopyToField(units[i].TableName, sizeof units[i].TableName, units_[i].table);
    gbk::CopyToField(units[i].PointCode, sizeof units[i].PointCode, units_[i].code);
    gbk::CopyToField(units[i].FieldName, sizeof units[i].FieldName, units_[i].field);
  }
  // Current values come at once as the first news, changes every 100 ms tick after.
  int result = subscription_->SetSubScibePara(1, static_cast<int>(units.size()), units.data(), kSubscriptionId, m_hWnd, 0);
  // A failure is only traced; the rows stay visible with the values they were given.
  if (result != RDB_OK) TRACE("property window: live values cannot be watched (%d)\n", result);
}

LRESULT CQMPropertyDlg::OnNews(WPARAM id, LPARAM) {
  if (static_cast<int>(id) != kSubscriptionId || !subscription_) return 0;
  int count = subscription_->GetNews(kSubscriptionId);
  HWND list = ::GetDlgItem(m_hWnd, kListId);
  for (int n = 0; n < count; ++n) {
    SREALDB_VAR value{};
    int unit = subscription_->GetVal(kSubscriptionId, n, value);
    // A negative result is no index into the units, so this entry is skipped and the rest are
    // still read.
    if (unit < 0) continue;
    char text[RDB_VALUE_TEXT_LEN + 8] = {};
    // Measured values with two decimals; states and counts as whole numbers.
    int decimals = value.type == RDB_TYPE_FLOAT || value.type == RDB_TYPE_DOUBLE ? 2 : 0;
    if (CDTOperE::Vt_OutValByChar(value, text, sizeof text, decimals) != RDB_OK) continue;
    for (size_t row = 0; row < rows_.size(); ++row) {
      // The loop runs on after a match, since several rows may show the same unit. Rows without a
      // live value have unit -1 and never match.
      if (rows_[row].unit != unit) continue;
      // Stored as well as drawn, so that GetRowText agrees with the list on screen.
      rows_[row].value = text;
      LVITEM item{};
      item.iSubItem = 1;
      item.pszText = text;
      ::SendMessage(list, LVM_SETITEMTEXT, row, reinterpret_cast<LPARAM>(&item));
    }
  }
  return 0;
}
