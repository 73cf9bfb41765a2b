// A control carried out: the control rule is asked again on the plant of that moment (the path
// Carry: the device switched to 就地, a value entered by hand, a control flag changed or an
// interlock no longer met during the command delay), and the value goes out only when it still
// lets the control through. The check at acceptance saw the plant as it was then; a command
// carried out meanwhile (by this process or another workstation's) may have changed it. Every
// carry runs in the carry turn (Fennick/CarryTurn.h, taken by the execution thread), so that no
// other write the rule reads comes between the check and the write.
#include "Fennick/ControlRule.h"
#include "Internal.h"
#include "Wimbrel/Wimbrel.h"

namespace fennick {

namespace {

// The rule's verdict as a refusal outcome; ok when it lets the control through.
Outcome RuleOutcome(const ControlAsk& ask) {
  const ControlVerdict verdict = CheckControlAs(ask, std::string(), false);
  if (verdict.allowed()) return {true, std::string()};
  Outcome refused{false, verdict.words};
  refused.refused = true;
  return refused;
}

}  // namespace

Outcome CarryDiscreteControl(const ControlAsk& ask, const std::string& table) {
  const Outcome rule = RuleOutcome(ask);
  if (!rule.ok) return rule;
  return WriteInt(table, ask.point, "Value", ask.value);
}

Outcome CarryVirtualPointWrite(const ControlAsk& ask, int rtu, int point) {
  const Outcome rule = RuleOutcome(ask);
  if (!rule.ok) return rule;
  CDataWrapperFT* frontEnd = CDataWrapperFT::Instance();
  if (frontEnd == nullptr ||
      frontEnd->PutAYx(static_cast<WORD>(rtu), static_cast<WORD>(point), static_cast<BYTE>(ask.value)) == 0) {
    return {false, "前置机未运行，虚遥信值未送出"};
  }
  return {true, "已送前置机"};
}

Outcome CarryTapControl(const ControlAsk& ask, int type, float value) {
  const Outcome rule = RuleOutcome(ask);
  if (!rule.ok) return rule;
  float target = value;
  if (type == 1 || type == 2) {
    float current = 0;
    std::string why;
    if (!ReadFloat("analog", ask.point, "Value", current, why)) return {false, why};
    target = type == 1 ? current + value : current - value;
  }
  return WriteFloat("analog", ask.point, "Value", target);
}

}  // namespace fennick
