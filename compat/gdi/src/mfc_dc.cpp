// CDC.
#include "dc.h"

#include "compat/gdi/cdc.h"

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC* TempDcFor(HDC dc);

CDC::~CDC() {
  // A context that was merely attached is left alone; only one made by CreateCompatibleDC or
  // CreateDC is deleted with the object.
  if (m_owned) DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) { return dc ? TempDcFor(dc) : nullptr; }

// Does not take ownership: the Create methods set m_owned themselves after calling this.
BOOL CDC::Attach(HDC dc) {
  if (!dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  compat::gdi::DcObj* d = compat::gdi::FindDc(dc);
  m_bPrinting = d && d->printing;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  // Ownership goes to the caller with the handle, so the destructor will not delete it.
  m_owned = false;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  HDC h = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  if (!h) return FALSE;
  Attach(h);
  m_owned = true;
  return TRUE;
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
  HDC h = ::CreateDC(driver, device, output, initData);
  if (!h) return FALSE;
  Attach(h);
  m_owned = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detaching first leaves the object empty even if the system call fails.
  BOOL ok = ::DeleteDC(Detach());
  return ok;
}

CGdiObject* CDC::Select(CGdiObject* object) {
  if (!object) return nullptr;
  // Returns the object that was selected before, which callers need to restore it later.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  if (!palette) return nullptr;
  return CPalette::FromHandle(::SelectPalette(m_hDC, *palette, forceBackground));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (!rect) return;
  // Painted with the background colour, which stays set afterwards (as the system's code expects).
  ::SetBkColor(m_hDC, color);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // The top and left edges stop one pixel short: with x 10 and cx 20 the top line covers columns
  // 10 to 28.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hAttribDC ? m_hAttribDC : m_hDC, text, length, &s);
  return s;
}

CSize CDC::GetOutputTextExtent(LPCSTR text, int length) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, length, &s);
  return s;
}

CBrush* CDC::GetHalftoneBrush() {
  // Made once for the process: every drag band shares it, so it is never deleted.
  static CBrush* brush = [] {
    WORD rows[8];
    // Even rows are 0xAA (10101010) and odd rows 0x55 (01010101), so set and clear pixels
    // alternate in both directions like a chessboard.
    for (int i = 0; i < 8; ++i) rows[i] = static_cast<WORD>((i % 2) != 0 ? 0x55 : 0xAA);
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
    auto* made = new CBrush;
    made->Attach(::CreatePatternBrush(pattern));
    ::DeleteObject(pattern);
    return made;
  }();
  return brush;
}
