// The symbol library file: what is saved loads back the same, the three magics, damaged files that
// leave the library as it was, and saves that fail without touching the old file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "TempRoot.h"
#include "afxwin.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/TextObj.h"

using namespace symbol_test;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates the old content, so a shorter damaged file keeps no tail of a longer one. The stream
// closes on return, before Load opens the file.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Appends shape and rectangle, then what the object's class adds: text, number of links, or the
// children of a group by recursion. Two descriptions match only if these values, the nesting and
// the order of children agree.
void DescribeObject(std::ostringstream& out, CBaseObj* obj) {
  if (!obj) {
    out << "(null)";
    return;
  }
  const CFRect r = obj->GetObjectRect();
  out << obj->GetObjectShape() << "[" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "]";
  if (auto* text = dynamic_cast<CTextObj*>(obj)) out << "'" << static_cast<const char*>(text->GetText()) << "'";
  if (auto* node = dynamic_cast<CLinkNode*>(obj)) out << "links" << node->Link()->GetSize();
  if (auto* group = dynamic_cast<CObjContainer*>(obj)) {
    out << "{";
    for (int i = 0; i < group->GetObjectList()->GetListLen(); ++i) {
      DescribeObject(out, static_cast<CBaseObj*>(group->GetObjectList()->GetNth(i)));
      out << " ";
    }
    out << "}";
  }
}

// Everything the library holds that the file carries, as text.
std::string Describe(CEasyList* classes) {
  // Prints names, ids and contents but no addresses, so the text can be compared across an Empty
  // and a Load. Classes and symbols appear in list order, so a changed order counts as a
  // difference.
  std::ostringstream out;
  for (int c = 0; c < classes->GetListLen(); ++c) {
    auto* symClass = static_cast<_symclass*>(classes->GetNth(c));
    out << "class '" << symClass->szClassName << "' " << symClass->nClassID << "\n";
    for (int s = 0; s < symClass->lstSymbol.GetListLen(); ++s) {
      auto* symbol = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(s));
      out << " symbol '" << symbol->GetSymbolName() << "' " << symbol->m_nClassID << "/" << symbol->m_nSymbolID << " x"
          << symbol->GetSymbolStatusLen() << "\n";
      for (short k = 0; k < symbol->GetStatusNum(); ++k) {
        out << "  ";
        DescribeObject(out, symbol->GetStatusObject(k));
        out << "\n";
      }
    }
  }
  return out.str();
}

// A group mixing a filled square, a text and two link nodes, so that one saved picture exercises
// several kinds of object and gives its symbol two connection points.
CObjContainer* SwitchPicture(COLORREF colour) {
  auto* label = new CTextObj(CFRect(10, 60, 90, 90));
  label->SetText("断路器");
  label->SetDispMode(1);
  return Picture({Filled(FRECT{0, 0, 100, 100}, colour), label, Node(CFPoint(50, 0), 5), Node(CFPoint(50, 100), 5)});
}

// The library is global while the folder belongs to one test, so SetUp points the library at a
// file in that folder and TearDown takes the path away before the folder's member is destroyed.
class SymbolLibFileTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    path_ = root_.Join("symbolset.dat");
    g_SymLib.SetLoadPath(path_.c_str());
  }
  void TearDown() override {
    g_SymLib.SetLoadPath("");
    LibraryTest::TearDown();
  }

  // Two classes, three symbols, four pictures.
  static void Fill() {
    // The second add under the same names becomes status 1 of the same symbol. The damage test
    // computes offsets into the first class, symbol and picture, so it depends on this order, on
    // there being two classes and on the first picture being a group.
    g_SymLib.AddSymbolObject("开关", "断路器", SwitchPicture(kRed));
    g_SymLib.AddSymbolObject("开关", "断路器", SwitchPicture(kGreen));
    g_SymLib.AddSymbolObject("开关", "刀闸", HalvesPicture());
    g_SymLib.AddSymbolObject("变压器类", "两卷变", NodesPicture(kBlue, {CFPoint(20, 20)}));
  }

  // The byte size of the class-version block as this library writes it.
  static long VersionBlockSize() {
    // Measures the block by writing it alone to a temporary file, so offsets built on it follow
    // when the block grows.
    File file(std::tmpfile());
    EXPECT_EQ(RWClassVersionInfo(file.get(), 1), 1);
    FreeClassVersionInfo();
    return FileSize(file.get());
  }

  TempRoot root_{false};
  std::string path_;
};

}  // namespace

TEST_F(SymbolLibFileTest, WhatIsSavedLoadsBackTheSame) {
  Fill();
  const std::string before = Describe(g_SymLib.GetSymClassList());
  ASSERT_EQ(g_SymLib.Save(), 1);
  const std::string bytes = ReadAll(path_);
  ASSERT_GT(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(0, 16), "tolvine_2010_310") << "16 bytes of magic, no NUL";
  EXPECT_EQ(bytes[16], '\x23') << "the class-version block follows at once";

  // Emptied first, so that a Load that did nothing could not pass the comparison.
  g_SymLib.Empty();
  ASSERT_EQ(g_SymLib.Load(), 1);
  EXPECT_EQ(Describe(g_SymLib.GetSymClassList()), before);
  // Load stores the version of the file it read in these globals; this magic stands for 3 and 10.
  EXPECT_EQ(CGlobal::MajorVersion, 3);
  EXPECT_EQ(CGlobal::MinorVersion, 10);
  CSymbol* symbol = g_SymLib.GetSymbol("开关", "断路器");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->GetSymbolStatus(), 0);
  for (short k = 0; k < symbol->GetStatusNum(); ++k) {
    CFRect rect;
    ASSERT_EQ(symbol->GetStatusDefaultRect(k, rect), 1);
    EXPECT_EQ(rect, symbol->GetStatusObject(k)->GetObjectRect());
  }
  EXPECT_EQ(symbol->GetLinkNum(), 2);
  // Nodes count from 1: with two of them, 2 is the last and 3 finds nothing.
  EXPECT_NE(symbol->GetLinkNode(2), nullptr);
  EXPECT_EQ(symbol->GetLinkNode(3), nullptr);
  // The copy set mirrors what was read.
  EXPECT_EQ(Describe(g_SymLib.GetSymClassList()).size(), before.size());
  EXPECT_NE(g_SymLib.GetCopyOfSymbolObject(symbol->m_nClassID, symbol->m_nSymbolID, 1), nullptr);
  EXPECT_NE(g_SymLib.GetCopyOfSymbolObject(symbol->m_nClassID, symbol->m_nSymbolID, 1),
            g_SymLib.GetSymbolObject(symbol->m_nClassID, symbol->m_nSymbolID, 1));
}

// Displays name a symbol by its class and id: a removal before it, or an id given to it, is kept
// by the save, in memory and in the file, and a new symbol takes the next id past the largest.
TEST_F(SymbolLibFileTest, SavingKeepsTheIdsOfTheSymbolsAfterARemoval) {
  g_SymLib.AddSymbolObject("开关", "甲", HalvesPicture());
  g_SymLib.AddSymbolObject("开关", "乙", HalvesPicture());
  g_SymLib.AddSymbolObject("开关", "丙", HalvesPicture());
  // The three symbols got 0, 1 and 2. Removing the middle one leaves a gap that the save must not
  // close, or this one would become 1.
  EXPECT_EQ(g_SymLib.GetSymbol("开关", "丙")->m_nSymbolID, 2);
  g_SymLib.RemoveSymbol("开关", "乙");
  // An id far out of sequence on the first symbol: the largest id is then no longer the last
  // symbol's.
  g_SymLib.GetSymbol("开关", "甲")->m_nSymbolID = 40;
  ASSERT_EQ(g_SymLib.Save(), 1);
  EXPECT_EQ(g_SymLib.GetSymbol("开关", "丙")->m_nSymbolID, 2) << "in memory";
  g_SymLib.Empty();
  ASSERT_EQ(g_SymLib.Load(), 1);
  EXPECT_EQ(g_SymLib.GetSymbol("开关", "甲")->m_nSymbolID, 40);
  EXPECT_EQ(g_SymLib.GetSymbol("开关", "丙")->m_nSymbolID, 2) << "in the file";
  EXPECT_EQ(g_SymLib.GetSymbol("开关", "丙")->m_nClassID, 1001) << "a symbol takes its class's id";
  g_SymLib.AddSymbolObject("开关", "丁", HalvesPicture());
  // One past the largest id, 40. Counting symbols would give 2, which is taken, and continuing
  // from the last symbol would give 3.
  EXPECT_EQ(g_SymLib.GetSymbol("开关", "丁")->m_nSymbolID, 41);
}

TEST_F(SymbolLibFileTest, ThreeMagicsAreReadAndAnyOtherLeavesTheLibraryAsItWas) {
  Fill();
  ASSERT_EQ(g_SymLib.Save(), 1);
  // Everything after the 16-byte magic; the same body is put behind each magic below, so only the
  // magic decides the result.
  const std::string body = ReadAll(path_).substr(16);
  const std::string loaded = Describe(g_SymLib.GetSymClassList());
  struct Case {
    std::string magic;
    int result;
    unsigned short minor;
  };
  // The explicit length keeps the closing NUL of the two 15-letter magics. Without it the string
  // would stop at 15 bytes and the body would move up by one. The refused ones that end in 1 or X
  // differ from a valid magic in the last byte only, so all 16 bytes must be compared.
  const Case cases[] = {
      {std::string("tolvine_2010_310", 16), 1, 10},
      {std::string("tolvine_2010_01\0", 16), 1, 9},
      {std::string("symbol_lib_wemb\0", 16), 1, 9},
      {std::string("tolvine_2010_311", 16), 0, 0},
      {std::string("symbol_lib_wembX", 16), 0, 0},
      {std::string("tolvine_2010_01X", 16), 0, 0},
      {std::string(16, '\0'), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magic);
    WriteAll(path_, c.magic + body);
    // None of the magics sets 7, so a 7 afterwards shows that Load left the version alone.
    CGlobal::MajorVersion = 7;
    CGlobal::MinorVersion = 7;
    g_SymLib.Empty();
    // Stands for a library already in use: an accepted file must replace it, a refused one must
    // leave it.
    g_SymLib.AddSymbolObject("旧", "旧", HalvesPicture());
    const std::string old = Describe(g_SymLib.GetSymClassList());
    EXPECT_EQ(g_SymLib.Load(), c.result);
    if (c.result) {
      EXPECT_EQ(Describe(g_SymLib.GetSymClassList()), loaded) << "the pictures read in the file's layout";
      EXPECT_EQ(CGlobal::MajorVersion, 3);
      EXPECT_EQ(CGlobal::MinorVersion, c.minor);
    } else {
      EXPECT_EQ(Describe(g_SymLib.GetSymClassList()), old);
      EXPECT_EQ(CGlobal::MinorVersion, 7) << "the version of a refused file is not kept";
    }
  }
  // The file written last has a magic of zeros that Load refuses, yet this returns 1: it tells
  // whether the file opens, not whether its content is valid.
  EXPECT_EQ(g_SymLib.IsOpenOk(), 1);
  g_SymLib.SetLoadPath(root_.Join("missing.dat").c_str());
  EXPECT_EQ(g_SymLib.IsOpenOk(), 0);
  EXPECT_EQ(g_SymLib.Load(), 0);
}

TEST_F(SymbolLibFileTest, DamagedFilesLeaveTheLibraryAsItWas) {
  Fill();
  ASSERT_EQ(g_SymLib.Save(), 1);
  const std::string good = ReadAll(path_);
  const std::string kept = Describe(g_SymLib.GetSymClassList());
  // Each count takes 4 bytes and 42 more lie before the next count. With a version block of V
  // bytes the class count is at 16 + V, the symbol count at 62 + V, the status count at 108 + V
  // and the first shape code at 112 + V.
  const long classCountAt = 16 + VersionBlockSize();
  const long symbolCountAt = classCountAt + 4 + 40 + 2;
  const long statusCountAt = symbolCountAt + 4 + 40 + 2;
  const long shapeCodeAt = statusCountAt + 4;
  // Anchors the offsets. If the layout changed, the cases below would patch unrelated bytes and
  // could still be refused, passing for the wrong reason.
  ASSERT_EQ(good.substr(classCountAt, 4), std::string("\x02\0\0\0", 4));
  ASSERT_EQ(good.substr(shapeCodeAt, 4), std::string("\x01\x01\0\0", 4)) << "a group";

  // Works on a copy of the good file and stores the value low byte first: 1000 is 0x3E8 and
  // becomes E8 03 00 00.
  const auto patched = [&](long at, std::uint32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"class count beyond the end", patched(classCountAt, 1000)},
      {"negative class count", patched(classCountAt, 0xFFFFFFFF)},
      {"absurd symbol count", patched(symbolCountAt, 0x7FFFFFFF)},
      {"status count beyond the end", patched(statusCountAt, 5000)},
      {"unknown shape code", patched(shapeCodeAt, 999)},
      {"shape code without a class", patched(shapeCodeAt, 33)},
  };
  // Nothing is refilled between cases: a refused load must leave the library as it was, so the
  // same description holds throughout.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(path_, c.bytes);
    EXPECT_EQ(g_SymLib.Load(), 0);
    EXPECT_EQ(Describe(g_SymLib.GetSymClassList()), kept);
  }
  // Cut anywhere, inside the class-version block, a class head or a picture.
  for (std::size_t size = 0; size < good.size(); size += (size < static_cast<std::size_t>(classCountAt) ? 97 : 11)) {
    // Starts with an empty file. Cuts are 97 bytes apart up to the class count and 11 apart after
    // it, so the classes and pictures are cut more densely.
    WriteAll(path_, good.substr(0, size));
    ASSERT_EQ(g_SymLib.Load(), 0) << "cut at " << size;
  }
  // One comparison after the loop is enough: each load was refused, so none could have repaired
  // harm done by an earlier one.
  EXPECT_EQ(Describe(g_SymLib.GetSymClassList()), kept);
  WriteAll(path_, good);
  EXPECT_EQ(g_SymLib.Load(), 1) << "the whole file still reads";
}

TEST_F(SymbolLibFileTest, ASaveThatCannotWriteOrRenameKeepsTheOldFile) {
  Fill();
  ASSERT_EQ(g_SymLib.Save(), 1);
  const std::string old = ReadAll(path_);
  // Memory now differs from the file, so a save that reached the old file would show in the byte
  // comparison.
  g_SymLib.AddSymbolObject("新类", "新图元", HalvesPicture());
  g_SymLib.RemoveSymbol("开关", "断路器");
  // This symbol has id 1 but is now first in its class; a save that renumbered before failing
  // would turn it into 0.
  const short idBefore = g_SymLib.GetSymbol("开关", "刀闸")->m_nSymbolID;

  // The disk fills up while the new file is written.
  compat::modal::ClearShownMessageBoxes();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that Save can report.
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the saved value can be restored without special rights.
  small.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = g_SymLib.Save();
  // Limit and handler are restored before any check, so that the test's own output is not subject
  // to them.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadAll(path_), old) << "byte for byte";
  EXPECT_EQ(g_SymLib.GetSymbol("开关", "刀闸")->m_nSymbolID, idBefore) << "memory unchanged";
  auto shown = compat::modal::ShownMessageBoxes();
  // Must hold before the first entry is read below.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "图元保存失败!");
  EXPECT_EQ(shown[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  for (const auto& entry : std::filesystem::directory_iterator(root_.Path())) {
    EXPECT_EQ(entry.path().filename(), "symbolset.dat") << "no temporary file is left";
  }

  // The name is taken by a folder: the rename fails.
  const std::string folder = root_.Join("taken");
  // A file cannot be renamed over a directory. The inner folder shows that the directory was not
  // cleared to make room.
  std::filesystem::create_directories(folder + "/inside");
  g_SymLib.SetLoadPath(folder.c_str());
  compat::modal::ClearShownMessageBoxes();
  EXPECT_EQ(g_SymLib.Save(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
  EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);

  // A folder that does not exist.
  g_SymLib.SetLoadPath(root_.Join("no/such/folder/symbolset.dat").c_str());
  EXPECT_EQ(g_SymLib.Save(), 0);
  // The record of shown boxes is shared, so it is emptied for whatever test runs next.
  compat::modal::ClearShownMessageBoxes();
}
