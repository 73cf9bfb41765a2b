// The command log is written only where nobody else can redirect it: a link planted in a log folder
// others can write has nothing written through it, and the reason is told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "Fennick/CommandLog.h"
#include "OtherUser.h"
#include "TempRoot.h"
#include "compat/diag.h"

namespace {

std::mutex g_commandLogTraceMutex;
std::string g_commandLogTrace;

void KeepCommandLogTrace(const char* utf8Text) {
  std::lock_guard<std::mutex> lock(g_commandLogTraceMutex);
  g_commandLogTrace += utf8Text;
}

TEST(CommandLogTest, ALinkPlantedInALogFolderOthersCanWriteGetsNothingAndTheReasonIsTraced) {
  OtherUser stranger;
  std::string whyNoStranger;
  const bool haveStranger = FindOtherUser(&stranger, &whyNoStranger);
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
    if (haveStranger) {
      OtherUserProcess strangerProcess(stranger, {plant});
      ASSERT_EQ(strangerProcess.Run(0), 0);
    } else {
      ASSERT_EQ(plant(), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

    g_commandLogTrace.clear();
    compat::SetTraceSink(KeepCommandLogTrace);
    EXPECT_FALSE(fennick::WriteCommandLog({"", "dispatcher", "遥控", "CB101", "1", "成功"}));
    compat::SetTraceSink(nullptr);
    EXPECT_NE(g_commandLogTrace.find("the command is not recorded in the command log"), std::string::npos)
        << g_commandLogTrace;
    EXPECT_NE(g_commandLogTrace.find(c.said), std::string::npos) << g_commandLogTrace;
    EXPECT_EQ(operatorHome.ReadFile("private.txt"), "the operator's own\n");
  }
}

}  // namespace
