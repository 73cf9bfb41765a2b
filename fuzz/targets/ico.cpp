// ICO files: every image the icon reader finds, drawn once.
#include "afxgdi.h"
#include "fuzz_support.h"

#include <cstdint>

// Puts the input on disk, since ExtractIcon takes a path, and draws at most four images, index 0
// to 3, over each other on one small surface.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputFile file(data, size, ".ico");
  compat::PixelSurface surface(32, 32, 0);
  HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 32, 32});
  for (UINT index = 0; index < 4; ++index) {
    HICON icon = ExtractIcon(nullptr, file.Path(), index);
    if (!icon) break;
    DrawIcon(dc, 0, 0, icon);
    DestroyIcon(icon);
  }
  DeleteDC(dc);
  return 0;
}
