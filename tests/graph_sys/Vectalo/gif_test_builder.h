// Builds GIF files byte by byte for the tests: header and colour tables, graphic control and other
// extensions, image blocks from pixels (through a small LZW encoder) or from hand-made code
// sequences, so that every case of the reader can be shown on a file made for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gif_test {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::vector<std::uint32_t>;  // 0xRRGGBB each

// Writes variable-length codes low bits first, as GIF packs them.
class CodeWriter {
 public:
  void Put(int code, int size) {
    m_accumulator |= static_cast<std::uint32_t>(code) << m_bits;
    m_bits += size;
    while (m_bits >= 8) {
      m_bytes.push_back(static_cast<std::uint8_t>(m_accumulator & 0xFF));
      m_accumulator >>= 8;
      m_bits -= 8;
    }
  }
  Bytes Finish() {
    if (m_bits > 0) m_bytes.push_back(static_cast<std::uint8_t>(m_accumulator & 0xFF));
    m_accumulator = 0;
    m_bits = 0;
    return m_bytes;
  }

 private:
  Bytes m_bytes;
  std::uint32_t m_accumulator = 0;
  int m_bits = 0;
};

// A code and the number of bits it is written with.
struct SizedCode {
  int code;
  int size;
};

inline Bytes PackCodes(const std::vector<SizedCode>& codes) {
  CodeWriter writer;
  for (const SizedCode& c : codes) writer.Put(c.code, c.size);
  return writer.Finish();
}

// LZW-encodes pixels as a GIF writer does. clearWhenFull false lets the table fill and goes on
// with 12-bit codes without a clear code (which readers must accept). maxCodeSize reports the
// largest code size used.
inline Bytes EncodeLzw(const Bytes& pixels, int minCodeSize, bool clearWhenFull = true, int* maxCodeSize = nullptr) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  const int firstFree = clear + 2;
  CodeWriter writer;
  int codeSize = minCodeSize + 1;
  int largest = codeSize;
  // The reader's table grows one code behind the writer's; its code size is what counts.
  int readerNext = firstFree;
  bool afterClear = true;
  auto emit = [&](int code) {
    writer.Put(code, codeSize);
    if (codeSize > largest) largest = codeSize;
    if (code == clear) {
      codeSize = minCodeSize + 1;
      readerNext = firstFree;
      afterClear = true;
      return;
    }
    if (afterClear) {
      afterClear = false;
      return;
    }
    if (readerNext < 4096) {
      ++readerNext;
      if (readerNext == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
  };
  std::map<std::pair<int, int>, int> table;
  int next = firstFree;
  emit(clear);
  if (!pixels.empty()) {
    int current = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
      const int c = pixels[i];
      auto found = table.find({current, c});
      if (found != table.end()) {
        current = found->second;
        continue;
      }
      emit(current);
      if (next < 4096) {
        table[{current, c}] = next++;
      } else if (clearWhenFull) {
        emit(clear);
        table.clear();
        next = firstFree;
      }
      current = c;
    }
    emit(current);
  }
  emit(end);
  if (maxCodeSize != nullptr) *maxCodeSize = largest;
  return writer.Finish();
}

class GifBuilder {
 public:
  // A header with the given signature and screen; a global colour table when colours is not empty
  // (its size is rounded up to a power of two, at least 2).
  GifBuilder(int width, int height, const Rgb& globalColours = {}, const std::string& signature = "GIF89a") {
    Append(signature);
    Word(width);
    Word(height);
    if (globalColours.empty()) {
      m_bytes.push_back(0);
    } else {
      const int bits = TableBits(globalColours.size());
      m_bytes.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
    }
    m_bytes.push_back(0);  // background index
    m_bytes.push_back(0);  // aspect ratio
    ColourTable(globalColours);
  }

  GifBuilder& GraphicControl(int disposalMethod, bool transparent, int transparentIndex, int delay) {
    m_bytes.insert(m_bytes.end(), {0x21, 0xF9, 4});
    m_bytes.push_back(static_cast<std::uint8_t>((disposalMethod << 2) | (transparent ? 1 : 0)));
    Word(delay);
    m_bytes.push_back(static_cast<std::uint8_t>(transparentIndex));
    m_bytes.push_back(0);
    return *this;
  }

  // The "NETSCAPE2.0"-style loop extension: 11 identifier bytes and a 3-byte sub-block.
  GifBuilder& LoopExtension(int loops) {
    m_bytes.insert(m_bytes.end(), {0x21, 0xFF, 11});
    Append("LOOPAPP2.0x");
    m_bytes.insert(m_bytes.end(), {3, 1, static_cast<std::uint8_t>(loops & 0xFF), static_cast<std::uint8_t>(loops >> 8), 0});
    return *this;
  }

  GifBuilder& Comment(const std::string& text) {
    m_bytes.insert(m_bytes.end(), {0x21, 0xFE});
    SubBlocks(Bytes(text.begin(), text.end()));
    return *this;
  }

  struct Image {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    Rgb localColours;  // empty: the global table
    int minCodeSize = 2;
  };

  // An image block from pixels (row order as the file sends them).
  GifBuilder& ImageFromPixels(const Image& image, const Bytes& pixels) {
    return ImageFromData(image, EncodeLzw(pixels, image.minCodeSize));
  }

  // An image block with the given LZW bytes, split into sub-blocks; terminate false leaves out the
  // block terminator.
  GifBuilder& ImageFromData(const Image& image, const Bytes& lzw, bool terminate = true) {
    ImageDescriptor(image);
    m_bytes.push_back(static_cast<std::uint8_t>(image.minCodeSize));
    SubBlocks(lzw, terminate);
    return *this;
  }

  GifBuilder& ImageDescriptor(const Image& image) {
    m_bytes.push_back(0x2C);
    Word(image.left);
    Word(image.top);
    Word(image.width);
    Word(image.height);
    std::uint8_t flags = image.interlaced ? 0x40 : 0;
    if (!image.localColours.empty()) flags |= static_cast<std::uint8_t>(0x80 | (TableBits(image.localColours.size()) - 1));
    m_bytes.push_back(flags);
    ColourTable(image.localColours);
    return *this;
  }

  GifBuilder& Raw(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  GifBuilder& Trailer() {
    m_bytes.push_back(0x3B);
    return *this;
  }

  std::string Text() const { return std::string(m_bytes.begin(), m_bytes.end()); }
  const Bytes& Data() const { return m_bytes; }

 private:
  static int TableBits(size_t entries) {
    int bits = 1;
    while ((size_t{1} << bits) < entries) ++bits;
    return bits;
  }
  void ColourTable(const Rgb& colours) {
    if (colours.empty()) return;
    const size_t entries = size_t{1} << TableBits(colours.size());
    for (size_t i = 0; i < entries; ++i) {
      const std::uint32_t rgb = i < colours.size() ? colours[i] : 0;
      m_bytes.push_back(static_cast<std::uint8_t>(rgb >> 16));
      m_bytes.push_back(static_cast<std::uint8_t>(rgb >> 8));
      m_bytes.push_back(static_cast<std::uint8_t>(rgb));
    }
  }
  void SubBlocks(const Bytes& data, bool terminate = true) {
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = std::min<size_t>(255, data.size() - i);
      m_bytes.push_back(static_cast<std::uint8_t>(n));
      m_bytes.insert(m_bytes.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    }
    if (terminate) m_bytes.push_back(0);
  }
  void Word(int value) {
    m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  }
  void Append(const std::string& text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }

  Bytes m_bytes;
};

}  // namespace gif_test
