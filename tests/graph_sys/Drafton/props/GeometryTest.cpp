// The grid's cells, its hit test in every mode, the value column's width and the double click.
#include "PropsFixture.h"
#include "ViewWndTestPeer.h"

namespace {

using GeometryTest = PropsTest;

// Rows are 18 pixels high and start at 2, so row 16 has its top at 2 + 16 * 18 = 290. Part 0 is
// the name column, part 1 the value column and part 2 both together.
TEST_F(GeometryTest, RowRectangles) {
  struct Case {
    int row, part;
    CRect expected;
  };
  const int right = 2 + 76 + grid_->GetValueWidth();
  for (const Case& c : {Case{0, 0, CRect(2, 2, 78, 20)}, Case{0, 1, CRect(78, 2, right, 20)},
                        Case{3, 2, CRect(2, 56, right, 74)}, Case{16, 1, CRect(78, 290, right, 308)}}) {
    EXPECT_EQ(grid_->GetRowRect(c.row, c.part), c.expected) << c.row << "/" << c.part;
  }
}

TEST_F(GeometryTest, HitTestByMode) {
  // -7 is neither a row nor a column flag, so finding it unchanged proves that the call wrote
  // nothing.
  int row = -7, inValue = -7;
  EXPECT_EQ(grid_->HitTestRow(10, 30, &row, &inValue), 0) << "unbound";
  EXPECT_EQ(row, -7) << "nothing written while unbound";

  Bind();
  struct Case {
    int x, y;
    int hit, row, inValue;
  };
  // Display mode: rows 3 to 11 only; the first pixel row and column and the right edge miss.
  for (const Case& c : {Case{10, 2 + 18 + 5, 0, 1, 0}, Case{100, 2 + 2 * 18 + 5, 0, 2, 1},
                        Case{10, 2 + 3 * 18 + 5, 1, 3, 0}, Case{100, 2 + 10 * 18 + 5, 1, 10, 1},
                        Case{10, 2 + 11 * 18 + 5, 1, 11, 0}, Case{10, 2 + 12 * 18 + 5, 0, 12, 0},
                        Case{10, 2 + 5, 0, 0, 0}}) {
    // A miss on a drawn row still reports where it was: y = 2 + 12 * 18 + 5 = 223 gives row 12
    // with a result of 0. Callers must test the result and not the row number.
    row = inValue = -1;
    EXPECT_EQ(grid_->HitTestRow(c.x, c.y, &row, &inValue), c.hit) << c.y;
    EXPECT_EQ(row, c.row) << c.y;
    EXPECT_EQ(inValue, c.inValue) << c.x;
  }
  // These points lie on the left edge, the top edge and the right edge. Unlike a row that cannot
  // be clicked, they leave the row variable untouched.
  for (CPoint outside : {CPoint(2, 50), CPoint(10, 2), CPoint(2 + 76 + grid_->GetValueWidth(), 50)}) {
    row = -7;
    EXPECT_EQ(grid_->HitTestRow(outside.x, outside.y, &row, &inValue), 0);
    EXPECT_EQ(row, -7) << "outside the grid nothing is written";
  }
}

TEST_F(GeometryTest, HitTestOfObjectRowsByKindLimit) {
  symbol_.Install();
  CPointDevice* device = symbol_.At(100, 250);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, device));
  CDevBusLine* bar = NewBusBar({40, 260}, {160, 260});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bar));
  struct Case {
    std::vector<CBaseObj*> selection;
    int row, hit;
  };
  CBaseObj* rect = Work(0);
  CBaseObj* polygon = FirstOfShape(SHAPE_POLYGON);
  CBaseObj* polyline = FirstOfShape(SHAPE_POLYLINE);
  // The heading, row 0, misses for one object and hits for two. A rectangle alone reaches row 22,
  // but together with a polygon the last clickable row is 16.
  const Case cases[] = {
      {{rect}, 0, 0},        {{rect}, 1, 1},         {{rect}, 16, 1},         {{rect}, 22, 1},
      {{rect}, 23, 0},       {{rect, polygon}, 0, 1}, {{rect, polygon}, 16, 1}, {{rect, polygon}, 17, 0},
      // Each kind's rows can be clicked to the last: a bus bar's binding on row 18, a device's
      // thirteen rows to row 30.
      {{bar}, 18, 1},        {{bar}, 19, 0},         {{device}, 30, 1},       {{device}, 31, 0},
      {{polyline}, 16, 1},   {{polyline}, 17, 0},
  };
  for (const Case& c : cases) {
    // The selection is rebuilt for each case and Bind comes after it, so that the grid takes its
    // rows from the new selection.
    CViewWndTestPeer::ClearSelection(*canvas_);
    for (CBaseObj* obj : c.selection) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    Bind();
    int row = -1, inValue = -1;
    EXPECT_EQ(grid_->HitTestRow(10, 2 + c.row * 18 + 5, &row, &inValue), c.hit)
        << c.selection.front()->GetObjectShape() << " x" << c.selection.size() << " row " << c.row;
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(GeometryTest, ValueColumnFollowsTheWidthWithAFloor) {
  // The value column gets the width less 80, the name column's 76 plus 4, but not below 50: 300
  // gives 220, while 100 would give 20 and 40 a negative width, so both give 50.
  for (auto [width, value] : {std::pair{100, 50}, std::pair{300, 220}, std::pair{40, 50}}) {
    grid_->MoveWindow(0, 0, width, kGridHeight);
    EXPECT_EQ(grid_->GetNameWidth(), 76);
    EXPECT_EQ(grid_->GetValueWidth(), value) << width;
  }
}

TEST_F(GeometryTest, ResizeHidesListEditAndButtonAndClearsTheRow) {
  Select({Work(0)});
  ClickRow(RowOf("对象可见"));
  ASSERT_EQ(ShownEditor(), IDC_PROP_LIST);
  // A new size closes the open editor and drops the current row, so a row must be clicked again
  // before it can be edited.
  grid_->MoveWindow(0, 0, 180, kGridHeight);
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_EQ(grid_->GetCurRow(), -1);
  EXPECT_EQ(grid_->GetListEditor()->GetCount(), 0) << "the list is emptied";
}

TEST_F(GeometryTest, DoubleClickActsAsOneClick) {
  Select({Work(0)});
  const CPoint at = RowPoint(RowOf("对象可见"));
  grid_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ASSERT_EQ(ShownEditor(), IDC_PROP_LIST);
  const int items = grid_->GetListEditor()->GetCount();
  // Windows sends this message in place of the second button press. The unchanged item count shows
  // that the list was not filled twice.
  grid_->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(ShownEditor(), IDC_PROP_LIST) << "the second press changes nothing";
  EXPECT_EQ(grid_->GetListEditor()->GetCount(), items);
  EXPECT_EQ(grid_->GetCurRow(), RowOf("对象可见"));
}

TEST_F(GeometryTest, DetachLeavesAnEmptyGridThatIgnoresClicks) {
  Select({Work(0)});
  ClickRow(RowOf("对象名称"));
  ASSERT_EQ(ShownEditor(), IDC_PROP_EDIT);
  grid_->Detach();
  EXPECT_FALSE(grid_->IsAttached());
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_EQ(grid_->GetCurRow(), -1);
  ClickRow(5);
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_EQ(grid_->GetCurRow(), -1);
  // Attaching null returns 1 and still leaves the grid detached, so IsAttached, not the return
  // value, tells whether there is a view.
  EXPECT_EQ(grid_->AttachView(nullptr), 1);
  EXPECT_FALSE(grid_->IsAttached());
}

}  // namespace
