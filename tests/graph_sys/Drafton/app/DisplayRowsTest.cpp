// The display's own rows of the property grid in the running editor: "可否缩放", "可否移动" and
// "线宽可变" open their yes/no lists under the pointer, a choice is one undo step, and the saved
// display file holds the three flags of its head record as chosen.
#include <string>

#include "Drafton/editors/InPlaceEditors.h"
#include "Drafton/props/PropertyView.h"
#include "LayerFixture.h"
#include "graph/Global.h"

namespace editortest {
namespace {

class DisplayRowsTest : public LayerTest {
 protected:
  CPropertyView* Grid() { return dynamic_cast<CPropertyView*>(Bar().GetPropertyView()); }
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

TEST_F(DisplayRowsTest, TheThreeFlagsAreChosenWithUndoAndSaved) {
  struct KeepPenFlag {
    int saved = CGlobal::m_PenWidthChangeFlag;
    ~KeepPenFlag() { CGlobal::m_PenWidthChangeFlag = saved; }
  } keep;
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Bar().Tabs().SetCurSel(0);
  Bar().ShowCurrentPage();
  Pump();
  _mappara* head = graph_->GetMapPara();
  // Each flag is turned to the other value.
  const int zoom = head->bZoomable ? 0 : 1;
  const int move = head->bMovable ? 0 : 1;
  const int width = head->bLineWidthVar ? 0 : 1;
  auto word = [](int value) { return value ? "是" : "否"; };
  g_pDoc->CDocument::SetModifiedFlag(FALSE);

  Choose("可否缩放", word(zoom));
  EXPECT_EQ(head->bZoomable, zoom);
  EXPECT_EQ(TopUndoName(), "可缩放");
  Choose("可否移动", word(move));
  EXPECT_EQ(head->bMovable, move);
  EXPECT_EQ(TopUndoName(), "可移动");
  Choose("线宽可变", word(width));
  EXPECT_EQ(head->bLineWidthVar, width);
  EXPECT_EQ(TopUndoName(), "线宽可变");
  EXPECT_EQ(std::string(Grid()->GetRowValueText(11)), word(width));
  EXPECT_TRUE(g_pDoc->IsModified());
  // Undo takes back the last choice only; redo gives it again.
  ASSERT_EQ(canvas_->m_URCmdStack.Undo(), 1);
  EXPECT_EQ(head->bLineWidthVar, 1 - width);
  EXPECT_EQ(head->bMovable, move);
  ASSERT_EQ(canvas_->m_URCmdStack.Redo(), 1);
  EXPECT_EQ(head->bLineWidthVar, width);

  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(SavedFlags(), std::to_string(zoom) + std::to_string(move) + std::to_string(width));
}

}  // namespace
}  // namespace editortest
