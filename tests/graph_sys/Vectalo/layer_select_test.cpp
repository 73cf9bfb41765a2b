// Selecting a feature layer's objects and looking them up by code and by road name.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "LayerFixtures.h"
#include "graph/FeatureLayer.h"
#include "graph/LinkLine.h"
#include "graph/LiveDataText.h"
#include "graph/PointDevice.h"
#include "graph/ObjContainer.h"
#include "graph/QuadTree.h"

namespace {

std::vector<CBaseObj*> Listed(CEasyList* list) {
  std::vector<CBaseObj*> out;
  if (!list) return out;
  for (int i = 0; i < list->GetListLen(); ++i) out.push_back(static_cast<CBaseObj*>(list->GetNth(i)));
  delete list;
  return out;
}

CRectObj* Box(double l, double t, double r, double b) { return FilledBox(FRECT{l, t, r, b}, RGB(0, 0, 255)); }

// The order of the result is part of the contract: a box lists objects in the order they were
// added, while polygon and circle start with the one added last.
TEST(LayerSelect, BoxIsBottomUpPolygonAndCircleTopDown) {
  CFeatureLayer layer("l", 7);
  CRectObj* a = Box(10, 10, 50, 50);
  CRectObj* b = Box(30, 30, 70, 70);
  CRectObj* far = Box(500, 500, 510, 510);
  layer.AddAObject(a);
  layer.AddAObject(b);
  layer.AddAObject(far);
  for (int editable : {1, 0}) {
    layer.SetEditable(editable);  // the list, then the quad tree
    EXPECT_EQ(Listed(layer.BoxSelect(CFRect(0, 0, 100, 100), 1, 0)), (std::vector<CBaseObj*>{a, b}));
    EXPECT_EQ(Listed(layer.BoxSelect(CFRect(0, 0, 100, 100), 0, 0)), (std::vector<CBaseObj*>{a, b}));
    CFPoint polygon[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    EXPECT_EQ(Listed(layer.PolySelect(polygon, 4, 1, 0)), (std::vector<CBaseObj*>{b, a}));
    // The farthest corners of both boxes are about 42 from (40, 40), well within 80, while the
    // third box lies hundreds of units away.
    EXPECT_EQ(Listed(layer.CircleSelect(CFPoint(40, 40), 80, 1, 0)), (std::vector<CBaseObj*>{b, a}));
    EXPECT_EQ(layer.BoxSelect(CFRect(0, 0, 100, 100), 2, 0), nullptr) << "only modes 0 and 1 select";
    EXPECT_EQ(layer.BoxSelect(CFRect(200, 200, 300, 300), 1, 0), nullptr) << "nothing found: no list";
  }
}

TEST(LayerSelect, IntoGroupsOpensGroupsToTheirChildren) {
  CFeatureLayer layer("l", 7);
  auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
  CRectObj* inside = Box(10, 10, 20, 20);
  CRectObj* outside = Box(10, 10, 200, 20);
  ASSERT_EQ(group->AddObj(inside, ""), 1);
  ASSERT_EQ(group->AddObj(outside, ""), 1);
  // Closes the group after its last child and before the layer receives it.
  group->FinishAdd();
  layer.AddAObject(group);
  // Mode 0: the test asks whether an object touches the box.
  EXPECT_EQ(Listed(layer.BoxSelect(CFRect(0, 0, 300, 100), 1, 0)), (std::vector<CBaseObj*>{group}));
  // With the last argument at 1 the children are returned in place of their group.
  EXPECT_EQ(Listed(layer.BoxSelect(CFRect(0, 0, 300, 100), 1, 1)), (std::vector<CBaseObj*>{inside, outside}));
  // The first child lies within the box, but the second runs on to x = 200 and only touches it.
  // Mode 0 accepts both.
  EXPECT_EQ(Listed(layer.BoxSelect(CFRect(0, 0, 50, 50), 0, 1)), (std::vector<CBaseObj*>{inside, outside}));
  CFPoint polygon[] = {{0, 0}, {300, 0}, {300, 100}, {0, 100}};
  // The children keep the order in which they were added, although a polygon takes the layer's own
  // objects from the top.
  EXPECT_EQ(Listed(layer.PolySelect(polygon, 4, 1, 1)), (std::vector<CBaseObj*>{inside, outside}));
}

// An object whose own test always says yes and counts how often it was asked.
struct Eager : CRectObj {
  explicit Eager(const FRECT& r) : CRectObj(r) {}
  // The comma expression counts the call and then answers 1, so any selection that asks this
  // object will include it.
  int SearchByBox(CFRect, int) override { return ++asked, 1; }
  int SearchByCircle(CFPoint, double, int) override { return ++asked, 1; }
  int SearchByPolygon(int, CFPoint*, int) override { return ++asked, 1; }
  int asked = 0;
};

TEST(LayerSelect, AnObjectWhoseDrawnExtentMissesIsNotAsked) {
  CFeatureLayer layer("l", 7);
  auto* eager = new Eager(FRECT{100, 100, 110, 110});
  layer.AddAObject(eager);
  // The box ends at 50 and the object starts at 100. As the object would say yes if asked, a null
  // result shows that the layer ruled it out by its extent.
  EXPECT_EQ(layer.BoxSelect(CFRect(0, 0, 50, 50), 0, 0), nullptr);
  CFPoint polygon[] = {{0, 0}, {50, 0}, {0, 50}};
  EXPECT_EQ(layer.PolySelect(polygon, 3, 0, 0), nullptr);
  EXPECT_EQ(layer.CircleSelect(CFPoint(0, 0), 20, 0, 0), nullptr);
  EXPECT_EQ(eager->asked, 0);
  // This box reaches just over the object's corner, from 100 to 105, which is enough for it to be
  // asked exactly once.
  EXPECT_EQ(Listed(layer.BoxSelect(CFRect(0, 0, 105, 105), 0, 0)), (std::vector<CBaseObj*>{eager}));
  EXPECT_EQ(eager->asked, 1);
}

TEST(LayerSelect, TheTreeSelectsWhatTheListSelects) {
  // A fixed seed repeats the same boxes and queries, so a failure can be reproduced.
  std::mt19937 random(99);
  std::uniform_real_distribution<double> coord(0, 1000);
  std::uniform_real_distribution<double> size(0, 80);
  CFeatureLayer layer("l", 7);
  for (int i = 0; i < 400; ++i) {
    const double l = coord(random);
    const double t = coord(random);
    layer.AddAObject(Box(l, t, l + size(random), t + size(random)));
  }
  for (int query = 0; query < 30; ++query) {
    const double l = coord(random);
    const double t = coord(random);
    const CFRect box(l, t, l + 200, t + 150);
    // Editable first for the list's answer, then not editable for the tree's. Both vectors are
    // compared in order, so the tree must also return its hits in the list's order.
    layer.SetEditable(1);
    const std::vector<CBaseObj*> fromList = Listed(layer.BoxSelect(box, 0, 0));
    const std::vector<CBaseObj*> circleList = Listed(layer.CircleSelect(CFPoint(l, t), 120, 0, 0));
    layer.SetEditable(0);
    ASSERT_EQ(Listed(layer.BoxSelect(box, 0, 0)), fromList);
    ASSERT_EQ(Listed(layer.CircleSelect(CFPoint(l, t), 120, 0, 0)), circleList);
  }
}

// A box standing for a live-data object of any shape, with its code or name.
struct Coded : CRectObj {
  // Overwriting the shape makes the layer treat this box as that kind of object, while its text is
  // still read by ReadCoded.
  Coded(OBJECT_SHAPE shape, const char* text) : CRectObj(FRECT{0, 0, 10, 10}), text(text) { m_nObjectShape = shape; }
  std::string text;
};

// Returns false for an object of another class and leaves the output untouched.
bool ReadCoded(CBaseObj* obj, CString& out) {
  auto* coded = dynamic_cast<Coded*>(obj);
  if (!coded) return false;
  out = coded->text.c_str();
  return true;
}

// Setting a reader returns the one it replaces. SetUp keeps these by index and TearDown puts each
// back under the same kind, so the library's own readers work again for other tests.
class LiveTextReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < std::size(kKinds); ++i) replaced[i] = vectalo::SetLiveTextReader(kKinds[i], ReadCoded);
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kKinds); ++i) vectalo::SetLiveTextReader(kKinds[i], replaced[i]);
  }
  static constexpr vectalo::LiveText kKinds[] = {vectalo::LiveText::kDeviceCode, vectalo::LiveText::kMeasureCode,
                                                 vectalo::LiveText::kStatusCode, vectalo::LiveText::kRoadName,
                                                 vectalo::LiveText::kLineName};
  vectalo::LiveTextReader replaced[std::size(kKinds)] = {};
};

// The library's own device and road classes answer without any reader of the test.
TEST(LiveTextOfLibraryClasses, DevicesAreFoundByCodeAndRoadSectionsByName) {
  CFeatureLayer power("power", 7);
  // The flag is what opens the layer to a search by code.
  power.GetFeatureInfo().nPower = 1;
  auto* breaker = new CPointDevice(CFRect(0, 0, 10, 10));
  breaker->SetDevCode("DEV0001");
  auto* other = new CPointDevice(CFRect(20, 0, 30, 10));
  other->SetDevCode("DEV0002");
  power.AddAObject(breaker);
  power.AddAObject(other);
  EXPECT_EQ(power.FindObject("DEV0002"), other);
  EXPECT_EQ(power.FindObject("DEV0003"), nullptr);

  CFeatureLayer roads("roads", 102);
  auto* road = new CRoadSect(CFRect(0, 0, 100, 10));
  road->SetRoadName("一号线上行");
  roads.AddAObject(road);
  CEasyList positions;
  CStringArray found;
  // A part of the name is enough: the text searched for is only its ending.
  roads.SearchByName("上行", positions, found);
  ASSERT_EQ(positions.GetListLen(), 1);
  EXPECT_EQ(std::string(found[0]), "一号线上行");
}

TEST_F(LiveTextReaders, FindObjectComparesCodesOfDeviceAndPointShapes) {
  CFeatureLayer power("power", 7);
  power.GetFeatureInfo().nPower = 1;
  // Has the same code and is added first, so it would be the one found if the shape were not
  // checked.
  auto* rect = new Coded(SHAPE_RECT, "X1");  // not a shape that carries a code
  auto* device = new Coded(SHAPE_BUSLINE, "X1");
  auto* measured = new Coded(SHAPE_YAOCE, "YC-7");
  auto* status = new Coded(SHAPE_STATUS, "YX-3");
  for (Coded* obj : {rect, device, measured, status}) power.AddAObject(obj);
  EXPECT_EQ(power.FindObject("X1"), device);
  EXPECT_EQ(power.FindObject("YC-7"), measured);
  EXPECT_EQ(power.FindObject("YX-3"), status);
  EXPECT_EQ(power.FindObject("x1"), nullptr) << "codes compare case-sensitively";

  CFeatureLayer plain("plain", 7);
  plain.AddAObject(new Coded(SHAPE_BUSLINE, "X1"));
  EXPECT_EQ(plain.FindObject("X1"), nullptr) << "a layer without the power flag is not searched";
  // Feature type 53 is searched by code even though its power flag was never set.
  CFeatureLayer kind53("53", 53);
  auto* sign = new Coded(SHAPE_SIGN, "S1");
  kind53.AddAObject(sign);
  EXPECT_EQ(kind53.FindObject("S1"), sign);
}

TEST_F(LiveTextReaders, SearchByNameMatchesWholeCharactersCaseSensitively) {
  CFeatureLayer roads("roads", 102);
  const char* names[] = {"North Road", "Bridge Street", "road 5", "路A"};
  for (const char* name : names) roads.AddAObject(new Coded(SHAPE_ROADSECT, name));
  // Sits at position 4 and contains the searched word, but its shape keeps it out, even for the
  // empty text that matches every road section.
  roads.AddAObject(new Coded(SHAPE_RECT, "Road"));  // not a road section
  struct Case {
    std::string text;
    std::vector<int> positions;
  } cases[] = {
      {"Road", {0}},
      {"", {0, 1, 2, 3}},
      {"路", {3}},
      // The last byte of 路 and the letter A form a double-byte code of their own; it straddles
      // two characters of the name and is no match.
      {std::string("路A").substr(1), {}},
  };
  for (const Case& c : cases) {
    CEasyList positions;
    CStringArray found;
    positions.AddLast(QuadEntry(99));  // emptied first
    roads.SearchByName(c.text.c_str(), positions, found);
    std::vector<int> got;
    // The list's entries are positions packed as pointers, not objects, so they must be unpacked
    // and never followed.
    for (int i = 0; i < positions.GetListLen(); ++i) got.push_back(QuadPosition(positions.GetNth(i)));
    EXPECT_EQ(got, c.positions) << c.text;
    ASSERT_EQ(found.GetSize(), static_cast<INT_PTR>(c.positions.size()));
    for (size_t i = 0; i < c.positions.size(); ++i) {
      // Names and positions run in parallel: entry i of one belongs to entry i of the other.
      EXPECT_EQ(std::string(found[static_cast<INT_PTR>(i)]), names[c.positions[i]]);
    }
  }
  CFeatureLayer other("other", 7);
  other.AddAObject(new Coded(SHAPE_ROADSECT, "North Road"));
  CEasyList positions;
  CStringArray found;
  other.SearchByName("Road", positions, found);
  EXPECT_EQ(positions.GetListLen(), 0) << "only feature type 102 holds roads";

  CFRect rect(1, 2, 3, 4);
  EXPECT_EQ(roads.GetObjectPos(-1, rect), 0);
  // The layer holds five objects at positions 0 to 4, so 5 is the first one past the end. On a
  // refusal the caller's rectangle stays as it was.
  EXPECT_EQ(roads.GetObjectPos(5, rect), 0);
  EXPECT_EQ(rect, CFRect(1, 2, 3, 4));
  EXPECT_EQ(roads.GetObjectPos(0, rect), 1);
  EXPECT_EQ(rect, CFRect(0, 0, 10, 10));
}

}  // namespace
