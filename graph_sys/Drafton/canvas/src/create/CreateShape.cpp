// Building new objects: the object of the creation tool from the entered points and symbol-based
// objects from the palette's choice, each handed to the display through the canvas.
#include <cmath>
#include <cstdio>

#include "Drafton/CanvasHost.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/NewObjectDefaults.h"
#include "CreateTool.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/ClockObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/DevPowerLine.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureManage.h"
#include "graph/GraphGUI.h"
#include "graph/GridObj.h"
#include "graph/ImageObj.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/MeterObj.h"
#include "graph/ObjContainer.h"
#include "graph/Pie.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "graph/PointDevice.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/VGGraph.h"
#include "graph/YaokongObj.h"
#include "graph/ObjectTypes.h"

namespace {

void Trace() { TRACE("%s", "object have been created!\n"); }

template <class Line>
Line* WithVertices(Line* line, CFPoint* points, int count) {
  line->SetLineData(points, count);
  return line;
}

// The palette's choice, or false when there is none or it no longer names a symbol status of the
// library (a symbol renamed, deleted or replaced since it was chosen).
struct SymbolChoice {
  short classId = -1, symbolId = -1, status = -1;
  short classFeature = 0;
  CSymbol* symbol = nullptr;
  CFRect rect;
};

bool ReadChoice(SymbolChoice* choice) {
  if (CCanvasHost* host = GetCanvasHost()) {
    host->GetCurSymbol(&choice->classId, &choice->symbolId, &choice->status);
    choice->classFeature = host->GetCurSymbolClass();
  }
  if (choice->classId + choice->symbolId + choice->status < 0) return false;
  if (choice->classId < 0 || choice->symbolId < 0 || choice->status < 0) return false;
  choice->symbol = g_SymLib.GetSymbol(choice->classId, choice->symbolId);
  if (!choice->symbol || choice->status >= choice->symbol->GetStatusNum()) return false;
  CFRect r;
  if (!choice->symbol->GetStatusDefaultRect(choice->status, r)) return false;
  r.NormalizeRect();
  choice->rect = r;
  return true;
}

// A rectangle of the size of r centred on p.
CFRect CentredOn(const CFRect& r, const CFPoint& p) {
  const double width = r.right - r.left, height = r.bottom - r.top;
  const double left = p.x - width / 2, top = p.y - height / 2;
  return CFRect(left, top, left + width, top + height);
}

}  // namespace

void CCreateTool::PlaceSymbolTool(int tool, const CFPoint& p) {
  CCreateCanvas& canvas = m_Canvas;
  SymbolChoice choice;
  const bool chosen = ReadChoice(&choice);
  if ((tool == SHAPE_POINT || tool == SHAPE_POINTDEVICE) && choice.classFeature > 1000) {
    m_DrawTool = tool = SHAPE_CONTAINER;
  }
  if (tool == SHAPE_CONTAINER) {
    CBaseObj* picture = chosen ? choice.symbol->GetStatusObject(choice.status) : nullptr;
    if (!chosen) {
      AfxMessageBox("没有选择的图符!", MB_OK | MB_ICONWARNING);
      return;
    }
    if (picture) {
      if (CBaseObj* copy = picture->Clone()) {
        const CFRect to = CentredOn(choice.rect, p);
        copy->SetFeatureType(0);
        if (auto* group = dynamic_cast<CObjContainer*>(copy)) {
          group->ChangeSize(copy->GetObjectRect(), to);
        } else {
          // A status picture of one plain object: placed at its own size, centred on the click.
          const CFPoint centre = copy->GetObjectRect().CenterPoint();
          copy->MoveObject(CFSize(p.x - centre.x, p.y - centre.y));
        }
        canvas.PlaceNewObject(copy, TRUE);
      }
    }
    FinishCreation(TRUE, FALSE);
    return;
  }
  if (!chosen) {
    FinishPointPlacement();
    AfxMessageBox("没有选择设备对象!", MB_OK | MB_ICONWARNING);
    if (tool != SHAPE_POINT) FinishCreation(FALSE, FALSE);
    return;
  }
  const CFRect rect = CentredOn(choice.rect, p);
  CBaseObj* obj = nullptr;
  switch (tool) {
    case SHAPE_POINT: {
      auto* symbol = new CPointObj(rect);
      symbol->SetSymbolInfo(choice.classId, choice.symbolId, choice.status);
      obj = symbol;
      break;
    }
    case SHAPE_POINTDEVICE: {
      // A click snapped to a device, node, bus bar or a taken line point starts a connection from
      // it; a click on a free line end places the device there.
      CFPoint at = p;
      CBaseObj* hit = m_SnapTarget;
      const int hitShape = hit ? hit->GetObjectShape() : 0;
      const bool linkable = hitShape == SHAPE_POINTDEVICE || hitShape == SHAPE_LINKLINE || hitShape == SHAPE_LINKNODE ||
                            hitShape == SHAPE_BUSLINE || hitShape == SHAPE_POWERLINE;
      const bool freeEnd = hit && canvas.IsLineEndFreeAt(hit, &at);
      if (m_CreateState == 1 && linkable && !freeEnd) m_CreateState = 2;
      if (m_CreateState == 2) {
        // Starting a connection from the object under the click: the link line is drawn first.
        m_DrawTool = SHAPE_LINKLINE;
        CFPoint start = p;
        AddEntryPoint(0, &start);
        return;
      }
      if (m_CreateState != 1) return;
      auto* device = new CPointDevice(rect);
      device->SetDrawingAttr(choice.classId, choice.symbolId, choice.status);
      obj = device;
      break;
    }
    case SHAPE_STATUS: {
      auto* status = new CStatusObj(rect);
      status->SetSymbolInfo(choice.classId, choice.symbolId, choice.status);
      obj = status;
      break;
    }
    default: {
      auto* sign = new CSignObj(rect);
      sign->SetDrawingAttr(choice.classId, choice.symbolId, choice.status);
      obj = sign;
      break;
    }
  }
  obj->SetFeatureType(static_cast<FT_TYPE>(choice.classFeature));
  CBaseObj* line = tool == SHAPE_POINTDEVICE ? m_SnapTarget : nullptr;
  canvas.PlaceNewObject(obj, TRUE);
  // A device placed on a line's free end is joined to it when its kind takes part in connections.
  CVGGraph* graph = canvas.Display();
  CFPoint at = p;
  if (line && graph && graph->FindObjectLayer(obj) && g_FeatureMan.canLink(choice.classFeature) &&
      canvas.IsLineEndFreeAt(line, &at)) {
    canvas.LinkLineToObject(obj, line, &at);
  }
  FinishCreation(TRUE, FALSE);
}

void CCreateTool::PlaceDeviceAtLineEnd(CBaseObj* line) {
  CCreateCanvas& canvas = m_Canvas;
  if (!line || !m_RubberPts || m_RubberMax < 2) return;
  const CFPoint last = m_RubberPts[m_RubberMax - 1];
  const CFPoint before = m_RubberPts[m_RubberMax - 2];
  SymbolChoice choice;
  if (!ReadChoice(&choice)) return;
  auto* device = new CPointDevice(CentredOn(choice.rect, last));
  device->SetDrawingAttr(choice.classId, choice.symbolId, choice.status);
  device->SetFeatureType(static_cast<FT_TYPE>(choice.classFeature));
  const int count = device->GetLinkNum();
  if (count <= 0) {
    device->Delete();
    return;
  }
  // The connection point facing the last segment; the lower index wins a tie.
  const bool steep = std::fabs(last.x - before.x) < std::fabs(last.y - before.y);
  CFPoint chosen = device->GetLinkPoint(0);
  for (int i = 1; i < count; ++i) {
    const CFPoint at = device->GetLinkPoint(i);
    bool better;
    if (steep) {
      better = last.y > before.y ? at.y < chosen.y : at.y > chosen.y;
    } else {
      better = last.x > before.x ? at.x < chosen.x : at.x > chosen.x;
    }
    if (better) chosen = at;
  }
  device->MoveObject(CFSize(last.x - chosen.x, last.y - chosen.y));
  canvas.PlaceNewObject(device, TRUE);
  CVGGraph* graph = canvas.Display();
  if (!graph || !graph->FindObjectLayer(device)) return;  // refused and deleted
  // The line's end joins the device, its first point what the sequence started from.
  CFPoint end = last;
  canvas.LinkLinkLineToObject(line, &end, device, TRUE);
  auto* base = dynamic_cast<CBaseLine*>(line);
  if (!base || line->GetOutlinePtNums() < 2) return;
  CFPoint first = base->GetPointPos(0);
  // Searched as the click that started the sequence searched (every layer, not only the device
  // layers a link line's own kind would search), so the first end joins the object the sequence
  // started from in whatever layer it lies.
  CBaseObj* start = canvas.SearchSnapTarget(&first, canvas.ShapeFeatureType(SHAPE_POINTDEVICE), line);
  if (!start) return;
  const int shape = start->GetObjectShape();
  if (shape != SHAPE_POINTDEVICE && shape != SHAPE_LINKLINE && shape != SHAPE_LINKNODE && shape != SHAPE_BUSLINE &&
      shape != SHAPE_POWERLINE) {
    return;
  }
  if (shape == SHAPE_LINKLINE) {
    canvas.LinkLineEndTo(line, &first, start);
  } else {
    canvas.LinkLinkLineToObject(line, &first, start, TRUE);
  }
}

void CCreateTool::MakeShape() {
  CCreateCanvas& canvas = m_Canvas;
  canvas.ShowSnapMark(FALSE, nullptr);
  if (!m_RubberPts || m_RubberMax < 1) return;
  CFRect bound(m_RubberPts[0].x, m_RubberPts[0].y, m_RubberPts[0].x, m_RubberPts[0].y);
  for (int i = 1; i < m_RubberMax; ++i) {
    bound.left = std::fmin(bound.left, m_RubberPts[i].x);
    bound.right = std::fmax(bound.right, m_RubberPts[i].x);
    bound.top = std::fmin(bound.top, m_RubberPts[i].y);
    bound.bottom = std::fmax(bound.bottom, m_RubberPts[i].y);
  }
  CFPoint corners[2] = {CFPoint(bound.left, bound.top), CFPoint(bound.right, bound.bottom)};
  CPoint dirtyCorners[2];
  canvas.Transform().MapToClient(corners, dirtyCorners, 2);
  CRect dirty(dirtyCorners[0], dirtyCorners[1]);
  dirty.NormalizeRect();
  dirty.InflateRect(8, 8);

  CBaseObj* made = nullptr;
  const int tool = m_DrawTool;
  switch (tool) {
    case 1:
    case SHAPE_POLYLINE: made = WithVertices(new CPolyLine(bound), m_RubberPts, m_RubberMax); break;
    case SHAPE_POLYGON: made = WithVertices(new CPolygon(bound), m_RubberPts, m_RubberMax); break;
    case SHAPE_RECT: made = new CRectObj(bound); Trace(); break;
    case SHAPE_ROUNDRECT: made = new CRoundRect(bound); break;
    case SHAPE_ELLIPSE: made = new CEllipse(bound); break;
    case SHAPE_ELLIPSEARC: made = new CEllipseArc(bound); break;
    case SHAPE_PIE: made = new CPie(bound); break;
    case SHAPE_IMAGE: made = new CImageObj(bound); break;
    case SHAPE_CLOCK: made = new CClockObj(bound); break;
    case SHAPE_GRID: made = new CGridObj(bound); Trace(); break;
    case SHAPE_LINKNODE: made = new CLinkNode(bound); break;
    case SHAPE_LINKLINE: made = WithVertices(new CLinkLine(bound), m_RubberPts, m_RubberMax); break;
    case SHAPE_PLUGIN: {
      auto* plug = new CPlugObj(bound);
      plug->SetParentWnd(canvas.PluginParent());
      plug->CreatePlug(nullptr);
      made = plug;
      break;
    }
    case SHAPE_ATS: {
      auto* ats = new CAtsObj(bound);
      ats->SetDrawType(1);
      made = ats;
      break;
    }
    case SHAPE_BUTTON: {
      // A new button shows what it is until the engineer gives it a caption: the tool's name.
      auto* button = new CButtonObj(bound);
      STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
      std::snprintf(info.szText, sizeof info.szText, "%s", "按钮");
      button->SetObjectInfo(info);
      made = button;
      Trace();
      break;
    }
    case SHAPE_METER: made = new CMeterObj(bound); Trace(); break;
    case SHAPE_ATSNODE: made = new CAtsNode(bound); break;
    case SHAPE_ATSEDGE: {
      auto* edge = WithVertices(new CAtsEdge(bound), m_RubberPts, m_RubberMax);
      edge->SetDrawType(1);
      made = edge;
      break;
    }
    case SHAPE_COUNTER: made = new CCounterObj(bound); Trace(); break;
    case SHAPE_BUSLINE: made = WithVertices(new CDevBusLine(bound), m_RubberPts, m_RubberMax); break;
    case SHAPE_POWERLINE:
      made = WithVertices(new CDevPowerLine(bound, m_DeviceLine ? LAYMODE_CABLE : LAYMODE_MARKER), m_RubberPts,
                          m_RubberMax);
      break;
    case SHAPE_CURVE: made = new CCurverObj(bound); break;
    case SHAPE_BAR: made = new CBarObj(bound); break;
    case SHAPE_PIEGRP: made = new CPieGrp(bound); break;
    case SHAPE_YAOKONG: made = new CYaokongObj(bound); break;
    default: break;
  }
  if (made) {
    made->SetFeatureType(static_cast<FT_TYPE>(canvas.ShapeFeatureType(tool)));
    SetNewObjectDefaults(&canvas.Transform(), made);
    if (canvas.AddNewObject(made)) {
      canvas.SelectSingleObject(made);
      if (tool == SHAPE_COUNTER) static_cast<CCounterObj*>(made)->SetDrawType(1);
      // A new link line joins what lies at its ends (or, started from a device, gets a device at
      // its end); a new power line joins at its first and last vertex.
      if (tool == SHAPE_LINKLINE) {
        canvas.InitLinkRecords(made);
        if (m_CreateState == 2) PlaceDeviceAtLineEnd(made);
        else if (m_CreateState == 0) canvas.LinkNewLinkLine(made);
      } else if (tool == SHAPE_POWERLINE) {
        canvas.LinkNewPowerLine(made);
      }
      canvas.BindNewObject(made);
    } else {
      made->Delete();
    }
  }
  canvas.RedrawRect(&dirty, FALSE);
}
