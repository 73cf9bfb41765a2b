/*
 * Runs one thread that empties the set-point buffer into the real-time database. Start launches
 * Run, Run hands each entry to Apply, and Stop raises stopping_, wakes the thread and joins it.
 * Apply looks up the PointCode of the matching records and then updates Value in each of them.
 */
#include "SetPointWriter.h"

#include <chrono>
#include <string>

#include "Cadwin.h"
#include "GastrelLog.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/secret_memory.h"

namespace gastrel {

void SetPointWriter::Start(CDataWrapperFT* buffer) {
  // A second Start does nothing while the thread has not been joined; after Stop it can be started
  // again.
  if (thread_.joinable() || buffer == nullptr) return;
  buffer_ = buffer;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void SetPointWriter::Stop() {
  if (!thread_.joinable()) return;
  {
    // Set under the lock, so that the notification cannot fall between the thread's check of
    // stopping_ and its wait.
    std::lock_guard<std::mutex> lock(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SetPointWriter::Run() {
  for (;;) {
    WORD rtu = 0, point = 0;
    BYTE value = 0;
    while (buffer_->GetAYx(&rtu, &point, &value) != 0) Apply(rtu, point, value);
    std::unique_lock<std::mutex> lock(lock_);
    // Only stopping_ ends the wait early; new entries are found by polling. The loop above runs
    // until the buffer is empty before stopping_ is looked at.
    if (wake_.wait_for(lock, std::chrono::milliseconds(kPollMilliseconds), [this] { return stopping_; })) return;
  }
}

bool SetPointWriter::Apply(WORD rtu, WORD point, BYTE value) {
  compat::SecretText password;
  if (!rdb::GetClientPassword("sa", password)) {
    kprintf(kLogModule, 0, 2, "实时库客户端设置中没有sa的口令, 设点%u/%u丢弃", rtu, point);
    return false;
  }
  CRdbSqlAccess select;
  select.OptTbl("digital_vp");
  select.SelectCol("PointCode");
  std::string rtuText = std::to_string(rtu);
  std::string pointText = std::to_string(point);
  select.SetCond("RtuNo", RDB_COND_EQUAL, rtuText.c_str(), 0, 0);
  select.SetCond("PointNo1", RDB_COND_EQUAL, pointText.c_str(), 0, 0);
  select.SetUserPwd("sa", password.c_str());
  int result = select.ExecSelect();
  if (result != RDB_OK || select.GetRcdCount() == 0) {
    kprintf(kLogModule, 0, 2, "虚遥信表中没有RTU %u 点 %u, 设点丢弃", rtu, point);
    return false;
  }
  CRdbCltAccess access;
  access.SetUserPwd("sa", password.c_str());
  access.UpdateInit();
  int written = value;
  bool ok = true;
  for (int i = 0; i < select.GetRcdCount(); ++i) {
    result = access.UpdateData("digital_vp", select.GetString(i, 0), "Value", RDB_TYPE_INT, &written);
    if (result != RDB_OK) {
      kprintf(kLogModule, 0, 2, "虚遥信点 %s 写入被拒绝: %s", select.GetString(i, 0), RdbResultText(result));
      // The remaining records are still tried and UpdateExec still runs, but the result stays
      // false even if that succeeds.
      ok = false;
    }
  }
  result = access.UpdateExec(0);
  if (result != RDB_OK) {
    kprintf(kLogModule, 0, 2, "虚遥信RTU %u 点 %u 写入失败: %s", rtu, point, RdbResultText(result));
    return false;
  }
  return ok;
}

}  // namespace gastrel
