// Helpers of the tests of the file-backed indexes: index and object files assembled byte by byte
// from their record layouts, a folder that lists its files, and boxes identified by their ids.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DocumentFiles.h"
#include "LayerFixtures.h"
#include "RecordFiles.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"

struct StoredEntry {
  std::int32_t id;
  std::int32_t offset;
  std::int16_t length;
};

inline void PutEntries(Bytes& out, const std::vector<StoredEntry>& entries) {
  for (const StoredEntry& e : entries) {
    PutLE(out, static_cast<std::uint32_t>(e.id), 4);
    PutLE(out, static_cast<std::uint32_t>(e.offset), 4);
    PutLE(out, static_cast<std::uint16_t>(e.length), 2);
  }
}

// An object file: the class-version block, then blocks of object records. Each record added is
// remembered with its offset in its block and its length, ready to become a stored entry.
class ObjectFileBuilder {
 public:
  ObjectFileBuilder() { bytes_ = Written([](FILE* f) { RWClassVersionInfo(f, 1); }); }
  // Starts a block; its position is the current end.
  void BeginBlock() { blockStart_ = static_cast<long long>(bytes_.size()); }
  long long BlockStart() const { return blockStart_; }
  std::int32_t BlockLength() const { return static_cast<std::int32_t>(bytes_.size() - blockStart_); }
  // Appends the object's shape code and record (the object is deleted); its entry.
  StoredEntry Add(CBaseObj* obj) {
    const auto offset = static_cast<std::int32_t>(bytes_.size() - blockStart_);
    const auto id = static_cast<std::int32_t>(obj->GetObjectID());
    Bytes record;
    PutLE(record, static_cast<std::uint32_t>(obj->GetObjectShape()), 4);
    Bytes own = Written([&](FILE* f) { obj->RWPicFile(f, 1); });
    record.insert(record.end(), own.begin(), own.end());
    obj->Delete();
    bytes_.insert(bytes_.end(), record.begin(), record.end());
    return {id, offset, static_cast<std::int16_t>(record.size())};
  }
  // A record whose shape code no factory knows, with some bytes after it.
  StoredEntry AddUnknown(std::int32_t id) {
    const auto offset = static_cast<std::int32_t>(bytes_.size() - blockStart_);
    PutLE(bytes_, 9999, 4);
    bytes_.insert(bytes_.end(), 12, 0xAB);
    return {id, offset, 16};
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  long long blockStart_ = 0;
};

// A node record of the quad tree's index file.
struct NodeSpec {
  NodeSpec(std::int32_t c, std::int16_t l, std::int32_t pc, std::int16_t pl, long long pos = 0, std::int32_t len = 0,
           std::vector<StoredEntry> e = {}, std::optional<std::int32_t> size = std::nullopt)
      : code(c), level(l), parentCode(pc), parentLevel(pl), blockPos(pos), blockLength(len), entries(std::move(e)),
        sizeField(size) {}
  std::int32_t code;
  std::int16_t level;
  std::int32_t parentCode;
  std::int16_t parentLevel;
  long long blockPos = 0;
  std::int32_t blockLength = 0;
  std::vector<StoredEntry> entries;
  std::optional<std::int32_t> sizeField;  // the k * 10 field, when it should lie
};

inline Bytes QuadIndexBytes(const FRECT& extent, const std::vector<NodeSpec>& nodes,
                       std::optional<std::int32_t> nodeCount = std::nullopt) {
  Bytes out;
  PutDouble(out, extent.left);
  PutDouble(out, extent.top);
  PutDouble(out, extent.right);
  PutDouble(out, extent.bottom);
  PutLE(out, static_cast<std::uint32_t>(nodeCount.value_or(static_cast<std::int32_t>(nodes.size()))), 4);
  for (const NodeSpec& n : nodes) {
    PutLE(out, out.size(), 8);
    PutLE(out, static_cast<std::uint32_t>(n.code), 4);
    PutLE(out, static_cast<std::uint16_t>(n.level), 2);
    PutLE(out, 0, 2);
    PutLE(out, static_cast<std::uint32_t>(n.parentCode), 4);
    PutLE(out, static_cast<std::uint16_t>(n.parentLevel), 2);
    PutLE(out, 0, 2);
    PutLE(out, static_cast<std::uint64_t>(n.blockPos), 8);
    PutLE(out, static_cast<std::uint32_t>(n.blockLength), 4);
    PutLE(out, n.entries.size(), 4);
    PutLE(out, static_cast<std::uint32_t>(n.sizeField.value_or(static_cast<std::int32_t>(n.entries.size() * 10))), 4);
    PutEntries(out, n.entries);
  }
  return out;
}

struct BucketSpec {
  std::uint32_t span;
  std::vector<StoredEntry> entries;
};

// A cell record of the grid's index file.
struct CellSpec {
  CellSpec(std::int32_t r, std::int32_t c, long long pos = 0, std::int32_t len = 0, std::vector<BucketSpec> b = {},
           std::optional<std::int32_t> size = std::nullopt)
      : row(r), column(c), blockPos(pos), blockLength(len), buckets(std::move(b)), sizeField(size) {}
  std::int32_t row;
  std::int32_t column;
  long long blockPos = 0;
  std::int32_t blockLength = 0;
  std::vector<BucketSpec> buckets;
  std::optional<std::int32_t> sizeField;
};

struct GridHead {
  FRECT extent{0, 0, 100, 100};
  double originX = 0, originY = 0, width = 10, height = 10;
  std::uint32_t maxSpan = 1;
  std::optional<std::int32_t> cellCount;
};

inline Bytes GridIndexBytes(const GridHead& h, const std::vector<CellSpec>& cells) {
  Bytes out;
  for (double v : {h.extent.left, h.extent.top, h.extent.right, h.extent.bottom, h.originX, h.originY, h.width,
                   h.height}) {
    PutDouble(out, v);
  }
  PutLE(out, h.maxSpan, 4);
  PutLE(out, static_cast<std::uint32_t>(h.cellCount.value_or(static_cast<std::int32_t>(cells.size()))), 4);
  for (const CellSpec& c : cells) {
    PutLE(out, out.size(), 8);
    PutLE(out, static_cast<std::uint32_t>(c.row), 4);
    PutLE(out, static_cast<std::uint32_t>(c.column), 4);
    PutLE(out, static_cast<std::uint64_t>(c.blockPos), 8);
    PutLE(out, static_cast<std::uint32_t>(c.blockLength), 4);
    std::uint32_t largest = 0;
    std::size_t total = 0;
    for (const BucketSpec& b : c.buckets) {
      largest = std::max(largest, b.span);
      total += b.entries.size();
    }
    PutLE(out, largest, 4);
    PutLE(out, c.buckets.size(), 4);
    for (const BucketSpec& b : c.buckets) {
      PutLE(out, b.span, 4);
      PutLE(out, b.entries.size(), 4);
    }
    PutLE(out, total, 4);
    PutLE(out, static_cast<std::uint32_t>(c.sizeField.value_or(static_cast<std::int32_t>(total * 10))), 4);
    for (const BucketSpec& b : c.buckets) PutEntries(out, b.entries);
  }
  return out;
}

// A filled box carrying an id.
inline CRectObj* IdBox(const FRECT& rect, COLORREF colour, unsigned id) {
  CRectObj* box = FilledBox(rect, colour);
  box->SetObjectID(id);
  return box;
}

// The colour shown at a pixel.
inline COLORREF PixelAt(const compat::PixelSurface& surface, int x, int y) {
  return compat::PixelToColorRef(surface.GetPixel(x, y));
}

// Names of the files in a folder (UTF-8), sorted.
inline std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> out;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    out.insert(entry.path().filename().string());
  }
  return out;
}

// Ids of the objects of a list of CBaseObj pointers.
template <class List>
std::multiset<unsigned> IdsOf(const List& objects) {
  std::multiset<unsigned> out;
  for (CBaseObj* obj : objects) out.insert(obj->GetObjectID());
  return out;
}
