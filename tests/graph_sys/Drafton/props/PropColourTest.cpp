// Colours chosen from the grid's pop-ups and the "..." rows that need one selected object: each
// colour is one undo step, every object keeps the rest of its own style, and the defaults of new
// objects follow.
#include <cstring>

#include "Drafton/NewObjectDefaults.h"
#include "compat/wnd/input_driver.h"
#include "Drafton/props/PropButtonRows.h"
#include "PropsFixture.h"
#include "ViewWndTestPeer.h"

namespace {

// Changes colours and presses "..." buttons in the property grid, then checks the objects, the
// undo history and the host's modified count. Pick hands the grid a chosen colour directly, while
// Press goes through the row and its button; the pop-up test carries on from there with a real
// click on the palette. Tests that undo a change to objects take Saved() once the starting styles
// are in place and pass it to ExpectUndoGives, which undoes the top step and compares the whole
// saved graph. The button rows are installed for each test after the base set-up and replaced by
// an empty extension before the base is torn down.
class PropColourTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    drafton::InstallPropertyButtonRows();
  }
  void TearDown() override {
    SetPropertyViewExtension(CPropertyViewExtension());
    PropsTest::TearDown();
  }
  // The target says which colour is meant: in these tests 1 is the display background, 2 the line
  // colour and 4 the fill colour. SendMessage returns after the grid has handled it, so results
  // can be checked at once.
  void Pick(COLORREF colour, int target) { grid_->SendMessage(WM_PROP_COLOR_CHOSEN, colour, target); }
  // Presses the "..." button of the row with this label.
  void Press(const char* label) {
    // The button exists for use only once its row is current, so the click on the row must come
    // first.
    ClickRow(RowOf(label));
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(ShownEditor(), IDC_PROP_BUTTON) << label;
    CWnd* button = grid_->GetDlgItem(IDC_PROP_BUTTON);
    // The same notification a button sends its parent, with the control's id in the low word and
    // BN_CLICKED in the high word.
    grid_->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
  }
  // The step under test must be on top of the history, and `before` must have been saved after the
  // test's own set-up, or the bytes would differ for reasons other than the undo.
  void ExpectUndoGives(const Bytes& before, const char* name) {
    EXPECT_EQ(TopUndoName(), name);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1) << name;
    const Bytes undone = Saved();
    EXPECT_TRUE(undone == before) << name << ": " << Differ(undone, before);
  }
};

TEST_F(PropColourTest, OpeningAPopupRecordsNothing) {
  Bind();
  const int steps = UndoCount();
  Press("画面背景色");
  Select({Work(0)});
  Press("边框颜色");
  Press("对象背景色");
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(host_.modified, 0);
  EXPECT_EQ(ShownEditor(), 0u);
}

TEST_F(PropColourTest, ThePopupOpensUnderTheValueCellAndItsChoiceIsApplied) {
  // The undo name isn't always the row's label: the row 边框颜色 records its step as 线条颜色.
  const struct {
    const char* label;
    bool display;
    const char* undo;
  } cases[] = {{"画面背景色", true, "背景颜色"}, {"边框颜色", false, "线条颜色"}, {"对象背景色", false, "对象背景色"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.display) {
      // The display's rows need an empty selection, and an object may still be selected from an
      // earlier round.
      CViewWndTestPeer::ClearSelection(*canvas_);
      Bind();
      grid_->RefreshSelection();
    } else {
      Select({Work(0)});
    }
    const int steps = UndoCount();
    Press(c.label);
    // The open pop-up holds the mouse capture, which is how the test finds its window.
    const HWND popup = GetCapture();
    ASSERT_NE(popup, nullptr);
    const CRect cell = grid_->GetRowRect(RowOf(c.label), 1);
    // The pop-up belongs two pixels below the value cell. GetWindowRect answers in screen
    // coordinates, so the expected corner is converted as well.
    CPoint expected(cell.left, cell.bottom + 2);
    grid_->ClientToScreen(&expected);
    RECT placed{};
    GetWindowRect(popup, &placed);
    EXPECT_EQ(placed.left, expected.x);
    EXPECT_EQ(placed.top, expected.y);
    EXPECT_EQ(UndoCount(), steps);  // opening records nothing
    POINT at{37, 65};               // a grid cell of the palette
    ::ClientToScreen(popup, &at);
    // The colour hit must differ from the present one, since choosing an unchanged colour records
    // no step.
    compat::input::Click(at);
    compat::PumpPendingMessages();
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(TopUndoName(), c.undo);
  }
}

TEST_F(PropColourTest, DisplayBackgroundIsOneDisplayStep) {
  graph_->GetMapPara()->crBkColor = RGB(255, 255, 255);
  Bind();
  grid_->RefreshSelection();
  // Copied after the background is set to white, so the byte comparison after the undo covers the
  // old colour and every other field.
  const _mappara head = *graph_->GetMapPara();
  const int steps = UndoCount();
  Pick(RGB(255, 255, 255), 1);  // unchanged: nothing
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(host_.modified, 0);
  Pick(RGB(0, 0, 128), 1);
  EXPECT_EQ(graph_->GetMapPara()->crBkColor, RGB(0, 0, 128));
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(TopUndoName(), "背景颜色");
  EXPECT_EQ(host_.modified, 1);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(std::memcmp(&head, graph_->GetMapPara(), sizeof head), 0);
}

// Styles, widths and colours all differ between the three objects, so a change that copied the
// first object's whole line style to the others would be caught, and the undo has to bring back
// three separate colours.
TEST_F(PropColourTest, PenColourKeepsEachObjectsStyleAndWidth) {
  CBaseObj* objects[] = {Work(0), FirstOfShape(SHAPE_POLYLINE), FirstOfShape(SHAPE_ELLIPSE)};
  const int styles[] = {0, 2, 1};
  const short widths[] = {1, 4, 3};
  for (int i = 0; i < 3; ++i) {
    objects[i]->SetLineStyle(CLineStyle(styles[i], RGB(1, 2, 3 + i), 1));
    objects[i]->GetLineStyle().m_width = widths[i];
  }
  const Bytes before = Saved();
  Select({objects[0], objects[1], objects[2]});
  // The other two objects have different colours, RGB(1, 2, 4) and RGB(1, 2, 5), yet nothing
  // happens: only the colour shown, the first object's, is compared.
  Pick(objects[0]->GetLineStyle().m_color, 2);  // the colour the row shows: nothing
  EXPECT_EQ(UndoCount(), 0);
  Pick(RGB(200, 0, 0), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(objects[i]->GetLineStyle().m_color, RGB(200, 0, 0)) << i;
    EXPECT_EQ(objects[i]->GetLineStyle().m_style, styles[i]) << i;
    EXPECT_EQ(objects[i]->GetLineStyle().m_width, widths[i]) << i;
  }
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_color, RGB(200, 0, 0));
  EXPECT_EQ(UndoCount(), 1);
  ExpectUndoGives(before, "线条颜色");
}

// One object has a hatch and no picture, the other a picture and no hatch, so a fill copied from
// one to the other would show in the style, flag or name.
TEST_F(PropColourTest, FillColourKeepsEachObjectsHatchAndPicture) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  auto* ellipse = static_cast<CRectObj*>(FirstOfShape(SHAPE_ELLIPSE));
  CBrushStyle hatched(RGB(0, 255, 0), 5);
  rect->SetBrushStyle(hatched);
  CBrushStyle pictured(RGB(0, 0, 255), 0);
  pictured.m_backImageFlag = 1;
  pictured.SetBackImageName("water.bmp");
  ellipse->SetBrushStyle(pictured);
  const Bytes before = Saved();
  Select({rect, ellipse});
  Pick(RGB(9, 9, 9), 4);
  EXPECT_EQ(rect->GetBrushStyle().m_color, RGB(9, 9, 9));
  EXPECT_EQ(rect->GetBrushStyle().m_style, 5);
  EXPECT_EQ(rect->GetBrushStyle().m_backImageFlag, 0);
  EXPECT_EQ(ellipse->GetBrushStyle().m_color, RGB(9, 9, 9));
  EXPECT_EQ(ellipse->GetBrushStyle().m_style, 0);
  EXPECT_EQ(ellipse->GetBrushStyle().m_backImageFlag, 1);
  EXPECT_STREQ(ellipse->GetBrushStyle().GetBackImageName(), "water.bmp");
  // The next new object takes the new fill.
  CRectObj fresh(FRECT{0, 0, 10, 10});
  // Goes through the function that applies the defaults, so it checks what a new object gets and
  // not just the stored value.
  SetNewObjectDefaults(canvas_->GetGraphGUI(), &fresh);
  EXPECT_EQ(fresh.GetBrushStyle().m_color, RGB(9, 9, 9));
  ExpectUndoGives(before, "对象背景色");
}

// Calls the function directly, without the grid. The name is stored even when the picture flag is
// 0, and the flag stays 0: naming a picture doesn't switch it on.
TEST_F(PropColourTest, FillPictureNameChangesOnlyTheName) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  const struct {
    unsigned char flag;
    int style;
  } cases[] = {{0, 5}, {1, 0}};
  for (const auto& c : cases) {
    CBrushStyle own(RGB(7, 8, 9), c.style);
    own.m_backImageFlag = c.flag;
    rect->SetBrushStyle(own);
    drafton::SetFillPictureName(rect, "pipe.bmp");
    EXPECT_EQ(rect->GetBrushStyle().m_color, RGB(7, 8, 9));
    EXPECT_EQ(rect->GetBrushStyle().m_style, c.style);
    EXPECT_EQ(rect->GetBrushStyle().m_backImageFlag, c.flag);
    EXPECT_STREQ(rect->GetBrushStyle().GetBackImageName(), "pipe.bmp");
  }
}

TEST_F(PropColourTest, DialogRowsWantOneSelectedObject) {
  const struct {
    const char* label;
    const char* message;
  } cases[] = {{"热链接", "请选择单个对象设置热链接!"}, {"脚本链接", "请选则单个对象设置脚本链接!"}};
  for (const auto& c : cases) {
    Select({Work(0), Work(1)});
    // Called for its effect alone: messages from before this press mustn't be counted, as the
    // check below expects exactly one.
    ShownTexts();
    Press(c.label);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(host_.modified, 0);
  }
}

}  // namespace
