// CRdbWriter: the runtime's channel for single real-time fields outside the display windows' own
// subscriptions. Reads answer from a cache that one subscription of the shared subscription object
// keeps current; writes queue and go out in one batch per 300 ms cycle of the worker thread,
// which also reloads the tag table on request and empties the device-description cache hourly.
//
// Cache and news are keyed by table (without case), point code and column. Accounts: values as
// "sa", the tag table as the read-only "guest", both passwords from Kestane's client settings.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Kestane/RdbTypes.h"
#include "compat/cstring.h"
#include "compat/wintypes.h"

class CRdbCltAccess;
class CRdbSubScibe;

struct STRUCT_RDBWRITEITEM {
  char table[24];
  char code[24];
  char column[24];
  float value;
};
static_assert(sizeof(STRUCT_RDBWRITEITEM) == 76, "STRUCT_RDBWRITEITEM is 76 bytes");

struct STRUCT_TAGINFO {
  uint32_t tagType;
  char devCode[24];
  uint32_t orientation;
  BYTE spare[16];
};
static_assert(sizeof(STRUCT_TAGINFO) == 48, "STRUCT_TAGINFO is 48 bytes");

class CRdbWriter {
 public:
  // Seconds of the wall clock; tests pass their own.
  using Clock = std::function<time_t()>;
  static constexpr int kCycleMilliseconds = 300;

  CRdbWriter();
  explicit CRdbWriter(Clock clock);
  ~CRdbWriter();
  CRdbWriter(const CRdbWriter&) = delete;
  CRdbWriter& operator=(const CRdbWriter&) = delete;

  void Start();
  // Ends the worker after the cycle in progress; a second call does nothing.
  void Stop();

  void SetPara(CRdbSubScibe* subscription, int refreshInterval, int subscriptionId, HWND window);

  // A write of "digital" or "analog" goes out in the installation's carry turn (Fennick/CarryTurn.h):
  // an interlock reads those values.
  void QueueWrite(const char* table, const char* code, const char* column, float value);
  // Whether a write to the table is one the acquisition front end takes rather than one stored in
  // the real-time database (a virtual status point's value). Such a write reaches the plant: it
  // goes only as a command of the command service (CScdCsi::VirtualPointWrite); queued here, it
  // is dropped and logged.
  static bool ReachesFrontEnd(const char* table);
  // 0 for a field the database does not answer (it is still watched, so news replace the 0).
  float ReadValue(const char* table, const char* code, const char* column);
  // For WM_USER+500 with the writer's subscription id.
  void OnNews();
  // The device's description, or its code when the database has none.
  CString GetDeviceDesc(const char* devCode);
  void RequestTagReload() { reloadRequested_ = 1; }
  // Reads the tag table into the copy now; the frame does it once at start, so that the first
  // displays are shown with their tag signs.
  void ReloadTags();
  void GetTagList(std::vector<STRUCT_TAGINFO>& list);

  // For tests: completed cycles, and a bounded wait for more; descriptions cached; whether a stop
  // was asked; a call made inside each flush once its items are taken from the queue.
  unsigned CycleCount() const;
  bool WaitForCycles(unsigned after, int timeoutMilliseconds) const;
  size_t CachedDescriptionCount();
  bool StopRequested() const { return stopping_.load(); }
  void SetFlushObserver(std::function<void(size_t items)> observer) { flushObserver_ = std::move(observer); }

 private:
  using FieldKey = std::tuple<std::string, std::string, std::string>;
  struct CachedValue {
    float value = 0;
    bool answered = false;
  };

  static FieldKey KeyOf(const char* table, const char* code, const char* column);
  void WorkerLoop();
  void DoWork();
  void FlushValueWrites();
  // Sends the items in one batch; a virtual point's value among them is not sent (it goes only as
  // a command, CScdCsi::VirtualPointWrite).
  void WriteBatch(const std::vector<STRUCT_RDBWRITEITEM>& items);
  // The value, and whether the database (or its news) ever answered for the field.
  float ReadField(const char* table, const char* code, const char* column, bool* answered);
  // One field read as "sa": true with the value when the database answered; number tells
  // whether it reads as a float (a text holding a number does).
  bool ReadFromDatabase(const SRDB_PARAINFO& unit, SREALDB_VAR* value, float* number, bool* isNumber);

  Clock clock_;

  // Client objects kept logged in as "sa" (checking the password costs a salted, iterated hash):
  // one for reads under its own lock, held alone and only for the read; one for the worker's
  // batches. Dropped when the database refuses the log-in, so a changed password is read again.
  std::mutex accessLock_;
  std::unique_ptr<CRdbCltAccess> readAccess_;
  std::unique_ptr<CRdbCltAccess> flushAccess_;

  std::mutex cacheLock_;
  std::map<FieldKey, CachedValue> readCache_;
  std::vector<SRDB_PARAINFO> subscribedFields_;

  std::mutex queueLock_;
  std::vector<STRUCT_RDBWRITEITEM> writeQueue_;

  CRdbSubScibe* subscription_ = nullptr;
  int refreshInterval_ = 0;
  int subscriptionId_ = 0;
  HWND window_ = nullptr;

  std::mutex descLock_;
  std::map<std::string, std::string> descCache_;

  std::mutex tagLock_;
  std::vector<STRUCT_TAGINFO> tags_;
  std::atomic<int> reloadRequested_{0};

  bool haveStartTime_ = false;
  time_t startTime_ = 0;

  std::thread thread_;
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  std::atomic<bool> stopping_{false};

  mutable std::mutex cycleLock_;
  mutable std::condition_variable cycleSignal_;
  unsigned cycles_ = 0;

  std::function<void(size_t items)> flushObserver_;
};
