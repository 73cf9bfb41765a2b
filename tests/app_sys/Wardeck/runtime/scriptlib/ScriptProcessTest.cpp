// The runtime as a real process on a display whose load script is hostile: a count Lua trusts
// (unpack's, which used to end the process) and a tree of coroutines that caught its stop. The
// process goes on, the script is logged as stopped at its bound, and the window's next scripts run.
#include <gtest/gtest.h>

#include <string>

#include "DisplayFixture.h"
#include "RuntimeRoot.h"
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

}  // namespace
