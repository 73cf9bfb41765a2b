// Opening a 10,000-object display (rectangles, ellipses, polylines and texts over three feature
// layers, one inside a group) against reading the same file's bytes into memory in one read, and
// saving it against writing the same bytes in one write. Each run reports the ratios
// "open_ratio" (open time / read time) and "save_ratio" (save time / write time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "graph/Ellipse.h"
#include "graph/FeatureLayer.h"
#include "graph/GroupLayer.h"
#include "graph/PolyLine.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"

namespace {

// Builds one display in memory, saves it to a folder under the system's temporary directory, and
// uses that file for the timings. Each iteration opens the file into a new graph, reads its raw
// bytes, saves the graph back over the same file, and writes the raw bytes to a second file. The
// four steps depend on that order: the save needs the opened graph, and the write needs the buffer
// filled by the read. Sums over all iterations become the ratios.
constexpr int kObjects = 10000;

// The shape follows i % 4 and the feature type i % 3, so the mix repeats every 12 objects. For i =
// 5 that gives an ellipse of type 301.
void BuildDisplay(CVGGraph& graph) {
  graph.NewPic(99, nullptr);
  graph.AddLayer("work", LAYER_TYPE_FEATURE, 0, 0);
  graph.AddLayer("devices", LAYER_TYPE_FEATURE, 300, 0);
  graph.AddLayer("group", LAYER_TYPE_GROUP, 0, 0);
  // The group can only be looked up by name once the graph has added it, so its inner layer is put
  // in afterwards.
  auto* group = static_cast<CGroupLayer*>(graph.GetLayer("group"));
  group->AddLayer(new CFeatureLayer("inner", 301));
  group->AttachMap(&graph);
  graph.SetWorkLayer("work");
  // The fixed seed gives the same positions in every run, so results can be compared.
  std::mt19937 random(4242);
  for (int i = 0; i < kObjects; ++i) {
    const double x = random() % 10000;
    const double y = random() % 10000;
    CBaseObj* obj;
    switch (i % 4) {
      case 0: obj = new CRectObj(FRECT{x, y, x + 20, y + 10}); break;
      case 1: obj = new CEllipse(CFRect(x, y, x + 15, y + 15)); break;
      case 2: {
        auto* line = new CPolyLine();
        FPOINT points[3] = {{x, y}, {x + 10, y + 30}, {x + 40, y}};
        line->SetLineData(points, 3);
        obj = line;
        break;
      }
      default: {
        auto* text = new CTextObj(CFRect(x, y, x + 60, y + 20));
        text->SetText("开关");
        obj = text;
        break;
      }
    }
    // The types 300 and 301 match the numbers given to the "devices" and "inner" layers above.
    obj->SetFeatureType(i % 3 == 0 ? 0 : (i % 3 == 1 ? 300 : 301));
    // A refused object still belongs to this function and has to be released here.
    if (!graph.AddAObject(obj)) obj->Delete();
  }
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void OpenAndSave(benchmark::State& state) {
  const std::string folder = (std::filesystem::temp_directory_path() / "display-bench").string();
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/big.svm";
  const std::string copy = folder + "/copy.bin";
  CVGGraph source;
  BuildDisplay(source);
  if (!source.SavePic(path.c_str())) {
    state.SkipWithError("save failed");
    return;
  }
  double open = 0, read = 0, save = 0, write = 0;
  // Sized once, from the first save; the read below takes at most this many bytes, even if a later
  // save changes the file's length.
  std::vector<char> bytes(std::filesystem::file_size(path));
  for (auto _ : state) {
    // A new graph for each iteration keeps earlier contents out of the open, and its construction
    // and destruction fall outside the timed spans.
    CVGGraph graph;
    auto start = std::chrono::steady_clock::now();
    const int opened = graph.OpenPic(path.c_str());
    const double openOnce = Seconds(start);
    open += openOnce;
    benchmark::DoNotOptimize(opened);

    start = std::chrono::steady_clock::now();
    FILE* in = std::fopen(path.c_str(), "rb");
    const std::size_t got = in ? std::fread(bytes.data(), 1, bytes.size(), in) : 0;
    if (in) std::fclose(in);
    read += Seconds(start);
    benchmark::DoNotOptimize(got);

    start = std::chrono::steady_clock::now();
    // Overwrites the file that the next iteration opens.
    const int saved = graph.SavePic(path.c_str());
    const double saveOnce = Seconds(start);
    save += saveOnce;
    benchmark::DoNotOptimize(saved);

    start = std::chrono::steady_clock::now();
    FILE* out = std::fopen(copy.c_str(), "wb");
    if (out) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    write += Seconds(start);
    // Only the display library's work counts as the iteration's time; the raw read and write
    // appear in the counters alone.
    state.SetIterationTime(openOnce + saveOnce);
  }
  state.counters["open_ratio"] = read > 0 ? open / read : 0;
  state.counters["save_ratio"] = write > 0 ? save / write : 0;
  state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
  const double runs = static_cast<double>(state.iterations());
  state.counters["open_ms"] = runs > 0 ? open * 1000 / runs : 0;
  state.counters["read_ms"] = runs > 0 ? read * 1000 / runs : 0;
  std::filesystem::remove_all(folder);
}

BENCHMARK(OpenAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
