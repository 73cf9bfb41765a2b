// The command gate: user, privilege, area, interlock and tag checks at the moment of sending, the
// refusal shown and logged, and one log line per command let through.
#include "host/CommandGate.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <deque>
#include <mutex>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "Fennick/CommandLog.h"
#include "Fennick/ControlChecks.h"
#include "Fennick/ControlRule.h"
#include "Fennick/ScdCsi.h"
#include "Jonquel/Rbac.h"
#include "Jonquel/Workstation.h"
#include "Wardeck/RdbWriter.h"
#include "Yarrick/StationArea.h"
#include "afxdlg.h"
#include "host/DialogPlacement.h"
#include "host/DisplayHost.h"

namespace wardeck {
namespace host {

namespace {

std::mutex g_recentLock;
std::deque<std::string> g_recent;

void Record(const std::string& line) {
  kprintf(kWardeckLogModule, 0, 2, "%s", line.c_str());
  std::lock_guard<std::mutex> hold(g_recentLock);
  g_recent.push_back(line);
  while (g_recent.size() > 64) g_recent.pop_front();
}

std::string Objects(const GateRequest& request) {
  if (!request.object.empty()) return request.object;
  std::string text;
  for (const GateTarget& target : request.targets) {
    if (!text.empty()) text += ",";
    text += target.code;
  }
  return text.empty() ? "-" : text;
}

std::string Line(const GateRequest& request, const char* outcome, const std::string& reason) {
  std::string user = CurrentUser();
  std::string line = "操作命令 ";
  line += outcome;
  line += ": 用户=" + (user.empty() ? std::string("-") : user);
  line += " 路径=" + request.path;
  line += " 功能=" + request.function;
  line += " 表=" + (request.table.empty() ? std::string("-") : request.table);
  line += " 代码=" + Objects(request);
  line += " 值=" + (request.value.empty() ? std::string("-") : request.value);
  if (!reason.empty()) line += " 原因=" + reason;
  // The log takes one line per command.
  for (char& c : line) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return line;
}

// A box of the gate's own, beside the click; the answer.
int GateBox(const GateRequest& request, const std::string& text, UINT type) {
  CWnd* owner = request.owner;
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) owner = DisplayHost().HostWindow();
  const NextWindowBesideClick placed;
  if (owner != nullptr && owner->GetSafeHwnd() != nullptr) return owner->MessageBox(text.c_str(), "提示", type);
  return ::MessageBox(nullptr, text.c_str(), "提示", type);
}

void ShowRightsRefusal(const GateRequest& request) {
  if (request.show == GateShow::Quiet || request.rightsRefusal.empty()) return;
  GateBox(request, request.rightsRefusal, MB_OK);
}

// The command log's name of a control, as the command service logs the same control.
const char* CommandLogName(fennick::ControlKind kind) {
  switch (kind) {
    case fennick::ControlKind::Discrete: return "离散控制";
    case fennick::ControlKind::VirtualPoint: return "虚遥信设值";
    default: return "升降控制";
  }
}

fennick::ControlAsk AskOf(const GateRequest& request, const GateControl& control, const std::string& supervisor,
                          bool tagsConfirmed) {
  fennick::ControlAsk ask;
  ask.point = control.point;
  ask.kind = control.kind;
  ask.value = control.value;
  ask.user = CurrentUser();
  ask.supervisor = supervisor;
  ask.path = request.controlPath;
  ask.tagsConfirmed = tagsConfirmed;
  return ask;
}

// A control the rule refused: one gate line, one command-log line as the user's (as the command
// service writes a control it refuses), the words beside the click in the path's box (a quiet
// request shows nothing: its caller says it in its tip).
void RefuseControl(const GateRequest& request, const GateControl& control, const fennick::ControlVerdict& verdict,
                   GateResult& result, bool controlAsked = true) {
  result.verdict = verdict.stop == fennick::ControlStop::Interlocked ? GateVerdict::Interlocked
                   : verdict.stop == fennick::ControlStop::Tagged    ? GateVerdict::NotConfirmed
                                                                      : GateVerdict::ControlStopped;
  result.reason = verdict.words;
  Record(Line(request, "拒绝", verdict.words));
  const std::string value = control.kind == fennick::ControlKind::Discrete ||
                                    control.kind == fennick::ControlKind::VirtualPoint
                                ? std::to_string(control.value)
                                : request.value;
  // A dialog refused before it opened asked for no control yet: the gate's line alone tells it.
  if (controlAsked) {
    fennick::WriteCommandLog({"", CurrentUser(), CommandLogName(control.kind), control.point, value, "拒绝: " + verdict.words});
  }
  if (request.show != GateShow::Quiet) GateBox(request, control.point + " " + verdict.words, MB_OK | MB_ICONEXCLAMATION);
}

// The supervisor's log-in of a control whose point asks for one, on a path that can take it: false
// with the refusal shown and logged when nobody with the right logged in.
bool SupervisorTaken(const GateRequest& request, const GateControl& control, GateResult& result) {
  if (!result.supervisor.empty() || !fennick::PathTakesSupervisor(request.controlPath)) return true;
  if (!fennick::QuestionsFor(AskOf(request, control, std::string(), false)).supervisor) return true;
  char name[64] = {};
  char text[64] = {};
  int accepted = 0;
  if (request.show != GateShow::Quiet) {
    const NextWindowBesideClick placed;
    accepted = RBAC_SpecLogin("operator", name, text);
  }
  if (accepted != 0) {
    result.supervisor = name;
    return true;
  }
  char words[160];
  std::snprintf(words, sizeof words, fennick::kSupervisorRightFormat, text[0] != '\0' ? text : "你");
  RefuseControl(request, control, fennick::ControlVerdict{fennick::ControlStop::NeedsSupervisor, words}, result);
  return false;
}

// Every control of the request by the control rule: the states that need no answer, then the
// supervisor, then the rule again with the supervisor taken (a supervisor without the right is
// refused). False with the refusal shown and logged. The tags are asked afterwards.
bool ControlsAllowed(const GateRequest& request, GateResult& result) {
  for (const GateControl& control : request.controls) {
    fennick::ControlVerdict verdict =
        fennick::CheckControlBeforeQuestions(AskOf(request, control, result.supervisor, false));
    if (!verdict.allowed()) {
      RefuseControl(request, control, verdict, result);
      return false;
    }
    if (!SupervisorTaken(request, control, result)) return false;
    // The tags are the gate's next question: here they count as answered.
    verdict = fennick::CheckControl(AskOf(request, control, result.supervisor, true));
    if (!verdict.allowed()) {
      RefuseControl(request, control, verdict, result);
      return false;
    }
  }
  return true;
}

// The operator's answer to the tags on the devices of the request's controls; false when not given.
bool TagsConfirmed(const GateRequest& request, GateResult& result) {
  if (request.tagsAsked) return true;
  std::vector<std::string> asked;
  for (const GateControl& control : request.controls) {
    const std::string question = TagQuestion(control.point);
    if (question.empty() || std::find(asked.begin(), asked.end(), question) != asked.end()) continue;
    asked.push_back(question);
    if (request.show == GateShow::Quiet) {
      // Nobody can be asked: a tagged device is not controlled unasked.
      result.verdict = GateVerdict::NotConfirmed;
      result.reason = "设备挂有标志牌，未经确认";
      Record(Line(request, "拒绝", result.reason));
      return false;
    }
    if (GateBox(request, question, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK) {
      result.verdict = GateVerdict::NotConfirmed;
      result.reason = "挂牌设备的控制未经确认";
      LogCancelled(request, result.reason);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string TagQuestion(const std::string& point) { return fennick::TagQuestionFor(point); }

std::string CurrentUser() {
  char user[64] = {};
  if (RBAC_GetUserRoleDescription(user, nullptr, nullptr, nullptr) != 1) return std::string();
  return user;
}

bool AreaCovers(const char* code, int kind, const char* right, std::string& message) {
  const bool oneLetter = right != nullptr && right[0] != '\0' && right[1] == '\0';
  const yarrick::UserAreas areas = oneLetter ? yarrick::LoggedInUserAreas(right[0]) : yarrick::UserAreas();
  const std::string object = code != nullptr ? code : "";
  const yarrick::AreaCheck check = yarrick::CheckObjectArea(kind, object, areas);
  message = yarrick::RefusalDetail(kind, object, check);
  return check.covered();
}

std::string AreaRefusalText(int kind, const std::string& message) { return yarrick::RefusalText(kind, message); }

void ShowAreaRefusal(const std::string& text) {
  CWnd* host = DisplayHost().HostWindow();
  if (host != nullptr && host->GetSafeHwnd() != nullptr) {
    DisplayHost().ShowTipAt(text.c_str(), nullptr);
  } else {
    kprintf(kWardeckLogModule, 0, 2, "%s", text.c_str());
  }
}

GateResult Check(const GateRequest& request) {
  GateResult result;
  if (!request.operatorAction) {
    // Nobody acts, so nobody is shown the refusal: the log line tells it.
    result.verdict = GateVerdict::NoOperatorAction;
    result.reason = "没有操作员操作 (no operator)";
    Record(Line(request, "拒绝", result.reason));
    return result;
  }
  jonquel::WorkstationLogin login;
  if (CurrentUser().empty() || (jonquel::ReadWorkstation(login) && login.locked)) {
    result.verdict = GateVerdict::NoUser;
    result.reason = "没有用户登录";
  } else if (!request.privilege.empty() && !jonquel::HoldsPrivilege(request.privilege.c_str())) {
    result.verdict = GateVerdict::NoPrivilege;
    result.reason = "没有" + request.privilege + "权限";
  }
  if (!result.reason.empty()) {
    Record(Line(request, "拒绝", result.reason));
    ShowRightsRefusal(request);
    return result;
  }
  for (const GateTarget& target : request.targets) {
    std::string message;
    const char right[2] = {target.right, '\0'};
    if (!AreaCovers(target.code.c_str(), target.kind, right, message)) {
      result.verdict = GateVerdict::OutsideArea;
      result.reason = AreaRefusalText(target.kind, message);
      Record(Line(request, "拒绝", result.reason));
      if (request.show != GateShow::Quiet) ShowAreaRefusal(result.reason);
      return result;
    }
  }
  if (!ControlsAllowed(request, result) || !TagsConfirmed(request, result)) return result;
  result.verdict = GateVerdict::Allowed;
  result.reason.clear();
  return result;
}

GateResult CheckControl(const GateRequest& request, const GateControl& control, const std::string& supervisor) {
  GateRequest one = request;
  one.controls = {control};
  GateResult result;
  result.supervisor = supervisor;
  if (!ControlsAllowed(one, result) || !TagsConfirmed(one, result)) return result;
  result.verdict = GateVerdict::Allowed;
  result.reason.clear();
  return result;
}

bool ControlMayOpen(const GateRequest& request, const std::string& point, fennick::ControlKind kind) {
  const GateControl control{point, 0, kind};
  const fennick::ControlVerdict verdict = fennick::CheckControlBeforeQuestions(AskOf(request, control, "", false));
  switch (verdict.stop) {
    case fennick::ControlStop::Local:
    case fennick::ControlStop::ManualValue:
    case fennick::ControlStop::Pending:
    case fennick::ControlStop::Unreadable: {
      GateResult result;
      RefuseControl(request, control, verdict, result, false);
      return false;
    }
    default:
      // Who may act is the path's own check; the interlock and the rest depend on the value chosen.
      return true;
  }
}

void LogSent(const GateRequest& request) { Record(Line(request, "发送", std::string())); }

void LogOpened(const GateRequest& request) { Record(Line(request, "打开", std::string())); }

void LogRefused(const GateRequest& request, const std::string& reason) { Record(Line(request, "拒绝", reason)); }

void LogCancelled(const GateRequest& request, const std::string& reason) { Record(Line(request, "取消", reason)); }

namespace {

// What the command service said of a command it refused at once: logged as the refusal, with its
// words, and said beside the click (the path's box, or the tip for a quiet request).
void SayServiceRefusal(const GateRequest& request, const std::string& object, std::string words) {
  if (words.empty()) words = "SCADA命令服务拒绝";
  LogRefused(request, words);
  const std::string text = (object.empty() ? std::string() : object + " ") + words;
  if (request.show == GateShow::Quiet) {
    if (DisplayHost().HostWindow() != nullptr) DisplayHost().ShowTipAt(text.c_str(), nullptr);
  } else {
    GateBox(request, text, MB_OK | MB_ICONEXCLAMATION);
  }
}

}  // namespace

bool Send(const GateRequest& request, const std::function<int(CScdCsi&, const char* user)>& send) {
  CScdCsi* csi = DisplayHost().CommandService();
  if (csi == nullptr) {
    LogRefused(request, "没有SCADA命令接口");
    return false;
  }
  if (!Check(request).allowed()) return false;
  const std::string user = CurrentUser();
  fennick::TakeRefusalWords();
  if (send(*csi, user.c_str()) == 0) {
    SayServiceRefusal(request, Objects(request), fennick::TakeRefusalWords());
    return false;
  }
  LogSent(request);
  return true;
}

bool SendControl(const GateRequest& request, const GateResult& checked, int type, float amount) {
  CScdCsi* csi = DisplayHost().CommandService();
  if (csi == nullptr || request.controls.empty()) {
    LogRefused(request, "没有SCADA命令接口");
    return false;
  }
  const GateControl& control = request.controls.front();
  // The gate asked the tags (or the path did), and the supervisor is the one it took.
  const fennick::ControlAsk ask = AskOf(request, control, checked.supervisor, true);
  fennick::TakeRefusalWords();
  std::string words;
  int accepted = 0;
  switch (control.kind) {
    case fennick::ControlKind::Discrete: accepted = csi->DiscreteControl(ask, type); break;
    case fennick::ControlKind::VirtualPoint: accepted = csi->VirtualPointWrite(ask, &words); break;
    default: accepted = csi->TapControl(ask, type, amount); break;
  }
  if (accepted == 0) {
    if (words.empty()) words = fennick::TakeRefusalWords();
    SayServiceRefusal(request, control.point, words);
    return false;
  }
  LogSent(request);
  return true;
}

bool SendStationCommand(const std::string& path, const std::string& station, int operation,
                        const std::string& rightsRefusal, int* result) {
  GateRequest request;
  request.path = path;
  request.function = "SubstControl";
  request.value = std::to_string(operation);
  request.object = station;
  request.targets.push_back(GateTarget{station, kAojStation, yarrick::kStationRight});
  request.rightsRefusal = rightsRefusal;
  request.operatorAction = true;
  CScdCsi* csi = DisplayHost().CommandService();
  if (csi == nullptr) {
    LogRefused(request, "没有SCADA命令接口");
    return false;
  }
  if (!Check(request).allowed()) return false;
  std::string why;
  const int answer = csi->SubstControl(CurrentUser().c_str(), station.c_str(), operation, &why);
  // A command the service refused at once is logged as refused, with its words, not as sent.
  if (answer != 0) {
    LogSent(request);
  } else {
    LogRefused(request, why.empty() ? std::string("SCADA命令服务拒绝") : why);
  }
  if (result != nullptr) *result = answer;
  // What was done is said where the operator clicked: the command went out, or the command
  // service refused it at once, and why.
  const char* what = operation == 1 ? "遥信停闪" : operation == 20 ? "抑制告警" : operation == 21 ? "解除抑制告警" : "操作";
  const std::string name = station == "SYSSTATION" ? std::string("全部厂站") : "厂站" + station;
  std::string text = name + "的" + what + (answer != 0 ? "命令已发出" : "命令被拒绝，未执行");
  if (!why.empty()) text += "：" + why;
  if (DisplayHost().HostWindow() != nullptr) DisplayHost().ShowTipAt(text.c_str(), nullptr);
  return true;
}

bool ReachesPlant(const char* table) { return CRdbWriter::ReachesFrontEnd(table); }

bool SendPlantWrite(const GateRequest& request, const char* code, float value) {
  CScdCsi* csi = DisplayHost().CommandService();
  if (csi == nullptr || code == nullptr) {
    LogRefused(request, "没有SCADA命令接口");
    return false;
  }
  // Cut toward zero; what no int holds is refused by the service as out of range.
  const int integer = std::isfinite(value) && std::fabs(value) < 1e6f ? static_cast<int>(value) : -1;
  GateRequest write = request;
  write.controls = {GateControl{code, integer, fennick::ControlKind::VirtualPoint}};
  const GateResult checked = Check(write);
  if (!checked.allowed()) return false;
  return SendControl(write, checked, 5);
}

std::vector<std::string> RecentLines() {
  std::lock_guard<std::mutex> hold(g_recentLock);
  return std::vector<std::string>(g_recent.begin(), g_recent.end());
}

void ClearRecentLines() {
  std::lock_guard<std::mutex> hold(g_recentLock);
  g_recent.clear();
}

}  // namespace host
}  // namespace wardeck
