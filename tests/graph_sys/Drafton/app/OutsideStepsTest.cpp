// Changes the program makes to a display from outside the canvas (the layer display sheet, the
// layer table, replace, merge, inserting a template, the property grid's display colour) go through
// the canvas's undo door: each is one step, which undo takes back to the saved bytes before it and
// redo to those after it. An attribute change an earlier action left pending is recorded as its own
// step first, never folded into the command's step nor left to be recorded after it.
#include <functional>
#include <string>

#include "DialogSteps.h"
#include "Drafton/LayerAttDlg.h"
#include "Drafton/LayerDisp.h"
#include "Drafton/LayerDispApply.h"
#include "Drafton/MergeDisplay.h"
#include "Drafton/Replace.h"
#include "Drafton/Templates.h"
#include "LayerFixture.h"
#include "compat/wnd/input_driver.h"
#include "graph/TextObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class OutsideStepsTest : public LayerTest {
 protected:
  // The display as a save writes it.
  std::string Saved() {
    const std::string name = "door" + std::to_string(saves_++) + ".svm";
    EXPECT_EQ(graph_->SavePic(root_->Join(name).c_str()), 1);
    return Bytes(name);
  }
  CBaseObj* FirstWorkObject() { return static_cast<CBaseObj*>(graph_->GetWorkLayer()->GetObjects()->GetNth(0)); }
  int Top() { return CViewWndTestPeer::History(*canvas_).GetTop(); }

  int saves_ = 0;
};

TEST_F(OutsideStepsTest, EachOutsideCommandIsOneStepThatUndoesAndRedoesExactly) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const std::string otherPath = root_->Join("graph/Sample/Sample_2.SVM");
  const std::string templatePath = root_->Join("door.svt");
  const struct {
    const char* step;  // the step's name in the history
    bool afterPending;  // run after a change left pending (the grid begins by forgetting such copies)
    std::function<void()> run;
  } commands[] = {
      {"图层属性", true,
       [&] {
         dialogsteps::Step([](HWND window) {
           auto* sheet = dynamic_cast<CLayerDispSheet*>(CWnd::FromHandlePermanent(window));
           ASSERT_NE(sheet, nullptr);
           ::SetDlgItemText(sheet->GetPage(0)->m_hWnd, IDC_LD_NAME, "门层");
         });
         dialogsteps::Press(IDOK);
         EXPECT_TRUE(drafton::EditLayerDisplay(canvas_, graph_->GetWorkLayer(), &Bar()));
       }},
      {"图层属性", true,
       [&] {
         const std::string work = graph_->GetWorkLayer()->GetLayerName();
         QueueLayerTableRename(work, "表层");
         bool changed = false;
         drafton::EditLayerTable(canvas_, &changed);
         EXPECT_TRUE(changed);
       }},
      {"替换", true,
       [&] {
         canvas_->SelectAll();
         CChangeDialog dialog;
         dialog.m_pViewWnd = canvas_;
         dialog.m_pGraph = graph_;
         dialog.m_strBefore = "311";
         dialog.m_strAfter = "N311";
         dialog.Replace();
         EXPECT_EQ(Boxes(), std::vector<std::string>{"替换完成!"});
         CViewWndTestPeer::ClearSelection(*canvas_);
       }},
      {"合并图形", true,
       [&] {
         CVGGraph other;
         ASSERT_EQ(other.OpenPic(otherPath.c_str()), 1);
         CEasyList chosen;
         chosen.AddLast(other.GetWorkLayer());
         const drafton::MergeOutcome outcome = drafton::MergeLayers(canvas_, &other, chosen, true);
         EXPECT_GT(outcome.objects, 0);
         chosen.DelAll(nullptr);
       }},
      {"ADD_Macro", true,
       [&] {
         CViewWndTestPeer::MarkTemplateArea(*canvas_, CFPoint(-100000, 100000), CFPoint(100000, -100000));
         ASSERT_EQ(drafton::SaveTemplate(canvas_, templatePath.c_str()), 1);
         EXPECT_GT(drafton::InsertTemplate(canvas_, templatePath.c_str()), 0);
       }},
      {"背景颜色", false,
       [&] {
         Bar().Tabs().SetCurSel(0);
         Bar().ShowCurrentPage();
         CViewWndTestPeer::ClearSelection(*canvas_);
         canvas_->RefreshPropertyView();
         Pump();
         ASSERT_NE(Grid(), nullptr);
         const COLORREF colour = graph_->GetMapPara()->crBkColor == RGB(0, 0, 128) ? RGB(0, 128, 0) : RGB(0, 0, 128);
         Grid()->SendMessage(WM_PROP_COLOR_CHOSEN, colour, 1);
         Pump();
       }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(std::string(command.step) + " (command " + std::to_string(&command - commands) + ")");
    // An earlier action's attribute change, noted and never recorded.
    CBaseObj* moved = FirstWorkObject();
    ASSERT_NE(moved, nullptr);
    const std::string before = Saved();
    if (command.afterPending) {
      CViewWndTestPeer::NoteAttrChange(*canvas_, moved);
      moved->MoveObject(CFSize(7, 0));
    }
    const std::string pending = Saved();
    ASSERT_EQ(pending != before, command.afterPending);
    const int top = Top();
    const int pendingSteps = command.afterPending ? 1 : 0;

    command.run();
    Pump();
    const std::string after = Saved();
    ASSERT_NE(after, pending) << "the command changed the display";
    EXPECT_EQ(Top(), top + pendingSteps + 1) << "the pending change, then the command: one step each";
    EXPECT_EQ(TopUndoName(), command.step);
    EXPECT_FALSE(CViewWndTestPeer::HasNotedAttrChanges(*canvas_));
    EXPECT_EQ(CViewWndTestPeer::PendingAddCount(*canvas_), 0);

    ASSERT_TRUE(canvas_->CanUndo());
    ASSERT_EQ(canvas_->UndoStep(), 1);
    EXPECT_TRUE(Saved() == pending) << "one undo takes back the command alone";
    ASSERT_TRUE(canvas_->CanRedo());
    ASSERT_EQ(canvas_->RedoStep(), 1);
    EXPECT_TRUE(Saved() == after) << "redo does it again";
    EXPECT_FALSE(canvas_->CanRedo());
    ASSERT_EQ(canvas_->UndoStep(), 1);
    if (command.afterPending) {
      ASSERT_EQ(canvas_->UndoStep(), 1);
    }
    EXPECT_TRUE(Saved() == before) << "the pending change was its own step";
    EXPECT_EQ(Top(), top);
    // The next command starts from the display as the sample has it.
    canvas_->ClearHistory();
    EXPECT_FALSE(canvas_->CanUndo());
    EXPECT_FALSE(canvas_->CanRedo());
  }
}

}  // namespace
}  // namespace editortest
