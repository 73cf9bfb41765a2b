// What the parts of Fennick share: the reply queue, the delayed execution, the model lookups, the
// real-time database access and the rights of the acting user.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Fennick/ControlRule.h"
#include "Yarrick/AreaCheck.h"
#include "Yarrick/StationArea.h"

namespace fennick {

// ---- replies (Replies.cpp)
void PushReply(int type, const void* record, int length);
void PushGeneralReply(std::uint16_t commandType, bool success, const std::string& text, const std::string& object);
void PushControlReply(const std::string& pointCode, bool success);
int PopReply(char** record, int* length);

// ---- delayed execution (Execution.cpp)
struct Outcome {
  bool ok = false;
  std::string text;  // GBK
  bool refused = false;  // not ok because a check refused it when it was due, not because it failed
};
struct Job {
  std::uint16_t type = 0;
  std::string command;  // GBK name for the log
  std::string user, object, value;
  bool controlReply = false;  // a discrete control answers type 4 before type 255
  std::function<Outcome()> run;
  // A write that an interlock checks or reads is carried out in the installation's turn
  // (Fennick/CarryTurn.h), which it holds at most this long; zero for a command that takes none.
  std::chrono::milliseconds turnBound{0};
};
// Runs the job after the configured delay on the execution thread, then logs and answers it. A
// job accepted is carried out and answered before the process ends.
void Submit(Job job);
int CommandDelayMs();

// ---- carrying out a control (ControlCarry.cpp), in the carry turn
// Asks the control rule again on the plant of now (the ask as it was accepted, on the path Carry)
// and, when it lets the control through, writes the value; a refusal (the rule's words) is an
// outcome with refused set.
Outcome CarryDiscreteControl(const ControlAsk& ask, const std::string& table);
// The same for a virtual status point's value, which the acquisition front end takes (by the
// point's RTU and point number) and reports back into "digital_vp".
Outcome CarryVirtualPointWrite(const ControlAsk& ask, int rtu, int point);
// A set point (type 4, 5: value is the target) or raise/lower (1 raises, 2 lowers by value).
Outcome CarryTapControl(const ControlAsk& ask, int type, float value);

// ---- the control rule as the command service asks it (ControlRule.cpp)
// credentialUser: the account the interface proved (CScdCsi::SetCredentials), empty for the
// workstation's user. beforeQuestions leaves out the stops an answer can lift.
struct ControlFacts {
  std::size_t interlockScripts = 0;  // how many interlock scripts the control ran
};
ControlVerdict CheckControlAs(const ControlAsk& ask, const std::string& credentialUser, bool beforeQuestions,
                              ControlFacts* facts = nullptr);

// ---- controls accepted and not yet carried out (PendingControls.cpp)
// Marks the point's control as pending, in this process and for every process of the installation,
// until the mark returned goes; null when one already is, or with the reason (GBK) in *why when the
// mark could not be made.
std::shared_ptr<const void> MarkControlPending(const std::string& pointCode, std::string* why);
bool ControlPendingHere(const std::string& pointCode);
// A control of the point is pending in this process or another of the installation.
bool ControlPending(const std::string& pointCode);

// ---- real-time database (Rtdb.cpp), as the SCADA side's own account
bool IsPointTable(const std::string& table);
// The point's status word; false when the table or point is unknown (reason says which).
bool ReadStatus(const std::string& table, const std::string& code, std::uint32_t& status, std::string& reason);
bool ReadFloat(const std::string& table, const std::string& code, const char* column, float& value,
               std::string& reason);
// Sets and clears status bits in one write; false with a reason.
Outcome ChangeStatus(const std::string& table, const std::string& code, std::uint32_t set, std::uint32_t clear);
Outcome WriteInt(const std::string& table, const std::string& code, const char* column, int value,
                 std::uint32_t setStatus = 0, std::uint32_t clearStatus = 0);
Outcome WriteFloat(const std::string& table, const std::string& code, const char* column, float value,
                   std::uint32_t setStatus = 0, std::uint32_t clearStatus = 0);
struct TagRecord {
  std::string tagNo, devCode;
  int tagType = 0, orientation = 0;
};
bool ReadTags(std::vector<TagRecord>& tags, std::string& reason);
Outcome PutTag(const std::string& devCode, int tagType, int orientation);
Outcome RemoveTag(const std::string& devCode, int tagType);

// ---- model (Model.cpp); kinds are Yarrick's (yarrick::kAojAnalog .. kAojDevice)
// The object's area value; false with a reason when the model cannot be read or lacks the object.
bool ModelArea(int kind, const std::string& code, int& area, std::string& reason);
// Yarrick's check of the object against the user's areas for a right, with the model held open;
// false with a reason when the model cannot be read, lacks the object or the areas do not cover it.
bool ObjectInAreas(int kind, const std::string& code, const yarrick::UserAreas& areas, char right,
                   std::string& reason);
struct ModelPoint {
  std::string code;
  int area = 0;
};
// Yarrick's points of a station ("SYSSTATION": every point), with the model held open; false with
// a reason for an unknown station or an unreadable model.
bool StationPoints(const std::string& station, std::vector<yarrick::StationPoint>& points, std::string& reason);
// The devices of a group (those whose group is the code itself), in the order of their codes;
// false with a reason for an unreadable model. A code that is no group has none.
bool GroupDevices(const std::string& group, std::vector<ModelPoint>& devices, std::string& reason);
// What a sequence control's text names in the model, with the kind each area is read from: a
// group (its devices), a device, or a digital point. False with a reason when it names none.
struct ModelObject {
  int kind = yarrick::kAojDevice;
  std::string code;
  int area = 0;
};
bool SequenceObjects(const std::string& text, std::vector<ModelObject>& objects, std::string& reason);

// ---- the acting user (Rights.cpp)
struct Actor {
  bool ok = false;
  bool lacksPrivilege = false;  // not ok because the user does not hold "operator"
  std::string reason;  // GBK, when not ok
  // The acting user's areas for a right letter.
  std::function<yarrick::UserAreas(char right)> areas;
};
// credentialUser: the account proven with SetCredentials, or empty for the workstation's user.
Actor ResolveActor(const std::string& namedUser, const std::string& credentialUser);
bool CheckAccountPassword(const std::string& user, const std::string& password);
// Whether an account of the installation holds "operator" (a supervisor the path logged in).
bool AccountHoldsOperator(const std::string& user);

}  // namespace fennick
