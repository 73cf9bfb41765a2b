// The failure store of fixed size, written in place (FailureStore.h).
#include "FailureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "Jonquel/Settings.h"
#include "compat/own_files.h"
#include "compat/whole_number.h"

namespace jonquel {
namespace {

constexpr char kStoreMagic[8] = {'K', 'V', 'F', 'A', 'I', 'L', 'S', '1'};
constexpr std::size_t kFileHeadBytes = 16;
constexpr std::size_t kCopyHeadBytes = 32;
constexpr std::size_t kSlotBytes = 48;
constexpr std::size_t kNameBytes = 24;
static_assert(kMaxUserName < kNameBytes, "a name and its ending 0 fit in a slot");
// Far more than any installation's accounts: a bound on what a damaged head may claim.
constexpr std::size_t kMostSlots = 1 << 20;
// The older text form could hold every account and kMaxFailureRecords other names many times over.
constexpr std::size_t kMostTextBytes = 8 * 1024 * 1024;
constexpr std::size_t kSlotRounding = 64;

struct CopyHead {
  std::uint64_t generation;
  std::uint32_t records;
  std::uint32_t reserved;
  std::uint64_t check;
  std::uint64_t reserved2;
};
static_assert(sizeof(CopyHead) == kCopyHeadBytes, "CopyHead");

struct Slot {
  char name[kNameBytes];
  std::int32_t failures;
  std::int32_t reserved;
  std::int64_t retryAtMs;
  std::int64_t lockedUntilMs;
};
static_assert(sizeof(Slot) == kSlotBytes, "Slot");

std::uint64_t Checksum(const void* data, std::size_t size, std::uint64_t hash = 14695981039346656037ULL) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
  return hash;
}

std::size_t CopyBytes(std::size_t slots) { return kCopyHeadBytes + slots * kSlotBytes; }

// One copy as it is written: its head and the slots in use.
std::string EncodeCopy(const FailureRecords& records, std::uint64_t generation) {
  std::string bytes(kCopyHeadBytes + records.size() * kSlotBytes, '\0');
  std::size_t at = kCopyHeadBytes;
  for (const auto& [name, r] : records) {
    Slot slot{};
    std::memcpy(slot.name, name.data(), std::min(name.size(), kMaxUserName));
    slot.failures = r.failures;
    slot.retryAtMs = r.retryAtMs;
    slot.lockedUntilMs = r.lockedUntilMs;
    std::memcpy(&bytes[at], &slot, sizeof slot);
    at += sizeof slot;
  }
  CopyHead head{};
  head.generation = generation;
  head.records = static_cast<std::uint32_t>(records.size());
  std::memcpy(&bytes[0], &head, sizeof head);
  head.check = Checksum(bytes.data(), bytes.size());
  std::memcpy(&bytes[0], &head, sizeof head);
  return bytes;
}

// A slot that is not sound (a name that is no name, a count out of range) is skipped.
void DecodeSlot(const Slot& slot, FailureRecords& records) {
  const std::size_t length = strnlen(slot.name, kNameBytes);
  if (length == kNameBytes) return;
  std::string name(slot.name, length);
  if (!IsValidName(name, kMaxUserName) || slot.failures < 0 || slot.failures > 1000000 ||
      slot.lockedUntilMs < kLockedForever) {
    return;
  }
  records[name] = FailureRecord{slot.failures, slot.retryAtMs, slot.lockedUntilMs};
}

// The older form: one line per name (name, failures, retry time, locked-out-until time, by tabs),
// lines starting with ';' said what the file is. A damaged line is skipped: the rest still counts.
FailureRecords ParseText(const std::string& bytes) {
  FailureRecords records;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    std::string fields[4];
    std::size_t start = 0;
    int count = 0;
    for (; count < 4 && start <= line.size(); ++count) {
      std::size_t tab = line.find('\t', start);
      if (tab == std::string::npos) tab = line.size();
      fields[count] = line.substr(start, tab - start);
      start = tab + 1;
    }
    long long failures = 0, retry = 0, locked = 0;
    if (count != 4 || start <= line.size() || !IsValidName(fields[0], kMaxUserName) ||
        !compat::ParseWholeNumber(fields[1], failures, 0, 1000000) || !compat::ParseWholeNumber(fields[2], retry) ||
        !compat::ParseWholeNumber(fields[3], locked, kLockedForever)) {
      continue;
    }
    records[fields[0]] = FailureRecord{static_cast<int>(failures), retry, locked};
  }
  return records;
}

bool ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset) {
  auto* to = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = pread(fd, to, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // shorter than it said
      return false;
    }
    to += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool WriteAt(int fd, const std::string& bytes, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::size_t FailureSlotsFor(std::size_t accounts) {
  const std::size_t wanted = accounts + kMaxFailureRecords;
  return (wanted + kSlotRounding - 1) / kSlotRounding * kSlotRounding;
}

FailureStore::FailureStore(std::string osPath) : path_(std::move(osPath)) {}

FailureStore::~FailureStore() {
  if (fd_ >= 0) close(fd_);
}

std::uint64_t FailureStore::CopyOffset(int copy) const {
  return kFileHeadBytes + static_cast<std::uint64_t>(copy) * CopyBytes(slots_);
}

bool FailureStore::Open(bool writable, std::string* why) {
  fd_ = compat::OpenOwnFile(path_, writable ? O_RDWR : O_RDONLY, 0, why);
  if (fd_ < 0) return errno == ENOENT;
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    if (why != nullptr) *why = "the file " + path_ + " cannot be read: " + std::strerror(errno);
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  std::string head(std::min(size, kFileHeadBytes), '\0');
  if (!ReadAt(fd_, &head[0], head.size(), 0)) head.clear();
  if (head.size() == kFileHeadBytes && std::memcmp(head.data(), kStoreMagic, sizeof kStoreMagic) == 0) {
    ReadFixed(head, size);
    return true;
  }
  if (size > kMostTextBytes) {
    if (why != nullptr) *why = "the file " + path_ + " cannot be read: it is larger than it may be";
    return false;
  }
  std::string text(size, '\0');
  if (!ReadAt(fd_, &text[0], size, 0)) {
    if (why != nullptr) *why = "the file " + path_ + " cannot be read: " + std::strerror(errno);
    return false;
  }
  records_ = ParseText(text);
  return true;
}

void FailureStore::ReadFixed(const std::string& head, std::size_t size) {
  std::uint32_t slots = 0, inverted = 0;
  std::memcpy(&slots, head.data() + 8, 4);
  std::memcpy(&inverted, head.data() + 12, 4);
  if (slots == 0 || slots > kMostSlots || inverted != ~slots || size != kFileHeadBytes + 2 * CopyBytes(slots)) {
    // Not a store of any size this code makes: nothing in it can be trusted, nor written in place.
    damaged_ = true;
    return;
  }
  slots_ = slots;
  for (int copy = 0; copy < 2; ++copy) {
    std::uint64_t generation = 0;
    FailureRecords records;
    if (ReadCopy(copy, generation, records) && (newest_ < 0 || generation > generation_)) {
      newest_ = copy;
      generation_ = generation;
      records_ = std::move(records);
    }
  }
  damaged_ = newest_ < 0;
}

bool FailureStore::ReadCopy(int copy, std::uint64_t& generation, FailureRecords& records) const {
  CopyHead head{};
  if (!ReadAt(fd_, &head, sizeof head, CopyOffset(copy)) || head.records > slots_) return false;
  std::string bytes(kCopyHeadBytes + head.records * kSlotBytes, '\0');
  if (!ReadAt(fd_, &bytes[0], bytes.size(), CopyOffset(copy))) return false;
  const std::uint64_t check = head.check;
  head.check = 0;
  std::memcpy(&bytes[0], &head, sizeof head);
  if (Checksum(bytes.data(), bytes.size()) != check) return false;
  for (std::uint32_t i = 0; i < head.records; ++i) {
    Slot slot{};
    std::memcpy(&slot, bytes.data() + kCopyHeadBytes + i * kSlotBytes, sizeof slot);
    DecodeSlot(slot, records);
  }
  generation = head.generation;
  return true;
}

bool FailureStore::Write(const FailureRecords& records, std::string* why) {
  if (fd_ < 0 || slots_ == 0 || records.size() > slots_) {
    if (why != nullptr) *why = "the file " + path_ + " has no room for " + std::to_string(records.size()) + " records";
    return false;
  }
  // Into the copy not read: the one read stays whole whatever becomes of this write.
  const int copy = newest_ == 0 ? 1 : 0;
  if (!WriteAt(fd_, EncodeCopy(records, generation_ + 1), CopyOffset(copy)) || fdatasync(fd_) != 0) {
    if (why != nullptr) *why = "the file " + path_ + " cannot be written: " + std::strerror(errno);
    return false;
  }
  newest_ = copy;
  ++generation_;
  records_ = records;
  damaged_ = false;
  return true;
}

bool FailureStore::Remake(const FailureRecords& records, std::size_t slots, std::string* why) {
  slots = std::max(slots, records.size());
  // Every byte is written, none left sparse: writing in place later needs no more disk.
  std::string bytes(kFileHeadBytes + 2 * CopyBytes(slots), '\0');
  const std::uint32_t count = static_cast<std::uint32_t>(slots), inverted = ~count;
  std::memcpy(&bytes[0], kStoreMagic, sizeof kStoreMagic);
  std::memcpy(&bytes[8], &count, 4);
  std::memcpy(&bytes[12], &inverted, 4);
  const std::string first = EncodeCopy(records, 1), second = EncodeCopy(FailureRecords(), 0);
  bytes.replace(kFileHeadBytes, first.size(), first);
  bytes.replace(kFileHeadBytes + CopyBytes(slots), second.size(), second);
  if (!compat::ReplaceOwnFile(path_, bytes, why)) return false;
  const int fd = compat::OpenOwnFile(path_, O_RDWR, 0, why);
  if (fd < 0) return false;
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  slots_ = slots;
  records_ = records;
  newest_ = 0;
  generation_ = 1;
  damaged_ = false;
  return true;
}

}  // namespace jonquel
