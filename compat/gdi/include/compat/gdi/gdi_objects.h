// The MFC drawing objects: CGdiObject owns one GDI handle and deletes it when destroyed; CPen,
// CBrush, CFont, CBitmap, CRgn and CPalette create their kind. FromHandle wraps a handle in a
// temporary object that the current thread keeps until DeleteTempGdiObjects or thread exit.
#pragma once

#include <cstddef>

#include "compat/gdi/bitmap_functions.h"
#include "compat/gdi/dc_functions.h"
#include "compat/gdi/object_functions.h"
#include "compat/gdi/region_functions.h"
#include "compat/gdi/text_functions.h"
#include "compat/geometry.h"
#include "compat/runtime_class.h"

// Each wrapper below is a thin layer over the global GDI functions. A Create method makes the
// handle with the global call and passes it straight to Attach, and the queries and changes pass
// m_hObject back to the library. That handle is the state the kinds share, and CBitmap alone adds
// a field. The leading :: is needed throughout, since a member of the same name hides the global
// function inside the class.
class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  // Copying is barred because two objects would then hold one handle, and each destructor would go
  // on to delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null until something is attached. It is untyped here, so the derived classes cast it back to
  // their own handle type and rely on its holding an object of that kind.
  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // The wrapper is borrowed: use it at once and don't store the pointer, because the next
  // DeleteTempGdiObjects on this thread may free it.
  static CGdiObject* FromHandle(HGDIOBJ object);
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, LPVOID buffer) const { return ::GetObject(m_hObject, size, buffer); }
  UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
  BOOL CreateStockObject(int index);
  BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)

 public:
  CPen() = default;
  // A constructor can't return the BOOL from CreatePen, so a caller who must know whether the pen
  // was made has to look at the handle afterwards.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr) {
    CreatePen(style, width, brush, styleCount, styles);
  }
  // The downcast is unchecked, here and in the other kinds' FromHandle, so the caller must pass a
  // handle that really is of this kind.
  static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  // The third argument's type picks the overload: a COLORREF goes to CreatePen, a LOGBRUSH pointer
  // to ExtCreatePen. styles must hold at least styleCount entries; the defaults, 0 and null, mean
  // no custom dash pattern.
  BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr) {
    // The casts turn negative values into huge ones: a width of -1 arrives as 4294967295. Pass
    // only values of zero or more.
    return Attach(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                                 static_cast<DWORD>(styleCount), styles));
  }
  BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
  int GetLogPen(LOGPEN* pen) { return ::GetObject(m_hObject, sizeof(LOGPEN), pen); }
  int GetExtLogPen(EXTLOGPEN* pen) { return ::GetObject(m_hObject, sizeof(EXTLOGPEN), pen); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  // Explicit, so that a plain colour number is not silently turned into a temporary brush where a
  // CBrush is expected.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
  explicit CBrush(class CBitmap* bitmap);
  static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
  // CBitmap is defined further down, so it is only named here, and the body has to stand where the
  // full class is known.
  BOOL CreatePatternBrush(class CBitmap* bitmap);
  // No length is passed, so the block's extent can only come from its own header. Use this form
  // for data the program built itself, and the one with a size for the rest.
  BOOL CreateDIBPatternBrush(const void* packedDib, UINT usage) {
    return Attach(::CreateDIBPatternBrushPt(packedDib, usage));
  }
  // A packed DIB of size bytes from outside: refused unless it fits (see CreateDIBPatternBrushFromBlock).
  BOOL CreateDIBPatternBrush(const void* packedDib, std::size_t size, UINT usage) {
    return Attach(compat::CreateDIBPatternBrushFromBlock(packedDib, size, usage));
  }
  // The system colour brushes are shared: this object only refers to one and never deletes it.
  BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
  int GetLogBrush(LOGBRUSH* brush) { return ::GetObject(m_hObject, sizeof(LOGBRUSH), brush); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirect(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCSTR face) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                               outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // pointSize in tenths of a point, on a 96 dpi screen.
  BOOL CreatePointFont(int pointSize, LPCSTR face, class CDC* dc = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONTA* font, class CDC* dc = nullptr);
  int GetLogFont(LOGFONTA* font) { return ::GetObject(m_hObject, sizeof(LOGFONTA), font); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
  }
  BOOL CreateBitmapIndirect(const BITMAP* bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  // Gives an ordinary compatible bitmap, so it is created, owned and freed just as one from
  // CreateCompatibleBitmap.
  BOOL CreateDiscardableBitmap(class CDC* dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
  // MAKEINTRESOURCE carries the number in the name pointer and keeps only its low 16 bits, so
  // 65537 would ask for resource 1.
  BOOL LoadBitmap(UINT id) { return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(id))); }
  BOOL LoadBitmap(LPCSTR name) { return Attach(::LoadBitmap(nullptr, name)); }
  int GetBitmap(BITMAP* bitmap) { return ::GetObject(m_hObject, sizeof(BITMAP), bitmap); }
  // The size goes through a signed LONG, so keep it at or below 2147483647; a larger one would
  // arrive negative.
  DWORD GetBitmapBits(DWORD size, LPVOID bits) const {
    return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(size), bits));
  }
  DWORD SetBitmapBits(DWORD size, const void* bits) {
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), size, bits));
  }
  CSize GetBitmapDimension() const { return m_dimension; }
  // Only notes a size in this object and returns the one before: after (10, 20), a call with (30,
  // 40) returns (10, 20). The bitmap's pixels and real width and height don't change.
  CSize SetBitmapDimension(int width, int height) {
    CSize old = m_dimension;
    m_dimension = CSize(width, height);
    return old;
  }

 private:
  // Belongs to the wrapper, not the handle: a second CBitmap on the same handle has its own value,
  // and attaching another bitmap leaves this one as it was.
  CSize m_dimension;
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)

 public:
  static CRgn* FromHandle(HRGN region) { return static_cast<CRgn*>(CGdiObject::FromHandle(region)); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
  BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
    return Attach(::CreatePolygonRgn(points, count, mode));
  }
  BOOL CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int mode) {
    return Attach(::CreatePolyPolygonRgn(points, counts, polygons, mode));
  }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  // Writes the result into the region this object already holds, so create one first, for instance
  // an empty one with CreateRectRgn(0, 0, 0, 0). The return value is the kind of region that
  // resulted or an error code, not a BOOL. A null a or b is passed on as a null handle.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
  }
  // RGN_COPY reads only the first source, which is why the second may be null. This object must
  // hold a region beforehand, as for CombineRgn.
  int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
  BOOL EqualRgn(const CRgn* other) const {
    return ::EqualRgn(static_cast<HRGN>(m_hObject), other ? static_cast<HRGN>(other->m_hObject) : nullptr);
  }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), rect); }
  int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(static_cast<HRGN>(m_hObject), l, t, r, b); }
  // Reads rect here, before any library call, so it must not be null.
  void SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)

 public:
  static CPalette* FromHandle(HPALETTE palette) { return static_cast<CPalette*>(CGdiObject::FromHandle(palette)); }
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  BOOL CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
  BOOL CreateHalftonePalette(class CDC* dc);
  int GetEntryCount() const {
    // For a palette GetObject writes a 16-bit entry count, hence the WORD. Starting from 0 makes
    // the answer 0 when the call fails and writes nothing.
    WORD count = 0;
    ::GetObject(m_hObject, sizeof count, &count);
    return count;
  }
  UINT GetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries) const {
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
  }
  UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
    return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
  }
  UINT GetNearestPaletteIndex(COLORREF color) const {
    return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), color);
  }
};

namespace compat {
// Frees the temporary wrappers FromHandle made on this thread since the innermost modal loop
// began (all of them outside any): the application's idle calls it, and each modal loop's idle.
void DeleteTempGdiObjects();
// The temporary wrappers this thread keeps.
std::size_t TempGdiObjectCount();

// Held by a modal loop while it runs: the wrappers made meanwhile are its own, freed whenever it
// runs idle, while those made before stay for the code that started it, which may still hold them.
class TempGdiObjectsScope {
 public:
  // Scopes nest like the modal loops they stand for, so keep each as a local of the loop's
  // function: the inner one then ends before the outer. DeleteOwn frees from the innermost scope,
  // whichever object it is called on, so call it only while no inner loop is running.
  TempGdiObjectsScope();
  ~TempGdiObjectsScope();
  // A copy would end the same scope a second time when destroyed.
  TempGdiObjectsScope(const TempGdiObjectsScope&) = delete;
  TempGdiObjectsScope& operator=(const TempGdiObjectsScope&) = delete;
  // The loop is idle: nothing handling its messages holds a wrapper any more.
  void DeleteOwn() { DeleteTempGdiObjects(); }
};
}  // namespace compat
