// Clicks on the views that live in bars (the palette, the property grid) leave the editing view the
// frame's active view: the editing keys that follow still undo and redo on the canvas, and a click
// on the canvas gives it the keys.
#include "EditorFixture.h"
#include "Drafton/MetaBoxView.h"
#include "graph/FeatureLayer.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class BarViewClicksTest : public EditorTest {
 protected:
  void CtrlKey(int key) {
    compat::input::KeyDown(VK_CONTROL);
    compat::input::KeyDown(key);
    compat::input::KeyUp(key);
    compat::input::KeyUp(VK_CONTROL);
    Pump();
  }
  void ClickInside(CWnd* wnd, int dx, int dy) {
    CRect r;
    wnd->GetWindowRect(&r);
    compat::input::Click(POINT{r.left + dx, r.top + dy});
    Pump();
  }
};

TEST_F(BarViewClicksTest, UndoAndRedoKeysActOnTheCanvasAfterAClickOnTheBarsViews) {
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\Sample.Prj") + "\n");
  ASSERT_GE(View()->CanvasCount(), 1);
  g_pDoc->Project().MakeCurrent(0);
  CViewWnd* canvas = View()->GetCanvas(g_pDoc->Project().CurrentIndex());
  // One step to undo: a rectangle added.
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas, new CRectObj(FRECT{10, 10, 60, 40})));
  CViewWndTestPeer::PushAddRmCommand(*canvas);
  const CEasyList* work = canvas->GetWndMap()->GetWorkLayer()->GetObjects();
  const int count = work->GetListLen();
  CWnd* palette = Frame()->GetMetaBoxView();
  CWnd* grid = Frame()->GetPropertyView();
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(palette->IsWindowVisible());
  ASSERT_TRUE(grid->IsWindowVisible());

  // The palette's lower part, below its folders, and the grid's first rows.
  CRect paletteRect;
  palette->GetWindowRect(&paletteRect);
  ClickInside(palette, 20, paletteRect.Height() - 10);
  EXPECT_EQ(Frame()->GetActiveView(), View());
  CtrlKey('Z');
  EXPECT_EQ(work->GetListLen(), count - 1) << "Ctrl+Z after a click on the palette";
  ClickInside(grid, 20, 30);
  EXPECT_EQ(Frame()->GetActiveView(), View());
  CtrlKey('D');
  EXPECT_EQ(work->GetListLen(), count) << "Ctrl+D after a click on the property grid";

  // A click on the canvas gives it the keys.
  ClickInside(canvas, 5, 5);
  EXPECT_EQ(Frame()->GetActiveView(), View());
  EXPECT_EQ(::GetFocus(), canvas->m_hWnd);
}

}  // namespace
}  // namespace editortest
