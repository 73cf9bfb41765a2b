// The commands carried out on the real-time database, their replies and log lines; the checks
// that refuse them; the status predicates; the reply records of several threads.
#include <cmath>
#include <functional>
#include <future>
#include <thread>

#include "FennickFixture.h"

namespace {

// Sends operator commands through CScdCsi and compares what comes back with what was stored: the
// return value of the send, the reply record, the command log and the database tables. Most tests
// are tables of cases run in one loop, which notes the log size, sends on a fresh CScdCsi, takes
// the reply and only then reads the log and database. A return of 1 means the command was
// accepted; whether it succeeded is told by the reply. Cases of one test share the login and
// database, so an earlier row's changes are still there for later rows. The last two tests cover
// the status bits and the lifetime of reply records between threads.
struct CommandCase {
  const char* name;
  std::function<void()> before;  // preconditions written straight into the database
  std::function<int(CScdCsi&, const char* user)> send;
  std::uint16_t commandType;
  const char* object;
  const char* logCommand;
  // Null where the case is judged by its reply and log entry alone.
  std::function<void()> check;  // what the database holds afterwards
};

// One login serves the whole table, and the database is not reset between rows. A new row must
// therefore either set its own starting state in before or fit what the rows above it leave
// behind.
TEST_F(FennickTest, EveryCommandChangesTheDatabaseAnswersAndLogs) {
  LogIn("张三");
  // Some expected values rest on the sample data: the raise by 2.0 must end at 12.5, so it depends
  // on the starting value of YC0001, while the set-point row expects just the 49.5 it sent.
  const std::vector<CommandCase> cases = {
      {"discrete control", nullptr,
       [](CScdCsi& c, const char* u) { return c.DiscreteControl(u, "YX0015", 5, 1, nullptr, nullptr); }, SCD_DISCRETE,
       "YX0015", "离散控制", [] { EXPECT_EQ(1, Field("digital", "YX0015", "Value").value.lVal); }},
      {"set-point", nullptr,
       [](CScdCsi& c, const char* u) { return c.TapControl(u, "YC0008", 5, 49.5f, nullptr, nullptr); }, SCD_TAP,
       "YC0008", "升降控制", [] { EXPECT_FLOAT_EQ(49.5f, Field("analog", "YC0008", "Value").value.fVal); }},
      {"raise by a step", nullptr,
       [](CScdCsi& c, const char* u) { return c.TapControl(u, "YC0001", 1, 2.0f, nullptr, nullptr); }, SCD_TAP,
       "YC0001", "升降控制", [] { EXPECT_FLOAT_EQ(12.5f, Field("analog", "YC0001", "Value").value.fVal); }},
      {"manual entry", nullptr,
       [](CScdCsi& c, const char* u) {
         // The byte lives only until this lambda returns, and the reply is taken later, so the
         // case works only if ManualEntry has read the state by the time it returns.
         std::uint8_t state = 0;
         return c.ManualEntry(u, "digital", "YX0003", 0, &state, 0);
       },
       SCD_MANUAL, "YX0003", "人工置入",
       [] {
         // A manual entry has two effects, the value itself and the mark that it was entered by
         // hand; both are checked.
         EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);
         EXPECT_TRUE(PT_IS_MAN_VAL(Status("digital", "YX0003")));
       }},
      {"activate ends the manual value only", [] { SetStatus("digital", "YX0005", PT_MAN_VAL | PT_FLASHING); },
       [](CScdCsi& c, const char* u) { return c.Activate(u, "digital", "YX0005"); }, SCD_ACTIVATE, "YX0005", "激活",
       [] { EXPECT_EQ(std::uint32_t{PT_FLASHING}, Status("digital", "YX0005")); }},
      {"clear flashing", nullptr, [](CScdCsi& c, const char* u) { return c.ClearFlashing(u, "digital", "YX0007"); },
       SCD_CLEAR_FLASHING, "YX0007", "停止闪烁", [] { EXPECT_EQ(0u, Status("digital", "YX0007")); }},
      {"station alarm inhibit", nullptr, [](CScdCsi& c, const char* u) { return c.SubstControl(u, "SS02", 20); },
       SCD_STATION, "SS02", "厂站操作",
       [] {
         for (const char* code : {"YX0006", "YX0007", "YX0009", "YX0010"})
           EXPECT_TRUE(PT_IS_INHIB_ALM(Status("digital", code))) << code;
         // A point the operation must not reach. Without this check, an operation that inhibited
         // every point would pass as well.
         EXPECT_FALSE(PT_IS_INHIB_ALM(Status("digital", "YX0001")));
       }},
      {"station release", [] { SetStatus("digital", "YX0006", PT_INHIB_ALM); },
       [](CScdCsi& c, const char* u) { return c.SubstControl(u, "SS02", 21); }, SCD_STATION, "SS02", "厂站操作",
       [] { EXPECT_EQ(0u, Status("digital", "YX0006")); }},
      {"every station stops flashing", nullptr,
       [](CScdCsi& c, const char* u) { return c.SubstControl(u, "SYSSTATION", 1); }, SCD_STATION, "SYSSTATION",
       "厂站操作",
       [] {
         // The comparison is with the whole status word, so the alarm inhibit that the station row
         // above put on YX0007 must be gone too. The station release row has to stay between that
         // row and this one.
         EXPECT_EQ(0u, Status("digital", "YX0007"));
         EXPECT_EQ(0u, Status("digital", "YX0009"));
       }},
      {"bypass", nullptr, [](CScdCsi& c, const char* u) { return c.Bypass(u, "analog", "YC0002"); }, SCD_BYPASS,
       "YC0002", "旁路替代", [] { EXPECT_TRUE(PT_IS_REPLACED(Status("analog", "YC0002"))); }},
      {"end of bypass", [] { SetStatus("analog", "YC0002", PT_REPLACED | PT_HNL_ALM); },
       [](CScdCsi& c, const char* u) { return c.EndBypass(u, "analog", "YC0002"); }, SCD_BYPASS_END, "YC0002",
       "取消旁路替代", [] { EXPECT_EQ(std::uint32_t{PT_HNL_ALM}, Status("analog", "YC0002")); }},
      {"alarm inhibit", nullptr, [](CScdCsi& c, const char* u) { return c.InhibitAlarm(u, "digital", "YX0004"); },
       SCD_INHIBIT_ALARM, "YX0004", "禁止报警", [] { EXPECT_TRUE(PT_IS_INHIB_ALM(Status("digital", "YX0004"))); }},
      {"alarm release", [] { SetStatus("digital", "YX0004", PT_INHIB_ALM); },
       [](CScdCsi& c, const char* u) { return c.ReleaseAlarm(u, "digital", "YX0004"); }, SCD_RELEASE_ALARM, "YX0004",
       "许可报警", [] { EXPECT_EQ(0u, Status("digital", "YX0004")); }},
      {"tag on", nullptr, [](CScdCsi& c, const char* u) { return c.TagOn(u, "DEV0003", 3, 2); }, SCD_TAG_ON,
       "DEV0003", "标志牌操作",
       [] { EXPECT_NE(std::string::npos, Dump("tagged").find(",3,DEV0003,2")) << Dump("tagged"); }},
      {"tag off", nullptr, [](CScdCsi& c, const char* u) { return c.TagOff(u, "DEV0002", 1); }, SCD_TAG_OFF,
       "DEV0002", "撤消挂牌", [] { EXPECT_EQ(std::string::npos, Dump("tagged").find("DEV0002")) << Dump("tagged"); }},
      {"sequence control", nullptr, [](CScdCsi& c, const char* u) { return c.TrainControl(u, "SS02", 0, 0); },
       SCD_DISCRETE, "SS02", "序列控制", nullptr},
      {"group mode", nullptr, [](CScdCsi& c, const char* u) { return c.SetGroupMode(u, "SS01_AC", 2); }, SCD_STATION,
       "SS01_AC", "组模式设置", nullptr},
      {"recall start", nullptr, [](CScdCsi& c, const char* u) { return c.StartPdr(u, "", 3); }, SCD_START_PDR, "",
       "启动事故追忆", nullptr},
      {"protection read", nullptr, [](CScdCsi& c, const char* u) { return c.ProtectionRead(u, "DEV0004", 1); },
       SCD_PROTECTION, "DEV0004", "保护定值召唤", nullptr},
      {"protection set", nullptr,
       [](CScdCsi& c, const char* u) { return c.ProtectionSet(u, "DEV0004", 1, 3, 0.5f); }, SCD_PROTECTION,
       "DEV0004", "保护定值修改", nullptr},
      {"protection reset", nullptr, [](CScdCsi& c, const char* u) { return c.ProtectionReset(u, "DEV0004"); },
       SCD_PROTECTION, "DEV0004", "保护复归", nullptr},
      {"channel mode", nullptr, [](CScdCsi& c, const char* u) { return c.SetChannelMode(u, 1, 2); }, SCD_CHANNEL,
       "RTU1", "切换通道", nullptr},
      {"trip-counter clear", nullptr, [](CScdCsi& c, const char* u) { return c.ClearTripCount(u, "YX0001"); },
       SCD_CLEAR_TRIPS, "YX0001", "清开关事故跳闸次数", nullptr},
      {"change-counter clear", nullptr, [](CScdCsi& c, const char* u) { return c.ClearChangeCount(u, "YX0001"); },
       SCD_CLEAR_CHANGES, "YX0001", "清设备变位次数", nullptr},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs before the log is counted and the command sent, so the command finds the state its row
    // describes.
    if (c.before) c.before();
    size_t logged = Log().size();
    CScdCsi csi;
    ASSERT_EQ(1, c.send(csi, "张三"));
    // Keeps its type of 0 unless GeneralReply meets a control record on the way to the general
    // one.
    TakenReply control;
    TakenReply reply = GeneralReply(&control);
    ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type);
    // The record's length must match the structure exactly before its fields are read below.
    ASSERT_EQ(sizeof(SCADA_GENERAL_REPLY), reply.bytes.size());
    EXPECT_EQ(1, reply.Result()) << Utf8Lossy(reply.Text());
    EXPECT_EQ(c.commandType, reply.CommandType());
    EXPECT_EQ(c.object, reply.Object());
    // The command type alone does not single out this row: sequence control of SS02 also answers
    // with SCD_DISCRETE, yet no control record is expected for it. The object is therefore
    // compared as well.
    if (c.commandType == SCD_DISCRETE && std::string(c.object) == "YX0015") {
      EXPECT_EQ(SCADA_REPLY_CONTROL, control.type);
      EXPECT_EQ("YX0015", control.PointCode());
      EXPECT_EQ(3, control.ControlResult());
    } else {
      EXPECT_EQ(0, control.type);
    }
    // Comes after the reply has been taken, as the change is only expected to be in the database
    // once the command is answered.
    if (c.check) c.check();
    std::vector<fennick::CommandLogEntry> log = Log();
    // Exactly one entry for each command; a second one, or none, fails here before back() is read
    // as this command's entry.
    ASSERT_EQ(logged + 1, log.size());
    EXPECT_EQ("张三", log.back().user);
    EXPECT_EQ(c.logCommand, log.back().command);
    EXPECT_EQ(c.object, log.back().object);
    // A position of 0 means the outcome starts with the word for success; details may follow it.
    EXPECT_EQ(0u, log.back().outcome.find("成功")) << Utf8Lossy(log.back().outcome);
  }
}

// Who may act: only the logged-in user, with "operator" and the area for the command's right.
TEST_F(FennickTest, RightsDecideBeforeAnythingChanges) {
  // The right picks the command sent below: C a discrete control, S a clearing of flashing, M a
  // clearing of the change counter. Rows that leave out locked get false.
  struct Case {
    const char* loggedIn;  // null: nobody
    const char* named;
    char right;
    bool accepted;
    bool locked = false;
  } cases[] = {
      {nullptr, "张三", 'C', false}, {"张三", "李四", 'C', false}, {"小赵", "小赵", 'S', false},
      {"s1", "s1", 'C', false},     {"c1", "c1", 'S', false},     {"s1", "s1", 'M', false},
      {"张三", "张三", 'S', false, true},
      {"c1", "c1", 'C', true},      {"s1", "s1", 'S', true},      {"m1", "m1", 'M', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.loggedIn ? c.loggedIn : "-") + " as " + c.named + " right " + c.right);
    // Ends the login of the row before, so that the row with a null user really runs with nobody
    // logged in.
    RBAC_Logout(0);
    if (c.loggedIn) LogIn(c.loggedIn);
    if (c.locked) {
      EXPECT_EQ(0, RBAC_LoginLock());  // headless: no answer queued, it stays locked
    }
    // Gives each row the same starting status and gives ClearFlashing something to clear; without
    // the flashing bit an accepted S row would leave the table as it was and fail the comparison
    // below. It has to come before the dump is taken.
    SetStatus("digital", "YX0001", PT_FLASHING);
    std::string before = Dump("digital");
    size_t logged = Log().size();
    CScdCsi csi;
    int sent = c.right == 'C'   ? csi.DiscreteControl(c.named, "YX0001", 5, 0, nullptr, nullptr)
               : c.right == 'S' ? csi.ClearFlashing(c.named, "digital", "YX0001")
                                : csi.ClearChangeCount(c.named, "YX0001");
    EXPECT_EQ(c.accepted ? 1 : 0, sent);
    TakenReply reply = GeneralReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type);
    EXPECT_EQ(c.accepted ? 1 : 0, reply.Result()) << Utf8Lossy(reply.Text());
    // A refusal must give a reason and leave the whole digital table as it was, not just the point
    // named.
    if (!c.accepted) {
      EXPECT_FALSE(reply.Text().empty());
      EXPECT_EQ(before, Dump("digital"));
    } else if (c.right != 'M') {
      // The M row is left out because a change in this table is not asked of the counter command.
      EXPECT_NE(before, Dump("digital"));
    }
    std::vector<fennick::CommandLogEntry> log = Log();
    ASSERT_EQ(logged + 1, log.size());
    // The two expectations differ in strength: an accepted command's outcome must begin with the
    // success word, while a refused one must not contain it anywhere.
    EXPECT_EQ(c.accepted ? 0u : std::string::npos, log.back().outcome.find("成功"));
  }
}

// Station, group and sequence commands act on every object of what they name or on none: one
// object outside the user's area refuses the whole command, and the reply names the first one.
TEST_F(FennickTest, StationGroupAndSequenceCommandsNeedEveryObjectInTheArea) {
  // DEV0005 puts an area-2 device into the area-1 group SS01_AC.
  root_->WriteFile("data/dev.csv", "F1004_DEVCODE,F1004_DEVDESC,F1001_GROUPCODE,F1001_CONCODE,F1010_APPSYSID,"
                                   "F1060_VGID,F1000_AOJ\nDEV0005,X,SS01_AC,SS01_AC,1,1,2\n");
  std::string message;
  // Must be loaded before the rows run: the refusals naming DEV0005 depend on this device being in
  // the group.
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB1004_DEVICE", root_->Join("data/dev.csv"), message)) << message;
  struct Case {
    const char* user;
    std::function<int(CScdCsi&, const char*)> send;
    // An empty string still means refused, but as find("") succeeds at 0 in any text, such a row
    // checks no object name.
    const char* named;  // the object the refusal names; null: carried out
  } cases[] = {
      {"s2", [](CScdCsi& c, const char* u) { return c.SubstControl(u, "SYSSTATION", 20); }, "VP0001"},
      {"s1", [](CScdCsi& c, const char* u) { return c.SubstControl(u, "LINE1", 20); }, "VP0004"},
      {"s2", [](CScdCsi& c, const char* u) { return c.SubstControl(u, "SS02", 20); }, nullptr},
      {"张三", [](CScdCsi& c, const char* u) { return c.SetGroupMode(u, "SS01_AC", 2); }, nullptr},
      {"c1", [](CScdCsi& c, const char* u) { return c.SetGroupMode(u, "SS01_AC", 2); }, "DEV0005"},
      {"s2", [](CScdCsi& c, const char* u) { return c.SetGroupMode(u, "SS01_AC", 2); }, "DEV0001"},
      {"c1", [](CScdCsi& c, const char* u) { return c.SetGroupMode(u, "LINE1", 2); }, ""},  // no device
      {"张三", [](CScdCsi& c, const char* u) { return c.TrainControl(u, "SS01_AC", 0, 0); }, nullptr},
      {"c1", [](CScdCsi& c, const char* u) { return c.TrainControl(u, "SS01_AC", 0, 0); }, "DEV0005"},
      {"c1", [](CScdCsi& c, const char* u) { return c.TrainControl(u, "DEV0004", 0, 0); }, "DEV0004"},
      {"c1", [](CScdCsi& c, const char* u) { return c.TrainControl(u, "YX0001", 0, 0); }, nullptr},
      {"c1", [](CScdCsi& c, const char* u) { return c.TrainControl(u, "SEQ-1", 0, 0); }, ""},  // names nothing
  };
  for (const Case& c : cases) {
    RBAC_Logout(0);
    LogIn(c.user);
    // The rows have no names, so the trace shows the index, worked out from the address of c. This
    // needs c to be a reference into the array; a copy would give a meaningless number.
    SCOPED_TRACE(std::string(c.user) + " / " + std::to_string(&c - cases));
    const std::string digital = Dump("digital");
    const size_t logged = Log().size();
    CScdCsi csi;
    EXPECT_EQ(c.named == nullptr ? 1 : 0, c.send(csi, c.user));
    TakenReply reply = GeneralReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type);
    EXPECT_EQ(c.named == nullptr ? 1 : 0, reply.Result()) << Utf8Lossy(reply.Text());
    std::vector<fennick::CommandLogEntry> log = Log();
    ASSERT_EQ(logged + 1, log.size());
    if (c.named != nullptr) {
      EXPECT_NE(std::string::npos, reply.Text().find(c.named)) << Utf8Lossy(reply.Text());
      EXPECT_EQ(0u, log.back().outcome.find("拒绝")) << Utf8Lossy(log.back().outcome);
      // This is where a command carried out in part would show, for example SYSSTATION sent by s2,
      // who may act on SS02 but not on VP0001.
      EXPECT_EQ(digital, Dump("digital"));
    } else {
      EXPECT_EQ(0u, log.back().outcome.find("成功")) << Utf8Lossy(log.back().outcome);
    }
  }
  // The only station operation accepted above is the one s2 sent for SS02, so its points carry the
  // inhibit.
  for (const char* code : {"YX0006", "YX0007", "YX0009", "YX0010"})
    EXPECT_TRUE(PT_IS_INHIB_ALM(Status("digital", code))) << code;
  // These points would be inhibited if one of the refused station commands had reached them.
  for (const char* code : {"YX0001", "YX0002", "YX0003", "YX0004", "YX0005", "YX0008"})
    EXPECT_FALSE(PT_IS_INHIB_ALM(Status("digital", code))) << code;
}

// Refusals may come at two moments: when the command is sent, returning 0, or when it is carried
// out after being accepted. Either way a reply with result 0, a text and one log entry are
// required.
TEST_F(FennickTest, BadInputIsRefusedLoggedAndChangesNothing) {
  LogIn("张三");
  const std::string tooLong(30, 'X');
  struct Case {
    const char* name;
    std::function<int(CScdCsi&)> send;
  } cases[] = {
      {"unknown point", [](CScdCsi& c) { return c.DiscreteControl("张三", "YX9999", 5, 1, nullptr, nullptr); }},
      {"unknown table", [](CScdCsi& c) { return c.ClearFlashing("张三", "nosuch", "YX0007"); }},
      {"point not in the table", [](CScdCsi& c) { return c.Activate("张三", "analog", "YX0007"); }},
      {"unknown station", [](CScdCsi& c) { return c.SubstControl("张三", "SS99", 1); }},
      {"unknown station operation", [](CScdCsi& c) { return c.SubstControl("张三", "SS01", 7); }},
      {"unknown control type", [](CScdCsi& c) { return c.DiscreteControl("张三", "YX0002", 3, 1, nullptr, nullptr); }},
      {"control value out of range", [](CScdCsi& c) { return c.DiscreteControl("张三", "YX0002", 5, 2, nullptr, nullptr); }},
      {"set-point not a number", [](CScdCsi& c) { return c.TapControl("张三", "YC0008", 5, NAN, nullptr, nullptr); }},
      {"manual state out of range",
       [](CScdCsi& c) {
         std::uint8_t state = 5;
         return c.ManualEntry("张三", "digital", "YX0003", 0, &state, 0);
       }},
      {"code longer than its field",
       [&](CScdCsi& c) { return c.DiscreteControl("张三", tooLong.c_str(), 5, 1, nullptr, nullptr); }},
      {"tag type out of range", [](CScdCsi& c) { return c.TagOn("张三", "DEV0001", 31, 1); }},
      {"unknown device", [](CScdCsi& c) { return c.TagOn("张三", "DEV9999", 1, 1); }},
      {"protection of an unknown device", [](CScdCsi& c) { return c.ProtectionReset("张三", "DEV9999"); }},
      {"channel mode out of range", [](CScdCsi& c) { return c.SetChannelMode("张三", 1, 3); }},
      {"tag that is not there", [](CScdCsi& c) { return c.TagOff("张三", "DEV0001", 5); }},
  };
  // Taken once for all the rows and compared after the loop, so a change made by any row is
  // caught, though the failure does not tell which row made it.
  std::string digital = Dump("digital"), analog = Dump("analog");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t logged = Log().size();
    CScdCsi csi;
    int sent = c.send(csi);
    TakenReply reply = GeneralReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type);
    EXPECT_EQ(0, reply.Result());
    EXPECT_FALSE(reply.Text().empty());
    std::vector<fennick::CommandLogEntry> log = Log();
    ASSERT_EQ(logged + 1, log.size());
    // The refusal word is required only of commands turned down at sending; for one accepted
    // first, the wording of the outcome is left open.
    if (sent == 0) {
      EXPECT_EQ(0u, log.back().outcome.find("拒绝")) << Utf8Lossy(log.back().outcome);
    }
  }
  EXPECT_EQ(digital, Dump("digital"));
  EXPECT_EQ(analog, Dump("analog"));
  EXPECT_EQ(std::string::npos, Dump("tagged").find("DEV9999"));
}

TEST_F(FennickTest, ClearFlashingListIsCopiedBeforeTheCallerFreesIt) {
  LogIn("张三");
  // A second bit beside the flashing one shows that the command clears its own bit and keeps the
  // rest: PT_HEL_ALM must be what remains.
  SetStatus("analog", "YC0002", PT_FLASHING | PT_HEL_ALM);
  auto* items = new SCADA_FLASH_ITEM[2]{};
  gbk::CopyToField(items[0].table, 24, "digital");
  gbk::CopyToField(items[0].pointCode, 24, "YX0009");
  gbk::CopyToField(items[1].table, 24, "analog");
  gbk::CopyToField(items[1].pointCode, 24, "YC0002");
  CScdCsi csi;
  EXPECT_EQ(1, csi.ClearFlashing("张三", 2, items));
  // Freed before any reply is taken, so a command still holding the caller's pointer would read
  // released memory.
  delete[] items;
  // One call with two items is answered by two general replies, one taken here and one on the next
  // line. Both are needed before the statuses are read.
  EXPECT_EQ(1, GeneralReply().Result());
  EXPECT_EQ(1, GeneralReply().Result());
  EXPECT_EQ(0u, Status("digital", "YX0009"));
  EXPECT_EQ(std::uint32_t{PT_HEL_ALM}, Status("analog", "YC0002"));
}

TEST(PointStatusTest, PredicatesReadTheirOwnBits) {
  using Predicate = bool (*)(std::uint32_t);
  // The order matters: the index of a predicate is the number of the bit it must read, from
  // PT_IS_RTU_FAIL at bit 0 to PT_IS_REPLACED at bit 14.
  const Predicate predicates[15] = {PT_IS_RTU_FAIL, PT_IS_INHIB_ALM, PT_IS_MAN_VAL,    PT_IS_RL_ALM,    PT_IS_LEL_ALM,
                                    PT_IS_LNL_ALM,  PT_IS_HNL_ALM,   PT_IS_HEL_ALM,    PT_IS_DEAD,      PT_IS_DEACT,
                                    PT_IS_INCONSISTE, PT_IS_UNCHG_VAL, PT_IS_FLASHING, PT_IS_ABN_VAL, PT_IS_REPLACED};
  // Chosen to catch a predicate reading a neighbour's bit: 0x1000 sets only bit 12, 0x4004 bits 2
  // and 14, 0x2A5 bits 0, 2, 5, 7 and 9. 0xFFFF8000 sets only bits above 14, so every predicate
  // must be false.
  const std::uint32_t words[] = {0u, 0x1000u, 0x4004u, 0x7FFFu, 0xFFFF8000u, 0x2A5u, 0xFFFFFFFFu};
  for (std::uint32_t word : words)
    for (int bit = 0; bit < 15; ++bit)
      EXPECT_EQ((word >> bit) & 1u, predicates[bit](word) ? 1u : 0u) << std::hex << word << " bit " << bit;
  // The sample data's flashing protection point and out-of-limit value.
  EXPECT_TRUE(PT_IS_FLASHING(4096) && !PT_IS_MAN_VAL(4096));
  // 64 is bit 6 and 256 is bit 8, matching the places of these predicates in the array.
  EXPECT_TRUE(PT_IS_HNL_ALM(64) && PT_IS_DEAD(256));
}

// Each thread's record stays as it was until that thread calls again.
TEST_F(FennickTest, ReplyRecordsStayValidPerThread) {
  // Sends both commands here and is later read by the second thread, while the first thread reads
  // through an object of its own. Replies are thus not tied to the object that sent the command.
  CScdCsi csi;
  // Refused at once: nobody is logged in.
  csi.DiscreteControl("甲", "YX0001", 5, 1, nullptr, nullptr);
  // The order of the two sends decides who gets what: the first thread to ask takes the answer for
  // YX0001, the next one that for YX0002.
  csi.DiscreteControl("乙", "YX0002", 5, 1, nullptr, nullptr);
  // The promises fix the order of the threads: the first takes its record, then the second makes
  // its calls, then the first reads its record again.
  std::promise<void> firstTaken, secondDone;
  std::string firstCopy, firstSeen;
  std::thread first([&] {
    CScdCsi mine;
    char* record = nullptr;
    int length = 0;
    ASSERT_EQ(SCADA_REPLY_GENERAL, mine.ScadaReply("", &record, &length));
    // Copied by length rather than as a C string, so that the later comparison covers the whole
    // record, including bytes after a terminating zero.
    firstCopy.assign(record, length);
    firstTaken.set_value();
    secondDone.get_future().wait();
    firstSeen.assign(record, length);  // still this thread's record
  });
  // Without this wait the second thread could ask first and take the reply for YX0001.
  firstTaken.get_future().wait();
  std::thread second([&] {
    char* record = nullptr;
    int length = 0;
    EXPECT_EQ(SCADA_REPLY_GENERAL, csi.ScadaReply("", &record, &length));
    EXPECT_EQ("YX0002", std::string(record + 86));
    // Both replies are taken by now. An empty queue answers 0 and resets the pointer and length,
    // so the caller is not left with the earlier record.
    EXPECT_EQ(0, csi.ScadaReply("", &record, &length));
    EXPECT_EQ(nullptr, record);
    EXPECT_EQ(0, length);
    secondDone.set_value();
  });
  second.join();
  first.join();
  EXPECT_EQ(firstCopy, firstSeen);
  // The object's code is read from offset 86 of the record up to its terminating zero, as in the
  // second thread. It shows that the unchanged record is the one for the first command.
  EXPECT_EQ("YX0001", std::string(firstSeen.data() + 86));
}

}  // namespace
