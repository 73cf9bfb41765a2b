// Publishing: files under KVROOT reach every target at their relative path; refusals write nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Gresko/FileOpt.h"
#include "Gresko/PublishTargets.h"
#include "TempRoot.h"

namespace {

class PublishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    targetA_ = share_.Join("hostA");
    targetB_ = share_.Join("hostB");
    std::filesystem::create_directories(targetA_);
    std::filesystem::create_directories(targetB_);
    root_.WriteFile("cfg/gresko.ini",
                    "[Publish]\r\nCount=2\r\nTarget1=" + targetA_ + "\r\nTarget2=" + targetB_ + "\r\n");
  }
  // The full path as the editor builds it: KVROOT + a path with backslashes.
  std::string Local(const std::string& relative) const { return root_.Path() + "\\" + relative; }
  int Publish(const std::string& fullPath, const std::string& bytes) {
    CFileOpt opt;
    return opt.SaveFile(fullPath.c_str(), bytes.data(), static_cast<long>(bytes.size()), 0);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempRoot share_{false};
  TempRoot root_;
  std::string targetA_, targetB_;
};

TEST_F(PublishTest, ProjectAndDisplaysArriveUnderEveryTarget) {
  const std::string files[][2] = {{"project\\main.prj", std::string("PRJ\0\1\2", 6)},
                                  {"graph\\station1.pic", "first display"},
                                  {"graph\\sub\\feeder.pic", "second display"}};
  for (const auto& file : files) {
    root_.WriteFile(std::filesystem::path(file[0]).string(), file[1]);
    EXPECT_NE(0, Publish(Local(file[0]), file[1])) << file[0];
  }
  for (const std::string& target : {targetA_, targetB_}) {
    EXPECT_EQ(files[0][1], Read(target + "/project/main.prj"));
    EXPECT_EQ("first display", Read(target + "/graph/station1.pic"));
    EXPECT_EQ("second display", Read(target + "/graph/sub/feeder.pic"));
  }
  // Publishing again replaces the published copy whole.
  EXPECT_NE(0, Publish(Local("graph\\station1.pic"), "v2"));
  EXPECT_EQ("v2", Read(targetB_ + "/graph/station1.pic"));
}

TEST_F(PublishTest, PathsOutsideTheRootAreRefusedAndWriteNothing) {
  const std::string refused[] = {
      Local("graph\\..\\..\\escaped.pic"),  // a crafted record path climbing out
      Local("..\\escaped.pic"),
      Local("graph/../../escaped.pic"),
      Local("graph\\.\\a.pic"),
      share_.Join("escaped.pic"),  // not under KVROOT at all
      root_.Path() + "x\\escaped.pic",  // a sibling whose name starts like the root
      root_.Path(),
      "graph\\a.pic",
  };
  for (const std::string& path : refused) {
    EXPECT_EQ(0, Publish(path, "payload")) << path;
  }
  size_t entries = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(share_.Path());
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file()) ++entries;
  }
  EXPECT_EQ(0u, entries);
  EXPECT_EQ(0, CFileOpt().SaveFile(nullptr, "x", 1, 0));
}

TEST_F(PublishTest, UnwritableTargetGivesZeroAndLeavesTheLocalFile) {
  root_.WriteFile("graph/a.pic", "local");
  // A folder without write permission; root writes there anyway, so for root a file stands
  // where the target needs a folder.
  bool asRoot = geteuid() == 0;
  if (asRoot) share_.WriteFile("hostB/graph", "in the way");
  else ASSERT_EQ(0, chmod(targetB_.c_str(), 0555));
  EXPECT_EQ(0, Publish(Local("graph\\a.pic"), "local"));
  if (!asRoot) chmod(targetB_.c_str(), 0755);
  EXPECT_EQ("local", root_.ReadFile("graph/a.pic"));
  EXPECT_EQ("local", Read(targetA_ + "/graph/a.pic"));  // the writable target still got it
  EXPECT_FALSE(std::filesystem::exists(targetB_ + "/graph/a.pic"));
}

TEST_F(PublishTest, AMissingTargetIsNotMade) {
  std::string missing = share_.Join("unmounted");
  root_.WriteFile("cfg/gresko.ini", "[Publish]\r\nCount=1\r\nTarget1=" + missing + "\r\n");
  EXPECT_EQ(0, Publish(Local("graph\\a.pic"), "x"));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(PublishTest, NoTargetsGivesZero) {
  root_.WriteFile("cfg/gresko.ini", "[Publish]\r\nCount=0\r\n");
  EXPECT_TRUE(gresko::PublishTargets().empty());
  EXPECT_EQ(0, Publish(Local("graph\\a.pic"), "x"));
}

}  // namespace
