// The file-backed quad tree of a feature layer of the oldest display layout (index type 2): the
// layer's objects live in the tree's own files, named after the layer, and a node's objects are read
// only when the node is first drawn or changed.
//
// Nodes: the root has code 0 and level 1; a child has code = parent's code * 4 + its quadrant and
// level = parent's level + 1; nothing goes below level 6. Quadrants of this tree ("top" is the
// smaller y): 0 left-bottom, 1 left-top, 2 right-bottom, 3 right-top.
//
// Index file ".vx": extent (4 doubles), node count (int32), then per node at position P: P (int64),
// code (int32), level (int16), 2 filler, parent code (int32, -1 root), parent level (int16, 0 root),
// 2 filler, block position (int64), block length (int32), entry count k, k * 10, k entries of
// id (int32), offset (int32), length (int16). Object file ".blk" and tiles: graph/IndexFile.h.
//
// Ownership: the tree owns its nodes (through the child links), a node its entries, an entry its
// loaded object. Objects handed to AddObject belong to the tree; RemoveObject hands them back.
// Closing deletes only the tile files this tree itself wrote.
#pragma once

#include <cstdint>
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
class VGQuadTree;

class AFX_EXT_CLASS VGQuad {
 public:
  enum Flags : std::uint16_t { kTileOpen = 1, kObjectsLoaded = 2, kChanged = 4, kEntriesLoaded = 8 };
  static constexpr int kMaxLevel = 6;

  VGQuad(VGQuadTree* tree, VGQuad* parent, int quadrant);
  virtual ~VGQuad();
  VGQuad(const VGQuad&) = delete;
  VGQuad& operator=(const VGQuad&) = delete;

  void GetCode(int& code, short& level) const {
    code = m_code;
    level = m_level;
  }
  int Code() const { return m_code; }
  short Level() const { return m_level; }
  int GetQuadrantIndex() const { return m_quadrant; }
  int GetCount() const { return m_entryCount; }
  void SetRect(const CFRect& rect) { m_rect = rect; }
  CFRect& GetRect();
  void SetIndexPos(long long position) { m_indexPos = position; }
  long long GetIndexPos() const { return m_indexPos; }
  void SetChild(int index, VGQuad* child);
  // Attaches this node under parent when parent's level is one less; null detaches.
  void SetParent(VGQuad* parent);
  VGQuad* GetParent() const { return m_parent; }
  // The child of that quadrant, created on first use.
  VGQuad* GetChild(int index);
  VGQuad* PeekChild(int index) const { return index >= 0 && index < 4 ? m_children[index] : nullptr; }
  // 0..3, or -1 unless rect lies inside this node and strictly on one side of both centre lines.
  int GetQuadrant(CFRect& rect);
  // As GetQuadrant, and -1 unless rect is smaller than 0.4 of this node's larger side.
  int GetInsertQuadrant(CFRect& rect);

  void AddObject(CBaseObj* obj, CFRect& rect);
  int RemoveObject(CBaseObj* obj);
  void Draw(CDC* dc, CTransDriver* map, CRgn& rgn, short levels, unsigned short minPixels);

  // Stored record from offset 8 on (the caller writes the position); 1, or 0 for a failed write.
  int WriteIndex(vectalo::IndexFileWriter& file);
  // Reads the record after its position, skipping the entries; 1 or 0 (graph/RecordReader.h says why).
  int ReadIndex(vectalo::IndexFileReader& file);
  int LoadEntries();
  int LoadObjects();
  int LoadObjectsFromTile();
  void EnsureLoaded();
  void UnloadObjects();
  int SaveTile();
  void OpenTile();
  void CloseTile() {}
  // Deletes the tile file when this node wrote it in this run.
  void DeleteTile();
  // The node's object records as one block (tile or object file); false when it has none.
  bool GetObjectData(std::string& block);
  void Unload();
  int PushDown();

  std::uint16_t Flags() const { return m_flags; }
  bool DataInTile() const { return m_dataInTile; }
  int EntryListLength() const { return static_cast<int>(m_entries.size()); }
  IndexEntry* EntryAt(int i) { return i >= 0 && i < EntryListLength() ? m_entries[static_cast<std::size_t>(i)] : nullptr; }
  std::string TileName() const;
  // Stored parent code and level (from the index file).
  int ParentCode() const { return m_parentCode; }
  short ParentLevel() const { return m_parentLevel; }
  long long BlockPos() const { return m_blockPos; }
  std::int32_t BlockLength() const { return m_blockLength; }
  void SetBlock(long long position, std::int32_t length) {
    m_blockPos = position;
    m_blockLength = length;
  }

 private:
  friend class VGQuadTree;
  void ComputeRect();
  void ClearEntries();
  void MarkChanged();

  VGQuadTree* m_tree;
  VGQuad* m_parent;
  int m_code = 0;
  short m_level = 1;
  int m_quadrant = 0;
  int m_parentCode = -1;
  short m_parentLevel = 0;
  VGQuad* m_children[4] = {nullptr, nullptr, nullptr, nullptr};
  long long m_blockPos = 0;
  std::int32_t m_blockLength = 0;
  long long m_indexPos = 0;
  std::int32_t m_entryCount = 0;
  std::vector<IndexEntry*> m_entries;  // owned
  std::uint16_t m_flags = 0;
  bool m_dataInTile = false;
  bool m_tileWritten = false;  // the tile file was written by this node in this run
  CFRect m_rect;
};

class AFX_EXT_CLASS VGQuadTree {
 public:
  // Most nodes a tree of six levels holds.
  static constexpr int kMaxNodes = 1 + 4 + 16 + 64 + 256 + 1024;

  VGQuadTree();
  explicit VGQuadTree(CFRect& extent);
  virtual ~VGQuadTree();
  VGQuadTree(const VGQuadTree&) = delete;
  VGQuadTree& operator=(const VGQuadTree&) = delete;

  // At most 15 bytes of name are kept; the files are looked for in folder (a GBK system path).
  void SetName(const char* name) { m_names.SetBase(name); }
  const char* GetName() const { return m_names.Base(); }
  void SetFolder(const std::string& folder) { m_names.SetFolder(folder); }
  const vectalo::IndexFileNames& Names() const { return m_names; }
  std::string FilePath(const std::string& suffix) const { return m_names.Path(suffix); }
  // Normalises extent in place and starts a new, empty root over it.
  void Init(CFRect& extent);
  void SetLayer(CVGLayer* layer) { m_layer = layer; }
  CVGLayer* GetLayer() const { return m_layer; }
  CFRect GetExtent() const { return m_extent; }
  VGQuad* GetRoot() const { return m_root; }
  bool IsModified() const { return m_modified; }

  // Takes ownership of obj; rect is its GetPosition(1).
  void AddObject(CBaseObj* obj, CFRect* rect);
  // 1 when the node reached has entries (obj, when found, belongs to the caller again), else 0;
  // also 0, changing nothing, when obj itself is filed in another node (it stays the tree's).
  int RemoveObject(CBaseObj* obj);
  int MoveObject(CBaseObj* obj, CFRect& oldRect, CFRect& newRect);
  // Whether obj itself is a loaded object of the tree.
  bool HoldsObject(CBaseObj* obj);
  // Reads the index file: 1 read; 0 when it is missing (the tree keeps its root) or damaged (the
  // tree keeps its root; LoadFault says why).
  int Load();
  const std::string& LoadFault() const { return m_fault; }
  void Draw(CDC* dc, CTransDriver* map, CRgn& rgn);
  CEasyList* BoxSelect(CFRect rect, int mode);
  CEasyList* PolySelect(CFPoint* points, int count, int mode);
  CEasyList* CircleSelect(CFPoint centre, double radius, int mode);
  // Entries of every node of the tree.
  int GetObjectCount();
  // Writes index and object files anew; 1 saved, 0 not modified or failed (old files untouched).
  int Save();
  void FindNodes(CFRect& rect, CEasyList& out);
  // Every object of the tree, reading every node; the tree keeps them.
  void CollectObjects(std::vector<CBaseObj*>& out);

  void CollectNodes();
  void LinkNodes();
  VGQuad* FindNodeByCode(int code, short level);
  CEasyList& GetNodeList() { return m_nodes; }

 private:
  friend class VGQuad;
  vectalo::IndexFileNames m_names;
  VGQuad* m_root = nullptr;
  CEasyList m_nodes;  // VGQuad*, not owned
  CFRect m_extent;
  CVGLayer* m_layer = nullptr;
  bool m_modified = false;
  std::string m_fault;
};
