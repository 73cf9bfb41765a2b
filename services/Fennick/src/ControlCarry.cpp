// A discrete control or a virtual point's write carried out: its interlock is run again on the
// values of that moment, and the value goes out only when it still lets it through. The check at
// acceptance saw the plant as it was then; a command carried out meanwhile (by this process or
// another workstation's) may have changed what the interlock reads. Both run in the carry turn
// (Fennick/CarryTurn.h, taken by the execution thread), so that no other write an interlock reads
// comes between the check and the write.
#include "Fennick/ControlChecks.h"
#include "Internal.h"
#include "Wimbrel/Wimbrel.h"

namespace fennick {

namespace {

// The interlock of the command as a refusal outcome; ok when it lets the command through.
Outcome InterlockOutcome(const std::string& pointCode, int value) {
  const Interlock interlock = CheckControlInterlock(pointCode, value);
  if (interlock.allows()) return {true, std::string()};
  Outcome refused{false, interlock.RefusalText()};
  refused.refused = true;
  return refused;
}

}  // namespace

Outcome CarryDiscreteControl(const std::string& table, const std::string& pointCode, int value) {
  const Outcome interlock = InterlockOutcome(pointCode, value);
  if (!interlock.ok) return interlock;
  return WriteInt(table, pointCode, "Value", value);
}

Outcome CarryVirtualPointWrite(const std::string& pointCode, int rtu, int point, int value) {
  const Outcome interlock = InterlockOutcome(pointCode, value);
  if (!interlock.ok) return interlock;
  CDataWrapperFT* frontEnd = CDataWrapperFT::Instance();
  if (frontEnd == nullptr ||
      frontEnd->PutAYx(static_cast<WORD>(rtu), static_cast<WORD>(point), static_cast<BYTE>(value)) == 0) {
    return {false, "前置机未运行，虚遥信值未送出"};
  }
  return {true, "已送前置机"};
}

}  // namespace fennick
