// Colours chosen in the grid's pop-ups: the display background, the pens and the fills of the
// selection, each one undo step; every object keeps the rest of its own style.
#include "Drafton/EditorDefaults.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/props/PropButtonRows.h"
#include "Drafton/props/PropertyView.h"
#include "EasyList.h"
#include "graph/BaseObj.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"

namespace drafton {
namespace {

// Applies the colour to the display head, the canvas and its overview. The same colour as the
// grid's copy, or no graph, ends the apply with nothing recorded.
void BackgroundColour(CPropertyView* view, COLORREF colour) {
  CVGGraph* graph = view->GetGraph();
  if (!graph || colour == view->m_crBackColor) {
    view->AfterApply(0);
    return;
  }
  CViewWnd* canvas = view->GetCanvas();
  view->m_crBackColor = colour;
  // The old head record has to be taken before SetBKGColor, as the undo command restores from it.
  const _mappara before = *graph->GetMapPara();
  canvas->GetGraphGUI()->SetBKColor(colour);
  graph->SetBKGColor(colour);
  canvas->UpdateOverviewBkColor(colour);
  // The main canvas is redrawn only while the background colour is in use; the colour is stored
  // either way.
  if (view->m_bUseBackColor) canvas->GetGraphGUI()->ReDraw(0);
  view->CommitStep("背景颜色", 2, new CURMapParaCommand(before, canvas, "背景颜色"));
  view->AfterApply(1);
}

// Changes only the colour of each selected object's line style: a dashed red line and a solid blue
// one both turned green stay dashed and solid.
void PenColour(CPropertyView* view, COLORREF colour) {
  CEasyList* selection = view->GetSelList();
  if (!selection || colour == view->m_LineStyle.m_color) {
    view->AfterApply(0);
    return;
  }
  view->m_LineStyle.m_color = colour;
  // New objects' defaults take the grid's whole line style, not just the colour.
  g_EditorDefaults.m_LineStyle = view->m_LineStyle;
  for (int i = 0; i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (!obj) continue;
    // Noted before SetLineStyle so that undo has the old pen.
    view->PendObject(obj);
    CLineStyle own = obj->GetLineStyle();
    own.m_color = colour;
    obj->SetLineStyle(own);
    obj->SetDispMode(1);
  }
  view->FinishApply("线条颜色", TRUE);
}

void FillColour(CPropertyView* view, COLORREF colour) {
  CEasyList* selection = view->GetSelList();
  if (!selection || colour == view->m_BrushStyle.m_color) {
    view->AfterApply(0);
    return;
  }
  view->m_BrushStyle.m_color = colour;
  g_EditorDefaults.m_BrushStyle = view->m_BrushStyle;
  // Each object keeps its own hatch, picture and flags; only the colour changes.
  for (int i = 0; i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (!obj) continue;
    view->PendObject(obj);
    // Filled from the object itself; writing the grid's copy instead would give every object the
    // first one's hatch and picture.
    CBrushStyle own;
    obj->GetBrushStyle(own);
    own.m_color = colour;
    obj->SetBrushStyle(own);
    obj->SetDispMode(1);
  }
  view->FinishApply("对象背景色", TRUE);
}

}  // namespace

// Receives the pop-up's choice and begins a new step for it, as the button press has already ended
// its own. Targets 1, 2 and 4 match the numbers passed when the pop-up was opened.
void OnPropertyColour(CPropertyView* view, COLORREF colour, int target) {
  if (!view || !view->IsAttached()) return;
  view->HideEditors();
  if (!view->BeginApply()) return;
  switch (target) {
    case 1:
      BackgroundColour(view, colour);
      break;
    case 2:
      PenColour(view, colour);
      break;
    case 4:
      FillColour(view, colour);
      break;
    default:
      // A target nobody handles still has to end the apply, here with nothing marked as modified.
      if (!OnKindColour(view, colour, target)) view->AfterApply(0);
      break;
  }
}
}  // namespace drafton
