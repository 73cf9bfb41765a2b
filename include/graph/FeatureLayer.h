// A feature layer (layer type 1): the display objects of one feature kind, numbered by the layer's
// own id counter (never lowered, so ids survive removals), with the layer's default styles and
// labels, its hot links and script links, and an in-memory quad tree while it is not being edited.
//
// Ownership: the layer owns its objects, hot links and script links and deletes them with itself;
// selections return new lists owned by the caller whose entries stay the layer's. Layers are never
// copied (the lists would be shared).
//
// Index: objects live in the object list (index type 0). While the layer is not editable it keeps
// a quad tree whose entries are list positions; every change of the list drops the tree, and the
// layer scans its list until the tree is built again. Layers of the oldest layout may keep their
// objects in a file-backed grid (index type 1) or quad tree (index type 2) instead, named after the
// layer and read from the folder of the display; the layer then delegates adding, removing,
// counting, drawing and box selection to that index, and its object list stays empty. A layer whose
// index type names a file-backed index it does not hold answers as such an index that is missing:
// no objects, refusals.
//
// The layer keeps CVGLayer's 36 virtual operations and appends DrawObjOutLine and CopyFrom.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EasyList.h"
#include "graph/FeatureManage.h"
#include "graph/ObjectTypes.h"
#include "graph/VGLayer.h"

class CBaseObj;
class DrawIndex;
class CHotLink;
class CObjectPlace;
class CScriptLink;
class Grid;
class QuadTree;
class VGQuadTree;

struct STRUCT_FEATURELAYERINFO {
  short nFeatureType;  // "特征类型号"
  BYTE pad1[2];
  UINT nMaxID;         // "MaxID": the id handed out next
  int nIndexType;      // "索引类型"
  int nObjectCount;    // "对象个数"
  short nHotLinkCount; // "热连接个数"
  short nScriptCount;  // "脚本连接个数"
  BYTE pad2[4];
};
static_assert(sizeof(STRUCT_FEATURELAYERINFO) == 24 && offsetof(STRUCT_FEATURELAYERINFO, nMaxID) == 4 &&
                  offsetof(STRUCT_FEATURELAYERINFO, nIndexType) == 8 &&
                  offsetof(STRUCT_FEATURELAYERINFO, nObjectCount) == 12 &&
                  offsetof(STRUCT_FEATURELAYERINFO, nHotLinkCount) == 16 &&
                  offsetof(STRUCT_FEATURELAYERINFO, nScriptCount) == 18,
              "files rely on the feature-layer record");

// The layer's labels and default styles, stored after the counts under column names of their own:
// readers that know only the six columns above pass them by, and a file without them leaves the
// layer's defaults. The styles are kept in the classes' own stored forms (little-endian bytes).
struct STRUCT_LAYERDISPLAYINFO {
  double dLabelRefScale;                 // "标注参考比例"
  int nLabelFlag;                        // "标注标志"
  COLORREF crLabelColor;                 // "标注颜色"
  LOGFONTA lfLabelFont;                  // "标注字体"
  char szLabelField[LABEL_FIELD_SIZE];   // "标注字段"
  BYTE lineStyle[CLineStyle::kFileSize]; // "图层线型"
  BYTE brushStyle[CBrushStyle::kFullSize];  // "图层填充": the picture name is zeros without a picture
};

// The stored feature-layer record: the counts, then the display settings.
struct STRUCT_FEATURELAYERRECORD {
  STRUCT_FEATURELAYERINFO counts;
  STRUCT_LAYERDISPLAYINFO display;
};
static_assert(sizeof(STRUCT_FEATURELAYERRECORD) == 168 && offsetof(STRUCT_FEATURELAYERRECORD, display) == 24 &&
                  offsetof(STRUCT_FEATURELAYERRECORD, display.nLabelFlag) == 32 &&
                  offsetof(STRUCT_FEATURELAYERRECORD, display.crLabelColor) == 36 &&
                  offsetof(STRUCT_FEATURELAYERRECORD, display.lfLabelFont) == 40 &&
                  offsetof(STRUCT_FEATURELAYERRECORD, display.szLabelField) == 100 &&
                  offsetof(STRUCT_FEATURELAYERRECORD, display.lineStyle) == 132 &&
                  offsetof(STRUCT_FEATURELAYERRECORD, display.brushStyle) == 142,
              "files rely on the offsets of the appended columns");

class AFX_EXT_CLASS CFeatureLayer : public CVGLayer {
 public:
  static constexpr int kRecordSize = 168;
  static constexpr int kColumnCount = 13;

  CFeatureLayer();
  // The name keeps at most 39 bytes, never half a double-byte character.
  CFeatureLayer(const char* name, FT_TYPE featureType);
  CFeatureLayer(const CFeatureLayer&) = delete;
  CFeatureLayer& operator=(const CFeatureLayer&) = delete;
  ~CFeatureLayer() override;

  // Slots of CVGLayer -------------------------------------------------------------------------------
  // Maps every object from one world rectangle onto the other. Nothing changes when either has
  // (near) zero width or height.
  void ChangePosition(CFRect from, CFRect to) override;
  // Editable drops the quad tree; not editable builds it.
  void SetEditable(int editable) override;
  int IsEditable() override { return m_bEditable; }
  void BuildQuadTree() override;
  // The layer's section of a display file: layer record, feature-layer record (counts, then the
  // labels and default styles), objects (shape code + section), hot links, script links; the fixed
  // old layout, which has no labels or styles, when the document's version text is
  // "sca_vec_map_002.00". 1 when the section was written or read whole, else 0.
  int RWPicFile(FILE* file, unsigned char write) override;
  void OnDraw(CDC* dc, CTransDriver* map, CRgn& rgn) override;
  void DrawDynaLabel(CDC* dc, CTransDriver* map, CRect rect, int flag) override;
  void DrawSketch(CDC* dc, CTransDriver* map, CRgn& rgn) override;
  // The union of the objects' positions; a flat result is widened by a tenth of its other side.
  void ReCalcBoundary() override;
  void SetLabelFlag(int flag) override;
  int GetLabelFlag() override { return m_bLabelFlag; }
  // At most 31 bytes, never half a double-byte character.
  void SetLabelField(const char* field) override;
  char* GetLabelField() override { return m_LabelInfo.szLabelField; }
  void SetLabelInfo(_labelinfo info) override { m_LabelInfo = info; }
  void GetLabelInfo(_labelinfo& info) override { info = m_LabelInfo; }
  void SetLabelColor(COLORREF colour) override { m_LabelInfo.crLabelColor = colour; }
  COLORREF GetLabelColor() override { return m_LabelInfo.crLabelColor; }
  void SetLabelFont(LOGFONTA font) override { m_LabelInfo.lfLabelFont = font; }
  LOGFONTA GetLabelFont() override { return m_LabelInfo.lfLabelFont; }
  // Fills the objects' label texts by the label field's key.
  void SetLabelContent() override;
  void SetPenColor(COLORREF colour) override;
  void SetBrushStyle(CBrushStyle style) override;
  void SetLineStyle(CLineStyle style) override;
  CBrushStyle GetBrushStyle() override { return m_BrushStyle; }
  CLineStyle GetLineStyle() override { return m_LineStyle; }
  COLORREF GetPenColor() override { return m_LineStyle.m_color; }
  // Road sections (feature type 102) whose road name contains text, by characters, case-sensitive.
  void SearchByName(const char* text, CEasyList& positions, CStringArray& names) override;
  int GetObjectPos(int index, CFRect& rect) override;

  // Appended operations --------------------------------------------------------------------------
  virtual void DrawObjOutLine(CDC* dc, CBaseObj* obj, CTransDriver* map);
  // Adds clones of src's objects (same feature type only); the clones added are listed in added.
  virtual int CopyFrom(CFeatureLayer* src, CEasyList* added);

  // Feature kind and ids ------------------------------------------------------------------------------
  void SetFeatureInfo(FT_TYPE featureType) { m_FeatureInfo.nFID = featureType; }
  FT_TYPE GetFeatureType() { return m_FeatureInfo.nFID; }
  _featureinfo& GetFeatureInfo() { return m_FeatureInfo; }
  int IsPower() { return m_FeatureInfo.nPower; }
  int IsTopo() { return m_FeatureInfo.nLink; }
  const char* GetTableName() { return m_FeatureInfo.szTable; }
  const char* GetKeyField() { return m_FeatureInfo.szKeyField; }
  unsigned int GetMaxID() { return m_FeatureInfo.nFreeID; }
  void SetMaxID(unsigned int id) { m_FeatureInfo.nFreeID = id; }
  unsigned int GenNewID() { return m_FeatureInfo.nFreeID++; }
  int GetIndexType() { return m_nIndexType; }

  // The objects in drawing order, to read: the list changes only through the layer's own calls
  // (adding, removing, InsertObject, RemoveObject), which keep its indexes right.
  const CEasyList* GetObjects() const { return &m_ObjectList; }
  CEasyList* GetHotLinkList() { return &m_HotLinkList; }
  CEasyList* GetScriptList() { return &m_ScriptList; }
  QuadTree* GetQuadTree() { return m_pQuadTree; }
  VGQuadTree* GetVGQuadTree() { return m_pVGQuadTree; }
  Grid* GetGrid() { return m_pGrid; }
  // Why the file-backed index could not be read (empty when it was, or when there is none).
  const std::string& GetIndexFault() const { return m_strIndexFault; }
  int getObjectCount();
  // Switches to a file-backed quad tree over extent holding the layer's objects (nothing for an
  // empty extent), or to a new, empty grid. The files are looked for in the document's folder.
  void InitTree(CFRect& extent);
  void InitGrid(CFPoint& origin, double& cellWidth, double& cellHeight);
  // Every object of a file-backed index (all of it read), in index order; the index keeps them.
  void CollectIndexedObjects(std::vector<CBaseObj*>& out);

  // Objects -------------------------------------------------------------------------------------------
  int AddAObject(CBaseObj* obj);
  int RemoveAObject(CBaseObj* obj);
  int RemoveAObject(unsigned int id);
  int MoveObject(CBaseObj* obj, CFRect& oldPos, CFRect& newPos);
  int IsObjectExist(CBaseObj* obj);
  CBaseObj* FindObject(unsigned int id);
  // Takes obj out of the object list with its hot links and script links, recording where each
  // stood in place (emptied first); nothing is deleted and the id counter stays. Unlike
  // RemoveAObject it takes this object only, whatever other object bears its id. 0 when the layer
  // keeps a file-backed index or does not hold obj.
  int TakeOutObject(CBaseObj* obj, CObjectPlace& place);
  // Puts obj back where place says, with its id and the links place holds, at their positions
  // (a position past the end appends); the id counter is raised above the id when it is not
  // already. Objects are put back in the reverse order of their taking. 0, and nothing changed,
  // when place belongs to another layer, the layer keeps a file-backed index, or holds obj
  // already.
  int PutBackObject(CBaseObj* obj, CObjectPlace& place);
  void FreeQuadTree();
  // Puts obj into the object list at position (past the end or -1: last) as it is, id and styles
  // untouched, whether or not the layer is editable (an object a program shows for a while, a
  // list put in a new order); the id list, the extent and the spatial index learn of it. 0 when the
  // layer keeps a file-backed index or holds obj already.
  int InsertObject(CBaseObj* obj, int position = -1);
  // Takes obj out of the object list alone (its links stay, nothing is deleted), whether or not the
  // layer is editable; the indexes forget it. 0 when the layer does not hold it in its list.
  int RemoveObject(CBaseObj* obj);
  // obj, held by the layer, moved or changed its size: the extent and the spatial index file it anew.
  void ObjectMoved(CBaseObj* obj);

  // Hot links ------------------------------------------------------------------------------------------
  int AddHotLink(short featureType, unsigned int id, unsigned char type, const char* target, const char* note);
  int RemoveHotLink(short featureType, unsigned int id);
  int RemoveOneHotLink(short featureType, unsigned int id, unsigned char type);
  CHotLink* GetOneHotLink(short featureType, unsigned int id, unsigned char type);
  int GetObjHotLinks(short featureType, unsigned int id, CEasyList& out);

  // Script links: 1 added, 0 already present (nothing added), -1 refused.
  int AddScriptLink(CScriptLink& link);
  int RemoveScriptLink(short featureType, unsigned int id);
  CScriptLink* GetOneScriptLink(int index);
  CScriptLink* GetOneScriptLink(short featureType, unsigned int id);

  // Labels -------------------------------------------------------------------------------------------
  void InitLabelInfo();

  // Selection and lookup: new lists owned by the caller, or null when nothing is found.
  CEasyList* BoxSelect(CFRect box, int mode, int intoGroups);
  CEasyList* PolySelect(CFPoint* points, int count, int mode, int intoGroups);
  CEasyList* CircleSelect(CFPoint centre, double radius, int mode, int intoGroups);
  // The first object whose device or point code equals code (power layers and kinds 53, 252, 253).
  CBaseObj* FindObject(const char* code);

  // The record that heads the layer's file section, through the table of "CFeatureLayer". Reading
  // fills the record only; columns the stored table lacks keep their values.
  STRUCT_FEATURELAYERINFO& GetFeatureLayerInfo() { return m_FeatureLayerRecord.counts; }
  STRUCT_LAYERDISPLAYINFO& GetLayerDisplayInfo() { return m_FeatureLayerRecord.display; }
  int RWFeatureLayerInfo(FILE* file, unsigned char write);
  // The display part of the record from the layer's labels and styles, and back. Taking it back
  // keeps texts within their fields and gives a reference scale that is not a positive number
  // the default 1.
  void StoreDisplayInfo();
  void TakeDisplayInfo();

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void InitFeatureLayer();
  int WriteSection(FILE* file);
  int ReadSection(FILE* file);
  int ReadObjectsAndLinks(FILE* file, bool oldLayout);
  int ReadIndexedSection(int indexType);
  std::string IndexFolder();
  void FreeFileIndexes();
  int AddToGrid(CBaseObj* obj);

 private:
  CBaseObj* ObjectAt(int position) { return static_cast<CBaseObj*>(m_ObjectList.GetNth(position)); }
  // After the object list changed: the indexes are made anew from the list as it is now, the
  // spatial index only when the layer kept one.
  void ReindexObjects();
  // An object without a style of its own (display-mode bit 0 clear) takes the layer's defaults.
  void FollowLayerStyle(CBaseObj* obj);
  CLineStyle FollowerPen(CBaseObj* obj) const;
  void DeleteObjects();
  void DeleteLinks();
  // Positions of the candidates for an area: the tree's entries, sorted, or the whole list.
  CEasyList* Candidates(CFRect area, bool visibleOnly);
  COLORREF GrayColour();
  void DrawList(CDC* dc, CTransDriver* map, CRgn& rgn, bool sketch);
  bool DrawThroughTree(CDC* dc, CTransDriver* map, CRgn& rgn);
  bool DrawThroughFileIndex(CDC* dc, CTransDriver* map, CRgn& rgn);
  // List positions to visit for a region pass, from the drawing index; false: walk the list.
  bool RegionCandidates(CTransDriver* map, const CRect& box, bool marked, std::vector<int>& out);
  bool BeginPass(CTransDriver* map);
  template <class Test>
  CEasyList* Select(CFRect bounds, int mode, int intoGroups, bool topFirst, Test test);

  STRUCT_FEATURELAYERRECORD m_FeatureLayerRecord;
  _featureinfo m_FeatureInfo;
  int m_bEditable = 1;
  int m_bLabelFlag = 1;
  _labelinfo m_LabelInfo;
  CLineStyle m_LineStyle;
  CBrushStyle m_BrushStyle;
  CEasyList m_ObjectList;    // CBaseObj*, owned, in drawing order
  QuadTree* m_pQuadTree = nullptr;
  std::shared_ptr<DrawIndex> m_pDrawIndex;  // made by drawing; dropped with the quad tree
  CEasyList m_HotLinkList;   // CHotLink*, owned
  CEasyList m_ScriptList;    // CScriptLink*, owned
  CEasyList m_IdList;        // ids, in the order of the object list
  int m_nIndexType = 0;
  VGQuadTree* m_pVGQuadTree = nullptr;  // owned; index type 2
  Grid* m_pGrid = nullptr;              // owned; index type 1
  std::string m_strIndexFault;
};
