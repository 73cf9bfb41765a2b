// CBaseOstrum: the one base of the control dialogs. A dialog is created modeless from its own
// template (CDialog::Create with its IDD_OSTRUM_ number), given its point with SetPara, and shown
// by the caller. When the operator executes, the dialog checks the logged-in user's privilege
// "operator" and area of jurisdiction for the point itself (a refusal is shown in the dialog and
// logged, and nothing is sent), writes its value into the control-state word, sends the command
// through the command interface (Fennick checks again) and waits for the reply. The main frame
// calls TimerProc of the dialog the control state names each second; any dialog's TimerProc hands
// every reply that came to the dialog that waits for it, so replies are never lost to the wrong
// dialog. A reply ends the wait, is shown, and the control state goes back to 0; so does a reply
// that does not come in time (KVROOT/cfg/ostrum.ini [控制] 返校超时秒, default 30 s).
//
// A dialog whose window is gone (its parent display closed) does nothing: SetPara returns 0 and
// execute sends nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Fennick/ControlRule.h"
#include "Fennick/ScdCsi.h"
#include "afxdlg.h"

// Values of the control-state word, as the main frame's one-second poll reads them.
enum OstrumControlState : int {
  OSTRUM_STATE_IDLE = 0,            // the watch dialog (slot 5) polls
  OSTRUM_STATE_REMOTE = 1,          // CMMIYKDlg, slot 3
  OSTRUM_STATE_RAISE_LOWER = 2,     // CMMIYTDlg, slot 8
  OSTRUM_STATE_PROTECTION = 5,      // slots 12 to 14
  OSTRUM_STATE_DIGITAL_OUTPUT = 6,  // CMMIYKDODlg, slot 17
  OSTRUM_STATE_SET_POINT = 7,       // CMMIYTAODlg, slot 18
  OSTRUM_STATE_MANUAL_SET = 9,      // CMMIRGZWDlg, slot 19
};

// Hands the command interface and the control-state word to every dialog of the process. A NULL
// argument keeps what an earlier call gave: a call with neither changes nothing (so a caller that
// passes nothing never cuts the dialogs off from the interface the main frame gave).
void SetSysCtrlPara(CScdCsi* commandInterface, int* controlState);

namespace ostrum {
CScdCsi* CommandInterface();
int* ControlState();
// Forgets both (a main frame that goes away; tests).
void ClearSysCtrlPara();

// What the model holds a code as; the area checks use the same kinds.
// Station: every digital point of a station, checked by Yarrick's station check for its one letter.
enum class PointKind { None, Analog, AnalogOutput, Digital, DigitalOutput, Device, Station };
// The check a dialog makes before it sends: the logged-in user holds "operator" and an area for
// the right letter that covers the object's area value in the model (for None, some area for the
// letter). False with the refusal text (GBK) the dialog shows.
bool CheckOperatorAndArea(PointKind kind, const std::string& code, char right, std::string& why);

// What the program around the dialogs makes of a refusal and of a safety question, so that the
// dialogs' commands are logged and asked as the program's other paths are. Without a program
// (a tool, a test), a refusal goes to the process log and a question is the dialog's own box.
// A line of a command a dialog (its title) did not send: the command type, the point or device,
// the value as text (may be empty), why. The logged-in user is the one who asked.
using CommandLogDoor = std::function<void(const std::string& dialog, std::uint16_t commandType,
                                          const std::string& object, const std::string& value,
                                          const std::string& reason)>;
struct CommandDoors {
  // A command the dialog refused before sending.
  CommandLogDoor logRefusal;
  // A command left unsent because the operator answered no to its safety question (a tag).
  CommandLogDoor logCancelled;
  // A safety question (a tag, a setting to confirm) owned by the dialog; true only for OK. Its
  // default answer sends nothing.
  std::function<bool(CWnd* owner, const std::string& text, const std::string& caption)> ask;
};
// Installs the doors (empty members: the defaults above).
void SetCommandDoors(const CommandDoors& doors);
// Why a command whose tag question the operator answered no was not sent (the gate's words).
constexpr const char* kTagNotConfirmed = "挂牌设备的控制未经确认";
}  // namespace ostrum

class CBaseOstrum : public CDialog {
  DECLARE_DYNAMIC(CBaseOstrum)

 public:
  CBaseOstrum(UINT templateId, CWnd* parent);
  ~CBaseOstrum() override;

  // Targets the dialog at a point (and its device). 0, with the ready flag 0, when the window is
  // gone, a command still waits, or the model does not hold the point as this dialog's kind.
  virtual BYTE SetPara(const char* point, const char* device);
  // The periodic entry: takes the replies that came, ends a wait that timed out.
  virtual void TimerProc();

  // The path a control of this dialog takes, as the control rule's table names it: the opener (a
  // menu, the device window) says which it is.
  void SetControlPath(fennick::ControlPath path) { controlPath_ = path; }
  fennick::ControlPath ControlPathOf() const { return controlPath_; }

  // True while a command of this dialog waits for its reply.
  bool IsWaiting() const { return waiting_; }
  const std::string& PointCode() const { return point_; }
  const std::string& DeviceCode() const { return device_; }
  // The text of the outcome line.
  std::string StatusText() const;

  BYTE m_bReady = 0;  // set by a successful SetPara; the callers read it before they show the dialog

  // For the reply routing (Replies.cpp): what this dialog waits for, and the delivery.
  std::uint16_t WaitedType() const { return waitedType_; }
  const std::string& WaitedObject() const { return waitedObject_; }
  void DeliverReply(const SCADA_GENERAL_REPLY& reply);
  void DeliverTimeout();
  bool TimedOut(std::uint64_t now) const { return waiting_ && now >= deadline_; }

 protected:
  // The model kind SetPara accepts; None accepts any non-empty point.
  virtual ostrum::PointKind Kind() const { return ostrum::PointKind::None; }
  // The control-state value a command of this dialog waits under (0: the watch's poll).
  virtual int StateValue() const { return OSTRUM_STATE_IDLE; }
  // Whether SetPara takes this point and device; why (GBK) when not. Defaults to Kind().
  virtual bool Accepts(const std::string& point, const std::string& device, std::string& why);
  // After SetPara took the point: fill the controls.
  virtual void OnPrepared() {}
  // A button of the dialog's own was pressed (not OK or Cancel).
  virtual void OnButton(UINT) {}
  // The wait ended: replied (success or not) or timed out. The base has shown the text already.
  virtual void OnWaitEnded(bool /*replied*/, bool /*success*/) {}

  bool Alive() const;
  // Checks the user and the area (kind, right letter "S", "C" or "M") for code, then sends with
  // the logged-in user's name. The wait is for a reply of commandType about object. False when
  // refused (shown and logged) or when the interface is missing; the wait then does not start.
  bool Send(ostrum::PointKind areaKind, char right, const std::string& code, std::uint16_t commandType,
            const std::string& object, const std::function<int(CScdCsi&, const char* user)>& send);
  // What a control of code must pass before it is sent, beside Send's own check: the user and the
  // area, then the control rule (Fennick/ControlRule.h) as this dialog's path: first the states that
  // need no answer (就地, a manual value, a control pending, the interlock; a refusal is shown and
  // logged as the user's), then the point's confirmation where the dialog asks it itself
  // (AsksConfirmation), a supervisor's log-in where the point asks for one and the opener took none,
  // then a question about the tags hung on the point's device, then the rule again with the answers.
  // value: the state of a discrete control, -1 for an analog one. False when it may not go (said in
  // the status line); true with ask, what the control is sent as (CScdCsi's ask calls).
  bool ControlMayGo(ostrum::PointKind areaKind, const std::string& code, fennick::ControlKind kind, int value,
                    fennick::ControlAsk& ask);
  // Whether the dialog asks the point's confirmation itself before each control (the sequence does;
  // the other dialogs' openers asked before they opened).
  virtual bool AsksConfirmation() const { return false; }
  // Logs a refusal of a command of this dialog through the program's door (once per refusal).
  void LogRefusal(std::uint16_t commandType, const std::string& object, const std::string& value,
                  const std::string& reason) const;
  // Logs a command left unsent because the operator answered no to its safety question.
  void LogCancelled(std::uint16_t commandType, const std::string& object, const std::string& value,
                    const std::string& reason) const;
  // Asks a safety question through the program's door: OK and Cancel, Cancel the default. True for OK.
  bool AskSafety(const std::string& text, const std::string& caption);
  void ShowStatus(const std::string& text);
  std::string ItemText(int id) const;
  void SetItemText(int id, const std::string& text);
  void EnableItem(int id, bool enable);
  void ShowItem(int id, bool show);
  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);
  // The logged-in user's name (empty when nobody is logged in).
  static std::string UserName();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  std::string point_, device_;
  std::string supervisor_;  // who supervised the command, when a supervisor was asked for
  fennick::ControlPath controlPath_ = fennick::ControlPath::Menu;

 private:
  void EndWait(const std::string& text, bool replied, bool success);
  // A command not sent, through its door, or the process log (what: "refused", "did not confirm").
  void LogUnsent(const ostrum::CommandLogDoor& door, const char* what, std::uint16_t commandType,
                 const std::string& object, const std::string& value, const std::string& reason) const;

  bool waiting_ = false;
  std::uint16_t waitedType_ = 0;
  std::string waitedObject_;
  std::uint64_t deadline_ = 0;
  int stateWritten_ = 0;
};

// One entry of the sequence-control list.
#pragma pack(push, 1)
struct YKOBJNAME {
  char code[24];      // point code, NUL-terminated
  std::uint8_t flag;  // the state to command: 0 or 1
};
#pragma pack(pop)
static_assert(sizeof(YKOBJNAME) == 25, "YKOBJNAME is 25 bytes");
