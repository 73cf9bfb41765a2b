// Buttons: a click counts on release inside, Space clicks, auto check boxes and radio groups,
// and a picture of every control kind in its states with the marks checked at their pixels.
#include <cstdlib>

#include "ctl_test_support.h"

namespace ctltest {
namespace {

using ButtonTest = ControlTest;

TEST_F(ButtonTest, ClickedOnReleaseInsideOnlyAndBySpace) {
  HWND parent = CreateParent();
  HWND button = CreateControl(WC_BUTTON, "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 34}, parent, 1);
  compat::input::PressButton(VK_LBUTTON, ScreenPoint(button, 10, 10));
  Pump();
  EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(Received().Count(1, BN_CLICKED), 0);
  compat::input::ReleaseButton(VK_LBUTTON, ScreenPoint(button, 10, 10));
  Pump();
  EXPECT_EQ(Received().Count(1, BN_CLICKED), 1);

  // Pressed, then let go outside: no click.
  // Each step is handled before the next, as a user's hand gives them.
  compat::input::PressButton(VK_LBUTTON, ScreenPoint(button, 10, 10));
  Pump();
  compat::input::MoveMouse(ScreenPoint(button, 200, 10));
  Pump();
  EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  compat::input::ReleaseButton(VK_LBUTTON, ScreenPoint(button, 200, 10));
  Pump();
  EXPECT_EQ(Received().Count(1, BN_CLICKED), 1);
  EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);

  SetFocus(button);
  compat::input::PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(Received().Count(1, BN_CLICKED), 2);

  // A disabled button takes no click.
  EnableWindow(button, FALSE);
  compat::input::Click(ScreenPoint(button, 10, 10));
  Pump();
  EXPECT_EQ(Received().Count(1, BN_CLICKED), 2);
}

TEST_F(ButtonTest, AutoCheckBoxesAndRadioGroupsChangeOnClick) {
  HWND parent = CreateParent();
  HWND check = CreateControl(WC_BUTTON, "check", BS_AUTOCHECKBOX, RECT{10, 10, 150, 30}, parent, 1);
  HWND three = CreateControl(WC_BUTTON, "three", BS_AUTO3STATE, RECT{10, 40, 150, 60}, parent, 2);
  HWND r1 = CreateControl(WC_BUTTON, "r1", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 70, 150, 90}, parent, 3);
  HWND r2 = CreateControl(WC_BUTTON, "r2", BS_AUTORADIOBUTTON, RECT{10, 100, 150, 120}, parent, 4);
  HWND other = CreateControl(WC_BUTTON, "other", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 130, 150, 150}, parent, 5);
  auto click = [](HWND button) {
    compat::input::Click(ScreenPoint(button, 5, 5));
    Pump();
  };
  click(check);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  click(check);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  for (int expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
    click(three);
    EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), expected);
  }
  click(other);
  click(r1);
  click(r2);
  EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
  EXPECT_EQ(Received().Count(4, BN_CLICKED), 1);
}

bool IsDark(std::uint32_t pixel) {
  int r = (pixel >> 16) & 0xFF;
  int g = (pixel >> 8) & 0xFF;
  int b = pixel & 0xFF;
  return r + g + b < 200;
}

std::uint32_t Pixel(const compat::PixelSurface& picture, HWND parent, HWND control, int x, int y) {
  POINT point{x, y};
  MapWindowPoints(control, parent, &point, 1);
  return picture.GetPixel(point.x, point.y);
}

TEST_F(ButtonTest, PictureOfEveryControlShowsItsState) {
  HWND parent = CreateParent(420, 260);
  HWND normal = CreateControl(WC_BUTTON, "普通", BS_PUSHBUTTON, RECT{10, 10, 100, 36}, parent, 1);
  HWND focused = CreateControl(WC_BUTTON, "焦点", BS_DEFPUSHBUTTON, RECT{110, 10, 200, 36}, parent, 2);
  HWND pressed = CreateControl(WC_BUTTON, "按下", BS_PUSHBUTTON, RECT{210, 10, 300, 36}, parent, 3);
  HWND disabled = CreateControl(WC_BUTTON, "禁用", BS_PUSHBUTTON | WS_DISABLED, RECT{310, 10, 400, 36}, parent, 4);
  HWND checked = CreateControl(WC_BUTTON, "选中", BS_AUTOCHECKBOX, RECT{10, 50, 120, 70}, parent, 5);
  HWND radio = CreateControl(WC_BUTTON, "单选", BS_AUTORADIOBUTTON, RECT{130, 50, 240, 70}, parent, 6);
  HWND label = CreateControl(WC_STATIC, "灰色文字", SS_LEFT | WS_DISABLED, RECT{250, 50, 400, 70}, parent, 7);
  HWND edit = CreateControl(WC_EDIT, "编辑框", WS_BORDER, RECT{10, 80, 200, 104}, parent, 8);
  HWND list = CreateControl(WC_LISTBOX, "", WS_BORDER, RECT{210, 80, 400, 160}, parent, 9);
  HWND combo = CreateControl(WC_COMBOBOX, "", CBS_DROPDOWNLIST, RECT{10, 115, 200, 200}, parent, 10);
  HWND bar = CreateControl(WC_SCROLLBAR, "", SBS_HORZ, RECT{10, 170, 400, 187}, parent, 11);
  HWND group = CreateControl(WC_BUTTON, "分组", BS_GROUPBOX, RECT{10, 195, 400, 250}, parent, 12);
  (void)normal;
  (void)group;
  (void)edit;
  SendMessage(checked, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(pressed, BM_SETSTATE, TRUE, 0);
  for (const char* item : {"甲", "乙", "丙"}) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessage(list, LB_SETCURSEL, 1, 0);
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 90, 0};
  SendMessage(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
  SetFocus(focused);
  UpdateWindow(parent);
  compat::PumpPendingMessages();

  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(parent, picture));
  if (const char* folder = std::getenv("COMPAT_TEST_PNG_DIR")) {
    compat::SaveWindowPng(parent, (std::string(folder) + "/controls.png").c_str());
  }
  const std::uint32_t highlight = compat::ColorRefToPixel(GetSysColor(COLOR_HIGHLIGHT));
  const std::uint32_t frame = compat::ColorRefToPixel(GetSysColor(COLOR_WINDOWFRAME));
  const std::uint32_t gray = compat::ColorRefToPixel(GetSysColor(COLOR_GRAYTEXT));
  const std::uint32_t face = compat::ColorRefToPixel(GetSysColor(COLOR_BTNFACE));

  // The default button's dark outer frame; the focus rectangle inside the focused one.
  EXPECT_EQ(Pixel(picture, parent, focused, 0, 13), frame);
  int focusDots = 0;
  for (int x = 4; x < 86; ++x) focusDots += Pixel(picture, parent, focused, x, 4) != face ? 1 : 0;
  EXPECT_GT(focusDots, 20);
  int normalDots = 0;
  for (int x = 4; x < 86; ++x) normalDots += Pixel(picture, parent, normal, x, 4) != face ? 1 : 0;
  EXPECT_EQ(normalDots, 0);
  // A raised button has its highlight inside the top edge; a pressed one is flat there.
  const std::uint32_t light = compat::ColorRefToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Pixel(picture, parent, normal, 5, 1), light);
  EXPECT_NE(Pixel(picture, parent, pressed, 5, 1), light);
  // The tick inside the check box, dark on the window colour; the radio dot.
  int tick = 0;
  for (int y = 4; y < 16; ++y) {
    for (int x = 2; x < 12; ++x) tick += IsDark(Pixel(picture, parent, checked, x, y)) ? 1 : 0;
  }
  EXPECT_GE(tick, 15);
  EXPECT_TRUE(IsDark(Pixel(picture, parent, radio, 6, 10)));
  // Disabled text is grey, never black.
  int grayInk = 0;
  int blackInk = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 100; ++x) {
      std::uint32_t pixel = Pixel(picture, parent, label, x, y);
      grayInk += pixel == gray ? 1 : 0;
      blackInk += pixel == 0 ? 1 : 0;
    }
  }
  EXPECT_GT(grayInk, 10);
  EXPECT_EQ(blackInk, 0);
  (void)disabled;
  // The chosen list item is on the highlight colour.
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(Pixel(picture, parent, list, item.right - 3, (item.top + item.bottom) / 2), highlight);
  // The scroll thumb sits at the far end of the track for position 90 of 0..99 with page 10.
  RECT client{};
  GetClientRect(bar, &client);
  int arrow = client.bottom;
  EXPECT_EQ(Pixel(picture, parent, bar, client.right - arrow - 3, client.bottom / 2), face);
  EXPECT_NE(Pixel(picture, parent, bar, arrow + 3, client.bottom / 2), face);
}

TEST_F(ButtonTest, ScrollBarControlTellsItsParentWhatTheUserDid) {
  struct Told {
    int code;
    int position;
  };
  static std::vector<Told> told;
  told.clear();
  WNDCLASS windowClass{};
  windowClass.lpszClassName = "ScrollParent";
  windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_HSCROLL) {
      told.push_back(Told{LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
      return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
  };
  static const bool registered = RegisterClass(&windowClass) != 0;
  ASSERT_TRUE(registered);
  HWND parent = CreateWindowEx(0, "ScrollParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                               nullptr, nullptr);
  HWND bar = CreateControl(WC_SCROLLBAR, "", SBS_HORZ, RECT{0, 0, 216, 16}, parent, 1);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
  SendMessage(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
  compat::input::Click(ScreenPoint(bar, 5, 8));  // the left arrow
  compat::input::Click(ScreenPoint(bar, 210, 8));  // the right arrow
  compat::input::Click(ScreenPoint(bar, 150, 8));  // the track right of the thumb
  Pump();
  ASSERT_EQ(told.size(), 6u);
  EXPECT_EQ(told[0].code, SB_LINELEFT);
  EXPECT_EQ(told[1].code, SB_ENDSCROLL);
  EXPECT_EQ(told[2].code, SB_LINERIGHT);
  EXPECT_EQ(told[4].code, SB_PAGERIGHT);
  told.clear();
  // Dragging the thumb (16 wide on a 184-pixel track between the arrows) by half its room.
  compat::input::PressButton(VK_LBUTTON, ScreenPoint(bar, 20, 8));
  Pump();
  compat::input::MoveMouse(ScreenPoint(bar, 20 + 84, 8));
  Pump();
  compat::input::ReleaseButton(VK_LBUTTON, ScreenPoint(bar, 20 + 84, 8));
  Pump();
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(told[0].code, SB_THUMBTRACK);
  EXPECT_EQ(told[0].position, 50);
  EXPECT_EQ(told[told.size() - 2].code, SB_THUMBPOSITION);
  EXPECT_EQ(told.back().code, SB_ENDSCROLL);
}

}  // namespace
}  // namespace ctltest

namespace ctltest {
namespace {

// A group box made before the buttons it frames lies beneath them for the pointer too: a click
// inside the box reaches the radio button, and a click on the box's bare area reaches no one.
TEST_F(ButtonTest, AGroupBoxLetsPressesThroughToTheButtonsItFrames) {
  HWND parent = CreateParent();
  HWND group = CreateControl(WC_BUTTON, "分组", BS_GROUPBOX, RECT{10, 10, 300, 120}, parent, 20);
  HWND first = CreateControl(WC_BUTTON, "甲", BS_AUTORADIOBUTTON | WS_GROUP, RECT{20, 30, 120, 50}, parent, 21);
  HWND second = CreateControl(WC_BUTTON, "乙", BS_AUTORADIOBUTTON, RECT{150, 30, 250, 50}, parent, 22);
  SendMessage(first, BM_SETCHECK, BST_CHECKED, 0);
  Pump();
  POINT inside = ScreenPoint(second, 10, 10);
  EXPECT_EQ(WindowFromPoint(inside), second);
  EXPECT_EQ(WindowFromPoint(ScreenPoint(group, 200, 90)), group);
  compat::input::Click(inside);
  Pump();
  EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

}  // namespace
}  // namespace ctltest
