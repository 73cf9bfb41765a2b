// The display's own rows of the property grid in the running editor: "线宽可变" opens its yes/no
// list under the pointer, a choice is one undo step and the saved display file holds it;
// "可否缩放" and "可否移动" show the window's zoom permission (which saving writes over both) and
// open nothing, and the saved head holds that permission.
#include <string>

#include "Drafton/editors/InPlaceEditors.h"
#include "Drafton/props/PropertyView.h"
#include "LayerFixture.h"
#include "graph/Global.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class DisplayRowsTest : public LayerTest {
 protected:
  // The row's value cell clicked, then the item chosen in the list that opened there.
  void Choose(const char* label, const char* item) {
    CPropertyView* grid = Grid();
    ASSERT_NE(grid, nullptr);
    int row = -1;
    for (int index = 1; index <= CPropertyView::kDisplayRows; ++index) {
      if (grid->GetRowLabel(index) == label) row = index;
    }
    ASSERT_GT(row, 0) << label;
    PressGridRow(grid, row);
    CInPlaceComboBox* list = grid->GetListEditor();
    ASSERT_TRUE(list != nullptr && list->IsWindowVisible()) << label;
    const int at2 = list->FindStringExact(-1, item);
    ASSERT_GE(at2, 0) << item;
    list->SetCurSel(at2);
    grid->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
    Pump();
  }
  // The head record's three flags as the file holds them (found by its version text).
  std::string SavedFlags() {
    const std::string bytes = Bytes("graph/Sample/Sample_1.SVM");
    const size_t head = bytes.find("sca_vec_map_");
    if (head == std::string::npos || head + 67 > bytes.size()) return "no head";
    return std::to_string(bytes[head + 64]) + std::to_string(bytes[head + 65]) + std::to_string(bytes[head + 66]);
  }
};

TEST_F(DisplayRowsTest, TheLineWidthFlagIsChosenWithUndoAndTheZoomRowsShowThePermission) {
  struct KeepPenFlag {
    int saved = CGlobal::m_PenWidthChangeFlag;
    ~KeepPenFlag() { CGlobal::m_PenWidthChangeFlag = saved; }
  } keep;
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Bar().Tabs().SetCurSel(0);
  Bar().ShowCurrentPage();
  Pump();
  _mappara* head = graph_->GetMapPara();
  // The zoom and move rows show the window's permission and open nothing.
  const int zoom = graph_->GetZoomMoveFlag() ? 1 : 0;
  auto word = [](int value) { return value ? "是" : "否"; };
  EXPECT_EQ(std::string(Grid()->GetRowValueText(4)), word(zoom));
  EXPECT_EQ(std::string(Grid()->GetRowValueText(5)), word(zoom));
  for (int row : {4, 5}) {
    PressGridRow(Grid(), row);
    EXPECT_FALSE(Grid()->GetListEditor()->IsWindowVisible()) << "row " << row << " opens no list";
    EXPECT_FALSE(Grid()->GetEditEditor()->IsWindowVisible()) << "row " << row;
  }
  // The other flag is turned to the other value.
  const int move = zoom;
  const int width = head->bLineWidthVar ? 0 : 1;
  g_pDoc->CDocument::SetModifiedFlag(FALSE);

  Choose("线宽可变", word(width));
  EXPECT_EQ(head->bLineWidthVar, width);
  EXPECT_EQ(TopUndoName(), "线宽可变");
  EXPECT_EQ(std::string(Grid()->GetRowValueText(11)), word(width));
  EXPECT_TRUE(g_pDoc->IsModified());
  // Undo takes back the last choice only; redo gives it again.
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(head->bLineWidthVar, 1 - width);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  EXPECT_EQ(head->bLineWidthVar, width);

  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(SavedFlags(), std::to_string(zoom) + std::to_string(move) + std::to_string(width));
}

}  // namespace
}  // namespace editortest
