// A group layer (layer type 4): an ordered list of child layers (feature, plain and group layers)
// that it owns. It passes drawing, gray, attachment, index building and position changes on to
// them, takes its extent from theirs and numbers their ids from its own (id x 100 + position).
//
// File section, after the type code 4: the group's layer record, the child count (int32), then per
// child its type code (int32) and its own section. Reading checks the count against what the file
// still holds and bounds the nesting depth.
//
// Groups are never copied: the children are owned.
#pragma once
#include <cstdio>
#include "EasyList.h"
#include "graph/VGLayer.h"

class AFX_EXT_CLASS CGroupLayer : public CVGLayer {
 public:
  // Deepest nesting of groups a file may hold.
  static constexpr int kMaxNestingDepth = 32;

  CGroupLayer();
  // The name keeps at most 39 bytes, never half a double-byte character.
  explicit CGroupLayer(const char* name);
  CGroupLayer(const CGroupLayer&) = delete;
  CGroupLayer& operator=(const CGroupLayer&) = delete;
  ~CGroupLayer() override;

  // Slots of CVGLayer ---------------------------------------------------------------------------
  // Maps the children from one rectangle onto the other; nothing changes when either rectangle
  // has (near) zero width or height.
  void ChangePosition(CFRect from, CFRect to) override;
  void SetGray(int gray) override;
  // Child i gets id x 100 + i; a child whose number does not fit 16 bits, or would be the work
  // layer's id, keeps its id.
  void SetLayerId(short id) override;
  void BuildQuadTree() override;
  // 1 when the section was written or read whole; 0 otherwise (graph/RecordReader.h tells why).
  int RWPicFile(FILE* file, unsigned char write) override;
  void OnDraw(CDC* dc, CTransDriver* map, CRgn& rgn) override;
  void DrawDynaLabel(CDC* dc, CTransDriver* map, CRect rect, int flag) override;
  void DrawSketch(CDC* dc, CTransDriver* map, CRgn& rgn) override;
  void AttachMap(CVGGraph* graph) override;
  CFRect GetLayerBoundary() override;
  void ReCalcBoundary() override;

  // Children ------------------------------------------------------------------------------------
  int AddLayer(CVGLayer* layer);
  int RemoveLayer(CVGLayer* layer);
  CVGLayer* RemoveLayer(int index);
  void Clear() { m_LayerList.DelAll(nullptr); }
  void Delete();
  int Count() { return m_LayerList.GetListLen(); }
  CVGLayer* Layer(int index) { return static_cast<CVGLayer*>(m_LayerList.GetNth(index)); }
  CEasyList* GetAllLayers() { return &m_LayerList; }
  // The whole subtree's feature layers, depth first; the list is the group's, refilled per call.
  CEasyList* GetAllFeatureLayers();
  CEasyList* GetAllVectorLayers();
  // Every layer below the group, groups included, depth first.
  void CollectSubtree(CEasyList& out);

 private:
  int ReadSection(FILE* file, int depth);
  bool PassesScale(CVGLayer* child, CTransDriver* map);
  CEasyList m_LayerList;         // CVGLayer*, owned
  CEasyList m_FeatureLayerList;  // not owning
  CEasyList m_VectorLayerList;   // not owning
};
