// The in-memory quad tree: where entries are placed, what the two searches report, and that its
// candidates, filtered by each rectangle, are exactly what a scan of all rectangles finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "graph/Global.h"
#include "graph/QuadTree.h"

namespace {

// The path of quadrants from the root to the node that holds entry ("" for the root), or "?" when
// no node holds it.
std::string PathOf(Quad* node, void* entry) {
  // An entry held by this node ends the path with nothing more to add. Each caller puts its own
  // quadrant digit in front, so an entry in child 0 of child 3 comes back as "30".
  if (node->GetObjectList()->Find(entry) >= 0) return "";
  for (int q = 0; q < 4; ++q) {
    Quad* child = node->PeekChild(q);
    if (!child) continue;
    const std::string below = PathOf(child, entry);
    // "?" can't be mistaken for a real path, which is either empty or made of the digits 0 to 3.
    // An empty result from below therefore counts as found.
    if (below != "?") return std::to_string(q) + below;
  }
  return "?";
}

// Turns a search result into the numbers given to QuadEntry, in the order reported. It takes
// ownership of the list and deletes it, so a caller must not use the list afterwards.
std::vector<int> Positions(CEasyList* list) {
  std::vector<int> out;
  for (int i = 0; i < list->GetListLen(); ++i) out.push_back(QuadPosition(list->GetNth(i)));
  delete list;
  return out;
}

// The drawable size limit is a global. The fixture puts the old value back after each test, so a
// test that changes it can't alter the searches of the next one.
class DispMinDistance : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = CGlobal::dispMinDistance; }
  void TearDown() override { CGlobal::dispMinDistance = saved_; }
  double saved_ = 0;
};

// Each case gets a fresh 100 by 100 tree. For {1, 1, 10, 10} the nodes shrink from 50 to 25 to
// 12.5 wide and still hold the box; the next would be 6.25 wide, too small for it, hence "000".
TEST(QuadTreePlacement, EntriesGoToTheDeepestNodeThatStrictlyHoldsThem) {
  struct Case {
    const char* what;
    std::vector<FRECT> before;  // added first, to create the nodes the case relies on
    FRECT rect;
    std::string want;
  } cases[] = {
      {"crosses both centre lines", {}, {10, 10, 90, 90}, ""},
      {"right edge on the centre's x", {}, {10, 10, 50, 40}, ""},
      {"bottom edge on the centre's y", {}, {10, 10, 40, 50}, ""},
      {"quadrant 0", {}, {10, 10, 40, 40}, "0"},
      {"quadrant 1", {}, {60, 10, 90, 40}, "1"},
      {"quadrant 2", {}, {10, 60, 40, 90}, "2"},
      {"quadrant 3", {}, {60, 60, 90, 90}, "3"},
      {"three levels down", {}, {1, 1, 10, 10}, "000"},
      {"a point with no children", {}, {10, 10, 10, 10}, ""},
      {"a point after child 0 exists", {{10, 10, 40, 40}}, {10, 10, 10, 10}, "0"},
      {"a flat line after child 0 exists", {{10, 10, 40, 40}}, {5, 20, 30, 20}, "0"},
      {"a point goes only as deep as nodes exist", {{1, 1, 10, 10}}, {2, 2, 2, 2}, "000"},
      {"reversed corners create nothing", {}, {40, 40, 10, 10}, ""},
      {"outside the extent", {}, {150, 150, 160, 160}, ""},
      {"partly outside the extent", {}, {90, 90, 110, 110}, ""},
  };
  for (const Case& c : cases) {
    CFRect extent(0, 0, 100, 100);
    QuadTree tree(extent);
    int n = 0;
    for (const FRECT& r : c.before) {
      CFRect copy(r);
      // Preparatory entries are numbered from 100 so that PathOf can't confuse them with entry 1,
      // the one under test.
      tree.AddObject(copy, QuadEntry(100 + n++));
    }
    CFRect rect(c.rect);
    tree.AddObject(rect, QuadEntry(1));
    EXPECT_EQ(PathOf(tree.GetRoot(), QuadEntry(1)), c.want) << c.what;
  }
}

// With top and bottom both 5, the centre's y is 5 too. No line at that height lies strictly to one
// side of it, so nothing may descend and no child may be created.
TEST(QuadTreePlacement, AnExtentWithoutHeightKeepsEverythingInTheRoot) {
  CFRect extent(0, 5, 100, 5);
  QuadTree tree(extent);
  CFRect line(0, 5, 100, 5);
  CFRect part(10, 5, 20, 5);
  tree.AddObject(line, QuadEntry(0));
  tree.AddObject(part, QuadEntry(1));
  EXPECT_EQ(tree.GetRoot()->GetObjectList()->GetListLen(), 2);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(tree.GetRoot()->PeekChild(q), nullptr);
  CFRect area(0, 0, 100, 10);
  EXPECT_EQ(Positions(tree.SearchAll(area)), (std::vector<int>{0, 1}));
}

TEST_F(DispMinDistance, SearchesReportByNodeInDepthFirstOrder) {
  CGlobal::dispMinDistance = 0;
  CFRect extent(0, 0, 100, 100);
  QuadTree tree(extent);
  // Entry 1 crosses the centre and entry 4 lies outside the extent, so both stay in the root.
  // Entry 3 spans 25, the centre of child 0, and stays there; entry 0 goes down to "000" and entry
  // 2 to child 3.
  const FRECT rects[] = {{1, 1, 10, 10}, {10, 10, 90, 90}, {60, 60, 90, 90}, {20, 20, 30, 30}, {200, 200, 210, 210}};
  for (int i = 0; i < 5; ++i) {
    CFRect r(rects[i]);
    tree.AddObject(r, QuadEntry(i));
  }
  CFRect everything(-10, -10, 300, 300);
  EXPECT_EQ(Positions(tree.SearchAll(everything)), (std::vector<int>{1, 4, 3, 0, 2}))
      << "the root's entries in the order added, then children 0 to 3";
  // This area meets the root, child 0 and the nodes below it down to "000", but not child 3, which
  // starts at 50. That is why only entry 2 is absent.
  CFRect corner(0, 0, 5, 5);
  EXPECT_EQ(Positions(tree.SearchAll(corner)), (std::vector<int>{1, 4, 3, 0}))
      << "an entry of an overlapping node is reported even when its rectangle misses";
  CFRect outside(300, 300, 400, 400);
  EXPECT_TRUE(Positions(tree.SearchAll(outside)).empty()) << "not even the entry stored outside the extent";
  CFRect edge(100, 40, 120, 60);
  EXPECT_FALSE(Positions(tree.SearchAll(edge)).empty()) << "touching the extent's edge visits the root";
}

TEST_F(DispMinDistance, SearchVisibleLeavesOutNodesSmallerThanTheDrawableSize) {
  CFRect extent(0, 0, 100, 100);
  QuadTree tree(extent);
  CFRect big(10, 10, 90, 90);
  CFRect small(1, 1, 10, 10);  // in node "000", 12.5 wide
  tree.AddObject(big, QuadEntry(0));
  tree.AddObject(small, QuadEntry(1));
  CFRect area(0, 0, 100, 100);
  // Nodes "0" and "00" on the way to the small box are 50 and 25 wide, so of the nodes on that
  // path only "000" is affected when the limit passes 12.5.
  CGlobal::dispMinDistance = 12.5;
  EXPECT_EQ(Positions(tree.SearchVisible(area)), (std::vector<int>{0, 1})) << "a node of exactly that size is searched";
  CGlobal::dispMinDistance = 13;
  EXPECT_EQ(Positions(tree.SearchVisible(area)), (std::vector<int>{0}));
  // Now even the root, 100 wide, is under the limit, so the search stops before its own entries.
  // SearchAll below ignores the limit.
  CGlobal::dispMinDistance = 101;
  EXPECT_TRUE(Positions(tree.SearchVisible(area)).empty());
  EXPECT_EQ(Positions(tree.SearchAll(area)), (std::vector<int>{0, 1}));
}

TEST_F(DispMinDistance, CandidatesFilteredByRectangleEqualALinearScan) {
  CGlobal::dispMinDistance = 0;
  // The fixed seed makes a failing round and query repeatable with the same standard library.
  std::mt19937 random(20261213);
  for (int round = 0; round < 40; ++round) {
    std::uniform_real_distribution<double> coord(-500, 1500);
    // Odd rounds use sides up to 300, which often cross centre lines; even rounds use sides up to
    // 20, which can sink deeper.
    std::uniform_real_distribution<double> size(0, round % 2 ? 300 : 20);
    std::bernoulli_distribution flat(0.1);
    const int count = 50 + round * 20;
    std::vector<CFRect> rects;
    CFRect extent;
    for (int i = 0; i < count; ++i) {
      const double l = coord(random);
      const double t = coord(random);
      // Width and height are made zero independently, so the data contains vertical lines,
      // horizontal lines and single points.
      const double w = flat(random) ? 0 : size(random);
      const double h = flat(random) ? 0 : size(random);
      rects.emplace_back(l, t, l + w, t + h);
      if (i == 0) {
        // The first rectangle starts the extent. Growing it from a default one could take in an
        // area no rectangle covers.
        extent = rects.back();
      } else {
        extent.left = std::min(extent.left, l);
        extent.top = std::min(extent.top, t);
        extent.right = std::max(extent.right, l + w);
        extent.bottom = std::max(extent.bottom, t + h);
      }
    }
    QuadTree tree(extent);
    for (int i = 0; i < count; ++i) {
      CFRect r = rects[static_cast<size_t>(i)];
      tree.AddObject(r, QuadEntry(i));
    }
    for (int query = 0; query < 25; ++query) {
      const double l = coord(random);
      const double t = coord(random);
      std::uniform_real_distribution<double> span(0, 800);
      const CFRect box(l, t, l + span(random), t + span(random));
      CFRect area = box;
      std::vector<int> candidates = Positions(tree.SearchAll(area));
      const std::set<int> unique(candidates.begin(), candidates.end());
      // The set drops duplicates, so a smaller set means some entry was reported twice.
      ASSERT_EQ(unique.size(), candidates.size()) << "every entry at most once";
      std::vector<int> fromTree;
      for (int p : candidates) {
        CFRect r = rects[static_cast<size_t>(p)];
        CFRect b = box;
        // The same Overlaps call judges both lists, so a mismatch points to a candidate the tree
        // left out, not to a different idea of touching edges.
        if (r.Overlaps(&b)) fromTree.push_back(p);
      }
      // Candidates arrive in node order while the scan runs by index, so they are sorted before
      // the comparison.
      std::sort(fromTree.begin(), fromTree.end());
      std::vector<int> scanned;
      for (int i = 0; i < count; ++i) {
        CFRect r = rects[static_cast<size_t>(i)];
        CFRect b = box;
        if (r.Overlaps(&b)) scanned.push_back(i);
      }
      ASSERT_EQ(fromTree, scanned) << "round " << round << " query " << query;
    }
  }
}

}  // namespace
