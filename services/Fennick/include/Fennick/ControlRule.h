// The one rule every control of the plant goes through: a discrete control, a set point, a
// raise/lower or a virtual point's write, whichever path sends it (the device window, the device
// control page, a menu, a hot link, the handle, a display script, a sequence, kvscada), again when
// the command service accepts it and again when it is carried out after the command delay.
//
// The states that stop a control:
//   NoUser / NoPrivilege  the acting user is not the logged-in (or proven) user, or lacks "operator"
//   OutsideArea           the point lies outside the user's control ('C') area, or the model lacks it
//   Local                 the device's local/remote point reads a state described as "就地"
//   ManualValue           the point's value was entered by hand (PT_MAN_VAL): for a discrete control
//                         the controlled digital point, for a set point or raise/lower the analog point
//   NeedsSupervisor       the output's control flag asks for a supervisor and none was taken
//   Pending               a control of the point was accepted and is not yet carried out or refused,
//                         in this process or any other of the installation
//   Interlocked           the control's interlock refuses (Fennick/ControlChecks.h)
//   Tagged                the device carries a tag and the path's tag question was not answered yes
//   Unreadable            the model or the real-time database cannot tell: a control nobody can
//                         check does not go
// Which of them a path checks is one table (ControlRule.cpp, PathChecks): every path checks every
// plant state; paths differ only in how they ask (a supervisor's log-in, a question) and show the
// answer. The rule itself logs nothing: whoever shows the refusal logs it, once.
//
// Texts are GBK.
#pragma once

#include <string>

namespace fennick {

enum class ControlPath {
  DeviceWindow,       // the device window's control dialog
  DeviceControlPage,  // the device control page
  Menu,               // the point menu's 遥控操作 and the output dialogs it opens
  HotLink,
  Handle,             // 遥控把手
  Script,             // a display script's yk / setvdval / set point
  Sequence,           // 序列遥控
  RaiseLower,         // 升降操作
  SetPoint,
  CommandTool,        // kvscada
  CommandService,     // the command service at acceptance, for a caller that named no path
  Carry,              // the command service when the control is carried out
};

enum class ControlKind { Discrete, SetPoint, RaiseLower, VirtualPoint };

enum class ControlStop {
  None,
  NoUser,
  NoPrivilege,
  OutsideArea,
  Local,            // 就地
  ManualValue,      // 人工置数
  NeedsSupervisor,  // 监护
  Pending,
  Interlocked,
  Tagged,           // tag question not answered yes
  Unreadable,
};

struct ControlAsk {
  std::string point;  // the digital point (discrete, virtual point) or the analog point (set point, raise/lower)
  ControlKind kind = ControlKind::Discrete;
  int value = 0;      // discrete and virtual point: the target state; set points carry their own value
  std::string user;
  std::string supervisor;  // the supervisor the path logged in; empty when it took none
  ControlPath path = ControlPath::CommandService;
  bool tagsConfirmed = false;  // the path asked the tag question and got yes
};

struct ControlVerdict {
  ControlStop stop = ControlStop::None;
  std::string words;  // the refusal as the operator reads it; empty when allowed
  bool allowed() const { return stop == ControlStop::None; }
};

// The rule: allowed, or the first state that stops the control with its words. The acting user is
// the workstation's logged-in user (a tool that proved an account asks CScdCsi::CheckControl).
ControlVerdict CheckControl(const ControlAsk& ask);

// The same without the stops an answer of the operator can lift (a supervisor's log-in on a path
// that can take one, the tag question): what a path asks first, so that a refusal that needs no
// answer comes before any question.
ControlVerdict CheckControlBeforeQuestions(const ControlAsk& ask);

// What a path must ask before it sends, read from the model and the tags now.
struct ControlQuestions {
  bool supervisor = false;    // the control flag asks for a supervisor (2)
  bool confirmation = false;  // the control flag asks for a confirmation (1)
  std::string description;    // the point's description, for the confirmation's words
  std::string tagQuestion;    // the tag question (Fennick/ControlChecks.h TagQuestionFor); empty when none
};
ControlQuestions QuestionsFor(const ControlAsk& ask);

// The table: whether a path checks a state.
bool PathChecks(ControlPath path, ControlStop stop);
// Whether a path can take a supervisor's log-in (else a supervised point is refused on it).
bool PathTakesSupervisor(ControlPath path);
const char* PathName(ControlPath path);

// The state description of the device's local/remote point at its present value ("远方", "就地"),
// empty when the device has none; false when the model or the value cannot be read.
bool LocalRemoteState(const std::string& deviceCode, std::string& state);
// The device a digital or analog point belongs to; empty when none.
std::string DeviceOfPoint(const std::string& pointCode, ControlKind kind);

// The words (GBK).
constexpr const char* kLocalWords = "处于就地控制状态，禁止操作！";
constexpr const char* kManualValueWords = "处于人工置数状态，禁止操作！";
constexpr const char* kSupervisorRightFormat = "对不起，%s没有遥控监督的权利";
constexpr const char* kNoSupervisorPossibleWords = "该点的控制需要监护，此途径不能监护，禁止操作！";
constexpr const char* kPendingWords = "该点有控制命令正在执行，禁止操作！";
constexpr const char* kTaggedWords = "设备挂有标志牌，未确认，禁止操作！";

}  // namespace fennick
