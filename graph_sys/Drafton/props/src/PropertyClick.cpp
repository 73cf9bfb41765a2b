// A click on the grid: the row under the pointer, a typed value still open applied first, then the
// editor of the row's label laid over its value cell.
#include <cstring>

#include "Drafton/PublicEdit.h"
#include "Drafton/controls/StyleCombos.h"
#include "Drafton/editors/InPlaceEditors.h"
#include "Drafton/props/PropertyKindRows.h"
#include "Drafton/props/PropertyRowTables.h"
#include "Drafton/props/PropertyView.h"
#include "EasyList.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"

namespace propview {
namespace {

using V = std::vector<int>;
// Shapes refused an editor on the 是否透明 row. The list is matched against the shape of the first
// selected object only.
const V kNoFill = {SHAPE_POLYLINE, SHAPE_ELLIPSEARC, SHAPE_IMAGE,       SHAPE_CLOCK,   SHAPE_LINKLINE,  SHAPE_PLUGIN,
                   SHAPE_ATS,      SHAPE_CONTAINER,  SHAPE_POINTDEVICE, SHAPE_BUSLINE, SHAPE_POWERLINE, SHAPE_BAR,
                   SHAPE_STATUS,   SHAPE_SIGN,       SHAPE_PIEGRP,      SHAPE_YAOKONG};
// Shared by the 背景位图 list and the 位图文件 button, so the two rows open and stay shut for the same
// shapes. It holds everything in kNoFill plus the text, measured value, terminal and real-time
// string shapes, so a shape added to kNoFill probably belongs here too.
const V kNoPicture = {SHAPE_POLYLINE, SHAPE_ELLIPSEARC, SHAPE_TEXT,  SHAPE_IMAGE,      SHAPE_CLOCK,
                      SHAPE_LINKLINE, SHAPE_PLUGIN,     SHAPE_ATS,   SHAPE_CONTAINER,  SHAPE_POINTDEVICE,
                      SHAPE_BUSLINE,  SHAPE_POWERLINE,  SHAPE_YAOCE, SHAPE_BAR,        SHAPE_STATUS,
                      SHAPE_SIGN,     SHAPE_PIEGRP,     SHAPE_TERM,  SHAPE_REALSTRING, SHAPE_YAOKONG};

// Both lists are taken by value and moved into the result, so callers can pass braces or a shared
// constant. buttonId is not set here, so a kEditButton row needs its second id from elsewhere.
RowEditor Make(EditorKind kind, int id, std::vector<CString> items = {}, V excluded = {}) {
  RowEditor editor;
  editor.kind = kind;
  editor.id = id;
  editor.items = std::move(items);
  editor.excluded = std::move(excluded);
  return editor;
}

}  // namespace

// Looks a row's label up by exact text and says which control edits it, under which id, with which
// list entries and for which shapes it is refused. Nothing is opened or changed here. A label that
// is renamed in the row tables must be renamed here as well, or it falls through to kClearRow and
// a click merely closes the open editor.
RowEditor EditorForLabel(const CString& label, int displayMode) {
  const std::vector<CString> yesNo = {"是", "否"};
  // The pointer borrows the label's own buffer, which lasts for the whole call. The comparison is
  // byte by byte, so the literals here and the labels have to share one encoding.
  const char* text = static_cast<LPCSTR>(label);
  auto is = [text](const char* other) { return std::strcmp(text, other) == 0; };
  if (displayMode) {
    // No entries are given, because the layer names belong to the open display; OpenEditor
    // recognises this id and fills them in.
    if (is("工作图层")) return Make(EditorKind::kList, propid::kListWorkLayer);
    // Both follow the window's zoom permission (saving and opening a display write it over them),
    // so the grid shows them and changes neither.
    if (is("可否缩放") || is("可否移动")) return Make(EditorKind::kNone, 0);
    if (is("使用背景色")) return Make(EditorKind::kList, propid::kListUseBackColor, yesNo);
    if (is("画面背景色")) return Make(EditorKind::kButton, propid::kButtonBackColor);
    if (is("使用背景位图")) return Make(EditorKind::kList, propid::kListUseBackBitmap, yesNo);
    if (is("背景位图文件")) return Make(EditorKind::kButton, propid::kButtonBackBitmap);
    if (is("位图显示方式")) return Make(EditorKind::kList, propid::kListBitmapMode, {"居中", "平铺", "拉伸"});
    if (is("线宽可变")) return Make(EditorKind::kList, propid::kListLineWidthVar, yesNo);
    // Display labels end here and never reach the object rows below, so a label used in both modes
    // may have a different editor in each.
    return Make(EditorKind::kClearRow, 0);
  }
  if (is("对象名称")) return Make(EditorKind::kEdit, propid::kEditName);
  if (is("对象可见")) return Make(EditorKind::kList, propid::kListVisible, yesNo);
  if (is("对象锁定")) return Make(EditorKind::kList, propid::kListLocked, yesNo);
  if (is("旋转角度")) {
    // The empty braces stand for the list entries an edit box does not have; they keep the shapes
    // in the fourth place.
    return Make(EditorKind::kEdit, propid::kEditAngle, {},
                {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_IMAGE, SHAPE_CLOCK, SHAPE_LINKLINE, SHAPE_PLUGIN, SHAPE_ATS,
                 SHAPE_BUSLINE, SHAPE_POWERLINE, SHAPE_BAR, SHAPE_PIEGRP, SHAPE_TERM, SHAPE_YAOKONG});
  }
  if (is("属性是否随层")) {
    return Make(EditorKind::kList, propid::kListFollowLayer, yesNo,
                {SHAPE_ATS, SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_BAR, SHAPE_STATUS, SHAPE_SIGN, SHAPE_PIEGRP});
  }
  if (is("边框线型"))
    return Make(EditorKind::kLineStyle, 0, {},
                {SHAPE_PLUGIN, SHAPE_ATS, SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_BAR, SHAPE_SIGN});
  // A real-time value text (271) is read from a display file without a frame, whatever its width.
  if (is("边框线宽"))
    return Make(EditorKind::kEdit, propid::kEditWidth, {},
                {SHAPE_PLUGIN, SHAPE_ATS, SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_BAR, SHAPE_SIGN, SHAPE_REALSTRING});
  // Unlike the line style and width rows, this list leaves out SHAPE_PLUGIN, so a plug-in still
  // gets its colour button.
  if (is("边框颜色"))
    return Make(EditorKind::kButton, propid::kButtonPenColor, {},
                {SHAPE_ATS, SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_BAR, SHAPE_SIGN});
  // The plain numbers are shape codes, compared with GetObjectShape() just as the named ones are.
  if (is("对象背景色")) {
    return Make(EditorKind::kButton, propid::kButtonBrushColor, {},
                {1, 2, 8, 13, 19, 21, 22, 257, 258, 259, 260, 265, 266, 267, 268, 270, 272});
  }
  // The entries run 否, 是, the reverse of yesNo. OpenEditor finds the current entry by its text, so
  // the order does not disturb what is selected at first.
  if (is("是否透明")) return Make(EditorKind::kList, propid::kListTransparent, {"否", "是"}, kNoFill);
  // The same codes as for 对象背景色 with 14, 263 and 271 added: those three may take a background
  // colour but no hatch.
  if (is("背景样式")) {
    return Make(EditorKind::kHatch, 0, {},
                {1, 2, 8, 13, 14, 19, 21, 22, 257, 258, 259, 260, 263, 265, 266, 267, 268, 270, 271, 272});
  }
  if (is("背景位图")) return Make(EditorKind::kList, propid::kListBrushBitmap, yesNo, kNoPicture);
  if (is("位图文件")) return Make(EditorKind::kButton, propid::kButtonBrushBitmap, {}, kNoPicture);
  if (is("热链接")) return Make(EditorKind::kButton, propid::kButtonHotLink);
  if (is("脚本链接")) return Make(EditorKind::kButton, propid::kButtonScript);
  return Make(EditorKind::kClearRow, 0);
}

// An empty list refuses no shape, which is how rows such as 对象名称 stay open to every object.
bool IsExcluded(const RowEditor& editor, int shape) {
  for (int s : editor.excluded) {
    if (s == shape) return true;
  }
  return false;
}

}  // namespace propview

// Calling CWnd's handler directly steps over the one in MFC's CView, which would make this view
// the active view of its frame.
int CPropertyView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

// Turns a click into an open editor: find the row, apply a typed value that is still open, make
// the row current, choose the editor by label, check the first object's shape, then hide, open and
// focus. The order matters, because applying may reload the rows, so label, cell and value are all
// read after it. m_nCurRow is -1 while no row is current.
void CPropertyView::OnLButtonDown(UINT flags, CPoint point) {
  CScrollView::OnLButtonDown(flags, point);
  int row = -1;
  int inValue = 0;
  // The pointer alone proves little, since CreateEditors keeps the object even when its window
  // could not be made; hence the test of m_hWnd before IsWindowVisible.
  const bool editOpen = m_pEditEditor && m_pEditEditor->m_hWnd && m_pEditEditor->IsWindowVisible();
  // The value is applied while m_nCurRow and the box still stand, and only then are both cleared.
  auto closeAll = [this](bool applyEdit) {
    if (applyEdit) OnInPlaceEditEnter(0, 0);
    m_nCurRow = -1;
    HideEditors();
    Invalidate(TRUE);
  };
  // A click beside the rows closes everything, and applies the box's text only if a row was
  // current and the box was showing.
  if (!HitTestRow(point.x, point.y, &row, &inValue)) {
    closeAll(m_nCurRow >= 0 && editOpen);
    return;
  }
  // A typed value still open is applied before the next row opens; its refresh reloads the rows.
  if (editOpen) OnInPlaceEditEnter(0, 0);
  // Moved on only after the apply above, which therefore still ran with the old row as the current
  // one.
  m_nCurRow = row;
  // The top row takes no editor in either mode, but it does become the current row.
  if (row == 0) {
    HideEditors();
    Invalidate(TRUE);
    return;
  }
  const int display = IsDisplayMode();
  // Labels and values are counted by index, rectangles by row. With objects selected the index is
  // one less: row 3 is index 2 there, but index 3 for a display.
  const int index = display ? row : row - 1;
  const CString label = GetRowLabel(index);
  if (label.IsEmpty()) return;
  CRect cell = GetRowRect(row, 1);
  // The editors are child windows placed in client coordinates, so the scroll offset is taken off:
  // a cell at 100 in a grid scrolled down by 40 is covered at 60.
  cell.OffsetRect(-GetScrollPosition());
  // The kind rows' editors depend on the first selected object and the selection.
  const propview::RowEditor editor =
      !display && index >= kFirstKindIndex
          ? propview::KindEditorForLabel(label, FirstSelected(), m_pSelList, GetRowValueText(index))
          : propview::EditorForLabel(label, display);
  // Only the kinds that open nothing are dealt with here; the rest go on to the shape check and
  // OpenEditor.
  switch (editor.kind) {
    case propview::EditorKind::kClearRow: {
      // Visibility is asked again because editOpen dates from before the apply, which may have
      // hidden the box; a value already applied and closed is then not applied twice.
      const bool stillOpen = m_pEditEditor && m_pEditEditor->m_hWnd && m_pEditEditor->IsWindowVisible();
      closeAll(stillOpen);
      return;
    }
    case propview::EditorKind::kNone:
      // A setting shown but not changed here: the row is current, no editor is open (a display
      // row leaves an open editor as it is).
      if (!display) HideEditors();
      Invalidate(TRUE);
      return;
    default:
      break;
  }
  // The first selected object alone decides whether the row can be edited, whatever else is
  // selected. Display rows carry no refused shapes and skip the test.
  if (!display && m_pSelList && m_pSelList->GetListLen() > 0) {
    auto* first = static_cast<CBaseObj*>(m_pSelList->GetNth(0));
    if (first && propview::IsExcluded(editor, first->GetObjectShape())) return;
  }
  // Hiding comes first because OpenEditor only adds entries to the list box and relies on the
  // reset done here; otherwise the last row's entries would remain in it.
  HideEditors();
  OpenEditor(editor, cell, GetRowValueText(index));
  FocusEditor(editor);
  Invalidate(TRUE);
}

// Picks the control OpenEditor has just shown for this kind. For a box with a button beside it the
// box gets the focus, so typing can start at once.
void CPropertyView::FocusEditor(const propview::RowEditor& editor) {
  CWnd* target = nullptr;
  switch (editor.kind) {
    case propview::EditorKind::kList: target = m_pListEditor; break;
    case propview::EditorKind::kEdit:
    case propview::EditorKind::kEditButton: target = m_pEditEditor; break;
    case propview::EditorKind::kButton: target = m_pButtonEditor; break;
    case propview::EditorKind::kLineStyle: target = static_cast<CWnd*>(m_pLineStyleEditor); break;
    case propview::EditorKind::kHatch: target = static_cast<CWnd*>(m_pHatchEditor); break;
    default: break;
  }
  // OpenEditor returns quietly when a control has no window, so the target may be missing or still
  // hidden here.
  if (!target || !target->m_hWnd || !target->IsWindowVisible()) return;
  target->SetFocus();
  // The value is selected whole, so a key typed replaces it and Delete clears it.
  if (target == m_pEditEditor) m_pEditEditor->SetSel(0, -1);
}

// Finds which editor a window handle belongs to, counting child windows too, since the focus may
// sit in a window inside a control rather than in the control itself.
CWnd* CPropertyView::EditorHolding(HWND hwnd) const {
  if (!hwnd) return nullptr;
  for (CWnd* editor : {static_cast<CWnd*>(m_pListEditor), static_cast<CWnd*>(m_pEditEditor),
                       static_cast<CWnd*>(m_pButtonEditor), static_cast<CWnd*>(m_pLineStyleEditor),
                       static_cast<CWnd*>(m_pHatchEditor)}) {
    if (editor && editor->m_hWnd && (editor->m_hWnd == hwnd || ::IsChild(editor->m_hWnd, hwnd))) return editor;
  }
  return nullptr;
}

// Catches Escape and Enter before they are dispatched to the control. Closing this way makes no
// call to OnInPlaceEditEnter, and returning TRUE uses the key up so that the control does not see
// it as well.
BOOL CPropertyView::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) {
    CWnd* editor = EditorHolding(msg->hwnd);
    // The dropped state is a combo box message, so the edit box and the button are not asked.
    // While a list is down the key is left to it: the first Escape folds the list, the second
    // closes the editor.
    const bool dropped = editor && editor != m_pEditEditor && editor != m_pButtonEditor &&
                         ::SendMessage(editor->m_hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // Enter in the edit box is the box's own (it applies on the key's release).
    const bool closes = msg->wParam == VK_ESCAPE || (editor != m_pEditEditor && editor != m_pButtonEditor);
    // Escape closes whichever editor has the key, while Enter closes only the list and style
    // controls. Enter on the "..." button passes through to the button.
    if (editor && editor->IsWindowVisible() && !dropped && closes) {
      m_nCurRow = -1;
      HideEditors();
      Invalidate(TRUE);
      return TRUE;
    }
  }
  return CScrollView::PreTranslateMessage(msg);
}

// Lays the control for the kind over the cell and loads it with the row's value. The cell must
// already be in client coordinates and the earlier editors hidden. A control without a window is
// passed over without a message.
void CPropertyView::OpenEditor(const propview::RowEditor& editor, const CRect& cell, const CString& value) {
  switch (editor.kind) {
    case propview::EditorKind::kList: {
      if (!m_pListEditor || !m_pListEditor->m_hWnd) return;
      // One list box serves every list row, so the id records which property it stands for at the
      // moment.
      m_pListEditor->m_nEditorId = editor.id;
      // The window is the selection field; its list drops to the height it was made with.
      m_pListEditor->MoveWindow(cell.left, cell.top, cell.Width(), cell.Height());
      m_pListEditor->ShowWindow(SW_SHOW);
      // A copy, because layer names may be added below while the row's description stays as it
      // was.
      std::vector<CString> items = editor.items;
      CString selected = value;
      if (editor.id == propid::kListWorkLayer && m_pGraph) {
        // Layer names straight from the display (a name may hold a comma); the work layer is the
        // item equal to its name, never one that merely starts with it.
        CEasyList* layers = m_pGraph->GetAllFeatureLayers();
        // Without a layer list the loop does not run, and empty places in it are skipped, so the
        // box may open with fewer entries or none.
        for (int i = 0; layers && i < layers->GetListLen(); ++i) {
          auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
          if (layer) items.emplace_back(layer->GetLayerName());
        }
        CFeatureLayer* work = m_pGraph->GetWorkLayer();
        selected = work ? CString(work->GetLayerName()) : CString();
      }
      for (const CString& item : items) m_pListEditor->AddString(item);
      // The list is made without CBS_SORT, so entry i of items is entry i of the control and the
      // index can go straight to SetCurSel. When no entry equals the value, nothing is selected.
      for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (std::strcmp(static_cast<LPCSTR>(items[i]), static_cast<LPCSTR>(selected)) == 0) {
          m_pListEditor->SetCurSel(i);
          break;
        }
      }
      return;
    }
    case propview::EditorKind::kEdit:
    case propview::EditorKind::kEditButton: {
      if (!m_pEditEditor || !m_pEditEditor->m_hWnd) return;
      // Beside a button the box takes the cell's left part, the button the square right of it.
      const bool button = editor.kind == propview::EditorKind::kEditButton && m_pButtonEditor && m_pButtonEditor->m_hWnd;
      // For a cell from 100 to 300 and a row height of 20, right is 280: the box covers 101 to 280
      // and the button 280 to 300. Without a usable button the box runs to 300.
      const int right = button ? cell.right - m_nRowHeight : cell.right;
      m_pEditEditor->m_nEditorId = editor.id;
      m_pEditEditor->MoveWindow(cell.left + 1, cell.top + 1, right - cell.left - 1, cell.Height() - 1);
      m_pEditEditor->ShowWindow(SW_SHOW);
      m_pEditEditor->SetWindowText(value);
      if (button) {
        // The pair carries two ids, one for the box and one for the button, so each reports its
        // own property.
        m_pButtonEditor->m_nEditorId = editor.buttonId;
        m_pButtonEditor->MoveWindow(right, cell.top + 1, m_nRowHeight, cell.Height() - 1);
        m_pButtonEditor->ShowWindow(SW_SHOW);
      }
      return;
    }
    case propview::EditorKind::kButton:
      if (!m_pButtonEditor || !m_pButtonEditor->m_hWnd) return;
      m_pButtonEditor->m_nEditorId = editor.id;
      // The button covers only a square at the right end of the cell, which leaves the row's value
      // readable beside it.
      m_pButtonEditor->MoveWindow(cell.right - m_nRowHeight, cell.top + 1, m_nRowHeight, cell.Height() - 1);
      m_pButtonEditor->ShowWindow(SW_SHOW);
      return;
    case propview::EditorKind::kLineStyle:
      // The style lists are told apart by number, 0 for lines and 1 for hatches. The current entry
      // comes from the grid's own m_LineStyle or m_BrushStyle, not from the row's text.
      ShowStyleList(0, cell, GetLineStyleName(m_LineStyle.m_style));
      return;
    case propview::EditorKind::kHatch:
      ShowStyleList(1, cell, GetHatchStyleName(m_BrushStyle.m_style));
      return;
    default:
      return;
  }
}
