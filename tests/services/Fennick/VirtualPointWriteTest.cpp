// A virtual status point's write through the command service: checked when sent (the point, the
// value, the interlock, a front end to take it), then, when it falls due, its interlock run again
// in the carry turn on the plant of that moment before it goes to the front end's set-point
// buffer. What happens between sending and carrying is done in the turn, ahead of the write.
#include <functional>

#include "FennickFixture.h"
#include "Wimbrel/Wimbrel.h"

namespace {

class VirtualPointWriteTest : public FennickTest {};

const char kGuardWords[] = "1#进线合位时不得置试验虚拟位置";

// This test's own virtual point VPT1 (RTU 7, point 7, area 1, digital_vp only; the model rows in UTF-8) and the interlock
// of setting it to 1: not while YX0001 is closed.
void AddTestVirtualPoint(TempRoot& root) {
  std::string message;
  size_t rows = 0;
  ASSERT_EQ(RDB_OK, rdb::LoadTable("digital_vp", "PointCode,Value,Status,RtuNo,PointNo1\nVPT1,0,0,7,7\n", rows, message))
      << message;
  const std::vector<std::pair<std::string, std::string>> model = {
      {"TB4009_DIGPOINT",
       u8"F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE,F1001_CONCODE,"
       u8"F1010_APPSYSID,F4009_POINTNO,F4009_AOJ\nVPT1,试验虚拟位置,,160,SS01,SS01,1,3,1\n"},
      {"TB4011_DO",
       "F4011_POINTCODE,F4011_CTRLVALUE,F4025_DESCVALUE,F4011_SUPERVISE,F4011_CTRLACTION,F4011_CTLPERMSVPT,"
       "F4011_AOJ\nVPT1,1,2,0,1,vpt_guard,1\n"},
  };
  for (const auto& [table, csv] : model) {
    root.WriteFile("data/" + table + "_vpt.csv", csv);
    ASSERT_TRUE(sorbin::LoadCsv("KVMODEL." + table, root.Join("data/" + table + "_vpt.csv"), message)) << message;
  }
  root.WriteFile("data/script/vpt_guard", std::string("if dac.getdval('YX0001') == 1 then dac.setresult(1, '") +
                                              kGuardWords + "') else dac.setresult(0, '') end\n");
}

std::vector<std::vector<int>> TakenSetPoints() {
  std::vector<std::vector<int>> taken;
  CDataWrapperFT* frontEnd = CDataWrapperFT::Instance();
  WORD rtu = 0, point = 0;
  BYTE value = 0;
  while (frontEnd != nullptr && frontEnd->GetAYx(&rtu, &point, &value) != 0) taken.push_back({rtu, point, value});
  return taken;
}

TEST_F(VirtualPointWriteTest, AVirtualPointWriteIsCheckedAgainWhenCarriedOutAndNeedsAFrontEnd) {
  LogIn("张三");
  AddTestVirtualPoint(*root_);
  const std::string interlocked = std::string("联锁条件不满足，禁止操作：") + kGuardWords;
  struct Case {
    const char* name;
    const char* point;
    int value;
    bool frontEnd;                   // runs when the write is sent
    int incomer;                     // YX0001 when it is sent
    std::function<void()> meanwhile;  // between sending and carrying out
    bool accepted;
    bool carried;
    std::string words;    // the answer's text (and the refusal's, when refused at once)
    const char* logged;   // how the outcome is logged
  };
  const Case cases[] = {
      {"carried out", "VPT1", 1, true, 0, nullptr, true, true, "已送前置机", "成功: "},
      {"the plant changed meanwhile", "VPT1", 1, true, 0, [] { SetLong("digital", "YX0001", "Value", 1); }, true,
       false, interlocked, "拒绝: "},
      {"the front end ended meanwhile", "VPT1", 1, true, 0, [] { CDataWrapperFT::ReleaseInstance(); }, true, false,
       "前置机未运行，虚遥信值未送出", "失败: "},
      {"no front end", "VPT1", 1, false, 0, nullptr, false, false, "前置机未运行，虚遥信值无人送出", "拒绝: "},
      {"its interlock refuses when sent", "VPT1", 1, true, 1, nullptr, false, false, interlocked, "拒绝: "},
      {"a value no front end takes", "VPT1", 256, true, 0, nullptr, false, false, "设定值超出范围", "拒绝: "},
      {"a point that is no virtual point", "YX0008", 1, true, 0, nullptr, false, false,
       "虚遥信表中没有点YX0008：实时库中没有该点", "拒绝: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLong("digital", "YX0001", "Value", c.incomer);
    CDataWrapperFT::ReleaseInstance();
    if (c.frontEnd) {
      ASSERT_NE(nullptr, CDataWrapperFT::CreateInstance());
    }
    // This test's turn is placed first, so that what it does meanwhile comes before the write.
    fennick::CarryPlace before(fennick::CarryClock::now());
    CScdCsi csi;
    std::string refusal;
    EXPECT_EQ(c.accepted ? 1 : 0, csi.VirtualPointWrite("张三", c.point, c.value, &refusal));
    EXPECT_EQ(c.accepted ? "" : c.words, refusal) << Utf8Lossy(refusal);
    std::string why;
    ASSERT_TRUE(fennick::RunInCarryTurn(before, fennick::kCarryWriteBound, [&] { if (c.meanwhile) c.meanwhile(); }, &why))
        << Utf8Lossy(why);
    const TakenReply reply = NextReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type) << "a write is answered once, as a control's";
    EXPECT_EQ(SCD_DISCRETE, reply.CommandType());
    EXPECT_EQ(c.carried ? 1 : 0, reply.Result());
    EXPECT_EQ(c.words, reply.Text()) << Utf8Lossy(reply.Text());
    EXPECT_EQ(c.point, reply.Object());
    EXPECT_EQ(0, NextReply(0).type);
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("虚遥信设值", log.back().command);
    EXPECT_EQ(c.point, log.back().object);
    EXPECT_EQ(std::to_string(c.value), log.back().value);
    EXPECT_EQ(c.logged + c.words, log.back().outcome) << Utf8Lossy(log.back().outcome);
    const std::vector<std::vector<int>> expected =
        c.carried ? std::vector<std::vector<int>>{{7, 7, c.value}} : std::vector<std::vector<int>>{};
    EXPECT_EQ(expected, TakenSetPoints());
  }
  CDataWrapperFT::ReleaseInstance();
}

}  // namespace
