// Fennick: the SCADA command interface of one workstation. A command is checked when it is sent
// (who sends it, the privilege "operator", the area of jurisdiction of every object it acts on,
// its arguments, and for a control of the plant the control rule, Fennick/ControlRule.h), then carried
// out on the real-time database after a short delay (setting KVROOT/cfg/fennick.ini [命令执行]
// 延时毫秒, default 500) and answered through ScadaReply. Every command writes one line to the
// command log (Fennick/CommandLog.h). A refused command changes nothing and is answered at once
// with a type-255 reply whose result is 0 and whose text says why.
//
// The user named first must be the workstation's logged-in user, unless the interface was given
// a user and password with SetCredentials (a command-line tool proves its user that way).
// Replies of every interface of the process go to one queue: a temporary interface may send and
// another read the answer. Texts are GBK.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Fennick/ControlRule.h"

// SCADA command types, as the runtime's command-type table names them.
enum ScadaCommandType : std::uint16_t {
  SCD_DISCRETE = 1,
  SCD_TAP = 2,
  SCD_MANUAL = 7,
  SCD_ACTIVATE = 9,
  SCD_TAG_ON = 10,
  SCD_TAG_OFF = 11,
  SCD_BYPASS = 12,
  SCD_BYPASS_END = 13,
  SCD_CLEAR_FLASHING = 14,
  SCD_INHIBIT_ALARM = 15,
  SCD_RELEASE_ALARM = 16,
  SCD_CHANNEL = 17,
  SCD_PROTECTION = 18,
  SCD_START_PDR = 20,
  SCD_CLEAR_TRIPS = 22,
  SCD_CLEAR_CHANGES = 23,
  SCD_STATION = 25,
};

// Reply types of ScadaReply.
constexpr int SCADA_REPLY_CONTROL = 4;    // SCADA_CTRL_REPLY
constexpr int SCADA_REPLY_GENERAL = 255;  // SCADA_GENERAL_REPLY

#pragma pack(push, 1)
// Type 255: the outcome of any command.
struct SCADA_GENERAL_REPLY {
  std::uint16_t result;       // 1 success, 0 refused or failed
  std::uint16_t reserved;
  std::uint16_t commandType;  // ScadaCommandType
  char text[80];              // what happened, or why not
  char object[42];            // the point, device, station or text the command named
};
// Type 4: the outcome of a discrete control, before its type-255 reply.
struct SCADA_CTRL_REPLY {
  char pointCode[24];
  std::uint8_t result;  // 3 success, 0 failure
  std::uint8_t reserved[3];
};
// One item of the list form of ClearFlashing.
struct SCADA_FLASH_ITEM {
  char table[24];
  char pointCode[24];
};
#pragma pack(pop)
static_assert(sizeof(SCADA_GENERAL_REPLY) == 128, "type-255 reply is 128 bytes");
static_assert(offsetof(SCADA_GENERAL_REPLY, commandType) == 4 && offsetof(SCADA_GENERAL_REPLY, text) == 6 &&
                  offsetof(SCADA_GENERAL_REPLY, object) == 86,
              "type-255 reply offsets");
static_assert(sizeof(SCADA_CTRL_REPLY) == 28 && offsetof(SCADA_CTRL_REPLY, result) == 24, "type-4 reply");
static_assert(sizeof(SCADA_FLASH_ITEM) == 48, "flash item is 48 bytes");

class CScdCsi {
 public:
  CScdCsi();
  ~CScdCsi();
  CScdCsi(const CScdCsi&) = delete;
  CScdCsi& operator=(const CScdCsi&) = delete;

  // Acts as this account from now on instead of the workstation's user; the password is checked
  // against the account at once and not kept. 1 when it matches, 0 otherwise.
  int SetCredentials(const char* user, const char* password);

  // Every command returns 1 when it was accepted for execution, 0 when it was refused; the
  // outcome comes back through ScadaReply.

  // On/off control of a digital point: type 4 or 5, value the target state 0 or 1.
  int DiscreteControl(const char* user, const char* pointCode, int type, int value, void* reserved1,
                      void* reserved2);
  // Writes a virtual status point ("digital_vp", as a display script's setvdval does): a plant
  // write like a control of the point (right "C" on the digital point, its interlock run when
  // accepted and again when carried out, in the carry turn), handed to the acquisition front end
  // by the point's RTU and point number from "digital_vp"; the front end reports it back into the
  // table. value 0 to 255. Refused at once, with the words in *refusal too, when no front end
  // runs to take it; one that has gone when the write falls due fails, logged and answered (type
  // 255 only, command type SCD_DISCRETE).
  int VirtualPointWrite(const char* user, const char* pointCode, int value, std::string* refusal = nullptr);
  // Set-point (types 4 and 5: the value is set) or raise/lower (type 1 raises, 2 lowers the
  // value by the amount) of an analog point.
  int TapControl(const char* user, const char* pointCode, int type, float value, void* reserved1, void* reserved2);

  // The controls as a path sends them after it asked (Fennick/ControlRule.h): the ask names the
  // point, the user, the path, the supervisor it logged in and whether the tag question was
  // answered yes. The calls above are the same with an ask of the path CommandService, which has
  // no supervisor: a point whose control flag asks for one is refused on them. Every control is
  // checked by the rule when accepted and again when carried out; a refusal is logged and answered
  // as any refusal, with the rule's words.
  int DiscreteControl(const fennick::ControlAsk& ask, int type);
  int TapControl(const fennick::ControlAsk& ask, int type, float value);
  int VirtualPointWrite(const fennick::ControlAsk& ask, std::string* refusal = nullptr);
  // The rule asked without sending, as this interface's user (the proven account, when
  // SetCredentials was given one); beforeQuestions as CheckControlBeforeQuestions. Nothing is
  // logged or answered.
  fennick::ControlVerdict CheckControl(const fennick::ControlAsk& ask, bool beforeQuestions = false);
  // Sequence control named by a text: the code of a group, a device or a digital point of the
  // model. Every device of the group (or the device, or the point) must lie in the user's "C"
  // area; the refusal names the first one that does not.
  int TrainControl(const char* user, const char* text, int reserved1, int reserved2);
  // Station command on the digital points of a station ("SYSSTATION": every station): 1 stops
  // their flashing, 20 inhibits their alarms, 21 releases them. Refused for a station the model
  // lacks, and unless every point of the station lies in the user's "S" area (Yarrick's station
  // check); the refusal names the first point (by code) outside it. Refused at once, the words are
  // in *refusal too.
  int SubstControl(const char* user, const char* stationCode, int operation, std::string* refusal = nullptr);
  // Mode of a group: refused unless every device of the group lies in the user's "C" area (the
  // refusal names the first device outside it) and the group has a device.
  int SetGroupMode(const char* user, const char* groupCode, std::uint8_t mode);
  int ClearFlashing(const char* user, const char* table, const char* pointCode);
  // The items are copied; the caller frees them after the call.
  int ClearFlashing(const char* user, int count, const void* items);
  // Ends a manual value.
  int Activate(const char* user, const char* table, const char* pointCode);
  // Enters a value by hand: valueType 0, value the address of one byte 0 or 1 (a position);
  // valueType 8, the address of a float (an analog value).
  int ManualEntry(const char* user, const char* table, const char* pointCode, int valueType, const void* value,
                  int flags);
  // Starts the disturbance recall of a group.
  int StartPdr(const char* user, const char* text, std::uint8_t group);

  // The commands of the control dialogs.
  // Hangs a tag (type 1 to 31, orientation 1 to 8) on a device, or takes it off.
  int TagOn(const char* user, const char* deviceCode, int tagType, int orientation);
  int TagOff(const char* user, const char* deviceCode, int tagType);
  int Bypass(const char* user, const char* table, const char* pointCode);
  int EndBypass(const char* user, const char* table, const char* pointCode);
  int InhibitAlarm(const char* user, const char* table, const char* pointCode);
  int ReleaseAlarm(const char* user, const char* table, const char* pointCode);
  // Clears a breaker's trip counter, or a device's change counter (right "M").
  int ClearTripCount(const char* user, const char* pointCode);
  int ClearChangeCount(const char* user, const char* pointCode);
  // Protection of a device: read a setting group (right "S"), set a value of it or reset the
  // relay (right "C"). The settings are the real-time table "protset" (Fennick/ProtectionSettings.h):
  // a read or set of a group or item the device does not hold is refused; a read answers how many
  // values it found, a set changes the item's value; a reset is checked, logged and answered.
  int ProtectionRead(const char* user, const char* deviceCode, int group);
  int ProtectionSet(const char* user, const char* deviceCode, int group, int item, float value);
  int ProtectionReset(const char* user, const char* deviceCode);
  // Switches an outstation's channel (mode 0 automatic, 1 main, 2 standby). Outstations carry no
  // area in the model: the user needs a control area of some kind.
  int SetChannelMode(const char* user, int rtuNo, int mode);

  // The area check each command above makes on an object it acts on, asked without sending: 1
  // when the acting user (user, as a command names it) may act and holds an area for the right
  // letter ('S', 'C', 'M') that covers code of kind (0 analog point, 1 analog output, 2 digital
  // point, 3 digital output, 4 device, 5 every point of a station); 0 otherwise, reason (when given) the text a command's
  // refusal would carry. Nothing is logged or answered.
  int CheckObjectArea(const char* user, int kind, const char* code, char right, std::string* reason = nullptr);

  // The interlock of a discrete control of pointCode to value (Fennick/ControlChecks.h), run without
  // sending: 1 when it lets the control through, 0 when it refuses or cannot be run, refusal (when
  // given) the words the operator reads. A refusal is written to the command log as a control user
  // asked for and was refused, as DiscreteControl would write it; no reply is queued. The paths
  // that send run it first to say the refusal where the operator acted; DiscreteControl runs it
  // again when the control comes.
  int CheckInterlock(const char* user, const char* pointCode, int value, std::string* refusal = nullptr);

  // Takes the next reply of the process: its type, or 0 when none waits (record null, length 0).
  // The record stays valid until this thread's next call.
  int ScadaReply(const char* filter, char** record, int* length);
  int ScadaReply(const char* filter, void** record, int* length) {
    char* bytes = nullptr;
    int type = ScadaReply(filter, &bytes, length);
    if (record) *record = bytes;
    return type;
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace fennick {

// Waits until every command this process has accepted is carried out or refused, logged and
// answered, as the end of the process does: for a caller about to change what KVROOT names.
void WaitForAcceptedCommands();

// The words of the last command this thread had refused at once (every command returns 0 then),
// taken: a second call answers empty. A caller takes it before sending to start clean.
std::string TakeRefusalWords();

}  // namespace fennick
