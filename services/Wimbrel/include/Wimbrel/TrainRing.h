// A ring of S_TRAIN items (or of other fixed-size items) in a named shared mapping, shared by the front end that writes
// the items and the processes that take them. The mapping is a file of the installation's folder of named objects
// (compat/sys/object_folder.h), which only the system's user can enter: a ring that another user made or could
// write is never opened.
//
// Overflow policy: the ring never blocks the writer. When it is full, putting an item drops the
// oldest waiting item and counts it in DroppedCount(): a newer position of a train supersedes an
// older one, so the freshest state survives a reader that falls behind.
#pragma once

#include <memory>
#include <string>

#include "Wimbrel/TrainItem.h"
#include "compat/wintypes.h"

namespace compat {
class ObjectFolder;
}

namespace wimbrel {

struct TrainRingHeader;

class TrainRing {
 public:
  static constexpr UINT kDefaultCapacity = 4096;
  static constexpr UINT kMaxCapacity = 1u << 20;

  // Creates the mapping under name (a file name, without '/') in the folder of named objects,
  // replacing any older mapping of that name. Null (with errno set) when it cannot be created,
  // the folder is refused (EACCES) or capacity is not within 1..kMaxCapacity.
  static std::unique_ptr<TrainRing> Create(const std::string& name, UINT capacity = kDefaultCapacity);
  // Opens an existing mapping. Null when there is none, the folder or the file is refused, it is
  // not complete yet, or its header does not describe a ring that fits the mapping.
  static std::unique_ptr<TrainRing> Open(const std::string& name);
  // The same ring for items of another fixed size (1..kMaxItemSize bytes), moved as raw bytes;
  // Open refuses a ring whose items have another size.
  static constexpr UINT kMaxItemSize = 256;
  static std::unique_ptr<TrainRing> CreateSized(const std::string& name, UINT capacity, UINT itemSize);
  static std::unique_ptr<TrainRing> OpenSized(const std::string& name, UINT itemSize);

  ~TrainRing();
  TrainRing(const TrainRing&) = delete;
  TrainRing& operator=(const TrainRing&) = delete;

  // Appends an item; when the ring is full the oldest waiting item is dropped first.
  void Put(const S_TRAIN& train);
  // Takes the oldest waiting item; false when none waits.
  bool Take(S_TRAIN* train);
  // Raw items of ItemSize() bytes.
  void PutBytes(const BYTE* item);
  bool TakeBytes(BYTE* item);
  UINT ItemSize() const { return itemSize_; }
  // Items waiting to be taken.
  UINT Waiting();
  ULONGLONG DroppedCount();
  UINT Capacity() const { return capacity_; }

  // The creator marks the ring closed when it ends; readers then let go of it.
  void MarkClosed();
  bool IsClosed() const;

  const std::string& Name() const { return name_; }

 private:
  TrainRing(std::shared_ptr<const compat::ObjectFolder> folder, std::string name, void* base, size_t size,
            UINT capacity, UINT itemSize, bool owner);

  class Lock;
  BYTE* ItemAt(ULONGLONG position) const;

  std::shared_ptr<const compat::ObjectFolder> folder_;
  std::string name_;
  void* base_;
  size_t size_;
  UINT capacity_;
  UINT itemSize_;
  bool owner_;
  TrainRingHeader* header_;
};

}  // namespace wimbrel
