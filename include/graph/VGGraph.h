// The display document: one display (one *.svm file) in memory. It owns the head record, the
// layers with their objects and links, the named views and the three display scripts, and routes
// objects and links to layers: feature type 0 to the work layer (id WORK_LAYER_ID), any other to
// the first feature layer of that type.
//
// File: magic "ISRNGRAPH310" (or "ISRNGRAPH", version 3.09), the class-version block, the head
// record ("CRNGraph"), zoom-move word, flags word, client rectangle, 384 reserved bytes, three
// scripts (length + bytes), the layers (type code + section), a 16-bit separator, the view marks.
// Saving builds the whole file in memory and replaces the old one atomically; opening reads it
// through the bounded reader and keeps nothing of a file it could not read whole.
//
// The head's nominal scale has a column of its own appended to the head table, so it survives a
// save; files with the 17 older columns read 1.0. The reserved bytes hold six 64-byte linked
// display names.
//
// Documents are never copied: they own their layers.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include "EasyList.h"
#include "compat/cstring.h"
#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/FGeometry.h"
#include "graph/ObjectTypes.h"
#include "graph/VGLayer.h"
#include "graph/VGRegion.h"

class CBaseObj;
class CDC;
class CFeatureLayer;
class CGraphGUI;
class CHotLink;
class CObjectPlace;
class CRgn;
class CScriptLink;
class CTransDriver;
class CViewMark;

typedef int VG_MAP_TYPE;
typedef int VG_UNIT;

constexpr short WORK_LAYER_ID = static_cast<short>(0x869F);
constexpr int MAP_VERSION_SIZE = 24;
constexpr int MAP_BMPNAME_SIZE = 24;
constexpr int GRAPH_RESERVED_SIZE = 384;
constexpr int LINKED_PIC_COUNT = 6;
constexpr int LINKED_PIC_NAME_SIZE = 64;
constexpr const char* kCurrentMapVersion = "sca_vec_map_003.01";
constexpr const char* kOldLayoutMapVersion = "sca_vec_map_002.00";

// OpenPic / RWPicFile results.
constexpr int OPENPIC_OK = 1;
constexpr int OPENPIC_NOT_A_DISPLAY = 0;    // unknown magic, or the file cannot be opened
constexpr int OPENPIC_BAD_CLASS_BLOCK = -1;
constexpr int OPENPIC_BAD_HEAD = -2;
constexpr int OPENPIC_BAD_VERSION = -3;
constexpr int OPENPIC_DAMAGED = -4;         // a later section could not be read whole

struct _mappara {
  char szVersion[MAP_VERSION_SIZE];  // "文档版本号"
  int nPaperLength;                  // "纸张长度"
  int nPaperWidth;                   // "纸张宽度"
  FRECT rcBound;                     // "图形的边界"
  BYTE bZoomable;                    // "是否可缩放"
  BYTE bMovable;                     // "是否可移动"
  BYTE bLineWidthVar;                // "线宽可变"
  BYTE nBkBmpMode;                   // "背景位图显示方式": 0 centred, 1 tiled, 2 stretched
  BYTE bShowBkColor;                 // "是否显示背景颜色"
  BYTE bShowBkBmp;                   // "是否显示背景位图"
  short nLayerCount;                 // "层个数"
  short nViewCount;                  // "视图个数"
  short nCurLayer;                   // "当前层序号"
  COLORREF crBkColor;                // "背景颜色"
  char szBkBmpName[MAP_BMPNAME_SIZE];  // "背景位图名", a bare name inside "bmp"
  VG_UNIT nUnit;                     // "坐标单位"
  BYTE reserved[4];                  // "基础比例": not significant
  double dNominalScale;              // "名义比例值"
};
static_assert(sizeof(_mappara) == 120, "the head record is 120 bytes");
static_assert(offsetof(_mappara, rcBound) == 32 && offsetof(_mappara, nLayerCount) == 70 &&
                  offsetof(_mappara, crBkColor) == 76 && offsetof(_mappara, szBkBmpName) == 80 &&
                  offsetof(_mappara, nUnit) == 104 && offsetof(_mappara, dNominalScale) == 112,
              "files rely on the offsets of the head record");

class AFX_EXT_CLASS CVGGraph {
 public:
  static constexpr int kRecordSize = 120;
  static constexpr int kColumnCount = 18;

  CVGGraph();
  CVGGraph(const CVGGraph&) = delete;
  CVGGraph& operator=(const CVGGraph&) = delete;
  virtual ~CVGGraph();

  // Life cycle ---------------------------------------------------------------------------------
  void FreeGraph();
  void InitGraph();
  void ClosePic();
  int NewPic(VG_MAP_TYPE type, const char* name);
  void New_GIS_Pic();
  void New_XTT_Pic();
  void New_CZT_Pic();
  void New_DXT_Pic();
  void New_JMT_Pic();
  void New_GCT_Pic();
  int hasOpened() { return m_bOpened; }

  // File ----------------------------------------------------------------------------------------
  // 1 saved; 0 when the file could not be built or written (the old file and the file name stay).
  int SavePic(const char* path);
  // OPENPIC_* results; anything but 1 leaves the document empty and closed.
  int OpenPic(const char* path);
  int RWPicFile(FILE* file, unsigned char write);
  int RWPicFileHead(FILE* file, unsigned char write);
  CString GetFileName() { return m_strFileName; }
  // The folder of the display being opened or last opened (GBK system path): layers of the oldest
  // layout find their index files there.
  const std::string& GetFileFolder() const { return m_strFileFolder; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

  // Head record ----------------------------------------------------------------------------------
  static void InitMapPara(_mappara& head);
  _mappara* GetMapPara() { return &m_MapPara; }
  char* GetMapVersion() { return m_MapPara.szVersion; }
  CSize GetMapSize() { return CSize(m_MapPara.nPaperLength, m_MapPara.nPaperWidth); }
  void SetUnit(VG_UNIT unit) { m_MapPara.nUnit = unit; }
  VG_UNIT GetUnit() { return m_MapPara.nUnit; }
  void SetNominalScale(double scale) { m_MapPara.dNominalScale = scale; }
  double GetNominalScale() { return m_MapPara.dNominalScale; }
  void SetBKGColor(unsigned long colour) { m_MapPara.crBkColor = static_cast<COLORREF>(colour); }
  unsigned long GetBKGColor() { return m_MapPara.crBkColor; }
  void SetBKBmpDispMode(int mode) { m_MapPara.nBkBmpMode = static_cast<BYTE>(mode); }
  int GetBKBmpDispMode() { return m_MapPara.nBkBmpMode; }
  void SetDispBackBmpFlag(int flag) { m_MapPara.bShowBkBmp = static_cast<BYTE>(flag); }
  int IsDispBackBmp() { return m_MapPara.bShowBkBmp; }
  void SetDispBackColorFlag(int flag) { m_MapPara.bShowBkColor = static_cast<BYTE>(flag); }
  int IsDispBackColor() { return m_MapPara.bShowBkColor; }
  void SetMapZoomable(int flag) { m_MapPara.bZoomable = static_cast<BYTE>(flag); }
  int IsMapZoomable() { return m_MapPara.bZoomable; }
  void SetMapMovable(int flag) { m_MapPara.bMovable = static_cast<BYTE>(flag); }
  int IsMapMovable() { return m_MapPara.bMovable; }
  char* GetBackBmpName() { return m_MapPara.szBkBmpName; }
  // Keeps at most 23 bytes, never half a double-byte character; loads the picture from "bmp".
  void SetBackBmpName(const char* name);
  // Loads a bitmap file at a system path; a file that does not load leaves no picture.
  void LoadBackBmp(const char* path);
  HBITMAP GetBackBmp() { return m_hBackBmp; }

  // Flags, client rectangle, linked displays --------------------------------------------------------
  int GetZoomMoveFlag() { return m_nZoomMoveFlag; }
  // The stored zoom-move word; the head's zoom and move flags follow it.
  void SetZoomMoveFlag(int flag) {
    m_nZoomMoveFlag = flag;
    m_MapPara.bZoomable = m_MapPara.bMovable = static_cast<BYTE>(flag);
  }
  int IsNoVertPan() { return m_bNoVertPan; }
  void SetNoVertPan(int flag) { m_bNoVertPan = flag ? 1 : 0; }
  // The flags word of the file: the display style (the runtime's window type) in the low byte,
  // the no-vertical-pan flag in bit 8.
  DWORD GetDisplayStyle() { return m_dwFileFlags; }
  void SetDisplayStyle(DWORD word) {
    m_dwFileFlags = word;
    m_bNoVertPan = (word & 0x100) ? 1 : 0;
  }
  CRect GetClientRect() { return m_rcClient; }
  void SetClientRect(const CRect& rect) { m_rcClient = rect; }
  // The six display names kept in the reserved bytes: a copy of at most 63 bytes; "" outside 0..5.
  CString GetLinkedPicName(int index);
  // At most 63 bytes, never half a double-byte character; 0 outside 0..5.
  int SetLinkedPicName(int index, const char* name);
  const BYTE* GetReserved() { return m_Reserved; }

  // Scripts: the block always holds a NUL behind its length bytes ----------------------------------
  unsigned GetScriptLenload() { return m_ScriptLenload; }
  unsigned GetScriptLenrun() { return m_ScriptLenrun; }
  unsigned GetScriptLenclose() { return m_ScriptLenclose; }
  void SetScriptLenload(unsigned length) { m_ScriptLenload = length; }
  void SetScriptLenrun(unsigned length) { m_ScriptLenrun = length; }
  void SetScriptLenclose(unsigned length) { m_ScriptLenclose = length; }
  // Nothing when data is missing or the length is 0; otherwise the block becomes a copy of length bytes.
  void SetScriptDataload(const char* data) {
    SetScript(m_ScriptLenload, m_ScriptDataload, m_ScriptOwnedload, m_ScriptSizeload, data);
  }
  void SetScriptDatarun(const char* data) {
    SetScript(m_ScriptLenrun, m_ScriptDatarun, m_ScriptOwnedrun, m_ScriptSizerun, data);
  }
  void SetScriptDataclose(const char* data) {
    SetScript(m_ScriptLenclose, m_ScriptDataclose, m_ScriptOwnedclose, m_ScriptSizeclose, data);
  }

  // Layers --------------------------------------------------------------------------------------
  CEasyList* GetAllLayers() { return &m_LayerList; }
  CEasyList* GetAllFeatureLayers();
  CEasyList* GetAllVectorLayers();
  int AddLayer(const char* name, LAYER_TYPE type, int featureType, int sorted);
  int AddLayer(CVGLayer* layer);
  int RemoveLayer(const char* name);
  void RemoveAllLayer();
  // The work layer, which receives new objects of feature type 0: the one set, else the first
  // feature layer carrying the work mark (WORK_LAYER_ID, kept in the file), else the first feature
  // layer, which then takes the mark; null without feature layers.
  CFeatureLayer* GetWorkLayer();
  // Makes the feature layer of that name (or, when none has it, the first) the work layer: 1, or 0
  // without feature layers. Null clears it: no layer keeps the work mark, so GetWorkLayer chooses
  // the first feature layer again; answers 0.
  int SetWorkLayer(const char* name);
  CVGLayer* GetLayer(const char* name);
  CFeatureLayer* GetFeatureLayer(FT_TYPE type);
  int GetLayerIndex(const char* name);
  int AdjustLayerOrder(const char* name, int offset);
  int IsImageLayerClosed();
  int SetVgLayerVisiable(int index, int visible);
  int GetVgLayerVisiable(int index);
  CEasyList* GetOpenedLayerList() { return &m_OpenedLayerList; }
  void BuildQuadTree();
  void FreeQuadTree();
  int CopyFromGraph(CEasyList& layers, int createMissing, int& created, CEasyList* copied);

  // Objects ---------------------------------------------------------------------------------------
  int AddAObject(CBaseObj* obj);
  int MoveObject(CBaseObj* obj, CFRect& oldRect, CFRect& newRect);
  int RemoveAObject(CBaseObj* obj);
  int RemoveAObject(short featureType, unsigned id);
  CBaseObj* FindObject(short featureType, unsigned id);
  CBaseObj* GetObjectbyname(const char* name);
  // The feature layer whose object list holds obj (groups' inner layers included), or null.
  CFeatureLayer* FindObjectLayer(CBaseObj* obj);
  // CFeatureLayer::TakeOutObject on the layer that holds obj, whichever it is; 0 when none does.
  int TakeOutObject(CBaseObj* obj, CObjectPlace& place);
  // CFeatureLayer::PutBackObject on the place's layer when it is a layer of this document.
  int PutBackObject(CBaseObj* obj, CObjectPlace& place);

  // Hot links and script links -------------------------------------------------------------------
  // A hot link lives in the feature layer holding its object, whatever that layer's own feature
  // type. Given the object, the operations go to the layer holding it (objects of two layers may
  // share feature type and id); given (feature type, id), adding goes to the layer holding such an
  // object (as for script links), the others to the layer of that type (type 0: the work layer)
  // when it has such a link, else to the first layer that has one.
  int AddHotLink(CBaseObj* obj, unsigned char type, const char* target, const char* note);
  int AddHotLink(short featureType, unsigned id, unsigned char type, const char* target, const char* note);
  int RemoveHotLink(short featureType, unsigned id);
  int RemoveOneHotLink(short featureType, unsigned id, unsigned char type);
  int RemoveOneHotLink(CBaseObj* obj, unsigned char type);
  CHotLink* GetOneHotLink(short featureType, unsigned id, unsigned char type);
  int GetObjHotLinks(CBaseObj* obj, CEasyList& list);
  CHotLink* GetHotLink(CFPoint point);
  // A script link lives in the feature layer that holds its object, whatever that layer's own
  // feature type: the layer of the object's type first (type 0: the work layer), else the first
  // layer holding an object of that id and type.
  CScriptLink* GetOneScriptLink(short featureType, unsigned id);
  int AddScriptLink(CScriptLink& link);
  int RemoveScriptLink(short featureType, unsigned id);
  int GetAllScriptLinks(CEasyList& list);

  // View marks -------------------------------------------------------------------------------------
  void AddVWMark(const char* name, CFRect& rect);
  void UpdateVWMark(const char* name, CFRect& rect);
  void UpdateVWMark(const char* name, const char* newName);
  void RemoveVWMark(const char* name);
  void RemoveVWMark(int index);
  void RemoveAllVWMarks();
  CViewMark* GetVWMark(const char* name);
  CEasyList* GetViewMarkList() { return &m_ViewMarkList; }

  // Drawing, bounds, selection ------------------------------------------------------------------------
  void ActiveMap();
  void DrawPic(CDC* dc, CTransDriver* map, CRgn& rgn);
  void DrawSketch(CDC* dc, CTransDriver* map, CRgn& rgn);
  void DrawDynaLabel(CDC* dc, CTransDriver* map, CRect rect, int flag);
  void DrawDynaData(CDC*, CTransDriver*, CRgn&) {}
  void DrawBackGround(CDC* dc, CRect rect);
  int DarkeningBackGround(int gray);
  CFRect GetMapBound();
  void ReCalcMapBound();
  // Nothing changes when either rectangle has (near) zero width or height.
  void ChangeGraphPos(CFRect from, CFRect to);
  CEasyList* BoxSelect(CFRect box, int option1, int option2);
  CEasyList* PolySelect(CFPoint* points, int count, int option1, int option2);
  CEasyList* CircleSelect(CFPoint centre, double radius, int option1, int option2);

  // Update region -------------------------------------------------------------------------------------
  CVGRegion* GetUpdateRegion() { return &m_UpdateRgn; }
  void InitUpdateRgn() { m_UpdateRgn.Init(); }
  void AddUpdateRect(CFRect& rect) { m_UpdateRgn.Add(rect); }
  void AddUpdateObject(CBaseObj* obj) { m_UpdateRgn.Add(obj); }
  // Redraws the collected rectangles in every view; the region is kept until InitUpdateRgn.
  void ApplyUpdateRgn();
  // In the given view only, or in every registered view in order.
  void RefreshRegion(CVGRegion& rgn, CGraphGUI* gui);

  // View controllers showing the document (not owned) --------------------------------------------
  int AddGUI(CGraphGUI* gui);
  int RemoveGUI(CGraphGUI* gui);
  // Detaches every view from the document and forgets them.
  void RemoveAllGUI();
  void RefreshAllGUI(CGraphGUI* except);
  CEasyList* GetGUIList() { return &m_GUIList; }

  // Scripts are public: the editor replaces script bytes directly.
  unsigned m_ScriptLenload = 0;
  char* m_ScriptDataload = nullptr;
  unsigned m_ScriptLenrun = 0;
  char* m_ScriptDatarun = nullptr;
  unsigned m_ScriptLenclose = 0;
  char* m_ScriptDataclose = nullptr;

 protected:
  int m_bOpened = 0;
  int m_nZoomMoveFlag = 0;
  int m_bNoVertPan = 0;
  DWORD m_dwFileFlags = 0;
  BYTE m_Reserved[GRAPH_RESERVED_SIZE];
  CRect m_rcClient;
  CString m_strFileName;
  std::string m_strFileFolder;
  CEasyList m_LayerList;         // CVGLayer*, owned
  CEasyList m_FeatureLayerList;  // not owning
  CEasyList m_VectorLayerList;   // not owning
  CEasyList m_ViewMarkList;      // CViewMark*, owned
  CFeatureLayer* m_pWorkLayer = nullptr;
  CEasyList m_GUIList;           // view controllers, not owned
  CEasyList m_OpenedLayerList;   // CFeatureLayer*, not owning
  _mappara m_MapPara;
  CVGRegion m_UpdateRgn;
  HBITMAP m_hBackBmp = nullptr;

 private:
  static void SetScript(unsigned& length, char*& data, char*& owned, unsigned& size, const char* source);
  // The bytes a writer may take from a script: the length, bounded by the block it owns.
  static unsigned WritableScriptLength(unsigned length, const char* data, const char* ownedData, unsigned size);
  void FreeScripts();
  void ForgetLayers(CVGLayer* layer);
  // A new document's state, scripts and head included.
  void EmptyDocument();
  int WriteFile(FILE* file);
  int ReadFile(FILE* file);
  // The layer holding an object of (featureType, id), where its script link lives (see
  // GetOneScriptLink) and where a hot link given by (featureType, id) is added.
  CFeatureLayer* ScriptLinkLayer(short featureType, unsigned id);
  // The layer keeping hot links of (featureType, id) (of that link type unless type < 0): the
  // type's layer first, else the first layer with one; null when none has one.
  CFeatureLayer* HotLinkLayer(short featureType, unsigned id, int type);
  int ReadBody(FILE* file);
  bool ReadScript(FILE* file, unsigned& length, char*& data, char*& owned, unsigned& size, const char* what);
  // Blocks owned with their sizes; a block the editor put in directly is trusted with its length.
  unsigned m_ScriptSizeload = 0;
  unsigned m_ScriptSizerun = 0;
  unsigned m_ScriptSizeclose = 0;
  char* m_ScriptOwnedload = nullptr;
  char* m_ScriptOwnedrun = nullptr;
  char* m_ScriptOwnedclose = nullptr;
};
