// A discrete control carried out: its interlock is run again on the values of that moment, and the
// point is written only when it still lets the control through. The check at acceptance saw the
// plant as it was then; a control accepted meanwhile (by this process or another workstation's)
// may have changed what the interlock reads. Every process of the installation checks and writes
// under one named mutex, so that no control's check runs between another's check and its write.
#include "compat/sys/all.h"
#include "Fennick/ControlChecks.h"
#include "Internal.h"

namespace fennick {

namespace {

constexpr char kCarryMutexName[] = "FENNICK_CONTROL_CARRY";
// A carry holds the mutex for one interlock run and one write; a holder this late is stuck.
constexpr DWORD kCarryWaitMs = 10000;

// The named mutex held while this object lives, when it could be taken.
class CarryTurn {
 public:
  CarryTurn() : mutex_(CreateMutex(nullptr, FALSE, kCarryMutexName)) {
    if (mutex_ == nullptr) return;
    const DWORD wait = WaitForSingleObject(mutex_, kCarryWaitMs);
    // An abandoned mutex is ours: its holder ended, and each carry checks afresh what it finds.
    held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  ~CarryTurn() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  CarryTurn(const CarryTurn&) = delete;
  CarryTurn& operator=(const CarryTurn&) = delete;

  bool Held() const { return held_; }
  // Why it is not held (GBK).
  const char* Why() const {
    if (mutex_ == nullptr) return "控制执行的互斥量不可用，本控制未执行";
    return "另一控制的执行未在时限内结束，本控制未执行";
  }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

}  // namespace

Outcome CarryDiscreteControl(const std::string& table, const std::string& pointCode, int value) {
  CarryTurn turn;
  if (!turn.Held()) return {false, turn.Why()};
  const Interlock interlock = CheckControlInterlock(pointCode, value);
  if (!interlock.allows()) {
    Outcome refused{false, interlock.RefusalText()};
    refused.refused = true;
    return refused;
  }
  return WriteInt(table, pointCode, "Value", value);
}

}  // namespace fennick
