// The button pages and the trend-curve page: what they show, that an untouched OK gives the
// button's record and the curve's settings and items back, each field as typed (cut on a character
// boundary), malformed numbers refused, an icon from another folder copied and drawn, the curve
// list's add, relink and delete, the whole path through a double click and a saved display, and the
// pages' pixels.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Drafton/EditorDefaults.h"
#include "Drafton/pages/ButtonPages.h"
#include "Drafton/pages/CurvePage.h"
#include "Drafton/pages/InstrumentPages.h"
#include "PagesFixture.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "graph/ButtonObj.h"
#include "graph/CurverObj.h"
#include "graph/RunPath.h"
#include "instrument_pages_ids.h"
#include "ViewWndTestPeer.h"

// The dialog is modal, so each test first queues its steps with Do, OnPage, PressOk, PressCancel
// and AnswerBox; Run then opens the dialog and plays them in that order. Checks on the object come
// after Run, and locals that a step captures by reference must live until Run returns.
class ButtonCurvePagesTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // The run path points into the temporary root, so the picture folder is its bmp subfolder; the
    // icon test looks for the copied file there.
    SetRunPath(root_.Path().c_str());
    std::filesystem::create_directories(root_.Join("bmp"));
    // The selector stands in as a recorder: what it was asked, and the code it answers (empty: cancel).
    pages::SetInstrumentPointPicker([this](int kind, const char* current, CString* code) {
      picks_.push_back({kind, current});
      if (answer_.empty()) return false;
      *code = answer_.c_str();
      return true;
    });
  }
  // The picker's lambda holds this, so it has to be removed before the fixture is destroyed.
  void TearDown() override {
    pages::SetInstrumentPointPicker(nullptr);
    SetRunPath("");
    PagesTest::TearDown();
  }

  // Queues an edit of one page. The page is looked up by type when the step runs, since no dialog
  // exists yet when the test queues it.
  template <class Page>
  static void OnPage(std::function<void(Page*)> edit) {
    // edit is captured by value: the step runs inside Run, long after this function has returned.
    Do([edit](CObjectPropertyDlg& d) { edit(Find<Page>(d)); });
  }
  // A radio clicked as a user does: checked, the others of its group unchecked, then the notification.
  static void ClickRadio(CWnd* page, int on, std::initializer_list<int> group) {
    // BM_SETCHECK does not clear the other radios of a group, so each one is set here. With on =
    // IDC_BUTTON_RIGHT the left, centre and right radios get 0, 0 and 1 before the click is
    // notified.
    for (int id : group) ::SendMessage(Ctl(page, id), BM_SETCHECK, id == on ? BST_CHECKED : BST_UNCHECKED, 0);
    Click(page, on);
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the notification is sent by hand;
  // without it the page would go on showing the item selected before.
  static void SelectLine(CWnd* page, int line) {
    ::SendMessage(Ctl(page, IDC_CURVE_LIST), LB_SETCURSEL, line, 0);
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CURVE_LIST, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(Ctl(page, IDC_CURVE_LIST)));
  }
  static std::vector<std::string> Lines(CWnd* page) {
    std::vector<std::string> out;
    HWND list = Ctl(page, IDC_CURVE_LIST);
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXT takes no buffer size. The lines are point codes, whose field in the item is 24
      // bytes, so 64 leaves room.
      char text[64] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // LB_GETCURSEL gives LB_ERR, which is -1, when no line is selected; the tests compare with that
  // value.
  static int SelectedLine(CWnd* page) { return static_cast<int>(::SendMessage(Ctl(page, IDC_CURVE_LIST), LB_GETCURSEL, 0, 0)); }

  // x places the objects side by side: a button at 20 ends at 120, so one at 140, or a curve at
  // 200, does not overlap it.
  CButtonObj* NewButton(double x = 20) { return Add(new CButtonObj(FRECT{x, 200, x + 100, 260})); }
  CCurverObj* NewCurve(double x = 20) { return Add(new CCurverObj(CFRect(x, 200, x + 200, 320))); }

  // A button record with every field away from a new button's, bytes after each text's end, a
  // position no radio shows and light values whose shortest text is longer than the edits show.
  static STRUCT_BUTTONOBJINFO FullButton() {
    // Zeroing the record first gives the bytes that no line below sets a known value, which the
    // byte comparison in SameButton depends on.
    STRUCT_BUTTONOBJINFO b{};
    // The count covers the bytes after the terminator too: two characters of two bytes each, the
    // zero and "xy" make 7. An OK that rewrote the text from its edit could lose that tail.
    std::memcpy(b.szText, "开始\0xy", 7);
    std::memcpy(b.szBmpFile, "none.png\0q", 10);
    // Left is stored as 0 and right as 2, so 3 leaves the three horizontal radios unchecked and
    // must still come back as 3.
    b.nHorzPos = 3;
    b.nVertPos = 2;
    b.lfText.lfHeight = -16;
    b.lfText.lfWeight = 700;
    std::memcpy(b.lfText.lfFaceName, "宋体\0zz", 7);
    b.crText = RGB(1, 2, 3);
    b.crButton = RGB(4, 5, 6);
    b.nOuterRadius = 11;
    b.nInnerRadius = 4;
    b.crLight = RGB(7, 8, 9);
    b.fVertAngle = 33.333333f;
    b.fHorzAngle = -12.345678f;
    b.fIntensity = 1.2345678f;
    b.nSpot = 21;
    b.fSpotBright = 0.7f;
    b.fDiffuse = 0.25f;
    b.fAmbient = 0.95f;
    b.bCheck = 1;
    b.bRect = 1;  // a round button's radii follow its size at each draw
    b.nGroup = -7;
    b.bExtend = 1;
    b.crActive = RGB(10, 11, 12);
    std::memcpy(b.szEventPoint, "YX01\0k", 6);
    for (int i = 0; i < 5; ++i) b.crExtend[i] = RGB(20 + i, 30, 40);
    b.crMask = RGB(13, 14, 15);
    std::memcpy(b.szToolTip, "提示\0w", 6);
    b.bDefault = 1;
    // A padding byte is set as well, so a page that builds a fresh record instead of changing the
    // old one is noticed.
    b.pad[0] = 9;
    return b;
  }
  CButtonObj* FullButtonObj(double x = 20) {
    CButtonObj* button = NewButton(x);
    button->SetObjectInfo(FullButton());
    // The toggle style is kept on the object apart from the record's bCheck; the tests look at
    // both and expect them to agree.
    button->SetCheck(1);
    return button;
  }

  // A curve item with bytes after its code and in its unused tail.
  static STRUCT_ONECUR_INFO Item(const char* code, COLORREF colour, unsigned char kind) {
    STRUCT_ONECUR_INFO item{};
    std::strcpy(item.szPointCode, code);
    // The code field is 24 bytes and the codes used here are 4 long, so index 22 lies well past
    // the terminator but still inside the field.
    item.szPointCode[22] = 'z';
    item.crColor = colour;
    item.nKind = kind;
    item.pad[1] = 5;
    return item;
  }
  CCurverObj* CurveWithItems(double x = 20) {
    CCurverObj* curve = NewCurve(x);
    // Colours and kinds all differ, and the kinds are not in rising order, so an item that is
    // mixed up with its neighbour cannot pass as the right one.
    for (auto item : {Item("YC01", RGB(255, 0, 0), 0), Item("YC02", RGB(1, 2, 3), 2), Item("YC03", RGB(0, 0, 255), 1)}) {
      curve->AddOneCurverInfo(&item);
    }
    return curve;
  }
  // Copies each item as raw bytes. The explicit length keeps embedded zeros in the string, so
  // comparing two results also compares the bytes after the code and the unused tail.
  static std::vector<std::string> Definitions(CCurverObj* curve) {
    std::vector<std::string> out;
    for (int i = 0; i < curve->GetCurveNum(); ++i) {
      out.emplace_back(reinterpret_cast<const char*>(curve->GetOneCurveInfo(static_cast<unsigned>(i))), CURVE_DEFINITION_SIZE);
    }
    return out;
  }

  // One entry for each time the selector was asked: the kind filter and the code it was to start
  // from. Tests that loop over cases clear it at the start of each pass.
  std::vector<std::pair<int, std::string>> picks_;
  std::string answer_;
  // A second temporary folder, apart from root_, that plays the part of the place an icon is
  // chosen from.
  TempRoot outside_{false};
};

namespace {

// Compares bytes, not fields: text after a terminator, padding and the exact bits of each float
// all count.
bool SameButton(const STRUCT_BUTTONOBJINFO& a, const STRUCT_BUTTONOBJINFO& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// ---- Buttons -----------------------------------------------------------------------------------

TEST_F(ButtonCurvePagesTest, ButtonShowsItsRecordAndGivesItBackWhole) {
  auto* button = NewButton();
  std::vector<std::string> shown;
  std::vector<bool> checks;
  std::string font;
  Do([&](CObjectPropertyDlg& d) {
    // The two button pages are among three; the tests find them by type and check just their order
    // relative to each other.
    ASSERT_EQ(3, d.PageCount());
    CButtonDialog* p = Find<CButtonDialog>(d);
    CButtonXDialog* x = Find<CButtonXDialog>(d);
    EXPECT_LT(IndexOf(d, p), IndexOf(d, x));
    // Values are collected in the order of the expected list further down: three from the first
    // page, then eleven from the second.
    for (int id : {IDC_BUTTON_TEXT, IDC_BUTTON_ICON, IDC_BUTTON_GROUP}) shown.push_back(Text(p, id));
    for (int id : {IDC_BUTTONX_AMBIENT, IDC_BUTTONX_DIFFUSE, IDC_BUTTONX_INTENSITY, IDC_BUTTONX_SPOTBRIGHT, IDC_BUTTONX_HANGLE,
                   IDC_BUTTONX_SPOT, IDC_BUTTONX_OUTER, IDC_BUTTONX_INNER, IDC_BUTTONX_VANGLE, IDC_BUTTONX_EVENT,
                   IDC_BUTTONX_TOOLTIP}) {
      shown.push_back(Text(x, id));
    }
    for (int id : {IDC_BUTTON_LEFT, IDC_BUTTON_HCENTER, IDC_BUTTON_RIGHT, IDC_BUTTON_TOP, IDC_BUTTON_VCENTER,
                   IDC_BUTTON_BOTTOM, IDC_BUTTON_RECT, IDC_BUTTON_ROUND, IDC_BUTTON_CHECK, IDC_BUTTON_DEFAULT}) {
      checks.push_back(Checked(p, id));
    }
    checks.push_back(Checked(x, IDC_BUTTONX_EXTEND));
    font = Text(p, IDC_BUTTON_FONTNAME);
  });
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(button));
  // The light values are shown in tenths, so an ambient light of 0.9 reads "9" and an intensity of
  // 1.3 reads "13". The angles -45 and 60, the spot 15 and the radii 8 and 3 are shown as they
  // are.
  const std::vector<std::string> expected = {"", "", "0", "9", "5", "13", "6", "-45", "15", "8", "3", "60", "", ""};
  EXPECT_EQ(expected, shown);
  // A new button is centred both ways and rectangular; the toggle, default and event change boxes
  // are off.
  EXPECT_EQ((std::vector<bool>{false, true, false, false, true, false, true, false, false, false, false}), checks);
  // rfind from position 0 is a prefix test: the face name must be first, and what follows the
  // comma is left open.
  EXPECT_EQ(0u, font.rfind("Arial,", 0)) << font;

  // Every field set, an untouched OK: the whole record back, the toggle style kept.
  auto* full = FullButtonObj(140);
  // The reference is read from the object rather than taken from FullButton(), so what
  // SetObjectInfo itself may adjust does not count as a change made by the page.
  const STRUCT_BUTTONOBJINFO before = full->GetObjectInfo();
  std::vector<bool> across;
  OnPage<CButtonDialog>([&](CButtonDialog* p) {
    for (int id : {IDC_BUTTON_LEFT, IDC_BUTTON_HCENTER, IDC_BUTTON_RIGHT}) across.push_back(Checked(p, id));
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(full));
  // With a stored position of 3 no radio is checked, and the record comparison below shows that OK
  // did not turn that into 0.
  EXPECT_EQ((std::vector<bool>{false, false, false}), across);
  EXPECT_TRUE(SameButton(before, full->GetObjectInfo()));
  EXPECT_NE(0u, full->GetStyle() & CButtonObj::kStyleCheck);
}

// Each control set alone changes only its own field, as typed and cut on a character boundary.
TEST_F(ButtonCurvePagesTest, ButtonFieldsTakenAsTyped) {
  using Set = std::function<void(CObjectPropertyDlg&)>;
  // The id decides the page: ids from IDC_BUTTONX_FACE upwards are looked for on the second page,
  // lower ones on the first. A new control numbered against this order would be sought on the
  // wrong page.
  auto type = [](int id, std::string text) -> Set {
    return [id, text](CObjectPropertyDlg& d) {
      CWnd* page = id >= IDC_BUTTONX_FACE ? static_cast<CWnd*>(Find<CButtonXDialog>(d)) : Find<CButtonDialog>(d);
      SetText(page, id, text);
    };
  };
  // expect changes a copy of the record the button had before. Long texts must keep whole two-byte
  // characters plus the terminator: a 24-byte field holds 11 of them (22 bytes, as a twelfth would
  // need 25 with the zero), a 32-byte field 15 and a 64-byte field 31.
  struct Case {
    const char* what;
    Set set;
    std::function<void(STRUCT_BUTTONOBJINFO&)> expect;
  } cases[] = {
      {"选择 unchecked", [](CObjectPropertyDlg& d) { Click(Find<CButtonDialog>(d), IDC_BUTTON_CHECK); },
       [](STRUCT_BUTTONOBJINFO& b) { b.bCheck = 0; }},
      {"光强度 shown times ten", type(IDC_BUTTONX_INTENSITY, "25"), [](STRUCT_BUTTONOBJINFO& b) { b.fIntensity = 2.5f; }},
      {"水平角度", type(IDC_BUTTONX_HANGLE, "-90"), [](STRUCT_BUTTONOBJINFO& b) { b.fHorzAngle = -90.0f; }},
      {"外部半径 beyond the arrows' range", type(IDC_BUTTONX_OUTER, "150"), [](STRUCT_BUTTONOBJINFO& b) { b.nOuterRadius = 150; }},
      {"事件源 of 30 bytes", type(IDC_BUTTONX_EVENT, Repeat("事", 15)),
       [](STRUCT_BUTTONOBJINFO& b) { gbk::CopyToField(b.szEventPoint, 24, Repeat("事", 11).c_str()); }},
      {"提示 of 40 bytes", type(IDC_BUTTONX_TOOLTIP, Repeat("提", 20)),
       [](STRUCT_BUTTONOBJINFO& b) { gbk::CopyToField(b.szToolTip, 32, Repeat("提", 15).c_str()); }},
      {"名称 of 70 bytes", type(IDC_BUTTON_TEXT, Repeat("名", 35)),
       [](STRUCT_BUTTONOBJINFO& b) { gbk::CopyToField(b.szText, 64, Repeat("名", 31).c_str()); }},
      {"组号 with blanks around", type(IDC_BUTTON_GROUP, " -5 "), [](STRUCT_BUTTONOBJINFO& b) { b.nGroup = -5; }},
      {"a typed path stored as typed", type(IDC_BUTTON_ICON, "C:\\图片\\a.png"),
       [](STRUCT_BUTTONOBJINFO& b) { gbk::CopyToField(b.szBmpFile, 260, "C:\\图片\\a.png"); }},
      {"靠左", [](CObjectPropertyDlg& d) { ClickRadio(Find<CButtonDialog>(d), IDC_BUTTON_LEFT, {IDC_BUTTON_LEFT, IDC_BUTTON_HCENTER, IDC_BUTTON_RIGHT}); },
       [](STRUCT_BUTTONOBJINFO& b) { b.nHorzPos = 0; }},
      {"默认按钮 unchecked", [](CObjectPropertyDlg& d) { Click(Find<CButtonDialog>(d), IDC_BUTTON_DEFAULT); },
       [](STRUCT_BUTTONOBJINFO& b) { b.bDefault = 0; }},
      {"事件变化 unchecked", [](CObjectPropertyDlg& d) { Click(Find<CButtonXDialog>(d), IDC_BUTTONX_EXTEND); },
       [](STRUCT_BUTTONOBJINFO& b) { b.bExtend = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* button = FullButtonObj();
    // Starting from the button's own record means that the comparison after OK also fails when any
    // field besides the edited one has changed.
    STRUCT_BUTTONOBJINFO expected = button->GetObjectInfo();
    c.expect(expected);
    Do(c.set);
    PressOk();
    EXPECT_EQ(IDOK, Run(button));
    EXPECT_TRUE(SameButton(expected, button->GetObjectInfo()));
    // The toggle style has to follow the check box: the case that unchecks it must clear the
    // style, and the others must keep it.
    EXPECT_EQ(expected.bCheck != 0, (button->GetStyle() & CButtonObj::kStyleCheck) != 0);
    // The button is removed after each pass because the next one is created at the same place.
    CViewWndTestPeer::RemoveObject(*canvas_, button, FALSE);
  }
}

TEST_F(ButtonCurvePagesTest, ButtonMalformedNumbersRefused) {
  // Letters, a fraction in a whole-number field, and stray characters after or before a number.
  // Blanks alone are accepted: " -5 " is taken as -5 in the test above, while " -5x" is refused.
  for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
           {IDC_BUTTONX_INTENSITY, "abc"}, {IDC_BUTTONX_OUTER, "1.5"}, {IDC_BUTTON_GROUP, " -5x"}, {IDC_BUTTON_GROUP, "x9"}}) {
    SCOPED_TRACE(text);
    auto* button = FullButtonObj();
    const STRUCT_BUTTONOBJINFO before = button->GetObjectInfo();
    bool stillOpen = false;
    // id and text are structured bindings, which C++17 does not let a lambda capture by name; the
    // initialisers make copies.
    Do([id = id, text = text](CObjectPropertyDlg& d) {
      CWnd* page = id >= IDC_BUTTONX_FACE ? static_cast<CWnd*>(Find<CButtonXDialog>(d)) : Find<CButtonDialog>(d);
      SetText(page, id, text);
    });
    PressOk();
    AnswerBox();
    // This step gets its turn only if the refused OK left the dialog open, so the flag proves that
    // it did; Cancel then closes it.
    Do([&](CObjectPropertyDlg&) { stillOpen = true; });
    PressCancel();
    EXPECT_EQ(IDCANCEL, Run(button));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(1u, ShownTexts().size());
    EXPECT_TRUE(SameButton(before, button->GetObjectInfo()));
    CViewWndTestPeer::RemoveObject(*canvas_, button, FALSE);
  }
}

TEST_F(ButtonCurvePagesTest, EventSourcePickStartsFromTheStoredCode) {
  auto* button = FullButtonObj();
  answer_ = "YX99";
  std::string shown;
  OnPage<CButtonXDialog>([&](CButtonXDialog* p) {
    // The edit is changed before the pick, so the selector's starting code shows its source: it is
    // asked with the stored "YX01", not with "typed".
    SetText(p, IDC_BUTTONX_EVENT, "typed");
    Click(p, IDC_BUTTONX_EVENT_PICK);
    shown = Text(p, IDC_BUTTONX_EVENT);
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(button));
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{1, "YX01"}}), picks_);
  EXPECT_EQ("YX99", shown);
  EXPECT_EQ("YX99", Field(button->GetObjectInfo().szEventPoint, 24));
}

namespace {

// A 24-bit BMP of one colour, built from the file and info header layouts.
std::string SolidBmp(int width, int height, COLORREF colour) {
  // BMP rows are padded to a multiple of four bytes: 12 pixels take 36 bytes and stay 36, while 5
  // pixels take 15 and become 16.
  const int row = (width * 3 + 3) & ~3;
  // The pixels start after a 14-byte file header and a 40-byte info header, hence 54; a 12 by 12
  // picture is 54 + 36 * 12 = 486 bytes.
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * height);
  std::string out(size, '\0');
  auto put16 = [&](size_t at, std::uint16_t v) { std::memcpy(&out[at], &v, 2); };
  auto put32 = [&](size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, size);
  // Offset 10 holds the start of the pixels and offset 14 the size of the info header. Fields that
  // are not written stay zero, which for the compression field means plain RGB.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, static_cast<std::uint32_t>(row * height));
  // A positive height means rows stored from the bottom up; with a single colour their order makes
  // no difference.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      char* p = &out[54 + static_cast<size_t>(y * row + x * 3)];
      // A 24-bit BMP stores blue first, then green, then red.
      p[0] = static_cast<char>(GetBValue(colour));
      p[1] = static_cast<char>(GetGValue(colour));
      p[2] = static_cast<char>(GetRValue(colour));
    }
  }
  return out;
}

// Counts the pixels of one colour in an area clipped to the picture; right and bottom are
// exclusive. rgb is 0xRRGGBB, the reverse of a COLORREF, so blue is 0x0000FF here although RGB(0,
// 0, 255) is 0xFF0000.
int CountColour(const compat::PixelSurface& shot, const CRect& area, std::uint32_t rgb) {
  int n = 0;
  for (int y = std::max(0L, static_cast<long>(area.top)); y < std::min<long>(area.bottom, shot.Height()); ++y) {
    for (int x = std::max(0L, static_cast<long>(area.left)); x < std::min<long>(area.right, shot.Width()); ++x) {
      // The mask drops the top byte of the pixel, so the comparison looks at the three colour
      // bytes alone.
      n += (shot.GetPixel(x, y) & 0xFFFFFF) == rgb;
    }
  }
  return n;
}

}  // namespace

// The icon chosen outside the picture folder is copied there and named by its bare name, so the
// button finds it and draws it; emptying the name takes it away.
TEST_F(ButtonCurvePagesTest, IconFromAnotherFolderIsCopiedAndDrawn) {
  auto* button = NewButton();
  outside_.WriteFile("pics/icon.bmp", SolidBmp(12, 12, RGB(0, 0, 255)));
  const CFRect r = button->GetPosition(0);
  const CPoint a = ClientOf(CFPoint(r.left, r.top)), b = ClientOf(CFPoint(r.right, r.bottom));
  // The display's corners may come out in either order in client coordinates, so the area is
  // rebuilt from the smaller and larger values; a reversed rectangle would make CountColour return
  // 0.
  const CRect area(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  const std::uint32_t blue = 0x0000FF;
  // No blue before the icon is set, so the blue counted later can only come from it.
  EXPECT_EQ(0, CountColour(Shot(), area, blue));

  std::string shown;
  OnPage<CButtonDialog>([&](CButtonDialog* p) {
    Click(p, IDC_BUTTON_ICON_PICK);
    shown = Text(p, IDC_BUTTON_ICON);
  });
  // Answers the file dialog that the pick button opens. It must be queued before Run, since the
  // click itself does not happen until then.
  compat::modal::QueueAnswer(IDOK, outside_.Path() + "/pics/icon.bmp");
  PressOk();
  EXPECT_EQ(IDOK, Run(button));
  EXPECT_EQ("icon.bmp", shown);
  // The copy has to match the source byte for byte, so the picture is copied and not decoded and
  // saved again.
  EXPECT_EQ(SolidBmp(12, 12, RGB(0, 0, 255)), root_.ReadFile("bmp/icon.bmp"));
  EXPECT_EQ("icon.bmp", Field(button->GetObjectInfo().szBmpFile, 260));
  EXPECT_TRUE(button->HasPicture());
  canvas_->RedrawAll();
  const compat::PixelSurface shot = Shot();
  KeepPng(shot, "icon");
  // The icon has 12 * 12 = 144 pixels; at least 100 of them must be seen in the button's area.
  EXPECT_GE(CountColour(shot, area, blue), 100);

  // An emptied name takes the icon away at once.
  OnPage<CButtonDialog>([](CButtonDialog* p) { SetText(p, IDC_BUTTON_ICON, ""); });
  PressOk();
  EXPECT_EQ(IDOK, Run(button));
  EXPECT_FALSE(button->HasPicture());
  // The canvas is drawn again before the shot, otherwise the picture could still hold the icon
  // from the earlier drawing.
  canvas_->RedrawAll();
  EXPECT_EQ(0, CountColour(Shot(), area, blue));
}

// ---- Trend curves ------------------------------------------------------------------------------

TEST_F(ButtonCurvePagesTest, NewCurveShowsItsInitialValuesAndAnEmptyList) {
  auto* curve = NewCurve();
  std::vector<std::string> texts;
  std::vector<bool> checks;
  // Starts at 0, so the -1 expected below must have come from the page.
  int line = 0;
  OnPage<CCurveAttr>([&](CCurveAttr* p) {
    texts = {SelectedText(p, IDC_CURVE_KIND), Text(p, IDC_CURVE_MAX), Text(p, IDC_CURVE_MIN), Text(p, IDC_CURVE_CODE),
             SelectedText(p, IDC_CURVE_VALUETYPE)};
    for (int id : {IDC_CURVE_GRID, IDC_CURVE_SHOWVALUE, IDC_CURVE_STATISTICS, IDC_CURVE_AUTOSCALE}) checks.push_back(Checked(p, id));
    line = SelectedLine(p);
    EXPECT_TRUE(Lines(p).empty());
    // Nothing to delete: no question is asked.
    Click(p, IDC_CURVE_DELETE);
  });
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(curve));
  EXPECT_EQ((std::vector<std::string>{"遥测曲线", "100", "0", "", "当日值"}), texts);
  EXPECT_EQ((std::vector<bool>{true, true, true, false}), checks);
  EXPECT_EQ(-1, line);
  EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(ButtonCurvePagesTest, CurveUntouchedOkWritesTheSameBack) {
  // kind is stored before, written is expected after OK. Type 2 shows as the same choice as type
  // 1, so even an untouched OK turns a stored 2 into 1.
  struct Case {
    unsigned char kind;
    unsigned char written;
    const char* shown;
  } cases[] = {{0, 0, "遥测曲线"}, {1, 1, "电度曲线"}, {2, 1, "电度曲线"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    auto* curve = CurveWithItems();
    curve->SetCurType(c.kind);
    curve->SetHaveGrid(0);
    // A check box by itself yields 0 or 1, so 2 comes back only if the page leaves an untouched
    // flag alone.
    curve->SetDispValFlag(2);
    curve->SetAutoAdjustFlag(1);
    curve->SetDispTJFlag(0);
    // One third has no exact short decimal text. The exact comparison below would fail if OK read
    // the value back from a rounded edit.
    curve->SetCurMaxValue(1.0f / 3.0f);
    curve->SetCurMinValue(-0.1f);
    const std::vector<std::string> items = Definitions(curve);
    std::string kind;
    std::vector<std::string> lines;
    OnPage<CCurveAttr>([&](CCurveAttr* p) {
      kind = SelectedText(p, IDC_CURVE_KIND);
      lines = Lines(p);
    });
    PressOk();
    EXPECT_EQ(IDOK, Run(curve));
    EXPECT_EQ(c.shown, kind);
    EXPECT_EQ((std::vector<std::string>{"YC01", "YC02", "YC03"}), lines);
    EXPECT_EQ(c.written, curve->GetCurType());
    EXPECT_EQ(0, curve->GetHaveGrid());
    EXPECT_EQ(2, curve->GetDispValFlag());
    EXPECT_EQ(1, curve->GetAutoAdjustFlag());
    EXPECT_EQ(0, curve->GetDispTJFlag());
    EXPECT_EQ(1.0f / 3.0f, curve->GetCurMaxValue());
    EXPECT_EQ(-0.1f, curve->GetCurMinValue());
    EXPECT_EQ(items, Definitions(curve));
    CViewWndTestPeer::RemoveObject(*canvas_, curve, FALSE);
  }
}

// "添加..." starts the selector at the last item's point with the kind's filter; the new item takes
// the colour and value type the page shows; what was typed into the range stays.
TEST_F(ButtonCurvePagesTest, CurveAddStartsAtTheLastItemWithTheKindsFilter) {
  // asked is the filter and the starting code: filter 0 for the first kind and 2 for the other,
  // with the last item's "YC03", or an empty code when the list is empty.
  struct Case {
    const char* kind;
    bool items;
    std::pair<int, std::string> asked;
  } cases[] = {{"遥测曲线", true, {0, "YC03"}}, {"电度曲线", true, {2, "YC03"}}, {"遥测曲线", false, {0, ""}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    picks_.clear();
    auto* curve = c.items ? CurveWithItems() : NewCurve();
    answer_ = "YC09";
    std::string code, max;
    int line = -1;
    OnPage<CCurveAttr>([&](CCurveAttr* p) {
      // The kind is chosen before the add, because the filter has to follow what the page shows
      // and not the type still stored in the curve.
      Choose(p, IDC_CURVE_KIND, c.kind);
      SetText(p, IDC_CURVE_MAX, "50");
      // The colour and value type set here are what the new item must start with; this value type
      // is stored as 1.
      Choose(p, IDC_CURVE_VALUETYPE, "计划值");
      ChooseData(p, IDC_CURVE_COLOR, RGB(0, 128, 0));
      Click(p, IDC_CURVE_ADD);
      code = Text(p, IDC_CURVE_CODE);
      max = Text(p, IDC_CURVE_MAX);
      line = SelectedLine(p);
    });
    PressOk();
    EXPECT_EQ(IDOK, Run(curve));
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{c.asked}), picks_);
    EXPECT_EQ("YC09", code);
    EXPECT_EQ("50", max);
    const int count = c.items ? 4 : 1;
    EXPECT_EQ(count - 1, line);
    ASSERT_EQ(count, curve->GetCurveNum());
    const STRUCT_ONECUR_INFO* added = curve->GetOneCurveInfo(static_cast<unsigned>(count - 1));
    EXPECT_STREQ("YC09", added->szPointCode);
    EXPECT_EQ(RGB(0, 128, 0), added->crColor);
    EXPECT_EQ(1, added->nKind);
    EXPECT_EQ(50.0f, curve->GetCurMaxValue());
    CViewWndTestPeer::RemoveObject(*canvas_, curve, FALSE);
  }
}

// A line added without choosing a colour shows on the display it is drawn on: the editor's default
// line colour where that shows, else white on a dark display and black on a light one. A line
// added after another was deleted starts the same way.
TEST_F(ButtonCurvePagesTest, CurveLineAddedAsOfferedShowsOnItsDisplay) {
  // added is the colour expected for the given background and default. Dark blue on dark grey does
  // not show well enough and becomes white; yellow on white becomes black; bright green on black
  // is kept.
  struct Case {
    const char* name;
    COLORREF background;
    COLORREF defaultLine;
    COLORREF added;
  } cases[] = {
      {"darkDisplayBrightDefault", RGB(0, 0, 0), RGB(0, 255, 0), RGB(0, 255, 0)},
      {"darkDisplayBlackDefault", RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)},
      {"greyDisplayDarkDefault", RGB(64, 64, 64), RGB(0, 0, 64), RGB(255, 255, 255)},
      {"lightDisplayBlackDefault", RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)},
      {"lightDisplayYellowDefault", RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 0, 0)},
  };
  // The default line colour is a global and the background belongs to the canvas's display, so
  // both are remembered here and put back after the loop.
  const COLORREF savedLine = g_EditorDefaults.m_LineStyle.m_color;
  const COLORREF savedBack = canvas_->GetGraphGUI()->GetBKColor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_EditorDefaults.m_LineStyle.m_color = c.defaultLine;
    canvas_->GetGraphGUI()->SetBKColor(c.background);
    auto* curve = NewCurve();
    answer_ = "YC09";
    // The first line is added and deleted again, so the two that remain are one added right after
    // a deletion and one added while another line exists.
    OnPage<CCurveAttr>([&](CCurveAttr* p) {
      Click(p, IDC_CURVE_ADD);
      Click(p, IDC_CURVE_DELETE);
      Click(p, IDC_CURVE_ADD);
      Click(p, IDC_CURVE_ADD);
    });
    AnswerBox();  // the deletion's question
    PressOk();
    EXPECT_EQ(IDOK, Run(curve));
    ASSERT_EQ(2, curve->GetCurveNum());
    for (unsigned i = 0; i < 2; ++i) EXPECT_EQ(c.added, curve->GetOneCurveInfo(i)->crColor) << "line " << i;
    CViewWndTestPeer::RemoveObject(*canvas_, curve, FALSE);
  }
  g_EditorDefaults.m_LineStyle.m_color = savedLine;
  canvas_->GetGraphGUI()->SetBKColor(savedBack);
}

TEST_F(ButtonCurvePagesTest, CurveAddRefusedAtTheObjectsLimit) {
  auto* curve = NewCurve();
  auto item = Item("YC01", 0, 0);
  // The object is filled directly, without the page, so that the single click on add is the one
  // that goes over the limit.
  for (int i = 0; i < CCurverObj::kMaxCurves; ++i) curve->AddOneCurverInfo(&item);
  answer_ = "YC09";
  OnPage<CCurveAttr>([](CCurveAttr* p) { Click(p, IDC_CURVE_ADD); });
  AnswerBox();
  PressOk();
  EXPECT_EQ(IDOK, Run(curve));
  // The limit is checked before the selector is opened: a message appears and no point is asked
  // for.
  EXPECT_TRUE(picks_.empty());
  EXPECT_EQ(1u, ShownTexts().size());
  EXPECT_EQ(CCurverObj::kMaxCurves, curve->GetCurveNum());
}

// "修改链接..." changes only the point: the list line, the code box and the item agree, colour and
// value type stay; the same code or a cancel changes nothing.
TEST_F(ButtonCurvePagesTest, CurveRelinkKeepsColourAndValueType) {
  // answer is what the selector returns, code what the line must then hold. An empty answer is a
  // cancel, so the line keeps "YC02".
  struct Case {
    std::string answer;
    std::string code;
  } cases[] = {{"YC77", "YC77"}, {"YC02", "YC02"}, {"", "YC02"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    picks_.clear();
    auto* curve = CurveWithItems();
    const std::vector<std::string> before = Definitions(curve);
    answer_ = c.answer;
    std::vector<std::string> lines;
    std::string code;
    OnPage<CCurveAttr>([&](CCurveAttr* p) {
      SelectLine(p, 1);
      Click(p, IDC_CURVE_RELINK);
      lines = Lines(p);
      code = Text(p, IDC_CURVE_CODE);
      EXPECT_EQ(1, SelectedLine(p));
    });
    PressOk();
    EXPECT_EQ(IDOK, Run(curve));
    // Relinking starts the selector at the selected line's code, whereas adding starts at the last
    // line's.
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0, "YC02"}}), picks_);
    EXPECT_EQ((std::vector<std::string>{"YC01", c.code, "YC03"}), lines);
    EXPECT_EQ(c.code, code);
    const STRUCT_ONECUR_INFO* item = curve->GetOneCurveInfo(1);
    EXPECT_EQ(c.code, Field(item->szPointCode, 24));
    EXPECT_EQ(RGB(1, 2, 3), item->crColor);
    EXPECT_EQ(2, item->nKind);
    // When the code stays the same, the whole items must too, including the bytes after the code's
    // end.
    if (c.code == "YC02") {
      EXPECT_EQ(before, Definitions(curve));
    }
    CViewWndTestPeer::RemoveObject(*canvas_, curve, FALSE);
  }
}

TEST_F(ButtonCurvePagesTest, CurveDeleteAsksAndUnlinks) {
  // The same clicks run twice, with the question declined and then accepted; the question itself
  // must appear both times and name the selected line.
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    auto* curve = CurveWithItems();
    const std::vector<std::string> before = Definitions(curve);
    std::vector<std::string> lines;
    std::string code, colour;
    int line = 0;
    OnPage<CCurveAttr>([&](CCurveAttr* p) {
      SelectLine(p, 1);
      Click(p, IDC_CURVE_DELETE);
      lines = Lines(p);
      code = Text(p, IDC_CURVE_CODE);
      colour = SelectedText(p, IDC_CURVE_COLOR);
      line = SelectedLine(p);
    });
    compat::modal::QueueAnswer(answer);
    PressOk();
    EXPECT_EQ(IDOK, Run(curve));
    EXPECT_EQ(std::vector<std::string>{"删除曲线YC02 ，确定吗？"}, ShownTexts());
    if (answer == IDCANCEL) {
      EXPECT_EQ((std::vector<std::string>{"YC01", "YC02", "YC03"}), lines);
      EXPECT_EQ(before, Definitions(curve));
    } else {
      // After the deletion no line is selected, the code box is empty and the colour list is back
      // at black; the neighbour does not take over the selection.
      EXPECT_EQ((std::vector<std::string>{"YC01", "YC03"}), lines);
      EXPECT_EQ("", code);
      EXPECT_EQ("黑色", colour);
      EXPECT_EQ(-1, line);
      // Definitions 0 and 2 must remain in that order with their bytes unchanged.
      EXPECT_EQ((std::vector<std::string>{before[0], before[2]}), Definitions(curve));
    }
    CViewWndTestPeer::RemoveObject(*canvas_, curve, FALSE);
  }
}

TEST_F(ButtonCurvePagesTest, CurveMalformedRangeRefused) {
  auto* curve = CurveWithItems();
  bool stillOpen = false;
  OnPage<CCurveAttr>([](CCurveAttr* p) {
    // The minimum is well formed and the line's deletion is confirmed, but the bad maximum refuses
    // the OK. After Cancel the curve must still have its 3 items and the range 0 to 100, so
    // neither of the other edits may reach it early.
    SetText(p, IDC_CURVE_MIN, "-5");
    SetText(p, IDC_CURVE_MAX, "1e");
    Click(p, IDC_CURVE_DELETE);
  });
  AnswerBox();  // the delete question
  PressOk();
  AnswerBox();  // the malformed number
  Do([&](CObjectPropertyDlg&) { stillOpen = true; });
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(curve));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(2u, ShownTexts().size());
  EXPECT_EQ(3, curve->GetCurveNum());
  EXPECT_EQ(100.0f, curve->GetCurMaxValue());
  EXPECT_EQ(0.0f, curve->GetCurMinValue());
}

// ---- Through a double click and a saved display --------------------------------------------------

namespace {

// These casts are not checked at run time, so each case has to pair its object with accessors of
// the same kind.
STRUCT_BUTTONOBJINFO ButtonOf(CBaseObj* o) { return static_cast<CButtonObj*>(o)->GetObjectInfo(); }
CCurverObj* CurveOf(CBaseObj* o) { return static_cast<CCurverObj*>(o); }

}  // namespace

// Runs one edit per control through EditAndReopen and checks the object found in the reopened
// display, so a value has to survive the double click, the page, the saving and the reading.
TEST_F(ButtonCurvePagesTest, EveryControlThroughADoubleClickSavedAndFoundAgain) {
  auto* button = NewButton(20);
  auto* curve = CurveWithItems(200);
  answer_ = "PNT7";
  using Set = std::function<void(CObjectPropertyDlg&)>;
  // onButton, onLight and onCurve bind an action to one page, which is looked up when the step
  // runs; type and press below make the actions.
  auto onButton = [](std::function<void(CWnd*)> act) -> Set { return [act](CObjectPropertyDlg& d) { act(Find<CButtonDialog>(d)); }; };
  auto onLight = [](std::function<void(CWnd*)> act) -> Set { return [act](CObjectPropertyDlg& d) { act(Find<CButtonXDialog>(d)); }; };
  auto onCurve = [](std::function<void(CWnd*)> act) -> Set { return [act](CObjectPropertyDlg& d) { act(Find<CCurveAttr>(d)); }; };
  auto type = [](int id, std::string text) { return [id, text](CWnd* p) { SetText(p, id, text); }; };
  auto press = [](int id) { return [id](CWnd* p) { Click(p, id); }; };
  // answers feeds the dialogs the step opens: "1,2,3" for a colour, a face and size for a font,
  // and an empty string for the plain deletion question. Edits that open no dialog leave it empty.
  struct Case {
    const char* what;
    CBaseObj* obj;
    Set set;
    std::function<bool(CBaseObj*)> found;
    std::vector<std::string> answers = {};
  } cases[] = {
      {"名称", button, onButton(type(IDC_BUTTON_TEXT, "启动")), [](CBaseObj* o) { return Field(ButtonOf(o).szText, 64) == "启动"; }},
      {"按钮图标", button, onButton(type(IDC_BUTTON_ICON, "b.png")), [](CBaseObj* o) { return Field(ButtonOf(o).szBmpFile, 260) == "b.png"; }},
      {"靠右", button, onButton([](CWnd* p) { ClickRadio(p, IDC_BUTTON_RIGHT, {IDC_BUTTON_LEFT, IDC_BUTTON_HCENTER, IDC_BUTTON_RIGHT}); }),
       [](CBaseObj* o) { return ButtonOf(o).nHorzPos == 2; }},
      {"靠底", button, onButton([](CWnd* p) { ClickRadio(p, IDC_BUTTON_BOTTOM, {IDC_BUTTON_TOP, IDC_BUTTON_VCENTER, IDC_BUTTON_BOTTOM}); }),
       [](CBaseObj* o) { return ButtonOf(o).nVertPos == 2; }},
      {"文本字体", button, onButton(press(IDC_BUTTON_FONT)),
       [](CBaseObj* o) { return Field(ButtonOf(o).lfText.lfFaceName, 32) == "宋体"; }, {"宋体,12"}},
      {"文本颜色", button, onButton(press(IDC_BUTTON_TEXTCOLOR)), [](CBaseObj* o) { return ButtonOf(o).crText == RGB(1, 2, 3); }, {"1,2,3"}},
      {"选择", button, onButton(press(IDC_BUTTON_CHECK)),
       [](CBaseObj* o) { return ButtonOf(o).bCheck == 1 && (o->GetStyle() & CButtonObj::kStyleCheck) != 0; }},
      {"组号", button, onButton(type(IDC_BUTTON_GROUP, "4")), [](CBaseObj* o) { return ButtonOf(o).nGroup == 4; }},
      {"活动组颜色", button, onButton(press(IDC_BUTTON_ACTIVECOLOR)), [](CBaseObj* o) { return ButtonOf(o).crActive == RGB(4, 5, 6); }, {"4,5,6"}},
      {"默认按钮", button, onButton(press(IDC_BUTTON_DEFAULT)), [](CBaseObj* o) { return ButtonOf(o).bDefault == 1; }},
      {"按钮颜色", button, onLight(press(IDC_BUTTONX_FACE)), [](CBaseObj* o) { return ButtonOf(o).crButton == RGB(7, 8, 9); }, {"7,8,9"}},
      {"外部半径", button, onLight(type(IDC_BUTTONX_OUTER, "12")), [](CBaseObj* o) { return ButtonOf(o).nOuterRadius == 12; }},
      {"内部半径", button, onLight(type(IDC_BUTTONX_INNER, "5")), [](CBaseObj* o) { return ButtonOf(o).nInnerRadius == 5; }},
      {"光源颜色", button, onLight(press(IDC_BUTTONX_LIGHT)), [](CBaseObj* o) { return ButtonOf(o).crLight == RGB(9, 9, 9); }, {"9,9,9"}},
      {"垂直角度", button, onLight(type(IDC_BUTTONX_VANGLE, "45")), [](CBaseObj* o) { return ButtonOf(o).fVertAngle == 45.0f; }},
      {"光点直径", button, onLight(type(IDC_BUTTONX_SPOT, "20")), [](CBaseObj* o) { return ButtonOf(o).nSpot == 20; }},
      {"斑点亮度", button, onLight(type(IDC_BUTTONX_SPOTBRIGHT, "8")), [](CBaseObj* o) { return ButtonOf(o).fSpotBright == 0.8f; }},
      {"散光", button, onLight(type(IDC_BUTTONX_DIFFUSE, "3")), [](CBaseObj* o) { return ButtonOf(o).fDiffuse == 0.3f; }},
      {"环境光", button, onLight(type(IDC_BUTTONX_AMBIENT, "7")), [](CBaseObj* o) { return ButtonOf(o).fAmbient == 0.7f; }},
      {"事件变化", button, onLight(press(IDC_BUTTONX_EXTEND)), [](CBaseObj* o) { return ButtonOf(o).bExtend == 1; }},
      {"事件源", button, onLight(press(IDC_BUTTONX_EVENT_PICK)), [](CBaseObj* o) { return Field(ButtonOf(o).szEventPoint, 24) == "PNT7"; }},
      {"3态", button, onLight(press(IDC_BUTTONX_STATE3)), [](CBaseObj* o) { return ButtonOf(o).crExtend[3] == RGB(3, 3, 3); }, {"3,3,3"}},
      {"透明过滤", button, onLight(press(IDC_BUTTONX_MASK)), [](CBaseObj* o) { return ButtonOf(o).crMask == RGB(0, 1, 0); }, {"0,1,0"}},
      {"提示", button, onLight(type(IDC_BUTTONX_TOOLTIP, "按下启动")), [](CBaseObj* o) { return Field(ButtonOf(o).szToolTip, 32) == "按下启动"; }},
      // Last of the button's: a round button's radii follow its size.
      {"圆型", button, onButton([](CWnd* p) { ClickRadio(p, IDC_BUTTON_ROUND, {IDC_BUTTON_RECT, IDC_BUTTON_ROUND}); }),
       [](CBaseObj* o) { return ButtonOf(o).bRect == 0; }},
      {"电度曲线", curve, onCurve([](CWnd* p) { Choose(p, IDC_CURVE_KIND, "电度曲线"); }), [](CBaseObj* o) { return CurveOf(o)->GetCurType() == 1; }},
      {"最大值", curve, onCurve(type(IDC_CURVE_MAX, "250.5")), [](CBaseObj* o) { return CurveOf(o)->GetCurMaxValue() == 250.5f; }},
      {"最小值", curve, onCurve(type(IDC_CURVE_MIN, "-20")), [](CBaseObj* o) { return CurveOf(o)->GetCurMinValue() == -20.0f; }},
      {"显示网格", curve, onCurve(press(IDC_CURVE_GRID)), [](CBaseObj* o) { return CurveOf(o)->GetHaveGrid() == 0; }},
      {"显示当前值", curve, onCurve(press(IDC_CURVE_SHOWVALUE)), [](CBaseObj* o) { return CurveOf(o)->GetDispValFlag() == 0; }},
      {"纵坐标自适应", curve, onCurve(press(IDC_CURVE_AUTOSCALE)), [](CBaseObj* o) { return CurveOf(o)->GetAutoAdjustFlag() == 1; }},
      {"显示统计值", curve, onCurve(press(IDC_CURVE_STATISTICS)), [](CBaseObj* o) { return CurveOf(o)->GetDispTJFlag() == 0; }},
      {"值类型", curve, onCurve([](CWnd* p) { Choose(p, IDC_CURVE_VALUETYPE, "昨日值"); }),
       [](CBaseObj* o) { return CurveOf(o)->GetOneCurveInfo(0)->nKind == 2; }},
      {"当前颜色", curve, onCurve([](CWnd* p) { ChooseData(p, IDC_CURVE_COLOR, RGB(0, 128, 0)); }),
       [](CBaseObj* o) { return CurveOf(o)->GetOneCurveInfo(0)->crColor == RGB(0, 128, 0); }},
      // The list's own colour dialog changes its choice without a notification to the page.
      {"其他颜色...", curve, onCurve([](CWnd* p) {
         // Choosing this entry opens the colour dialog, which takes the queued "0,128,1"; the
         // close-up sent next is what lets the page pick up the new colour.
         Choose(p, IDC_CURVE_COLOR, "其他颜色...");
         ::SendMessage(p->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CURVE_COLOR, CBN_CLOSEUP), reinterpret_cast<LPARAM>(Ctl(p, IDC_CURVE_COLOR)));
       }),
       [](CBaseObj* o) { return CurveOf(o)->GetOneCurveInfo(0)->crColor == RGB(0, 128, 1); }, {"0,128,1"}},
      {"添加...", curve, onCurve(press(IDC_CURVE_ADD)),
       [](CBaseObj* o) { return CurveOf(o)->GetCurveNum() == 4 && Field(CurveOf(o)->GetOneCurveInfo(3)->szPointCode, 24) == "PNT7"; }},
      {"修改链接...", curve, onCurve(press(IDC_CURVE_RELINK)),
       [](CBaseObj* o) { return Field(CurveOf(o)->GetOneCurveInfo(0)->szPointCode, 24) == "PNT7"; }},
      {"删除", curve, onCurve(press(IDC_CURVE_DELETE)),
       [](CBaseObj* o) { return CurveOf(o)->GetCurveNum() == 3 && Field(CurveOf(o)->GetOneCurveInfo(0)->szPointCode, 24) == "YC02"; },
       {""}},
  };
  // The cases share one button and one curve, so edits add up and their order matters. Adding
  // takes the curve from 3 items to 4, relinking changes item 0, and deleting item 0 leaves 3 with
  // "YC02" first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBaseObj* found = EditAndReopen(c.obj, EdgeOf(c.obj), c.set, c.answers);
    // Stops before the check when the object was not found, since the accessors would otherwise
    // read through a null pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(c.found(found));
  }
}

// ---- Pixels ------------------------------------------------------------------------------------

// Each swatch and the curve's colour list show their colours; the pages are kept as PNG.
TEST_F(ButtonCurvePagesTest, PagePixels) {
  auto* button = NewButton();
  STRUCT_BUTTONOBJINFO b = button->GetObjectInfo();
  b.crText = RGB(200, 0, 0);
  b.crActive = RGB(0, 0, 200);
  b.crButton = RGB(0, 200, 200);
  b.crLight = RGB(200, 200, 0);
  b.crMask = RGB(90, 0, 90);
  // Gives the five states greens of 40, 80, 120, 160 and 200. Every swatch on a page has a colour
  // of its own, so one that shows its neighbour's is caught.
  for (int i = 0; i < 5; ++i) b.crExtend[i] = RGB(0, 40 * (i + 1), 0);
  button->SetObjectInfo(b);
  auto* curve = CurveWithItems(200);
  struct Swatch {
    int id;
    COLORREF colour;
  };
  // page is the tab index. swatches pairs a control with the colour it must show, and lines stays
  // empty for pages without a curve list.
  struct Case {
    const char* file;
    CBaseObj* obj;
    int page;
    std::vector<Swatch> swatches;
    std::vector<std::string> lines;
  } cases[] = {
      {"instrument_pages_button.png", button, 0, {{IDC_BUTTON_TEXTCOLOR, b.crText}, {IDC_BUTTON_ACTIVECOLOR, b.crActive}}, {}},
      {"instrument_pages_buttonx.png", button, 1,
       {{IDC_BUTTONX_FACE, b.crButton}, {IDC_BUTTONX_LIGHT, b.crLight}, {IDC_BUTTONX_MASK, b.crMask},
        {IDC_BUTTONX_STATE0, b.crExtend[0]}, {IDC_BUTTONX_STATE1, b.crExtend[1]}, {IDC_BUTTONX_STATE2, b.crExtend[2]},
        {IDC_BUTTONX_STATE3, b.crExtend[3]}, {IDC_BUTTONX_STATE4, b.crExtend[4]}},
       {}},
      // The first item is selected: its colour shows in the colour list.
      {"instrument_pages_curve.png", curve, 0, {{IDC_CURVE_COLOR, RGB(255, 0, 0)}}, {"YC01", "YC02", "YC03"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<int> inked;
    std::vector<std::string> lines;
    bool saved = false;
    Do([&](CObjectPropertyDlg& d) {
      // The page has to be the visible one before the capture; invalidating it and pumping the
      // messages gets it painted.
      d.m_TabSheet.SetCurSel(c.page);
      CWnd* page = d.Page(c.page);
      if (auto* curvePage = dynamic_cast<CCurveAttr*>(page)) lines = Lines(curvePage);
      page->Invalidate(TRUE);
      compat::PumpPendingMessages();
      compat::PixelSurface shot(1, 1);
      // A failed ASSERT inside a lambda leaves just the lambda. inked then stays empty, which the
      // size check after Run turns into a failure of the test.
      ASSERT_TRUE(compat::CaptureWindow(d.m_hWnd, shot));
      // Pixel turns the COLORREF into the form used by the picture, and the count is taken within
      // the control's own area of the dialog.
      for (const Swatch& s : c.swatches) inked.push_back(ColouredIn(shot, d.m_hWnd, Ctl(page, s.id), Pixel(s.colour)));
      saved = compat::SaveWindowPng(d.m_hWnd, PngPath(c.file).c_str());
    });
    // Cancel closes the dialog, so looking at the button's first page leaves the record as it was
    // for the second.
    PressCancel();
    Run(c.obj);
    EXPECT_TRUE(saved);
    EXPECT_EQ(c.lines, lines);
    ASSERT_EQ(c.swatches.size(), inked.size());
    // More than 30 pixels are asked for, so a few stray ones of the same colour do not pass for a
    // painted swatch.
    for (size_t i = 0; i < inked.size(); ++i) EXPECT_GT(inked[i], 30) << "swatch " << c.swatches[i].id;
  }
}
