// The terminal table's rows: its size from its rows and font, which rows the runtime shows, the
// row under a point, its fixed handles, and bounded row texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "LiveDataFixtures.h"
#include "compat/wnd/cursor_api.h"
#include "graph/ObjCursors.h"
#include "graph/PointObj.h"
#include "graph/TermObj.h"

using namespace livedata_test;

namespace {

// Default font: height 16, so at base scale 1 the margin is 2 and a row 18 high.
constexpr double kMargin = 2;
// Tables with rows measure a whole number of these: two rows come to 36 and three to 54, with no
// margin added on top. The 2 x kMargin height applies to a table without rows.
constexpr double kRow = 18;

// The base scale is a static shared by the whole test program, and one test raises it to 2. Saving
// it in SetUp and putting it back in TearDown keeps that change from reaching later tests, even
// when an ASSERT leaves a test early.
class TermTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedScale_ = CGlobal::basescale;
    CGlobal::basescale = 1.0;
  }
  void TearDown() override { CGlobal::basescale = savedScale_; }

 private:
  double savedScale_ = 1.0;
};

}  // namespace

// Of the rectangle handed to the constructor just the left and top survive. Right and bottom are
// worked out from the content, so 300 and 400 leave no trace in the result.
TEST_F(TermTableTest, AnEmptyTableIsTwoMarginsSquare) {
  CTermObj table(CFRect(10, 20, 300, 400));
  EXPECT_EQ(table.GetObjectRect(), CFRect(10, 20, 10 + 2 * kMargin, 20 + 2 * kMargin));
  EXPECT_EQ(table.GetDevType(), -1);
  EXPECT_EQ(table.GetTermId(), -1);
  EXPECT_EQ(table.GetFont().lfHeight, 16);
  EXPECT_EQ(table.GetFont().lfWeight, 700);
  EXPECT_EQ(table.GetFont().lfCharSet, 134);

  // The scale has to change before the next table is built. At 2.0 the margin is 4, so two margins
  // give the 8 x 8 square at the origin.
  CGlobal::basescale = 2.0;
  CTermObj scaled(CFRect(0, 0, 1, 1));
  EXPECT_EQ(scaled.GetObjectRect(), CFRect(0, 0, 8, 8)) << "m = 2 x basescale";
}

TEST_F(TermTableTest, ADuplicateIdReturnsItsIndexAndAddsNoRow) {
  PaintFlag editor(1);
  CTermObj table(CFRect(0, 0, 1, 1));
  EXPECT_EQ(table.AddYCItem("A", 7, nullptr, RGB(1, 0, 0), 0), 0);
  EXPECT_EQ(table.AddYCItem("B", 8, "1.5", RGB(2, 0, 0), 0), 1);
  // Id 7 already sits at index 0, so 0 comes back and the code "C", text and colour of this call
  // are dropped. The checks below still find "A" and two rows.
  EXPECT_EQ(table.AddYCItem("C", 7, "2.5", RGB(3, 0, 0), 0), 0);
  EXPECT_EQ(table.GetYCCount(), 2);
  EXPECT_EQ(table.GetItemCount(), 2);
  // A null value text in the editor is replaced by the sample "99.9999", while a given text such
  // as "1.5" is kept.
  EXPECT_STREQ(table.GetTextItem(0)->szText, "99.9999");
  EXPECT_STREQ(table.GetTextItem(1)->szText, "1.5");
  DynaField item{};
  ASSERT_EQ(table.GetYCItem(0, item), 1);
  EXPECT_STREQ(item.szYCCode, "A");
  // With two entries the valid indexes are 0 and 1. Index 2 is the first one past the end, and
  // both it and -1 are answered with 0.
  EXPECT_EQ(table.GetYCItem(2, item), 0);
  EXPECT_EQ(table.GetYCItem(-1, item), 0);
  EXPECT_EQ(table.SetYCCode(1, "BB"), 1);
  EXPECT_EQ(table.SetYCCode(5, "X"), 0);
  EXPECT_EQ(table.SetTextColor(1, RGB(9, 9, 9)), 1);
  ASSERT_EQ(table.GetYCItem(1, item), 1);
  EXPECT_STREQ(item.szYCCode, "BB");
  EXPECT_EQ(item.crText, RGB(9, 9, 9));
  EXPECT_EQ(table.GetObjectRect().Height(), 2 * kRow);

  // In the editor one call empties both lists, the measured points and the text rows, and the
  // table shrinks back to its empty size without a separate layout call.
  table.RemoveAllYC();
  EXPECT_EQ(table.GetYCCount(), 0);
  EXPECT_EQ(table.GetItemCount(), 0) << "the editor drops the sample rows too";
  EXPECT_EQ(table.GetObjectRect().Height(), 2 * kMargin);
}

TEST_F(TermTableTest, TheRuntimeLaysOutShownRowsOrAllWithTheDisplayFlag) {
  PaintFlag runtime(0);
  CTermObj table(CFRect(0, 0, 1, 1));
  // The second argument is the row's show flag. Rows one and three carry 1, so the runtime lays
  // out two rows, 36 high, until the display flag brings in the middle one and makes it 54.
  table.AddTextItem("1.00", 1, 0, 1, 0);
  table.AddTextItem("2.00", 0, 0, 1, 0);
  table.AddTextItem("3.00", 1, 0, 1, 0);
  EXPECT_EQ(table.GetObjectRect().Height(), 2 * kRow);
  table.SetRTDispFlag(1);
  EXPECT_EQ(table.GetObjectRect().Height(), 3 * kRow);
  table.SetRTDispFlag(0);
  EXPECT_EQ(table.GetObjectRect().Height(), 2 * kRow);
  EXPECT_GT(table.GetObjectRect().Width(), 2 * kMargin) << "as wide as the widest row";
  // Here the runtime differs from the editor: the text rows outlive RemoveAllYC, and it takes
  // RemoveAllItems to get back to the empty height.
  table.RemoveAllYC();
  EXPECT_EQ(table.GetItemCount(), 3) << "the runtime keeps its rows";
  table.RemoveAllItems();
  EXPECT_EQ(table.GetObjectRect().Height(), 2 * kMargin);
}

TEST_F(TermTableTest, TheRowUnderAPoint) {
  PaintFlag editor(1);
  CTermObj table(CFRect(0, 0, 1, 1));
  for (int i = 0; i < 3; ++i) table.AddTextItem("1.00", 0, 0, 1, 0);
  const CFRect r = table.GetObjectRect();
  ASSERT_EQ(r.Height(), 3 * kRow);
  // Half way across, so that the cases below depend on y alone.
  const double x = (r.left + r.right) / 2;
  // Row numbers start at 1, and 0 means a miss. Larger y is higher on the display, so r.bottom is
  // the upper edge and row 1 lies next to it. The distance from r.bottom divided by 18 picks the
  // row: 27 / 18 is 1.5, hence row 2. At r.top the distance is 54, which would give a fourth row,
  // yet the answer must stay 3.
  struct Case {
    const char* where;
    double y;
    int row;
  } cases[] = {
      {"bottom edge", r.bottom, 1},
      {"first row", r.bottom - kRow / 2, 1},
      {"middle", r.bottom - 1.5 * kRow, 2},
      {"third row", r.top + 1, 3},
      {"top edge", r.top, 3},
      {"below", r.top - 1, 0},
      {"above", r.bottom + 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(table.PtInObject(CFPoint(x, c.y)), c.row) << c.where;
  EXPECT_EQ(table.PtInObject(CFPoint(r.right + 1, r.bottom - 1)), 0);

  // A font of no height gives a table of no height: nothing to hit, no division by zero.
  LOGFONT flat = table.GetFont();
  flat.lfHeight = 0;
  table.SetFont(flat);
  // The three rows are still in the table here; it is the font alone that brings the height to 0.
  const CFRect f = table.GetObjectRect();
  ASSERT_EQ(f.Height(), 0);
  EXPECT_EQ(table.PtInObject(CFPoint(f.left, f.top)), 0);

  // The point (1, 1) lies inside the 4 x 4 empty table, so the 0 comes from the lack of rows and
  // not from missing the rectangle.
  CTermObj empty(CFRect(0, 0, 1, 1));
  EXPECT_EQ(empty.PtInObject(CFPoint(1, 1)), 0) << "no rows";
}

TEST_F(TermTableTest, HandlesShowTheCornersButDoNotResize) {
  CTermObj table(CFRect(10, 20, 1, 1));
  const CFRect r = table.GetObjectRect();
  EXPECT_EQ(table.GetHandleCount(), 4u);
  // Handles go round from left/top through left/bottom and right/bottom to right/top. An index
  // past the last one yields the "no link point" value instead of a corner.
  EXPECT_EQ(table.GetHandlePos(0), CFPoint(r.left, r.top));
  EXPECT_EQ(table.GetHandlePos(1), CFPoint(r.left, r.bottom));
  EXPECT_EQ(table.GetHandlePos(2), CFPoint(r.right, r.bottom));
  EXPECT_EQ(table.GetHandlePos(3), CFPoint(r.right, r.top));
  EXPECT_EQ(table.GetHandlePos(4), CPointObj::NoLinkPoint());
  // The table is selected before the hit test, so the -1 at the exact handle positions is not owed
  // to an unselected state.
  table.SetObjectStatus(OBJECT_STATUS_SELECTED);
  for (UINT i = 0; i < 4; ++i) EXPECT_EQ(table.HitTestHandles(table.GetHandlePos(i), nullptr), -1);
}

TEST_F(TermTableTest, RowTextsAreBoundedToTheirField) {
  PaintFlag runtime(0);
  CTermObj table(CFRect(0, 0, 1, 1));
  const int row = table.AddTextItem("0.00", 1, 0, 1, 0);
  char value[64];
  // 1e25 with two decimals takes 29 characters: 26 digits, the point and two more digits. The
  // field keeps the first 23.
  std::snprintf(value, sizeof value, "%.2f", 1e25);
  ASSERT_GT(std::strlen(value), 23u);
  EXPECT_EQ(table.UpdateItemText(row, value), 1);
  EXPECT_EQ(std::string(table.GetTextItem(row)->szText), std::string(value, 23));
  // One row exists, at index 0, so 1 is already out of range and the update is refused.
  EXPECT_EQ(table.UpdateItemText(1, "1"), 0);
  EXPECT_EQ(table.UpdateItemText(-1, "1"), 0);

  // A plain cut at 23 bytes would leave half of the two-byte character behind. The whole character
  // goes instead, so 22 bytes remain, for row texts and point codes alike.
  const std::string cut = std::string(22, '1') + "端";  // 24 bytes: the character does not fit
  table.AddTextItem(cut.c_str(), 1, 0, 1, 0);
  EXPECT_EQ(std::string(table.GetTextItem(1)->szText), std::string(22, '1'));
  table.AddYCItem(cut.c_str(), 3, nullptr, 0, 0);
  DynaField item{};
  ASSERT_EQ(table.GetYCItem(0, item), 1);
  EXPECT_EQ(std::string(item.szYCCode), std::string(22, '1'));
  table.SetDevCode(std::string(40, 'd').c_str());
  EXPECT_EQ(std::strlen(table.GetDevCode()), 23u);

  EXPECT_EQ(table.SetItemStyle(0, RGB(1, 2, 3), 0, RGB(4, 5, 6)), 1);
  EXPECT_EQ(table.GetTextItem(0)->crText, RGB(1, 2, 3));
  EXPECT_EQ(table.GetTextItem(0)->bTransparent, 0);
  EXPECT_EQ(table.GetTextItem(0)->crBack, RGB(4, 5, 6));
  EXPECT_EQ(table.SetItemStyle(9, 0, 0, 0), 0);
}

TEST_F(TermTableTest, TheMoveCursorShowsOverASelectedTable) {
  // The cursors must be loaded first, since the last check compares the current cursor with an
  // entry of _objCursors.
  LoadObjectCursors();
  PaintFlag editor(1);
  CTermObj table(CFRect(0, 0, 1, 1));
  table.AddTextItem("1.00", 1, 0, 1, 0);
  const CFRect r = table.GetObjectRect();
  const CFPoint inside((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ::SetCursor(nullptr);
  table.SetObjectStatus(OBJECT_STATUS_NORMAL);
  EXPECT_EQ(table.SetCursor(inside, nullptr), 0) << "status 1 changes no cursor";
  table.SetObjectStatus(OBJECT_STATUS_SELECTED);
  EXPECT_EQ(table.SetCursor(CFPoint(r.right + 5, r.bottom + 5), nullptr), 0) << "off the table";
  // The cursor was set to null beforehand, so finding null here shows that neither refused call
  // touched it.
  EXPECT_EQ(::GetCursor(), nullptr);
  EXPECT_EQ(table.SetCursor(inside, nullptr), 1);
  EXPECT_EQ(::GetCursor(), _objCursors[4]);
}
