// The failure store on disk (KVROOT/cfg/rbac/failures, mode 0600): a file of fixed size, made
// once with room for a number of records and from then on only written in place, so that
// recording a failure needs no disk space, and a full disk neither stops a check nor loses a count.
//
// The file holds two copies of the records, each with a generation count and a checksum. A change
// is written whole into the copy that is not the newest and then synced: a write torn by a crash
// or a power cut leaves that copy failing its checksum, and the other one, one change older, is
// read. The file is only changed under the store's lock (Failures.cpp); it is made, grown, or
// converted from the older form of one text line per name, by writing a new file and renaming it
// over the old one (compat/own_files.h), which is the only step that needs space.
//
// Layout, in this machine's byte order: a head of 16 bytes (magic "KVFAILS1", the number of record
// slots, the same number inverted); then two copies, each a head of 32 bytes (generation, number of
// records, checksum: 64-bit FNV-1a over the head with the checksum as 0 and the records in use)
// and the slots of 48 bytes (name of up to 23 GBK bytes ending in 0 within 24 bytes, failures in a
// row, retry time and locked-out-until time in milliseconds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Jonquel/Failures.h"

namespace jonquel {

using FailureRecords = std::map<std::string, FailureRecord>;

// The number of slots a store is made with for a number of accounts: every account and the
// kMaxFailureRecords other names, rounded up so that an account added now and then needs no
// bigger store.
std::size_t FailureSlotsFor(std::size_t accounts);

class FailureStore {
 public:
  explicit FailureStore(std::string osPath);
  ~FailureStore();
  FailureStore(const FailureStore&) = delete;
  FailureStore& operator=(const FailureStore&) = delete;

  // Opens the store and reads its records: none when it is missing; the older text form is read
  // too (Room() is then 0 until Remake). writable opens it for Write. False, with the reason, when
  // the file is refused (own_files.h) or cannot be read.
  bool Open(bool writable, std::string* why);
  const FailureRecords& Records() const { return records_; }
  // The slots of the store of fixed size now open; 0 when there is none (missing, or older form).
  std::size_t Room() const { return slots_; }
  // No store was found by Open (nor made since).
  bool Missing() const { return fd_ < 0; }
  // A store whose both copies failed their check (a damaged file): its records are lost.
  bool Damaged() const { return damaged_; }

  // Writes records (at most Room()) in place. False with the reason when they cannot be written.
  bool Write(const FailureRecords& records, std::string* why);
  // Replaces the file by a store of fixed size with slots slots (at least records.size()) holding
  // records, and opens that one. False with errno and the reason when it cannot be made: the store
  // open before stays open as it was.
  bool Remake(const FailureRecords& records, std::size_t slots, std::string* why);

 private:
  void ReadFixed(const std::string& head, std::size_t size);
  bool ReadCopy(int copy, std::uint64_t& generation, FailureRecords& records) const;
  std::uint64_t CopyOffset(int copy) const;

  std::string path_;
  int fd_ = -1;
  std::size_t slots_ = 0;
  FailureRecords records_;
  int newest_ = -1;               // the copy read, -1 when neither is sound
  std::uint64_t generation_ = 0;  // its generation
  bool damaged_ = false;
};

}  // namespace jonquel
