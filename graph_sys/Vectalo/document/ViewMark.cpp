// Named views: the raw 72-byte record at the end of the display file.
#include "graph/ViewMark.h"

#include <cstring>

#include "common/LittleEndian.h"
#include "compat/gbk.h"
#include "graph/RecordReader.h"

CViewMark::CViewMark() : m_rcView(0, 0, 0, 0) { std::memset(m_szName, 0, sizeof m_szName); }

void CViewMark::SetName(const char* name) {
  std::memset(m_szName, 0, sizeof m_szName);
  gbk::CopyToField(m_szName, VIEWMARK_NAME_SIZE, name);
}

namespace {

// Stores the bit pattern low word first, whatever the host byte order: 1.0 is 0x3FF0000000000000,
// so six zero bytes are followed by F0 3F.
void PutDouble(unsigned char* at, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  vectalo::PutLE32(at, static_cast<std::uint32_t>(bits));
  vectalo::PutLE32(at + 4, static_cast<std::uint32_t>(bits >> 32));
}

double GetDouble(const unsigned char* at) {
  const std::uint64_t bits = vectalo::GetLE32(at) | (static_cast<std::uint64_t>(vectalo::GetLE32(at + 4)) << 32);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

int CViewMark::RWPicFile(FILE* file, unsigned char write) {
  unsigned char record[VIEWMARK_RECORD_SIZE];
  if (write) {
    std::memcpy(record, m_szName, VIEWMARK_NAME_SIZE);
    // The four doubles sit at offsets 40, 48, 56 and 64 in the order left, top, right, bottom, the
    // last one ending at byte 72. The read below must use the same order.
    PutDouble(record + 40, m_rcView.left);
    PutDouble(record + 48, m_rcView.top);
    PutDouble(record + 56, m_rcView.right);
    PutDouble(record + 64, m_rcView.bottom);
    if (!file || std::fwrite(record, 1, sizeof record, file) != sizeof record) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "view mark"), 0;
    }
    return 1;
  }
  vectalo::RecordReader reader(file);
  // The bytes land in a local buffer first, so a short read leaves the mark's name and rectangle
  // as they were.
  if (!reader.Read(record, sizeof record, "view mark")) return 0;
  std::memcpy(m_szName, record, VIEWMARK_NAME_SIZE);
  // The terminator is set before anything treats the field as a string; the std::string built
  // below depends on it to stop inside the field.
  m_szName[VIEWMARK_NAME_SIZE - 1] = '\0';
  // No zero before the last byte means the forced terminator may have cut a two-byte character in
  // half.
  if (!std::memchr(m_szName, '\0', VIEWMARK_NAME_SIZE - 1)) {
    // A name that filled its field: keep whole characters only.
    const std::string text(m_szName);
    gbk::CopyToField(m_szName, VIEWMARK_NAME_SIZE, text);
  }
  m_rcView = CFRect(GetDouble(record + 40), GetDouble(record + 48), GetDouble(record + 56), GetDouble(record + 64));
  return 1;
}
