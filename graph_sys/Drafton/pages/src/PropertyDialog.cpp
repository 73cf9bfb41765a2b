// The object property dialog: its tab sheet, the pages of each kind, the check-then-write OK, and
// the relay of the track edge page's requests to the canvas.
#include "Drafton/pages/PropertyDialog.h"

#include <map>

#include "Drafton/CanvasDialogs.h"
#include "Drafton/CanvasHost.h"
#include "Drafton/TrackEdgeQuery.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/pages/CommonPage.h"
#include "graph/BaseObj.h"
#include "pages_ids.h"

// Tab sheet ------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTabSheet, CTabCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CTabSheet::CTabSheet() = default;

// Records the page without creating its window; Show does that later, so pages have to be added
// before Show runs. The sheet keeps a bare pointer and never deletes the page: CObjectPropertyDlg
// owns it through m_Pages. When kMaxPages pages are held it stores nothing and returns 0, and the
// caller must then drop the page.
int CTabSheet::AddPage(const char* title, CDialog* page, UINT templateId) {
  if (m_nNumOfPages == kMaxPages) return 0;
  m_Title[m_nNumOfPages] = title;
  m_pPages[m_nNumOfPages] = page;
  m_IDD[m_nNumOfPages] = templateId;
  ++m_nNumOfPages;
  return 1;
}

// Creates the recorded pages as children of the tab control and gives page i the tab at index i,
// which lets the other methods use one number for both. SetRect comes last because it measures tab
// 0, which has to exist by then.
void CTabSheet::Show() {
  for (int i = 0; i < m_nNumOfPages; ++i) {
    m_pPages[i]->Create(m_IDD[i], this);
    InsertItem(i, m_Title[i]);
  }
  for (int i = 0; i < m_nNumOfPages; ++i) m_pPages[i]->ShowWindow(i == 0 ? SW_SHOW : SW_HIDE);
  m_nCurrentPage = 0;
  SetRect();
}

// Fits the pages below the tab row. With a client area of 300 by 200 and a first tab whose left is
// 2 and bottom is 22, x is 2, y is 23, the width is 300 - 2 - 2 = 296 and the height is 200 - 23 -
// 2 = 175.
void CTabSheet::SetRect() {
  if (m_nNumOfPages == 0) return;
  CRect client, tab;
  GetClientRect(&client);
  GetItemRect(0, &tab);
  const int x = tab.left;
  const int y = tab.bottom + 1;
  const int width = client.right - tab.left - 2;
  const int height = client.bottom - y - 2;
  for (int i = 0; i < m_nNumOfPages; ++i) {
    // A page whose window was not created has no handle to position.
    if (!m_pPages[i]->m_hWnd) continue;
    if (i == m_nCurrentPage) {
      // The current page goes to the top of the z-order so that no sibling covers it; the others
      // get the same rectangle but stay hidden.
      m_pPages[i]->SetWindowPos(&CWnd::wndTop, x, y, width, height, SWP_SHOWWINDOW);
    } else {
      m_pPages[i]->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_HIDEWINDOW);
    }
  }
}

// Switches tab and page from code and returns the index that was current before, or -1 for an
// index out of range. The page windows are swapped here by hand because selecting a tab by message
// sends no selection-change notification.
int CTabSheet::SetCurSel(int index) {
  if (index < 0 || index >= m_nNumOfPages) return -1;
  const int before = m_nCurrentPage;
  if (index != m_nCurrentPage) {
    m_pPages[m_nCurrentPage]->ShowWindow(SW_HIDE);
    m_nCurrentPage = index;
    m_pPages[m_nCurrentPage]->ShowWindow(SW_SHOW);
    CTabCtrl::SetCurSel(index);
  }
  return before;
}

// The base class handles the click first, so that GetCurFocus already names the clicked tab. The
// control has then moved its own selection, and what remains is to swap the page windows and
// m_nCurrentPage to match.
void CTabSheet::OnLButtonDown(UINT flags, CPoint point) {
  CTabCtrl::OnLButtonDown(flags, point);
  const int focus = GetCurFocus();
  if (focus >= 0 && focus < m_nNumOfPages && focus != m_nCurrentPage) {
    m_pPages[m_nCurrentPage]->ShowWindow(SW_HIDE);
    m_nCurrentPage = focus;
    m_pPages[m_nCurrentPage]->ShowWindow(SW_SHOW);
  }
}

// Registry -------------------------------------------------------------------------------------------

namespace {

// The map is a local static, built on the first call, so a static initializer in another source
// file can register a page whatever the initialization order.
std::map<int, std::vector<CObjectPageKind>>& Registry() {
  static std::map<int, std::vector<CObjectPageKind>> registry;
  return registry;
}

}  // namespace

// Kinds of one shape are kept in the order of registration, which becomes the order of their tabs.
// Registering the same kind twice gives two entries.
void RegisterObjectPage(int shape, CObjectPageKind kind) { Registry()[shape].push_back(std::move(kind)); }

// Returns a copy, which lets OnInitDialog shorten its list without changing the registry. It looks
// up with find because operator[] would insert an empty entry for an unknown shape.
std::vector<CObjectPageKind> ObjectPagesOf(int shape) {
  auto found = Registry().find(shape);
  return found == Registry().end() ? std::vector<CObjectPageKind>() : found->second;
}

void MarkProjectModified() {
  if (CCanvasHost* host = GetCanvasHost()) host->SetModifiedFlag();
}

// The dialog -----------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CObjectPropertyDlg, CDialog)
  ON_MESSAGE(WM_TRACK_EDGE_QUERY, OnTrackEdgeQuery)
END_MESSAGE_MAP()

CObjectPropertyDlg::CObjectPropertyDlg(CBaseObj* object, CViewWnd* canvas)
    : CDialog(IDD_OBJECT_PROPERTY, canvas), m_pObject(object), m_pCanvas(canvas) {}

CObjectPropertyDlg::~CObjectPropertyDlg() { m_ObjList.DelAll(nullptr); }

void CObjectPropertyDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Exchanges run more than once, but the tab control is to be attached a single time, so its
  // handle is tested first.
  if (!m_TabSheet.m_hWnd) DDX_Control(dx, IDC_PROP_TAB, m_TabSheet);
}

// Builds the pages for the object's shape, or for m_nOnlyShape when that is set, and shows them. A
// page has the same index in m_Pages, in m_ListPages and in the tab sheet; OnOK and ApplyToList
// rely on this, so the three must grow together.
BOOL CObjectPropertyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetFocus();
  // Without an object there is nothing to edit: the dialog closes before it appears, and DoModal
  // returns IDOK although nothing was written.
  if (!m_pObject) {
    EndDialog(IDOK);
    return TRUE;
  }
  m_Pages.clear();
  m_ListPages.clear();
  std::vector<CObjectPageKind> kinds = ObjectPagesOf(m_nOnlyShape ? m_nOnlyShape : m_pObject->GetObjectShape());
  // A dialog opened for one shape shows just the first kind registered for it.
  if (m_nOnlyShape && kinds.size() > 1) kinds.resize(1);
  for (const CObjectPageKind& kind : kinds) {
    std::unique_ptr<CObjectPage> page(kind.make());
    // A page that make did not deliver, or that the sheet had no room for, is destroyed here with
    // its unique_ptr and appears in none of the lists.
    if (!page || !m_TabSheet.AddPage(kind.title, page.get(), kind.templateId)) continue;
    // Moving the unique_ptr leaves the page at the same address, so the pointer given to the sheet
    // stays valid even when the vector reallocates.
    m_Pages.push_back(std::move(page));
    m_ListPages.push_back(kind.appliesToList);
    if (m_nOnlyShape) SetWindowText(kind.title);
  }
  // With m_nOnlyShape set the general page is not added, and it is destroyed when this function
  // returns.
  auto common = std::make_unique<CCommonPage>();
  if (!m_nOnlyShape && m_TabSheet.AddPage("基本属性", common.get(), IDD_COMMON_PAGE)) {
    m_Pages.push_back(std::move(common));
    m_ListPages.push_back(true);
  }
  m_TabSheet.Show();
  SetFocus();
  // FALSE tells the framework that the focus has been set here, so it does not move it to the
  // first control.
  return FALSE;
}

// The general page (last) writes first, then the kind's pages; a page shown on its own is the only
// one to write.
void CObjectPropertyDlg::ApplyToObject() {
  if (m_Pages.empty()) return;
  // With three pages, kindPages is 2: page 2 writes first, then pages 0 and 1, so a kind's page
  // has the last word on a value both write. With m_nOnlyShape no general page is held, and the
  // count covers the whole vector.
  const size_t kindPages = m_nOnlyShape ? m_Pages.size() : m_Pages.size() - 1;
  if (!m_nOnlyShape) m_Pages.back()->ApplyToObject();
  for (size_t i = 0; i < kindPages; ++i) m_Pages[i]->ApplyToObject();
}

void CObjectPropertyDlg::ApplyToList() {
  if (m_Pages.empty()) return;
  const size_t kindPages = m_nOnlyShape ? m_Pages.size() : m_Pages.size() - 1;
  if (!m_nOnlyShape) m_Pages.back()->ApplyToList();
  for (size_t i = 0; i < kindPages; ++i) {
    // A kind not marked appliesToList leaves a multiple selection untouched, although OnOK has
    // checked its page like the others.
    if (m_ListPages[i]) m_Pages[i]->ApplyToList();
  }
}

void CObjectPropertyDlg::OnOK() {
  // Every page checks before anything is written: a refusal leaves its page in front with the
  // focus on the field, and the dialog open.
  for (int i = 0; i < PageCount(); ++i) {
    m_TabSheet.SetCurSel(i);
    // The check can do more than test: CSpecLineAttr::CheckValues also moves the controls'
    // contents into the fields that its apply methods read.
    if (!m_Pages[i]->CheckValues()) return;
  }
  if (m_bListMode) {
    ApplyToList();
  } else {
    ApplyToObject();
  }
  MarkProjectModified();
  EndDialog(IDOK);
}

void CObjectPropertyDlg::OnCancel() { CDialog::OnCancel(); }

// Answers the track edge page on the canvas's behalf. The three find requests pass through
// unchanged and return the canvas's answer. A mark request is carried out here: the canvas is
// asked for the object behind each link, then told to draw an arrow between the two ends. Anything
// else returns 0.
LRESULT CObjectPropertyDlg::OnTrackEdgeQuery(WPARAM wParam, LPARAM lParam) {
  if (!m_pCanvas || !m_pCanvas->m_hWnd) return 0;
  const int code = static_cast<int>(static_cast<INT_PTR>(wParam));
  if (code == kTrackFindObject || code == kTrackFindEdgeByKey || code == kTrackFindOtherEdgeByKey) {
    return m_pCanvas->SendMessage(WM_TRACK_EDGE_QUERY, wParam, lParam);
  }
  if (code != kTrackMarkObject || !m_pObject || m_pObject->GetObjectShape() != SHAPE_ATSEDGE) return 0;
  auto* links = m_pObject->Link();
  if (!links) return 0;
  const int count = static_cast<int>(links->GetSize());
  CBaseObj* ends[2] = {nullptr, nullptr};
  for (int i = 0; i < count; ++i) {
    STRUCT_LINKINFO& entry = links->GetAt(i);
    // SendMessage returns after the canvas has handled the request, so passing the address of the
    // entry, and later of the local arrow, is valid for the whole call.
    auto* found = reinterpret_cast<CBaseObj*>(
        m_pCanvas->SendMessage(WM_TRACK_EDGE_QUERY, kTrackMarkObject, reinterpret_cast<LPARAM>(&entry)));
    // Links past the second are still sent to the canvas, but their results are dropped; with
    // three links no arrow follows, since that needs a count of exactly 2.
    if (i < 2) ends[i] = found;
  }
  // An arrow needs both ends: a node that was not found has no point to draw from.
  if (count == 2 && ends[0] && ends[1]) {
    CTrackArrow arrow;
    // The low byte of lParam selects the arrow kind: 0x0102 gives 2.
    arrow.kind = static_cast<BYTE>(lParam & 0xFF);
    const CFPoint first = ends[0]->GetObjectRect().CenterPoint();
    const CFPoint second = ends[1]->GetObjectRect().CenterPoint();
    arrow.first = FPOINT{first.x, first.y};
    arrow.second = FPOINT{second.x, second.y};
    m_pCanvas->SendMessage(WM_TRACK_EDGE_QUERY, static_cast<WPARAM>(kTrackDrawArrow), reinterpret_cast<LPARAM>(&arrow));
  }
  return 0;
}

// The canvas's double click ----------------------------------------------------------------------------

int RunObjectPropertyDialog(CViewWnd* canvas, CBaseObj* first, CEasyList* objects) {
  CObjectPropertyDlg dialog(first, canvas);
  // An empty or null list leaves the dialog in single-object mode, where OK writes to first alone.
  if (objects && objects->GetListLen() > 0) {
    // The list and the mode are set before DoModal because the pages are created and initialised
    // inside it.
    dialog.m_ObjList.AddList(objects);
    dialog.m_bListMode = 1;
  }
  return static_cast<int>(dialog.DoModal());
}
