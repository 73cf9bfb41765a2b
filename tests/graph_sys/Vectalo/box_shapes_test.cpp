// Rounded rectangles, ellipses, arcs and pies as data: corner sizes, arc points and flips, handles
// and cursors, hit tests, extents and the arc's file record.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "compat/wnd/cursor_api.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/Global.h"
#include "graph/ObjCursors.h"
#include "graph/Pie.h"
#include "graph/RoundRect.h"

namespace {

// Compares with a tolerance because the points come from scaling or from sine and cosine, which
// need not give exact values.
void ExpectPoint(CFPoint actual, double x, double y) {
  EXPECT_NEAR(actual.x, x, 1e-9);
  EXPECT_NEAR(actual.y, y, 1e-9);
}

// The default corner of (10, 10) stands for radii of 5. For (-30, 40) the sign is dropped and both
// are doubled to 60 and 80; the box is only 50 high, so the second becomes 50. The corner handle
// is the sixth, after the five of a rectangle.
TEST(RoundRectTest, CornerSizeIsTwiceTheRadiiLimitedToTheBox) {
  CRoundRect round(CFRect(0, 0, 100, 50));
  ExpectPoint(round.GetRoundCorner(), 10, 10);
  round.SetRoundCorner(CFPoint(-30, 40));
  ExpectPoint(round.GetRoundCorner(), 60, 50);
  EXPECT_EQ(round.GetHandleCount(), 6u);
}

TEST(RoundRectTest, ChangeSizeScalesTheCorners) {
  CRoundRect round(CFRect(0, 0, 100, 50));
  round.SetRoundCorner(CFPoint(10, 5));
  // A size of 0 leaves that side as it is. Width 100 becomes 200, so the corner of (20, 10) turns
  // into (40, 10), and the call returns the size reached, not the one asked for.
  const CFSize size = round.ChangeSize(CFSize(200, 0));
  EXPECT_EQ(round.GetObjectRect(), CFRect(0, 0, 200, 50));
  ExpectPoint(round.GetRoundCorner(), 40, 10);
  EXPECT_EQ(size.cx, 200);
  EXPECT_EQ(size.cy, 50);

  CRoundRect unchanged(CFRect(0, 0, 100, 50));
  const CFSize same = unchanged.ChangeSize(CFSize(0, 0));
  EXPECT_EQ(same.cx, 100);
  EXPECT_EQ(same.cy, 50);

  CRoundRect locked(CFRect(0, 0, 100, 50));
  locked.SetLock(1);
  // A locked object returns (0, 0) and stays unchanged, which a caller can tell from a call that
  // had nothing to change: that one returns the current size.
  const CFSize none = locked.ChangeSize(CFSize(300, 300));
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
  EXPECT_EQ(locked.GetObjectRect(), CFRect(0, 0, 100, 50));

  CRoundRect flat(CFRect(0, 0, 0, 50));  // no width to scale by: the corner is only limited
  // Scaling by new width over old width would divide by zero here. The corner keeps its 10, which
  // fits into the new width of 30.
  flat.ChangeSize(CFSize(30, 0));
  ExpectPoint(flat.GetRoundCorner(), 10, 10);
}

TEST(RoundRectTest, TheCornerHandleWinsOverlaps) {
  CRoundRect round(CFRect(0, 0, 100, 50));
  round.SetRoundCorner(CFPoint(10, 5));
  // Handle 5 sits one radius in from the right side and one radius down: (100 - 10, 5).
  ExpectPoint(round.GetHandlePos(5), 90, 5);
  round.SetRoundCorner(CFPoint(6, 3));  // handle 5 at (94, 3), next to handle 1 at (100, 0)
  // The point is 3 units from both handles in x and must go to handle 5. If handle 1 were tested
  // first, it could cover the corner handle and small corners could no longer be dragged. The next
  // point lies beyond the box corner and goes to handle 1.
  EXPECT_EQ(round.HitTestHandles(CFPoint(97, 2), nullptr), 5);
  EXPECT_EQ(round.HitTestHandles(CFPoint(101, -1), nullptr), 1);
}

TEST(EllipseTest, OutlineHitAndSearches) {
  CEllipse ellipse(CFRect(0, 0, 100, 50));
  EXPECT_EQ(ellipse.GetOutlinePtNums(), 360);
  CEllipse tiny(CFRect(0, 0, 2, 2));
  // Size does not change the number of points, so a buffer of 360 fits any ellipse.
  EXPECT_EQ(tiny.GetOutlinePtNums(), 360);
  std::vector<CFPoint> outline(360);
  ellipse.GetOutlinePts(outline.data());
  ExpectPoint(outline[0], 100, 25);
  EXPECT_EQ(ellipse.PtInObject(CFPoint(50, 25)), 1);
  // Measured in half axes the point is (47 / 50, 22 / 25) from the centre; the squares add up to
  // about 1.66, more than 1, so it is outside.
  EXPECT_EQ(ellipse.PtInObject(CFPoint(3, 3)), 0);             // in the box, outside the ellipse
  EXPECT_EQ(ellipse.SearchByBox(CFRect(-5, -5, 1, 1), 0), 1);  // searches use the box
  EXPECT_EQ(ellipse.GetHandleCount(), 5u);
}

TEST(EllipseArcTest, PointCountsFollowTheNormalisedAngles) {
  struct Case {
    int start;
    int end;
    int points;
  } cases[] = {{45, 135, 91}, {300, 30, 91}, {-90, 90, 181}, {0, 360, 1}, {0, 90, 91}, {400, 380, 341}};
  // Angles are brought into one turn and the end is moved a turn ahead if it is smaller; both ends
  // count. So 300..30 gives 30 + 360 - 300 + 1 = 91, and 400..380 becomes 40..20 with 341. For
  // 0..360 both ends become 0 and a single point remains.
  for (const Case& c : cases) {
    CEllipseArc arc(CFRect(0, 0, 100, 50));
    arc.SetStartDegree(c.start);
    arc.SetEndDegree(c.end);
    EXPECT_EQ(arc.GetOutlinePtNums(), c.points) << c.start << ".." << c.end;
    CPie pie(CFRect(0, 0, 100, 50));
    pie.SetStartDegree(c.start);
    pie.SetEndDegree(c.end);
    // A pie adds one point to the arc, so a buffer sized for the arc alone is too short for it.
    EXPECT_EQ(pie.GetOutlinePtNums(), c.points + 1) << c.start << ".." << c.end;
  }
  CEllipseArc fresh(CFRect(0, 0, 100, 50));
  EXPECT_EQ(fresh.GetStartDegree(), 45);
  EXPECT_EQ(fresh.GetEndDegree(), 135);
}

TEST(EllipseArcTest, FlipsMirrorTheAngles) {
  struct Case {
    bool horizontal;
    int start, end;
    int flippedStart, flippedEnd;
  } cases[] = {{true, 0, 90, 90, 180}, {false, 45, 135, 225, 315}, {true, 0, 270, -90, 180}};
  for (const Case& c : cases) {
    CEllipseArc arc(CFRect(0, 0, 100, 50));
    arc.SetStartDegree(c.start);
    arc.SetEndDegree(c.end);
    const CFRect before = arc.GetObjectRect();
    // A horizontal flip gives 180 - end and 180 - start, a vertical one 360 - end and 360 - start.
    // Start and end change places because a mirror reverses the direction of travel. The results
    // are stored as they come: 0..270 becomes -90..180, not 270..180.
    if (c.horizontal) {
      arc.HoriFlip();
    } else {
      arc.VertFlip();
    }
    EXPECT_EQ(arc.GetStartDegree(), c.flippedStart);
    EXPECT_EQ(arc.GetEndDegree(), c.flippedEnd);
    EXPECT_EQ(arc.GetObjectRect(), before);
  }
  // (-90, 180) draws the points of (270, 180).
  CEllipseArc a(CFRect(0, 0, 100, 50));
  a.SetStartDegree(-90);
  a.SetEndDegree(180);
  CEllipseArc b(CFRect(0, 0, 100, 50));
  b.SetStartDegree(270);
  b.SetEndDegree(180);
  // Must stop the test on a mismatch: both buffers are sized from the first arc, and the second
  // would otherwise write past its own.
  ASSERT_EQ(a.GetOutlinePtNums(), b.GetOutlinePtNums());
  std::vector<CFPoint> pa(static_cast<size_t>(a.GetOutlinePtNums())), pb(pa.size());
  a.GetOutlinePts(pa.data());
  b.GetOutlinePts(pb.data());
  for (size_t i = 0; i < pa.size(); ++i) ExpectPoint(pa[i], pb[i].x, pb[i].y);
}

TEST(EllipseArcTest, EndHandlesAndTheirPriority) {
  CEllipseArc arc(CFRect(0, 0, 100, 50));
  arc.SetStartDegree(0);
  arc.SetEndDegree(90);
  EXPECT_EQ(arc.GetHandleCount(), 7u);
  // Handle 5 is the start of the arc and handle 6 its end, found on the ellipse at 0 and 90
  // degrees.
  ExpectPoint(arc.GetHandlePos(5), 100, 25);
  ExpectPoint(arc.GetHandlePos(6), 50, 50);

  CEllipseArc flat(CFRect(0, 0, 100, 6));
  flat.SetStartDegree(330);  // handle 5 at about (93.3, 1.5), next to handle 1 at (100, 0)
  // This point is about 2.7 units in x from the start handle and 4 from the box corner, and the
  // start handle takes it. The next point is nearly 9 away from the start handle, so the corner
  // answers.
  EXPECT_EQ(flat.HitTestHandles(CFPoint(96, 1), nullptr), 5);
  EXPECT_EQ(flat.HitTestHandles(CFPoint(102, -1), nullptr), 1);
}

TEST(EllipseArcTest, ArcAndPieHitTheirOwnAreas) {
  CEllipseArc arc(CFRect(0, 0, 100, 100));
  arc.SetStartDegree(0);
  arc.SetEndDegree(90);
  // The chord satisfies x + y = 150. (60, 60) sums to 120 and belongs to the pie only, while (80,
  // 80) sums to 160 and is about 42 from the centre, within the radius of 50, so the arc contains
  // it.
  CPie pie(CFRect(0, 0, 100, 100));
  pie.SetStartDegree(0);
  pie.SetEndDegree(90);
  // On the centre's side of the chord from (100, 50) to (50, 100), inside the sector.
  EXPECT_EQ(arc.PtInObject(CFPoint(60, 60)), 0);
  EXPECT_EQ(pie.PtInObject(CFPoint(60, 60)), 1);
  EXPECT_EQ(arc.PtInObject(CFPoint(80, 80)), 1);  // between arc and chord
  EXPECT_EQ(pie.PtInObject(CFPoint(20, 20)), 0);
}

TEST(EllipseArcTest, ExtentIsTheWholeBoxOnlyWhileEditingASelectedArc) {
  const int paint = CGlobal::m_IsPaintFlag;
  const double basescale = CGlobal::basescale;
  CGlobal::basescale = 1;
  CEllipseArc arc(CFRect(0, 0, 100, 100));
  arc.SetStartDegree(0);
  arc.SetEndDegree(90);
  arc.GetLineStyle().m_width = 3;
  arc.SetObjectStatus(OBJECT_STATUS_SELECTED);
  CGlobal::m_IsPaintFlag = 1;
  // With argument 0 the line width of 3, at a base scale of 1, is added on each side; with
  // argument 1 it is left out.
  EXPECT_EQ(arc.GetPosition(0), CFRect(-3, -3, 103, 103));
  EXPECT_EQ(arc.GetPosition(1), CFRect(0, 0, 100, 100));
  CGlobal::m_IsPaintFlag = 0;
  // While running, only the drawn quarter counts, from (100, 50) to (50, 100). While editing, the
  // extent has to take in the handles on the corners of the box.
  const CFRect running = arc.GetPosition(1);
  EXPECT_NEAR(running.left, 50, 1e-9);
  EXPECT_NEAR(running.top, 50, 1e-9);
  EXPECT_NEAR(running.right, 100, 1e-9);
  EXPECT_NEAR(running.bottom, 100, 1e-9);
  CGlobal::m_IsPaintFlag = paint;
  CGlobal::basescale = basescale;
}

TEST(BoxCursorTest, CursorsPerHandle) {
  // Has to come first, since the expected cursors are read from the table it fills.
  LoadObjectCursors();
  const int paint = CGlobal::m_IsPaintFlag;
  CGlobal::m_IsPaintFlag = 1;
  CRectObj rect(FRECT{0, 0, 100, 50});
  CRoundRect round(CFRect(0, 0, 100, 50));
  CEllipseArc arc(CFRect(0, 0, 100, 50));
  arc.SetStartDegree(0);
  arc.SetEndDegree(90);
  struct Case {
    CRectObj* object;
    CFPoint point;
    int entry;
  } cases[] = {
      {&rect, CFPoint(0, 0), 0},      {&rect, CFPoint(100, 0), 1},   {&rect, CFPoint(100, 50), 2},
      {&rect, CFPoint(0, 50), 3},     {&rect, CFPoint(87.5, 25), 5}, {&rect, CFPoint(40, 30), 4},
      {&round, CFPoint(95, 5), 6},    {&round, CFPoint(87.5, 25), 5}, {&arc, CFPoint(50, 50), 6},
      {&arc, CFPoint(100, 25), 6},    {&arc, CFPoint(0, 0), 0},
  };
  for (const Case& c : cases) {
    c.object->SetObjectStatus(OBJECT_STATUS_SELECTED);
    ::SetCursor(nullptr);
    // The cursor is cleared before each case, so one left by the previous case cannot satisfy the
    // check.
    EXPECT_EQ(c.object->SetCursor(c.point, nullptr), 1) << c.point.x << "," << c.point.y;
    EXPECT_EQ(::GetCursor(), _objCursors[c.entry]) << c.point.x << "," << c.point.y;
  }
  // Without the selected status the call returns 0, although the point is inside.
  rect.SetObjectStatus(OBJECT_STATUS_NORMAL);
  EXPECT_EQ(rect.SetCursor(CFPoint(40, 30), nullptr), 0);
  CGlobal::m_IsPaintFlag = paint;
}

// A file written by a layout whose arc record has only the start angle.
TEST(EllipseArcFileTest, AMissingEndColumnKeepsItsDefault) {
  std::FILE* tables = std::tmpfile();
  ASSERT_NE(tables, nullptr);
  // Stands in for the arc's own table and describes one column, whose record below is four bytes
  // long.
  const STRUCT_FILECOLINFO startOnly[1] = {{"起始夹角", 4, 0, 4}};
  const STRUCT_FILECOLBASEINFO startOnlyBase = {4, 1};
  STRUCT_FILECOLBASEINFO unused{};
  STRUCT_FILECOLINFO* unusedTable = nullptr;
  // The tables follow one another in the file without anything to search by, so base, rectangle
  // and arc must be read in the order they were written.
  ASSERT_EQ(CBaseObj::RWPicColInfo(tables, 1), 1);
  ASSERT_EQ(CRectObj::RWPicColInfo(tables, 1), 1);
  ASSERT_EQ(RWColInfo(tables, 1, &startOnlyBase, startOnly, &unused, &unusedTable), 1);
  std::rewind(tables);
  ASSERT_EQ(CBaseObj::RWPicColInfo(tables, 0), 1);
  ASSERT_EQ(CRectObj::RWPicColInfo(tables, 0), 1);
  ASSERT_EQ(CEllipseArc::RWPicColInfo(tables, 0), 1);
  std::fclose(tables);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Writing a plain rectangle yields exactly the levels an arc reads before its own record; the
  // arc part is then added by hand.
  CRectObj levels(FRECT{0, 0, 100, 50});
  ASSERT_EQ(levels.RWPicFile(file, 1), 1);
  // Low byte first: 0x2C + 0x01 * 256 = 44 + 256 = 300.
  const unsigned char start[4] = {0x2C, 0x01, 0, 0};  // 300
  ASSERT_EQ(std::fwrite(start, 1, 4, file), 4u);
  std::rewind(file);
  CEllipseArc arc;
  // Set to a value that is neither in the file nor the default. Ending at 135 shows that the
  // reader puts the default in for a missing column instead of leaving what the object held.
  arc.SetEndDegree(7);
  EXPECT_EQ(arc.RWPicFile(file, 0), 1);
  EXPECT_EQ(arc.GetStartDegree(), 300);
  EXPECT_EQ(arc.GetEndDegree(), 135);
  std::fclose(file);
  // The stored tables belong to the classes, not to an object, so they would stay in force for
  // later tests.
  CBaseObj::FreeColInfo();
  CRectObj::FreeColInfo();
  CEllipseArc::FreeColInfo();
}

// Stored tables equal to the current ones, as after reading a file this layout wrote.
void LoadCurrentTables() {
  std::FILE* tables = std::tmpfile();
  ASSERT_NE(tables, nullptr);
  // The second argument chooses the direction, 1 to write and 0 to read. Both loops use this one
  // array, which keeps the two orders the same.
  int (*const writers[])(FILE*, unsigned char) = {CBaseObj::RWPicColInfo, CRectObj::RWPicColInfo,
                                                    CRoundRect::RWPicColInfo, CEllipseArc::RWPicColInfo};
  for (auto rw : writers) ASSERT_EQ(rw(tables, 1), 1);
  std::rewind(tables);
  for (auto rw : writers) ASSERT_EQ(rw(tables, 0), 1);
  std::fclose(tables);
}

// The counterpart of LoadCurrentTables, releasing the stored table of each class loaded there.
void FreeTables() {
  CBaseObj::FreeColInfo();
  CRectObj::FreeColInfo();
  CRoundRect::FreeColInfo();
  CEllipseArc::FreeColInfo();
}

TEST(BoxFileTest, EveryBoxClassReadsBackWhatItWrote) {
  // Needed before any object is read, because reading goes by the stored tables.
  LoadCurrentTables();
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  CRectObj rect(FRECT{1, 2, 3, 4});
  rect.SetDispMode(1);
  rect.SetShadowType(1);
  rect.SetShadowColor2(0x123456);
  rect.GetBrushStyle().m_color = RGB(7, 7, 7);
  rect.GetBrushStyle().SetBackImageFlag(1);
  rect.GetBrushStyle().SetBackImageName("tile.bmp");
  CRoundRect round(CFRect(0, 0, 100, 50));
  round.SetRoundCorner(CFPoint(6, 7));
  round.SetShadowDirection(4);  // stored, though not drawn
  CEllipse ellipse(CFRect(0, 0, 10, 10));
  ellipse.SetShadowColor1(0xABCDEF);
  CPie pie(CFRect(0, 0, 10, 10));
  pie.SetStartDegree(-10);
  pie.SetEndDegree(250);
  // The objects lie in one file with no separators, so the second array must list the same classes
  // in the same order.
  CRectObj* written[] = {&rect, &round, &ellipse, &pie};
  for (CRectObj* object : written) ASSERT_EQ(object->RWPicFile(file, 1), 1);
  std::rewind(file);

  CRectObj rectIn;
  CRoundRect roundIn;
  CEllipse ellipseIn;
  CPie pieIn;
  CRectObj* read[] = {&rectIn, &roundIn, &ellipseIn, &pieIn};
  for (CRectObj* object : read) ASSERT_EQ(object->RWPicFile(file, 0), 1);
  // If one level read too little, bytes would remain here; if it read too much, the objects after
  // it would be out of step.
  EXPECT_EQ(std::fgetc(file), EOF) << "every level read exactly what was written";
  std::fclose(file);
  // The tables matter only during reading, so they can go before the values are compared.
  FreeTables();

  EXPECT_EQ(rectIn.GetShadowType(), 1);
  EXPECT_EQ(rectIn.GetShadowColor2(), 0x123456u);
  EXPECT_EQ(rectIn.GetBrushStyle().m_color, RGB(7, 7, 7));
  EXPECT_STREQ(rectIn.GetBrushStyle().GetBackImageName(), "tile.bmp");
  // The radii (6, 7) come back as a corner of (12, 14), doubled once.
  ExpectPoint(roundIn.GetRoundCorner(), 12, 14);
  EXPECT_EQ(roundIn.GetShadowDirection(), 4);
  EXPECT_EQ(ellipseIn.GetShadowColor1(), 0xABCDEFu);
  // Angles are stored as set, so -10 is not turned into 350.
  EXPECT_EQ(pieIn.GetStartDegree(), -10);
  EXPECT_EQ(pieIn.GetEndDegree(), 250);
}

}  // namespace
