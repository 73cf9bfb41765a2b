// The grid tile index of a feature layer of the oldest display layout (index type 1): cells of a
// fixed size around an origin; every object is filed in the cell of its top-left corner, in the
// bucket of its span (the cells it covers along its longer direction). At open only the index is
// read; a cell's objects are read when it is first drawn, selected or changed, and a drawing reads
// only the buckets whose spans are large enough to show at the current zoom.
//
// Cell of a point: column = (x - origin.x) / width and row = (y - origin.y) / height, truncated
// toward zero, so column 0 is twice as wide as the others. An object of span s filed in cell (r, c)
// lies within rows r .. r + s - 1 and columns c .. c + s - 1.
//
// Index file ".vx": extent (4 doubles), origin (2 doubles), cell width, cell height (doubles),
// largest span (uint32), cell count (int32), then per cell at position P: P (int64), row, column
// (int32), block position (int64), block length (int32), largest span (uint32), bucket count k,
// k pairs of span (uint32) and entry count (int32), total entry count t, t * 10, t entries of id
// (int32), offset (int32), length (int16). Object file ".blk" and tiles: graph/IndexFile.h.
//
// Ownership: the grid owns its rows, cells, buckets and entries, an entry its loaded object.
// AddObject takes the object; RemoveObject hands it back. Closing deletes only the tile files the
// grid itself wrote.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EasyList.h"
#include "compat/wintypes.h"
#include "graph/FGeometry.h"
#include "graph/IndexFile.h"

class CBaseObj;
class CDC;
class CRgn;
class CTransDriver;
class CVGLayer;
class Grid;
class GridRow;

constexpr std::int32_t GRID_UNSET = 0x0FFFFFFF;

struct AFX_EXT_CLASS GridBucket {
  explicit GridBucket(std::uint32_t s) : span(s) {}
  ~GridBucket();
  GridBucket(const GridBucket&) = delete;
  GridBucket& operator=(const GridBucket&) = delete;

  int AddObject(CBaseObj* obj);
  // Takes out every entry of obj's id; obj goes back to the caller. 1.
  int RemoveObject(CBaseObj* obj);
  void ClearEntries();

  std::uint32_t span;
  std::int32_t storedCount = 0;
  std::vector<IndexEntry*> entries;  // owned
  bool entriesLoaded = false;
  bool objectsLoaded = false;
};

class AFX_EXT_CLASS GridCell {
 public:
  enum Flags : std::uint16_t { kTileWritten = 1, kObjectsLoaded = 2, kChanged = 4, kEntriesLoaded = 8 };

  GridCell(Grid* grid, std::int32_t row, std::int32_t column);
  virtual ~GridCell();
  GridCell(const GridCell&) = delete;
  GridCell& operator=(const GridCell&) = delete;

  std::int32_t Row() const { return m_row; }
  std::int32_t Column() const { return m_column; }
  std::uint32_t LargestSpan() const { return m_maxSpan; }
  std::uint16_t Flags() const { return m_flags; }
  bool DataInTile() const { return m_dataInTile; }
  int BucketCount() const { return static_cast<int>(m_buckets.size()); }

  int FindBucket(std::uint32_t span) const;
  int AddBucket(std::uint32_t span);
  GridBucket* GetBucket(std::uint32_t span);
  GridBucket* GetBucketAt(int position);
  int RemoveBucket(std::uint32_t span);
  // A new list (the caller deletes it, not the entries) of the entries of the bucket of span, or
  // with all of every bucket of span or larger; null when it would be empty.
  CEasyList* GetEntries(std::uint32_t span, int all);
  int CountEntries(std::uint32_t span, int all) const;

  // Reads the record after its position; 1, or 0 when it is out of step with the file.
  int ReadIndex(vectalo::IndexFileReader& file);
  int LoadEntries(vectalo::IndexFileReader& file);
  int WriteIndex(vectalo::IndexFileWriter& file);
  void SetIndexPos(long long position) { m_indexPos = position; }
  long long IndexPos() const { return m_indexPos; }
  // Makes sure the buckets of span or larger (0: all) have their objects.
  void LoadObjects(std::uint32_t span);
  int LoadObjectsFromTile(std::uint32_t span);
  int SaveTile();
  bool GetObjectData(std::string& block);
  void Unload(std::uint32_t span);
  void Clear();
  std::string TileName() const;
  long long BlockPos() const { return m_blockPos; }
  std::int32_t BlockLength() const { return m_blockLength; }
  void SetBlock(long long position, std::int32_t length) {
    m_blockPos = position;
    m_blockLength = length;
  }

 private:
  friend class Grid;
  void MarkChanged();
  void DeleteTile();

  Grid* m_grid;
  std::int32_t m_row;
  std::int32_t m_column;
  std::vector<GridBucket*> m_buckets;  // owned, ascending span
  std::uint32_t m_maxSpan = 0;
  long long m_blockPos = 0;
  long long m_indexPos = 0;
  std::int32_t m_blockLength = 0;
  std::int32_t m_total = 0;
  std::uint16_t m_flags = kObjectsLoaded | kEntriesLoaded;
  bool m_dataInTile = false;
  bool m_tileWritten = false;  // the tile file was written by this cell in this run
};

class AFX_EXT_CLASS GridRow {
 public:
  GridRow(Grid* grid, std::int32_t row) : m_grid(grid), m_row(row) {}
  ~GridRow();
  GridRow(const GridRow&) = delete;
  GridRow& operator=(const GridRow&) = delete;

  std::int32_t Row() const { return m_row; }
  GridCell* FindCell(std::int32_t column);
  GridCell* GetCell(std::int32_t column);
  // The column removed, or GRID_UNSET when the row has no such cell.
  std::int32_t RemoveCell(std::int32_t column);
  // Cells in ascending column.
  std::map<std::int32_t, GridCell*>& Cells() { return m_cells; }

 private:
  friend class Grid;
  Grid* m_grid;
  std::int32_t m_row;
  std::map<std::int32_t, GridCell*> m_cells;  // owned
};

class AFX_EXT_CLASS Grid {
 public:
  // Most cells and buckets per cell an index may hold.
  static constexpr std::int32_t kMaxCells = 1 << 20;
  static constexpr std::int32_t kMaxBuckets = 1 << 16;

  Grid();
  virtual ~Grid();
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  // Origin and cell size of a new grid; width and height must be positive and finite.
  void Init(CFPoint origin, double cellWidth, double cellHeight);
  // Records the layer and takes its name (at most 15 bytes) as the base name of the files.
  void SetLayer(CVGLayer* layer);
  CVGLayer* GetLayer() const { return m_layer; }
  void SetName(const char* name) { m_names.SetBase(name); }
  const char* GetName() const { return m_names.Base(); }
  void SetFolder(const std::string& folder) { m_names.SetFolder(folder); }
  std::string FilePath(const std::string& suffix) const { return m_names.Path(suffix); }

  // 1 filed (the grid owns obj), 0 when its position has no cell (not finite, beyond the cells).
  int AddObject(CBaseObj* obj);
  // 1 when obj's cell and the bucket of its span exist (obj belongs to the caller again), else 0;
  // also 0, changing nothing, when obj itself is filed in another bucket (it stays the grid's).
  int RemoveObject(CBaseObj* obj);
  int MoveObject(CBaseObj* obj, CFRect& oldRect, CFRect& newRect);
  // Whether obj itself is a loaded object of the grid, in whichever cell it is filed.
  bool HoldsObject(CBaseObj* obj);
  void Draw(CDC* dc, CTransDriver* map, CRgn& rgn);
  // 1 when cells were read and linked; 0 when the index is missing, holds no cell or is damaged
  // (LoadFault says why; the rows stay as they were).
  int Load();
  const std::string& LoadFault() const { return m_fault; }
  int GetObjectCount();
  CEasyList* BoxSelect(CFRect rect, int mode);
  CEasyList* PolySelect(CFPoint* points, int count, int mode);
  CEasyList* CircleSelect(CFPoint centre, double radius, int mode);
  // Writes index and object files anew; 1 saved, 0 not modified or failed (old files untouched).
  int Save();
  // Every object of the grid, reading every cell; the grid keeps them.
  void CollectObjects(std::vector<CBaseObj*>& out);

  CFRect _mapRect;
  CFPoint Origin() const { return m_origin; }
  double CellWidth() const { return m_cellWidth; }
  double CellHeight() const { return m_cellHeight; }
  std::uint32_t LargestSpan() const { return m_maxSpan; }
  bool IsModified() const { return m_modified; }

  // The cell of a point; false (nothing set) when the point is not finite or its cell lies beyond
  // the 32-bit range. With saturate, such coordinates give the nearest cell instead (NaN still fails).
  bool PointToCell(double x, double y, std::int32_t& row, std::int32_t& column, bool saturate = false) const;
  CFPoint CellToPoint(std::int32_t row, std::int32_t column) const;
  // The cell and span of an object's position rectangle; false when it has no cell.
  bool ObjectCell(CBaseObj* obj, std::int32_t& row, std::int32_t& column, std::uint32_t& span) const;
  // Smallest span drawn when a cell measures cellPixels on screen: minPixels / cellPixels truncated,
  // plus 1, never wrapping; 0 when the cell has no size on screen (nothing is drawn).
  static std::uint32_t MinimumSpan(double cellPixels, int minPixels);

  void Clear();
  GridRow* FindRow(std::int32_t row);
  GridRow* GetRow(std::int32_t row);
  int LinkCells(std::vector<GridCell*>& cells);
  void CollectCells(std::vector<GridCell*>& out);
  void DrawCell(CDC* dc, CTransDriver* map, CRgn& rgn, GridCell* cell, std::uint32_t minSpan);
  // Rows in descending row number.
  std::map<std::int32_t, GridRow*, std::greater<std::int32_t>>& Rows() { return m_rows; }

 private:
  friend class GridCell;
  friend class GridRow;
  // Visits the cells that may reach into the world rectangle view, with the smallest span each
  // must show (at least minSpan).
  template <class Visit>
  void WalkCells(const CFRect& view, std::uint32_t minSpan, Visit visit);
  GridCell* LocateCell(std::int32_t row, std::int32_t column, bool create);
  static bool BucketHolds(const GridBucket* bucket, const CBaseObj* obj);

  std::map<std::int32_t, GridRow*, std::greater<std::int32_t>> m_rows;  // owned
  GridRow* m_lastRow = nullptr;
  GridCell* m_lastCell = nullptr;
  std::uint32_t m_maxSpan = 0;
  CVGLayer* m_layer = nullptr;
  double m_cellWidth = 1;
  double m_cellHeight = 1;
  CFPoint m_origin;
  vectalo::IndexFileNames m_names;
  bool m_modified = false;
  std::string m_fault;
};
