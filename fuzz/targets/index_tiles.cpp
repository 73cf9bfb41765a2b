// Tile files of the file-backed indexes of old displays, and the indexes saved anew. The input is
// that of index_file (a 32-bit little-endian length, that many bytes of index file, the object
// file after them). The grid and the quad tree read the pair; every object they hold is taken out
// and filed again, so its cell or node is changed and goes to a tile; the tiles are written, the
// objects dropped and read back from the tiles, drawn and selected; then the index is saved anew
// and read again by a fresh index. Tiles are written and read by the index itself, so whatever
// damaged objects the files held reach the tile writer and reader this way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "EasyList.h"
#include "display_canvas.h"
#include "fuzz_support.h"
#include "graph/BaseObj.h"
#include "graph/Grid.h"
#include "graph/VGQuadTree.h"

namespace {

constexpr std::size_t kMaxMoved = 64;

const fuzz::InputFolder& Folder() {
  static const fuzz::InputFolder folder("tiles");
  return folder;
}

void DrawGrid(Grid& grid, fuzz::DisplayCanvas* canvas, CRgn& rgn) {
  if (canvas->ready) grid.Draw(&canvas->dc, &canvas->driver, rgn);
  delete grid.BoxSelect(grid._mapRect, 0);
}

void GridTiles(fuzz::DisplayCanvas* canvas, CRgn& rgn) {
  const std::string folder = Folder().Path();
  {
    Grid grid;
    grid.SetName("fz");
    grid.SetFolder(folder);
    if (!grid.Load()) return;
    // One object at a time, collected afresh: taking one out also drops loaded objects of its id.
    for (std::size_t i = 0; i < kMaxMoved; ++i) {
      std::vector<CBaseObj*> all;
      grid.CollectObjects(all);
      if (i >= all.size()) break;
      // An object the index gives back is the caller's again, and filed anew.
      if (!grid.RemoveObject(all[i])) continue;
      if (!grid.AddObject(all[i])) all[i]->Delete();
    }
    std::vector<GridCell*> cells;
    grid.CollectCells(cells);
    for (GridCell* cell : cells) {
      cell->SaveTile();
      cell->Unload(UINT32_MAX);
      cell->LoadObjects(0);
      std::string block;
      cell->GetObjectData(block);
    }
    DrawGrid(grid, canvas, rgn);
    grid.Save();
  }
  Grid again;
  again.SetName("fz");
  again.SetFolder(folder);
  if (again.Load()) {
    DrawGrid(again, canvas, rgn);
    std::vector<CBaseObj*> all;
    again.CollectObjects(all);
  }
}

void TreeTiles(fuzz::DisplayCanvas* canvas, CRgn& rgn) {
  const std::string folder = Folder().Path();
  CFRect extent(0, 0, fuzz::DisplayCanvas::kSize, fuzz::DisplayCanvas::kSize);
  {
    VGQuadTree tree;
    tree.SetName("fz");
    tree.SetFolder(folder);
    tree.Init(extent);
    if (!tree.Load()) return;
    for (std::size_t i = 0; i < kMaxMoved; ++i) {
      std::vector<CBaseObj*> all;
      tree.CollectObjects(all);
      if (i >= all.size()) break;
      if (!tree.RemoveObject(all[i])) continue;
      tree.AddObject(all[i], nullptr);
    }
    CFRect whole = tree.GetExtent();
    CEasyList nodes;
    tree.FindNodes(whole, nodes);
    for (int i = 0; i < nodes.GetListLen(); ++i) {
      auto* node = static_cast<VGQuad*>(nodes.GetNth(i));
      if (!node) continue;
      node->SaveTile();
      node->Unload();
      node->EnsureLoaded();
      std::string block;
      node->GetObjectData(block);
    }
    nodes.DelAll(nullptr);
    if (canvas->ready) tree.Draw(&canvas->dc, &canvas->driver, rgn);
    delete tree.BoxSelect(whole, 0);
    tree.Save();
  }
  VGQuadTree again;
  again.SetName("fz");
  again.SetFolder(folder);
  again.Init(extent);
  if (again.Load()) {
    if (canvas->ready) again.Draw(&canvas->dc, &canvas->driver, rgn);
    std::vector<CBaseObj*> all;
    again.CollectObjects(all);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  if (size < 4) return 0;
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, fuzz::DisplayCanvas::kSize, fuzz::DisplayCanvas::kSize);
  for (auto run : {GridTiles, TreeTiles}) {
    Folder().Clear();
    Folder().Write("fz.vx", parts[0].data(), parts[0].size());
    Folder().Write("fz.blk", parts[1].data(), parts[1].size());
    run(canvas, rgn);
  }
  Folder().Clear();
  return 0;
}
