// Drawing a feature layer: the full pass, the sketch pass, the label pass and an object's outline.
#include <algorithm>
#include <vector>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/DrawIndex.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/Grid.h"
#include "graph/ImageObj.h"
#include "graph/QuadTree.h"
#include "graph/TransDriver.h"
#include "graph/VGQuadTree.h"

namespace {

// Paints a layer's objects by one of three routes, tried in order: a file-backed index, the
// in-memory quad tree, then a walk of the object list. In the full and sketch passes BeginPass
// runs first, because it turns the smallest drawn size from pixels into map units and leaves it in
// CGlobal, where TooSmall reads it. Tree entries and draw-index results are list positions, which
// ObjectAt turns into objects. The list walk also maintains m_pDrawIndex, and the label pass reads
// that index to find the labelled objects.
COLORREF ToGray(COLORREF colour) {
  unsigned char r = GetRValue(colour);
  unsigned char g = GetGValue(colour);
  unsigned char b = GetBValue(colour);
  CGlobal::MapGamma(r, g, b);
  CGlobal::MaptoGray(r, g, b);
  return RGB(r, g, b);
}

// The larger side decides, so a flat line of width 100 and height 0 is kept. The limit is whatever
// the last BeginPass stored, and an extent equal to it still counts as large enough.
bool TooSmall(CBaseObj* obj) {
  const CFRect extent = obj->GetPosition(0);
  return std::max(extent.Width(), extent.Height()) < CGlobal::dispMinDistance;
}

// The object's drawn extent in client pixels, grown by one pixel on every side.
CRect ClientExtent(CBaseObj* obj, CTransDriver* map) {
  CFRect extent = obj->GetPosition(0);
  CRect client(0, 0, 0, 0);
  map->MapToClient(&extent, &client);
  // A vertical line has no width, and an empty rectangle meets no region. With left and right both
  // 50, growing it gives 49 to 51.
  client.NormalizeRect();
  client.InflateRect(1, 1);
  return client;
}

// Shapes whose outline is read point by point through CBaseLine; DrawObjOutLine tests these before
// the IsOutlineShape codes.
bool IsVertexShape(int shape) {
  return shape == 1 || shape == SHAPE_POLYLINE || shape == SHAPE_POLYGON || shape == SHAPE_LINKLINE ||
         shape == SHAPE_BUSLINE || shape == SHAPE_POWERLINE;
}

// Shapes that supply their own outline through GetOutlinePts. A code in neither this list nor
// IsVertexShape gets no outline at all.
bool IsOutlineShape(int shape) {
  switch (shape) {
    case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 13: case 14: case 15: case 18:
    case 21: case 22: case 25: case 32: case 34: case 257: case 258: case 263: case 264: case 265: case 266:
    case 270: case 272:
      return true;
    default:
      return false;
  }
}

// Layers with fewer objects are walked whole: an index would cost more than it saves.
constexpr int kIndexedLeast = 64;

// Puts tree results back into list order, so that objects later in the list are drawn over earlier
// ones.
int ComparePositions(const void* a, const void* b) {
  const int pa = QuadPosition(*static_cast<void* const*>(a));
  const int pb = QuadPosition(*static_cast<void* const*>(b));
  return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

}  // namespace

COLORREF CFeatureLayer::GrayColour() { return ToGray(m_LineStyle.m_color); }

// Returns false when there is nothing to draw because the layer is closed; its image objects still
// get SetGifVisible(1) before the pass ends.
bool CFeatureLayer::BeginPass(CTransDriver* map) {
  if (IsClosed()) {
    for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
      CBaseObj* obj = ObjectAt(i);
      if (auto* image = obj ? dynamic_cast<CImageObj*>(obj) : nullptr) image->SetGifVisible(1);
    }
    return false;
  }
  double scale = 1.0;
  if (!map || !map->GetCurScale(&scale)) scale = 1.0;
  // With dispMinPix 2 and a scale of 5, objects under 10 map units on their larger side are left
  // out.
  CGlobal::dispMinDistance = CGlobal::dispMinPix * scale;
  return true;
}

// True means the layer is file-indexed and the pass is over, even if nothing was drawn; the caller
// must not go on to the tree or the list.
bool CFeatureLayer::DrawThroughFileIndex(CDC* dc, CTransDriver* map, CRgn& rgn) {
  if (m_nIndexType == 0) return false;
  // A layer naming a file-backed index it does not hold has nothing to draw.
  if (m_nIndexType == 1 && m_pGrid) m_pGrid->Draw(dc, map, rgn);
  if (m_nIndexType == 2 && m_pVGQuadTree) m_pVGQuadTree->Draw(dc, map, rgn);
  return true;
}

// The caller deletes the returned list. Null means there is no tree, which Select takes as a sign
// to walk the whole object list.
CEasyList* CFeatureLayer::Candidates(CFRect area, bool visibleOnly) {
  if (!m_pQuadTree) return nullptr;
  CEasyList* entries = visibleOnly ? m_pQuadTree->SearchVisible(area) : m_pQuadTree->SearchAll(area);
  entries->Sort(&ComparePositions);
  return entries;
}

bool CFeatureLayer::DrawThroughTree(CDC* dc, CTransDriver* map, CRgn& rgn) {
  if (!m_pQuadTree) return false;
  CRect box;
  rgn.GetRgnBox(&box);
  CFRect world(0, 0, 0, 0);
  map->ClientToMap(&box, &world);
  CEasyList* entries = Candidates(world, true);
  for (int i = 0; i < entries->GetListLen(); ++i) {
    const int p = QuadPosition(entries->GetNth(i));
    CBaseObj* obj = ObjectAt(p);
    if (!obj) continue;
    // The tree only proposes candidates; the object's current extent decides whether it is drawn.
    CFRect extent = obj->GetPosition(0);
    if (extent.Overlaps(&world)) obj->Draw(dc, map);
  }
  delete entries;
  return true;
}

void CFeatureLayer::OnDraw(CDC* dc, CTransDriver* map, CRgn& rgn) {
  if (!dc || !map || !BeginPass(map)) return;
  if (DrawThroughFileIndex(dc, map, rgn) || DrawThroughTree(dc, map, rgn)) return;
  DrawList(dc, map, rgn, false);
}

// Takes the same routes as OnDraw; the two passes differ only when they reach DrawList.
void CFeatureLayer::DrawSketch(CDC* dc, CTransDriver* map, CRgn& rgn) {
  if (!dc || !map || !BeginPass(map)) return;
  if (DrawThroughFileIndex(dc, map, rgn) || DrawThroughTree(dc, map, rgn)) return;
  DrawList(dc, map, rgn, true);
}

// False tells DrawList to walk the whole list and leaves out untouched; true means out holds the
// positions to visit, possibly none.
bool CFeatureLayer::RegionCandidates(CTransDriver* map, const CRect& box, bool marked, std::vector<int>& out) {
  if (!m_pDrawIndex || !m_pDrawIndex->Fits(m_ObjectList.GetListLen())) return false;
  // A region of half the page or more costs less walked than asked for.
  CRect page(0, 0, 0, 0);
  if (!map->GetDCRect(&page)) return false;
  const double pageArea = static_cast<double>(page.Width()) * page.Height();
  // On a page of 1000 by 800, a box of 800 by 500 reaches half the area and is refused, while 700
  // by 500 goes to the index. The doubles keep the products from overflowing an int.
  if (2.0 * static_cast<double>(box.Width()) * box.Height() >= pageArea) return false;
  CRect reach = box;
  reach.InflateRect(2, 2);  // the client extents tested are grown by a pixel, then rounded
  CFRect world(0, 0, 0, 0);
  if (!map->ClientToMap(&reach, &world)) return false;
  world.NormalizeRect();
  if (m_pDrawIndex->Covers(world)) return false;
  out = m_pDrawIndex->Candidates(world, marked);
  return true;
}

// Hidden objects appear only while m_IsPaintFlag is set: as a dashed outline in the full pass, as
// a dotted shape filled with the document background in the sketch. Visible ones are drawn
// normally, or with a grey line when the layer is grey.
void CFeatureLayer::DrawList(CDC* dc, CTransDriver* map, CRgn& rgn, bool sketch) {
  const bool gray = !sketch && IsGray();
  const COLORREF grayColour = GrayColour();
  auto drawOne = [&](CBaseObj* obj) {
    if (TooSmall(obj)) return;
    if (!obj->IsObjectVisible()) {
      if (!CGlobal::m_IsPaintFlag) return;
      if (!sketch) {
        DrawObjOutLine(dc, obj, map);
        return;
      }
      // Copies of both styles, because the object itself is restyled for this one drawing. They
      // are put back below whether or not the region test let it draw.
      const CLineStyle savedLine(obj->GetLineStyle());
      CBrushStyle savedBrush;
      obj->GetBrushStyle(savedBrush);
      CLineStyle dotted(savedLine);
      dotted.m_style = PS_DOT;
      obj->SetLineStyle(dotted);
      CBrushStyle background;
      background.m_color = vectalo::DocumentBackground(m_pGraph);
      obj->SetBrushStyle(background);
      const CRect client = ClientExtent(obj, map);
      if (rgn.RectInRegion(&client)) obj->Draw(dc, map);
      obj->SetLineStyle(savedLine);
      obj->SetBrushStyle(savedBrush);
      return;
    }
    const CRect client = ClientExtent(obj, map);
    if (sketch) {
      if (!rgn.RectInRegion(&client)) return;
      auto* image = obj->GetObjectShape() == SHAPE_IMAGE ? dynamic_cast<CImageObj*>(obj) : nullptr;
      if (image && image->IsGif()) {
        // A sketch shows a GIF as a bare rectangle instead of drawing the image.
        dc->Rectangle(&client);
      } else {
        obj->Draw(dc, map);
      }
      return;
    }
    // Style bit 0x10 gets an object drawn even when its extent misses the region.
    if (!rgn.RectInRegion(&client) && !(obj->GetStyle() & 0x10)) return;
    if (!gray) {
      obj->Draw(dc, map);
      return;
    }
    const CLineStyle saved(obj->GetLineStyle());
    CLineStyle grayed(saved);
    // Only the line colour is swapped; the fill keeps its own colour.
    grayed.m_color = grayColour;
    obj->SetLineStyle(grayed);
    obj->Draw(dc, map);
    obj->SetLineStyle(saved);
  };

  // The walk outlines hidden objects while painting wherever the region is, but every caller clips
  // drawing to the region: objects that do not meet it leave no pixel, so the index may skip them.
  CRect box(0, 0, 0, 0);
  rgn.GetRgnBox(&box);
  std::vector<int> chosen;
  const bool indexed = RegionCandidates(map, box, !sketch, chosen);
  const int count = indexed ? static_cast<int>(chosen.size()) : m_ObjectList.GetListLen();
  // Taken even when RegionCandidates declined to use the index, so that a full walk keeps it up to
  // date as well. The chosen positions are a separate vector, which refiling does not disturb.
  DrawIndex* index = m_pDrawIndex && m_pDrawIndex->Fits(m_ObjectList.GetListLen()) ? m_pDrawIndex.get() : nullptr;
  for (int k = 0; k < count; ++k) {
    const int i = indexed ? chosen[static_cast<size_t>(k)] : k;
    CBaseObj* obj = ObjectAt(i);
    if (!obj) continue;
    drawOne(obj);
    // Drawing may move an object (a train marker takes its new place then): file what it has now.
    if (index) index->Refile(i, obj);
  }
  // Built after the walk, so it files the objects where drawing left them and serves the next
  // pass. A list of 63 objects gets none, one of 64 does.
  if (!index && m_ObjectList.GetListLen() >= kIndexedLeast) m_pDrawIndex = std::make_shared<DrawIndex>(m_ObjectList);
}

void CFeatureLayer::DrawDynaLabel(CDC* dc, CTransDriver* map, CRect rect, int flag) {
  if (!m_bLabelFlag || !dc || !map) return;
  LOGFONTA font = m_LabelInfo.lfLabelFont;
  double h = font.lfHeight < 0 ? -static_cast<double>(font.lfHeight) : static_cast<double>(font.lfHeight);
  const double refScale = m_LabelInfo.dRefScale;
  const double scale = map->GetCurScale();
  if (scale <= 0 || refScale <= 0) return;
  // The label shrinks as the scale grows past the reference. Height 12 at reference 1 becomes 6 at
  // scale 2, is capped from 48 to 30 at scale 0.25, and at scale 4 comes to 3, so no labels are
  // drawn.
  h = h / (scale / refScale);
  if (h > 30) h = 30;
  if (h < 4) return;
  font.lfHeight = static_cast<LONG>(h + 0.5);

  CFRect world(0, 0, 0, 0);
  map->ClientToMap(&rect, &world);
  const COLORREF colour = IsGray() ? ToGray(m_LabelInfo.crLabelColor) : m_LabelInfo.crLabelColor;
  // Only objects with a label draw one: the index knows them, wherever their labels reach.
  std::vector<int> chosen;
  const bool indexed = m_pDrawIndex && m_pDrawIndex->Fits(m_ObjectList.GetListLen());
  if (indexed) chosen = m_pDrawIndex->Labelled();
  const int count = indexed ? static_cast<int>(chosen.size()) : m_ObjectList.GetListLen();
  for (int k = 0; k < count; ++k) {
    CBaseObj* obj = ObjectAt(indexed ? chosen[static_cast<size_t>(k)] : k);
    // The tests are repeated for indexed objects too, since the index answers only for the label.
    // TooSmall uses the limit left by the last BeginPass, as this pass does not set one.
    if (!obj || !obj->HasDynaLabel() || TooSmall(obj) || !obj->IsObjectVisible()) continue;
    CFRect extent = obj->GetPosition(0);
    if (!extent.Overlaps(&world)) continue;
    obj->SetLabelColor(colour);
    obj->SetLabelFont(font);
    obj->DrawDynaLabel(dc, map, flag);
  }
}

void CFeatureLayer::DrawObjOutLine(CDC* dc, CBaseObj* obj, CTransDriver* map) {
  ASSERT(dc != nullptr && map != nullptr);
  if (!dc || !map || !obj) return;
  const int shape = obj->GetObjectShape();
  std::vector<POINT> pixels;
  bool closed = false;
  if (IsVertexShape(shape)) {
    auto* line = dynamic_cast<CBaseLine*>(obj);
    // An object that is not a CBaseLine despite its shape code yields no points, and so no
    // outline.
    const int count = line ? static_cast<int>(line->GetPointCount()) : 0;
    for (int i = 0; i < count; ++i) {
      CFPoint p = line->GetPointPos(i);
      CPoint client;
      map->MapToClient(&p, &client, 1);
      pixels.push_back(POINT{client.x, client.y});
    }
    closed = shape == SHAPE_POLYGON;
  } else if (IsOutlineShape(shape)) {
    const int count = obj->GetOutlinePtNums();
    ASSERT(count > 0);
    if (count > 0) {
      std::vector<CFPoint> points(static_cast<size_t>(count));
      obj->GetOutlinePts(points.data());
      // Converts the points in place, still as doubles; rounding to pixels follows.
      map->MapToClient(points.data(), nullptr, count);
      for (const CFPoint& p : points) pixels.push_back(POINT{RoundHalfUpToInt(p.x), RoundHalfUpToInt(p.y)});
    }
    closed = shape != SHAPE_ELLIPSEARC;
  }
  if (pixels.empty()) return;
  // Repeating the first point draws the closing side: a triangle's 3 points become 4, joined by 3
  // lines.
  if (closed) pixels.push_back(pixels.front());

  // GDI draws dashes only for pens one pixel wide or less.
  CPen pen(PS_DASH, 1, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&pen);
  dc->MoveTo(pixels.front());
  for (size_t i = 1; i < pixels.size(); ++i) dc->LineTo(pixels[i]);
  // The old pen must be selected again before the local one is destroyed, since GDI does not
  // delete a pen still selected in a device context.
  dc->SelectObject(oldPen);
}
