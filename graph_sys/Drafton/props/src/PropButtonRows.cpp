// The grid's "..." rows: colour pop-ups under the value cell, the display background picture, the
// fill picture of the selection, and the hot-link and script dialogs of one selected object.
#include "Drafton/props/PropButtonRows.h"

#include "Drafton/EditorDefaults.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/controls/ColorPopupWnd.h"
#include "Drafton/controls/PictureImport.h"
#include "Drafton/props/PropertyView.h"
#include "EasyList.h"
#include "graph/BaseObj.h"
#include "graph/BrushStyle.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"

namespace drafton {
namespace {

// Places the pop-up just under the value cell of the current row, so the row must still be current
// when this runs. The choice does not come back here: it reaches OnPropertyColour later with the
// same target number, in an apply of its own.
void OpenColourPopup(CPropertyView* view, COLORREF current, int target) {
  CRect cell = view->GetRowRect(view->GetCurRow(), 1);
  CPoint at(cell.left, cell.bottom);
  // GetRowRect answers in unscrolled grid coordinates, so the scroll offset comes off before the
  // change to screen coordinates. A cell bottom at 56 in a view scrolled down by 18 gives client y
  // 38, then 40 with the gap.
  at -= view->GetScrollPosition();
  at.y += 2;
  view->ClientToScreen(&at);
  CColorPopupWnd::Open(at, current, RGB(0, 0, 0), view, target, "反色");
}

void BackgroundPicture(CPropertyView* view) {
  CString name;
  if (ImportPicture(DisplayBackgroundImport(), view->m_strBackBitmap, &name) != PICTURE_CHOSEN) {
    view->AfterApply(0);
    return;
  }
  CViewWnd* canvas = view->GetCanvas();
  CVGGraph* graph = view->GetGraph();
  if (!graph) return;
  // Copied by value before the name changes, because the undo command is built from the old head
  // record.
  const _mappara before = *graph->GetMapPara();
  view->m_strBackBitmap = name;
  graph->SetBackBmpName(name);
  // With the background picture switched off, the new name is stored and recorded but nothing is
  // redrawn here.
  if (view->m_bUseBackBitmap) {
    graph->SetBKBmpDispMode(view->m_nBitmapMode);
    canvas->GetGraphGUI()->SetReDrawBackGround();
    canvas->GetGraphGUI()->ReDraw(0);
    canvas->UpdateOverview();
  }
  view->CommitStep("背景位图路径", 2, new CURMapParaCommand(before, canvas, "背景位图路径"));
  view->AfterApply(1);
}

// Gives the chosen picture to every selected object as one undo step, and makes the grid's fill
// style the editor default as well.
void FillPicture(CPropertyView* view) {
  CString name;
  const CString current = view->m_BrushStyle.GetBackImageName();
  if (ImportPicture(GridFillPictureImport(), current, &name) != PICTURE_CHOSEN) {
    view->AfterApply(0);
    return;
  }
  view->m_BrushStyle.SetBackImageName(name);
  CEasyList* selection = view->GetSelList();
  if (!selection) return;
  g_EditorDefaults.m_BrushStyle = view->m_BrushStyle;
  g_EditorDefaults.m_BrushStyle.SetBackImageName(name);
  // Each object keeps its own fill (colour, hatch, flags); only the picture's name changes.
  for (int i = 0; i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (!obj) continue;
    // Must come before the object changes, since the step notes the object here for undo.
    view->PendObject(obj);
    SetFillPictureName(obj, name);
    obj->SetDispMode(1);
  }
  view->FinishApply("对象画刷位图", TRUE);
}

void HotLink(CPropertyView* view) {
  CBaseObj* obj = SingleSelected(view, "请选择单个对象设置热链接!");
  if (!obj) return;
  int modified = 0;
  // The dialog reports through modified; with no dialog installed it stays 0 and the project is
  // not marked.
  if (const auto run = GetObjectLinkDialogs().hotLink) run(obj, view->GetGraph(), &modified);
  view->RefreshSelection();
  view->AfterApply(modified);
}

// Edits the three scripts of one object as local copies, indexed by ObjectScriptKind values 0 to
// 2. They are written back only on IDOK, so cancelling leaves the object as it was.
void Scripts(CPropertyView* view) {
  CBaseObj* obj = SingleSelected(view, "请选则单个对象设置脚本链接!");
  if (!obj) return;
  int modified = 0;
  CString texts[3];
  for (int k = 0; k < 3; ++k) texts[k] = GetObjectScript(obj, static_cast<ObjectScriptKind>(k));
  const auto run = GetObjectLinkDialogs().objectScripts;
  if (run && run(&texts[0], &texts[1], &texts[2]) == IDOK) {
    for (int k = 0; k < 3; ++k)
      if (SetObjectScript(obj, static_cast<ObjectScriptKind>(k), texts[k])) modified = 1;
  }
  view->RefreshSelection();
  view->AfterApply(modified);
}

}  // namespace

CBaseObj* SingleSelected(CPropertyView* view, const char* manyMessage) {
  CEasyList* selection = view->GetSelList();
  if (!selection || selection->GetListLen() == 0) return nullptr;
  if (selection->GetListLen() > 1) {
    AfxMessageBox(manyMessage, MB_ICONINFORMATION);
    return nullptr;
  }
  return static_cast<CBaseObj*>(selection->GetNth(0));
}


// Goes through the object's own style, so colour and hatch survive. With the flag at 0 the style
// is set twice, first with 1 to get the name in, then with 0; with a nonzero flag the second call
// is skipped.
void SetFillPictureName(CBaseObj* object, const char* name) {
  if (!object) return;
  CBrushStyle own;
  object->GetBrushStyle(own);
  const unsigned char flag = own.m_backImageFlag;
  // The brush copies a name only from a style whose picture is on: hand it over that way, then
  // put the object's own flag back (the name stays).
  own.m_backImageFlag = 1;
  own.SetBackImageName(name);
  object->SetBrushStyle(own);
  if (!flag) {
    own.m_backImageFlag = 0;
    object->SetBrushStyle(own);
  }
}

// Opens the apply that the row's code then works in. Picture and dialog rows end it themselves and
// return; colour rows only open a pop-up and fall through to the end.
void OnPropertyButton(CPropertyView* view, int editorId) {
  if (!view || !view->IsAttached() || !view->BeginApply()) return;
  switch (editorId) {
    case propid::kButtonBackColor:
      OpenColourPopup(view, view->m_crBackColor, 1);
      break;
    case propid::kButtonPenColor:
      OpenColourPopup(view, view->m_LineStyle.m_color, 2);
      break;
    case propid::kButtonBrushColor:
      OpenColourPopup(view, view->m_BrushStyle.m_color, 4);
      break;
    case propid::kButtonBackBitmap:
      BackgroundPicture(view);
      return;
    case propid::kButtonBrushBitmap:
      FillPicture(view);
      return;
    case propid::kButtonHotLink:
      HotLink(view);
      return;
    case propid::kButtonScript:
      Scripts(view);
      return;
    default:
      // A true result means the kind rows took the button, and ending the apply is left to them.
      if (OnKindButton(view, editorId)) return;
      break;
  }
  // No object was noted on this path, so this closes the step without recording an undo entry.
  view->FinishApply("", FALSE);
}

// Starts from the extension already set and replaces its three handlers, then stores it back.
void InstallPropertyButtonRows() {
  CPropertyViewExtension extension = GetPropertyViewExtension();
  extension.onButton = OnPropertyButton;
  extension.onColour = OnPropertyColour;
  extension.onArrow = OnPropertyArrow;
  SetPropertyViewExtension(extension);
}
}  // namespace drafton
