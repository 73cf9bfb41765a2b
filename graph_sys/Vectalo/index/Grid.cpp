// The grid tile index: cells, rows and buckets, filing objects by the cell of their top-left corner
// and their span. Drawing and selection are in GridDraw.cpp, the files in GridStore.cpp.
#include "graph/Grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "compat/diag.h"
#include "compat/paths.h"
#include "graph/BaseObj.h"
#include "graph/VGLayer.h"

namespace {

// The cell index of a coordinate, truncated toward zero; saturated to the 32-bit range when asked.
bool CellIndex(double value, double origin, double size, bool saturate, std::int32_t& out) {
  // Written as a negation so that a NaN size is refused along with zero and negative ones.
  if (!(size > 0) || !std::isfinite(size)) return false;
  const double q = (value - origin) / size;
  if (std::isnan(q)) return false;
  // Truncation gives index 0 to both sides of the origin: with origin 0 and size 10, the values -5
  // and 5 are both in cell 0, and 15 is in cell 1.
  const double t = std::trunc(q);
  // The range is checked before the cast because converting a double that does not fit in 32 bits
  // is undefined. An infinite quotient is caught here too.
  if (t < static_cast<double>(INT32_MIN) || t > static_cast<double>(INT32_MAX)) {
    if (!saturate) return false;
    out = t < 0 ? INT32_MIN : INT32_MAX;
    return true;
  }
  out = static_cast<std::int32_t>(t);
  return true;
}

}  // namespace

// Buckets -----------------------------------------------------------------------------------------

GridBucket::~GridBucket() { ClearEntries(); }

void GridBucket::ClearEntries() {
  for (IndexEntry* entry : entries) delete entry;
  entries.clear();
}

// There is no check for an id already filed, so adding an object twice makes two entries.
int GridBucket::AddObject(CBaseObj* obj) {
  entries.push_back(new IndexEntry(static_cast<std::int32_t>(obj->GetObjectID()), obj));
  return 1;
}

// Matches by id, not by pointer, and takes out every entry with that id. The result is 1 even when
// none matched.
int GridBucket::RemoveObject(CBaseObj* obj) {
  const auto id = static_cast<std::int32_t>(obj->GetObjectID());
  // Walking from the back keeps the positions still to be visited valid when erase shifts the
  // later entries down.
  for (std::size_t i = entries.size(); i-- > 0;) {
    IndexEntry* entry = entries[i];
    if (entry->id != id) continue;
    // obj goes back to the caller; a loaded object that is not obj has no other owner.
    if (entry->object == obj) entry->object = nullptr;
    delete entry;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return 1;
}

// Cells -------------------------------------------------------------------------------------------

GridCell::GridCell(Grid* grid, std::int32_t row, std::int32_t column) : m_grid(grid), m_row(row), m_column(column) {}

GridCell::~GridCell() { Clear(); }

// Drops the buckets with their entries and also removes the cell's tile file. The destructor comes
// through here, so deleting a cell has the same effect on disk.
void GridCell::Clear() {
  for (GridBucket* bucket : m_buckets) delete bucket;
  m_buckets.clear();
  m_maxSpan = 0;
  DeleteTile();
}

void GridCell::DeleteTile() {
  // The name is built through m_grid, which must therefore still be alive when a cell with a
  // written tile is cleared or deleted.
  if (m_tileWritten) compat::RemoveFile(TileName());
  m_tileWritten = false;
  m_flags &= static_cast<std::uint16_t>(~kTileWritten);
}

void GridCell::MarkChanged() {
  m_dataInTile = true;
  m_flags |= kChanged;
}

// Row 3, column -2 gives "#R3C-2.tm", which the grid then turns into a path. A cell without a grid
// has an empty name.
std::string GridCell::TileName() const {
  if (!m_grid) return std::string();
  return m_grid->FilePath("#R" + std::to_string(m_row) + "C" + std::to_string(m_column) + ".tm");
}

int GridCell::FindBucket(std::uint32_t span) const {
  for (std::size_t i = 0; i < m_buckets.size(); ++i) {
    if (m_buckets[i]->span == span) return static_cast<int>(i);
  }
  return -1;
}

// Keeps m_buckets in ascending order of span with one bucket for each span. The returned position
// holds until another bucket is inserted before it or removed.
int GridCell::AddBucket(std::uint32_t span) {
  if (span > m_maxSpan) m_maxSpan = span;
  const int found = FindBucket(span);
  if (found >= 0) return found;
  std::size_t at = 0;
  while (at < m_buckets.size() && m_buckets[at]->span <= span) ++at;
  auto* bucket = new GridBucket(span);
  bucket->entriesLoaded = bucket->objectsLoaded = true;  // nothing of it is stored yet
  m_buckets.insert(m_buckets.begin() + static_cast<std::ptrdiff_t>(at), bucket);
  return static_cast<int>(at);
}

GridBucket* GridCell::GetBucket(std::uint32_t span) {
  const int at = FindBucket(span);
  return at >= 0 ? m_buckets[static_cast<std::size_t>(at)] : nullptr;
}

GridBucket* GridCell::GetBucketAt(int position) {
  return position >= 0 && position < BucketCount() ? m_buckets[static_cast<std::size_t>(position)] : nullptr;
}

// Deletes the bucket along with its entries. m_maxSpan is not lowered, so it remains an upper
// bound and not an exact maximum.
int GridCell::RemoveBucket(std::uint32_t span) {
  const int at = FindBucket(span);
  if (at < 0) return -1;
  delete m_buckets[static_cast<std::size_t>(at)];
  m_buckets.erase(m_buckets.begin() + at);
  return at;
}

// With all set, takes the buckets of at least this span, otherwise just the one equal to it. The
// caller has to delete the list, while the entries still belong to their buckets; no match gives
// null, not an empty list.
CEasyList* GridCell::GetEntries(std::uint32_t span, int all) {
  auto* out = new CEasyList;
  for (GridBucket* bucket : m_buckets) {
    if (all ? bucket->span < span : bucket->span != span) continue;
    for (IndexEntry* entry : bucket->entries) out->AddLast(entry);
  }
  if (out->GetListLen() == 0) {
    delete out;
    return nullptr;
  }
  return out;
}

// Counts the entries now in memory without loading anything, and caps the sum at INT32_MAX.
int GridCell::CountEntries(std::uint32_t span, int all) const {
  long long total = 0;
  for (GridBucket* bucket : m_buckets) {
    if (all ? bucket->span >= span : bucket->span == span) total += static_cast<long long>(bucket->entries.size());
  }
  return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

// Rows --------------------------------------------------------------------------------------------

GridRow::~GridRow() {
  for (auto& [column, cell] : m_cells) delete cell;
}

GridCell* GridRow::FindCell(std::int32_t column) {
  auto it = m_cells.find(column);
  return it == m_cells.end() ? nullptr : it->second;
}

GridCell* GridRow::GetCell(std::int32_t column) {
  // The map inserts a null pointer for a new column, and the reference lets the next line fill
  // that slot without a second search.
  GridCell*& cell = m_cells[column];
  if (!cell) cell = new GridCell(m_grid, m_row, column);
  return cell;
}

std::int32_t GridRow::RemoveCell(std::int32_t column) {
  auto it = m_cells.find(column);
  if (it == m_cells.end()) return GRID_UNSET;
  // LocateCell reads m_lastCell before it searches, so a pointer to the deleted cell must not
  // remain there.
  if (m_grid && m_grid->m_lastCell == it->second) m_grid->m_lastCell = nullptr;
  delete it->second;
  m_cells.erase(it);
  return column;
}

// The grid ----------------------------------------------------------------------------------------

Grid::Grid() : _mapRect(0, 0, 0, 0), m_origin(0, 0) { m_names.SetBase("default"); }

// The rows are deleted while the grid's members still exist, which the cells need to name their
// tile files.
Grid::~Grid() { Clear(); }

// Resets both shortcuts, since LocateCell would otherwise read deleted rows and cells. The origin,
// cell size, m_maxSpan and _mapRect keep their values.
void Grid::Clear() {
  for (auto& [row, gridRow] : m_rows) delete gridRow;
  m_rows.clear();
  m_lastRow = nullptr;
  m_lastCell = nullptr;
}

// Objects already filed are not moved to new cells, so this belongs before the first AddObject:
// later lookups compute cells from the new values.
void Grid::Init(CFPoint origin, double cellWidth, double cellHeight) {
  ASSERT(cellWidth > 0 && cellHeight > 0);
  m_origin = origin;
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
}

void Grid::SetLayer(CVGLayer* layer) {
  m_layer = layer;
  if (layer) m_names.SetBase(layer->GetLayerName());
}

// x decides the column and y the row. Neither output is written unless both indices could be
// found.
bool Grid::PointToCell(double x, double y, std::int32_t& row, std::int32_t& column, bool saturate) const {
  std::int32_t r = 0, c = 0;
  if (!CellIndex(x, m_origin.x, m_cellWidth, saturate, c) || !CellIndex(y, m_origin.y, m_cellHeight, saturate, r)) {
    return false;
  }
  row = r;
  column = c;
  return true;
}

// Gives the corner of the cell nearest the origin: with origin (100,200) and cells of 10 by 10,
// row 2, column 3 is at (130,220).
CFPoint Grid::CellToPoint(std::int32_t row, std::int32_t column) const {
  return CFPoint(m_origin.x + column * m_cellWidth, m_origin.y + row * m_cellHeight);
}

bool Grid::ObjectCell(CBaseObj* obj, std::int32_t& row, std::int32_t& column, std::uint32_t& span) const {
  if (!obj) return false;
  CFRect r = obj->GetPosition(0);
  std::int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (!PointToCell(r.left, r.top, r1, c1) || !PointToCell(r.right, r.bottom, r2, c2)) return false;
  // Counts the cells covered, both ends included, in 64 bits because the difference of two 32-bit
  // indices can overflow. With cells of 10 from origin 0, an extent from (12,4) to (35,8) covers 3
  // columns and 1 row, so it is filed at row 0, column 1 with span 3.
  const long long rows = std::llabs(static_cast<long long>(r2) - r1) + 1;
  const long long columns = std::llabs(static_cast<long long>(c2) - c1) + 1;
  const long long s = std::max(rows, columns);
  span = s > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(s);
  row = r1;
  column = c1;
  return true;
}

GridRow* Grid::FindRow(std::int32_t row) {
  auto it = m_rows.find(row);
  return it == m_rows.end() ? nullptr : it->second;
}

GridRow* Grid::GetRow(std::int32_t row) {
  GridRow*& found = m_rows[row];
  if (!found) found = new GridRow(this, row);
  return found;
}

// Tries the last cell, then the last row, before searching the maps. Without create, a missing row
// or cell gives null and leaves the shortcuts alone.
GridCell* Grid::LocateCell(std::int32_t row, std::int32_t column, bool create) {
  if (m_lastCell && m_lastCell->m_row == row && m_lastCell->m_column == column) return m_lastCell;
  GridRow* gridRow = (m_lastRow && m_lastRow->m_row == row) ? m_lastRow : (create ? GetRow(row) : FindRow(row));
  if (!gridRow) return nullptr;
  GridCell* cell = create ? gridRow->GetCell(column) : gridRow->FindCell(column);
  if (!cell) return nullptr;
  m_lastRow = gridRow;
  m_lastCell = cell;
  return cell;
}

int Grid::AddObject(CBaseObj* obj) {
  if (!obj) return 0;
  std::int32_t row = 0, column = 0;
  std::uint32_t span = 1;
  if (!ObjectCell(obj, row, column, span)) return 0;
  GridCell* cell = LocateCell(row, column, true);
  if (!cell) return 0;
  cell->LoadObjects(0);
  GridBucket* bucket = cell->GetBucketAt(cell->AddBucket(span));
  if (!bucket) return 0;
  // WalkCells steps back from the area by m_maxSpan; if this were too small, large objects filed
  // further off would be missed.
  if (span > m_maxSpan) m_maxSpan = span;
  const int result = bucket->AddObject(obj);
  if (result) {
    m_modified = true;
    cell->MarkChanged();
    CFRect position = obj->GetPosition(0);
    // A null extent stands for an empty grid, so the first position is taken whole; widening from
    // (0,0,0,0) would stretch the extent to the zero point.
    if (_mapRect.IsRectNull()) {
      _mapRect = position;
    } else {
      position.NormalizeRect();
      _mapRect.left = std::min(_mapRect.left, position.left);
      _mapRect.top = std::min(_mapRect.top, position.top);
      _mapRect.right = std::max(_mapRect.right, position.right);
      _mapRect.bottom = std::max(_mapRect.bottom, position.bottom);
    }
  }
  return result;
}

// Finds the cell and bucket from the object's present position, not from where it was filed. The
// object is not deleted here, and the extent and largest spans are not reduced.
int Grid::RemoveObject(CBaseObj* obj) {
  if (!obj) return 0;
  std::int32_t row = 0, column = 0;
  std::uint32_t span = 1;
  if (!ObjectCell(obj, row, column, span)) return 0;
  GridCell* cell = LocateCell(row, column, false);
  if (!cell) return 0;
  cell->LoadObjects(0);
  GridBucket* bucket = cell->GetBucket(span);
  if (!bucket) return 0;
  // The object itself filed in another bucket (a damaged index put it there, or it moved since it
  // was filed) is not taken out: handed back, it would have two owners. It stays the grid's.
  if (!BucketHolds(bucket, obj) && HoldsObject(obj)) return 0;
  // Removal goes by id, so when the grid holds no pointer to obj, another object filed in this
  // bucket under the same id is taken out.
  bucket->RemoveObject(obj);
  m_modified = true;
  cell->MarkChanged();
  return 1;
}

bool Grid::BucketHolds(const GridBucket* bucket, const CBaseObj* obj) {
  for (const IndexEntry* entry : bucket->entries) {
    if (entry->object == obj) return true;
  }
  return false;
}

// Compares pointers and loads nothing, so just objects in memory can be found. It may visit the
// whole grid, which is why RemoveObject tries its bucket first.
bool Grid::HoldsObject(CBaseObj* obj) {
  if (!obj) return false;
  // Looked for in every cell: the cell of its position need not be the one it is filed in.
  for (auto& [r, row] : m_rows) {
    for (auto& [c, cell] : row->m_cells) {
      for (const GridBucket* bucket : cell->m_buckets) {
        if (BucketHolds(bucket, obj)) return true;
      }
    }
  }
  return false;
}

int Grid::MoveObject(CBaseObj*, CFRect&, CFRect&) {
  TRACE("%s\n", "在GRID中移动对象的程序尚未完成!");
  return 0;
}

int Grid::GetObjectCount() {
  long long total = 0;
  for (auto& [r, row] : m_rows) {
    // ObjectCell gives a span of at least 1, so asking for 1 and above counts every entry it
    // filed.
    for (auto& [c, cell] : row->m_cells) total += cell->CountEntries(1, 1);
  }
  return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

void Grid::CollectCells(std::vector<GridCell*>& out) {
  out.clear();
  for (auto& [r, row] : m_rows) {
    for (auto& [c, cell] : row->m_cells) out.push_back(cell);
  }
}

// Appends to out without emptying it, unlike CollectCells. Every cell is asked to load its objects
// on the way, and the pointers handed out still belong to the grid.
void Grid::CollectObjects(std::vector<CBaseObj*>& out) {
  std::vector<GridCell*> cells;
  CollectCells(cells);
  for (GridCell* cell : cells) {
    cell->LoadObjects(0);
    for (GridBucket* bucket : cell->m_buckets) {
      for (IndexEntry* entry : bucket->entries) {
        if (entry->object) out.push_back(entry->object);
      }
    }
  }
}

// Replaces the content of the grid with the given cells and takes ownership of them. An empty list
// returns 0 and leaves the grid as it was.
int Grid::LinkCells(std::vector<GridCell*>& cells) {
  if (cells.empty()) return 0;
  Clear();
  for (GridCell* cell : cells) {
    GridRow* row = GetRow(cell->m_row);
    GridCell*& slot = row->m_cells[cell->m_column];
    if (slot) {
      delete cell;  // a second record of a cell already read
      continue;
    }
    slot = cell;
  }
  // The pointers now belong to the rows or have been deleted, so the caller must not keep them.
  cells.clear();
  return 1;
}

CEasyList* Grid::PolySelect(CFPoint*, int, int) { return nullptr; }
CEasyList* Grid::CircleSelect(CFPoint, double, int) { return nullptr; }
