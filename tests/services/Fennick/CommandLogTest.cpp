// The command log is written only where nobody else can redirect it: a link planted in a log folder
// others can write has nothing written through it, and the reason is told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Fennick/CommandLog.h"
#include "OtherUser.h"
#include "TempRoot.h"
#include "TraceCapture.h"

namespace {

TEST(CommandLogTest, ALinkPlantedInALogFolderOthersCanWriteGetsNothingAndTheReasonIsTraced) {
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

    std::string traced;
    {
      TraceCapture trace;
      EXPECT_FALSE(fennick::WriteCommandLog({"", "dispatcher", "遥控", "CB101", "1", "成功"}));
      traced = trace.Text();
    }
    EXPECT_NE(traced.find("the command is not recorded in the command log"), std::string::npos) << traced;
    EXPECT_NE(traced.find(c.said), std::string::npos) << traced;
    EXPECT_EQ(operatorHome.ReadFile("private.txt"), "the operator's own\n");
  }
}

}  // namespace
