#include "compat/profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include "TempRoot.h"
#include "TestProcess.h"
#include "compat/paths.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  TempRoot root;
  std::string file = compat::KvPath("cfg\\Wardeckcfg.ini");

  std::string Read(const char* section, const char* key, const char* def = "默认") {
    char buffer[64];
    GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file.c_str());
    return buffer;
  }
  // Waits until the file's last change lies further back (on the system clock) than the moment
  // within which a read does not keep a file, whose times could still repeat.
  void WaitUntilChangedLongAgo() {
    struct stat info {};
    ASSERT_EQ(0, stat(compat::ResolvePath(file).c_str(), &info));
    const std::chrono::system_clock::time_point changed(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_ctim.tv_sec) + std::chrono::nanoseconds(info.st_ctim.tv_nsec)));
    ASSERT_TRUE(WaitUntil([&] { return std::chrono::system_clock::now() - changed > std::chrono::milliseconds(150); }))
        << "the file's change a moment in the past";
  }
};

TEST_F(ProfileTest, MissingFileAndKeysGiveDefaults) {
  EXPECT_EQ(Read("全局定义", "个数"), "默认");
  EXPECT_EQ(GetPrivateProfileInt("全局定义", "个数", -7, file.c_str()), static_cast<UINT>(-7));
}

TEST_F(ProfileTest, RoundTripWithGbkSectionsAndKeys) {
  ASSERT_TRUE(compat::MakeDirectories(compat::KvPath("cfg")));
  ASSERT_TRUE(WritePrivateProfileString("全局定义", "个数", "3", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("全局定义", "名称1", "主接线图", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("颜色", "背景", "0,0,0", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("全局定义", "个数", "4", file.c_str()));  // replaced in place
  EXPECT_EQ(GetPrivateProfileInt("全局定义", "个数", 0, file.c_str()), 4u);
  EXPECT_EQ(Read("全局定义", "名称1"), "主接线图");
  EXPECT_EQ(Read("颜色", "背景"), "0,0,0");
  EXPECT_EQ(Read("颜色", "前景"), "默认");
  EXPECT_EQ(root.ReadFile("cfg/Wardeckcfg.ini"),
            "[全局定义]\r\n个数=4\r\n名称1=主接线图\r\n[颜色]\r\n背景=0,0,0\r\n");
}

TEST_F(ProfileTest, WritingKeepsCommentsBlankLinesAndLineEnds) {
  root.WriteFile("cfg/Wardeckcfg.ini", "; 说明\n[a]\nx = 1 \n\n; tail\n[b]\ny=2\n");
  ASSERT_TRUE(WritePrivateProfileString("a", "z", "3", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("b", "y", nullptr, file.c_str()));  // delete a key
  EXPECT_EQ(root.ReadFile("cfg/Wardeckcfg.ini"), "; 说明\n[a]\nx = 1 \nz=3\n\n; tail\n[b]\n");
  EXPECT_EQ(Read("a", "x"), "1");  // blanks around keys and values are trimmed
  ASSERT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, file.c_str()));  // delete a section
  EXPECT_EQ(root.ReadFile("cfg/Wardeckcfg.ini"), "; 说明\n[b]\n");
}

TEST_F(ProfileTest, MatchingIsByteExactAndValuesAreBounded) {
  root.WriteFile("cfg/Wardeckcfg.ini", "[Sec]\nKey=\"quoted\"\nn=-12abc\nbad=x1\nlong=提示提示\n");
  EXPECT_EQ(Read("sec", "Key"), "默认");
  EXPECT_EQ(Read("Sec", "Key"), "quoted");
  EXPECT_EQ(GetPrivateProfileInt("Sec", "n", 0, file.c_str()), static_cast<UINT>(-12));
  EXPECT_EQ(GetPrivateProfileInt("Sec", "bad", 5, file.c_str()), 0u);
  char small[6];
  EXPECT_EQ(GetPrivateProfileString("Sec", "long", "", small, sizeof small, file.c_str()), 4u);
  EXPECT_EQ(std::string(small), "提示");  // cut on a character boundary
}

TEST_F(ProfileTest, NullKeyListsTheKeysOfASection) {
  root.WriteFile("cfg/Wardeckcfg.ini", "[a]\nx=1\ny=2\n[b]\nz=3\n");
  char buffer[32];
  DWORD n = GetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(std::string(buffer, n), std::string("x\0y\0", 4));
  n = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(std::string(buffer, n), std::string("a\0b\0", 4));
}

}  // namespace

namespace {

TEST_F(ProfileTest, SectionNamesWithTrailBracketsAndEmptyDefaults) {
  // 0xB0 0x5D is one character whose trail byte is ']'.
  root.WriteFile("cfg/Wardeckcfg.ini", "[\xB0\x5D" "a]\nk=v\n");
  EXPECT_EQ(Read("\xB0\x5D" "a", "k"), "v");
  EXPECT_EQ(Read("\xB0\x5D" "a", "missing", ""), "");
  EXPECT_EQ(Read("\xB0\x5D" "a", "missing", "   "), "");
}

TEST_F(ProfileTest, NamesEndingInHalfACharacterAreRefusedAndNothingIsWritten) {
  ASSERT_TRUE(compat::MakeDirectories(compat::KvPath("cfg")));
  ASSERT_TRUE(WritePrivateProfileString("全局定义", "个数", "1", file.c_str()));
  std::string before = root.ReadFile("cfg/Wardeckcfg.ini");
  const char halfSection[] = {'\xC8', '\xAB', '\xBE', 0};  // "全" and a lone lead byte
  EXPECT_FALSE(WritePrivateProfileString(halfSection, "k", "v", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("全局定义", halfSection, "v", file.c_str()));
  EXPECT_EQ(before, root.ReadFile("cfg/Wardeckcfg.ini"));
  // A whole character whose trail byte is ']' or '=' stays a good name.
  const char trailBracket[] = {'\x81', ']', 0};
  EXPECT_TRUE(WritePrivateProfileString(trailBracket, "k", "v", file.c_str()));
}

// Writing the value a key holds already, or deleting what is not there, leaves the file alone (each
// write is a whole-file replacement and a sync to disk); any other value, or the same value written
// differently, is written.
TEST_F(ProfileTest, WritingTheValueAKeyHoldsLeavesTheFileAlone) {
  root.WriteFile("cfg/Wardeckcfg.ini", "[a]\nk=1\nspaced = 2\n");
  auto inode = [&] {
    struct stat info {};
    return stat(compat::ResolvePath(file).c_str(), &info) == 0 ? info.st_ino : 0;
  };
  const ino_t before = inode();
  ASSERT_NE(before, 0u);
  ASSERT_TRUE(WritePrivateProfileString("a", "k", "1", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("a", "gone", nullptr, file.c_str()));  // deleting a key that is not there
  ASSERT_TRUE(WritePrivateProfileString("none", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(inode(), before);
  ASSERT_TRUE(WritePrivateProfileString("a", "spaced", "2", file.c_str()));
  EXPECT_EQ(root.ReadFile("cfg/Wardeckcfg.ini"), "[a]\nk=1\nspaced=2\n");
  ASSERT_TRUE(WritePrivateProfileString("a", "k", "10", file.c_str()));
  EXPECT_EQ(root.ReadFile("cfg/Wardeckcfg.ini"), "[a]\nk=10\nspaced=2\n");
}

// A file read before is read again once anything changes it: rewritten in place with the same size
// (as another program may do), or replaced by a write here.
TEST_F(ProfileTest, AChangedFileIsReadAgain) {
  root.WriteFile("cfg/Wardeckcfg.ini", "[a]\nk=1\n");
  // A file changed a moment ago is not kept; once that moment is past it is.
  WaitUntilChangedLongAgo();
  EXPECT_EQ(Read("a", "k"), "1");
  EXPECT_EQ(Read("a", "k"), "1");
  root.WriteFile("cfg/Wardeckcfg.ini", "[a]\nk=2\n");
  EXPECT_EQ(Read("a", "k"), "2");
  WaitUntilChangedLongAgo();
  EXPECT_EQ(GetPrivateProfileInt("a", "k", 0, file.c_str()), 2u);
  ASSERT_TRUE(WritePrivateProfileString("a", "k", "3", file.c_str()));
  EXPECT_EQ(Read("a", "k"), "3");
}

}  // namespace
