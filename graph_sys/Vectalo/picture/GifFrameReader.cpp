// Loading a GIF file and walking its block stream frame by frame.
#include "graph/GifFrameReader.h"

#include <cstdio>
#include <cstring>

#include "compat/diag.h"
#include "compat/paths.h"
#include "picture/GifHeader.h"

using vectalo::GIF_HEADER_BYTES;
using vectalo::GifHeader;

namespace {

constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kImageSeparator = 0x2C;
constexpr BYTE kTrailer = 0x3B;
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kPlainTextLabel = 0x01;
constexpr BYTE kCommentLabel = 0xFE;
constexpr BYTE kApplicationLabel = 0xFF;

}  // namespace

// GIF's LZW codes are at most 12 bits wide, which gives 4096 possible codes.
CGifFrameReader::CGifFrameReader() : m_table(4096), m_stringStack(4096) {}

// Leaves the reader empty, with the position at 0 so that it never lies beyond the data.
void CGifFrameReader::Unload() {
  m_data.clear();
  m_data.shrink_to_fit();
  m_globalTable.clear();
  m_globalEntries = 0;
  m_position = 0;
  m_screenWidth = 0;
  m_screenHeight = 0;
}

// Position 0 is the first block after the header and the global colour table, because m_data
// starts there.
void CGifFrameReader::Rewind() { m_position = 0; }

// The old GIF is dropped first, so a failed load leaves the reader empty instead of showing the
// previous picture.
BOOL CGifFrameReader::LoadGif(const char* path) {
  Unload();
  std::FILE* file = compat::OpenFile(path != nullptr ? path : "", "rb");
  if (file == nullptr) return FALSE;
  std::string bytes;
  const long size = vectalo::FileSizeOf(file);
  // The size is checked before the buffer is allocated; a negative size counts as unreadable.
  bool read = size >= 0 && size <= GIF_MAX_FILE_BYTES;
  if (read) {
    bytes.resize(static_cast<size_t>(size));
    read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!read) {
    TRACE("CGifBaseWnd::LoadGif:文件不能读取!\n");
    return FALSE;
  }
  return LoadGifBytes(bytes);
}

BOOL CGifFrameReader::LoadGifBytes(const std::string& bytes) {
  Unload();
  // This lower bound also keeps the subtraction in the colour table check below from wrapping.
  if (bytes.size() < GIF_HEADER_BYTES || bytes.size() > static_cast<size_t>(GIF_MAX_FILE_BYTES)) return FALSE;
  BYTE head[GIF_HEADER_BYTES];
  std::memcpy(head, bytes.data(), GIF_HEADER_BYTES);
  GifHeader header;
  if (!vectalo::ParseGifHeader(head, header)) return FALSE;
  const size_t tableBytes = header.GlobalTableBytes();
  if (bytes.size() - GIF_HEADER_BYTES < tableBytes) return FALSE;  // short global colour table

  const BYTE* tableStart = reinterpret_cast<const BYTE*>(bytes.data()) + GIF_HEADER_BYTES;
  m_globalTable.assign(tableStart, tableStart + tableBytes);
  m_globalEntries = header.globalEntries;
  // Only the block stream is kept here; a file ending right after the colour table gives empty
  // data, for which HasData and NextFrame have nothing to offer.
  m_data.assign(tableStart + tableBytes, reinterpret_cast<const BYTE*>(bytes.data()) + bytes.size());
  m_screenWidth = header.screenWidth;
  m_screenHeight = header.screenHeight;
  m_position = 0;
  return TRUE;
}

// Hands out a pointer into m_data, valid until the data is reloaded. The position must not exceed
// the size, or the subtraction would wrap. With size 100 and position 98, taking 6 fails and moves
// the position to 100.
bool CGifFrameReader::Take(size_t count, const BYTE** bytes) {
  if (count > m_data.size() - m_position) {
    m_position = m_data.size();  // the next call rewinds
    return false;
  }
  *bytes = m_data.data() + m_position;
  m_position += count;
  return true;
}

// Each sub-block is a length byte and that many bytes, and a zero length ends the chain: 3 a b c 2
// d e 0 moves the position by 4, 3 and 1. Data that ends early leaves the position at the end.
bool CGifFrameReader::SkipSubBlocks() {
  while (m_position < m_data.size()) {
    const size_t length = m_data[m_position++];
    if (length == 0) return true;
    if (length > m_data.size() - m_position) break;
    m_position += length;
  }
  m_position = m_data.size();
  return false;
}

bool CGifFrameReader::GetFirstFrame(GifFrame& frame) {
  Rewind();
  return NextFrame(frame);
}

// Walks the blocks up to the next image, storing the graphic control values met on the way. A
// trailer leads straight back to the first frame, so the animation loops within one call; running
// off the end instead returns false once, and the next call starts over.
bool CGifFrameReader::NextFrame(GifFrame& frame) {
  if (m_data.empty()) return false;
  // A stream of trailers without any frame would otherwise rewind for ever: one rewind at a
  // trailer per call.
  bool rewoundAtTrailer = false;
  for (;;) {
    if (m_position >= m_data.size()) {
      Rewind();
      return false;
    }
    const BYTE block = m_data[m_position++];
    if (block == kTrailer || block == 0x00) {
      if (rewoundAtTrailer) return false;
      rewoundAtTrailer = true;
      Rewind();
      continue;
    }
    if (block == kImageSeparator) return DecodeImage(frame);
    // The position is already past the unknown byte, so the next call goes on behind it.
    if (block != kExtensionIntroducer) return false;

    const BYTE* bytes = nullptr;
    if (!Take(1, &bytes)) return false;
    switch (bytes[0]) {
      case kGraphicControlLabel: {
        // block size, packed, delay (2), transparent index, terminator
        if (!Take(6, &bytes)) return false;
        // The disposal bits are kept in place, not shifted down: packed 0x09 gives disposal 0x08
        // and transparency 1.
        m_disposal = bytes[1] & 0x1C;
        m_transparencyFlag = bytes[1] & 0x01;
        // Low byte first, in hundredths of a second: bytes 0x2C 0x01 give 300, which the animation
        // turns into 3000 ms.
        m_delay = bytes[2] | (bytes[3] << 8);
        m_transparentIndex = bytes[4];
        break;
      }
      case kPlainTextLabel:
        // The 13 bytes are the block size byte and its 12 bytes of data; the text itself follows
        // in sub-blocks and is not drawn.
        if (!Take(13, &bytes) || !SkipSubBlocks()) return false;
        break;
      case kCommentLabel:
        if (!SkipSubBlocks()) return false;
        break;
      case kApplicationLabel:
        // One size byte and 11 bytes of application identifier come before the sub-blocks. Loop
        // counts stored there are skipped too.
        if (!Take(12, &bytes) || !SkipSubBlocks()) return false;
        break;
      default:
        return false;
    }
  }
}
