// The remote-control object (shape SHAPE_YAOKONG): a box that names a control point and an attached
// status point and shows one of two pictures of KVROOT\bmp by the attached status (display type 1
// or 2); any other display type shows a grey box. A picture that cannot be loaded is replaced by the
// library's built-in one (34 x 46) for that drawing.
//
// Stored: the root object's part only (no gradient or brush), then the 236-byte record. Data block
// and SetObjectProp are the rectangle's: the record is not part of them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

struct STRUCT_YAOKONGINFO {
  char szAttchYx[40];   // "备用": attached status point code
  char szYKStatus[40];  // "YK状态"
  char szYKCode[24];    // "YK代码"
  int nYKStatusValue;   // "YK状态值"
  char szBmpFile1[64];  // "图片文件1"
  char szBmpFile2[64];  // "图片文件2"
};
static_assert(sizeof(STRUCT_YAOKONGINFO) == 236, "the remote-control record is 236 bytes");
static_assert(offsetof(STRUCT_YAOKONGINFO, szYKCode) == 80 && offsetof(STRUCT_YAOKONGINFO, nYKStatusValue) == 104 &&
                  offsetof(STRUCT_YAOKONGINFO, szBmpFile1) == 108 && offsetof(STRUCT_YAOKONGINFO, szBmpFile2) == 172,
              "stored offsets of the remote-control record");

class AFX_EXT_CLASS CYaokongObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 236;
  static constexpr int kColumnCount = 6;
  static constexpr int kDefaultPictureWidth = 34;
  static constexpr int kDefaultPictureHeight = 46;
  // Resource id of the built-in picture.
  static constexpr UINT kDefaultPictureId = 27201;

  CYaokongObj();
  explicit CYaokongObj(const CFRect& rect);
  ~CYaokongObj() override;

  // The root part, then the record; 0 when either fails.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  int CanRotate() override { return 0; }
  CBaseObj* Clone() override;

  void InitYaokongInfo();
  // Texts are cut to their fields, never inside a double-byte character; null clears.
  void SetYKCode(const char* code);
  const char* GetYKCode() const { return m_YaokongInfo.szYKCode; }
  void SetYKStatus(const char* status);
  const char* GetYKStatus() const { return m_YaokongInfo.szYKStatus; }
  void SetAttchYx(const char* code);
  const char* GetAttchYx() const { return m_YaokongInfo.szAttchYx; }
  void SetYKStatusValue(int value) { m_YaokongInfo.nYKStatusValue = value; }
  int GetYKStatusValue() const { return m_YaokongInfo.nYKStatusValue; }
  // which 1 or 2: stores the name, shows that picture; other values change nothing.
  void SetBmpFile(int which, const char* name);
  const char* GetBmpFile(int which) const;
  // Display type value + 1: 0 shows picture 1, 1 picture 2, anything else grey.
  void SetDisplayType(int value);
  int GetDisplayType() const { return m_nDisplayType; }
  // 69 wide and 87 high, keeping left and top.
  void SetYkRectPos();
  // The file the current display type shows (KVROOT\bmp\name); empty when it shows none or the
  // path would be too long.
  std::string PicturePath() const;

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void DropPicture();

  int m_nDisplayType;
  HBITMAP m_hPicture;
  STRUCT_YAOKONGINFO m_YaokongInfo;
};
