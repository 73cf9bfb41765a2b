// Connections of the power network on the canvas: the records on both partners, the geometry the
// joins rely on, joining a line end, the hit search and the snap mark.
#include <cmath>

#include "LinksFixture.h"
#include "graph/GraphGUI.h"
#include "ViewWndTestPeer.h"

namespace {

// Exercises connections at three levels. The LinksTest cases start from the sample's node, link
// line, power line and device, change their records through the test peer and read them back as
// tuples. The LinkGeometry cases call static CViewWnd functions on plain coordinates and need no
// canvas. The join tests bring both together: a line end moves onto its target, both partners get
// a record, and saved bytes show that undo restores the display and that a refused join leaves it
// alone.
constexpr unsigned kReleasedTo = 65535;
// RemoveLinksAtPoint leaves this id in a released link line record, while RemoveLinksTo leaves
// 65535. Both set the point index to 0xFFFF, which is what CheckLinks goes by when it skips an
// empty record.
constexpr unsigned kReleasedAt = 0xFFFFFFFF;

// The tests rely on the sample's wiring: link_ holds device_ in record 0 and node_ in record 1. If
// a shape is not found, the fatal assertion in SetUp keeps the test body from running on a null
// pointer.
class LinksTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    node_ = FirstOfShape(18);
    link_ = FirstOfShape(19);
    power_ = FirstOfShape(260);
    device_ = FirstOfShape(258);
    ASSERT_TRUE(node_ && link_ && power_ && device_);
  }
  // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
  CBaseObj* Add(CBaseObj* obj) {
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, obj));
    return obj;
  }
  CBaseObj* node_ = nullptr;
  CBaseObj* link_ = nullptr;
  CBaseObj* power_ = nullptr;
  CBaseObj* device_ = nullptr;
};

TEST_F(LinksTest, QueriesFollowOnlyRecordsOfPresentPartners) {
  ASSERT_EQ(CheckLinks(graph_.get()), "");
  CBaseObj** out = nullptr;
  // The partners come back in record order, in an array the caller must free with delete[].
  ASSERT_EQ(canvas_->GetLinkedObjects(link_, out), 2);
  EXPECT_EQ(out[0], device_);
  EXPECT_EQ(out[1], node_);
  delete[] out;
  ASSERT_EQ(CViewWndTestPeer::GetLinkedObjectsAt(*canvas_, link_, out, 1), 1);
  EXPECT_EQ(out[0], node_);
  delete[] out;
  // Cleared so that the delete[] below is harmless even if the query, finding nothing, leaves out
  // alone.
  out = nullptr;
  EXPECT_EQ(CViewWndTestPeer::GetLinkedObjectsAt(*canvas_, link_, out, 0xFFFF), 0);
  delete[] out;

  // An object without records leaves the out argument as it was; a kind without records gives -1.
  CBaseObj* sentinel[1] = {nullptr};
  // Points at a stack array, so a query that wrote to out would show up in the comparison below;
  // it must not be freed.
  out = sentinel;
  std::unique_ptr<CLinkNode> lone(NewNode(0, 0));
  EXPECT_EQ(canvas_->GetLinkedObjects(lone.get(), out), 0);
  EXPECT_EQ(CViewWndTestPeer::GetLinkedObjectsAt(*canvas_, lone.get(), out, 0), 0);
  EXPECT_EQ(out, sentinel);
  EXPECT_EQ(canvas_->GetLinkedObjects(FirstOfShape(4), out), -1);

  // A record naming an object the display lacks (an older file) is skipped, never followed.
  STRUCT_LINKINFO stale{0, 52, 9999};
  // The feature type 52 is that of a real link line, so it is the id that finds no partner. The
  // node now has two records but the query counts one.
  node_->Link()->Add(stale);
  ASSERT_EQ(canvas_->GetLinkedObjects(node_, out), 1);
  EXPECT_EQ(out[0], link_);
  delete[] out;
}

TEST_F(LinksTest, ReleasingRecords) {
  // A link line keeps its records by position; the two ways of releasing leave two id forms.
  CViewWndTestPeer::RemoveLinksTo(*canvas_, &link_, 1, node_);
  // The released record is blanked and keeps its place, so record 0 still belongs to end 0.
  EXPECT_EQ(Records(link_), (std::vector<Record>{RecordOf(0, device_), Record(0xFFFF, 0xFFFF, kReleasedTo)}));
  CViewWndTestPeer::RemoveLinksAtPoint(*canvas_, link_, 0);
  EXPECT_EQ(Records(link_),
            (std::vector<Record>{Record(0xFFFF, 0xFFFF, kReleasedAt), Record(0xFFFF, 0xFFFF, kReleasedTo)}));

  // Every matching record goes, also when they follow each other.
  Connect(node_, 0, power_);
  // This record and the one before it both sit at point 0, so a removal loop that stepped on after
  // deleting would miss the second. The next record, at point 1, must survive.
  Connect(node_, 0, device_);
  Connect(node_, 1, device_);
  CViewWndTestPeer::RemoveLinksAtPoint(*canvas_, node_, 0);
  EXPECT_EQ(Records(node_), (std::vector<Record>{RecordOf(1, device_)}));

  // A power line with both ends on one device keeps no stale record.
  Connect(power_, 2, device_);
  Connect(power_, 1, node_);
  CViewWndTestPeer::RemoveLinksTo(*canvas_, &power_, 1, device_);
  // A power line's records are taken out, not blanked as a link line's are, and every record
  // naming the device goes, whatever its point.
  EXPECT_EQ(Records(power_), (std::vector<Record>{RecordOf(1, node_)}));
}

TEST_F(LinksTest, LinkLineRecordIsWrittenAtItsEndsPosition) {
  struct Case {
    bool initialised;
    int end;
  };
  for (const Case& c : {Case{false, 0}, Case{false, 1}, Case{true, 0}, Case{true, 1}}) {
    std::unique_ptr<CLinkLine> line(NewLinkLine({{0, 0}, {10, 0}}));
    if (c.initialised) CViewWndTestPeer::InitLinkRecords(*canvas_, line.get());
    CViewWndTestPeer::AddLinkRecord(*canvas_, line.get(), node_, c.end);
    const std::vector<Record> records = Records(line.get());
    // Without initialised records, writing end 1 has to grow the array to two and fill slot 0 with
    // an empty record, while writing end 0 leaves just one. With initialised records the size
    // stays two.
    ASSERT_EQ(records.size(), static_cast<size_t>(c.initialised ? 2 : c.end + 1)) << c.end;
    EXPECT_EQ(records[c.end], RecordOf(c.end, node_));
    if (c.end == 1 || c.initialised) {
      EXPECT_EQ(std::get<0>(records[1 - c.end]), 0xFFFF);
    }
    EXPECT_EQ(CViewWndTestPeer::IsLinkPointFree(*canvas_, c.end, line.get()), 0);
    // The other end counts as free both when its record is empty and when the array is too short
    // to hold one, as after writing end 0 alone.
    EXPECT_EQ(CViewWndTestPeer::IsLinkPointFree(*canvas_, 1 - c.end, line.get()), 1);
    CViewWndTestPeer::AddLinkRecord(*canvas_, line.get(), node_, c.end);  // the same record again is not repeated
    EXPECT_EQ(Records(line.get()), records);
  }
  // Other kinds append.
  CViewWndTestPeer::AddLinkRecord(*canvas_, node_, power_, 0);
  EXPECT_EQ(Records(node_), (std::vector<Record>{RecordOf(0, link_), RecordOf(0, power_)}));
}

TEST_F(LinksTest, WholeObjectQueries) {
  std::unique_ptr<CLinkLine> line(NewLinkLine({{0, 0}, {10, 0}}));
  struct Case {
    std::vector<CBaseObj*> ends;  // null: an empty record
    int same;
  };
  for (const Case& c : {Case{{device_, device_}, 1}, Case{{device_, nullptr}, 0}, Case{{device_, node_}, 0},
                        Case{{device_}, 0}}) {
    line->Link()->RemoveAll();
    // The position in ends serves as the point index. A null entry stays an empty record, whereas
    // a shorter list gives a line with a single record; neither counts as both ends on one object.
    for (size_t e = 0; e < c.ends.size(); ++e) {
      STRUCT_LINKINFO r{0xFFFF, 0xFFFF, 0xFFFFFFFF};
      if (c.ends[e]) r = {static_cast<WORD>(e), static_cast<WORD>(c.ends[e]->GetFeatureType()), c.ends[e]->GetObjectID()};
      line->Link()->Add(r);
    }
    EXPECT_EQ(CViewWndTestPeer::AreLineEndsOnSameObject(*canvas_, line.get()), c.same) << c.ends.size();
  }
  EXPECT_EQ(CViewWndTestPeer::AreLineEndsOnSameObject(*canvas_, FirstOfShape(4)), 0);

  CEasyList both, one;
  both.AddLast(device_);
  both.AddLast(node_);
  one.AddLast(device_);
  // link_ is joined to device_ and node_, so the list needs both; with device_ alone the answer
  // turns to 0.
  EXPECT_EQ(CViewWndTestPeer::AllLinkedInList(*canvas_, &both, link_), 1);
  EXPECT_EQ(CViewWndTestPeer::AllLinkedInList(*canvas_, &one, link_), 0);
  EXPECT_EQ(CViewWndTestPeer::AllLinkedInList(*canvas_, &one, FirstOfShape(4)), 1) << "nothing linked";
  // node_ is joined to link_, which is not in the list. The next check asks about link_, whose
  // partner node_ is also outside, yet expects 0.
  EXPECT_EQ(CViewWndTestPeer::HasLinkOutside(*canvas_, &one, node_), 1);
  EXPECT_EQ(CViewWndTestPeer::HasLinkOutside(*canvas_, &one, link_), 0) << "link lines are not followed";
  EXPECT_EQ(CViewWndTestPeer::IsLinkedToDeviceSymbol(*canvas_, link_), 1);
  // node_ reaches the device only through link_, and an indirect connection does not count.
  EXPECT_EQ(CViewWndTestPeer::IsLinkedToDeviceSymbol(*canvas_, node_), 0);
  EXPECT_EQ(CViewWndTestPeer::IsLinkedToDeviceSymbol(*canvas_, nullptr), 0);
}

TEST(LinkGeometry, SegmentsMeet) {
  struct Case {
    CFPoint a, b, c, d;
    int meet;
    CFPoint at;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},       // crossing
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {0, 0}},         // parallel
      {{0, 0}, {10, 0}, {10, 0}, {10, 5}, 1, {10, 0}},       // touching at an end
      {{0, 0}, {10, 0}, {20, -5}, {20, 5}, 1, {20, 0}},      // beyond the line's points: lengthened
      {{0, 0}, {10, 0}, {5, 1}, {5, 5}, 0, {0, 0}},          // the meeting point outside the segment's box
      {{0, 0}, {10, 0}, {0, 0}, {10, 0}, 0, {0, 0}},         // the same segment
  };
  for (const Case& c : cases) {
    CFPoint at(-1, -1);
    // The first pair is taken as an endless line and the second as a bounded piece, so the pairs
    // cannot be swapped. The line through (0, 0) and (10, 0) meets the piece at x 20, but the line
    // at x 20 would miss the piece that ends at x 10.
    EXPECT_EQ(CViewWnd::IntersectLineSegment(c.a, c.b, c.c, c.d, &at), c.meet) << c.c.x << "," << c.c.y;
    if (c.meet) {
      EXPECT_NEAR(at.x, c.at.x, 1e-9);
      EXPECT_NEAR(at.y, c.at.y, 1e-9);
    }
  }
}

TEST(LinkGeometry, ClampToSegmentEnds) {
  struct Case {
    CFPoint p, expect;
  };
  CFPoint a(0, 0), b(10, 0);
  // A point with x strictly between the ends stays, even off the line as at (5, 3). An x equal to
  // an end's is not between them, so (0, 5) goes to (0, 0).
  for (const Case& c : {Case{{5, 3}, {5, 3}}, Case{{-2, 1}, {0, 0}}, Case{{13, 0}, {10, 0}}, Case{{5, 0}, {5, 0}},
                        Case{{0, 5}, {0, 0}}}) {
    CFPoint p = c.p;
    CViewWnd::ClampToSegmentEnds(&a, &b, &p);
    EXPECT_EQ(p.x, c.expect.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(p.y, c.expect.y) << c.p.x << "," << c.p.y;
  }
  // Both ends as near: the first.
  CFPoint c(0, 0), e(10, 0);
  CFPoint q(5, 5);
  CFPoint f(0, 10), g(10, 0);
  CViewWnd::ClampToSegmentEnds(&f, &g, &q);  // beside the segment's box on neither axis: stays
  EXPECT_EQ(q.x, 5);
  CFPoint tie(5, -1);
  CViewWnd::ClampToSegmentEnds(&c, &e, &tie);  // within the x extent: stays
  EXPECT_EQ(tie.x, 5);
}

TEST(LinkGeometry, OrthogonalDrawing) {
  struct Case {
    double degrees;
    double ex, ey;  // the end expected from (0,0) to a point 10 units away horizontally
  };
  // The 30 degree case sits on the limit that still gives a horizontal line. Its height is taken
  // from pi / 6 directly, since 30 * pi / 180 could round to a neighbouring value.
  const double up30 = 10 * std::tan(M_PI / 6);
  const Case cases[] = {
      {20, 10, 0},  {30, 10, 0},  {45, 10, 10}, {50, 10, 10}, {70, 0, 10 * std::tan(70 * M_PI / 180)},
  };
  // On the diagonal the end keeps its horizontal distance: at 50 degrees the height of about 11.9
  // is cut to 10. At 70 degrees the height of about 27.5 stays and x falls back to 0.
  for (const Case& c : cases) {
    CFPoint p0(0, 0);
    const double dy = c.degrees == 30 ? up30 : 10 * std::tan(c.degrees * M_PI / 180);
    CFPoint p1(10, dy);
    CViewWnd::ApplyOrtho(&p0, &p1);
    EXPECT_NEAR(p1.x, c.ex, 1e-9) << c.degrees;
    EXPECT_NEAR(p1.y, c.ey, 1e-9) << c.degrees;
    CFPoint q1(-10, -dy);  // the other way round keeps its directions
    CViewWnd::ApplyOrtho(&p0, &q1);
    EXPECT_NEAR(q1.x, -c.ex, 1e-9) << c.degrees;
    EXPECT_NEAR(q1.y, -c.ey, 1e-9) << c.degrees;
  }
  // A horizontal distance this close to zero leaves the point untouched; x is not even pulled onto
  // 5, hence the exact comparisons.
  CFPoint p0(5, 5), steep(5 + 1e-13, 40);
  CViewWnd::ApplyOrtho(&p0, &steep);
  EXPECT_EQ(steep.x, 5 + 1e-13);
  EXPECT_EQ(steep.y, 40);
}

TEST(LinkGeometry, LineEnds) {
  std::unique_ptr<CLinkLine> line(NewLinkLine({{0, 0}, {50, 0}, {100, 0}}));
  struct Case {
    CFPoint p;
    int nearer, atEnd;
  };
  // At x 50 both ends are equally far and the first wins. The reach of an end is below 7 units:
  // 6.9 counts as at the end, 7 does not, and (100, 6) lies 6 from the last vertex.
  for (const Case& c : {Case{{50, 1}, 0, 0}, Case{{49, 0}, 0, 0}, Case{{51, 0}, 1, 0}, Case{{6.9, 0}, 0, 1},
                        Case{{7, 0}, 0, 0}, Case{{100, 6}, 1, 1}}) {
    CFPoint p = c.p;
    EXPECT_EQ(CViewWnd::GetNearerLineEnd(&p, line.get()), c.nearer) << p.x;
    EXPECT_EQ(CViewWnd::IsNearLineEnd(line.get(), &p), c.atEnd) << p.x;
  }
  std::unique_ptr<CLinkLine> dot(NewLinkLine({{0, 0}}));
  CFPoint p(0, 0);
  // A line with one point has no pair of ends to choose from: the first query gives -1, the second
  // 0.
  EXPECT_EQ(CViewWnd::GetNearerLineEnd(&p, dot.get()), -1);
  EXPECT_EQ(CViewWnd::IsNearLineEnd(dot.get(), &p), 0);
}

TEST_F(LinksTest, NewLinkLineJoinsANodeInOneStep) {
  const Bytes before = Saved();
  CBaseObj* line = Add(NewLinkLine({{380, 280}, {304, 185}}));
  // Gives the new line its two empty records first, so that the join can fill record 1 while
  // record 0 stays empty.
  CViewWndTestPeer::InitLinkRecords(*canvas_, line);
  CFPoint at(304, 185);
  ASSERT_EQ(CViewWndTestPeer::LinkLinkLineToObject(*canvas_, line, &at, node_, TRUE), 1);
  const CFPoint centre = node_->GetPosition(0).CenterPoint();
  EXPECT_EQ(static_cast<CBaseLine*>(line)->GetPointPos(1).x, centre.x);
  EXPECT_EQ(static_cast<CBaseLine*>(line)->GetPointPos(1).y, centre.y);
  EXPECT_EQ(Records(line)[1], RecordOf(1, node_));
  // A node appends its records, so the new one is the last, after the sample line's. Its point
  // index is 0 although the line joined with end 1.
  EXPECT_EQ(Records(node_).back(), RecordOf(0, line));
  EXPECT_EQ(CheckLinks(graph_.get()), "");
  // Pushed only after the join, so that the new line, its shifted end and the records on both
  // sides form one step and a single Undo restores the earlier bytes.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  const Bytes after = Saved();
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    EXPECT_TRUE(Saved() == before) << round;
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    EXPECT_TRUE(Saved() == after) << round;
  }
}

TEST_F(LinksTest, RefusedJoinsChangeNothing) {
  std::unique_ptr<CLinkNode> spare(NewNode(232, 186));
  // The unique_ptr lets go here, so it does not delete a node that the display holds.
  CBaseObj* other = Add(spare.release());
  CBaseObj* cable = Add(Own(new CDevPowerLine(), RGB(0, 0, 0)));
  FPOINT cablePts[3] = {{20, 260}, {60, 260}, {100, 260}};
  static_cast<CDevPowerLine*>(cable)->SetLineData(cablePts, 3);
  // Lay mode 1 is what makes this power line a cable that refuses joins at its inner vertex (60,
  // 260).
  static_cast<CDevPowerLine*>(cable)->SetLayMode(1);
  cable->SetFeatureType(21);
  CBaseObj* line = Add(NewLinkLine({{60, 290}, {60, 260}}));
  CViewWndTestPeer::InitLinkRecords(*canvas_, line);
  // Closes the setup as a step of its own before the bytes are taken, so the refusals below are
  // compared with a settled display.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  const Bytes before = Saved();
  struct Case {
    CBaseObj* line;
    CFPoint at;
    CBaseObj* target;
    const char* why;
  };
  for (const Case& c : {Case{link_, {230, 185}, other, "the end already carries a record"},
                        Case{line, {60, 290}, link_, "the target link line's end is taken"},
                        Case{line, {60, 260}, cable, "a cable joins only at its ends"},
                        Case{line, {60, 260}, FirstOfShape(4), "not a network object"}}) {
    CFPoint at = c.at;
    // For this target the try is made at (300, 183), in place of the point in the table.
    if (c.target == link_) at = CFPoint(300, 183);
    EXPECT_EQ(CViewWndTestPeer::LinkLinkLineToObject(*canvas_, c.line, &at, c.target, TRUE), 0) << c.why;
    // Comparing the whole display also catches a join that shifts a vertex or writes one partner's
    // record before it refuses.
    EXPECT_TRUE(Saved() == before) << c.why;
  }
  // The cable's end joins.
  CFPoint end(100, 260);
  FPOINT to[2] = {{60, 290}, {100, 262}};
  static_cast<CLinkLine*>(line)->SetLineData(to, 2);
  EXPECT_EQ(CViewWndTestPeer::LinkLinkLineToObject(*canvas_, line, &end, cable, TRUE), 1);
  // The cable has three points, so its far end is vertex 2, and that is the index its record
  // carries.
  EXPECT_EQ(Records(cable), (std::vector<Record>{RecordOf(2, line)}));
  EXPECT_EQ(CheckLinks(graph_.get()), "");
}

TEST_F(LinksTest, HitSearchPrefersDevicesThenNodesThenLines) {
  const double radius = CViewWndTestPeer::SnapRadius(*canvas_);
  // The cases reach up to 3 units, from the cursor at (53, 250) to the handle at (50, 250), so a
  // smaller radius would make them fail for the wrong reason.
  ASSERT_GT(radius, 3.0);
  auto* poly = Own(new CPolyLine(), RGB(0, 0, 0));
  // From the cursor at (53, 250) the handles lie 3 and 1 units away. Both are within reach, and
  // the search keeps the first in order, (50, 250), not the closest.
  FPOINT polyPts[2] = {{50, 250}, {52, 250}};
  poly->SetLineData(polyPts, 2);
  Add(poly);
  struct Case {
    CFPoint cursor;
    CBaseObj* exclude;
    CBaseObj* target;
    CFPoint snap;
    const char* what;
  };
  const CFPoint centre = node_->GetPosition(0).CenterPoint();
  // Leaving out node_ does not uncover the line that ends on it: the node has already decided
  // which kind is looked at, so the search finds nothing.
  const Case cases[] = {
      {{301, 184}, nullptr, node_, centre, "the node before the line ending on it"},
      {{301, 184}, node_, nullptr, {301, 184}, "kinds are sorted out before the exclusion"},
      {{298, 183.5}, nullptr, node_, centre, "a node within reach hides the line's nearer end"},
      {{53, 250}, poly, nullptr, {53, 250}, "the excluded object is left out"},
      {{53, 250}, nullptr, poly, {50, 250}, "the first nearer handle wins"},
      {{270, 242}, nullptr, power_, {270, 240}, "the foot of the perpendicular"},
      {{330, 110}, nullptr, nullptr, {330, 110}, "a text alone gives nothing"},
  };
  for (const Case& c : cases) {
    // The point goes in as the cursor and comes out as the snap position; without a target it must
    // come back unchanged.
    CFPoint p = c.cursor;
    EXPECT_EQ(CViewWndTestPeer::SearchSnapTarget(*canvas_, &p, 0, c.exclude), c.target) << c.what;
    EXPECT_NEAR(p.x, c.snap.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.snap.y, 1e-9) << c.what;
  }
  // Placing a network object looks only in the device layers (feature types 21 to 252): the
  // sample keeps its network in a plain layer.
  CFPoint q(301, 184);
  // The same cursor found node_ above with type 0, so it is the type passed here that narrows the
  // search.
  EXPECT_EQ(CViewWndTestPeer::SearchSnapTarget(*canvas_, &q, 52, nullptr), nullptr);
  // The peer hands out a reference, so this switches connection snapping off. The search must then
  // give nothing and leave the point alone.
  CViewWndTestPeer::SnapLinks(*canvas_) = 0;
  CFPoint p(301, 184);
  EXPECT_EQ(CViewWndTestPeer::SearchSnapTarget(*canvas_, &p, 0, nullptr), nullptr);
  EXPECT_EQ(p.x, 301);
}

TEST_F(LinksTest, CableOffersOnlyItsEnds) {
  auto* cable = Own(new CDevPowerLine(), RGB(0, 0, 0));
  FPOINT pts[3] = {{20, 260}, {60, 260}, {100, 260}};
  cable->SetLineData(pts, 3);
  cable->SetFeatureType(21);
  Add(cable);
  for (int mode : {0, 1}) {
    cable->SetLayMode(static_cast<unsigned char>(mode));
    // About 1.4 units from the middle vertex and some 40 from either end. With mode 0 the vertex
    // at x 60 wins over the foot of the perpendicular at x 61; with mode 1 neither is offered.
    CFPoint p(61, 261);
    EXPECT_EQ(CViewWndTestPeer::SearchSnapTarget(*canvas_, &p, 0, nullptr) != nullptr, mode == 0) << mode;
    if (mode == 0) {
      EXPECT_EQ(p.x, 60);
    }
  }
}

TEST_F(LinksTest, SnapMarkShownTwiceThenHiddenLeavesThePixels) {
  const compat::PixelSurface bare = Shot();
  CFPoint first(100, 100), second(200, 150);
  CViewWndTestPeer::ShowSnapMark(*canvas_, 1, &first);
  // Shown again without hiding, so the first mark has to be wiped before the second is drawn.
  CViewWndTestPeer::ShowSnapMark(*canvas_, 1, &second);
  const compat::PixelSurface marked = Shot();
  EXPECT_TRUE(CViewWndTestPeer::SnapMarkShown(*canvas_));
  CPoint at;
  // The mark is placed in map coordinates but the pixels are compared in client ones.
  canvas_->GetGraphGUI()->MapToClient(&second, &at);
  int changed = 0, far = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (marked.GetPixel(x, y) == bare.GetPixel(x, y)) continue;
      ++changed;
      // Changed pixels more than 9 away from the second point on either axis count as far, so
      // remains of the first mark would be caught here.
      if (std::abs(x - at.x) > 9 || std::abs(y - at.y) > 9) ++far;
    }
  }
  EXPECT_GT(changed, 0) << "the mark is drawn";
  EXPECT_EQ(far, 0) << "only one mark, at the second point";
  CViewWndTestPeer::ShowSnapMark(*canvas_, 1, nullptr);
  EXPECT_TRUE(CViewWndTestPeer::SnapMarkShown(*canvas_)) << "no point: nothing changes";
  // Hiding needs no point, unlike showing, and must bring back every pixel of the bare picture.
  CViewWndTestPeer::ShowSnapMark(*canvas_, 0, nullptr);
  const compat::PixelSurface after = Shot();
  bool same = true;
  for (int y = 0; y < kHeight && same; ++y) {
    // Both loops stop at the first difference, and the picture is kept only when there is one.
    for (int x = 0; x < kWidth && same; ++x) same = after.GetPixel(x, y) == bare.GetPixel(x, y);
  }
  if (!same) KeepPng(after, "hidden");
  EXPECT_TRUE(same);
  EXPECT_FALSE(CViewWndTestPeer::SnapMarkShown(*canvas_));
}

}  // namespace
