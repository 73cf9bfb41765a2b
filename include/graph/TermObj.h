// The terminal table (shape SHAPE_TERM): the measurements of one terminal of a device as rows of
// text. The measurement items (DynaField) are stored with the display; the text items are the rows
// drawn, rebuilt by whoever shows the table (editor: a "99.9999" sample per item; runtime: the
// subscribed values). The table sizes itself to its shown rows and cannot be resized by handles.
//
// Stored: the rectangle's part, the 104-byte record, then "模拟量个数" items of 36 bytes. Data block:
// the rectangle's block, the record, then the items.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "graph/ColRecord.h"
#include "graph/RectObj.h"

struct STRUCT_TERMINFO {
  short nDevType;           // "设备类型"
  char reserved[6];
  char szDevCode[24];       // "设备代码"
  LOGFONTA lfFont;          // "显示字体"
  char reserved2[4];
  int nTermId;              // "端子号"
  int nYCCount;             // "模拟量个数"
};
static_assert(sizeof(STRUCT_TERMINFO) == 104, "the terminal record is 104 bytes");
static_assert(offsetof(STRUCT_TERMINFO, szDevCode) == 8 && offsetof(STRUCT_TERMINFO, lfFont) == 32 &&
                  offsetof(STRUCT_TERMINFO, nTermId) == 96 && offsetof(STRUCT_TERMINFO, nYCCount) == 100,
              "stored offsets of the terminal record");

// A measurement item, stored as it stands.
struct DynaField {
  char szYCCode[24];
  short nID;
  char reserved[2];
  COLORREF crSecond;
  COLORREF crText;
};
static_assert(sizeof(DynaField) == 36, "measurement items are 36 bytes");
static_assert(offsetof(DynaField, nID) == 24 && offsetof(DynaField, crSecond) == 28 &&
                  offsetof(DynaField, crText) == 32,
              "stored offsets of a measurement item");

// A row drawn; never stored.
struct TermTextItem {
  char szText[24];
  unsigned char bShow;         // shown in the runtime
  unsigned char bTransparent;  // 0: the text's rectangle is filled with crBack first
  char reserved[2];
  COLORREF crBack;
  COLORREF crText;
};
static_assert(sizeof(TermTextItem) == 36, "text items are 36 bytes");

class AFX_EXT_CLASS CTermObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 104;
  static constexpr int kColumnCount = 5;
  static constexpr int kItemSize = 36;
  // A stored table holds at most this many measurement items.
  static constexpr int kMaxItems = 4096;

  CTermObj();
  explicit CTermObj(const CFRect& rect);
  ~CTermObj() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  void CalcLayout() override;
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  // 0 off the table or without rows; else the row from 1 counted from the bottom edge, the top edge
  // counting as the last row.
  int PtInObject(CFPoint point) override;
  int SetCursor(CFPoint point, CTransDriver* driver) override;
  int HitTestHandles(CFPoint, CTransDriver*) override { return -1; }
  UINT GetHandleCount() override { return 4; }
  CFPoint GetHandlePos(UINT index) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  void InitTermInfo();
  void SetDevType(short type) { m_TermInfo.nDevType = type; }
  short GetDevType() const { return m_TermInfo.nDevType; }
  // Cut to 23 bytes, never inside a double-byte character.
  void SetDevCode(const char* code);
  const char* GetDevCode() const { return m_TermInfo.szDevCode; }
  void SetTermId(short id) { m_TermInfo.nTermId = id; }
  short GetTermId() const { return static_cast<short>(m_TermInfo.nTermId); }
  void SetFont(LOGFONT font);
  LOGFONT GetFont() const { return m_TermInfo.lfFont; }

  // The index of the item with that id when there is one; else appends the item and its row.
  int AddYCItem(const char* code, short id, const char* text, COLORREF textColour, COLORREF secondColour);
  int GetYCItem(int index, DynaField& item) const;
  int SetYCItem(int index, DynaField item);
  int SetYCCode(int index, const char* code);
  int SetTextColor(int index, COLORREF colour);
  int GetYCCount() const { return static_cast<int>(m_YCItems.size()); }
  void RemoveAllYC();

  int AddTextItem(const char* text, char shown, COLORREF textColour, char transparent, COLORREF backColour);
  int UpdateItemText(int index, const char* text);
  int SetItemStyle(int index, COLORREF textColour, char transparent, COLORREF backColour);
  int GetItemCount() const { return static_cast<int>(m_TextItems.size()); }
  const TermTextItem* GetTextItem(int index) const;
  void RemoveAllItems();
  void SetRTDispFlag(int flag);
  int GetRTDispFlag() const { return m_bRTDisp; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  bool IsRowShown(const TermTextItem& item) const;
  // Font height in world units, margin and row height.
  void RowMetrics(double& h, double& m, double& row) const;

  STRUCT_TERMINFO m_TermInfo;
  std::vector<DynaField> m_YCItems;
  unsigned char m_bRTDisp;
  std::vector<TermTextItem> m_TextItems;
};
