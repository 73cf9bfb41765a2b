// The open command: the display chosen in the file dialog opens in the view without a history
// entry; a cancelled dialog opens nothing.
#include "ViewFixture.h"
#include "compat/wnd/modal.h"

namespace {

class ViewOpenCommand : public ViewTest {
 protected:
  void TearDown() override {
    ViewTest::TearDown();
    compat::modal::ClearAnswers();
  }
};

TEST_F(ViewOpenCommand, ChosenFileOpensWithoutHistory) {
  WriteDisplay("SUB\\PLAN.svm");
  CWardeckView* view = MakeView(false);
  compat::modal::ClearAnswers();
  compat::modal::QueueAnswer(IDCANCEL);
  view->SendMessage(WM_COMMAND, 32771, 0);
  EXPECT_EQ(0, view->GetDisplayWndCount());

  compat::modal::QueueAnswer(IDOK, GraphPath("SUB\\PLAN.svm"));
  view->SendMessage(WM_COMMAND, 32771, 0);
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
  ASSERT_EQ(1, view->GetDisplayWndCount());
  EXPECT_EQ(0, gbk::CompareNoCase(Resolved("SUB\\PLAN.SVM"), view->GetDisplayWnd(0)->GetFilePath()))
      << view->GetDisplayWnd(0)->GetFilePath();
  EXPECT_EQ(0, view->GetHistoryCount());
}

}  // namespace
