// CGdiObject and its kinds, and the temporary wrappers FromHandle hands out.
#include "compat/gdi/cdc.h"

#include "compat/gbk.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace {

// Temporary wrappers of one thread: they never own their handles. Each remembers the modal level
// it was made at, so a modal loop's idle frees what its own messages made and nothing the code that
// started the loop may still hold.
template <typename Wrapper>
struct Kept {
  std::unique_ptr<Wrapper> wrapper;
  unsigned level = 0;
};

struct TempMaps {
  std::map<HGDIOBJ, Kept<CGdiObject>> objects;
  std::map<HDC, Kept<CDC>> dcs;
  unsigned level = 0;  // modal loops running on this thread
  ~TempMaps() {
    for (auto& entry : objects) entry.second.wrapper->Detach();
    for (auto& entry : dcs) entry.second.wrapper->Detach();
  }
};

TempMaps& Temps() {
  thread_local TempMaps maps;
  return maps;
}

template <typename Map>
void DeleteFromLevel(Map& map, unsigned level) {
  for (auto it = map.begin(); it != map.end();) {
    if (it->second.level >= level) {
      it->second.wrapper->Detach();
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}

template <typename Map>
void LowerToLevel(Map& map, unsigned level) {
  for (auto& entry : map) entry.second.level = std::min(entry.second.level, level);
}

std::unique_ptr<CGdiObject> WrapperFor(HGDIOBJ object) {
  switch (GetObjectType(object)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    case OBJ_PAL: return std::make_unique<CPalette>();
    default: return std::make_unique<CGdiObject>();
  }
}

// Whether a kept wrapper is of the class the handle's object has now.
bool WrapperFits(const CGdiObject& wrapper, HGDIOBJ object) {
  switch (GetObjectType(object)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return typeid(wrapper) == typeid(CPen);
    case OBJ_BRUSH: return typeid(wrapper) == typeid(CBrush);
    case OBJ_FONT: return typeid(wrapper) == typeid(CFont);
    case OBJ_BITMAP: return typeid(wrapper) == typeid(CBitmap);
    case OBJ_REGION: return typeid(wrapper) == typeid(CRgn);
    case OBJ_PAL: return typeid(wrapper) == typeid(CPalette);
    default: return typeid(wrapper) == typeid(CGdiObject);
  }
}

}  // namespace

namespace compat {

void DeleteTempGdiObjects() {
  TempMaps& maps = Temps();
  DeleteFromLevel(maps.objects, maps.level);
  DeleteFromLevel(maps.dcs, maps.level);
}

std::size_t TempGdiObjectCount() {
  const TempMaps& maps = Temps();
  return maps.objects.size() + maps.dcs.size();
}

TempGdiObjectsScope::TempGdiObjectsScope() { ++Temps().level; }

TempGdiObjectsScope::~TempGdiObjectsScope() {
  TempMaps& maps = Temps();
  --maps.level;
  // What the loop's last messages made is the outer level's now: its idle frees it.
  LowerToLevel(maps.objects, maps.level);
  LowerToLevel(maps.dcs, maps.level);
}

}  // namespace compat

CDC* TempDcFor(HDC dc);
CDC* TempDcFor(HDC dc) {
  TempMaps& maps = Temps();
  Kept<CDC>& kept = maps.dcs[dc];
  auto& slot = kept.wrapper;
  if (!slot) {
    slot = std::make_unique<CDC>();
    kept.level = maps.level;
  }
  // A released window DC leaves its wrapper here without a handle (CWnd::ReleaseDC clears it), and
  // the next DC may come back with the same handle value: the wrapper then takes the new DC.
  if (slot->m_hDC != dc) slot->Attach(dc);
  return slot.get();
}

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
  if (!object) return nullptr;
  TempMaps& maps = Temps();
  Kept<CGdiObject>& kept = maps.objects[object];
  auto& slot = kept.wrapper;
  // A deleted object's handle value can come back for an object of another kind; the wrapper
  // kept for the old one must not be handed out as the new one's class.
  if (slot && !WrapperFits(*slot, object)) {
    slot->Detach();
    slot.reset();
  }
  if (!slot) {
    slot = WrapperFor(object);
    kept.level = maps.level;
  }
  // A wrapper whose handle was deleted through it keeps no handle; a new object with that value
  // gets it back.
  slot->m_hObject = object;
  return slot.get();
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  BOOL ok = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return ok;
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(GetStockObject(index)); }

CBrush::CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap))) : FALSE;
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc) {
  if (!font) return FALSE;
  LOGFONTA lf = *font;
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // lfHeight holds tenths of a point here.
  lf.lfHeight = -MulDiv(std::abs(static_cast<int>(lf.lfHeight)), dpi, 720);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  LOGFONTA lf{};
  lf.lfHeight = pointSize;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfWeight = FW_NORMAL;
  gbk::CopyToField(lf.lfFaceName, sizeof lf.lfFaceName, face);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return dc ? Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height)) : FALSE;
}

BOOL CPalette::CreateHalftonePalette(CDC* dc) { return Attach(::CreateHalftonePalette(dc ? dc->m_hDC : nullptr)); }
