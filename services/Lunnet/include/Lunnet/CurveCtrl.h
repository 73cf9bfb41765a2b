// Lunnet: the curve control. A child window that draws a title, axes with a grid and labelled
// ticks, two unit texts, its curves (polylines in their colours) and a legend of curve names.
// Callers describe a curve with SCV_Data (224 bytes, passed by value), then add points in x order.
// The y range fits the points (adjust type 0) unless a caller freezes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "afxwin.h"

// One curve's description. A default-constructed record holds the defaults that every caller
// starts from; callers then set what they need.
struct SCV_Data {
  COLORREF crColor = 0;      // 0: the control's colour for the curve's index
  int32_t nLineWidth = 0;    // pixels; 0 or less draws 1
  float fStep = 20.0f;       // the caller's sampling step, kept with the curve
  int32_t bVisible = 1;      // 0 hides the curve and its legend entry
  int32_t nMarker = 0;       // 0 none, otherwise the side of a square drawn at every point
  int32_t nLineStyle = 0;    // 0 solid, 1 dashed, 2 dotted
  char szName[80] = {};      // GBK, NUL-terminated: the legend text
  char szDesc[80] = {};      // GBK, NUL-terminated
  int32_t nMaxPoints = 0;    // 0: the control's bound per curve
  int32_t bEditable = 0;     // kept for callers; the control offers no editing of points
  float fXOrigin = 0.0f;     // x of the first section (a recall's pre-section count, negated)
  int32_t nReserved[7] = {};
};
static_assert(sizeof(SCV_Data) == 224, "SCV_Data is 224 bytes");
static_assert(offsetof(SCV_Data, fStep) == 8, "step at 8");
static_assert(offsetof(SCV_Data, bVisible) == 12, "visible flag at 12");
static_assert(offsetof(SCV_Data, nLineStyle) == 20, "line style at 20");
static_assert(offsetof(SCV_Data, szName) == 24, "name at 24");
static_assert(offsetof(SCV_Data, szDesc) == 104, "description at 104");
static_assert(offsetof(SCV_Data, nMaxPoints) == 184, "point bound at 184");
static_assert(offsetof(SCV_Data, bEditable) == 188, "edit flag at 188");
static_assert(offsetof(SCV_Data, fXOrigin) == 192, "x origin at 192");
static_assert(offsetof(SCV_Data, nReserved) == 196, "reserved from 196");

// Turns an x value into the text drawn under its tick; the text is copied at once.
typedef const char* (*SCV_XScaleCallback)(void* context, float x);

class CCurveCtrl : public CWnd {
  DECLARE_DYNAMIC(CCurveCtrl)

 public:
  // Points one curve keeps when its record gives no bound of its own.
  static constexpr int kDefaultMaxPoints = 100000;

  CCurveCtrl();
  ~CCurveCtrl() override;

  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);

  void RemoveAllCurve();
  // The new curve's index, or -1.
  int AddCurve(SCV_Data data);
  // FALSE (and a log line) for an unknown curve or a curve at its bound.
  BOOL AddOnePoint(int curve, float x, float y);
  BOOL RemoveHeadPoint(int curve);
  void SetXScope(int from, int to);
  // First: the x axis unit, drawn at the axis end; second: the y axis unit, drawn above it.
  void SetUnits(const char* first, const char* second);
  void SetTitle(const char* title);
  void EnableEdit(BOOL enable);
  // Repaints now (the flag is kept for callers and changes nothing).
  void FreshAllDraw(BOOL flag);
  void SetXScaleCB(SCV_XScaleCallback callback, void* context);
  // 0: the y range fits the points at every drawing; any other type keeps the range as it is now.
  void SetAdjustType(int type);

  // What the control holds and where it draws, for callers that place things over it.
  int GetCurveCount() const { return static_cast<int>(curves_.size()); }
  int GetPointCount(int curve) const;
  BOOL GetPoint(int curve, int index, float& x, float& y) const;
  void GetXScope(int& from, int& to) const;
  void GetYScope(double& low, double& high) const;
  // The plot area in client pixels: x from maps to left, x to to right - 1; y low to bottom - 1.
  CRect GetPlotRect() const;
  POINT ToPixel(float x, float y) const;
  // The x tick values and their label texts of the last drawing.
  const std::vector<std::pair<float, std::string>>& GetXLabels() const { return xLabels_; }
  static COLORREF DefaultColor(int curve);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  struct Curve {
    SCV_Data data;
    std::vector<std::pair<float, float>> points;
    bool boundLogged = false;
  };
  void Draw(HDC dc);
  void FitY();
  bool ValidCurve(int curve, const char* what) const;

  std::vector<Curve> curves_;
  int xFrom_ = 0;
  int xTo_ = 100;
  double yLow_ = 0;
  double yHigh_ = 100;
  int adjustType_ = 0;
  BOOL editEnabled_ = FALSE;
  std::string title_;
  std::string xUnit_;
  std::string yUnit_;
  SCV_XScaleCallback xScale_ = nullptr;
  void* xScaleContext_ = nullptr;
  std::vector<std::pair<float, std::string>> xLabels_;
};
