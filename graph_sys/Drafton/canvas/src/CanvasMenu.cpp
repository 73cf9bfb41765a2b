// The canvas's context menu (menu 168: the general popup on empty canvas, the popup of the
// object's kind on a selected object) and its view commands, and the cursor by tool.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Drafton/CanvasDialogs.h"
#include "Drafton/CanvasHost.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/EditorDialogs.h"
#include "CanvasTool.h"
#include "select/SelectTool.h"
#include "Drafton/ViewWnd.h"
#include "afxmenu.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/VGGraph.h"

namespace {

constexpr UINT kContextMenu = 168;
constexpr UINT kFullScreen = 32780;
constexpr UINT kPropertyBar = 32857;

constexpr int kBasicPopup = 1;  // "图元基本属性": the commands every kind shares
constexpr char kGeneralTitle[] = "常规";
constexpr char kBasicTitle[] = "图元基本属性";

// The context menu ------------------------------------------------------------------------------------

// The items' states come from the canvas's update rules, for every level of the menu: the canvas
// is not on the frame's command route, so no one else would ask them.
void UpdateMenuTree(CViewWnd* canvas, HMENU menu) {
  compat::UpdateMenuCommands(canvas, CMenu::FromHandle(menu), FALSE);
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) UpdateMenuTree(canvas, sub);
  }
}

// Under the pointer as a press would grab it: a line by its stroke, any other kind anywhere in its
// box (a value text or a table is hit by its box, not only by what it draws).
bool IsUnderPointer(CBaseObj* obj, CFPoint p) {
  if (obj->PtInObject(p)) return true;
  return dynamic_cast<CBaseLine*>(obj) == nullptr && obj->PtInPosition(p);
}

}  // namespace

// A right click on a selected object shows the popup of its kind, with the general popup as its
// first submenu ("常规") and the commands every kind shares as its second ("图元基本属性"); on
// empty canvas the general popup itself.
void CViewWnd::ShowContextMenu(CPoint point) {
  if (!m_hWnd) return;
  m_bTextPending = FALSE;
  m_GraphGUI.ClientToMap(&point, &m_MenuPoint);
  m_MenuTermId = 0;
  CBaseObj* clicked = nullptr;
  for (int i = 0; i < m_SelList.GetListLen() && !clicked; ++i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    if (IsUnderPointer(obj, m_MenuPoint)) clicked = obj;
  }
  HMENU menu = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(kContextMenu));
  if (!menu) return;
  HMENU general = ::GetSubMenu(menu, 0);
  const int kind = clicked ? ObjectPopupOf(clicked) : 0;
  HMENU shown = ::GetSubMenu(menu, kind);
  if (!general || !shown) {
    ::DestroyMenu(menu);
    return;
  }
  CCanvasHost* host = GetCanvasHost();
  ::CheckMenuItem(general, kFullScreen, MF_BYCOMMAND | (host && host->IsFullScreen() ? MF_CHECKED : MF_UNCHECKED));
  ::CheckMenuItem(general, kPropertyBar,
                  MF_BYCOMMAND | (host && host->IsPropertyBarVisible() ? MF_CHECKED : MF_UNCHECKED));
  // The submenus put in front are borrowed from the menu: taken out again before it is destroyed.
  int borrowed = 0;
  if (kind != 0) {
    ::InsertMenu(shown, 0, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(general), kGeneralTitle);
    ++borrowed;
    if (kind != kBasicPopup) {
      ::InsertMenu(shown, borrowed, MF_BYPOSITION | MF_POPUP | MF_STRING,
                   reinterpret_cast<UINT_PTR>(::GetSubMenu(menu, kBasicPopup)), kBasicTitle);
      ++borrowed;
    }
    ::InsertMenu(shown, borrowed, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  }
  UpdateMenuTree(this, shown);
  CPoint screen = point;
  ClientToScreen(&screen);
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(shown, TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, 0, m_hWnd, nullptr));
  if (kind != 0) {
    ::DeleteMenu(shown, borrowed, MF_BYPOSITION);
    for (int i = borrowed - 1; i >= 0; --i) ::RemoveMenu(shown, static_cast<UINT>(i), MF_BYPOSITION);
  }
  ::DestroyMenu(menu);
  if (chosen) SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

void CViewWnd::OnEditOptions() {
  const int capacity = m_URCmdStack.GetCapacity();
  COptionDlg dialog(capacity, m_SelectRule, this);
  if (dialog.DoModal() != IDOK) return;
  if (dialog.m_nUndoDepth != capacity) m_URCmdStack.SetCapacity(std::max(1, dialog.m_nUndoDepth));
  m_SelectRule = dialog.m_nSelectMode;
  CRWCfgService().SaveEditorSet();
  CCanvasHost* host = GetCanvasHost();
  if (host) host->RedrawAllCanvases();
  RedrawAll();
}

void CViewWnd::OnSubDisplays() {
  CVGGraph* graph = GetWndMap();
  if (!graph) return;
  CChildGraphDlg dialog(this);
  for (int k = 0; k < 4; ++k) dialog.m_strChild[k] = graph->GetLinkedPicName(k);
  if (dialog.DoModal() != IDOK) return;
  bool changed = false;
  for (int k = 0; k < 4; ++k) {
    const CString before = graph->GetLinkedPicName(k);
    // Each field keeps at most 63 bytes and never half a double-byte character.
    graph->SetLinkedPicName(k, dialog.m_strChild[k]);
    if (graph->GetLinkedPicName(k) != before) changed = true;
  }
  // The entries are stored with the display: unmarked, they were lost at close.
  if (changed) MarkCanvasModified();
}

void CViewWnd::OnDrawStyle() {
  const CCanvasDialogs& dialogs = GetCanvasDialogs();
  if (!dialogs.drawStyle || dialogs.drawStyle(&g_EditorDefaults) != IDOK) return;
  CRWCfgService().SaveEditorSet();
}

void CViewWnd::OnNamedViews() {
  const CCanvasDialogs& dialogs = GetCanvasDialogs();
  if (!dialogs.namedViews) return;
  BOOL changed = FALSE;
  CFRect view(0, 0, 0, 0);
  const int result = dialogs.namedViews(this, &changed, &view);
  if (changed) {
    MarkCanvasModified();
    RefreshPropertyView();
  }
  if (result == IDOK) ShowViewExtent(&view);
}

void CViewWnd::OnFullScreen() {
  if (CCanvasHost* host = GetCanvasHost()) host->ToggleFullScreen();
}

void CViewWnd::OnPropertyBar() {
  if (CCanvasHost* host = GetCanvasHost()) host->TogglePropertyBar();
}

void CViewWnd::OnEditWindowScript(UINT id) {
  CVGGraph* graph = GetWndMap();
  const CCanvasDialogs& dialogs = GetCanvasDialogs();
  if (!graph || !dialogs.script) return;
  unsigned length = 0;
  const char* data = nullptr;
  switch (id) {
    case 33060: length = graph->GetScriptLenload(); data = graph->m_ScriptDataload; break;
    case 33062: length = graph->GetScriptLenrun(); data = graph->m_ScriptDatarun; break;
    case 33061: length = graph->GetScriptLenclose(); data = graph->m_ScriptDataclose; break;
    default: return;
  }
  CString text;
  if (length && data) text = CString(data, static_cast<int>(strnlen(data, length)));
  if (dialogs.script(&text) != IDOK) return;
  const unsigned n = static_cast<unsigned>(text.GetLength());
  // Rounded up to whole 8-byte blocks with room for the terminating zero.
  const unsigned size = n == 0 ? 0 : n / 8 * 8 + 8;
  std::vector<char> buffer(size + 1, 0);
  if (n) std::memcpy(buffer.data(), static_cast<const char*>(text), n);
  switch (id) {
    case 33060:
      graph->SetScriptLenload(size);
      if (size) graph->SetScriptDataload(buffer.data());
      break;
    case 33062:
      graph->SetScriptLenrun(size);
      if (size) graph->SetScriptDatarun(buffer.data());
      break;
    default:
      graph->SetScriptLenclose(size);
      if (size) graph->SetScriptDataclose(buffer.data());
      break;
  }
  MarkCanvasModified();
}

void CViewWnd::OnFind() {
  const CCanvasDialogs& dialogs = GetCanvasDialogs();
  if (dialogs.find) dialogs.find(this, GetWndMap());
}

void CViewWnd::ShowViewExtent(CFRect* rect) {
  if (!rect || !m_GraphGUI.GetAttachedMap()) return;
  CFRect view = *rect;
  view.NormalizeRect();
  if (!(view.Width() > 0) || !(view.Height() > 0)) return;
  m_GraphGUI.DrawMapExtent(view);
  Invalidate(FALSE);
  UpdateOverview();
}

void CViewWnd::SetSelectableTypes() {
  CRect area = ClearSelection();
  if (!area.IsRectEmpty()) RedrawRect(&area, FALSE);
  UpdateOverview();
  const CCanvasDialogs& dialogs = GetCanvasDialogs();
  if (dialogs.selectableKinds) dialogs.selectableKinds(&m_NoSelectShapes);
}

// The cursor ------------------------------------------------------------------------------------------

BOOL CViewWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (CurrentTool().Cursor()) return TRUE;
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

// Drawing and cycling ---------------------------------------------------------------------------------

void CViewWnd::ToggleOrthoDraw() { m_OrthoMode = m_OrthoMode == 2 ? 0 : 2; }

void CViewWnd::CycleSelect() {
  const int n = m_SelList.GetListLen();
  if (n == 0) return;
  CRect area(0, 0, 0, 0);
  for (int i = 0; i < n; ++i) area.UnionRect(&area, DeviceRect(static_cast<CBaseObj*>(m_SelList.GetNth(i))));
  int current = -1;
  if (n == 1) current = m_CycleList.Find(m_SelList.GetNth(0));
  else current = 0;
  for (int i = 0; i < n; ++i) {
    if (m_CycleList.Find(m_SelList.GetNth(i)) < 0) m_CycleList.AddLast(m_SelList.GetNth(i));
  }
  const int m = m_CycleList.GetListLen();
  if (m < 2) {
    m_CycleList.DelAll(nullptr);
    return;
  }
  m_SelList.DelAll(nullptr);
  for (int i = 0; i < m; ++i) static_cast<CBaseObj*>(m_CycleList.GetNth(i))->SetObjectStatus(OBJECT_STATUS_NORMAL);
  current = current + 1 >= m ? 0 : current + 1;
  auto* chosen = static_cast<CBaseObj*>(m_CycleList.GetNth(current));
  chosen->SetObjectStatus(OBJECT_STATUS_SELECTED);
  m_SelList.AddLast(chosen);
  CRect mine = DeviceRect(chosen);
  area.UnionRect(&area, &mine);
  area.InflateRect(8, 8);
  RedrawRect(&area, FALSE);
  UpdateOverview();
  RefreshPropertyView();
}

int CViewWnd::CanCycleSelect() { return m_SelList.GetListLen() > 1 || m_CycleList.GetListLen() > 1 ? 1 : 0; }

void CViewWnd::OnUpdateNewGroup(CCmdUI* ui) { ui->Enable(CanGroup(&m_SelList) ? TRUE : FALSE); }
