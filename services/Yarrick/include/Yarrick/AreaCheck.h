// Yarrick: whether a user's areas of jurisdiction for a right letter cover one object of the model.
// This is the one check behind every command: the runtime's command gate, the control dialogs and
// the command service call it, each again at its own layer, and each says a refusal in its own
// words. The kind numbers 0-4 are those the callers pass, 5 a whole station (StationArea.h); the
// model read binds the code, and the caller holds the model open (KVDB_StartDB) around it. Texts
// are GBK.
#pragma once

#include <cstdint>
#include <string>

namespace yarrick {

// Which model table holds an object's code and its area value.
enum AojKind : int {
  kAojAnalog = 0,         // TB4007_ANAPOINT.F4007_AOJ
  kAojAnalogOutput = 1,   // TB4008_AO.F4008_AOJ, keyed by F4007_POINTCODE
  kAojDigital = 2,        // TB4009_DIGPOINT.F4009_AOJ
  kAojDigitalOutput = 3,  // TB4011_DO.F4011_AOJ
  kAojDevice = 4,         // TB1004_DEVICE.F1000_AOJ, keyed by F1004_DEVCODE
  kAojStation = 5,        // a group of TB1001_GROUP: every digital point of it and of the groups below it
};

struct AojColumns {
  const char* table;       // in KVMODEL
  const char* codeColumn;  // the object's code
  const char* areaColumn;  // its area value
};
// The columns of a kind that keeps its own area value; null for a station and for a number that is
// no kind.
const AojColumns* ColumnsOf(int kind);
// What the operator's texts call an object of the kind: "设备" for a device, "厂站" for a station,
// "点" otherwise.
const char* KindLabel(int kind);

// A user's areas for one right letter: a mask of areas (area n is bit n - 1). known is false when
// there are none to be had (nobody logged in, a locked workstation, a letter that is no right).
struct UserAreas {
  bool known = false;
  std::uint32_t mask = 0;
};
// The workstation's logged-in user's areas for the letter (its role's and its own additions).
UserAreas LoggedInUserAreas(char right);
// Whether the areas share an area with an object's area value (0 lies in no area).
bool Covers(const UserAreas& areas, int objectArea);
// Whether the areas hold any area at all: enough for an object that carries no area of its own.
bool HoldsSomeArea(const UserAreas& areas);

enum class AreaRead { kFound, kNotInModel, kUnreadable };
// The object's area value from the model; kUnreadable when the statement could not run.
AreaRead ReadObjectArea(int kind, const std::string& code, int& area);

enum class AreaVerdict {
  kCovered,
  kNoCode,        // the object has no code
  kNoAreas,       // the user's areas cannot be had, or the kind is none
  kUnreadable,    // the model could not be read
  kNotInModel,    // the model lacks the object
  kOutsideAreas,  // the object lies outside the user's areas
};
struct AreaCheck {
  AreaVerdict verdict = AreaVerdict::kNoAreas;
  int area = 0;  // the object's area value, when read (a station's: that of the point outside)
  std::string outside;  // a station outside the areas: its first point outside them
  bool covered() const { return verdict == AreaVerdict::kCovered; }
};
// The check, in this order: the code, the user's areas, the model's area value, the cover. A
// station is covered when every one of its points is (CheckStationPoints); the model lacks it when
// it is no group.
AreaCheck CheckObjectArea(int kind, const std::string& code, const UserAreas& areas);
// The same for the workstation's logged-in user.
AreaCheck CheckObjectArea(int kind, const std::string& code, char right);

// How the runtime and the control dialogs tell the operator of a refusal. The detail is the second
// line of the text, except for a model out of reach: that text starts with kModelUnreachable and
// stands alone, for it names no missing right.
inline constexpr char kModelUnreachable[] = "模型数据库无法访问：";
std::string RefusalDetail(int kind, const std::string& code, const AreaCheck& check);
// "调度员对该<点|设备|厂站>无控制权限！\n<detail>", or the detail alone when the model was out of
// reach. A station is refused as the station (its detail adds the first point outside the areas).
// The heading alone (an empty detail) is what a caller shows that keeps the detail for its log.
std::string RefusalText(int kind, const std::string& detail);

}  // namespace yarrick
