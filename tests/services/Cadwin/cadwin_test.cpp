#include "Cadwin.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TempRoot.h"
#include "compat/diag.h"

namespace {

TEST(CadwinTest, WritesUtf8LinesToTheProgramLog) {
  TempRoot root;
  ASSERT_EQ(InitLog("Trakkor"), 1);
  kprintf(5, 6, 1, "%s:ATS服务器已启动，正常退出\r\n", "ATS_Initialize");
  kprintf(1, 1, 3, "%s", "100% 数据");  // a text from data is an argument, never the format
  TRACE("跟踪 %d\n", 7);
  ExitLog();
  std::string log = root.ReadFile("log/Trakkor.log");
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
  EXPECT_EQ(lines, std::size(cases) + 1) << log;
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::string("[8.2.1] ") + c.written + "\n"), std::string::npos) << c.written << "\n" << log;
  }
  EXPECT_NE(log.find("[trace] trace\\nFORGED\n"), std::string::npos) << log;
}

TEST(CadwinTest, RefusesANameThatIsNotBare) {
  TempRoot root;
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
    size_t start = log.rfind('\n', pos - 1);
    std::string line = log.substr(start == std::string::npos ? 0 : start + 1, pos - (start == std::string::npos ? 0 : start + 1));
    EXPECT_NE(line.find("-end"), std::string::npos) << line;
    ++lines;
    ++pos;
  }
  EXPECT_EQ(lines, 800u);
}

TEST(CadwinTest, AFullLogMovesToTheOlderFilesAndTheOldestIsDropped) {
  TempRoot root;
  root.WriteFile("cfg/log.ini", "[log]\r\nMaxBytes=4096\r\nKeepFiles=2\r\n");
  ASSERT_EQ(InitLog("noisy"), 1);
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
  root.WriteFile("log", "a file where the folder should be");
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitLog("nolog"), 0);
  kprintf(1, 2, 3, "still %s", "here");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write the log"), std::string::npos) << err;
  EXPECT_NE(err.find("still here"), std::string::npos) << err;
}

}  // namespace
