// Input scripts: parsed whole, then run step by step on the calling thread.
#include "compat/wnd/input_script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "compat/gbk.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/virtual_keys.h"
#include "compat/wnd/win_app.h"
#include "compat/wnd/window_api.h"

namespace compat::input {
namespace {

// Plays a text script as user input. RunScript has ParseLine turn the whole text into steps, then
// passes them in order to RunStep and handles the messages each one caused before the next begins.
// What the numbers of a step mean depends on its command: a point and perhaps a wheel delta, a key
// code, a monitor, or for modal the action, the control and the item. Text meant for windows is
// held in GBK, file paths as the script gave them.
struct Step {
  std::string command;
  long numbers[3] = {0, 0, 0};
  std::string text;
};

// Tries the names first, then a single letter or digit, then F1 to F12, then a plain number, and
// the order matters: "5" is the key 5 with code 53, while code 5 has to be written "0x5". Letters
// and digits need no table, as their virtual key codes equal their ASCII capitals. On failure code
// is left unchanged.
bool KeyCode(const std::string& name, long& code) {
  static const struct {
    const char* name;
    int code;
  } kNames[] = {{"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},
                {"BACK", VK_BACK},     {"SPACE", VK_SPACE},  {"DELETE", VK_DELETE},  {"INSERT", VK_INSERT},
                {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},  {"UP", VK_UP},          {"DOWN", VK_DOWN},
                {"HOME", VK_HOME},     {"END", VK_END},      {"PRIOR", VK_PRIOR},    {"NEXT", VK_NEXT},
                {"SHIFT", VK_SHIFT},   {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU}};
  std::string upper = gbk::ToUpper(name);
  for (const auto& entry : kNames) {
    if (upper == entry.name) {
      code = entry.code;
      return true;
    }
  }
  if (upper.size() == 1 && ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9'))) {
    code = upper[0];
    return true;
  }
  // The length test leaves a lone "F" to the letters above. "F5" gives VK_F1 + 4; "F13" fails here
  // and also as a number below, so it is refused.
  if (upper.size() >= 2 && upper[0] == 'F') {
    char* end = nullptr;
    long number = std::strtol(upper.c_str() + 1, &end, 10);
    if (*end == '\0' && number >= 1 && number <= 12) {
      code = VK_F1 + number - 1;
      return true;
    }
  }
  char* end = nullptr;
  // Base 0 accepts decimal, 0x hexadecimal and octal with a leading zero, so "010" is 8. An empty
  // name would also leave end at the terminator, hence the separate test for it.
  long number = std::strtol(name.c_str(), &end, 0);
  if (!name.empty() && *end == '\0' && number > 0 && number < 256) {
    code = number;
    return true;
  }
  return false;
}

// Expects a line that is neither blank nor a comment. On failure the step may be half filled, but
// command is already set; RunScript quotes it before the reason, so a reason is worded to follow
// the command's name.
bool ParseLine(const std::string& line, Step& step, std::string& reason) {
  std::istringstream words(line);
  words >> step.command;
  static const std::vector<std::pair<std::string, int>> kPointSteps = {
      {"move", 2}, {"click", 2}, {"rclick", 2}, {"dblclick", 2}, {"press", 2}, {"release", 2}, {"wheel", 3}};
  for (const auto& [name, count] : kPointSteps) {
    if (step.command != name) continue;
    for (int i = 0; i < count; ++i) {
      // Numbers are whole: in "move 10 20.5" the second read stops at the point, and the ".5" left
      // over is refused as an extra word.
      if (!(words >> step.numbers[i])) {
        reason = "expects " + std::to_string(count) + " numbers";
        return false;
      }
    }
    std::string extra;
    if (words >> extra) {
      reason = "has more than " + std::to_string(count) + " numbers";
      return false;
    }
    return true;
  }
  if (step.command == "key" || step.command == "keydown" || step.command == "keyup") {
    std::string name;
    if (!(words >> name) || !KeyCode(name, step.numbers[0])) {
      reason = "names no key";
      return false;
    }
    return true;
  }
  if (step.command == "type" || step.command == "screenshot") {
    std::string rest;
    // Skips the blanks before the text and keeps the rest of the line, inner and trailing blanks
    // included. With nothing there the read fails and rest stays empty.
    std::getline(words >> std::ws, rest);
    if (rest.empty()) {
      reason = "has no text";
      return false;
    }
    // Converting while parsing means a text without a GBK form stops the script before any step
    // has run. TypeText later sends the result byte by byte, so a two-byte character becomes two
    // WM_CHAR messages.
    if (step.command == "type" && !gbk::FromUtf8(rest, step.text)) {
      reason = "has text that is not UTF-8 or has no GBK form";
      return false;
    }
    if (step.command == "screenshot") step.text = rest;
    return true;
  }
  if (step.command == "monitorshot") {
    std::string rest;
    if (!(words >> step.numbers[0]) || step.numbers[0] < 0 || !std::getline(words >> std::ws, rest) || rest.empty()) {
      reason = "expects a monitor number and a file";
      return false;
    }
    step.text = rest;
    return true;
  }
  if (step.command == "answer" || step.command == "wait") {
    if (!(words >> step.numbers[0]) || step.numbers[0] < 0) {
      reason = "expects a number";
      return false;
    }
    // An answer may carry a text (the name a file dialog takes).
    std::string rest;
    // The text is optional: "answer 1" passes the test with step.text still empty, and text that
    // is present has to convert to GBK.
    if (step.command == "answer" && std::getline(words >> std::ws, rest) && !rest.empty() &&
        !gbk::FromUtf8(rest, step.text)) {
      reason = "has text that is not UTF-8 or has no GBK form";
      return false;
    }
    if (step.command == "wait" && (words >> rest)) {
      reason = "has more than a number";
      return false;
    }
    return true;
  }
  if (step.command == "modal") {
    // modal set ID TEXT | modal press ID | modal select ID INDEX | modal key ID NAME |
    // modal shot MONITOR PATH: acts on (or pictures) the next modal window.
    std::string verb;
    words >> verb;
    step.text.clear();
    if (verb != "set" && verb != "press" && verb != "select" && verb != "key" && verb != "shot") {
      reason = "expects set, press, select, key or shot";
      return false;
    }
    if (!(words >> step.numbers[1]) || step.numbers[1] < 0) {
      reason = verb == "shot" ? "expects a monitor number" : "expects a control number";
      return false;
    }
    // These numbers are the contract with QueueModalAction, which reads them as its kind; a new
    // verb needs a value here and a branch there.
    step.numbers[0] = verb == "set" ? 0 : verb == "press" ? 1 : verb == "select" ? 2 : verb == "key" ? 3 : 4;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (verb == "key" && !KeyCode(rest, step.numbers[2])) {
      reason = "names no key";
      return false;
    }
    if (verb == "shot") {
      if (rest.empty()) {
        reason = "has no file";
        return false;
      }
      step.text = rest;
    }
    if (verb == "set" && !gbk::FromUtf8(rest, step.text)) {
      reason = "has text that is not UTF-8 or has no GBK form";
      return false;
    }
    if (verb == "select") {
      char* end = nullptr;
      step.numbers[2] = std::strtol(rest.c_str(), &end, 10);
      // The whole remainder has to be the number, so "3a" is refused. Empty text needs its own
      // test, because strtol would return 0 for it and leave end at the terminator.
      if (rest.empty() || *end != '\0' || step.numbers[2] < 0) {
        reason = "expects an item number";
        return false;
      }
    }
    if (verb == "press" && !rest.empty()) {
      reason = "has more than a control number";
      return false;
    }
    return true;
  }
  if (step.command == "quit") {
    // The exit code is optional: a failed read leaves 0 in numbers[0].
    words >> step.numbers[0];
    return true;
  }
  reason = "is not a known step";
  return false;
}

// With a manual clock no real time passes: the clock jumps ahead and the messages then pending are
// handled at once. Otherwise the thread goes on handling messages until the clock reaches the end,
// so timers and painting continue during the wait.
void Wait(std::uint64_t milliseconds) {
  if (IsMessageClockManual()) {
    AdvanceMessageClock(milliseconds);
    PumpPendingMessages();
    return;
  }
  std::uint64_t until = MessageClockNow() + milliseconds;
  PumpMessagesUntil([until] { return MessageClockNow() >= until; }, static_cast<unsigned>(milliseconds) + 1000);
}

// Acts on a control of the modal window that runs when the queued entry is taken.
void QueueModalAction(const Step& step) {
  // The action runs later, when a modal window takes it from the queue, so it captures copies of
  // the values and no reference to the step, which may be gone by then.
  const int kind = static_cast<int>(step.numbers[0]);
  const int id = static_cast<int>(step.numbers[1]);
  const long item = step.numbers[2];
  const std::string text = step.text;
  compat::modal::QueueAction([kind, id, item, text](HWND modal) {
    // The picture is taken whatever the modal run is (a message box, a dialog, a pop-up menu); the
    // run goes on until the next queued entry or its safe answer ends it.
    if (kind == 4) {
      SaveMonitorPng(id, text.c_str());
      return;
    }
    // Comes after the picture, which needs no window handle; the remaining kinds all act on the
    // modal window or its controls.
    if (modal == nullptr) return;
    // Control number 0 stands for whatever has the focus. PressKey posts the key, so it passes
    // through the modal loop, while the branch for a numbered control sends it straight to that
    // control.
    if (kind == 3 && id == 0) {
      // The key as the user presses it where the focus is: the modal loop takes the dialog's own
      // keys (Enter for the default button, Esc) first.
      PressKey(static_cast<int>(item));
      return;
    }
    HWND control = GetDlgItem(modal, id);
    constexpr UINT kButtonClick = 0x00F5;      // BM_CLICK
    constexpr UINT kComboSetSelection = 0x014E;  // CB_SETCURSEL
    constexpr WORD kComboSelectionChanged = 1;  // CBN_SELCHANGE
    if (kind == 3) {
      // The key as the control takes it with the focus.
      if (control == nullptr) return;
      SetFocus(control);
      SendMessage(control, WM_KEYDOWN, static_cast<WPARAM>(item), 0);
      SendMessage(control, WM_KEYUP, static_cast<WPARAM>(item), 0);
    } else if (kind == 0) {
      SetDlgItemText(modal, id, text.c_str());
    } else if (kind == 1) {
      // Without such a control the command goes to the window itself, as if a button with that
      // number had been pressed: "modal press 2" then sends WM_COMMAND with 2 in the low word.
      if (control != nullptr) SendMessage(control, kButtonClick, 0, 0);
      else SendMessage(modal, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    } else if (control != nullptr) {
      // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand;
      // otherwise the dialog would not react as it does to a user's choice. The item index counts
      // from 0.
      SendMessage(control, kComboSetSelection, static_cast<WPARAM>(item), 0);
      SendMessage(modal, WM_COMMAND, MAKEWPARAM(id, kComboSelectionChanged), reinterpret_cast<LPARAM>(control));
    }
  });
}

// The point is built for all commands but used by the mouse steps alone. Mouse and key steps
// mostly post messages, whose effects show when the caller pumps. An unknown command cannot arrive
// here, as ParseLine has refused it.
void RunStep(const Step& step) {
  POINT at{static_cast<LONG>(step.numbers[0]), static_cast<LONG>(step.numbers[1])};
  const std::string& c = step.command;
  if (c == "move") MoveMouse(at);
  else if (c == "click") Click(at);
  else if (c == "rclick") Click(at, VK_RBUTTON);
  else if (c == "dblclick") DoubleClick(at);
  else if (c == "press") PressButton(VK_LBUTTON, at);
  else if (c == "release") ReleaseButton(VK_LBUTTON, at);
  else if (c == "wheel") Wheel(at, static_cast<int>(step.numbers[2]));
  else if (c == "key") PressKey(static_cast<int>(step.numbers[0]));
  else if (c == "keydown") KeyDown(static_cast<int>(step.numbers[0]));
  else if (c == "keyup") KeyUp(static_cast<int>(step.numbers[0]));
  else if (c == "type") TypeText(step.text.c_str());
  else if (c == "answer") compat::modal::QueueAnswer(static_cast<int>(step.numbers[0]), step.text);
  else if (c == "modal") QueueModalAction(step);
  else if (c == "wait") Wait(static_cast<std::uint64_t>(step.numbers[0]));
  else if (c == "screenshot") SaveScreenPng(step.text.c_str());
  else if (c == "monitorshot") SaveMonitorPng(static_cast<int>(step.numbers[0]), step.text.c_str());
  else if (c == "quit") PostQuitMessage(static_cast<int>(step.numbers[0]));
}

// The messages a step caused, handled as the application's message loop handles a user's input:
// its PreTranslateMessage first (the frame's accelerators, dialog keys), then translated and
// dispatched. Without an application on this thread, as they come.
void PumpAsTheLoopDoes() {
  CWinApp* app = AfxGetApp();
  // An application object of another thread must not filter this thread's messages, so the thread
  // is compared as well.
  if (app == nullptr || app->m_nThreadID != GetCurrentThreadId()) {
    PumpPendingMessages();
    return;
  }
  // A true answer tells the pump that PreTranslateMessage has dealt with the message, as with an
  // accelerator key.
  PumpPendingMessages([app](MSG& msg) { return app->PreTranslateMessage(&msg) != FALSE; });
}

}  // namespace

// Parses everything before running anything, so an error in the last line leaves the windows
// untouched. A script without steps succeeds. error is written on failure alone and may be null,
// as afterEachStep may be empty.
bool RunScript(const std::string& utf8Text, std::string* error, const std::function<void()>& afterEachStep) {
  std::vector<Step> steps;
  std::istringstream lines(utf8Text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank lines and comments are counted too, so the number in an error matches the line in an
    // editor.
    ++number;
    // RunScriptFile reads in binary mode, so lines ended by CR LF still carry the CR, which would
    // otherwise become part of a text or a file name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // A # opens a comment only as the first character after blanks; later in a line it belongs to
    // the text.
    if (first == std::string::npos || line[first] == '#') continue;
    Step step;
    std::string reason;
    if (!ParseLine(line.substr(first), step, reason)) {
      if (error) *error = "line " + std::to_string(number) + ": \"" + step.command + "\" " + reason;
      return false;
    }
    steps.push_back(step);
  }
  // A modal window opened by a step runs inside the pump below, and the next step waits until it
  // ends. Its answer and modal steps must therefore stand before the step that opens it.
  for (const Step& step : steps) {
    RunStep(step);
    PumpAsTheLoopDoes();
    // Called after the pump, so the callback sees the windows as the step left them.
    if (afterEachStep) afterEachStep();
  }
  return true;
}

bool RunScriptFile(const char* utf8Path, std::string* error, const std::function<void()>& afterEachStep) {
  // A null path is opened as an empty name, which fails and is reported as "(none)".
  std::ifstream file(utf8Path ? utf8Path : "", std::ios::binary);
  if (!file) {
    if (error) *error = std::string("cannot read ") + (utf8Path ? utf8Path : "(none)");
    return false;
  }
  std::stringstream text;
  // An empty file puts nothing into text; RunScript then gets an empty string and returns true.
  text << file.rdbuf();
  return RunScript(text.str(), error, afterEachStep);
}

}  // namespace compat::input
