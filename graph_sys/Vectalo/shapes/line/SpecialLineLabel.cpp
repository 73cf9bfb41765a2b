// The special line's dynamic label, drawn along each run of the line that lies in the visible area.
#include <cstring>
#include <vector>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "graph/FlowLine.h"
#include "graph/GeoFunctions.h"
#include "graph/SpecialLine.h"
#include "graph/TransDriver.h"

namespace {

struct RunMark {
  CFPoint point;
  bool endsRun;
};

// Where the line runs inside area: run points, each run closed by a run end (an entry point that
// arrives as a run end starts the next run).
std::vector<RunMark> VisibleRuns(const CFPoint* p, int n, const CFRect& area) {
  std::vector<RunMark> marks;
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

void CSpecialLine::DrawDynaLabel(CDC* dc, CTransDriver* td, int windowArea) {
  if (!dc || !td || !m_bDrawLabel || !m_pLabelText || !*m_pLabelText || !td->IsValidWnd()) return;
  CFRect area;
  if (windowArea) {
    CRect client;
    ::GetClientRect(td->GetHWnd(), &client);
    if (!td->ClientToMap(&client, &area)) return;
  } else {
    area = GetPosition(1);
  }
  area.NormalizeRect();
  const std::vector<RunMark> marks = VisibleRuns(m_pPoints, PointCount(), area);

  if (!m_pLabelFont) InitLabelFont();
  if (!m_pLabelFont) return;
  std::vector<CFPoint> run;
  for (const RunMark& mark : marks) {
    run.push_back(mark.point);
    if (!mark.endsRun || run.size() < 2) continue;
    std::vector<CPoint> client(run.size());
    td->MapToClient(run.data(), client.data(), static_cast<int>(run.size()));
    const COLORREF previous = dc->SetTextColor(m_LabelColor);
    DrawPathText(dc->GetSafeHdc(), m_pLabelText, client.data(), static_cast<int>(client.size()), m_pLabelFont);
    dc->SetTextColor(previous);
    run.clear();
  }
}
