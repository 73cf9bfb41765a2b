// Connection entries in files and data blocks: 8 bytes each, little-endian, no length prefix (the
// holder's record carries the count).
#include <cstring>
#include <vector>

#include "common/LittleEndian.h"
#include "graph/PowerBase.h"
#include "graph/RecordReader.h"

namespace vectalo {

namespace {

// Index at byte 0, feature type at 2, object id at 4. TakeEntry reads the same offsets, and both
// files and data blocks go through this pair, so a change here must be made there too.
void PutEntry(unsigned char* at, const STRUCT_LINKINFO& link) {
  PutLE16(at, link.nPointIndex);
  PutLE16(at + 2, link.nFeatureType);
  PutLE32(at + 4, link.nObjectID);
}

STRUCT_LINKINFO TakeEntry(const unsigned char* at) {
  STRUCT_LINKINFO link;
  link.nPointIndex = GetLE16(at);
  link.nFeatureType = GetLE16(at + 2);
  link.nObjectID = GetLE32(at + 4);
  return link;
}

}  // namespace

// The array is emptied first, so a refused count or a short read returns 0 with no connections
// left. Three entries are one read of 24 bytes, taken apart at offsets 0, 8 and 16; a count of 0
// reads nothing and succeeds.
int ReadLinkEntries(FILE* file, int count, LINKINFO_ARRAY& links) {
  links.RemoveAll();
  RecordReader reader(file);
  if (!reader.CheckCount(count, 0, LINKINFO_MAX_COUNT, LINKINFO_SIZE, "connection entries")) return 0;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * LINKINFO_SIZE);
  if (count > 0 && !reader.Read(bytes.data(), bytes.size(), "connection entries")) return 0;
  for (int i = 0; i < count; ++i) {
    STRUCT_LINKINFO link = TakeEntry(bytes.data() + static_cast<std::size_t>(i) * LINKINFO_SIZE);
    links.Add(link);
  }
  return 1;
}

int WriteLinkEntries(FILE* file, const LINKINFO_ARRAY& links) {
  // The comma expression records the fault and then returns 0.
  if (!file) return SetRecordFault(RecordFault::kNoStream, "connection entries"), 0;
  if (links.GetSize() > LINKINFO_MAX_COUNT) return SetRecordFault(RecordFault::kCountOutOfRange, "connection entries"), 0;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(links.GetSize()) * LINKINFO_SIZE);
  for (INT_PTR i = 0; i < links.GetSize(); ++i) PutEntry(bytes.data() + i * LINKINFO_SIZE, links[i]);
  // An empty array writes no bytes and still counts as success.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    return SetRecordFault(RecordFault::kWriteFailed, "connection entries"), 0;
  }
  return 1;
}

// The caller's buffer must have room for StoredLinkCount(links) entries, the same count
// CPowerBase::GetObjLength sizes the block by.
void PutLinkEntries(char* at, const LINKINFO_ARRAY& links) {
  const int count = StoredLinkCount(links);
  for (int i = 0; i < count; ++i) PutEntry(reinterpret_cast<unsigned char*>(at) + i * LINKINFO_SIZE, links[i]);
}

// Reads count * LINKINFO_SIZE bytes from at, so the block must hold that many.
void TakeLinkEntries(const char* at, int count, LINKINFO_ARRAY& links) {
  links.RemoveAll();
  for (int i = 0; i < count; ++i) {
    STRUCT_LINKINFO link = TakeEntry(reinterpret_cast<const unsigned char*>(at) + i * LINKINFO_SIZE);
    links.Add(link);
  }
}

}  // namespace vectalo
