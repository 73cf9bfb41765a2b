// The label along a path: the path is clipped to the visible area segment by segment, and the text
// is drawn once along each run that lies inside.
#include "graph/PathLabel.h"

#include <vector>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "graph/FlowLine.h"
#include "graph/GeoFunctions.h"
#include "graph/TransDriver.h"

namespace vectalo {

namespace {

struct MarkedPoint {
  CFPoint point;
  bool boundary;  // closes the run it belongs to
};

std::vector<MarkedPoint> ClipPath(const CFPoint* p, int n, const CFRect& area) {
  std::vector<MarkedPoint> marks;
  marks.reserve(2 * static_cast<std::size_t>(n));
  for (int i = 0; i + 1 < n; ++i) {
    const bool startIn = area.PtInRect(p[i]) != 0;
    if (startIn && area.PtInRect(p[i + 1])) {
      marks.push_back({p[i], false});
      continue;
    }
    CFPoint cut[2];
    int count = 0;
    LineIntersectRect(p[i], p[i + 1], area, cut, count);
    if (count >= 2) {
      const CFSize d0 = cut[0] - p[i];
      const CFSize d1 = cut[1] - p[i];
      const bool firstNearer = d0.cx * d0.cx + d0.cy * d0.cy <= d1.cx * d1.cx + d1.cy * d1.cy;
      marks.push_back({firstNearer ? cut[0] : cut[1], false});
      marks.push_back({firstNearer ? cut[1] : cut[0], true});
    } else if (count == 1) {
      if (startIn) marks.push_back({p[i], false});
      marks.push_back({cut[0], true});
    }
  }
  if (n > 0 && area.PtInRect(p[n - 1])) marks.push_back({p[n - 1], true});
  return marks;
}

}  // namespace

void DrawPathLabel(CDC* dc, CTransDriver* driver, const CFPoint* path, int n, int clip, const CFRect& fallback,
                   const char* text, LOGFONTA* font, COLORREF colour) {
  if (!dc || !driver || !path || n < 2 || !text || !*text || !font || !driver->IsValidWnd()) return;
  CFRect area = fallback;
  if (clip) {
    CRect client;
    ::GetClientRect(driver->GetHWnd(), &client);
    if (!driver->ClientToMap(&client, &area)) return;
  }
  area.NormalizeRect();
  std::vector<CFPoint> run;
  for (const MarkedPoint& mark : ClipPath(path, n, area)) {
    run.push_back(mark.point);
    // A lone boundary point is where the path enters the area: it starts the next run.
    if (!mark.boundary || run.size() < 2) continue;
    std::vector<CPoint> client(run.size());
    driver->MapToClient(run.data(), client.data(), static_cast<int>(run.size()));
    const COLORREF previous = dc->SetTextColor(colour);
    DrawPathText(dc->GetSafeHdc(), text, client.data(), static_cast<int>(client.size()), font);
    dc->SetTextColor(previous);
    run.clear();
  }
}

}  // namespace vectalo
