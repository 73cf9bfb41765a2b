// The file-backed indexes of old displays: the input is a 32-bit little-endian length, that many
// bytes of index file, and the object file after them. Both the grid and the quad tree read the
// pair, then every object is read, drawn once and box-selected, so damaged counts, positions and
// coordinates reach every reader of these files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display_canvas.h"
#include "fuzz_support.h"
#include "graph/Grid.h"
#include "graph/VGQuadTree.h"

namespace {

const fuzz::InputFolder& Folder() {
  static const fuzz::InputFolder folder("index");
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  if (size < 4) return 0;
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  Folder().Clear();
  Folder().Write("fz.vx", parts[0].data(), parts[0].size());
  Folder().Write("fz.blk", parts[1].data(), parts[1].size());

  CRgn rgn;
  rgn.CreateRectRgn(0, 0, fuzz::DisplayCanvas::kSize, fuzz::DisplayCanvas::kSize);
  {
    Grid grid;
    grid.SetName("fz");
    grid.SetFolder(Folder().Path());
    if (grid.Load()) {
      if (canvas->ready) grid.Draw(&canvas->dc, &canvas->driver, rgn);
      delete grid.BoxSelect(grid._mapRect, 0);
      std::vector<CBaseObj*> all;
      grid.CollectObjects(all);
    }
  }
  {
    VGQuadTree tree;
    tree.SetName("fz");
    tree.SetFolder(Folder().Path());
    CFRect extent(0, 0, fuzz::DisplayCanvas::kSize, fuzz::DisplayCanvas::kSize);
    tree.Init(extent);
    if (tree.Load()) {
      if (canvas->ready) tree.Draw(&canvas->dc, &canvas->driver, rgn);
      std::vector<CBaseObj*> all;
      tree.CollectObjects(all);
      tree.GetObjectCount();
    }
  }
  Folder().Clear();
  return 0;
}
