// File mappings over shared segments, and the views of this process.
#include "compat/sys/file_mapping.h"

#include <map>
#include <mutex>

#include "compat/sys/lasterror.h"
#include "kernel_object.h"
#include "object_names.h"
#include "shared_segment.h"

namespace compat::sys {
namespace {

// What a mapping handle refers to. It shares ownership of the segment with the views, so closing
// the handle leaves mapped views usable.
class MappingObject : public KernelObject {
 public:
  explicit MappingObject(std::shared_ptr<SharedSegment> segment) : segment(std::move(segment)) {}
  std::shared_ptr<SharedSegment> segment;
};

// Views by address. Mapping one block twice gives the same address, so each view is counted;
// the view keeps its block alive after the handle is closed.
struct View {
  std::shared_ptr<SharedSegment> segment;
  int count = 0;
};
std::mutex viewsMutex;
std::map<const void*, View> views;

SharedMappingResult ToMappingResult(SegmentOutcome outcome) {
  switch (outcome) {
    case SegmentOutcome::Created: return SharedMappingResult::Created;
    case SegmentOutcome::Opened: return SharedMappingResult::Opened;
    case SegmentOutcome::NotFound: return SharedMappingResult::NotFound;
    case SegmentOutcome::Busy: return SharedMappingResult::Busy;
    default: return SharedMappingResult::Failed;
  }
}

// Common path of the named create and open calls. It turns the name into an object file name,
// acquires the segment and wraps it in a handle. On failure it returns null with the last error
// set, and the result, if asked for, tells why.
HANDLE AcquireMapping(LPCSTR name, std::uint64_t bytes, bool create, bool readyAtOnce, DWORD waitMs,
                      SharedMappingResult* resultOut) {
  SharedMappingResult ignored;
  SharedMappingResult& result = resultOut ? *resultOut : ignored;
  // Set before the checks, so that an early return also leaves a defined result.
  result = SharedMappingResult::Failed;
  std::string fileName = ObjectFileName(name ? name : "");
  // A size is demanded only when creating; the open calls pass 0.
  if (fileName.empty() || (create && bytes == 0)) {
    SetLastError(fileName.empty() ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SharedSegment::Result acquired =
      SharedSegment::Acquire(fileName, SegmentKind::Mapping, bytes, create, readyAtOnce, waitMs);
  result = ToMappingResult(acquired.outcome);
  if (!acquired.segment) {
    SetLastError(acquired.error);
    return nullptr;
  }
  HANDLE handle = InsertHandle(std::make_shared<MappingObject>(acquired.segment));
  // Creating a name that exists still yields a valid handle, and only the last error tells the
  // caller that the block was already there.
  SetLastError(acquired.outcome == SegmentOutcome::Opened && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace
}  // namespace compat::sys

using compat::sys::MappingObject;

HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                         LPCSTR name) {
  if (file != INVALID_HANDLE_VALUE) {  // mappings of files are not made by this layer
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Widened before the shift: high 1 and low 0 make 4 GiB.
  std::uint64_t bytes = (std::uint64_t(maximumSizeHigh) << 32) | maximumSizeLow;
  if (name == nullptr || *name == '\0') {
    auto segment = bytes == 0 ? nullptr : compat::sys::SharedSegment::CreateAnonymous(bytes);
    if (!segment) {
      SetLastError(bytes == 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return compat::sys::InsertHandle(std::make_shared<MappingObject>(segment));
  }
  // Marked ready at once, since callers of this function have no later step to announce that the
  // contents are filled in.
  return compat::sys::AcquireMapping(name, bytes, true, true, compat::kSharedObjectWaitMs, nullptr);
}

HANDLE OpenFileMapping(DWORD, BOOL, LPCSTR name) {
  return compat::sys::AcquireMapping(name, 0, false, true, compat::kSharedObjectWaitMs, nullptr);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
  auto object = compat::sys::LookupHandleAs<MappingObject>(mapping);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::uint64_t offset = (std::uint64_t(offsetHigh) << 32) | offsetLow;
  std::uint64_t size = object->segment->DataSize();
  // Comparing with size - offset avoids the overflow that offset + bytes could have. In a block of
  // 4096 bytes, offset 4000 allows 96 bytes but not 97. Zero bytes means the rest of the block, so
  // there must be some left.
  if (offset > size || bytes > size - offset || (bytes == 0 && offset == size)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The segment is already mapped as a whole, so a view is just an address inside it, and bytes
  // serves only for the range check.
  void* address = object->segment->Data() + offset;
  std::lock_guard<std::mutex> lock(compat::sys::viewsMutex);
  // A new address starts with a count of 0; a repeated one finds its entry and is counted up.
  compat::sys::View& view = compat::sys::views[address];
  view.segment = object->segment;
  ++view.count;
  return address;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  // Declared before the lock, so it is destroyed after the mutex is released; the last reference
  // may go with it.
  std::shared_ptr<compat::sys::SharedSegment> released;  // unmapped outside the lock
  std::lock_guard<std::mutex> lock(compat::sys::viewsMutex);
  auto found = compat::sys::views.find(baseAddress);
  if (found == compat::sys::views.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A block mapped twice at one address needs two unmaps; the first only lowers the count from 2
  // to 1.
  if (--found->second.count == 0) {
    released = std::move(found->second.segment);
    compat::sys::views.erase(found);
  }
  return TRUE;
}

// Nothing is written out, as views lie over shared memory and not over a file of the caller's;
// only the address is checked, which must be the start of a view.
BOOL FlushViewOfFile(LPCVOID baseAddress, size_t) {
  std::lock_guard<std::mutex> lock(compat::sys::viewsMutex);
  if (compat::sys::views.count(baseAddress) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

namespace compat {

// The block is created not yet ready: the creator fills it and then calls MarkSharedMappingReady.
HANDLE CreateSharedMapping(LPCSTR name, size_t bytes, DWORD waitMs, SharedMappingResult* result) {
  return sys::AcquireMapping(name, bytes, true, false, waitMs, result);
}

HANDLE OpenSharedMapping(LPCSTR name, DWORD waitMs, SharedMappingResult* result) {
  return sys::AcquireMapping(name, 0, false, true, waitMs, result);
}

// An unknown handle and a segment that refuses the mark both end in ERROR_INVALID_HANDLE.
BOOL MarkSharedMappingReady(HANDLE mapping) {
  auto object = sys::LookupHandleAs<MappingObject>(mapping);
  if (!object || !object->segment->MarkReady()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Gives 0 for a handle that is not a mapping, without setting the last error itself.
size_t SharedMappingSize(HANDLE mapping) {
  auto object = sys::LookupHandleAs<MappingObject>(mapping);
  return object ? static_cast<size_t>(object->segment->DataSize()) : 0;
}

}  // namespace compat
