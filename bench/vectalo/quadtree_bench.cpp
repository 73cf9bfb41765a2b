// Box queries on the quad tree of a 10,000-object feature layer (mixed sizes) against a linear
// scan of the same objects, with boxes of 1 % to 25 % of the layer's extent. Both give the objects
// whose rectangles meet the box; each run times both over the same boxes and reports the ratio
// (linear time / tree time) as the counter "speedup".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "graph/FeatureLayer.h"
#include "graph/QuadTree.h"
#include "graph/RectObj.h"

namespace {

constexpr int kObjects = 10000;
constexpr double kExtent = 100000;

int ComparePositions(const void* a, const void* b) {
  const int pa = QuadPosition(*static_cast<void* const*>(a));
  const int pb = QuadPosition(*static_cast<void* const*>(b));
  return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// A layer of mostly small symbols, some mid-sized boxes and a few long lines across the display.
CFeatureLayer* MakeLayer() {
  auto* layer = new CFeatureLayer("bench", 7);
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> place(0, kExtent);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < kObjects; ++i) {
    const double kind = unit(random);
    const double w = kind < 0.8 ? 20 + 200 * unit(random) : (kind < 0.98 ? 500 + 3000 * unit(random) : 40000 * unit(random));
    const double h = kind < 0.98 ? w * (0.5 + unit(random)) : 10;
    const double l = place(random);
    const double t = place(random);
    layer->AddAObject(new CRectObj(FRECT{l, t, l + w, t + h}));
  }
  layer->SetEditable(0);  // builds the tree
  return layer;
}

std::vector<CFRect> MakeBoxes(double fraction, int count) {
  std::mt19937 random(777);
  const double side = kExtent * fraction;
  std::uniform_real_distribution<double> place(0, kExtent - side);
  std::vector<CFRect> boxes;
  for (int i = 0; i < count; ++i) {
    const double l = place(random);
    const double t = place(random);
    boxes.emplace_back(l, t, l + side, t + side);
  }
  return boxes;
}

std::size_t TreeQuery(CFeatureLayer* layer, CFRect box) {
  CEasyList* entries = layer->GetQuadTree()->SearchAll(box);
  entries->Sort(&ComparePositions);
  const CEasyList* objects = layer->GetObjects();
  std::size_t hits = 0;
  for (int i = 0; i < entries->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(QuadPosition(entries->GetNth(i))));
    CFRect area = box;
    CFRect extent = obj->GetPosition(0);
    hits += extent.Overlaps(&area) ? 1 : 0;
  }
  delete entries;
  return hits;
}

std::size_t LinearQuery(CFeatureLayer* layer, CFRect box) {
  const CEasyList* objects = layer->GetObjects();
  std::size_t hits = 0;
  for (int i = 0; i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    CFRect area = box;
    CFRect extent = obj->GetPosition(0);
    hits += extent.Overlaps(&area) ? 1 : 0;
  }
  return hits;
}

void BoxQueries(benchmark::State& state) {
  static CFeatureLayer* layer = MakeLayer();
  const double fraction = static_cast<double>(state.range(0)) / 100.0;
  const std::vector<CFRect> boxes = MakeBoxes(fraction, 50);
  using Clock = std::chrono::steady_clock;
  double treeSeconds = 0;
  double linearSeconds = 0;
  std::size_t hits = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::size_t treeHits = 0;
    for (const CFRect& box : boxes) treeHits += TreeQuery(layer, box);
    const auto t1 = Clock::now();
    std::size_t linearHits = 0;
    for (const CFRect& box : boxes) linearHits += LinearQuery(layer, box);
    const auto t2 = Clock::now();
    if (treeHits != linearHits) {
      state.SkipWithError("the tree and the scan found different objects");
      break;
    }
    hits = treeHits;
    const double tree = std::chrono::duration<double>(t1 - t0).count();
    treeSeconds += tree;
    linearSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(tree);
  }
  const double queries = static_cast<double>(state.iterations()) * static_cast<double>(boxes.size());
  state.counters["tree_us"] = queries > 0 ? treeSeconds / queries * 1e6 : 0;
  state.counters["linear_us"] = queries > 0 ? linearSeconds / queries * 1e6 : 0;
  state.counters["speedup"] = treeSeconds > 0 ? linearSeconds / treeSeconds : 0;
  state.counters["hits_per_box"] = static_cast<double>(hits) / static_cast<double>(boxes.size());
}

}  // namespace

// The box's side as a percentage of the extent's side.
BENCHMARK(BoxQueries)->Arg(1)->Arg(5)->Arg(10)->Arg(25)->UseManualTime()->Unit(benchmark::kMicrosecond);
