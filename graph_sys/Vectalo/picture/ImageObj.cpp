// The picture display object: its record, picture file, binding, geometry and stored forms.
#include "graph/ImageObj.h"

#include <cstring>
#include <new>

#include "compat/paths.h"
#include "graph/ClassVersion.h"
#include "graph/RunPath.h"

// One column layout shared by the whole class: RWPicColInfo passes these out to be set, RWPicFile
// reads records with them, FreeColInfo releases them.
STRUCT_FILECOLBASEINFO CImageObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CImageObj::m_FileColInfo = nullptr;

namespace {
// The class-version block carries the record's column table.
const int g_imageObjRegistered = RegisterClassVersion("CImageObj", &CImageObj::RWPicColInfo, &CImageObj::FreeColInfo);
}  // namespace

CImageObj::CImageObj() : CRectObj() {
  m_nObjectShape = SHAPE_IMAGE;
  // The record is filled by the file or data block read that follows; start from defaults anyway.
  ::InitImageInfo(m_ImageInfo);
}

CImageObj::CImageObj(const CFRect& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_IMAGE;
  InitImageInfo();
}

// Copying m_Picture takes the loaded still image but no animation window, so two objects never
// share one.
CImageObj::CImageObj(const CImageObj& other)
    : CRectObj(other), m_ImageInfo(other.m_ImageInfo), m_Picture(other.m_Picture) {}

CImageObj& CImageObj::operator=(const CImageObj& other) {
  if (this != &other) {
    CRectObj::operator=(other);
    m_ImageInfo = other.m_ImageInfo;
    m_Picture = other.m_Picture;
  }
  return *this;
}

CImageObj::~CImageObj() = default;  // the picture removes its animation window

void CImageObj::InitImageInfo() { ::InitImageInfo(m_ImageInfo); }

// Bytes from a file or data block may fill a field to its end; the forced zero keeps later string
// reads inside it.
void CImageObj::TerminateTexts() {
  m_ImageInfo.szFileName[IMAGE_FILE_NAME_SIZE - 1] = '\0';
  m_ImageInfo.szDevCode[IMAGE_CODE_SIZE - 1] = '\0';
  m_ImageInfo.szYxCode[IMAGE_CODE_SIZE - 1] = '\0';
}

// The copy loads its picture from the file again instead of sharing this object's. Returns null
// when memory runs out; otherwise the caller receives a new object.
CBaseObj* CImageObj::Clone() {
  auto* copy = new (std::nothrow) CImageObj(CFRect(m_BaseInfo.rcPosition));
  if (copy == nullptr) return nullptr;
  RectClone(copy);
  copy->m_ImageInfo = m_ImageInfo;
  copy->SetImageFile(m_ImageInfo.szFileName);
  return copy;
}

int CImageObj::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  auto* image = dynamic_cast<CImageObj*>(source);
  // A source of another class has no picture record to give, so the record and picture here stay
  // as they are.
  if (image == nullptr) return 0;
  m_ImageInfo = image->m_ImageInfo;
  SetImageFile(m_ImageInfo.szFileName);
  return 1;
}

void CImageObj::SetImageFile(const char* name) {
  SetImageFileName(m_ImageInfo, name);
  // The picture is looked up by the name as stored, so what is shown is what is saved.
  m_Picture.SetImageFile(m_ImageInfo.szFileName);
}

CString CImageObj::GetImageFile() { return CString(ImageFileName(m_ImageInfo).c_str()); }

// Locking reshapes the box at once through CalcLayout; unlocking leaves its present shape. Returns
// the earlier setting.
int CImageObj::SetLockWH(int lock) {
  const int previous = m_ImageInfo.bLockWH;
  m_ImageInfo.bLockWH = static_cast<BYTE>(lock);
  CalcLayout();
  return previous;
}

unsigned long CImageObj::SetMaskColor(unsigned long colour) {
  const unsigned long previous = m_ImageInfo.crMaskColor;
  m_ImageInfo.crMaskColor = static_cast<COLORREF>(colour);
  return previous;
}

// Opens the file and checks its header on each call, so the answer follows the content on disk and
// not the extension. A missing or unreadable file counts as not animated.
unsigned char CImageObj::IsGif() { return CImagePicture::IsAnimated(m_ImageInfo.szFileName) ? 1 : 0; }

void CImageObj::InitImagerect() {
  // Display names are bare names of the bmp folder, like every other picture of the object.
  const std::string path = CImagePicture::PicturePath(m_ImageInfo.szFileName);
  if (path.empty()) return;
  std::FILE* file = compat::OpenFile(path, "rb");
  if (file == nullptr) return;
  // A BMP file header of 14 bytes and an info header of 40; width and height lie 4 and 8 bytes
  // into the second, at offsets 18 and 22.
  BYTE header[14 + 40];
  const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
  std::fclose(file);
  if (!read || header[0] != 'B' || header[1] != 'M') return;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Copied bytewise because offset 18 is not aligned for a 32-bit integer.
  std::memcpy(&width, header + 18, 4);
  std::memcpy(&height, header + 22, 4);
  InitImagerect(width, height);
}

// The left and bottom edges stay fixed: with left 10 and bottom 300, a picture of 80 x 60 sets
// right to 90 and top to 240.
void CImageObj::InitImagerect(int width, int height) {
  m_BaseInfo.rcPosition.right = m_BaseInfo.rcPosition.left + width;
  m_BaseInfo.rcPosition.top = m_BaseInfo.rcPosition.bottom - height;
}

void CImageObj::SetGifDevCode(char* code) {
  if (IsGif()) SetImageCode(m_ImageInfo.szDevCode, code);
}

void CImageObj::SetGifYxCode(char* code) {
  if (IsGif()) SetImageCode(m_ImageInfo.szYxCode, code);
}

// The pointer leads into this object's own record: the caller must not free it, and it dies with
// the object. Null for a still picture.
char* CImageObj::GetGifDevCode() { return IsGif() ? m_ImageInfo.szDevCode : nullptr; }

char* CImageObj::GetGifYxCode() { return IsGif() ? m_ImageInfo.szYxCode : nullptr; }

void CImageObj::SetGifDevType(short type) {
  if (IsGif()) m_ImageInfo.nDevType = type;
}

void CImageObj::SetGifVisible(int visible) {
  if (visible != 0) DeleteGifCtrl();
}

void CImageObj::SetGifRun(int run) {
  if (IsGif()) m_Picture.SetGifRun(run);
}

void CImageObj::RemoveObject() {
  if (IsGif()) DeleteGifCtrl();
}

// An animated picture plays at its own pixel size whatever the box, so it offers no handles to
// drag.
UINT CImageObj::GetHandleCount() { return IsGif() ? 0 : 4; }

void CImageObj::CalcLayout() {
  const CxImage& picture = m_Picture.Image();
  // Without a loaded still picture there is no ratio to keep. IsGif stands last because it opens
  // the file.
  if (m_ImageInfo.bLockWH == 0 || !picture.IsValid() || IsGif()) return;
  CFRect box = GetObjectRect();
  LockImageAspect(box, picture.GetWidth(), picture.GetHeight());
  m_BaseInfo.rcPosition = box;
}

// A side of zero or less keeps its present length. The returned size can differ from the one asked
// for: with the aspect locked, a square picture given 200 x 100 ends at 100 x 100.
CFSize CImageObj::ChangeSize(CFSize size) {
  if (IsLock()) return CFSize(0, 0);
  CFRect box = GetObjectRect();
  if (size.cx > 0) box.right = box.left + size.cx;
  if (size.cy > 0) box.bottom = box.top + size.cy;
  box.NormalizeRect();
  m_BaseInfo.rcPosition = box;
  CalcLayout();
  return GetObjectRect().Size();
}

void CImageObj::ResetLevelsAfterFailedRead() {
  CRectObj::ResetLevelsAfterFailedRead();
  InitImageInfo();
  // No picture of an earlier file stays behind the reset record.
  m_Picture.SetImageFile(m_ImageInfo.szFileName);
}

int CImageObj::RWPicFile(FILE* file, unsigned char write) {
  auto fail = [&]() {
    // Only a failed read resets the object; a failed write must leave the display being edited as
    // it is.
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CRectObj::RWPicFile(file, write)) return fail();
  // Defaults go in first, so whatever the record read does not fill still has a defined value.
  if (!write) InitImageInfo();
  if (!RWColRecord(file, write, IMAGE_INFO_BASE.nRecordSize, IMAGE_INFO_BASE.nColCount, IMAGE_INFO_COLUMNS,
                   m_FileColBaseInfo.nRecordSize, m_FileColBaseInfo.nColCount, m_FileColInfo, &m_ImageInfo)) {
    return fail();
  }
  if (!write) {
    // Must come before SetImageFile, which takes the name as a zero-terminated string.
    TerminateTexts();
    SetImageFile(m_ImageInfo.szFileName);
  }
  return 1;
}

int CImageObj::RWPicColInfo(FILE* file, unsigned char write) {
  return RWColInfo(file, write, &IMAGE_INFO_BASE, IMAGE_INFO_COLUMNS, &m_FileColBaseInfo, &m_FileColInfo);
}

int CImageObj::FreeColInfo() {
  FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo);
  return 1;
}

int CImageObj::GetObjLength() { return CRectObj::GetObjLength() + static_cast<int>(sizeof m_ImageInfo); }

// The caller's buffer must hold GetObjLength() bytes: the base part, then the raw record. The
// offset is counted from *data, so the base call has to leave that pointer where it was.
int CImageObj::GetObjectData(char** data) {
  if (data == nullptr || *data == nullptr) return 0;
  CRectObj::GetObjectData(data);
  std::memcpy(*data + CRectObj::GetObjLength(), &m_ImageInfo, sizeof m_ImageInfo);
  return 1;
}

// Mirrors GetObjectData: the record starts where the base part stopped reading. On failure the
// caller's count is not set.
int CImageObj::SetObjectData(char* data, int& used) {
  if (data == nullptr) return 0;
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) return 0;
  std::memcpy(&m_ImageInfo, data + rectUsed, sizeof m_ImageInfo);
  TerminateTexts();
  used = rectUsed + static_cast<int>(sizeof m_ImageInfo);
  return 1;
}
