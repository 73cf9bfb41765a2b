// What stands between an operator and a control besides the user, the rights and the areas: the
// interlock of the control, and the tags hung on the device it acts on.
//
// Interlock: the model names, per digital output and control value (TB4011_DO,
// F4011_CTLPERMSVPT), a script file in KVROOT/data/script that decides whether that control may go
// now. The script reads the points' present values (dac.getdval, dac.getaval, and the same two as
// plain globals) and hands back its verdict with dac.setresult(number, words): 1 refuses, with the
// words the operator reads; any other number lets the control through. A script that cannot be
// found, read, compiled or run to its end, that reads a point the real-time database lacks, or that
// sets no result, refuses: an interlock nobody could run is not met. Each run is a Lua state of its
// own with nothing but those functions and plain Lua's arithmetic, table and text basics (no
// patterns, no protected calls, no files), a memory cap and a bound in time (kInterlockRunBound).
//
// The command service runs the interlock of every discrete control it is sent (CScdCsi); every
// path that sends runs it before, so that a refusal is said where the operator acted.
//
// Tags: which kind of tag stops which control is not laid down; a control of a point whose device
// carries a tag is asked about, the question naming the device and every tag; so is every other
// write to the plant on that device (a virtual point, a protection setting or reset). The command service
// does not refuse tagged devices itself: each path asks its operator.
//
// Texts are GBK.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace fennick {

// How long one interlock script may run; a run that would take longer is ended and refuses.
constexpr std::chrono::seconds kInterlockRunBound{2};

enum class InterlockVerdict {
  kNone,    // no interlock for this control
  kMet,     // every script let it through
  kNotMet,  // a script refused it
  kNotRun,  // a script could not be run to a verdict
};

struct Interlock {
  InterlockVerdict verdict = InterlockVerdict::kNone;
  std::string script;  // the script that refused or could not run
  std::string words;   // kNotMet: the script's own words; kNotRun: why it could not run
  std::size_t scripts = 0;  // how many scripts the model names for the control
  bool allows() const { return verdict == InterlockVerdict::kNone || verdict == InterlockVerdict::kMet; }
  // The refusal as the operator reads it (empty when allowed): "联锁条件不满足，禁止操作：<words>",
  // or "联锁脚本<script>不能运行，禁止操作：<why>".
  std::string RefusalText() const;
};

// The interlock of a discrete control of pointCode to value: every script TB4011_DO names for that
// point and value, in turn, until one refuses. A model that cannot be read refuses (kNotRun).
Interlock CheckControlInterlock(const std::string& pointCode, int value);

// Runs one interlock script, by its bare file name under KVROOT/data/script.
Interlock RunInterlockScript(const std::string& name);
// The same run on a script's text (chunkName names it in errors); for the file reader above and tests.
Interlock RunInterlockText(const std::string& text, const std::string& chunkName);

// A tag hung on a device.
struct HungTag {
  std::string tagNo;
  int type = 0;
  std::string name;  // the tag kind's name (cfg/tagtype.ini), or "标志牌<type>" when unnamed
};

// The device a control point belongs to and the tags on it now.
struct ControlledDevice {
  std::string code;         // empty: the point belongs to no device
  std::string description;  // the model's description, or the code
  std::vector<HungTag> tags;
};

// The device of a digital or analog point (by the model) and the tags of the real-time table
// "tagged" on it. False with the reason when the model or the tag table cannot be read.
bool TagsOnControlledDevice(const std::string& pointCode, ControlledDevice& device, std::string& reason);

// The same for a device named by its code (a protection relay's settings and reset act on the
// device itself).
bool TagsOnDevice(const std::string& deviceCode, ControlledDevice& device, std::string& reason);

// The question a control of a tagged device asks: "设备“<description>”挂有标志牌：<name>、<name>。
// 确定要对该设备进行控制吗？"; empty when no tag hangs on it.
std::string TagQuestion(const ControlledDevice& device);

// What a control of pointCode asks before it goes: the tag question of its device, or, when the
// tags cannot be read, a question that says so; empty when nothing hangs on the point's device.
std::string TagQuestionFor(const std::string& pointCode);
// What a command acting on the device itself asks before it goes, in the same words.
std::string TagQuestionForDevice(const std::string& deviceCode);

// The name of a tag kind in cfg/tagtype.ini ([标志牌] 名称<type>), or "标志牌<type>" when it has none.
std::string TagTypeName(int type);

}  // namespace fennick
