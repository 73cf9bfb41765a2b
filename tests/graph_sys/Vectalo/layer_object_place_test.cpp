// Taking objects out of their layers and putting them back: the saved display is the same to the
// byte, whichever order and whichever layer, and the links come back with their objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentFiles.h"
#include "SampleDisplay.h"
#include "TempRoot.h"
#include "graph/HotLink.h"
#include "graph/ObjectPlace.h"
#include "graph/ScriptLink.h"

namespace {

// Takes objects out of a sample display and puts them back, then compares the saved files byte for
// byte. Between the two calls a CObjectPlace holds the object's position and its links; it is used
// up by a successful return and otherwise frees the links itself. The fixture writes each save
// under a new name and hands out samples that have been saved once, so later saves can be
// compared. Several objects go back in the reverse of the order they were taken, because each
// position was noted with the earlier ones already out.
class ObjectPlaceTest : public ::testing::Test {
 protected:
  Bytes Saved(CVGGraph& graph) {
    // The counter gives d0.svm, d1.svm and so on, so no save in a test overwrites an earlier one.
    const std::string path = root_.Join("d" + std::to_string(saves_++) + ".svm");
    EXPECT_EQ(graph.SavePic(path.c_str()), 1);
    return ReadAll(path);
  }
  // The sample as a saved display reads back: its first save settles the head's zoom flags.
  std::unique_ptr<CVGGraph> Sample() {
    auto graph = BuildSampleDisplay();
    Saved(*graph);
    return graph;
  }
  // The index is the object's position at the moment of the call, which shifts as soon as
  // something before it is taken out.
  CBaseObj* WorkObject(CVGGraph& graph, int i) {
    return static_cast<CBaseObj*>(graph.GetWorkLayer()->GetObjects()->GetNth(i));
  }
  TempRoot root_;
  int saves_ = 0;
};

TEST_F(ObjectPlaceTest, TakingOutAndPuttingBackInReverseOrderRestoresTheFileByteForByte) {
  // Index lists into the work layer, taken front to back in the given order.
  const std::vector<std::vector<int>> orders = {{0}, {8}, {3, 0, 5}, {0, 1, 2}, {8, 7, 6, 5, 4, 3, 2, 1, 0}};
  for (const auto& order : orders) {
    auto graph = Sample();
    const Bytes before = Saved(*graph);
    const unsigned maxId = graph->GetWorkLayer()->GetMaxID();
    std::vector<CBaseObj*> objects;
    // The pointers are gathered before anything leaves the layer, since each removal shifts the
    // positions behind it.
    for (int index : order) objects.push_back(WorkObject(*graph, index));
    std::vector<CObjectPlace> places(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) ASSERT_EQ(graph->TakeOutObject(objects[i], places[i]), 1);
    // The sample's work layer starts with nine objects, so the last order empties it.
    EXPECT_EQ(graph->GetWorkLayer()->GetObjects()->GetListLen(), 9 - static_cast<int>(order.size()));
    EXPECT_EQ(graph->GetWorkLayer()->GetMaxID(), maxId) << "the counter stays while objects are out";
    // The test and the decrement share one expression because the index is unsigned; three objects
    // give 2, 1, 0.
    for (std::size_t i = objects.size(); i-- > 0;) ASSERT_EQ(graph->PutBackObject(objects[i], places[i]), 1);
    EXPECT_EQ(Saved(*graph), before) << "order starting " << order.front();
  }
}

TEST_F(ObjectPlaceTest, LinksTravelWithTheObjectAndAreFreedWithAPlaceNeverUsed) {
  auto graph = Sample();
  CBaseObj* first = WorkObject(*graph, 0);
  CFeatureLayer* work = graph->GetWorkLayer();
  const int hotLinks = work->GetHotLinkList()->GetListLen();
  {
    // The inner block ends the life of the place while it still holds both links.
    CObjectPlace place;
    ASSERT_EQ(graph->TakeOutObject(first, place), 1);
    EXPECT_EQ(place.HotLinkCount(), 1);
    EXPECT_EQ(place.ScriptLinkCount(), 1);
    EXPECT_EQ(work->GetHotLinkList()->GetListLen(), hotLinks - 1);
    EXPECT_EQ(graph->GetOneScriptLink(first->GetFeatureType(), first->GetObjectID()), nullptr);
    first->Delete();  // the place frees the links it still holds
  }
  // A second sample, because the first has lost its object for good.
  auto other = Sample();
  CBaseObj* again = WorkObject(*other, 0);
  CObjectPlace place;
  ASSERT_EQ(other->TakeOutObject(again, place), 1);
  ASSERT_EQ(other->PutBackObject(again, place), 1);
  CHotLink* link = other->GetWorkLayer()->GetOneHotLink(again->GetFeatureType(), again->GetObjectID(), 1);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetAttachObj(), again);
  EXPECT_FALSE(place.IsHeld());
}

TEST_F(ObjectPlaceTest, ObjectsOfOtherLayersAndRefusals) {
  auto graph = Sample();
  const Bytes before = Saved(*graph);
  CFeatureLayer* typed = graph->GetFeatureLayer(kSampleTypedFeature);
  CFeatureLayer* inner = graph->GetFeatureLayer(kSampleGroupFeature);
  auto* device = static_cast<CBaseObj*>(typed->GetObjects()->GetNth(0));
  // An object in the layer of a group, to show that the search also reaches layers inside groups.
  auto* grouped = static_cast<CBaseObj*>(inner->GetObjects()->GetNth(0));
  EXPECT_EQ(graph->FindObjectLayer(device), typed);
  EXPECT_EQ(graph->FindObjectLayer(grouped), inner);

  CObjectPlace devicePlace, groupedPlace, none;
  ASSERT_EQ(graph->TakeOutObject(device, devicePlace), 1);
  ASSERT_EQ(graph->TakeOutObject(grouped, groupedPlace), 1);
  // The device is already out, so a second removal fails and leaves the new place empty.
  EXPECT_EQ(graph->TakeOutObject(device, none), 0) << "an object no layer holds";
  EXPECT_FALSE(none.IsHeld());
  EXPECT_EQ(graph->GetWorkLayer()->PutBackObject(device, devicePlace), 0) << "another layer's place";
  auto stranger = Sample();
  // The stranger is built the same way and has matching layers, but the place belongs to one
  // particular graph.
  EXPECT_EQ(stranger->PutBackObject(device, devicePlace), 0) << "a place of another document";
  ASSERT_EQ(graph->PutBackObject(grouped, groupedPlace), 1);
  ASSERT_EQ(graph->PutBackObject(device, devicePlace), 1);
  EXPECT_EQ(graph->PutBackObject(device, devicePlace), 0) << "a place is used once";
  // The refused calls must have changed nothing, or the file would differ here.
  EXPECT_EQ(Saved(*graph), before);
}

// Links are found by feature type and id, so two objects with one id share them. The links must
// stay while one of the two is still in the layer.
TEST_F(ObjectPlaceTest, RepeatedIdsLeaveTheLinksToTheObjectThatStaysAndTheCounterRisesAboveAPutBackId) {
  auto graph = Sample();
  CFeatureLayer* work = graph->GetWorkLayer();
  CBaseObj* first = WorkObject(*graph, 0);
  CBaseObj* twin = WorkObject(*graph, 1);
  twin->SetObjectID(first->GetObjectID());  // as older files have them
  CObjectPlace place;
  ASSERT_EQ(graph->TakeOutObject(twin, place), 1);
  EXPECT_EQ(place.HotLinkCount(), 0);
  EXPECT_NE(work->GetOneHotLink(first->GetFeatureType(), first->GetObjectID(), 1), nullptr);
  // With a counter of 20 the twin would get id 25, and putting it back must raise the counter to
  // 26.
  twin->SetObjectID(work->GetMaxID() + 5);
  ASSERT_EQ(graph->PutBackObject(twin, place), 1);
  // The position comes from the place, so the changed id doesn't move the object.
  EXPECT_EQ(WorkObject(*graph, 1), twin);
  EXPECT_EQ(work->GetMaxID(), twin->GetObjectID() + 1);
  EXPECT_EQ(work->FindObject(twin->GetObjectID()), twin);
}

}  // namespace
