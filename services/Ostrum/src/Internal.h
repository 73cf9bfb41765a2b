// What the parts of Ostrum share: model and real-time reads, the operator and area check, the
// reply routing, and the settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Ostrum/BaseOstrum.h"
#include "Sorbin.h"
#include "Yarrick/AreaCheck.h"

namespace ostrum {

// ---- model (Model.cpp); every code is a bound value
// The start of every text that says the model database could not be read (GBK).
using yarrick::kModelUnreachable;
// Yarrick's kind of an object the model holds as kind; -1 for None.
int AojKindOf(PointKind kind);
// Whether the model holds the object; unreachable (when given) tells a read that could not run
// from an object the model lacks.
bool InModel(PointKind kind, const std::string& code, bool* unreachable = nullptr);
// Yarrick's area check of the object for the logged-in user, with the model held open around it.
yarrick::AreaCheck CheckModelArea(int aojKind, const std::string& code, char right);
struct ControlRow {
  int supervise = 0;  // 1 confirm, 2 supervisor
  int action = 0;
  std::string description;
};
bool DigitalOutputRow(const std::string& code, ControlRow& row);
bool AnalogOutputRow(const std::string& code, ControlRow& row);
// Rows of a select with text cells; false when it could not run.
bool Select(const char* sql, const CKV_DBParams& params, std::vector<std::vector<std::string>>& rows);
bool Select(const char* sql, const std::vector<std::string>& params, std::vector<std::vector<std::string>>& rows);
// Devices that have a protection point (measurement type 610), in code order; the device of a point.
std::vector<std::string> ProtectionDevices();
std::string DeviceOfPoint(const std::string& code);
std::vector<std::string> AnalogPointsOfDevice(const std::string& device);

// ---- real-time database (Rtdb.cpp)
bool ReadValue(const std::string& table, const std::string& code, float& value, std::uint32_t& status);
// The digital table that holds the point ("digital", then "digital_vp"); empty when none does.
std::string DigitalTableOf(const std::string& code);

// ---- typed values
// The largest size of a value an operator types as a step, set point or manual value: far past
// any plant value, and still exact to a tenth in the float the command carries.
constexpr float kLargestTypedValue = 1e9f;

// ---- checks (Checks.cpp): CheckOperatorAndArea in Ostrum/BaseOstrum.h

// ---- replies (Replies.cpp)
void AddWaiting(CBaseOstrum* dialog);
void RemoveWaiting(CBaseOstrum* dialog);
// Hands every reply that came to the dialog that waits for it and ends waits that timed out.
void PumpReplies();
struct SeenReply {
  std::uint16_t type = 0;
  bool success = false;
  std::string text, object;
};
// The latest replies (newest last) and the dialogs waiting now, for the watch.
std::vector<SeenReply> RecentReplies();
std::vector<const CBaseOstrum*> WaitingDialogs();

// ---- settings (BaseOstrum.cpp)
// How long a command waits for its reply.
std::uint64_t ReplyTimeoutMs();

// A fixed field filled from a text: cut on a character boundary, NUL-terminated (null field: nothing).
void Fill(char* field, size_t size, const std::string& text);

}  // namespace ostrum
