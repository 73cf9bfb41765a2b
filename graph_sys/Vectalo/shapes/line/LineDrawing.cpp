/*
 * Sets up and undoes the device context state for drawing an outline, and turns widths and mapped
 * vertices into whole device units. The two scoped holders restore in their destructors what their
 * constructors replaced, so the device context must outlive them.
 */
#include "shapes/line/LineDrawing.h"

#include "afxgdi.h"
#include "graph/Global.h"
#include "graph/LineStyle.h"
#include "graph/TransDriver.h"

namespace vectalo {

namespace {
constexpr int kPenStyleMask = 0x0000000F;
constexpr unsigned kMaxPenWidth = 1024;
}  // namespace

ScopedLinePen::ScopedLinePen(CDC* dc, int style, int width, COLORREF colour) : dc_(dc), previous_(nullptr) {
  // If no pen could be made, previous_ stays null and the destructor selects nothing.
  if (pen_.CreatePen(style, width, colour)) previous_ = ::SelectObject(dc_->GetSafeHdc(), pen_.GetSafeHandle());
}

// The previous pen returns before CExtPen deletes its own.
ScopedLinePen::~ScopedLinePen() {
  if (previous_) ::SelectObject(dc_->GetSafeHdc(), previous_);
}

ScopedDashBackground::ScopedDashBackground(CDC* dc, int style) : dc_(nullptr), previous_(0) {
  // A solid style leaves dc_ null, which tells the destructor to restore nothing.
  if ((style & kPenStyleMask) == PS_SOLID) return;
  dc_ = dc;
  previous_ = dc_->SetBkMode(TRANSPARENT);
}

ScopedDashBackground::~ScopedDashBackground() {
  if (dc_) dc_->SetBkMode(previous_);
}

int LinePenWidth(const CLineStyle& style, CTransDriver* td) {
  int width = style.m_width;
  double scale = 0;
  if (CGlobal::m_PenWidthChangeFlag && style.m_style == PS_SOLID && td && td->GetCurScale(&scale) && scale > 0) {
    // Width 2 with basescale 1 and a current scale of 0.5 gives 4.
    width = RoundHalfUpToInt(style.m_width * CGlobal::basescale / scale);
  }
  const unsigned w = static_cast<unsigned>(width);
  if (w < 1) return 1;
  return static_cast<int>(w > kMaxPenWidth ? kMaxPenWidth : w);
}

std::vector<CPoint> ToDevicePoints(const CFPoint* points, int n) {
  std::vector<CPoint> out;
  out.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
  for (int i = 0; i < n; ++i) out.emplace_back(RoundHalfUpToInt(points[i].x), RoundHalfUpToInt(points[i].y));
  return out;
}

}  // namespace vectalo
