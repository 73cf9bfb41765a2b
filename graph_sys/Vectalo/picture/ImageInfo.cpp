/*
 * Keeps the fixed-size picture record: its column layout, its defaults, bounded text access, and
 * the aspect rule for the box it is shown in.
 */
#include "graph/ImageInfo.h"

#include <cstring>

#include "compat/gbk.h"

// The second number is a column's width and the third its byte offset, so each offset is the
// previous one plus its width: 45 + 3 = 48. The last column ends at byte 100.
const STRUCT_FILECOLINFO IMAGE_INFO_COLUMNS[IMAGE_INFO_COLUMN_COUNT] = {
    {"文件名称", 40, 0, 1},   {"透明色", 4, 40, 4},     {"锁定宽高比", 1, 44, 1}, {"备用", 3, 45, 1},
    {"图像设备名", 24, 48, 1}, {"图像点名", 24, 72, 1}, {"设备类型", 4, 96, 4},
};
const STRUCT_FILECOLBASEINFO IMAGE_INFO_BASE = {static_cast<int>(sizeof(STRUCT_IMAGEINFO)), IMAGE_INFO_COLUMN_COUNT};

void InitImageInfo(STRUCT_IMAGEINFO& info) {
  std::memset(&info, 0, sizeof info);
  info.crMaskColor = RGB(255, 255, 255);
  info.bLockWH = 1;
}

void SetImageFileName(STRUCT_IMAGEINFO& info, const char* name) {
  gbk::CopyToField(info.szFileName, sizeof info.szFileName, name);
}

std::string ImageFileName(const STRUCT_IMAGEINFO& info) { return gbk::FieldText(info.szFileName, sizeof info.szFileName); }

std::string ImageKindOf(const char* fileName) {
  const std::string_view name = fileName != nullptr ? fileName : "";
  const long dot = gbk::ReverseFindChar(name, '.');
  // "a.gif" gives "gif"; "a" and "a." both fall back to "bmp".
  if (dot < 0 || static_cast<size_t>(dot) + 1 >= name.size()) return "bmp";
  return std::string(name.substr(static_cast<size_t>(dot) + 1));
}

void SetImageCode(char (&field)[IMAGE_CODE_SIZE], const char* code) { gbk::CopyToField(field, sizeof field, code); }

void LockImageAspect(CFRect& box, double pictureWidth, double pictureHeight) {
  const double boxWidth = box.Width();
  const double boxHeight = box.Height();
  // The negated tests also turn away NaN, and no division by zero follows.
  if (!(pictureWidth > 0) || !(pictureHeight > 0) || !(boxWidth > 0) || !(boxHeight > 0)) return;
  const double pictureRatio = pictureWidth / pictureHeight;
  const double boxRatio = boxWidth / boxHeight;
  // The box only shrinks: in a 200 x 100 box a 400 x 100 picture cuts the height to 50, a square
  // one cuts the width to 100.
  if (pictureRatio > boxRatio) {
    box.bottom = box.top + static_cast<int>(boxWidth / pictureRatio);
  } else if (pictureRatio < boxRatio) {
    box.right = box.left + static_cast<int>(boxHeight * pictureRatio);
  }
}
