// Font dialogs: faces from the font enumeration, sizes in points to lfHeight, effects and colour,
// answered by queued texts and by actions on the dialog's controls.
#include <gtest/gtest.h>

#include <cstring>

#include "afxcdlg.h"

namespace {

// The first face the enumeration offers, as the dialog lists it.
std::string SomeFace() {
  std::string face;
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  LOGFONTA all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesEx(
      dc, &all,
      [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param) -> int {
        *reinterpret_cast<std::string*>(param) = font->lfFaceName;
        return 0;
      },
      reinterpret_cast<LPARAM>(&face), 0);
  DeleteDC(dc);
  return face;
}

class FontDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::UseManualMessageClock();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    face_ = SomeFace();
    ASSERT_FALSE(face_.empty());
  }
  void TearDown() override { compat::modal::ClearAnswers(); }
  std::string face_;
};

TEST_F(FontDialogTest, QueuedFaceAndSizeFillTheFontRecord) {
  compat::modal::QueueAnswer(IDOK, "no such face,12");
  compat::modal::QueueAnswer(IDOK, face_ + ",12,b,u");
  LOGFONTA initial{};
  CFontDialog dialog(&initial);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  LOGFONTA font{};
  dialog.GetCurrentFont(&font);
  EXPECT_EQ(std::string(font.lfFaceName), face_);
  EXPECT_EQ(font.lfHeight, -16);  // 12 points at 96 pixels per inch
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfItalic, 0);
  EXPECT_EQ(dialog.GetSize(), 120);
  EXPECT_TRUE(dialog.IsBold());
  EXPECT_EQ(std::memcmp(&initial, &font, sizeof font), 0);  // the caller's record follows
  // Without effects, underline and strike-out are not given.
  compat::modal::QueueAnswer(IDOK, face_ + ",9,s");
  CFontDialog plain(nullptr, CF_SCREENFONTS);
  ASSERT_EQ(plain.DoModal(), IDOK);
  EXPECT_FALSE(plain.IsStrikeOut());
  EXPECT_EQ(plain.DoModal(), IDCANCEL);  // nothing queued
}

TEST_F(FontDialogTest, ControlsChooseSizeEffectsAndColour) {
  compat::modal::QueueAction([&](HWND dialog) {
    HWND faces = GetDlgItem(dialog, IDC_FONT_FACE);
    EXPECT_GT(SendMessage(faces, CB_GETCOUNT, 0, 0), 0);
    SendMessage(faces, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face_.c_str()));
    SetDlgItemText(dialog, IDC_FONT_SIZE, "24");
    CheckDlgButton(dialog, IDC_FONT_ITALIC, BST_CHECKED);
    CheckDlgButton(dialog, IDC_FONT_STRIKEOUT, BST_CHECKED);
    SendDlgItemMessage(dialog, IDC_FONT_COLOR, CB_SETCURSEL, 7, 0);  // red
    // A size that is no number is refused with a message; the dialog stays.
    SetDlgItemText(dialog, IDC_FONT_SIZE, "大");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(dialog));
    SetDlgItemText(dialog, IDC_FONT_SIZE, "24");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CFontDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::string(dialog.GetFaceName()), face_);
  EXPECT_EQ(dialog.m_lf.lfHeight, -32);
  EXPECT_TRUE(dialog.IsItalic());
  EXPECT_TRUE(dialog.IsStrikeOut());
  EXPECT_FALSE(dialog.IsBold());
  EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
  EXPECT_EQ(dialog.m_cf.rgbColors, RGB(255, 0, 0));
  EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
}

}  // namespace
