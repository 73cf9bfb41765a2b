// The docked layer bar of the editor program itself, driven by an input script as an engineer
// drives it: a click on the tab "图层管理" shows the layer tree, and a click on a row of the
// property grid opens the row's editor under the pointer.
#include "Drafton/LayerBar.h"
#include "Drafton/props/PropertyView.h"
#include "PaletteSessionFixture.h"
#include "graph/TextObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

// Clicks through the editor with a script and judges the result by comparing screenshots. Each
// test works in two passes: it first starts the editor under the fixture, opens the sample project
// and measures where tabs, rows and canvas points lie on the screen, then stops it and replays
// clicks at those points through RunEditorScript. The measured points hold only if both passes lay
// out the window alike. Pictures are compared within one measured rectangle, so changes elsewhere
// do not count.
class ProgramBarClicksTest : public PaletteSessionTest {
 protected:
  CQueryThemeBar& Bar() { return Frame()->m_wndLayerBar; }
  // Copies the sample into the test's own root, so the project opened is a copy. Its assertions
  // return from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  void OpenSampleHere() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start());
    // Kept in a member because the script clicks the same button after this editor has stopped.
    open_ = ToolbarButton(IDM_OPEN_PROJECT);
    Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\Sample.Prj") + "\n");
    ASSERT_GE(View()->CanvasCount(), 1);
  }
  POINT TabPoint(int tab) {
    CRect rect;
    // The item's rectangle is relative to the tab control, hence the conversion through that
    // window.
    Bar().Tabs().GetItemRect(tab, &rect);
    return OnScreen(&Bar().Tabs(), rect.CenterPoint());
  }
  CRect OnScreenRect(CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    return rect;
  }
  // The sample's text "312A" on the first canvas.
  CTextObj* SampleText() {
    const CEasyList* objects = View()->GetGraph(0)->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* text = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(i)));
      // The cast gives null for objects of other classes, so that test must come first. The first
      // match wins, and null is returned when there is none.
      if (text != nullptr && text->GetObjectShape() == SHAPE_TEXT && std::string(text->GetText()) == "312A") return text;
    }
    return nullptr;
  }
  POINT open_{};
};

TEST_F(ProgramBarClicksTest, AClickOnTheLayerTabShowsTheLayerTree) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleHere());
  const POINT layerTab = TabPoint(1);
  const POINT propertyTab = TabPoint(0);
  // All positions are taken while the windows exist; after the project is closed and the editor
  // stopped there is nothing left to measure.
  const CRect tree = OnScreenRect(&Bar().Tree());
  const POINT blank = OnScreen(View()->GetCanvas(0), CPoint(5, 5));
  Command(IDM_CLOSE_PROJECT);
  Stop();

  const std::vector<std::string> shots = {Picture("program-bar-property-tab.png"), Picture("program-bar-layer-tab.png"),
                                          Picture("program-bar-property-tab-again.png")};
  // The answer for the file dialog stands before the click that opens it. The three pictures then
  // show the property tab, the layer tab and the property tab again.
  const std::string script = "answer 1 " + Sys("graph\\Sample.Prj") + "\n" + Line("click", open_) +
                             Line("click", blank) + "screenshot " + shots[0] + "\nwait 600\n" +
                             Line("click", layerTab) + "screenshot " + shots[1] + "\nwait 600\n" +
                             Line("click", propertyTab) + "screenshot " + shots[2] + "\nquit 0\n";
  const std::vector<compat::PixelSurface> pictures = RunEditorScript(script, shots);
  ASSERT_EQ(pictures.size(), shots.size());
  EXPECT_GT(DifferIn(tree, pictures[0], pictures[1]), 100) << "the layer tab did not show the tree";
  // Not one pixel in the tree's rectangle may differ once the property tab is back.
  EXPECT_EQ(DifferIn(tree, pictures[0], pictures[2]), 0) << "the property tab did not come back";
}

// A click on the text selects it; a click on the value cell of its row "阴影宽度" opens the edit box
// there, and the width typed into it is what the row shows after Enter.
TEST_F(ProgramBarClicksTest, AClickOnAGridRowOfTheSelectedTextOpensItsEditor) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleHere());
  CViewWnd* canvas = View()->GetCanvas(0);
  CTextObj* text = SampleText();
  ASSERT_NE(text, nullptr);
  CFRect world = text->GetObjectRect();
  CRect client;
  canvas->GetGraphGUI()->MapToClient(&world, &client);
  client.NormalizeRect();
  const POINT onText = OnScreen(canvas, client.CenterPoint());
  // The selection is set directly here, just to fill the grid so that the row can be located; the
  // script later selects the text with a real click.
  Frame()->AttachGraph(canvas);
  CViewWndTestPeer::ClearSelection(*canvas);
  CViewWndTestPeer::AddToSelection(*canvas, text);
  canvas->RefreshPropertyView();
  Pump();
  auto* grid = dynamic_cast<CPropertyView*>(Bar().GetPropertyView());
  ASSERT_NE(grid, nullptr);
  int row = -1;
  for (int index = CPropertyView::kFirstKindIndex; index < CPropertyView::kFirstKindIndex + 20; ++index) {
    // Labels and values are addressed by index, rectangles by a row one higher: a label found at
    // index 5 gives row 6, and its value is read at row - 1.
    if (grid->GetRowLabel(index) == "阴影宽度") row = index + 1;
  }
  ASSERT_GT(row, 0);
  // The width must not be 4 already, or typing 4 would leave the cell as it was and the last
  // comparison could not tell.
  ASSERT_NE(std::string(grid->GetRowValueText(row - 1)), "4");
  CRect cell = grid->GetRowRect(row, 1);
  // The row's rectangle does not allow for scrolling, so the scroll position is taken off before
  // the point is converted to the screen.
  cell.OffsetRect(-grid->GetScrollPosition());
  const POINT onCell = OnScreen(grid, cell.CenterPoint());
  CRect cellOnScreen = cell;
  grid->ClientToScreen(&cellOnScreen);
  const POINT blank = OnScreen(canvas, CPoint(5, 5));
  Command(IDM_CLOSE_PROJECT);
  Stop();

  const std::vector<std::string> shots = {Picture("program-grid-row-selected.png"), Picture("program-grid-row-editing.png"),
                                          Picture("program-grid-row-typed.png")};
  // The three BACK keys clear up to three characters of the old width before 4 is typed, and
  // RETURN finishes the edit before the last picture.
  const std::string script = "answer 1 " + Sys("graph\\Sample.Prj") + "\n" + Line("click", open_) +
                             Line("click", blank) + "wait 600\n" + Line("click", onText) + "wait 600\n" +
                             "screenshot " + shots[0] + "\n" + Line("click", onCell) + "screenshot " + shots[1] +
                             "\nkey BACK\nkey BACK\nkey BACK\ntype 4\nkey RETURN\nscreenshot " + shots[2] +
                             "\nquit 0\n";
  const std::vector<compat::PixelSurface> pictures = RunEditorScript(script, shots);
  ASSERT_EQ(pictures.size(), shots.size());
  EXPECT_GT(DifferIn(cellOnScreen, pictures[0], pictures[1]), 0) << "no editor opened on the row";
  EXPECT_GT(DifferIn(cellOnScreen, pictures[0], pictures[2]), 0) << "the typed width is not shown";
}

}  // namespace
}  // namespace editortest
