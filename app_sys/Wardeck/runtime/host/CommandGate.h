// The gate every plant-changing path of the runtime passes before it sends: display-window menus,
// pick modes and hot links, the display script library and the device window. It checks, at the
// moment of sending, that a user is logged in and holds the privilege (normally "operator"), that
// the user's area of jurisdiction covers every point or device the command acts on, that a
// control's interlock lets it through, and asks the operator about the tags on a controlled
// device. Every control (discrete, set point, raise/lower, virtual point) is put to the one control
// rule (Fennick/ControlRule.h: 就地, a manual value, a supervisor, a control pending, the interlock,
// the tags), the path naming itself so that the rule knows how it can ask. A refusal sends nothing:
// it is shown (the path's own box for rights and the rule's states, the message tip for areas) and
// gives one log line; a command let through gives one log line when it is sent (or its dialog
// opened), and one the command service refuses at once a refusal line with its words instead. The
// control dialogs put their controls to the same rule when they send.
//
// Menu enabling elsewhere is a convenience only; this is the check that counts. Fennick checks
// again on its side, and the control dialogs again when they send.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Fennick/ControlRule.h"
#include "Yarrick/AreaCheck.h"

class CScdCsi;
class CWnd;

namespace wardeck {
namespace host {

// Area-of-jurisdiction kinds: which model table holds the code and its area (Yarrick's table).
using yarrick::AojKind;
using yarrick::kAojAnalog;
using yarrick::kAojAnalogOutput;
using yarrick::kAojDevice;
using yarrick::kAojDigital;
using yarrick::kAojDigitalOutput;
using yarrick::kAojStation;

// One object a command acts on, with the right letter the area is checked for ('S', 'C', 'M'). A
// station (kAojStation) is checked whole: every digital point of its group tree.
struct GateTarget {
  std::string code;
  int kind = kAojDigital;
  char right = 'S';
};

// How a refusal reaches the operator.
enum class GateShow {
  Normal,  // rights: the request's box (when it has one); areas: the message tip
  Quiet,   // log only (script calls, whose result the script sees)
};

// A control a request sends. After the user, the rights and the areas, it is put to the control
// rule; a path that can take a supervisor logs one in when the point asks for one, and the operator
// is asked about the tags hung on the point's device.
struct GateControl {
  std::string point;
  int value = -1;  // the state a discrete control or a virtual point commands; -1 for a set point
  fennick::ControlKind kind = fennick::ControlKind::Discrete;
};

// One command as a path asks for it. Texts are GBK.
struct GateRequest {
  std::string path;      // who asks: "33060 遥控操作", "热点 4", "脚本 yk", "设备窗口 控制"
  std::string function;  // the SCADA function or dialog: "DiscreteControl", "遥控对话框"
  std::string table;     // real-time table named in the log ("digital", "analog"), may be empty
  std::string value;     // the value sent, as text for the log, may be empty
  std::vector<GateTarget> targets;     // every point or device acted on; empty: no area check
  std::string object;                  // what the log names instead of the targets (a station), may be empty
  std::string privilege = "operator";  // checked on the workstation's log-in at send time
  std::string rightsRefusal;           // the box shown when the privilege is missing; empty: none
  GateShow show = GateShow::Normal;
  CWnd* owner = nullptr;                // owner of the box (null: the main frame)
  // True only when an operator's own action (a click, key or menu command of this very path)
  // asks for the command; a request that does not say so carries none and is refused, whoever is
  // logged in (display logic on load, timers, news).
  bool operatorAction = false;
  std::vector<GateControl> controls;  // the controls it sends; empty for a dialog opened or a non-control
  bool tagsAsked = false;             // the path asked the operator about the tags itself
  // How the path asks, as the control rule's table names it (a script cannot take a supervisor).
  fennick::ControlPath controlPath = fennick::ControlPath::Menu;
};

enum class GateVerdict {
  Allowed,
  NoOperatorAction,  // display logic: nobody acts
  NoUser,       // nobody logged in (or the workstation is locked)
  NoPrivilege,  // the user lacks the request's privilege
  OutsideArea,  // a target is not covered (or its area cannot be read)
  Interlocked,  // a control's interlock refused it or could not be run
  NotConfirmed, // the operator did not confirm a control of a tagged device
  ControlStopped,  // another state of the control rule stopped it (就地, a manual value, a supervisor, ...)
};

struct GateResult {
  GateVerdict verdict = GateVerdict::NoUser;
  std::string reason;  // GBK; for OutsideArea the tip text as shown
  std::string supervisor;  // the supervisor the check logged in for a point that asks for one
  bool allowed() const { return verdict == GateVerdict::Allowed; }
};

// The workstation's logged-in user (GBK), empty when none. Commands name this user first.
std::string CurrentUser();

// Whether the user's area for right covers code of kind (Yarrick's check). False with the detail
// message (the second line of the tip) when it does not or cannot be read.
bool AreaCovers(const char* code, int kind, const char* right, std::string& message);
// What a control of the point must ask the operator before it goes (Fennick's tag question), empty
// when nothing hangs on its device.
std::string TagQuestion(const std::string& point);
// The tip of an area refusal: "调度员对该<点|设备>无控制权限！\n<message>" (a message that says the
// model database is out of reach stands alone).
std::string AreaRefusalText(int kind, const std::string& message);
// Shows the tip of an area refusal (the main frame's message tip; the log when there is none).
void ShowAreaRefusal(const std::string& text);

// Checks the user, the privilege and every target, then every control by the control rule: first
// the states that need no answer (a refusal is shown beside the click, in the path's box or, for a
// quiet request, not at all, and goes to the command log as the user's), then the supervisor's
// log-in where the point asks for one (beside the click), then the tags on its device (a question
// beside the click, unless the path asked itself; a quiet request that did not is refused). Shows
// and logs a refusal. Nothing is logged for a request let through: the caller sends (a control
// through SendControl) and then calls LogSent (or LogOpened).
GateResult Check(const GateRequest& request);
// The same for one control of a request, without the user, the rights and the areas (a path that
// checked them itself, a dialog's button); the supervisor already taken may be given.
GateResult CheckControl(const GateRequest& request, const GateControl& control,
                        const std::string& supervisor = std::string());
// Before a control dialog opens for point (its value not chosen yet): the states of the control
// rule that no answer and no value can lift (就地, a manual value, a control pending, a state that
// cannot be read), so that the operator is refused before any question. False with the refusal
// shown beside the click (the request's box) and logged once, as Check refuses a control.
bool ControlMayOpen(const GateRequest& request, const std::string& point, fennick::ControlKind kind);
// Sends the request's first control, which Check let through (checked holds its supervisor), as
// the path's control to the command service (type as CScdCsi names it; amount the value of a set
// point or raise/lower). Logs it sent, or, when the command service refused it at once, logs the
// refusal with the service's words and says them beside the click (a box, or the tip for a quiet
// request). False when not sent.
bool SendControl(const GateRequest& request, const GateResult& checked, int type, float amount = 0);
// The log line of a command sent, and of a control dialog opened for the operator to send from.
void LogSent(const GateRequest& request);
void LogOpened(const GateRequest& request);
// Logs a refusal decided by the caller (a parse error, a cancelled confirmation is not one).
void LogRefused(const GateRequest& request, const std::string& reason);
// Logs a safety question the operator answered with no (the path asked it itself).
void LogCancelled(const GateRequest& request, const std::string& reason);

// Check, then send through the main frame's command interface with the current user's name, then
// LogSent; a command the service refused at once (send answered 0) is logged as refused with the
// service's words and said beside the click instead. False when refused or when there is no
// command interface (logged).
bool Send(const GateRequest& request, const std::function<int(CScdCsi&, const char* user)>& send);

// A station command through the command interface (SubstControl: 1 stops the flashing of the
// station's digital points, 20 inhibits their alarms, 21 releases them; "SYSSTATION" names every
// station), asked by the operator's own action. The station is checked whole, for Yarrick's one
// station letter; the log names the station. Send's answer; result (when given) is what the
// command interface answered. A command sent says so in the message tip at the click; one the
// command service refused at once says so and why, and is logged as refused with its words.
bool SendStationCommand(const std::string& path, const std::string& station, int operation,
                        const std::string& rightsRefusal, int* result = nullptr);

// A real-time write that the front end receives (CRdbWriter::ReachesFrontEnd: a virtual status
// point's value) is a plant command like a remote control: the request names the point (kind
// digital, right "C"). Check, then send it through the command service
// (CScdCsi::VirtualPointWrite, which runs its interlock again when it carries it out and logs the
// outcome), then LogSent. A write the service refuses (no front end runs to take it, ...) is said
// at the click, whatever the request's show (its script sees no result), and logged. False when
// refused or when there is no command service (logged).
bool SendPlantWrite(const GateRequest& request, const char* code, float value);
// Whether a write to the table reaches the front end.
bool ReachesPlant(const char* table);

// The last lines the gate logged (GBK, oldest first, at most 64), for the shell's diagnostics
// and tests; each line is also in the process log.
std::vector<std::string> RecentLines();
void ClearRecentLines();

}  // namespace host
}  // namespace wardeck
