// The carry order's table in the installation's named objects, and the liveness of its places.
#include "CarryOrder.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "compat/paths.h"
#include "compat/sys/all.h"

namespace fennick::carry {

namespace {

constexpr char kGuardName[] = "FENNICK_CONTROL_CARRY";
constexpr char kTableName[] = "FENNICK_CONTROL_CARRY_ORDER";
constexpr std::uint32_t kMagic = 0x59524143;  // "CARY"
constexpr std::uint32_t kVersion = 1;

// Win32 codes the layer may give that lasterror.h does not name.
constexpr DWORD kHandleDiskFull = 39;
constexpr DWORD kDiskFull = 112;

// The guard and the table, made or opened once for the installation (KVROOT) and kept for the
// life of the process: every carry uses them, at the end of the process too, after its other
// objects have gone.
struct Objects {
  HANDLE guard = nullptr;
  Table* table = nullptr;
};

bool OpenObjects(Objects& out, std::string& why) {
  static auto* opening = new std::mutex;
  static auto* opened = new std::map<std::string, Objects>;
  std::lock_guard<std::mutex> hold(*opening);
  const std::string root = compat::KvRoot();
  auto found = opened->find(root);
  if (found == opened->end()) {
    HANDLE guard = CreateMutex(nullptr, FALSE, kGuardName);
    if (guard == nullptr) {
      why = "控制执行的互斥量不可用：" + CauseOf(GetLastError());
      return false;
    }
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Table), kTableName);
    if (mapping == nullptr) {
      why = "控制执行的次序表不可用：" + CauseOf(GetLastError());
      CloseHandle(guard);
      return false;
    }
    void* view = compat::SharedMappingSize(mapping) >= sizeof(Table)
                     ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Table))
                     : nullptr;
    if (view == nullptr) {
      why = "控制执行的次序表不是本版本的格式";
      CloseHandle(mapping);
      CloseHandle(guard);
      return false;
    }
    found = opened->emplace(root, Objects{guard, static_cast<Table*>(view)}).first;
  }
  out = found->second;
  return true;
}

// Fields of /proc/<pid>/stat: the state letter and the start time (the 22nd field), or false when
// the process is gone.
bool ReadProcessStat(int pid, char* state, std::uint64_t* startTime) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[1024];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  // The program's name, in parentheses, may hold anything: the fields start after its last ')'.
  const char* at = std::strrchr(text, ')');
  if (at == nullptr) return false;
  ++at;
  unsigned long long start = 0;
  char letter = 0;
  // Fields 3 (state) to 22 (start time); the 18 between are skipped.
  if (std::sscanf(at, " %c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu", &letter,
                  &start) != 2) {
    return false;
  }
  *state = letter;
  *startTime = start;
  return true;
}

}  // namespace

std::uint64_t OwnStartTime() {
  // Kept with the id it was read for: a forked child is another process with a start of its own.
  static std::atomic<std::uint64_t> known{0};
  static std::atomic<int> knownPid{0};
  const int pid = static_cast<int>(getpid());
  if (knownPid.load() == pid) return known.load();
  char state = 0;
  std::uint64_t time = 0;
  if (!ReadProcessStat(pid, &state, &time)) return 0;
  known.store(time);
  knownPid.store(pid);
  return time;
}

bool ProcessRuns(int pid, std::uint64_t startTime) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  char state = 0;
  std::uint64_t start = 0;
  if (!ReadProcessStat(pid, &state, &start)) return false;
  // A zombie has ended; only its parent has not heard of it yet.
  if (state == 'Z' || state == 'X' || state == 'x') return false;
  return startTime == 0 || start == startTime;
}

int OwnPid() { return static_cast<int>(getpid()); }

std::string CauseOf(DWORD error) {
  switch (error) {
    case kDiskFull:
    case kHandleDiskFull:
      return "磁盘已满";
    case ERROR_ACCESS_DENIED:
      return "命名对象的文件夹或文件可能属于他人，已拒绝";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "内存不足";
    case ERROR_TIMEOUT:
    case ERROR_BUSY:
      return "另一进程建立它未在时限内完成";
    default:
      return "错误码" + std::to_string(error);
  }
}

bool ProcessAlive(const Place& place) { return ProcessRuns(place.pid, place.startTime); }

namespace {

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The guard's holder as recorded in the table; read outside the guard, each field whole.
struct GuardHolder {
  int pid = 0;
  std::uint64_t start = 0;
  std::int64_t sinceNs = 0;
  bool operator==(const GuardHolder& o) const { return pid == o.pid && start == o.start && sinceNs == o.sinceNs; }
};

GuardHolder RecordedHolder(const Table& table) {
  GuardHolder holder;
  holder.sinceNs = __atomic_load_n(&table.guardSinceNs, __ATOMIC_ACQUIRE);
  holder.start = __atomic_load_n(&table.guardStart, __ATOMIC_RELAXED);
  holder.pid = __atomic_load_n(&table.guardPid, __ATOMIC_RELAXED);
  return holder;
}

void RecordHolder(Table& table, const GuardHolder& holder) {
  __atomic_store_n(&table.guardPid, holder.pid, __ATOMIC_RELAXED);
  __atomic_store_n(&table.guardStart, holder.start, __ATOMIC_RELAXED);
  __atomic_store_n(&table.guardSinceNs, holder.sinceNs, __ATOMIC_RELEASE);
}

// The holder this process last found keeping the guard past kGuardStuckMs: while it keeps it, no
// wait of this process waits for it again (a program's end with several controls waits once).
std::mutex& StuckLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
GuardHolder& StuckHolder() {
  static auto* holder = new GuardHolder;
  return *holder;
}

thread_local int t_guardDepth = 0;  // the named mutex is recursive: only the outermost records

long Futex(std::uint32_t* word, int op, std::uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, word, op, value, timeout, nullptr, 0);
}

}  // namespace

std::string ProgramOf(int pid) {
  std::string name = "?";
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/comm", pid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[64];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n > 0) {
      name.assign(text, static_cast<size_t>(n));
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    }
  }
  return name;
}

std::string ProcessText(int pid) { return "进程" + std::to_string(pid) + "，程序" + ProgramOf(pid); }

LockedOrder::LockedOrder(DWORD waitMs) {
  Objects objects;
  if (!OpenObjects(objects, why_)) return;
  Table& shared = *objects.table;
  DWORD wait = WAIT_TIMEOUT;
  if (t_guardDepth > 0) {
    wait = WaitForSingleObject(objects.guard, 0);  // this thread holds it already
  } else {
    const std::int64_t waitNs = static_cast<std::int64_t>(waitMs) * 1'000'000;
    GuardHolder unrecorded;  // a holder seen with nothing recorded, for how long
    std::int64_t unrecordedSinceNs = 0;
    for (;;) {
      const GuardHolder seen = RecordedHolder(shared);
      bool known;
      {
        std::lock_guard<std::mutex> hold(StuckLock());
        known = seen.pid != 0 && seen == StuckHolder();
      }
      wait = WaitForSingleObject(objects.guard, known ? 0 : waitMs);
      if (wait != WAIT_TIMEOUT) break;
      const GuardHolder holder = RecordedHolder(shared);
      const std::int64_t now = NowNs();
      if (holder.pid == 0) {
        // Taken and not recorded yet, or its holder stopped in between: given as long as another.
        if (unrecordedSinceNs == 0) unrecordedSinceNs = now;
        if (now - unrecordedSinceNs < waitNs) continue;
        why_ = "控制执行的次序表被另一进程占用，未在时限内释放";
        return;
      }
      unrecordedSinceNs = 0;
      const std::int64_t heldNs = now - holder.sinceNs;
      // The guard went on to another holder meanwhile: it moves, and is waited for.
      if (known ? !(holder == seen) : heldNs < waitNs) continue;
      if (heldNs >= static_cast<std::int64_t>(kGuardStuckMs) * 1'000'000 &&
          ProcessRuns(holder.pid, holder.start)) {
        std::lock_guard<std::mutex> hold(StuckLock());
        StuckHolder() = holder;
      }
      why_ = "控制执行的次序表被另一进程占用，未在时限内释放（" + ProcessText(holder.pid) + "）";
      return;
    }
  }
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    why_ = wait == WAIT_TIMEOUT ? std::string("控制执行的次序表被另一进程占用，未在时限内释放")
                                : "控制执行的互斥量不可用：" + CauseOf(GetLastError());
    return;
  }
  // An abandoned guard is ours: a process ended while it changed a place, and a place is whole
  // or free (its ticket is written last) and its process is gone, so it is dropped as any other.
  guard_ = objects.guard;
  shared_ = &shared;
  outermost_ = t_guardDepth++ == 0;
  if (outermost_) RecordHolder(shared, {OwnPid(), OwnStartTime(), NowNs()});
  Table& table = shared;
  if (table.magic == 0) {
    table.version = kVersion;
    table.magic = kMagic;
  }
  if (table.magic != kMagic || table.version != kVersion) {
    why_ = "控制执行的次序表不是本版本的格式";
    return;
  }
  table_ = &table;
}

LockedOrder::~LockedOrder() {
  if (guard_ == nullptr) return;
  if (moved_) __atomic_add_fetch(&shared_->moves, 1, __ATOMIC_RELEASE);
  if (outermost_) RecordHolder(*shared_, {});
  --t_guardDepth;
  ReleaseMutex(guard_);
  if (moved_) Futex(&shared_->moves, FUTEX_WAKE, INT32_MAX, nullptr);
}

void LockedOrder::Drop(Place& place) {
  place = Place{};
  moved_ = true;
}

std::uint32_t LockedOrder::Moves() const { return __atomic_load_n(&table_->moves, __ATOMIC_ACQUIRE); }

void WaitForMove(std::uint32_t seen, std::int64_t timeoutNs) {
  Objects objects;
  std::string ignored;
  if (timeoutNs <= 0) return;
  const timespec timeout{static_cast<time_t>(timeoutNs / 1'000'000'000), static_cast<long>(timeoutNs % 1'000'000'000)};
  if (!OpenObjects(objects, ignored)) {
    nanosleep(&timeout, nullptr);
    return;
  }
  // A shared (not process-private) futex: the word lies in the installation's mapping.
  Futex(&objects.table->moves, FUTEX_WAIT, seen, &timeout);
}

std::uint64_t LockedOrder::Add(std::int64_t dueNs, std::int64_t nowNs) {
  Place* room = nullptr;
  for (Place& place : table_->places) {
    if (place.ticket == 0) {
      room = &place;
      break;
    }
  }
  if (room == nullptr) {
    for (Place& place : table_->places) {
      if (!ProcessAlive(place)) {
        Drop(place);
        if (room == nullptr) room = &place;
      }
    }
  }
  if (room == nullptr) return 0;
  *room = Place{};
  room->dueNs = dueNs;
  room->signNs = nowNs;
  room->pid = OwnPid();
  room->startTime = OwnStartTime();
  room->ticket = ++table_->lastTicket;
  return room->ticket;
}

Place* LockedOrder::Find(std::uint64_t ticket) {
  if (ticket == 0) return nullptr;
  for (Place& place : table_->places)
    if (place.ticket == ticket && place.pid == OwnPid()) return &place;
  return nullptr;
}

void LockedOrder::Remove(std::uint64_t ticket) {
  if (Place* place = Find(ticket)) Drop(*place);
}

}  // namespace fennick::carry
