// Draftonset.dat and layerset.dat: the stored layout byte for byte, round trips, what a short or
// damaged file gives, and saves that fail without touching the old file.
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include "CoreFixture.h"
#include "graph/VGGraph.h"
#include "graph/VGLayer.h"

namespace {

using CfgService = CoreTest;

// Paths below the test root, written with forward slashes, while BuildCfgPath joins its parts with
// backslashes. Both must name the same files.
const char kSetFile[] = "cfg/graphset/Draftonset.dat";
const char kLayerFile[] = "cfg/graphset/layerset.dat";

// The stored fields are packed, with integers at odd offsets such as 29 and 33, so the bytes are
// copied out instead of read through a cast pointer. Nothing checks the range here: assert the
// length of the string before calling.
std::uint32_t U32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
double F64(const std::string& b, std::size_t at) {
  double v = 0;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}
// Appends in the machine's own byte order, the same order in which U32 reads.
void PutU32(std::string& b, std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }

// Pins the stored format. Adding, widening or reordering a field breaks files already written, and
// this test shows it. The fields follow one another without padding: two doubles, three integers,
// one byte at 28, the background at 29, the 60-byte LOGFONTA at 33, five integers from 93, 10
// bytes of line style at 113 and 10 of brush at 123, which ends at 133.
TEST_F(CfgService, BuiltInDefaultsAreTheGoldenBytes) {
  ASSERT_EQ(1, CRWCfgService().SaveEditorSet());
  const std::string b = root_->ReadFile(kSetFile);
  ASSERT_EQ(133u, b.size());
  EXPECT_EQ(1000.0, F64(b, 0));
  EXPECT_EQ(0.001, F64(b, 8));
  EXPECT_EQ(1u, U32(b, 16));  // nudge step
  EXPECT_EQ(0u, U32(b, 20));
  EXPECT_EQ(0u, U32(b, 24));
  EXPECT_EQ(0, b[28]);
  // The length is given because the last byte is zero; without it the string would end after three
  // bytes.
  EXPECT_EQ(std::string("\xFF\xFF\xFF\x00", 4), b.substr(29, 4));
  EXPECT_EQ(14u, U32(b, 33));                        // LOGFONTA height
  // In LOGFONTA five 4-byte fields and three flag bytes come before the character set, hence
  // offset 23. The cast matters where char is signed, as 134 would otherwise read as -122.
  EXPECT_EQ(134, static_cast<unsigned char>(b[33 + 23]));  // character set
  // The face name field starts 28 bytes into the font and is compared whole: 4 bytes of name and
  // 28 zeros make up its 32, so leftover bytes after the terminator would fail.
  EXPECT_EQ(std::string("宋体") + std::string(28, '\0'), b.substr(33 + 28, 32));
  EXPECT_EQ(0u, U32(b, 93));
  EXPECT_EQ(0u, U32(b, 97));
  EXPECT_EQ(90u, U32(b, 101));
  EXPECT_EQ(0u, U32(b, 105));
  EXPECT_EQ(0u, U32(b, 109));
  unsigned char line[10];
  g_EditorDefaults.m_LineStyle.ToBytes(line);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), 10), b.substr(113, 10));
  // The flag is the ninth byte of the brush, at 131 in the file. While it is 0 no image name
  // follows, which keeps the file at 133 bytes.
  EXPECT_EQ(0, b[123 + 8]) << "no back image";
}

// A back image adds a 16-byte name field to the brush: 133 + 16 = 149.
TEST_F(CfgService, RoundTripWithABackImageIs149Bytes) {
  // SaveEditorSet without an argument stores this global object, so the test changes it through a
  // reference. The values differ from the built-in ones, such as 400.0 against 1000.0 and 300
  // against 90, so a field that was not read back shows.
  CEditorDefaults& d = g_EditorDefaults;
  d.m_dMaxZoom = 400.0;
  d.m_dMinZoom = 5.0;
  d.m_nNudgeStep = 3;
  d.m_bLinkDataDirect = 1;
  d.m_bContinuousCreate = 1;
  d.m_byDispMode = 1;
  d.m_clrBackground = 0x123456;
  d.m_TextFont.lfFont.lfHeight = -21;
  gbk::CopyToField(d.m_TextFont.lfFont.lfFaceName, 32, "黑体");
  d.m_TextFont.clrText = 0x0000FF;
  d.m_nArcStart = 30;
  d.m_nArcEnd = 300;
  d.m_nGridWidth = 12;
  d.m_bGridLines = 1;
  d.m_LineStyle = CLineStyle(2, 0x00FF00, 4);
  d.m_BrushStyle.m_color = 0xABCDEF;
  d.m_BrushStyle.m_style = 3;
  d.m_BrushStyle.SetBackImageFlag(1);
  d.m_BrushStyle.SetBackImageName("砖墙.bmp");
  ASSERT_EQ(1, CRWCfgService().SaveEditorSet());
  const std::string saved = root_->ReadFile(kSetFile);
  EXPECT_EQ(149u, saved.size());

  CEditorDefaults loaded;
  ASSERT_EQ(1, CRWCfgService().LoadEditorSet(loaded));
  EXPECT_EQ(400.0, loaded.m_dMaxZoom);
  EXPECT_EQ(5.0, loaded.m_dMinZoom);
  EXPECT_EQ(3, loaded.m_nNudgeStep);
  EXPECT_EQ(1, loaded.m_bLinkDataDirect);
  EXPECT_EQ(1, loaded.m_bContinuousCreate);
  EXPECT_EQ(1, loaded.m_byDispMode);
  EXPECT_EQ(0x123456u, loaded.m_clrBackground);
  EXPECT_EQ(-21, loaded.m_TextFont.lfFont.lfHeight);
  EXPECT_STREQ("黑体", loaded.m_TextFont.lfFont.lfFaceName);
  EXPECT_EQ(0x0000FFu, loaded.m_TextFont.clrText);
  EXPECT_EQ(30, loaded.m_nArcStart);
  EXPECT_EQ(300, loaded.m_nArcEnd);
  EXPECT_EQ(12, loaded.m_nGridWidth);
  EXPECT_EQ(1, loaded.m_bGridLines);
  EXPECT_EQ(2, loaded.m_LineStyle.m_style);
  EXPECT_EQ(4, loaded.m_LineStyle.m_width);
  EXPECT_EQ(0x00FF00u, loaded.m_LineStyle.m_color);
  EXPECT_EQ(0xABCDEFu, loaded.m_BrushStyle.m_color);
  EXPECT_EQ(3, loaded.m_BrushStyle.m_style);
  EXPECT_EQ(1, loaded.m_BrushStyle.m_backImageFlag);
  EXPECT_STREQ("砖墙.bmp", loaded.m_BrushStyle.GetBackImageName());

  // What was read is saved to the same bytes.
  ASSERT_EQ(1, CRWCfgService().SaveEditorSet(loaded));
  EXPECT_EQ(saved, root_->ReadFile(kSetFile));
}

TEST_F(CfgService, GridSnapAndTheRightsAreNotStored) {
  g_EditorDefaults.m_bGridSnap = 1;
  g_EditorDefaults.m_nEditRight = 1;
  g_EditorDefaults.m_strUser = "某人";
  ASSERT_EQ(1, CRWCfgService().SaveEditorSet());
  // A new object stands for the next run: whatever the file doesn't hold keeps the constructor's
  // value, so the 1s set in the global object must not appear here.
  CEditorDefaults next;  // the next run of the editor
  ASSERT_EQ(1, CRWCfgService().LoadEditorSet(next));
  EXPECT_EQ(0, next.m_bGridSnap);
  EXPECT_EQ(0, next.m_nEditRight);
  EXPECT_EQ(CString("空用户"), next.m_strUser);
}

TEST_F(CfgService, CfgPathFromKvRoot) {
  const std::string root = root_->Path();
  // A root that ends in a backslash gets no second one. The long case fails for any root: "/" and
  // 240 letters and the 28 characters from "\cfg" to ".dat" are already 269, more than the
  // 260-byte buffer.
  struct Case {
    const char* name;
    bool set;
    std::string value;
    bool ok;
    std::string path;
  } cases[] = {
      {"plain", true, root, true, root + "\\cfg\\graphset\\Draftonset.dat"},
      {"trailing backslash", true, root + "\\", true, root + "\\cfg\\graphset\\Draftonset.dat"},
      {"unset", false, "", false, ""},
      {"empty", true, "", false, ""},
      {"too long for 260 bytes", true, root + "/" + std::string(240, 'a'), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unset and empty are tried separately, because getenv gives null for the one and an empty
    // string for the other; both have to fail.
    if (c.set) setenv("KVROOT", c.value.c_str(), 1);
    else unsetenv("KVROOT");
    char out[260];
    // The buffer holds no zero byte beforehand, so the comparison below can succeed only if
    // BuildCfgPath writes its own terminator.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(c.ok, CRWCfgService().BuildCfgPath(out, "graphset\\Draftonset.dat"));
    if (c.ok) {
      EXPECT_EQ(c.path, std::string(out));
    }
    EXPECT_FALSE(CRWCfgService().BuildCfgPath(nullptr, "x"));
  }
  // Through a root written with a trailing backslash the file is still found.
  setenv("KVROOT", (root + "\\").c_str(), 1);
  g_EditorDefaults.m_nNudgeStep = 7;
  EXPECT_EQ(1, CRWCfgService().SaveEditorSet());
  CEditorDefaults loaded;
  EXPECT_EQ(1, CRWCfgService().LoadEditorSet(loaded));
  EXPECT_EQ(7, loaded.m_nNudgeStep);

  // Without KVROOT nothing is read or written, and nothing changes.
  unsetenv("KVROOT");
  // The file saved just before holds 7. The built-in 1 that is still found after the load shows
  // that the file was not reached by some other path.
  CEditorDefaults untouched;
  EXPECT_EQ(0, CRWCfgService().LoadEditorSet(untouched));
  EXPECT_EQ(1, untouched.m_nNudgeStep);
  EXPECT_EQ(0, CRWCfgService().SaveEditorSet());
  EXPECT_TRUE(BoxTexts().empty());
  // The environment belongs to the whole process, so the variable is put back before the test
  // ends.
  setenv("KVROOT", root.c_str(), 1);
}

// A field is taken only when all its bytes are there; the rest keep their built-in values and the
// load still returns 1, even for an empty file.
TEST_F(CfgService, AShortFileGivesItsLeadingFields) {
  CEditorDefaults written;
  written.m_dMaxZoom = 500.0;
  written.m_dMinZoom = 2.0;
  written.m_nNudgeStep = 9;
  written.m_byDispMode = 1;
  written.m_clrBackground = 0x010203;
  written.m_nArcEnd = 45;
  ASSERT_EQ(1, CRWCfgService().SaveEditorSet(written));
  const std::string full = root_->ReadFile(kSetFile);
  // Lengths sit on either side of a field's end. Max zoom needs 8 bytes, so 7 gives the default
  // and 8 gives 500.0; the nudge step occupies 16 to 19, so it appears at length 20; the arc end
  // at 101 appears at 105. At 132 the brush is one byte short, and what comes before it is still
  // kept.
  struct Case {
    std::size_t length;
    double maxZoom;
    int nudge;
    BYTE dispMode;
    COLORREF background;
    int arcEnd;
  } cases[] = {
      {0, 1000.0, 1, 0, 0xFFFFFF, 90},  {7, 1000.0, 1, 0, 0xFFFFFF, 90},  {8, 500.0, 1, 0, 0xFFFFFF, 90},
      {19, 500.0, 1, 0, 0xFFFFFF, 90},  {20, 500.0, 9, 0, 0xFFFFFF, 90},  {29, 500.0, 9, 1, 0xFFFFFF, 90},
      {33, 500.0, 9, 1, 0x010203, 90},  {104, 500.0, 9, 1, 0x010203, 90}, {105, 500.0, 9, 1, 0x010203, 45},
      {132, 500.0, 9, 1, 0x010203, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    root_->WriteFile(kSetFile, full.substr(0, c.length));
    CEditorDefaults loaded;
    EXPECT_EQ(1, CRWCfgService().LoadEditorSet(loaded));
    EXPECT_EQ(c.maxZoom, loaded.m_dMaxZoom);
    EXPECT_EQ(c.nudge, loaded.m_nNudgeStep);
    EXPECT_EQ(c.dispMode, loaded.m_byDispMode);
    EXPECT_EQ(c.background, loaded.m_clrBackground);
    EXPECT_EQ(c.arcEnd, loaded.m_nArcEnd);
  }
}

TEST_F(CfgService, AnUnterminatedFaceNameEndsWithinItsField) {
  ASSERT_EQ(1, CRWCfgService().SaveEditorSet());
  std::string b = root_->ReadFile(kSetFile);
  // 32 bytes of face name without a terminator, a double-byte character across the last byte.
  std::string face = std::string(31, 'A') + "\xCB";
  // Offset 61 is the face name inside the font that starts at 33. The replacement has the same 32
  // bytes, so the later fields stay where they were.
  b.replace(33 + 28, 32, face);
  root_->WriteFile(kSetFile, b);
  CEditorDefaults loaded;
  ASSERT_EQ(1, CRWCfgService().LoadEditorSet(loaded));
  // The last byte gives way to the terminator. That byte was the first half of a double-byte
  // character, so no half character is left at the end of the name.
  EXPECT_EQ(std::string(31, 'A'), std::string(loaded.m_TextFont.lfFont.lfFaceName));
  EXPECT_EQ(90, loaded.m_nArcEnd) << "the fields after the font are still read";
}

// The text font is taken only in a size the font dialog gives; another keeps the default font
// (with a log line) and the fields after it are still read.
TEST_F(CfgService, TheTextFontIsTakenOnlyInASizeTheDialogOffers) {
  // Taken are heights from 1 to 2184 of either sign, with width 0. The rows at 2184 and -2185
  // stand on either side of the limit. INT_MIN has no positive counterpart in 32 bits, so a check
  // that negates the height first can't be trusted to refuse it.
  const struct {
    LONG height, width;
    bool taken;
  } cases[] = {
      {-21, 0, true},     {14, 0, true},     {-2184, 0, true},  {2184, 0, true}, {-1, 0, true},
      {0, 7600, false},   {0, 0, false},     {-2185, 0, false}, {8000, 0, false}, {14, 7, false},
      {-21, -3, false},   {INT_MIN, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " x " + std::to_string(c.width));
    CEditorDefaults written;
    written.m_TextFont.lfFont.lfHeight = c.height;
    written.m_TextFont.lfFont.lfWidth = c.width;
    gbk::CopyToField(written.m_TextFont.lfFont.lfFaceName, 32, "黑体");
    written.m_nArcEnd = 45;
    ASSERT_EQ(1, CRWCfgService().SaveEditorSet(written));
    CEditorDefaults loaded;
    ASSERT_EQ(1, CRWCfgService().LoadEditorSet(loaded));
    // The expected default comes from the constructor rather than from numbers repeated here. A
    // refused size drops the font as a whole: the face name falls back as well, not just height
    // and width.
    const STRUCT_TEXTFONTINFO fallback;
    EXPECT_EQ(c.taken ? c.height : fallback.lfFont.lfHeight, loaded.m_TextFont.lfFont.lfHeight);
    EXPECT_EQ(c.taken ? c.width : fallback.lfFont.lfWidth, loaded.m_TextFont.lfFont.lfWidth);
    EXPECT_STREQ(c.taken ? "黑体" : "宋体", loaded.m_TextFont.lfFont.lfFaceName);
    EXPECT_EQ(45, loaded.m_nArcEnd);
  }
}

TEST_F(CfgService, AFailedSaveLeavesTheOldFileByteForByte) {
  g_EditorDefaults.m_nNudgeStep = 5;
  ASSERT_EQ(1, CRWCfgService().SaveEditorSet());
  const std::string before = root_->ReadFile(kSetFile);

  // The file-size limit makes the write fall short after 64 bytes, as a full disk would.
  g_EditorDefaults.m_nNudgeStep = 6;
  struct rlimit old {};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with an error that SaveEditorSet can report.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so an ordinary process may raise it again. 64 is less than the
  // 133 bytes needed, so the write stops midway.
  small.rlim_cur = 64;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  int result = CRWCfgService().SaveEditorSet();
  // Limit and handler go back before the first check, so that neither a failure report nor a later
  // file write meets the 64-byte limit.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(0, result);
  EXPECT_EQ(before, root_->ReadFile(kSetFile));
  for (const auto& entry : std::filesystem::directory_iterator(root_->Join("cfg/graphset")))
    EXPECT_EQ("Draftonset.dat", entry.path().filename().string()) << "no temporary file is left";

  // A folder that does not exist: nothing written, 0.
  std::filesystem::remove_all(root_->Join("cfg/graphset"));
  EXPECT_EQ(0, CRWCfgService().SaveEditorSet());
  EXPECT_EQ(0, CRWCfgService().LoadEditorSet());
  // The failed load left the object as it was, with the 6 that never reached the disk.
  EXPECT_EQ(6, g_EditorDefaults.m_nNudgeStep);
}

// A display with three feature layers of distinct styles.
class LayerSet : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    graph_.NewPic(99, nullptr);
    for (const char* name : {"甲层", "乙层", "丙层"}) ASSERT_GE(graph_.AddLayer(name, LAYER_TYPE_FEATURE, 0, 0), 0);
  }
  CVGLayer* Layer(const char* name) { return graph_.GetLayer(name); }
  // Builds one stored layer by hand: a 64-byte name padded with zeros, 10 bytes of line style,
  // then the brush, 84 bytes in all when it has no image. The name must not be longer than 64
  // bytes.
  static std::string Record(const char* name, const CLineStyle& line, const CBrushStyle& brush) {
    std::string r(64, '\0');
    std::memcpy(r.data(), name, std::strlen(name));
    unsigned char l[10];
    line.ToBytes(l);
    r.append(reinterpret_cast<char*>(l), 10);
    // Room for the longest brush, 10 bytes and a 16-byte image name. GetData moves the pointer it
    // is given, so it gets a second pointer and b still marks the start.
    char b[26] = {};
    char* cursor = b;
    brush.GetData(&cursor);
    r.append(b, brush.GetBufLen());
    return r;
  }
  CVGGraph graph_;
};

TEST_F(LayerSet, RoundTripByLayerName) {
  Layer("甲层")->SetLineStyle(CLineStyle(1, 0x0000FF, 2));
  CBrushStyle image(0x00FF00, 2);
  image.SetBackImageFlag(1);
  image.SetBackImageName("花纹.bmp");
  Layer("乙层")->SetBrushStyle(image);
  ASSERT_EQ(1, CRWCfgService().SaveLayerSet(&graph_));
  const std::string saved = root_->ReadFile(kLayerFile);
  EXPECT_EQ(3u, U32(saved, 0));
  // A 4-byte count, three records of 84 bytes, and 16 more for the one brush with an image name:
  // 272 bytes.
  EXPECT_EQ(4u + 3 * 84 + 16, saved.size());

  CVGGraph other;
  other.NewPic(99, nullptr);
  // The same names in another order, so that a load by position instead of by name would put the
  // styles on the wrong layers.
  for (const char* name : {"丙层", "甲层", "乙层"}) other.AddLayer(name, LAYER_TYPE_FEATURE, 0, 0);
  ASSERT_EQ(1, CRWCfgService().LoadLayerSet(&other));
  EXPECT_EQ(1, other.GetLayer("甲层")->GetLineStyle().m_style);
  EXPECT_EQ(2, other.GetLayer("甲层")->GetLineStyle().m_width);
  EXPECT_EQ(0x00FF00u, other.GetLayer("乙层")->GetBrushStyle().m_color);
  EXPECT_STREQ("花纹.bmp", other.GetLayer("乙层")->GetBrushStyle().GetBackImageName());
}

// Two kinds of trouble are treated differently. A name that no layer bears is skipped with its
// whole record, and the load goes on and returns 1. A record that can't be read in full ends the
// load with 0, while the layers before it keep what they were given.
TEST_F(LayerSet, UnknownLayersAreSkippedAndDamageStopsTheLoad) {
  const CLineStyle wide(0, 0x111111, 5), dashed(1, 0x222222, 3), dotted(2, 0x333333, 7);
  const CBrushStyle brush(0x444444, 1);
  const std::string known = Record("甲层", wide, brush);
  const std::string unknown = Record("没有的层", dashed, brush);
  const std::string later = Record("丙层", dotted, brush);
  std::string unterminated(64, 'N');  // a name that fills its field
  unterminated += known.substr(64);
  struct Case {
    const char* name;
    std::string file;
    int result;
    short widthA, widthC;  // line widths of 甲层 and 丙层 afterwards
  };
  auto count = [](std::uint32_t n) {
    std::string b;
    PutU32(b, n);
    return b;
  };
  const short untouched = CLineStyle().m_width;
  // A cut record changes nothing on its layer. In "back image name missing" the line style is
  // complete, but the brush announces a name that isn't there, so 丙层 keeps its default width. The
  // count is read as signed: 0xFFFFFFFF is negative and refuses the file at once, whereas
  // 0x7FFFFFFF gets as far as the one record present and then runs out.
  const Case cases[] = {
      {"unknown layer between two known", count(3) + known + unknown + later, 1, 5, 7},
      {"count past the end", count(5) + known + later, 0, 5, 7},
      {"record cut in its line style", count(2) + known + later.substr(0, 70), 0, 5, untouched},
      {"back image name missing", count(2) + known + later.substr(0, 82) + std::string("\x01\x00", 2), 0, 5,
       untouched},
      {"negative count", count(0xFFFFFFFF) + known, 0, untouched, untouched},
      {"absurd count", count(0x7FFFFFFF) + known, 0, 5, untouched},
      {"unterminated name", count(2) + unterminated + later, 1, untouched, 7},
      {"empty file", "", 0, untouched, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one graph, so the widths set by the row before must be cleared first.
    for (const char* name : {"甲层", "乙层", "丙层"}) Layer(name)->SetLineStyle(CLineStyle());
    root_->WriteFile(kLayerFile, c.file);
    EXPECT_EQ(c.result, CRWCfgService().LoadLayerSet(&graph_));
    EXPECT_EQ(c.widthA, Layer("甲层")->GetLineStyle().m_width);
    EXPECT_EQ(c.widthC, Layer("丙层")->GetLineStyle().m_width);
    // None of the files names this layer, so any change to it is a record applied to the wrong
    // one.
    EXPECT_EQ(untouched, Layer("乙层")->GetLineStyle().m_width);
  }
  std::filesystem::remove(root_->Join(kLayerFile));
  EXPECT_EQ(0, CRWCfgService().LoadLayerSet(&graph_));
}

}  // namespace
