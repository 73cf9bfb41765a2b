// The measured-value text (shape SHAPE_YAOCE): a text bound to an analog or energy point that shows
// each value handed to SetFloat with its decimals, or in string mode the text that a value map
// gives for the value's integer part. The map comes from an inline list ("value=text" lines) or,
// for a mapping text that begins with "FILE", from an ini file in KVROOT\cfg (section "CYaoCeObj",
// "COUNT" and keys "0", "1" ...). At run time the value can be framed in a quality colour or shown
// with live background and text colours.
//
// Stored: the text's part, then the 366-byte record. Data block: the text's block, then the record.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "compat/cstring.h"
#include "graph/ColRecord.h"
#include "graph/TextObj.h"

struct STRUCT_YAOCEINFO {
  char szTableID[40];       // "库表ID"
  char szFieldID[40];       // "域ID"
  char szYCCode[24];        // "YC代码"
  short nYCType;            // "遥测类型": 0 analog, else energy
  short nKWHType;           // "电度类型"
  unsigned char nPointNum;  // "小数点个数"
  unsigned char bString;    // "使用字符串"
  char szString[256];       // "字符串": the mapping text
};
static_assert(sizeof(STRUCT_YAOCEINFO) == 366, "the measured-value record is 366 bytes");
static_assert(offsetof(STRUCT_YAOCEINFO, szYCCode) == 80 && offsetof(STRUCT_YAOCEINFO, nYCType) == 104 &&
                  offsetof(STRUCT_YAOCEINFO, nKWHType) == 106 && offsetof(STRUCT_YAOCEINFO, nPointNum) == 108 &&
                  offsetof(STRUCT_YAOCEINFO, bString) == 109 && offsetof(STRUCT_YAOCEINFO, szString) == 110,
              "stored offsets of the measured-value record");

class AFX_EXT_CLASS CYaoCeObj : public CTextObj {
 public:
  static constexpr int kRecordSize = 366;
  static constexpr int kColumnCount = 8;
  // Entry texts keep at most 127 bytes.
  static constexpr int kMapTextSize = 128;
  // An ini map holds at most this many entries, whatever its "COUNT" says.
  static constexpr int kMaxIniEntries = 1024;
  // A formatted value keeps at most this many bytes; wider fixed-point forms use the exponent form.
  static constexpr int kMaxValueText = 63;

  struct MapEntry {
    int value;
    std::string text;
  };

  CYaoCeObj();
  // Shows "9.99".
  explicit CYaoCeObj(const CFRect& rect);
  ~CYaoCeObj() override;

  // The text's part, the record, then (runtime) the text "0.00"; the map is built afresh.
  int RWPicFile(FILE* file, unsigned char write) override;
  // The text, then the 2-pixel quality frame (never on a printer).
  void Draw(CDC* dc, CTransDriver* driver) override;
  // Text and records; not the map, the live colours or the frame.
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  // A text whose value is at least 1e-7 in size is shown through SetFloat; others as they are.
  void SetText(const char* text) override;
  virtual CString GetDevCode();

  void SetDataLink(int type, CString table, CString code, CString field);
  void SetTableID(CString id);
  CString GetTableID();
  void SetFieldID(CString id);
  CString GetFieldID();
  void SetYCCode(CString code);
  CString GetYCCode();
  void SetTypeID(short type) { m_YaoCeInfo.nYCType = type; }
  short GetTypeID() const { return m_YaoCeInfo.nYCType; }
  void SetKWHType(short type) { m_YaoCeInfo.nKWHType = type; }
  short GetKWHType() const { return m_YaoCeInfo.nKWHType; }
  // Stores n and shows the current text's value again.
  void SetPointNum(int n);
  int GetPointNum() const { return m_YaoCeInfo.nPointNum; }
  // The map follows the flag only at the next SetDataItem or read.
  void SetStringFlag(unsigned char flag) { m_YaoCeInfo.bString = flag; }
  unsigned char GetStringFlag() const { return m_YaoCeInfo.bString; }
  // Keeps 255 bytes of the mapping text and builds the map again.
  void SetDataItem(CString items);
  CString GetDataItem();
  const std::vector<MapEntry>& GetValueMap() const { return m_ValueMap; }

  // Shows a value: decimals above 10 become 2; in string mode a mapped text replaces the number.
  void SetFloat(double value);

  void SetUserColor(int on, COLORREF colour);
  int GetFrameFlag() const { return m_bFrame; }
  // 1: live colours (background filled); from 1 to 0 the colours saved at the start come back.
  void SetUserControl(int mode);
  int IsUserControled() const { return m_nUserControl; }
  void SetRealBackColor(COLORREF colour);
  void SetRealForeColor(COLORREF colour);

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void InitYaoCeInfo();
  // Empties the map and, in string mode, builds it from the mapping text.
  void BuildValueMap();
  void ReadIniMap(const std::string& name);

  STRUCT_YAOCEINFO m_YaoCeInfo;
  int m_nUserControl;
  COLORREF m_SavedBackColor;
  COLORREF m_SavedTextColor;
  std::vector<MapEntry> m_ValueMap;
  int m_bFrame;
  COLORREF m_FrameColor;
};
