// Track-edge queries of the train-overview property pages, answered through one window message.
#include <cmath>
#include <cstdio>

#include "Drafton/TrackEdgeQuery.h"
#include "LinksRoom.h"
#include "graph/AtsEdge.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"
#include "graph/ObjectTypes.h"

namespace {

// The first track edge, over the layers and their objects in drawing order, that matches.
template <class Match>
CBaseObj* FirstEdge(CVGGraph* graph, Match match) {
  // A null graph or a null layer list leaves the loops unentered, so the answer is a null pointer
  // rather than a failure.
  CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
  for (int l = 0; layers && l < layers->GetListLen(); ++l) {
    const CEasyList* objects = static_cast<CFeatureLayer*>(layers->GetNth(l))->GetObjects();
    for (int i = 0; objects && i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      // The shape is tested before the cast, so the matcher is handed the edge data of real track
      // edges only. When several edges match, the first one met wins.
      if (obj && obj->GetObjectShape() == SHAPE_ATSEDGE && match(obj, static_cast<CAtsEdge*>(obj)->GetObjectInfo()))
        return obj;
    }
  }
  return nullptr;
}

}  // namespace

// What data holds depends on the code: an edge id itself or a pointer to a request's record. The
// find requests answer with the object's pointer as an LRESULT, 0 meaning none was found.
LRESULT CViewWnd::OnAtsLinkMessage(WPARAM code, LPARAM data) {
  CVGGraph* graph = m_GraphGUI.GetAttachedMap();
  if (!graph) return 0;
  // The code is compared whole: a wide value whose low half names a request is no request.
  const auto request = static_cast<INT_PTR>(code);
  // A new request code must lie between these two bounds, or it is refused before the switch sees
  // it. The check also keeps the narrowing to int below lossless.
  if (request < kTrackDrawArrow || request > kTrackFindOtherEdgeByKey) return 0;
  switch (static_cast<int>(request)) {
    case kTrackMarkObject:
    case kTrackFindObject: {
      const auto* record = reinterpret_cast<const STRUCT_LINKINFO*>(data);
      if (!record) return 0;
      // Only the graph's own lookup is asked; there is no walk over the layers as in FindPartner,
      // so an object it does not reach answers 0.
      CBaseObj* obj = graph->FindObject(static_cast<short>(record->nFeatureType), record->nObjectID);
      if (!obj) return 0;
      // Without a window the mark is skipped, but the object is still returned.
      if (request == kTrackMarkObject && m_hWnd) {
        CFRect rect = obj->GetObjectRect();
        CFPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        m_GraphGUI.MapToClient(&centre);
        LOGFONT lf = {};
        lf.lfHeight = 12;
        lf.lfWidth = 7;
        lf.lfWeight = 400;
        lf.lfCharSet = 1;
        lf.lfOutPrecision = 1;
        lf.lfClipPrecision = 18;
        lf.lfQuality = 1;
        lf.lfPitchAndFamily = 0x22;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "宋体");
        CFont font;
        font.CreateFontIndirect(&lf);
        CDC* dc = GetDC();
        if (dc) {
          CFont* oldFont = dc->SelectObject(&font);
          const int oldMode = dc->SetBkMode(TRANSPARENT);
          const COLORREF oldColour = dc->SetTextColor(RGB(255, 0, 0));
          // The offset roughly centres the letter: a centre at (100, 50) puts the text at (98,
          // 45). It is drawn straight on the window and not stored, so a repaint of that area
          // loses it.
          dc->TextOut(static_cast<int>(centre.x - 2), static_cast<int>(centre.y - 5), "X", 1);
          dc->SetTextColor(oldColour);
          dc->SetBkMode(oldMode);
          // The old font goes back first, because GDI must not delete a font still selected into a
          // device context.
          dc->SelectObject(oldFont);
          ReleaseDC(dc);
        }
        font.DeleteObject();
      }
      return reinterpret_cast<LRESULT>(obj);
    }
    case kTrackFindEdgeById: {
      // Here data is the id by value, so 0 is searched for like any other id.
      const long long id = static_cast<long long>(data);
      return reinterpret_cast<LRESULT>(
          FirstEdge(graph, [id](CBaseObj*, const STRUCT_ATSEDGEINFO& info) { return info.nEdgeId == id; }));
    }
    case kTrackFindEdgeByKey: {
      const auto* wanted = reinterpret_cast<const STRUCT_ATSEDGEINFO*>(data);
      if (!wanted) return 0;
      return reinterpret_cast<LRESULT>(FirstEdge(graph, [wanted](CBaseObj*, const STRUCT_ATSEDGEINFO& info) {
        return info.nEdgeId == wanted->nEdgeId && info.nKey == wanted->nKey;
      }));
    }
    case kTrackFindOtherEdgeByKey: {
      const auto* key = reinterpret_cast<const CTrackEdgeKey*>(data);
      if (!key || !key->record) return 0;
      const STRUCT_ATSEDGEINFO* wanted = key->record;
      return reinterpret_cast<LRESULT>(FirstEdge(graph, [key, wanted](CBaseObj* obj, const STRUCT_ATSEDGEINFO& info) {
        // Skipping one object lets a caller ask whether a different edge carries the same id and
        // key. With a null except this gives the same answer as kTrackFindEdgeByKey.
        return obj != key->except && info.nEdgeId == wanted->nEdgeId && info.nKey == wanted->nKey;
      }));
    }
    case kTrackDrawArrow: {
      const auto* arrow = reinterpret_cast<const CTrackArrow*>(data);
      if (!arrow || (arrow->kind != 1 && arrow->kind != 2) || !m_hWnd) return 0;
      CFPoint first(arrow->first.x, arrow->first.y), second(arrow->second.x, arrow->second.y);
      m_GraphGUI.MapToClient(&first);
      m_GraphGUI.MapToClient(&second);
      const double mx = (first.x + second.x) / 2, my = (first.y + second.y) / 2;
      const CPoint tip(static_cast<int>(mx), static_cast<int>(my));
      // The angle points from the second end towards the first. It is taken after the conversion
      // to client points, so the arrow keeps its size at any zoom.
      const double phi = std::atan2(my - second.y, mx - second.x);
      // Kind 1 lays the wings towards the first end, so the arrow points at the second; kind 2
      // reverses it. With client ends (0, 0) and (100, 0) the tip is at x 50 and the wings at x 38
      // for kind 1, x 62 for kind 2.
      const int sign = arrow->kind == 1 ? 1 : -1;
      CPoint wings[2];
      for (int k = 0; k < 2; ++k) {
        const double alpha = phi + (k == 0 ? -1 : 1) * M_PI / 6;
        const int dx = static_cast<int>(15 * std::cos(alpha) + 0.5);
        const int dy = static_cast<int>(15 * std::sin(alpha) + 0.5);
        wings[k] = CPoint(tip.x + sign * dx, tip.y + sign * dy);
      }
      CDC* dc = GetDC();
      if (!dc) return 0;
      CPen pen(PS_SOLID, 2, RGB(255, 0, 0));
      CPen* oldPen = dc->SelectObject(&pen);
      dc->MoveTo(wings[0]);
      dc->LineTo(tip);
      dc->LineTo(wings[1]);
      // The pen is destroyed on leaving the case, so it must be out of the device context by then.
      dc->SelectObject(oldPen);
      ReleaseDC(dc);
      // Drawing answers 0 as well, so the caller cannot tell a drawn arrow from a refused one.
      return 0;
    }
    default: return 0;
  }
}
