// The line base through the polyline: vertex editing, deep copies, hit tests, searches, moving,
// resizing and flipping, saved end points, the file part with damaged counts, and the data block.
#include <gtest/gtest.h>

#include "ObjectHelpers.h"
#include "RecordFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "graph/BaseLine.h"
#include "graph/Global.h"
#include "graph/PaintInfo.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RecordReader.h"

namespace {

// The size check is an ASSERT, so on a mismatch the helper returns before the loop can index past
// the shorter list. It returns only from here: the calling test runs on, already marked as failed.
void ExpectVertices(CBaseLine& line, const std::vector<CFPoint>& expected) {
  const std::vector<CFPoint> got = Vertices(line);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_DOUBLE_EQ(got[i].x, expected[i].x) << "vertex " << i;
    EXPECT_DOUBLE_EQ(got[i].y, expected[i].y) << "vertex " << i;
  }
}

// A polyline whose vertex count can be forced beyond what any working copy can hold.
class OversizedLine : public CPolyLine {
 public:
  // Writes the count alone; the vertex storage stays as it was. A test that raises the count has
  // to put the true one back before it uses the vertices again.
  void ForceCount(int count) { m_LineInfo.nPointCount = count; }
};

// The hit tests read process-wide settings, so the fixture pins them for each test and puts the
// former values back. Tests that write or read the class tables can leave them to TearDown.
class LineBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paintFlag_ = CGlobal::m_IsPaintFlag;
    dbExt_ = CGlobal::dbExt;
    CGlobal::m_IsPaintFlag = 1;
    // The hit-test cases are built on this value: a point 3.9 from the line hits, one at 4.0
    // misses. Changing it moves those edges.
    CGlobal::dbExt = 4.0;
  }
  void TearDown() override {
    CGlobal::m_IsPaintFlag = paintFlag_;
    CGlobal::dbExt = dbExt_;
    // The class tables are static and would otherwise carry entries from one test into the next.
    CBaseObj::FreeColInfo();
    CBaseLine::FreeColInfo();
  }
  int paintFlag_ = 1;
  double dbExt_ = 4.0;
};

TEST_F(LineBaseTest, VertexOperations) {
  struct Case {
    const char* what;
    // A plain function pointer, so only lambdas without captures fit here. Edits that return
    // nothing report a fixed 1 to match the result column.
    int (*edit)(CBaseLine&);
    int result;
    std::vector<CFPoint> after;
  };
  const CFPoint p(7, 7);
  // Static so that the captureless lambdas below can name it; the local p with the same value
  // serves the expected lists.
  static const CFPoint kP(7, 7);
  const Case cases[] = {
      {"AddPoint -1 appends", [](CBaseLine& l) { return l.AddPoint(kP, -1); }, 1, {{0, 0}, {10, 0}, {20, 0}, p}},
      {"AddPoint count appends", [](CBaseLine& l) { return l.AddPoint(kP, 3); }, 1, {{0, 0}, {10, 0}, {20, 0}, p}},
      {"AddPoint 0 inserts first", [](CBaseLine& l) { return l.AddPoint(kP, 0); }, 1, {p, {0, 0}, {10, 0}, {20, 0}}},
      {"AddPoint 2 inserts before 2", [](CBaseLine& l) { return l.AddPoint(kP, 2); }, 1, {{0, 0}, {10, 0}, p, {20, 0}}},
      {"DelPoint count refused", [](CBaseLine& l) { return l.DelPoint(3); }, 0, {{0, 0}, {10, 0}, {20, 0}}},
      {"DelPoint -1 refused", [](CBaseLine& l) { return l.DelPoint(-1); }, 0, {{0, 0}, {10, 0}, {20, 0}}},
      {"DelPoint 0", [](CBaseLine& l) { return l.DelPoint(0); }, 1, {{10, 0}, {20, 0}}},
      {"ReversePointOrder", [](CBaseLine& l) { l.ReversePointOrder(); return 1; }, 1, {{20, 0}, {10, 0}, {0, 0}}},
      {"CancelLastPoint", [](CBaseLine& l) { CFPoint last; const int r = l.CancelLastPoint(last);
                                              // Folds the point handed out into the result: 1 only
                                              // if the call succeeded and returned the removed
                                              // vertex (20, 0).
                                              return r == 1 && last == CFPoint(20, 0) ? 1 : 0; }, 1, {{0, 0}, {10, 0}}},
      {"SetLineData of one point changes nothing",
       [](CBaseLine& l) { FPOINT one{5, 5}; l.SetLineData(&one, 1); return 1; }, 1, {{0, 0}, {10, 0}, {20, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPolyLine line;
    SetVertices(line, {{0, 0}, {10, 0}, {20, 0}});
    // Taken before the edit and compared after it. Adding (7, 7) to vertices that all lie on y = 0
    // must still leave the old rectangle, so a caller that needs the new one has to call
    // CalcLayout itself.
    const CFRect before = line.GetObjectRect();
    EXPECT_EQ(c.edit(line), c.result);
    ExpectVertices(line, c.after);
    EXPECT_TRUE(line.GetObjectRect() == before) << "the position waits for CalcLayout";
  }
}

TEST_F(LineBaseTest, EmptyLineHasNoLastPointAndGrowsByAdding) {
  CPolyLine line;
  CFPoint last(1, 1);
  EXPECT_EQ(line.CancelLastPoint(last), 0);
  EXPECT_TRUE(IsNoPoint(line.GetLastPoint()));
  // With no vertices there is nothing to compare, and the answer is 1, not 0: an empty line counts
  // as meeting the rectangle.
  EXPECT_EQ(line.IntersectRect(CFRect(0, 0, 1, 1)), 1);
  // Repeated appending from nothing makes the vertex storage grow; each point differs, so a vertex
  // lost or swapped on the way would show.
  for (int i = 0; i < 25; ++i) ASSERT_EQ(line.AddPoint(CFPoint(i, 2 * i), -1), 1);
  ASSERT_EQ(line.GetPointCount(), 25u);
  EXPECT_EQ(line.GetPointPos(24), CFPoint(24, 48));
  // AddPoint leaves the position alone, so the rectangle is right only after this call. The last
  // vertex, i = 24, gives its far corner (24, 48).
  line.CalcLayout();
  EXPECT_TRUE(line.GetObjectRect() == CFRect(0, 0, 24, 48));
  EXPECT_EQ(line.GetHandleCount(), 25u);
}

TEST_F(LineBaseTest, CopiesNeverShareTheVertices) {
  auto original = std::make_unique<CPolyLine>();
  SetVertices(*original, {{0, 0}, {10, 0}});
  CPolyLine copied(*original);
  CPolyLine assigned;
  // The target starts with three vertices of its own, so the assignment has to replace a longer
  // list and not merely fill an empty one.
  SetVertices(assigned, {{5, 5}, {6, 6}, {7, 7}});
  assigned = *original;
  std::unique_ptr<CBaseObj> cloned(original->Clone());
  ASSERT_NE(cloned, nullptr);
  CFPoint moved(99, 99);
  // Two separate probes for sharing: a changed vertex would show through in a copy that shares
  // storage, and destroying the original next would leave such a copy with freed memory.
  original->SetPointPos(0, moved);
  original.reset();  // the copies still own their vertices
  for (CBaseLine* line : {static_cast<CBaseLine*>(&copied), static_cast<CBaseLine*>(&assigned),
                          static_cast<CBaseLine*>(cloned.get())}) {
    ExpectVertices(*line, {{0, 0}, {10, 0}});
  }
  EXPECT_EQ(cloned->GetObjectStatus(), OBJECT_STATUS_CREATING);
  EXPECT_EQ(cloned->GetObjectShape(), SHAPE_POLYLINE);
}

// The line runs from (0, 0) to (10, 0). The tolerance along it is exclusive, and a point 2 past
// the end still hits. Selection adds a square about the end point with its edge included: (14, 4)
// is 4 away on both axes and hits although its straight distance is about 5.7, while 14.01 is just
// too far.
TEST_F(LineBaseTest, HitTestsAtTheToleranceEdgeAndTheEndPoint) {
  struct Case {
    CFPoint p;
    bool selected;
    int hit;
  } cases[] = {
      {{5, 3.9}, false, 1}, {{5, 4.0}, false, 0}, {{12, 0}, false, 1},
      {{14, 4}, false, 0},  {{14, 4}, true, 1},   {{14.01, 4}, true, 0},
  };
  for (const Case& c : cases) {
    CPolyLine line;
    SetVertices(line, {{0, 0}, {10, 0}});
    line.SetObjectStatus(c.selected ? OBJECT_STATUS_SELECTED : OBJECT_STATUS_NORMAL);
    EXPECT_EQ(line.PtInObject(c.p), c.hit) << c.p.x << "," << c.p.y << (c.selected ? " selected" : "");
  }
}

// Unlike a polyline, a polygon gets no tolerance band outside its outline: (11, 5) is only 1 from
// the right edge, well within the 4 set by the fixture, and still misses.
TEST_F(LineBaseTest, PolygonIsHitInsideButNotNearItsOutlineOutside) {
  CPolygon polygon;
  EXPECT_EQ(polygon.PtInObject(CFPoint(0, 0)), 0) << "a polygon without vertices is never hit";
  SetVertices(polygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(polygon.PtInObject(CFPoint(5, 5)), 1);
  EXPECT_EQ(polygon.PtInObject(CFPoint(11, 5)), 0);
  EXPECT_EQ(polygon.PtInObject(CFPoint(-1, 5)), 0);
}

TEST_F(LineBaseTest, NoWorkingCopyMeansNoHit) {
  OversizedLine line;
  SetVertices(line, {{0, 0}, {10, 0}});
  // One more than the limit, so the methods must give up and report a miss even though (5, 0) lies
  // on the line.
  line.ForceCount(LINE_MAX_VERTICES + 1);
  int index = 0;
  EXPECT_EQ(line.PtInObject(CFPoint(5, 0)), 0);
  EXPECT_EQ(line.IsPointOnLine(CFPoint(5, 0), index, 1.0f), 0);
  // The same queries now succeed, which shows the earlier misses came from the count alone and
  // left nothing behind.
  line.ForceCount(2);
  EXPECT_EQ(line.PtInObject(CFPoint(5, 0)), 1);
  EXPECT_EQ(line.IsPointOnLine(CFPoint(5, 0), index, 1.0f), 1);
}

// The size {0, 5} asks a flat line for a height. Its height of 0 offers nothing to scale, so y
// stays 0, while the width shrinks to 0.
TEST_F(LineBaseTest, ChangeSizeScalesFromTheTopLeft) {
  struct Case {
    CFSize size;
    std::vector<CFPoint> after;
  } cases[] = {
      {{20, 0}, {{0, 0}, {20, 0}}},
      {{0, 5}, {{0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    CPolyLine line;
    SetVertices(line, {{0, 0}, {10, 0}});
    line.ChangeSize(c.size);
    ExpectVertices(line, c.after);
  }
  CPolyLine diagonal;
  SetVertices(diagonal, {{2, 2}, {6, 10}});
  // The box is 4 x 8, so the factors are 2 and 0.5 about (2, 2): (6, 10) becomes (2 + 4 * 2, 2 + 8
  // * 0.5) = (10, 6).
  const CFSize size = diagonal.ChangeSize(CFSize(8, 4));
  ExpectVertices(diagonal, {{2, 2}, {10, 6}});
  EXPECT_DOUBLE_EQ(size.cx, 8);
  EXPECT_DOUBLE_EQ(size.cy, 4);
}

// Each axis is scaled by new extent over old. An axis without extent would divide by zero, so its
// vertices go to the middle of the target instead: a vertical line moved to x 0..10 lands on x =
// 5. If neither axis has an extent, the vertices stay where they are.
TEST_F(LineBaseTest, ChangeObjectPosCarriesTheVerticesAndNeverMakesNaN) {
  struct Case {
    const char* what;
    std::vector<CFPoint> vertices;
    CFRect to;
    std::vector<CFPoint> after;
  } cases[] = {
      {"horizontal", {{0, 0}, {10, 0}}, {0, 5, 20, 5}, {{0, 5}, {20, 5}}},
      {"vertical", {{0, 0}, {0, 10}}, {5, 0, 5, 20}, {{5, 0}, {5, 20}}},
      {"matrix", {{0, 0}, {10, 10}, {10, 0}}, {10, 10, 30, 30}, {{10, 10}, {30, 30}, {30, 10}}},
      {"from no extent at all", {{3, 3}, {3, 3}}, {0, 0, 10, 10}, {{3, 3}, {3, 3}}},
      {"vertical onto a box", {{0, 0}, {0, 10}}, {0, 0, 10, 20}, {{5, 0}, {5, 20}}},
      {"horizontal onto a box", {{0, 0}, {10, 0}}, {0, 0, 20, 10}, {{0, 5}, {20, 5}}},
      {"vertical onto a horizontal", {{0, 0}, {0, 10}}, {0, 5, 20, 5}, {{10, 5}, {10, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPolyLine line;
    SetVertices(line, c.vertices);
    line.ChangeObjectPos(c.to);
    ExpectVertices(line, c.after);
    // The position becomes the target itself, even where the vertices do not fill it, as with a
    // vertical line placed on a box.
    EXPECT_TRUE(line.GetObjectRect() == c.to);
    for (const CFPoint& v : Vertices(line)) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  }
}

TEST_F(LineBaseTest, FlipsMirrorWithinThePosition) {
  CPolyLine line;
  SetVertices(line, {{0, 0}, {10, 5}});
  // Each flip mirrors one axis within the rectangle and keeps the vertex order: x becomes 10 - x
  // here, then VertFlip turns y into 5 - y. The rectangle itself must not change.
  line.HoriFlip();
  ExpectVertices(line, {{10, 0}, {0, 5}});
  line.VertFlip();
  ExpectVertices(line, {{10, 5}, {0, 0}});
  EXPECT_TRUE(line.GetObjectRect() == CFRect(0, 0, 10, 5));
}

TEST_F(LineBaseTest, SaveMoveRestoreReturnsTheLineAndItsEndPoints) {
  CPolyLine line;
  SetVertices(line, {{0, 0}, {4, 3}, {10, 0}});
  line.SaveObjectInfo();
  EXPECT_EQ(line.GetStartPoint(), CFPoint(0, 0));
  EXPECT_EQ(line.GetEndPoint(), CFPoint(10, 0));
  line.MoveObject(CFSize(5, 0));
  ExpectVertices(line, {{5, 0}, {9, 3}, {15, 0}});
  line.RestoreObjectInfo();
  ExpectVertices(line, {{0, 0}, {4, 3}, {10, 0}});

  // One vertex is not enough for end points, so saving leaves both at the no-point marker.
  CPolyLine single;
  single.AddPoint(CFPoint(1, 1), -1);
  single.SaveObjectInfo();
  EXPECT_TRUE(IsNoPoint(single.GetStartPoint()));
  EXPECT_TRUE(IsNoPoint(single.GetEndPoint()));
}

TEST_F(LineBaseTest, SearchesTestTheStoredVertices) {
  CPolyLine line;
  SetVertices(line, {{0, 0}, {10, 0}, {10, 10}});
  // With the last argument 1 the whole line must lie inside; with 0 a touch is enough. The box
  // from 4 to 6 below holds no vertex and is found through the segment that crosses it.
  EXPECT_EQ(line.SearchByBox(CFRect(0, 0, 10, 10), 1), 0) << "right and bottom edges lie outside";
  EXPECT_EQ(line.SearchByBox(CFRect(-1, -1, 11, 11), 1), 1);
  EXPECT_EQ(line.SearchByBox(CFRect(4, -1, 6, 1), 0), 1);
  EXPECT_EQ(line.SearchByBox(CFRect(2, 2, 8, 8), 0), 0);
  // The farthest vertex (10, 10) is exactly sqrt(200), about 14.14, from the centre. The rim
  // counts as inside, and radius 14 falls just short.
  EXPECT_EQ(line.SearchByCircle(CFPoint(0, 0), std::sqrt(200.0), 1), 1);
  EXPECT_EQ(line.SearchByCircle(CFPoint(0, 0), 14, 1), 0);

  CPolygon polygon;
  SetVertices(polygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(polygon.SearchByBox(CFRect(2, 2, 8, 8), 0), 1) << "a polygon's interior counts";
  EXPECT_EQ(polygon.SearchByCircle(CFPoint(5, 5), 1, 0), 1);
  CFPoint triangle[] = {{4, 4}, {6, 4}, {5, 6}};
  EXPECT_EQ(polygon.SearchByPolygon(3, triangle, 0), 1);
  EXPECT_EQ(line.SearchByPolygon(3, triangle, 0), 0);
}

// The class tables at the head of the file, as a display file carries them.
void WriteTables(FILE* f) {
  // An ASSERT in a helper leaves only the helper, which is why FileRoundTrip wraps these calls in
  // ASSERT_NO_FATAL_FAILURE. ReadTables must keep the same order, since the tables follow one
  // another in the file.
  ASSERT_EQ(CBaseObj::RWPicColInfo(f, 1), 1);
  ASSERT_EQ(CBaseLine::RWPicColInfo(f, 1), 1);
}
void ReadTables(FILE* f) {
  ASSERT_EQ(CBaseObj::RWPicColInfo(f, 0), 1);
  ASSERT_EQ(CBaseLine::RWPicColInfo(f, 0), 1);
}

// Writes line to a file after the class tables and reads it back into read, which must end where
// the writer ended.
void FileRoundTrip(CPolyLine& line, CPolyLine& read) {
  File f(std::tmpfile());
  ASSERT_NO_FATAL_FAILURE(WriteTables(f.get()));
  const long start = std::ftell(f.get());
  ASSERT_EQ(line.RWPicFile(f.get(), 1), 1);
  const long end = std::ftell(f.get());
  std::rewind(f.get());
  ASSERT_NO_FATAL_FAILURE(ReadTables(f.get()));
  // Goes to the noted start of the record, so the read does not depend on where reading the tables
  // stopped.
  std::fseek(f.get(), start, SEEK_SET);
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(std::ftell(f.get()), end);
}

TEST_F(LineBaseTest, FileAndBlockRoundTrip) {
  CPolyLine line;
  SetVertices(line, {{0.5, -1}, {10, 0}, {1e6, 3.25}});
  line.SetObjectName("线");
  // 128 bytes for the object part, 8 for the vertex count and a reserved word, and 48 for three
  // vertices of two doubles each.
  EXPECT_EQ(line.GetObjLength(), 128 + 8 + 48);

  CPolyLine read;
  ASSERT_NO_FATAL_FAILURE(FileRoundTrip(line, read));
  ExpectVertices(read, Vertices(line));
  EXPECT_STREQ(read.GetObjectName(), "线");

  std::vector<char> block(static_cast<std::size_t>(line.GetObjLength()));
  char* at = block.data();
  ASSERT_EQ(line.GetObjectData(&at), 1);
  // The call fills the block but leaves the caller's pointer at its start; a caller writing
  // several objects has to advance it by GetObjLength.
  EXPECT_EQ(at, block.data());
  CPolyLine fromBlock;
  // Starts at a value no read could report, so a call that forgets to set it is noticed.
  int used = -1;
  ASSERT_EQ(fromBlock.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, line.GetObjLength());
  ExpectVertices(fromBlock, Vertices(line));
  EXPECT_EQ(fromBlock.AddPoint(CFPoint(1, 1), -1), 1);
}

// Vertex counts on both sides of the batches the reader takes them in.
TEST_F(LineBaseTest, ManyVerticesRoundTripThroughTheFile) {
  for (const int count : {63, 64, 65, 129, 200}) {
    SCOPED_TRACE(count);
    std::vector<CFPoint> points;
    // The steps are exact in binary, and no two vertices are alike, so a batch read twice, skipped
    // or misplaced cannot pass the comparison.
    for (int i = 0; i < count; ++i) points.emplace_back(i * 1.5, -i * 0.25 + 7);
    CPolyLine line;
    SetVertices(line, points);
    CPolyLine read;
    ASSERT_NO_FATAL_FAILURE(FileRoundTrip(line, read));
    ExpectVertices(read, points);
  }
}

TEST_F(LineBaseTest, DamagedVertexCountsFailTheReadCleanly) {
  struct Case {
    std::int32_t count;
    int verticesStored;
  } cases[] = {{-1, 2}, {-2147483647 - 1, 2}, {LINE_MAX_VERTICES + 1, 2}, {1000000, 2}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    CPolyLine source;
    SetVertices(source, {{1, 2}, {3, 4}});
    File f(std::tmpfile());
    WriteTables(f.get());
    const long start = std::ftell(f.get());
    // The qualified call writes the object part only. Count, reserved word and coordinates then
    // follow by hand in the order the reader expects, which lets the count disagree with the data.
    ASSERT_EQ(source.CBaseObj::RWPicFile(f.get(), 1), 1);
    std::fwrite(&c.count, 4, 1, f.get());
    const std::uint32_t reserved = 0;
    std::fwrite(&reserved, 4, 1, f.get());
    const double xy[] = {1, 2, 3, 4};
    std::fwrite(xy, sizeof(double), 2 * static_cast<std::size_t>(c.verticesStored), f.get());
    std::rewind(f.get());
    ReadTables(f.get());
    std::fseek(f.get(), start, SEEK_SET);

    CPolyLine read;
    // Gives the line vertices of its own, so the count of 0 below proves that a failed read
    // empties it instead of keeping the old ones.
    SetVertices(read, {{9, 9}, {8, 8}});
    // The fault is kept outside the line; without clearing it, one left by an earlier case could
    // satisfy the check.
    vectalo::ClearRecordFault();
    EXPECT_EQ(read.RWPicFile(f.get(), 0), 0);
    EXPECT_EQ(read.GetPointCount(), 0u);
    EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kCountOutOfRange);
    EXPECT_EQ(read.AddPoint(CFPoint(1, 1), -1), 1) << "the line stays usable";
  }
}

TEST_F(LineBaseTest, DamagedBlockCountTakesNoVertices) {
  CPolyLine line;
  SetVertices(line, {{1, 2}, {3, 4}});
  std::vector<char> block(static_cast<std::size_t>(line.GetObjLength()));
  char* at = block.data();
  line.GetObjectData(&at);
  const std::int32_t negative = -5;
  // Offset 128 is where the vertex count follows the object part. The read still reports 136 bytes
  // used: those 128 plus the 8 of count and reserved word, and no vertices.
  std::memcpy(block.data() + 128, &negative, 4);
  CPolyLine read;
  int used = 0;
  EXPECT_EQ(read.SetObjectData(block.data(), used), 0);
  EXPECT_EQ(read.GetPointCount(), 0u);
  EXPECT_EQ(used, 136);
}

}  // namespace
