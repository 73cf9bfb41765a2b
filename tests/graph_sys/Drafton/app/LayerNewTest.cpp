// A new layer's feature type, name and colour.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "Drafton/LayerNew.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"
#include "gtest/gtest.h"

namespace {

// A display whose feature layers have exactly the given types.
void FillTypes(CVGGraph& graph, const std::vector<int>& types) {
  for (int type : types) {
    // The suffix is the number of feature layers before this one is added, so even a repeated type
    // gets a distinct name: type 3 added to a display of two layers becomes "层3_2".
    const std::string name = "层" + std::to_string(type) + "_" + std::to_string(graph.GetAllFeatureLayers()->GetListLen());
    graph.AddLayer(name.c_str(), LAYER_TYPE_FEATURE, type, 0);
  }
}

std::vector<int> Types(CVGGraph& graph) {
  std::vector<int> types;
  CEasyList* layers = graph.GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i)
    types.push_back(static_cast<int>(static_cast<CFeatureLayer*>(layers->GetNth(i))->GetFeatureType()));
  return types;
}

TEST(LayerNewTest, TheSmallestFreeTypeUpToThirtyTwoLayers) {
  std::vector<int> all32;
  for (int t = 0; t < 32; ++t) all32.push_back(t);
  std::vector<int> all33 = all32;
  all33.push_back(40);
  std::vector<int> gap = all32;
  gap.erase(gap.begin() + 17);
  // The layer count sets the limit, not the type number: types 0 to 31 still yield 32, but a 33rd
  // layer of type 40 yields -1 although 32 is free. Without 17, the gap case holds 31 layers and
  // yields 17.
  struct Case {
    std::vector<int> types;
    int expected;
  } cases[] = {{{}, 0}, {{1, 3}, 0}, {{0, 1, 3}, 2}, {gap, 17}, {all32, 32}, {all33, -1}};
  for (const Case& c : cases) {
    CVGGraph graph;
    // A new display must start without feature layers, or its own types would shift the smallest
    // free one.
    ASSERT_TRUE(Types(graph).empty());
    FillTypes(graph, c.types);
    ASSERT_EQ(Types(graph), c.types);
    EXPECT_EQ(drafton::NewLayerFeatureType(&graph), c.expected) << c.types.size();
  }
  EXPECT_EQ(drafton::NewLayerFeatureType(nullptr), -1);
}

TEST(LayerNewTest, TypesZeroOneAndThreeInUseGiveTwoAndItsName) {
  CVGGraph graph;
  FillTypes(graph, {0, 1, 3});
  EXPECT_EQ(drafton::NewLayerFeatureType(&graph), 2);
  EXPECT_EQ(drafton::NewLayerName(&graph, 2), "New Layer 2");
  // A layer already named so: the new one gets a name of its own.
  graph.AddLayer("New Layer 2", LAYER_TYPE_FEATURE, 9, 0);
  // The suffix counts from 2 and skips names already taken, so the next call gives (3).
  EXPECT_EQ(drafton::NewLayerName(&graph, 2), "New Layer 2 (2)");
  graph.AddLayer("New Layer 2 (2)", LAYER_TYPE_FEATURE, 10, 0);
  EXPECT_EQ(drafton::NewLayerName(&graph, 2), "New Layer 2 (3)");
}

TEST(LayerNewTest, ColourChannelsStayWithinAByteForAnyDraw) {
  // The expected values fit taking the low 15 bits of a draw and scaling them by 255/32767,
  // rounded down: 16384 gives 127.5, hence 127; 0x8000 has no low bits set and gives 0.
  struct Case {
    int draw;
    int channel;
  } cases[] = {{0, 0}, {32767, 255}, {16384, 127}, {RAND_MAX, 255}, {INT_MAX, 255}, {0x8000, 0}, {0x18000 + 32767, 255}};
  for (const Case& c : cases) {
    const COLORREF colour = drafton::NewLayerColour([&] { return c.draw; });
    EXPECT_EQ(colour, RGB(c.channel, c.channel, c.channel)) << c.draw;
  }
  int n = 0;
  // Unequal draws show the order red, green, blue; the array has just three entries, so a fourth
  // draw would read past its end.
  const int draws[] = {32767, 0, 16384};
  EXPECT_EQ(drafton::NewLayerColour([&] { return draws[n++]; }), RGB(255, 0, 127));
}

}  // namespace
