/*
 * Exercises the program log from InitLog through kprintf and TRACE to ExitLog, each test under its
 * own temporary root. Tests that read the log file back call ExitLog first. Where the folder or
 * file is refused, InitLog returns 0 but kprintf still works, its lines going to standard error,
 * which those tests capture. The cases cover encoding, escaping, threads, rotation by size, and
 * who may own or write the log folder.
 */
#include "Cadwin.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "OtherUser.h"
#include "TempRoot.h"
#include "compat/diag.h"

namespace {

TEST(CadwinTest, WritesUtf8LinesToTheProgramLog) {
  TempRoot root;
  ASSERT_EQ(InitLog("Trakkor"), 1);
  // The three leading numbers come out as the prefix [5.6.1]. The message brings its own \r\n, yet
  // no \r may reach the file.
  kprintf(5, 6, 1, "%s:ATS服务器已启动，正常退出\r\n", "ATS_Initialize");
  kprintf(1, 1, 3, "%s", "100% 数据");  // a text from data is an argument, never the format
  TRACE("跟踪 %d\n", 7);
  ExitLog();
  std::string log = root.ReadFile("log/Trakkor.log");
  // The Chinese text is spelled out as UTF-8 bytes, so the check fixes the encoding in the file
  // and not just equality with a source literal.
  EXPECT_NE(log.find("[5.6.1] ATS_Initialize:ATS\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8"), std::string::npos) << log;
  EXPECT_NE(log.find("[1.1.3] 100% \xE6\x95\xB0\xE6\x8D\xAE\n"), std::string::npos);
  EXPECT_NE(log.find("[trace] \xE8\xB7\x9F\xE8\xB8\xAA 7\n"), std::string::npos);
  EXPECT_EQ(log.find('\r'), std::string::npos);
}

TEST(CadwinTest, AMessageIsOneLineWithItsBreaksAndControlsEscaped) {
  TempRoot root;
  ASSERT_EQ(InitLog("forged"), 1);
  struct Case {
    const char* message;
    const char* written;  // what follows the prefix on the message's one line
  };
  // An embedded line break could otherwise start a line that looks like a genuine entry. Breaks
  // and tabs become \n, \r and \t, other control bytes become \xNN, existing backslashes stay as
  // they are, and a line end at the very end is dropped.
  const Case cases[] = {
      {"ok\n2026-01-01 00:00:00.000 [8.2.1] FORGED", "ok\\n2026-01-01 00:00:00.000 [8.2.1] FORGED"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {"bell\x07 esc\x1B[2J del\x7F", "bell\\x07 esc\\x1B[2J del\\x7F"},
      {"path C:\\kv\\data kept", "path C:\\kv\\data kept"},
      {"trailing line end dropped\r\n", "trailing line end dropped"},
  };
  for (const Case& c : cases) kprintf(8, 2, 1, "%s", c.message);
  TRACE("trace\nFORGED\n");
  ExitLog();
  const std::string log = root.ReadFile("log/forged.log");
  size_t lines = 0;
  for (size_t pos = 0; (pos = log.find('\n', pos)) != std::string::npos; ++pos) ++lines;
  // Five cases and one TRACE must give exactly six lines; an unescaped break would raise the
  // count.
  EXPECT_EQ(lines, std::size(cases) + 1) << log;
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::string("[8.2.1] ") + c.written + "\n"), std::string::npos) << c.written << "\n" << log;
  }
  EXPECT_NE(log.find("[trace] trace\\nFORGED\n"), std::string::npos) << log;
}

TEST(CadwinTest, RefusesANameThatIsNotBare) {
  TempRoot root;
  // A name with a path in it would place the log outside the log folder.
  EXPECT_EQ(InitLog("../escape"), 0);
  EXPECT_EQ(InitLog(nullptr), 0);
}

TEST(CadwinTest, LinesFromSeveralThreadsStayWhole) {
  TempRoot root;
  ASSERT_EQ(InitLog("threads"), 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) kprintf(t, i, 0, "line-%d-%d-end", t, i);
    });
  }
  for (auto& th : threads) th.join();
  ExitLog();
  std::string log = root.ReadFile("log/threads.log");
  size_t lines = 0, pos = 0;
  while ((pos = log.find('\n', pos)) != std::string::npos) {
    // The line starts just after the previous line break. For the first line rfind finds none, and
    // the start is 0.
    size_t start = log.rfind('\n', pos - 1);
    std::string line = log.substr(start == std::string::npos ? 0 : start + 1, pos - (start == std::string::npos ? 0 : start + 1));
    EXPECT_NE(line.find("-end"), std::string::npos) << line;
    ++lines;
    ++pos;
  }
  // 4 threads times 200 messages. The count catches lost or split lines, and the "-end" check
  // above catches lines cut short.
  EXPECT_EQ(lines, 800u);
}

TEST(CadwinTest, AFullLogMovesToTheOlderFilesAndTheOldestIsDropped) {
  TempRoot root;
  // KeepFiles counts the older files only, so the current log plus .1 and .2 may exist, but never
  // .3.
  root.WriteFile("cfg/log.ini", "[log]\r\nMaxBytes=4096\r\nKeepFiles=2\r\n");
  ASSERT_EQ(InitLog("noisy"), 1);
  // Each message is 70 characters before its prefix, so 400 of them need over 28000 bytes. Three
  // files of 4096 hold 12288, which forces the oldest lines out.
  for (int i = 0; i < 400; ++i) kprintf(1, 1, 1, "line %04d %s", i, std::string(60, 'x').c_str());
  ExitLog();
  for (const char* name : {"log/noisy.log", "log/noisy.log.1", "log/noisy.log.2"}) {
    std::string text = root.ReadFile(name);
    EXPECT_GT(text.size(), 0u) << name;
    EXPECT_LE(text.size(), 4096u) << name;
    EXPECT_EQ('\n', text.back()) << name << ": lines stay whole";
  }
  EXPECT_FALSE(std::filesystem::exists(root.Join("log/noisy.log.3")));
  EXPECT_NE(root.ReadFile("log/noisy.log").find("line 0399"), std::string::npos) << "the newest lines are current";
  EXPECT_EQ(root.ReadFile("log/noisy.log.2").find("line 0000"), std::string::npos) << "the oldest were dropped";
}

TEST(CadwinTest, ALogFolderThatCannotBeMadeIsToldOnStandardErrorAndLinesStillGoThere) {
  TempRoot root;
  // A plain file under the folder's name makes creating the folder fail whatever rights the user
  // has.
  root.WriteFile("log", "a file where the folder should be");
  // Capturing starts before InitLog because the reason is reported during that call.
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitLog("nolog"), 0);
  kprintf(1, 2, 3, "still %s", "here");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write the log: the log folder " + root.Join("log") + " cannot be made or opened"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("still here"), std::string::npos) << err;
}

// A log folder and what is planted in it, by the other user where the case says so; the program's
// log is "planted.log", and a link there points to an operator's private file outside KVROOT.
TEST(CadwinTest, APlantedLinkOrALogFolderOthersCanWriteIsRefusedSayingWhyAndNothingIsWrittenThroughIt) {
  // The other user is optional here, so cases that need only this user still run where there is
  // none.
  const OptionalOtherUser stranger;
  const struct Case {
    const char* what;
    // The mode in force when InitLog runs; while the other user plants, the folder is 0777
    // instead.
    mode_t folderMode;
    bool strangerOwnsFolder;
    bool strangersGroup;  // the folder's group is the other user's
    bool strangerPlants;  // the other user plants the link (else this user does)
    bool plantFile;       // a file of the other user rather than a link
    // Text expected on standard error. Some entries stop at "(uid " because the number differs
    // between machines.
    const char* said;
  } cases[] = {
      {"a link the other user planted in a folder anyone can write", 0777, false, false, true, false,
       "is refused: other users can write into it (mode 0777)"},
      {"a folder anyone can write, even with the sticky bit", 01777, false, false, false, false,
       "is refused: other users can write into it (mode 1777)"},
      {"a folder the other user's group can write", 0775, false, true, false, false,
       "is refused: other users can write into it (mode 0775)"},
      {"a folder of the other user", 0755, true, false, false, false, "is refused: it belongs to nobody (uid "},
      {"a link in a folder only this user can write", 0755, false, false, false, false,
       "planted.log is refused: it is a link, and nothing is written through it"},
      {"a log file of the other user", 0755, false, false, true, true,
       "planted.log is refused: it belongs to nobody (uid "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if ((c.strangerOwnsFolder || c.strangersGroup || c.strangerPlants) && !stranger.present) {
      std::printf("[  SKIPPED ] %s: %s\n", c.what, stranger.whyNot.c_str());
      continue;
    }
    TempRoot root;
    TempRoot operatorHome(false);
    const std::string privateFile = operatorHome.Join("private.txt");
    operatorHome.WriteFile("private.txt", "the operator's own\n");
    ASSERT_TRUE(OpenToOtherUsers(root.Path()));
    const std::string folder = root.Join("log");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // mkdir's mode is narrowed by the umask, so chmod sets the exact one. The other user needs
    // 0777 to plant at all; the case's own mode follows afterwards, which is how a foreign file
    // comes to sit in a 0755 folder.
    ASSERT_EQ(chmod(folder.c_str(), c.strangerPlants ? 0777 : c.folderMode), 0);
    const std::string planted = folder + "/planted.log";
    auto plant = [&] {
      // If open fails it gives -1, close(-1) fails too, and the lambda returns 1, so one test
      // covers both calls.
      if (c.plantFile) return close(open(planted.c_str(), O_CREAT | O_WRONLY, 0666)) == 0 ? 0 : 1;
      return symlink(privateFile.c_str(), planted.c_str()) == 0 ? 0 : 1;
    };
    ASSERT_EQ(c.strangerPlants ? stranger.Run(plant) : plant(), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    if (c.strangerOwnsFolder || c.strangersGroup) {
      // An owner of -1 leaves the owner unchanged, so the group case changes the group alone.
      ASSERT_EQ(chown(folder.c_str(), c.strangerOwnsFolder ? stranger.user.uid : static_cast<uid_t>(-1),
                      stranger.user.gid),
                0);
    }

    testing::internal::CaptureStderr();
    EXPECT_EQ(InitLog("planted"), 0);
    kprintf(1, 2, 3, "a line for %s", "the log");
    const std::string err = testing::internal::GetCapturedStderr();
    ExitLog();
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    EXPECT_NE(err.find("lines go to standard error only"), std::string::npos) << err;
    EXPECT_NE(err.find("a line for the log"), std::string::npos) << err;
    // The link points at this file, so unchanged content shows that no line was written through
    // it.
    EXPECT_EQ(operatorHome.ReadFile("private.txt"), "the operator's own\n");
    EXPECT_EQ(root.ReadFile("log/planted.log").find("a line for"), std::string::npos);
  }
}

TEST(CadwinTest, AFolderOnlyTheOwnersPrivateGroupMayAlsoWriteHoldsTheLog) {
  TempRoot root;
  const std::string folder = root.Join("log");
  ASSERT_EQ(mkdir(folder.c_str(), 0775), 0);
  // Sets group write even where the umask removed it in mkdir; without that bit the test would
  // prove nothing.
  ASSERT_EQ(chmod(folder.c_str(), 0775), 0);
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  const group* own = getgrgid(getegid());
  // The group counts as private only if it lists no members and the folder really has it, since a
  // folder can inherit its parent's group instead.
  if (own == nullptr || own->gr_mem[0] != nullptr || info.st_gid != getegid()) {
    GTEST_SKIP() << "this user's primary group is not a private one";
  }
  // The same mode 0775 is refused above when the group is another user's, so it is the group that
  // decides, not the mode alone.
  EXPECT_EQ(InitLog("grouped"), 1);
  kprintf(1, 2, 3, "%s", "kept");
  ExitLog();
  EXPECT_NE(root.ReadFile("log/grouped.log").find("kept"), std::string::npos);
}

}  // namespace
