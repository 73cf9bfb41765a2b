/*
 * Checks how CReadConf reads numbers and strings from ini files, and when it falls back to the
 * caller's default. Each test writes its file into its own temporary folder and passes the full
 * path to the reader. Expected lengths count bytes, not characters, so they hold only while the
 * Chinese literals here stay in GBK, at two bytes each.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ReadConf.h"

namespace {

// A fresh folder per test, removed afterwards.
class ReadConfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "mordal-conf-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the six X characters in place, so it needs a
    // writable string, and the final name is known only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the ini text as it stands: the literals of this file are GBK bytes.
  std::string WriteIni(const char* name, const std::string& text) {
    std::string path = (dir_ / name).string();
    // Binary mode keeps line ends and GBK bytes unchanged. The temporary stream closes at the end
    // of the statement, so the file is complete before a test reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

const char kIni[] =
    "; toolbox settings\n"
    "[TrainBaseID]\n"
    "ID=1250\n"
    "Padded =   42  \n"
    "Negative=-7 trains\n"
    "Word=abc\n"
    "Empty=\n"
    "Huge=99999999999999999999999\n"
    "[提前加载插件]\n"
    "插件个数=2\n"
    "插件1=列车插件\n"
    "[癩站]\n"
    "礬=5\n";

TEST_F(ReadConfTest, MissingFileGivesDefaults) {
  std::string path = (dir_ / "absent.ini").string();
  // Defaults are passed as text and converted like a stored value, so "1300" comes back as the
  // number 1300.
  EXPECT_EQ(CReadConf::ReadLong("TrainBaseID", "ID", path.c_str(), "1300"), 1300);
  EXPECT_EQ(CReadConf::ReadLong("量测类型", "count", path.c_str(), "-1"), -1);
  char buffer[24];
  EXPECT_EQ(CReadConf::ReadString("General", "ip", buffer, path.c_str(), ""), 0);
  EXPECT_STREQ(buffer, "");
  CReadConf::ReadString("General", "ip", buffer, path.c_str(), "127.0.0.1");
  EXPECT_STREQ(buffer, "127.0.0.1");
}

struct LongCase {
  const char* section;
  const char* key;
  const char* defaultText;
  long expected;
};

TEST_F(ReadConfTest, ReadLongOfKeysAndDefaults) {
  std::string path = WriteIni("ats.ini", kIni);
  // Where the key exists, the default differs from the expected value, so a wrong fallback would
  // show. "Word" must give 0 and not 5: the default stands in for a missing entry, not for an
  // unreadable one.
  const LongCase cases[] = {
      {"TrainBaseID", "ID", "1300", 1250},
      {"TrainBaseID", "Padded", "0", 42},
      {"TrainBaseID", "Negative", "0", -7},
      {"TrainBaseID", "Word", "5", 0},        // present but not a number
      {"TrainBaseID", "Empty", "5", 0},       // present and empty
      {"TrainBaseID", "Huge", "0", LONG_MAX},  // saturates
      {"TrainBaseID", "Missing", "1300", 1300},
      {"TrainBaseID", "Missing", "-1", -1},
      {"TrainBaseID", "Missing", "", 0},
      {"TrainBaseID", "Missing", nullptr, 0},
      {"NoSection", "ID", "77", 77},
      {"提前加载插件", "插件个数", "0", 2},
      {nullptr, "ID", "3", 3},
      {"TrainBaseID", nullptr, "4", 4},
  };
  for (const LongCase& c : cases) {
    // Null names are replaced here because building a std::string from a null pointer is
    // undefined.
    SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + "/" + (c.key ? c.key : "(null)"));
    EXPECT_EQ(CReadConf::ReadLong(c.section, c.key, path.c_str(), c.defaultText), c.expected);
  }
  EXPECT_EQ(CReadConf::ReadLong("TrainBaseID", "ID", nullptr, "9"), 9);
}

// The second byte of "癩" is ']' and that of "礬" is '\\': neither may end the name early.
TEST_F(ReadConfTest, NamesWhoseTrailBytesLookLikeSyntax) {
  std::string path = WriteIni("trail.ini", kIni);
  EXPECT_EQ(CReadConf::ReadLong("癩站", "礬", path.c_str(), "0"), 5);
  // A section name has to match as a whole; its first character alone finds nothing, so the
  // default is returned.
  EXPECT_EQ(CReadConf::ReadLong("癩", "礬", path.c_str(), "-1"), -1);
}

TEST_F(ReadConfTest, ReadStringOfGbkNamesAndDefaults) {
  std::string path = WriteIni("Wardeckcfg.ini", kIni);
  char entry[40];
  EXPECT_EQ(CReadConf::ReadString("提前加载插件", "插件1", entry, path.c_str(), ""), 8);
  EXPECT_STREQ(entry, "列车插件");
  CReadConf::ReadString("提前加载插件", "插件2", entry, path.c_str(), "");
  EXPECT_STREQ(entry, "");
  CReadConf::ReadString("提前加载插件", "插件2", entry, path.c_str(), "默认");
  EXPECT_STREQ(entry, "默认");
}

struct BoundCase {
  size_t bufferSize;
  const char* expected;
};

// "ab提示" is a, b and two double-byte characters: 6 bytes.
TEST_F(ReadConfTest, ReadStringIsBoundedAndNeverCutsACharacter) {
  std::string path = WriteIni("bound.ini", "[S]\nText=ab提示\n");
  // One byte goes to the terminator. Size 5 leaves four bytes, enough for "ab" and one double-byte
  // character. Size 6 leaves five, which would split the next character, so the result stays the
  // same until size 7.
  const BoundCase cases[] = {{1, ""}, {2, "a"}, {3, "ab"}, {4, "ab"}, {5, "ab提"}, {6, "ab提"}, {7, "ab提示"}};
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    char buffer[16];
    // The filler makes the two loops below meaningful: the rest of the given size must be zeroed,
    // while bytes beyond it must still hold 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    int copied = CReadConf::ReadString("S", "Text", buffer, c.bufferSize, path.c_str(), "");
    EXPECT_EQ(copied, static_cast<int>(std::strlen(c.expected)));
    EXPECT_STREQ(buffer, c.expected);
    for (size_t i = std::strlen(c.expected); i < c.bufferSize; ++i) EXPECT_EQ(buffer[i], '\0') << i;
    for (size_t i = c.bufferSize; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'x') << i;  // untouched
  }
  // A default is bounded the same way, and an array's own size bounds the short form.
  char small[5];
  CReadConf::ReadString("S", "Missing", small, path.c_str(), "提示提示");
  EXPECT_STREQ(small, "提示");
  // With size 0 there is no room even for a terminator, so the byte must stay as it was.
  char nothing[1] = {'x'};
  EXPECT_EQ(CReadConf::ReadString("S", "Text", nothing, 0, path.c_str(), ""), 0);
  EXPECT_EQ(nothing[0], 'x');
  EXPECT_EQ(CReadConf::ReadString("S", "Text", nullptr, 8, path.c_str(), ""), 0);
}

TEST_F(ReadConfTest, LongValueIsReadWhole) {
  std::string value(3000, '7');
  std::string path = WriteIni("long.ini", "[S]\nText=" + value + "\n");
  // The buffer exceeds the 3000 characters plus terminator, so any shortening would come from the
  // reader itself.
  static char buffer[4096];
  EXPECT_EQ(CReadConf::ReadString("S", "Text", buffer, path.c_str(), ""), 3000);
  EXPECT_EQ(std::string(buffer), value);
}

}  // namespace
