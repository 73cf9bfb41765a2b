// Screen metrics and monitors from the monitor layout setting.
#include "wnd_test_support.h"

namespace wndtest {
namespace {

// Checks metrics, monitor enumeration, layout parsing and centring against a monitor layout that a
// test chooses through the COMPAT_MONITORS variable or a list given to SetMonitorLayout. The
// layout outlives a test body, so TearDown gives back the empty list before the base fixture
// cleans up. The variable is not part of that cleanup: the test that sets it also unsets it. The
// parsing cases use a fixture of their own and call the parser directly.
class ScreenTest : public WindowTest {
 protected:
  void TearDown() override {
    compat::SetMonitorLayout({});
    WindowTest::TearDown();
  }
};

TEST_F(ScreenTest, DefaultIsOneFullHdMonitor) {
  // Both sources are emptied, because a COMPAT_MONITORS value inherited from the shell would
  // decide the metrics instead of the default.
  compat::SetMonitorLayout({});
  unsetenv("COMPAT_MONITORS");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYMENU), 0);
}

TEST_F(ScreenTest, TheSettingListsMonitors) {
  // An entry without an offset starts at 0,0. The second starts at x = 1920, so the virtual screen
  // is 1920 + 1280 = 3200 wide and as high as the taller monitor, 1080.
  setenv("COMPAT_MONITORS", "1920x1080;1280x1024+1920+0", 1);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920) << "the first monitor is the primary";
  std::vector<RECT> seen;
  // The callback has to be a plain function pointer, so the lambda captures nothing and the vector
  // travels through the LPARAM. Returning TRUE keeps the enumeration going to the next monitor.
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFOEX info{};
        info.cbSize = sizeof info;
        GetMonitorInfo(monitor, &info);
        reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcMonitor);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].left, 1920);
  EXPECT_EQ(seen[1].bottom, 1024);
  HMONITOR second = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
  MONITORINFOEX info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfo(second, &info));
  EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY2");
  EXPECT_EQ(info.dwFlags, 0u);
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
  // The point is right of both monitors; the second ends at 3200 and the first at 1920, so the
  // second is nearer.
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONEAREST), second);
  unsetenv("COMPAT_MONITORS");
}

struct LayoutCase {
  const char* text;
  bool valid;
  // Read only when valid is true; rejected texts carry 0 here.
  size_t monitors;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class LayoutTexts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTexts, Parse) {
  std::vector<RECT> monitors;
  EXPECT_EQ(compat::ParseMonitorLayout(GetParam().text, monitors), GetParam().valid);
  if (GetParam().valid) {
    EXPECT_EQ(monitors.size(), GetParam().monitors);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTexts,
                         ::testing::Values(LayoutCase{"1920x1080", true, 1}, LayoutCase{"800x600+-800+0;1024x768", true, 2},
                                           LayoutCase{" 1920x1080 ; ", true, 1}, LayoutCase{"", false, 0},
                                           LayoutCase{"1920", false, 0}, LayoutCase{"0x100", false, 0},
                                           LayoutCase{"100x100+5", false, 0}, LayoutCase{"100x100 junk", false, 0}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the index is used and not the text.
                           return "case" + std::to_string(info.index);
                         });

TEST_F(ScreenTest, ALayoutSetByTheProgramWins) {
  compat::SetMonitorLayout({RECT{0, 0, 1024, 768}, RECT{1024, 0, 2048, 768}});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{1100, 10, 1200, 100});
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  EXPECT_EQ(info.rcMonitor.left, 1024);
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work.right, 1024);
}

// A window centred on another stays on that one's monitor: the part of it on the monitor it covers
// most, the first on a tie, never across the seam.
TEST_F(ScreenTest, CentringKeepsAWindowOnTheMonitorOfTheOther) {
  compat::SetMonitorLayout({RECT{0, 0, 1024, 768}, RECT{1024, 0, 2048, 768}});
  struct Case {
    RECT other;
    RECT expected;  // of a 200 x 100 window
  } cases[] = {
      {{0, 0, 2048, 768}, {412, 334, 612, 434}},       // both monitors alike: the first
      {{900, 100, 2000, 500}, {1412, 250, 1612, 350}},  // mostly on the second
      {{100, 100, 500, 300}, {200, 150, 400, 250}},     // on one: centred on it as before
  };
  // Second row: 900..2000 covers 124 columns of the first monitor and 976 of the second. The part
  // on the second, 1024..2000, has its middle at 1512, so a window 200 wide starts at 1412.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other.left);
    HWND other = CreateRecorder(WS_POPUP | WS_VISIBLE, c.other);
    CWnd* centred = new CWnd;
    HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, other);
    centred->Attach(window);
    centred->CenterWindow();
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed.left, c.expected.left);
    EXPECT_EQ(placed.top, c.expected.top);
    // Detaching first leaves the handle to DestroyWindow below; an MFC CWnd deleted while attached
    // destroys the window itself.
    centred->Detach();
    delete centred;
    DestroyWindow(window);
    DestroyWindow(other);
  }
}

}  // namespace
}  // namespace wndtest
