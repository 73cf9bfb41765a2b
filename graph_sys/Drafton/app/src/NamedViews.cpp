// The view manager and the view attribute dialog.
#include "Drafton/NamedViews.h"

#include "Drafton/CanvasHost.h"
#include "Drafton/ViewWnd.h"
#include "afxcontrols.h"
#include "app_ids.h"
#include "compat/gbk.h"
#include "compat/dlg/data_exchange.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"
#include "graph/ViewMark.h"

namespace {
// Lets the user list, add, change and delete the named view rectangles of a display, and zoom to
// the chosen one. RunNamedViewManager opens the manager dialog, which opens the attribute dialog
// to edit one view's name and rectangle. The list box holds only names, so a mark is looked up by
// the selected text, and names are compared in the cut form the display stores. Edits go straight
// into the graph, and m_bChanged tells the caller to mark the display as modified.
CString Trimmed(const CString& text) {
  CString out = text;
  out.TrimLeft(" ");
  out.TrimRight(" ");
  return out;
}

// The name as the display keeps it: cut to its field without splitting a character.
CString StoredName(const char* name) {
  char field[VIEWMARK_NAME_SIZE] = {};
  gbk::CopyToField(field, sizeof field, name);
  return CString(field);
}
}  // namespace

// ------------------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CNamedViewAttribute, CDialog)
ON_BN_CLICKED(IDC_NV_PICK, OnPickCurrent)
END_MESSAGE_MAP()

CNamedViewAttribute::CNamedViewAttribute(CGraphGUI* gui, CWnd* pParent)
    : CDialog(IDD_VIEW_ATTRIBUTE, pParent), m_pGUI(gui) {}

void CNamedViewAttribute::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NV_NAME, m_strName);
  DDX_Text(pDX, IDC_NV_X, m_X);
  DDX_Text(pDX, IDC_NV_Y, m_Y);
  DDX_Text(pDX, IDC_NV_W, m_W);
  DDX_Text(pDX, IDC_NV_H, m_H);
}

BOOL CNamedViewAttribute::OnInitDialog() {
  ASSERT(m_pGUI != nullptr);
  return CDialog::OnInitDialog();
}

void CNamedViewAttribute::OnPickCurrent() {
  if (!m_pGUI) return;
  // Reads the controls first, because UpdateData(FALSE) below writes all fields back and would
  // otherwise overwrite a name just typed.
  UpdateData(TRUE);
  const CFRect r = m_pGUI->GetMapExtent();
  m_X = r.left;
  m_Y = r.top;
  m_W = r.Width();
  m_H = r.Height();
  UpdateData(FALSE);
}

// ------------------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CNamedViewManager, CDialog)
ON_LBN_SELCHANGE(IDC_NV_LIST, OnSelChange)
ON_BN_CLICKED(IDC_NV_ADD, OnAdd)
ON_BN_CLICKED(IDC_NV_MODIFY, OnModify)
ON_BN_CLICKED(IDC_NV_DELETE, OnDelete)
END_MESSAGE_MAP()

CNamedViewManager::CNamedViewManager(CViewWnd* canvas, CWnd* pParent)
    : CDialog(IDD_VIEW_MANAGER, pParent), m_pCanvas(canvas), m_pGraph(canvas ? canvas->GetWndMap() : nullptr) {}

void CNamedViewManager::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NV_MX, m_X);
  DDX_Text(pDX, IDC_NV_MY, m_Y);
  DDX_Text(pDX, IDC_NV_MW, m_W);
  DDX_Text(pDX, IDC_NV_MH, m_H);
}

// A null or empty name counts as taken, so callers refuse it. Other names are cut before the
// lookup, so two long names that differ only past the end of the field count as the same view.
bool CNamedViewManager::ViewExists(const char* name) {
  if (!name || !*name) return true;
  return m_pGraph && m_pGraph->GetVWMark(StoredName(name)) != nullptr;
}

BOOL CNamedViewManager::OnInitDialog() {
  CDialog::OnInitDialog();
  ASSERT(m_pCanvas != nullptr && m_pGraph != nullptr);
  SendDlgItemMessage(IDC_NV_LIST, LB_SETITEMHEIGHT, 0, 16);
  CEasyList* marks = m_pGraph ? m_pGraph->GetViewMarkList() : nullptr;
  for (int i = 0; marks && i < marks->GetListLen(); ++i) {
    auto* mark = static_cast<CViewMark*>(marks->GetNth(i));
    if (mark) SendDlgItemMessage(IDC_NV_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mark->Name()));
  }
  // On an empty list this selects nothing, and OnSelChange then sets the fields to zero.
  SendDlgItemMessage(IDC_NV_LIST, LB_SETCURSEL, 0);
  OnSelChange();
  return TRUE;
}

CString CNamedViewManager::SelectedName() {
  const int sel = static_cast<int>(SendDlgItemMessage(IDC_NV_LIST, LB_GETCURSEL));
  if (sel < 0) return CString();
  char name[256] = {};
  // LB_GETTEXT takes no buffer size, so the length is checked first. It leaves out the terminating
  // null: 255 bytes fit, 256 give an empty name.
  if (SendDlgItemMessage(IDC_NV_LIST, LB_GETTEXTLEN, sel) >= static_cast<LRESULT>(sizeof name)) return CString();
  SendDlgItemMessage(IDC_NV_LIST, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(name));
  return CString(name);
}

void CNamedViewManager::OnSelChange() {
  if (SendDlgItemMessage(IDC_NV_LIST, LB_GETCURSEL) < 0) {
    m_X = m_Y = m_W = m_H = 0;
    ShowFields();
    return;
  }
  CViewMark* mark = m_pGraph ? m_pGraph->GetVWMark(SelectedName()) : nullptr;
  // A selected name without a mark leaves the fields as they were.
  if (!mark) return;
  const CFRect r = mark->GetViewRect();
  m_X = r.left;
  m_Y = r.top;
  m_W = r.Width();
  m_H = r.Height();
  ShowFields();
}

void CNamedViewManager::OnAdd() {
  CNamedViewAttribute dlg(m_pCanvas->GetGraphGUI(), this);
  const CFRect r = m_pCanvas->GetGraphGUI()->GetMapExtent();
  dlg.m_X = r.left;
  dlg.m_Y = r.top;
  // The proposed rectangle keeps the canvas's left and top but is 2 units larger in each
  // direction: an extent of 100 by 80 is offered as 102 by 82.
  dlg.m_W = r.Width() + 2.0;
  dlg.m_H = r.Height() + 2.0;
  if (dlg.DoModal() != IDOK) return;
  const CString name = Trimmed(dlg.m_strName);
  if (name.IsEmpty()) {
    AfxMessageBox("视野名称不能为空!", MB_OK | MB_ICONSTOP);
    return;
  }
  if (ViewExists(name)) {
    AfxMessageBox("视野名称 " + StoredName(name) + " 已存在，不能添加!", MB_OK | MB_ICONINFORMATION);
    return;
  }
  CFRect rect(dlg.m_X, dlg.m_Y, dlg.m_X + dlg.m_W, dlg.m_Y + dlg.m_H);
  m_pGraph->AddVWMark(name, rect);
  m_bChanged = 1;
  // The list shows the name as the display keeps it (cut to its field).
  CEasyList* marks = m_pGraph->GetViewMarkList();
  // Takes the last mark of the list as the one just added; the typed name is the fallback if the
  // list is empty.
  auto* added = marks && marks->GetListLen() > 0 ? static_cast<CViewMark*>(marks->GetNth(marks->GetListLen() - 1)) : nullptr;
  const LRESULT at = SendDlgItemMessage(IDC_NV_LIST, LB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(added ? added->Name() : static_cast<LPCTSTR>(name)));
  // LB_ADDSTRING returns where the entry landed, which in a sorted list need not be the end.
  SendDlgItemMessage(IDC_NV_LIST, LB_SETCURSEL, at);
  OnSelChange();
}

void CNamedViewManager::OnDelete() {
  const int sel = static_cast<int>(SendDlgItemMessage(IDC_NV_LIST, LB_GETCURSEL));
  if (sel < 0) {
    m_X = m_Y = m_W = m_H = 0;
    ShowFields();
    return;
  }
  const CString name = SelectedName();
  if (AfxMessageBox("确实要删除视野 " + name + " 吗 ？", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  m_pGraph->RemoveVWMark(name);
  m_bChanged = 1;
  SendDlgItemMessage(IDC_NV_LIST, LB_DELETESTRING, sel);
  m_X = m_Y = m_W = m_H = 0;
  const int count = static_cast<int>(SendDlgItemMessage(IDC_NV_LIST, LB_GETCOUNT));
  if (count > 0) {
    // Deleting the entry also removes the selection, so a neighbour takes it: after entry 3 goes,
    // entry 2 is selected; after entry 0, the new entry 0.
    SendDlgItemMessage(IDC_NV_LIST, LB_SETCURSEL, sel > 0 ? sel - 1 : 0);
    OnSelChange();
  }
  ShowFields();
}

void CNamedViewManager::OnModify() {
  const int sel = static_cast<int>(SendDlgItemMessage(IDC_NV_LIST, LB_GETCURSEL));
  if (sel < 0) return;
  const CString oldName = SelectedName();
  CNamedViewAttribute dlg(m_pCanvas->GetGraphGUI(), this);
  dlg.m_strName = oldName;
  dlg.m_X = m_X;
  dlg.m_Y = m_Y;
  dlg.m_W = m_W;
  dlg.m_H = m_H;
  if (dlg.DoModal() != IDOK) return;
  const CString newName = Trimmed(dlg.m_strName);
  if (newName.IsEmpty()) return;
  // Compared in stored form, so a longer typed name that is cut down to the old one is no rename.
  const bool renamed = StoredName(newName) != oldName;
  if (!renamed && dlg.m_X == m_X && dlg.m_Y == m_Y && dlg.m_W == m_W && dlg.m_H == m_H) return;
  m_X = dlg.m_X;
  m_Y = dlg.m_Y;
  m_W = dlg.m_W;
  m_H = dlg.m_H;
  CViewMark* mark = m_pGraph->GetVWMark(oldName);
  if (!mark) {
    ShowFields();
    return;
  }
  // The rectangle is applied before the name is checked, so it is kept even when the new name is
  // already taken.
  mark->SetViewRect(GetViewRect());
  if (renamed) {
    if (ViewExists(newName)) {
      AfxMessageBox("视图名已存在, 名称修改失败!", MB_OK | MB_ICONINFORMATION);
    } else {
      mark->SetName(newName);
      SendDlgItemMessage(IDC_NV_LIST, LB_DELETESTRING, sel);
      // LB_INSERTSTRING does not sort, so the renamed entry keeps its index and sel still points
      // to it below.
      SendDlgItemMessage(IDC_NV_LIST, LB_INSERTSTRING, sel, reinterpret_cast<LPARAM>(mark->Name()));
    }
  }
  SendDlgItemMessage(IDC_NV_LIST, LB_SETCURSEL, sel);
  OnSelChange();
  m_bChanged = 1;
  ShowFields();
}

void RunNamedViewManager(CViewWnd* canvas) {
  if (!canvas || !canvas->GetWndMap()) return;
  CNamedViewManager manager(canvas);
  const INT_PTR result = manager.DoModal();
  // Edits are already in the graph at this point, so the display is marked modified even after a
  // cancel; only OK zooms the canvas.
  if (manager.IsChanged()) {
    if (CCanvasHost* host = GetCanvasHost()) host->SetModifiedFlag();
  }
  if (result == IDOK) canvas->ZoomToExtent(manager.GetViewRect());
}
