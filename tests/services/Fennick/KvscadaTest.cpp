// The command-line tool as a second process: a tag it places reaches this process's bulletin
// board readers that listen to a covering area; its status and log views; its safety questions,
// answered only at the operator's terminal.
#include "FennickFixture.h"
#include "Jonquel/Login.h"
#include "Pallow/Bbd.h"
#include "TerminalProgram.h"
#include "Yarrick/Aoj.h"

namespace {

// An assignment block for a mask of areas, in the form Yarrick fills.
std::vector<unsigned char> Block(std::uint32_t mask) {
  std::vector<unsigned char> block(AOJ_BLOCK_SIZE, 0);
  std::memcpy(block.data(), "AOJ1", 4);
  block[4] = 'D';
  std::memcpy(block.data() + 8, &mask, 4);
  return block;
}

std::vector<std::string> Utf8Args(const std::vector<std::string>& gbkArgs) {
  std::vector<std::string> args;
  for (const std::string& a : gbkArgs) args.push_back(gbk::ToUtf8Lossy(a));
  return args;
}

ToolRun Kvscada(const std::vector<std::string>& gbkArgs, const std::string& input = "") {
  return RunProgram(ProgramPath("kvscada"), Utf8Args(gbkArgs), input);
}

// kvscada at an operator's terminal: the password typed at its prompt, and the answer typed once the
// question shows (typedAhead before it, with the password). Its exit code and what it showed.
ToolRun KvscadaAtTerminal(const std::vector<std::string>& gbkArgs, const std::string& answer,
                          const std::string& typedAhead = "") {
  TerminalProgram tool(ProgramPath("kvscada"), Utf8Args(gbkArgs));
  EXPECT_TRUE(tool.WaitUntilSaid("password: ", 60000)) << tool.Said();
  EXPECT_TRUE(tool.Type("zs-Pass1\n" + typedAhead));
  if (!answer.empty()) {
    EXPECT_TRUE(tool.WaitUntilSaid("(yes/no)", 60000)) << tool.Said();
    EXPECT_TRUE(tool.Type(answer + "\n"));
  }
  ToolRun run;
  run.exitCode = tool.Finish(60000);
  run.out = tool.Said();
  return run;
}

TEST_F(FennickTest, TagFromAnotherProcessReachesCoveringReadersOnly) {
  CBbdCtrl covering, other, deaf;
  std::vector<unsigned char> area1 = Block(1), area2 = Block(2);
  covering.AddListenAoj(area1.data());
  other.AddListenAoj(area2.data());

  ToolRun run = Kvscada({"send", "张三", "tagon", "DEV0001", "4", "5"}, "zs-Pass1\n");
  ASSERT_EQ(0, run.exitCode) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("reply 255: OK command 10 object DEV0001")) << run.out;

  SBBD records[30];
  int n = 0;
  ASSERT_TRUE(WaitUntil([&] { return (n = covering.GetBbd(records, 30)) > 0; }));
  ASSERT_EQ(1, n);
  EXPECT_STREQ("Tag", records[0].szKind);
  EXPECT_EQ(1, records[0].bValid);
  EXPECT_EQ(1, records[0].bTagAction);
  EXPECT_EQ(1u, records[0].dwAoj);
  EXPECT_STREQ("DEV0001", records[0].szDevCode);
  EXPECT_STREQ("16", records[0].szTagType);
  EXPECT_STREQ("5", records[0].szTagValue);
  EXPECT_STREQ("张三", records[0].szUser);
  EXPECT_EQ(0, other.GetBbd(records, 30));
  EXPECT_EQ(0, deaf.GetBbd(records, 30));
  EXPECT_EQ(0, covering.GetBbd(records, 30));  // read once

  EXPECT_NE(std::string::npos, Dump("tagged").find(",4,DEV0001,5"));
  ToolRun log = Kvscada({"log"});
  EXPECT_NE(std::string::npos, log.out.find(gbk::ToUtf8Lossy("张三\t标志牌操作\tDEV0001\ttype=4 orientation=5\t成功")))
      << log.out;
}

TEST_F(FennickTest, ToolRefusesAWrongPasswordAndShowsStatusWords) {
  ToolRun refused = Kvscada({"send", "张三", "control", "YX0002", "1"}, "wrong\n");
  EXPECT_EQ(1, refused.exitCode);
  EXPECT_EQ(0, Field("digital", "YX0002", "Value").value.lVal);

  ToolRun status = Kvscada({"status", "digital", "YX0007"});
  EXPECT_EQ(0, status.exitCode);
  EXPECT_NE(std::string::npos, status.out.find("status 0x00001000 FLASHING")) << status.out;
  status = Kvscada({"status", "analog", "YC0004"});
  EXPECT_NE(std::string::npos, status.out.find("HNL_ALM")) << status.out;
  EXPECT_EQ(1, Kvscada({"status", "digital", "NOPE"}).exitCode);
}

TEST_F(FennickTest, ToolPasswordsAreLockedOutLikeLogIns) {
  // Two failures in a row lock a name out until an administrator unlocks it.
  root_->WriteFile("cfg/rbac/login.ini", "[login]\nlockout_failures=2\nlockout_minutes=0\n");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(1, Kvscada({"send", "张三", "control", "YX0002", "1"}, "wrong\n").exitCode);
  EXPECT_EQ(1, Kvscada({"send", "张三", "control", "YX0002", "1"}, std::string(PasswordOf("张三")) + "\n").exitCode);
  EXPECT_EQ(0, Field("digital", "YX0002", "Value").value.lVal);
  // The same store as the workstation's log-in.
  EXPECT_EQ(jonquel::LoginResult::kLockedOut, jonquel::CheckPassword("张三", PasswordOf("张三")));
}

}  // namespace

namespace {

// Every number the tool reads is read whole or as a decimal, within its field: a text that is no
// such number is refused (with a message on standard error), nothing is sent, and the tool ends
// with the error of bad input.
TEST_F(FennickTest, ToolReadsEveryNumberThroughTheOneReaders) {
  const std::vector<std::vector<std::string>> refused = {
      {"control", "YX0006", "open"},          {"tap", "YC0008", "abc"},
      {"tap", "YC0008", "12,5"},              {"protset", "DEV0004", "1", "3", "x2.5"},
      {"protset", "DEV0004", "1", "3", "1e-50"},
  };
  const std::string digital = Dump("digital"), analog = Dump("analog"), settings = Dump("protset");
  for (const std::vector<std::string>& command : refused) {
    SCOPED_TRACE(command.front() + " " + command.back());
    std::vector<std::string> args = {"send", "张三"};
    args.insert(args.end(), command.begin(), command.end());
    EXPECT_EQ(2, Kvscada(args, "zs-Pass1\n").exitCode);
  }
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(digital, Dump("digital"));
  EXPECT_EQ(analog, Dump("analog"));
  EXPECT_EQ(settings, Dump("protset"));
  // The control: a number it takes goes out as typed, once the set point's confirmation is given.
  const ToolRun run = KvscadaAtTerminal({"send", "张三", "tap", "YC0008", "49.5"}, "yes");
  ASSERT_EQ(0, run.exitCode) << run.out;
  EXPECT_FLOAT_EQ(49.5f, Field("analog", "YC0008", "Value").value.fVal);
}

// The tool is a control path like any other: a tagged device's control goes only on "yes" typed
// at the terminal once it asked, and the interlock refuses with its words before any question.
TEST_F(FennickTest, ToolAsksAboutTagsAndMeetsTheInterlock) {
  const ToolRun unasked = KvscadaAtTerminal({"send", "张三", "control", "YX0003", "0"}, "no");
  EXPECT_EQ(1, unasked.exitCode) << unasked.out;
  EXPECT_EQ(1, Field("digital", "YX0003", "Value").value.lVal);
  EXPECT_TRUE(Log().empty());

  const ToolRun opened = KvscadaAtTerminal({"send", "张三", "control", "YX0003", "0"}, "yes");
  ASSERT_EQ(0, opened.exitCode) << opened.out;
  EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);

  // Closing it again while the 1# incoming breaker and the coupler are closed.
  const ToolRun interlocked = KvscadaAtTerminal({"send", "张三", "control", "YX0003", "1"}, "");
  EXPECT_EQ(1, interlocked.exitCode);
  EXPECT_EQ(std::string::npos, interlocked.out.find("(yes/no)")) << interlocked.out;
  EXPECT_NE(std::string::npos,
            interlocked.out.find(gbk::ToUtf8Lossy("联锁条件不满足，禁止操作：1#进线与母联均在合位，禁止合2#进线")))
      << interlocked.out;
  EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);
}

// A confirmation is the operator's answer to the question shown: "yes" written ahead into a pipe,
// or typed on the terminal before the question came, confirms nothing; through a pipe with no
// terminal nothing is sent, and the tool says why.
TEST_F(FennickTest, ToolTakesAConfirmationOnlyFromTheTerminalAfterTheQuestion) {
  const ToolRun piped = RunProgramWithoutTerminal(
      ProgramPath("kvscada"), Utf8Args({"send", "张三", "control", "YX0003", "0"}), "zs-Pass1\nyes\n");
  EXPECT_EQ(1, piped.exitCode) << piped.out;
  EXPECT_EQ(1, Field("digital", "YX0003", "Value").value.lVal);
  const ToolRun said = RunProgramWithoutTerminal(
      "/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", ProgramPath("kvscada"), "send", gbk::ToUtf8Lossy("张三"), "control",
                  "YX0003", "0"},
      "zs-Pass1\nyes\n");
  EXPECT_NE(said.out.find("the answer is taken only from a terminal, and this process has none; nothing sent"),
            std::string::npos)
      << said.out;

  // Typed ahead with the password, "yes" is thrown away; the answer given to the question counts.
  const ToolRun typedAhead = KvscadaAtTerminal({"send", "张三", "control", "YX0003", "0"}, "no", "yes\n");
  EXPECT_EQ(1, typedAhead.exitCode) << typedAhead.out;
  EXPECT_NE(typedAhead.out.find("not confirmed; nothing sent"), std::string::npos) << typedAhead.out;
  EXPECT_EQ(1, Field("digital", "YX0003", "Value").value.lVal);
  EXPECT_TRUE(Log().empty());
  // The control: typed after the question, "yes" sends.
  const ToolRun answered = KvscadaAtTerminal({"send", "张三", "control", "YX0003", "0"}, "yes", "no\n");
  EXPECT_EQ(0, answered.exitCode) << answered.out;
  EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);
}

}  // namespace

namespace {

// A protection setting and reset of a relay tagged 检修 go only on "yes" typed at the terminal once
// asked, as a control of a tagged device; with the tag off, nothing is asked.
TEST_F(FennickTest, ToolAsksAboutTheTagsOfARelayBeforeASettingOrAReset) {
  SetSampleTag(1, "DEV0004");
  struct Step {
    std::vector<std::string> args;
    const char* answer;
    int exitCode;
    float setting;  // DEV0004/1/4 afterwards
  };
  const Step steps[] = {
      {{"send", "张三", "protset", "DEV0004", "1", "4", "1.75"}, "no", 1, 1.5f},
      {{"send", "张三", "protreset", "DEV0004"}, "no", 1, 1.5f},
      {{"send", "张三", "protset", "DEV0004", "1", "4", "1.75"}, "yes", 0, 1.75f},
      {{"send", "张三", "protreset", "DEV0004"}, "yes", 0, 1.75f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.args[2] + " " + step.answer);
    const size_t logged = Log().size();
    const ToolRun run = KvscadaAtTerminal(step.args, step.answer);
    EXPECT_EQ(step.exitCode, run.exitCode) << run.out;
    EXPECT_FLOAT_EQ(step.setting, Field("protset", "DEV0004/1/4", "Value").value.fVal);
    EXPECT_EQ(logged + (step.exitCode == 0 ? 1u : 0u), Log().size());
  }
  TakeOffSampleTag();
  // Nothing is asked: no terminal is needed.
  const ToolRun untagged = RunProgramWithoutTerminal(ProgramPath("kvscada"), Utf8Args({"send", "张三", "protreset", "DEV0004"}),
                                                     "zs-Pass1\n");
  EXPECT_EQ(0, untagged.exitCode) << untagged.out;
}

}  // namespace
