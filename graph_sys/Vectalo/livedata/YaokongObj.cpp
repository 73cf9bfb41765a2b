// The remote-control object: its record, its two pictures and the built-in one.
#include "graph/YaokongObj.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/PrintColor.h"
#include "graph/TransDriver.h"

namespace {

constexpr std::size_t kMaxPicturePath = 259;  // MAX_PATH less the terminator

// Emits the low byte first, whatever the byte order of the machine. The file size 1038 is 0x040E,
// so its four bytes go out as 0E 04 00 00.
void PutLE(std::vector<unsigned char>& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// The built-in picture, 34 x 46 in 16 colours: a navy frame, a light face and a dark red lever.
std::vector<unsigned char> BuiltInPicture() {
  const int w = CYaokongObj::kDefaultPictureWidth;
  const int h = CYaokongObj::kDefaultPictureHeight;
  // Each bitmap row is padded to a multiple of four bytes: 34 pixels of 4 bits are 136 bits, or 17
  // bytes, and (136 + 31) / 32 * 4 gives 20.
  const int rowBytes = ((w * 4 + 31) / 32) * 4;
  // Only the first eight entries are given; the language zeroes the other eight, which are black.
  // All 16 must still be written, because pixelsAt counts 16 * 4 bytes for them.
  const COLORREF palette[16] = {RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(240, 240, 240), RGB(128, 0, 0),
                                RGB(128, 128, 128), RGB(255, 255, 255), RGB(0, 128, 0),     RGB(192, 192, 192)};
  std::vector<unsigned char> bmp;
  // The file header, the info header and the palette come before the pixels: 14 + 40 + 64 = 118.
  // With 46 rows of 20 bytes the whole picture takes 118 + 920 = 1038 bytes.
  const unsigned pixelsAt = 14 + 40 + 16 * 4;
  const unsigned size = pixelsAt + static_cast<unsigned>(rowBytes * h);
  bmp.push_back('B');
  bmp.push_back('M');
  PutLE(bmp, size, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, pixelsAt, 4);
  PutLE(bmp, 40, 4);
  PutLE(bmp, static_cast<unsigned>(w), 4);
  PutLE(bmp, static_cast<unsigned>(h), 4);
  PutLE(bmp, 1, 2);
  PutLE(bmp, 4, 2);
  PutLE(bmp, 0, 4);  // BI_RGB
  PutLE(bmp, static_cast<unsigned>(rowBytes * h), 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 16, 4);
  PutLE(bmp, 0, 4);
  // A palette entry in a bitmap is stored as blue, green, red and a zero byte, the reverse of the
  // order in which RGB() takes its arguments.
  for (COLORREF c : palette) {
    bmp.push_back(GetBValue(c));
    bmp.push_back(GetGValue(c));
    bmp.push_back(GetRValue(c));
    bmp.push_back(0);
  }
  // Bottom-up rows; y counts from the top here.
  for (int row = h - 1; row >= 0; --row) {
    std::vector<unsigned char> line(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < w; ++x) {
      int index = 2;
      // The frame is three pixels wide on each side. The lever covers x 14 to 19 and rows 8 to 37,
      // which centres it with 14 pixels free on the left and on the right.
      if (x < 3 || x >= w - 3 || row < 3 || row >= h - 3) {
        index = 1;
      } else if (x >= 14 && x < 20 && row >= 8 && row < h - 8) {
        index = 3;
      }
      // Two pixels share a byte, the left one in the high half. For x = 2 (frame, 1) and x = 3
      // (face, 2) below the top frame the byte becomes 0x10 and then 0x12. The OR relies on the
      // line starting as zeros.
      line[static_cast<std::size_t>(x / 2)] |= static_cast<unsigned char>(x % 2 == 0 ? index << 4 : index);
    }
    bmp.insert(bmp.end(), line.begin(), line.end());
  }
  return bmp;
}

// The bytes are registered once, on the first call. Each call then loads a separate bitmap that
// belongs to the caller, which is why Draw deletes it after use.
HBITMAP LoadBuiltInPicture() {
  static const bool registered = [] {
    const std::vector<unsigned char> bytes = BuiltInPicture();
    compat::RegisterBitmapResource(CYaokongObj::kDefaultPictureId, bytes.data(), bytes.size());
    return true;
  }();
  (void)registered;
  return static_cast<HBITMAP>(
      LoadImage(nullptr, MAKEINTRESOURCE(CYaokongObj::kDefaultPictureId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

// Each row holds a name, a size in bytes and an offset. An offset is the sum of the sizes before
// it, as in 40 + 40 = 80 and 80 + 24 = 104, and the last column ends at 236. A change to the
// record's fields has to be matched here.
const STRUCT_FILECOLINFO CYaokongObj::m_CurFileColInfo[CYaokongObj::kColumnCount] = {
    {"备用", 40, 0, 1},        {"YK状态", 40, 40, 1},      {"YK代码", 24, 80, 1},
    {"YK状态值", 4, 104, 4},   {"图片文件1", 64, 108, 1}, {"图片文件2", 64, 172, 1},
};
// The column layout kept for the file is shared by all objects of the class. RWPicFile passes it
// to RWColRecord beside the current layout, so RWPicColInfo has to run before the objects are
// read.
STRUCT_FILECOLBASEINFO CYaokongObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CYaokongObj::m_FileColInfo = nullptr;

int CYaokongObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CYaokongObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

CYaokongObj::CYaokongObj() : m_nDisplayType(0), m_hPicture(nullptr) {
  m_nObjectShape = SHAPE_YAOKONG;
  InitYaokongInfo();
}

CYaokongObj::CYaokongObj(const CFRect& rect) : CRectObj(rect), m_nDisplayType(0), m_hPicture(nullptr) {
  m_nObjectShape = SHAPE_YAOKONG;
  InitYaokongInfo();
}

CYaokongObj::~CYaokongObj() { DropPicture(); }

// Zeroing the whole record first leaves every text empty and terminated; the code text and the
// status value then get their defaults.
void CYaokongObj::InitYaokongInfo() {
  std::memset(&m_YaokongInfo, 0, sizeof m_YaokongInfo);
  gbk::CopyToField(m_YaokongInfo.szYKCode, sizeof m_YaokongInfo.szYKCode, "控制数据未关联");
  m_YaokongInfo.nYKStatusValue = 1;
}

// Clearing the handle makes a second call harmless and tells Draw to load the picture again.
// Whatever changes a file name or the display type has to end here, or the old picture stays on
// screen.
void CYaokongObj::DropPicture() {
  if (m_hPicture) ::DeleteObject(m_hPicture);
  m_hPicture = nullptr;
}

void CYaokongObj::SetYKCode(const char* code) {
  gbk::CopyToField(m_YaokongInfo.szYKCode, sizeof m_YaokongInfo.szYKCode, code);
}
void CYaokongObj::SetYKStatus(const char* status) {
  gbk::CopyToField(m_YaokongInfo.szYKStatus, sizeof m_YaokongInfo.szYKStatus, status);
}
void CYaokongObj::SetAttchYx(const char* code) {
  gbk::CopyToField(m_YaokongInfo.szAttchYx, sizeof m_YaokongInfo.szAttchYx, code);
}

// Naming a picture also selects it for display. Any number other than 1 or 2 changes nothing. The
// size of the first field serves both, as both names have 64 bytes in the column table.
void CYaokongObj::SetBmpFile(int which, const char* name) {
  if (which != 1 && which != 2) return;
  char* field = which == 1 ? m_YaokongInfo.szBmpFile1 : m_YaokongInfo.szBmpFile2;
  gbk::CopyToField(field, sizeof m_YaokongInfo.szBmpFile1, name);
  m_nDisplayType = which;
  DropPicture();
}

// The pointer leads into the object's own record, so its text changes with the next SetBmpFile or
// read and it must not outlive the object. PicturePath relies on the null for types without a
// picture.
const char* CYaokongObj::GetBmpFile(int which) const {
  if (which == 1) return m_YaokongInfo.szBmpFile1;
  if (which == 2) return m_YaokongInfo.szBmpFile2;
  return nullptr;
}

// Callers count from 0 while the stored type counts from 1: 0 selects the first picture, 1 the
// second, and -1 becomes 0, which is drawn grey. INT_MAX is kept as it is because adding 1 would
// overflow.
void CYaokongObj::SetDisplayType(int value) {
  // Drawing shows grey for any type outside the two pictures.
  m_nDisplayType = value < INT_MAX ? value + 1 : INT_MAX;
  DropPicture();
}

// Keeps the left and top and forces a size of 69 by 87: a corner at (10, 20) gives right 79 and
// bottom 107.
void CYaokongObj::SetYkRectPos() {
  CFRect r = GetObjectRect();
  r.right = r.left + 69;
  r.bottom = r.top + 87;
  SetObjectRect(r);
}

// An empty result means there is nothing to load: no picture selected, no name, no root folder or
// too long a path. Draw then falls back on the built-in picture.
std::string CYaokongObj::PicturePath() const {
  const char* name = GetBmpFile(m_nDisplayType);
  if (!name || !*name) return std::string();
  const std::string root = compat::KvRoot();
  if (root.empty()) return std::string();
  std::string path = root;
  // A root of a lone separator keeps it; the folder follows with a single one.
  if (path.back() == '\\' || path.back() == '/') path.pop_back();
  path += "\\bmp\\";
  path += gbk::FieldText(name, sizeof m_YaokongInfo.szBmpFile1);
  if (path.size() > kMaxPicturePath) return std::string();
  return path;
}

// The base part comes first in the stream, and if it fails the record is left untouched. On
// reading, the defaults are set before the columns are filled, so a column that is not filled
// keeps its default.
int CYaokongObj::RWPicFile(FILE* file, unsigned char write) {
  if (!CBaseObj::RWPicFile(file, write)) return 0;
  if (!write) InitYaokongInfo();
  const int r = RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                            m_FileColBaseInfo.nColCount, m_FileColInfo, &m_YaokongInfo);
  if (!write) {
    // Text from a file may fill its field to the last byte, so the end is forced on each one, even
    // after a failed read. A 64-byte picture name thus keeps at most 63 bytes.
    m_YaokongInfo.szAttchYx[sizeof m_YaokongInfo.szAttchYx - 1] = '\0';
    m_YaokongInfo.szYKStatus[sizeof m_YaokongInfo.szYKStatus - 1] = '\0';
    m_YaokongInfo.szYKCode[sizeof m_YaokongInfo.szYKCode - 1] = '\0';
    m_YaokongInfo.szBmpFile1[sizeof m_YaokongInfo.szBmpFile1 - 1] = '\0';
    m_YaokongInfo.szBmpFile2[sizeof m_YaokongInfo.szBmpFile2 - 1] = '\0';
    DropPicture();
  }
  return r;
}

// The record is copied but the bitmap handle is not: the clone starts with none and loads its own,
// so two objects never delete the same bitmap. Returns null when memory runs out.
CBaseObj* CYaokongObj::Clone() {
  auto* clone = new (std::nothrow) CYaokongObj(GetObjectRect());
  if (!clone) return nullptr;
  RectClone(clone);
  clone->m_YaokongInfo = m_YaokongInfo;
  return clone;
}

void CYaokongObj::Draw(CDC* dc, CTransDriver* driver) {
  if (!dc || !driver || !CanDrawNow()) return;
  // Mapping works on a copy, so the object's world rectangle stays as it is.
  CFRect mapped = GetObjectRect();
  driver->MapToClient(&mapped);
  const int left = static_cast<int>(mapped.left);
  const int top = static_cast<int>(mapped.top);
  const int right = static_cast<int>(mapped.right);
  const int bottom = static_cast<int>(mapped.bottom);

  COLORREF colour = m_LineStyle.m_color;
  if (GetObjectStatus() == OBJECT_STATUS_SELECTED && !CGlobal::m_IsPaintFlag) colour = CGlobal::slctLineStyle.m_color;
  if (dc->IsPrinting()) colour = GetPrintColor(dc, colour, CGlobal::m_GrpBackColor);
  CPen pen(PS_SOLID, m_LineStyle.m_width, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->MoveTo(left, top);
  dc->LineTo(left, bottom);
  dc->LineTo(right, bottom);
  dc->LineTo(right, top);
  dc->LineTo(left, top);
  // The pen must leave the device context before it goes out of scope, since GDI cannot properly
  // delete an object that is still selected.
  dc->SelectObject(oldPen);

  const RECT box{left, top, right, bottom};
  // This base stays visible when no bitmap can be shown or the memory context cannot be created.
  dc->FillSolidRect(&box, RGB(192, 192, 192));
  if (m_nDisplayType < 1 || m_nDisplayType > 2) {
    ::FillRect(dc->m_hDC, &box, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
  } else {
    // The picture is loaded at the first drawing that needs it and kept until DropPicture.
    if (!m_hPicture) {
      const std::string path = PicturePath();
      if (!path.empty()) {
        m_hPicture = static_cast<HBITMAP>(
            LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
      }
    }
    // Without its own picture this drawing shows the built-in one; loading is tried again next time.
    HBITMAP builtIn = m_hPicture ? nullptr : LoadBuiltInPicture();
    HBITMAP shown = m_hPicture ? m_hPicture : builtIn;
    BITMAP info{};
    if (shown && ::GetObject(shown, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0) {
      const HDC memory = ::CreateCompatibleDC(dc->m_hDC);
      if (memory) {
        // The bitmap is deselected again before the context is deleted, so that it can be deleted
        // or selected elsewhere later. The stretch mode is put back too, because the target
        // context belongs to the caller.
        const HGDIOBJ old = ::SelectObject(memory, shown);
        const int oldMode = ::SetStretchBltMode(dc->m_hDC, HALFTONE);
        ::StretchBlt(dc->m_hDC, left, top, right - left, bottom - top, memory, 0, 0, info.bmWidth, info.bmHeight,
                     SRCCOPY);
        ::SetStretchBltMode(dc->m_hDC, oldMode);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
      }
    }
    if (builtIn) ::DeleteObject(builtIn);
  }
  DrawHandle(dc, driver);
}

namespace {
// The variable exists for its initialiser, which registers the two column functions under the
// class name during static initialisation.
const int g_yaokongObjRegistered =
    RegisterClassVersion("CYaokongObj", &CYaokongObj::RWPicColInfo, &CYaokongObj::FreeColInfo);
}  // namespace
