/*
 * Holds a fill style and turns it into a little-endian byte record and back, for data blocks and
 * display files alike. GetData and SetData carry the layout; RWPicFile adds the file access and
 * reads in two steps, because the image name follows the fixed part only when the back image flag
 * is non-zero. The brush handle belongs to one object: a copy starts without one and assignment
 * drops the old one.
 */
#include "graph/BrushStyle.h"

#include <cstring>

#include "common/GdiCalls.h"
#include "common/LittleEndian.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/RecordReader.h"

namespace {

// The fields are packed without gaps. kNameOffset has to equal kBaseSize: RWPicFile reads the name
// to bytes + kBaseSize, and SetData looks for it at kNameOffset.
const int kColorOffset = 0;
const int kStyleOffset = 4;
const int kBackImageFlagOffset = 8;
const int kHollowFlagOffset = 9;
const int kNameOffset = 10;

}  // namespace

CBrushStyle::CBrushStyle() : CBrushStyle(0xFFFFFF, -1) {}

CBrushStyle::CBrushStyle(unsigned long colour, int style)
    : m_color(static_cast<COLORREF>(colour)),
      m_style(style),
      m_backImageFlag(0),
      m_hollowFlag(1),
      m_backImageName{},
      m_hBrush(nullptr) {}

CBrushStyle::CBrushStyle(const CBrushStyle& other)
    : m_color(other.m_color),
      m_style(other.m_style),
      m_backImageFlag(other.m_backImageFlag),
      m_hollowFlag(other.m_hollowFlag),
      m_backImageName{},
      m_hBrush(nullptr) {
  // The whole field is copied whatever the flag says; operator= copies the name only when the flag
  // is set.
  std::memcpy(m_backImageName, other.m_backImageName, sizeof m_backImageName);
}

void CBrushStyle::operator=(const CBrushStyle& other) {
  if (this == &other) return;
  m_color = other.m_color;
  m_style = other.m_style;
  m_backImageFlag = other.m_backImageFlag;
  m_hollowFlag = other.m_hollowFlag;
  if (other.m_backImageFlag) SetBackImageName(other.m_backImageName);
  // The old brush was made for the old values, so it goes; GetBrushHandle asks for a new one when
  // needed.
  DeleteBrush();
}

CBrushStyle::~CBrushStyle() { DeleteBrush(); }

void CBrushStyle::DeleteBrush() {
  if (m_hBrush != nullptr) vectalo::ReleaseGdiObject(m_hBrush);
  m_hBrush = nullptr;
}

void CBrushStyle::SetBackImageName(const char* name) {
  const char* text = name != nullptr ? name : "";
  // The name may come straight from a file field without a terminator: look at 16 bytes at most.
  gbk::CopyToField(m_backImageName, kNameFieldSize,
                   std::string_view(text, gbk::FieldLength(text, kNameFieldSize)));
}

// The caller's buffer must hold kBaseSize bytes, or kFullSize when the flag is set. *buffer itself
// is not moved on.
int CBrushStyle::GetData(char** buffer) const {
  ASSERT(buffer != nullptr && *buffer != nullptr);
  if (buffer == nullptr || *buffer == nullptr) return 0;
  unsigned char* out = reinterpret_cast<unsigned char*>(*buffer);
  vectalo::PutLE32(out + kColorOffset, m_color);
  vectalo::PutLE32(out + kStyleOffset, static_cast<std::uint32_t>(m_style));
  out[kBackImageFlagOffset] = m_backImageFlag;
  out[kHollowFlagOffset] = m_hollowFlag;
  if (m_backImageFlag) {
    // Terminated and padded with zeros, as SetBackImageName keeps it.
    char name[kNameFieldSize];
    gbk::CopyToField(name, sizeof name, std::string_view(m_backImageName, gbk::FieldLength(m_backImageName, kNameFieldSize)));
    std::memcpy(out + kNameOffset, name, sizeof name);
  }
  return 1;
}

// used tells the caller how far to advance: 0 for null data, kBaseSize without an image name,
// kFullSize with one.
int CBrushStyle::SetData(char* data, int& used) {
  used = 0;
  ASSERT(data != nullptr);
  if (data == nullptr) return 0;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(data);
  m_color = vectalo::GetLE32(in + kColorOffset);
  m_style = static_cast<int>(vectalo::GetLE32(in + kStyleOffset));
  m_backImageFlag = in[kBackImageFlagOffset];
  m_hollowFlag = in[kHollowFlagOffset];
  used = kBaseSize;
  if (m_backImageFlag) {
    SetBackImageName(data + kNameOffset);
    used = kFullSize;
  }
  return 1;
}

int CBrushStyle::RWPicFile(FILE* file, unsigned char write) {
  using vectalo::RecordFault;
  if (file == nullptr) return vectalo::SetRecordFault(RecordFault::kNoStream, "brush"), 0;
  // Sized for the longer form. On reading, the flag byte from the first read decides whether the
  // name is read at all.
  unsigned char bytes[kFullSize];
  if (write) {
    char* out = reinterpret_cast<char*>(bytes);
    GetData(&out);
    const size_t length = static_cast<size_t>(GetBufLen());
    if (std::fwrite(bytes, 1, length, file) != length) {
      return vectalo::SetRecordFault(RecordFault::kWriteFailed, "brush"), 0;
    }
    return 1;
  }
  // The brush changes only when all of it was read.
  if (std::fread(bytes, 1, kBaseSize, file) != static_cast<size_t>(kBaseSize) ||
      (bytes[kBackImageFlagOffset] != 0 &&
       std::fread(bytes + kBaseSize, 1, kNameFieldSize, file) != static_cast<size_t>(kNameFieldSize))) {
    return vectalo::SetRecordFault(RecordFault::kShortRead, "brush"), 0;
  }
  int used = 0;
  return SetData(reinterpret_cast<char*>(bytes), used);
}

// Only a handle that was really made is kept: after a null result the next call tries again.
HBRUSH CBrushStyle::GetBrushHandle() {
  if (m_hBrush == nullptr) m_hBrush = CreateBrush();
  return m_hBrush;
}

HBRUSH CBrushStyle::CreateBrush() { return nullptr; }
