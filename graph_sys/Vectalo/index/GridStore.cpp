// The grid's files: the index read whole at open, a cell's objects read bucket by bucket for the
// spans asked for, tiles, and saving everything anew. Every count, position and length from a file
// is checked against the file's size before it is used.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "compat/diag.h"
#include "compat/paths.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/Grid.h"
#include "graph/RecordReader.h"

namespace {

// Eight doubles, the largest span and the cell count: 8 * 8 + 4 + 4 = 72 bytes. Load takes them
// off the file size to learn what is left for cell records.
constexpr long long kGridHeadBytes = 72;
// Bytes of a cell record without buckets and entries.
constexpr long long kCellHeadBytes = 44;

bool Fail(const char* what) { return vectalo::SetRecordFault(vectalo::RecordFault::kSizeOutOfRange, what); }

// Span 0 asks for every bucket. Otherwise buckets qualify from the asked span upwards: with 50,
// buckets of span 50 and 200 are wanted and one of span 10 is not.
bool Wanted(const GridBucket* bucket, std::uint32_t span) { return span == 0 || bucket->span >= span; }

}  // namespace

// Reads one cell record after Load has consumed its leading position. SetIndexPos must come first,
// because LoadEntries finds the entry block by counting from m_indexPos. A result of 1 leaves the
// stream at the next record or the end of the file, which Load relies on. Damaged entries alone
// can still give 1; a damaged head gives 0 and ends the whole load.
int GridCell::ReadIndex(vectalo::IndexFileReader& file) {
  std::int32_t row = 0, column = 0, blockLength = 0, bucketCount = 0, total = 0;
  std::int64_t blockPos = 0;
  std::uint32_t maxSpan = 0;
  if (!file.ReadI32(row, "cell row") || !file.ReadI32(column, "cell column") ||
      !file.ReadI64(blockPos, "cell block position") || !file.ReadI32(blockLength, "cell block length") ||
      !file.ReadU32(maxSpan, "cell largest span") || !file.ReadI32(bucketCount, "bucket count")) {
    return 0;
  }
  if (blockPos < 0 || blockLength < 0 || blockPos > INT64_MAX - blockLength) return Fail("cell object block"), 0;
  // A bucket takes 8 bytes, its span and its entry count, so with 80 bytes left in the file more
  // than 10 buckets cannot be true. The test comes before the loop allocates anything.
  if (bucketCount < 0 || bucketCount > Grid::kMaxBuckets ||
      bucketCount * 8LL > file.Size() - file.Tell()) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "bucket count"), 0;
  }
  // The cell changes from here on. A later return of 0 leaves it half filled, and Load then
  // discards it.
  Clear();
  m_row = row;
  m_column = column;
  m_blockPos = blockPos;
  m_blockLength = blockLength;
  m_maxSpan = maxSpan;
  m_flags = 0;
  m_dataInTile = false;
  for (std::int32_t i = 0; i < bucketCount; ++i) {
    std::uint32_t span = 0;
    std::int32_t count = 0;
    if (!file.ReadU32(span, "bucket span") || !file.ReadI32(count, "bucket entry count")) return 0;
    if (count < 0 || count > vectalo::kMaxIndexEntries) return Fail("bucket entry count"), 0;
    auto* bucket = new GridBucket(span);
    bucket->storedCount = count;
    m_buckets.push_back(bucket);
  }
  if (!file.ReadI32(total, "cell entry count")) return 0;
  if (total < 0 || total > vectalo::kMaxIndexEntries) return Fail("cell entry count"), 0;
  m_total = total;
  std::int32_t size = 0;
  const long long sizeAt = file.Tell();
  if (!file.ReadI32(size, "cell entry block size")) return 0;
  if (LoadEntries(file)) return 1;
  // The entries cannot be trusted and the cell shows nothing; the next record tells where this
  // one ends.
  m_flags |= kEntriesLoaded;
  return vectalo::SeekNextRecord(file, sizeAt + 4, static_cast<long long>(total) * vectalo::kIndexEntryBytes, size)
             ? 1
             : 0;
}

// Reads the entries in bucket order, for ReadIndex on the open index and for LoadObjects on a
// freshly opened one. They are gathered aside first, so a short read returns 0 with the buckets as
// they were.
int GridCell::LoadEntries(vectalo::IndexFileReader& file) {
  // Before the size field lie the position (8), row, column (4 each), block position (8), block
  // length, largest span, bucket count and total (4 each), 40 bytes in all, plus 8 for each
  // bucket. With 3 buckets it starts 64 bytes into the record.
  const long long sizeAt = m_indexPos + 40 + 8LL * BucketCount();
  std::int32_t size = 0;
  if (!file.SeekTo(sizeAt, 4, "cell entry block size") || !file.ReadI32(size, "cell entry block size")) return 0;
  const long long bytes = static_cast<long long>(m_total) * vectalo::kIndexEntryBytes;
  long long listed = 0;
  for (GridBucket* bucket : m_buckets) listed += bucket->storedCount;
  // Three figures must agree. With buckets of 2 and 3 entries the total must be 5 and the size
  // field 5 entries of 10 bytes, 50; otherwise entries would be dealt to the wrong buckets.
  if (size != bytes || listed != m_total) {
    TRACE("%s\n", "索引内容错误!");
    return 0;
  }
  if (!file.SeekTo(sizeAt + 4, bytes, "cell entries")) return 0;
  std::vector<std::vector<std::unique_ptr<IndexEntry>>> read(m_buckets.size());
  for (std::size_t b = 0; b < m_buckets.size(); ++b) {
    for (std::int32_t i = 0; i < m_buckets[b]->storedCount; ++i) {
      auto entry = std::make_unique<IndexEntry>();
      if (!file.ReadEntry(*entry)) return 0;
      read[b].push_back(std::move(entry));
    }
  }
  for (std::size_t b = 0; b < m_buckets.size(); ++b) {
    m_buckets[b]->ClearEntries();
    for (auto& entry : read[b]) m_buckets[b]->entries.push_back(entry.release());
    m_buckets[b]->entriesLoaded = true;
  }
  m_flags |= kEntriesLoaded;
  return 1;
}

// Writes the fields in the order ReadIndex takes them, without the leading position, which Save
// writes just before the call. Counts come from the entries held in memory, not from storedCount.
// The block position and length must already be the new ones.
int GridCell::WriteIndex(vectalo::IndexFileWriter& file) {
  file.I32(m_row);
  file.I32(m_column);
  file.I64(m_blockPos);
  file.I32(m_blockLength);
  file.U32(m_maxSpan);
  file.I32(BucketCount());
  long long total = 0;
  for (GridBucket* bucket : m_buckets) {
    file.U32(bucket->span);
    file.I32(static_cast<std::int32_t>(bucket->entries.size()));
    total += static_cast<long long>(bucket->entries.size());
  }
  m_total = static_cast<std::int32_t>(total);
  file.I32(m_total);
  file.I32(m_total * vectalo::kIndexEntryBytes);
  for (GridBucket* bucket : m_buckets) {
    for (IndexEntry* entry : bucket->entries) file.Entry(*entry);
  }
  return file.ok() ? 1 : 0;
}

// Fetches the objects of the wanted buckets, from the tile if one was written and otherwise from
// the object file. Buckets already loaded are skipped, so their objects are not replaced. A record
// that fails to read leaves its entry without a new object and does not stop the others.
void GridCell::LoadObjects(std::uint32_t span) {
  if (!(m_flags & kEntriesLoaded)) {
    vectalo::IndexFileReader index(m_grid ? m_grid->FilePath(".vx") : std::string());
    if (index.IsOpen()) LoadEntries(index);
    m_flags |= kEntriesLoaded;  // a cell whose entries cannot be read is not tried again
  }
  bool lacking = false;
  for (GridBucket* bucket : m_buckets) lacking = lacking || (Wanted(bucket, span) && !bucket->objectsLoaded);
  if (!lacking) return;
  // SaveTile has rewritten the entries' offsets to fit the tile, so the old block must not be read
  // with them.
  if (m_flags & kTileWritten) {
    LoadObjectsFromTile(span);
    return;
  }
  vectalo::IndexFileReader file(m_grid ? m_grid->FilePath(".blk") : std::string());
  if (!file.IsOpen()) {
    m_flags |= kObjectsLoaded;
    m_dataInTile = false;
    return;
  }
  vectalo::WaitCursor wait;
  // A file whose class block does not read shows nothing, and is not read again.
  const bool readable = RWClassVersionInfo(file.File(), 0) != 0;
  for (GridBucket* bucket : m_buckets) {
    if (!Wanted(bucket, span) || bucket->objectsLoaded) continue;
    for (IndexEntry* entry : bucket->entries) {
      if (readable && entry->offset != -1) vectalo::ReadEntryObject(file, m_blockPos, m_blockLength, *entry, false);
    }
    bucket->objectsLoaded = true;
  }
  FreeClassVersionInfo();
  m_flags |= kObjectsLoaded;
  m_dataInTile = false;
}

// Offsets count from the end of the tile header, which is why that is the base. The limit of -1
// means no block length applies, only the size of the tile. A tile that does not open gives 0 and
// leaves the buckets unmarked.
int GridCell::LoadObjectsFromTile(std::uint32_t span) {
  if (!(m_flags & kTileWritten)) return 0;
  vectalo::IndexFileReader file(TileName());
  if (!file.IsOpen()) return 0;
  vectalo::WaitCursor wait;
  const bool readable = RWClassVersionInfo(file.File(), 0) != 0;
  for (GridBucket* bucket : m_buckets) {
    if (!Wanted(bucket, span) || bucket->objectsLoaded) continue;
    for (IndexEntry* entry : bucket->entries) {
      if (readable && entry->offset != -1) vectalo::ReadEntryObject(file, vectalo::kTileHeaderSize, -1, *entry, true);
    }
    bucket->objectsLoaded = true;
  }
  FreeClassVersionInfo();
  m_flags |= kObjectsLoaded;
  return 1;
}

// Writes the objects held in memory as consecutive records behind the tile header and points their
// entries at them: a record starting 120 bytes after the header gets offset 120. Because the
// offsets leave the header out, Save can copy everything behind it as one block without touching
// the entries.
int GridCell::SaveTile() {
  const std::string path = TileName();
  if (path.empty()) return 0;
  FILE* tile = vectalo::CreateTileFile(path);
  if (!tile) return 0;
  m_tileWritten = true;
  bool ok = true;
  for (GridBucket* bucket : m_buckets) {
    for (IndexEntry* entry : bucket->entries) {
      if (!ok || !entry->object) continue;
      const long long at = ftello(tile);
      const long long bytes = vectalo::WriteObjectRecord(tile, entry->object);
      if (at < vectalo::kTileHeaderSize || bytes < 0 || at - vectalo::kTileHeaderSize > INT32_MAX) {
        ok = false;
        continue;
      }
      ASSERT(bytes == entry->object->GetObjLength() + 4);
      entry->offset = static_cast<std::int32_t>(at - vectalo::kTileHeaderSize);
      entry->length = static_cast<std::int16_t>(bytes);  // 16 bits wide in the stored entry
    }
  }
  // Buffered bytes may fail to reach the disk only at the close, so the tile counts as written
  // only after it succeeds.
  if (std::fclose(tile) != 0) ok = false;
  if (!ok) {
    DeleteTile();
    return 0;
  }
  m_flags = static_cast<std::uint16_t>((m_flags & ~kChanged) | kTileWritten);
  return 1;
}

// Hands out the record bytes behind the tile header, writing the tile first if there are changes.
// False comes with an empty block; Save then either copies the old block or gives up.
bool GridCell::GetObjectData(std::string& block) {
  block.clear();
  if (!m_dataInTile) return false;
  if (m_flags & kChanged) SaveTile();
  if (!(m_flags & kTileWritten)) return false;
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

// Drops the objects of buckets up to and including the span: with 50, buckets of 10 and 50 go and
// one of 200 stays. Span 0 does not mean all buckets here, unlike in LoadObjects. The entries
// remain, and the cleared objectsLoaded lets LoadObjects fetch the objects again.
void GridCell::Unload(std::uint32_t span) {
  // Has to precede the loop, since SaveTile writes from the objects in memory.
  if (m_flags & kChanged) SaveTile();
  for (GridBucket* bucket : m_buckets) {
    if (bucket->span > span || !bucket->objectsLoaded) continue;
    for (IndexEntry* entry : bucket->entries) entry->DropObject();
    bucket->objectsLoaded = false;
  }
}

// A missing index also returns 0, but leaves m_fault empty; an unusable name or a damaged file
// puts a text there. Cells reach LinkCells only when every record has been read.
int Grid::Load() {
  m_fault.clear();
  const std::string path = FilePath(".vx");
  if (path.empty()) {
    m_fault = m_names.Fault();
    vectalo::SetRecordFault(vectalo::RecordFault::kNoStream, m_fault.c_str());
    TRACE("Grid::Load: %s\n", m_fault.c_str());
    return 0;
  }
  vectalo::IndexFileReader file(path);
  if (!file.IsOpen()) return 0;  // no index: the layer shows no objects

  double head[8] = {};
  std::uint32_t maxSpan = 0;
  std::int32_t count = 0;
  bool ok = true;
  for (double& value : head) ok = ok && file.ReadDouble(value, "grid head");
  ok = ok && file.ReadU32(maxSpan, "grid largest span") && file.ReadI32(count, "cell count");
  for (double value : head) {
    if (ok && !std::isfinite(value)) ok = Fail("grid head value is not finite");
  }
  if (ok && !(head[6] > 0 && head[7] > 0)) ok = Fail("grid cell size is not positive");
  // Ten cells need at least 440 bytes behind the head, so a file of 500 bytes, with 428 left,
  // cannot hold them.
  if (ok && (count < 0 || count > kMaxCells || count * kCellHeadBytes > file.Size() - kGridHeadBytes)) {
    ok = vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "cell count");
  }
  if (!ok) {
    m_fault = std::string("damaged index file: ") + vectalo::LastRecordFaultText();
    TRACE("Grid::Load: %s\n", m_fault.c_str());
    return 0;
  }
  _mapRect = CFRect(head[0], head[1], head[2], head[3]);
  m_origin = CFPoint(head[4], head[5]);
  m_cellWidth = head[6];
  m_cellHeight = head[7];
  m_maxSpan = maxSpan;

  std::vector<GridCell*> cells;
  long long total = 0;
  for (std::int32_t i = 0; ok && i < count; ++i) {
    // Records vary in length and each opens with its own file position. A mismatch shows that the
    // stream is not at the start of a record.
    const long long at = file.Tell();
    std::int64_t stored = 0;
    if (!file.ReadI64(stored, "cell position")) {
      ok = false;
    } else if (stored != at) {
      ok = Fail("cell record does not start with its own position");
    } else {
      auto cell = std::make_unique<GridCell>(this, GRID_UNSET, GRID_UNSET);
      cell->SetIndexPos(at);
      if (cell->ReadIndex(file)) {
        total += cell->CountEntries(1, 1);
        cells.push_back(cell.release());
      } else {
        ok = false;
      }
    }
  }
  if (!ok) {
    // The cells were released from their unique_ptr, so they have to be deleted by hand.
    for (GridCell* cell : cells) delete cell;
    m_fault = std::string("damaged index file: ") + vectalo::LastRecordFaultText();
    TRACE("Grid::Load: %s\n", m_fault.c_str());
    return 0;
  }
  TRACE("total numbers: %d \n", static_cast<int>(total > INT32_MAX ? INT32_MAX : total));
  return LinkCells(cells);
}

// Builds both files under temporary names and renames them only when both are complete. Returns 0
// when nothing was modified as well as when saving fails.
int Grid::Save() {
  if (!m_modified) return 0;
  const std::string newIndex = FilePath(".xbk"), newObjects = FilePath(".bbk");
  const std::string index = FilePath(".vx"), objects = FilePath(".blk");
  if (newIndex.empty() || newObjects.empty()) return 0;
  std::vector<GridCell*> cells;
  CollectCells(cells);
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
  std::vector<Kept> kept;
  // The passes below overwrite these three fields, so they are kept in cell order for putting back
  // after a failure.
  for (GridCell* cell : cells) kept.push_back({cell->m_blockPos, cell->m_blockLength, cell->m_indexPos});
  vectalo::IndexFileReader old(objects);
  vectalo::IndexFileWriter iw(ix), ow(ob);
  bool ok = RWClassVersionInfo(ob, 1) != 0;
  iw.Double(_mapRect.left);
  iw.Double(_mapRect.top);
  iw.Double(_mapRect.right);
  iw.Double(_mapRect.bottom);
  iw.Double(m_origin.x);
  iw.Double(m_origin.y);
  iw.Double(m_cellWidth);
  iw.Double(m_cellHeight);
  iw.U32(m_maxSpan);
  iw.I32(static_cast<std::int32_t>(cells.size()));
  std::string block;
  // Objects go first, because this pass fixes the block positions and lengths that the index pass
  // then writes.
  for (GridCell* cell : cells) {
    if (!ok) break;
    bool has = cell->GetObjectData(block);
    // Changed objects that could not be put in a tile must not be replaced by their old records.
    if (!has && cell->m_dataInTile && !(cell->m_flags & GridCell::kTileWritten)) {
      ok = false;
      break;
    }
    if (!has) {
      // The cell keeps its length of 0, with which ReadEntryObject refuses any record.
      if (cell->m_blockLength == 0) continue;
      block.clear();
      if (old.IsOpen()) {
        if (!old.SeekTo(cell->m_blockPos, cell->m_blockLength, "cell object block")) {
          ok = false;
          break;
        }
        block.resize(static_cast<std::size_t>(cell->m_blockLength));
        if (!old.Read(block.data(), block.size(), "cell object block")) {
          ok = false;
          break;
        }
      }
    }
    const long long at = ow.Tell();
    if (at < 0 || block.size() > static_cast<std::size_t>(INT32_MAX)) {
      ok = false;
      break;
    }
    // Entry offsets count from the start of the block, so a block copied whole needs only a new
    // base.
    cell->SetBlock(at, static_cast<std::int32_t>(block.size()));
    ow.Bytes(block.data(), block.size());
  }
  for (GridCell* cell : cells) {
    if (!ok) break;
    const long long at = iw.Tell();
    iw.I64(at);
    cell->m_indexPos = at;
    if (!cell->WriteIndex(iw)) ok = false;
  }
  ok = ok && iw.ok() && ow.ok();
  if (std::fclose(ix) != 0) ok = false;
  if (std::fclose(ob) != 0) ok = false;
  ok = ok && compat::RenameFile(newObjects, objects) && compat::RenameFile(newIndex, index);
  if (!ok) {
    compat::RemoveFile(newIndex);
    compat::RemoveFile(newObjects);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i]->m_blockPos = kept[i].blockPos;
      cells[i]->m_blockLength = kept[i].blockLength;
      cells[i]->m_indexPos = kept[i].indexPos;
    }
    return 0;
  }
  m_modified = false;
  return 1;
}
