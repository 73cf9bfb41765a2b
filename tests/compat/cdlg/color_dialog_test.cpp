// Colour dialogs answered by queued "R,G,B" texts and by actions on their controls.
#include <gtest/gtest.h>

#include "afxcdlg.h"
#include "compat/gdi/surface.h"

namespace {

// Runs colour dialogs with nobody at the screen: a test queues texts or an action, DoModal takes
// them from the queue, and the returned code and GetColor are then checked. The queue and the
// record of shown message boxes live in compat::modal rather than in the fixture, so SetUp empties
// both before a test and TearDown drops answers a failed test left behind.
class ColorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::UseManualMessageClock();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
  }
  void TearDown() override { compat::modal::ClearAnswers(); }
};

TEST_F(ColorDialogTest, QueuedTextsAreThreeNumbers) {
  struct Case {
    std::vector<std::pair<int, std::string>> answers;
    INT_PTR result;
    COLORREF color;
  };
  // A refused text counts as no answer: "256,0,0" is passed over for the next one, while "red"
  // with nothing behind it ends in IDCANCEL and leaves this colour in place.
  const COLORREF initial = RGB(1, 2, 3);
  const Case cases[] = {
      {{{IDOK, "255,128,0"}}, IDOK, RGB(255, 128, 0)},
      {{{IDOK, " 0, 0 ,255"}}, IDOK, RGB(0, 0, 255)},
      {{{IDOK, "256,0,0"}, {IDOK, "10,20,30"}}, IDOK, RGB(10, 20, 30)},
      {{{IDOK, "red"}}, IDCANCEL, initial},
      {{{IDOK, "1,2"}}, IDCANCEL, initial},
      {{{IDOK, "1,2,3,4"}}, IDCANCEL, initial},
      {{{IDCANCEL, "9,9,9"}}, IDCANCEL, initial},
  };
  for (const Case& c : cases) {
    for (const auto& answer : c.answers) compat::modal::QueueAnswer(answer.first, answer.second);
    CColorDialog dialog(initial, CC_FULLOPEN);
    EXPECT_EQ(dialog.DoModal(), c.result) << c.answers.front().second;
    EXPECT_EQ(dialog.GetColor(), c.color) << c.answers.front().second;
    // Refused texts must be used up too, or they would answer the next case's dialog.
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  }
}

TEST_F(ColorDialogTest, SwatchesNumbersAndTheSampleOnTheDialog) {
  COLORREF sample = 0;
  compat::modal::QueueAction([&](HWND dialog) {
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_COLOR_RED, nullptr, FALSE), 10u);
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_COLOR_BLUE, nullptr, FALSE), 30u);
    // The red swatch: the numbers and the sample follow.
    HWND red = GetDlgItem(dialog, IDC_COLOR_BASIC_FIRST + 9);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_COLOR_BASIC_FIRST + 9, STN_CLICKED), reinterpret_cast<LPARAM>(red));
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_COLOR_RED, nullptr, FALSE), 255u);
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_COLOR_GREEN, nullptr, FALSE), 0u);
    // Painting waits in the message queue, so it has to run before the capture.
    compat::PumpPendingMessages();
    compat::PixelSurface picture(0, 0);
    ASSERT_TRUE(compat::CaptureWindow(dialog, picture));
    RECT box{}, frame{};
    GetWindowRect(GetDlgItem(dialog, IDC_COLOR_SAMPLE), &box);
    GetWindowRect(dialog, &frame);
    // Both rectangles are in screen coordinates; taking off the frame's corner gives a position in
    // the picture.
    sample = compat::PixelToColorRef(picture.GetPixel((box.left + box.right) / 2 - frame.left,
                                                      (box.top + box.bottom) / 2 - frame.top));
    // A number out of range is refused with a message; a good one ends the dialog.
    SetDlgItemText(dialog, IDC_COLOR_GREEN, "300");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(dialog));
    // Red 255 and blue 0 are still there from the swatch, so the result is RGB(255, 64, 0).
    SetDlgItemText(dialog, IDC_COLOR_GREEN, "64");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CColorDialog dialog(RGB(10, 20, 30));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(sample, RGB(255, 0, 0));
  EXPECT_EQ(dialog.GetColor(), RGB(255, 64, 0));
  EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
  // Nothing queued: the safe answer, the colour unchanged.
  CColorDialog untouched(RGB(7, 7, 7));
  EXPECT_EQ(untouched.DoModal(), IDCANCEL);
  EXPECT_EQ(untouched.GetColor(), RGB(7, 7, 7));
}

}  // namespace
