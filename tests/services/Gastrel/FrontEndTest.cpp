/*
 * Checks how the front end starts child programs and channels. Child command lines are split on
 * blanks and run only from the program folder, and a channel that cannot be set up is left out
 * while the others run. The train buffer exists from the front end's start until its stop.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "ChildProcesses.h"
#include "FrontEnd.h"
#include "TempRoot.h"
#include "TestProcess.h"

namespace {

TEST(ChildProcesses, StartsAProgramBesideTheFrontEndAndEndsIt) {
  gastrel::ChildProcesses children;
  std::string error;
  // The simulator waiting for a peer stands for a long-running child.
  pid_t pid = children.Start("atssim --listen 0 --wait-ms 600000", TOOLS_BIN_DIR, &error);
  ASSERT_GT(pid, 0) << error;
  EXPECT_EQ(kill(pid, 0), 0);
  children.StopAll(20000);
  EXPECT_TRUE(children.Pids().empty());
  // Signal 0 only asks whether the process exists. A child that ended but was not reaped would
  // still be found, so -1 proves both.
  EXPECT_EQ(kill(pid, 0), -1) << "ended and reaped";
}

TEST(ChildProcesses, RefusesWhatIsNotAProgramBesideTheFrontEnd) {
  gastrel::ChildProcesses children;
  // Covers no words at all, a relative and an absolute path, and a bare name that does not exist.
  for (const char* line : {"", "   ", "../bin/atssim", "/bin/sh -c true", "nosuchprogram"}) {
    std::string error;
    EXPECT_EQ(children.Start(line, TOOLS_BIN_DIR, &error), -1) << line;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ChildProcesses, SplitsACommandLineOnBlanksOnly) {
  EXPECT_EQ(gastrel::SplitCommandLine("  Trakkor\t1  x "), (std::vector<std::string>{"Trakkor", "1", "x"}));
  // A double-byte character keeps its bytes together.
  EXPECT_EQ(gastrel::SplitCommandLine("a \xB2\x5C b"), (std::vector<std::string>{"a", "\xB2\x5C", "b"}));
}

TEST(FrontEnd, AChannelWhosePlugInOrFileIsMissingIsLeftOutAndTheOthersRun) {
  TempRoot root;
  root.WriteFile("data/empty.bin", "");
  gastrel::FrontEndConfig config;
  gastrel::ChannelConfig good;
  good.channelNo = 1;
  good.protocol = QUILLET_MODULE_PATH;
  good.link = gastrel::LinkKind::kReplayFile;
  // The backslash path has to reach the file written above as data/empty.bin.
  good.file = "data\\empty.bin";
  gastrel::ChannelConfig missing = good;
  missing.channelNo = 2;
  missing.protocol = "NoSuchPlugin";
  gastrel::ChannelConfig noFile = good;
  noFile.channelNo = 3;
  noFile.file = "data\\absent.bin";
  config.channels = {good, missing, noFile};

  gastrel::FrontEnd frontEnd;
  // Start succeeds although two of the three channels fail.
  ASSERT_TRUE(frontEnd.Start(config, TOOLS_BIN_DIR));
  EXPECT_EQ(frontEnd.RunningChannels(), 1u);
  EXPECT_NE(frontEnd.Runner(1), nullptr);
  EXPECT_EQ(frontEnd.Runner(2), nullptr);
  EXPECT_EQ(frontEnd.Runner(3), nullptr);
  EXPECT_NE(CDataWrapperFT::Instance(), nullptr);
  frontEnd.Stop();
  EXPECT_EQ(CDataWrapperFT::Instance(), nullptr);
}

TEST(FrontEnd, FindsAPlugInByBareNameInTheProgramsLibraryFolder) {
  std::string found = gastrel::FindPlugin("Quillet", TOOLS_BIN_DIR);
  EXPECT_EQ(found, std::string(TOOLS_BIN_DIR) + "/../lib/libQuillet.so");
  EXPECT_EQ(gastrel::FindPlugin("NoSuchPlugin", TOOLS_BIN_DIR), "");
}

}  // namespace
