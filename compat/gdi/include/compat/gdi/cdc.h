// CDC: a device context object around m_hDC (where output goes) and m_hAttribDC (where text is
// measured and attributes are read; the same DC unless set apart). The window layer derives
// CClientDC, CPaintDC and CWindowDC from it.
#pragma once

#include "compat/gdi/draw_functions.h"
#include "compat/gdi/gdi_objects.h"
#include "compat/gdi/path_functions.h"
#include "compat/gdi/printing.h"
#include "compat/cstring.h"

// Wraps a device context handle so that drawing code can call methods in place of the Win32
// functions, most of which are forwarded inline. Drawing and state changes go to m_hDC, while
// device and text queries prefer m_hAttribDC and fall back to m_hDC when it is null. Selecting an
// object or setting an origin returns the former value, which callers keep and put back when done.
// Overloads taking a POINT, SIZE, RECT or CString unpack it and call the plain form.
class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)

 public:
  CDC() = default;
  // A DC this object made (CreateCompatibleDC, CreateDC) is deleted with it; attached ones are not.
  ~CDC() override;
  // A copy would hold the same handle, and two objects could then both delete a DC that was
  // created here.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  // Lets the object itself be passed where a Win32 function wants an HDC; ownership does not move
  // with it.
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC dc);
  // A brush of alternating pixels for drag bands drawn with PATINVERT; shared, never deleted.
  static CBrush* GetHalftoneBrush();
  // Pointers from FromHandle or the selection methods may be such temporaries, so do not keep them
  // across this call.
  static void DeleteTempMap() { compat::DeleteTempGdiObjects(); }
  BOOL Attach(HDC dc);
  HDC Detach();
  // Redirects queries only; drawing still goes to m_hDC. Neither this nor SetOutputDC touches
  // m_owned, so no ownership is taken.
  void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
  void SetOutputDC(HDC dc) { m_hDC = dc; }
  void ReleaseAttribDC() { m_hAttribDC = nullptr; }
  // Clears the handle without deleting the DC, so whoever still needs it must hold it elsewhere.
  void ReleaseOutputDC() { m_hDC = nullptr; }

  BOOL CreateCompatibleDC(CDC* dc);
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
  BOOL DeleteDC();
  // CScrollView::OnPrepareDC asks this to decide whether to apply the scroll offset.
  BOOL IsPrinting() const { return m_bPrinting; }
  // The print job on a printer DC (compat/gdi/printing.h).
  int StartDoc(LPDOCINFO info) { return ::StartDoc(m_hDC, info); }
  int StartDoc(LPCSTR documentName) {
    DOCINFO info;
    info.lpszDocName = documentName;
    return ::StartDoc(m_hDC, &info);
  }
  int StartPage() { return ::StartPage(m_hDC); }
  int EndPage() { return ::EndPage(m_hDC); }
  int EndDoc() { return ::EndDoc(m_hDC); }
  int AbortDoc() { return ::AbortDoc(m_hDC); }
  // Returns a level to pass to RestoreDC, or 0 on failure. RestoreDC also takes negative values
  // counted from the top, -1 being the latest save, and drops the levels saved after the one it
  // restores.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC ? m_hAttribDC : m_hDC, index); }

  // Selection returns the previous object as a temporary wrapper.
  CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(Select(pen)); }
  // The cast holds because selecting replaces the object of the same kind. Select the old brush
  // back before the new one is destroyed, as a DC must not be left with a deleted object.
  CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(Select(brush)); }
  CFont* SelectObject(CFont* font) { return static_cast<CFont*>(Select(font)); }
  CBitmap* SelectObject(CBitmap* bitmap) { return static_cast<CBitmap*>(Select(bitmap)); }
  // A region becomes the clip region, so the result is a region type code and not the former
  // object. To get the old clipping back, use SaveDC and RestoreDC.
  int SelectObject(CRgn* region) { return region ? ::SelectClipRgn(m_hDC, *region) : ERROR; }
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  // Stock objects can be of several kinds, so the result stays a CGdiObject and the caller casts
  // it to the kind selected.
  CGdiObject* SelectStockObject(int index) { return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(index))); }
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }
  CGdiObject* GetCurrentObject(UINT type) const { return CGdiObject::FromHandle(::GetCurrentObject(m_hDC, type)); }
  CPen* GetCurrentPen() const { return static_cast<CPen*>(GetCurrentObject(OBJ_PEN)); }
  CBrush* GetCurrentBrush() const { return static_cast<CBrush*>(GetCurrentObject(OBJ_BRUSH)); }
  CFont* GetCurrentFont() const { return static_cast<CFont*>(GetCurrentObject(OBJ_FONT)); }
  CBitmap* GetCurrentBitmap() const { return static_cast<CBitmap*>(GetCurrentObject(OBJ_BITMAP)); }

  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  // The Win32 call reports the old origin through a pointer; here it is the return value. It
  // starts as (0, 0), which is what a failed call gives back. The origin and extent setters below
  // work the same way.
  CPoint SetBrushOrg(int x, int y) {
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  CPoint GetBrushOrg() const {
    POINT p{0, 0};
    ::GetBrushOrgEx(m_hDC, &p);
    return p;
  }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
  int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
  int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
  int SetArcDirection(int direction) { return ::SetArcDirection(m_hDC, direction); }
  int SetTextCharacterExtra(int extra) { return ::SetTextCharacterExtra(m_hDC, extra); }

  // Returns the former mode so that it can be put back, as CScrollView::FillOutsideRect does. Set
  // the mode before the extents, which the fixed modes ignore.
  int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  // The window origin is in logical units, the viewport origin in device units; the mapping makes
  // the first land on the second.
  CPoint SetWindowOrg(int x, int y) {
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const {
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
  }
  // Being in device pixels, it does not depend on the map mode: a view scrolled down by 30 sets y
  // to -30, so that content row 30 appears at the top.
  CPoint SetViewportOrg(int x, int y) {
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const {
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
  }
  // Adds to the current origin and returns the one before: from (10, 20), an offset of (5, -5)
  // leaves (15, 15) and returns (10, 20).
  CPoint OffsetViewportOrg(int dx, int dy) {
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
  }
  CSize SetWindowExt(int x, int y) {
    SIZE old{0, 0};
    ::SetWindowExtEx(m_hDC, x, y, &old);
    return old;
  }
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  // In MM_ISOTROPIC set the window extent first, because this call adjusts the viewport extent to
  // keep both axes at the same scale.
  CSize SetViewportExt(int x, int y) {
    SIZE old{0, 0};
    ::SetViewportExtEx(m_hDC, x, y, &old);
    return old;
  }
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetWindowExt() const {
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hDC, &s);
    return s;
  }
  CSize GetViewportExt() const {
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hDC, &s);
    return s;
  }
  // Converts in place. The default count covers a single point, so for an array pass its length,
  // as in a two point size conversion.
  void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
  // A RECT is laid out as two points, left/top and right/bottom, hence the count of 2. Where y
  // points up, top and bottom can end up in reverse order.
  void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
  void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
  void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }

  // Moves the current position without drawing and returns the old one.
  CPoint MoveTo(int x, int y) {
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // Draws up to but not including the end point, which then becomes the current position.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const {
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
  }
  // Neither uses nor moves the current position, whereas PolylineTo starts from it and leaves it
  // at the last point.
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  // The count must not be negative: the cast to DWORD would make it a huge number.
  BOOL PolylineTo(const POINT* points, int count) { return ::PolylineTo(m_hDC, points, static_cast<DWORD>(count)); }
  // Each count takes the next run of points: counts of 3 and 2 use points 0 to 2, then 3 and 4.
  BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
    return ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(polylines));
  }
  // The last point is joined to the first automatically; the inside is filled by the current brush
  // under the polygon fill mode.
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons) {
    return ::PolyPolygon(m_hDC, points, counts, polygons);
  }
  // Needs one start point plus three for each curve, so two curves take 7 points. PolyBezierTo
  // starts at the current position and takes only the 6.
  BOOL PolyBezier(const POINT* points, int count) { return ::PolyBezier(m_hDC, points, static_cast<DWORD>(count)); }
  BOOL PolyBezierTo(const POINT* points, int count) {
    return ::PolyBezierTo(m_hDC, points, static_cast<DWORD>(count));
  }
  // The pen draws the outline and the brush fills it; the right and bottom edges are exclusive.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  // The rectangle is read here before any GDI call, so it must not be null. The same goes for the
  // other overloads that unpack a rectangle.
  BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  BOOL RoundRect(LPCRECT rect, POINT corner) {
    return RoundRect(rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
  }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  // The last two points need not lie on the ellipse; only their direction from its centre matters.
  // The arc runs from the first to the second in the current arc direction, counterclockwise by
  // default.
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  BOOL Arc(LPCRECT rect, POINT start, POINT end) {
    return Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }
  // Unlike Arc, first draws a line from the current position to the start of the arc, then leaves
  // the position at its end.
  BOOL ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::ArcTo(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  // Closes the arc with a straight line between its ends, while Pie joins both ends to the centre.
  BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  BOOL Chord(LPCRECT rect, POINT start, POINT end) {
    return Chord(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }
  BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  BOOL Pie(LPCRECT rect, POINT start, POINT end) {
    return Pie(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }
  // Returns the colour really set, which may be the nearest the device has; SetPixelV reports only
  // success.
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  COLORREF GetNearestColor(COLORREF c) const { return ::GetNearestColor(m_hDC, c); }

  // A null brush goes on as a null handle. The right and bottom edges are not filled.
  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
  // Drawn by XOR, so a second call with the same rectangle removes it; calls must therefore come
  // in pairs.
  void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
  BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // Region and brush are both dereferenced here, so neither may be null, unlike the brush of
  // FillRect.
  BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
  BOOL FrameRgn(CRgn* region, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *region, *brush, w, h); }
  BOOL InvertRgn(CRgn* region) { return ::InvertRgn(m_hDC, *region); }
  BOOL PaintRgn(CRgn* region) { return ::PaintRgn(m_hDC, *region); }

  // The source may be null for raster operations that use no source, such as BLACKNESS or PATCOPY.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
  }
  // Source and destination extents of opposite sign mirror the image; SetStretchBltMode on this DC
  // decides how lines are dropped when shrinking.
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
  }
  BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, UINT transparent) {
    return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, transparent);
  }
  // With AC_SRC_ALPHA the source colours must already be multiplied by their alpha.
  BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, blend);
  }
  // The mesh holds indices into the vertices, and meshCount counts rectangles or triangles, not
  // single indices.
  BOOL GradientFill(TRIVERTEX* vertices, ULONG count, void* mesh, ULONG meshCount, DWORD mode) {
    return ::GradientFill(m_hDC, vertices, count, mesh, meshCount, mode);
  }

  // A null region removes the clipping. GDI works with a copy, so the caller still owns the region
  // and may delete it afterwards.
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
  // Combines the region with the current clipping by mode; a null region is accepted only with
  // RGN_COPY.
  int SelectClipRgn(CRgn* region, int mode) {
    return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr, mode);
  }
  // Can only narrow the clipping. To widen it again, restore a saved state or select a new region.
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
  int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

  // Until EndPath, drawing calls are recorded and not shown. Stroking, filling or SelectClipPath
  // then uses the path up.
  BOOL BeginPath() { return ::BeginPath(m_hDC); }
  BOOL EndPath() { return ::EndPath(m_hDC); }
  BOOL AbortPath() { return ::AbortPath(m_hDC); }
  BOOL CloseFigure() { return ::CloseFigure(m_hDC); }
  BOOL StrokePath() { return ::StrokePath(m_hDC); }
  BOOL FillPath() { return ::FillPath(m_hDC); }
  // Does both in one call, because StrokePath followed by FillPath would find the path already
  // gone.
  BOOL StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
  BOOL SelectClipPath(int mode) { return ::SelectClipPath(m_hDC, mode); }

  BOOL TextOut(int x, int y, LPCSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
  // Uses the string's own length, so a null character inside the text does not end it.
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  // dx gives the distance from each character to the next, one entry per character; null takes the
  // font's own widths.
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const INT* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, length, dx);
  }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const INT* dx) {
    return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
  }
  // A length of -1 means null-terminated text. With DT_CALCRECT nothing is drawn and the rectangle
  // is resized to fit the text, so it is not const.
  int DrawText(LPCSTR text, int length, LPRECT rect, UINT format) { return ::DrawText(m_hDC, text, length, rect, format); }
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text, text.GetLength(), rect, format);
  }
  CSize GetTextExtent(LPCSTR text, int length) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  CSize GetOutputTextExtent(LPCSTR text, int length) const;
  CSize GetOutputTextExtent(const CString& text) const { return GetOutputTextExtent(text, text.GetLength()); }
  // Measures on the attribute DC when one is set, the same choice as GetDeviceCaps and
  // GetTextFace.
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const {
    return ::GetTextMetrics(m_hAttribDC ? m_hAttribDC : m_hDC, metrics);
  }
  int GetTextFace(int size, LPSTR face) const { return ::GetTextFace(m_hAttribDC ? m_hAttribDC : m_hDC, size, face); }

 protected:
  // Works on the base type for the four typed SelectObject overloads, which cast the result back
  // to their own kind.
  CGdiObject* Select(CGdiObject* object);
  // Protected, so derived classes can set it; while it is TRUE, CScrollView::OnPrepareDC leaves
  // the viewport origin alone.
  BOOL m_bPrinting = FALSE;

 private:
  bool m_owned = false;  // made by CreateCompatibleDC/CreateDC and deleted here
};
