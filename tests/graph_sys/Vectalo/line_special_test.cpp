// Special lines: defaults, flow phases in both directions (and a spacing of 0, which must not
// hang), flow and arrow heads on pixels, the position widened by the arrows, the stored record
// with the original column table and with ours, data blocks, copies and labels along visible runs.
#include <gtest/gtest.h>

#include "ObjectHelpers.h"
#include "RecordFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "WorldCanvas.h"
#include "graph/Global.h"
#include "graph/SpecialLine.h"
#include "graph/TransDriver.h"

namespace {

// Checks CSpecialLine by drawing on a canvas and reading pixels back, and by passing lines through
// a temporary file or a memory block and comparing their fields. The fixture owns the canvas and
// offers RoundTrip, which writes column tables followed by a line and then reads both back in the
// same order. Tables read from a file are class-wide state, so TearDown has to free them. The flow
// tests count on every Draw call moving the phase by one step, so adding or dropping a Draw
// changes the expected numbers.
constexpr int kLineSpecialSize = 200;
// White has three equal colour bytes, so it is the same in either byte order and is compared
// without Rgb(); the bare 0x000000 checks rely on the same property.
constexpr std::uint32_t kLineSpecialWhite = 0xFFFFFF;

// The column table the original layout writes and reads for the special line.
const STRUCT_FILECOLINFO kOriginalColumns[10] = {
    {"前箭头类型", 1, 0, 1}, {"后箭头类型", 1, 1, 1}, {"前箭头角度", 2, 2, 2}, {"后箭头角度", 2, 4, 2},
    {"前箭头长度", 2, 6, 2}, {"后箭头长度", 2, 8, 2}, {"流动标志", 1, 10, 1}, {"流动颜色", 4, 11, 4},
    {"流动步长", 2, 15, 2},  {"流动颜色", 2, 17, 2},
};

// A 200x200 window whose world point (x, y) shows at client (x, 200 - y).
class LineSpecialTest : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test draws on a canvas that is
  // not ready.
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  // Reading column tables fills static state of these classes. Without this, the tables from one
  // test's file would still be in place when the next test starts.
  void TearDown() override {
    CBaseObj::FreeColInfo();
    CBaseLine::FreeColInfo();
    CSpecialLine::FreeColInfo();
  }
  std::uint32_t Pixel(int x, int y) const { return surface_.GetPixel(x, y); }
  // Searches the full height for one pixel of exactly this colour. The right column is excluded:
  // InkIn(0, 120) covers x from 0 to 119.
  bool InkIn(int left, int right, COLORREF colour) const {
    for (int y = 0; y < kLineSpecialSize; ++y) {
      for (int x = left; x < right; ++x) {
        if (surface_.GetPixel(x, y) == Rgb(colour)) return true;
      }
    }
    return false;
  }

  // Writes the line after the class tables (the special line's own table given as stored
  // descriptors), then reads the tables and the line back.
  int RoundTrip(CSpecialLine& line, const STRUCT_FILECOLINFO* table, int columns, CSpecialLine& read) {
    // A failed write gives 0, otherwise the result of the read is returned. ASSERT macros cannot
    // be used here because they return without a value, so the caller asserts on the result.
    File f(std::tmpfile());
    CBaseObj::RWPicColInfo(f.get(), 1);
    CBaseLine::RWPicColInfo(f.get(), 1);
    const STRUCT_FILECOLBASEINFO base = {CSpecialLine::kRecordSize, columns};
    STRUCT_FILECOLBASEINFO unused{};
    STRUCT_FILECOLINFO* unusedTable = nullptr;
    // Going through RWColInfo instead of CSpecialLine::RWPicColInfo lets the caller choose which
    // table describes the record in the file. The last two arguments receive a table only when
    // reading.
    RWColInfo(f.get(), 1, &base, table, &unused, &unusedTable);
    if (line.RWPicFile(f.get(), 1) != 1) return 0;
    std::rewind(f.get());
    // The tables come back in the order they were written, and before the line, because the stored
    // table decides how the special line's record is decoded.
    CBaseObj::RWPicColInfo(f.get(), 0);
    CBaseLine::RWPicColInfo(f.get(), 0);
    CSpecialLine::RWPicColInfo(f.get(), 0);
    return read.RWPicFile(f.get(), 0);
  }

  // The references below bind to parts of canvas_. Members are constructed in declaration order,
  // so canvas_ has to stay first.
  WorldCanvas canvas_{kLineSpecialSize, 0};
  HWND& window_ = canvas_.window;
  CTransDriver& driver_ = canvas_.driver;
  compat::PixelSurface& surface_ = canvas_.surface;
  CDC& dc_ = canvas_.dc;
};

TEST_F(LineSpecialTest, Defaults) {
  CSpecialLine line;
  EXPECT_EQ(line.GetFrontArrowType(), ARROW_NONE);
  EXPECT_EQ(line.GetRearArrowType(), ARROW_NONE);
  EXPECT_EQ(line.GetFrontDegree(), 30);
  EXPECT_EQ(line.GetRearDegree(), 30);
  EXPECT_EQ(line.GetFrontLength(), 10);
  EXPECT_EQ(line.GetRearLength(), 10);
  EXPECT_EQ(line.IsFlow(), 0);
  EXPECT_EQ(line.GetFlowPointSpace(), CGlobal::FlowSpace);
  EXPECT_EQ(line.GetFlowStep(), CGlobal::FlowStep);
  EXPECT_EQ(line.GetFlowColor(), CGlobal::FlowColor);
  EXPECT_EQ(line.GetFlowDirect(), 1);
  // The phase before the first Draw. It explains the odd starting values elsewhere: one forward
  // step of 6 leads from -1 to 5.
  EXPECT_EQ(line.GetFlowPhase(), -1);
  // An empty line has no vertex bytes. In the data block test three vertices add 48, which is 16
  // for each.
  EXPECT_EQ(line.GetObjLength(), 128 + 8 + 28);
}

// Draw adds the step going forward and subtracts it in reverse, then shifts by twice the spacing
// until the phase lies from 0 to twice the spacing, both included. With step 6 and spacing 20, 35
// + 6 = 41 becomes 1, and in reverse -1 - 6 = -7 becomes 33. A spacing of 0 would make that shift
// 0 and the loop endless, hence the minimum of 1: -1 + 6 = 5 goes through 3 to 1.
TEST_F(LineSpecialTest, FlowPhasesForwardReverseAndBelowOneSpacing) {
  struct Case {
    const char* what;
    int direction, step, spacing;
    std::vector<int> phases;
  } cases[] = {
      {"forward", 1, 6, 20, {5, 11, 17, 23, 29, 35, 1}},
      {"reverse", 0, 6, 20, {33, 27, 21}},
      {"a phase of twice the spacing stays", 1, 41, 20, {40, 1}},
      {"spacing 0 counts as 1", 1, 6, 0, {1, 1, 1}},
      {"spacing 0 in reverse", 0, 5, 0, {0, 1, 0}},
      {"negative spacing counts as 1", 1, 3, -4, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new line for each case, so that the phase starts from -1 again.
    CSpecialLine line;
    SetVertices(line, {{20, 100}, {180, 100}});
    line.SetFlow(1);
    line.SetFlowDirect(static_cast<unsigned char>(c.direction));
    line.SetFlowStep(static_cast<unsigned short>(c.step));
    // The cast turns -4 into 65532. The phases 2 and 1 come out only if that value is taken as
    // negative and replaced by 1: 2 + 3 = 5 goes through 3 to 1.
    line.SetFlowPointSpace(static_cast<unsigned short>(c.spacing));
    for (int expected : c.phases) {
      line.Draw(&dc_, &driver_);
      EXPECT_EQ(line.GetFlowPhase(), expected);
    }
  }
}

TEST_F(LineSpecialTest, FlowDrawsDashesInTheFlowColour) {
  // Taken before drawing, so that a pen or brush left behind by Draw shows up as a higher count at
  // the end.
  const std::size_t gdiObjects = compat::LiveGdiObjectCount();
  CSpecialLine line;
  SetVertices(line, {{20, 100}, {180, 100}});  // client (20, 100) to (180, 100)
  line.GetLineStyle().m_color = RGB(0, 0, 0);
  line.SetFlowColor(RGB(0, 255, 0));
  line.SetFlow(1);
  line.Draw(&dc_, &driver_);  // phase 5, dashes of 20: flow colour from 5 to 25, line colour to 45
  EXPECT_EQ(line.GetFlowPhase(), 5);
  // Dashes are measured from the line's start at x 20, so the flow colour covers about 25 to 45
  // and 65 to 85. The probes at 22, 35, 55 and 75 keep clear of the dash ends.
  EXPECT_EQ(Pixel(22, 100), Rgb(RGB(0, 0, 0)));
  EXPECT_EQ(Pixel(35, 100), Rgb(RGB(0, 255, 0)));
  EXPECT_EQ(Pixel(55, 100), Rgb(RGB(0, 0, 0)));
  EXPECT_EQ(Pixel(75, 100), Rgb(RGB(0, 255, 0)));
  EXPECT_EQ(compat::LiveGdiObjectCount(), gdiObjects);
}

TEST_F(LineSpecialTest, ArrowWingsOfATriangleHead) {
  CSpecialLine line;
  SetVertices(line, {{20, 100}, {180, 100}});
  line.GetLineStyle().m_color = RGB(255, 0, 0);
  line.SetFrontArrowType(ARROW_TRIANGLE);  // tip (20, 100), base (30, 100), wings (30, 106) and (30, 94)
  const std::size_t gdiObjects = compat::LiveGdiObjectCount();
  line.Draw(&dc_, &driver_);
  EXPECT_EQ(compat::LiveGdiObjectCount(), gdiObjects);
  // Half the width of the head is 10 * tan(30) = 5.8 at the base, rounded to 6, so rows 94 and 106
  // are the last inked ones. At x 27 it is about 4, which puts (27, 102) inside.
  EXPECT_EQ(Pixel(27, 102), Rgb(RGB(255, 0, 0))) << "filled in the line colour";
  EXPECT_EQ(Pixel(30, 106), 0x000000u) << "outlined in the current pen";
  EXPECT_EQ(Pixel(30, 94), 0x000000u);
  EXPECT_EQ(Pixel(30, 107), kLineSpecialWhite);
  EXPECT_EQ(Pixel(30, 93), kLineSpecialWhite);
  EXPECT_EQ(Pixel(31, 100), Rgb(RGB(255, 0, 0))) << "the line itself";
}

TEST_F(LineSpecialTest, DrawArrowKindsAndRefusal) {
  CSpecialLine line;
  const CPoint tip(100, 100), base(120, 100);
  // A type value outside the known kinds is refused with 0, just like ARROW_NONE, and neither may
  // leave ink behind.
  EXPECT_EQ(line.DrawArrow(&dc_, RGB(0, 0, 255), static_cast<ARROW_TYPE>(6), tip, base, 30, 20), 0);
  EXPECT_EQ(line.DrawArrow(&dc_, RGB(0, 0, 255), ARROW_NONE, tip, base, 30, 20), 0);
  EXPECT_EQ(Pixel(110, 100), kLineSpecialWhite);
  struct Case {
    ARROW_TYPE type;
    CPoint filled;    // inside the head
    CPoint empty;     // outside it
  } cases[] = {
      {ARROW_SWALLOW, {112, 104}, {115, 100}},  // notch reaching back to the middle
      {ARROW_DIAMOND, {110, 104}, {118, 104}},
      {ARROW_CIRCLE, {110, 105}, {110, 112}},
  };
  // All heads span x 100 to 120. The swallow's notch opens from (110, 100) towards the wings, so
  // (115, 100) is empty while (112, 104) is filled. The circle has centre (110, 100) and radius
  // 10, so (110, 112) lies just outside.
  for (const Case& c : cases) {
    // Clears the previous head, whose pixels could otherwise satisfy or spoil the next checks.
    surface_.Fill(kLineSpecialWhite);
    EXPECT_EQ(line.DrawArrow(&dc_, RGB(0, 0, 255), c.type, tip, base, 30, 20), 1) << c.type;
    if (c.type != ARROW_CIRCLE) {
      EXPECT_EQ(Pixel(c.filled.x, c.filled.y), Rgb(RGB(0, 0, 255))) << c.type;
    }
    EXPECT_EQ(Pixel(c.empty.x, c.empty.y), kLineSpecialWhite) << c.type;
  }
  surface_.Fill(kLineSpecialWhite);
  line.GetLineStyle().m_width = 0;  // no outline: the circle is a filled region
  EXPECT_EQ(line.DrawArrow(&dc_, RGB(0, 0, 255), ARROW_CIRCLE, tip, base, 30, 20), 1);
  EXPECT_EQ(Pixel(110, 105), Rgb(RGB(0, 0, 255)));
  EXPECT_EQ(Pixel(110, 112), kLineSpecialWhite);

  surface_.Fill(kLineSpecialWhite);
  EXPECT_EQ(line.DrawArrow(&dc_, RGB(0, 0, 255), ARROW_OPEN, tip, base, 45, 20), 1);
  // At 45 degrees the wing is 20 * tan(45) = 20 away from the axis, and (110, 110) is the middle
  // of the stroke.
  EXPECT_EQ(Pixel(110, 110), 0x000000u) << "a stroke from the wing (120, 120) to the tip";
  EXPECT_EQ(Pixel(115, 100), kLineSpecialWhite) << "no fill";
}

TEST_F(LineSpecialTest, PositionWidenedByTheLongerArrow) {
  CSpecialLine line;
  SetVertices(line, {{0, 0}, {100, 50}});
  EXPECT_TRUE(line.GetPosition(0) == CFRect(0, 0, 100, 50));
  line.SetFrontArrowType(ARROW_TRIANGLE);
  line.SetRearArrowType(ARROW_CIRCLE);
  line.SetRearLength(16);
  // The margin is half the longer arrow length on every side: max(10, 16) / 2 = 8. Once the rear
  // arrow is gone, its length of 16 is ignored and 10 / 2 = 5 remains.
  EXPECT_TRUE(line.GetPosition(0) == CFRect(-8, -8, 108, 58));
  // With argument 1 the arrows are left out and the plain bounds of the vertices come back.
  EXPECT_TRUE(line.GetPosition(1) == CFRect(0, 0, 100, 50));
  line.SetRearArrowType(ARROW_NONE);
  EXPECT_TRUE(line.GetPosition(0) == CFRect(-5, -5, 105, 55)) << "only arrows present count";
}

// A single point gives an arrow no direction. Flow is on as well, so the dash code also has to
// cope with such a line.
TEST_F(LineSpecialTest, LinesOfFewerThanTwoPointsDrawNoArrows) {
  CSpecialLine line;
  line.AddPoint(CFPoint(100, 100), -1);
  line.CalcLayout();
  line.SetFrontArrowType(ARROW_TRIANGLE);
  line.SetRearArrowType(ARROW_TRIANGLE);
  line.SetFlow(1);
  line.Draw(&dc_, &driver_);
  EXPECT_EQ(Pixel(105, 100), kLineSpecialWhite);
}

TEST_F(LineSpecialTest, StoredSpacingWithTheOriginalTableAndWithOurs) {
  struct Case {
    unsigned short spacing;
    unsigned short withOriginalTable;
  } cases[] = {{300, 44}, {200, 200}, {20, 20}};
  // Under the original table only the low byte of the spacing survives: 300 is 0x012C, and 0x2C is
  // 44. 200 and 20 fit in one byte and come back unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    CSpecialLine line;
    SetVertices(line, {{0, 0}, {10, 10}});
    line.SetFlowPointSpace(c.spacing);
    line.SetFlowStep(0x1234);
    line.SetFlowColor(0x00ABCDEF);
    line.SetFrontArrowType(ARROW_DIAMOND);
    line.SetRearLength(0x0102);
    // Differs from the default of 1, so the 1 expected after reading cannot be a copied value.
    line.SetFlowDirect(0);

    CSpecialLine original;
    ASSERT_EQ(RoundTrip(line, kOriginalColumns, 10, original), 1);
    EXPECT_EQ(original.GetFlowPointSpace(), c.withOriginalTable) << "files of the original layout read as before";
    EXPECT_EQ(original.GetFlowStep(), 0x1234);
    EXPECT_EQ(original.GetFlowColor(), 0x00ABCDEFu);
    EXPECT_EQ(original.GetFrontArrowType(), ARROW_DIAMOND);
    EXPECT_EQ(original.GetRearLength(), 0x0102);
    EXPECT_EQ(original.GetFlowDirect(), 1) << "a line read from a file flows forward";

    CSpecialLine ours;
    ASSERT_EQ(RoundTrip(line, CSpecialLine::m_CurFileColInfo, CSpecialLine::kColumnCount, ours), 1);
    EXPECT_EQ(ours.GetFlowPointSpace(), c.spacing) << "our table keeps the whole spacing";
    EXPECT_EQ(ours.GetFlowStep(), 0x1234);
  }
}

// A reader of the original layout (current table = the original ten columns) given a file of
// ours: the added column is skipped and it reads exactly what it read from its own files.
TEST_F(LineSpecialTest, OriginalReadersReadOurRecordsAsTheirOwn) {
  STRUCT_SPECIALLINEINFO written{};
  written.nFrontArrowType = 3;
  written.nFrontLength = 12;
  written.bFlow = 1;
  written.crFlowColor = 0x00112233;
  written.nFlowStep = 7;
  written.nFlowSpace = 300;
  // Both layouts have the same record size and differ only in the columns that describe it.
  const STRUCT_FILECOLBASEINFO originalBase = {CSpecialLine::kRecordSize, 10};
  const STRUCT_FILECOLBASEINFO ourBase = {CSpecialLine::kRecordSize, CSpecialLine::kColumnCount};

  // Returns the record as a ten-column reader would see it. Only EXPECT is possible inside,
  // because ASSERT cannot leave a lambda that returns a value.
  auto readAsOriginal = [&](const STRUCT_FILECOLBASEINFO& writerBase, const STRUCT_FILECOLINFO* writerTable) {
    File f(std::tmpfile());
    STRUCT_FILECOLBASEINFO scratch{};
    STRUCT_FILECOLINFO* scratchTable = nullptr;
    EXPECT_EQ(RWColInfo(f.get(), 1, &writerBase, writerTable, &scratch, &scratchTable), 1);
    // The same bytes are written on both calls, so any difference in the result must come from the
    // table stored ahead of them.
    std::fwrite(&written, sizeof written, 1, f.get());
    std::rewind(f.get());
    STRUCT_FILECOLBASEINFO stored{};
    STRUCT_FILECOLINFO* storedTable = nullptr;
    EXPECT_EQ(RWColInfo(f.get(), 0, &originalBase, kOriginalColumns, &stored, &storedTable), 1);
    STRUCT_SPECIALLINEINFO record{};
    record.nFlowSpace = 20;  // the defaults set before reading
    EXPECT_EQ(RWColRecord(f.get(), 0, CSpecialLine::kRecordSize, 10, kOriginalColumns, stored.nRecordSize,
                          stored.nColCount, storedTable, &record),
              1);
    // The stored table was allocated by the reading RWColInfo and belongs to this test, not to a
    // class, so TearDown would not release it.
    FreeStoredColInfo(&stored, &storedTable);
    return record;
  };
  const STRUCT_SPECIALLINEINFO fromTheirs = readAsOriginal(originalBase, kOriginalColumns);
  const STRUCT_SPECIALLINEINFO fromOurs = readAsOriginal(ourBase, CSpecialLine::m_CurFileColInfo);
  // A byte comparison is valid because both records start zeroed, with the same spacing default,
  // before the columns are copied in.
  EXPECT_EQ(std::memcmp(&fromTheirs, &fromOurs, sizeof fromOurs), 0);
  EXPECT_EQ(fromOurs.nFlowSpace, 44);
  EXPECT_EQ(fromOurs.nFlowStep, 7);
  EXPECT_EQ(fromOurs.crFlowColor, 0x00112233u);
}

TEST_F(LineSpecialTest, DataBlockCopiesAndSetObjectProp) {
  CSpecialLine line;
  SetVertices(line, {{0, 0}, {10, 0}, {10, 10}});
  line.SetDispMode(1);
  line.SetRearArrowType(ARROW_CIRCLE);
  line.SetFlowPointSpace(300);
  line.SetFlowDirect(0);
  line.SetFlow(1);
  line.Draw(&dc_, &driver_);  // moves the phase away from -1
  EXPECT_EQ(line.GetObjLength(), 138 + 8 + 48 + 28);

  std::vector<char> block(static_cast<std::size_t>(line.GetObjLength()));
  // GetObjectData takes the address of the pointer and may move it, so a separate variable is
  // passed and block.data() still marks the start for reading.
  char* at = block.data();
  ASSERT_EQ(line.GetObjectData(&at), 1);
  CSpecialLine fromBlock;
  // Set to 0 beforehand so that a reset to the default of 1, as happens when reading from a file,
  // would be noticed.
  fromBlock.SetFlowDirect(0);
  int used = 0;
  ASSERT_EQ(fromBlock.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, line.GetObjLength());
  EXPECT_EQ(fromBlock.GetRearArrowType(), ARROW_CIRCLE);
  EXPECT_EQ(fromBlock.GetFlowPointSpace(), 300);
  EXPECT_EQ(fromBlock.GetPointCount(), 3u);
  EXPECT_EQ(fromBlock.GetFlowDirect(), 0) << "direction and phase are not part of the block";
  EXPECT_EQ(fromBlock.GetFlowPhase(), -1);

  // Clone hands ownership to the caller.
  std::unique_ptr<CBaseObj> clone(line.Clone());
  auto* copy = dynamic_cast<CSpecialLine*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetFlowDirect(), 0);
  EXPECT_EQ(copy->GetFlowPhase(), -1) << "the phase is not cloned";
  EXPECT_EQ(copy->GetRearArrowType(), ARROW_CIRCLE);
  EXPECT_EQ(copy->GetPointCount(), 3u);

  CSpecialLine target;
  EXPECT_EQ(target.SetObjectProp(&line), 1);
  EXPECT_EQ(target.GetFlowDirect(), 0);
  EXPECT_EQ(target.GetFlowPointSpace(), 300);
}

TEST_F(LineSpecialTest, LabelFollowsEachVisibleRun) {
  CSpecialLine line;
  // Leaves the window at world y 200 and comes back: two visible runs.
  SetVertices(line, {{20, 100}, {100, 100}, {100, 300}, {150, 300}, {150, 100}, {190, 100}});
  line.SetLabelInfo("AB");
  line.SetDrawLabelFlag(1);
  line.SetLabelColor(RGB(0, 0, 200));
  line.DrawDynaLabel(&dc_, &driver_, 1);
  // The line leaves at x 100 and returns at x 150, so the visible runs are x 20 to 100 and x 150
  // to 190. The two column ranges are kept apart so that one label cannot satisfy both checks.
  EXPECT_TRUE(InkIn(0, 120, RGB(0, 0, 200)));
  EXPECT_TRUE(InkIn(135, 200, RGB(0, 0, 200)));

  surface_.Fill(kLineSpecialWhite);
  line.SetDrawLabelFlag(0);
  line.DrawDynaLabel(&dc_, &driver_, 1);
  EXPECT_FALSE(InkIn(0, kLineSpecialSize, RGB(0, 0, 200)));
}

}  // namespace
