// The root class of every layer of a display: the 104-byte layer record (name, id, flags, world
// extent, visible scale range), the layer's type code, its display-detail and gray settings and
// the document it belongs to. It holds no objects and draws nothing; feature layers (type 1) hold
// display objects, group layers (type 4) child layers.
//
// Stored record ("CRNLayer"): the block is written whole. The first seven columns are the ones
// every reader knows; two more under their own names carry the frozen flag and the maximum visible
// scale, which older readers skip and which files of the seven-column table leave as they were.
//
// The 36 virtual operations keep their order (slot numbers in the comments).
#pragma once

#include <cstddef>
#include <cstdio>

#include "EasyList.h"
#include "compat/collections.h"
#include "compat/cstring.h"
#include "compat/wintypes.h"
#include "graph/BrushStyle.h"
#include "graph/ColRecord.h"
#include "graph/FGeometry.h"
#include "graph/LineStyle.h"

class CDC;
class CRgn;
class CTransDriver;
class CVGGraph;

typedef int LAYER_TYPE;
constexpr LAYER_TYPE LAYER_TYPE_FEATURE = 1;
constexpr LAYER_TYPE LAYER_TYPE_GROUP = 4;

constexpr int LAYER_NAME_SIZE = 40;
constexpr int LABEL_FIELD_SIZE = 32;

struct STRUCT_LAYERINFO {
  char szLayerName[LAYER_NAME_SIZE];  // "层名", GBK, NUL-terminated
  int nLayerID;                       // "层序号"
  BYTE bClosed;                       // "是否关闭": neither drawn nor searched
  BYTE bSelectable;                   // "是否可选"
  BYTE bFrozen;                       // refuses new objects
  BYTE pad;
  BYTE reserved[8];
  FRECT rcExtent;                     // world extent
  double dMinScale;                   // minimum visible scale
  double dMaxScale;                   // maximum visible scale
};
static_assert(sizeof(STRUCT_LAYERINFO) == 104, "the layer record is 104 bytes");
static_assert(offsetof(STRUCT_LAYERINFO, nLayerID) == 40 && offsetof(STRUCT_LAYERINFO, bClosed) == 44 &&
                  offsetof(STRUCT_LAYERINFO, bFrozen) == 46 && offsetof(STRUCT_LAYERINFO, rcExtent) == 56 &&
                  offsetof(STRUCT_LAYERINFO, dMinScale) == 88 && offsetof(STRUCT_LAYERINFO, dMaxScale) == 96,
              "files rely on the offsets of the layer record");

// Label settings of a feature layer; the feature-layer record stores the colour, font, reference
// scale and field (the carried values stay in memory).
struct _labelinfo {
  COLORREF crLabelColor;
  LOGFONTA lfLabelFont;
  double dRefScale;                 // the view scale at which the font has its own height
  BYTE bFlag1;                      // carried, not read
  double dValue1;                   // carried, not read
  double dValue2;                   // carried, not read
  BYTE bFlag2;                      // carried, not read
  char szLabelField[LABEL_FIELD_SIZE];  // the key SetLabelContent reads
};

// The default label font: 16 high, normal weight, GB2312, proof quality, modern variable pitch, "宋体".
AFX_EXT_API LOGFONTA DefaultLabelFont();

class AFX_EXT_CLASS CVGLayer {
 public:
  static constexpr int kRecordSize = 104;
  static constexpr int kColumnCount = 9;

  CVGLayer();
  explicit CVGLayer(LAYER_TYPE type);
  CVGLayer(const CVGLayer&) = default;
  CVGLayer& operator=(const CVGLayer&) = default;

  /* 0 */ virtual ~CVGLayer();
  /* 1 */ virtual void ChangePosition(CFRect, CFRect) {}
  /* 2 */ virtual void SetCanGray(int canGray) { m_bCanGray = canGray; }
  /* 3 */ virtual int CanGray() { return m_bCanGray; }
  /* 4 */ virtual void SetGray(int gray) { m_bGray = m_bCanGray ? gray : 0; }
  /* 5 */ virtual int IsGray() { return m_bGray; }
  /* 6 */ virtual void SetLayerId(short id) { m_LayerInfo.nLayerID = id; }
  /* 7 */ virtual void SetEditable(int) {}
  /* 8 */ virtual int IsEditable() { return 0; }
  /* 9 */ virtual void BuildQuadTree() {}
  // Writes the block whole, or reads it through the table stored for "CRNLayer"; 0 when the
  // column machinery fails (no stored table, short read, failed write).
  /* 10 */ virtual int RWPicFile(FILE* file, unsigned char write);
  /* 11 */ virtual void OnDraw(CDC*, CTransDriver*, CRgn&) {}
  /* 12 */ virtual void DrawDynaLabel(CDC*, CTransDriver*, CRect, int) {}
  /* 13 */ virtual void DrawSketch(CDC*, CTransDriver*, CRgn&) {}
  /* 14 */ virtual void AttachMap(CVGGraph* graph) { m_pGraph = graph; }
  // The extent; a null extent is first recalculated.
  /* 15 */ virtual CFRect GetLayerBoundary();
  /* 16 */ virtual void ReCalcBoundary() {}
  /* 17 */ virtual void SetLabelFlag(int) {}
  /* 18 */ virtual int GetLabelFlag() { return 0; }
  /* 19 */ virtual void SetLabelField(const char*) {}
  /* 20 */ virtual char* GetLabelField() { return nullptr; }
  /* 21 */ virtual void SetLabelInfo(_labelinfo) {}
  /* 22 */ virtual void GetLabelInfo(_labelinfo&) {}
  /* 23 */ virtual void SetLabelColor(COLORREF) {}
  /* 24 */ virtual COLORREF GetLabelColor() { return 0xFFFFFF; }
  /* 25 */ virtual void SetLabelFont(LOGFONTA) {}
  /* 26 */ virtual LOGFONTA GetLabelFont() { return DefaultLabelFont(); }
  /* 27 */ virtual void SetLabelContent() {}
  /* 28 */ virtual void SetPenColor(COLORREF) {}
  /* 29 */ virtual void SetBrushStyle(CBrushStyle) {}
  /* 30 */ virtual void SetLineStyle(CLineStyle) {}
  /* 31 */ virtual CBrushStyle GetBrushStyle() { return CBrushStyle(); }
  /* 32 */ virtual CLineStyle GetLineStyle() { return CLineStyle(); }
  /* 33 */ virtual COLORREF GetPenColor() { return 0xFFFFFF; }
  /* 34 */ virtual void SearchByName(const char*, CEasyList&, CStringArray&) {}
  /* 35 */ virtual int GetObjectPos(int, CFRect&) { return 0; }

  // Identity ------------------------------------------------------------------------------------
  // Names keep at most 39 bytes, never half a double-byte character.
  void Set(unsigned int id, CString name, int closed, double minScale, double maxScale);
  void SetLayerName(const char* name);
  char* GetLayerName() { return m_LayerInfo.szLayerName; }
  short GetLayerId() { return static_cast<short>(m_LayerInfo.nLayerID); }
  int GetLayerType() { return m_nLayerType; }
  STRUCT_LAYERINFO& GetLayerInfo() { return m_LayerInfo; }
  void SetLayerInfo(STRUCT_LAYERINFO& info) { m_LayerInfo = info; }
  CVGGraph* GetGraph() { return m_pGraph; }

  // Flags and scale range -------------------------------------------------------------------------
  void CloseLayer() { m_LayerInfo.bClosed = 1; }
  void OpenLayer() { m_LayerInfo.bClosed = 0; }
  int IsClosed() { return m_LayerInfo.bClosed; }
  void SetSelectable(int selectable) { m_LayerInfo.bSelectable = static_cast<BYTE>(selectable); }
  int IsSelectable() { return m_LayerInfo.bSelectable; }
  // Freezing also makes the layer unselectable; unfreezing leaves that as it is.
  void SetFrozen(int frozen);
  int IsFrozen() { return m_LayerInfo.bFrozen; }
  void SetMinScale(double scale) { m_LayerInfo.dMinScale = scale; }
  void SetMaxScale(double scale) { m_LayerInfo.dMaxScale = scale; }
  double MinVisableScale() { return m_LayerInfo.dMinScale; }
  double MaxVisableScale() { return m_LayerInfo.dMaxScale; }
  void SetDispDetail(int detail) { m_bDispDetail = detail; }
  int IsDispDetail() { return m_bDispDetail; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  STRUCT_LAYERINFO m_LayerInfo;
  CVGGraph* m_pGraph = nullptr;  // not owned
  LAYER_TYPE m_nLayerType = 0;
  int m_bDispDetail = 1;
  int m_bCanGray = 0;
  int m_bGray = 0;

 private:
  void InitLayerInfo();
};

namespace vectalo {

// The background colour of a layer's document, as the document reports it. The document class
// registers how it is read; without a reader, or for a layer without a document, it is white.
using DocumentBackgroundReader = COLORREF (*)(CVGGraph* graph);
AFX_EXT_API void SetDocumentBackgroundReader(DocumentBackgroundReader reader);
AFX_EXT_API COLORREF DocumentBackground(CVGGraph* graph);

}  // namespace vectalo
