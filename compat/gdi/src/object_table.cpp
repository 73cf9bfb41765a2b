/*
 * Keeps one process-wide set of GDI object addresses, where an object's address is also its
 * handle. RegisterObject enters a new object, and FindObject turns a handle back into an object
 * only while its address is in the set. DeleteHandle marks the object deleted and drops one
 * reference through Release; the last Release takes it out of the set and frees it, so an object
 * still referenced elsewhere outlives its handle. Stock objects are built once on first use and
 * skip the counting. One mutex guards the set, the live count, the reference counts and the
 * deleted marks.
 */
#include "gdi_objects.h"

#include "compat/gdi/device.h"
#include "compat/gbk.h"

#include <mutex>
#include <unordered_set>

namespace compat::gdi {

namespace {

std::mutex& TableMutex() {
  static std::mutex m;
  return m;
}

std::unordered_set<const void*>& Table() {
  static auto* table = new std::unordered_set<const void*>();  // outlives every static destructor
  return *table;
}

// Registered objects not yet freed, stock ones left out; read and changed under TableMutex. A
// deleted object that is still referenced counts until its last Release.
size_t g_liveCount = 0;

}  // namespace

void* RegisterObject(GdiObject* object) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Table().insert(object);
  // The stock mark must be set before this call: Release ignores stock objects, so one counted
  // here by mistake would never be subtracted.
  if (!object->stock) ++g_liveCount;
  return object;
}

// The result carries no reference of its own, so code that keeps the pointer needs AddRef.
GdiObject* FindObject(const void* handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(TableMutex());
  // Membership is tested before the cast, because the memory behind a stale handle may already be
  // freed.
  if (!Table().count(handle)) return nullptr;
  auto* o = static_cast<GdiObject*>(const_cast<void*>(handle));
  return o->deleted ? nullptr : o;
}

void AddRef(GdiObject* object) {
  if (!object || object->stock) return;
  std::lock_guard<std::mutex> lock(TableMutex());
  ++object->refs;
}

void Release(GdiObject* object) {
  if (!object || object->stock) return;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    if (--object->refs > 0) return;
    Table().erase(object);
    --g_liveCount;
  }
  // The object has left the set by now, so its destructor can run without the mutex, which is not
  // recursive.
  delete object;
}

bool DeleteHandle(const void* handle) {
  GdiObject* o = nullptr;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    if (!handle || !Table().count(handle)) return false;
    o = static_cast<GdiObject*>(const_cast<void*>(handle));
    if (o->stock) return true;  // stock objects are never deleted
    if (o->deleted) return false;
    // From here FindObject hides the object and a second delete returns false, even while other
    // references keep it alive.
    o->deleted = true;
  }
  // Release locks the same mutex, so it must come after the block above has ended.
  Release(o);
  return true;
}

namespace {

GdiObject* MakeBrush(UINT style, COLORREF color) {
  auto* b = new BrushObj();
  b->style = style;
  b->color = color;
  return b;
}

GdiObject* MakePen(UINT style, COLORREF color) {
  auto* p = new PenObj();
  p->style = style;
  p->color = color;
  return p;
}

GdiObject* MakeFont(int height, int weight, BYTE charset, BYTE pitch, const char* face) {
  auto* f = new FontObj();
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfCharSet = charset;
  f->lf.lfPitchAndFamily = pitch;
  gbk::CopyToField(f->lf.lfFaceName, sizeof f->lf.lfFaceName, face);
  return f;
}

GdiObject* MakePalette() {
  auto* p = new PaletteObj();
  // The twenty reserved colours of the default palette.
  static const BYTE kColors[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  for (const auto& c : kColors) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  return p;
}

GdiObject* MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return MakeBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return MakeBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return MakeBrush(BS_NULL, 0);
    case DC_BRUSH: return MakeBrush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN: return MakePen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return MakePen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return MakePen(PS_NULL, 0);
    case DC_PEN: return MakePen(PS_SOLID, RGB(0, 0, 0));
    case SYSTEM_FONT: return MakeFont(16, FW_BOLD, GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS, "System");
    case DEVICE_DEFAULT_FONT: return MakeFont(16, FW_NORMAL, GB2312_CHARSET, VARIABLE_PITCH, "宋体");
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return MakeFont(16, FW_NORMAL, GB2312_CHARSET, FIXED_PITCH | FF_MODERN, "新宋体");
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT: return MakeFont(-12, FW_NORMAL, GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS, "宋体");
    case DEFAULT_PALETTE: return MakePalette();
    default: return nullptr;
  }
}

}  // namespace

GdiObject* StockObject(int index) {
  static GdiObject* stock[20] = {};
  static std::once_flag once;
  // Indexes MakeStock does not know stay null in the array and are not registered.
  std::call_once(once, [] {
    for (int i = 0; i < 20; ++i) {
      stock[i] = MakeStock(i);
      if (stock[i]) {
        stock[i]->stock = true;
        RegisterObject(stock[i]);
      }
    }
  });
  return (index >= 0 && index < 20) ? stock[index] : nullptr;
}

BitmapObj* StockBitmap() {
  // The static's initialiser runs once, even with several threads calling, so every caller shares
  // this one-pixel monochrome bitmap.
  static BitmapObj* bitmap = [] {
    auto* b = new BitmapObj();
    b->stock = true;
    b->bitsPixel = 1;
    b->surface = std::make_unique<PixelSurface>(1, 1, 0);
    RegisterObject(b);
    return b;
  }();
  return bitmap;
}

}  // namespace compat::gdi

namespace compat {

size_t LiveGdiObjectCount() {
  std::lock_guard<std::mutex> lock(gdi::TableMutex());
  return gdi::g_liveCount;
}

}  // namespace compat
