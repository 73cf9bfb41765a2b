// The display document's model: layers and their order, the work layer, routing of objects and
// links by feature type, view marks, update regions, group layers and moving the whole content.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>

#include "SampleDisplay.h"
#include "compat/wnd/modal.h"
#include "graph/HotLink.h"
#include "graph/VGRegion.h"
#include "graph/ViewMark.h"

namespace {

// Builds small display documents in memory, changes them through CVGGraph and its layers, and
// reads the result back from lists, ids and rectangles. Tests start from an empty graph, from
// ThreeLayers or from BuildSampleDisplay; NewPic comes before the layers are added. A layer or
// object made with new passes to the graph or group when the add succeeds, while a refused or
// detached one stays with the test. GetWorkLayer is more than a getter: it chooses a layer and
// marks it with WORK_LAYER_ID, so calling it changes the state that later steps see.
std::string Names(CEasyList* layers) {
  std::string out;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    if (!out.empty()) out += ",";
    out += static_cast<CVGLayer*>(layers->GetNth(i))->GetLayerName();
  }
  return out;
}

// Ids count from 1 in the order of adding, so a, b and c get 1, 2 and 3. The last argument 0
// appends; the sorting test passes 1 to place a layer by feature type instead.
std::unique_ptr<CVGGraph> ThreeLayers() {
  auto graph = std::make_unique<CVGGraph>();
  graph->NewPic(99, nullptr);
  graph->AddLayer("a", LAYER_TYPE_FEATURE, 0, 0);
  graph->AddLayer("b", LAYER_TYPE_FEATURE, 0, 0);
  graph->AddLayer("c", LAYER_TYPE_FEATURE, 0, 0);
  return graph;
}

}  // namespace

static_assert(!std::is_copy_constructible_v<CVGGraph> && !std::is_copy_assignable_v<CVGGraph>,
              "a document owns its layers");
static_assert(!std::is_copy_constructible_v<CGroupLayer> && !std::is_copy_assignable_v<CGroupLayer>,
              "a group owns its children");

TEST(DocumentModel, NewDocumentHeadDefaults) {
  CVGGraph graph;
  EXPECT_STREQ(graph.GetMapVersion(), "sca_vec_map_003.01");
  EXPECT_EQ(graph.GetMapSize(), CSize(2000, 2000));
  EXPECT_EQ(CFRect(graph.GetMapPara()->rcBound), CFRect(0, 0, 2000, 2000));
  EXPECT_EQ(graph.IsMapZoomable(), 1);
  EXPECT_EQ(graph.IsMapMovable(), 1);
  EXPECT_EQ(graph.GetBKBmpDispMode(), 2);
  EXPECT_EQ(graph.GetNominalScale(), 1.0);
  // Constructing a graph does not open it. NewPic is left out here on purpose, since these are the
  // values before it runs.
  EXPECT_EQ(graph.hasOpened(), 0);
  // 256 is 0x100, whose low byte is 0: the flag reads back as 0, although a plain test for nonzero
  // would make it 1.
  graph.SetMapZoomable(256);
  EXPECT_EQ(graph.IsMapZoomable(), 0);
}

TEST(DocumentModel, AddLayerByNameAndByObject) {
  auto graph = ThreeLayers();
  // The result is a position in the list, not a success flag. A name already present gives the
  // position of its layer, here 0, and the list stays at three.
  EXPECT_EQ(graph->AddLayer("a", LAYER_TYPE_FEATURE, 0, 0), 0);
  EXPECT_EQ(graph->GetAllLayers()->GetListLen(), 3);
  EXPECT_EQ(static_cast<CVGLayer*>(graph->GetAllLayers()->GetNth(2))->GetLayerId(), 3);
  // A plain layer is made whatever other type is asked for.
  EXPECT_EQ(graph->AddLayer("p", 2, 0, 0), 3);
  EXPECT_EQ(graph->GetLayer("p")->GetLayerType(), 0);

  auto* same = new CFeatureLayer("b", 0);
  EXPECT_EQ(graph->AddLayer(same), 1) << "a layer of that name is present: not taken";
  delete same;
  auto* fresh = new CFeatureLayer("d", 0);
  // Position 4 is the fifth place; ids 1 to 4 are in use, so the new one is the greatest plus one,
  // 5. From here the graph owns the layer, which is why it is not deleted.
  EXPECT_EQ(graph->AddLayer(fresh), 4);
  EXPECT_EQ(fresh->GetLayerId(), 5);
  EXPECT_EQ(fresh->GetGraph(), graph.get());
}

TEST(DocumentModel, AddLayerSortedByFeatureType) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  // Added as 300, 100, 200, so neither appending nor inserting at the front would give the
  // expected ascending order.
  graph.AddLayer("t300", LAYER_TYPE_FEATURE, 300, 1);
  graph.AddLayer("t100", LAYER_TYPE_FEATURE, 100, 1);
  graph.AddLayer("t200", LAYER_TYPE_FEATURE, 200, 1);
  EXPECT_EQ(Names(graph.GetAllLayers()), "t100,t200,t300");
}

TEST(DocumentModel, AdjustLayerOrder) {
  // The offset names the gap the layer goes into, counted in the list before the move. For b at
  // position 1, offset 1 means before position 2, where it already stands, and offset 2 means
  // before position 3, the end. Offsets past either end are clamped: a with 10 goes last, c with
  // -5 first. An unknown or null name returns 0 and leaves the order alone.
  struct Case {
    const char* name;
    int offset;
    int result;
    const char* order;
  } cases[] = {
      {"b", 1, 1, "a,b,c"},  {"b", 2, 1, "a,c,b"}, {"b", -1, 1, "b,a,c"}, {"c", -5, 1, "c,a,b"},
      {"a", 10, 1, "b,c,a"}, {"x", 1, 0, "a,b,c"}, {nullptr, 1, 0, "a,b,c"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case, because a move changes the order that the next case would
    // start from.
    auto graph = ThreeLayers();
    EXPECT_EQ(graph->AdjustLayerOrder(c.name, c.offset), c.result) << (c.name ? c.name : "null") << c.offset;
    EXPECT_EQ(Names(graph->GetAllLayers()), c.order) << (c.name ? c.name : "null") << c.offset;
  }
}

TEST(DocumentModel, WorkLayerChosenAndFoundAgain) {
  auto graph = ThreeLayers();
  // No work layer has been set yet, so this call picks the first feature layer and replaces its id
  // 1 with the marker.
  CFeatureLayer* first = graph->GetWorkLayer();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetLayerName(), "a");
  EXPECT_EQ(first->GetLayerId(), WORK_LAYER_ID);
  EXPECT_EQ(graph->SetWorkLayer("c"), 1);
  EXPECT_EQ(first->GetLayerId(), 0) << "the former work layer gives up the marker";
  EXPECT_STREQ(graph->GetWorkLayer()->GetLayerName(), "c");
  // The result is 1 even for an unknown name: it says that a work layer was set, not that the
  // named one was found.
  EXPECT_EQ(graph->SetWorkLayer("nope"), 1);
  EXPECT_STREQ(graph->GetWorkLayer()->GetLayerName(), "a") << "an unknown name falls back to the first layer";
  // The work layer's marker is negative: new layers are numbered from the greatest other id.
  graph->AddLayer("d", LAYER_TYPE_FEATURE, 0, 0);
  // At this point a holds the marker, b still has 2, and c was left with 0 when it stopped being
  // the work layer. The greatest id is 2, so d gets 3.
  EXPECT_EQ(graph->GetLayer("d")->GetLayerId(), 3);
  // Cleared, the work layer gives up its mark: the first feature layer is chosen again, not the
  // cleared one found again by its mark.
  ASSERT_EQ(graph->SetWorkLayer("c"), 1);
  CFeatureLayer* cleared = graph->GetWorkLayer();
  EXPECT_EQ(graph->SetWorkLayer(nullptr), 0);
  EXPECT_EQ(cleared->GetLayerId(), 0);
  EXPECT_STREQ(graph->GetWorkLayer()->GetLayerName(), "a");
  EXPECT_EQ(first->GetLayerId(), WORK_LAYER_ID);
  // A mark read from a file is given up too, though no work layer was set since.
  cleared->SetLayerId(WORK_LAYER_ID);
  // Together with the line before, this puts the marker on c without going through SetWorkLayer,
  // so clearing has to find the marked layer by its id.
  first->SetLayerId(0);
  EXPECT_EQ(graph->SetWorkLayer(nullptr), 0);
  EXPECT_EQ(cleared->GetLayerId(), 0);
  EXPECT_STREQ(graph->GetWorkLayer()->GetLayerName(), "a");
  CVGGraph empty;
  // With no layers there is nothing to fall back to, so callers have to expect null here.
  EXPECT_EQ(empty.GetWorkLayer(), nullptr);
  EXPECT_EQ(empty.SetWorkLayer("a"), 0);
}

TEST(DocumentModel, ObjectsAndLinksRoutedByFeatureType) {
  auto graph = BuildSampleDisplay();
  // Fetched before the other layers because the call also settles which layer is the work layer;
  // feature type 0 in the lookups below means that one.
  CFeatureLayer* work = graph->GetWorkLayer();
  auto* typed = graph->GetFeatureLayer(kSampleTypedFeature);
  auto* grouped = graph->GetFeatureLayer(kSampleGroupFeature);
  ASSERT_TRUE(work && typed && grouped);
  EXPECT_STREQ(work->GetLayerName(), "x");
  EXPECT_EQ(work->GetObjects()->GetListLen(), 9);
  EXPECT_EQ(typed->GetObjects()->GetListLen(), 1);
  EXPECT_EQ(grouped->GetObjects()->GetListLen(), 1) << "a layer inside a group takes its feature type too";

  // A failed AddAObject does not take ownership, so the object has to be deleted here. After a
  // successful add the same delete would free an object that the layer still holds.
  auto* stray = new CRectObj(FRECT{0, 0, 1, 1});
  stray->SetFeatureType(777);
  EXPECT_EQ(graph->AddAObject(stray), 0) << "no layer of type 777: the caller keeps the object";
  delete stray;

  EXPECT_EQ(graph->FindObject(0, 0), work->GetObjects()->GetNth(0));
  EXPECT_EQ(graph->FindObject(kSampleTypedFeature, 0), typed->GetObjects()->GetNth(0));
  // The typed layer holds one object, so index 5 is past its end and gives null.
  EXPECT_EQ(graph->FindObject(kSampleTypedFeature, 5), nullptr);
  EXPECT_NE(graph->GetOneHotLink(0, 0, 1), nullptr);
  EXPECT_NE(graph->GetOneScriptLink(0, 0), nullptr);
  EXPECT_EQ(graph->GetOneScriptLink(kSampleTypedFeature, 0), nullptr);
  CEasyList scripts;
  EXPECT_EQ(graph->GetAllScriptLinks(scripts), 1);
  EXPECT_EQ(scripts.GetListLen(), 1);
  EXPECT_NE(graph->GetHotLink(CFPoint(70, 50)), nullptr);
  EXPECT_EQ(graph->GetHotLink(CFPoint(1000, 1000)), nullptr);
  // The pointer is taken before the removal because RemoveAObject detaches the object without
  // destroying it. Afterwards no layer leads to it, and the test has to end its life with Delete.
  CBaseObj* device = graph->FindObject(kSampleTypedFeature, 0);
  EXPECT_EQ(graph->RemoveAObject(kSampleTypedFeature, 0), 1);
  EXPECT_EQ(typed->GetObjects()->GetListLen(), 0);
  device->Delete();
  for (int i = 0; i < work->GetObjects()->GetListLen(); ++i) {
    EXPECT_NE(static_cast<CBaseObj*>(work->GetObjects()->GetNth(i))->GetObjectShape(), SHAPE_NONE) << i;
  }
}

TEST(DocumentModel, RemoveLayerRules) {
  // Shown message boxes are recorded in a list outside the document, so it is emptied first;
  // otherwise boxes from earlier tests would upset the count of one below.
  compat::modal::ClearShownMessageBoxes();
  CVGGraph single;
  single.NewPic(99, nullptr);
  single.AddLayer("only", LAYER_TYPE_FEATURE, 0, 0);
  EXPECT_EQ(single.RemoveLayer("only"), 0);
  ASSERT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(compat::modal::ShownMessageBoxes()[0].text, std::string("最后一个图层不能删除!"));
  EXPECT_EQ(single.GetAllLayers()->GetListLen(), 1);

  auto graph = BuildSampleDisplay();
  EXPECT_EQ(graph->RemoveLayer("none"), 0);
  EXPECT_EQ(graph->RemoveLayer(nullptr), 0);
  // The work layer inside a group: removing the group forgets the whole subtree.
  EXPECT_EQ(graph->SetWorkLayer("组内"), 1);
  // The opened list holds pointers to layers it does not own. It starts with the sample's three
  // feature layers, and removing the group must take its child out too, leaving two; a pointer
  // left behind would refer to a deleted layer.
  graph->GetOpenedLayerList()->AddList(graph->GetAllFeatureLayers());
  EXPECT_EQ(graph->RemoveLayer("组"), 1);
  EXPECT_EQ(graph->GetOpenedLayerList()->GetListLen(), 2);
  CFeatureLayer* work = graph->GetWorkLayer();
  ASSERT_NE(work, nullptr);
  EXPECT_STREQ(work->GetLayerName(), "x") << "a new work layer is chosen, not the deleted one";
  EXPECT_EQ(graph->GetVgLayerVisiable(3), 0);
}

TEST(DocumentModel, CopyFromGraphIntoMatchingAndNewLayers) {
  auto source = BuildSampleDisplay();
  CVGGraph target;
  target.NewPic(99, nullptr);
  target.AddLayer("x", LAYER_TYPE_FEATURE, 0, 0);
  CEasyList layers;
  // Puts the source's layer pointers into a separate list; source has to outlive the copying.
  layers.AddList(source->GetAllFeatureLayers());
  int created = 0;
  CEasyList copied;
  // With 0 as second argument, layers missing in the target are skipped: x matches, so the result
  // is 1 and its nine objects are listed. With 1 the missing layers are made, all three are copied
  // and created turns to 1.
  EXPECT_EQ(target.CopyFromGraph(layers, 0, created, &copied), 1);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(copied.GetListLen(), 9);
  EXPECT_EQ(target.CopyFromGraph(layers, 1, created, &copied), 3);
  EXPECT_EQ(created, 1);
  EXPECT_NE(target.GetFeatureLayer(kSampleGroupFeature), nullptr);
  CVGGraph closed;
  // Without NewPic the graph is not open, and the copy is refused even though creating layers is
  // allowed. The list of copies may be null.
  EXPECT_EQ(closed.CopyFromGraph(layers, 1, created, nullptr), 0);
}

TEST(DocumentModel, ViewMarks) {
  CVGGraph graph;
  CFRect a(0, 0, 10, 10), b(5, 5, 6, 6);
  // Names need not be unique. Lookup takes the first match, so v gives rectangle a although b was
  // added later.
  graph.AddVWMark("v", a);
  graph.AddVWMark("v", b);
  EXPECT_EQ(graph.GetMapPara()->nViewCount, 2);
  EXPECT_EQ(graph.GetVWMark("v")->GetViewRect(), a);
  // Renames the first v alone; the mark with rectangle b keeps its name and is the one removed by
  // name below.
  graph.UpdateVWMark("v", "w");
  EXPECT_EQ(graph.GetVWMark("w")->GetViewRect(), a);
  // An integer selects the overload that takes an index. 7 is out of range and changes nothing, so
  // the count of 1 comes from the removal by name.
  graph.RemoveVWMark(7);
  graph.RemoveVWMark("v");
  EXPECT_EQ(graph.GetMapPara()->nViewCount, 1);
  CViewMark mark;
  mark.SetName(std::string(50, 'n').c_str());
  EXPECT_EQ(std::string(mark.Name()), std::string(39, 'n'));
  graph.RemoveAllVWMarks();
  EXPECT_EQ(graph.GetMapPara()->nViewCount, 0);
}

TEST(DocumentModel, RegionKeepsNoRectangleInsideAnother) {
  // A rectangle is dropped when it lies strictly inside another, whichever was added first. Equal
  // rectangles, or ones sharing an edge such as (0,0,10,10) and (0,0,5,5), both stay. One large
  // rectangle can replace several: the last case goes from two to one.
  struct Case {
    std::vector<CFRect> added;
    int count;
  } cases[] = {
      {{CFRect(0, 0, 10, 10), CFRect(2, 2, 5, 5)}, 1},
      {{CFRect(2, 2, 5, 5), CFRect(0, 0, 10, 10)}, 1},
      {{CFRect(0, 0, 10, 10), CFRect(0, 0, 10, 10)}, 2},
      {{CFRect(0, 0, 10, 10), CFRect(0, 0, 5, 5)}, 2},
      {{CFRect(1, 1, 2, 2), CFRect(3, 3, 4, 4), CFRect(0, 0, 10, 10)}, 1},
  };
  for (auto& c : cases) {
    CVGRegion region;
    for (CFRect& r : c.added) region.Add(r);
    EXPECT_EQ(region.GetRectCount(), c.count);
  }
  CVGRegion empty;
  // Clearing a region that never held a rectangle has to work as well.
  empty.Clear();
  EXPECT_EQ(empty.GetRectCount(), 0);
}

TEST(DocumentModel, GroupIdsNumberedFromTheGroup) {
  CGroupLayer group("g");
  for (int i = 0; i < 3; ++i) group.AddLayer(new CFeatureLayer(("f" + std::to_string(i)).c_str(), 0));
  auto* nested = new CGroupLayer("n");
  nested->AddLayer(new CFeatureLayer("n0", 0));
  nested->AddLayer(new CFeatureLayer("n1", 0));
  group.AddLayer(nested);
  // A child's id is the group's id times 100 plus its position, applied down the tree: children 0
  // to 2 get 300 to 302, the nested group at position 3 gets 303, and its second child 303 x 100 +
  // 1 = 30301.
  group.SetLayerId(3);
  EXPECT_EQ(group.Layer(0)->GetLayerId(), 300);
  EXPECT_EQ(group.Layer(2)->GetLayerId(), 302);
  EXPECT_EQ(nested->GetLayerId(), 303);
  EXPECT_EQ(nested->Layer(1)->GetLayerId(), 30301);

  // 400 x 100 does not fit 16 bits: the children keep their ids rather than wrap.
  group.SetLayerId(400);
  // The largest signed 16-bit value is 32767; 40000 stored in that width would come back as
  // -25536.
  EXPECT_EQ(group.Layer(0)->GetLayerId(), 300);
  // -310 x 100 - 73 would be the work layer's marker.
  CGroupLayer wide("w");
  for (int i = 0; i < 74; ++i) wide.AddLayer(new CVGLayer);
  wide.SetLayerId(-311);
  // Position 27 is the critical one, as -31100 + 27 = -31073. That child keeps the -1 it was made
  // with, while its neighbours are numbered as usual.
  EXPECT_EQ(wide.Layer(0)->GetLayerId(), -31100);
  EXPECT_EQ(wide.Layer(27)->GetLayerId(), -1) << "-31073 is the work layer's marker: the child keeps its id";
  for (int i = 0; i < wide.Count(); ++i) EXPECT_NE(wide.Layer(i)->GetLayerId(), WORK_LAYER_ID) << i;

  // Three direct children and two in the nested group; the nested group itself is not counted.
  EXPECT_EQ(group.GetAllFeatureLayers()->GetListLen(), 5);
  auto* outside = new CVGLayer;
  // A layer that is not a child gives -1 and is left alone, so the test still owns it.
  EXPECT_EQ(group.RemoveLayer(outside), -1);
  delete outside;
}

TEST(DocumentModel, ChangeGraphPosAndGroupChangePosition) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("a", LAYER_TYPE_FEATURE, 0, 0);
  // Called for its effect, not its result: it chooses and marks the work layer before an object is
  // added.
  graph.GetWorkLayer();
  auto* box = new CRectObj(FRECT{0, 0, 100, 100});
  graph.AddAObject(box);
  // The content keeps its proportions and is centred. The axes would allow factors 2 and 1; the
  // smaller, 1, is used, and the spare width of 100 is split into 50 on either side.
  graph.ChangeGraphPos(CFRect(0, 0, 100, 100), CFRect(0, 0, 200, 100));
  EXPECT_EQ(box->GetObjectRect(), CFRect(50, 0, 150, 100));
  // Degenerate rectangles change nothing (no NaN coordinates).
  graph.ChangeGraphPos(CFRect(0, 0, 0, 100), CFRect(0, 0, 200, 100));
  graph.ChangeGraphPos(CFRect(0, 0, 100, 100), CFRect(5, 5, 5, 5));
  EXPECT_EQ(box->GetObjectRect(), CFRect(50, 0, 150, 100));

  // A flat layer (a horizontal line) is widened, so it keeps a height.
  CVGGraph flat;
  flat.NewPic(99, nullptr);
  flat.AddLayer("a", LAYER_TYPE_FEATURE, 0, 0);
  flat.GetWorkLayer();
  auto* line = new CPolyLine();
  // Both points have y = 50, so the bounding height is 0, and dividing by it would give infinite
  // or NaN coordinates.
  FPOINT points[2] = {{0, 50}, {100, 50}};
  line->SetLineData(points, 2);
  flat.AddAObject(line);
  flat.ChangeGraphPos(CFRect(0, 0, 100, 100), CFRect(0, 0, 50, 50));
  const CFRect moved = line->GetObjectRect();
  EXPECT_FALSE(std::isnan(moved.left) || std::isnan(moved.top));
  EXPECT_NEAR(moved.Width(), 50, 1e-9);

  CGroupLayer group("g");
  auto* child = new CFeatureLayer("c", 0);
  child->AddAObject(new CRectObj(FRECT{10, 10, 20, 20}));
  group.AddLayer(child);
  // Unlike ChangeGraphPos, a group stretches the axes separately: x doubles from 10..20 to 20..40,
  // while y stays at 10..20.
  group.ChangePosition(CFRect(0, 0, 100, 100), CFRect(0, 0, 200, 100));
  auto* childObj = static_cast<CBaseObj*>(child->GetObjects()->GetNth(0));
  EXPECT_EQ(childObj->GetObjectRect(), CFRect(20, 10, 40, 20));
  // The source height is 0, so no vertical factor exists and the child stays where the first call
  // put it.
  group.ChangePosition(CFRect(0, 0, 100, 0), CFRect(0, 0, 200, 100));
  EXPECT_EQ(childObj->GetObjectRect(), CFRect(20, 10, 40, 20));
}

TEST(DocumentModel, ScriptLengthAndBlockStayConsistent) {
  CVGGraph graph;
  const char text[] = "abc";
  // The length has to be set before the data, since SetScriptDatarun takes its byte count from it.
  // For length 3 the block needs a fourth byte for the NUL.
  graph.SetScriptLenrun(3);
  graph.SetScriptDatarun(text);
  ASSERT_NE(graph.m_ScriptDatarun, nullptr);
  EXPECT_EQ(graph.m_ScriptDatarun[3], '\0') << "the block ends with a NUL";
  graph.SetScriptLenrun(0);
  graph.SetScriptDatarun("zz");
  EXPECT_EQ(graph.GetScriptLenrun(), 0u);
  EXPECT_EQ(std::string(graph.m_ScriptDatarun), "abc") << "length 0: the old bytes stay";
}

TEST(DocumentModel, LinkedNamesAndBackgroundNameBounded) {
  CVGGraph graph;
  // Index 6 is out of range and is refused with 0, while a name that is too long is cut to 63
  // characters and still counts as success.
  EXPECT_EQ(graph.SetLinkedPicName(6, "x"), 0);
  EXPECT_EQ(graph.SetLinkedPicName(2, std::string(100, 'a').c_str()), 1);
  EXPECT_EQ(std::string(graph.GetLinkedPicName(2)), std::string(63, 'a'));
  EXPECT_EQ(std::string(graph.GetLinkedPicName(1)), "");
  // 30 bytes of double-byte characters: 11 whole characters fit the 23 bytes.
  std::string wide;
  for (int i = 0; i < 15; ++i) wide += "图";
  graph.SetBackBmpName(wide.c_str());
  // A twelfth character would need bytes 23 and 24. Cutting at 23 would leave half a character, so
  // the name stops at 22.
  EXPECT_EQ(std::strlen(graph.GetBackBmpName()), 22u);
  EXPECT_EQ(graph.GetMapPara()->nUnit, 0) << "the field behind the name is untouched";
  graph.SetBackBmpName("..\\secret.bmp");
  EXPECT_EQ(graph.GetBackBmp(), nullptr) << "a name that is not bare loads nothing";
}
