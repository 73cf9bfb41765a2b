// The runtime started as real processes in a temporary root: log-in from the command line and its
// fixed fields, the password leaving the argument memory, one instance per workstation, a missing
// root, monitors and the start-up plug-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OtherUser.h"
#include "RuntimeRoot.h"
#include "StrangerObjects.h"
#include "WardeckProcess.h"
#include "compat/profile.h"
#include "shell/WardeckApp.h"

namespace {

// Both monitors are 1920x1080, the second starting at x = 1920; the frame sizes and positions the
// monitor test expects in the log follow from these numbers.
const char kTwoMonitors[] = "1920x1080+0+0;1920x1080+1920+0";
const char kStarted[] = u8"启动完成";

// GoogleTest builds a new fixture for each test, so settings, logs and plug-in lists written under
// one root_ do not reach the next test.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    // This script ends a started runtime with code 0. Options points to it unless told otherwise,
    // and without it a successful start would keep running.
    root_.WriteFile("quit.txt", "quit 0\n");
  }

  // Pass quit = false only where the process has to stay up, as the first of two instances does.
  WardeckProcess::Options Options(std::vector<std::string> args, bool quit = true) const {
    WardeckProcess::Options options;
    options.args = std::move(args);
    options.env["KVROOT"] = root_.Path();
    options.env["COMPAT_MONITORS"] = kTwoMonitors;
    if (quit) options.env["COMPAT_INPUT_SCRIPT"] = root_.Join("quit.txt");
    return options;
  }
  static std::string Program() { return RuntimeRoot::Program("Wardeck"); }

  // ASSERT_TRUE needs a void function and leaves only this helper: after a failed write the test
  // is marked failed but carries on.
  void SetIni(const char* section, const char* key, const std::string& value) const {
    ASSERT_TRUE(WritePrivateProfileString(section, key, value.c_str(), root_.IniPath().c_str()));
  }
  std::string Log() const { return root_.ReadFile("log/Wardeck.log"); }

  RuntimeRoot root_;
};

TEST_F(StartupTest, CommandLineLogInDropsOneFlagAndRefusesOverlongFields) {
  const std::string user24 = "abcdefghijklmnopqrstuvwx";   // 24 bytes: no room for the NUL
  const std::string user23 = user24.substr(0, 23);         // fits, but no such operator
  const std::string secret24 = "Secret-Password-24-bytes";
  ASSERT_EQ(24u, secret24.size());
  struct Case {
    std::vector<std::string> args;
    bool startsUp;
    const char* message;  // expected in the output, or null for a start-up that ends silently
  };
  // One leading '-' or '/' is dropped before the length counts: "/" + user23 is 24 bytes as typed
  // but 23 as a name, so it is refused without the overlong message, while "-" + user24 still
  // leaves 24 bytes and gets it. The dash inside dp-Pass1 stays, and a third argument changes
  // nothing.
  const std::vector<Case> cases = {
      {{"-dispatcher", "/dp-Pass1"}, true, nullptr},
      {{"dispatcher", "dp-Pass1", "third"}, true, nullptr},
      {{}, false, nullptr},              // the log-in dialog, cancelled: nothing is queued for it
      {{"dispatcher"}, false, nullptr},  // an empty password is refused for this operator
      {{"/" + user23, "x"}, false, nullptr},
      {{"-" + user24, "dp-Pass1"}, false, u8"用户名过长"},
      {{"dispatcher", "/" + secret24}, false, u8"密码过长"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    // All cases share one root, so a start-up line left by an earlier case would pass for this
    // one's. Removing a file that does not exist is no error.
    std::filesystem::remove(root_.Join("log/Wardeck.log"));
    WardeckProcess run(Program(), Options(c.args));
    ASSERT_TRUE(run.Started());
    int code = run.WaitExit();
    std::string all = run.Output() + Log();
    // This checks both ways: a refused log-in must not show the line, and an accepted one must
    // show it with the flag gone from the user name.
    EXPECT_EQ(c.startsUp, all.find(std::string(kStarted) + u8": 用户 dispatcher") != std::string::npos) << all;
    if (c.startsUp) {
      EXPECT_EQ(0, code) << all;
    }
    if (c.message != nullptr) {
      EXPECT_NE(std::string::npos, all.find(c.message)) << all;
    } else {
      // A refusal for another reason must not be reported as one of length.
      EXPECT_EQ(std::string::npos, all.find(u8"过长")) << all;
    }
    // Whatever happened, no password shows in the output or the log.
    for (const char* secret : {"dp-Pass1", "Secret-Password"}) EXPECT_EQ(std::string::npos, all.find(secret)) << all;
  }
}

TEST_F(StartupTest, SecondInstanceShowsTheMessageAndTheFirstRunsOnWithoutItsPasswordInView) {
  WardeckProcess first(Program(), Options({"dispatcher", "dp-Pass1"}, false));
  // The second instance and the look at the arguments must wait for this line; earlier, the first
  // might not have got as far as claiming the workstation or wiping its password.
  ASSERT_TRUE(first.WaitForOutput(kStarted)) << first.Output();
  // On Linux this file shows the process's argument memory as it is now, with NULs between the
  // arguments. Reading it as binary into a string keeps them, and find searches past them.
  std::ifstream cmdline("/proc/" + std::to_string(first.Pid()) + "/cmdline", std::ios::binary);
  std::string arguments((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  // Finding the user name proves that the read worked; an empty string would satisfy the two
  // checks below it.
  EXPECT_NE(std::string::npos, arguments.find("dispatcher"));
  EXPECT_EQ(std::string::npos, arguments.find("dp-Pass1"));
  // A shorter piece catches a password that was only partly overwritten.
  EXPECT_EQ(std::string::npos, arguments.find("Pass"));

  WardeckProcess second(Program(), Options({"dispatcher", "dp-Pass1"}));
  second.WaitExit();
  EXPECT_NE(std::string::npos, second.Output().find(u8"人机界面已运行")) << second.Output();
  EXPECT_EQ(std::string::npos, second.Output().find(kStarted));
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(std::string::npos, first.Output().find(u8"人机界面已运行"));
}

TEST_F(StartupTest, WithoutARootTheDatabaseMessageEndsTheStartUp) {
  WardeckProcess::Options options = Options({"dispatcher", "dp-Pass1"});
  options.env.erase("KVROOT");
  // Erasing the entry drops the value Options set; the unset list is for the one the child would
  // inherit from the test process.
  options.unset.push_back("KVROOT");
  WardeckProcess run(Program(), options);
  run.WaitExit();
  EXPECT_NE(std::string::npos, run.Output().find(u8"数据库打开失败！")) << run.Output();
  EXPECT_EQ(std::string::npos, run.Output().find(kStarted));
}

TEST_F(StartupTest, MonitorSettingChoosesHowManyScreensGetAView) {
  struct Case {
    const char* setting;
    int screens;
  };
  // Only "1" reduces the screens here: zero, a negative number and more than the two monitors
  // present all give both.
  const Case cases[] = {{"0", 2}, {"1", 1}, {"2", 2}, {"5", 2}, {"-1", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    SetIni("全局定义", "显示器个数", c.setting);
    std::filesystem::remove(root_.Join("log/Wardeck.log"));
    WardeckProcess run(Program(), Options({"dispatcher", "dp-Pass1"}));
    ASSERT_EQ(0, run.WaitExit()) << run.Output();
    std::string log = Log();
    // The main window reaches 2 pixels past the screens on every side: two screens give 2 * 1920 +
    // 4 = 3844 by 1080 + 4 = 1084, one gives 1924 by 1084.
    std::string frame = std::to_string(c.screens) + u8"个屏幕, 主窗口 (-2,-2) " + std::to_string(c.screens * 1920 + 4) +
                        "x1084";
    EXPECT_NE(std::string::npos, log.find(frame)) << log;
    EXPECT_NE(std::string::npos, log.find(u8"子框架0: (0,0) 1920x1080")) << log;
    EXPECT_EQ(c.screens == 2, log.find(u8"子框架1: (1920,0) 1920x1080") != std::string::npos) << log;
    EXPECT_EQ(std::string::npos, log.find(u8"子框架2")) << log;
  }
}

TEST_F(StartupTest, StartUpPluginsLoadInKeyOrderFromTheProgramsFoldersOnly) {
  // A library in the current folder of the process is not looked at.
  std::string planted = root_.Join("planted");
  std::filesystem::create_directories(planted);
  // The planted library is a working copy of plug-in a, so loading it would add a second "a" line
  // to plugins-loaded.txt.
  std::filesystem::copy_file(std::string(RUNTIME_PLUGIN_DIR) + "/libwardeck_test_plugin_a.so",
                             planted + "/libplanted.so");
  // 21 + 19 + 4 = 44 bytes.
  const std::string overlong = "wardeck_test_plugin_b" + std::string(19, 'x') + ".dll";  // longer than its 39-byte field
  ASSERT_EQ(44u, overlong.size());
  SetIni("提前加载插件", "插件个数", "6");
  SetIni("提前加载插件", "插件1", "wardeck_test_plugin_b.dll");
  SetIni("提前加载插件", "插件2", "");
  // A name without ".dll" has to load as well.
  SetIni("提前加载插件", "插件3", "wardeck_test_plugin_a");
  SetIni("提前加载插件", "插件4", "missing_plugin.dll");
  SetIni("提前加载插件", "插件5", "planted.dll");
  SetIni("提前加载插件", "插件6", overlong);

  WardeckProcess::Options options = Options({"dispatcher", "dp-Pass1"});
  options.workingFolder = planted;
  WardeckProcess run(Program(), options);
  ASSERT_EQ(0, run.WaitExit()) << run.Output();
  // The exact text proves order and count: entry 1 writes b, entry 3 writes a, and the empty,
  // missing, planted and overlong entries neither add a line nor stop the others.
  EXPECT_EQ("b\na\n", root_.ReadFile("plugins-loaded.txt"));
  std::string log = Log();
  EXPECT_NE(std::string::npos, log.find(kStarted)) << log;
  EXPECT_NE(std::string::npos, log.find(u8"库 missing_plugin.dll 不在程序目录")) << log;
  EXPECT_NE(std::string::npos, log.find(u8"库 planted.dll 不在程序目录")) << log;
  EXPECT_NE(std::string::npos, log.find(u8"提前加载插件 " + overlong + u8" 超过39字节")) << log;
}

TEST_F(StartupTest, PluginListNeedsKvRootAndSkipsEmptyAndOverlongEntries) {
  SetIni("提前加载插件", "插件个数", "4");
  SetIni("提前加载插件", "插件1", "first.dll");
  SetIni("提前加载插件", "插件2", "");
  SetIni("提前加载插件", "插件3", std::string(39, 'n'));
  // 39 bytes is the longest name kept, so entry 3 stays in the list and this one, a byte longer,
  // is left out.
  SetIni("提前加载插件", "插件4", std::string(40, 'n'));
  // This runs in the test process itself, so it depends on that process's own KVROOT, not on one
  // passed through Options.
  theApp.ReadPluginList();
  EXPECT_EQ((std::vector<std::string>{"first.dll", std::string(39, 'n')}), theApp.GetPluginList());

  std::string root = root_.Path();
  unsetenv("KVROOT");
  theApp.ReadPluginList();
  // Without KVROOT the two names read before are gone too: a new read does not keep the old list.
  EXPECT_TRUE(theApp.GetPluginList().empty());
  // The environment belongs to the whole test process, so the variable is put back for whatever
  // runs after this.
  setenv("KVROOT", root.c_str(), 1);
}

// A stranger takes the names of the runtime's single-instance mutex and the workstation's log-in
// record.
int StrangerTakesTheRuntimesNames() { return TakeObjectNames({"HWardeckMUTEX"}, {"JONQUEL_WORKSTATION_LOGIN"}); }

TEST_F(StartupTest, TheRuntimeStartsWhateverAnotherUserTriedFirst) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  // The result 0 means the stranger got neither name; the next test expects 1 | 2 when both are
  // taken.
  EXPECT_EQ(TryAs(stranger, root_.Path(), StrangerTakesTheRuntimesNames), 0);
  WardeckProcess run(Program(), Options({"dispatcher", "dp-Pass1"}));
  EXPECT_EQ(0, run.WaitExit()) << run.Output();
  EXPECT_NE(std::string::npos, Log().find(std::string(kStarted) + u8": 用户 dispatcher")) << run.Output() << Log();
}

TEST_F(StartupTest, AFolderOfNamedObjectsAnotherUserMadeStopsTheRuntimeWithTheReason) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  // Where anyone may write the data folder, the stranger makes the folder of named objects first.
  const std::string folder = root_.Join("data/shm");
  // The folder must be gone first, so that the stranger creates it and becomes its owner.
  std::filesystem::remove_all(folder);
  // The lambda is true only if both names were taken, so the runtime below really meets a folder
  // already in use.
  ASSERT_EQ(PlantObjectFolderAs(stranger, root_.Path(), [] { return StrangerTakesTheRuntimesNames() == (1 | 2); }), 0);
  WardeckProcess run(Program(), Options({"dispatcher", "dp-Pass1"}));
  run.WaitExit();
  // The expected text stops before the uid, whose number may differ between systems.
  EXPECT_NE(std::string::npos, run.Output().find(folder + " is refused: it belongs to nobody (uid ")) << run.Output();
  EXPECT_NE(std::string::npos, run.Output().find(u8"人机界面无法建立运行实例标志")) << run.Output();
  EXPECT_EQ(std::string::npos, (run.Output() + Log()).find(kStarted));
}

}  // namespace
