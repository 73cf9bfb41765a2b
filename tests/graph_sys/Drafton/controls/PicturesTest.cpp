// Pictures of the open owner-drawn lists and of the dialogs, saved beside the test program and
// checked by pixel colour: swatches, pattern and pen samples where the lists draw them, texts by
// rules (dark pixels where a caption stands, none where it must not).
#include <functional>
#include <string>

#include "ControlsFixture.h"
#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/controls/GraphEditStyle.h"
#include "Drafton/controls/SizeDialogs.h"
#include "Drafton/controls/StyleCombos.h"
#include "Drafton/controls/StyleDialogs.h"
#include "controls_ids.h"

namespace {

// Finds the first visible top-level window of class ComboLBox, or null if no list is open. With
// two lists open it could return either, so a test closes one before it opens the next.
HWND DroppedList() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        char name[32] = {};
        GetClassName(window, name, sizeof name);
        if (std::string(name) == "ComboLBox" && IsWindowVisible(window)) {
          *reinterpret_cast<HWND*>(param) = window;
          // FALSE ends the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A window's picture with its client origin, so that probes are given in client coordinates.
struct Picture {
  // A one-pixel placeholder until the capture fills it.
  compat::PixelSurface pixels{1, 1};
  POINT origin{0, 0};
  COLORREF At(int x, int y) const { return compat::PixelToColorRef(pixels.GetPixel(origin.x + x, origin.y + y)); }
  // Right and bottom are excluded: columns 3 to 41 are 38 pixels.
  int Count(int left, int top, int right, int bottom, const std::function<bool(COLORREF)>& wanted) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += wanted(At(x, y)) ? 1 : 0;
    return n;
  }
};

// The capture covers the whole window with its borders, while probes use client coordinates;
// origin is the distance between the two corners on the screen. UpdateWindow first paints what is
// still pending, so the picture is not out of date.
Picture Take(HWND window, const char* file) {
  Picture p;
  UpdateWindow(window);
  EXPECT_TRUE(compat::CaptureWindow(window, p.pixels));
  RECT outer{};
  GetWindowRect(window, &outer);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  p.origin = POINT{client.x - outer.left, client.y - outer.top};
  EXPECT_TRUE(compat::SaveWindowPng(window, (compat::ProgramFolder() + "/" + file).c_str()));
  return p;
}

// The three channels add up to 765 at most; black gives 0, while the grey 0x808080 gives 384 and
// is not dark.
bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200; }

class Pictures : public ControlsTest {
 protected:
  template <typename Combo>
  void Drop(Combo& combo, int id, DWORD drawStyle) {
    // A failed ASSERT here leaves this helper but not the test that called it. The rectangle's
    // height includes the room for the dropped list.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS | drawStyle,
                             CRect(10, 10, 190, 300), frame_.get(), id));
  }
  // Opens the list by keyboard, as a user would, and pumps messages before looking for it. The
  // result is null when nothing opened, so callers check it first.
  HWND Open(CComboBox& combo) {
    combo.SetFocus();
    compat::input::PressKey(VK_F4);
    Pump();
    return DroppedList();
  }
};

TEST_F(Pictures, OpenColourList) {
  CColorComboBox combo;
  Drop(combo, 301, CBS_OWNERDRAWVARIABLE);
  combo.InitColors();
  HWND list = Open(combo);
  ASSERT_NE(list, nullptr);
  const Picture p = Take(list, "drafton_colour_list.png");
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // COLORREF holds blue, green, red from the high byte down, so 0x0000FF is red and 0xFF0000 is
  // blue.
  struct Probe {
    int item;
    COLORREF swatch;
  } probes[] = {{0, 0x0000FF}, {1, 0x0066FF}, {5, 0xFF0000}, {8, 0x000000}, {10, 0x808080}, {13, 0x000080}};
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.item);
    // Items are 16 pixels high: item 5 starts at 80 and its swatch is probed at (8, 88).
    const int top = probe.item * 16;
    EXPECT_EQ(p.At(8, top + 8), probe.swatch);  // inside the swatch (3..13, 3..13)
    // Only the entry with the focus state is highlighted; an open list's entries have none.
    EXPECT_EQ(p.At(1, top + 8), window);
    // The caption is found by contrast: more than 10 pixels right of the swatch must differ from
    // the item's own background.
    EXPECT_GT(p.Count(20, top + 2, 60, top + 15, [&](COLORREF c) { return c != p.At(1, top + 8); }), 10);
  }
  combo.ShowDropDown(FALSE);
}

TEST_F(Pictures, ADisabledColourListDrawsInTheInactiveCaptionTextColour) {
  CColorComboBox combo;
  Drop(combo, 304, CBS_OWNERDRAWVARIABLE);
  combo.InitColors();
  combo.SelectColor(0x0000FF);
  const Picture enabled = Take(combo.GetSafeHwnd(), "drafton_colour_field.png");
  combo.EnableWindow(FALSE);
  const Picture disabled = Take(combo.GetSafeHwnd(), "drafton_colour_field_disabled.png");
  // The field's item starts 2 pixels in; its swatch 3 further.
  EXPECT_EQ(enabled.At(2 + 8, 2 + 8), static_cast<COLORREF>(0x0000FF));
  // The same point that was red must now have the inactive colour, so the swatch changes along
  // with the caption.
  EXPECT_EQ(disabled.At(2 + 8, 2 + 8), GetSysColor(COLOR_INACTIVECAPTIONTEXT));
  EXPECT_GT(disabled.Count(22, 3, 60, 15, [](COLORREF c) { return c == GetSysColor(COLOR_INACTIVECAPTIONTEXT); }), 5);
}

TEST_F(Pictures, OpenPatternAndPenLists) {
  CHatchCombo hatches;
  Drop(hatches, 302, CBS_OWNERDRAWFIXED);
  hatches.InitStyles();
  HWND list = Open(hatches);
  ASSERT_NE(list, nullptr);
  {
    const Picture p = Take(list, "drafton_pattern_list.png");
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    // Entry 0 (chosen): red outline on the highlight; its inside the DC's plain brush, no pattern.
    EXPECT_EQ(p.At(2, 8), RGB(255, 0, 0));
    // The first entry has no pattern, so no text-coloured pixel may lie inside its outline.
    EXPECT_EQ(p.Count(4, 4, 40, 12, [&](COLORREF c) { return c == text; }), 0);
    for (int item = 1; item < 7; ++item) {
      SCOPED_TRACE(item);
      const int top = item * 16;
      EXPECT_EQ(p.At(2, top + 8), text);  // the outline
      // Both colours must occur inside the outline: without lines the sample would be empty,
      // without gaps it would be a solid block.
      const int lines = p.Count(4, top + 4, 40, top + 12, [&](COLORREF c) { return c == text; });
      const int gaps = p.Count(4, top + 4, 40, top + 12, [&](COLORREF c) { return c == window; });
      EXPECT_GT(lines, 0);
      EXPECT_GT(gaps, 0);
      EXPECT_GT(p.Count(48, top + 2, 100, top + 15, [&](COLORREF c) { return Dark(c); }), 10);
    }
    // 水平线 (item 5): whole rows of the pattern; 竖直线 (item 6): whole columns.
    const int top5 = 5 * 16, top6 = 6 * 16;
    // A row counts as full when all 38 pixels from x = 3 to 40 have the text colour, a column when
    // all 10 pixels of its height do. Item 5 is scanned over rows 83 to 92, item 6 over rows 99 to
    // 108.
    int fullRows = 0, fullColumns = 0;
    for (int y = top5 + 3; y < top5 + 13; ++y)
      fullRows += p.Count(3, y, 41, y + 1, [&](COLORREF c) { return c == text; }) == 38 ? 1 : 0;
    for (int x = 3; x < 41; ++x)
      fullColumns += p.Count(x, top6 + 3, x + 1, top6 + 13, [&](COLORREF c) { return c == text; }) == 10 ? 1 : 0;
    EXPECT_GT(fullRows, 0);
    EXPECT_GT(fullColumns, 0);
  }
  // This list has to be gone before the pen list opens, since DroppedList takes the first visible
  // one.
  hatches.ShowDropDown(FALSE);
  Pump();

  CLineStyleCombo pens;
  ASSERT_TRUE(pens.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED,
                          CRect(200, 10, 390, 200), frame_.get(), 303));
  pens.InitStyles();
  list = Open(pens);
  ASSERT_NE(list, nullptr);
  const Picture p = Take(list, "drafton_pen_list.png");
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  struct Sample {
    int item;
    COLORREF colour;
    bool solid;
  } samples[] = {{0, RGB(255, 0, 0), true}, {1, text, false}, {2, text, false}, {3, text, false}, {4, text, false}};
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.item);
    // The pen line runs 8 pixels below the item's top, so item 2, which starts at 32, is read
    // along row 40.
    const int top = s.item * 16, middle = top + (3 + 13) / 2;
    const int drawn = p.Count(3, middle, 63, middle + 1, [&](COLORREF c) { return c == s.colour; });
    // The strip is 60 pixels wide: the solid pen must fill all 60, while a broken one must leave
    // gaps yet draw more than 20.
    EXPECT_EQ(drawn == 60, s.solid) << drawn;
    EXPECT_GT(drawn, 20);
    // No line colour may appear between the item's top edge and the middle row, so the line cannot
    // be thicker upwards.
    EXPECT_EQ(p.Count(3, top + 3, 63, middle, [&](COLORREF c) { return c == s.colour; }), 0);
    // The background is sampled between pen sample and caption, because the chosen entry may be
    // highlighted while the others are not.
    const COLORREF back = p.At(66, top + 8);
    EXPECT_GT(p.Count(70, top + 2, 130, top + 15, [&](COLORREF c) { return c != back; }), 10);
  }
  pens.ShowDropDown(FALSE);
}

// Each dialog is built by its case, pictured while open and then cancelled. The check runs inside
// the modal action, because the dialog's controls exist only until DoModal returns.
TEST_F(Pictures, Dialogs) {
  struct Case {
    const char* file;
    std::function<CDialog*()> make;
    std::function<void(HWND, const Picture&)> check;
  } cases[] = {
      {"drafton_fill_dialog.png", [] { auto* d = new CBrushTypeDlg; d->m_bPicture = 1; d->m_strPictureName = "wall.bmp"; d->m_clrColor = 0x808080; return static_cast<CDialog*>(d); },
       [](HWND d, const Picture&) { EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_BRUSH_BROWSE))); }},
      {"drafton_border_dialog.png", [] { auto* d = new CLineTypeDlg; d->m_nWidth = 2; d->m_clrColor = 0x0000FF; return static_cast<CDialog*>(d); },
       [](HWND, const Picture&) {}},
      {"drafton_wire_type_dialog.png", [] { return static_cast<CDialog*>(new CLeadType(1)); },
       [](HWND, const Picture&) {}},
      {"drafton_drawing_style_dialog.png", [] { return static_cast<CDialog*>(new CGraphEditStyle); },
       [](HWND d, const Picture& p) {
         // The background swatch shows the background list's colour.
         RECT r{};
         GetWindowRect(GetDlgItem(d, IDC_STYLE_BACK_SWATCH), &r);
         POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
         // Window rectangles are in screen coordinates, but Picture takes client ones.
         ScreenToClient(d, &centre);
         EXPECT_EQ(p.At(centre.x, centre.y), static_cast<COLORREF>(0x00FFFF));
       }},
      {"drafton_size_dialog.png", [] { auto* d = new CBaseObjSetDlg; d->m_nWidth = 120; d->m_nHeight = 60; return static_cast<CDialog*>(d); },
       [](HWND, const Picture&) {}},
      {"drafton_picture_size_dialog.png", [] { return static_cast<CDialog*>(new CImageSetDlg); },
       [](HWND, const Picture&) {}},
  };
  // Declared outside the loop, so the addresses given to SetStyles stay valid for as long as the
  // dialog lives.
  CLineStyle line(0, 0x0000FF, 1);
  CBrushStyle fill(0xFFFFFF, -1);
  STRUCT_TEXTFONTINFO text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<CDialog> dialog(c.make());
    // Of these dialogs just the drawing style one takes styles from outside; the background
    // 0x00FFFF passed here is the colour its check expects in the swatch.
    if (auto* style = dynamic_cast<CGraphEditStyle*>(dialog.get())) style->SetStyles(&line, &fill, &text, 0x00FFFF);
    int drawn = 0;
    compat::modal::QueueAction([&](HWND d) {
      const Picture p = Take(d, c.file);
      const COLORREF face = GetSysColor(COLOR_BTNFACE);
      RECT client{};
      GetClientRect(d, &client);
      // Whatever differs from the button face counts as drawn, so an empty dialog would stay near
      // zero and miss the floor of 500 below.
      drawn = p.Count(0, 0, client.right, client.bottom, [&](COLORREF px) { return px != face; });
      c.check(d, p);
    });
    // Queued behind the action, so the dialog closes after its picture is taken.
    compat::modal::QueueAnswer(IDCANCEL);
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_GT(drawn, 500);
  }
}

}  // namespace
