// Bitmaps from BMP files and from bitmaps registered in place of module resources.
#include "bitmap_make.h"
#include "dc.h"
#include "paint.h"

#include "compat/gdi/bitmap_functions.h"
#include "compat/gdi/mapped_bitmap.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/gdi/icons.h"
#include "compat/res/resources.h"

#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

using namespace compat::gdi;

namespace {

// Guards the map of registered bitmaps, which holds the undecoded bytes; decoding happens anew on
// each load.
std::mutex g_resourceMutex;
std::map<std::string, std::string>& Resources() {
  static auto* resources = new std::map<std::string, std::string>();
  return *resources;
}

// Numbers and names share one map: id 101 becomes "#101", while names are upper-cased so that
// lookups ignore case.
std::string ResourceKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return gbk::ToUpper(name);
}

void Register(const std::string& key, const void* bytes, size_t size) {
  if (!bytes) return;
  std::lock_guard<std::mutex> lock(g_resourceMutex);
  // The bytes are copied, so the caller's buffer may go away afterwards. Registering the same key
  // again replaces the earlier bytes.
  Resources()[key].assign(static_cast<const char*>(bytes), size);
}

// A BMP file (or a packed DIB without its file header) decoded; false when damaged.
bool DecodeBmp(const std::string& bytes, DibFormat& format, std::unique_ptr<compat::PixelSurface>& image) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  size_t size = bytes.size();
  // bitsAt of 0 stands for not stated, which is the case for a packed DIB and for a file header
  // whose offset is 0.
  size_t headerAt = 0, bitsAt = 0;
  if (size >= sizeof(BITMAPFILEHEADER) && p[0] == 'B' && p[1] == 'M') {
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, p, sizeof fh);
    headerAt = sizeof(BITMAPFILEHEADER);
    bitsAt = fh.bfOffBits;
  }
  if (!ParseDibHeader(p + headerAt, size - headerAt, format)) return false;
  // With no stated offset the pixels are taken to start right after the headerBytes that
  // ParseDibHeader worked out.
  if (bitsAt == 0) bitsAt = headerAt + format.headerBytes;
  // The order matters: the subtraction is unsigned and would wrap round if bitsAt were larger than
  // size.
  if (bitsAt > size || size - bitsAt < format.ImageBytes()) return false;
  image = DecodeDib(format, p + bitsAt);
  return true;
}

}  // namespace

namespace compat {

void RegisterBitmapResource(UINT id, const void* bmpBytes, std::size_t size) {
  Register(ResourceKey(MAKEINTRESOURCE(id)), bmpBytes, size);
}

void RegisterBitmapResource(const char* name, const void* bmpBytes, std::size_t size) {
  if (name) Register(ResourceKey(name), bmpBytes, size);
}

}  // namespace compat

HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name) return nullptr;
  // Icons and cursors from resources go to LoadIcon. With LR_LOADFROMFILE they fall to the next
  // test and give null, as only bitmaps are read from files here.
  if ((type == IMAGE_ICON || type == IMAGE_CURSOR) && !(flags & LR_LOADFROMFILE)) return LoadIcon(instance, name);
  if (type != IMAGE_BITMAP) return nullptr;
  std::string bytes;
  // Module resources first (compat/res's chain), then what RegisterBitmapResource holds.
  const compat::res::ImageResource* resource = nullptr;
  if (flags & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name) || !compat::ReadWholeFile(name, bytes)) return nullptr;
  } else if ((resource = compat::res::FindBitmap(compat::res::ResName(name), instance)) != nullptr) {
    bytes = resource->bytes;
  } else {
    std::lock_guard<std::mutex> lock(g_resourceMutex);
    auto it = Resources().find(ResourceKey(name));
    if (it == Resources().end()) return nullptr;
    // Copied while the lock is held, so that decoding and scaling can run without it.
    bytes = it->second;
  }
  DibFormat format;
  std::unique_ptr<compat::PixelSurface> image;
  if (!DecodeBmp(bytes, format, image)) return nullptr;
  // A size of 0 or less means the image's own, for each side separately: cx 32 and cy 0 on a 16 x
  // 16 image gives 32 x 16.
  int width = cx > 0 ? cx : format.width, height = cy > 0 ? cy : format.height;
  if (width != format.width || height != format.height) image = Scaled(*image, width, height);
  // The top byte is cleared for every kind of result, so no alpha from the file survives.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image->WriteRow(y)[x] &= 0xFFFFFF;
  if (flags & LR_CREATEDIBSECTION) {
    // The section keeps the file's format apart from the new size and the removal of compression;
    // 16-bit images become 24-bit. This branch comes first, so LR_MONOCHROME has no effect
    // together with LR_CREATEDIBSECTION.
    DibFormat section = format;
    section.width = width;
    section.height = height;
    section.compression = BI_RGB;
    if (section.bitCount == 16) section.bitCount = 24;
    return NewDibSection(section, image.get(), nullptr);
  }
  if (flags & LR_MONOCHROME) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image->WriteRow(y)[x] = ToMono(image->ReadRow(y)[x]);
    return NewBitmap(std::move(image), 1);
  }
  return NewBitmap(std::move(image), 32);
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  // Zero for both sides keeps the bitmap at its own size.
  return static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

// Recolours the freshly loaded bitmap in place, so the handle returned is the one LoadBitmap made.
HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR id, UINT /*flags*/, LPCOLORMAP map, int mapSize) {
  HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(id));
  auto* loaded = Find<BitmapObj>(bitmap, ObjKind::Bitmap);
  // A failed load returns its null handle here, and a monochrome bitmap is returned without
  // mapping.
  if (loaded == nullptr || loaded->Mono()) return bitmap;
  COLORMAP buttonColours[] = {{RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
                              {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
                              {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
                              {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)}};
  // Without a usable map, black, two greys and white are replaced by the current system button
  // colours.
  if (map == nullptr || mapSize <= 0) {
    map = buttonColours;
    mapSize = static_cast<int>(std::size(buttonColours));
  }
  // Each pixel is looked up against the original colours, so one target cannot be mapped again.
  compat::PixelSurface& pixels = *loaded->surface;
  for (int y = 0; y < pixels.Height(); ++y) {
    std::uint32_t* row = pixels.WriteRow(y);
    for (int x = 0; x < pixels.Width(); ++x) {
      const std::uint32_t rgb = row[x] & 0xFFFFFF;
      for (int i = 0; i < mapSize; ++i) {
        // Both sides are compared without their top byte. The first matching entry wins, so an
        // earlier duplicate hides a later one.
        if (compat::ColorRefToPixel(map[i].from & 0xFFFFFF) == rgb) {
          row[x] = compat::ColorRefToPixel(map[i].to & 0xFFFFFF);
          break;
        }
      }
    }
  }
  return bitmap;
}
