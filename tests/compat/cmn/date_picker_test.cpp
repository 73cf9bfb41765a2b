// Date pickers: the yyyy-MM-dd text, fields stepped by keys or typed in digits with
// DTN_DATETIMECHANGE, and a day clicked in the drop-down calendar (DTN_DROPDOWN,
// DTN_DATETIMECHANGE, then DTN_CLOSEUP).
#include "cmn_test_support.h"

namespace cmntest {
namespace {

constexpr int kPickerId = 1400;

using DatePickerTest = CommonTest;

SYSTEMTIME Date(int year, int month, int day) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  return time;
}

std::string TextOf(HWND window) {
  char text[64] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

TEST_F(DatePickerTest, KeysStepTheChosenFieldAndTellTheParent) {
  HWND parent = CreateParent();
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 150, 32), CWnd::FromHandle(parent), kPickerId));
  SYSTEMTIME start = Date(2024, 1, 31);
  ASSERT_TRUE(picker.SetTime(&start));
  EXPECT_EQ(TextOf(picker.GetSafeHwnd()), "2024-01-31");
  SYSTEMTIME bad = Date(2023, 2, 29);
  EXPECT_FALSE(picker.SetTime(&bad));
  EXPECT_FALSE(picker.SetTime(nullptr));  // no DTS_SHOWNONE
  EXPECT_TRUE(Received().Of(DTN_DATETIMECHANGE).empty());

  picker.SetFocus();
  struct Step {
    int key;
    const char* text;
  };
  const Step steps[] = {
      {VK_UP, "2025-01-31"},     // the year comes first
      {VK_RIGHT, "2025-01-31"},  // to the month
      {VK_UP, "2025-02-28"},     // the day is kept within February
      {VK_DOWN, "2025-01-28"},
      {VK_DOWN, "2025-12-28"},   // months wrap
      {VK_RIGHT, "2025-12-28"},
      {VK_UP, "2025-12-29"},
      {VK_RIGHT, "2025-12-29"},  // nothing after the day
      {VK_UP, "2025-12-30"},
  };
  for (const Step& step : steps) {
    compat::input::PressKey(step.key);
    Pump();
    EXPECT_EQ(TextOf(picker.GetSafeHwnd()), step.text);
  }
  EXPECT_EQ(Received().Of(DTN_DATETIMECHANGE).size(), 6u);
  EXPECT_EQ(Received().Of(DTN_DATETIMECHANGE)[0].id, static_cast<UINT_PTR>(kPickerId));
  SYSTEMTIME now{};
  ASSERT_EQ(picker.GetTime(&now), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(now.wYear, 2025);
  EXPECT_EQ(now.wMonth, 12);
  EXPECT_EQ(now.wDay, 30);
  EXPECT_EQ(now.wDayOfWeek, 2);  // a Tuesday
}

// Digits typed into the chosen field: a year once its four digits are in, then the month and the
// day, each field moving on to the next when full; a number a field cannot hold starts again from
// the last digit, and a field chosen anew forgets what was typed into another.
TEST_F(DatePickerTest, TypedDigitsChangeTheChosenField) {
  HWND parent = CreateParent();
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 150, 32), CWnd::FromHandle(parent), kPickerId));
  SYSTEMTIME start = Date(2024, 3, 31);
  ASSERT_TRUE(picker.SetTime(&start));
  picker.SetFocus();
  struct Typing {
    const char* digits;
    const char* text;
    size_t changes;  // DTN_DATETIMECHANGE told so far
  };
  const Typing typings[] = {
      {"200", "2024-03-31", 0},  // a year takes effect at its fourth digit
      {"9", "2009-03-31", 1},
      {"02", "2009-02-28", 2},   // on to the month; the day kept within February
      {"3", "2009-02-03", 3},    // on to the day
      {"5", "2009-02-05", 4},    // 35 is no day: the 5 starts again
      {"7", "2009-02-07", 5},    // nor is 57
  };
  for (const Typing& typing : typings) {
    compat::input::TypeText(typing.digits);
    Pump();
    EXPECT_EQ(TextOf(picker.GetSafeHwnd()), typing.text) << typing.digits;
    EXPECT_EQ(Received().Of(DTN_DATETIMECHANGE).size(), typing.changes) << typing.digits;
  }
  // Back to the month by the arrow key: a 1 there is January at once, a 3 after it is no month.
  compat::input::PressKey(VK_LEFT);
  compat::input::TypeText("13");
  Pump();
  EXPECT_EQ(TextOf(picker.GetSafeHwnd()), "2009-03-07");
}

TEST_F(DatePickerTest, CTimeFormsAndTheWallClock) {
  SYSTEMTIME fixed = Date(2024, 3, 5);
  fixed.wHour = 9;
  fixed.wMinute = 7;
  ASSERT_TRUE(compat::SetWallClock(fixed));
  HWND parent = CreateParent();
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | WS_BORDER | DTS_SHOWNONE, CRect(10, 10, 150, 32), CWnd::FromHandle(parent),
                            kPickerId));
  compat::ClearWallClock();
  EXPECT_EQ(TextOf(picker.GetSafeHwnd()), "2024-03-05");  // a new picker shows today by the wall clock

  ASSERT_TRUE(picker.SetTime(CTime(2023, 12, 31, 23, 59, 58)));
  EXPECT_EQ(TextOf(picker.GetSafeHwnd()), "2023-12-31");
  CTime read;
  ASSERT_EQ(picker.GetTime(read), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(read.Format("%Y-%m-%d"), "2023-12-31");
  EXPECT_FALSE(picker.SetTime(CTime(static_cast<std::time_t>(-1))));  // no date at all
  EXPECT_EQ(TextOf(picker.GetSafeHwnd()), "2023-12-31");

  const CTime* none = nullptr;
  ASSERT_TRUE(picker.SetTime(none));  // DTS_SHOWNONE: no date
  CTime untouched(2000, 1, 1, 0, 0, 0);
  EXPECT_EQ(picker.GetTime(untouched), static_cast<DWORD>(GDT_NONE));
  EXPECT_EQ(untouched.GetYear(), 2000);
  EXPECT_TRUE(Received().Of(DTN_DATETIMECHANGE).empty());  // the program's changes are silent
}

TEST_F(DatePickerTest, ADayClickedInTheCalendarChangesThenCloses) {
  HWND parent = CreateParent();
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 150, 32), CWnd::FromHandle(parent), kPickerId));
  SYSTEMTIME start = Date(2024, 3, 5);
  picker.SetTime(&start);
  CRect client;
  picker.GetClientRect(&client);
  compat::input::Click(ScreenPoint(picker.GetSafeHwnd(), client.right - 5, client.Height() / 2));
  Pump();
  HWND calendar = picker.GetMonthCalHandle();
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(IsWindowVisible(calendar));
  EXPECT_EQ(Received().Codes(), (std::vector<UINT>{DTN_DROPDOWN}));
  // March 2024 starts on a Friday: the 20th is in the fourth week row, Wednesday's column.
  const int cellWidth = 24, cellHeight = 16, title = 20;
  POINT day20{2 + 3 * cellWidth + cellWidth / 2, title + cellHeight * (1 + 3) + cellHeight / 2};
  UpdateWindow(calendar);
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(calendar, picture));
  // The current day, the 5th (Tuesday of the second row), is highlighted.
  POINT day5{2 + 2 * cellWidth + 2, title + cellHeight * 2 + 2};
  RECT frame{}, inner{};
  GetWindowRect(calendar, &frame);
  GetClientRect(calendar, &inner);
  int border = ((frame.right - frame.left) - inner.right) / 2;
  EXPECT_EQ(picture.GetPixel(day5.x + border, day5.y + border), SysPixel(COLOR_HIGHLIGHT));
  compat::input::Click(ScreenPoint(calendar, day20.x, day20.y));
  Pump();
  EXPECT_EQ(Received().Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  EXPECT_FALSE(IsWindow(calendar));
  EXPECT_EQ(TextOf(picker.GetSafeHwnd()), "2024-03-20");
  // F4 opens it again, Escape closes it without a change.
  Received().notices.clear();
  picker.SetFocus();
  compat::input::PressKey(VK_F4);
  compat::input::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Received().Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
  EXPECT_EQ(picker.GetMonthCalHandle(), nullptr);
}

}  // namespace
}  // namespace cmntest
