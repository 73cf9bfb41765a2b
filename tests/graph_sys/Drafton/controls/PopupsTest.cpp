// The colour pop-up and the arrow picker driven by the mouse through compat's input driver: where
// a point lands, what is posted to the owner (and that it comes after the pop-up is gone), the
// ways to close without a choice, and their pictures checked by pixel colour.
#include <string>

#include "ControlsFixture.h"
#include "Drafton/controls/ArrowPickWnd.h"
#include "Drafton/controls/ColorPopupWnd.h"

namespace {

// Fixture for both pop-ups. Tests open a window through it or directly, drive it with the mouse,
// then read frame_->posted. The pop-ups delete themselves when their window goes, so a test keeps
// the HWND and asks IsWindow rather than touching the object after it closed.
class Popups : public ControlsTest {
 protected:
  // Every palette opened here has frame_ as its owner, 7 as its identifier and the same caption
  // for the last entry. The 7 comes back as lParam of the posted message, which is how the release
  // test recognises it.
  CColorPopupWnd* OpenPalette(COLORREF initial, COLORREF defaultColour = 0, CPoint at = CPoint(100, 100)) {
    CColorPopupWnd* popup = CColorPopupWnd::Open(at, initial, defaultColour, frame_.get(), 7, "反色");
    // The handle goes into frame_->watched before any input, so that a message posted later can be
    // recorded with whether this window still existed. A failed Open is passed on as null for the
    // caller's ASSERT_NE to report.
    if (popup) frame_->watched = popup->GetSafeHwnd();
    return popup;
  }
  // Press at one client point of the pop-up, release at another, then let every message run.
  void PressRelease(HWND popup, POINT press, POINT release) {
    // Points are client coordinates and may lie outside the window, such as (-20, 50). The pump
    // between press and release lets the press be handled first; the tests need the two at
    // different places to tell which of them decides the choice.
    compat::input::PressButton(VK_LBUTTON, ScreenOf(popup, press.x, press.y));
    Pump();
    compat::input::ReleaseButton(VK_LBUTTON, ScreenOf(popup, release.x, release.y));
    Pump();
  }
  static POINT CentreOf(const CRect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // The conversion brings a surface pixel into COLORREF form, so it can be compared with
  // GetSysColor values and with literals such as 0x0000FF for red.
  static COLORREF PixelAt(const compat::PixelSurface& s, int x, int y) {
    return compat::PixelToColorRef(s.GetPixel(x, y));
  }
};

// HitTest returns TRUE for grid cells alone, while the other entries are told apart by row and
// col: (-1, 0) follows the text above, (0, -1) is the other-colours entry, (-1, -1) the captioned
// one and (-2, -2) is nothing. A caller that looks at the return value alone would take those
// three entries for misses.
TEST_F(Popups, PaletteHitBands) {
  CColorPopupWnd* popup = OpenPalette(0x123456);
  ASSERT_NE(popup, nullptr);
  CRect client;
  popup->GetClientRect(&client);
  EXPECT_EQ(client.Width(), 164);
  EXPECT_EQ(client.Height(), 194);
  // Cells are 18 pixels square from (10, 38): (28, 56) gives column (28-10)/18 = 1 and row
  // (56-38)/18 = 1. The hit band is narrower than the drawing, since y = 38 is still a miss and 39
  // is the first line that answers. The values stand in pairs on either side of an edge, such as y
  // 27 and 28, or 183 and 184.
  struct Case {
    int x, y, row, col;
    BOOL grid;
  } cases[] = {
      {50, 28, -2, -2, FALSE},  {50, 38, -2, -2, FALSE},  {50, 33, -2, -2, FALSE},  {50, 10, -1, 0, FALSE},
      {50, 27, -1, 0, FALSE},   {50, 9, -2, -2, FALSE},   {50, 128, -2, -2, FALSE}, {50, 148, -2, -2, FALSE},
      {50, 149, 0, -1, FALSE},  {50, 168, 0, -1, FALSE},  {50, 169, -1, -1, FALSE}, {50, 183, -1, -1, FALSE},
      {50, 184, -2, -2, FALSE}, {9, 60, -2, -2, FALSE},   {154, 60, -2, -2, FALSE}, {-3, 60, -2, -2, FALSE},
      {10, 39, 0, 0, TRUE},     {27, 55, 0, 0, TRUE},     {28, 56, 1, 1, TRUE},     {153, 127, 4, 7, TRUE},
      {150, 110, 4, 7, TRUE},
  };
  for (const Case& c : cases) {
    // Both start at 0, which is a real cell, so a miss passes only if HitTest itself writes -2 to
    // them.
    int row = 0, col = 0;
    EXPECT_EQ(popup->HitTest(CPoint(c.x, c.y), &row, &col), c.grid) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(col, c.col) << c.x << "," << c.y;
  }
  // Every grid cell is its colour table entry.
  struct Cell {
    int row, col;
    // COLORREF holds blue in the high byte and red in the low one: 0xFF6633 is blue FF, green 66,
    // red 33, hence the light blue name.
    COLORREF colour;
    const char* name;
  } cells[] = {{0, 0, 0x0000FF, "红色"}, {0, 7, 0x333333, "灰色-80%"}, {1, 7, 0x808080, "灰色-50%"},
               {2, 5, 0xFF6633, "浅蓝"}, {3, 6, 0x800080, "紫色"},     {4, 0, 0x000000, "黑色"},
               {4, 7, 0xFFFFFF, "白色"}};
  for (const Cell& c : cells) {
    EXPECT_EQ(popup->GetCellColor(c.row, c.col), c.colour);
    EXPECT_EQ(std::string(popup->GetCellText(c.row, c.col)), c.name);
  }
  // Cell (4, 7) starts at x 10 + 7*18 = 136 and y 38 + 4*18 = 110. The captioned entry's rectangle
  // runs from y 168 to 189, while its hits above run from 169 to 183, so the rectangle can't stand
  // in for HitTest.
  EXPECT_EQ(popup->GetCellRect(4, 7), CRect(136, 110, 154, 128));
  EXPECT_EQ(popup->GetCellRect(-1, -1), CRect(10, 168, 154, 189));
  EXPECT_EQ(std::string(popup->GetCellText(-1, -1)), "反色");
  popup->DestroyWindow();
}

TEST_F(Popups, PaletteStaysOnTheScreenAndSelectsTheInitialColour) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // The first row is pushed back until the 164 by 194 window touches the right and bottom edges,
  // the second is brought up to (0, 0), and the third stays where it was asked for. For the
  // selection, the default colour is matched before the grid: 0x0000FF is also cell (0, 0), yet
  // (-1, 0) is expected. A colour found in neither place selects nothing, (-2, -2).
  struct Case {
    CPoint at;
    COLORREF initial, defaultColour;
    CRect window;
    int row, col;
  } cases[] = {
      {CPoint(width - 10, height - 10), 0x808080, 0, CRect(width - 164, height - 194, width, height), 1, 7},
      {CPoint(-30, -40), 0x0000FF, 0x0000FF, CRect(0, 0, 164, 194), -1, 0},
      {CPoint(200, 300), 0x123456, 0, CRect(200, 300, 364, 494), -2, -2},
  };
  for (const Case& c : cases) {
    CColorPopupWnd* popup = OpenPalette(c.initial, c.defaultColour, c.at);
    ASSERT_NE(popup, nullptr);
    CRect window;
    popup->GetWindowRect(&window);
    EXPECT_EQ(window, c.window);
    int row = 0, col = 0;
    popup->GetSelection(&row, &col);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
    // The palette holds the mouse capture from the moment it opens. That is what brings it presses
    // made outside its window, and losing it is what closes it.
    EXPECT_EQ(GetCapture(), popup->GetSafeHwnd());
    popup->DestroyWindow();
  }
}

TEST_F(Popups, PaletteReleasePostsThePressedColourAfterItIsGone) {
  // A choice equal to the initial colour closes the palette without a message, even when it comes
  // from the colour dialog: "128,128,128" is 0x808080 again. The captioned entry's results all fit
  // 0xFFFFFF minus the initial colour in 32 bits: 0x808080 gives 0x7F7F7F, and 0xFFFFFFFF wraps
  // round to 0x01000000. An exclusive or would give 0xFF000000 for that last one.
  struct Case {
    const char* label;
    COLORREF initial;
    // In "pressed cell wins" the press at (19, 47) is cell (0, 0) and the release at (37, 65) is
    // cell (1, 1); the red of the first is posted.
    POINT press, release;
    int dialogAnswer;  // 0: no colour dialog
    const char* rgb;
    bool posts;
    COLORREF colour;
  } cases[] = {
      {"the current colour", 0x808080, {145, 65}, {145, 65}, 0, "", false, 0},
      {"a gap", 0, {50, 33}, {50, 33}, 0, "", false, 0},
      {"outside", 0, {-20, 50}, {-20, 50}, 0, "", false, 0},
      {"pressed cell wins", 0x808080, {19, 47}, {37, 65}, 0, "", true, 0x0000FF},
      {"captioned, black", 0, {80, 175}, {80, 175}, 0, "", true, 0xFFFFFF},
      {"captioned, grey", 0x808080, {80, 175}, {80, 175}, 0, "", true, 0x7F7F7F},
      {"captioned, transparent", 0xFFFFFFFF, {80, 175}, {80, 175}, 0, "", true, 0x01000000},
      {"follow above", 0x808080, {80, 15}, {80, 15}, 0, "", true, 0},
      {"other colour", 0x808080, {80, 155}, {80, 155}, IDOK, "1,2,3", true, RGB(1, 2, 3)},
      {"other colour, cancelled", 0x808080, {80, 155}, {80, 155}, IDCANCEL, "", false, 0},
      {"other colour, the current one", 0x808080, {80, 155}, {80, 155}, IDOK, "128,128,128", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    frame_->posted.clear();
    // The answer has to be waiting before the click, because the dialog is modal and runs while
    // PressRelease pumps messages.
    if (c.dialogAnswer) compat::modal::QueueAnswer(c.dialogAnswer, c.rgb);
    CColorPopupWnd* popup = OpenPalette(c.initial);
    ASSERT_NE(popup, nullptr);
    // The handle is taken now since the release destroys the pop-up; after PressRelease the object
    // pointer must not be used.
    const HWND window = popup->GetSafeHwnd();
    PressRelease(window, c.press, c.release);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(GetCapture(), window);
    // An answer still queued would mean that the dialog never opened, and it would be used up by a
    // later row.
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    // A fatal check, because posted[0] is read below and must exist.
    ASSERT_EQ(frame_->posted.size(), c.posts ? 1u : 0u);
    if (c.posts) {
      // The colour travels in wParam and the identifier given to Open in lParam. popupAlive must
      // be false: the owner may open a new pop-up or dialog in its handler without the old one
      // still holding the mouse.
      EXPECT_EQ(frame_->posted[0].message, static_cast<UINT>(WM_APP + 17));
      EXPECT_EQ(static_cast<COLORREF>(frame_->posted[0].wParam), c.colour);
      EXPECT_EQ(frame_->posted[0].lParam, 7);
      EXPECT_FALSE(frame_->posted[0].popupAlive);
    }
  }
}

TEST_F(Popups, PopupsCloseWithoutAChoiceWhenTheirOwnerGoesOrTheMouseIsTaken) {
  // The owner destroyed: the pop-ups go with it (and delete themselves: the leak check shows it).
  CWnd owner;
  // A separate owner is made so that it can be destroyed here while the fixture's frame stays
  // usable for the rest of the test.
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
  CColorPopupWnd* palette = CColorPopupWnd::Open(CPoint(10, 10), 0, 0, &owner, 1, "反色");
  ASSERT_NE(palette, nullptr);
  // Only the handle outlives the next step: destroying the owner also ends the palette and its
  // object.
  const HWND paletteWindow = palette->GetSafeHwnd();
  owner.DestroyWindow();
  Pump();
  EXPECT_FALSE(IsWindow(paletteWindow));

  // Another window takes the mouse.
  for (int kind = 0; kind < 2; ++kind) {
    frame_->posted.clear();
    // The handle is fetched straight from the result of Open and the object pointer is not kept,
    // because the pop-up deletes itself once the mouse is taken away.
    HWND window = kind == 0 ? OpenPalette(0x808080)->GetSafeHwnd()
                            : CArrowPickWnd::Open(CPoint(100, 100), 2, frame_.get(), 1)->GetSafeHwnd();
    // Capture belongs to one window at a time, so giving it to the frame takes it from the pop-up,
    // which closes as if cancelled and posts nothing.
    frame_->SetCapture();
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(frame_->posted.empty());
    // The frame gives the mouse back so that the second round starts as the first did.
    ReleaseCapture();
  }
  // Without an owner window nothing is made.
  EXPECT_EQ(CColorPopupWnd::Open(CPoint(0, 0), 0, 0, nullptr, 0, ""), nullptr);
  // Both Open functions refuse a null owner by returning null, so callers have to test the result
  // before using it.
  EXPECT_EQ(CArrowPickWnd::Open(CPoint(0, 0), 0, nullptr, 0), nullptr);
}

// The picker is 108 by 136: six rows of 20 pixels with 8 above and 8 below. Unlike the palette it
// stays where it is asked to open, even when part of it falls beyond the screen edge.
TEST_F(Popups, ArrowPickerRowsHitsAndPosts) {
  CArrowPickWnd* picker = CArrowPickWnd::Open(CPoint(1900, 1050), 3, frame_.get(), 2);
  ASSERT_NE(picker, nullptr);
  CRect window;
  picker->GetWindowRect(&window);
  EXPECT_EQ(window, CRect(1900, 1050, 2008, 1186));  // not moved onto the screen
  EXPECT_EQ(picker->GetSelection(), 3);
  const char* names[] = {"无箭头", "三角箭头", "开口箭头", "实心开口箭头", "宝石箭头", "圆箭头"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(picker->GetItemKind(i), i);
    EXPECT_EQ(std::string(picker->GetItemText(i)), names[i]);
    // Right and bottom are exclusive. Row 2 is (5, 48, 103, 68), so y = 47 still belongs to row 1
    // and 48 is the first line of row 2, as the hits below check.
    EXPECT_EQ(picker->GetItemRect(i), CRect(5, 8 + 20 * i, 103, 28 + 20 * i));
  }
  // An index outside 0 to 5 is answered, not asserted: -2 as the kind, and an empty rectangle.
  EXPECT_EQ(picker->GetItemKind(6), -2);
  EXPECT_EQ(picker->GetItemRect(-1), CRect(0, 0, 0, 0));
  // Two kinds of miss are kept apart: -3 is inside the window but on its margin, -2 is outside it.
  // With a width of 108, x = 103 is margin and x = 108 is already outside.
  struct Hit {
    int x, y, index;
    BOOL row;
  } hits[] = {{4, 50, -3, FALSE}, {103, 50, -3, FALSE}, {50, 7, -3, FALSE},  {50, 128, -3, FALSE},
              {108, 50, -2, FALSE}, {-1, 50, -2, FALSE}, {5, 8, 0, TRUE},     {102, 127, 5, TRUE},
              {50, 47, 1, TRUE},    {50, 48, 2, TRUE}};
  for (const Hit& h : hits) {
    int index = 0;
    EXPECT_EQ(picker->HitTest(CPoint(h.x, h.y), &index), h.row) << h.x << "," << h.y;
    EXPECT_EQ(index, h.index) << h.x << "," << h.y;
  }
  picker->DestroyWindow();

  // The picker posts the current kind when it is picked again, where the palette stays silent. The
  // row comes from the press: y = 35 gives (35-8)/20 = 1, and the release at y = 115, row 5,
  // changes nothing. An initial kind outside the list selects no row but leaves all of them
  // usable.
  struct Case {
    const char* label;
    int initial;
    POINT press, release;
    // Zero can't mark silence here, because kind 0 is a real choice, the line without an arrow.
    int posted;  // -1: nothing
  } cases[] = {
      {"the current kind again", 3, {50, 75}, {50, 75}, 3},
      {"pressed row wins", 0, {50, 35}, {50, 115}, 1},
      {"side margin", 0, {2, 35}, {2, 35}, -1},
      {"top band", 0, {50, 4}, {50, 4}, -1},
      {"outside", 5, {200, 50}, {200, 50}, -1},
      {"unknown initial kind", 9, {50, 120}, {50, 120}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    frame_->posted.clear();
    CArrowPickWnd* p = CArrowPickWnd::Open(CPoint(100, 100), c.initial, frame_.get(), 2);
    ASSERT_NE(p, nullptr);
    if (c.initial == 9) {
      EXPECT_EQ(p->GetSelection(), -1);
    }
    const HWND w = p->GetSafeHwnd();
    // Set by hand, since the picker doesn't go through OpenPalette; otherwise popupAlive would be
    // judged against an older window.
    frame_->watched = w;
    PressRelease(w, c.press, c.release);
    EXPECT_FALSE(IsWindow(w));
    ASSERT_EQ(frame_->posted.size(), c.posted >= 0 ? 1u : 0u);
    if (c.posted >= 0) {
      EXPECT_EQ(frame_->posted[0].message, static_cast<UINT>(WM_APP + 18));
      EXPECT_EQ(static_cast<int>(frame_->posted[0].wParam), c.posted);
      EXPECT_EQ(frame_->posted[0].lParam, 2);
      EXPECT_FALSE(frame_->posted[0].popupAlive);
    }
  }
}

TEST_F(Popups, PalettePicture) {
  CColorPopupWnd* popup = OpenPalette(0x808080);
  ASSERT_NE(popup, nullptr);
  const HWND window = popup->GetSafeHwnd();
  // The first paint is forced, then the mouse move is pumped, so that the capture below holds both
  // the selected and the hot cell.
  UpdateWindow(window);
  compat::input::MoveMouse(ScreenOf(window, 19, 47));  // hot: (0, 0)
  Pump();
  // The 1 by 1 size is just a start: CaptureWindow gives the surface the window's picture, and the
  // probes below read far beyond one pixel.
  compat::PixelSurface pixels(1, 1);
  ASSERT_TRUE(compat::CaptureWindow(window, pixels));
  EXPECT_TRUE(compat::SaveWindowPng(window, PicturePath("drafton_colour_popup.png").c_str()));
  const COLORREF face = GetSysColor(COLOR_BTNFACE), info = GetSysColor(COLOR_INFOBK);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHILIGHT);
  // The two frames are opposites: the hot cell looks raised, light at the top left and shadow at
  // the bottom right, and the selected cell looks sunken. The points are the corners of the cell
  // rectangles: cell (1, 7) spans (136, 56) to (154, 74), so its last pixel is (153, 73).
  struct Probe {
    int x, y;
    COLORREF colour;
    const char* what;
  } probes[] = {
      {19, 47, 0x0000FF, "red swatch inside"},        {13, 41, 0x808080, "red swatch's grey outline"},
      {12, 45, face, "red cell outside its swatch"},  {10, 38, light, "hot frame top-left"},
      {27, 55, shadow, "hot frame bottom-right"},     {145, 61, 0x808080, "selected grey swatch"},
      {137, 57, info, "selected cell's fill"},        {136, 56, shadow, "selected frame top-left"},
      {153, 73, light, "selected frame bottom-right"}, {145, 83, 0x999999, "grey-40 swatch"},
      {145, 115, 0xFFFFFF, "white swatch"},           {19, 119, 0x000000, "black swatch"},
      {20, 136, shadow, "separator top"},             {20, 137, light, "separator bottom"},
      {20, 19, 0, "follow-above swatch (black)"},     {12, 19, 0x808080, "follow-above box outline"},
      {30, 19, face, "follow-above box inside"},
  };
  for (const Probe& p : probes) EXPECT_EQ(PixelAt(pixels, p.x, p.y), p.colour) << p.what;
  // Captions: dark pixels inside each entry's caption band and nowhere left of it.
  auto darkIn = [&](int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) dark += pixels.GetPixel(x, y) == 0 ? 1 : 0;
    return dark;
  };
  EXPECT_GT(darkIn(70, 13, 110, 26), 10);   // "随上文"
  EXPECT_GT(darkIn(52, 151, 120, 164), 10);  // "其他颜色..."
  EXPECT_GT(darkIn(58, 174, 100, 187), 10);  // "反色"
  EXPECT_EQ(darkIn(12, 150, 50, 188), 0);
  popup->DestroyWindow();
}

TEST_F(Popups, ArrowPickerPicture) {
  CArrowPickWnd* picker = CArrowPickWnd::Open(CPoint(100, 100), 1, frame_.get(), 1);
  ASSERT_NE(picker, nullptr);
  const HWND window = picker->GetSafeHwnd();
  UpdateWindow(window);
  compat::PixelSurface pixels(1, 1);
  ASSERT_TRUE(compat::CaptureWindow(window, pixels));
  EXPECT_TRUE(compat::SaveWindowPng(window, PicturePath("drafton_arrow_picker.png").c_str()));
  const COLORREF face = GetSysColor(COLOR_BTNFACE), info = GetSysColor(COLOR_INFOBK);
  auto at = [&](int x, int y) { return compat::PixelToColorRef(pixels.GetPixel(x, y)); };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // The middle of row i: the row runs from 8 + 20*i to 28 + 20*i, so row 1 is probed at y = 38.
    // The line lies on this y and starts at x = 10, with background at x = 9.
    const int y = 18 + 20 * i;
    const COLORREF back = i == 1 ? info : face;  // row 1 is selected
    EXPECT_EQ(at(10, y), 0u);
    EXPECT_EQ(at(40, y), 0u);
    EXPECT_EQ(at(9, y), back);
    EXPECT_EQ(at(40, y - 3), back);
    switch (i) {
      case 0:
        EXPECT_EQ(at(87, y), 0u);
        EXPECT_EQ(at(90, y), back);
        EXPECT_EQ(at(70, y - 4), back);
        break;
      // At x = 70 the sloping edge is 6*(88-70)/20 = 5.4 pixels from the axis, so points 4 above
      // and below are inside.
      case 1:  // filled triangle: tip 88, base at 68 from y-6 to y+6
        EXPECT_EQ(at(70, y - 4), 0u);
        EXPECT_EQ(at(70, y + 4), 0u);
        EXPECT_EQ(at(90, y), back);
        break;
      // At x = 78, halfway between base and tip, the strokes are 3 pixels from the axis; the point
      // at x = 74, 2 above it, lies between them and must show the background.
      case 2:  // open: two strokes, nothing between them
        EXPECT_EQ(at(78, y - 3), 0u);
        EXPECT_EQ(at(78, y + 3), 0u);
        EXPECT_EQ(at(74, y - 2), back);
        break;
      case 3:  // barbed: filled near the barbs, notch empty
        EXPECT_EQ(at(70, y - 5), 0u);
        EXPECT_EQ(at(84, y - 1), 0u);
        EXPECT_EQ(at(69, y - 1), back);
        break;
      // The half height is 5 at x = 78 but only 1 at x = 70, so the same offset of 4 is inside at
      // the first and outside at the second.
      case 4:  // diamond from 68 to 88, 10 high
        EXPECT_EQ(at(78, y - 4), 0u);
        EXPECT_EQ(at(78, y + 4), 0u);
        EXPECT_EQ(at(70, y - 4), back);
        break;
      case 5:  // line to 71, circle 71..85
        EXPECT_EQ(at(78, y), 0u);
        EXPECT_EQ(at(78, y - 5), 0u);
        EXPECT_EQ(at(87, y), back);
        break;
    }
  }
  picker->DestroyWindow();
}

}  // namespace
