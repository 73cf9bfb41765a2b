// Finding files over GBK names with case-insensitive patterns, and the path and C run-time calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "compat/crt_functions.h"
#include "compat/file_find.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/lasterror.h"

namespace {

// Lays out a small tree of GBK-named files under a temporary root and searches it twice over,
// through CFileFind and through the Win32 find handles. SetUp must have written the tree before a
// search runs, and Find turns one pattern into the list of names it yields, in the order they
// come. The later tests leave this fixture aside: they call the pattern matcher and the path
// splitting directly, and the C run-time test makes a root of its own.
class FileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names as the system writes them: GBK made into UTF-8 on disk by compat's paths.
    for (const char* name : {"厂站图.svm", "A.SVM", "b.svm.bak", "readme.txt", "主接线\\一次.svm", "sub\\x.svm"}) {
      std::FILE* file = compat::OpenFile(compat::KvPath(std::string("graph\\") + name), "wb");
      if (!file) {
        // A failed open is taken to mean that the folder is missing, so the path up to its last
        // backslash is created and the open tried again. rfind looks at bytes, not characters; it
        // finds the separator here because no file name in the list has a 0x5C trail byte.
        compat::MakeDirectories(compat::KvPath(std::string("graph\\") + name).substr(
            0, compat::KvPath(std::string("graph\\") + name).rfind('\\')));
        file = compat::OpenFile(compat::KvPath(std::string("graph\\") + name), "wb");
      }
      ASSERT_NE(file, nullptr) << name;
      // Exactly five bytes and no line end: the tests below expect a size of 5 for these files.
      std::fputs("12345", file);
      std::fclose(file);
    }
    // A name the system cannot write in GBK is never handed out.
    root.WriteFile("graph/\xF0\x9F\x98\x80.svm", "x");
  }
  std::vector<std::string> Find(const std::string& pattern) {
    std::vector<std::string> names;
    CFileFind finder;
    BOOL working = finder.FindFile(compat::KvPath(pattern).c_str());
    while (working) {
      // FindNextFile makes an entry current and tells whether another follows, so the name is
      // taken even when it returns FALSE. For graph\?.svm the only call returns FALSE and still
      // yields A.SVM. When nothing matches, FindFile itself returns FALSE and the list stays
      // empty.
      working = finder.FindNextFile();
      names.emplace_back(finder.GetFileName());
    }
    return names;
  }
  TempRoot root;
};

TEST_F(FileFindTest, PatternsOverGbkNamesTable) {
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  // The lists are compared in order. 厂 comes before 主 as their GBK bytes do (B3 before D6); by
  // code point (U+5382 and U+4E3B) they would be the other way round. "*.*" also takes names
  // without a dot, such as sub, and a missing folder gives an empty list just as a pattern without
  // matches does.
  const Case cases[] = {
      {"graph\\*.svm", {"A.SVM", "厂站图.svm"}},
      {"GRAPH\\*.SVM", {"A.SVM", "厂站图.svm"}},  // folder and pattern without case
      {"graph\\*.*", {".", "..", "A.SVM", "b.svm.bak", "readme.txt", "sub", "厂站图.svm", "主接线"}},
      {"graph\\*", {".", "..", "A.SVM", "b.svm.bak", "readme.txt", "sub", "厂站图.svm", "主接线"}},
      {"graph\\?.svm", {"A.SVM"}},
      {"graph\\???.svm", {"厂站图.svm"}},  // '?' is one character, double-byte or not
      {"graph\\厂*", {"厂站图.svm"}},
      {"graph\\*图*", {"厂站图.svm"}},
      {"graph\\*.svm*", {"A.SVM", "b.svm.bak", "厂站图.svm"}},
      {"graph\\readme.TXT", {"readme.txt"}},
      {"graph\\主接线\\*.svm", {"一次.svm"}},
      {"graph\\*.prj", {}},
      {"nowhere\\*.svm", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.pattern), c.names) << c.pattern;
}

TEST_F(FileFindTest, FoundEntriesTellWhatTheyAre) {
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(compat::KvPath("graph\\*").c_str()));
  EXPECT_EQ(std::string(finder.GetFileName()), "");  // nothing read before FindNextFile
  int files = 0, directories = 0, dots = 0;
  BOOL working = TRUE;
  while (working) {
    working = finder.FindNextFile();
    // Dots are set aside before the directory check, so the directories counted are just sub and
    // 主接线.
    if (finder.IsDots()) {
      ++dots;
      continue;
    }
    if (finder.IsDirectory()) {
      ++directories;
      continue;
    }
    ++files;
    EXPECT_EQ(finder.GetLength(), 5u);
    EXPECT_EQ(std::string(finder.GetFilePath()), compat::KvPath("graph") + "\\" + std::string(finder.GetFileName()));
    CTime written;
    ASSERT_TRUE(finder.GetLastWriteTime(written));
    // The files were written moments ago by SetUp; a minute's difference either way is allowed.
    EXPECT_LE(std::abs(static_cast<long long>(written.GetTime() - std::time(nullptr))), 60);
    std::string name(finder.GetFileName());
    if (name == "厂站图.svm") {
      EXPECT_EQ(std::string(finder.GetFileTitle()), "厂站图");
    }
    // Only the last extension is dropped from the title: b.svm.bak gives b.svm.
    if (name == "b.svm.bak") {
      EXPECT_EQ(std::string(finder.GetFileTitle()), "b.svm");
    }
  }
  EXPECT_EQ(dots, 2);
  EXPECT_EQ(directories, 2);
  EXPECT_EQ(files, 4);  // the name without a GBK form is left out
  EXPECT_EQ(std::string(finder.GetRoot()), compat::KvPath("graph"));
  finder.Close();
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_FALSE(finder.FindFile(compat::KvPath("graph\\*.none").c_str()));
}

TEST_F(FileFindTest, Win32SearchHandles) {
  WIN32_FIND_DATA data{};
  // Unlike CFileFind::FindFile, this call already fills in the first entry, so two matches need
  // only one FindNextFile, and the second one fails.
  HANDLE find = FindFirstFile(compat::KvPath("graph\\*.SVM").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "A.SVM");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(FindNextFile(find, &data));
  EXPECT_STREQ(data.cFileName, "厂站图.svm");
  EXPECT_FALSE(FindNextFile(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  // A closed handle is recognised as such: closing it again or reading on from it fails instead of
  // touching the ended search.
  EXPECT_FALSE(FindClose(find));
  EXPECT_FALSE(FindNextFile(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The two failures differ in their error: the folder exists but nothing matches here, while
  // below the folder itself is missing.
  EXPECT_EQ(FindFirstFile(compat::KvPath("graph\\*.prj").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFile(compat::KvPath("missing\\*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // FILETIME counts 100-nanosecond steps from 1601. The Unix epoch lies 11644473600 seconds later,
  // which times 10000000 gives the number expected. The high half is widened before the shift, as
  // a 32-bit value cannot be shifted by 32.
  FILETIME stamp = compat::FileTimeFromTime(0);
  EXPECT_EQ((static_cast<unsigned long long>(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime,
            116444736000000000ULL);
  EXPECT_EQ(compat::TimeFromFileTime(compat::FileTimeFromTime(1700000000)), 1700000000);
}

TEST(FilePatternTest, StarsNeverBacktrackWithoutEnd) {
  // The worst case for a matcher that retries every star: 40 stars can divide 4000 letters in a
  // vast number of ways, and none of them reaches the final b.
  std::string name(4000, 'a');
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "b";
  EXPECT_FALSE(compat::MatchesFilePattern(pattern.c_str(), name.c_str()));  // returns at once
  EXPECT_TRUE(compat::MatchesFilePattern("*", ""));
  EXPECT_FALSE(compat::MatchesFilePattern("?", ""));
  // A trail byte equal to 'a' or '\' is not a character of its own.
  EXPECT_FALSE(compat::MatchesFilePattern("*a", "\x81\x61"));
  EXPECT_TRUE(compat::MatchesFilePattern("?", "\x81\x5C"));
}

TEST(SplitPathTest, Table) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  };
  const Case cases[] = {
      {"C:\\kv\\graph\\厂站图.svm", "C:", "\\kv\\graph\\", "厂站图", ".svm"},
      {"graph/sub/x.tar.gz", "", "graph/sub/", "x.tar", ".gz"},
      {"name", "", "", "name", ""},
      {"dir.d\\name", "", "dir.d\\", "name", ""},
      {".hidden", "", "", "", ".hidden"},
      {"D:", "D:", "", "", ""},
      {"\\", "", "\\", "", ""},
      {"", "", "", "", ""},
      {"a\\\xD5\x5C.txt", "", "a\\", "\xD5\x5C", ".txt"},  // a trail byte 0x5C is not a separator
  };
  for (const Case& c : cases) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
    // The parts put back together name the same file.
    char joined[_MAX_PATH];
    // Joining gives the same text back because dir keeps its trailing separator and ext its dot,
    // so neither has to be added.
    _makepath(joined, drive, dir, fname, ext);
    if (*c.path && std::strcmp(c.path, "D:") != 0) {
      EXPECT_STREQ(joined, c.path) << c.path;
    }
  }
  char fname[_MAX_FNAME];
  _splitpath("x\\y.z", nullptr, nullptr, fname, nullptr);  // parts not wanted are null
  EXPECT_STREQ(fname, "y");
  std::string longName(400, 'n');
  // A name too long for its buffer is cut, leaving room for the terminator.
  _splitpath(longName.c_str(), nullptr, nullptr, fname, nullptr);
  EXPECT_EQ(std::strlen(fname), static_cast<size_t>(_MAX_FNAME - 1));

  char path[_MAX_PATH];
  _makepath(path, "c", "kv\\\xD5\x5C", "图", "svm");
  EXPECT_STREQ(path, "c:kv\\\xD5\x5C\\图.svm");  // the folder ended in a character, not a separator
  // A null drive adds nothing, and a separator or dot already there is not doubled.
  _makepath(path, nullptr, "kv/", "a", ".b");
  EXPECT_STREQ(path, "kv/a.b");
}

TEST(CrtTest, CaseFoldingComparesAndAccess) {
  EXPECT_EQ(_stricmp("Caption", "CAPTION"), 0);
  EXPECT_LT(_stricmp("abc", "ABD"), 0);
  EXPECT_NE(_stricmp("\x81\x61", "\x81\x41"), 0);  // trail bytes are not letters
  // Only the first five characters count; the sixth, X against y, would differ.
  EXPECT_EQ(_strnicmp("LabelX", "labely", 5), 0);
  // An array, since both calls change the text in place. The 0x61 after 0x81 is a trail byte and
  // keeps its value, while the z after it is folded.
  char text[] = "Ab\x81\x61z";
  EXPECT_STREQ(_strupr(text), "AB\x81\x61Z");
  EXPECT_STREQ(_strlwr(text), "ab\x81\x61z");

  TempRoot root;
  root.WriteFile("cfg/a.ini", "x");
  EXPECT_EQ(_access(compat::KvPath("CFG\\A.INI").c_str(), 0), 0);
  // Mode 6 asks for reading and writing together; mode 0 asks only whether the file exists.
  EXPECT_EQ(_access(compat::KvPath("cfg\\a.ini").c_str(), 6), 0);
  EXPECT_EQ(_access(compat::KvPath("cfg\\b.ini").c_str(), 0), -1);
  EXPECT_EQ(_access(compat::KvPath("cfg\\a.ini").c_str(), 1), -1);  // no such mode

  // The current directory belongs to the whole process, so it is kept here and put back at the
  // end. The checks made after the change are EXPECTs, which do not leave the test early and skip
  // that step.
  char before[1024];
  ASSERT_GT(GetCurrentDirectory(sizeof before, before), 0u);
  compat::MakeDirectories(compat::KvPath("图形"));
  ASSERT_TRUE(SetCurrentDirectory(compat::KvPath("图形").c_str()));
  char now[1024];
  DWORD length = GetCurrentDirectory(sizeof now, now);
  EXPECT_EQ(compat::ResolvePath(std::string(now, length)), compat::ResolvePath(compat::KvPath("图形")));
  // On success the length leaves out the terminator; when the buffer is too small the result
  // includes it, hence the one more.
  EXPECT_EQ(GetCurrentDirectory(3, now), length + 1);  // too small: the size needed
  EXPECT_EQ(GetCurrentDirectory(0, nullptr), length + 1);
  EXPECT_FALSE(SetCurrentDirectory(compat::KvPath("none").c_str()));
  ASSERT_TRUE(SetCurrentDirectory(before));
}

}  // namespace
