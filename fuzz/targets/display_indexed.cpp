// Displays of the oldest layout with the index files of their layers, as the document opens them
// from the display's folder: the input is five parts (fuzz::SplitParts): the display file, the
// index and object files of layer "grid" (grid.vx, grid.blk) and those of layer "tree" (tree.vx,
// tree.blk). The document is opened, drawn on a small canvas, box-selected in every layer, saved as
// a current display and that file opened and drawn again.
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

const fuzz::InputFolder& Folder() {
  static const fuzz::InputFolder folder("display");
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
  const fuzz::InputFolder& folder = Folder();
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 5);
  folder.Clear();
  folder.Write("fz.svm", parts[0].data(), parts[0].size());
  folder.Write("grid.vx", parts[1].data(), parts[1].size());
  folder.Write("grid.blk", parts[2].data(), parts[2].size());
  folder.Write("tree.vx", parts[3].data(), parts[3].size());
  folder.Write("tree.blk", parts[4].data(), parts[4].size());
  const std::string saved = folder.Path() + "/saved.svm";
  {
    CVGGraph graph;
    if (graph.OpenPic((folder.Path() + "/fz.svm").c_str()) == OPENPIC_OK) {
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
