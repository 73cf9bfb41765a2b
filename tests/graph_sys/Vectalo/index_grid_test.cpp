// The grid tile index: cells of points, spans, the minimum span by cell size on screen, the walk of
// drawing and selection, buckets read by zoom, damaged and hostile index files, removal, the extent,
// and saving with its own files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "IndexFixtures.h"
#include "TempRoot.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/Global.h"
#include "graph/Grid.h"

namespace {

constexpr COLORREF kIndexGridRed = RGB(255, 0, 0);
constexpr COLORREF kIndexGridBlue = RGB(0, 0, 255);
constexpr COLORREF kIndexGridGreen = RGB(0, 160, 0);
// The background colour: a pixel that still has it was not drawn on.
constexpr COLORREF kIndexGridWhite = 0xFFFFFF;

class GridIndex : public ::testing::Test {
 protected:
  // The name and folder lead to the files that WriteFiles() makes. Pass false for a grid that is
  // to be loaded, whose origin and cell size then come from the index head; true sets up cells of
  // 10 by 10 from the origin.
  std::unique_ptr<Grid> NewGrid(bool init = true) {
    auto grid = std::make_unique<Grid>();
    grid->SetName("gd");
    grid->SetFolder(root_.Path());
    if (init) grid->Init(CFPoint(0, 0), 10, 10);
    return grid;
  }
  void WriteFiles(const Bytes& index, const Bytes& objects) {
    WriteAll(root_.Join("gd.vx"), index);
    WriteAll(root_.Join("gd.blk"), objects);
  }
  static GridCell* CellOf(Grid& grid, int row, int column) {
    GridRow* r = grid.FindRow(row);
    return r ? r->FindCell(column) : nullptr;
  }
  // False for a missing cell or bucket as well as for one whose objects are unread, so a test that
  // expects false should know that the bucket exists.
  static bool Loaded(GridCell* cell, std::uint32_t span) {
    GridBucket* bucket = cell ? cell->GetBucket(span) : nullptr;
    return bucket && bucket->objectsLoaded;
  }
  static void DrawGrid(Grid& grid, WorldCanvas& canvas, const RECT& region) {
    CRgn rgn;
    rgn.CreateRectRgn(region.left, region.top, region.right, region.bottom);
    grid.Draw(&canvas.dc, &canvas.driver, rgn);
  }
  // Cell (2, 0) with a box of each span 1, 2 and 3; cell (5, 5) with one box of span 1.
  void WriteThreeSpans() {
    // With cells of 10, the first box stays in column 0 and row 2 (span 1), the second covers
    // columns 0 to 1 and rows 2 to 3 (span 2), and the third covers columns 0 to 2 (span 3). All
    // three are filed under cell (2, 0), given as row and column.
    ObjectFileBuilder objects;
    objects.BeginBlock();
    const StoredEntry s1 = objects.Add(IdBox({2, 22, 8, 28}, kIndexGridRed, 1));
    const StoredEntry s2 = objects.Add(IdBox({2, 22, 18, 38}, kIndexGridGreen, 2));
    const StoredEntry s3 = objects.Add(IdBox({1, 21, 29, 29}, kIndexGridBlue, 3));
    // Block start and length are taken before the next BeginBlock(), while they still describe
    // this cell's block.
    CellSpec first{2, 0, objects.BlockStart(), objects.BlockLength(), {{1, {s1}}, {2, {s2}}, {3, {s3}}}};
    objects.BeginBlock();
    const StoredEntry other = objects.Add(IdBox({52, 52, 58, 58}, kIndexGridRed, 4));
    CellSpec second{5, 5, objects.BlockStart(), objects.BlockLength(), {{1, {other}}}};
    GridHead head;
    // The union of the four boxes. Selection gives up outside the extent, so one that is too small
    // would hide objects.
    head.extent = {1, 21, 58, 58};
    head.maxSpan = 3;
    WriteFiles(GridIndexBytes(head, {first, second}), objects.bytes());
  }

  TempRoot root_{false};
};

TEST_F(GridIndex, CellsOfPointsAndSpans) {
  auto grid = NewGrid();
  // The quotient is cut towards zero, not rounded down: -9.9 / 10 gives column 0, and -25 / 10
  // gives -2 where rounding down would give -3. NaN, infinity and 1e300 have no 32-bit column and
  // are refused.
  struct Case {
    double x;
    bool ok;
    std::int32_t column;
  } cases[] = {{-9.9, true, 0},
               {9.9, true, 0},
               {10, true, 1},
               {-10, true, -1},
               {25, true, 2},
               {-25, true, -2},
               {std::numeric_limits<double>::quiet_NaN(), false, 0},
               {std::numeric_limits<double>::infinity(), false, 0},
               {1e300, false, 0}};
  for (const Case& c : cases) {
    // The 77 shows whether a refused point left the caller's variables alone.
    std::int32_t row = 77, column = 77;
    EXPECT_EQ(grid->PointToCell(c.x, 5, row, column), c.ok) << c.x;
    if (c.ok) {
      EXPECT_EQ(column, c.column) << c.x;
      EXPECT_EQ(row, 0);
    } else {
      EXPECT_EQ(column, 77) << c.x;
    }
  }
  std::int32_t row = 0, column = 0;
  // With the last argument true, a point too far out is held at the limits of the 32-bit range and
  // not refused.
  EXPECT_TRUE(grid->PointToCell(1e300, -1e300, row, column, true));
  EXPECT_EQ(column, INT32_MAX);
  EXPECT_EQ(row, INT32_MIN);

  // The span is the larger of the columns and rows covered. The box from (11, 11) to (12, 48)
  // covers one column and rows 1 to 4, so it gets 4 and is filed under (1, 1), the cell of its
  // smallest coordinates.
  struct SpanCase {
    FRECT r;
    std::int32_t row, column;
    std::uint32_t span;
  } spans[] = {{{1, 1, 25, 5}, 0, 0, 3},  // three columns of one row
               {{12, 12, 18, 18}, 1, 1, 1},
               {{-5, -5, 5, 5}, 0, 0, 1},  // column and row 0 are twice as wide
               {{11, 11, 12, 48}, 1, 1, 4}};
  for (const SpanCase& c : spans) {
    std::unique_ptr<CRectObj> box(IdBox(c.r, kIndexGridRed, 1));
    std::uint32_t span = 0;
    ASSERT_TRUE(grid->ObjectCell(box.get(), row, column, span));
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(span, c.span);
  }
  // The grid owns the box from here on, filed in bucket 3 of cell (0, 0), and the largest span
  // rises with it.
  ASSERT_EQ(grid->AddObject(IdBox({1, 1, 25, 5}, kIndexGridRed, 1)), 1);
  ASSERT_NE(CellOf(*grid, 0, 0), nullptr);
  EXPECT_NE(CellOf(*grid, 0, 0)->GetBucket(3), nullptr);
  EXPECT_EQ(grid->LargestSpan(), 3u);

  // A position without a cell is refused and stays the caller's.
  std::unique_ptr<CRectObj> far(IdBox({1e300, 0, 1e301, 1}, kIndexGridRed, 2));
  EXPECT_EQ(grid->AddObject(far.get()), 0);
  EXPECT_EQ(grid->GetObjectCount(), 1);
}

TEST_F(GridIndex, MinimumSpanByCellPixelsNeverWraps) {
  // The result is 3 / pixels cut to a whole number, plus 1: 4 pixels give 0 + 1, 3 give 1 + 1, and
  // 1 gives 3 + 1. Sizes of zero or less give 0, and a quotient too large for 32 bits stops at
  // UINT32_MAX.
  struct Case {
    double pixels;
    std::uint32_t span;
  } cases[] = {{4, 1}, {3, 2}, {2, 2}, {1, 4}, {0, 0}, {-2, 0}, {3.0 / 65535.0, 65536}, {1e-300, UINT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(Grid::MinimumSpan(c.pixels, 3), c.span) << c.pixels;
  EXPECT_EQ(Grid::MinimumSpan(std::numeric_limits<double>::quiet_NaN(), 3), 0u);

  // Cells of no size on screen, and of a size at which a 16-bit span would wrap to 1: nothing is
  // read or drawn.
  WriteThreeSpans();
  // The scale is world units per pixel, so a cell is 10 / scale pixels wide. The second value
  // makes that 3 / 65535, whose minimum span lies far above 3, the largest one stored.
  for (double scale : {1e30, 10.0 * 65535.0 / 3.0}) {
    auto grid = NewGrid(false);
    ASSERT_EQ(grid->Load(), 1) << grid->LoadFault();
    WorldCanvas canvas(100, 0);
    canvas.driver.SetPara(CFPoint(50, 50), scale);
    DrawGrid(*grid, canvas, RECT{0, 0, 100, 100});
    for (std::uint32_t span : {1u, 2u, 3u}) EXPECT_FALSE(Loaded(CellOf(*grid, 2, 0), span)) << scale;
  }
}

TEST_F(GridIndex, ZoomingInReadsTheSmallerSpans) {
  WriteThreeSpans();
  auto grid = NewGrid(false);
  ASSERT_EQ(grid->Load(), 1) << grid->LoadFault();
  GridCell* cell = CellOf(*grid, 2, 0);
  ASSERT_NE(cell, nullptr);
  // Load() reads the entries of the cells but no objects; those wait until a draw or a selection
  // needs their bucket.
  EXPECT_EQ(cell->Flags(), GridCell::kEntriesLoaded);
  WorldCanvas canvas(100, 0);
  ASSERT_TRUE(canvas.Ready());
  // 3 / 1.25 is 2.4, cut to 2, plus 1 gives 3, so the buckets of spans 1 and 2 are passed over.
  canvas.driver.SetPara(CFPoint(50, 50), 8.0);  // a cell is 1.25 pixels: minimum span 3
  DrawGrid(*grid, canvas, RECT{0, 0, 100, 100});
  EXPECT_FALSE(Loaded(cell, 1));
  EXPECT_FALSE(Loaded(cell, 2));
  EXPECT_TRUE(Loaded(cell, 3));
  // A cell is now 10 pixels, which makes the minimum span 1, and the buckets skipped before are
  // read on this draw.
  canvas.driver.SetPara(CFPoint(50, 50), 1.0);
  DrawGrid(*grid, canvas, RECT{0, 0, 100, 100});
  EXPECT_TRUE(Loaded(cell, 1));
  EXPECT_TRUE(Loaded(cell, 2));
  KeepPng(canvas.surface, "grid");
  // World y runs up and pixel y runs down, so pixel (25, 75) shows about world (25, 25). Only the
  // span-3 box covers that point.
  EXPECT_EQ(PixelAt(canvas.surface, 25, 75), kIndexGridBlue);   // the span-3 box, drawn last
  EXPECT_EQ(PixelAt(canvas.surface, 12, 65), kIndexGridGreen);  // the span-2 box beyond it
  EXPECT_EQ(PixelAt(canvas.surface, 55, 45), kIndexGridRed);    // cell (5, 5)
}

TEST_F(GridIndex, ACellLeftOfTheViewIsDrawnFromTheMinimumSpan) {
  WriteThreeSpans();
  auto grid = NewGrid(false);
  ASSERT_EQ(grid->Load(), 1);
  WorldCanvas canvas(100, 0);
  // The view is columns 2 to 9; cell (2, 0) lies two columns left of it, in a row inside it.
  DrawGrid(*grid, canvas, RECT{20, 0, 100, 100});
  GridCell* cell = CellOf(*grid, 2, 0);
  // A span-1 box in column 0 cannot reach column 2, but its bucket is read all the same. The walk
  // goes by the minimum span of the zoom, not by the distance to the view.
  EXPECT_TRUE(Loaded(cell, 1));
  EXPECT_TRUE(Loaded(cell, 3));
  EXPECT_EQ(PixelAt(canvas.surface, 25, 75), kIndexGridBlue) << "the span-3 box reaches into the view";
  EXPECT_EQ(PixelAt(canvas.surface, 12, 65), kIndexGridWhite) << "the span-2 box lies wholly left of the region";
}

TEST_F(GridIndex, BoxSelection) {
  WriteThreeSpans();
  auto grid = NewGrid(false);
  ASSERT_EQ(grid->Load(), 1);
  GridCell* cell = CellOf(*grid, 5, 5);
  // Outside the extent, and modes other than 0 and 1: none, and nothing read.
  EXPECT_EQ(grid->BoxSelect(CFRect(60, 60, 70, 70), 0), nullptr);
  EXPECT_EQ(grid->BoxSelect(CFRect(50, 50, 60, 60), 2), nullptr);
  EXPECT_FALSE(Loaded(cell, 1));
  // Touching the extent along its right edge searches.
  delete grid->BoxSelect(CFRect(58, 30, 70, 58), 0);
  EXPECT_TRUE(Loaded(cell, 1));

  std::unique_ptr<CEasyList> inside(grid->BoxSelect(CFRect(0, 20, 30, 40), 1));
  ASSERT_NE(inside, nullptr);
  // A multiset keeps duplicates, so a box reported twice would make the comparison fail.
  std::multiset<unsigned> ids;
  for (int i = 0; i < inside->GetListLen(); ++i) ids.insert(static_cast<CBaseObj*>(inside->GetNth(i))->GetObjectID());
  EXPECT_EQ(ids, (std::multiset<unsigned>{1, 2, 3}));
  std::unique_ptr<CEasyList> one(grid->BoxSelect(CFRect(50, 50, 60, 60), 1));
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->GetListLen(), 1);
  EXPECT_EQ(static_cast<CBaseObj*>(one->GetNth(0))->GetObjectID(), 4u);
}

TEST_F(GridIndex, IndexRecordsDuplicatedMissingOrOutOfStep) {
  ObjectFileBuilder objects;
  objects.BeginBlock();
  const StoredEntry a = objects.Add(IdBox({2, 2, 8, 8}, kIndexGridRed, 1));
  const StoredEntry b = objects.Add(IdBox({3, 3, 7, 7}, kIndexGridRed, 2));
  const long long pos = objects.BlockStart();
  const std::int32_t len = objects.BlockLength();
  {  // two records of cell (0, 0): the first is kept
    // Both records name the same cell and block but list different entries, so the ID tells which
    // record was kept: 1 for the first, 2 for the second.
    WriteFiles(GridIndexBytes(GridHead{}, {{0, 0, pos, len, {{1, {a}}}}, {0, 0, pos, len, {{1, {b}}}}}), objects.bytes());
    auto grid = NewGrid(false);
    ASSERT_EQ(grid->Load(), 1);
    EXPECT_EQ(grid->GetObjectCount(), 1);
    std::vector<CBaseObj*> all;
    grid->CollectObjects(all);
    EXPECT_EQ(IdsOf(all), (std::multiset<unsigned>{1}));
  }
  {  // no cell records: 0, with the head taken over
    // Every field gets a value of its own, so two fields read in the wrong order would show. The
    // grid was set up with cells of 10 by 10 beforehand, and Load() has to replace those even
    // though it returns 0.
    GridHead head;
    head.extent = {1, 2, 3, 4};
    head.originX = 5;
    head.originY = 6;
    head.width = 7;
    head.height = 8;
    head.maxSpan = 9;
    WriteFiles(GridIndexBytes(head, {}), objects.bytes());
    auto grid = NewGrid();
    EXPECT_EQ(grid->Load(), 0);
    EXPECT_EQ(grid->_mapRect, CFRect(1, 2, 3, 4));
    EXPECT_EQ(grid->Origin().x, 5);
    EXPECT_EQ(grid->Origin().y, 6);
    EXPECT_EQ(grid->CellWidth(), 7);
    EXPECT_EQ(grid->CellHeight(), 8);
    EXPECT_EQ(grid->LargestSpan(), 9u);
  }
  {  // a size field that lies: that cell shows nothing, the next one loads
    // The trailing 7 replaces the record's true size field. The cell is still created, but without
    // entries, and reading finds the record after it.
    CellSpec lying{0, 0, pos, len, {{1, {a}}}, 7};
    WriteFiles(GridIndexBytes(GridHead{}, {lying, {3, 3, pos, len, {{1, {b}}}}}), objects.bytes());
    auto grid = NewGrid(false);
    ASSERT_EQ(grid->Load(), 1) << grid->LoadFault();
    EXPECT_EQ(grid->GetObjectCount(), 1);
    ASSERT_NE(CellOf(*grid, 3, 3), nullptr);
    EXPECT_EQ(CellOf(*grid, 3, 3)->CountEntries(1, 1), 1);
    ASSERT_NE(CellOf(*grid, 0, 0), nullptr);
    EXPECT_EQ(CellOf(*grid, 0, 0)->CountEntries(1, 1), 0);

    // ... unless no record follows where one must: then the index is not read.
    Bytes index = GridIndexBytes(GridHead{}, {lying, {3, 3, pos, len, {{1, {b}}}}});
    const std::size_t second = 72 + 44 + 8 + 10;
    // XOR with a value other than zero changes the byte whatever it was, so the second record can
    // no longer be recognised at its place.
    index[second] ^= 0x55;
    WriteFiles(index, objects.bytes());
    auto broken = NewGrid(false);
    EXPECT_EQ(broken->Load(), 0);
    EXPECT_NE(broken->LoadFault(), "");
    // The first cell must not stay behind either: a failed load leaves no rows at all.
    EXPECT_TRUE(broken->Rows().empty());
  }
}

TEST_F(GridIndex, RemovalAndTheExtent) {
  auto grid = NewGrid();
  CRectObj* box = IdBox({12, 12, 18, 18}, kIndexGridRed, 1);
  ASSERT_EQ(grid->AddObject(box), 1);
  EXPECT_EQ(grid->_mapRect, CFRect(12, 12, 18, 18));
  ASSERT_EQ(grid->AddObject(IdBox({50, 0, 60, 5}, kIndexGridRed, 2)), 1);
  // The extent grows to the union: left 12 and bottom edge 18 from the first box, 0 and 60 from
  // the second.
  EXPECT_EQ(grid->_mapRect, CFRect(12, 0, 60, 18));

  // Removal works out cell and span from the rectangle passed in. This one covers columns 1 and 2,
  // and cell (1, 1) has no span-2 bucket, so the answer is 0 although ID 1 is in the cell.
  std::unique_ptr<CRectObj> wideSpan(IdBox({12, 12, 28, 18}, kIndexGridRed, 1));  // span 2 in cell (1, 1)
  EXPECT_EQ(grid->RemoveObject(wideSpan.get()), 0);
  std::unique_ptr<CRectObj> nowhere(IdBox({92, 92, 93, 93}, kIndexGridRed, 1));
  EXPECT_EQ(grid->RemoveObject(nowhere.get()), 0);
  std::unique_ptr<CRectObj> otherId(IdBox({12, 12, 18, 18}, kIndexGridRed, 99));
  // The answer 1 means that the cell and span were found, not that an object came out. ID 99
  // matches nothing, and the count stays at 2.
  EXPECT_EQ(grid->RemoveObject(otherId.get()), 1);
  EXPECT_TRUE(grid->IsModified());
  EXPECT_EQ(grid->GetObjectCount(), 2);

  EXPECT_EQ(grid->RemoveObject(box), 1);
  // Passing the stored pointer itself ends the grid's ownership, so the caller has to delete the
  // box.
  box->Delete();  // handed back
  // A copy of the same id takes the stored object out, which is freed.
  std::unique_ptr<CRectObj> copy(IdBox({50, 0, 60, 5}, kIndexGridBlue, 2));
  EXPECT_EQ(grid->RemoveObject(copy.get()), 1);
  EXPECT_EQ(grid->GetObjectCount(), 0);
  EXPECT_EQ(grid->_mapRect, CFRect(12, 0, 60, 18)) << "the extent never shrinks";
  CFRect from(0, 0, 1, 1), to(0, 0, 1, 1);
  EXPECT_EQ(grid->MoveObject(copy.get(), from, to), 0);
}

// A damaged index files a box in cell (5, 5) whose position lies in cell (2, 0). Removing it by its
// position must not hand it back while cell (5, 5) still holds it: the caller would delete an
// object the grid keeps drawing and freeing.
TEST_F(GridIndex, AnObjectFiledInAnotherCellStaysTheGrids) {
  ObjectFileBuilder objects;
  objects.BeginBlock();
  const StoredEntry here = objects.Add(IdBox({2, 22, 8, 28}, kIndexGridRed, 1));
  CellSpec own{2, 0, objects.BlockStart(), objects.BlockLength(), {{1, {here}}}};
  objects.BeginBlock();
  const StoredEntry misfiled = objects.Add(IdBox({3, 23, 7, 27}, kIndexGridBlue, 9));
  CellSpec other{5, 5, objects.BlockStart(), objects.BlockLength(), {{1, {misfiled}}}};
  WriteFiles(GridIndexBytes(GridHead{}, {own, other}), objects.bytes());
  auto grid = NewGrid(false);
  ASSERT_EQ(grid->Load(), 1) << grid->LoadFault();
  std::vector<CBaseObj*> all;
  grid->CollectObjects(all);
  ASSERT_EQ(all.size(), 2u);
  // The order in which CollectObjects() returns the boxes is not relied on; the ID picks out the
  // misfiled one.
  CBaseObj* stray = all[0]->GetObjectID() == 9 ? all[0] : all[1];
  ASSERT_EQ(stray->GetObjectID(), 9u);

  EXPECT_TRUE(grid->HoldsObject(stray)) << "held, though not in the cell of its position";
  // Cell (2, 0) does have a span-1 bucket, where an object the grid did not know would get 1. This
  // pointer is held in another cell, so only 0 tells the caller that it does not own the box.
  EXPECT_EQ(grid->RemoveObject(stray), 0);
  EXPECT_TRUE(grid->HoldsObject(stray));
  EXPECT_EQ(grid->GetObjectCount(), 2);
  EXPECT_FALSE(grid->IsModified());
  // The object of the cell itself still comes out and goes back to the caller.
  CBaseObj* own_box = all[0] == stray ? all[1] : all[0];
  EXPECT_EQ(grid->RemoveObject(own_box), 1);
  // Asked before Delete(), while the pointer is still valid.
  EXPECT_FALSE(grid->HoldsObject(own_box));
  own_box->Delete();
  EXPECT_EQ(grid->GetObjectCount(), 1);
}

TEST_F(GridIndex, SavedFilesReadBackAndClosingDeletesOnlyItsOwnTiles) {
  WriteAll(root_.Join("gd#R99C99.tm"), Bytes{7});  // written by someone else: stays
  std::multiset<unsigned> ids;
  WorldCanvas first(100, 0), second(100, 0);
  {
    auto grid = NewGrid();
    for (unsigned i = 0; i < 60; ++i) {
      // Sizes and positions vary so that the boxes overlap and fall into different spans. Number 0
      // stays in one cell, while number 7 runs from x = 68.9 to 91.9, columns 6 to 9, which is
      // span 4.
      const double x = 1 + (i % 10) * 9.7, y = 1 + (i / 10) * 15.5;
      grid->AddObject(IdBox({x, y, x + 2 + (i % 4) * 7, y + 3 + (i % 3) * 11}, RGB(i * 4, 100, 250 - i * 4), 10 + i));
      ids.insert(10 + i);
    }
    ASSERT_EQ(grid->Save(), 1);
    EXPECT_FALSE(grid->IsModified());
    // Drawn before the scope closes the grid, as the picture to compare the reloaded one with.
    DrawGrid(*grid, first, RECT{0, 0, 100, 100});
  }
  const std::set<std::string> files = {"gd#R99C99.tm", "gd.blk", "gd.vx"};
  // The whole listing is compared, so a tile left over by the grid fails the test just as a
  // deleted foreign one does.
  EXPECT_EQ(Listing(root_.Path()), files);

  auto again = NewGrid(false);
  ASSERT_EQ(again->Load(), 1) << again->LoadFault();
  EXPECT_EQ(again->GetObjectCount(), 60);
  std::vector<CBaseObj*> all;
  again->CollectObjects(all);
  EXPECT_EQ(IdsOf(all), ids);
  DrawGrid(*again, second, RECT{0, 0, 100, 100});
  int differing = 0;
  for (int y = 0; y < 100; ++y) {
    // Each differing pixel adds 1. Because boxes overlap, the reloaded grid must also draw them in
    // the same order to reach 0.
    for (int x = 0; x < 100; ++x) differing += first.surface.GetPixel(x, y) != second.surface.GetPixel(x, y);
  }
  EXPECT_EQ(differing, 0);

  // Changed again and saved again: the tiles of the changed cells carry the data.
  ASSERT_EQ(again->AddObject(IdBox({40, 40, 45, 45}, kIndexGridGreen, 500)), 1);
  ASSERT_EQ(again->Save(), 1);
  // Closed before the third grid opens the same files, so what that grid reads comes from the
  // saved files and not from tiles still in use.
  again.reset();
  auto third = NewGrid(false);
  ASSERT_EQ(third->Load(), 1);
  EXPECT_EQ(third->GetObjectCount(), 61);
  third.reset();
  EXPECT_EQ(Listing(root_.Path()), files);
}

TEST_F(GridIndex, HostileIndexFilesFailClearly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ObjectFileBuilder objects;
  objects.BeginBlock();
  const StoredEntry a = objects.Add(IdBox({2, 2, 8, 8}, kIndexGridRed, 1));
  const long long pos = objects.BlockStart();
  const std::int32_t len = objects.BlockLength();
  // Applies one change to an otherwise default head, so each case fails for a single reason.
  auto head = [](auto change) {
    GridHead h;
    change(h);
    return h;
  };
  struct Case {
    const char* what;
    Bytes index;
  } cases[] = {
      {"cell count 2^31-1", GridIndexBytes(head([](GridHead& h) { h.cellCount = 0x7FFFFFFF; }), {{0, 0, pos, len, {{1, {a}}}}})},
      {"more cells than the file holds", GridIndexBytes(head([](GridHead& h) { h.cellCount = 4; }), {{0, 0, pos, len, {{1, {a}}}}})},
      {"NaN origin", GridIndexBytes(head([&](GridHead& h) { h.originX = nan; }), {{0, 0, pos, len, {{1, {a}}}}})},
      {"cell width 0", GridIndexBytes(head([](GridHead& h) { h.width = 0; }), {{0, 0, pos, len, {{1, {a}}}}})},
      {"cut short", Bytes(40, 0)},
  };
  for (const Case& c : cases) {
    WriteFiles(c.index, objects.bytes());
    auto grid = NewGrid(false);
    EXPECT_EQ(grid->Load(), 0) << c.what;
    EXPECT_NE(grid->LoadFault(), "") << c.what;
    EXPECT_TRUE(grid->Rows().empty()) << c.what;
  }
  {  // a bucket count beyond the file
    Bytes index = GridIndexBytes(GridHead{}, {{0, 0, pos, len, {{1, {a}}}}});
    // Lowest byte first, these four bytes make 0x0FFFFFFF, about 268 million buckets, in a file
    // that holds one.
    index[72 + 32] = 0xFF, index[72 + 33] = 0xFF, index[72 + 34] = 0xFF, index[72 + 35] = 0x0F;
    WriteFiles(index, objects.bytes());
    auto grid = NewGrid(false);
    EXPECT_EQ(grid->Load(), 0);
  }
  {  // largest span 0xFFFFFFFF, positions beyond the object file: reads, draws nothing, ends
    StoredEntry far = a;
    far.offset = 0x7FFFFFF0;
    GridHead h;
    // A walk that tried every cell this far to the left of the view would take billions of steps,
    // so finishing at all is part of the test.
    h.maxSpan = 0xFFFFFFFF;
    // The extent covers the view and the selection, so neither can end early for lying outside it.
    h.extent = {-1e9, -1e9, 1e9, 1e9};
    // The block starts at 2^40, past the end of the object file, so even the entry with a good
    // offset cannot be read. In the next cell the block is good and the entry's offset is not.
    CellSpec cell{0, 0, 1LL << 40, 100, {{1, {far}}, {0xFFFFFFFF, {a}}}};
    CellSpec beside{-3, 9, pos, len, {{1, {far}}}};
    WriteFiles(GridIndexBytes(h, {cell, beside}), objects.bytes());
    auto grid = NewGrid(false);
    // Loading succeeds because only the index is read here; the bad positions matter once objects
    // are wanted.
    ASSERT_EQ(grid->Load(), 1) << grid->LoadFault();
    WorldCanvas canvas(100, 0);
    DrawGrid(*grid, canvas, RECT{0, 0, 100, 100});
    delete grid->BoxSelect(CFRect(-10, -10, 100, 100), 0);
    std::vector<CBaseObj*> all;
    grid->CollectObjects(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(PixelAt(canvas.surface, 5, 95), kIndexGridWhite);
  }
}

TEST_F(GridIndex, BaseNamesThatAreNotBareNameNoFile) {
  // Files named gd do exist in the folder, so a name such as ../gd must fail because of its form.
  WriteFiles(GridIndexBytes(GridHead{}, {}), ObjectFileBuilder().bytes());
  for (const char* name : {"../gd", "a\\gd", "..", ""}) {
    Grid grid;
    grid.SetName(name);
    grid.SetFolder(root_.Path());
    EXPECT_EQ(grid.FilePath(".vx"), "") << name;
    EXPECT_EQ(grid.Load(), 0) << name;
    // An index without cells makes Load() return 0 as well, so the fault text is checked in
    // addition.
    EXPECT_NE(grid.LoadFault(), "") << name;
  }
}

}  // namespace
