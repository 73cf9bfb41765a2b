// The control rule: one table of which state each path checks, and the checks in one order, the
// states that need no answer of the operator first. The states are read now, from the model and
// the real-time database (ControlStates.cpp).
#include <cstdio>

#include "ControlStates.h"
#include "Fennick/ControlChecks.h"
#include "Fennick/ControlRule.h"
#include "Fennick/PointStatus.h"
#include "Internal.h"
#include "Yarrick/AreaCheck.h"

namespace fennick {

namespace {

constexpr std::uint32_t Bit(ControlStop stop) { return 1u << static_cast<unsigned>(stop); }

// Who may act, and where.
constexpr std::uint32_t kWho = Bit(ControlStop::NoUser) | Bit(ControlStop::NoPrivilege) | Bit(ControlStop::OutsideArea);
// What the plant says about the control now.
constexpr std::uint32_t kPlant = Bit(ControlStop::Local) | Bit(ControlStop::ManualValue) |
                                 Bit(ControlStop::NeedsSupervisor) | Bit(ControlStop::Interlocked);
// A path that sends: everything, the tags asked about where the operator acts.
constexpr std::uint32_t kSender = kWho | kPlant | Bit(ControlStop::Pending) | Bit(ControlStop::Tagged);

struct PathRow {
  ControlPath path;
  const char* name;
  bool takesSupervisor;  // the path can log a supervisor in
  std::uint32_t checks;
};

// The table. The command service at acceptance cannot ask the tag question (the path that sent did,
// and says so in its ask); when the control is carried out, the user, the area, the pending record
// (its own) and the tags were settled at acceptance, and the plant is asked again.
constexpr PathRow kPaths[] = {
    {ControlPath::DeviceWindow, "DeviceWindow", true, kSender},
    {ControlPath::DeviceControlPage, "DeviceControlPage", true, kSender},
    {ControlPath::Menu, "Menu", true, kSender},
    {ControlPath::HotLink, "HotLink", true, kSender},
    {ControlPath::Handle, "Handle", true, kSender},
    {ControlPath::Script, "Script", false, kSender},
    {ControlPath::Sequence, "Sequence", true, kSender},
    {ControlPath::RaiseLower, "RaiseLower", true, kSender},
    {ControlPath::SetPoint, "SetPoint", true, kSender},
    {ControlPath::CommandTool, "CommandTool", false, kSender},
    {ControlPath::CommandService, "CommandService", false, kWho | kPlant | Bit(ControlStop::Pending)},
    {ControlPath::Carry, "Carry", false, kPlant},
};

const PathRow& RowOf(ControlPath path) {
  for (const PathRow& row : kPaths)
    if (row.path == path) return row;
  return kPaths[0];  // unreachable: every path has its row
}

ControlVerdict StopWith(ControlStop stop, std::string words) { return {stop, std::move(words)}; }

// The model kind the area of the control's point is read from: a set-point output carries its own
// area, a measured value without one the point's.
int AreaKind(const ControlAsk& ask) {
  if (!IsAnalogKind(ask.kind)) return yarrick::kAojDigital;
  int area = 0;
  std::string reason;
  return ModelArea(yarrick::kAojAnalogOutput, ask.point, area, reason) ? yarrick::kAojAnalogOutput
                                                                       : yarrick::kAojAnalog;
}

ControlVerdict WhoOf(const ControlAsk& ask, const std::string& credentialUser, std::uint32_t checks) {
  if ((checks & kWho) == 0) return {};
  const Actor actor = ResolveActor(ask.user, credentialUser);
  if (!actor.ok) return StopWith(actor.lacksPrivilege ? ControlStop::NoPrivilege : ControlStop::NoUser, actor.reason);
  std::string reason;
  if (!ObjectInAreas(AreaKind(ask), ask.point, actor.areas('C'), 'C', reason))
    return StopWith(ControlStop::OutsideArea, reason);
  return {};
}

ControlVerdict LocalOf(const ControlAsk& ask) {
  std::string state;
  if (!LocalRemoteState(DeviceOfPoint(ask.point, ask.kind), state))
    return StopWith(ControlStop::Unreadable, "远方/就地状态不能读取，禁止操作！");
  if (IsLocalState(state)) return StopWith(ControlStop::Local, kLocalWords);
  return {};
}

ControlVerdict ManualValueOf(const ControlAsk& ask) {
  std::uint32_t status = 0;
  std::string reason;
  if (!ReadPointStatus(ask.point, ask.kind, status, reason)) return StopWith(ControlStop::Unreadable, reason);
  if (PT_IS_MAN_VAL(status)) return StopWith(ControlStop::ManualValue, kManualValueWords);
  return {};
}

ControlVerdict InterlockOf(const ControlAsk& ask, ControlFacts* facts) {
  // The model names interlocks for digital outputs only.
  if (IsAnalogKind(ask.kind)) return {};
  const Interlock interlock = CheckControlInterlock(ask.point, ask.value);
  if (facts != nullptr) facts->interlockScripts = interlock.scripts;
  if (!interlock.allows()) return StopWith(ControlStop::Interlocked, interlock.RefusalText());
  return {};
}

std::string SupervisorRightWords(const std::string& who) {
  char words[160];
  std::snprintf(words, sizeof words, kSupervisorRightFormat, who.c_str());
  return words;
}

ControlVerdict SupervisorOf(const ControlAsk& ask, const PathRow& row) {
  OutputFlag flag;
  if (!ReadControlFlag(ask.point, ask.kind, ask.value, flag))
    return StopWith(ControlStop::Unreadable, "控制参数不能读取，禁止操作！");
  if (!flag.supervisor) return {};
  if (!row.takesSupervisor && ask.supervisor.empty())
    return StopWith(ControlStop::NeedsSupervisor, kNoSupervisorPossibleWords);
  if (ask.supervisor.empty()) return StopWith(ControlStop::NeedsSupervisor, SupervisorRightWords("你"));
  if (!AccountHoldsOperator(ask.supervisor)) return StopWith(ControlStop::NeedsSupervisor, SupervisorRightWords(ask.supervisor));
  return {};
}

ControlVerdict TagsOf(const ControlAsk& ask) {
  if (ask.tagsConfirmed) return {};
  if (!TagQuestionFor(ask.point).empty()) return StopWith(ControlStop::Tagged, kTaggedWords);
  return {};
}

}  // namespace

bool PathChecks(ControlPath path, ControlStop stop) {
  if (stop == ControlStop::None) return false;
  if (stop == ControlStop::Unreadable) return true;  // whatever a path checks must be readable
  return (RowOf(path).checks & Bit(stop)) != 0;
}

bool PathTakesSupervisor(ControlPath path) { return RowOf(path).takesSupervisor; }

const char* PathName(ControlPath path) { return RowOf(path).name; }

ControlVerdict CheckControlAs(const ControlAsk& ask, const std::string& credentialUser, bool beforeQuestions,
                              ControlFacts* facts) {
  const PathRow& row = RowOf(ask.path);
  const auto checks = [&row](ControlStop stop) { return (row.checks & Bit(stop)) != 0; };
  ControlVerdict verdict = WhoOf(ask, credentialUser, row.checks);
  if (!verdict.allowed()) return verdict;
  if (checks(ControlStop::Local) && !(verdict = LocalOf(ask)).allowed()) return verdict;
  if (checks(ControlStop::ManualValue) && !(verdict = ManualValueOf(ask)).allowed()) return verdict;
  if (checks(ControlStop::Pending) && ControlPending(ask.point)) return StopWith(ControlStop::Pending, kPendingWords);
  if (checks(ControlStop::Interlocked) && !(verdict = InterlockOf(ask, facts)).allowed()) return verdict;
  // A supervisor's log-in and the tag question are answers the operator gives: asked last, and left
  // out before the questions, unless the path has no way to take a supervisor.
  const bool supervisorIsAnAnswer = row.takesSupervisor || !ask.supervisor.empty();
  if (checks(ControlStop::NeedsSupervisor) && !(beforeQuestions && supervisorIsAnAnswer) &&
      !(verdict = SupervisorOf(ask, row)).allowed())
    return verdict;
  if (checks(ControlStop::Tagged) && !beforeQuestions && !(verdict = TagsOf(ask)).allowed()) return verdict;
  return {};
}

ControlVerdict CheckControl(const ControlAsk& ask) { return CheckControlAs(ask, std::string(), false); }

ControlVerdict CheckControlBeforeQuestions(const ControlAsk& ask) { return CheckControlAs(ask, std::string(), true); }

ControlQuestions QuestionsFor(const ControlAsk& ask) {
  ControlQuestions questions;
  OutputFlag flag;
  if (ReadControlFlag(ask.point, ask.kind, ask.value, flag)) {
    questions.supervisor = flag.supervisor;
    questions.confirmation = flag.confirmation;
    questions.description = flag.description;
  }
  questions.tagQuestion = TagQuestionFor(ask.point);
  return questions;
}

}  // namespace fennick
