/*
 * Converts between world coordinates and the client pixels of an attached window. The world point
 * m_center lies in the middle of the page, the scales are world units per pixel, and y is flipped
 * because it grows upwards in the world and downwards on the screen. The setters change m_dScale
 * and m_dXYRatio, from which RecalcScales derives the two axis scales used by the mappings. A
 * window has to be attached first: each mapping returns 0 without a live one, and the point
 * mappings take their page from GetDCRect.
 */
#include "graph/TransDriver.h"

#include <cmath>
#include <utility>

#include "common/WindowCalls.h"
#include "compat/diag.h"

namespace {

// Below this SetPara falls back to a scale of 1; the two limits after it are the range to which
// SetScale clamps.
const double kNearZeroScale = 1e-12;
const double kMinScale = 1e-30;
const double kMaxScale = 1e30;

// Client coordinates are device coordinates: like GDI, they are kept within 27 bits, so a world
// point far outside the view never reaches drawing as a value whose sums or differences overflow.
// NaN is left for the callers, which drop such points.
constexpr double kDeviceLimit = 1 << 27;

// The result lies between -134217728 and 134217727, so 1e12 becomes 134217727. Two such values
// differ by at most 268435455, which still fits an int. NaN fails both comparisons and passes
// through.
double ToDeviceRange(double v) {
  if (v < -kDeviceLimit) return -kDeviceLimit;
  if (v > kDeviceLimit - 1) return kDeviceLimit - 1;
  return v;
}

// Needed after the y flip, which can leave the top below the bottom.
void NormalizeIntRect(RECT* rect) {
  if (rect->left > rect->right) std::swap(rect->left, rect->right);
  if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
}

}  // namespace

// With these defaults a world x equals its client x, and a world y lands at 600 - y.
CTransDriver::CTransDriver()
    : m_center(400, 300), m_dScale(1), m_dXYRatio(1), m_rcPage{0, 0, 800, 600}, m_dXScale(1), m_dYScale(1),
      m_hWnd(nullptr) {}

// Delegating to the default constructor first leaves usable values when the source is null. The
// window handle is shared with the source, not owned.
CTransDriver::CTransDriver(CTransDriver* source) : CTransDriver() {
  ASSERT(source != nullptr);
  if (source == nullptr) return;
  m_center = source->m_center;
  m_dScale = source->m_dScale;
  m_hWnd = source->m_hWnd;
  m_rcPage = source->m_rcPage;
  m_dXScale = source->m_dXScale;
  m_dYScale = source->m_dYScale;
  // Derived from the copied axis scales, so that a later RecalcScales arrives at the same y scale.
  m_dXYRatio = m_dYScale / m_dXScale;
}

CTransDriver::~CTransDriver() = default;

// The ratio stretches y alone: scale 2 with ratio 1.5 gives 2 units per pixel across and 3 down.
// Both scales are divisors in MapToClient, so neither may be zero.
void CTransDriver::RecalcScales() {
  m_dXScale = m_dScale;
  m_dYScale = m_dScale * m_dXYRatio;
}

// The window can be destroyed while the handle is still stored, so its existence is asked for at
// each call.
int CTransDriver::IsValidWnd() { return m_hWnd != nullptr && vectalo::WindowExists(m_hWnd); }

// A refused handle leaves the earlier attachment in place.
int CTransDriver::AttachWnd(HWND hWnd) {
  ASSERT(hWnd != nullptr);
  if (hWnd == nullptr || !vectalo::WindowExists(hWnd)) {
    TRACE("Attached hwnd is not a window\n");
    return 0;
  }
  m_hWnd = hWnd;
  return 1;
}

HWND CTransDriver::GetHWnd() { return m_hWnd; }

// The centre is taken even when the scale is then refused. A scale of 0 or 1e-13 counts as near
// zero and becomes 1, while SetScale refuses 0 and clamps small values.
int CTransDriver::SetPara(CFPoint centre, double scale) {
  m_center = centre;
  if (!(scale >= 0)) {  // negative, or not a number
    TRACE("scale 不能为负值!\n");
    return 0;
  }
  if (std::fabs(scale) < kNearZeroScale) {
    TRACE("scale 接近为零!\n");
    scale = 1.0;
  }
  m_dScale = scale;
  RecalcScales();
  return 1;
}

// A null page means the window's current client area. A given page needs no window but must have
// some width and height; a refused one leaves the old page.
int CTransDriver::SetPage(RECT* page) {
  if (page == nullptr) {
    if (!IsValidWnd()) return 0;
    RECT client;
    if (!vectalo::ReadClientRect(m_hWnd, &client)) return 0;
    m_rcPage = client;
    return 1;
  }
  if (page->left == page->right || page->top == page->bottom) {
    TRACE("Page's rect could not be null!\n");
    return 0;
  }
  m_rcPage = *page;
  return 1;
}

// A page without positive width and height is read again from the window, for instance after the
// client area was empty when SetPage read it. If that read fails, the stored page is handed out
// unchanged.
int CTransDriver::GetDCRect(RECT* page) {
  if (!IsValidWnd()) return 0;
  if (m_rcPage.right - m_rcPage.left <= 0 || m_rcPage.bottom - m_rcPage.top <= 0) {
    RECT client;
    if (vectalo::ReadClientRect(m_hWnd, &client)) m_rcPage = client;
  }
  ASSERT(page != nullptr);
  if (page == nullptr) return 0;
  *page = m_rcPage;
  return 1;
}

// An infinite scale passes the first test and ends at the upper limit.
int CTransDriver::SetScale(double scale) {
  if (!(scale > 0)) return 0;  // zero, negative, or not a number
  if (scale < kMinScale) scale = kMinScale;
  if (scale > kMaxScale) scale = kMaxScale;
  m_dScale = scale;
  RecalcScales();
  return 1;
}

double CTransDriver::GetCurScale() { return m_dScale; }

// Unlike the overload without arguments, this one needs a live window.
int CTransDriver::GetCurScale(double* scale) {
  if (!IsValidWnd()) return 0;
  ASSERT(scale != nullptr);
  if (scale == nullptr) return 0;
  *scale = m_dScale;
  return 1;
}

double CTransDriver::GetCurRatio() { return m_dXYRatio; }

int CTransDriver::SetXYRatio(double ratio) {
  if (!(ratio > 0)) return 0;
  m_dXYRatio = ratio;
  RecalcScales();
  return 1;
}

// With out the result is in whole pixels and rect stays unchanged; without it rect itself is
// overwritten and keeps its fractions. Under the defaults, world y values of 80 at the bottom and
// 50 at the top map to 520 and 550, and normalising orders them as top 520 and bottom 550.
int CTransDriver::MapToClient(CFRect* rect, CRect* out) {
  if (!IsValidWnd()) return 0;
  ASSERT(rect != nullptr);
  if (rect == nullptr) return 0;
  // The world's top is the lower edge on the screen: (left, bottom) becomes the client's top-left.
  CFPoint corners[2] = {CFPoint(rect->left, rect->bottom), CFPoint(rect->right, rect->top)};
  if (out != nullptr) {
    CPoint mapped[2];
    // Both corners are mapped before out is written, so a failure leaves it untouched.
    if (!MapToClient(&corners[0], &mapped[0], 1) || !MapToClient(&corners[1], &mapped[1], 1)) return 0;
    out->left = mapped[0].x;
    out->bottom = mapped[0].y;
    out->right = mapped[1].x;
    out->top = mapped[1].y;
    NormalizeIntRect(out);
    return 1;
  }
  if (!MapToClient(&corners[0], nullptr, 1) || !MapToClient(&corners[1], nullptr, 1)) return 0;
  rect->left = corners[0].x;
  rect->top = corners[1].y;
  rect->right = corners[1].x;
  rect->bottom = corners[0].y;
  rect->NormalizeRect();
  return 1;
}

// A size is only scaled, with no shift, flip or limit: at scale 2, 100 world units are 50 pixels.
int CTransDriver::MapToClient(CFSize* size) {
  if (!IsValidWnd()) return 0;
  ASSERT(size != nullptr);
  if (size == nullptr) return 0;
  RecalcScales();
  size->cx /= m_dXScale;
  size->cy /= m_dYScale;
  return 1;
}

// A length has no direction, so the x scale stands for both axes.
int CTransDriver::MapToClient(double* length) {
  if (!IsValidWnd()) return 0;
  ASSERT(length != nullptr);
  if (length == nullptr) return 0;
  RecalcScales();
  *length /= m_dXScale;
  return 1;
}

// Without out the points are overwritten. A count of zero or less maps nothing and still returns
// 1.
int CTransDriver::MapToClient(CPoint* points, CPoint* out, int count) {
  RECT page;
  if (!GetDCRect(&page)) return 0;
  ASSERT(points != nullptr);
  if (points == nullptr) return 0;
  RecalcScales();
  // Halving as a double keeps the half pixel of an odd size: 801 gives 400.5.
  const double halfWidth = (page.right - page.left) / 2.0;
  const double halfHeight = (page.bottom - page.top) / 2.0;
  CPoint* target = out != nullptr ? out : points;
  for (int i = 0; i < count; ++i) {
    // For an 800 by 600 page centred on (400, 300) at scale 2, the world point (500, 400) gives u
    // = 400 + 50 = 450 and v = 300 - 50 = 250.
    const double u = ToDeviceRange(halfWidth + (points[i].x - m_center.x) / m_dXScale);
    const double v = ToDeviceRange(halfHeight - (points[i].y - m_center.y) / m_dYScale);
    target[i].x = RoundHalfUpToInt(u);
    target[i].y = RoundHalfUpToInt(v);
  }
  return 1;
}

// Only the results in out are rounded; points mapped in place keep their fractions.
int CTransDriver::MapToClient(CFPoint* points, CPoint* out, int count) {
  RECT page;
  if (!GetDCRect(&page)) return 0;
  ASSERT(points != nullptr);
  if (points == nullptr) return 0;
  RecalcScales();
  const double halfWidth = (page.right - page.left) / 2.0;
  const double halfHeight = (page.bottom - page.top) / 2.0;
  for (int i = 0; i < count; ++i) {
    const double u = ToDeviceRange(halfWidth + (points[i].x - m_center.x) / m_dXScale);
    const double v = ToDeviceRange(halfHeight - (points[i].y - m_center.y) / m_dYScale);
    if (out != nullptr) {
      out[i].x = RoundHalfUpToInt(u);
      out[i].y = RoundHalfUpToInt(v);
    } else {
      points[i].x = u;
      points[i].y = v;
    }
  }
  return 1;
}

int CTransDriver::ClientToMap(CRect* rect, CFRect* out) {
  if (!IsValidWnd()) return 0;
  ASSERT(rect != nullptr && out != nullptr);
  if (rect == nullptr || out == nullptr) return 0;
  CFRect client(rect->left, rect->top, rect->right, rect->bottom);
  if (!ClientToMap(&client)) return 0;
  *out = client;
  return 1;
}

// The inverse of the rectangle mapping: under the defaults the client area (0, 0, 800, 600) gives
// left 0, bottom 600, right 800 and top 0.
int CTransDriver::ClientToMap(CFRect* rect) {
  if (!IsValidWnd()) return 0;
  ASSERT(rect != nullptr);
  if (rect == nullptr) return 0;
  // The client's top-left becomes the world's (left, bottom), as in MapToClient.
  CFPoint corners[2] = {CFPoint(rect->left, rect->top), CFPoint(rect->right, rect->bottom)};
  if (!ClientToMap(&corners[0], nullptr, 1) || !ClientToMap(&corners[1], nullptr, 1)) return 0;
  rect->left = corners[0].x;
  rect->bottom = corners[0].y;
  rect->right = corners[1].x;
  rect->top = corners[1].y;
  rect->NormalizeRect();
  return 1;
}

int CTransDriver::ClientToMap(CFSize* size) {
  if (!IsValidWnd()) return 0;
  ASSERT(size != nullptr);
  if (size == nullptr) return 0;
  RecalcScales();
  size->cx *= m_dXScale;
  size->cy *= m_dYScale;
  return 1;
}

int CTransDriver::ClientToMap(double* length) {
  if (!IsValidWnd()) return 0;
  ASSERT(length != nullptr);
  if (length == nullptr) return 0;
  RecalcScales();
  *length *= m_dXScale;
  return 1;
}

// Inverts the point mapping: at scale 2 the pixel (450, 250) returns to (500, 400). out is
// required here, since whole-number points could not hold the fractions.
int CTransDriver::ClientToMap(CPoint* points, CFPoint* out, int count) {
  RECT page;
  if (!GetDCRect(&page)) return 0;
  ASSERT(points != nullptr && out != nullptr);
  if (points == nullptr || out == nullptr) return 0;
  RecalcScales();
  const double halfWidth = (page.right - page.left) / 2.0;
  const double halfHeight = (page.bottom - page.top) / 2.0;
  for (int i = 0; i < count; ++i) {
    out[i].x = (points[i].x - halfWidth) * m_dXScale + m_center.x;
    out[i].y = (halfHeight - points[i].y) * m_dYScale + m_center.y;
  }
  return 1;
}

int CTransDriver::ClientToMap(CFPoint* points, CFPoint* out, int count) {
  RECT page;
  if (!GetDCRect(&page)) return 0;
  ASSERT(points != nullptr);
  if (points == nullptr) return 0;
  RecalcScales();
  const double halfWidth = (page.right - page.left) / 2.0;
  const double halfHeight = (page.bottom - page.top) / 2.0;
  CFPoint* target = out != nullptr ? out : points;
  for (int i = 0; i < count; ++i) {
    // Both values are computed before either is stored, as target may be the input itself.
    const double x = (points[i].x - halfWidth) * m_dXScale + m_center.x;
    const double y = (halfHeight - points[i].y) * m_dYScale + m_center.y;
    target[i].x = x;
    target[i].y = y;
  }
  return 1;
}

int CTransDriver::GetCurPos(CFPoint* centre) {
  if (!IsValidWnd()) return 0;
  ASSERT(centre != nullptr);
  if (centre == nullptr) return 0;
  *centre = m_center;
  return 1;
}

int CTransDriver::SetCurPos(CFPoint* centre) {
  ASSERT(centre != nullptr);
  if (centre == nullptr) return 0;
  m_center = *centre;
  return 1;
}

// This overload takes world units and the next one pixels, so the argument types decide the
// meaning of the numbers.
int CTransDriver::SetOffset(double dx, double dy) {
  if (!IsValidWnd()) return 0;
  m_center.x += dx;
  m_center.y += dy;
  return 1;
}

// At scale 2 a dx of 10 moves the centre by 20 units. A positive dx shifts the picture left and a
// positive dy shifts it down.
int CTransDriver::SetOffset(int dx, int dy) {
  if (!IsValidWnd()) return 0;
  RecalcScales();
  m_center.x += dx * m_dXScale;
  m_center.y += dy * m_dYScale;
  return 1;
}
