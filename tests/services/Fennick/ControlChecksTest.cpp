// What stands between an operator and a control besides rights and areas: the interlock the model
// names for the control (the sample's: 2# incoming closes only while the 1# incoming breaker or
// the coupler is open), run whatever path sends; the question a tagged device asks; and the
// protection settings a relay holds.
#include "FennickFixture.h"
#include "Fennick/ControlChecks.h"
#include "Fennick/ProtectionSettings.h"

namespace {

void SetValue(const char* table, const char* code, int value) {
  CRdbCltAccess access;
  access.SetUserPwd("sa", RealtimeFields::Sa().c_str());
  access.UpdateInit();
  ASSERT_EQ(RDB_OK, access.UpdateData(table, code, "Value", 5, &value));
  ASSERT_EQ(RDB_OK, access.UpdateExec(0));
}

}  // namespace

// Closing 2# incoming with both the 1# incoming breaker and the coupler closed is refused with the
// interlock's own words, logged as the user's, nothing changed; with either open it is carried
// out; opening it has no interlock.
TEST_F(FennickTest, TheSampleInterlockRefusesClosingInParallelWithItsWords) {
  LogIn("张三");
  const std::string words = "1#进线与母联均在合位，禁止合2#进线";
  struct Case {
    int incoming1, coupler, value;
    bool carried;
  } cases[] = {{1, 1, 1, false}, {0, 1, 1, true}, {1, 0, 1, true}, {1, 1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("YX0001=" + std::to_string(c.incoming1) + " YX0005=" + std::to_string(c.coupler) + " control " +
                 std::to_string(c.value));
    SetValue("digital", "YX0001", c.incoming1);
    SetValue("digital", "YX0005", c.coupler);
    SetValue("digital", "YX0003", 1 - c.value);
    const size_t logged = Log().size();
    CScdCsi csi;
    EXPECT_EQ(c.carried ? 1 : 0, csi.DiscreteControl("张三", "YX0003", 5, c.value, nullptr, nullptr));
    const TakenReply reply = GeneralReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type);
    EXPECT_EQ(c.carried ? 1 : 0, reply.Result()) << Utf8Lossy(reply.Text());
    EXPECT_EQ(c.carried ? c.value : 1 - c.value, Field("digital", "YX0003", "Value").value.lVal);
    const auto log = Log();
    ASSERT_EQ(logged + 1, log.size());
    EXPECT_EQ("张三", log.back().user);
    if (c.carried) continue;
    EXPECT_NE(std::string::npos, reply.Text().find("联锁条件不满足")) << Utf8Lossy(reply.Text());
    EXPECT_EQ("拒绝: 联锁条件不满足，禁止操作：" + words, log.back().outcome) << Utf8Lossy(log.back().outcome);
    // Asked without sending, the same words, and the refusal in the log as the user's control.
    std::string refusal;
    EXPECT_EQ(0, csi.CheckInterlock("张三", "YX0003", 1, &refusal));
    EXPECT_EQ("联锁条件不满足，禁止操作：" + words, refusal);
    EXPECT_EQ(logged + 2, Log().size());
    char* record = nullptr;
    int length = 0;
    EXPECT_EQ(0, csi.ScadaReply("", &record, &length)) << "a check queues no reply";
  }
}

// An interlock that cannot be run to a verdict refuses, saying why; a run holds only what an
// interlock needs and ends within its bounds.
TEST_F(FennickTest, AnInterlockThatCannotRunRefusesWithTheReason) {
  struct Case {
    const char* text;
    fennick::InterlockVerdict verdict;
    const char* said;  // part of the words
  } cases[] = {
      {"dac.setresult(0, '')", fennick::InterlockVerdict::kMet, ""},
      {"if dac.getdval('YX0001') == 1 then dac.setresult(1, 'closed') else dac.setresult(0, '') end",
       fennick::InterlockVerdict::kNotMet, "closed"},
      {"dac.setresult(math.floor(getaval('YC0001') / 1000), ('ok'):upper())", fennick::InterlockVerdict::kMet, ""},
      {"local met = 1", fennick::InterlockVerdict::kNotRun, "没有给出结果"},
      {"error('broken')", fennick::InterlockVerdict::kNotRun, "broken"},
      {"dac.setresult(0, ''", fennick::InterlockVerdict::kNotRun, "expected"},
      {"dac.setresult(0)", fennick::InterlockVerdict::kNotRun, "bad argument"},
      {"if dac.getdval('NOPE') == 1 then dac.setresult(1, 'x') end dac.setresult(0, '')",
       fennick::InterlockVerdict::kNotRun, "NOPE"},
      {"io.open('/etc/passwd') dac.setresult(0, '')", fennick::InterlockVerdict::kNotRun, "io"},
      {"os.exit(0)", fennick::InterlockVerdict::kNotRun, "os"},
      {"pcall(error) dac.setresult(0, '')", fennick::InterlockVerdict::kNotRun, "pcall"},
      {"loadstring('x=1') dac.setresult(0, '')", fennick::InterlockVerdict::kNotRun, "loadstring"},
      {"local s = ('x'):rep(10) dac.setresult(0, s)", fennick::InterlockVerdict::kNotRun, "rep"},
      {"while true do end", fennick::InterlockVerdict::kNotRun, "超时"},
      {"local s = 'x' while true do s = s .. s end", fennick::InterlockVerdict::kNotRun, "内存"},
      {"\x1bLua", fennick::InterlockVerdict::kNotRun, "不是文本"},
      // A result that is no finite number is no verdict, whatever is set after it; a fraction is.
      {"dac.setresult(0/0, 'x')", fennick::InterlockVerdict::kNotRun, "dac.setresult的结果不是有限的数(NaN)"},
      {"dac.setresult(1/0, '')", fennick::InterlockVerdict::kNotRun, "不是有限的数(+inf)"},
      {"dac.setresult(-1/0, '') dac.setresult(0, '')", fennick::InterlockVerdict::kNotRun, "不是有限的数(-inf)"},
      {"dac.setresult(0.5, '')", fennick::InterlockVerdict::kMet, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fennick::Interlock run = fennick::RunInterlockText(c.text, "case.lua");
    EXPECT_EQ(static_cast<int>(c.verdict), static_cast<int>(run.verdict)) << Utf8Lossy(run.words);
    EXPECT_NE(std::string::npos, run.words.find(c.said)) << Utf8Lossy(run.words);
    EXPECT_EQ(run.allows(), c.verdict == fennick::InterlockVerdict::kMet);
  }
  // Script files: only a bare name in the script folder, and one that is there.
  EXPECT_EQ(fennick::InterlockVerdict::kNotRun, fennick::RunInterlockScript("missing.lua").verdict);
  EXPECT_EQ(fennick::InterlockVerdict::kNotRun, fennick::RunInterlockScript("../cfg/fennick.ini").verdict);
  root_->WriteFile("data/script/open.lua", "dac.setresult(0, '')");
  EXPECT_EQ(fennick::InterlockVerdict::kMet, fennick::RunInterlockScript("open.lua").verdict);
  // The model's row naming a script that is not there refuses the control.
  root_->WriteFile("data/script/interlock_dev0002", "");
  const fennick::Interlock empty = fennick::CheckControlInterlock("YX0003", 1);
  EXPECT_EQ(fennick::InterlockVerdict::kNotRun, empty.verdict);
  EXPECT_EQ("联锁脚本interlock_dev0002不能运行，禁止操作：脚本没有给出结果", empty.RefusalText());
  // The rectifier unit's breaker has no interlock.
  EXPECT_EQ(fennick::InterlockVerdict::kNone, fennick::CheckControlInterlock("YX0006", 1).verdict);
  // A result that is no number refuses the control, as an interlock that could not be run.
  root_->WriteFile("data/script/interlock_dev0002", "dac.setresult(0/0, '')");
  EXPECT_EQ("联锁脚本interlock_dev0002不能运行，禁止操作：interlock_dev0002:1: dac.setresult的结果不是有限的数(NaN)",
            fennick::CheckControlInterlock("YX0003", 1).RefusalText());
}

// A control of a point whose device carries tags asks, naming the device and each tag; a point of
// an untagged device, or of none, asks nothing; a tag taken off asks no more.
TEST_F(FennickTest, AControlOfATaggedDeviceAsksNamingTheTags) {
  LogIn("张三");
  EXPECT_EQ("设备“2#进线开关”挂有标志牌：检修。\n确定要对该设备进行控制吗？", fennick::TagQuestionFor("YX0003"));
  EXPECT_EQ("", fennick::TagQuestionFor("YX0001"));
  EXPECT_EQ("", fennick::TagQuestionFor("YX0008"));  // no device
  CScdCsi csi;
  ASSERT_EQ(1, csi.TagOn("张三", "DEV0002", 3, 1));
  ASSERT_EQ(1, GeneralReply().Result());
  EXPECT_NE(std::string::npos, fennick::TagQuestionFor("YX0004").find("检修、禁止合闸"));
  for (int type : {1, 3}) {
    ASSERT_EQ(1, csi.TagOff("张三", "DEV0002", type));
    ASSERT_EQ(1, GeneralReply().Result());
  }
  EXPECT_EQ("", fennick::TagQuestionFor("YX0003"));
}

// A relay's settings: a read answers how many values the group holds, a set changes the item;
// a group or item the relay does not hold is refused and changes nothing.
TEST_F(FennickTest, ProtectionReadsAndSetsTheRelaysOwnSettings) {
  LogIn("张三");
  CScdCsi csi;
  ASSERT_EQ(1, csi.ProtectionRead("张三", "DEV0004", 2));
  TakenReply reply = GeneralReply();
  EXPECT_EQ(1, reply.Result());
  EXPECT_EQ("已召唤3项定值", reply.Text());
  EXPECT_EQ(0, csi.ProtectionRead("张三", "DEV0004", 9));
  EXPECT_NE(std::string::npos, GeneralReply().Text().find("没有第9组定值"));

  ASSERT_EQ(1, csi.ProtectionSet("张三", "DEV0004", 1, 3, 1.25f));
  EXPECT_EQ(1, GeneralReply().Result());
  EXPECT_EQ(0, csi.ProtectionSet("张三", "DEV0004", 1, 9, 7.0f));
  EXPECT_NE(std::string::npos, GeneralReply().Text().find("没有第9项定值"));
  std::vector<fennick::ProtectionSetting> settings;
  std::string reason;
  ASSERT_TRUE(fennick::ReadProtectionSettings("DEV0004", 1, settings, reason)) << reason;
  ASSERT_EQ(4u, settings.size());
  EXPECT_EQ(3, settings[2].item);
  EXPECT_EQ("过流II段定值", settings[2].description);
  EXPECT_FLOAT_EQ(1.25f, settings[2].value);
  EXPECT_EQ("A", settings[2].unit);
  const auto log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ("group=1 item=9 value=7", log.back().value);
  EXPECT_EQ(0u, log.back().outcome.find("拒绝"));
}
