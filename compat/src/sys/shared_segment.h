// A named block of shared memory (a file in the installation's folder of named objects,
// compat/sys/object_folder.h) that behaves like a Win32 named kernel object:
// - it exists while any process holds it: each holder keeps a shared flock on its descriptor, and
//   a block that nobody holds any more (its holders ended) is discarded when next opened;
// - it is trusted only once ready: the creator holds the name's guard lock while it fills the
//   block and marks it ready last; a creator that ends before that leaves a block that the next
//   opener discards.
// Every step that looks up, creates or discards a name runs under the name's guard lock, a file
// beside the block, so no two processes race on one name.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <string>

#include "compat/wintypes.h"

namespace compat {
class ObjectFolder;
}

namespace compat::sys {

enum class SegmentKind : std::uint32_t { Mutex = 1, Mapping = 2 };

// The start of every block; the content follows at kSegmentHeaderBytes, page-aligned.
struct SegmentHeader {
  std::uint32_t magic;
  std::uint32_t kind;   // SegmentKind
  std::uint32_t ready;  // set last by the creator, read with acquire ordering
  std::uint32_t reserved;
  std::uint64_t dataSize;
  pthread_mutex_t mutex;  // the mutex of a SegmentKind::Mutex block
};
constexpr size_t kSegmentHeaderBytes = 4096;
static_assert(sizeof(SegmentHeader) <= kSegmentHeaderBytes, "segment header fits its page");

enum class SegmentOutcome { Created, Opened, NotFound, Busy, WrongKind, Failed };

class SharedSegment {
 public:
  struct Result {
    std::shared_ptr<SharedSegment> segment;  // set for Created and Opened
    SegmentOutcome outcome;
    DWORD error;  // Win32 error code for the other outcomes
  };

  // Opens the ready block of that file name (object_names.h) in the folder of named objects, or
  // (with create) creates it when there is none. A folder or block that another user could have
  // made is refused (Failed, ERROR_ACCESS_DENIED). A created block is zero-filled; with
  // readyAtOnce it is published at once, otherwise the caller fills it and calls MarkReady. Waits up to waitMs (or INFINITE) while another process holds the
  // name's guard. A block of another kind gives WrongKind. Within one process every handle of a
  // name shares one SharedSegment.
  static Result Acquire(const std::string& name, SegmentKind kind, std::uint64_t dataSize, bool create,
                        bool readyAtOnce, DWORD waitMs);
  // A block of this process only (no name), ready at once.
  static std::shared_ptr<SharedSegment> CreateAnonymous(std::uint64_t dataSize);

  ~SharedSegment();
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

  // Publishes a block made by Acquire without readyAtOnce; false when it was ready already.
  bool MarkReady();
  SegmentHeader* Header() const { return static_cast<SegmentHeader*>(base_); }
  unsigned char* Data() const { return static_cast<unsigned char*>(base_) + kSegmentHeaderBytes; }
  std::uint64_t DataSize() const { return dataSize_; }

 private:
  SharedSegment() = default;
  void Publish();

  std::shared_ptr<const ObjectFolder> folder_;  // null for an anonymous block
  std::string name_;
  std::string key_;  // the block's path, which tells it apart in this process
  int fd_ = -1;       // holds the shared "in use" flock
  int guardFd_ = -1;  // the name's guard, held from creation until ready
  void* base_ = nullptr;
  size_t length_ = 0;
  std::uint64_t dataSize_ = 0;
};

}  // namespace compat::sys
