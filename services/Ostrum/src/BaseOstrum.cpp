// The base dialog: targeting, the check before sending, the wait for the reply and the control
// state word; and the command interface and state word every dialog of the process shares.
#include "Ostrum/BaseOstrum.h"

#include <atomic>
#include <cstdio>

#include "Cadwin.h"
#include "Fennick/CommandLog.h"
#include "Fennick/ControlChecks.h"
#include "Internal.h"
#include "Jonquel/Rbac.h"
#include "Ostrum/Ids.h"
#include "afxcontrols.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/wnd/message_clock.h"

// Carries a command from the choice of a target to its end, for every dialog built on this base.
// SetPara accepts a target, ControlMayGo runs the checks and questions for a control, Send marks
// the dialog as waiting and issues the command, and EndWait closes the wait on a reply, a refusal
// or a time-out. The command interface, the control state word and the doors are shared by the
// whole process, so a dialog takes back only the state value it wrote itself. One dialog has at
// most one command waiting.
IMPLEMENT_DYNAMIC(CBaseOstrum, CDialog)

namespace {

// Atomic covers the two pointers only; the state word itself is a plain int owned by whoever
// passed it to SetSysCtrlPara.
std::atomic<CScdCsi*> g_commandInterface{nullptr};
std::atomic<int*> g_controlState{nullptr};
// Installed once by the program's main frame on its thread, read by the dialogs on the same thread.
ostrum::CommandDoors g_doors;

}  // namespace

// A null argument leaves the earlier pointer in place, so either one can be replaced alone;
// ClearSysCtrlPara is what empties both.
void SetSysCtrlPara(CScdCsi* commandInterface, int* controlState) {
  if (commandInterface != nullptr) g_commandInterface = commandInterface;
  if (controlState != nullptr) g_controlState = controlState;
}

namespace ostrum {

CScdCsi* CommandInterface() { return g_commandInterface; }
int* ControlState() { return g_controlState; }
void ClearSysCtrlPara() {
  g_commandInterface = nullptr;
  g_controlState = nullptr;
}

void SetCommandDoors(const CommandDoors& doors) { g_doors = doors; }

// Read from the ini file at each call, so an edited value counts from the next command on. The
// seconds are held between 1 and 600: a missing entry gives 30000 ms, 0 gives 1000 ms and 900
// gives 600000 ms.
std::uint64_t ReplyTimeoutMs() {
  std::string ini = compat::KvPath("cfg\\ostrum.ini");
  int seconds = static_cast<int>(GetPrivateProfileInt("控制", "返校超时秒", 30, ini.c_str()));
  if (seconds < 1) seconds = 1;
  if (seconds > 600) seconds = 600;
  return static_cast<std::uint64_t>(seconds) * 1000;
}

}  // namespace ostrum

CBaseOstrum::CBaseOstrum(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// A dialog destroyed while waiting must leave the waiting list, or a later reply would be
// delivered to a dead object. EndWait is not used here because it would call the virtual
// OnWaitEnded, whose overrides no longer exist at this point.
CBaseOstrum::~CBaseOstrum() {
  if (waiting_) {
    ostrum::RemoveWaiting(this);
    int* state = ostrum::ControlState();
    if (state != nullptr && stateWritten_ != 0 && *state == stateWritten_) *state = OSTRUM_STATE_IDLE;
  }
}

bool CBaseOstrum::Alive() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

std::string CBaseOstrum::UserName() {
  char user[32] = {};
  if (RBAC_GetUserRoleDescription(user, nullptr, nullptr, nullptr) != 1) return std::string();
  return user;
}

bool CBaseOstrum::Accepts(const std::string& point, const std::string&, std::string& why) {
  // A code of 23 bytes passes and one of 24 is refused, which leaves room for the closing NUL in a
  // 24-byte field.
  if (point.empty() || point.size() >= 24) {
    why = "没有选择对象，或对象代码过长！";
    return false;
  }
  // Tells a model that could not be read from a point that is not in it; both refuse the target,
  // but the operator sees a different reason.
  bool unreachable = false;
  if (!ostrum::InModel(Kind(), point, &unreachable)) {
    why = unreachable ? std::string(ostrum::kModelUnreachable) + "不能读取对象" + point + "，控制不执行！"
                      : "对象" + point + "在模型中不存在，或不能用此对话框操作！";
    return false;
  }
  return true;
}

// Returns 1 when the target is taken. A refusal leaves the previous point and device stored but
// m_bReady at 0, and while a command waits the target cannot change.
BYTE CBaseOstrum::SetPara(const char* point, const char* device) {
  m_bReady = 0;
  if (!Alive() || waiting_) return 0;
  std::string p = point != nullptr ? point : "";
  std::string d = device != nullptr ? device : "";
  std::string why;
  if (!Accepts(p, d, why)) {
    ShowStatus(why);
    kprintf(0, 0, 0, "Ostrum: dialog %u refuses point [%s] device [%s]", m_nIDHelp, p.c_str(), d.c_str());
    return 0;
  }
  point_ = p;
  device_ = d;
  // A supervisor belongs to one target and must not carry over to the next.
  supervisor_.clear();
  ShowStatus("");
  OnPrepared();
  m_bReady = 1;
  return 1;
}

void CBaseOstrum::TimerProc() {
  if (!Alive()) {
    // Nothing is shown any more: a wait left behind must not hold the control state.
    if (waiting_) EndWait("", false, false);
    return;
  }
  ostrum::PumpReplies();
}

// Returns true only when the command was accepted for sending; its result comes later through
// OnWaitEnded. The right is checked here even if ControlMayGo has already done so, since not every
// command passes through that method.
bool CBaseOstrum::Send(ostrum::PointKind areaKind, char right, const std::string& code, std::uint16_t commandType,
                       const std::string& object, const std::function<int(CScdCsi&, const char*)>& send) {
  if (!Alive()) return false;
  if (waiting_) {
    ShowStatus("上一个命令尚未返校，请稍候！");
    return false;
  }
  CScdCsi* csi = ostrum::CommandInterface();
  if (csi == nullptr) {
    ShowStatus("控制对话框没有初始化");
    return false;
  }
  std::string why;
  if (!ostrum::CheckOperatorAndArea(areaKind, code, right, why)) {
    ShowStatus(why);
    LogRefusal(commandType, object, "", why);
    return false;
  }
  std::string user = UserName();
  waiting_ = true;
  waitedType_ = commandType;
  waitedObject_ = object;
  deadline_ = compat::MessageClockNow() + ostrum::ReplyTimeoutMs();
  // Remembered so that EndWait and the destructor can recognise this dialog's own value in the
  // shared word; 0 means the dialog writes no state.
  stateWritten_ = StateValue();
  int* state = ostrum::ControlState();
  if (state != nullptr && stateWritten_ != 0) *state = stateWritten_;
  EnableItem(IDC_OSTRUM_EXECUTE, false);
  ShowStatus(supervisor_.empty() ? "命令已发出，等待返校..." : "命令已发出(监护人: " + supervisor_ + ")，等待返校...");
  // The dialog must be listed before the command goes, so that an answer pumped right after the
  // send finds it.
  ostrum::AddWaiting(this);
  kprintf(0, 0, 0, "Ostrum: %s sends command %u on %s%s%s", user.c_str(), commandType, object.c_str(),
          supervisor_.empty() ? "" : ", supervised by ", supervisor_.c_str());
  int sent = send(*csi, user.c_str());
  // A refusal is answered at once: take it now, so it shows in place of "waiting".
  if (sent == 0) ostrum::PumpReplies();
  // If the pump delivered the refusal, the wait is already over and its text stays; this covers a
  // refusal that brought no reply.
  if (sent == 0 && waiting_) EndWait("命令未被接受！", true, false);
  return sent != 0;
}

// Asks everything that must be settled before a control, in a fixed order: right and area, the
// rules that need no answer, confirmation, supervisor, tags, then the full rules. Nothing is sent
// here; on true, ask holds the completed request. Any refusal or cancelled question ends it with a
// status text and a log entry.
bool CBaseOstrum::ControlMayGo(ostrum::PointKind areaKind, const std::string& code, fennick::ControlKind kind,
                               int value, fennick::ControlAsk& ask) {
  if (!Alive()) return false;
  // The dialog's own control still waits: nothing is asked or sent (Send says the same).
  if (waiting_) {
    ShowStatus("上一个命令尚未返校，请稍候！");
    return false;
  }
  CScdCsi* csi = ostrum::CommandInterface();
  if (csi == nullptr) {
    ShowStatus("控制对话框没有初始化");
    return false;
  }
  std::string why;
  const bool discrete = kind == fennick::ControlKind::Discrete;
  const std::uint16_t command = discrete ? SCD_DISCRETE : SCD_TAP;
  // A discrete control of 1 is logged with the value "1"; a raise or lower is logged with an empty
  // value.
  const std::string shown = discrete ? std::to_string(value) : std::string();
  if (!ostrum::CheckOperatorAndArea(areaKind, code, 'C', why)) {
    ShowStatus(why);
    LogRefusal(command, code, shown, why);
    return false;
  }
  ask = fennick::ControlAsk();
  ask.point = code;
  ask.kind = kind;
  ask.value = discrete ? value : 0;
  ask.user = UserName();
  ask.supervisor = supervisor_;
  ask.path = controlPath_;
  // A refusal of the rule is the user's control refused: in the command log as the command service
  // writes one, and in the program's log through its door.
  const auto refused = [&](const fennick::ControlVerdict& verdict) {
    ShowStatus(verdict.words);
    fennick::WriteCommandLog({"", ask.user, discrete ? "离散控制" : "升降控制", code, shown, "拒绝: " + verdict.words});
    LogRefusal(command, code, shown, verdict.words);
    return false;
  };
  fennick::ControlVerdict verdict = fennick::CheckControlBeforeQuestions(ask);
  if (!verdict.allowed()) return refused(verdict);
  const fennick::ControlQuestions questions = fennick::QuestionsFor(ask);
  if (AsksConfirmation() && questions.confirmation) {
    const std::string text = "请您确认是否要对“" + questions.description + "”进行控制？";
    if (!AskSafety(text, "控制确认")) {
      ShowStatus("控制未经确认，已取消！");
      LogCancelled(command, code, shown, "控制未经确认");
      return false;
    }
  }
  // The login appears only when the point needs a supervisor, none is named yet and this control
  // path accepts one.
  if (questions.supervisor && ask.supervisor.empty() && fennick::PathTakesSupervisor(controlPath_)) {
    char name[64] = {};
    char text[64] = {};
    if (RBAC_SpecLogin("operator", name, text) == 0) {
      char words[160];
      std::snprintf(words, sizeof words, fennick::kSupervisorRightFormat, text[0] != '\0' ? text : "你");
      return refused(fennick::ControlVerdict{fennick::ControlStop::NeedsSupervisor, words});
    }
    ask.supervisor = name;
    // Kept in the dialog as well as in the request, because Send names the supervisor in its
    // status and log line.
    supervisor_ = name;
  }
  if (!questions.tagQuestion.empty() && !AskSafety(questions.tagQuestion, "标志牌提示")) {
    ShowStatus("设备挂有标志牌，控制已取消！");
    LogCancelled(command, code, shown, ostrum::kTagNotConfirmed);
    return false;
  }
  // Also set when there was no tag question. The full check follows the answers because only now
  // are the supervisor and the tag confirmation filled in.
  ask.tagsConfirmed = true;
  verdict = fennick::CheckControl(ask);
  if (!verdict.allowed()) return refused(verdict);
  return true;
}

void CBaseOstrum::LogRefusal(std::uint16_t commandType, const std::string& object, const std::string& value,
                             const std::string& reason) const {
  LogUnsent(g_doors.logRefusal, "refused", commandType, object, value, reason);
}

void CBaseOstrum::LogCancelled(std::uint16_t commandType, const std::string& object, const std::string& value,
                               const std::string& reason) const {
  LogUnsent(g_doors.logCancelled, "did not confirm", commandType, object, value, reason);
}

// An installed door takes the entry in place of the program log line, not in addition to it.
// Without a window the title is empty.
void CBaseOstrum::LogUnsent(const ostrum::CommandLogDoor& door, const char* what, std::uint16_t commandType,
                            const std::string& object, const std::string& value, const std::string& reason) const {
  char title[128] = {};
  if (Alive()) ::GetWindowText(m_hWnd, title, sizeof title);
  if (door) {
    door(title, commandType, object, value, reason);
    return;
  }
  kprintf(0, 0, 0, "Ostrum: %s %s command %u of %s on %s: %s", UserName().c_str(), what, commandType, title,
          object.c_str(), reason.c_str());
}

bool CBaseOstrum::AskSafety(const std::string& text, const std::string& caption) {
  if (g_doors.ask) return g_doors.ask(this, text, caption);
  // Cancel is the default button, so pressing Enter by habit does not confirm; any result other
  // than OK counts as no.
  return MessageBox(text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDOK;
}

void CBaseOstrum::DeliverReply(const SCADA_GENERAL_REPLY& reply) {
  std::string text = gbk::FieldText(reply.text, sizeof reply.text);
  bool success = reply.result == 1;
  std::string shown = success ? "执行成功" : "执行失败";
  // A reply text equal to the standard wording is not repeated; any other text is appended after
  // the colon.
  if (!text.empty() && text != shown) shown += "：" + text;
  EndWait(shown, true, success);
}

void CBaseOstrum::DeliverTimeout() { EndWait("返校超时，命令结果未知！", false, false); }

// The common end of every wait; a second call does nothing, so a late reply cannot overwrite the
// outcome.
void CBaseOstrum::EndWait(const std::string& text, bool replied, bool success) {
  if (!waiting_) return;
  waiting_ = false;
  ostrum::RemoveWaiting(this);
  int* state = ostrum::ControlState();
  // If another dialog has written a different value since, that value stays.
  if (state != nullptr && stateWritten_ != 0 && *state == stateWritten_) *state = OSTRUM_STATE_IDLE;
  stateWritten_ = 0;
  if (!Alive()) return;
  EnableItem(IDC_OSTRUM_EXECUTE, true);
  ShowStatus(text);
  kprintf(0, 0, 0, "Ostrum: command %u on %s: %s", waitedType_, waitedObject_.c_str(), text.c_str());
  // Comes last, when waiting_ is already false and the button enabled, so an override can send the
  // next command from here. It is not called once the window is gone.
  OnWaitEnded(replied, success);
}

std::string CBaseOstrum::StatusText() const { return ItemText(IDC_OSTRUM_STATUS); }

void CBaseOstrum::ShowStatus(const std::string& text) { SetItemText(IDC_OSTRUM_STATUS, text); }

std::string CBaseOstrum::ItemText(int id) const {
  if (!Alive()) return std::string();
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (item == nullptr) return std::string();
  // One byte more than the text length, for the closing NUL.
  std::vector<char> buffer(static_cast<size_t>(::GetWindowTextLength(item)) + 1, '\0');
  ::GetWindowText(item, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

void CBaseOstrum::SetItemText(int id, const std::string& text) {
  if (Alive()) ::SetDlgItemText(m_hWnd, id, text.c_str());
}

void CBaseOstrum::EnableItem(int id, bool enable) {
  if (!Alive()) return;
  HWND item = ::GetDlgItem(m_hWnd, id);
  // Templates differ in their controls, so an absent one is passed over.
  if (item != nullptr) ::EnableWindow(item, enable ? TRUE : FALSE);
}

void CBaseOstrum::ShowItem(int id, bool show) {
  if (!Alive()) return;
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (item != nullptr) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

bool CBaseOstrum::IsChecked(int id) const {
  return Alive() && ::SendDlgItemMessage(m_hWnd, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CBaseOstrum::SetChecked(int id, bool checked) {
  if (Alive()) ::SendDlgItemMessage(m_hWnd, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

BOOL CBaseOstrum::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

BOOL CBaseOstrum::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  // BN_CLICKED is 0, which a menu command also carries in the high word; a non-zero lParam shows
  // that a control sent it. OK and Cancel go on to CDialog, which closes the dialog.
  if (HIWORD(wParam) == BN_CLICKED && id != IDOK && id != IDCANCEL && lParam != 0) {
    if (Alive()) OnButton(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CBaseOstrum::OnOK() { CDialog::OnOK(); }
