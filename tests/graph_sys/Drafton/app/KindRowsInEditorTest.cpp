// The rows of one object kind in the running editor: with a text of the sample display selected the
// grid of the "属性管理" tab shows the text's own settings; a press on a row's value cell opens its
// list or edit box there, the choice or the typed value changes the text as one undo step, and the
// saved display holds it.
#include <functional>
#include <string>

#include "Drafton/editors/InPlaceEditors.h"
#include "Drafton/props/PropertyView.h"
#include "LayerFixture.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class KindRowsInEditorTest : public LayerTest {
 protected:
  // The value cell of the row with this label pressed as a user presses it.
  void PressRow(const char* label) {
    CPropertyView* grid = Grid();
    ASSERT_NE(grid, nullptr);
    int row = -1;
    for (int index = CPropertyView::kFirstKindIndex; index < CPropertyView::kFirstKindIndex + 20; ++index) {
      if (grid->GetRowLabel(index) == label) row = index + 1;
    }
    ASSERT_GT(row, 0) << label;
    PressGridRow(grid, row);
  }
  CTextObj* SampleText(const char* content) {
    const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* text = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(i)));
      if (text != nullptr && text->GetObjectShape() == SHAPE_TEXT && std::string(text->GetText()) == content) return text;
    }
    return nullptr;
  }
};

TEST_F(KindRowsInEditorTest, ATextsOwnRowsChangeItWithUndoAndAreSaved) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Bar().Tabs().SetCurSel(0);
  Bar().ShowCurrentPage();
  Pump();
  CTextObj* text = SampleText("312A");
  ASSERT_NE(text, nullptr);
  CViewWndTestPeer::ClearSelection(*canvas_);
  CViewWndTestPeer::AddToSelection(*canvas_, text);
  canvas_->RefreshPropertyView();
  Pump();
  ASSERT_EQ(Grid()->GetRowValueText(CPropertyView::kFirstKindIndex), "312A") << "the text's own rows follow";

  struct Case {
    const char* label;
    const char* item;   // a list item, or null for a typed text
    const char* typed;
    std::function<bool()> holds;
    const char* undo;
  };
  const Case cases[] = {
      {"阴影单双向", "双向", nullptr, [text] { return text->GetTextSorD() == 1; }, "阴影单双向"},
      {"经典色彩", "水晶", nullptr,
       [text] { return text->GetTextColor() == RGB(0, 255, 255) && text->GetTextShadowColor() == RGB(0, 64, 100); },
       "经典色彩"},
      {"阴影宽度", nullptr, "4", [text] { return text->GetTextShadowWidth() == 4; }, "阴影宽度"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_NO_FATAL_FAILURE(PressRow(c.label));
    CPropertyView* grid = Grid();
    if (c.item) {
      CInPlaceComboBox* list = grid->GetListEditor();
      ASSERT_TRUE(list != nullptr && list->IsWindowVisible());
      const int at = list->FindStringExact(-1, c.item);
      ASSERT_GE(at, 0) << c.item;
      list->SetCurSel(at);
      grid->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
    } else {
      CInPlaceEdit* edit = grid->GetEditEditor();
      ASSERT_TRUE(edit != nullptr && edit->IsWindowVisible());
      edit->SetWindowText(c.typed);
      CRect box;
      edit->GetWindowRect(&box);
      compat::input::Click(POINT{box.left + 4, box.top + box.Height() / 2});
      Pump();
      compat::input::PressKey(VK_RETURN);
    }
    Pump();
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(TopUndoName(), c.undo);
  }
  // The last step undone and done again.
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_NE(text->GetTextShadowWidth(), 4u);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  EXPECT_EQ(text->GetTextShadowWidth(), 4u);

  Command(IDM_SAVE_PROJECT);
  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  CTextObj* stored = nullptr;
  const CEasyList* objects = saved.GetWorkLayer()->GetObjects();
  for (int i = 0; i < objects->GetListLen() && stored == nullptr; ++i) {
    auto* obj = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(i)));
    if (obj != nullptr && obj->GetObjectID() == text->GetObjectID()) stored = obj;
  }
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetTextSorD(), 1u);
  EXPECT_EQ(stored->GetTextColor(), RGB(0, 255, 255));
  EXPECT_EQ(stored->GetTextShadowWidth(), 4u);
}

}  // namespace
}  // namespace editortest
