// The property grid's "热链接" and "脚本链接" rows open the real dialogs on the one selected object.
#include "DisplayFixture.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/props/PropButtonRows.h"
#include "Drafton/props/PropertyView.h"
#include "Drafton/scripting/Scripting.h"
#include "scripting_ids.h"
#include "ViewWndTestPeer.h"

namespace scriptingtest {
namespace {

// The dialogs and button rows are installed before the grid is created. The grid shares the
// canvas's frame and gets its clicks as messages sent straight to it, so its place over the canvas
// does not matter.
class GridRows : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    drafton::InstallScriptingDialogs();
    drafton::InstallPropertyButtonRows();
    grid_ = drafton::CreatePropertyView(frame_.get(), CRect(0, 0, 220, 300), 0xE901);
    ASSERT_NE(nullptr, grid_);
    grid_->AttachView(canvas_.get());
  }
  void TearDown() override {
    // The grid is attached to the canvas, so it goes before the base class destroys that. The two
    // installed tables are global and are put back to empty ones for later tests.
    if (grid_ && grid_->m_hWnd) grid_->DestroyWindow();
    SetPropertyViewExtension(CPropertyViewExtension());
    SetObjectLinkDialogs(CObjectLinkDialogs());
    DisplayTest::TearDown();
  }
  // Clicks the row with this label and presses its "..." button.
  void Press(const char* label) {
    CViewWndTestPeer::ClearSelection(*canvas_);
    CViewWndTestPeer::AddToSelection(*canvas_, rect_);
    grid_->RefreshSelection();
    int row = -1;
    // With an object selected, grid rows are numbered one higher than label indexes, so a found
    // row is at least 1.
    for (int index = 0; index < CPropertyView::kObjectRows && row < 0; ++index)
      if (grid_->GetRowLabel(index) == label) row = index + 1;
    ASSERT_GE(row, 1) << label;
    const CRect cell = grid_->GetRowRect(row, 1);
    // The button becomes visible only once its row has been clicked.
    grid_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 5, cell.top + cell.Height() / 2));
    CWnd* button = grid_->GetDlgItem(IDC_PROP_BUTTON);
    ASSERT_TRUE(button && button->IsWindowVisible()) << label;
    // SendMessage returns only after the dialog opened by the button has closed, so the dialog's
    // steps must be queued before Press is called.
    grid_->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
  }

  CPropertyView* grid_ = nullptr;
};

TEST_F(GridRows, TheScriptRowStoresTheThreeScripts) {
  Type(IDC_SCRIPT_BOX, "run = 1");
  Command(ID_SCRIPT_SAVE);
  Type(IDC_SCRIPT_POINTS, "A:P1;\r");  // the Enter key ends the line with CR LF
  Click(IDC_SCRIPT_EVENT);
  Type(IDC_SCRIPT_BOX, "event = 2");
  Command(ID_SCRIPT_COMPILE);
  Command(ID_SCRIPT_EXIT);
  Press("脚本链接");
  EXPECT_EQ(CString("run = 1"), drafton::GetObjectScript(rect_, drafton::kRunScript));
  EXPECT_EQ(CString("event = 2"), drafton::GetObjectScript(rect_, drafton::kEventScript));
  EXPECT_EQ(CString("A:P1;\r\n"), drafton::GetObjectScript(rect_, drafton::kPointScript));
  // The 7 characters of "run = 1" are padded to 8 bytes and the 9 of "event = 2" to 16.
  EXPECT_EQ(8, rect_->GetScriptLenRun());
  EXPECT_EQ(16, rect_->GetScriptLen());
  // Saving three scripts in one visit to the dialog counts as one change.
  EXPECT_EQ(1, host_.marks);
  EXPECT_EQ(1, grid_->m_bHasScript);
}

TEST_F(GridRows, TheHotLinkRowAddsALinkAndMarksTheProject) {
  Choose(IDC_HL_TYPE, 9);
  Type(IDC_HL_TARGET, "一站");
  Click(IDOK);
  Press("热链接");
  ASSERT_NE(nullptr, FirstLink(rect_));
  EXPECT_EQ(std::string("一站"), FirstLink(rect_)->LinkString());
  EXPECT_EQ(1, host_.marks);
  EXPECT_EQ(1, grid_->m_bHasHotLink);
  // The second visit is cancelled, so the count must stay at the 1 left by the first.
  Click(IDCANCEL);
  Press("热链接");
  EXPECT_EQ(1, host_.marks);
}

}  // namespace
}  // namespace scriptingtest
