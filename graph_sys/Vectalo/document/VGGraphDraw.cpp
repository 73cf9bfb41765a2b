// The document toward the screen: drawing passes over the layers, the background, bounds, moving
// the whole content into a rectangle, and area selections over every feature layer. Each pass makes
// the document the active display for the library settings and gives the previous values back.
#include <cmath>

#include "afxgdi.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/GroupLayer.h"
#include "graph/TransDriver.h"
#include "graph/TransMatrix.h"
#include "graph/VGGraph.h"

namespace {

// Walks the document's layers to paint, measure, move or query them, leaving the work itself to
// each layer. Drawing and selection methods create an ActiveSettings object that puts this
// document's scale and background colour into library-wide globals and restores the earlier values
// on leaving. Drawing goes from the last layer to the first, so index 0 ends on top. The three
// area selections share one template that merges the hits of the layers into a single list for the
// caller.
constexpr double kFlatExtent = 1e-12;

// Saves the library settings that a pass changes, and restores them at the end of the pass.
class ActiveSettings {
 public:
  // The members copy the globals before the body runs, so the values are saved before ActiveMap
  // overwrites them.
  explicit ActiveSettings(CVGGraph* graph) : scale_(CGlobal::basescale), colour_(CGlobal::m_GrpBackColor) {
    graph->ActiveMap();
  }
  // Restoring in the destructor covers early returns and lets passes nest: an inner pass gives
  // back the outer document's values.
  ~ActiveSettings() {
    CGlobal::basescale = scale_;
    CGlobal::m_GrpBackColor = colour_;
  }
  // A copy would restore the saved values a second time, at the wrong moment, so copying is ruled
  // out.
  ActiveSettings(const ActiveSettings&) = delete;
  ActiveSettings& operator=(const ActiveSettings&) = delete;

 private:
  double scale_;
  COLORREF colour_;
};

// Groups and layers that show detail skip the scale test. For the others both limits are included:
// a range of 0.5 to 2 draws at exactly 2 but not at 2.1. Without a known scale they are not drawn.
bool IsDrawn(CVGLayer* layer, CTransDriver* map) {
  if (!layer || layer->IsClosed()) return false;
  if (layer->GetLayerType() == LAYER_TYPE_GROUP || layer->IsDispDetail()) return true;
  double scale = 0;
  if (!map || !map->GetCurScale(&scale)) return false;
  return layer->MinVisableScale() <= scale && scale <= layer->MaxVisableScale();
}

// The first usable box replaces the starting value instead of being joined to it. Joined to the
// zero rectangle, a box from 100 to 200 would become 0 to 200 and drag the origin in.
void Widen(CFRect& all, bool& any, const CFRect& b) {
  if (b.IsRectNull()) return;
  if (!any) {
    all = b;
    any = true;
    return;
  }
  all.left = std::min(all.left, b.left);
  all.top = std::min(all.top, b.top);
  all.right = std::max(all.right, b.right);
  all.bottom = std::max(all.bottom, b.bottom);
}

}  // namespace

// Overwrites globals shared by all documents, which is why the passes here call it through
// ActiveSettings.
void CVGGraph::ActiveMap() {
  CGlobal::basescale = m_MapPara.dNominalScale;
  CGlobal::m_GrpBackColor = m_MapPara.crBkColor;
}

void CVGGraph::DrawPic(CDC* dc, CTransDriver* map, CRgn& rgn) {
  if (!m_bOpened) return;
  ActiveSettings settings(this);
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (IsDrawn(layer, map)) layer->OnDraw(dc, map, rgn);
  }
}

void CVGGraph::DrawSketch(CDC* dc, CTransDriver* map, CRgn& rgn) {
  if (!m_bOpened) return;
  ActiveSettings settings(this);
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    // Layers of type 2 and feature layers with a nonzero index type are left out of the sketch.
    if (!IsDrawn(layer, map) || layer->GetLayerType() == 2) continue;
    if (layer->GetLayerType() == LAYER_TYPE_FEATURE && static_cast<CFeatureLayer*>(layer)->GetIndexType() != 0) {
      continue;
    }
    layer->DrawSketch(dc, map, rgn);
  }
}

void CVGGraph::DrawDynaLabel(CDC* dc, CTransDriver* map, CRect rect, int flag) {
  if (!m_bOpened || !map) return;
  ActiveSettings settings(this);
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!IsDrawn(layer, map)) continue;
    CFRect boundary = layer->GetLayerBoundary();
    if (boundary.IsRectNull()) continue;
    CFRect world;
    CRect client = rect;
    // The client rectangle is converted to map coordinates, because layer boundaries are kept in
    // those. Layers outside the visible area are then skipped.
    map->ClientToMap(&client, &world);
    if (boundary.Overlaps(&world)) layer->DrawDynaLabel(dc, map, rect, flag);
  }
}

void CVGGraph::DrawBackGround(CDC* dc, CRect rect) {
  if (!m_bOpened || !dc) return;
  bool filled = false;
  if (m_MapPara.bShowBkColor) {
    CBrush brush(m_MapPara.crBkColor);
    dc->FillRect(&rect, &brush);
    filled = true;
  }
  if (!m_MapPara.bShowBkBmp) return;
  // A shown bitmap gets the colour beneath it even when the colour is switched off, since a
  // centred image may leave margins and a failed load leaves no image at all. With both switched
  // off nothing is painted.
  if (!filled) {
    CBrush brush(m_MapPara.crBkColor);
    dc->FillRect(&rect, &brush);
  }
  if (!m_hBackBmp) return;
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return;
  // The previous object is kept so that it can be selected back at the end, before the memory
  // context is destroyed; the bitmap stays owned by the document.
  HGDIOBJ old = SelectObject(memory.GetSafeHdc(), m_hBackBmp);
  BITMAP info = {};
  GetObject(m_hBackBmp, sizeof info, &info);
  const int w = info.bmWidth;
  const int h = info.bmHeight;
  switch (m_MapPara.nBkBmpMode) {
    case 0: {
      const CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      // In an 800 by 600 rectangle at the origin, a 200 by 100 bitmap starts at 300, 250. A larger
      // bitmap gets a start outside the rectangle and shows its middle.
      dc->BitBlt(centre.x - w / 2, centre.y - h / 2, w, h, &memory, 0, 0, SRCCOPY);
      break;
    }
    case 1:
      // Tiling advances by the bitmap's size, so a zero width or height would keep the loops from
      // ending.
      if (w <= 0 || h <= 0) break;
      for (int y = rect.top; y < rect.bottom; y += h) {
        for (int x = rect.left; x < rect.right; x += w) dc->BitBlt(x, y, w, h, &memory, 0, 0, SRCCOPY);
      }
      break;
    case 2:
      dc->SetStretchBltMode(HALFTONE);
      dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, w, h, SRCCOPY);
      break;
    default:
      break;
  }
  SelectObject(memory.GetSafeHdc(), old);
}

// Returns 1 if at least one open layer that allows graying was changed, which tells the caller
// whether anything looks different.
int CVGGraph::DarkeningBackGround(int gray) {
  int any = 0;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!layer || layer->IsClosed() || !layer->CanGray()) continue;
    layer->SetGray(gray);
    any = 1;
  }
  return any;
}

// Joins the boundaries of open layers as they stand and stores nothing. Without any usable
// boundary the result is the zero rectangle.
CFRect CVGGraph::GetMapBound() {
  CFRect all(0, 0, 0, 0);
  bool any = false;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (layer && !layer->IsClosed()) Widen(all, any, layer->GetLayerBoundary());
  }
  return all;
}

// Unlike GetMapBound, this has every layer recompute its boundary, counts closed layers too and
// stores the result in the head.
void CVGGraph::ReCalcMapBound() {
  CFRect all(0, 0, 0, 0);
  bool any = false;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!layer) continue;
    layer->ReCalcBoundary();
    Widen(all, any, layer->GetLayerBoundary());
  }
  m_MapPara.rcBound = all;
}

void CVGGraph::ChangeGraphPos(CFRect from, CFRect to) {
  // A rectangle without width or height gives no scale: moving by it would write NaN everywhere.
  if (std::fabs(from.Width()) < kFlatExtent || std::fabs(from.Height()) < kFlatExtent || std::fabs(to.Width()) < kFlatExtent ||
      std::fabs(to.Height()) < kFlatExtent) {
    return;
  }
  from.NormalizeRect();
  to.NormalizeRect();
  // One factor for both directions keeps the proportions. From 100 by 50 into 200 by 200 the
  // ratios are 2 and 4, so 2 is used and the content fills 200 by 100 around the centre.
  const double s = std::min(to.Width() / from.Width(), to.Height() / from.Height());
  TransMatrix m;
  const CFPoint fc = from.CenterPoint();
  const CFPoint tc = to.CenterPoint();
  // The source centre goes to the origin first, so that scaling does not shift it, and then to the
  // target centre.
  m.Translate(-fc.x, -fc.y);
  m.Scale(s, s);
  m.Translate(tc.x, tc.y);
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!layer) continue;
    CFRect b = layer->GetLayerBoundary();
    if (b.IsRectNull()) continue;
    // A layer holding one straight vertical or horizontal line has a flat boundary, which would
    // give no scale either. At height 50 and width 0 it is widened by 5.
    if (std::fabs(b.Width()) < kFlatExtent) b.InflateRect(0.1 * b.Height(), 0);
    if (std::fabs(b.Height()) < kFlatExtent) b.InflateRect(0, 0.1 * b.Width());
    CFRect target;
    m.MapFrom(b.left, b.top, target.left, target.top);
    m.MapFrom(b.right, b.bottom, target.right, target.bottom);
    layer->ChangePosition(b, target);
  }
}

namespace {

// Closed or unselectable layers are not asked. Each list returned by ask is owned here: the first
// with hits becomes the result, later ones are appended and their containers deleted. Null, not an
// empty list, means that nothing was hit.
template <class Ask>
CEasyList* SelectOverLayers(CEasyList* layers, Ask ask) {
  CEasyList* result = nullptr;
  for (int i = layers->GetListLen() - 1; i >= 0; --i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (!layer || !layer->IsSelectable() || layer->IsClosed()) continue;
    CEasyList* hits = ask(layer);
    if (!hits) continue;
    if (hits->GetListLen() == 0) {
      delete hits;
    } else if (!result) {
      result = hits;
    } else {
      result->AddList(hits);
      delete hits;
    }
  }
  return result;
}

}  // namespace

// The caller receives the list and must delete it, while the objects in it stay with their layers.
CEasyList* CVGGraph::BoxSelect(CFRect box, int option1, int option2) {
  CEasyList* layers = GetAllFeatureLayers();
  if (layers->GetListLen() == 0) return nullptr;
  ActiveSettings settings(this);
  return SelectOverLayers(layers, [&](CFeatureLayer* layer) { return layer->BoxSelect(box, option1, option2); });
}

CEasyList* CVGGraph::PolySelect(CFPoint* points, int count, int option1, int option2) {
  CEasyList* layers = GetAllFeatureLayers();
  if (layers->GetListLen() == 0) return nullptr;
  // Stays active until the return, so every layer tests its objects under this document's scale.
  ActiveSettings settings(this);
  return SelectOverLayers(layers,
                          [&](CFeatureLayer* layer) { return layer->PolySelect(points, count, option1, option2); });
}

CEasyList* CVGGraph::CircleSelect(CFPoint centre, double radius, int option1, int option2) {
  CEasyList* layers = GetAllFeatureLayers();
  if (layers->GetListLen() == 0) return nullptr;
  ActiveSettings settings(this);
  return SelectOverLayers(layers,
                          [&](CFeatureLayer* layer) { return layer->CircleSelect(centre, radius, option1, option2); });
}
