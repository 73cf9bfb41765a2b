// The button object: its record in files and data blocks (tables lacking columns, style bits from
// files only), the picture path, the mouse state machine, the face colour by event, the placement
// of picture and caption, and the drawn states on pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LiveDataFixtures.h"
#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/ButtonObj.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"

using namespace livedata_test;

namespace {

// The drawing tests find the picture by this blue and the caption by the black below, comparing
// whole pixel values, so nothing else on the button may be drawn in either colour.
constexpr COLORREF kInstrumentsButtonBlue = RGB(0, 0, 255);
constexpr COLORREF kInstrumentsButtonBlack = RGB(0, 0, 0);

// The class-version block of this library with the button's entry cut to the columns named.
Bytes BlockWithButtonColumns(const std::vector<std::string>& keep) {
  File whole(std::tmpfile());
  EXPECT_EQ(RWClassVersionInfo(whole.get(), 1), 1);
  FreeClassVersionInfo();
  const long size = FileSize(whole.get());
  std::rewind(whole.get());
  Bytes in(static_cast<size_t>(size));
  EXPECT_EQ(std::fread(in.data(), 1, in.size(), whole.get()), in.size());

  // The block starts with a 4-byte count of classes. An entry is a 32-byte head (name at 0, record
  // size at 24, column count at 28) followed by 48 bytes per column, so an entry with two columns
  // takes 32 + 96 = 128 bytes.
  Bytes out(in.begin(), in.begin() + 4);
  size_t at = 4;
  int count = 0;
  std::memcpy(&count, in.data(), 4);
  for (int c = 0; c < count; ++c) {
    const std::string name(reinterpret_cast<const char*>(&in[at]));
    int recordSize = 0, columns = 0;
    std::memcpy(&recordSize, &in[at + 24], 4);
    std::memcpy(&columns, &in[at + 28], 4);
    const size_t entryEnd = at + 32 + static_cast<size_t>(columns) * 48;
    if (name != "CButtonObj") {
      out.insert(out.end(), in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(entryEnd));
    } else {
      // Copies the name and the record size but stops before the column count, which is not known
      // until the columns have been matched. The record size therefore stays that of the full
      // table.
      out.insert(out.end(), in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + 28));
      Bytes kept;
      int keptCount = 0;
      for (int k = 0; k < columns; ++k) {
        const size_t col = at + 32 + static_cast<size_t>(k) * 48;
        const std::string colName(reinterpret_cast<const char*>(&in[col]));
        // Columns are kept in the order of the table, not in the order of the list. A wanted name
        // that the table lacks is dropped without a failure.
        for (const std::string& wanted : keep) {
          if (wanted == colName) {
            kept.insert(kept.end(), in.begin() + static_cast<long>(col), in.begin() + static_cast<long>(col + 48));
            ++keptCount;
          }
        }
      }
      // The count has to stand before the columns it counts, which is why they were collected in a
      // separate buffer first.
      PutLE(out, static_cast<unsigned>(keptCount), 4);
      out.insert(out.end(), kept.begin(), kept.end());
    }
    // The step uses the entry's original length, not the shortened one, since it moves through the
    // uncut input.
    at = entryEnd;
  }
  return out;
}

// Starts from a fresh button's record so that the fields not set here hold valid defaults. The
// values set give the round trips something to lose: nHorzPos is 2 where a new button has 1, and
// crMask differs from the default magenta.
STRUCT_BUTTONOBJINFO FilledInfo() {
  CButtonObj fresh;
  STRUCT_BUTTONOBJINFO info = fresh.GetObjectInfo();
  std::strcpy(info.szText, "合闸");
  std::strcpy(info.szBmpFile, "none.bmp");
  info.nHorzPos = 2;
  info.nVertPos = 0;
  info.crText = RGB(1, 2, 3);
  info.crButton = RGB(10, 20, 30);
  info.nOuterRadius = 12;
  info.nInnerRadius = 4;
  info.fVertAngle = 33.5f;
  info.bCheck = 1;
  info.nGroup = 3;
  info.bExtend = 1;
  std::strcpy(info.szEventPoint, "YX-0001");
  info.crExtend[2] = RGB(7, 7, 7);
  info.crMask = RGB(1, 1, 1);
  std::strcpy(info.szToolTip, "提示文字");
  info.bDefault = 1;
  return info;
}

}  // namespace

TEST(ButtonRecord, DefaultsAndFileAndBlockRoundTrips) {
  TempKvRoot root("button-roundtrip");
  CButtonObj button(CFRect(10, 20, 130, 60));
  const STRUCT_BUTTONOBJINFO defaults = button.GetObjectInfo();
  EXPECT_EQ(defaults.nHorzPos, 1);
  EXPECT_EQ(defaults.crButton, RGB(60, 179, 113));
  EXPECT_EQ(defaults.crMask, RGB(255, 0, 255));
  EXPECT_EQ(defaults.lfText.lfHeight, static_cast<LONG>(CGlobal::basescale * 16));
  EXPECT_STREQ(defaults.lfText.lfFaceName, "Arial");
  EXPECT_EQ(button.GetEventFlag(), -1);
  EXPECT_EQ(button.IsUp(), 1);

  button.SetObjectInfo(FilledInfo());
  // The display mode decides whether the brush colour is stored: RGB(9, 8, 7) comes back in mode
  // 1, while mode 0 reads back as white. The button's own record and its rectangle must survive in
  // both modes.
  for (unsigned char mode : {0, 1}) {
    button.SetDispMode(mode);
    button.GetBrushStyle().m_color = RGB(9, 8, 7);
    for (bool file : {true, false}) {
      std::unique_ptr<CButtonObj> read = file ? FileRoundTrip(button) : BlockRoundTrip(button);
      ASSERT_NE(read, nullptr);
      const STRUCT_BUTTONOBJINFO got = read->GetObjectInfo();
      const STRUCT_BUTTONOBJINFO want = button.GetObjectInfo();
      // The comparison covers the whole record, including the bytes behind each text's terminator,
      // so a reader that copies texts only up to their end would fail here if the rest differed.
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "file " << file << " mode " << int(mode);
      EXPECT_EQ(read->GetBrushStyle().m_color, mode ? RGB(9, 8, 7) : RGB(255, 255, 255));
      EXPECT_EQ(read->GetObjectRect(), CFRect(10, 20, 130, 60));
    }
  }
}

TEST(ButtonRecord, ATableLackingColumnsKeepsTheirDefaults) {
  CButtonObj button(CFRect(0, 0, 50, 50));
  STRUCT_BUTTONOBJINFO info = FilledInfo();
  info.szBmpFile[0] = '\0';
  button.SetObjectInfo(info);
  // The two columns kept are the ones that carry szText and crButton, as the checks below show.
  // The other fields have no column, so the reader has to fall back on the constructor's values
  // for them.
  const Bytes block = BlockWithButtonColumns({"文本名称", "按钮颜色"});
  File cut = FileWith(block);
  // The object's record goes behind the cut block. The rewind after writing is needed because
  // reading begins with the block, which tells how the record is laid out.
  std::fseek(cut.get(), 0, SEEK_END);
  ASSERT_EQ(button.RWPicFile(cut.get(), 1), 1);
  std::rewind(cut.get());

  int ok = 0;
  std::unique_ptr<CBaseObj> read = ReadWithBlock(cut.get(), SHAPE_BUTTON, &ok);
  ASSERT_EQ(ok, 1);
  auto* got = dynamic_cast<CButtonObj*>(read.get());
  ASSERT_NE(got, nullptr);
  const STRUCT_BUTTONOBJINFO r = got->GetObjectInfo();
  EXPECT_STREQ(r.szText, "合闸");
  EXPECT_EQ(r.crButton, RGB(10, 20, 30));
  EXPECT_EQ(r.crMask, RGB(255, 0, 255)) << "left out: the default";
  for (COLORREF c : r.crExtend) EXPECT_EQ(c, RGB(255, 0, 0));
  EXPECT_EQ(r.nGroup, 0);
  // The record was written with bCheck and bDefault set, but their columns are missing, so the
  // style bits that depend on them must stay clear.
  EXPECT_EQ(got->GetStyle() & (CButtonObj::kStyleCheck | CButtonObj::kStyleMarked), 0u);
}

TEST(ButtonRecord, StyleBitsComeFromFilesButNotFromSetObjectInfo) {
  CButtonObj button;
  STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
  info.bCheck = 1;
  info.bDefault = 1;
  button.SetObjectInfo(info);
  EXPECT_EQ(button.GetStyle() & (CButtonObj::kStyleCheck | CButtonObj::kStyleMarked), 0u);
  // The same two flags take effect once the record is read from a file: bCheck gives kStyleCheck
  // and bDefault gives kStyleMarked. On a live button SetObjectInfo alone does not make a toggle;
  // SetCheck does.
  std::unique_ptr<CButtonObj> read = FileRoundTrip(button);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetStyle() & (CButtonObj::kStyleCheck | CButtonObj::kStyleMarked),
            CButtonObj::kStyleCheck | CButtonObj::kStyleMarked);
  button.SetCheck(1);
  EXPECT_NE(button.GetStyle() & CButtonObj::kStyleCheck, 0u);
  button.SetCheck(0);
  EXPECT_EQ(button.GetStyle() & CButtonObj::kStyleCheck, 0u);
}

TEST(ButtonRecord, TextsEndWithinTheirFields) {
  CButtonObj button;
  STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
  // Fills the fields to their last byte, so no terminator is handed over. SetObjectInfo has to
  // place one itself, which costs a character: 63 are left of szText and 31 of szToolTip.
  std::memset(info.szText, 'A', sizeof info.szText);
  std::memset(info.szEventPoint, 'B', sizeof info.szEventPoint);
  std::memset(info.szToolTip, 'C', sizeof info.szToolTip);
  button.SetObjectInfo(info);
  const STRUCT_BUTTONOBJINFO got = button.GetObjectInfo();
  EXPECT_EQ(std::strlen(got.szText), 63u);
  EXPECT_EQ(std::strlen(got.szToolTip), 31u);
  // Room for 23 characters and the terminator, which is the longest code GetPointCode may write
  // after the cut.
  char code[24];
  EXPECT_EQ(button.GetPointCode(code), 1);
  EXPECT_EQ(std::strlen(code), 23u);
}

TEST(ButtonRecord, PicturePathRules) {
  // A bare name is looked up in the bmp folder under KVROOT, a name with a drive is taken as it
  // is, and without KVROOT the name stays bare. The type is the text after the dot, with "bmp"
  // standing in when there is no dot, nothing after it or no name at all.
  struct Case {
    const char* root;  // null: KVROOT unset
    const char* name;
    const char* path;
    const char* type;
  } const cases[] = {
      {"/kv", "a.png", "/kv\\bmp\\a.png", "png"},
      {"/kv", "C:\\pics\\a.png", "C:\\pics\\a.png", "png"},
      {"/kv", "plain", "/kv\\bmp\\plain", "bmp"},
      {"/kv", "dot.", "/kv\\bmp\\dot.", "bmp"},
      {nullptr, "a.gif", "a.gif", "gif"},
      {"/kv", "", "", "bmp"},
  };
  const char* old = std::getenv("KVROOT");
  // Copied at once, because the setenv calls below may invalidate the text getenv returned. After
  // that the old pointer serves just to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  for (const Case& c : cases) {
    if (c.root) {
      setenv("KVROOT", c.root, 1);
    } else {
      unsetenv("KVROOT");
    }
    EXPECT_EQ(CButtonObj::PicturePath(c.name), c.path) << c.name;
    EXPECT_EQ(CButtonObj::PictureType(c.name), c.type) << c.name;
  }
  setenv("KVROOT", "/kv", 1);
  // The folder part "/kv\bmp\" has 8 characters, so the path would be 8 + 252 = 260 long. With its
  // terminator that is one more than Windows' MAX_PATH of 260.
  EXPECT_EQ(CButtonObj::PicturePath(std::string(252, 'n').c_str()), "") << "too long for a path: no picture";
  if (old) {
    setenv("KVROOT", saved.c_str(), 1);
  } else {
    unsetenv("KVROOT");
  }
}

TEST(ButtonState, MouseStateMachine) {
  enum Ev { Down, Up, Dbl, Leave };
  // The last two fields are the state after all events: up is 0 while the button is held, active
  // is 1 while a toggle is on. The last row shows that leaving with the button held raises it
  // without flipping the toggle.
  struct Case {
    bool toggle;
    std::vector<Ev> events;
    int up;
    int active;
  } const cases[] = {
      {false, {Down}, 0, 0},
      {false, {Down, Up}, 1, 0},
      {true, {Down, Up}, 1, 1},
      {true, {Down, Up, Down, Up}, 1, 0},
      {true, {Down, Up, Dbl, Up}, 1, 0},  // a double click leaves a toggle as it was
      {false, {Down, Up, Dbl}, 1, 0},
      {true, {Down, Leave}, 1, 0},
  };
  for (const Case& c : cases) {
    // A new button for each row, so that no pressed or active state carries over from the row
    // before.
    CButtonObj button;
    button.SetCheck(c.toggle);
    for (Ev e : c.events) {
      switch (e) {
        case Down: button.OnLButtonDown(0, CPoint(0, 0)); break;
        case Up: button.OnLButtonUp(0, CPoint(0, 0)); break;
        // A double click takes the place of the second press. In the row Down, Up, Dbl, Up a
        // toggle goes from 0 to 1 and back to 0, the same as after two separate clicks.
        case Dbl: button.OnLButtonDblClk(0, CPoint(0, 0)); break;
        case Leave: EXPECT_EQ(button.OnMouseLeave(0, 0), 0); break;
      }
    }
    EXPECT_EQ(button.IsUp(), c.up);
    EXPECT_EQ(button.GetActiveSate(), c.active);
  }
  // The hover flag is separate from the pressed state: moving over the button sets it without any
  // press, and leaving clears it.
  CButtonObj hover;
  hover.OnMouseMove(0, CPoint(1, 1));
  EXPECT_TRUE(hover.IsObjectMouseIn());
  hover.OnMouseLeave(0, 0);
  EXPECT_FALSE(hover.IsObjectMouseIn());
}

TEST(ButtonState, FaceColourByEventFlag) {
  CButtonObj button;
  STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
  // Each colour carries its index plus one in the red channel, so a wrong choice shows which entry
  // was taken.
  for (int i = 0; i < 5; ++i) info.crExtend[i] = RGB(i + 1, 0, 0);
  info.bExtend = 1;
  button.SetObjectInfo(info);
  // Runs one step past both ends of the five colours. Flags -1 and 5 must give the plain button
  // colour; flag 0 is a real index and gives RGB(1, 0, 0).
  for (int flag = -1; flag <= 5; ++flag) {
    button.SetEventFlag(flag);
    const COLORREF want = flag >= 0 && flag <= 4 ? RGB(flag + 1, 0, 0) : info.crButton;
    EXPECT_EQ(button.FaceColour(), want) << flag;
  }
  // Flag 2 is within range, yet with bExtend off the event colours are ignored altogether.
  info.bExtend = 0;
  button.SetObjectInfo(info);
  button.SetEventFlag(2);
  EXPECT_EQ(button.FaceColour(), info.crButton);
}

TEST(ButtonLayout, DistributeSpaceForAPicture) {
  TempKvRoot root("button-layout");
  root.Put("bmp/p.bmp", SolidBmp(20, 10, kInstrumentsButtonBlue));
  // Positions 0, 1 and 2 mean left, middle, right and top, middle, bottom, with a margin of 5. For
  // the 20 x 10 picture in 100 x 40 the middle is (100 - 20) / 2 = 40 and (40 - 10) / 2 = 15.
  // State 0, the held button, adds 2 to both. In a width of 20 the margins leave 10, so the
  // picture is narrowed to 5..15.
  struct Case {
    int h, v, width;
    UINT state;
    CRect image;
  } const cases[] = {
      {0, 0, 100, 1, CRect(5, 5, 25, 15)},    {1, 1, 100, 1, CRect(40, 15, 60, 25)},
      {2, 2, 100, 1, CRect(75, 25, 95, 35)},  {1, 1, 100, 0, CRect(42, 17, 62, 27)},
      {0, 1, 20, 1, CRect(5, 15, 15, 25)},
  };
  for (const Case& c : cases) {
    CButtonObj button;
    STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
    std::strcpy(info.szBmpFile, "p.bmp");
    info.nHorzPos = c.h;
    info.nVertPos = c.v;
    button.SetObjectInfo(info);
    ASSERT_TRUE(button.HasPicture());
    CRect frame, image, text;
    // The device context may be null here since no caption has to be measured, which the empty
    // text rectangle below confirms.
    button.DistributeSpace(nullptr, c.state, CRect(0, 0, c.width, 40), frame, image, text);
    EXPECT_EQ(image, c.image) << c.h << "/" << c.v << " width " << c.width << " state " << c.state;
    EXPECT_TRUE(text.IsRectEmpty());
  }
}

TEST(ButtonLayout, CaptionBesideAndUnderThePicture) {
  TempKvRoot root("button-layout-text");
  root.Put("bmp/p.bmp", SolidBmp(20, 10, kInstrumentsButtonBlue));
  WorldCanvas canvas(200, 0);
  CButtonObj button;
  STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
  std::strcpy(info.szText, "OK");
  button.SetObjectInfo(info);
  // The caption's size depends on the fonts present, so the expected positions are built from the
  // measured size instead of fixed numbers.
  const CSize measured = button.GetTextSize(&canvas.dc, CRect(0, 0, 200, 60), 0);
  ASSERT_GT(measured.cx, 0);
  CRect frame, image, text;
  button.DistributeSpace(&canvas.dc, 1, CRect(0, 0, 200, 60), frame, image, text);
  EXPECT_EQ(text.Size(), measured);
  // The caption's box has 7 pixels on either side and 6 above and below, and the box is centred. A
  // caption 30 wide would start at (200 - 44) / 2 + 7 = 85.
  EXPECT_EQ(text.left, (200 - (measured.cx + 14)) / 2 + 7);
  EXPECT_EQ(text.top, (60 - (measured.cy + 12)) / 2 + 6);

  std::strcpy(info.szBmpFile, "p.bmp");
  info.nHorzPos = 1;
  button.SetObjectInfo(info);
  // The picture's box is 5 + 20 + 5 = 30 wide, so the picture covers 5..25 and the caption begins
  // at 30. Vertically the picture is centred: (60 - 10) / 2 = 25.
  button.DistributeSpace(&canvas.dc, 1, CRect(0, 0, 200, 60), frame, image, text);
  EXPECT_EQ(image, CRect(5, 25, 25, 35)) << "side by side: picture first";
  EXPECT_EQ(text.left, 30) << "caption after the picture box";
  info.nHorzPos = 2;
  button.SetObjectInfo(info);
  button.DistributeSpace(&canvas.dc, 1, CRect(0, 0, 200, 60), frame, image, text);
  EXPECT_TRUE(image.IsRectEmpty()) << "the caption's area leaves no room for the picture";
  EXPECT_EQ(text.left, 7);
}

TEST(ButtonLayout, RoundRadiiFollowTheWidth) {
  struct Case {
    // The outer radius is half the width in whole numbers and the inner one is 5 less: 60 gives 30
    // and 25, while 9 gives 4 and -1.
    int width, outer, inner, faceInner;
  } const cases[] = {{60, 30, 25, 20}, {9, 4, -1, 0}};
  for (const Case& c : cases) {
    WorldCanvas canvas(200, 0);
    CButtonObj button(CFRect(10, 10, 10 + c.width, 70));
    STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
    info.bRect = 0;
    button.SetObjectInfo(info);
    button.Draw(&canvas.dc, &canvas.driver);
    EXPECT_EQ(button.GetObjectInfo().nOuterRadius, c.outer);
    EXPECT_EQ(button.GetObjectInfo().nInnerRadius, c.inner);
    const CSize r = button.CalcSphereRadius(CRect(0, 0, c.width, 60));
    EXPECT_EQ(r.cx, c.outer);
    // The record may hold a negative inner radius, but the size used for drawing must not, so -1
    // becomes 0 here.
    EXPECT_EQ(r.cy, c.inner < 0 ? 0 : std::min(c.inner, c.width / 2));
    std::unique_ptr<CButtonObj> read = FileRoundTrip(button);
    EXPECT_EQ(read->GetObjectInfo().nOuterRadius, c.outer) << "saved with the display";
  }
}

namespace {

// World (20, 20)-(140, 60) shows at client (20, 140)-(140, 180).
class ButtonDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas_.Ready());
    // The file has to exist before SetObjectInfo names it, because the picture is expected to be
    // there right after that call.
    root_.Put("bmp/p.bmp", SolidBmp(16, 8, kInstrumentsButtonBlue));
    button_.SetObjectInfo(Info());
    ASSERT_TRUE(button_.HasPicture());
  }
  // Tests that need another record start from this one and change single fields, so the picture
  // and the caption stay comparable between them.
  static STRUCT_BUTTONOBJINFO Info() {
    CButtonObj fresh;
    STRUCT_BUTTONOBJINFO info = fresh.GetObjectInfo();
    std::strcpy(info.szText, "OK");
    std::strcpy(info.szBmpFile, "p.bmp");
    info.nHorzPos = 1;  // picture left of the caption
    info.nVertPos = 1;
    return info;
  }
  void Draw(const std::string& name) {
    // Wiped to white before each drawing, or pixels of the previous state would be counted with
    // the new ones.
    canvas_.surface.Fill(0xFFFFFF);
    button_.Draw(&canvas_.dc, &canvas_.driver);
    symbol_test::Snapshot(canvas_.surface, "button-" + name);
  }
  COLORREF At(int x, int y) { return symbol_test::At(canvas_.surface, x, y); }
  // The smallest rectangle holding every pixel of a colour; empty when there is none.
  CRect BoundsOf(COLORREF colour) {
    // Starts inside out, so the first matching pixel sets all four sides. Right and bottom lie one
    // past the last pixel: a single hit at (30, 40) gives (30, 40, 31, 41). A right side still at
    // -1 means that nothing matched.
    CRect r(1000, 1000, -1, -1);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (At(x, y) == colour) r = CRect(std::min<int>(r.left, x), std::min<int>(r.top, y),
                                          std::max<int>(r.right, x + 1), std::max<int>(r.bottom, y + 1));
      }
    }
    return r.right < 0 ? CRect(0, 0, 0, 0) : r;
  }
  int Count(COLORREF colour) { return symbol_test::CountColour(canvas_.surface, RECT{0, 0, 200, 200}, colour); }

  // Members are built in this order and destroyed in reverse, so the picture folder exists before
  // the button and outlives it.
  TempKvRoot root_{"button-draw"};
  WorldCanvas canvas_{200, 0};
  CButtonObj button_{CFRect(20, 20, 140, 60)};
};

}  // namespace

TEST_F(ButtonDrawTest, HeldDownMovesPictureAndCaptionAndLightsTheOtherSide) {
  Draw("raised");
  const CRect picture = BoundsOf(kInstrumentsButtonBlue);
  const CRect caption = BoundsOf(kInstrumentsButtonBlack);
  ASSERT_EQ(picture.Size(), CSize(16, 8));
  ASSERT_FALSE(caption.IsRectEmpty());
  // The button covers client (20, 140)-(140, 180), so this point is on its left side, 4 pixels in
  // and at half height, clear of picture and caption.
  const COLORREF raisedEdge = At(24, 160);
  button_.OnLButtonDown(0, CPoint(0, 0));
  Draw("held-down");
  EXPECT_EQ(BoundsOf(kInstrumentsButtonBlue), CRect(picture.left + 2, picture.top + 2, picture.right + 2, picture.bottom + 2));
  EXPECT_EQ(BoundsOf(kInstrumentsButtonBlack), CRect(caption.left + 2, caption.top + 2, caption.right + 2, caption.bottom + 2));
  EXPECT_NE(At(24, 160), raisedEdge) << "the light comes from the other side";
}

TEST_F(ButtonDrawTest, ActiveToggleShowsThePressedFaceWithoutMovingItsCaption) {
  Draw("toggle-off");
  const COLORREF raisedEdge = At(24, 160);
  const CRect caption = BoundsOf(kInstrumentsButtonBlack);
  button_.SetCheck(1);
  button_.OnLButtonDown(0, CPoint(0, 0));
  button_.OnLButtonUp(0, CPoint(0, 0));
  // After press and release the button is up again but active. The face must look pressed while
  // the caption keeps its place: the shift by 2 belongs to holding the button, not to the active
  // state.
  ASSERT_EQ(button_.GetActiveSate(), 1);
  Draw("toggle-on");
  EXPECT_NE(At(24, 160), raisedEdge);
  EXPECT_EQ(BoundsOf(kInstrumentsButtonBlack), caption);
}

TEST_F(ButtonDrawTest, EventColourZeroAndMinusOne) {
  STRUCT_BUTTONOBJINFO info = Info();
  // Without picture and caption the sampled point shows nothing but the face.
  info.szBmpFile[0] = '\0';
  info.szText[0] = '\0';
  info.bExtend = 1;
  info.crExtend[0] = RGB(255, 0, 0);
  button_.SetObjectInfo(info);
  button_.SetEventFlag(-1);
  Draw("event-none");
  const COLORREF plain = At(30, 160);
  // The face is shaded, so exact values are not compared. The default colour RGB(60, 179, 113) has
  // more green than red, and event colour 0 turns that round.
  EXPECT_GT(GetGValue(plain), GetRValue(plain));
  button_.SetEventFlag(0);
  Draw("event-0");
  const COLORREF red = At(30, 160);
  EXPECT_GT(GetRValue(red), GetGValue(red));
}

TEST_F(ButtonDrawTest, WhiteBrushLetsTheDisplayShowThroughAndFreshColourFillsTheCorners) {
  // The fixture's Draw would fill the surface with white and hide the difference, so this test
  // lays down its own green ground and draws directly.
  canvas_.surface.Fill(RGB(0, 200, 0));
  button_.Draw(&canvas_.dc, &canvas_.driver);
  symbol_test::Snapshot(canvas_.surface, "button-show-through");
  EXPECT_EQ(At(20, 140), RGB(0, 200, 0)) << "corner outside the rounded face";
  EXPECT_EQ(At(5, 5), RGB(0, 200, 0));

  // This colour is shared by all objects in the process and has to be put back, or later tests
  // would draw with it.
  const COLORREF savedFresh = CGlobal::m_FreshColor;
  CGlobal::m_FreshColor = RGB(250, 10, 10);
  button_.SetFreshFlag(1);
  Draw("fresh");
  EXPECT_EQ(At(21, 141), RGB(250, 10, 10));
  button_.SetFreshFlag(0);
  CGlobal::m_FreshColor = savedFresh;
}

TEST_F(ButtonDrawTest, DisabledGreysCaptionAndPicture) {
  button_.EnableObject(0);
  ASSERT_EQ(button_.GetStyle() & CBaseObj::kStyleEnabled, 0u);
  Draw("disabled");
  EXPECT_EQ(Count(kInstrumentsButtonBlue), 0);
  EXPECT_EQ(Count(kInstrumentsButtonBlack), 0);
  // Pure blue weighs 0.114 in the usual grey formula: 255 * 0.114 is about 29. The picture has 16
  // * 8 = 128 pixels, and more than 127 of this grey means that all of them were converted.
  EXPECT_GT(Count(RGB(29, 29, 29)), 16 * 8 - 1) << "blue in grey levels";
  EXPECT_GT(Count(RGB(128, 128, 128)), 0) << "grey caption";
}

TEST_F(ButtonDrawTest, HoverAndMarkedBordersMarkedLast) {
  STRUCT_BUTTONOBJINFO info = Info();
  info.crActive = RGB(200, 0, 200);
  button_.SetObjectInfo(info);
  button_.OnMouseMove(0, CPoint(0, 0));
  Draw("hover");
  // One point on the left border and one on the top border. The hover colour differs between them,
  // the marked colour below does not.
  EXPECT_EQ(At(20, 160), RGB(0xFA, 0xC4, 0x58));
  EXPECT_EQ(At(80, 140), RGB(0xFC, 0xD2, 0x79));
  // Adds the marked style while the mouse is still over the button. Both borders are then due at
  // the same pixels, so the result tells which one is painted last.
  button_.ModifyStyle(0, CButtonObj::kStyleMarked, 0);
  Draw("hover-marked");
  EXPECT_EQ(At(20, 160), RGB(200, 0, 200));
  EXPECT_EQ(At(80, 140), RGB(200, 0, 200));
}

TEST(ButtonCopies, CloneIsUpInactiveWithItsOwnPicture) {
  TempKvRoot root("button-clone");
  root.Put("bmp/p.bmp", SolidBmp(4, 4, kInstrumentsButtonBlue));
  CButtonObj button(CFRect(0, 0, 40, 20));
  STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
  std::strcpy(info.szBmpFile, "p.bmp");
  button.SetObjectInfo(info);
  // The original is made a toggle, held down and given an event, so that the values checked in the
  // clone can't simply be copies of its state.
  button.SetCheck(1);
  button.OnLButtonDown(0, CPoint(0, 0));
  button.SetEventFlag(3);
  std::unique_ptr<CBaseObj> cloned(button.Clone());
  auto* clone = dynamic_cast<CButtonObj*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->IsUp(), 1);
  EXPECT_EQ(clone->GetEventFlag(), -1);
  EXPECT_EQ(clone->GetActiveSate(), 0);
  EXPECT_TRUE(clone->HasPicture());
  EXPECT_EQ(clone->GetHandleCount(), 4u);
  EXPECT_EQ(clone->CanRotate(), 0);
}

TEST(ButtonPicture, PngFromTheBmpFolderAndAMissingPictureDrawsWithoutOne) {
  TempKvRoot root("button-png");
  compat::PixelSurface picture(6, 4, 0x0000FF);
  ASSERT_TRUE(picture.WritePng((root.dir() / "bmp" / "face.png").string()));
  CButtonObj button;
  STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
  std::strcpy(info.szBmpFile, "face.png");
  button.SetObjectInfo(info);
  EXPECT_EQ(button.GetImageSize(), CSize(6, 4));

  // The button already holds face.png. Naming a file that does not exist must drop that picture,
  // not leave the old one in place.
  std::strcpy(info.szBmpFile, "missing.png");
  button.SetObjectInfo(info);
  EXPECT_FALSE(button.HasPicture());
  WorldCanvas canvas(200, 0);
  button.SetObjectRect(CFRect(20, 20, 80, 60));
  button.Draw(&canvas.dc, &canvas.driver);
  // World (20, 20)-(80, 60) shows at client (20, 140)-(80, 180), so the point is the centre of the
  // face.
  EXPECT_NE(symbol_test::At(canvas.surface, 50, 160), RGB(255, 255, 255)) << "the face is drawn";
}
