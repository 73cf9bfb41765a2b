// The file-backed quad tree's files: the index read whole at open, entries and objects read node
// by node, tiles, and saving everything anew. Every count, position and length from a file is
// checked against the file's size before it is used.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "compat/diag.h"
#include "compat/paths.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"
#include "graph/VGQuadTree.h"

namespace {

// Bytes of a node record before its entries.
constexpr long long kNodeHeadBytes = 44;
// Four doubles of the extent and the node count: 4 * 8 + 4 = 36.
constexpr long long kTreeHeadBytes = 36;

bool FailQuad(const char* what) { return vectalo::SetRecordFault(vectalo::RecordFault::kSizeOutOfRange, what); }

// Codes of a level run from 0 to 4^(level-1) - 1.
bool ValidCode(long long code, int level) {
  // The level is tested first because it sets the shift. Level 1 allows only code 0; level 3
  // shifts by 4 and allows 0 to 15.
  if (level < 1 || level > VGQuad::kMaxLevel) return false;
  return code >= 0 && code < (1LL << (2 * (level - 1)));
}

}  // namespace

// Reads a node's head and steps over its entries, which LoadEntries fetches later. The caller has
// already consumed the leading position. The members change only after the head has passed its
// checks, and a result of 1 leaves the stream at the next record or the end of the file.
int VGQuad::ReadIndex(vectalo::IndexFileReader& file) {
  std::int32_t code = 0, parentCode = 0, blockLength = 0, count = 0;
  std::int16_t level = 0, parentLevel = 0, filler = 0;
  std::int64_t blockPos = 0;
  if (!file.ReadI32(code, "node code") || !file.ReadI16(level, "node level") || !file.ReadI16(filler, "node") ||
      !file.ReadI32(parentCode, "parent code") || !file.ReadI16(parentLevel, "parent level") ||
      !file.ReadI16(filler, "node") || !file.ReadI64(blockPos, "block position") ||
      !file.ReadI32(blockLength, "block length") || !file.ReadI32(count, "entry count")) {
    return 0;
  }
  if (!ValidCode(code, level)) return FailQuad("node code or level"), 0;
  // A root names parent level 0 and code -1, as WriteIndex stores it. Any other node must name a
  // parent exactly one level up: at level 3 that is level 2 with a code from 0 to 3.
  if (!(parentLevel == 0 && parentCode == -1) && !(parentLevel == level - 1 && ValidCode(parentCode, parentLevel))) {
    return FailQuad("parent code or level"), 0;
  }
  if (blockPos < 0 || blockLength < 0 || blockPos > INT64_MAX - blockLength) return FailQuad("node object block"), 0;
  if (count < 0 || count > vectalo::kMaxIndexEntries) return FailQuad("node entry count"), 0;
  m_code = code;
  m_level = level;
  // The lowest two bits of the code tell the quadrant: code 14, binary 1110, gives 2.
  m_quadrant = code & 3;
  m_parentCode = parentCode;
  m_parentLevel = parentLevel;
  m_blockPos = blockPos;
  m_blockLength = blockLength;
  m_entryCount = count;
  // With no flag set, LoadObjects knows that it has to read the entries first.
  m_flags = 0;
  std::int32_t size = 0;
  if (!file.ReadI32(size, "entry block size")) return 0;
  const long long entriesStart = file.Tell();
  // The first seek proves that the entries lie inside the file, the second moves behind them. With
  // 3 entries of 10 bytes starting at 80, the stream ends at 110.
  if (size == static_cast<long long>(count) * vectalo::kIndexEntryBytes) {
    return file.SeekTo(entriesStart, static_cast<long long>(count) * vectalo::kIndexEntryBytes, "node entries") &&
                   file.SeekTo(entriesStart + static_cast<long long>(count) * vectalo::kIndexEntryBytes, 0, "node entries")
               ? 1
               : 0;
  }
  // The entries cannot be trusted; the node shows nothing when it is loaded. The next record tells
  // where this one ends, when there is one.
  return vectalo::SeekNextRecord(file, entriesStart, static_cast<long long>(count) * vectalo::kIndexEntryBytes, size) ? 1 : 0;
}

// The parent's code and level come from the linked parent, not from the values once read. The two
// 16-bit zeros fill the places ReadIndex skips. Save writes the leading position itself and must
// have set the block position and length before the call.
int VGQuad::WriteIndex(vectalo::IndexFileWriter& file) {
  m_entryCount = EntryListLength();
  const bool root = m_parent == nullptr;
  TRACE("\nQUCODE : %d, %d", m_level, m_code);
  TRACE("    PARENT : %d, %d", root ? -1 : m_parent->m_level, root ? 0 : m_parent->m_code);
  file.I32(m_code);
  file.I16(m_level);
  file.I16(0);
  file.I32(root ? -1 : m_parent->m_code);
  file.I16(root ? 0 : m_parent->m_level);
  file.I16(0);
  file.I64(m_blockPos);
  file.I32(m_blockLength);
  file.I32(m_entryCount);
  file.I32(m_entryCount * vectalo::kIndexEntryBytes);
  for (IndexEntry* entry : m_entries) file.Entry(*entry);
  return file.ok() ? 1 : 0;
}

// Opens the index again and goes to the record by m_indexPos, so that must still refer to the file
// now under the name .vx. Unlike a grid cell, a node that fails here keeps kEntriesLoaded clear,
// and the next call tries again.
int VGQuad::LoadEntries() {
  if (!m_tree) return 0;
  vectalo::IndexFileReader file(m_tree->FilePath(".vx"));
  if (!file.IsOpen()) return 0;
  std::int32_t size = 0;
  // Ahead of the size field are the position (8), code, level and filler (8), the parent's three
  // fields (8), the block position (8), the block length and the entry count (4 each): 40 bytes.
  if (!file.SeekTo(m_indexPos + 40, 4, "entry block size") || !file.ReadI32(size, "entry block size")) return 0;
  const long long bytes = static_cast<long long>(m_entryCount) * vectalo::kIndexEntryBytes;
  if (size != bytes) {
    TRACE("%s\n", "索引内容错误!");
    return 0;
  }
  if (!file.SeekTo(m_indexPos + kNodeHeadBytes, bytes, "node entries")) return 0;
  std::vector<std::unique_ptr<IndexEntry>> read;
  for (std::int32_t i = 0; i < m_entryCount; ++i) {
    auto entry = std::make_unique<IndexEntry>();
    if (!file.ReadEntry(*entry)) return 0;
    read.push_back(std::move(entry));
  }
  // All entries have been read by now, so a failure above leaves the old list in place.
  ClearEntries();
  for (auto& entry : read) m_entries.push_back(entry.release());
  m_flags |= kEntriesLoaded;
  return 1;
}

// Gets the entries if they are lacking, then their objects from the node's block in the object
// file. A single record that fails is passed over, and the node still counts as loaded. Without a
// readable class block it does not.
int VGQuad::LoadObjects() {
  if (!(m_flags & kEntriesLoaded) && !LoadEntries()) return 0;
  if (!m_tree) return 0;
  vectalo::IndexFileReader file(m_tree->FilePath(".blk"));
  if (!file.IsOpen()) return 0;
  const int block = RWClassVersionInfo(file.File(), 0);
  if (block) {
    for (IndexEntry* entry : m_entries) {
      if (entry->offset != -1) vectalo::ReadEntryObject(file, m_blockPos, m_blockLength, *entry, false);
    }
  }
  FreeClassVersionInfo();
  if (!block) return 0;
  m_flags |= kObjectsLoaded;
  // From now on GetObjectData copies the block of the object file instead of a tile.
  m_dataInTile = false;
  return 1;
}

// Here offsets count from the end of the tile header, and no block length limits them.
// m_dataInTile is left alone, so GetObjectData keeps to the source it had.
int VGQuad::LoadObjectsFromTile() {
  if (!(m_flags & kTileOpen)) return 0;
  vectalo::IndexFileReader file(TileName());
  if (!file.IsOpen()) return 0;
  const int block = RWClassVersionInfo(file.File(), 0);
  if (block) {
    for (IndexEntry* entry : m_entries) {
      if (entry->offset != -1) vectalo::ReadEntryObject(file, vectalo::kTileHeaderSize, -1, *entry, true);
    }
  }
  FreeClassVersionInfo();
  if (!block) return 0;
  m_flags |= kObjectsLoaded;
  return 1;
}

// Writes the objects in memory to a new tile and sets each entry's offset from the end of the
// header, so that a later copy of the bytes behind the header fits the entries unchanged.
int VGQuad::SaveTile() {
  const std::string path = TileName();
  if (path.empty()) return 0;
  // Also clears kTileOpen. If anything below fails the flag stays clear, and Save can tell that
  // the node has no tile.
  DeleteTile();
  FILE* tile = vectalo::CreateTileFile(path);
  if (!tile) return 0;
  // Set before the records are written, because DeleteTile removes the file only when this is set.
  m_tileWritten = true;
  bool ok = true;
  for (IndexEntry* entry : m_entries) {
    if (!entry->object) continue;
    const long long at = ftello(tile);
    const long long bytes = vectalo::WriteObjectRecord(tile, entry->object);
    if (at < vectalo::kTileHeaderSize || bytes < 0 || at - vectalo::kTileHeaderSize > INT32_MAX) {
      ok = false;
      break;
    }
    entry->offset = static_cast<std::int32_t>(at - vectalo::kTileHeaderSize);
    entry->length = static_cast<std::int16_t>(bytes);  // 16 bits wide in the stored entry
  }
  if (std::fclose(tile) != 0) ok = false;
  if (!ok) {
    DeleteTile();
    return 0;
  }
  // Only a tile closed without error clears kChanged.
  m_flags = static_cast<std::uint16_t>((m_flags & ~kChanged) | kTileOpen);
  return 1;
}

// Makes sure that a tile exists, creating one with nothing but its header if needed. A file
// already there is taken as it is, without setting m_tileWritten.
void VGQuad::OpenTile() {
  if (m_flags & kTileOpen) return;
  const std::string path = TileName();
  if (path.empty()) return;
  if (!compat::FileExists(path)) {
    FILE* tile = vectalo::CreateTileFile(path);
    if (!tile) return;
    m_tileWritten = std::fclose(tile) == 0;
  }
  m_flags |= kTileOpen;
}

// Removes the file only if this node wrote it, but clears kTileOpen in either case.
void VGQuad::DeleteTile() {
  if (m_tileWritten) compat::RemoveFile(TileName());
  m_tileWritten = false;
  m_flags &= static_cast<std::uint16_t>(~kTileOpen);
}

// Fetches the node's records as one block, from the object file or from behind the tile header. In
// both the entries' offsets count from the start of the block. False comes with an empty block.
bool VGQuad::GetObjectData(std::string& block) {
  block.clear();
  if (!m_dataInTile) {
    // WriteIndex later writes the entries held in memory, so a node not yet loaded must get them
    // from the old index now.
    if (!(m_flags & kEntriesLoaded)) LoadEntries();
    if (m_blockLength == 0 || !m_tree) return false;
    vectalo::IndexFileReader file(m_tree->FilePath(".blk"));
    if (!file.SeekTo(m_blockPos, m_blockLength, "node object block")) return false;
    block.resize(static_cast<std::size_t>(m_blockLength));
    if (!file.Read(block.data(), block.size(), "node object block")) {
      block.clear();
      return false;
    }
    return true;
  }
  // Writes a tile when there are changes or when none is open yet.
  if ((m_flags & kChanged) || !(m_flags & kTileOpen)) SaveTile();
  if (!(m_flags & kTileOpen)) return false;
  vectalo::IndexFileReader tile(TileName());
  if (!tile.IsOpen() || tile.Size() <= vectalo::kTileHeaderSize) return false;
  const long long bytes = tile.Size() - vectalo::kTileHeaderSize;
  if (!tile.SeekTo(vectalo::kTileHeaderSize, bytes, "tile")) return false;
  block.resize(static_cast<std::size_t>(bytes));
  if (!tile.Read(block.data(), block.size(), "tile")) {
    block.clear();
    return false;
  }
  return true;
}

// Keeps the new nodes aside until every record has passed, so a damaged file leaves the extent and
// the node list untouched. Returns 0 with an empty m_fault when there is no index, and with a text
// when the name or the file is bad.
int VGQuadTree::Load() {
  m_fault.clear();
  const std::string path = FilePath(".vx");
  if (path.empty()) {
    m_fault = m_names.Fault();
    vectalo::SetRecordFault(vectalo::RecordFault::kNoStream, m_fault.c_str());
    TRACE("VGQuadTree::Load: %s\n", m_fault.c_str());
    return 0;
  }
  vectalo::IndexFileReader file(path);
  if (!file.IsOpen()) return 0;  // no index: the tree stays as created

  double e[4] = {0, 0, 0, 0};
  std::int32_t count = 0;
  std::vector<std::unique_ptr<VGQuad>> nodes;
  bool ok = file.ReadDouble(e[0], "tree extent") && file.ReadDouble(e[1], "tree extent") &&
            file.ReadDouble(e[2], "tree extent") && file.ReadDouble(e[3], "tree extent") &&
            file.ReadI32(count, "node count");
  if (ok && !(std::isfinite(e[0]) && std::isfinite(e[1]) && std::isfinite(e[2]) && std::isfinite(e[3]))) {
    ok = FailQuad("tree extent is not finite");
  }
  // Ten nodes need at least 440 bytes behind the head of 36, so a shorter file than 476 bytes
  // cannot hold them.
  if (ok && (count < 0 || count > kMaxNodes || count * kNodeHeadBytes > file.Size() - kTreeHeadBytes)) {
    ok = vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "node count");
  }
  long long total = 0;
  for (std::int32_t i = 0; ok && i < count; ++i) {
    const long long at = file.Tell();
    std::int64_t stored = 0;
    if (!file.ReadI64(stored, "node position")) {
      ok = false;
      break;
    }
    if (stored != at) {
      ok = FailQuad("node record does not start with its own position");
      break;
    }
    auto node = std::make_unique<VGQuad>(this, nullptr, 0);
    // LoadEntries later counts from this position to find the entries.
    node->m_indexPos = at;
    if (!node->ReadIndex(file)) {
      ok = false;
      break;
    }
    total += node->m_entryCount;
    nodes.push_back(std::move(node));
  }
  if (!ok) {
    m_fault = std::string("damaged index file: ") + vectalo::LastRecordFaultText();
    TRACE("VGQuadTree::Load: %s\n", m_fault.c_str());
    return 0;
  }
  TRACE("total numbers: %d \n", static_cast<int>(total > INT32_MAX ? INT32_MAX : total));
  m_extent = CFRect(e[0], e[1], e[2], e[3]);
  m_extent.NormalizeRect();
  m_nodes.DelAll(nullptr);
  for (auto& node : nodes) m_nodes.AddLast(node.release());
  LinkNodes();
  if (!m_root) Init(m_extent);  // an index without nodes: an empty tree over its extent
  return 1;
}

// Writes both files under temporary names, first all object blocks, then the index, and renames
// them when both are complete. A tree without changes or without a root returns 0, just as a
// failed save does.
int VGQuadTree::Save() {
  if (!m_modified || !m_root) return 0;
  const std::string newIndex = FilePath(".xbk"), newObjects = FilePath(".bbk");
  const std::string index = FilePath(".vx"), objects = FilePath(".blk");
  if (newIndex.empty() || newObjects.empty()) return 0;
  CollectNodes();
  FILE* ix = compat::OpenFile(newIndex, "w+b");
  FILE* ob = compat::OpenFile(newObjects, "w+b");
  if (!ix || !ob) {
    if (ix) std::fclose(ix), compat::RemoveFile(newIndex);
    if (ob) std::fclose(ob), compat::RemoveFile(newObjects);
    return 0;
  }
  struct Kept {
    long long blockPos;
    std::int32_t blockLength;
    long long indexPos;
  };
  // Holds the values that belong to the old files. The order is that of m_nodes, so kept[i]
  // belongs to the node GetNth(i).
  std::vector<Kept> kept;
  const int count = m_nodes.GetListLen();
  for (int i = 0; i < count; ++i) {
    auto* node = static_cast<VGQuad*>(m_nodes.GetNth(i));
    kept.push_back({node->m_blockPos, node->m_blockLength, node->m_indexPos});
  }
  vectalo::IndexFileWriter iw(ix), ow(ob);
  bool ok = RWClassVersionInfo(ob, 1) != 0;
  iw.Double(m_extent.left);
  iw.Double(m_extent.top);
  iw.Double(m_extent.right);
  iw.Double(m_extent.bottom);
  iw.I32(count);
  std::string block;
  for (int i = 0; ok && i < count; ++i) {
    auto* node = static_cast<VGQuad*>(m_nodes.GetNth(i));
    const bool has = node->GetObjectData(block);
    // Changed objects that could not be put in a tile must not be replaced by their old records.
    if (!has && node->m_dataInTile && !(node->m_flags & VGQuad::kTileOpen)) {
      ok = false;
      break;
    }
    const long long at = ow.Tell();
    if (at < 0 || block.size() > static_cast<std::size_t>(INT32_MAX)) {
      ok = false;
      break;
    }
    // A node without data gets length 0 at the current position. Otherwise the block is copied
    // whole and only its base changes.
    node->SetBlock(at, has ? static_cast<std::int32_t>(block.size()) : 0);
    if (has) ow.Bytes(block.data(), block.size());
  }
  // Has to wait for the object pass: that pass may call LoadEntries, which needs the old
  // m_indexPos, and it sets the block positions written here.
  for (int i = 0; ok && i < count; ++i) {
    auto* node = static_cast<VGQuad*>(m_nodes.GetNth(i));
    const long long at = iw.Tell();
    iw.I64(at);
    node->m_indexPos = at;
    if (!node->WriteIndex(iw)) ok = false;
  }
  ok = ok && iw.ok() && ow.ok();
  // Closing flushes what is still buffered, so its result decides as well whether the files are
  // complete.
  if (std::fclose(ix) != 0) ok = false;
  if (std::fclose(ob) != 0) ok = false;
  ok = ok && compat::RenameFile(newObjects, objects) && compat::RenameFile(newIndex, index);
  if (!ok) {
    compat::RemoveFile(newIndex);
    compat::RemoveFile(newObjects);
    // Puts the nodes back to the positions of the old files; m_modified stays set, so a later Save
    // tries again.
    for (int i = 0; i < count; ++i) {
      auto* node = static_cast<VGQuad*>(m_nodes.GetNth(i));
      node->m_blockPos = kept[static_cast<std::size_t>(i)].blockPos;
      node->m_blockLength = kept[static_cast<std::size_t>(i)].blockLength;
      node->m_indexPos = kept[static_cast<std::size_t>(i)].indexPos;
    }
    return 0;
  }
  m_modified = false;
  return 1;
}
