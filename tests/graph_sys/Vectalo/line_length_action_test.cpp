// The length action on the library's own lines, as the runtime drives it: save the first look,
// shorten by a live ratio about the start, the centre or the end, then undo. Nothing here enters
// calls of its own: the lines take part through what the library registers when it loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ObjectHelpers.h"
#include "graph/ObjContainer.h"
#include "graph/PolyLine.h"
#include "graph/SpecialLine.h"

namespace {

// A special line carrying the straight-line code, the other code the action answers.
class StraightSpecialLine : public CSpecialLine {
 public:
  StraightSpecialLine() { m_nObjectShape = static_cast<OBJECT_SHAPE>(1); }
};

enum class Kind { kPolyLine, kStraightSpecialLine, kPlainSpecialLine };

std::unique_ptr<CBaseLine> NewLine(Kind kind) {
  switch (kind) {
    case Kind::kPolyLine: return std::make_unique<CPolyLine>();
    case Kind::kStraightSpecialLine: return std::make_unique<StraightSpecialLine>();
    case Kind::kPlainSpecialLine: return std::make_unique<CSpecialLine>();
  }
  return nullptr;
}

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::kPolyLine: return "polyline";
    case Kind::kStraightSpecialLine: return "special line, code 1";
    case Kind::kPlainSpecialLine: return "special line without a code";
  }
  return "?";
}

void ExpectPoint(CFPoint actual, CFPoint expected, const std::string& where) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << where;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << where;
}

// The line of every case: from (0, 0) over (40, 7) to (100, 20).
const std::vector<CFPoint> kVertices = {CFPoint(0, 0), CFPoint(40, 7), CFPoint(100, 20)};

struct LengthCase {
  int mode;
  double k;
  CFPoint first, last;  // expected after the action on a line that takes it
};

const LengthCase kCases[] = {
    {0, 0.5, CFPoint(0, 0), CFPoint(50, 10)},      // the start stays, the end comes halfway
    {0, 0.0, CFPoint(0, 0), CFPoint(0, 0)},        // the end onto the start
    {0, 1.0, CFPoint(0, 0), CFPoint(100, 20)},     // full length
    {1, 0.5, CFPoint(25, 5), CFPoint(75, 15)},     // both ends toward the centre (50, 10)
    {1, 0.2, CFPoint(40, 8), CFPoint(60, 12)},
    {1, 0.0, CFPoint(50, 10), CFPoint(50, 10)},
    {2, 0.5, CFPoint(50, 10), CFPoint(100, 20)},   // the end stays, the start comes halfway
    {2, 0.25, CFPoint(75, 15), CFPoint(100, 20)},
    {3, 0.5, CFPoint(0, 0), CFPoint(100, 20)},     // no such mode
    {-1, 0.5, CFPoint(0, 0), CFPoint(100, 20)},
    {0, 1.5, CFPoint(0, 0), CFPoint(100, 20)},     // ratios outside 0..1 change nothing
    {1, -0.1, CFPoint(0, 0), CFPoint(100, 20)},
};

}  // namespace

TEST(LineLengthActionTest, ModesAndRatiosOnRealLines) {
  for (Kind kind : {Kind::kPolyLine, Kind::kStraightSpecialLine, Kind::kPlainSpecialLine}) {
    for (const LengthCase& c : kCases) {
      const std::string where = std::string(Name(kind)) + ", mode " + std::to_string(c.mode) + ", k " +
                                std::to_string(c.k);
      auto line = NewLine(kind);
      SetVertices(*line, kVertices);
      line->SaveObjectInfo();
      line->ACT_ChangeLength(c.mode, c.k);
      // A special line without a code of its own is not a line the action answers.
      const bool takes = kind != Kind::kPlainSpecialLine;
      ASSERT_EQ(line->GetPointCount(), 3u) << where;
      ExpectPoint(line->GetPointPos(0), takes ? c.first : kVertices[0], where + ", first");
      ExpectPoint(line->GetPointPos(2), takes ? c.last : kVertices[2], where + ", last");
      ExpectPoint(line->GetPointPos(1), kVertices[1], where + ", inner points stay");
      // The position follows the vertices.
      const CFRect box = line->GetObjectRect();
      EXPECT_NEAR(box.right, std::max({line->GetPointPos(0).x, 40.0, line->GetPointPos(2).x}), 1e-9) << where;
    }
  }
}

// Without a saved look there is no length to measure from.
TEST(LineLengthActionTest, NothingMovesBeforeTheFirstLookIsSaved) {
  CPolyLine line;
  SetVertices(line, kVertices);
  line.ACT_ChangeLength(0, 0.5);
  ExpectPoint(line.GetPointPos(2), kVertices[2], "unsaved");
}

// The runtime restores the saved look before every new ratio, so the ratio always applies to
// the saved length and the undo brings the saved end points back.
TEST(LineLengthActionTest, UndoRestoresTheSavedEndPoints) {
  for (Kind kind : {Kind::kPolyLine, Kind::kStraightSpecialLine}) {
    auto line = NewLine(kind);
    SetVertices(*line, {CFPoint(10, 10), CFPoint(110, 10)});
    line->SaveObjectInfo();
    for (int mode : {0, 1, 2}) {
      for (double k : {0.5, 0.1, 0.9}) {
        const std::string where = std::string(Name(kind)) + ", mode " + std::to_string(mode) + ", k " +
                                  std::to_string(k);
        line->RestoreObjectInfo();
        line->ACT_ChangeLength(mode, k);
        const double length = line->GetPointPos(1).x - line->GetPointPos(0).x;
        EXPECT_NEAR(length, 100 * k, 1e-9) << where << ": measured from the saved length";
        line->RestoreObjectInfo();
        ExpectPoint(line->GetPointPos(0), CFPoint(10, 10), where + ", start after undo");
        ExpectPoint(line->GetPointPos(1), CFPoint(110, 10), where + ", end after undo");
        const CFRect box = line->GetObjectRect();
        EXPECT_NEAR(box.left, 10, 1e-9) << where;
        EXPECT_NEAR(box.right, 110, 1e-9) << where;
      }
    }
  }

  // A line of several vertices gets its end points back too.
  CPolyLine bent;
  SetVertices(bent, kVertices);
  bent.SaveObjectInfo();
  bent.ACT_ChangeLength(1, 0.5);
  bent.RestoreObjectInfo();
  ExpectPoint(bent.GetPointPos(0), kVertices[0], "bent line, start after undo");
  ExpectPoint(bent.GetPointPos(2), kVertices[2], "bent line, end after undo");
}

// A line inside a group: the group's box follows the shortened member.
TEST(LineLengthActionTest, TheGroupFollowsItsShortenedLine) {
  CObjContainer group;
  auto* line = new CPolyLine();
  SetVertices(*line, {CFPoint(0, 0), CFPoint(100, 0)});
  auto* other = new CPolyLine();
  SetVertices(*other, {CFPoint(0, 10), CFPoint(20, 10)});
  ASSERT_EQ(group.AddObj(line, ""), 1);
  ASSERT_EQ(group.AddObj(other, ""), 1);
  group.FinishAdd();
  ASSERT_NEAR(group.GetObjectRect().right, 100, 1e-9);
  line->SaveObjectInfo();
  line->ACT_ChangeLength(0, 0.4);
  EXPECT_NEAR(group.GetObjectRect().right, 40, 1e-9);
}
