// The bulletin board file: a 64-byte header (magic, version, capacity, next sequence number) and a
// ring of records. Posting takes the board's lock exclusively, reading takes it shared, so a reader
// never sees half a record. Either waits for the lock within a bound (compat/sys/lock_file.h): a
// process that keeps the board locked makes postings and readings fail, naming it, instead of
// stopping the poster's command or the reader's window for good.
//
// The board's lock is the private file bbd.dat.lock, which no other user can open and so hold; the
// flock of bbd.dat itself, which earlier versions take, is taken inside it. A board found open to
// others (an earlier version left it 0644) is replaced under that lock by a private copy
// (compat/shared_files.h): a stranger who opened it before keeps a file nobody uses, and no lock
// it holds there stops a post.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>

#include "Cadwin.h"
#include "Pallow.h"
#include "Pallow/Bbd.h"
#include "Yarrick/Aoj.h"
#include "compat/paths.h"
#include "compat/shared_files.h"
#include "compat/sys/lock_file.h"
#include "compat/trusted_folders.h"

namespace {

constexpr std::uint32_t kMagic = 0x4242564B;  // "KVBB"
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kCapacity = 256;
constexpr off_t kHeaderSize = 64;

struct BoardHeader {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t capacity;
  std::uint32_t reserved;
  std::uint64_t next;  // sequence number the next record gets; the first is 1
  std::uint8_t pad[40];
};
static_assert(sizeof(BoardHeader) == kHeaderSize, "board header is 64 bytes");

// How long a poster (a command that changed a tag) and a reader (the runtime's once-a-second duty,
// on its window's thread) wait for another holder of the board's lock. Others hold it only for
// the few reads and writes of one record.
constexpr int kPostWaitMs = 2000;
constexpr int kReadWaitMs = 250;
constexpr std::int64_t kUnreadableLineMs = 60000;

std::int64_t BoardClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The open board with its lock held; closed and unlocked when it goes. When it cannot be opened,
// Why() says what was refused or which process holds the lock.
class Board {
 public:
  explicit Board(bool exclusive) {
    compat::MakeDirectories(compat::KvPath("data"));
    std::string path = compat::ResolvePath(compat::KvPath("data\\bbd.dat"));
    const int waitMs = exclusive ? kPostWaitMs : kReadWaitMs;
    const compat::LockFileMode mode = exclusive ? compat::LockFileMode::kExclusive : compat::LockFileMode::kShared;
    lockFd_ = compat::TakeLockFile(path + ".lock", waitMs, compat::LockFileCheck::kOwnFile, &why_, mode);
    if (lockFd_ < 0) return;
    // Under the lock no poster writes the board, so a copy of it is whole (readers copying it at
    // once make the same copy).
    if (!KeepPrivate(path)) {
      Close();
      return;
    }
    fd_ = compat::TakeLockFile(path, waitMs, compat::LockFileCheck::kNoLink, &why_, mode);
    if (fd_ < 0) {
      Close();
      return;
    }
    struct stat st {};
    if (fstat(fd_, &st) == 0 && st.st_size == 0 && exclusive) {
      BoardHeader h{};
      h.magic = kMagic;
      h.version = kVersion;
      h.capacity = kCapacity;
      h.next = 1;
      if (pwrite(fd_, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h) ||
          ftruncate(fd_, kHeaderSize + static_cast<off_t>(kCapacity) * 512) != 0) {
        why_ = "the bulletin board " + path + " cannot be written";
        Close();
        return;
      }
    }
    if (pread(fd_, &header_, sizeof header_, 0) != static_cast<ssize_t>(sizeof header_) ||
        header_.magic != kMagic || header_.version != kVersion || header_.capacity != kCapacity ||
        header_.next == 0) {
      // An empty board that a reader found before any post is simply empty.
      empty_ = fstat(fd_, &st) == 0 && st.st_size == 0;
      if (!empty_) {
        why_ = "the bulletin board " + path + " is damaged or foreign";
        kprintf(0, 0, 0, "Pallow: %s", why_.c_str());
      }
      Close();
    }
  }
  ~Board() { Close(); }
  bool Open() const { return fd_ >= 0; }
  bool Empty() const { return empty_; }
  const std::string& Why() const { return why_; }
  BoardHeader& Header() { return header_; }
  bool ReadSlot(std::uint64_t seq, SBBD& out) const {
    off_t at = kHeaderSize + static_cast<off_t>(seq % kCapacity) * 512;
    return pread(fd_, &out, sizeof out, at) == static_cast<ssize_t>(sizeof out);
  }
  bool WriteSlot(std::uint64_t seq, const SBBD& record) {
    off_t at = kHeaderSize + static_cast<off_t>(seq % kCapacity) * 512;
    return pwrite(fd_, &record, sizeof record, at) == static_cast<ssize_t>(sizeof record);
  }
  bool WriteHeader() { return pwrite(fd_, &header_, sizeof header_, 0) == static_cast<ssize_t>(sizeof header_); }

 private:
  bool KeepPrivate(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash);
    compat::FolderRefusal refusal;
    const int folderFd = compat::OpenTrustedFolder(folder, &refusal);
    if (folderFd < 0) {
      why_ = refusal.Text();
    } else {
      why_ = compat::KeepSharedFilesPrivate(folderFd, folder, {path.substr(slash + 1)},
                                            compat::SharedFileUsers::kKeptOffByCallersLock);
      close(folderFd);
    }
    return why_.empty();
  }
  void Close() {
    if (fd_ >= 0) close(fd_);  // lets the locks go
    if (lockFd_ >= 0) close(lockFd_);
    fd_ = lockFd_ = -1;
  }
  int lockFd_ = -1;
  int fd_ = -1;
  bool empty_ = false;
  std::string why_;
  BoardHeader header_{};
};

bool EndsWithin(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

}  // namespace

namespace pallow {

std::string CheckBbdTexts(const SBBD& r) {
  struct Field {
    const char* name;
    const char* text;
    size_t size;
  };
  const Field fields[] = {
      {"szHost", r.szHost, sizeof r.szHost},       {"szKind", r.szKind, sizeof r.szKind},
      {"szUser", r.szUser, sizeof r.szUser},       {"szGroup", r.szGroup, sizeof r.szGroup},
      {"szKey", r.szKey, sizeof r.szKey},          {"szDevCode", r.szDevCode, sizeof r.szDevCode},
      {"szDesc", r.szDesc, sizeof r.szDesc},       {"szTagType", r.szTagType, sizeof r.szTagType},
      {"szTagValue", r.szTagValue, sizeof r.szTagValue}, {"szText", r.szText, sizeof r.szText},
  };
  for (const Field& f : fields)
    if (!EndsWithin(f.text, f.size)) return f.name;
  return std::string();
}

}  // namespace pallow

CBbdCtrl::CBbdCtrl() {
  Board board(false);
  next_ = board.Open() ? board.Header().next : 1;
}
CBbdCtrl::~CBbdCtrl() = default;

void CBbdCtrl::AddListenAoj(const void* block) {
  if (block == nullptr) return;
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  listen_.emplace_back(bytes, bytes + AOJ_BLOCK_SIZE);
}

void CBbdCtrl::ClearListenAoj() { listen_.clear(); }

int CBbdCtrl::GetBbd(SBBD* records, int max) {
  if (records == nullptr || max <= 0) return 0;
  Board board(false);
  if (!board.Open()) {
    // Said once a minute: the runtime reads every second.
    const std::int64_t now = BoardClockMs();
    if (!board.Why().empty() && (unreadableSaidMs_ < 0 || now - unreadableSaidMs_ >= kUnreadableLineMs)) {
      unreadableSaidMs_ = now;
      kprintf(0, 0, 0, "Pallow: the bulletin board cannot be read: %s", board.Why().c_str());
    }
    return 0;
  }
  std::uint64_t end = board.Header().next;
  if (end > next_ + kCapacity) {
    std::uint64_t skipped = end - kCapacity - next_;
    lost_ += skipped;
    kprintf(0, 0, 0, "Pallow: %llu bulletin-board records were overwritten before this reader read them",
            static_cast<unsigned long long>(skipped));
    next_ = end - kCapacity;
  }
  int count = 0;
  while (next_ < end && count < max) {
    SBBD record;
    std::uint64_t seq = next_++;
    if (!board.ReadSlot(seq, record) || record.dwSeq != static_cast<std::uint32_t>(seq)) continue;
    if (!pallow::CheckBbdTexts(record).empty()) continue;  // never hand out an unterminated text
    bool covered = false;
    for (const std::vector<std::uint8_t>& block : listen_)
      if (AOJ_Validate(static_cast<int>(record.dwAoj), block.data()) != 0) covered = true;
    if (covered) records[count++] = record;
  }
  return count;
}

int CBbdCtrl::PostBbd(const SBBD& record) {
  std::string bad = pallow::CheckBbdTexts(record);
  if (!bad.empty()) {
    kprintf(0, 0, 0, "Pallow: bulletin-board record refused: the text %s does not end within its field",
            bad.c_str());
    return 0;
  }
  Board board(true);
  if (!board.Open()) {
    kprintf(0, 0, 0, "Pallow: the bulletin board cannot be opened for posting: %s", board.Why().c_str());
    return 0;
  }
  SBBD copy = record;
  std::uint64_t seq = board.Header().next;
  copy.dwSeq = static_cast<std::uint32_t>(seq);
  copy.dwTime = static_cast<std::uint32_t>(std::time(nullptr));
  if (copy.szHost[0] == '\0') get_host_name(copy.szHost);
  board.Header().next = seq + 1;
  if (!board.WriteSlot(seq, copy) || !board.WriteHeader()) {
    kprintf(0, 0, 0, "Pallow: the bulletin board cannot be written");
    return 0;
  }
  return 1;
}
