// The interlock's rules where another OS user can write them: a member of a group that may write
// the script folder, the script or the model file (which names the script per control) could let
// the close the sample's interlock refuses go through. The close is refused instead, its answer
// naming the script or the model file and the log saying which folder or file and why. Control:
// with the layout trusted again, the interlock itself refuses it with its own words.
#include <sys/stat.h>

#include <functional>

#include "FennickFixture.h"
#include "OtherUser.h"

namespace {

// The stranger's own interlock: every control may go.
constexpr char kLetAllThrough[] = "dac.setresult(0, '')";

int WriteWhole(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  const ssize_t length = static_cast<ssize_t>(sizeof kLetAllThrough - 1);
  const bool written = write(fd, kLetAllThrough, sizeof kLetAllThrough - 1) == length;
  return close(fd) == 0 && written ? 0 : 2;
}

TEST_F(FennickTest, InterlockRulesAnotherUserCanWriteRefuseTheControlNamingTheFile) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  ASSERT_TRUE(OpenToOtherUsers(root_->Path()));
  LogIn("张三");
  // The close the sample's interlock refuses: 1# incoming and the coupler are closed.
  SetLong("digital", "YX0001", "Value", 1);
  SetLong("digital", "YX0005", "Value", 1);
  SetLong("digital", "YX0003", "Value", 0);
  const std::string script = root_->Join("data/script/interlock_dev0002");
  const std::string interlockWords = "联锁条件不满足，禁止操作：1#进线与母联均在合位，禁止合2#进线";

  struct Case {
    const char* opened;  // below KVROOT, given to the stranger's group to write
    bool folder;
    std::function<int()> strangersWrite;
    const char* answerNames;  // in the control's answer
    std::string logSays;      // in the log's line of the refusal
  } cases[] = {
      {"data/script", true,
       [&] {
         const std::string mine = root_->Join("data/script/mine");
         return WriteWhole(mine, O_CREAT | O_EXCL) == 0 && rename(mine.c_str(), script.c_str()) == 0 ? 0 : 3;
       },
       "联锁脚本interlock_dev0002不能运行",
       "the folder " + root_->Join("data/script") + " is refused: other users can write into it (mode 0775"},
      {"data/script/interlock_dev0002", false, [&] { return WriteWhole(script, O_TRUNC); },
       "联锁脚本interlock_dev0002不能运行",
       "the file " + script + " is refused: other users can write it (mode 0664"},
      // Whoever may write the model may blank the control's row: here it only shows it could.
      {"data/KVMODEL.db", false,
       [&] {
         const int fd = open(root_->Join("data/KVMODEL.db").c_str(), O_WRONLY | O_CLOEXEC);
         return fd >= 0 && close(fd) == 0 ? 0 : 1;
       },
       "KVMODEL.db",
       "the file " + root_->Join("data/KVMODEL.db") + " is refused: other users can write it (mode 0664"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    const std::string path = root_->Join(c.opened);
    ASSERT_EQ(0, chown(path.c_str(), geteuid(), stranger.gid));
    ASSERT_EQ(0, chmod(path.c_str(), c.folder ? 0775 : 0664));
    OtherUserProcess process(stranger, {c.strangersWrite});
    ASSERT_EQ(0, process.Run(0)) << "the stranger can write there";

    const size_t logged = Log().size();
    CScdCsi csi;
    EXPECT_EQ(0, csi.DiscreteControl("张三", "YX0003", 5, 1, nullptr, nullptr));
    const TakenReply refused = GeneralReply();
    EXPECT_EQ(0, refused.Result());
    EXPECT_NE(std::string::npos, refused.Text().find(c.answerNames)) << Utf8Lossy(refused.Text());
    EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);
    const auto log = Log();
    ASSERT_EQ(logged + 1, log.size());
    EXPECT_EQ("YX0003", log.back().object);
    EXPECT_EQ(0u, log.back().outcome.find("拒绝: ")) << Utf8Lossy(log.back().outcome);
    EXPECT_NE(std::string::npos, log.back().outcome.find(c.logSays)) << Utf8Lossy(log.back().outcome);

    // Control: the folder or file given back to the system's user alone, and the sample's script
    // in place again: the interlock runs and refuses with its own words.
    ASSERT_EQ(0, chown(path.c_str(), geteuid(), getegid()));
    ASSERT_EQ(0, chmod(path.c_str(), c.folder ? 0755 : 0644));
    std::filesystem::remove(script);
    std::filesystem::copy_file(SamplePath("data/script/interlock_dev0002"), script);
    EXPECT_EQ(0, csi.DiscreteControl("张三", "YX0003", 5, 1, nullptr, nullptr));
    EXPECT_EQ(interlockWords, GeneralReply().Text());
  }
}

}  // namespace
