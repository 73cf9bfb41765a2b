// Displays of the oldest layout with the index files of their layers, as the document opens them
// from the display's folder: the input is five parts (fuzz::SplitParts): the display file, the
// index and object files of layer "grid" (grid.vx, grid.blk) and those of layer "tree" (tree.vx,
// tree.blk). The document is opened, drawn on a small canvas, box-selected in every layer, saved as
// a current display and that file opened and drawn again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "EasyList.h"
#include "display_canvas.h"
#include "fuzz_support.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"

namespace {

// A folder of this process for the display and its index files, emptied before each input.
struct DisplayFolder {
  DisplayFolder() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz-display-" + std::to_string(::getpid());
    ::mkdir(path.c_str(), 0700);
  }
  ~DisplayFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  void Clear() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
      std::filesystem::remove_all(entry.path(), error);
  }
  void Write(const char* name, const std::string& bytes) const {
    if (std::FILE* f = std::fopen((path + "/" + name).c_str(), "wb")) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  std::string path;
};

const DisplayFolder& Folder() {
  static DisplayFolder folder;
  return folder;
}

void DrawAndSelect(CVGGraph& graph, fuzz::DisplayCanvas* canvas) {
  if (canvas->ready) {
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, fuzz::DisplayCanvas::kSize, fuzz::DisplayCanvas::kSize);
    graph.DrawPic(&canvas->dc, &canvas->driver, rgn);
  }
  for (const char* name : {"grid", "tree"}) {
    auto* layer = dynamic_cast<CFeatureLayer*>(graph.GetLayer(name));
    if (!layer) continue;
    layer->getObjectCount();
    CFRect box(-1e6, -1e6, 1e6, 1e6);
    std::unique_ptr<CEasyList> picked(layer->BoxSelect(box, 1, 0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  const DisplayFolder& folder = Folder();
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 5);
  folder.Clear();
  folder.Write("fz.svm", parts[0]);
  folder.Write("grid.vx", parts[1]);
  folder.Write("grid.blk", parts[2]);
  folder.Write("tree.vx", parts[3]);
  folder.Write("tree.blk", parts[4]);
  const std::string saved = folder.path + "/saved.svm";
  {
    CVGGraph graph;
    if (graph.OpenPic((folder.path + "/fz.svm").c_str()) == OPENPIC_OK) {
      DrawAndSelect(graph, canvas);
      graph.SavePic(saved.c_str());
    }
    graph.ClosePic();
  }
  {
    CVGGraph graph;
    if (graph.OpenPic(saved.c_str()) == OPENPIC_OK) DrawAndSelect(graph, canvas);
    graph.ClosePic();
  }
  folder.Clear();
  return 0;
}
