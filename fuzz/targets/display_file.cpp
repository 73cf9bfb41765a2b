// Display files: the class-version block (the writers' column tables), then display objects as a
// file holds them (shape code, then the object's part), each drawn once on a small canvas so that
// damaged geometry reaches the drawing code too.
#include "display_canvas.h"
#include "fuzz_support.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/ObjFactory.h"

#include <cstdint>
#include <memory>

namespace {

constexpr int kMaxObjects = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  std::FILE* file = fuzz::OpenStream(data, size);
  if (!file) return 0;
  if (RWClassVersionInfo(file, 0)) {
    for (int i = 0; i < kMaxObjects; ++i) {
      std::int32_t shape = 0;
      if (std::fread(&shape, sizeof shape, 1, file) != 1) break;
      std::unique_ptr<CBaseObj> object(NewPlenwickShape(shape));
      if (!object || !object->RWPicFile(file, 0)) break;
      if (canvas->ready) object->Draw(&canvas->dc, &canvas->driver);
    }
  }
  FreeClassVersionInfo();
  std::fclose(file);
  return 0;
}
