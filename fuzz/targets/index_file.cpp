// The file-backed indexes of old displays: the input is a 32-bit little-endian length, that many
// bytes of index file, and the object file after them. Both the grid and the quad tree read the
// pair, then every object is read, drawn once and box-selected, so damaged counts, positions and
// coordinates reach every reader of these files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display_canvas.h"
#include "fuzz_support.h"
#include "graph/Grid.h"
#include "graph/VGQuadTree.h"

namespace {

// A folder of this process for the two files, removed when the process ends.
struct InputFolder {
  InputFolder() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz-index-" + std::to_string(::getpid());
    ::mkdir(path.c_str(), 0700);
  }
  ~InputFolder() { ::rmdir(path.c_str()); }
  std::string path;
};

const std::string& Folder() {
  static InputFolder folder;
  return folder.path;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  if (size < 4) return 0;
  std::size_t indexSize = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::size_t>(data[3]) << 24);
  if (indexSize > size - 4) indexSize = size - 4;
  const std::string index = Folder() + "/fz.vx", objects = Folder() + "/fz.blk";
  WriteFile(index, data + 4, indexSize);
  WriteFile(objects, data + 4 + indexSize, size - 4 - indexSize);

  CRgn rgn;
  rgn.CreateRectRgn(0, 0, fuzz::DisplayCanvas::kSize, fuzz::DisplayCanvas::kSize);
  {
    Grid grid;
    grid.SetName("fz");
    grid.SetFolder(Folder());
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
    tree.SetFolder(Folder());
    CFRect extent(0, 0, fuzz::DisplayCanvas::kSize, fuzz::DisplayCanvas::kSize);
    tree.Init(extent);
    if (tree.Load()) {
      if (canvas->ready) tree.Draw(&canvas->dc, &canvas->driver, rgn);
      std::vector<CBaseObj*> all;
      tree.CollectObjects(all);
      tree.GetObjectCount();
    }
  }
  std::remove(index.c_str());
  std::remove(objects.c_str());
  return 0;
}
