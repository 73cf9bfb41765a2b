// Applying what was chosen or typed in the grid's editors: the display head, the selected objects
// and the editor's defaults change, and each change is one undo step on the canvas.
#include <climits>
#include <cmath>
#include <cstring>

#include "Drafton/EditorDefaults.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/editors/InPlaceEditors.h"
#include "Drafton/props/PropertyView.h"
#include "EasyList.h"
#include "PropertyKindApply.h"
#include "TypedValues.h"
#include "afxdlg.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"
#include "graph/GraphGUI.h"
#include "graph/ImageObj.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"

namespace {

// Gives the entry as a base object; it can be null, and the loops below test for that before they
// touch it.
CBaseObj* At(CEasyList* list, int i) { return static_cast<CBaseObj*>(list->GetNth(i)); }

// Only the exact text 是 counts as yes; any other text, an empty one included, gives 0.
int YesValue(const CString& text) { return std::strcmp(static_cast<LPCSTR>(text), "是") == 0 ? 1 : 0; }

// The object's own fill, or null for kinds without one.
CBrushStyle* OwnFill(CBaseObj* obj) {
  // The pointer leads into the object itself, so callers copy the fill, change the copy and hand
  // it back through SetBrushStyle.
  if (auto* polygon = dynamic_cast<CPolygon*>(obj)) return &polygon->GetBrushStyle();
  if (auto* rect = dynamic_cast<CRectObj*>(obj)) return &rect->GetBrushStyle();
  return nullptr;
}

// The first of two tests in ApplyHatch: a listed shape must also have a fill that OwnFill finds,
// or it is passed over.
bool TakesHatch(int shape) {
  static const int kShapes[] = {SHAPE_POLYGON, SHAPE_RECT, SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_PIE,
                                SHAPE_TEXT,    SHAPE_GRID, SHAPE_YAOCE,     SHAPE_TERM,    SHAPE_REALSTRING};
  for (int s : kShapes) {
    if (s == shape) return true;
  }
  return false;
}

}  // namespace

// List choices ---------------------------------------------------------------------------------------------

void CPropertyView::OnInPlaceListSelChange() {
  if (!m_bAttached || !m_pListEditor || !m_pListEditor->m_hWnd) return;
  const int index = m_pListEditor->GetCurSel();
  // GetCurSel answers -1 when no entry is selected, and GetLBText needs a valid index.
  if (index < 0) return;
  CString text;
  m_pListEditor->GetLBText(index, text);
  ApplyListChoice(m_pListEditor->m_nEditorId, text);
}

// Each case changes the shown value and the objects, then breaks to the shared end, which commits
// the step. A case that finds nothing to change breaks before it sets undoName, so the name passed
// to CommitStep is still empty.
void CPropertyView::ApplyListChoice(int editorId, const CString& text) {
  if (!BeginApply()) return;
  const char* undoName = "";
  int mode = 2;
  bool reload = false;
  switch (editorId) {
    case propid::kListVisible:
    case propid::kListLocked: {
      const int value = YesValue(text);
      // A reference to the field behind the row, so one piece of code serves both the visible and
      // the locked list.
      int& shown = editorId == propid::kListVisible ? m_bVisible : m_bLocked;
      // Compared as truth values, since the field may hold a nonzero value other than 1. The test
      // is against the row's value, not against each object's.
      if ((shown != 0) == (value != 0)) break;
      shown = value;
      if (!m_pSelList) return;
      for (int i = 0; i < m_pSelList->GetListLen(); ++i) {
        CBaseObj* obj = At(m_pSelList, i);
        if (!obj) continue;
        // Pended before the change, so that the undo step can hold the object as it was.
        PendObject(obj);
        if (editorId == propid::kListVisible) {
          obj->SetObjectVisible(value);
          if (obj->GetObjectShape() == SHAPE_IMAGE) {
            if (value) {
              m_pViewWnd->SelectionChanged();
            } else if (auto* image = dynamic_cast<CImageObj*>(obj)) {
              image->SetGifVisible(1);  // ends the animated picture's window
            }
          }
        } else {
          obj->SetLock(value);
        }
      }
      undoName = editorId == propid::kListVisible ? "对象可见" : "对象锁定";
      break;
    }
    case propid::kListFollowLayer: {
      // The row asks whether objects follow their layer, while the field says whether they use
      // their own style, so the answer is turned round: 是 gives 0, anything else gives 1.
      const int own = YesValue(text) ? 0 : 1;
      if (own == m_bSelfDispMode) break;
      m_bSelfDispMode = own;
      if (!m_pSelList) return;
      for (int i = 0; i < m_pSelList->GetListLen(); ++i) {
        CBaseObj* obj = At(m_pSelList, i);
        if (!obj) continue;
        PendObject(obj);
        // The display mode changes only where ApplyLayerStyles reports success; other objects keep
        // the mode they had.
        if (ApplyLayerStyles(obj)) obj->SetDispMode(static_cast<unsigned char>(own));
      }
      // The objects may now hold other styles than the rows show, so the common values are loaded
      // again.
      if (m_bModified) LoadCommonValues();
      undoName = "绘制模式";
      break;
    }
    case propid::kListTransparent:
    case propid::kListBrushBitmap: {
      const unsigned char value = static_cast<unsigned char>(YesValue(text));
      const bool transparent = editorId == propid::kListTransparent;
      // Both rows work on one byte flag of the shown fill; the reference picks which, and the loop
      // below makes the same choice on each object's copy.
      unsigned char& shown = transparent ? m_BrushStyle.m_hollowFlag : m_BrushStyle.m_backImageFlag;
      if ((shown != 0) == (value != 0)) break;
      shown = value;
      if (!m_pSelList) return;
      // The defaults take the whole shown fill, unlike the selected objects, which take just the
      // one flag.
      g_EditorDefaults.m_BrushStyle = m_BrushStyle;
      // Each object keeps its own fill with only this flag changed.
      for (int i = 0; i < m_pSelList->GetListLen(); ++i) {
        CBaseObj* obj = At(m_pSelList, i);
        if (!obj) continue;
        PendObject(obj);
        // An object without a fill of its own skips this part but still gets display mode 1 below.
        if (CBrushStyle* own = OwnFill(obj)) {
          CBrushStyle fill(*own);
          (transparent ? fill.m_hollowFlag : fill.m_backImageFlag) = value;
          obj->SetBrushStyle(fill);
        }
        obj->SetDispMode(1);
      }
      undoName = transparent ? "背景透明" : "使用位图画刷";
      break;
    }
    case propid::kListWorkLayer: {
      // Choosing a work layer changes no object, so undoName stays empty.
      if (text != m_strWorkLayer) {
        m_strWorkLayer = text;
        char name[256] = {};
        // Cuts a long name to 255 bytes and always ends it with a zero.
        std::snprintf(name, sizeof name, "%s", static_cast<LPCSTR>(text));
        if (m_pGraph) m_pGraph->SetWorkLayer(name);
      }
      break;
    }
    case propid::kListUseBackColor:
    case propid::kListUseBackBitmap:
    case propid::kListBitmapMode:
    case propid::kListZoomable:
    case propid::kListMovable:
    case propid::kListLineWidthVar:
      // These rows belong to the display, not to objects; the method commits its own named step,
      // so undoName stays empty here.
      ApplyDisplayChoice(editorId, text);
      break;
    default: {
      // Rows of particular object kinds are applied elsewhere, which answers with the step's name,
      // its mode and whether anything changed.
      const propkind::Applied applied = propkind::ApplyChoice(this, editorId, text);
      undoName = applied.undoName;
      mode = applied.mode;
      // The kind rows show what the objects now hold, worded as their reload words it.
      reload = applied.outcome == propkind::Outcome::kChanged;
      break;
    }
  }
  CommitStep(undoName, mode);
  MarkProjectModified();
  // Comes after the commit, so the rows are read from objects whose change is already recorded.
  if (reload) RefreshSelection();
  AfterApply(m_bModified);
}

// Each branch returns early when the choice equals the current value, so the code after the chain
// runs only for a real change and always has a name for the step.
void CPropertyView::ApplyDisplayChoice(int editorId, const CString& text) {
  if (!m_pGraph) return;
  CGraphGUI* gui = m_pViewWnd->GetGraphGUI();
  _mappara before;
  // Copied before any branch writes to the live parameters; the undo command at the end needs
  // these old values.
  std::memcpy(&before, m_pGraph->GetMapPara(), sizeof before);
  const char* name = nullptr;
  if (editorId == propid::kListUseBackColor) {
    const int value = YesValue(text);
    if (value == (m_bUseBackColor != 0)) return;
    m_bUseBackColor = value;
    m_pGraph->GetMapPara()->bShowBkColor = static_cast<BYTE>(value);
    // With the background colour switched off the canvas is black, while m_crBackColor keeps the
    // chosen colour for the next time.
    gui->SetBKColor(value ? m_crBackColor : RGB(0, 0, 0));
    gui->ReDraw(0);
    name = "使用背景色";
  } else if (editorId == propid::kListUseBackBitmap) {
    const int value = YesValue(text);
    if (value == (m_bUseBackBitmap != 0)) return;
    m_bUseBackBitmap = value;
    m_pGraph->SetDispBackBmpFlag(value);
    // Switching on hands the graph the file name and mode held by the grid; switching off needs
    // neither.
    if (value) {
      m_pGraph->SetBackBmpName(static_cast<LPCSTR>(m_strBackBitmap));
      m_pGraph->SetBKBmpDispMode(m_nBitmapMode);
      gui->SetReDrawBackGround();
    }
    gui->ReDraw(0);
    m_pViewWnd->UpdateOverview();
    name = "使用背景位图";
  } else if (editorId == propid::kListZoomable || editorId == propid::kListMovable) {
    // What the display may do when the runtime shows it; nothing on the canvas changes.
    const int value = YesValue(text);
    const bool zoom = editorId == propid::kListZoomable;
    int& shown = zoom ? m_bZoomable : m_bMovable;
    if (value == (shown != 0)) return;
    shown = value;
    if (zoom) m_pGraph->SetMapZoomable(value);
    else m_pGraph->SetMapMovable(value);
    name = zoom ? "可缩放" : "可移动";
  } else if (editorId == propid::kListLineWidthVar) {
    const int value = YesValue(text);
    if (value == (m_bLineWidthVar != 0)) return;
    m_bLineWidthVar = value;
    m_pGraph->GetMapPara()->bLineWidthVar = static_cast<BYTE>(value);
    // Solid line widths follow the zoom while the flag is set: the canvas draws them anew.
    CGlobal::m_PenWidthChangeFlag = value;
    gui->ReDraw(0);
    m_pViewWnd->UpdateOverview();
    name = "线宽可变";
  } else {
    // Any text other than 居中 and 平铺 falls to mode 2.
    const int mode = text == "居中" ? 0 : (text == "平铺" ? 1 : 2);
    if (mode == m_nBitmapMode) return;
    m_nBitmapMode = mode;
    m_pGraph->SetBKBmpDispMode(mode);
    // The background is marked for redrawing before ReDraw, so that the new mode is used in that
    // pass.
    gui->SetReDrawBackGround();
    gui->ReDraw(0);
    m_pViewWnd->UpdateOverview();
    name = "位图显示方式";
  }
  // No object is pended in this method, so the flag that ApplyListChoice later passes to
  // AfterApply is set by hand.
  m_bModified = 1;
  CommitStep(name, 2, new CURMapParaCommand(before, m_pViewWnd, name));
}

// Style lists -----------------------------------------------------------------------------------------------

void CPropertyView::OnHatchSelChange() {
  int hatch = 0;
  // The first argument tells the lists apart: 1 for hatches, 0 for line styles.
  if (ChosenStyle(1, &hatch)) ApplyHatch(hatch);
}

void CPropertyView::OnLineStyleSelChange() {
  int style = 0;
  if (ChosenStyle(0, &style)) ApplyLineStyle(style);
}

void CPropertyView::ApplyHatch(int hatch) {
  if (!m_bAttached || !m_pSelList) return;
  if (hatch == m_BrushStyle.m_style) return;  // the list stays open
  m_BrushStyle.m_style = hatch;
  // Picking a hatch also ends transparency, here and in each object's fill, because a hollow fill
  // would not show it.
  m_BrushStyle.m_hollowFlag = 0;
  g_EditorDefaults.m_BrushStyle = m_BrushStyle;
  BeginApply();
  m_rcRedraw.SetRectEmpty();  // no extent changes
  for (int i = 0; i < m_pSelList->GetListLen(); ++i) {
    // Objects that cannot take a hatch are left out before PendObject, so a mixed selection
    // records only those that change.
    CBaseObj* obj = At(m_pSelList, i);
    if (!obj || !TakesHatch(obj->GetObjectShape())) continue;
    CBrushStyle* own = OwnFill(obj);
    if (!own) continue;
    PendObject(obj);
    CBrushStyle fill(*own);
    fill.m_style = hatch;
    fill.m_hollowFlag = 0;
    obj->SetBrushStyle(fill);
    // A file keeps only the styles of objects that use their own: without this the choice would
    // show nowhere and be lost on saving.
    obj->SetDispMode(1);
  }
  FinishApply("背景样式", FALSE);
}

void CPropertyView::ApplyLineStyle(int style) {
  if (!m_bAttached || !m_pSelList) return;
  if (style == m_LineStyle.m_style) return;  // the list stays open
  m_LineStyle.m_style = style;
  g_EditorDefaults.m_LineStyle = m_LineStyle;
  BeginApply();
  for (int i = 0; i < m_pSelList->GetListLen(); ++i) {
    CBaseObj* obj = At(m_pSelList, i);
    if (!obj) continue;
    PendObject(obj);
    // Works on a copy of the object's own pen rather than the shown one, so a selection with
    // different pens changes in style alone.
    CLineStyle pen(obj->GetLineStyle());
    pen.m_style = style;  // colour and width (also "no width", -1) stay the object's own
    obj->SetLineStyle(pen);
    obj->SetDispMode(1);  // kept in the file, as a typed width is
  }
  FinishApply("改变线型", FALSE);
}

// Typed values ----------------------------------------------------------------------------------------------

LRESULT CPropertyView::OnInPlaceEditEnter(WPARAM how, LPARAM taker) {
  // Applying can open a message box, which takes the focus from the edit box and may send this
  // message again; the flag stops a second apply of the same text.
  if (!m_pEditEditor || !m_pEditEditor->m_hWnd || m_bApplyingEdit) return 0;
  if (how == kInPlaceEditLeft) {
    // Only a box still open whose focus leaves the grid: hiding it, or opening the next row's
    // editor, moves the focus within the grid after the value was applied or given up.
    const HWND next = reinterpret_cast<HWND>(taker);
    // A null taker counts as leaving the grid, so the text is applied then too.
    if (!m_pEditEditor->IsWindowVisible() || (next && (next == m_hWnd || ::IsChild(m_hWnd, next)))) return 0;
  }
  CString text;
  m_pEditEditor->GetWindowText(text);
  m_bApplyingEdit = 1;
  ApplyTypedValue(m_pEditEditor->m_nEditorId, text);
  m_bApplyingEdit = 0;
  return 0;
}

// Input that changes nothing leaves through refreshOnly without a commit. Other cases break to the
// end, where the step is committed before the rows are read again; a refused name goes that way
// too, with an empty undoName.
void CPropertyView::ApplyTypedValue(int editorId, const CString& text) {
  if (!BeginApply()) return;
  auto refreshOnly = [this]() { AfterApply(0); };
  const char* undoName = "";
  int mode = 2;
  switch (editorId) {
    case propid::kEditName: {
      if (text.IsEmpty() || !m_pSelList || m_pSelList->GetListLen() == 0) return refreshOnly();
      // Only the first selected object is renamed, since names have to be unique.
      CBaseObj* obj = At(m_pSelList, 0);
      if (!obj) return refreshOnly();
      // A length equal to the limit is refused as well, which leaves room for the closing zero in
      // the buffer below.
      if (text.GetLength() >= kNameLimit) {
        AfxMessageBox("命名太长，请重新命名!", MB_OK);
        break;
      }
      char name[kNameLimit] = {};
      std::memcpy(name, static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
      if (!m_pViewWnd->IsObjectNameUnique(obj, name)) {
        AfxMessageBox("对象重名，请重新命名!", MB_OK);
        break;
      }
      PendObject(obj);
      obj->SetObjectName(name);
      undoName = "对象名称";
      break;
    }
    case propid::kEditAngle: {
      if (text.IsEmpty()) return refreshOnly();
      const double number = propview::LeadingNumber(text);
      // Compared before rounding to whole degrees: with 30 shown, 30.0005 changes nothing, while
      // 30.5 goes on and is cut to 30.
      if (std::fabs(number - m_nRotateAngle) < 0.001) return refreshOnly();
      // Whole degrees in 0..359, without counting turns one by one.
      double whole = std::fmod(std::trunc(number), 360.0);
      // fmod keeps the sign of its input: -450.7 is cut to -450, leaves -90 and becomes 270 here,
      // while 725 simply leaves 5.
      if (whole < 0) whole += 360.0;
      const short angle = static_cast<short>(whole);
      m_nRotateAngle = angle;
      if (!m_pSelList) return refreshOnly();
      for (int i = 0; i < m_pSelList->GetListLen(); ++i) {
        CBaseObj* obj = At(m_pSelList, i);
        if (!obj) continue;
        switch (static_cast<int>(obj->GetObjectShape())) {
          case 1:
          case SHAPE_POLYLINE:
          case SHAPE_POLYGON:
          case SHAPE_GRID:
          case SHAPE_LINKLINE:
          case SHAPE_BUSLINE:
          case SHAPE_POWERLINE:
            // Continues the for loop, not the switch, so these shapes are neither pended nor
            // turned.
            continue;
          default:
            break;
        }
        PendObject(obj);
        obj->SetRotateAngle(angle);
        // Called after the angle is set, because the joined ends must follow the object's new
        // position.
        m_pViewWnd->AdjustLinkedObjects(m_pSelList, obj);
      }
      undoName = "旋转角度";
      mode = 1;  // undo and redo put the joined line ends back on the turned object
      break;
    }
    case propid::kEditWidth: {
      long width = propview::LeadingInteger(text);
      if (width < 0) width = 0;
      // Typed widths are held to 0..10 before the comparison below, so 25 becomes 10 and changes
      // nothing if 10 is already shown.
      if (width > 10) width = 10;
      if (!m_pSelList) return refreshOnly();
      if (width == m_LineStyle.m_width) return refreshOnly();
      m_LineStyle.m_width = static_cast<short>(width);
      g_EditorDefaults.m_LineStyle = m_LineStyle;
      for (int i = 0; i < m_pSelList->GetListLen(); ++i) {
        CBaseObj* obj = At(m_pSelList, i);
        if (!obj) continue;
        PendObject(obj);
        CLineStyle pen(obj->GetLineStyle());
        // Only the width is replaced in the copy; style and colour remain the object's own.
        pen.m_width = static_cast<short>(width);
        obj->SetLineStyle(pen);
        obj->SetDispMode(1);
      }
      undoName = "线宽";
      break;
    }
    case propid::kEditUndoDepth:
    case propid::kEditSizeFloor:
      // Editor settings without a value of their own here: the rows are read again, nothing changes.
      RefreshSelection();
      AfterApply(0);
      return;
    default: {
      const propkind::Applied applied = propkind::ApplyTyped(this, editorId, text);
      // Only an unchanged outcome leaves early; any other goes through the commit and the reload
      // below.
      if (applied.outcome == propkind::Outcome::kUnchanged) return refreshOnly();
      undoName = applied.undoName;
      mode = applied.mode;
      break;
    }
  }
  CommitStep(undoName, mode);
  // Saved before RefreshSelection, so that AfterApply gets the result of this change whatever the
  // reload does to the flag.
  const int modified = m_bModified;
  RefreshSelection();
  AfterApply(modified);
}
