// The keyboard's terms without a server, and how the display setting is taken.
#include <X11/keysym.h>

#include <cstdlib>

#include "RunProgram.h"
#include "compat/wnd/display.h"
#include "compat/wnd/input_driver.h"
#include "compat/x11/keys.h"
#include "x11_test_support.h"

namespace x11test {
namespace {

// Checks how keysyms and typed text are translated, how a key press and its text become WM_KEYDOWN
// and WM_CHAR, and how environment variables decide the way a probe program starts. The
// translation tests run plain tables through one function each. The MarkedKeys tests feed the
// input driver directly, pump the queue, then read the result from the shared Recorder. The
// DisplaySetting cases start a separate process, which takes its environment from variables set
// just before the run and removed straight after it.
struct KeyCase {
  unsigned long keysym;
  int virtualKey;
};

TEST(Keys, KeysymsBecomeVirtualKeys) {
  // Symbols that share a key share a code: semicolon and colon both expect VK_OEM_1. A shifted
  // digit gives its digit, so XK_exclam expects '1'. Zero stands for no virtual key.
  const KeyCase cases[] = {
      {XK_a, 'A'},          {XK_Z, 'Z'},           {XK_0, '0'},         {XK_9, '9'},
      {XK_F1, VK_F1},       {XK_F12, VK_F12},      {XK_F24, VK_F24},    {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB},
      {XK_ISO_Left_Tab, VK_TAB}, {XK_Left, VK_LEFT}, {XK_Page_Down, VK_NEXT}, {XK_Home, VK_HOME},
      {XK_Delete, VK_DELETE}, {XK_Insert, VK_INSERT}, {XK_KP_0, VK_NUMPAD0}, {XK_KP_9, VK_NUMPAD9},
      {XK_KP_Left, VK_LEFT}, {XK_KP_Add, VK_ADD},   {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
      {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
      {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK}, {XK_Super_L, VK_LWIN}, {XK_space, VK_SPACE},
      {XK_semicolon, VK_OEM_1}, {XK_colon, VK_OEM_1}, {XK_equal, VK_OEM_PLUS}, {XK_comma, VK_OEM_COMMA},
      {XK_minus, VK_OEM_MINUS}, {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2}, {XK_question, VK_OEM_2},
      {XK_grave, VK_OEM_3}, {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5}, {XK_bracketright, VK_OEM_6},
      {XK_apostrophe, VK_OEM_7}, {XK_exclam, '1'}, {XK_parenright, '0'},
      // Text alone: a Chinese character or an unknown keysym has no key of its own.
      {0x1004E2D, 0},       {XK_VoidSymbol, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(compat::x11::VirtualKeyFromKeysym(c.keysym), c.virtualKey) << std::hex << "keysym 0x" << c.keysym;
  }
}

struct TextCase {
  const char* name;
  std::string utf8;  // narrow literals are GBK here: the UTF-8 is spelled out
  std::string gbk;
};

TEST(Keys, TypedTextBecomesGbkAndWhatHasNoGbkFormIsDropped) {
  // Only the part without a GBK form goes: the four emoji bytes vanish between a and b, and the
  // lone lead byte C3 is dropped while the x before it stays. Delete gives no text although other
  // control characters pass.
  const TextCase cases[] = {
      {"chineseAndLatin", "\xE4\xB8\xAD\xE6\x96\x87" "abc", "\xD6\xD0\xCE\xC4" "abc"},
      {"controlCharacters", "\r\t\x1B\x13", "\r\t\x1B\x13"},
      {"emojiDropped", "a\xF0\x9F\x98\x80" "b", "ab"},
      {"thaiDropped", "\xE0\xB8\x81\xE4\xB8\xAD", "\xD6\xD0"},
      {"deleteIsAKey", "\x7F", ""},
      {"malformedDropped", "x\xC3", "x"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(compat::x11::TypedTextToGbk(c.utf8), c.gbk) << c.name;
}

class MarkedKeys : public ::testing::Test {
 protected:
  // The window goes first, so that the messages of its destruction are cleared too and do not
  // reach the next test.
  void TearDown() override {
    DestroyWindow(m_window);
    compat::PumpPendingMessages();
    Recorder::Instance().Clear();
    compat::input::Reset();
  }
  HWND m_window = nullptr;
};

TEST_F(MarkedKeys, AKeyWhoseTextFollowsGetsNoSecondCharacter) {
  m_window = CreateRecorder(RECT{0, 0, 100, 100}, RGB(255, 255, 255));
  // Keyboard messages go to the focus window; without this the Recorder would see none for
  // m_window.
  SetFocus(m_window);
  compat::PumpPendingMessages();
  struct {
    bool textFollows;
    std::vector<WPARAM> characters;
  } cases[] = {{false, {'a'}}, {true, {0xD6, 0xD0}}};
  for (const auto& c : cases) {
    Recorder::Instance().Clear();
    compat::input::DeviceKeyDown('A', false, c.textFollows);
    if (c.textFollows) compat::input::TypeText("\xD6\xD0");
    compat::input::KeyUp('A');
    compat::PumpPendingMessages();
    std::vector<WPARAM> got;
    for (const Received& r : Recorder::Instance().Of(m_window, WM_CHAR)) got.push_back(r.wParam);
    EXPECT_EQ(got, c.characters) << "text follows: " << c.textFollows;
  }
}

TEST_F(MarkedKeys, ARepeatedKeySaysItWasDown) {
  m_window = CreateRecorder(RECT{0, 0, 100, 100}, RGB(255, 255, 255));
  SetFocus(m_window);
  compat::PumpPendingMessages();
  Recorder::Instance().Clear();
  compat::input::DeviceKeyDown(VK_DOWN, false, false);
  compat::input::DeviceKeyDown(VK_DOWN, true, false);
  compat::input::KeyUp(VK_DOWN);
  compat::PumpPendingMessages();
  auto downs = Recorder::Instance().Of(m_window, WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 2u);
  // Bit 30 of lParam holds the previous key state: clear for the first press, set for the second,
  // which comes with no release between.
  EXPECT_EQ(downs[0].lParam & 0x40000000, 0);
  EXPECT_NE(downs[1].lParam & 0x40000000, 0);
}

struct SettingCase {
  const char* name;
  const char* setting;
  const char* display;  // null: unset
  int exitCode;
  std::vector<std::string> output;  // parts of what the program writes
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

class DisplaySetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(DisplaySetting, DecidesHowTheProgramStarts) {
  const SettingCase& c = GetParam();
  setenv("COMPAT_DISPLAY", c.setting, 1);
  if (c.display) {
    setenv("DISPLAY", c.display, 1);
  } else {
    // The test run may have a DISPLAY of its own, which the probe would inherit.
    unsetenv("DISPLAY");
  }
  ToolRun run = RunProgram(X11_PROBE_PATH, {});
  unsetenv("COMPAT_DISPLAY");
  unsetenv("DISPLAY");
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
  for (const std::string& part : c.output) EXPECT_NE(run.out.find(part), std::string::npos) << part << " in " << run.out;
}

// An unreachable display makes auto go headless but is an error for x11: with :4093 the first
// expects exit code 0 and the second 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySetting,
    ::testing::Values(
        SettingCase{"headlessByDefault", "", nullptr, 0, {"presenting=0"}},
        SettingCase{"autoWithoutDisplay", "auto", nullptr, 0, {"presenting=0"}},
        SettingCase{"autoWithADeadServer", "auto", ":4093", 0, {"going on headless", "presenting=0"}},
        SettingCase{"x11WithADeadServer", "x11", ":4093", 1, {"cannot show the screen on X display :4093"}},
        SettingCase{"x11WithoutDisplay", "x11", nullptr, 1, {"DISPLAY is not set"}},
        SettingCase{"unknownSetting", "wayland", nullptr, 1, {"COMPAT_DISPLAY must be"}}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11test
