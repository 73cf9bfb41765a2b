// Live objects bound to one field of one real-time point by three fixed texts (table id, field id,
// point code): the status symbol (shape SHAPE_STATUS), a symbol object whose picture the runtime
// drives with SetSymbolStatus and which it can frame in a quality colour, and the real-time value
// text (shape SHAPE_REALSTRING), a text that shows a sample in the editor and the runtime's
// formatted value at run time.
//
// Both store their parent's part, then their record through the column-table I/O; their data
// blocks are the parent's block followed by the record.
#pragma once

#include <cstddef>
#include <cstdio>

#include "compat/cstring.h"
#include "graph/ColRecord.h"
#include "graph/PointObj.h"
#include "graph/TextObj.h"

struct STRUCT_STATUSINFO {
  char szTableID[40];     // "表ID"
  char szFieldID[40];     // "域ID"
  char szStatusCode[24];  // "状态量代码"
};
static_assert(sizeof(STRUCT_STATUSINFO) == 104, "the status record is 104 bytes");
static_assert(offsetof(STRUCT_STATUSINFO, szFieldID) == 40 && offsetof(STRUCT_STATUSINFO, szStatusCode) == 80,
              "stored offsets of the status record");

struct STRUCT_REALSTRINGINFO {
  char szTableID[40];   // "表ID"
  char szFieldID[40];   // "域ID"
  char szRealCode[24];  // "实时量代码"
  unsigned char nPointNum;  // "小数点位数": 0..18
  unsigned char reserved[3];
};
static_assert(sizeof(STRUCT_REALSTRINGINFO) == 108, "the value text record is 108 bytes");
static_assert(offsetof(STRUCT_REALSTRINGINFO, szFieldID) == 40 && offsetof(STRUCT_REALSTRINGINFO, szRealCode) == 80 &&
                  offsetof(STRUCT_REALSTRINGINFO, nPointNum) == 104,
              "stored offsets of the value text record");

class AFX_EXT_CLASS CStatusObj : public CPointObj {
 public:
  static constexpr int kRecordSize = 104;
  static constexpr int kColumnCount = 3;

  CStatusObj();
  explicit CStatusObj(const CFRect& rect);
  ~CStatusObj() override;

  // The symbol object's part, then the record (emptied and the frame off first when reading).
  int RWPicFile(FILE* file, unsigned char write) override;
  // The symbol, then the 1-pixel quality frame 2 pixels outside it (never on a printer).
  void Draw(CDC* dc, CTransDriver* driver) override;
  // Same rectangle, symbol data and texts; the frame is not copied.
  CBaseObj* Clone() override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  // Texts are cut to 39, 39 and 23 bytes, never inside a double-byte character.
  void SetTableID(CString id);
  void SetFieldID(CString id);
  void SetStatusCode(CString code);
  CString GetTableID();
  CString GetFieldID();
  CString GetStatusCode();
  void SetStatusBaseAttr(CString table, CString field, CString code);
  // Empty texts and the frame off.
  void InitStatusInfo();

  // Stores the frame colour and switches the frame on.
  void SetUserColor(COLORREF colour) {
    m_UserColor = colour;
    m_bUserColor = 1;
  }
  void SetUserControl(int on) { m_bUserColor = on; }
  int GetUserControl() const { return m_bUserColor; }
  COLORREF GetUserColor() const { return m_UserColor; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  STRUCT_STATUSINFO m_StatusInfo;
  int m_bUserColor;
  COLORREF m_UserColor;
};

class AFX_EXT_CLASS CRealStringObj : public CTextObj {
 public:
  static constexpr int kRecordSize = 108;
  static constexpr int kColumnCount = 4;
  static constexpr int kMaxPointNum = 18;

  CRealStringObj();
  explicit CRealStringObj(const CFRect& rect);
  ~CRealStringObj() override;

  // The text's part, then the record. Reading shows "**.**" with line width 0, and in the editor
  // the sample text afterwards.
  int RWPicFile(FILE* file, unsigned char write) override;
  CBaseObj* Clone() override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  // Empty texts, 2 decimals, the text "**.**" and line width 0.
  void InitRealStringInfo();
  void SetTableID(CString id);
  void SetFieldID(CString id);
  // Also refreshes the sample text.
  void SetRealStringCode(CString code);
  CString GetTableID();
  CString GetFieldID();
  CString GetRealStringCode();
  void SetRealStringBaseAttr(CString table, CString field, CString code);
  // Above 18 stores 18, below 0 stores 0; refreshes the sample text.
  void SetPointNum(int n);
  int GetPointNum() const { return m_RealInfo.nPointNum; }
  // Editor only: "99.999..." for a bound text, "**.***..." for an unbound one.
  void PutTextString();

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  STRUCT_REALSTRINGINFO m_RealInfo;
};
