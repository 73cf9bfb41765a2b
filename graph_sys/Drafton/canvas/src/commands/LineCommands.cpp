// The line commands of the context menus besides the vertex and break tools: reversing the vertex
// order of the selected lines, and turning a link line into a power line. Both keep the network's
// connection records true on both sides.
#include <vector>

#include "Drafton/CanvasHost.h"
#include "Drafton/NewObjectDefaults.h"
#include "Drafton/ObjectCommandDialogs.h"
#include "CommandsRoom.h"
#include "Drafton/ObjectKinds.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/DevPowerLine.h"

using namespace objectkinds;

namespace line_commands {

// A link line keeps the record of end e at position e: reversed, its ends trade places.
void SwapLinkLineEnds(CBaseObj* line) {
  LINKINFO_ARRAY* links = line->Link();
  if (!links || links->GetSize() < 2) return;
  STRUCT_LINKINFO first = links->GetAt(0), second = links->GetAt(1);
  if (first.nPointIndex != 0xFFFF) first.nPointIndex = 1;
  if (second.nPointIndex != 0xFFFF) second.nPointIndex = 0;
  links->SetAt(0, second);
  links->SetAt(1, first);
}

}  // namespace line_commands

void CViewWnd::OnReverseVertices() {
  // A track edge's vertex order is its direction on the track, which its records hold: it is not a
  // drawing to reverse.
  std::vector<CBaseObj*> lines;
  for (CBaseObj* obj : SelectedServed(AnyLine)) {
    if (obj->GetObjectShape() != SHAPE_ATSEDGE) lines.push_back(obj);
  }
  if (lines.empty()) return;
  const CRect before = BeginObjectsStep(lines);
  for (CBaseObj* obj : lines) {
    // A power line turns its own records with its vertices.
    static_cast<CBaseLine*>(obj)->ReversePointOrder();
    if (obj->GetObjectShape() == SHAPE_LINKLINE) line_commands::SwapLinkLineEnds(obj);
  }
  EndObjectsStep(lines, "顶点倒序", 2, before);
}

void CViewWnd::OnConvertToWire() {
  const std::vector<CBaseObj*> selected = SelectedServed(LinkLineKind);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  if (m_SelList.GetListLen() != 1 || selected.size() != 1 || !dialogs.leadType) return;
  CBaseObj* line = selected.front();
  auto* base = dynamic_cast<CBaseLine*>(line);
  const int n = line->GetOutlinePtNums();
  if (!base || n < 2 || !line->Link()) return;
  int kind = 0;
  if (dialogs.leadType(this, &kind) != IDOK) return;

  std::vector<FPOINT> points;
  for (int i = 0; i < n; ++i) {
    const CFPoint p = base->GetPointPos(i);
    points.push_back(FPOINT{p.x, p.y});
  }
  CFRect bound = line->GetObjectRect();
  bound.NormalizeRect();
  auto* power = new CDevPowerLine(bound, kind == 1 ? LAYMODE_CABLE : LAYMODE_MARKER);
  power->SetFeatureType(static_cast<FT_TYPE>(GetShapeFeatureType(SHAPE_POWERLINE, 0)));
  SetNewObjectDefaults(&m_GraphGUI, power);
  power->SetLineData(points.data(), n);
  // It is drawn as the line it replaces.
  power->GetLineStyle() = line->GetLineStyle();
  // Whatever could refuse is asked before any record changes: a refusal changes nothing.
  if (!CanRemoveObject(line) || !CanAddObject(power)) {
    power->Delete();
    return;
  }
  RecordPendingSteps();
  const CRect area = GetSelectionBound();
  if (!AddNewObject(power)) {
    power->Delete();
    return;
  }
  // The line's end connections go to the power line's first and last vertex, where they lay.
  LINKINFO_ARRAY* links = line->Link();
  for (int e = 0; e < 2 && e < links->GetSize(); ++e) {
    const WORD end = links->GetAt(e).nPointIndex;
    if (end == 0 || end == 1) CarryEndLink(line, e, power, end == 0 ? 0 : n - 1, false);
  }
  // Records still naming the line (a partner the carry could not find) go with it.
  CBaseObj** rest = nullptr;
  const int left = GetLinkedObjects(line, rest);
  if (left > 0) RemoveLinksTo(rest, left, line);
  delete[] rest;
  ClearSelection();
  RemoveObject(line, TRUE);
  PushAddRmCommand();
  CRect redraw = area;
  CRect mine = GetObjectBound(power);
  redraw.UnionRect(&redraw, &mine);
  RedrawRect(&redraw, FALSE);
  SelectSingleObject(power);
  SelectionChanged();
  UpdateOverview();
  RefreshPropertyView();
}
