// A selected text clicked again is picked up; the next press drops it. A press outside the canvas
// (here in the property grid) ends the pick-up and moves nothing, so the saved display keeps the
// text where it was; a press on the canvas still drops it there (the control: the check sees a
// move when there is one).
#include <string>

#include "Drafton/props/PropertyView.h"
#include "LayerFixture.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/paint_api.h"
#include "graph/TextObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class PickUpTest : public LayerTest {
 protected:
  void ClickAt(POINT at) {
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);  // never the second press of a double click
    compat::input::Click(at);
    Pump();
  }
  // The text's rectangle in the display file as saved by 保存工程.
  CFRect SavedRect(unsigned id) {
    Command(IDM_SAVE_PROJECT);
    CVGGraph saved;
    EXPECT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
    CBaseObj* obj = saved.GetWorkLayer() != nullptr ? saved.GetWorkLayer()->FindObject(id) : nullptr;
    EXPECT_NE(obj, nullptr);
    return obj != nullptr ? obj->GetObjectRect() : CFRect();
  }
};

TEST_F(PickUpTest, APressOutsideTheCanvasEndsThePickUpWithoutMovingAnything) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Bar().Tabs().SetCurSel(0);
  Bar().ShowCurrentPage();
  Pump();
  CBaseObj* text = SampleText(graph_, "312A");
  ASSERT_NE(text, nullptr);
  const unsigned id = text->GetObjectID();
  const CFRect where = text->GetObjectRect();
  const POINT on = OnObject(text);

  ClickAt(on);  // selects
  ClickAt(on);  // picks up
  ASSERT_EQ(CWnd::GetCapture(), canvas_) << "the second click picked the text up";
  ASSERT_NE(Grid(), nullptr);
  CRect cell = Grid()->GetRowRect(2, 1);
  POINT inGrid = cell.CenterPoint();
  ::ClientToScreen(Grid()->m_hWnd, &inGrid);
  ClickAt(inGrid);
  EXPECT_NE(CWnd::GetCapture(), canvas_) << "the pick-up still holds the mouse";
  EXPECT_TRUE(text->GetObjectRect() == where) << "the press in the grid dropped the text";
  EXPECT_TRUE(compat::SaveScreenPng(Picture("pick_up.grid_pressed.png").c_str()));
  EXPECT_TRUE(SavedRect(id) == where);

  // Control: picked up again and dropped on the canvas, the text moves and the file shows it.
  ClickAt(on);
  ASSERT_EQ(CWnd::GetCapture(), canvas_);
  ClickAt(POINT{on.x + 40, on.y + 30});
  EXPECT_FALSE(text->GetObjectRect() == where);
  EXPECT_FALSE(SavedRect(id) == where);
}

// The editor program driven as the engineer drives it: the text selected, the grid's tab shown, the
// text clicked again (picked up), then a click in the property grid; 保存工程 and out. The saved
// display has the text where it was. Control: the same with the last click on the canvas moves it.
TEST_F(PickUpTest, TheProgramKeepsTheTextWhereItWasAfterAPressInTheGrid) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CBaseObj* text = SampleText(graph_, "312A");
  ASSERT_NE(text, nullptr);
  const unsigned id = text->GetObjectID();
  const CFRect where = text->GetObjectRect();
  const POINT on = OnObject(text);
  CRect tabRect;
  Bar().Tabs().GetItemRect(0, &tabRect);
  POINT tab = tabRect.CenterPoint();
  ::ClientToScreen(Bar().Tabs().m_hWnd, &tab);
  Bar().Tabs().SetCurSel(0);
  Bar().ShowCurrentPage();
  CViewWndTestPeer::SelectSingleObject(*canvas_, text);
  canvas_->RefreshPropertyView();
  Pump();
  ASSERT_NE(Grid(), nullptr);
  CRect cell = Grid()->GetRowRect(2, 1);
  POINT inGrid = cell.CenterPoint();
  ::ClientToScreen(Grid()->m_hWnd, &inGrid);
  const POINT save = ToolbarButton(IDM_SAVE_PROJECT_TB);
  Stop();
  const std::string file = "graph/Sample/Sample_1.SVM";
  const std::string original = Bytes(file);
  struct Case {
    const char* what;
    POINT drop;
    bool moves;
  };
  for (const Case& c : {Case{"grid", inGrid, false}, Case{"canvas", POINT{on.x + 40, on.y + 30}, true}}) {
    SCOPED_TRACE(c.what);
    root_->WriteFile(file, original);
    const std::string shot = Picture(std::string("pick_up.program.") + c.what + ".png");
    fs::remove(shot);
    const std::string script = ScriptLine("click", on) + "wait 600\n" + ScriptLine("click", tab) + "wait 600\n" +
                               ScriptLine("click", on) + "wait 600\n" + ScriptLine("click", c.drop) + "wait 300\n" +
                               "screenshot " + shot + "\n" + ScriptLine("click", save) + "wait 300\nquit 0\n";
    const ToolRun run = RunEditorWithScript("pick_up.script", script);
    ASSERT_EQ(0, run.exitCode) << run.out;
    CVGGraph saved;
    ASSERT_EQ(saved.OpenPic(root_->Join(file).c_str()), 1);
    CBaseObj* kept = saved.GetWorkLayer()->FindObject(id);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(!(kept->GetObjectRect() == where), c.moves);
    compat::PixelSurface picture(0, 0);
    EXPECT_TRUE(picture.ReadPng(shot)) << shot;
  }
}

}  // namespace
}  // namespace editortest
