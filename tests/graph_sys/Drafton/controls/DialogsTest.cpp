// The style and size dialogs worked as a user works them: clicks and keys through compat's input
// driver, each step one queued modal action; message boxes answered from the same queue.
#include <cstring>
#include <functional>
#include <string>

#include "ControlsFixture.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/controls/GraphEditStyle.h"
#include "Drafton/controls/SizeDialogs.h"
#include "Drafton/controls/StyleDialogs.h"
#include "controls_ids.h"

namespace {

std::string TextOf(HWND dialog, int id) {
  char buffer[512] = {};
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}
// Reads the chosen entry with messages, since a step has just the dialog's handle; empty when
// nothing is chosen. CB_GETLBTEXT takes no length, so the buffer has to hold the longest entry.
std::string ComboText(HWND dialog, int id) {
  HWND combo = GetDlgItem(dialog, id);
  const int index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  char buffer[128] = {};
  if (index >= 0) SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}
bool Checked(HWND dialog, int id) { return SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// Queues a step that replaces a field's whole content. The text is copied into the step, because
// it runs later, inside DoModal, when the caller's argument may be gone; selecting 0 to -1 makes
// the typing overwrite the old value.
void Type(int id, const std::string& text) {
  Act([id, text](HWND d) {
    HWND field = GetDlgItem(d, id);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    compat::input::TypeText(text.c_str());
  });
}
// The control is looked up when the step runs, so the click follows the layout of the dialog open
// at that moment.
void Click(int id) {
  Act([id](HWND d) { compat::input::Click(CentreOf(GetDlgItem(d, id))); });
}
// Message boxes draw on the same queue as the steps, so this goes directly after the click that
// raises the box.
void AnswerTheBox() { compat::modal::QueueAnswer(IDOK); }

class Dialogs : public ControlsTest {};

TEST_F(Dialogs, FillDialogFlagsAndResults) {
  struct Case {
    const char* label;
    int picture;
    const char* name;
    int transparent;
    COLORREF colour;
    int style;
    std::function<void()> steps;
    bool pictureControlsShown;
    int pictureAfter;
    const char* nameAfter;
    int transparentAfter;
    COLORREF colourAfter;
    int styleAfter;
  } cases[] = {
      {"picture ticks off transparent", 0, "", 1, 0xFF0000, -1, [] { Click(IDC_BRUSH_PICTURE); }, true, 0, "", 0,
       0xFF0000, -1},
      {"transparent ticks off picture", 1, "wall.bmp", 0, 0xFF0000, 2, [] { Click(IDC_BRUSH_TRANSPARENT); }, false,
       0, "", 1, 0xFF0000, 2},
      {"a colour change clears transparent", 0, "", 1, 0x0000FF, -1, [] { StepDown(IDC_BRUSH_COLOR); }, false, 0,
       "", 0, 0x0066FF, -1},
      {"a pattern change clears transparent", 0, "", 1, 0x0000FF, -1, [] { StepDown(IDC_BRUSH_STYLE); }, false, 0,
       "", 0, 0x0000FF, 3},
      {"a picture fill opens on the solid entry", 0, "", 0, 0x808080, -2, [] {}, false, 0, "", 0, 0x808080, -1},
      {"the picture is kept", 1, "wall.bmp", 0, 0x12, 5, [] {}, true, 1, "wall.bmp", 0, 0x12, 5},
  };
  // A row's steps are queued first and run inside DoModal. Down from 红色 gives 桔黄, 0x0066FF, and
  // Down from the no-pattern entry gives the first pattern, style 3. Style -2 is not in the
  // pattern list, so the dialog opens on the solid entry and returns -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CBrushTypeDlg dialog;
    dialog.m_bPicture = c.picture;
    dialog.m_strPictureName = c.name;
    dialog.m_bTransparent = c.transparent;
    dialog.m_clrColor = c.colour;
    dialog.m_nStyle = c.style;
    c.steps();
    bool shown = false;
    // Looks at the controls after the row's steps and before OK closes the dialog.
    Act([&](HWND d) { shown = Shown(d, IDC_BRUSH_BROWSE) && Shown(d, IDC_BRUSH_PICTURE_NAME); });
    Click(IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Steps left over would mean that the dialog closed early, and they would also reach the next
    // dialog.
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    EXPECT_EQ(shown, c.pictureControlsShown);
    EXPECT_EQ(dialog.m_bPicture, c.pictureAfter);
    EXPECT_EQ(std::string(dialog.m_strPictureName), c.nameAfter);
    EXPECT_EQ(dialog.m_bTransparent, c.transparentAfter);
    EXPECT_EQ(dialog.m_clrColor, c.colourAfter);
    EXPECT_EQ(dialog.m_nStyle, c.styleAfter);
  }
}

TEST_F(Dialogs, BorderDialogWidthRangeStyleAndColour) {
  struct Case {
    const char* typed;
    int result;
    UINT width;
    size_t messages;
  } cases[] = {{"1024", IDOK, 1024, 0}, {"0", IDOK, 0, 0}, {"1025", IDCANCEL, 7, 1}, {"宽", IDCANCEL, 7, 1}};
  // Widths from 0 to 1024 are taken. 1025 and text that is no number raise one message box and
  // leave the dialog open, so those rows end with Cancel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    compat::modal::ClearShownMessageBoxes();
    CLineTypeDlg dialog;
    dialog.m_nWidth = 7;
    // The pen list has no style 5; the dialog shows 实线 instead and OK returns 0.
    dialog.m_nStyle = 5;
    // Not in the colour table, so the list names it by its hex value and returns it unchanged.
    dialog.m_clrColor = 0x563412;
    std::string style, colour;
    // Reads the opening state, before any step changes it.
    Act([&](HWND d) {
      style = ComboText(d, IDC_LINE_STYLE);
      colour = ComboText(d, IDC_LINE_COLOR);
    });
    Type(IDC_LINE_WIDTH, c.typed);
    Click(IDOK);
    bool stillOpen = false;
    // Queued just for the refused widths: the box's answer, a look at whether the dialog stayed,
    // then Cancel. In a row that closes on OK they would stay in the queue.
    if (c.messages) {
      AnswerTheBox();
      Act([&](HWND d) { stillOpen = IsWindowVisible(d) != FALSE; });
      Click(IDCANCEL);
    }
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    EXPECT_EQ(style, "实线");
    EXPECT_EQ(colour, "563412");
    EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), c.messages);
    if (c.result == IDOK) {
      EXPECT_EQ(dialog.m_nWidth, c.width);
      EXPECT_EQ(dialog.m_nStyle, 0);
      EXPECT_EQ(dialog.m_clrColor, 0x563412u);
    } else {
      EXPECT_TRUE(stillOpen);
    }
  }
}

TEST_F(Dialogs, WireTypeShowsAndReturnsTheKind) {
  CLeadType dialog(1);
  // Set to the opposite of what is expected, so a step that never ran fails the test. Kind 1 is
  // the cable and kind 0 the overhead line.
  bool cable = false, overhead = true;
  Act([&](HWND d) {
    cable = Checked(d, IDC_LEAD_CABLE);
    overhead = Checked(d, IDC_LEAD_OVERHEAD);
  });
  Click(IDC_LEAD_OVERHEAD);
  Click(IDOK);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(cable);
  EXPECT_FALSE(overhead);
  EXPECT_EQ(dialog.m_nKind, 0);
}

// Starting values for the drawing style dialog: a line of style 1 in red, 2 wide, and a fill with
// style 4. An untouched second copy serves as the reference when a cancelled dialog must change
// nothing.
struct Styles {
  CLineStyle line{1, 0x0000FF, 2};
  CBrushStyle fill{0x563412, 4};
  STRUCT_TEXTFONTINFO text;
  COLORREF background = 0x12;
};

TEST_F(Dialogs, DrawingStyleWritesTheRecordsOnlyWhenEveryFieldIsTaken) {
  {
    SCOPED_TRACE("OK writes the three records and the background");
    Styles s;
    // Starts as not hollow, so the click on the transparent box has to turn the flag to 1.
    s.fill.m_hollowFlag = 0;
    CGraphEditStyle dialog;
    dialog.SetStyles(&s.line, &s.fill, &s.text, s.background);
    std::string lineColour, fillColour, back, font, width;
    Act([&](HWND d) {
      lineColour = ComboText(d, IDC_STYLE_LINE_COLOR);
      fillColour = ComboText(d, IDC_STYLE_FILL_COLOR);
      back = ComboText(d, IDC_STYLE_BACK_COLOR);
      font = TextOf(d, IDC_STYLE_TEXT_FONT);
      width = TextOf(d, IDC_STYLE_LINE_WIDTH);
    });
    Type(IDC_STYLE_LINE_WIDTH, "3");
    StepDown(IDC_STYLE_LINE_STYLE);   // 虚线 -> 点线
    StepDown(IDC_STYLE_LINE_COLOR);   // 红色 -> 桔黄
    StepDown(IDC_STYLE_FILL_STYLE);   // 水平垂直网格 -> 水平线
    Click(IDC_STYLE_TRANSPARENT);
    StepDown(IDC_STYLE_TEXT_COLOR);   // 黑色 -> 灰色-80%
    StepDown(IDC_STYLE_BACK_COLOR);   // 12 -> 其他颜色... is last: stays on the inserted entry's neighbour
    Click(IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(lineColour, "红色");
    EXPECT_EQ(fillColour, "563412");
    EXPECT_EQ(back, "12");
    EXPECT_EQ(font, "宋体,五号");
    EXPECT_EQ(width, "2");
    EXPECT_EQ(s.line.m_width, 3);
    EXPECT_EQ(s.line.m_style, 2);
    EXPECT_EQ(s.line.m_color, 0x0066FFu);
    EXPECT_EQ(s.fill.m_style, 0);
    EXPECT_EQ(s.fill.m_hollowFlag, 1);
    // Turning the fill transparent keeps its colour.
    EXPECT_EQ(s.fill.m_color, 0x563412u);
    EXPECT_EQ(s.text.clrText, 0x333333u);
    EXPECT_EQ(dialog.GetBackColor(), 0xFF78A0u);  // the entry after "12" is "其他颜色..."
  }
  {
    SCOPED_TRACE("a bad width, then Cancel, leaves all four untouched");
    Styles s, before;
    CGraphEditStyle dialog;
    dialog.SetStyles(&s.line, &s.fill, &s.text, s.background);
    StepDown(IDC_STYLE_LINE_COLOR);
    Click(IDC_STYLE_TRANSPARENT);
    // The bad field comes after two good changes, which must not reach the records: they are
    // written once the whole dialog is accepted.
    Type(IDC_STYLE_LINE_WIDTH, "宽");
    Click(IDOK);
    AnswerTheBox();
    bool stillOpen = false;
    Act([&](HWND d) { stillOpen = IsWindowVisible(d) != FALSE; });
    Click(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(s.line.m_color, before.line.m_color);
    EXPECT_EQ(s.line.m_width, before.line.m_width);
    EXPECT_EQ(s.fill.m_hollowFlag, before.fill.m_hollowFlag);
    EXPECT_EQ(s.fill.m_style, before.fill.m_style);
    EXPECT_EQ(std::memcmp(&s.text, &before.text, sizeof s.text), 0);
    EXPECT_EQ(dialog.GetBackColor(), before.background);
  }
  {
    SCOPED_TRACE("an unlisted pattern gives -1; a chosen font then Cancel keeps the font");
    Styles s;
    // No pattern entry has style 7, so nothing is selected in the list, and OK stores -1 over the
    // 7.
    s.fill.m_style = 7;
    CGraphEditStyle dialog;
    dialog.SetStyles(&s.line, &s.fill, &s.text, s.background);
    std::string hatch = "?";
    Act([&](HWND d) { hatch = ComboText(d, IDC_STYLE_FILL_STYLE); });
    Click(IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(hatch, "");
    EXPECT_EQ(s.fill.m_style, -1);

    Styles t, before;
    CGraphEditStyle cancelled;
    cancelled.SetStyles(&t.line, &t.fill, &t.text, t.background);
    // The click opens the font dialog, which takes the next answer; the caption step after it then
    // sees the drawing style dialog again.
    compat::modal::QueueAction([](HWND d) { compat::input::Click(CentreOf(GetDlgItem(d, IDC_STYLE_TEXT_FONT))); });
    compat::modal::QueueAnswer(IDOK, "宋体,20");
    std::string caption;
    Act([&](HWND d) { caption = TextOf(d, IDC_STYLE_TEXT_FONT); });
    Click(IDCANCEL);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "宋体,20");  // 20 points: 27 pixels
    EXPECT_EQ(std::memcmp(&t.text, &before.text, sizeof t.text), 0);
  }
}

TEST_F(Dialogs, ObjectSizeTakesWholeNumbers) {
  struct Case {
    const char* label;
    std::function<void()> steps;
    int result;
    int mode, x, y, width, height;
    size_t messages;
  } cases[] = {
      {"unchanged", [] {}, IDOK, 0, 10, 20, 120, 60, 0},
      {"new size", [] { Type(IDC_SIZE_VALUE1, " 30 "); Type(IDC_SIZE_VALUE2, "+40"); }, IDOK, 0, 10, 20, 30, 40, 0},
      {"position", [] { Click(IDC_SIZE_SECOND_MODE); Type(IDC_SIZE_VALUE1, "-5"); }, IDOK, 1, -5, 20, 120, 60, 0},
      {"typed size dropped by a switch", [] {
         Type(IDC_SIZE_VALUE1, "99");
         // Each switch of mode refills the fields from the stored values, so the 99 is lost and
         // 120 shows again.
         Click(IDC_SIZE_SECOND_MODE);
         Click(IDC_SIZE_FIRST_MODE);
       }, IDOK, 0, 10, 20, 120, 60, 0},
      {"not a number", [] { Type(IDC_SIZE_VALUE1, "12a"); }, IDCANCEL, 0, 10, 20, 120, 60, 1},
      {"zero width", [] { Type(IDC_SIZE_VALUE1, "0"); }, IDCANCEL, 0, 10, 20, 120, 60, 1},
      {"negative height", [] { Type(IDC_SIZE_VALUE2, "-3"); }, IDCANCEL, 0, 10, 20, 120, 60, 1},
      {"too big", [] { Type(IDC_SIZE_VALUE2, "99999999999"); }, IDCANCEL, 0, 10, 20, 120, 60, 1},
  };
  // Blanks around a number and a leading + are accepted. A size has to be above zero, while a
  // position may be negative, as -5 shows; 99999999999 does not fit an int.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    compat::modal::ClearShownMessageBoxes();
    CBaseObjSetDlg dialog;
    dialog.m_nStartX = 10;
    dialog.m_nStartY = 20;
    dialog.m_nWidth = 120;
    dialog.m_nHeight = 60;
    std::string shown;
    c.steps();
    // Read after the steps and before OK, to show what the fields hold after a switch of mode.
    Act([&](HWND d) { shown = TextOf(d, IDC_SIZE_LABEL1) + "=" + TextOf(d, IDC_SIZE_VALUE1); });
    Click(IDOK);
    if (c.messages) {
      AnswerTheBox();
      Click(IDCANCEL);
    }
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), c.messages);
    if (std::string(c.label) == "typed size dropped by a switch") {
      EXPECT_EQ(shown, "长:=120");
    }
    if (c.result != IDOK) continue;
    EXPECT_EQ(dialog.m_nMode, c.mode);
    EXPECT_EQ(dialog.m_nStartX, c.x);
    EXPECT_EQ(dialog.m_nStartY, c.y);
    EXPECT_EQ(dialog.m_nWidth, c.width);
    EXPECT_EQ(dialog.m_nHeight, c.height);
  }
}

TEST_F(Dialogs, PictureSizeTakesWholeNumbersOnlyWhenGiven) {
  struct Case {
    const char* label;
    std::function<void()> steps;
    int result, mode, width, height;
    size_t messages;
  } cases[] = {
      {"default size ignores the edits", [] {}, IDOK, 0, 0, 0, 0},
      {"given size", [] {
         Click(IDC_SIZE_SECOND_MODE);
         Type(IDC_SIZE_VALUE1, "30");
         Type(IDC_SIZE_VALUE2, "40");
       }, IDOK, 1, 30, 40, 0},
      {"given size, empty edits", [] { Click(IDC_SIZE_SECOND_MODE); }, IDCANCEL, 1, 0, 0, 1},
      {"given size, zero", [] {
         Click(IDC_SIZE_SECOND_MODE);
         Type(IDC_SIZE_VALUE1, "0");
         Type(IDC_SIZE_VALUE2, "5");
       }, IDCANCEL, 1, 0, 0, 1},
  };
  // With the default size the fields are disabled and their empty content does not matter, so OK
  // gives 0 by 0. With a given size the fields must hold whole numbers above zero: empty fields
  // and a 0 are each refused with one message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    compat::modal::ClearShownMessageBoxes();
    CImageSetDlg dialog;
    bool editsDisabled = false;
    // Taken first, while the dialog is still in its opening mode.
    Act([&](HWND d) { editsDisabled = !IsWindowEnabled(GetDlgItem(d, IDC_SIZE_VALUE1)); });
    c.steps();
    Click(IDOK);
    if (c.messages) {
      AnswerTheBox();
      Click(IDCANCEL);
    }
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    EXPECT_TRUE(editsDisabled);
    EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), c.messages);
    if (c.result != IDOK) continue;
    EXPECT_EQ(dialog.m_nMode, c.mode);
    EXPECT_EQ(dialog.GetWidth(), c.width);
    EXPECT_EQ(dialog.GetHeight(), c.height);
  }
}

// Blanks around the number and one sign are allowed; anything else beside the digits fails,
// full-width digits included. The range is that of a 32-bit int: 2147483647 passes and 2147483648
// does not.
TEST(WholeNumbers, ParseAsTheSizeDialogsDo) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"12", true, 12},      {" -7 ", true, -7},   {"+3", true, 3},     {"", false, 0},
               {"  ", false, 0},      {"1.5", false, 0},    {"12a", false, 0},   {"a12", false, 0},
               {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},
               {"--1", false, 0},     {"１２", false, 0}};
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(ParseWholeNumber(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
