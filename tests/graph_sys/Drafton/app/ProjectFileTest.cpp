// The *.Prj layout byte for byte and the text rules of the project commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Drafton/ProjectFile.h"
#include "compat/gbk.h"

namespace {

// Checks how a project's window records turn into bytes and back, and the text helpers around
// them. The expected bytes are put together by hand in RecordBytes and Count, apart from
// EncodeProject, so an error shared by encoder and decoder still shows. Most other checks are
// tables of input and result run through one loop. Owned deletes the records it holds, both those
// a test makes with WndRecord and those DecodeProject adds.
struct Owned {
  std::vector<STRUCT_WNDINFO*> records;
  ~Owned() {
    for (auto* r : records) delete r;
  }
};

// Returns a new record that the caller must delete, here by putting it in an Owned. The strings
// are copied unchecked, so with their end they must fit the 64 bytes of the name and the 256 of
// the path.
STRUCT_WNDINFO* WndRecord(const char* name, const char* path, int init, int zoom, int panOnly, int style, RECT rect) {
  auto* r = new STRUCT_WNDINFO;
  std::strcpy(r->szName, name);
  std::strcpy(r->szPath, path);
  r->nInitShow = init;
  r->nZoom = zoom;
  r->nPanOnly = static_cast<int16_t>(panOnly);
  r->nStyle = static_cast<int16_t>(style);
  r->rect = rect;
  return r;
}

// One record as the layout tables give it, built field by field.
std::string RecordBytes(const char* name, int init, int zoom, uint16_t style, RECT rect, const char* path) {
  // 346 is 64 for the name, 4 and 4 for the two numbers, 2 for the style, 16 for the rectangle and
  // 256 for the path. Starting from zeros also ends both strings and fills the rest of their
  // fields.
  std::string out(346, '\0');
  std::memcpy(&out[0], name, std::strlen(name));
  auto put32 = [&](size_t at, int32_t v) {
    // Lowest byte first, whatever the machine: 410 is 0x19A and becomes 9A 01 00 00.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  put32(64, init);
  put32(68, zoom);
  out[72] = static_cast<char>(style & 0xFF);
  out[73] = static_cast<char>(style >> 8);
  // The rectangle follows the two-byte style directly at 74, with no padding to a multiple of
  // four.
  put32(74, rect.left);
  put32(78, rect.top);
  put32(82, rect.right);
  put32(86, rect.bottom);
  std::memcpy(&out[90], path, std::strlen(path));
  return out;
}

// Copies the number as it lies in memory, so it matches the layout on a little-endian machine: 3
// gives 03 00 00 00.
std::string Count(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

TEST(ProjectFileTest, ThreeRecordsAreTheLayoutByteForByte) {
  Owned o;
  // Pan-only and style are set to disagree on purpose: the first record has pan-only 1 with style
  // 2, the second pan-only 0 with style 0x0102. Encoding must settle both in favour of pan-only.
  o.records = {WndRecord("plan", "\\graph\\P\\plan.SVM", 1, 1, 1, 2, {10, 20, 410, 320}),
               WndRecord("站场", "\\graph\\P\\站场.SVM", 0, 0, 0, 0x0102, {0, 0, 800, 600}),
               WndRecord("over", "\\graph\\P\\over.SVM", 1, 0, 0, 1, {-5, 7, 95, 107})};
  const std::string bytes = drafton::EncodeProject(o.records);
  // Four bytes of count and three records of 346 make 1042.
  ASSERT_EQ(bytes.size(), 1042u);
  const std::string expected = Count(3) + RecordBytes("plan", 1, 1, 0x0102, {10, 20, 410, 320}, "\\graph\\P\\plan.SVM") +
                               RecordBytes("站场", 0, 0, 0x0002, {0, 0, 800, 600}, "\\graph\\P\\站场.SVM") +
                               RecordBytes("over", 1, 0, 0x0001, {-5, 7, 95, 107}, "\\graph\\P\\over.SVM");
  EXPECT_EQ(bytes, expected);
  // Pan-only 0 cleared the high byte in memory too; pan-only 1 set bit 0x100.
  EXPECT_EQ(o.records[0]->nStyle, 0x0102);
  EXPECT_EQ(o.records[1]->nStyle, 0x0002);

  Owned back;
  ASSERT_EQ(drafton::DecodeProject(bytes, back.records), drafton::PrjFault::None);
  ASSERT_EQ(back.records.size(), 3u);
  // The record has no field of its own for pan-only; it comes back from bit 0x100 of the style,
  // which stays set in nStyle.
  EXPECT_EQ(back.records[0]->nPanOnly, 1);
  EXPECT_EQ(back.records[0]->nStyle, 0x0102);
  EXPECT_EQ(back.records[2]->nPanOnly, 0);
  EXPECT_EQ(back.records[2]->nStyle, 1);
  EXPECT_STREQ(back.records[1]->szName, "站场");
  EXPECT_EQ(back.records[2]->rect.left, -5);
  EXPECT_EQ(drafton::EncodeProject(back.records), bytes);
}

TEST(ProjectFileTest, DamagedAndUnusualFilesAsATable) {
  const std::string good = RecordBytes("a", 1, 0, 0, {0, 0, 10, 10}, "\\graph\\P\\a.SVM");
  std::string unterminated = RecordBytes("", 1, 0, 0, {0, 0, 10, 10}, "\\graph\\P\\b.SVM");
  // Name and path are filled to their last byte, leaving no terminator. The path still begins with
  // a proper one of 14 characters, so the record is kept and not dropped.
  std::memset(&unterminated[0], 'N', 64);
  std::memset(&unterminated[90], 'Q', 256);
  std::memcpy(&unterminated[90], "\\graph\\P\\b.SVM", 14);
  std::string negative = Count(-1);
  // A fault in the file as a whole keeps nothing, even when the first record was complete. A path
  // outside the project root costs only its own record: the file still reads without fault, the
  // good one is kept and one entry is added to dropped.
  struct Case {
    const char* what;
    std::string bytes;
    drafton::PrjFault fault;
    size_t kept;
    size_t dropped;
  } cases[] = {
      {"no windows: the count 0", Count(0), drafton::PrjFault::None, 0, 0},
      {"an empty file opens empty", std::string(), drafton::PrjFault::None, 0, 0},
      {"count cut short", std::string("\x01\x00", 2), drafton::PrjFault::Truncated, 0, 0},
      {"a record cut short", Count(2) + good + good.substr(0, 100), drafton::PrjFault::Truncated, 0, 0},
      {"a count beyond the bytes", Count(1000000) + good, drafton::PrjFault::Truncated, 0, 0},
      {"a negative count", negative, drafton::PrjFault::BadCount, 0, 0},
      {"bytes after the last record", Count(1) + good + "x", drafton::PrjFault::Trailing, 0, 0},
      {"fields without their end", Count(1) + unterminated, drafton::PrjFault::None, 1, 0},
      {"a path leaving the root", Count(2) + good + RecordBytes("x", 1, 0, 0, {}, "\\graph\\..\\..\\etc\\x.SVM"),
       drafton::PrjFault::None, 1, 1},
      {"an absolute path", Count(2) + RecordBytes("x", 1, 0, 0, {}, "/etc/passwd") + good, drafton::PrjFault::None, 1, 1},
  };
  for (const Case& c : cases) {
    Owned o;
    std::vector<std::string> dropped;
    EXPECT_EQ(drafton::DecodeProject(c.bytes, o.records, &dropped), c.fault) << c.what;
    EXPECT_EQ(o.records.size(), c.kept) << c.what;
    EXPECT_EQ(dropped.size(), c.dropped) << c.what;
  }
  // An unterminated name and path end within their fields.
  Owned o;
  ASSERT_EQ(drafton::DecodeProject(Count(1) + unterminated, o.records), drafton::PrjFault::None);
  ASSERT_EQ(o.records.size(), 1u);
  // The last byte of each field gives way to the terminator: 63 of 64 characters remain in the
  // name, and 255 in the path, 14 of them the real path and 241 the filler.
  EXPECT_EQ(std::string(o.records[0]->szName), std::string(63, 'N'));
  EXPECT_EQ(std::string(o.records[0]->szPath), "\\graph\\P\\b.SVM" + std::string(255 - 14, 'Q'));
}

TEST(ProjectFileTest, TextRulesAsTables) {
  // One trailing backslash is removed, not all of them, and a null value counts as an empty root.
  struct Root {
    const char* value;
    const char* trimmed;
  } roots[] = {{"C:\\kv", "C:\\kv"}, {"C:\\kv\\", "C:\\kv"}, {"C:\\kv\\\\", "C:\\kv\\"}, {nullptr, ""}, {"\\", ""}};
  for (const Root& r : roots) EXPECT_EQ(drafton::TrimmedRoot(r.value), r.trimmed) << (r.value ? r.value : "unset");

  Owned o;
  o.records = {WndRecord("plan", "\\graph\\P\\plan.SVM", 1, 0, 0, 0, {}), WndRecord("b", "\\graph\\Q\\b.svm", 1, 0, 0, 0, {})};
  // The search minds case, so "Plan" does not find "plan". With withExt 1 the name must carry its
  // extension, with 0 it must not; -1 means no match.
  struct Find {
    const char* name;
    int withExt;
    int index;
  } finds[] = {{"plan", 0, 0}, {"plan", 1, -1}, {"Plan", 0, -1}, {"plan.SVM", 1, 0}, {"b", 0, 1}, {"", 0, -1}};
  for (const Find& f : finds) EXPECT_EQ(drafton::FindWndIndex(o.records, f.name, f.withExt), f.index) << f.name;

  // Marking a title that already ends in a star changes nothing, so it can be repeated. Unmarking
  // takes off every trailing star and the blank before them.
  struct Title {
    const char* title;
    bool modified;
    const char* result;
  } titles[] = {{"P.Prj", true, "P.Prj *"}, {"P.Prj *", true, "P.Prj *"}, {"P.Prj*", true, "P.Prj*"},
                {"P.Prj *", false, "P.Prj"}, {"P.Prj **", false, "P.Prj"}, {"P.Prj", false, "P.Prj"}};
  for (const Title& t : titles) EXPECT_EQ(drafton::TitleWithMark(t.title, t.modified), t.result) << t.title;

  // The zoom is 100 divided by the scale: 0.5 gives 200%. A scale of 0 gives 0% in place of a
  // division, and 1e-12, which would give 1e14, stops at 2000000000, still within a 32-bit int.
  struct Pane {
    double scale;
    const char* zoom;
  } panes[] = {{0.5, "200%"}, {3.0, "33%"}, {1.0, "100%"}, {0.0, "0%"}, {1e-12, "2000000000%"}};
  for (const Pane& p : panes) EXPECT_EQ(drafton::ZoomPaneText(p.scale), p.zoom) << p.scale;
  EXPECT_EQ(drafton::SelCountPaneText(-1), "未选中");
  EXPECT_EQ(drafton::SelCountPaneText(0), "选中0个对象");
  EXPECT_EQ(drafton::SelCountPaneText(12), "选中12个对象");

  // A name may have one folder before it and no more. Empty parts, dot names and forward slashes
  // are refused.
  struct Name {
    const char* name;
    bool ok;
    const char* folder;
  } names[] = {{"win", true, ""},      {"sub\\win", true, "sub"}, {"a\\b\\c", false, ""}, {"..\\win", false, ""},
               {"sub\\..", false, ""}, {".", false, ""},          {"a/b", false, ""},     {"", false, ""},
               {"\\win", false, ""}};
  for (const Name& n : names) {
    std::string folder;
    EXPECT_EQ(drafton::CheckWindowNameText(n.name, &folder), n.ok) << n.name;
    // The folder is compared for accepted names only; the table's empty string says nothing about
    // a refused one.
    if (n.ok) {
      EXPECT_EQ(folder, n.folder) << n.name;
    }
  }

  // The root must end at a separator, so "/rx" is not inside "/r". The result keeps its leading
  // backslash, and the root itself gives an empty string.
  struct Inside {
    const char* full;
    const char* relative;
  } insides[] = {{"/r\\graph\\a.SVM", "\\graph\\a.SVM"}, {"/rx\\graph\\a.SVM", ""}, {"/r", ""}, {"/q/r\\a", ""}};
  for (const Inside& i : insides) EXPECT_EQ(drafton::RelativeToRoot(i.full, "/r", false), i.relative) << i.full;

  int x, y, w, h;
  EXPECT_TRUE(drafton::ParseRectTemplate("10,20,300,200", x, y, w, h));
  EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({10, 20, 300, 200}));
  EXPECT_FALSE(drafton::ParseRectTemplate("10,20,300", x, y, w, h));
  // Both capitals are replaced, while the small "a" in "graph" stays.
  EXPECT_EQ(drafton::ReplaceAll("\\graph\\A\\A_1.SVM", "A", "B"), "\\graph\\B\\B_1.SVM");
}

}  // namespace
