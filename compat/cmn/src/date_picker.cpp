// "SysDateTimePick32": a date (and time) shown in a format of fields ("yyyy-MM-dd" unless set),
// one field chosen by Left and Right, stepped by Up and Down or typed in digits (the field takes
// the number typed once it is a valid value, and the next field is chosen when the field has all
// its digits), and a drop-down month calendar
// ("SysMonthCal32") opened by its button, F4 or Alt+Down. Every change the user makes is told to
// the parent with DTN_DATETIMECHANGE; the calendar's opening with DTN_DROPDOWN and its closing
// with DTN_CLOSEUP, after the change a day click makes.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cmn_common.h"

namespace compat::cmn {
namespace {

// Holds a date and time in a PickerState and draws it as a row of fields cut from a format string.
// Keys, typed digits and calendar clicks change that state, ask for a repaint and then notify the
// parent. The calendar is a separate pop-up that reaches the picker's state through its window
// handle, writes the chosen day there and has itself closed by CloseCalendar. The parent's
// handlers may destroy windows, so a notification is either the last step or is followed by a
// fresh look at the window or its state.
constexpr int kButtonWidth = 16;
constexpr int kCellWidth = 24;
constexpr int kCellHeight = 16;
constexpr int kTitleHeight = 20;

bool Leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && Leap(year) ? 29 : days[(month - 1 + 12) % 12];
}

// 0 = Sunday.
int WeekDay(int year, int month, int day) {
  // January and February are counted with the year before, so that a leap day falls at the end of
  // a counted year. 2024-03-01 gives 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a
  // Friday.
  static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// The month is tested before the day because DaysIn needs a real month for its answer to mean
// anything. Weekday and milliseconds are not looked at.
bool ValidTime(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysIn(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

struct Field {
  char kind = 0;  // 'y', 'M', 'd', 'H', 'm', 's', or 0 for literal text
  int width = 0;
  std::string text;
};

// Cuts the format into runs: "yyyy-MM-dd" gives y of width 4, "-", M of width 2, "-" and d of
// width 2. Case matters, as M is the month and m the minute.
std::vector<Field> ParseFormat(const std::string& format) {
  std::vector<Field> fields;
  for (size_t at = 0; at < format.size();) {
    char c = format[at];
    if (std::string("yMdHms").find(c) != std::string::npos) {
      size_t end = at;
      while (end < format.size() && format[end] == c) ++end;
      Field field;
      field.kind = c;
      field.width = static_cast<int>(end - at);
      fields.push_back(field);
      at = end;
    } else {
      if (fields.empty() || fields.back().kind != 0) fields.push_back(Field{});
      fields.back().text += c;
      ++at;
    }
  }
  return fields;
}

struct PickerState : CommonState {
  SYSTEMTIME time{};
  // True when no date is chosen; time keeps its last value, and stepping or typing goes on from
  // there.
  bool none = false;
  std::vector<Field> fields;
  // Stays -1 when the format has no letter field, so the range is tested before it is used as an
  // index.
  int current = -1;  // index into fields of the chosen field
  std::string typed;  // digits typed into the chosen field so far
  bool focused = false;
  HWND calendar = nullptr;
};

struct CalendarState : CommonState {
  HWND picker = nullptr;
  int year = 2000;
  int month = 1;
  SYSTEMTIME selected{};
};

int ValueOf(const SYSTEMTIME& t, char kind) {
  switch (kind) {
    case 'y': return t.wYear;
    case 'M': return t.wMonth;
    case 'd': return t.wDay;
    case 'H': return t.wHour;
    case 'm': return t.wMinute;
    case 's': return t.wSecond;
    default: return 0;
  }
}

std::string FieldText(const SYSTEMTIME& t, const Field& field) {
  if (field.kind == 0) return field.text;
  char buffer[16];
  int value = ValueOf(t, field.kind);
  if (field.kind == 'y' && field.width <= 2) value %= 100;
  // The letter count sets the zero padding: day 5 is "5" for "d" and "05" for "dd". The padding is
  // a minimum, so a "yyy" year still prints as 2024.
  std::snprintf(buffer, sizeof buffer, field.width >= 2 ? (field.kind == 'y' && field.width >= 4 ? "%04d" : "%02d") : "%d",
                value);
  return buffer;
}

std::string Text(const PickerState& state) {
  std::string text;
  for (const Field& field : state.fields) text += FieldText(state.time, field);
  return text;
}

// One field stepped, wrapping within its range; the day is kept within the month.
void StepField(SYSTEMTIME& t, char kind, int delta) {
  // The range size is added before the second remainder because C++ keeps the sign of a negative
  // dividend. Month 1 stepped by -1 is 0: (0 - 1) % 12 = -1, plus 12 is 11, and 1 + 11 gives
  // December.
  auto wrap = [](int value, int low, int high) { return low + ((value - low) % (high - low + 1) + (high - low + 1)) % (high - low + 1); };
  switch (kind) {
    // The year stops at its limits where the other fields wrap. No field carries into its
    // neighbour: stepping from December to January leaves the year as it is.
    case 'y': t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999)); break;
    case 'M': t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12)); break;
    case 'd': t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, DaysIn(t.wYear, t.wMonth))); break;
    case 'H': t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23)); break;
    case 'm': t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59)); break;
    case 's': t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59)); break;
    default: break;
  }
  // The new month or year can be too short for the old day: 2024-01-31 stepped one month becomes
  // 2024-02-29. The weekday is worked out after this, from the final date.
  t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
  t.wDayOfWeek = static_cast<WORD>(WeekDay(t.wYear, t.wMonth, t.wDay));
}

// The field of kind set to value when that is a valid value for it (the day kept within the month).
bool SetField(SYSTEMTIME& t, char kind, int value) {
  // The cases test before they write, so a refusal leaves t as it was and TypeDigit can try again
  // with the same copy. Hours, minutes and seconds have no lower test because typed digits cannot
  // make a negative number.
  switch (kind) {
    case 'y':
      if (value < 1601 || value > 9999) return false;
      t.wYear = static_cast<WORD>(value);
      break;
    case 'M':
      if (value < 1 || value > 12) return false;
      t.wMonth = static_cast<WORD>(value);
      break;
    case 'd':
      if (value < 1 || value > DaysIn(t.wYear, t.wMonth)) return false;
      t.wDay = static_cast<WORD>(value);
      break;
    case 'H':
      if (value > 23) return false;
      t.wHour = static_cast<WORD>(value);
      break;
    case 'm':
      if (value > 59) return false;
      t.wMinute = static_cast<WORD>(value);
      break;
    case 's':
      if (value > 59) return false;
      t.wSecond = static_cast<WORD>(value);
      break;
    default: return false;
  }
  // Needed after a month or year change: 2024-02-29 with the year set to 2023 becomes 2023-02-28.
  t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
  t.wDayOfWeek = static_cast<WORD>(WeekDay(t.wYear, t.wMonth, t.wDay));
  return true;
}

// How many digits a field holds: four for a long year, two for every other field.
size_t DigitsOf(const Field& field) { return field.kind == 'y' && field.width > 2 ? 4 : 2; }

void NotifyChange(HWND window, const PickerState& state) {
  NMDATETIMECHANGE change{};
  change.dwFlags = state.none ? GDT_NONE : GDT_VALID;
  change.st = state.time;
  SendNotify(window, DTN_DATETIMECHANGE, &change.nmhdr);
}

// One digit typed into the chosen field. A two-digit year counts in this century. A number that
// cannot be the field's value starts again from this digit; a year takes effect at its fourth.
void TypeDigit(HWND window, PickerState& state, char digit) {
  if (state.current < 0 || state.current >= static_cast<int>(state.fields.size())) return;
  const Field& field = state.fields[static_cast<size_t>(state.current)];
  const size_t digits = DigitsOf(field);
  state.typed += digit;
  if (state.typed.size() > digits) state.typed = std::string(1, digit);
  const auto valueOf = [&](const std::string& typed) {
    // At most four characters get here and WM_CHAR lets through digits alone, so stoi neither
    // overflows nor throws.
    int value = std::stoi(typed);
    // With the year at 2024 the base is 2024 / 100 * 100 = 2000, so typing 31 gives 2031.
    if (field.kind == 'y' && digits == 2) value += state.time.wYear / 100 * 100;
    return value;
  };
  // A longer year is not valid until all its digits are in.
  const auto complete = [&] { return field.kind != 'y' || state.typed.size() == digits; };
  SYSTEMTIME changed = state.time;
  // Month typed 1 then 3: the 1 sets January at once, 13 is refused, and the number starts again
  // as 3, which sets March. A first 0 is refused too but stays in typed, so that 05 can follow and
  // give May.
  bool valid = complete() && SetField(changed, field.kind, valueOf(state.typed));
  if (!valid && complete() && state.typed.size() > 1) {
    state.typed = std::string(1, digit);
    valid = complete() && SetField(changed, field.kind, valueOf(state.typed));
  }
  // Leaving the no-date state counts as a change even when the same value is typed. The weekday is
  // not compared, as it follows from the date.
  const bool differs = valid && (state.none || changed.wYear != state.time.wYear || changed.wMonth != state.time.wMonth ||
                                 changed.wDay != state.time.wDay || changed.wHour != state.time.wHour ||
                                 changed.wMinute != state.time.wMinute || changed.wSecond != state.time.wSecond);
  if (valid) {
    state.time = changed;
    state.none = false;
  }
  // A full field hands over to the next letter field, past any literal text. On the last one the
  // choice stays, and the next digit begins a new number.
  if (state.typed.size() == digits) {
    state.typed.clear();
    for (size_t i = static_cast<size_t>(state.current) + 1; i < state.fields.size(); ++i) {
      if (state.fields[i].kind != 0) {
        state.current = static_cast<int>(i);
        break;
      }
    }
  }
  ::InvalidateRect(window, nullptr, TRUE);
  // Sent last because the parent's handler may destroy the picker, and state with it.
  if (differs) NotifyChange(window, state);
}

void CloseCalendar(HWND picker, PickerState& state, bool notify) {
  HWND calendar = state.calendar;
  if (calendar == nullptr) return;
  // Cleared before the window is destroyed, so a nested call made during DestroyWindow finds
  // nothing left to close.
  state.calendar = nullptr;
  if (::IsWindow(calendar)) ::DestroyWindow(calendar);
  if (notify && ::IsWindow(picker)) {
    NMHDR header{};
    SendNotify(picker, DTN_CLOSEUP, &header);
  }
}

void OpenCalendar(HWND picker, PickerState& state) {
  if (state.calendar != nullptr) return;
  NMHDR header{};
  // Sent before the calendar exists. The handler may destroy the picker, and the check that
  // follows keeps the code away from a state that is gone.
  SendNotify(picker, DTN_DROPDOWN, &header);
  if (!::IsWindow(picker)) return;
  RECT rect{};
  ::GetWindowRect(picker, &rect);
  int width = 7 * kCellWidth + 4;
  int height = kTitleHeight + 7 * kCellHeight + 4;
  // The picker is passed as owner, so the system destroys the pop-up along with it, and as
  // creation parameter, which MonthCalProc reads in WM_NCCREATE. If creation fails the handle
  // stays null and a later call can try again.
  state.calendar = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MONTHCAL_CLASS, "", WS_POPUP | WS_BORDER,
                                    rect.left, rect.bottom, width, height, picker, nullptr, nullptr,
                                    reinterpret_cast<void*>(picker));
  // Shown without activation so the focus stays in the picker, whose key handling closes the
  // calendar on F4 and Escape.
  if (state.calendar) ::ShowWindow(state.calendar, SW_SHOWNOACTIVATE);
}

void PaintPicker(HWND window, PickerState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  bool enabled = ::IsWindowEnabled(window) != FALSE;
  ::FillRect(dc, &client, ::GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
  ::SetBkMode(dc, OPAQUE);
  // The press handler in DateTimePickProc starts at the same 3 and adds up the same widths in the
  // same font. The two must change together, or a press chooses the wrong field.
  int x = 3;
  for (size_t i = 0; i < state.fields.size(); ++i) {
    std::string text = FieldText(state.time, state.fields[i]);
    int width = TextWidth(dc, text);
    bool chosen = state.focused && static_cast<int>(i) == state.current;
    ::SetBkColor(dc, ::GetSysColor(chosen ? COLOR_HIGHLIGHT : (enabled ? COLOR_WINDOW : COLOR_BTNFACE)));
    ::SetTextColor(dc, ::GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : (enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
    RECT cell{x, client.top, x + width, client.bottom};
    ::DrawText(dc, text.data(), static_cast<int>(text.size()), &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    x += width;
  }
  if (!(StyleOf(window) & DTS_UPDOWN)) {
    RECT button{client.right - kButtonWidth, client.top, client.right, client.bottom};
    ::DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE));
  }
  ::SelectObject(dc, old);
  ::EndPaint(window, &paint);
}

// The day cell under a point of the calendar, or 0.
int DayAt(const CalendarState& state, POINT point) {
  int column = (point.x - 2) / kCellWidth;
  int row = (point.y - kTitleHeight - kCellHeight) / kCellHeight;
  // y is tested by itself because division rounds toward zero: y = 25 gives (25 - 36) / 16 = 0,
  // which would take the row of weekday names for the first week.
  if (point.y < kTitleHeight + kCellHeight || column < 0 || column > 6 || row < 0 || row > 5) return 0;
  // Takes off the blank cells before the 1st. March 2024 begins on a Friday (5): row 0, column 5
  // gives day 1; row 1, column 0 gives day 3; row 0, column 4 gives 0, a blank.
  int day = row * 7 + column - WeekDay(state.year, state.month, 1) + 1;
  return (day >= 1 && day <= DaysIn(state.year, state.month)) ? day : 0;
}

void PaintCalendar(HWND window, CalendarState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
  ::SetBkMode(dc, TRANSPARENT);
  RECT title{0, 0, client.right, kTitleHeight};
  ::FillRect(dc, &title, ::GetSysColorBrush(COLOR_ACTIVECAPTION));
  ::SetTextColor(dc, ::GetSysColor(COLOR_CAPTIONTEXT));
  char caption[32];
  std::snprintf(caption, sizeof caption, "<   %04d-%02d   >", state.year, state.month);
  DrawCellText(dc, caption, title, DT_CENTER);
  const char* names[7] = {"日", "一", "二", "三", "四", "五", "六"};
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  for (int c = 0; c < 7; ++c) {
    RECT cell{2 + c * kCellWidth, kTitleHeight, 2 + (c + 1) * kCellWidth, kTitleHeight + kCellHeight};
    DrawCellText(dc, names[c], cell, DT_CENTER);
  }
  int first = WeekDay(state.year, state.month, 1);
  for (int day = 1; day <= DaysIn(state.year, state.month); ++day) {
    // The inverse of DayAt. For 31 March 2024 the index is 5 + 31 - 1 = 35, which is column 0 of
    // the sixth week row.
    int index = first + day - 1;
    RECT cell{2 + (index % 7) * kCellWidth, kTitleHeight + kCellHeight * (1 + index / 7),
              2 + (index % 7 + 1) * kCellWidth, kTitleHeight + kCellHeight * (2 + index / 7)};
    bool selected = state.selected.wYear == state.year && state.selected.wMonth == state.month &&
                    state.selected.wDay == day;
    if (selected) ::FillRect(dc, &cell, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    char text[12];
    std::snprintf(text, sizeof text, "%d", day);
    DrawCellText(dc, text, cell, DT_CENTER);
  }
  ::SelectObject(dc, old);
  ::EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK MonthCalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<CalendarState>(window);
  // Messages that come before WM_NCCREATE has stored the state, or after WM_NCDESTROY has dropped
  // it, must not reach the code that dereferences it.
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto made = std::make_unique<CalendarState>();
      made->picker = static_cast<HWND>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
      if (auto* picker = StateOf<PickerState>(made->picker)) {
        made->selected = picker->time;
        made->year = picker->time.wYear;
        made->month = picker->time.wMonth;
      }
      SetState(window, std::move(made));
      return ::DefWindowProc(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT:
      PaintCalendar(window, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client{};
      ::GetClientRect(window, &client);
      if (point.y < kTitleHeight) {
        // The title's left third goes back a month, the right third forward.
        int step = point.x < client.right / 3 ? -1 : point.x > 2 * client.right / 3 ? 1 : 0;
        // Counting in whole months lets the step cross a year: January 2024 is 24288, one back is
        // 24287, and that splits into 2023 and 11 + 1, December.
        int months = state->year * 12 + state->month - 1 + step;
        state->year = std::clamp(months / 12, 1601, 9999);
        state->month = months % 12 + 1;
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      }
      int day = DayAt(*state, point);
      HWND picker = state->picker;
      auto* pickerState = StateOf<PickerState>(picker);
      if (day == 0 || pickerState == nullptr) return 0;
      // Starting from the picker's time keeps its hour, minute and second.
      SYSTEMTIME chosen = pickerState->time;
      chosen.wYear = static_cast<WORD>(state->year);
      chosen.wMonth = static_cast<WORD>(state->month);
      chosen.wDay = static_cast<WORD>(day);
      chosen.wDayOfWeek = static_cast<WORD>(WeekDay(chosen.wYear, chosen.wMonth, chosen.wDay));
      bool changed = pickerState->none || chosen.wYear != pickerState->time.wYear ||
                     chosen.wMonth != pickerState->time.wMonth || chosen.wDay != pickerState->time.wDay;
      pickerState->time = chosen;
      pickerState->none = false;
      ::InvalidateRect(picker, nullptr, TRUE);
      if (changed) NotifyChange(picker, *pickerState);
      // Looked up again because the change handler may have destroyed the picker. Closing destroys
      // this very window and its state, so nothing but the return may follow.
      if (auto* again = StateOf<PickerState>(picker)) CloseCalendar(picker, *again, true);
      return 0;
    }
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK DateTimePickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<PickerState>(window);
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto made = std::make_unique<PickerState>();
      DWORD style = reinterpret_cast<const CREATESTRUCT*>(lParam)->style;
      // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so the whole mask is
      // compared; a plain non-zero test would take an up-down date picker for a time picker.
      made->fields = ParseFormat((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? "HH:mm:ss" : "yyyy-MM-dd");
      ::GetLocalTime(&made->time);
      made->time.wMilliseconds = 0;
      for (size_t i = 0; i < made->fields.size(); ++i) {
        if (made->fields[i].kind != 0) {
          made->current = static_cast<int>(i);
          break;
        }
      }
      SetState(window, std::move(made));
      return ::DefWindowProc(window, message, wParam, lParam);
    }
    // Done here while the state still exists, since WM_NCDESTROY drops it later.
    case WM_DESTROY:
      CloseCalendar(window, *state, false);
      return 0;
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      PaintPicker(window, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
    case WM_SETFONT:
      ::InvalidateRect(window, nullptr, TRUE);
      return ::DefWindowProc(window, message, wParam, lParam);
    // Makes a dialog pass arrows and characters to the picker; it would otherwise use the arrows
    // to move between controls.
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state->focused = message == WM_SETFOCUS;
      // A half-typed number ends when the focus moves, so the next digit begins a new one.
      state->typed.clear();
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != window) ::SetFocus(window);
      if (!::IsWindow(window)) return 0;
      RECT client{};
      ::GetClientRect(window, &client);
      int x = GET_X_LPARAM(lParam);
      if (!(StyleOf(window) & DTS_UPDOWN) && x >= client.right - kButtonWidth) {
        if (state->calendar) CloseCalendar(window, *state, true);
        else OpenCalendar(window, *state);
        return 0;
      }
      // The field under the press becomes the chosen one.
      state->typed.clear();
      HDC dc = ::GetDC(window);
      HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
      int left = 3;
      for (size_t i = 0; i < state->fields.size(); ++i) {
        int width = TextWidth(dc, FieldText(state->time, state->fields[i]));
        if (x >= left && x < left + width && state->fields[i].kind != 0) state->current = static_cast<int>(i);
        left += width;
      }
      ::SelectObject(dc, old);
      ::ReleaseDC(window, dc);
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN) {
        OpenCalendar(window, *state);
        return 0;
      }
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_CHAR:
      if (wParam >= '0' && wParam <= '9') TypeDigit(window, *state, static_cast<char>(wParam));
      return 0;
    case WM_KEYDOWN: {
      int key = static_cast<int>(wParam);
      // A digit's key press comes before its WM_CHAR, so clearing here for digit keys would lose
      // the first digit of a two-digit number. Shift and Ctrl leave the number open too; other
      // keys end it.
      if (key != VK_SHIFT && key != VK_CONTROL && (key < '0' || key > '9') && (key < VK_NUMPAD0 || key > VK_NUMPAD9)) {
        state->typed.clear();
      }
      if (key == VK_F4) {
        if (state->calendar) CloseCalendar(window, *state, true);
        else OpenCalendar(window, *state);
        return 0;
      }
      if (key == VK_ESCAPE && state->calendar) {
        CloseCalendar(window, *state, true);
        return 0;
      }
      if (key == VK_LEFT || key == VK_RIGHT) {
        int step = key == VK_LEFT ? -1 : 1;
        // Passes over literal text, and at either end leaves the choice where it is, without
        // wrapping.
        for (int i = state->current + step; i >= 0 && i < static_cast<int>(state->fields.size()); i += step) {
          if (state->fields[static_cast<size_t>(i)].kind != 0) {
            state->current = i;
            break;
          }
        }
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      }
      if ((key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) && state->current >= 0) {
        // Page Up and Page Down step by five: minute 58 goes up to 3.
        int delta = key == VK_UP ? 1 : key == VK_DOWN ? -1 : key == VK_PRIOR ? 5 : -5;
        StepField(state->time, state->fields[static_cast<size_t>(state->current)].kind, delta);
        state->none = false;
        ::InvalidateRect(window, nullptr, TRUE);
        NotifyChange(window, *state);
        return 0;
      }
      return 0;
    }
    case DTM_GETSYSTEMTIME: {
      auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (time == nullptr) return GDT_ERROR;
      if (state->none) return GDT_NONE;
      *time = state->time;
      return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
      if (wParam == GDT_NONE) {
        // Without DTS_SHOWNONE the picker must hold a date, so the request is refused.
        if (!(StyleOf(window) & DTS_SHOWNONE)) return FALSE;
        state->none = true;
        ::InvalidateRect(window, nullptr, TRUE);
        return TRUE;
      }
      const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // Tested before the state is touched, so a bad date changes nothing. A date set by the
      // program sends no DTN_DATETIMECHANGE.
      if (time == nullptr || !ValidTime(*time)) return FALSE;
      state->typed.clear();
      state->time = *time;
      state->time.wDayOfWeek = static_cast<WORD>(WeekDay(time->wYear, time->wMonth, time->wDay));
      state->none = false;
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case DTM_SETFORMAT: {
      const char* format = reinterpret_cast<const char*>(lParam);
      state->fields = ParseFormat(format && *format ? format
                                                    : ((StyleOf(window) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? "HH:mm:ss"
                                                                                                            : "yyyy-MM-dd"));
      // The old index means nothing in the new field list, and -1 remains when the new format has
      // no letter field.
      state->current = -1;
      state->typed.clear();
      for (size_t i = 0; i < state->fields.size(); ++i) {
        if (state->fields[i].kind != 0) {
          state->current = static_cast<int>(i);
          break;
        }
      }
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case DTM_GETMONTHCAL:
      return reinterpret_cast<LRESULT>(state->calendar);
    case WM_GETTEXT: {
      std::string text = Text(*state);
      if (lParam == 0 || wParam == 0) return 0;
      // wParam counts the terminator: with 5, the text 2024-03-01 is cut to 2024 and the zero
      // takes the fifth place. A zero wParam has returned already, so the subtraction cannot wrap.
      size_t length = std::min(text.size(), static_cast<size_t>(wParam) - 1);
      text.copy(reinterpret_cast<char*>(lParam), length);
      reinterpret_cast<char*>(lParam)[length] = '\0';
      return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(Text(*state).size());
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::cmn
