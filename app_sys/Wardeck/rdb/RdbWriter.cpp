/*
 * Serves single field reads from a cache and sends queued writes from a worker thread. The first
 * read of a field asks the database, stores the outcome and renews one subscription over all the
 * fields read so far; OnNews then turns each news index back into a field of that list, so the
 * list may only grow at its end. QueueWrite just appends, and the worker takes the whole queue and
 * sends it with the queue lock released. SetPara has to supply the subscription before news can
 * reach the cache.
 */
#include "Wardeck/RdbWriter.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Cadwin.h"
#include "Fennick/CarryTurn.h"
#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbCltAccess.h"
#include "Kestane/RdbSqlAccess.h"
#include "Kestane/RdbSubScibe.h"
#include "WardeckLog.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"

using wardeck::kWardeckLogModule;

namespace {

// The password of a database account from the workstation's client settings; logged (without
// any secret) when the setting is missing.
bool AccountPassword(const char* user, std::string& password) {
  if (rdb::GetClientPassword(user, password)) return true;
  kprintf(kWardeckLogModule, 0, 2, "实时库客户端设置中没有用户 %s 的口令", user);
  return false;
}

// A client logged in as "sa", made on first use.
CRdbCltAccess* SaAccess(std::unique_ptr<CRdbCltAccess>& slot) {
  // Without a password the slot stays empty, so the next call looks the setting up again.
  if (!slot) {
    compat::SecretText password;
    if (!AccountPassword("sa", password)) return nullptr;
    slot = std::make_unique<CRdbCltAccess>();
    slot->SetUserPwd("sa", password.c_str());
  }
  return slot.get();
}

// Either result makes the caller drop its client, and SaAccess then builds a new one with a
// freshly read password.
bool IsLogInRefusal(int result) { return result == RDB_ERR_LOGIN || result == RDB_ERR_NOT_LOGGED; }

SRDB_PARAINFO MakeUnit(const char* table, const char* code, const char* column) {
  SRDB_PARAINFO unit{};
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, table != nullptr ? table : "");
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, code != nullptr ? code : "");
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, column != nullptr ? column : "");
  return unit;
}

// A float cut toward zero to an int; false for NaN and values outside the int range, which
// would have no defined integer.
bool TruncToInt(float value, int* out) {
  double d = value;
  // Written as a negated range test so that NaN, which fails every comparison, is refused too. 2.9
  // gives 2 and -2.9 gives -2; 2147483647 stored in a float has already rounded up to 2147483648
  // and is refused.
  if (!(d >= -2147483648.0 && d < 2147483648.0)) return false;
  *out = static_cast<int>(std::trunc(d));
  return true;
}

std::string Field(const char* text) { return gbk::FieldText(text, RDB_NAME_LEN); }

}  // namespace

CRdbWriter::CRdbWriter() : CRdbWriter([] { return std::time(nullptr); }) {}

// The thread starts in the body, once all members are built, because the worker uses the locks and
// the clock, some of them declared after thread_.
CRdbWriter::CRdbWriter(Clock clock) : clock_(std::move(clock)) { Start(); }

// A std::thread destroyed while still joinable ends the process, so the worker is joined first.
CRdbWriter::~CRdbWriter() { Stop(); }

bool CRdbWriter::ReadFromDatabase(const SRDB_PARAINFO& unit, SREALDB_VAR* value, float* number, bool* isNumber) {
  *isNumber = false;
  // The lock spans the request and the fetching of its result, since both go through the one
  // shared client.
  std::lock_guard<std::mutex> lock(accessLock_);
  CRdbCltAccess* access = SaAccess(readAccess_);
  if (access == nullptr) return false;
  int answered = access->SendGetDataPara(1, &unit, 0);
  if (IsLogInRefusal(answered)) {
    kprintf(kWardeckLogModule, 0, 2, "实时库拒绝sa登录: %s", RdbResultText(answered));
    readAccess_.reset();
    return false;
  }
  // A field that is answered but is no number still returns true. ReadField therefore checks
  // isNumber as well, while GetDeviceDesc looks at the value's type.
  if (answered <= 0 || access->GetVal(0, value) != RDB_OK) return false;
  *isNumber = access->GetFloatVal(0, number) == RDB_OK;
  return true;
}

void CRdbWriter::Start() {
  // After Stop the thread is no longer joinable, so Start can run again; that is why the stop flag
  // is cleared here.
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { WorkerLoop(); });
}

void CRdbWriter::Stop() {
  if (!thread_.joinable()) return;
  {
    // The flag is atomic but still set under the lock. Otherwise the worker could test it, miss
    // the notification just before it sleeps, and wait out a full cycle.
    std::lock_guard<std::mutex> lock(stopLock_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  // Waits for a DoWork in progress, so Stop must not be called on the worker thread itself, for
  // example from the flush observer.
  thread_.join();
}

void CRdbWriter::SetPara(CRdbSubScibe* subscription, int refreshInterval, int subscriptionId, HWND window) {
  // Only stores the values. The subscription is made when ReadField next adds a field, and it then
  // covers the fields read earlier as well.
  std::lock_guard<std::mutex> lock(cacheLock_);
  subscription_ = subscription;
  refreshInterval_ = refreshInterval;
  subscriptionId_ = subscriptionId;
  window_ = window;
}

void CRdbWriter::WorkerLoop() {
  for (;;) {
    {
      // The wait is both the cycle timer and the stop check. Its lock ends with this block, so
      // Stop can set the flag while DoWork runs.
      std::unique_lock<std::mutex> lock(stopLock_);
      if (stopSignal_.wait_for(lock, std::chrono::milliseconds(kCycleMilliseconds), [this] { return stopping_.load(); })) {
        return;
      }
    }
    DoWork();
    {
      std::lock_guard<std::mutex> lock(cycleLock_);
      ++cycles_;
    }
    cycleSignal_.notify_all();
  }
}

unsigned CRdbWriter::CycleCount() const {
  std::lock_guard<std::mutex> lock(cycleLock_);
  return cycles_;
}

bool CRdbWriter::WaitForCycles(unsigned after, int timeoutMilliseconds) const {
  std::unique_lock<std::mutex> lock(cycleLock_);
  // The cycle under way when the caller took its count satisfies this too: with after = 5 the wait
  // ends as soon as the sixth cycle completes.
  return cycleSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [&] { return cycles_ > after; });
}

void CRdbWriter::DoWork() {
  bool pending;
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    pending = !writeQueue_.empty();
  }
  // Writes go first: a cycle that flushes does nothing else, and a reload request stays set until
  // a cycle finds the queue empty.
  if (pending) {
    FlushValueWrites();
    return;
  }
  time_t now = clock_();
  if (!haveStartTime_) {
    haveStartTime_ = true;
    startTime_ = now;
  }
  // The exchange reads and clears the request in one step, so a request made during the reload is
  // kept for a later cycle.
  if (reloadRequested_.exchange(0) != 0) {
    ReloadTags();
  } else if ((now - startTime_) % 3600 == 3) {
    // Matches at 3, 3603, 7203 seconds and so on after the first idle cycle. The matching second
    // spans several 300 ms cycles, and each of them that gets here clears the map again.
    std::lock_guard<std::mutex> lock(descLock_);
    descCache_.clear();
  }
}

bool CRdbWriter::ReachesFrontEnd(const char* table) {
  return table != nullptr && gbk::CompareNoCase(Field(table), "digital_vp") == 0;
}

void CRdbWriter::QueueWrite(const char* table, const char* code, const char* column, float value) {
  STRUCT_RDBWRITEITEM item{};
  gbk::CopyToField(item.table, sizeof item.table, table != nullptr ? table : "");
  gbk::CopyToField(item.code, sizeof item.code, code != nullptr ? code : "");
  gbk::CopyToField(item.column, sizeof item.column, column != nullptr ? column : "");
  item.value = value;
  std::lock_guard<std::mutex> lock(queueLock_);
  writeQueue_.push_back(item);
}

void CRdbWriter::FlushValueWrites() {
  std::vector<STRUCT_RDBWRITEITEM> items;
  {
    // The swap leaves an empty queue behind, so callers can go on queueing for the next cycle
    // while this batch is sent.
    std::lock_guard<std::mutex> lock(queueLock_);
    items.swap(writeQueue_);
  }
  if (flushObserver_) flushObserver_(items.size());

  // Values an interlock reads are written in the installation's carry turn, so that no control's
  // interlock is checked while they change under it.
  bool readByInterlocks = false;
  // One digital or analog item is enough to put the whole batch into the carry turn; the items are
  // not split.
  for (const STRUCT_RDBWRITEITEM& item : items) {
    const std::string table = Field(item.table);
    readByInterlocks = readByInterlocks || gbk::CompareNoCase(table, "digital") == 0 ||
                       gbk::CompareNoCase(table, "analog") == 0;
  }
  if (!readByInterlocks) {
    WriteBatch(items);
    return;
  }
  fennick::CarryPlace place(fennick::CarryClock::now());
  std::string refusal;
  // The items have already left the queue, so a refused turn loses them; they are logged as a
  // count and not queued again.
  if (!fennick::RunInCarryTurn(place, fennick::kCarryWriteBound, [&] { WriteBatch(items); }, &refusal)) {
    kprintf(kWardeckLogModule, 0, 2, "实时库写入未执行, 丢弃%d个写入: %s", static_cast<int>(items.size()),
            refusal.c_str());
  }
}

void CRdbWriter::WriteBatch(const std::vector<STRUCT_RDBWRITEITEM>& items) {
  CRdbCltAccess* client = SaAccess(flushAccess_);
  if (client == nullptr) {
    kprintf(kWardeckLogModule, 0, 2, "实时库写入失败, 丢弃%d个写入", static_cast<int>(items.size()));
    return;
  }
  CRdbCltAccess& access = *client;
  access.UpdateInit();
  // Integer values live until the batch is sent, since the batch may keep their addresses.
  std::vector<int> integers;
  // Room for every item up front keeps push_back from moving the vector, which would invalidate
  // the addresses already given to UpdateData.
  integers.reserve(items.size());
  std::vector<const STRUCT_RDBWRITEITEM*> batched;
  // The client is dropped only after its last use here, so that the next flush logs in anew.
  bool loginRefused = false;
  for (const STRUCT_RDBWRITEITEM& item : items) {
    std::string table = Field(item.table);
    std::string code = Field(item.code);
    std::string column = Field(item.column);
    if (ReachesFrontEnd(table.c_str())) {
      // A virtual point's value reaches the plant only as a command of the command service, which
      // checks its interlock when it carries it out (wardeck::host::SendPlantWrite).
      kprintf(kWardeckLogModule, 0, 2, "虚遥信点 %s 的写入只经SCADA命令送出, 丢弃", code.c_str());
      continue;
    }
    int result;
    bool isDigital = gbk::CompareNoCase(table, "digital") == 0;
    int integer = 0;
    if (isDigital && !TruncToInt(item.value, &integer)) {
      kprintf(kWardeckLogModule, 0, 2, "实时库写入 %s.%s.%s 的值不是整数范围内的数, 丢弃", table.c_str(), code.c_str(),
              column.c_str());
      continue;
    }
    if (isDigital) {
      integers.push_back(integer);
      result = access.UpdateData(table.c_str(), code.c_str(), column.c_str(), RDB_TYPE_INT, &integers.back());
    } else {
      // The address points into items, which the caller keeps alive until UpdateExec has returned.
      result = access.UpdateData(table.c_str(), code.c_str(), column.c_str(), RDB_TYPE_FLOAT, &item.value);
    }
    loginRefused = loginRefused || IsLogInRefusal(result);
    if (result != RDB_OK) {
      kprintf(kWardeckLogModule, 0, 2, "实时库写入 %s.%s.%s 被拒绝: %s", table.c_str(), code.c_str(), column.c_str(),
              RdbResultText(result));
    } else {
      batched.push_back(&item);
    }
  }
  if (!batched.empty()) {
    // One result stands for the whole batch, so a failure is logged for each item UpdateData had
    // accepted; those refused earlier were logged then.
    int result = access.UpdateExec(0);
    loginRefused = loginRefused || IsLogInRefusal(result);
    if (result != RDB_OK) {
      for (const STRUCT_RDBWRITEITEM* item : batched) {
        kprintf(kWardeckLogModule, 0, 2, "实时库写入 %s.%s.%s 失败: %s", Field(item->table).c_str(),
                Field(item->code).c_str(), Field(item->column).c_str(), RdbResultText(result));
      }
    }
  }
  if (loginRefused) flushAccess_.reset();
}

CRdbWriter::FieldKey CRdbWriter::KeyOf(const char* table, const char* code, const char* column) {
  // Only the table is folded to lower case: "Digital" and "digital" share an entry, while codes
  // that differ in case do not.
  return FieldKey(gbk::ToLower(Field(table)), Field(code), Field(column));
}

float CRdbWriter::ReadValue(const char* table, const char* code, const char* column) {
  bool answered = false;
  return ReadField(table, code, column, &answered);
}

float CRdbWriter::ReadField(const char* table, const char* code, const char* column, bool* answered) {
  SRDB_PARAINFO unit = MakeUnit(table, code, column);
  // The key comes from the names as stored in the unit. OnNews builds its key from the same unit,
  // so news finds this entry even if a name was cut to fit.
  FieldKey key = KeyOf(unit.TableName, unit.PointCode, unit.FieldName);
  {
    std::lock_guard<std::mutex> lock(cacheLock_);
    auto hit = readCache_.find(key);
    if (hit != readCache_.end()) {
      *answered = hit->second.answered;
      return hit->second.value;
    }
  }

  // The database is asked without cacheLock_, so a slow answer holds up neither cached reads nor
  // OnNews.
  CachedValue read;
  SREALDB_VAR value{};
  float number = 0;
  bool isNumber = false;
  if (ReadFromDatabase(unit, &value, &number, &isNumber) && isNumber) {
    read.value = number;
    read.answered = true;
  }

  std::lock_guard<std::mutex> lock(cacheLock_);
  // Another thread may have read the same field meanwhile; it is watched once.
  auto [at, inserted] = readCache_.emplace(key, read);
  // A failed read is stored as well, as 0 and unanswered, so the field is not asked for again and
  // its later values come from news.
  if (inserted) {
    subscribedFields_.push_back(unit);
    if (subscription_ != nullptr) {
      // The subscription is replaced by one over the whole list. New fields go at the end, so the
      // earlier ones keep their indexes.
      subscription_->CancelSubScibe(subscriptionId_);
      subscription_->SetSubScibePara(refreshInterval_, static_cast<int>(subscribedFields_.size()),
                                     subscribedFields_.data(), subscriptionId_, window_, 0);
    }
  }
  *answered = at->second.answered;
  return at->second.value;
}

void CRdbWriter::OnNews() {
  std::lock_guard<std::mutex> lock(cacheLock_);
  if (subscription_ == nullptr) return;
  // Indexes refer to the fields last subscribed, which change only under this lock.
  int n = subscription_->GetNews(subscriptionId_);
  for (int i = 0; i < n; ++i) {
    float value = 0;
    int r = subscription_->GetFloatVal(subscriptionId_, i, &value);
    // The result of GetFloatVal serves as the index of the field, so a negative or too large one
    // is skipped.
    if (r < 0 || r >= static_cast<int>(subscribedFields_.size())) continue;
    const SRDB_PARAINFO& unit = subscribedFields_[static_cast<size_t>(r)];
    CachedValue& cached = readCache_[KeyOf(unit.TableName, unit.PointCode, unit.FieldName)];
    cached.value = value;
    cached.answered = true;
  }
}

CString CRdbWriter::GetDeviceDesc(const char* devCode) {
  std::string code = devCode != nullptr ? devCode : "";
  {
    std::lock_guard<std::mutex> lock(descLock_);
    auto hit = descCache_.find(code);
    if (hit != descCache_.end()) return CString(hit->second.c_str());
  }
  SRDB_PARAINFO unit = MakeUnit("dacdevice", code.c_str(), "DeviceDesc");
  SREALDB_VAR value{};
  float number = 0;
  bool isNumber = false;
  // Only a non-empty text is cached. In any other case the code is returned and the next call asks
  // the database again.
  if (ReadFromDatabase(unit, &value, &number, &isNumber) && value.type == RDB_TYPE_STRING && value.value.strVal[0] != '\0') {
    std::string text = gbk::FieldText(value.value.strVal, sizeof value.value.strVal);
    std::lock_guard<std::mutex> lock(descLock_);
    descCache_[code] = text;
    return CString(text.c_str());
  }
  return CString(code.c_str());
}

size_t CRdbWriter::CachedDescriptionCount() {
  std::lock_guard<std::mutex> lock(descLock_);
  return descCache_.size();
}

void CRdbWriter::ReloadTags() {
  compat::SecretText password;
  if (!AccountPassword("guest", password)) return;
  CRdbSqlAccess select;
  select.OptTbl("tagged");
  select.SelectCol("TagType");
  select.SelectCol("DevCode");
  select.SelectCol("Orientation");
  select.SetUserPwd("guest", password.c_str());
  int result = select.ExecSelect();
  if (result != RDB_OK) {
    kprintf(kWardeckLogModule, 0, 2, "挂牌表读取失败: %s", RdbResultText(result));
    return;
  }
  // The new list is built without the lock; on the failures above, the previous copy stays in use.
  std::vector<STRUCT_TAGINFO> tags(static_cast<size_t>(select.GetRcdCount()));
  for (int i = 0; i < select.GetRcdCount(); ++i) {
    STRUCT_TAGINFO& tag = tags[static_cast<size_t>(i)];
    std::memset(&tag, 0, sizeof tag);
    tag.tagType = select.GetUIntVal(i, 0);
    gbk::CopyToField(tag.devCode, sizeof tag.devCode, select.GetString(i, 1));
    tag.orientation = select.GetUIntVal(i, 2);
  }
  std::lock_guard<std::mutex> lock(tagLock_);
  // The old list now sits in tags, which is destroyed after the lock is released because it was
  // declared first.
  tags_.swap(tags);
}

void CRdbWriter::GetTagList(std::vector<STRUCT_TAGINFO>& list) {
  std::lock_guard<std::mutex> lock(tagLock_);
  list = tags_;
}
