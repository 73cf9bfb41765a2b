// The curve control: curves and their points, the x scope and the fitted y range.
#include "Lunnet/CurveCtrl.h"

#include <algorithm>
#include <cmath>

#include "compat/diag.h"
#include "compat/gbk.h"

namespace {

constexpr char kClassName[] = "LunnetCurveCtrl";

bool EnsureWindowClass() {
  WNDCLASS existing{};
  // A class name can be registered only once, so controls after the first find it here and skip
  // the registration.
  if (GetClassInfo(nullptr, kClassName, &existing)) return true;
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProc;
  windowClass.lpszClassName = kClassName;
  // Another thread may have registered it meanwhile.
  return RegisterClass(&windowClass) != 0 || GetClassInfo(nullptr, kClassName, &existing);
}

// 1, 2 or 5 times a power of ten, the smallest not below raw.
double NiceStep(double raw) {
  // The negated comparison also catches NaN, which would pass a plain raw <= 0 test.
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    // For raw 18.8 the power is 10, and 20 is the first candidate that reaches it. The tiny slack
    // keeps a raw value that rounding left just above 20 from jumping to 50.
    if (m * power >= raw * (1 - 1e-9)) return m * power;
  }
  return 10 * power;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCurveCtrl, CWnd)

BEGIN_MESSAGE_MAP(CCurveCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CCurveCtrl::CCurveCtrl() = default;

CCurveCtrl::~CCurveCtrl() {
  // The window goes while the curves and texts still exist, so a message handled during its
  // destruction finds intact members.
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CCurveCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  if (!EnsureWindowClass()) return FALSE;
  return CWnd::Create(kClassName, nullptr, dwStyle, rect, pParentWnd, nID);
}

COLORREF CCurveCtrl::DefaultColor(int curve) {
  static const COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 0, 255),   RGB(0, 160, 0),   RGB(200, 0, 200),
                                     RGB(0, 160, 160), RGB(160, 100, 0), RGB(100, 100, 100), RGB(255, 128, 0)};
  // Negative indexes take the first colour, and indexes past the table start over: curve 8 is red
  // again, like curve 0.
  return colours[static_cast<size_t>(std::max(curve, 0)) % (sizeof colours / sizeof colours[0])];
}

bool CCurveCtrl::ValidCurve(int curve, const char* what) const {
  if (curve >= 0 && curve < GetCurveCount()) return true;
  TRACE("curve control: %s on unknown curve %d ignored\n", what, curve);
  return false;
}

void CCurveCtrl::RemoveAllCurve() {
  curves_.clear();
  // With no curves left the fit returns to 0..100; a frozen range stays as it is.
  if (adjustType_ == 0) FitY();
}

int CCurveCtrl::AddCurve(SCV_Data data) {
  // The texts are the caller's bytes: keep them terminated within their fields.
  data.szName[sizeof data.szName - 1] = '\0';
  data.szDesc[sizeof data.szDesc - 1] = '\0';
  Curve curve;
  curve.data = data;
  curves_.push_back(std::move(curve));
  // The index is the position in curves_. It stays good until RemoveAllCurve, after which
  // numbering starts at 0 again.
  return GetCurveCount() - 1;
}

BOOL CCurveCtrl::AddOnePoint(int curve, float x, float y) {
  if (!ValidCurve(curve, "a point")) return FALSE;
  Curve& c = curves_[static_cast<size_t>(curve)];
  // A record can lower the bound but not raise it: 500 gives 500, while 200000 gives 100000.
  int bound = c.data.nMaxPoints > 0 ? std::min(c.data.nMaxPoints, kDefaultMaxPoints) : kDefaultMaxPoints;
  if (static_cast<int>(c.points.size()) >= bound) {
    // Logged once per curve, so a caller that keeps feeding a full curve does not flood the log.
    // RemoveHeadPoint arms the message again.
    if (!c.boundLogged) TRACE("curve control: curve %d holds %d points, further points ignored\n", curve, bound);
    c.boundLogged = true;
    return FALSE;
  }
  // An infinite or NaN value would spoil the range in FitY and the rounding in ToPixel, so neither
  // is ever stored.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    TRACE("curve control: a point that is not a number on curve %d ignored\n", curve);
    return FALSE;
  }
  // Points are kept in the order they arrive, without sorting, and nothing is repainted until the
  // next drawing.
  c.points.emplace_back(x, y);
  return TRUE;
}

BOOL CCurveCtrl::RemoveHeadPoint(int curve) {
  if (!ValidCurve(curve, "removing a point")) return FALSE;
  Curve& c = curves_[static_cast<size_t>(curve)];
  if (c.points.empty()) return FALSE;
  // Every later point moves down one place, so point 1 becomes point 0 and the cost grows with the
  // curve's length.
  c.points.erase(c.points.begin());
  c.boundLogged = false;
  return TRUE;
}

void CCurveCtrl::SetXScope(int from, int to) {
  // An empty scope would make ToPixel divide by zero, so 5, 5 becomes 5..6. The swap below keeps
  // the scope's width positive in the same way.
  if (from == to) to = from + 1;
  if (from > to) std::swap(from, to);
  xFrom_ = from;
  xTo_ = to;
}

void CCurveCtrl::SetUnits(const char* first, const char* second) {
  xUnit_ = first ? first : "";
  yUnit_ = second ? second : "";
}

void CCurveCtrl::SetTitle(const char* title) { title_ = title ? title : ""; }

void CCurveCtrl::EnableEdit(BOOL enable) { editEnabled_ = enable; }

void CCurveCtrl::FreshAllDraw(BOOL) {
  if (m_hWnd == nullptr) return;
  // Invalidate only marks the client area; UpdateWindow then has it painted before this call
  // returns, and that drawing also refits the y range for adjust type 0.
  Invalidate(TRUE);
  UpdateWindow();
}

void CCurveCtrl::SetXScaleCB(SCV_XScaleCallback callback, void* context) {
  // The pair is used again at every x tick of each drawing, so the context must stay valid until
  // another pair is set.
  xScale_ = callback;
  xScaleContext_ = context;
}

void CCurveCtrl::SetAdjustType(int type) {
  adjustType_ = type;
  // Fitting at once lets GetYScope and ToPixel give current values before the next drawing.
  if (type == 0) FitY();
}

int CCurveCtrl::GetPointCount(int curve) const {
  if (curve < 0 || curve >= GetCurveCount()) return 0;
  return static_cast<int>(curves_[static_cast<size_t>(curve)].points.size());
}

BOOL CCurveCtrl::GetPoint(int curve, int index, float& x, float& y) const {
  // GetPointCount gives 0 for an unknown curve, so this test also guards the curve index used
  // below. On FALSE, x and y are left untouched.
  if (index < 0 || index >= GetPointCount(curve)) return FALSE;
  const auto& point = curves_[static_cast<size_t>(curve)].points[static_cast<size_t>(index)];
  x = point.first;
  y = point.second;
  return TRUE;
}

void CCurveCtrl::GetXScope(int& from, int& to) const {
  from = xFrom_;
  to = xTo_;
}

void CCurveCtrl::GetYScope(double& low, double& high) const {
  low = yLow_;
  high = yHigh_;
}

// The range of the visible points within the x scope, widened to whole tick steps.
void CCurveCtrl::FitY() {
  bool any = false;
  double low = 0, high = 0;
  for (const Curve& c : curves_) {
    if (!c.data.bVisible) continue;
    for (const auto& p : c.points) {
      // Points outside the scope do not stretch the range, though Draw still runs lines towards
      // them.
      if (p.first < xFrom_ || p.first > xTo_) continue;
      // The first point sets both ends, so the starting zeros never pull the range down to 0.
      if (!any) low = high = p.second;
      low = std::min(low, static_cast<double>(p.second));
      high = std::max(high, static_cast<double>(p.second));
      any = true;
    }
  }
  if (!any) {
    yLow_ = 0;
    yHigh_ = 100;
    return;
  }
  // A flat curve gets a tenth of its value as padding on both sides: all points at 50 give 45..55,
  // which the step of 2 widens to 44..56. All zeros give -1..1.
  if (high - low < 1e-6 * std::max(1.0, std::fabs(high))) {
    double pad = std::fabs(high) > 0 ? std::fabs(high) * 0.1 : 1.0;
    low -= pad;
    high += pad;
  }
  // Aims at about five steps: points from 3 to 97 give 18.8, so a step of 20 and a range of
  // 0..100.
  double step = NiceStep((high - low) / 5);
  yLow_ = std::floor(low / step) * step;
  yHigh_ = std::ceil(high / step) * step;
  // ToPixel divides by yHigh_ - yLow_, so the range must never end up empty, even after rounding.
  if (yHigh_ <= yLow_) yHigh_ = yLow_ + step;
}

CRect CCurveCtrl::GetPlotRect() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd != nullptr) GetClientRect(&client);
  // Room for the title and y unit above, the y labels left, the x unit right, x labels and legend below.
  CRect plot(client.left + 60, client.top + 44, client.right - 44, client.bottom - 44);
  // The least size keeps the plot usable in a tiny window, where it may reach past the client.
  // Without a window it is 60, 44 to 70, 54.
  if (plot.Width() < 10) plot.right = plot.left + 10;
  if (plot.Height() < 10) plot.bottom = plot.top + 10;
  return plot;
}

POINT CCurveCtrl::ToPixel(float x, float y) const {
  CRect plot = GetPlotRect();
  // 0 at the left end of the scope and 1 at the right end; values outside the scope fall below 0
  // or above 1.
  double fx = (static_cast<double>(x) - xFrom_) / (xTo_ - xFrom_);
  double fy = (static_cast<double>(y) - yLow_) / (yHigh_ - yLow_);
  // Far-off values stay within what the drawing layer takes; clipping does the rest.
  fx = std::clamp(fx, -1000.0, 1000.0);
  fy = std::clamp(fy, -1000.0, 1000.0);
  POINT p;
  p.x = plot.left + static_cast<LONG>(std::lround(fx * (plot.Width() - 1)));
  // Pixel rows count downwards, so the fraction is taken off the bottom: yLow_ lands on bottom - 1
  // and yHigh_ on top.
  p.y = plot.bottom - 1 - static_cast<LONG>(std::lround(fy * (plot.Height() - 1)));
  return p;
}
