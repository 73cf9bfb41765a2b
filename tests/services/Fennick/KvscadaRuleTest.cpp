// kvscada as a control path of the one control rule, as an operator meets it at a terminal: what
// refuses without an answer (the right, the area, the interlock, local control, a manual value, a
// supervisor it cannot take) is said, logged once and nothing sent, before any question; the
// point's confirmation is asked as the dialogs ask it, and only then is the control sent.
#include "FennickFixture.h"
#include "TerminalProgram.h"

namespace {

std::vector<std::string> ToolArgs(const std::vector<std::string>& gbkArgs) {
  std::vector<std::string> args;
  for (const std::string& a : gbkArgs) args.push_back(gbk::ToUtf8Lossy(a));
  return args;
}

// kvscada at a terminal, the user's password typed at its prompt; answer typed when it asks a
// question (none: it is expected to ask nothing).
ToolRun KvscadaAtTerminalAs(const std::string& user, const std::vector<std::string>& gbkArgs, const std::string& answer = "") {
  std::vector<std::string> args = {"send", user};
  args.insert(args.end(), gbkArgs.begin(), gbkArgs.end());
  TerminalProgram tool(ProgramPath("kvscada"), ToolArgs(args));
  EXPECT_TRUE(tool.WaitUntilSaid("password: ", 60000)) << tool.Said();
  EXPECT_TRUE(tool.Type(std::string(PasswordOf(user)) + "\n"));
  if (!answer.empty()) {
    EXPECT_TRUE(tool.WaitUntilSaid("(yes/no)", 60000)) << tool.Said();
    EXPECT_TRUE(tool.Type(answer + "\n"));
  }
  ToolRun run;
  run.exitCode = tool.Finish(60000);
  run.out = tool.Said();
  return run;
}

// Each refusal on the sample's points: 1# incoming (YX0001, whose control asks a confirmation) in
// local control or entered by hand; the coupler (YX0005), whose control asks a supervisor; 2#
// incoming (YX0003, tagged 检修) closed against the interlock or by a user without the right; the
// rectifier (YX0006, tagged here) outside the user's area; the tagged relay reset by a user without
// the right. Control: 1# incoming opened once its confirmation is given.
TEST_F(FennickTest, KvscadaRefusesWhatNeedsNoAnswerBeforeAnyQuestion) {
  struct Case {
    const char* name;
    const char* user;
    std::vector<std::string> command;
    std::function<void()> set, clear;
    std::string words;
    const char* point;  // whose value stays
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"1# incoming in local control", "张三", {"control", "YX0001", "0"},
       [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 1); },
       [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 0); }, "处于就地控制状态，禁止操作！", "YX0001"},
      {"1# incoming's position entered by hand", "张三", {"control", "YX0001", "0"},
       [] { RealtimeFields::SetStatus("digital", "YX0001", PT_MAN_VAL); },
       [] { RealtimeFields::SetStatus("digital", "YX0001", 0); }, "处于人工置数状态，禁止操作！", "YX0001"},
      {"the coupler, supervised", "张三", {"control", "YX0005", "0"}, nothing, nothing,
       "该点的控制需要监护，此途径不能监护，禁止操作！", "YX0005"},
      {"2# incoming closed against the interlock", "张三", {"control", "YX0003", "1"},
       [] { RealtimeFields::SetLong("digital", "YX0003", "Value", 0); },
       [] { RealtimeFields::SetLong("digital", "YX0003", "Value", 1); },
       "联锁条件不满足，禁止操作：1#进线与母联均在合位，禁止合2#进线", "YX0003"},
      {"2# incoming by a user without the right", "小赵", {"control", "YX0003", "0"}, nothing, nothing,
       "用户没有调度操作(operator)权限", "YX0003"},
      {"the rectifier outside the user's area", "c1", {"control", "YX0006", "1"},
       [] { RealtimeFields::SetSampleTag(1, "DEV0004"); }, [] { RealtimeFields::HangSampleTag(); },
       "对象不在用户的C权限区域中", "YX0006"},
      {"the tagged relay reset by a user without the right", "小赵", {"protreset", "DEV0004"},
       [] { RealtimeFields::SetSampleTag(1, "DEV0004"); }, [] { RealtimeFields::HangSampleTag(); },
       "用户没有调度操作(operator)权限", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    const int before = c.point != nullptr ? Field("digital", c.point, "Value").value.lVal : 0;
    const size_t logged = Log().size();
    const ToolRun run = KvscadaAtTerminalAs(c.user, c.command);
    EXPECT_EQ(1, run.exitCode) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("(yes/no)")) << "asked before refusing: " << run.out;
    EXPECT_NE(std::string::npos, run.out.find("refused: " + gbk::ToUtf8Lossy(c.words) + "; nothing sent")) << run.out;
    if (c.point != nullptr) {
      EXPECT_EQ(before, Field("digital", c.point, "Value").value.lVal);
    }
    const auto log = Log();
    ASSERT_EQ(logged + 1, log.size());
    EXPECT_EQ("拒绝: " + c.words, log.back().outcome) << Utf8Lossy(log.back().outcome);
    c.clear();
  }

  // Control: nothing stops 1# incoming's opening; its confirmation is asked in the dialogs' words.
  RealtimeFields::SetLong("digital", "YX0001", "Value", 1);
  const ToolRun declined = KvscadaAtTerminalAs("张三", {"control", "YX0001", "0"}, "no");
  EXPECT_EQ(1, declined.exitCode) << declined.out;
  EXPECT_NE(std::string::npos, declined.out.find(gbk::ToUtf8Lossy("请您确认是否要对“1#进线开关位置”进行控制？")))
      << declined.out;
  EXPECT_EQ(1, Field("digital", "YX0001", "Value").value.lVal);
  const ToolRun opened = KvscadaAtTerminalAs("张三", {"control", "YX0001", "0"}, "yes");
  EXPECT_EQ(0, opened.exitCode) << opened.out;
  EXPECT_EQ(0, Field("digital", "YX0001", "Value").value.lVal);
}

}  // namespace
