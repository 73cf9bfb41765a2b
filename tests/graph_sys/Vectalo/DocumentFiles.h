// Helpers of the display-file tests: bytes a writer puts out, whole files, and the little-endian
// pieces from which fixtures of every layout generation are assembled.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "LayerFixtures.h"
#include "RecordFiles.h"
#include "graph/VGGraph.h"

// The bytes write(file) puts into a fresh stream.
template <class Write>
Bytes Written(Write write) {
  File file(std::tmpfile());
  write(file.get());
  // The flush comes before the size is taken, so bytes still in the stream's buffer are not
  // missed.
  std::fflush(file.get());
  Bytes out(static_cast<std::size_t>(FileSize(file.get())));
  std::rewind(file.get());
  // An empty vector's data() may be null, which fread must not be given.
  if (!out.empty()) {
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), file.get()), out.size());
  }
  return out;
}

// A file that cannot be opened gives empty bytes, just as an empty file does, so callers cannot
// tell the two apart.
inline Bytes ReadAll(const std::string& path) {
  Bytes out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    unsigned char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return out;
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
  // the failure itself.
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Fills exactly field bytes: short text is padded with zeros, long text is cut, and text of the
// full width gets no terminator. The default head version has 18 characters, so six zeros follow
// it in its 24.
inline void PutText(Bytes& out, const std::string& text, std::size_t field) {
  Bytes bytes(field, 0);
  std::memcpy(bytes.data(), text.data(), std::min(text.size(), field));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

inline void PutDouble(Bytes& out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutLE(out, bits, 8);
}

// The head record's columns as they are stored: 17 that every reader knows and the nominal scale.
inline std::vector<StoredColumn> HeadColumns(bool withNominalScale) {
  // Each row is name, length, offset and width, and each offset is where the row before ends: the
  // bound starts at 32 and takes 32 bytes, so the next column is at 64. HeadRecord must put its
  // fields at these same offsets.
  std::vector<StoredColumn> columns = {
      {"文档版本号", 24, 0, 1},        {"纸张长度", 4, 24, 4},          {"纸张宽度", 4, 28, 4},
      {"图形的边界", 32, 32, 8},       {"是否可缩放", 1, 64, 1},        {"是否可移动", 1, 65, 1},
      {"线宽可变", 1, 66, 1},          {"背景位图显示方式", 1, 67, 1},  {"是否显示背景颜色", 1, 68, 1},
      {"是否显示背景位图", 1, 69, 1},  {"层个数", 2, 70, 2},            {"视图个数", 2, 72, 2},
      {"当前层序号", 2, 74, 2},        {"背景颜色", 4, 76, 4},          {"背景位图名", 24, 80, 1},
      {"坐标单位", 4, 104, 4},         {"基础比例", 4, 108, 4},
  };
  // Without this column the table ends at 108 + 4 = 112; HeadRecord still writes the eight bytes
  // of the scale after that.
  if (withNominalScale) columns.push_back({"名义比例值", 8, 112, 8});
  return columns;
}

struct HeadFields {
  std::string version = "sca_vec_map_003.01";
  FRECT bound{0, 0, 0, 0};
  unsigned char zoomable = 1, movable = 1, bmpMode = 2, showColour = 1, showBmp = 0;
  short layers = 0, views = 0;
  COLORREF colour = 0xFFFFFF;
  std::string bmpName;
  double nominalScale = 1.0;
};

// A 120-byte head record in the stored layout.
inline Bytes HeadRecord(const HeadFields& h) {
  Bytes out;
  PutText(out, h.version, 24);
  PutLE(out, 2000, 4);
  PutLE(out, 2000, 4);
  PutDouble(out, h.bound.left);
  PutDouble(out, h.bound.top);
  PutDouble(out, h.bound.right);
  PutDouble(out, h.bound.bottom);
  // The fixed zero is the column at offset 66. Its cast gives the braced list a single element
  // type, without which the loop would not compile.
  for (unsigned char b : {h.zoomable, h.movable, static_cast<unsigned char>(0), h.bmpMode, h.showColour, h.showBmp}) {
    out.push_back(b);
  }
  PutLE(out, static_cast<std::uint16_t>(h.layers), 2);
  PutLE(out, static_cast<std::uint16_t>(h.views), 2);
  PutLE(out, 0, 2);
  PutLE(out, h.colour, 4);
  PutText(out, h.bmpName, 24);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  PutDouble(out, h.nominalScale);
  return out;
}

// The document words, client rectangle, reserved bytes and scripts that follow the head.
inline Bytes DocumentWords(std::uint32_t zoomMove, std::uint32_t flags, const std::string& load = "",
                           const std::string& run = "", const std::string& close = "") {
  // The fixed part is 8 + 16 + 384 = 408 bytes. Each script follows as a four-byte length and its
  // bytes without a terminator, so three empty scripts still add 12 bytes.
  Bytes out;
  PutLE(out, zoomMove, 4);
  PutLE(out, flags, 4);
  for (int i = 0; i < 4; ++i) PutLE(out, 0, 4);
  out.insert(out.end(), 384, 0);
  for (const std::string* s : {&load, &run, &close}) {
    PutLE(out, s->size(), 4);
    out.insert(out.end(), s->begin(), s->end());
  }
  return out;
}

// A 104-byte layer record.
inline Bytes LayerRecord(const std::string& name, int id, const FRECT& extent, double minScale = 0.1,
                         double maxScale = 5.0, unsigned char selectable = 1) {
  Bytes out;
  PutText(out, name, 40);
  PutLE(out, static_cast<std::uint32_t>(id), 4);
  out.push_back(0);
  // Offset 45, the second of four flag bytes; after the eight zeros below, the extent starts at 56
  // and the scales at 88.
  out.push_back(selectable);
  out.push_back(0);
  out.push_back(0);
  out.insert(out.end(), 8, 0);
  PutDouble(out, extent.left);
  PutDouble(out, extent.top);
  PutDouble(out, extent.right);
  PutDouble(out, extent.bottom);
  PutDouble(out, minScale);
  PutDouble(out, maxScale);
  return out;
}

inline Bytes ViewMarkRecord(const std::string& name, const FRECT& r) {
  Bytes out;
  PutText(out, name, 40);
  PutDouble(out, r.left);
  PutDouble(out, r.top);
  PutDouble(out, r.right);
  PutDouble(out, r.bottom);
  return out;
}

inline Bytes Magic(const std::string& text) {
  Bytes out;
  PutText(out, text, 16);
  return out;
}

// The two arguments must be different vectors, since insert may not take iterators into its own
// container.
inline void Add(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
