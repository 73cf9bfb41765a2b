// The runtime as a real process on a display whose load script is hostile: a count Lua trusts
// (unpack's, which used to end the process) and a tree of coroutines that caught its stop. The
// process goes on, the script is logged as stopped at its bound, and the window's next scripts run.
// And on two displays, one of which keeps most of the scripts' memory in its globals: the other's
// periodic script keeps running with its globals, and the first is the one cleared.
#include <gtest/gtest.h>

#include <string>

#include "DisplayFixture.h"
#include "RuntimeRoot.h"
#include "TestProcess.h"
#include "WardeckProcess.h"
#include "compat/profile.h"

namespace {

TEST(ScriptProcess, AHostileLoadScriptIsStoppedAndTheRuntimeGoesOn) {
  RuntimeRoot root;
  ASSERT_TRUE(root.Ok()) << root.Error();
  display_test::DisplaySpec spec;
  spec.boxes = {{0, 0, 400, 400, RGB(0, 0, 0)}};
  spec.client = CRect(0, 0, 400, 400);
  spec.loadScript =
      "-- hostile load\n"
      "pcall(unpack, {}, -1e9, 1.5e9)\n"
      "local function grow() for i = 1, 2 do coroutine.resume(coroutine.create(grow)) end end grow()";
  spec.runScript = "printlog('periodic after the hostile load')";
  display_test::WriteDisplay(root.Join("graph/HOSTILE.SVM"), spec);
  const std::string ini = root.IniPath();
  ASSERT_TRUE(WritePrivateProfileString("调度员_屏1_初始画面", "画面个数", "1", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("调度员_屏1_初始画面", "画面1", "HOSTILE", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("全局定义", "脚本运行限时", "300", ini.c_str()));
  root.WriteFile("input.txt", "wait 4000\nquit 0\n");

  WardeckProcess::Options options;
  options.args = {"dispatcher", "dp-Pass1"};
  options.env["KVROOT"] = root.Path();
  options.env["COMPAT_MONITORS"] = "1920x1080+0+0";
  options.env["COMPAT_INPUT_SCRIPT"] = root.Join("input.txt");
  WardeckProcess run(RuntimeRoot::Program("Wardeck"), options);
  ASSERT_TRUE(run.Started());
  ASSERT_EQ(0, run.WaitExit(60000)) << run.Output();

  const std::string log = root.ReadFile("log/Wardeck.log");
  const size_t stopped = log.find(u8"[HOSTILE] [-- hostile load]");
  ASSERT_NE(std::string::npos, stopped) << log;
  const std::string line = log.substr(log.rfind('\n', stopped) + 1, log.find('\n', stopped) - log.rfind('\n', stopped));
  EXPECT_NE(std::string::npos, line.find(u8"超过300毫秒")) << line;
  EXPECT_NE(std::string::npos, log.find("periodic after the hostile load", stopped)) << log;
}

TEST(ScriptProcess, ADisplayKeepingMostOfTheScriptMemoryIsClearedAndTheOtherRunsOn) {
  RuntimeRoot root;
  ASSERT_TRUE(root.Ok()) << root.Error();
  display_test::DisplaySpec a;
  a.boxes = {{0, 0, 400, 400, RGB(0, 0, 0)}};
  a.client = CRect(0, 0, 400, 400);
  a.loadScript = "-- A history\nhistory = {} for i = 1, 56 do history[i] = string.rep('a', 2^20 - 32) .. i "
                 "collectgarbage() end printlog('A keeps ' .. #history .. ' MiB')";
  display_test::WriteDisplay(root.Join("graph/MEMA.SVM"), a);
  display_test::DisplaySpec b = a;
  b.client = CRect(500, 0, 900, 400);
  b.loadScript.clear();
  b.runScript = "n = (n or 0) + 1 local s = string.rep('b', 8 * 2^20) printlog('B run ' .. n)";
  display_test::WriteDisplay(root.Join("graph/MEMB.SVM"), b);
  const std::string ini = root.IniPath();
  ASSERT_TRUE(WritePrivateProfileString("调度员_屏1_初始画面", "画面个数", "2", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("调度员_屏1_初始画面", "画面1", "MEMA", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("调度员_屏1_初始画面", "画面2", "MEMB", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("全局定义", "脚本运行限时", "0", ini.c_str()));
  // The program runs until the test has read what it waits for; a loaded machine runs the scripts later.
  root.WriteFile("input.txt", "wait 600000\nquit 0\n");

  WardeckProcess::Options options;
  options.args = {"dispatcher", "dp-Pass1"};
  options.env["KVROOT"] = root.Path();
  options.env["COMPAT_MONITORS"] = "1920x1080+0+0";
  options.env["COMPAT_INPUT_SCRIPT"] = root.Join("input.txt");
  WardeckProcess run(RuntimeRoot::Program("Wardeck"), options);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput("B run 3", 120000)) << run.Output();
  ASSERT_TRUE(WaitUntil([&] { return root.ReadFile("log/Wardeck.log").find("B run 3") != std::string::npos; }))
      << root.ReadFile("log/Wardeck.log");

  const std::string log = root.ReadFile("log/Wardeck.log");
  const size_t kept = log.find("A keeps 56 MiB");
  ASSERT_NE(std::string::npos, kept) << log;
  // The periodic runs of B after A kept its history, each with its count, none failing.
  EXPECT_NE(std::string::npos, log.find("B run 3", kept)) << log.substr(kept);
  EXPECT_EQ(std::string::npos, log.find(u8"[MEMB]", kept)) << log.substr(kept);
  const size_t cleared = log.find(u8"[MEMA]", kept);
  ASSERT_NE(std::string::npos, cleared) << log.substr(kept);
  const std::string line = log.substr(log.rfind('\n', cleared) + 1, log.find('\n', cleared) - log.rfind('\n', cleared));
  EXPECT_NE(std::string::npos, line.find(u8"份额")) << line;
  EXPECT_NE(std::string::npos, line.find(u8"全局变量已清空")) << line;
}

}  // namespace
