// The table object: its record through files (also one crafted with counts no display could
// draw line by line, and one cut short), copies, and the grid lines on pixels.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "LiveDataFixtures.h"
#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/GridObj.h"

using namespace livedata_test;

namespace {

// Checks that a grid object stores its row and column counts exactly as given, while its drawing
// copes with whatever they are. The drawing tests share one fixture: counts are set on the grid,
// Draw paints it on a white surface, and red pixels are counted or probed at points. The record
// tests send grids through temporary files, clones and SetObjectProp and compare the counts. A
// crafted file joins the two sides, as its extreme counts are first read and then drawn.
constexpr COLORREF kInstrumentsGridRed = RGB(255, 0, 0);

// World (50, 50)-(150, 150) shows at client (50, 50)-(150, 150): 100 pixels each way.
class GridDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas_.Ready());
    grid_.GetLineStyle().m_color = kInstrumentsGridRed;
  }
  // Refills the surface with white first, because some tests draw several cases on the same canvas
  // and red left from an earlier case would be counted in the next.
  void Draw(const std::string& name) {
    canvas_.surface.Fill(0xFFFFFF);
    grid_.Draw(&canvas_.dc, &canvas_.driver);
    symbol_test::Snapshot(canvas_.surface, "grid-" + name);
  }
  // Red pixels strictly inside the rectangle's outline.
  int Inner() { return symbol_test::CountColour(canvas_.surface, RECT{52, 52, 148, 148}, kInstrumentsGridRed); }
  COLORREF At(int x, int y) { return symbol_test::At(canvas_.surface, x, y); }

  WorldCanvas canvas_{200, 1};
  CGridObj grid_{CFRect(50, 50, 150, 150)};
};

}  // namespace

TEST_F(GridDrawTest, ThreeColumnsOfAHundredPixelsLieAt33And66) {
  EXPECT_EQ(grid_.GetRowNum(), 6);
  EXPECT_EQ(grid_.GetColNum(), 3);
  grid_.SetRowNum(4);
  Draw("4x3");
  // Offsets are cut to whole pixels: 100 / 3 gives 33 and 66, so client 83 and 116. Four rows give
  // 25, 50 and 75, so client 75, 100 and 125.
  for (int x : {83, 116}) {
    EXPECT_EQ(At(x, 60), kInstrumentsGridRed) << x;
    EXPECT_EQ(At(x, 140), kInstrumentsGridRed) << x;
    EXPECT_NE(At(x + 1, 60), kInstrumentsGridRed) << x;
  }
  for (int y : {75, 100, 125}) {
    EXPECT_EQ(At(60, y), kInstrumentsGridRed) << y;
    EXPECT_NE(At(60, y + 1), kInstrumentsGridRed) << y;
  }
  // The counted rectangle excludes its right and bottom edge, so each line adds 148 - 52 = 96
  // pixels. The 2 x 3 crossings would count twice, hence 480 - 6 = 474.
  EXPECT_EQ(Inner(), 2 * 96 + 3 * 96 - 6) << "two columns and three rows, crossing six times";
}

TEST_F(GridDrawTest, CountsOfOneOrLessDrawOnlyTheRectangle) {
  const struct {
    int rows, cols;
  } cases[] = {{1, 1}, {0, 3}, {6, 0}, {-4, 3}, {6, -1}, {INT_MIN, INT_MIN}, {1, 5}};
  for (const auto& c : cases) {
    grid_.SetRowNum(c.rows);
    grid_.SetColNum(c.cols);
    Draw("few");
    EXPECT_GT(symbol_test::CountColour(canvas_.surface, RECT{0, 0, 200, 200}, kInstrumentsGridRed), 300) << "the outline";
    // A zero or negative count stops the lines in both directions, so 0 x 3 shows no columns
    // either. A count of 1 only empties its own direction: 1 x 5 still has 5 - 1 = 4 column lines.
    const int expected = c.rows == 1 && c.cols == 5 ? 4 * 96 : 0;
    EXPECT_EQ(Inner(), expected) << c.rows << " x " << c.cols;
  }
}

TEST_F(GridDrawTest, CountsBeyondThePixelsDrawAtMostALinePerPixel) {
  grid_.SetRowNum(INT_MAX);
  grid_.SetColNum(INT_MAX);
  Draw("most");
  EXPECT_EQ(Inner(), 96 * 96) << "every pixel inside is on a line";
  EXPECT_EQ(grid_.GetRowNum(), INT_MAX) << "the counts stay as set";
  EXPECT_EQ(grid_.GetColNum(), INT_MAX);
}

TEST(GridRecord, CountsRoundTripAsStoredEvenWhenAbsurd) {
  const struct {
    int rows, cols;
  } cases[] = {{2, 9}, {INT_MIN, INT_MAX}, {0, -7}};
  for (const auto& c : cases) {
    CGridObj grid(CFRect(0, 0, 40, 30));
    grid.SetRowNum(c.rows);
    grid.SetColNum(c.cols);
    grid.GetLineStyle().m_color = RGB(1, 2, 3);
    std::unique_ptr<CGridObj> read = FileRoundTrip(grid);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRowNum(), c.rows);
    EXPECT_EQ(read->GetColNum(), c.cols);
    std::unique_ptr<CGridObj> clone(dynamic_cast<CGridObj*>(grid.Clone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetRowNum(), c.rows);
    EXPECT_EQ(clone->GetColNum(), c.cols);
    EXPECT_EQ(clone->GetLineStyle().m_color, RGB(1, 2, 3));
    EXPECT_EQ(clone->GetObjectRect(), grid.GetObjectRect());
  }
}

TEST(GridRecord, ACraftedFileWithTwoToTheThirtyFirstRowsReadsAndDrawsBounded) {
  CGridObj grid(CFRect(50, 50, 150, 150));
  File file(std::tmpfile());
  WriteWithBlock(file.get(), &grid);
  // The record is the last 8 bytes: rows 2^31, columns 2^31 - 1.
  Bytes record;
  PutLE(record, 0x80000000u, 4);
  PutLE(record, 0x7FFFFFFFu, 4);
  // Overwrites only the two counts of a validly written file, so the read gets past everything
  // before them.
  std::fseek(file.get(), -8, SEEK_END);
  std::fwrite(record.data(), 1, record.size(), file.get());
  std::rewind(file.get());
  int ok = 0;
  std::unique_ptr<CBaseObj> read = ReadWithBlock(file.get(), SHAPE_GRID, &ok);
  ASSERT_EQ(ok, 1);
  auto* crafted = dynamic_cast<CGridObj*>(read.get());
  ASSERT_NE(crafted, nullptr);
  EXPECT_EQ(static_cast<unsigned>(crafted->GetRowNum()), 0x80000000u);
  EXPECT_EQ(crafted->GetColNum(), INT_MAX);
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  crafted->Draw(&canvas.dc, &canvas.driver);
  EXPECT_EQ(crafted->GetRowNum(), INT_MIN) << "drawing leaves the stored values";
  crafted->SetRowNum(INT_MAX);
  crafted->Draw(&canvas.dc, &canvas.driver);
}

TEST(GridRecord, AFailedRecordReadKeepsSixRowsAndThreeColumns) {
  CGridObj grid(CFRect(0, 0, 10, 10));
  grid.SetRowNum(2);
  grid.SetColNum(2);
  File file(std::tmpfile());
  WriteWithBlock(file.get(), &grid);
  const long size = FileSize(file.get());
  // Dropping 3 bytes leaves the row count whole and breaks the column count. Both must still come
  // back as defaults, so a stored 2 for the rows is not kept from a half-read record.
  Bytes bytes(static_cast<size_t>(size - 3));
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  File cut = FileWith(bytes);
  int ok = 1;
  std::unique_ptr<CBaseObj> read = ReadWithBlock(cut.get(), SHAPE_GRID, &ok);
  EXPECT_EQ(ok, 0);
  auto* failed = dynamic_cast<CGridObj*>(read.get());
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->GetRowNum(), 6);
  EXPECT_EQ(failed->GetColNum(), 3);
}

TEST(GridRecord, PropertiesComeOnlyFromAnotherGrid) {
  CGridObj grid;
  CGridObj source;
  source.SetRowNum(11);
  source.SetColNum(12);
  EXPECT_EQ(grid.SetObjectProp(&source), 1);
  EXPECT_EQ(grid.GetRowNum(), 11);
  EXPECT_EQ(grid.GetColNum(), 12);
  CRectObj box;
  EXPECT_EQ(grid.SetObjectProp(&box), 0);
  EXPECT_EQ(grid.GetRowNum(), 11);
}
