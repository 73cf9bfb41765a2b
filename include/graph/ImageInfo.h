// The stored record of picture display objects and the rules that go with it: the picture file's
// name and kind, the aspect lock of the box, and the device binding of animated pictures.
#pragma once

#include <cstddef>
#include <string>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/FGeometry.h"

constexpr int IMAGE_FILE_NAME_SIZE = 40;
constexpr int IMAGE_CODE_SIZE = 24;
constexpr int IMAGE_INFO_COLUMN_COUNT = 7;

// 100 bytes, little-endian, stored as it lies in memory (data blocks) and by columns (files).
struct STRUCT_IMAGEINFO {
  char szFileName[IMAGE_FILE_NAME_SIZE];  // "文件名称": bare name in the bmp folder, at most 39 bytes
  COLORREF crMaskColor;                   // "透明色": stored and copied, not used in drawing
  BYTE bLockWH;                           // "锁定宽高比": non-zero keeps the picture's aspect ratio
  BYTE reserved[3];                       // "备用"
  char szDevCode[IMAGE_CODE_SIZE];        // "图像设备名": device an animated picture is bound to
  char szYxCode[IMAGE_CODE_SIZE];         // "图像点名": status point an animated picture is bound to
  int nDevType;                           // "设备类型"
};
static_assert(sizeof(STRUCT_IMAGEINFO) == 100, "the image record is stored whole");
static_assert(offsetof(STRUCT_IMAGEINFO, crMaskColor) == 40 && offsetof(STRUCT_IMAGEINFO, bLockWH) == 44 &&
                  offsetof(STRUCT_IMAGEINFO, szDevCode) == 48 && offsetof(STRUCT_IMAGEINFO, szYxCode) == 72 &&
                  offsetof(STRUCT_IMAGEINFO, nDevType) == 96,
              "offsets of the image record");

// The current column table of the record and its base info (100 bytes, 7 columns).
extern AFX_EXT_DATA const STRUCT_FILECOLINFO IMAGE_INFO_COLUMNS[IMAGE_INFO_COLUMN_COUNT];
extern AFX_EXT_DATA const STRUCT_FILECOLBASEINFO IMAGE_INFO_BASE;

// Defaults: no file, mask colour white, aspect locked, no binding; the reserved bytes are zeroed
// so that stored records are deterministic.
AFX_EXT_API void InitImageInfo(STRUCT_IMAGEINFO& info);

// Keeps at most 39 bytes of name (never half a character), zero-filled behind.
AFX_EXT_API void SetImageFileName(STRUCT_IMAGEINFO& info, const char* name);
AFX_EXT_API std::string ImageFileName(const STRUCT_IMAGEINFO& info);

// The picture kind: the text after the last dot of the name, or "bmp" when there is no dot or
// nothing after it.
AFX_EXT_API std::string ImageKindOf(const char* fileName);

// Clears the 24-byte field and copies code into it (at most 23 bytes).
AFX_EXT_API void SetImageCode(char (&field)[IMAGE_CODE_SIZE], const char* code);

// The aspect lock: shrinks box along the side that is too long for a picture of the given size,
// to a whole number of world units (truncated toward zero); equal ratios, an empty picture or an
// empty box change nothing.
AFX_EXT_API void LockImageAspect(CFRect& box, double pictureWidth, double pictureHeight);
