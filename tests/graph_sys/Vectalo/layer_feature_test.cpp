// Feature layers: ids, editing and freezing, the quad tree's life, extent, links that go with their
// object, copying, position change and default styles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LayerFixtures.h"
#include "WorldCanvas.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/wnd/modal.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/HotLink.h"
#include "graph/QuadTree.h"
#include "graph/ScriptLink.h"
#include "graph/VGFeature.h"

namespace {

// These tests call a feature layer's editing functions and check return values, object state,
// traces and message boxes. Traces reach this shared list through a sink that the first fixture
// installs and removes, and it is emptied before each of that fixture's tests. Objects belong to
// the layer once it accepts them; a refused or removed object is the test's to delete. The second
// fixture works on a layer that is being shown, and after each change compares its id lookup, box
// selection and region drawing with the plain object list.
std::vector<std::string> g_featureTraces;
// Copies the text, so the entry stays valid after the caller's buffer is gone.
void CollectFeatureTrace(const char* utf8) { g_featureTraces.emplace_back(utf8); }

// Traces arrive as UTF-8 while the expected texts are GBK, so they are converted before they are
// compared.
std::string Utf8(const char* gbkText) {
  std::string out;
  gbk::ToUtf8(gbkText, out);
  return out;
}

// Looks for the text anywhere inside a trace, so a prefix or line end does not matter. It searches
// everything since SetUp, so a match may come from an earlier step of the same test.
bool Traced(const char* gbkText) {
  const std::string want = Utf8(gbkText);
  for (const std::string& t : g_featureTraces) {
    if (t.find(want) != std::string::npos) return true;
  }
  return false;
}

class FeatureLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_featureTraces.clear();
    compat::SetTraceSink(CollectFeatureTrace);
    // Message boxes are recorded globally, and a test that counts them would otherwise see those
    // of earlier tests.
    compat::modal::ClearShownMessageBoxes();
    compat::modal::ClearAnswers();
  }
  void TearDown() override { compat::SetTraceSink(nullptr); }

  static CRectObj* Box(double l, double t, double r, double b) { return FilledBox(FRECT{l, t, r, b}, RGB(0, 0, 255)); }

  CFeatureLayer layer_{"设备", 7};
};

TEST_F(FeatureLayerTest, IdsComeFromTheLayersCounterAndSurviveRemovals) {
  CRectObj* a = Box(0, 0, 10, 10);
  CRectObj* b = Box(20, 0, 30, 10);
  CRectObj* c = Box(40, 0, 50, 10);
  for (CRectObj* obj : {a, b, c}) ASSERT_EQ(layer_.AddAObject(obj), 1);
  EXPECT_EQ(a->GetObjectID(), 0u);
  EXPECT_EQ(b->GetObjectID(), 1u);
  EXPECT_EQ(c->GetObjectID(), 2u);
  // The unsigned literal picks the overload that takes an id rather than an object pointer.
  ASSERT_EQ(layer_.RemoveAObject(1u), 1);
  delete b;  // removing hands the object back to the caller
  CRectObj* d = Box(60, 0, 70, 10);
  // A preset id is there to be overwritten: the layer numbers each object itself when it is added.
  d->SetObjectID(77);
  ASSERT_EQ(layer_.AddAObject(d), 1);
  EXPECT_EQ(d->GetObjectID(), 3u) << "the counter never goes back; 77 is replaced";
  EXPECT_EQ(layer_.FindObject(3u), d);
  EXPECT_EQ(layer_.FindObject(1u), nullptr);
  // Adding the same pointer again reports success but changes nothing. The checks below still find
  // three objects, and a next id of 4 rather than 5.
  EXPECT_EQ(layer_.AddAObject(d), 1) << "a pointer added twice";
  EXPECT_EQ(layer_.getObjectCount(), 3);
  EXPECT_EQ(layer_.GetMaxID(), 4u);
  EXPECT_EQ(CFRect(layer_.GetLayerInfo().rcExtent), CFRect(0, 0, 70, 10)) << "the extent grows with each object";
}

TEST_F(FeatureLayerTest, ANonEditableOrFrozenLayerRefusesObjects) {
  CRectObj* obj = Box(0, 0, 10, 10);
  layer_.SetEditable(0);
  EXPECT_EQ(layer_.AddAObject(obj), 0);
  // The trace gives the reason for the refusal, which the return value 0 cannot. This matters most
  // for the removal below, where the object is not in the layer anyway.
  EXPECT_TRUE(Traced("CFeatureLayer::AddAObject:图层不可编辑!"));
  EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty()) << "only a frozen layer tells the user";
  EXPECT_EQ(layer_.RemoveAObject(obj), 0);
  EXPECT_TRUE(Traced("CFeatureLayer::RemoveAObject:图层不可编辑!"));

  // Editing is switched on again so that freezing is the single cause of the next refusal.
  layer_.SetEditable(1);
  layer_.SetFrozen(1);
  EXPECT_EQ(layer_.AddAObject(obj), 0);
  const auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, std::string("当前图层冻结!"));
  // This text has a space where the earlier trace has an exclamation mark, so the earlier one
  // cannot satisfy the search.
  EXPECT_TRUE(Traced("CFeatureLayer::AddAObject:图层不可编辑 冻结!"));
  EXPECT_EQ(layer_.getObjectCount(), 0);
  EXPECT_EQ(layer_.GetMaxID(), 0u) << "a refused object takes no id";
  // No call accepted the object, so the layer does not own it and it is freed here.
  delete obj;
}

TEST_F(FeatureLayerTest, SetEditableDropsAndBuildsTheTree) {
  // The boxes must be added while the layer is editable, because a layer that is not would refuse
  // them.
  for (int i = 0; i < 4; ++i) layer_.AddAObject(Box(i * 20, 0, i * 20 + 10, 10));
  EXPECT_EQ(layer_.GetQuadTree(), nullptr);
  layer_.SetEditable(0);
  ASSERT_NE(layer_.GetQuadTree(), nullptr);
  // The caller gets a new list and must delete it. Its entries stand for positions in the layer's
  // object list, which QuadPosition reads out.
  CEasyList* all = layer_.GetQuadTree()->GetAllObjects();
  std::vector<int> positions;
  for (int i = 0; i < all->GetListLen(); ++i) positions.push_back(QuadPosition(all->GetNth(i)));
  delete all;
  // The tree gives no promise about order, so the positions are sorted before comparing. The check
  // is then that each object appears exactly once.
  std::sort(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
  CFRect from(0, 0, 1, 1);
  CFRect to(0, 0, 1, 1);
  // The refusal comes while the tree exists, and the two rectangles are mere placeholders for the
  // call.
  EXPECT_EQ(layer_.MoveObject(static_cast<CBaseObj*>(layer_.GetObjects()->GetNth(0)), from, to), 0);
  EXPECT_TRUE(Traced("CFeatureLayer::MoveObject:图层不可编辑!"));
  layer_.SetEditable(1);
  EXPECT_EQ(layer_.GetQuadTree(), nullptr);
}

TEST_F(FeatureLayerTest, TheExtentOfAFlatLineAndOfAPoint) {
  // A rectangle without height or width would give an empty extent, so the flat side is widened: y
  // 5 becomes 5 - 10 = -5 to 5 + 10 = 15. A single point, flat both ways, stays as it is.
  struct Case {
    FRECT position;
    FRECT want;
  } cases[] = {
      {{0, 5, 100, 5}, {0, -5, 100, 15}},
      {{5, 0, 5, 100}, {-5, 0, 15, 100}},
      {{3, 4, 3, 4}, {3, 4, 3, 4}},
  };
  for (const Case& c : cases) {
    CFeatureLayer layer("l", 7);
    layer.AddAObject(Box(c.position.left, c.position.top, c.position.right, c.position.bottom));
    layer.ReCalcBoundary();
    EXPECT_EQ(CFRect(layer.GetLayerInfo().rcExtent), CFRect(c.want));
  }
}

TEST_F(FeatureLayerTest, LinksGoWithTheirObject) {
  CRectObj* a = Box(0, 0, 10, 10);
  CRectObj* b = Box(20, 0, 30, 10);
  // A link names its object by feature type and id, and both must match, so the type has to be set
  // on the objects as well.
  a->SetFeatureType(7);
  b->SetFeatureType(7);
  layer_.AddAObject(a);
  layer_.AddAObject(b);
  EXPECT_EQ(layer_.AddHotLink(7, 9, 1, "nowhere", nullptr), 0) << "no object with id 9";
  EXPECT_EQ(layer_.AddHotLink(8, 0, 1, "elsewhere", nullptr), 0) << "object 0 is of another feature type";
  ASSERT_EQ(layer_.AddHotLink(7, 0, 1, "first", nullptr), 1);
  ASSERT_EQ(layer_.AddHotLink(7, 0, 1, "second", nullptr), 1);
  ASSERT_EQ(layer_.AddHotLink(7, 1, 1, "other", nullptr), 1);
  // With two links on one object the one added last is returned, and the list below also begins
  // with it.
  CHotLink* latest = layer_.GetOneHotLink(7, 0, 1);
  ASSERT_NE(latest, nullptr);
  EXPECT_STREQ(latest->LinkString(), "second");
  EXPECT_EQ(latest->GetAttachObj(), a);
  CEasyList links;
  layer_.GetObjHotLinks(7, 0, links);
  ASSERT_EQ(links.GetListLen(), 2);
  EXPECT_STREQ(static_cast<CHotLink*>(links.GetNth(0))->LinkString(), "second");

  CScriptLink script;
  // The layer keeps its own copy of the script link, so this one object can be attached elsewhere
  // and passed in again. The result is 1 when added and -1 when no object matches.
  script.AttachObject(7, 0);
  EXPECT_EQ(layer_.AddScriptLink(script), 1);
  EXPECT_EQ(layer_.AddScriptLink(script), 0) << "already there at position 0: nothing added";
  EXPECT_EQ(layer_.GetScriptList()->GetListLen(), 1);
  script.AttachObject(7, 9);
  EXPECT_EQ(layer_.AddScriptLink(script), -1) << "no object with id 9";
  script.AttachObject(8, 0);
  EXPECT_EQ(layer_.AddScriptLink(script), -1) << "another feature type";
  script.AttachObject(7, 1);
  EXPECT_EQ(layer_.AddScriptLink(script), 1);
  EXPECT_EQ(layer_.GetOneScriptLink(1)->GetObjectID(), 1u);
  // A script link is stored with feature type and id alone, unlike the hot link above, which also
  // points to its object.
  EXPECT_EQ(layer_.GetOneScriptLink(1)->GetAttachObj(), nullptr);

  // Removal takes the object's links out first, so none is left pointing to it when it is deleted
  // next. Of three hot links two belonged to it, and of two script links one.
  ASSERT_EQ(layer_.RemoveAObject(a), 1);
  delete a;
  EXPECT_EQ(layer_.GetOneHotLink(7, 0, 1), nullptr);
  EXPECT_EQ(layer_.GetOneScriptLink(7, 0), nullptr);
  EXPECT_EQ(layer_.GetHotLinkList()->GetListLen(), 1);
  EXPECT_EQ(layer_.GetScriptList()->GetListLen(), 1);
}

TEST_F(FeatureLayerTest, CopyFromAddsClonesAndKeepsNoneItRefused) {
  CFeatureLayer source("源", 7);
  for (int i = 0; i < 3; ++i) {
    CRectObj* obj = Box(i * 20, 0, i * 20 + 10, 10);
    // These ids do not last either: the source layer renumbers the boxes from 0 as they are added.
    obj->SetObjectID(50 + i);
    source.AddAObject(obj);
  }
  CFeatureLayer other("别", 8);
  // Layers of different feature types do not mix, and a null source is refused in the same way.
  EXPECT_EQ(layer_.CopyFrom(&other, nullptr), 0);
  EXPECT_EQ(layer_.CopyFrom(nullptr, nullptr), 0);

  // The target is not editable, yet copying must succeed. CopyFrom has to lift the flag for its
  // own additions and restore it, which is checked below.
  layer_.SetEditable(0);
  CEasyList added;
  ASSERT_EQ(layer_.CopyFrom(&source, &added), 3);
  ASSERT_EQ(added.GetListLen(), 3);
  for (int i = 0; i < 3; ++i) {
    auto* clone = static_cast<CBaseObj*>(added.GetNth(i));
    // The ids come from the target's own counter, which starts at 0 because the layer was empty.
    EXPECT_EQ(clone->GetObjectID(), static_cast<unsigned>(i));
    EXPECT_NE(clone, source.GetObjects()->GetNth(i));
  }
  EXPECT_EQ(layer_.IsEditable(), 0) << "the editable flag comes back";

  // A frozen layer refuses every clone; none of them may be left behind (the leak check sees it).
  CFeatureLayer frozen("冻", 7);
  frozen.SetFrozen(1);
  CEasyList none;
  EXPECT_EQ(frozen.CopyFrom(&source, &none), 0);
  EXPECT_EQ(none.GetListLen(), 0);
  EXPECT_EQ(frozen.getObjectCount(), 0);
}

TEST_F(FeatureLayerTest, ChangePositionMapsObjectsAndIgnoresFlatRectangles) {
  CRectObj* obj = Box(10, 10, 20, 20);
  layer_.AddAObject(obj);
  // The width doubles and the height halves: left 10 becomes 20, top 10 becomes 5, and the 10 by
  // 10 box becomes 20 by 5.
  layer_.ChangePosition(CFRect(0, 0, 100, 100), CFRect(0, 0, 200, 50));
  EXPECT_EQ(obj->GetObjectRect(), CFRect(20, 5, 40, 10)) << "moved by (10, -5), then sized (20, 5)";

  const CFRect before = obj->GetObjectRect();
  // A source side of zero would mean dividing by zero, and a target side of zero would flatten the
  // object for good. The last pair has both.
  const CFRect flat[][2] = {
      {CFRect(0, 0, 0, 100), CFRect(0, 0, 200, 50)},
      {CFRect(0, 0, 100, 100), CFRect(0, 7, 200, 7)},
      {CFRect(5, 5, 5, 5), CFRect(5, 5, 5, 5)},
  };
  for (const auto& pair : flat) {
    layer_.ChangePosition(pair[0], pair[1]);
    const CFRect r = obj->GetObjectRect();
    // Checked apart from the comparison below so that a failed division is reported as such, not
    // just as an unequal rectangle.
    EXPECT_FALSE(std::isnan(r.left) || std::isnan(r.top) || std::isinf(r.right) || std::isinf(r.bottom));
    EXPECT_EQ(r, before);
  }
}

TEST_F(FeatureLayerTest, DefaultStylesReachOnlyObjectsWithoutTheirOwn) {
  CRectObj* own = Box(0, 0, 10, 10);  // keeps its own styles
  CRectObj* plain = Box(20, 0, 30, 10);
  // Mode 0 marks an object that follows the layer's styles. The other box is in the mode that
  // keeps its own.
  plain->SetDispMode(0);
  layer_.AddAObject(own);
  layer_.AddAObject(plain);
  layer_.SetLineStyle(CLineStyle(0, RGB(1, 2, 3), 2));
  layer_.SetBrushStyle(CBrushStyle(RGB(4, 5, 6), -1));
  EXPECT_EQ(own->GetLineStyle().m_color, RGB(0, 0, 255));
  EXPECT_EQ(own->GetBrushStyle().m_color, RGB(0, 0, 255));
  EXPECT_EQ(plain->GetLineStyle().m_color, RGB(1, 2, 3));
  EXPECT_EQ(plain->GetBrushStyle().m_color, RGB(4, 5, 6));
  layer_.SetPenColor(RGB(7, 8, 9));
  EXPECT_EQ(own->GetLineStyle().m_color, RGB(7, 8, 9)) << "the pen colour reaches every object";
  EXPECT_EQ(layer_.GetPenColor(), RGB(7, 8, 9));

  CRectObj* late = Box(40, 0, 50, 10);
  // The mode has to be set before the object is added, since adding is the moment when the
  // defaults are applied.
  late->SetDispMode(0);
  layer_.AddAObject(late);
  EXPECT_EQ(late->GetBrushStyle().m_color, RGB(4, 5, 6)) << "an object takes the defaults when it is added";
}

TEST(VGFeature, CountsIdsAndLeavesItsObjectsToTheirOwner) {
  CRectObj* obj = FilledBox(FRECT{0, 0, 1, 1}, RGB(0, 0, 0));
  {
    // The inner block destroys the feature before the object is looked at again, which shows that
    // the feature does not delete what it holds.
    CVGFeature feature;
    feature.SetMaxID(5);
    // The current value is handed out first and the counter is raised afterwards, so 5 is returned
    // and 6 is next.
    EXPECT_EQ(feature.GenNewID(), 5u);
    EXPECT_EQ(feature.GetMaxID(), 6u);
    feature.AddObject(obj);
    EXPECT_EQ(feature.RWPicFile(nullptr, 1), 0);
  }
  EXPECT_EQ(obj->GetObjectRect(), CFRect(0, 0, 1, 1)) << "still alive";
  delete obj;
}

// A layer's object list changed through the layer's own calls (InsertObject, RemoveObject,
// ObjectMoved) while the layer shows a display (not editable: it keeps its quad tree and drawing
// index): every index stays right. An object is found by its id, a box over it selects it, and a
// region drawn through the indexes gives the pixels of the list drawn in order.


constexpr int kListCallsSize = 200;
// With four boxes to a row and five colours, neighbours in a row or a column always differ, so a
// box drawn in the wrong place or order shows.
const COLORREF kListCallsColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255)};

class LayerListCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas_.Ready());
    savedMinPix_ = CGlobal::dispMinPix;
    CGlobal::dispMinPix = 3;
    region_.CreateRectRgn(0, 0, kListCallsSize, kListCallsSize);
    for (int i = 0; i < 12; ++i) {
      // Dividing i by 4 as an integer gives the row. Box 5 is in column 1 and row 1, so it lies at
      // (55, 70) to (85, 110), and the grid as a whole spans x 10 to 175 and y 10 to 170.
      const double l = 10 + (i % 4) * 45, t = 10 + (i / 4) * 60;
      layer_.AddAObject(FilledBox(FRECT{l, t, l + 30, t + 40}, kListCallsColours[i % 5]));
    }
    // Shown, not edited: the layer keeps a quad tree, and drawing makes its drawing index.
    layer_.SetEditable(0);
    ASSERT_NE(layer_.GetQuadTree(), nullptr);
    // The picture is thrown away. Drawing once makes the index exist before the first change, so
    // the tests cover updating it and not just building it.
    Through();
  }
  void TearDown() override { CGlobal::dispMinPix = savedMinPix_; }

  CBaseObj* At(int i) { return static_cast<CBaseObj*>(layer_.GetObjects()->GetNth(i)); }

  // The layer's region drawing, through its indexes.
  compat::PixelSurface Through() {
    // Starts from white each time, so that nothing from an earlier picture can hide a missing
    // object.
    canvas_.surface.Fill(0xFFFFFF);
    layer_.OnDraw(&canvas_.dc, &canvas_.driver, region_);
    return canvas_.surface;
  }
  // The list drawn object by object, in its order.
  compat::PixelSurface InOrder() {
    canvas_.surface.Fill(0xFFFFFF);
    // Goes round the layer and its indexes, and so serves as the reference. It applies no size cut
    // either, which is harmless here because the boxes are far above three pixels.
    for (int i = 0; i < layer_.GetObjects()->GetListLen(); ++i) At(i)->Draw(&canvas_.dc, &canvas_.driver);
    return canvas_.surface;
  }

  // What is wrong with the indexes: empty when every one is right.
  std::string IndexFaults() {
    std::string faults;
    for (int i = 0; i < layer_.GetObjects()->GetListLen(); ++i) {
      CBaseObj* obj = At(i);
      if (layer_.FindObject(obj->GetObjectID()) != obj) faults += "id " + std::to_string(obj->GetObjectID()) + "; ";
      CFRect inside = obj->GetObjectRect();
      // With the sides in order, the inset below shrinks the rectangle and cannot enlarge it. A
      // box at (10, 10) to (40, 50) is probed with (12, 12) to (38, 48).
      inside.NormalizeRect();
      const CFRect probe(inside.left + 2, inside.top + 2, inside.right - 2, inside.bottom - 2);
      // The returned list belongs to the caller and may be null, which counts as a fault just like
      // a list without the object.
      std::unique_ptr<CEasyList> picked(layer_.BoxSelect(probe, 0, 0));
      if (!picked || picked->Find(obj) < 0) faults += "box over object " + std::to_string(i) + "; ";
    }
    // Both pictures are made on the same canvas one after the other, so each has to be taken as a
    // copy.
    const compat::PixelSurface through = Through(), inOrder = InOrder();
    int differing = 0;
    for (int y = 0; y < kListCallsSize; ++y)
      for (int x = 0; x < kListCallsSize; ++x) differing += through.GetPixel(x, y) != inOrder.GetPixel(x, y);
    if (differing) faults += std::to_string(differing) + " pixels drawn otherwise; ";
    return faults;
  }

  WorldCanvas canvas_{kListCallsSize, 0};
  CRgn region_;
  CFeatureLayer layer_{"图层", 7};
  int savedMinPix_ = 3;
};

TEST_F(LayerListCallsTest, InsertingRemovingAndMovingThroughTheLayerKeepEveryIndexRight) {
  // A sign hung on the shown display for a while, as the runtime hangs a tag's, and taken off.
  std::unique_ptr<CRectObj> hung(FilledBox(FRECT{150, 150, 190, 190}, RGB(255, 0, 255)));
  // The twelve boxes took ids 0 to 11, so 500 cannot be confused with one of them.
  hung->SetObjectID(500);
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  // The steps build on each other and must stay in this order. Inserting at position 3 shifts the
  // objects behind it by one, and since the tree works with list positions, each of these has to
  // be corrected.
  const std::vector<Step> steps = {
      {"inserted last", [&] { ASSERT_EQ(1, layer_.InsertObject(hung.get())); }},
      {"moved over others",
       [&] {
         // The new place covers box 5 completely. The sign is last in the list, so it must be
         // drawn over that box.
         hung->SetObjectRect(CFRect(40, 70, 90, 120));
         // The layer is told after the rectangle has changed, so that it can file the object under
         // its new place.
         layer_.ObjectMoved(hung.get());
       }},
      {"removed", [&] { ASSERT_EQ(1, layer_.RemoveObject(hung.get())); }},
      {"inserted between", [&] { ASSERT_EQ(1, layer_.InsertObject(hung.get(), 3)); }},
      {"a listed object moved",
       [&] {
         // This reaches y 195, past the grid's old limit of 170, and overlaps the last two boxes
         // of the bottom row. As the first in the list, the moved box must be drawn beneath them.
         At(0)->SetObjectRect(CFRect(120, 150, 160, 195));
         layer_.ObjectMoved(At(0));
       }},
      {"removed from between", [&] { ASSERT_EQ(1, layer_.RemoveObject(hung.get())); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // An ASSERT inside a step leaves that step's function but not this loop, so the index check
    // still runs after a failed call.
    step.act();
    EXPECT_NE(layer_.GetQuadTree(), nullptr) << "the shown layer keeps its tree";
    EXPECT_EQ("", IndexFaults());
  }
  EXPECT_EQ(12, layer_.GetObjects()->GetListLen());
  EXPECT_EQ(0, layer_.RemoveObject(hung.get())) << "an object the layer does not hold";
  EXPECT_EQ(1, layer_.InsertObject(hung.get()));
  EXPECT_EQ(0, layer_.InsertObject(hung.get())) << "an object held already";
  // The sign is owned by the test's own pointer, so it must be out of the layer before the test
  // ends, or two owners would delete it.
  EXPECT_EQ(1, layer_.RemoveObject(hung.get()));
}

// The control: an object moved without telling its layer leaves the indexes behind, and the check
// says so.
TEST_F(LayerListCallsTest, AMoveTheLayerIsNotToldOfLeavesTheIndexesBehind) {
  At(5)->SetObjectRect(CFRect(176, 174, 198, 198));  // beyond the extent the tree was made for
  // Shows that IndexFaults can report something. Otherwise the empty results in the test above
  // would mean little.
  EXPECT_NE("", IndexFaults());
  // One call is enough to put the indexes right, even though x 176 to 198 lies outside the old
  // extent, which ended at 175.
  layer_.ObjectMoved(At(5));
  EXPECT_EQ("", IndexFaults());
}

}  // namespace
