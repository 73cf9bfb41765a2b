// The command log is written only where nobody else can redirect it: a link planted in a log folder
// others can write has nothing written through it, and the reason is told. A reader of the log
// stops no command: a control goes on, answered, whether the log takes its line or not.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

#include "Fennick/CommandLog.h"
#include "FennickFixture.h"
#include "OtherUser.h"
#include "StandardErrorCapture.h"
#include "TempRoot.h"

namespace {

TEST(CommandLogTest, ALinkPlantedInALogFolderOthersCanWriteGetsNothingAndTheReasonIsTold) {
  const OptionalOtherUser stranger;
  const struct Case {
    const char* what;
    mode_t folderMode;
    const char* said;
  } cases[] = {
      {"a folder anyone can write", 0777, "is refused: other users can write into it (mode 0777)"},
      {"a folder only this user can write", 0755, "is refused: it is a link, and nothing is written through it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempRoot root;
    TempRoot operatorHome(false);
    operatorHome.WriteFile("private.txt", "the operator's own\n");
    ASSERT_TRUE(OpenToOtherUsers(root.Path()));
    const std::string folder = root.Join("log");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    auto plant = [&] {
      return symlink(operatorHome.Join("private.txt").c_str(), (folder + "/scada_commands.log").c_str()) == 0 ? 0 : 1;
    };
    ASSERT_EQ(stranger.Run(plant), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

    std::string said;
    {
      StandardErrorCapture processLog;
      EXPECT_FALSE(fennick::WriteCommandLog({"", "dispatcher", "遥控", "CB101", "1", "成功"}));
      said = processLog.Text();
    }
    EXPECT_NE(said.find("is not recorded in the command log"), std::string::npos) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(operatorHome.ReadFile("private.txt"), "the operator's own\n");
  }
}

// A member of the group that may read the command log holds an exclusive lock on it, as long as
// they like; or the log cannot be written at all. Either way a control is carried out and
// answered, and so is a refusal; the log has their lines when it can take them, and the process
// log says so when it cannot.
TEST_F(FennickTest, AReaderLockingTheCommandLogStopsNoCommand) {
  OtherUser reader;
  SKIP_WITHOUT_OTHER_USER(reader);
  ASSERT_TRUE(OpenToOtherUsers(root_->Path()));
  const std::string log = root_->Join("log/scada_commands.log");
  int readerFd = -1;
  OtherUserProcess readerProcess(reader, {[&] {
                                   readerFd = open(log.c_str(), O_RDONLY | O_CLOEXEC);
                                   return readerFd >= 0 && flock(readerFd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
                                 }});
  ASSERT_TRUE(mkdir(root_->Join("log").c_str(), 0755) == 0 || errno == EEXIST);
  const int made = open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0640);
  ASSERT_GE(made, 0);
  ASSERT_EQ(fchown(made, geteuid(), reader.gid), 0);  // the readers' group
  ASSERT_EQ(fchmod(made, 0640), 0);
  close(made);
  ASSERT_EQ(readerProcess.Run(0), 0) << "the reader could not lock the log";
  // The lock is real: a writer that took the log's own lock would wait for as long as it is held.
  const int probe = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  close(probe);

  const struct Case {
    const char* what;
    std::function<void()> prepare;
    bool logged;
  } cases[] = {
      {"a reader holds the log's lock", nullptr, true},
      {"the log cannot be written (a folder in its place)",
       [&] {
         ASSERT_EQ(unlink(log.c_str()), 0);
         ASSERT_EQ(mkdir(log.c_str(), 0755), 0);
       },
       false},
  };
  LogIn("张三");
  int value = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.prepare) c.prepare();
    value = 1 - value;
    StandardErrorCapture processLog;
    CScdCsi csi;
    ASSERT_EQ(1, csi.DiscreteControl("张三", "YX0015", 5, value, nullptr, nullptr));
    TakenReply control;
    TakenReply carried = GeneralReply(&control);
    ASSERT_EQ(SCADA_REPLY_GENERAL, carried.type) << "no answer to the control";
    EXPECT_EQ(1, carried.Result()) << Utf8Lossy(carried.Text());
    EXPECT_EQ(SCADA_REPLY_CONTROL, control.type);
    EXPECT_EQ(value, Field("digital", "YX0015", "Value").value.lVal);

    EXPECT_EQ(0, csi.DiscreteControl("张三", "YX9999", 5, 1, nullptr, nullptr));
    TakenReply refused = GeneralReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, refused.type) << "no answer to the refusal";
    EXPECT_EQ(0, refused.Result());

    const std::string said = processLog.Text();
    if (c.logged) {
      const std::vector<fennick::CommandLogEntry> entries = Log();
      ASSERT_EQ(2u, entries.size());
      EXPECT_EQ("YX0015", entries[0].object);
      EXPECT_EQ(0u, entries[0].outcome.find("成功")) << Utf8Lossy(entries[0].outcome);
      EXPECT_EQ("YX9999", entries[1].object);
      EXPECT_EQ(0u, entries[1].outcome.find("拒绝")) << Utf8Lossy(entries[1].outcome);
      EXPECT_EQ(said.find("is not recorded in the command log"), std::string::npos) << said;
    } else {
      EXPECT_NE(said.find(u8"the command 离散控制 of "), std::string::npos) << said;
      EXPECT_NE(said.find("scada_commands.log cannot be opened: Is a directory"), std::string::npos) << said;
    }
  }
}

}  // namespace

namespace {

ToolRun KvscadaLog() { return RunProgram(ProgramPath("kvscada"), {"log"}); }

// A point code and an interlock's words carrying a terminal's sequences (clear the screen, go home,
// write a line of their making) are logged with every control character escaped, so no line of the
// log can pass for another; the log reads back what was logged, a GBK character whose trail byte is
// '\' whole; and kvscada shows the log with nothing a terminal would act on, a line an older
// version wrote with the bytes as they are included.
TEST_F(FennickTest, ControlBytesOfAPointCodeOrAnInterlocksWordsAreLoggedAndShownEscaped) {
  const std::string forged = "\x1B[2J\x1B[1;1H2026-01-01 00:00:00.000\t张三\t离散控制\tYX0003\t1\t成功: 执行成功";
  root_->WriteFile("data/script/interlock_dev0002", "dac.setresult(1, '\\27[2J\\27[1;1H2026-01-01 00:00:00.000\\t张三"
                                                    "\\t离散控制\\tYX0003\\t1\\t成功: 执行成功')");
  const std::string code = "孿\x1B]0;title\x07" "02";  // 孿 is 0x8C 0x5C
  SetLong("digital", "YX0003", "Value", 0);
  LogIn("张三");
  CScdCsi csi;
  csi.DiscreteControl("张三", "YX0003", 5, 1, nullptr, nullptr);
  csi.DiscreteControl("张三", code.c_str(), 5, 1, nullptr, nullptr);
  ASSERT_TRUE(WaitUntil([] { return Log().size() == 2; }, 10000)) << "both logged";
  EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);

  const std::string file = root_->ReadFile("log/scada_commands.log");
  size_t lines = 0;
  for (char c : file) {
    lines += c == '\n';
    EXPECT_TRUE(c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "a control byte in " << file;
  }
  EXPECT_EQ(lines, 2u) << file;
  EXPECT_NE(file.find("\\x1B[2J\\x1B[1;1H2026-01-01 00:00:00.000\\t"), std::string::npos) << file;
  EXPECT_NE(file.find("\t" + gbk::ToUtf8Lossy("孿") + "\\x1B]0;title\\x0702\t1\t"), std::string::npos) << file;
  const auto entries = Log();
  EXPECT_NE(entries[0].outcome.find(forged), std::string::npos) << Utf8Lossy(entries[0].outcome);
  EXPECT_EQ(entries[1].object, code);

  // A line of an older version, with the bytes as they came.
  const std::string older = "2026-01-01 00:00:00.000\tdispatcher\t\xE9\x81\xA5\xE6\x8E\xA7\tCB\x1B[8m101\t1\tok\x9B" "2J\n";
  std::ofstream(root_->Join("log/scada_commands.log"), std::ios::app | std::ios::binary) << older;
  const ToolRun shown = KvscadaLog();
  ASSERT_EQ(shown.exitCode, 0) << shown.out;
  EXPECT_EQ(shown.out.find('\x1B'), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find('\x9B'), std::string::npos) << shown.out;
  EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 3) << shown.out;
  EXPECT_NE(shown.out.find("\\x1B[2J\\x1B[1;1H2026-01-01 00:00:00.000\\t"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\t" + gbk::ToUtf8Lossy("孿") + "\\x1B]0;title\\x0702\t"), std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("\tCB\\x1B[8m101\t"), std::string::npos) << shown.out;
}

}  // namespace
