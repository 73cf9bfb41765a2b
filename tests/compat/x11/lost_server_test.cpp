// A program whose X server goes away ends: nobody can see or reach it any more, and the station
// allows one runtime, which must be free to start again.
#include <csignal>
#include <cstdlib>
#include <string>

#include "TestProcess.h"
#include "compat/wnd/display.h"
#include "x11_test_support.h"

namespace x11test {
namespace {

struct LostServerCase {
  const char* name;
  const char* mode;   // what the probe waits in
  const char* ready;  // the line it writes once it waits there
  const char* shows;  // what its output then says besides
};

void PrintTo(const LostServerCase& c, std::ostream* out) { *out << c.name; }

class LostServer : public ::testing::TestWithParam<LostServerCase> {};

TEST_P(LostServer, TheProgramEnds) {
  XServer server("640x480");
  ASSERT_TRUE(server.Running());
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("COMPAT_DISPLAY", "x11", 1);
  TestProcess probe({X11_PROBE_PATH, GetParam().mode});
  unsetenv("COMPAT_DISPLAY");
  unsetenv("DISPLAY");
  ASSERT_TRUE(probe.Started());
  std::string line, before;
  while (line != GetParam().ready && probe.ReadLine(&line)) before += line + "\n";
  ASSERT_EQ(line, GetParam().ready) << before;
  EXPECT_NE(before.find("presenting=1"), std::string::npos) << before;

  server.Kill();
  const int code = probe.WaitExit();
  EXPECT_EQ(code, compat::display::kExitScreenLost) << "the program still runs, or ended some other way";
  const std::string rest = probe.ReadRest();
  EXPECT_NE(rest.find("the program ends"), std::string::npos) << rest;
  EXPECT_NE(rest.find(GetParam().shows), std::string::npos) << rest;
}

INSTANTIATE_TEST_SUITE_P(Cases, LostServer,
                         ::testing::Values(LostServerCase{"mainWindow", "window", "presenting=1", ""},
                                           // The box was still waiting for the user: the quit ended it.
                                           LostServerCase{"modalBoxOpen", "box", "waiting", "box=-1"}),
                         [](const ::testing::TestParamInfo<LostServerCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace x11test
