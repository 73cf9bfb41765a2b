// The train overview (shape SHAPE_ATS): the anchor of a display's train view. It keeps what every
// train marker of the display shares (the marker colours and size, and the name of a configuration
// ini under KVROOT\cfg with head-code texts, platforms and platform colours) and, at run time, the
// track edges and platform objects the runtime hands it.
//
// Stored after the root object's part (no gradient, no brush): the 68-byte settings record.
#pragma once

#include <cstddef>
#include <cstdio>

#include "EasyList.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

struct STRUCT_ATSINFO {
  COLORREF crRun;          // "运行颜色": state 0
  COLORREF crHold;         // "扣车颜色": state 1
  COLORREF crBlock;        // "阻塞颜色": state 2
  COLORREF crSkip;         // "跳车颜色": state 3
  COLORREF crStop;         // "靠站颜色": state 4
  COLORREF crText;         // "文本颜色": train number
  COLORREF crClear;        // "清客颜色": state 5
  COLORREF crUnplanned;    // "非计划车颜色": state 6
  COLORREF crFrame;        // "外框正常色"
  COLORREF crFrameSelect;  // "外框选中色"
  BYTE nHeight;            // "列车高度", pixels at base scale
  BYTE nWidth;             // "列车宽度", pixels at base scale
  char szHeadFile[24];     // "头码": the configuration ini's name under KVROOT\cfg
  BYTE reserved[2];        // no column
};
static_assert(sizeof(STRUCT_ATSINFO) == 68, "the overview record is stored whole");
static_assert(offsetof(STRUCT_ATSINFO, crClear) == 24 && offsetof(STRUCT_ATSINFO, crFrame) == 32 &&
                  offsetof(STRUCT_ATSINFO, nHeight) == 40 && offsetof(STRUCT_ATSINFO, nWidth) == 41 &&
                  offsetof(STRUCT_ATSINFO, szHeadFile) == 42,
              "stored offsets of the overview record");

// One head-code text of the configuration ini.
struct ATS_HEADCODE_ITEM {
  int nIndex;
  char szText[128];
};

// One platform of the configuration ini; offsets in the unit of a train's offset.
struct ATS_PLATFORM_ITEM {
  int nId;
  char szName[64];
  int nEdge;
  float fStart;
  float fEnd;
};

class AFX_EXT_CLASS CAtsObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 68;
  static constexpr int kColumnCount = 13;
  static constexpr UINT kIconId = 15015;
  static constexpr int kIconWidth = 32;
  static constexpr int kIconHeight = 30;
  static constexpr unsigned char kMaxHeight = 150;
  static constexpr unsigned char kMaxWidth = 250;
  // Bounds on the ini's counts: a damaged COUNT must not make the reader loop for ever.
  static constexpr int kMaxHeadCodes = 256;
  static constexpr int kMaxPlatforms = 1024;

  CAtsObj();
  explicit CAtsObj(const CFRect& rect);
  CAtsObj(const CAtsObj&) = delete;
  CAtsObj& operator=(const CAtsObj&) = delete;
  ~CAtsObj() override;

  // The root object's part, then the record; after a record read or written the configuration ini
  // is loaded again. 1, or 0 when a part cannot be read or written.
  int RWPicFile(FILE* file, unsigned char write) override;
  // Makes the rectangle 32 x 32 from its left-top corner; the icon only in the editor.
  void Draw(CDC* dc, CTransDriver* driver) override;
  // Same rectangle, box data and settings; no lists.
  CBaseObj* Clone() override;
  int SetCursor(CFPoint point, CTransDriver* driver) override;
  int HitTestHandles(CFPoint point, CTransDriver* driver) override;
  UINT GetHandleCount() override { return 4; }

  void InitAtsInfo();
  STRUCT_ATSINFO GetAtsInfo() const { return m_AtsInfo; }
  void SetAtsInfo(const STRUCT_ATSINFO* info);
  void SetDrawType(int type);
  int GetDrawType() const { return m_nDrawType; }

  // Keeps the track edges (shape SHAPE_ATSEDGE) of objects, in list order; not owned.
  void WndEdges(CEasyList& objects);
  // out gets the kept edges whose edge id is edgeId, by key ascending.
  void GetWndEdges(CEasyList& out, unsigned int edgeId);
  // Keeps the objects whose name is a platform's name, each once, in list order; not owned.
  void WndPlatForms(CEasyList& objects);
  CBaseObj* GetPlatForm(const char* name);
  // The platform object at a train: dir 1 compares the platform's end, dir 2 its start, within 1.0.
  CBaseObj* GetPlatFormObj(int dir, int edge, float offset);
  CString GetItemDesc(unsigned int headCode);
  COLORREF GetArrivalColor() const { return m_crArrival; }
  COLORREF GetDisArrivalColor() const { return m_crDisArrival; }
  int GetPlatFormCount() const { return m_PlatForms.GetListLen(); }
  const ATS_PLATFORM_ITEM* GetPlatFormItem(int i) const {
    return static_cast<const ATS_PLATFORM_ITEM*>(m_PlatForms.GetNth(i));
  }
  int GetHeadCodeCount() const { return m_HeadCodes.GetListLen(); }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 private:
  void AddRef();
  void Release();

  STRUCT_ATSINFO m_AtsInfo;
  short m_nDrawType;
  HBITMAP m_hIcon;
  CRect m_IconRect;
  CEasyList m_Edges;
  CEasyList m_PlatFormObjs;
  CEasyList m_HeadCodes;  // ATS_HEADCODE_ITEM, owned
  CEasyList m_PlatForms;  // ATS_PLATFORM_ITEM, owned
  COLORREF m_crArrival;
  COLORREF m_crDisArrival;
};
