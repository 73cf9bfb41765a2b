// Drawing and box selection through the grid: only the cells that may reach into the area are
// visited (rows from the largest number down, cells by ascending column), and of each only the
// buckets whose span is large enough to matter.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"
#include "graph/Grid.h"
#include "graph/TransDriver.h"
#include "graph/VGLayer.h"

namespace {

// Turns an area into ranges of rows and columns and passes each cell that may reach into it to a
// visitor, with the smallest span worth looking at. Drawing and box selection share this walk;
// drawing also raises the smallest span according to the size of a cell on screen. The walk
// depends on AddObject having kept m_maxSpan and _mapRect large enough for what is filed.
std::int32_t Clamp32(long long v) {
  return static_cast<std::int32_t>(std::min<long long>(INT32_MAX, std::max<long long>(INT32_MIN, v)));
}

std::uint32_t ClampSpan(long long v) {
  return static_cast<std::uint32_t>(std::min<long long>(UINT32_MAX, std::max<long long>(1, v)));
}

}  // namespace

std::uint32_t Grid::MinimumSpan(double cellPixels, int minPixels) {
  if (!(cellPixels > 0) || !std::isfinite(cellPixels)) return 0;
  // With a minimum of 3 pixels, a cell of 2 pixels gives 1 + 1 = 2 and a cell of 10 gives 0 + 1 =
  // 1. A result of 0 is kept for cells without a usable size.
  const double q = std::trunc(static_cast<double>(minPixels) / cellPixels) + 1;
  if (!(q >= 1)) return 1;
  if (q >= static_cast<double>(UINT32_MAX)) return UINT32_MAX;
  return static_cast<std::uint32_t>(q);
}

template <class Visit>
void Grid::WalkCells(const CFRect& view, std::uint32_t minSpan, Visit visit) {
  CFRect v = view;
  v.NormalizeRect();
  std::int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0, er = 0, ec = 0;
  if (!PointToCell(v.left, v.top, r1, c1, true) || !PointToCell(v.right, v.bottom, r2, c2, true) ||
      !PointToCell(_mapRect.left, _mapRect.top, er, ec, true)) {
    return;
  }
  long long minRow = std::min(r1, r2), maxRow = std::max(r1, r2);
  long long minCol = std::min(c1, c2), maxCol = std::max(c1, c2);
  minRow = std::max<long long>(minRow, er);
  minCol = std::max<long long>(minCol, ec);
  // Objects are filed by their top-left corner, so one that reaches into the area may be filed up
  // to m_maxSpan cells before it. For an area from row 10 and a largest span of 4, the walk goes
  // back to row 6, or to the first row of the extent if that is larger.
  const long long startRow = std::max<long long>(minRow - static_cast<long long>(m_maxSpan), er);
  const long long startCol = std::max<long long>(minCol - static_cast<long long>(m_maxSpan), ec);
  for (auto rowIt = m_rows.lower_bound(Clamp32(maxRow)); rowIt != m_rows.end(); ++rowIt) {
    const long long r = rowIt->first;
    if (r < startRow) break;
    auto& cells = rowIt->second->Cells();
    for (auto cellIt = cells.lower_bound(Clamp32(startCol)); cellIt != cells.end(); ++cellIt) {
      const long long c = cellIt->first;
      if (c > maxCol) break;
      // A cell left of or above the area reaches into it only with objects of at least this span.
      const long long distance = std::min(minCol - c + 1, minRow - r + 1);
      visit(cellIt->second, ClampSpan(std::max<long long>(minSpan, distance)));
    }
  }
}

void Grid::Draw(CDC* dc, CTransDriver* map, CRgn& rgn) {
  if (m_rows.empty() || !dc || !map) return;
  CRect box;
  rgn.GetRgnBox(&box);
  CFRect world(0, 0, 0, 0);
  if (!map->ClientToMap(&box, &world)) return;
  world.NormalizeRect();
  // The larger side gives the lower minimum span, so with cells that are not square more objects
  // are considered, not fewer.
  double cell = std::max(m_cellWidth, m_cellHeight);
  if (!map->MapToClient(&cell)) return;
  const std::uint32_t minSpan = MinimumSpan(std::fabs(cell), CGlobal::dispMinPix);
  if (minSpan == 0) return;  // a cell of no size on screen shows nothing
  WalkCells(world, minSpan, [&](GridCell* c, std::uint32_t k) { DrawCell(dc, map, rgn, c, k); });
}

void Grid::DrawCell(CDC* dc, CTransDriver* map, CRgn& rgn, GridCell* cell, std::uint32_t minSpan) {
  // The cell's m_maxSpan is at least that of its largest bucket, so a larger minSpan cannot match
  // and loading is spared.
  if (!cell || minSpan > m_maxSpan || minSpan > cell->m_maxSpan) return;
  cell->LoadObjects(minSpan);
  for (GridBucket* bucket : cell->m_buckets) {
    if (bucket->span < minSpan) continue;
    for (IndexEntry* entry : bucket->entries) {
      CBaseObj* obj = entry->object;
      if (!obj) continue;
      // The extent is kept in the entry at the first drawing, and later drawings use it without
      // asking the object again.
      if (entry->rect.IsRectEmpty()) entry->rect = obj->GetPosition(0);
      if (!obj->IsObjectVisible()) continue;
      CFRect world = entry->rect;
      CRect pixels;
      if (!map->MapToClient(&world, &pixels)) continue;
      // Both sides must be too small, so a long thin object is still drawn.
      if (pixels.Width() < CGlobal::dispMinPix && pixels.Height() < CGlobal::dispMinPix) continue;
      if (!rgn.RectInRegion(&pixels)) continue;
      if (m_layer && !obj->IsSelfDispMode()) {
        obj->SetBrushStyle(m_layer->GetBrushStyle());
        obj->SetLineStyle(m_layer->GetLineStyle());
      }
      obj->Draw(dc, map);
    }
  }
}

// Returns null when the area misses the extent, the mode is not 0 or 1, or nothing matches.
// Otherwise the caller has to delete the list, while its objects still belong to the grid.
CEasyList* Grid::BoxSelect(CFRect rect, int mode) {
  rect.NormalizeRect();
  CFRect extent = _mapRect;
  if (!rect.Overlaps(&extent)) {
    TRACE("%s\n", "Grid::BoxSelect: rect没有覆盖_mapRect");
    return nullptr;
  }
  if (mode != 0 && mode != 1) return nullptr;
  std::vector<IndexEntry*> work;
  // A minimum span of 1 lets selection find objects too small to be drawn.
  WalkCells(rect, 1, [&](GridCell* cell, std::uint32_t k) {
    cell->LoadObjects(0);
    for (GridBucket* bucket : cell->m_buckets) {
      if (bucket->span < k) continue;
      work.insert(work.end(), bucket->entries.begin(), bucket->entries.end());
    }
  });
  auto* out = new CEasyList;
  for (IndexEntry* entry : work) {
    CBaseObj* obj = entry->object;
    if (!obj) continue;
    // Reads the present position, not the extent kept in the entry for drawing, because the walk
    // only narrows down the candidates.
    CFRect position = obj->GetPosition(0);
    if (position.Overlaps(&rect) && obj->SearchByBox(rect, mode)) out->AddLast(obj);
  }
  if (out->GetListLen() == 0) {
    delete out;
    return nullptr;
  }
  return out;
}
