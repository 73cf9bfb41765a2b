/*
 * Holds a pen's colour, style and width, stores them as a little-endian record and makes the GDI
 * pen on first request. ToBytes and FromBytes share one layout, colour at 0, style at 4 and width
 * at 8, which RWPicFile moves to and from the file in one piece. The pen handle belongs to one
 * object and is released on assignment, on remaking and on destruction.
 */
#include "graph/LineStyle.h"

#include "common/GdiCalls.h"
#include "common/LittleEndian.h"
#include "graph/RecordReader.h"

namespace {
// Any of the low four bits set sends CreatePen to the geometric pen: style 2 does, style 0 gets
// the plain one.
const int kDashKindMask = 0xF;
}

CLineStyle::CLineStyle() : m_color(0), m_style(0), m_width(1), m_hPen(nullptr) {}

// Negative input becomes 0: a style of -3 and a width of -1 are stored as 0 and 0.
CLineStyle::CLineStyle(int style, unsigned long colour, short width)
    : m_color(static_cast<COLORREF>(colour)),
      m_style(style < 0 ? 0 : style),
      m_width(width < 0 ? static_cast<short>(0) : width),
      m_hPen(nullptr) {}

// The pen stays with its owner: sharing it would leave the copy holding a deleted handle once the
// original goes away.
CLineStyle::CLineStyle(const CLineStyle& other)
    : m_color(other.m_color), m_style(other.m_style), m_width(other.m_width), m_hPen(nullptr) {}

CLineStyle& CLineStyle::operator=(const CLineStyle& other) {
  if (this == &other) return *this;
  m_color = other.m_color;
  m_style = other.m_style;
  m_width = other.m_width;
  // The pen still has the old colour, style and width; GetPenHandle makes a new one.
  DeletePen();
  return *this;
}

CLineStyle::~CLineStyle() { DeletePen(); }

void CLineStyle::DeletePen() {
  if (m_hPen != nullptr) vectalo::ReleaseGdiObject(m_hPen);
  m_hPen = nullptr;
}

void CLineStyle::ToBytes(unsigned char* bytes) const {
  vectalo::PutLE32(bytes, m_color);
  vectalo::PutLE32(bytes + 4, static_cast<std::uint32_t>(m_style));
  vectalo::PutLE16(bytes + 8, static_cast<std::uint16_t>(m_width));
}

// The casts bring the sign back: a stored width of 0xFFFF becomes -1.
void CLineStyle::FromBytes(const unsigned char* bytes) {
  m_color = vectalo::GetLE32(bytes);
  m_style = static_cast<int>(vectalo::GetLE32(bytes + 4));
  m_width = static_cast<short>(vectalo::GetLE16(bytes + 8));
}

int CLineStyle::RWPicFile(FILE* file, unsigned char write) {
  using vectalo::RecordFault;
  if (file == nullptr) return vectalo::SetRecordFault(RecordFault::kNoStream, "line style"), 0;
  unsigned char bytes[kFileSize];
  if (write) {
    ToBytes(bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes) {
      return vectalo::SetRecordFault(RecordFault::kWriteFailed, "line style"), 0;
    }
    return 1;
  }
  // The style changes only when all of it was read.
  if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) {
    return vectalo::SetRecordFault(RecordFault::kShortRead, "line style"), 0;
  }
  FromBytes(bytes);
  return 1;
}

HPEN CLineStyle::GetPenHandle() { return m_hPen != nullptr ? m_hPen : CreatePen(); }

HPEN CLineStyle::CreatePen() {
  // Without this a second call would overwrite the old handle and leak its pen.
  DeletePen();
  if ((m_style & kDashKindMask) == 0) {
    m_hPen = vectalo::MakePlainPen(m_style, m_width, m_color);
  } else {
    m_hPen = vectalo::MakeGeometricPen(m_style, m_width, m_color);
  }
  return m_hPen;
}
