// The commands: each is checked in full when it is sent (arguments, the acting user, the area of
// every object, the object in the real-time database), then handed to the execution thread.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Cadwin.h"
#include "Fennick/CarryTurn.h"
#include "Fennick/CommandLog.h"
#include "Fennick/ControlChecks.h"
#include "Fennick/ProtectionSettings.h"
#include "Fennick/PointStatus.h"
#include "Fennick/ScdCsi.h"
#include "Internal.h"
#include "Pallow.h"
#include "Pallow/Bbd.h"
#include "Wimbrel/Wimbrel.h"
#include "compat/gbk.h"

using namespace fennick;

// An empty user means that no account was proven on this object, and ResolveActor then goes by the
// workstation's logged-in user.
struct CScdCsi::Impl {
  std::string credentialUser;  // set by SetCredentials; the password is never kept
};

namespace {

// Field sizes include the terminating zero: a field of 24 takes a code of at most 23 bytes.
constexpr size_t kCodeField = 24;
constexpr size_t kTextField = 80;

// Filled by position in every command, so the order of the members matters. It lives only for the
// sending call: MakeJob copies the texts, while the command name and the refusal pointer are
// borrowed.
struct Request {
  std::uint16_t type;
  const char* command;
  std::string user, object, value;
  std::string* refusal = nullptr;  // where the caller wants a refusal's words too
};

// Kept per thread: the caller that sent reads why its command was refused without taking a reply
// from the process's one queue, where a dialog or a script may wait for it.
thread_local std::string t_refusalWords;

// The one way out for a refused command: it is logged, answered through the reply queue, written
// to the caller's string if there is one, and kept for TakeRefusalWords. It does not stop the
// command itself; the caller must return 0 after it.
void Refuse(const Request& r, const std::string& reason) {
  WriteCommandLog({"", r.user, r.command, r.object, r.value, "拒绝: " + reason});
  PushGeneralReply(r.type, false, reason, r.object);
  if (r.refusal != nullptr) *r.refusal = reason;
  t_refusalWords = reason;
}

// A code or name from the caller: present, within its field, printable and free of the
// characters the tables' text forms use as separators.
bool GoodCode(const char* text, size_t field) {
  if (text == nullptr || text[0] == '\0') return false;
  size_t n = std::strlen(text);
  if (n >= field) return false;
  for (size_t i = 0; i < n; ++i) {
    // Read as unsigned, because bytes from 0x80 up, as in Chinese text, could be negative as plain
    // char and would then be refused as control characters.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F || c == ',' || c == '"') return false;
  }
  return true;
}

// Builds the log texts before anything has been checked, so it must stand a null pointer and a
// text without an end: null gives an empty string, and reading stops after 256 bytes.
std::string Text(const char* t) { return t ? std::string(t, strnlen(t, 256)) : std::string(); }

// Checks the command's user and texts; refuses with the reason when one is bad.
bool CheckTexts(const Request& r, const char* user, std::initializer_list<std::pair<const char*, size_t>> codes) {
  // A null user fails here too, which is why the commands may build strings from the user once
  // this check has passed.
  if (!GoodCode(user, kCodeField)) {
    Refuse(r, "用户名无效");
    return false;
  }
  for (const auto& c : codes) {
    if (c.first == nullptr || c.first[0] == '\0') {
      Refuse(r, "对象代码为空");
      return false;
    }
    // Asked ahead of GoodCode so that a text that is too long gets its own reason. In a field of
    // 24, a text of 23 bytes passes and one of 24 is refused.
    if (strnlen(c.first, c.second) >= c.second) {
      Refuse(r, "文本超长");
      return false;
    }
    if (!GoodCode(c.first, c.second)) {
      Refuse(r, "对象代码含非法字符");
      return false;
    }
  }
  return true;
}

// Must succeed before the actor's areas are asked for: ResolveActor fills in that function only
// for an accepted user.
bool CheckActor(const Request& r, const std::string& credentialUser, Actor& actor) {
  actor = ResolveActor(r.user, credentialUser);
  if (!actor.ok) Refuse(r, actor.reason);
  return actor.ok;
}

bool CheckArea(const Request& r, const Actor& actor, int kind, const std::string& code, char right) {
  std::string reason;
  // The right letter is used twice, to pick the user's areas and to judge the object against them,
  // so both must come from the same argument.
  if (!ObjectInAreas(kind, code, actor.areas(right), right, reason)) {
    Refuse(r, reason);
    return false;
  }
  return true;
}

// The reply of a refusal that names the first object outside the user's area.
std::string OutsideText(const char* label, const std::string& code, char right) {
  char text[kTextField];
  // The text is cut to 79 bytes if the label and code are long.
  std::snprintf(text, sizeof text, "%s %s 不在用户的%c权限区域中", label, code.c_str(), right);
  return text;
}

bool CheckInRtdb(const Request& r, const std::string& table, const std::string& code) {
  // The word itself is not used; reading it shows that the table has the point.
  std::uint32_t status = 0;
  std::string reason;
  if (!ReadStatus(table, code, status, reason)) {
    Refuse(r, reason);
    return false;
  }
  return true;
}

int KindOfTable(const std::string& table) {
  // Both "digital" and "digital_vp" count as digital here, and so would any unknown name, so
  // IsPointTable has to be asked first.
  return table == "analog" ? yarrick::kAojAnalog : yarrick::kAojDigital;
}

// The full check of a command on one point of a table.
bool CheckPointCommand(const Request& r, const std::string& credentialUser, const char* user, const char* table,
                       const char* code, char right) {
  // Texts come first, because the table and code are turned into strings below and a null pointer
  // would be undefined behaviour there.
  if (!CheckTexts(r, user, {{table, kCodeField}, {code, kCodeField}})) return false;
  if (!IsPointTable(table)) {
    Refuse(r, "未知的实时库表");
    return false;
  }
  Actor actor;
  // The order carries a rule: the areas exist only once the actor is accepted, and the database is
  // asked last, so a user without the right learns nothing about whether the point exists there.
  // Each check sends its own refusal, and the first failure ends the chain.
  return CheckActor(r, credentialUser, actor) && CheckArea(r, actor, KindOfTable(table), code, right) &&
         CheckInRtdb(r, table, code);
}

// Copies the request's texts into the job, since the job may run after the sending call has
// returned. For the same reason the function passed in must hold its values by copy and no pointer
// from the caller.
Job MakeJob(const Request& r, std::function<Outcome()> run) {
  Job job;
  job.type = r.type;
  job.command = r.command;
  job.user = r.user;
  job.object = r.object;
  job.value = r.value;
  job.run = std::move(run);
  return job;
}

// A job that writes what an interlock checks or reads, carried out in the carry turn.
Job TurnJob(const Request& r, std::function<Outcome()> run, std::chrono::milliseconds holdBound) {
  Job job = MakeJob(r, std::move(run));
  // The bound is the only difference from a plain job: it gives how long this job may hold the
  // turn.
  job.turnBound = holdBound;
  return job;
}

// The RTU and point number by which the front end finds a virtual status point's record in
// "digital_vp"; false with the reason when the table lacks the point or its numbers are none.
bool VirtualPointAddress(const std::string& code, int& rtu, int& point, std::string& reason) {
  float rtuNo = 0, pointNo = 0;
  // Both numbers are read as floats, which hold whole numbers up to 65535 exactly. The second read
  // is skipped when the first fails, so the reason is that of the first failure.
  if (!ReadFloat("digital_vp", code, "RtuNo", rtuNo, reason) || !ReadFloat("digital_vp", code, "PointNo1", pointNo, reason)) {
    reason = "虚遥信表中没有点" + code + "：" + reason;
    return false;
  }
  // Accepts whole numbers from 0 to 65535: 12 passes, while 12.5, -1 and 65536 do not.
  // Not-a-number fails as well, since every comparison with it is false, so the casts below stay
  // defined.
  auto address = [](float number) { return number >= 0 && number <= 65535 && number == std::trunc(number); };
  if (!address(rtuNo) || !address(pointNo)) {
    reason = "虚遥信点" + code + "的RTU号或点号无效";
    return false;
  }
  // The outputs are set only when both numbers are good.
  rtu = static_cast<int>(rtuNo);
  point = static_cast<int>(pointNo);
  return true;
}

// The common path of the commands that only set or clear status bits. A return of 1 means accepted
// and handed on; how the write went is known only once the job has run.
int StatusCommand(const std::string& credentialUser, std::uint16_t type, const char* name, const char* user,
                  const char* table, const char* code, char right, std::uint32_t set, std::uint32_t clear) {
  Request r{type, name, Text(user), Text(code), Text(table)};
  if (!CheckPointCommand(r, credentialUser, user, table, code, right)) return 0;
  // Copied for the job, because the caller's pointers need not outlive the call.
  std::string t = table, c = code;
  Submit(MakeJob(r, [t, c, set, clear] { return ChangeStatus(t, c, set, clear); }));
  return 1;
}

Outcome PostTag(const std::string& user, const std::string& devCode, int tagType, int orientation, bool added) {
  int area = 0;
  std::string reason;
  // The area is looked up again in the job for the notice; if that fails here, the tag itself has
  // already been changed.
  if (!ModelArea(yarrick::kAojDevice, devCode, area, reason)) return {false, reason};
  SBBD record{};
  gbk::CopyToField(record.szKind, sizeof record.szKind, "Tag");
  record.bValid = 1;
  record.bTagAction = added ? 1 : 2;
  record.dwAoj = static_cast<std::uint32_t>(area);
  gbk::CopyToField(record.szUser, sizeof record.szUser, user);
  gbk::CopyToField(record.szDevCode, sizeof record.szDevCode, devCode);
  // The type is posted as a bit value: tag type 3 gives 1 shifted by 3, that is "8". TagOn and
  // TagOff allow 1 to 30, which keeps the shift within 32 bits.
  std::snprintf(record.szTagType, sizeof record.szTagType, "%u", 1u << tagType);
  // A removal posts orientation 0, matching the cleared record that RemoveTag leaves.
  std::snprintf(record.szTagValue, sizeof record.szTagValue, "%d", added ? orientation : 0);
  get_host_name(record.szHost);
  CBbdCtrl board;
  // This failure comes after the tag was written, so a failed outcome here does not mean that the
  // tag is unchanged; the text says so.
  if (board.PostBbd(record) != 1) return {false, "标志牌已改, 但公告板不可写"};
  return {true, added ? "挂牌成功" : "摘牌成功"};
}

}  // namespace

CScdCsi::CScdCsi() : impl_(std::make_unique<Impl>()) {}
CScdCsi::~CScdCsi() = default;

int CScdCsi::SetCredentials(const char* user, const char* password) {
  // Cleared before the check, so a failed attempt does not leave the earlier account acting. Later
  // commands then go by the workstation's logged-in user.
  impl_->credentialUser.clear();
  if (user == nullptr || password == nullptr || !CheckAccountPassword(user, password)) {
    kprintf(0, 0, 0, "Fennick: the password given for user %s does not match", user ? user : "");
    return 0;
  }
  impl_->credentialUser = user;
  return 1;
}

namespace {

// Turns the older argument lists into a ControlAsk, so both forms of a control run through the
// same checks. Null texts become empty and are refused later by CheckTexts.
ControlAsk LegacyAsk(const char* user, const char* pointCode, ControlKind kind, int value) {
  ControlAsk ask;
  ask.point = Text(pointCode);
  ask.kind = kind;
  ask.value = value;
  ask.user = Text(user);
  ask.path = ControlPath::CommandService;
  return ask;
}

// The rule at acceptance, then the point's pending mark, taken here so that two controls of a
// point accepted at once cannot both pass; null (refused, logged and answered) when either stops it.
std::shared_ptr<const void> AcceptControl(const Request& r, const ControlAsk& ask, const std::string& credentialUser,
                                          ControlFacts& facts) {
  // The facts filled in here go back to the caller, and DiscreteControl uses their interlock
  // scripts to bound how long its job may hold the turn.
  const ControlVerdict verdict = CheckControlAs(ask, credentialUser, false, &facts);
  if (!verdict.allowed()) {
    Refuse(r, verdict.words);
    return nullptr;
  }
  std::string why;
  std::shared_ptr<const void> mark = MarkControlPending(ask.point, &why);
  // A failed mark may come without words, so the standard text stands in for them.
  if (mark == nullptr) Refuse(r, why.empty() ? kPendingWords : why);
  // The caller copies this pointer into the job's function, which keeps the mark held after the
  // sending call returns and until the last copy is gone.
  return mark;
}

// Works on a copy. The changed path lets the check at execution tell itself from the one at
// acceptance, while user, point, kind and value stay as accepted.
ControlAsk CarriedAsk(ControlAsk ask) {
  ask.path = ControlPath::Carry;
  return ask;
}

}  // namespace

int CScdCsi::DiscreteControl(const char* user, const char* pointCode, int type, int value, void*, void*) {
  // The two unnamed pointers are ignored.
  return DiscreteControl(LegacyAsk(user, pointCode, ControlKind::Discrete, value), type);
}

int CScdCsi::DiscreteControl(const ControlAsk& ask, int type) {
  const int value = ask.value;
  Request r{SCD_DISCRETE, "离散控制", ask.user, ask.point, std::to_string(value)};
  // The ask may come straight from a caller and not through LegacyAsk, so its texts are checked
  // here as well.
  if (!CheckTexts(r, ask.user.c_str(), {{ask.point.c_str(), kCodeField}})) return 0;
  if (type != 4 && type != 5) {
    Refuse(r, "命令类型错误");
    return 0;
  }
  if (value != 0 && value != 1) {
    Refuse(r, "控制值超出范围");
    return 0;
  }
  // An ask built for another kind of control would be judged by that kind's rule, so it is refused
  // before the rule is asked.
  if (ask.kind != ControlKind::Discrete) {
    Refuse(r, "命令类型错误");
    return 0;
  }
  // The rule is asked here whichever path sent the control, so that the operator hears a refusal
  // at once, and again when the control is carried out, on the plant of that moment.
  ControlFacts facts;
  // Comes after all checks of the arguments, so a malformed command never takes the point's
  // pending mark.
  std::shared_ptr<const void> pending = AcceptControl(r, ask, impl_->credentialUser, facts);
  if (pending == nullptr) return 0;
  // The rule read the point's status from one of the two tables.
  std::uint32_t status = 0;
  std::string reason, table = "digital";
  // A point not readable in "digital" is taken to be in "digital_vp"; the choice is made once and
  // goes with the job.
  if (!ReadStatus(table, ask.point, status, reason)) table = "digital_vp";
  const ControlAsk carried = CarriedAsk(ask);
  // Capturing the mark is deliberate although the function does not use it: without that copy the
  // mark would be let go when this call returns, and a second control could be accepted while this
  // one waits. The bound depends on the interlock scripts because the rule is asked again while
  // the turn is held.
  Job job = TurnJob(
      r, [table, carried, pending] { return CarryDiscreteControl(carried, table); },
      CarryHoldBound(facts.interlockScripts));
  job.controlReply = true;
  Submit(std::move(job));
  return 1;
}

int CScdCsi::VirtualPointWrite(const char* user, const char* pointCode, int value, std::string* refusal) {
  return VirtualPointWrite(LegacyAsk(user, pointCode, ControlKind::VirtualPoint, value), refusal);
}

int CScdCsi::VirtualPointWrite(const ControlAsk& ask, std::string* refusal) {
  // Cleared at once, so text in it after the call belongs to this command and not to an earlier
  // one.
  if (refusal != nullptr) refusal->clear();
  const int value = ask.value;
  Request r{SCD_DISCRETE, "虚遥信设值", ask.user, ask.point, std::to_string(value), refusal};
  if (!CheckTexts(r, ask.user.c_str(), {{ask.point.c_str(), kCodeField}})) return 0;
  // The front end takes a byte: a value it would carry as another one is refused.
  if (value < 0 || value > 255) {
    Refuse(r, "设定值超出范围");
    return 0;
  }
  if (ask.kind != ControlKind::VirtualPoint) {
    Refuse(r, "命令类型错误");
    return 0;
  }
  Actor actor;
  // The control right is asked for on the point as a digital object, ahead of the address lookup,
  // so a user outside the area is refused before the table is read.
  if (!CheckActor(r, impl_->credentialUser, actor) || !CheckArea(r, actor, yarrick::kAojDigital, ask.point, 'C'))
    return 0;
  int rtu = 0, point = 0;
  std::string reason;
  // The address is found now and goes with the job, so a point without usable numbers is refused
  // to the caller at once.
  if (!VirtualPointAddress(ask.point, rtu, point, reason)) {
    Refuse(r, reason);
    return 0;
  }
  // Checked by the rule as a control of the point, here and again when carried out.
  ControlFacts facts;
  // AcceptControl is not used here because the front end is asked for between the rule and the
  // mark. Taking the mark last means that no refusal above ever holds it.
  const ControlVerdict verdict = CheckControlAs(ask, impl_->credentialUser, false, &facts);
  if (!verdict.allowed()) {
    Refuse(r, verdict.words);
    return 0;
  }
  // Nobody would carry out a write that no front end takes.
  if (CDataWrapperFT::Instance() == nullptr) {
    Refuse(r, "前置机未运行，虚遥信值无人送出");
    return 0;
  }
  std::string why;
  std::shared_ptr<const void> pending = MarkControlPending(ask.point, &why);
  if (pending == nullptr) {
    Refuse(r, why.empty() ? kPendingWords : why);
    return 0;
  }
  const ControlAsk carried = CarriedAsk(ask);
  // The mark travels with the job here too, and the user, point and value are carried in the ask.
  Submit(TurnJob(
      r, [carried, rtu, point, pending] { return CarryVirtualPointWrite(carried, rtu, point); },
      CarryHoldBound(facts.interlockScripts)));
  return 1;
}

int CScdCsi::TapControl(const char* user, const char* pointCode, int type, float value, void*, void*) {
  // Types 1 and 2 become raise or lower, and every other number becomes a set point. A wrong type
  // such as 3 passes this line and is refused by the type check of the other form.
  return TapControl(LegacyAsk(user, pointCode, type == 1 || type == 2 ? ControlKind::RaiseLower : ControlKind::SetPoint, 0),
                    type, value);
}

int CScdCsi::TapControl(const ControlAsk& ask, int type, float value) {
  char text[40];
  // Formatted before any check, so a refusal's log entry shows the value as it was sent.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  Request r{SCD_TAP, "升降控制", ask.user, ask.point, text};
  if (!CheckTexts(r, ask.user.c_str(), {{ask.point.c_str(), kCodeField}})) return 0;
  if (type != 1 && type != 2 && type != 4 && type != 5) {
    Refuse(r, "命令类型错误");
    return 0;
  }
  // The finite test is needed beside the limit: not-a-number compares false with 1e9 and would
  // pass the second test alone.
  if (!std::isfinite(value) || std::fabs(value) > 1e9f) {
    Refuse(r, "设定值超出范围");
    return 0;
  }
  if (ask.kind != ControlKind::SetPoint && ask.kind != ControlKind::RaiseLower) {
    Refuse(r, "命令类型错误");
    return 0;
  }
  ControlFacts facts;
  std::shared_ptr<const void> pending = AcceptControl(r, ask, impl_->credentialUser, facts);
  if (pending == nullptr) return 0;
  const ControlAsk carried = CarriedAsk(ask);
  // The hold bound is the fixed one for writes, unlike the discrete control, whose bound grows
  // from its interlock scripts.
  Submit(TurnJob(
      r, [carried, type, value, pending] { return CarryTapControl(carried, type, value); }, kCarryWriteBound));
  return 1;
}

ControlVerdict CScdCsi::CheckControl(const ControlAsk& ask, bool beforeQuestions) {
  // Only asks the rule: it submits nothing, takes no pending mark and sends no refusal from here.
  // A control allowed now is checked again when it is sent.
  return CheckControlAs(ask, impl_->credentialUser, beforeQuestions);
}

int CScdCsi::TrainControl(const char* user, const char* text, int, int) {
  Request r{SCD_DISCRETE, "序列控制", Text(user), Text(text), ""};
  // The text may name a whole sequence, so it gets the field of 80 bytes where codes get 24.
  if (!CheckTexts(r, user, {{text, kTextField}})) return 0;
  Actor actor;
  if (!CheckActor(r, impl_->credentialUser, actor)) return 0;
  // The sequence acts on what its text names: every device of a group, a device or a point.
  std::vector<ModelObject> objects;
  std::string reason;
  if (!SequenceObjects(text, objects, reason)) {
    Refuse(r, reason);
    return 0;
  }
  // Every object is checked before anything is submitted, so one object outside the user's area
  // stops the whole sequence.
  for (const ModelObject& o : objects) {
    if (!yarrick::Covers(actor.areas('C'), o.area)) {
      Refuse(r, OutsideText(yarrick::KindLabel(o.kind), o.code, 'C'));
      return 0;
    }
  }
  Submit(MakeJob(r, [] { return Outcome{true, "已执行"}; }));
  return 1;
}

int CScdCsi::SubstControl(const char* user, const char* stationCode, int operation, std::string* refusal) {
  if (refusal != nullptr) refusal->clear();
  Request r{SCD_STATION, "厂站操作", Text(user), Text(stationCode), std::to_string(operation), refusal};
  if (!CheckTexts(r, user, {{stationCode, kCodeField}})) return 0;
  // The accepted operations are exactly those that the masks further down know; another number
  // would leave both masks 0 and change nothing.
  if (operation != 1 && operation != 20 && operation != 21) {
    Refuse(r, "厂站操作类型错误");
    return 0;
  }
  Actor actor;
  if (!CheckActor(r, impl_->credentialUser, actor)) return 0;
  // Every point of the station must lie in the user's area, or nothing is done; points the
  // real-time database lacks are passed over.
  std::vector<yarrick::StationPoint> points;
  std::string reason;
  if (!StationPoints(stationCode, points, reason)) {
    Refuse(r, reason);
    return 0;
  }
  // Points that the real-time database lacks still count here: the area check covers the station's
  // full list, and only afterwards are they passed over.
  const yarrick::AreaCheck check = yarrick::CheckStationPoints(points, actor.areas(yarrick::kStationRight));
  if (!check.covered()) {
    // Only the verdict for an outside point has a code to name; the other refusals get the general
    // text.
    Refuse(r, check.verdict == yarrick::AreaVerdict::kOutsideAreas
                  ? OutsideText("点", check.outside, yarrick::kStationRight)
                  : std::string("用户没有权限区域"));
    return 0;
  }
  std::vector<std::pair<std::string, std::string>> targets;
  for (const yarrick::StationPoint& p : points) {
    std::uint32_t status = 0;
    std::string why;
    // "digital" is tried first, so a code present in both tables is changed only there.
    if (ReadStatus("digital", p.code, status, why)) targets.emplace_back("digital", p.code);
    else if (ReadStatus("digital_vp", p.code, status, why)) targets.emplace_back("digital_vp", p.code);
  }
  // Without this the job would report "0/0" as a success, because 0 points done equals 0 points
  // wanted.
  if (targets.empty()) {
    Refuse(r, "厂站中没有实时库中的点");
    return 0;
  }
  // Operation 20 sets the alarm inhibit bit and 21 clears it, while 1 clears the flashing bit.
  // Exactly one of the two masks is therefore not 0.
  std::uint32_t set = operation == 20 ? std::uint32_t{PT_INHIB_ALM} : 0u;
  std::uint32_t clear = operation == 1 ? std::uint32_t{PT_FLASHING} : operation == 21 ? std::uint32_t{PT_INHIB_ALM} : 0u;
  // A failed point does not stop the others. With 5 targets and 3 writes done the text starts with
  // "3/5" and the outcome is a failure, though those 3 points stay changed.
  Submit(MakeJob(r, [targets, set, clear]() -> Outcome {
    size_t done = 0;
    for (const auto& t : targets)
      if (ChangeStatus(t.first, t.second, set, clear).ok) ++done;
    char text[80];
    std::snprintf(text, sizeof text, "%zu/%zu 个点已执行", done, targets.size());
    return {done == targets.size(), text};
  }));
  return 1;
}

int CScdCsi::SetGroupMode(const char* user, const char* groupCode, std::uint8_t mode) {
  Request r{SCD_STATION, "组模式设置", Text(user), Text(groupCode), std::to_string(mode)};
  if (!CheckTexts(r, user, {{groupCode, kCodeField}})) return 0;
  Actor actor;
  if (!CheckActor(r, impl_->credentialUser, actor)) return 0;
  // Every device of the group must lie in the user's control area.
  std::vector<ModelPoint> devices;
  std::string reason;
  if (!GroupDevices(groupCode, devices, reason)) {
    Refuse(r, reason);
    return 0;
  }
  // An empty group would pass the area loop below without a single check, so it is refused here.
  if (devices.empty()) {
    Refuse(r, "组中没有设备");
    return 0;
  }
  for (const ModelPoint& d : devices) {
    if (!yarrick::Covers(actor.areas('C'), d.area)) {
      Refuse(r, OutsideText("设备", d.code, 'C'));
      return 0;
    }
  }
  Submit(MakeJob(r, [] { return Outcome{true, "已执行"}; }));
  return 1;
}

int CScdCsi::ClearFlashing(const char* user, const char* table, const char* pointCode) {
  // Flashing is cleared under the right 'S', with nothing set.
  return StatusCommand(impl_->credentialUser, SCD_CLEAR_FLASHING, "停止闪烁", user, table, pointCode, 'S', 0, PT_FLASHING);
}

int CScdCsi::ClearFlashing(const char* user, int count, const void* items) {
  Request r{SCD_CLEAR_FLASHING, "停止闪烁", Text(user), "", std::to_string(count)};
  // The count is bounded before it sizes the list. A bad user name is refused first, so the caller
  // gets one reason and not two.
  if (items == nullptr || count <= 0 || count > 4096) {
    if (!CheckTexts(r, user, {})) return 0;
    Refuse(r, "没有要停闪的点");
    return 0;
  }
  // The caller frees the items after the call, so they are copied first.
  std::vector<SCADA_FLASH_ITEM> list(static_cast<size_t>(count));
  std::memcpy(list.data(), items, list.size() * sizeof(SCADA_FLASH_ITEM));
  int accepted = 0;
  for (const SCADA_FLASH_ITEM& item : list) {
    // The extra byte ends a text that fills its field completely; without it the string functions
    // could read past the item.
    char table[sizeof item.table + 1] = {}, code[sizeof item.pointCode + 1] = {};
    std::memcpy(table, item.table, sizeof item.table);
    std::memcpy(code, item.pointCode, sizeof item.pointCode);
    // Each item is a command of its own, with its own checks, log entry and reply.
    accepted += ClearFlashing(user, table, code);
  }
  // A return of 0 does not mean that nothing was done: if 2 of 3 items were accepted, those 2
  // still run.
  return accepted == count ? 1 : 0;
}

int CScdCsi::Activate(const char* user, const char* table, const char* pointCode) {
  // Activating ends a manual entry: it clears the bit that ManualEntry sets and leaves the value
  // as it is.
  return StatusCommand(impl_->credentialUser, SCD_ACTIVATE, "激活", user, table, pointCode, 'S', 0, PT_MAN_VAL);
}

// A manual entry takes the carry turn: the value entered stands for the point's value for every
// reader, interlocks included, until the point is activated again, so a control checked while it
// is written would be let through on a value that is no more.
int CScdCsi::ManualEntry(const char* user, const char* table, const char* pointCode, int valueType,
                         const void* value, int) {
  Request r{SCD_MANUAL, "人工置入", Text(user), Text(pointCode), ""};
  // The value is put into the request before the checks so that a refusal is logged with it. Only
  // the two known types are read, since for others the size of what the pointer leads to is
  // unknown.
  if (value != nullptr && valueType == 0) r.value = std::to_string(*static_cast<const std::uint8_t*>(value));
  if (value != nullptr && valueType == 8) {
    float f = 0;
    // Copied bytewise because the caller's pointer need not be aligned for a float.
    std::memcpy(&f, value, sizeof f);
    char text[40];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
    r.value = text;
  }
  if (!CheckTexts(r, user, {{table, kCodeField}, {pointCode, kCodeField}})) return 0;
  if (value == nullptr || (valueType != 0 && valueType != 8)) {
    Refuse(r, "置入值类型错误");
    return 0;
  }
  // Possible only after CheckTexts, which has ruled out null pointers.
  std::string t = table, c = pointCode;
  if (valueType == 0) {
    std::uint8_t state = *static_cast<const std::uint8_t*>(value);
    // A byte entry is a state of 0 or 1 and belongs to the digital tables; analog points take the
    // float form below.
    if (state > 1 || t == "analog") {
      Refuse(r, "置入值超出范围");
      return 0;
    }
    if (!CheckPointCommand(r, impl_->credentialUser, user, table, pointCode, 'S')) return 0;
    // The value and the manual bit go in one call, so they are written in one batch and no reader
    // finds the entered value without its mark.
    Submit(TurnJob(r, [t, c, state] { return WriteInt(t, c, "Value", state, PT_MAN_VAL, 0); }, kCarryWriteBound));
    return 1;
  }
  float f = 0;
  std::memcpy(&f, value, sizeof f);
  // The reverse of the byte form: a float is taken for "analog" only, within plus or minus 1e9.
  if (!std::isfinite(f) || std::fabs(f) > 1e9f || t != "analog") {
    Refuse(r, "置入值超出范围");
    return 0;
  }
  if (!CheckPointCommand(r, impl_->credentialUser, user, table, pointCode, 'S')) return 0;
  Submit(TurnJob(r, [t, c, f] { return WriteFloat(t, c, "Value", f, PT_MAN_VAL, 0); }, kCarryWriteBound));
  return 1;
}

int CScdCsi::StartPdr(const char* user, const char* text, std::uint8_t group) {
  Request r{SCD_START_PDR, "启动事故追忆", Text(user), "", std::to_string(group)};
  if (!CheckTexts(r, user, {})) return 0;
  // The text is optional, so null passes and only its length is checked.
  if (text != nullptr && strnlen(text, kTextField) >= kTextField) {
    Refuse(r, "文本超长");
    return 0;
  }
  Actor actor;
  if (!CheckActor(r, impl_->credentialUser, actor)) return 0;
  // The command names no object whose area could be checked, so holding some area under the right
  // 'S' is enough.
  if (!yarrick::HoldsSomeArea(actor.areas('S'))) {
    Refuse(r, "用户没有权限区域");
    return 0;
  }
  Submit(MakeJob(r, [] { return Outcome{true, "已启动追忆"}; }));
  return 1;
}

int CScdCsi::TagOn(const char* user, const char* deviceCode, int tagType, int orientation) {
  char value[40];
  std::snprintf(value, sizeof value, "type=%d orientation=%d", tagType, orientation);
  Request r{SCD_TAG_ON, "标志牌操作", Text(user), Text(deviceCode), value};
  if (!CheckTexts(r, user, {{deviceCode, kCodeField}})) return 0;
  // Type 0 must stay out, because in the tag table it marks a record that is free to use again.
  // The upper limit keeps PostTag's shift within range.
  if (tagType < 1 || tagType > 30 || orientation < 1 || orientation > 8) {
    Refuse(r, "标志牌类型或方位超出范围");
    return 0;
  }
  Actor actor;
  if (!CheckActor(r, impl_->credentialUser, actor) || !CheckArea(r, actor, yarrick::kAojDevice, deviceCode, 'S'))
    return 0;
  std::string u = user, d = deviceCode;
  // The tag is written first and posted second, so the board does not announce a tag that the
  // database refused. The user is captured for the notice only.
  Submit(MakeJob(r, [u, d, tagType, orientation]() -> Outcome {
    Outcome put = PutTag(d, tagType, orientation);
    return put.ok ? PostTag(u, d, tagType, orientation, true) : put;
  }));
  return 1;
}

int CScdCsi::TagOff(const char* user, const char* deviceCode, int tagType) {
  Request r{SCD_TAG_OFF, "撤消挂牌", Text(user), Text(deviceCode), "type=" + std::to_string(tagType)};
  if (!CheckTexts(r, user, {{deviceCode, kCodeField}})) return 0;
  // A type of 0 would match records already cleared, so it is refused here.
  if (tagType < 1 || tagType > 30) {
    Refuse(r, "标志牌类型超出范围");
    return 0;
  }
  Actor actor;
  if (!CheckActor(r, impl_->credentialUser, actor) || !CheckArea(r, actor, yarrick::kAojDevice, deviceCode, 'S'))
    return 0;
  std::string u = user, d = deviceCode;
  // As in TagOn, the notice follows only a change that succeeded; a tag that was not there ends
  // with RemoveTag's own reason.
  Submit(MakeJob(r, [u, d, tagType]() -> Outcome {
    Outcome removed = RemoveTag(d, tagType);
    return removed.ok ? PostTag(u, d, tagType, 0, false) : removed;
  }));
  return 1;
}

int CScdCsi::Bypass(const char* user, const char* table, const char* pointCode) {
  // Sets the same bit that EndBypass clears; the point's value is not touched by either.
  return StatusCommand(impl_->credentialUser, SCD_BYPASS, "旁路替代", user, table, pointCode, 'S', PT_REPLACED, 0);
}
int CScdCsi::EndBypass(const char* user, const char* table, const char* pointCode) {
  return StatusCommand(impl_->credentialUser, SCD_BYPASS_END, "取消旁路替代", user, table, pointCode, 'S', 0, PT_REPLACED);
}
int CScdCsi::InhibitAlarm(const char* user, const char* table, const char* pointCode) {
  // This is the bit that station operation 20 sets for all points of a station, so ReleaseAlarm
  // also ends a station-wide inhibit for its one point.
  return StatusCommand(impl_->credentialUser, SCD_INHIBIT_ALARM, "禁止报警", user, table, pointCode, 'S', PT_INHIB_ALM, 0);
}
int CScdCsi::ReleaseAlarm(const char* user, const char* table, const char* pointCode) {
  return StatusCommand(impl_->credentialUser, SCD_RELEASE_ALARM, "许可报警", user, table, pointCode, 'S', 0, PT_INHIB_ALM);
}

// The real-time tables keep no counters; the clears are checked, logged and answered.
int CScdCsi::ClearTripCount(const char* user, const char* pointCode) {
  Request r{SCD_CLEAR_TRIPS, "清开关事故跳闸次数", Text(user), Text(pointCode), ""};
  // The clears ask for the right 'M' and look in "digital" only, so a virtual point found in
  // "digital_vp" alone is refused.
  if (!CheckPointCommand(r, impl_->credentialUser, user, "digital", pointCode, 'M')) return 0;
  Submit(MakeJob(r, [] { return Outcome{true, "已清除"}; }));
  return 1;
}
int CScdCsi::ClearChangeCount(const char* user, const char* pointCode) {
  Request r{SCD_CLEAR_CHANGES, "清设备变位次数", Text(user), Text(pointCode), ""};
  if (!CheckPointCommand(r, impl_->credentialUser, user, "digital", pointCode, 'M')) return 0;
  Submit(MakeJob(r, [] { return Outcome{true, "已清除"}; }));
  return 1;
}

namespace {

// A device command: checked (texts, value, user, area), then, when the device's own check before
// sending finds nothing against it (an empty refusal), run by the execution thread.
int DeviceCommand(const std::string& credentialUser, std::uint16_t type, const char* name, const char* user,
                  const char* deviceCode, const std::string& value, char right, bool valueOk,
                  const std::function<std::string()>& refusalBeforeSending, std::function<Outcome()> run) {
  // The caller passes its range check as a ready answer, so that a bad value is refused after the
  // texts but before the user is looked up.
  Request r{type, name, Text(user), Text(deviceCode), value};
  if (!CheckTexts(r, user, {{deviceCode, kCodeField}})) return 0;
  if (!valueOk) {
    Refuse(r, "参数超出范围");
    return 0;
  }
  Actor actor;
  if (!CheckActor(r, credentialUser, actor) || !CheckArea(r, actor, yarrick::kAojDevice, deviceCode, right)) return 0;
  // An absent function counts as no objection, which is how ProtectionReset uses it. It runs on
  // the sending thread, after the area check, so its reason reaches only a user who may act on the
  // device.
  const std::string refusal = refusalBeforeSending ? refusalBeforeSending() : std::string();
  if (!refusal.empty()) {
    Refuse(r, refusal);
    return 0;
  }
  Submit(MakeJob(r, std::move(run)));
  return 1;
}

// Why a group of a device cannot be read or set (empty when it can): the settings table cannot
// be read, or the device holds no such group.
std::string GroupRefusal(const std::string& device, int group, std::vector<ProtectionSetting>& settings) {
  // Fills the list as well as judging it, so callers go on with the settings of this same read.
  std::string reason;
  if (!ReadProtectionSettings(device, group, settings, reason)) return reason;
  if (settings.empty()) return "保护设备" + device + "没有第" + std::to_string(group) + "组定值";
  return std::string();
}

}  // namespace

int CScdCsi::ProtectionRead(const char* user, const char* deviceCode, int group) {
  const std::string device = Text(deviceCode);
  return DeviceCommand(
      impl_->credentialUser, SCD_PROTECTION, "保护定值召唤", user, deviceCode, "group=" + std::to_string(group), 'S',
      group >= 0 && group <= 255,
      [device, group] {
        // Checked at sending so that the caller hears of a missing group at once. The job reads
        // again, since the table may have changed while it waited, and its count comes from that
        // second read.
        std::vector<ProtectionSetting> settings;
        return GroupRefusal(device, group, settings);
      },
      [device, group]() -> Outcome {
        std::vector<ProtectionSetting> settings;
        const std::string refusal = GroupRefusal(device, group, settings);
        if (!refusal.empty()) return {false, refusal};
        return {true, "已召唤" + std::to_string(settings.size()) + "项定值"};
      });
}

int CScdCsi::ProtectionSet(const char* user, const char* deviceCode, int group, int item, float value) {
  char text[64];
  std::snprintf(text, sizeof text, "group=%d item=%d value=%g", group, item, static_cast<double>(value));
  // Worked out before the device is looked at and handed over as one answer. The finite test keeps
  // not-a-number out, which the limit alone would too, and infinity is stopped by both.
  bool ok = group >= 0 && group <= 255 && item >= 0 && item <= 255 && std::isfinite(value) &&
            std::fabs(value) <= 1e9f;
  const std::string device = Text(deviceCode);
  return DeviceCommand(
      impl_->credentialUser, SCD_PROTECTION, "保护定值修改", user, deviceCode, text, 'C', ok,
      [device, group, item] {
        std::vector<ProtectionSetting> settings;
        const std::string refusal = GroupRefusal(device, group, settings);
        if (!refusal.empty()) return refusal;
        // The item must already be among the group's settings: a group holding items 1 and 2
        // refuses item 3, so the command changes settings and does not add them.
        for (const ProtectionSetting& s : settings)
          if (s.item == item) return std::string();
        return "保护设备" + device + "第" + std::to_string(group) + "组没有第" + std::to_string(item) + "项定值";
      },
      [device, group, item, value]() -> Outcome {
        Outcome written = WriteFloat("protset", ProtectionSettingKey(device, group, item), "Value", value);
        // Only a success gets the new text; a failure keeps the database's reason.
        if (written.ok) written.text = "已下发";
        return written;
      });
}

int CScdCsi::ProtectionReset(const char* user, const char* deviceCode) {
  return DeviceCommand(impl_->credentialUser, SCD_PROTECTION, "保护复归", user, deviceCode, "", 'C', true, nullptr,
                       [] { return Outcome{true, "已复归"}; });
}

int CScdCsi::SetChannelMode(const char* user, int rtuNo, int mode) {
  std::string rtu = "RTU" + std::to_string(rtuNo);
  Request r{SCD_CHANNEL, "切换通道", Text(user), rtu, std::to_string(mode)};
  if (!CheckTexts(r, user, {})) return 0;
  // The number is checked against the same range, 0 to 65535, that VirtualPointAddress accepts for
  // an RTU.
  if (rtuNo < 0 || rtuNo > 65535 || mode < 0 || mode > 2) {
    Refuse(r, "参数超出范围");
    return 0;
  }
  Actor actor;
  if (!CheckActor(r, impl_->credentialUser, actor)) return 0;
  // An RTU is not checked against one area here; holding some area under the right 'C' is enough.
  if (!yarrick::HoldsSomeArea(actor.areas('C'))) {
    Refuse(r, "用户没有权限区域");
    return 0;
  }
  Submit(MakeJob(r, [] { return Outcome{true, "已切换"}; }));
  return 1;
}

int CScdCsi::CheckInterlock(const char* user, const char* pointCode, int value, std::string* refusal) {
  const Interlock interlock = CheckControlInterlock(Text(pointCode), value);
  // On success this is whatever text an allowing interlock gives, so callers should go by the
  // return value and not by the string.
  if (refusal != nullptr) *refusal = interlock.RefusalText();
  if (interlock.allows()) return 1;
  // A refusal is logged as one of a discrete control but does not go through Refuse, so no reply
  // is queued and the words for TakeRefusalWords stay as they were.
  WriteCommandLog({"", Text(user), "离散控制", Text(pointCode), std::to_string(value), "拒绝: " + interlock.RefusalText()});
  return 0;
}

int CScdCsi::CheckObjectArea(const char* user, int kind, const char* code, char right, std::string* reason) {
  std::string why;
  const Actor actor = ResolveActor(Text(user), impl_->credentialUser);
  // The areas are asked for only with an accepted actor, since otherwise their function is not
  // filled in.
  const bool covered = actor.ok ? ObjectInAreas(kind, Text(code), actor.areas(right), right, why) : false;
  if (!actor.ok) why = actor.reason;
  // A question and not a command: the answer goes to the caller alone, with nothing logged or
  // queued here.
  if (reason != nullptr) *reason = covered ? std::string() : why;
  return covered ? 1 : 0;
}

// The queue belongs to the process and not to this object, so a call can return the reply to a
// command sent through another object. The record is valid until this thread's next call.
int CScdCsi::ScadaReply(const char*, char** record, int* length) { return PopReply(record, length); }

namespace fennick {

std::string TakeRefusalWords() {
  std::string words;
  // The swap hands the words over and empties the store, so a second call returns nothing. It must
  // run on the thread that sent the command, and after a refusal, because an accepted command does
  // not clear older words.
  words.swap(t_refusalWords);
  return words;
}

}  // namespace fennick
