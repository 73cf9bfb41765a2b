// Reading data blocks from outside without reading past them.
//
// The classes' block readers take a pointer only, so the block is copied into a buffer followed by
// zeros. A reader that runs off the end of the block then reads zeros, which stop every text and
// count at once, and its reported length exceeds the block, so the read is refused. The slack is
// larger than anything a reader takes after a count it has read (at most 65,535 connection
// entries of 8 bytes, then fixed records from zeros); the one count that can reach further, a
// line's vertices, is checked against the block itself (BlockHolds).
//
// The block is read into a stand-in first, so a refused block leaves the object untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graph/ObjFactory.h"
#include "graph/ObjectBlock.h"
#include "graph/RecordReader.h"

namespace vectalo {
namespace {

constexpr std::size_t kSlackBytes = std::size_t{1} << 20;

struct BlockWindow {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool active = false;
};

thread_local BlockWindow t_window;

// The block's copy with its zeros behind it, and the bound active while it lives.
class BoundedCopy {
 public:
  BoundedCopy(const char* data, std::size_t length)
      : bytes_(static_cast<char*>(std::calloc(length + kSlackBytes, 1)), &std::free), saved_(t_window) {
    if (!bytes_) return;
    if (length > 0) std::memcpy(bytes_.get(), data, length);
    t_window.begin = reinterpret_cast<std::uintptr_t>(bytes_.get());
    t_window.end = t_window.begin + length;
    t_window.active = true;
  }
  ~BoundedCopy() { t_window = saved_; }
  BoundedCopy(const BoundedCopy&) = delete;
  BoundedCopy& operator=(const BoundedCopy&) = delete;

  char* get() const { return bytes_.get(); }

 private:
  std::unique_ptr<char, void (*)(void*)> bytes_;
  BlockWindow saved_;
};

bool Checked(const char* data, std::size_t length) {
  if (!data && length > 0) return SetRecordFault(RecordFault::kNoStream, "data block");
  if (length > kMaxObjectBlockBytes) return SetRecordFault(RecordFault::kSizeOutOfRange, "data block");
  return true;
}

// Reads the block into object; 1 when the reader took no more than the block.
int ReadWithin(CBaseObj& object, char* block, std::size_t length, int& used) {
  used = 0;
  int taken = 0;
  if (!object.SetObjectData(block, taken)) {
    if (LastRecordFault() == RecordFault::kNone) SetRecordFault(RecordFault::kShortRead, "data block");
    return 0;
  }
  if (taken < 0 || static_cast<std::size_t>(taken) > length) {
    return SetRecordFault(RecordFault::kShortRead, "data block shorter than its object"), 0;
  }
  used = taken;
  return 1;
}

}  // namespace

bool BlockHolds(const void* at, std::size_t bytes) {
  if (!t_window.active) return true;
  const auto p = reinterpret_cast<std::uintptr_t>(at);
  return p >= t_window.begin && p <= t_window.end && bytes <= t_window.end - p;
}

int SetObjectDataBounded(CBaseObj& object, const char* data, std::size_t length, int& used) {
  used = 0;
  ClearRecordFault();
  if (!Checked(data, length)) return 0;
  // A clone keeps what the block does not carry (a power line's laying mode, say).
  std::unique_ptr<CBaseObj> standIn(object.Clone());
  if (!standIn) standIn.reset(NewPlenwickShape(static_cast<int>(object.GetObjectShape())));
  if (!standIn) return SetRecordFault(RecordFault::kNoStoredTable, "data block of a class without a copy"), 0;
  BoundedCopy block(data, length);
  if (!block.get()) return SetRecordFault(RecordFault::kNoMemory, "data block"), 0;
  int trial = 0;
  if (!ReadWithin(*standIn, block.get(), length, trial)) return 0;
  int taken = 0;
  if (!ReadWithin(object, block.get(), length, taken)) return 0;
  used = taken;
  return 1;
}

CBaseObj* NewObjectFromBlock(int shape, const char* data, std::size_t length, int& used) {
  used = 0;
  ClearRecordFault();
  if (!Checked(data, length)) return nullptr;
  std::unique_ptr<CBaseObj> object(NewPlenwickShape(shape));
  if (!object) return SetRecordFault(RecordFault::kNoStoredTable, "data block of an unknown shape"), nullptr;
  BoundedCopy block(data, length);
  if (!block.get()) return SetRecordFault(RecordFault::kNoMemory, "data block"), nullptr;
  if (!ReadWithin(*object, block.get(), length, used)) return nullptr;
  return object.release();
}

}  // namespace vectalo
