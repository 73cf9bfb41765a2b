// The runtime ended by SIGINT, SIGTERM or SIGHUP ends as closing it does: its message loop ends,
// the application's own end runs (the operator is logged out, the log closed) and the program
// exits with 128 plus the signal's number, instead of being cut off by the signal. The commands it
// accepted are carried out at that end, as at every end of a program (the Fennick tests show it).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RuntimeRoot.h"
#include "WardeckProcess.h"

namespace {

class EndBySignalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root_.Ok()) << root_.Error(); }
  RuntimeRoot root_;
};

TEST_F(EndBySignalTest, ASignalEndsTheRuntimeThroughItsOwnEnd) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (const int signal : signals) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(root_.Join("log/Wardeck.log"));
    WardeckProcess::Options options;
    options.args = {"dispatcher", "dp-Pass1"};
    options.env["KVROOT"] = root_.Path();
    WardeckProcess run(RuntimeRoot::Program("Wardeck"), options);
    ASSERT_TRUE(run.WaitForOutput(u8"启动完成")) << run.Output();
    ASSERT_EQ(0, kill(run.Pid(), signal));
    EXPECT_EQ(128 + signal, run.WaitExit()) << run.Output();
    const std::string all = run.Output() + root_.ReadFile("log/Wardeck.log");
    EXPECT_NE(std::string::npos, all.find("rbac: user dispatcher logged out")) << all;
  }
}

}  // namespace
