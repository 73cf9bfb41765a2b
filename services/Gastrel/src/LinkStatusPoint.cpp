/*
 * Writes a link's state to the database as 1 or 0, but only when a write is due. Show decides that
 * from shown_ and lastFailure_, which record how the last Write ended; shown_ changes only on
 * success.
 */
#include "LinkStatusPoint.h"

#include "Cadwin.h"
#include "GastrelLog.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/secret_memory.h"

namespace gastrel {

void LinkStatusPoint::Show(bool up, long long nowMs) {
  const int value = up ? 1 : 0;
  const bool failedBefore = !lastFailure_.empty();
  if (value == shown_ && !failedBefore) return;
  // A failure at 10000 ms sets retryAtMs_ to 11000: a call at 10500 returns here, one at 11000
  // writes the state current by then.
  if (failedBefore && nowMs < retryAtMs_) return;
  std::string why;
  if (Write(value, &why)) {
    if (failedBefore) kprintf(kLogModule, channelNo_, 1, "通道%d状态点%s又可写入", channelNo_, code_.c_str());
    shown_ = value;
    lastFailure_.clear();
    return;
  }
  retryAtMs_ = nowMs + kRetryMs;
  if (why != lastFailure_)
    kprintf(kLogModule, channelNo_, 2, "通道%d状态点%s无法写入: %s, 每秒重试", channelNo_, code_.c_str(), why.c_str());
  lastFailure_ = why;
}

void LinkStatusPoint::ShowStopped() {
  if (shown_ == 0 && lastFailure_.empty()) return;
  // Cleared so that the zero time passed to Show is not held back by a pending retry.
  retryAtMs_ = 0;
  Show(false, 0);
}

bool LinkStatusPoint::Write(int value, std::string* why) {
  compat::SecretText password;
  if (!rdb::GetClientPassword("sa", password)) {
    *why = "实时库客户端设置中没有sa的口令";
    return false;
  }
  CRdbCltAccess access;
  access.SetUserPwd("sa", password.c_str());
  access.UpdateInit();
  int written = value;
  int result = access.UpdateData("digital", code_.c_str(), "Value", RDB_TYPE_INT, &written);
  if (result == RDB_OK) result = access.UpdateExec(0);
  if (result != RDB_OK) {
    *why = RdbResultText(result);
    return false;
  }
  return true;
}

}  // namespace gastrel
