/*
 * Checks how system paths, written with backslashes, GBK names and any letter case, are turned
 * into real files below a root folder, and how files are then read, written and copied through
 * them. A test that touches the disk makes a TempRoot first, and the paths built by KvRoot and
 * KvPath afterwards must land inside it. Expected results are spelled from root.Path(), so they
 * don't depend on where the folder is.
 */
#include "compat/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempRoot.h"

namespace {

TEST(PathsTest, KvRootDropsTrailingSeparators) {
  TempRoot root;
  // Set after the TempRoot exists, so this value with its extra slash is the one KvRoot reads; if
  // the slash were kept, the path below would contain "//cfg".
  setenv("KVROOT", (root.Path() + "/").c_str(), 1);
  EXPECT_EQ(compat::KvRoot(), root.Path());
  EXPECT_EQ(compat::ResolvePath(compat::KvPath("cfg\\a.ini")), root.Path() + "/cfg/a.ini");
}

TEST(PathsTest, ResolvesBackslashesCaseAndGbkNames) {
  TempRoot root;
  root.WriteFile("bmp/pump.bmp", "x");
  // The folder is spelled as UTF-8 bytes because the plain literal below stands for the GBK form,
  // and the two must differ for the conversion to be tested.
  root.WriteFile("graph/\xE6\x8F\x90\xE7\xA4\xBA/main.svm", "x");  // folder named 提示 in UTF-8 on disk

  struct Case {
    std::string systemPath;
    std::string expected;
  } cases[] = {
      {"\\bmp\\pump.bmp", "/bmp/pump.bmp"},
      {"\\Bmp\\PUMP.BMP", "/bmp/pump.bmp"},                                  // case-insensitive fallback
      {"\\GRAPH\\提示\\Main.svm", "/graph/\xE6\x8F\x90\xE7\xA4\xBA/main.svm"},  // GBK name -> UTF-8
      {"\\bmp\\new\\file.bmp", "/bmp/new/file.bmp"},                         // missing parts kept as given
      {"\\BMP\\new.bmp", "/bmp/new.bmp"},               // a new file in a folder written in another case
      {"\\bmp\\..\\graph\\New.svm", "/bmp/../graph/New.svm"},  // a new file beside a folder gone up from
      {"/bmp//pump.bmp", "/bmp/pump.bmp"},
  };
  for (const Case& c : cases) {
    // For "\BMP\new.bmp" the folder matches the existing "bmp", while "new.bmp" matches nothing
    // and keeps its spelling.
    EXPECT_EQ(compat::ResolvePath(compat::KvRoot() + c.systemPath), root.Path() + c.expected) << c.systemPath;
  }
  EXPECT_TRUE(compat::FileExists(compat::KvPath("BMP\\Pump.bmp")));
  EXPECT_TRUE(compat::DirectoryExists(compat::KvPath("graph\\提示")));
}

TEST(PathsTest, BareNameCheckRefusesTraversal) {
  struct Case {
    std::string name;
    bool bare;
  } cases[] = {
      {"pump.bmp", true},   {"提示.bmp", true},         {"\x95\x5C.bmp", true},  // trail byte 0x5C is no separator
      {"", false},          {".", false},               {"..", false},
      {"..\\x.bmp", false}, {"../x.bmp", false},        {"a/b", false},
      {"c:x", false},       {std::string("a\nb"), false}, {"..x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(compat::IsBareName(c.name), c.bare) << c.name;
  // A refused name gives an empty string, not a path, so a caller has to test for it.
  EXPECT_EQ(compat::JoinBareName("bmp", "..\\cfg\\users"), "");
  EXPECT_EQ(compat::JoinBareName("bmp", "a.bmp"), "bmp\\a.bmp");
}

TEST(PathsTest, AtomicWriteReplacesWholeAndKeepsOldFileOnFailure) {
  TempRoot root;
  std::string file = compat::KvPath("cfg\\secret.ini");
  ASSERT_TRUE(compat::MakeDirectories(compat::KvPath("cfg")));
  ASSERT_TRUE(compat::WriteFileAtomically(file, "old"));
  // Narrows the mode before the second write, so 0600 afterwards can only have come from the
  // replaced file.
  chmod(root.Join("cfg/secret.ini").c_str(), 0600);
  ASSERT_TRUE(compat::WriteFileAtomically(file, "new contents"));
  EXPECT_EQ(root.ReadFile("cfg/secret.ini"), "new contents");
  struct stat st;
  ASSERT_EQ(stat(root.Join("cfg/secret.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // permissions survive the replacement

  // Parent folders are not created by the write, which is why cfg was made first above.
  EXPECT_FALSE(compat::WriteFileAtomically(compat::KvPath("missing\\dir\\f.ini"), "x"));
  EXPECT_EQ(std::filesystem::directory_iterator(root.Join("cfg"))->path().filename(), "secret.ini");  // no temp left
}

TEST(PathsTest, FileOperationsWorkOnSystemPaths) {
  TempRoot root;
  root.WriteFile("data/a.dat", "abc");
  std::string a = compat::KvPath("DATA\\a.dat"), b = compat::KvPath("data\\b.dat");
  EXPECT_TRUE(CopyFile(a.c_str(), b.c_str(), TRUE));
  EXPECT_FALSE(CopyFile(a.c_str(), b.c_str(), TRUE));  // refuses to overwrite when asked
  EXPECT_FALSE(MoveFile(a.c_str(), b.c_str()));        // never replaces
  EXPECT_EQ(GetFileAttributes(compat::KvPath("data").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // Both names are still listed because the refused move left its source in place.
  EXPECT_EQ(compat::ListDirectory(compat::KvPath("data")), (std::vector<std::string>{"a.dat", "b.dat"}));
  EXPECT_TRUE(DeleteFile(b.c_str()));
  EXPECT_EQ(GetFileAttributes(b.c_str()), INVALID_FILE_ATTRIBUTES);
  std::string bytes;
  EXPECT_TRUE(compat::ReadWholeFile(a, bytes));
  EXPECT_EQ(bytes, "abc");
  EXPECT_FALSE(compat::ReadWholeFile(b, bytes));
}

}  // namespace
