// The window management dialog (214) over the project's window records and the editing view's
// canvases, and the canvas dialogs the editor installs.
#include "Drafton/WindowManageDlg.h"

#include <cstdlib>

#include "Drafton/CanvasDialogs.h"
#include "Drafton/DraftonApp.h"
#include "Drafton/DraftonDoc.h"
#include "Drafton/DraftonView.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/EditorDialogs.h"
#include "Drafton/MainFrm.h"
#include "Drafton/NamedViews.h"
#include "Drafton/ProjectGraph.h"
#include "Drafton/Replace.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/WindowManager.h"
#include "afxmenu.h"
#include "app_ids.h"
#include "compat/gbk.h"
#include "compat/whole_number.h"

namespace {

// Drives a modal dialog that lists the project's window records as a tree and opens, closes,
// edits, renames or deletes the window behind the selected item. Each tree item carries an index
// into m_Nodes, which holds the record number and file name. A selection change turns that name
// into m_nCurRecord and m_nCurCanvas, and the button handlers act on those two indices. m_bClosed
// mirrors the open and close buttons. Since windows can vanish while the dialog runs, the view
// repairs the frame's current canvas afterwards. The last part plugs dialogs into the canvas's
// hooks.
constexpr char kGraphFolder[] = "\\graph\\";
constexpr int kImageCount = 11;
// Far past any screen, and well inside an int.
constexpr int kCornerReach = 1000000;

CDraftonApp* App() { return static_cast<CDraftonApp*>(AfxGetApp()); }

// Null when there is no main window or it is of another class: the run-time check comes before the
// cast.
CMainFrame* MainFrame() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && main->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(main) : nullptr;
}

// Needs a document: g_pDoc is dereferenced unchecked here, whereas Record() below tests it first
// and answers null.
CProjectWindows& TheProject() { return g_pDoc->Project(); }

STRUCT_WNDINFO* Record(int i) { return g_pDoc != nullptr ? TheProject().Record(i) : nullptr; }

// The field's size goes in as the limit, so a path that fills szPath with no terminator is not
// read past its end.
std::string PathOf(const STRUCT_WNDINFO* r) {
  return std::string(r->szPath, gbk::FieldLength(r->szPath, sizeof r->szPath));
}

// The file name less its last four characters (its ".svm").
std::string WindowNameOf(const std::string& fileName) {
  // "main.svm" gives "main". The extension itself is not checked, and a name of four characters or
  // fewer gives an empty string.
  return fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

// The tree's pictures: root, folder, selected folder, then the four window states at 7 to 10.
void MakeImages(CImageList& images) {
  images.Create(16, 16, ILC_COLOR24 | ILC_MASK, kImageCount, 1);
  CClientDC screen(nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap strip;
  strip.CreateCompatibleBitmap(&screen, 16 * kImageCount, 16);
  CBitmap* old = dc.SelectObject(&strip);
  const COLORREF mask = RGB(0, 255, 0);
  // Everything starts in the mask colour, so the border around each face and the unused cells 3 to
  // 6 come out transparent.
  dc.FillSolidRect(0, 0, 16 * kImageCount, 16, mask);
  const COLORREF faces[kImageCount] = {RGB(0, 0, 128),   RGB(224, 192, 64), RGB(255, 224, 96), 0, 0, 0, 0,
                                       RGB(160, 160, 160), RGB(96, 96, 192),  RGB(0, 160, 0), RGB(0, 96, 224)};
  for (int i = 0; i < kImageCount; ++i) {
    if (i >= 3 && i <= 6) continue;
    CRect face(i * 16 + 2, 3, i * 16 + 14, 13);
    dc.FillSolidRect(face, faces[i]);
    dc.Draw3dRect(face, RGB(0, 0, 0), RGB(0, 0, 0));
  }
  // The strip must leave the DC before Add: a bitmap still selected into a DC cannot be handed to
  // an image list.
  dc.SelectObject(old);
  images.Add(&strip, mask);
}

}  // namespace

BEGIN_MESSAGE_MAP(CWindowManageDlg, CDialog)
ON_NOTIFY(TVN_SELCHANGED, IDC_WM_TREE, OnTreeSelChanged)
ON_NOTIFY(NM_RCLICK, IDC_WM_TREE, OnTreeRClick)
ON_NOTIFY(NM_CLICK, IDC_WM_TREE, OnTreeAccept)
ON_NOTIFY(NM_KILLFOCUS, IDC_WM_TREE, OnTreeAccept)
ON_BN_CLICKED(IDC_WM_OPEN, OnOpenWindow)
ON_BN_CLICKED(IDC_WM_CLOSE, OnCloseWindow)
ON_BN_CLICKED(IDC_WM_MODIFY, OnModify)
ON_BN_CLICKED(IDC_WM_DELETE, OnDelete)
ON_BN_CLICKED(IDC_WM_EXIT, OnExit)
ON_BN_CLICKED(IDC_WM_INIT_YES, OnInitYes)
ON_BN_CLICKED(IDC_WM_INIT_NO, OnInitNo)
ON_BN_CLICKED(IDC_WM_REPLACE, OnReplace)
ON_BN_CLICKED(IDC_WM_OVERLAY, OnOverlay)
ON_BN_CLICKED(IDC_WM_POPUP, OnPopup)
ON_COMMAND(IDM_RENAME_WND_FILE, OnRenameFile)
END_MESSAGE_MAP()

CWindowManageDlg::CWindowManageDlg(CWnd* pParent) : CDialog(IDD_WINDOW_MANAGE, pParent) {}

// Null without a document, so callers test the result before touching canvases.
CDraftonView* CWindowManageDlg::View() { return g_pDoc != nullptr ? g_pDoc->GetDraftonView() : nullptr; }

// Only the tree and the text fields are exchanged here. The option buttons are set by ShowRecord
// and CloseCanvas, so UpdateData does not touch them.
void CWindowManageDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WM_TREE, m_Tree);
  DDX_Text(pDX, IDC_WM_X1, m_strX1);
  DDX_Text(pDX, IDC_WM_Y1, m_strY1);
  DDX_Text(pDX, IDC_WM_X2, m_strX2);
  DDX_Text(pDX, IDC_WM_Y2, m_strY2);
  DDX_Text(pDX, IDC_WM_FILE, m_strFile);
  DDX_Text(pDX, IDC_WM_ZOOM, m_strZoom);
}

BOOL CWindowManageDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches m_Tree to its control, so the tree can only
  // be filled after it.
  CDialog::OnInitDialog();
  m_Nodes.clear();
  FillTree();
  // No canvas has index -1, so this just puts the buttons and m_bClosed into the closed state.
  CloseCanvas(-1, true);
  EnableModify(false);
  return FALSE;
}

// The item stores an index, not a pointer, because push_back may move the nodes. For the same
// reason entries are not erased one by one: OnDelete marks a node with record -1, and only a
// refill empties the list.
void CWindowManageDlg::SetNodeData(HTREEITEM item, int record, const std::string& name) {
  m_Nodes.push_back(Node{record, name});
  m_Tree.SetItemData(item, static_cast<DWORD_PTR>(m_Nodes.size() - 1));
}

// A window shown at start gives 10 open and 8 closed; any other gives 9 open and 7 closed. A
// negative or unknown record counts as not shown at start.
int CWindowManageDlg::ImageFor(int record, bool open) const {
  const STRUCT_WNDINFO* r = record >= 0 ? Record(record) : nullptr;
  const bool init = r != nullptr && r->nInitShow != 0;
  return init ? (open ? 10 : 8) : (open ? 9 : 7);
}

// Rebuilds the tree from the records. With project "plant", "\graph\area\main.svm" becomes folder
// "area" under the root with leaf "main.svm". In "\graph\plant\main.svm" the folder search starts
// at the root, whose text is the project name, so it matches the root itself and the window hangs
// directly under it.
void CWindowManageDlg::FillTree() {
  // The pictures are made once and kept, so a refill reuses them.
  if (m_Images.GetSafeHandle() == nullptr) MakeImages(m_Images);
  m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);
  m_Tree.DeleteAllItems();
  m_Nodes.clear();
  CDraftonApp* app = App();
  HTREEITEM root = m_Tree.InsertItem(app->m_szProjectName, 0, 0, TVI_ROOT, TVI_LAST);
  SetNodeData(root, -1, app->m_szProjectName);
  const std::vector<STRUCT_WNDINFO*> records = TheProject().Records();
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string path = PathOf(records[i]);
    // The prefix is 7 characters without its terminator. A path no longer than that has no file
    // part, and one outside the folder is skipped; i still counts it, so the stored numbers stay
    // true record indices.
    if (path.size() <= sizeof kGraphFolder - 1 ||
        gbk::CompareNoCase(path.substr(0, sizeof kGraphFolder - 1), kGraphFolder) != 0) {
      continue;
    }
    std::vector<std::string> parts = gbk::SplitBackslash(path.substr(sizeof kGraphFolder - 1));
    if (parts.empty() || parts.back().empty()) continue;
    HTREEITEM parent = root;
    for (size_t p = 0; p + 1 < parts.size(); ++p) {
      // A folder is looked up in the whole tree, not only under its parent.
      HTREEITEM folder = FindItem(root, parts[p].c_str());
      if (folder == nullptr) {
        // Folders go in at the front and windows at the end, so within one parent the folders stay
        // above the windows.
        folder = m_Tree.InsertItem(parts[p].c_str(), 1, 2, parent, TVI_FIRST);
        SetNodeData(folder, -1, parts[p]);
      }
      parent = folder;
    }
    const std::string& file = parts.back();
    const bool open = TheProject().FindCanvas(WindowNameOf(file).c_str()) >= 0;
    const int image = ImageFor(static_cast<int>(i), open);
    HTREEITEM item = m_Tree.InsertItem(file.c_str(), image, image, parent, TVI_LAST);
    SetNodeData(item, static_cast<int>(i), file);
  }
  m_Tree.Expand(root, TVE_EXPAND);
}

// Depth first, the start item included, ignoring letter case. It compares the visible text, so it
// can return a folder as well as a window; ItemOfRecord finds windows only.
HTREEITEM CWindowManageDlg::FindItem(HTREEITEM start, const char* name) {
  if (start == nullptr || name == nullptr) return nullptr;
  if (gbk::CompareNoCase(m_Tree.GetItemText(start).operator LPCTSTR(), name) == 0) return start;
  for (HTREEITEM child = m_Tree.GetChildItem(start); child != nullptr; child = m_Tree.GetNextSiblingItem(child)) {
    if (HTREEITEM found = FindItem(child, name)) return found;
  }
  return nullptr;
}

// Matches the name kept in m_Nodes, letter case included, and passes over nodes with record -1:
// the root, folders and deleted windows. An empty tree pushes a null root, which the loop skips.
HTREEITEM CWindowManageDlg::ItemOfRecord(const std::string& fileName) {
  std::vector<HTREEITEM> stack{m_Tree.GetRootItem()};
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    if (item == nullptr) continue;
    const size_t node = static_cast<size_t>(m_Tree.GetItemData(item));
    if (node < m_Nodes.size() && m_Nodes[node].record >= 0 && m_Nodes[node].name == fileName) return item;
    for (HTREEITEM child = m_Tree.GetChildItem(item); child != nullptr; child = m_Tree.GetNextSiblingItem(child)) {
      stack.push_back(child);
    }
  }
  return nullptr;
}

bool CWindowManageDlg::SelectWindowItem(const char* fileName) {
  HTREEITEM item = fileName ? ItemOfRecord(fileName) : nullptr;
  // With no window of exactly that name, the visible text is tried without regard to case.
  if (item == nullptr) item = fileName ? FindItem(m_Tree.GetRootItem(), fileName) : nullptr;
  if (item == nullptr) return false;
  if (m_Tree.GetSelectedItem() == item) {
    // Selecting the item that is already selected sends no change notification, so the handler is
    // called directly to refresh the fields.
    LRESULT result = 0;
    OnTreeSelChanged(nullptr, &result);
  } else {
    m_Tree.SelectItem(item);
  }
  return true;
}

void CWindowManageDlg::EnableModify(bool on) {
  if (CWnd* modify = GetDlgItem(IDC_WM_MODIFY)) modify->EnableWindow(on ? TRUE : FALSE);
}

// Both indices come from the name, because positions shift when records are deleted or canvases
// closed. A canvas index below 0 means the window is not open.
void CWindowManageDlg::SelectRecord(const std::string& name) {
  m_nCurRecord = TheProject().FindRecord(name.c_str(), 1);
  m_nCurCanvas = TheProject().FindCanvas(WindowNameOf(name).c_str());
}

// The node's record number only tells windows from folders; the current record is looked up afresh
// by name.
void CWindowManageDlg::OnTreeSelChanged(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  HTREEITEM item = m_Tree.GetSelectedItem();
  if (item == nullptr) return;
  const size_t node = static_cast<size_t>(m_Tree.GetItemData(item));
  if (node >= m_Nodes.size()) return;
  // Folders and the root select no record.
  if (m_Nodes[node].record < 0) {
    m_nCurRecord = m_nCurCanvas = -1;
  } else {
    SelectRecord(m_Nodes[node].name);
  }
  // After a click on a folder the fields keep the last window's values, but the index of -1 makes
  // modify and delete refuse to act.
  if (m_nCurRecord >= 0) {
    m_strCurFile = m_Nodes[node].name.c_str();
    ShowRecord(m_nCurRecord);
    CloseCanvas(m_nCurCanvas, true);
  }
  // Must follow the CloseCanvas call, which disables the button when it finds a canvas.
  EnableModify(m_nCurCanvas >= 0);
}

// Copies the record into the members and the controls. The second pair of fields holds the right
// and bottom edges, not a width and height.
void CWindowManageDlg::ShowRecord(int record) {
  const STRUCT_WNDINFO* r = Record(record);
  if (r == nullptr) return;
  m_nInitShow = r->nInitShow ? 1 : 0;
  CheckDlgButton(IDC_WM_INIT_YES, m_nInitShow ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_WM_INIT_NO, m_nInitShow ? BST_UNCHECKED : BST_CHECKED);
  m_nStyle = r->nStyle;
  // A style other than 0, 1 or 2 leaves all three buttons clear, while m_nStyle keeps the value
  // for OnModify to write back.
  CheckDlgButton(IDC_WM_REPLACE, r->nStyle == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_WM_OVERLAY, r->nStyle == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_WM_POPUP, r->nStyle == 2 ? BST_CHECKED : BST_UNCHECKED);
  m_strX1.Format("%d", r->rect.left);
  m_strY1.Format("%d", r->rect.top);
  m_strX2.Format("%d", r->rect.right);
  m_strY2.Format("%d", r->rect.bottom);
  m_strFile = PathOf(r).c_str();
  m_strZoom = r->nZoom ? "是" : "否";
  // The text members reach the screen only through this call.
  UpdateData(FALSE);
}

// Does two jobs. With showOnly it just sets the buttons and m_bClosed from the canvas's state;
// otherwise it offers to save and then removes the window. A missing canvas counts as closed and
// gives true. False means that nothing was closed, and the caller must put its buttons back.
bool CWindowManageDlg::CloseCanvas(int canvasIndex, bool showOnly) {
  CDraftonView* view = View();
  if (view == nullptr) return false;
  CViewWnd* canvas = canvasIndex >= 0 ? view->GetCanvas(canvasIndex) : nullptr;
  if (canvas == nullptr) {
    CheckDlgButton(IDC_WM_CLOSE, BST_CHECKED);
    CheckDlgButton(IDC_WM_OPEN, BST_UNCHECKED);
    m_bClosed = 1;
    return true;
  }
  if (showOnly) {
    // A canvas that exists but is hidden reads as closed.
    const bool shown = canvas->IsShown() != 0;
    CheckDlgButton(IDC_WM_OPEN, shown ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_WM_CLOSE, shown ? BST_UNCHECKED : BST_CHECKED);
    m_bClosed = shown ? 0 : 1;
    EnableModify(false);
    return true;
  }
  if (m_nCurCanvas < 0) return false;
  // Answering no goes straight to the removal below, and the edits are lost with the window.
  if (MessageBox("是否需要保存?", "提示", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    // Saving a display needs the edit right; a refused or failed save keeps the window and its edits.
    if (!g_EditorDefaults.CheckEditRight(0)) {
      AfxMessageBox("您无权限保存编辑过的图形画面!", MB_ICONEXCLAMATION);
      return false;
    }
    CDraftonApp* app = App();
    // The record is found from the canvas itself, so the save goes to the file of the window being
    // closed.
    const int k = TheProject().RecordOfCanvas(canvas);
    STRUCT_WNDINFO* record = k >= 0 ? Record(k) : nullptr;
    if (record == nullptr || !g_pDoc->SaveWndGraph(record->szPath, canvasIndex, k)) return false;
    app->SetMainTitle(app->m_szSingleFile[0] != '\0' ? app->m_szSingleFile : app->m_szProjectPath);
  }
  // Reached only after a no or a successful save. m_nCurCanvas still holds the old index here;
  // OnCloseWindow clears it.
  view->RemoveWindow(canvasIndex);
  EnableModify(false);
  return true;
}

// Returns 1 and sets m_nCurCanvas on success. On failure it returns 0 and leaves m_nCurCanvas as
// it was.
int CWindowManageDlg::OpenWindow(int record) {
  CDraftonView* view = View();
  STRUCT_WNDINFO* r = Record(record);
  if (view == nullptr || r == nullptr || g_pDoc == nullptr) return 0;
  // The new window takes the index just past the last canvas: with three open, 0 to 2, it gets 3.
  // The display is loaded under that index first and the canvas is then created for the same
  // index, so both calls must use the same n.
  const int n = view->CanvasCount();
  // A display left beyond the canvases never carries into this window.
  TheProject().DropDisplaysFrom(n);
  if (!g_pDoc->OpenWndGraph(r->szPath, n)) {
    view->RemoveWindow(n);
    return 0;
  }
  if (!view->CreateViewWnd(n, CRect(r->rect), r, 1, r->nZoom, r->nPanOnly, r->nStyle)) {
    AfxMessageBox("创建新窗口失败", MB_ICONEXCLAMATION);
    view->RemoveWindow(n);
    return 0;
  }
  view->ShowWindow(SW_SHOW);
  m_nCurCanvas = n;
  return 1;
}

void CWindowManageDlg::OnOpenWindow() {
  // A click on the open button of a window already open does nothing, which prevents a second
  // canvas for it.
  if (m_bClosed == 0) return;
  if (m_nCurRecord < 0) {
    AfxMessageBox("未选择任何窗口!");
    return;
  }
  if (!OpenWindow(m_nCurRecord)) {
    // Opening failed, so the buttons and m_bClosed go back to closed.
    CloseCanvas(-1, true);
    return;
  }
  if (HTREEITEM item = ItemOfRecord(m_strCurFile.operator LPCTSTR())) {
    // The picture is changed in place; refilling the tree would lose the selection.
    const int image = ImageFor(m_nCurRecord, true);
    m_Tree.SetItemImage(item, image, image);
  }
  CheckDlgButton(IDC_WM_OPEN, BST_CHECKED);
  CheckDlgButton(IDC_WM_CLOSE, BST_UNCHECKED);
  EnableModify(true);
  m_bClosed = 0;
}

void CWindowManageDlg::OnCloseWindow() {
  if (m_bClosed == 1) return;
  if (m_nCurRecord < 0 || m_nCurCanvas < 0) {
    AfxMessageBox("未选择任何窗口!");
    UpdateData(FALSE);
    return;
  }
  // False here means a refused or failed save.
  if (!CloseCanvas(m_nCurCanvas, false)) {
    // Still open: the radios say so again.
    CheckDlgButton(IDC_WM_OPEN, BST_CHECKED);
    CheckDlgButton(IDC_WM_CLOSE, BST_UNCHECKED);
    return;
  }
  if (HTREEITEM item = ItemOfRecord(m_strCurFile.operator LPCTSTR())) {
    const int image = ImageFor(m_nCurRecord, false);
    m_Tree.SetItemImage(item, image, image);
  }
  CheckDlgButton(IDC_WM_CLOSE, BST_CHECKED);
  CheckDlgButton(IDC_WM_OPEN, BST_UNCHECKED);
  // The index must go with the canvas, or a later command could reach whichever window holds that
  // number next.
  m_nCurCanvas = -1;
  m_bClosed = 1;
}

// Applies the typed corners, style and start option to the record and to its open canvas. It needs
// both, and nothing in the record changes until all four numbers have been read.
void CWindowManageDlg::OnModify() {
  UpdateData(TRUE);
  STRUCT_WNDINFO* r = m_nCurRecord >= 0 ? Record(m_nCurRecord) : nullptr;
  if (r == nullptr) {
    AfxMessageBox("没有选中任何窗口");
    return;
  }
  CDraftonView* view = View();
  CViewWnd* canvas = view && m_nCurCanvas >= 0 ? view->GetCanvas(m_nCurCanvas) : nullptr;
  if (canvas == nullptr) {
    AfxMessageBox("窗口未打开,不能保存");
    return;
  }
  // Each corner is read whole before the record changes: "12a" is no coordinate, never 12.
  int corner[4] = {};
  const CString* typed[4] = {&m_strX1, &m_strY1, &m_strX2, &m_strY2};
  for (int i = 0; i < 4; ++i) {
    if (!compat::ParseWholeNumber(static_cast<LPCSTR>(*typed[i]), corner[i], -kCornerReach, kCornerReach)) {
      AfxMessageBox("窗口坐标必须是整数!");
      return;
    }
  }
  r->nStyle = static_cast<int16_t>(m_nStyle);
  r->rect = CRect(corner[0], corner[1], corner[2], corner[3]);
  CRect shown(r->rect);
  // The record keeps unscrolled coordinates while the canvas is placed relative to the scrolled
  // view. A left edge of 300 with a horizontal scroll of 100 puts the canvas at 200.
  shown.OffsetRect(-view->m_nHScrollPos, -view->m_nVScrollPos);
  canvas->MoveWindow(shown, TRUE);
  // The tree picture depends on this flag, so it is renewed only when the flag changes. The window
  // is known to be open here, so the picture becomes 10 or 9.
  if (m_nInitShow != r->nInitShow) {
    r->nInitShow = m_nInitShow;
    if (HTREEITEM item = ItemOfRecord(m_strCurFile.operator LPCTSTR())) {
      const int image = ImageFor(m_nCurRecord, true);
      m_Tree.SetItemImage(item, image, image);
    }
  }
  g_pDoc->SetModifiedFlag(TRUE);
  canvas->AttachWndMap(m_nCurCanvas);
}

// Unlike closing, deleting removes an open canvas without offering to save it; the one question
// asked covers both.
void CWindowManageDlg::OnDelete() {
  UpdateData(TRUE);
  if (MessageBox("真的要删除吗?", "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  STRUCT_WNDINFO* r = m_nCurRecord >= 0 ? Record(m_nCurRecord) : nullptr;
  if (r == nullptr) {
    AfxMessageBox("没有选中任何窗口");
    return;
  }
  CDraftonView* view = View();
  if (view == nullptr) return;
  if (m_nCurCanvas >= 0 && view->GetCanvas(m_nCurCanvas) != nullptr) view->RemoveWindow(m_nCurCanvas);
  // Kept in a local because deleting the selected tree item can move the selection and run
  // OnTreeSelChanged, which overwrites m_nCurRecord before the renumbering below.
  const int deleted = m_nCurRecord;
  TheProject().DeleteRecord(deleted);
  if (HTREEITEM item = ItemOfRecord(m_strCurFile.operator LPCTSTR())) m_Tree.DeleteItem(item);
  // Later records moved up by one.
  for (Node& node : m_Nodes) {
    // Deleting record 2 turns its node to -1, 3 into 2 and 4 into 3; 0, 1 and the -1 of folders
    // stay.
    if (node.record == deleted) node.record = -1;
    else if (node.record > deleted) --node.record;
  }
  // The project file must follow, or it would keep naming the deleted window.
  g_pDoc->SetModifiedFlag(TRUE);
  // Cleared last, so a selection that moved during the deletion does not remain the current
  // record.
  m_nCurRecord = m_nCurCanvas = -1;
  EnableModify(false);
}

void CWindowManageDlg::OnTreeAccept(NMHDR*, LRESULT* pResult) {
  // Zero lets the tree carry on with its normal handling of the click or the loss of focus.
  if (pResult) *pResult = 0;
}

// Acts on the selected item, not on the one under the pointer. m_strSelText is set here for
// OnRenameFile, which runs from the menu command.
void CWindowManageDlg::OnTreeRClick(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  HTREEITEM item = m_Tree.GetSelectedItem();
  if (item == nullptr) return;
  m_strSelText = m_Tree.GetItemText(item);
  const std::string text = m_strSelText.operator LPCTSTR();
  // Items without ".svm" in their text, such as most folders, get no menu.
  if (gbk::ToLower(text).find(".svm") == std::string::npos) return;
  SelectRecord(text);
  if (m_nCurCanvas >= 0) {
    AfxMessageBox("请关闭文件后再修改名称!");
    return;
  }
  if (m_nCurRecord < 0) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_WINDOW_MANAGE_MENU)) return;
  // The menu resource holds other popups too: take the one with the rename command.
  CMenu* popup = nullptr;
  for (int i = 0; popup == nullptr && i < static_cast<int>(menu.GetMenuItemCount()); ++i) {
    CMenu* sub = menu.GetSubMenu(i);
    // GetMenuState answers -1 for a command the popup does not contain.
    if (sub != nullptr && sub->GetMenuState(IDM_RENAME_WND_FILE, MF_BYCOMMAND) != static_cast<UINT>(-1)) popup = sub;
  }
  if (popup == nullptr) return;
  CPoint at;
  ::GetCursorPos(&at);
  // Without the foreground, a popup menu may stay up when the user clicks elsewhere.
  SetForegroundWindow();
  // The popup belongs to the local menu object, so it must be used before this function returns.
  // The chosen command arrives at this dialog as WM_COMMAND.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CWindowManageDlg::OnRenameFile() {
  CTextEditDlg1 input(4, this);
  input.m_strText = m_strSelText;
  if (input.DoModal() != IDOK) return;
  RenameSelected(input.m_strText.operator LPCTSTR());
}

// Renames the window last right-clicked or, if there was none, the current one. The file and the
// record are changed first; the tree and the members follow only on success.
bool CWindowManageDlg::RenameSelected(const char* newName) {
  const std::string old = m_strSelText.IsEmpty() ? std::string(m_strCurFile.operator LPCTSTR())
                                                 : std::string(m_strSelText.operator LPCTSTR());
  const int k = TheProject().FindRecord(old.c_str(), 1);
  STRUCT_WNDINFO* r = k >= 0 ? Record(k) : nullptr;
  if (r == nullptr || newName == nullptr) return false;
  HTREEITEM item = ItemOfRecord(old);
  if (!drafton::RenameProjectWindowFile(r, newName)) return false;
  if (item != nullptr) {
    m_Tree.SetItemText(item, newName);
    const size_t node = static_cast<size_t>(m_Tree.GetItemData(item));
    // The node's name must change with the label: ItemOfRecord and the selection handler look
    // windows up by it, and the old name no longer leads to a record.
    if (node < m_Nodes.size()) m_Nodes[node].name = newName;
  }
  if (m_strCurFile == old.c_str()) m_strCurFile = newName;
  m_strSelText = newName;
  return true;
}

// The editing view's command 32866, the application's menu and the canvas's F8 ------------------------

void CDraftonView::OpenWindowManager() {
  CWindowManageDlg dialog(AfxGetMainWnd());
  dialog.DoModal();
  // Closing or deleting in the dialog may have removed the canvas the frame points to.
  drafton::KeepCurrentCanvasValid(this);
}

namespace drafton {

void KeepCurrentCanvasValid(CDraftonView* view) {
  if (view == nullptr) return;
  // The current window never names a missing one.
  TheProject().MakeCurrent(TheProject().CurrentIndex());
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  CViewWnd* framed = frame->CurrentCanvas();
  // The frame's pointer may outlive its canvas, so it is checked against the project's list before
  // the frame goes on using it.
  if (framed != nullptr && TheProject().IndexOfCanvas(framed) < 0) {
    frame->ForgetCanvas(framed);
    framed = nullptr;
  }
  // A frame that lost its canvas takes the current one (the bars follow it).
  if (framed == nullptr) {
    if (CViewWnd* current = view->CurrentCanvas()) frame->AttachGraph(current);
  }
}

namespace {

int RunFind(CViewWnd* canvas, CVGGraph* display) {
  CChangeDialog dialog;
  dialog.m_pViewWnd = canvas;
  dialog.m_pGraph = display;
  return static_cast<int>(dialog.DoModal());
}

// The dialog can close the very canvas whose key opened it: it runs after the key has been handled.
int RunWindowManager(CViewWnd*) {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || main->GetSafeHwnd() == nullptr) return IDCANCEL;
  // Posting returns at once, so the IDOK below says nothing about what the user does in the
  // dialog.
  main->PostMessage(WM_COMMAND, IDM_WINDOW_MANAGE, 0);
  return IDOK;
}

// Both outputs are optional and are filled on cancel too. Only the early return for a canvas
// without a map leaves them untouched.
int RunNamedViews(CViewWnd* canvas, BOOL* changed, CFRect* view) {
  if (!canvas || !canvas->GetWndMap()) return IDCANCEL;
  CNamedViewManager manager(canvas);
  const int result = static_cast<int>(manager.DoModal());
  if (changed) *changed = manager.IsChanged() ? TRUE : FALSE;
  if (view) *view = manager.GetViewRect();
  return result;
}

}  // namespace

void InstallEditorCanvasDialogs() {
  // Starts from the set already installed, so entries not assigned here are kept. The named-views
  // dialog is added only where none is set; the other two are replaced.
  CCanvasDialogs dialogs = GetCanvasDialogs();
  dialogs.find = RunFind;
  dialogs.windowManager = RunWindowManager;
  if (!dialogs.namedViews) dialogs.namedViews = RunNamedViews;
  SetCanvasDialogs(dialogs);
}

}  // namespace drafton
