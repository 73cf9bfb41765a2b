// Decoding one image block: descriptor, colour table, variable-length-code LZW data and the
// placement of pixels, interlaced or not.
#include <algorithm>
#include <cstring>

#include "compat/diag.h"
#include "graph/GifFrameReader.h"

namespace {

constexpr int kTableSize = 4096;
constexpr int kMaxCodeSize = 12;
// GIF asks for 2..8; 1 (two-colour pictures of some writers) is read too. Above 11 the first free
// code would not fit the table.
constexpr int kMinCodeSizeLow = 1;
constexpr int kMinCodeSizeHigh = 11;

constexpr int kInterlaceStep[5] = {0, 8, 8, 4, 2};
constexpr int kLastPass = 4;

int Word(const BYTE* bytes) { return bytes[0] | (bytes[1] << 8); }

}  // namespace

bool CGifFrameReader::DecodeImage(GifFrame& frame) {
  const BYTE* descriptor = nullptr;
  if (!Take(9, &descriptor)) return false;
  m_frameLeft = Word(descriptor);
  m_frameTop = Word(descriptor + 2);
  m_frameWidth = Word(descriptor + 4);
  m_frameHeight = Word(descriptor + 6);
  m_imageFlags = descriptor[8];
  // Only the part of the frame inside the logical screen is kept; pixels beyond it are dropped.
  m_visibleWidth = std::max(0, std::min(m_frameWidth, m_screenWidth - m_frameLeft));
  m_visibleHeight = std::max(0, std::min(m_frameHeight, m_screenHeight - m_frameTop));

  frame = GifFrame();
  frame.left = m_frameLeft;
  frame.top = m_frameTop;
  frame.width = m_visibleWidth;
  frame.height = m_visibleHeight;
  frame.stride = m_visibleWidth > 0 ? ((m_visibleWidth - 1) | 3) + 1 : 0;
  frame.pixels.assign(static_cast<size_t>(frame.stride) * static_cast<size_t>(frame.height), 0);
  frame.info.header.biSize = sizeof(BITMAPINFOHEADER);
  frame.info.header.biWidth = frame.width;
  frame.info.header.biHeight = -frame.height;
  frame.info.header.biPlanes = 1;
  frame.info.header.biBitCount = 8;
  frame.info.header.biCompression = 0;  // BI_RGB
  frame.info.header.biClrUsed = 256;
  frame.info.header.biClrImportant = 256;

  // The local colour table when the frame has one, otherwise the global one.
  const BYTE* table = m_globalTable.data();
  int entries = m_globalEntries;
  if ((m_imageFlags & 0x80) != 0) {
    entries = 1 << ((m_imageFlags & 0x07) + 1);
    if (!Take(static_cast<size_t>(entries) * 3, &table)) return false;
  }
  for (int i = 0; i < entries; ++i) {
    frame.info.colours[i].rgbRed = table[i * 3];
    frame.info.colours[i].rgbGreen = table[i * 3 + 1];
    frame.info.colours[i].rgbBlue = table[i * 3 + 2];
  }
  // An index outside the table names no colour: the frame is then drawn opaque.
  frame.transparent = m_transparencyFlag != 0 && m_transparentIndex < entries;
  if (frame.transparent) {
    const BYTE* rgb = table + m_transparentIndex * 3;
    frame.transparentColour = RGB(rgb[0], rgb[1], rgb[2]);
  }

  const BYTE* codeSizeByte = nullptr;
  if (!Take(1, &codeSizeByte)) return false;
  m_target = &frame;
  const bool decoded = DecodeLzw(codeSizeByte[0]);
  m_target = nullptr;
  // Whatever the decoder left of the data sub-blocks (padding behind the end code, or the rest of
  // a corrupt frame) is passed over, so the next call starts at the next block.
  if (m_blockTaken < m_blockLength) {
    const size_t rest = static_cast<size_t>(m_blockLength - m_blockTaken);
    m_position = rest <= m_data.size() - m_position ? m_position + rest : m_data.size();
  }
  SkipSubBlocks();
  if (!decoded) {
    TRACE("CGifBaseWnd::DecodeImage:图像数据错误!\n");
    return false;
  }
  // A frame that lies wholly outside the screen shows nothing.
  return frame.width > 0 && frame.height > 0;
}

int CGifFrameReader::ReadDataByte() {
  if (m_blockTaken >= m_blockLength) {
    if (m_dataEnded) return 0xFF;
    // The terminator (a length 0) stays for the caller; a sub-block that would run beyond the data
    // ends the data here.
    if (m_position >= m_data.size() || m_data[m_position] == 0 ||
        m_data[m_position] > m_data.size() - m_position - 1) {
      m_dataEnded = true;
      return 0xFF;
    }
    m_blockLength = m_data[m_position++];
    m_blockTaken = 0;
  }
  ++m_blockTaken;
  return m_data[m_position++];
}

int CGifFrameReader::ReadCode() {
  while (m_bitsInHand < m_codeSize) {
    const int byte = ReadDataByte();
    if (m_dataEnded) return -1;
    m_bitBuffer |= static_cast<unsigned>(byte) << m_bitsInHand;
    m_bitsInHand += 8;
  }
  const int code = static_cast<int>(m_bitBuffer & ((1u << m_codeSize) - 1));
  m_bitBuffer >>= m_codeSize;
  m_bitsInHand -= m_codeSize;
  return code;
}

void CGifFrameReader::PutPixel(BYTE value) {
  if ((m_imageFlags & 0x40) == 0) {
    if (m_column >= m_frameWidth) {
      m_column = 0;
      ++m_row;
    }
  } else if (m_column >= m_frameWidth) {
    m_column = 0;
    if (m_pass <= kLastPass) m_row += kInterlaceStep[m_pass];
    while (m_pass <= kLastPass && m_row >= m_frameHeight) {
      ++m_pass;
      m_row = m_pass <= kLastPass ? 16 >> m_pass : m_frameHeight;  // after the last pass: dropped
    }
  }
  if (m_column < m_visibleWidth && m_row < m_visibleHeight) {
    m_target->pixels[static_cast<size_t>(m_row) * static_cast<size_t>(m_target->stride) +
                     static_cast<size_t>(m_column)] = value;
  }
  ++m_column;
}

bool CGifFrameReader::VisiblePartComplete() const {
  if (m_visibleWidth <= 0 || m_visibleHeight <= 0) return true;
  // Rows at or below the visible height come only in later passes, or not at all.
  const bool lastRows = (m_imageFlags & 0x40) == 0 || m_pass >= kLastPass;
  return m_pass > kLastPass || (lastRows && m_row >= m_visibleHeight);
}

bool CGifFrameReader::WriteString(int code, int& firstCharacter) {
  const int clearCode = 1 << (m_clearCodeSize - 1);
  const int firstFree = clearCode + 2;
  int depth = 0;
  while (code >= firstFree) {
    const int prefix = m_table[code].prefix;
    if (prefix >= code) return false;  // a chain must descend, or it would never end
    m_stringStack[depth++] = m_table[code].character;
    code = prefix;
  }
  if (code >= clearCode) return false;  // the clear and end codes are no characters
  firstCharacter = code;
  PutPixel(static_cast<BYTE>(code));
  while (depth > 0) PutPixel(m_stringStack[--depth]);
  return true;
}

bool CGifFrameReader::DecodeLzw(int minimumCodeSize) {
  m_bitBuffer = 0;
  m_bitsInHand = 0;
  m_blockTaken = 0;
  m_blockLength = 0;
  m_dataEnded = false;
  m_column = 0;
  m_row = 0;
  m_pass = 1;
  if (minimumCodeSize < kMinCodeSizeLow || minimumCodeSize > kMinCodeSizeHigh) return false;

  m_clearCodeSize = minimumCodeSize + 1;
  m_codeSize = m_clearCodeSize;
  const int clearCode = 1 << minimumCodeSize;
  const int endCode = clearCode + 1;
  const int firstFree = clearCode + 2;
  int nextFree = firstFree;
  int previous = -1;  // none: the state a clear code leaves

  for (;;) {
    // Pixels beyond the visible part would all be dropped: a frame far larger than the screen
    // must not keep the decoder busy.
    if (VisiblePartComplete()) return true;
    int code = ReadCode();
    // Data that runs out without an end code ends the frame with what it has.
    if (code < 0 || code == endCode) return true;
    if (code == clearCode || previous < 0) {
      while (code == clearCode) {
        m_codeSize = m_clearCodeSize;
        nextFree = firstFree;
        code = ReadCode();
      }
      if (code < 0 || code == endCode) return true;
      if (code >= clearCode) return false;  // the first code after a clear must be a character
      PutPixel(static_cast<BYTE>(code));
      previous = code;
      continue;
    }
    int firstCharacter = 0;
    if (code < nextFree) {
      if (!WriteString(code, firstCharacter)) return false;
    } else if (code == nextFree) {
      // Not yet in the table: the previous string followed by its own first character.
      if (!WriteString(previous, firstCharacter)) return false;
      PutPixel(static_cast<BYTE>(firstCharacter));
    } else {
      return false;  // beyond the next free code: no encoder sends it
    }
    // A full table takes no more entries; codes then stay at 12 bits until a clear code.
    if (nextFree < kTableSize) {
      m_table[nextFree].character = static_cast<BYTE>(firstCharacter);
      m_table[nextFree].prefix = static_cast<std::uint16_t>(previous);
      ++nextFree;
      if (nextFree == (1 << m_codeSize) && m_codeSize < kMaxCodeSize) ++m_codeSize;
    }
    previous = code;
  }
}
