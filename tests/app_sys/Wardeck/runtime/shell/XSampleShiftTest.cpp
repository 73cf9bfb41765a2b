// A dispatcher's shift on the sample station as shipped, on the runtime shown on an X server of its
// own with the user's real input, on two monitors: every role the sample ships opens the station's
// displays on both monitors and 主页 brings the first back; the print preview shows the whole
// display as the printed pages hold it; 序列遥控's box comes up beside the right click that chose it,
// and the first double click on a device puts it in the sequence; the device window's manual-set
// dialog goes with the window; 注销 asked on the second monitor locks there; a train's property pop-up
// opens beside the train with its close button.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "XRuntimeFixture.h"
#include "x_client.h"

namespace sample_shift {

using namespace screenkeys;

// The sample's displays fill each monitor from its corner at their natural scale (measured on the
// pictures of scripts/demo): the main diagram's buttons along its bottom, the auxiliary supply's
// station transformer, a point of the main diagram's background far from every object.
constexpr POINT kMeasurementsButton{855, 777};   // 测量 on the main diagram
constexpr POINT kAuxiliaryButton{1243, 777};     // 所用电 on the main diagram
constexpr POINT kIncomingBreaker{200, 220};      // 1#进线 (DEV0001, YX0001: a supervised remote control)
constexpr POINT kStationTransformer{300, 260};   // 所用变 on the auxiliary supply (DEV0006, YX0015)
constexpr POINT kBackground{1500, 950};
// The left edge of 所用变's outline: drawn in the file's green until the display's first values come
// in, then in the grey of the open position the sample holds.
constexpr POINT kStationTransformerEdge{288, 260};
constexpr COLORREF kOpenPosition = RGB(128, 128, 128);
// The train display: markers drawn on their green, the row through them above their numbers.
bool TrainGreen(COLORREF c) { return GetGValue(c) > 200 && GetRValue(c) < 80 && GetBValue(c) < 80; }
constexpr int kTrainRow = 385;

// The background menu's keys (普通右键菜单 of the sample: 登录, 注销, 事故返演, 启动追忆, 打印, 数据维护,
// 厂站操作, 调度操作, 视图, 退出系统; 调度操作's ninth row is 序列遥控, 视图's fifteenth 主页).
const std::vector<std::string> kLogout = {"Down", "Down", "Return"};
const std::vector<std::string> kPrintPreview = {"Down", "Down", "Down", "Down", "Down", "Right", "Down", "Return"};
const std::vector<std::string> kSequenceControl = {"Up",   "Up",   "Up",   "Right", "Down", "Down", "Down",
                                                   "Down", "Down", "Down", "Down",  "Down", "Return"};
const std::vector<std::string> kHome = {"Up", "Up", "Right", "Up", "Up", "Up", "Up", "Return"};

constexpr int kHeight = 1080;
// Pictures are compared on every third pixel of every third row: what is told apart is far larger.
constexpr int kStride = 3;

// One monitor of the X server's screen, its pixels read by x counted from the left of that monitor.
class Picture {
 public:
  bool Read(x11test::XClient& client, int monitor) {
    const int left = monitor * kScreenWidth;
    return client.ReadArea(RECT{left, 0, left + kScreenWidth, kHeight}, pixels_);
  }
  bool Empty() const { return pixels_.empty(); }
  COLORREF At(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= kScreenWidth || y >= kHeight) return COLORREF(0xFFFFFFFF);
    const std::uint32_t rgb = pixels_[static_cast<std::size_t>(y) * kScreenWidth + x];
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }

 private:
  std::vector<std::uint32_t> pixels_;
};

// What on the main diagram changes by itself: its clock every second, and the two breakers whose
// unacknowledged change blinks (2#进线 and the feeder's breaker).
constexpr RECT kChangingByThemselves[] = {{1300, 20, 1560, 60}, {415, 195, 475, 245}, {305, 420, 360, 470}};

// The rectangle of the sampled pixels that differ between two pictures of a monitor, what changes
// by itself left out.
CRect Changed(const Picture& a, const Picture& b) {
  CRect area(0, 0, 0, 0);
  if (a.Empty() || b.Empty()) return CRect(0, 0, kScreenWidth, kHeight);
  const auto changing = [](int x, int y) {
    for (const RECT& r : kChangingByThemselves) {
      if (CRect(r).PtInRect(CPoint(x, y))) return true;
    }
    return false;
  };
  for (int y = 0; y < kHeight; y += kStride) {
    for (int x = 0; x < kScreenWidth; x += kStride) {
      if (a.At(x, y) == b.At(x, y) || changing(x, y)) continue;
      if (area.IsRectEmpty()) area = CRect(x, y, x + 1, y + 1);
      area.UnionRect(&area, CRect(x, y, x + 1, y + 1));
    }
  }
  return area;
}

bool Big(const CRect& r) { return r.Width() * r.Height() > 20000; }

// Sampled pixels of the monitor's main display area (0,135-1180,985) in a colour, neither black
// nor grey: what a station display draws, and neither an empty view nor the bare X server's
// black-and-white root.
int Drawn(const Picture& shot) {
  if (shot.Empty()) return 0;
  int count = 0;
  for (int y = 135; y < 985; y += kStride) {
    for (int x = 0; x < 1180; x += kStride) {
      const COLORREF c = shot.At(x, y);
      count += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
    }
  }
  return count;
}

class XSampleShift : public XRuntimeTest {
 protected:
  // The sample's displays as shipped, an operator of each role the sample ships (the root has the
  // dispatcher; the others are made here), and no idle lock during a test.
  bool PrepareRoot() override {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::copy(RuntimeRoot::Sample("graph"), root_.Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) return false;
    for (const auto& [user, role, password] : {std::array<const char*, 3>{"instructor", u8"教员", "jy-Pass2\n"},
                                               std::array<const char*, 3>{"maintainer", u8"维护员", "mt-Pass3\n"}}) {
      if (RunInRoot("kvuser", {"user", "add", user, role}, password).exitCode != 0) return false;
    }
    return WritePrivateProfileString("全局定义", "空闲锁定时间", "0", root_.IniPath().c_str()) != FALSE;
  }
  // A tool of the build run in this test's root.
  ToolRun RunInRoot(const std::string& tool, const std::vector<std::string>& args, const std::string& input = "") {
    const char* old = std::getenv("KVROOT");
    const std::string saved = old != nullptr ? old : "";
    setenv("KVROOT", root_.Path().c_str(), 1);
    const ToolRun run = RunProgram(RuntimeRoot::Program(tool), args, input);
    if (old != nullptr) setenv("KVROOT", saved.c_str(), 1);
    else unsetenv("KVROOT");
    return run;
  }
  void TearDown() override {
    client_.reset();
    XRuntimeTest::TearDown();
  }

  static std::string At(int monitor, POINT p) { return std::to_string(monitor * kScreenWidth + p.x); }
  static bool Click(int monitor, POINT p, const char* button, int times = 1) {
    return x11test::Xdotool({"mousemove", At(monitor, p), std::to_string(p.y), "click", "--repeat",
                             std::to_string(times), "--delay", "80", button});
  }
  static bool Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"key", "--delay", "60"};
    args.insert(args.end(), keys.begin(), keys.end());
    return x11test::Xdotool(args);
  }

  Picture Shot(int monitor) {
    if (client_ == nullptr) client_ = std::make_unique<x11test::XClient>(server_->Display());
    Picture shot;
    for (int tries = 0; tries < 20 && !shot.Read(*client_, monitor); ++tries) {
    }
    return shot;
  }

  // Waits until what changed on the monitor since `before` is what `wanted` asks, the same in two
  // pictures running: true with the changed area, false when the bound passed.
  bool WaitChange(const Picture& before, int monitor, const std::function<bool(const CRect&)>& wanted,
                  CRect* area = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
    CRect last(0, 0, 0, 0);
    bool seen = false;
    while (std::chrono::steady_clock::now() < deadline && runtime_->Running()) {
      // A picture the server did not give is no answer either way.
      const Picture shot = Shot(monitor);
      if (shot.Empty()) continue;
      const CRect now = Changed(before, shot);
      if (wanted(now) && seen && now == last) {
        if (area != nullptr) *area = now;
        return true;
      }
      seen = wanted(now);
      last = now;
    }
    return false;
  }
  // A picture of the monitor once it holds still: two pictures running alike (what changes by itself
  // left out), so that what is compared with it later is no display or window still being drawn.
  Picture Still(int monitor) {
    Picture last;
    Picture now;
    WaitUntil([&] {
      now = Shot(monitor);
      const bool still = !last.Empty() && !now.Empty() && Changed(last, now).IsRectEmpty();
      last = now;
      return still;
    });
    return now;
  }
  bool WaitDrawn(int monitor) {
    return WaitUntil([&] { return Drawn(Still(monitor)) > 200; });
  }

  // A right click and the menu's keys; the menu is waited for before its keys.
  void Menu(int monitor, POINT at, const std::vector<std::string>& keys) {
    const Picture before = Still(monitor);
    ASSERT_TRUE(Click(monitor, at, "3"));
    ASSERT_TRUE(WaitChange(before, monitor, [](const CRect& r) { return r.Width() * r.Height() > 5000; }))
        << "no menu";
    ASSERT_TRUE(Keys(keys));
  }

  // A box that came up lies beside the click at `at`: within a hand's breadth of it, not over it.
  static void ExpectBeside(const CRect& box, POINT at, const std::string& what) {
    CRect near(at.x - 60, at.y - 60, at.x + 60, at.y + 60), overlap;
    EXPECT_TRUE(overlap.IntersectRect(&box, &near) && !box.PtInRect(at))
        << what << ": " << box.left << "," << box.top << " " << box.right << "," << box.bottom << " for the click at "
        << at.x << "," << at.y;
  }

  std::unique_ptr<x11test::XClient> client_;
};

TEST_F(XSampleShift, EveryShippedRoleOpensTheStationOnBothMonitorsAndHomeBringsItBack) {
  const struct {
    const char* role;
    const char* user;
    const char* password;
  } operators[] = {
      {u8"调度员", "dispatcher", "dp-Pass1"},
      {u8"教员", "instructor", "jy-Pass2"},
      {u8"维护员", "maintainer", "mt-Pass3"},
  };
  for (const auto& op : operators) {
    SCOPED_TRACE(op.role);
    StartRuntime(op.user, op.password);
    EXPECT_TRUE(WaitDrawn(0)) << "the first monitor shows one colour";
    EXPECT_TRUE(WaitDrawn(1)) << "the second monitor shows one colour";
    // Home after another display brings the first back.
    const Picture home = Still(0);
    ASSERT_TRUE(Click(0, kMeasurementsButton, "1"));
    ASSERT_TRUE(WaitChange(home, 0, Big)) << "测量 opened nothing";
    Menu(0, kBackground, kHome);
    EXPECT_TRUE(WaitChange(home, 0, [](const CRect& r) { return !Big(r); })) << "主页 did not bring the home display back";
    runtime_.reset();
  }
}

TEST_F(XSampleShift, LogoutOnTheSecondMonitorLocksThere) {
  StartRuntime();
  ASSERT_TRUE(WaitDrawn(0) && WaitDrawn(1)) << runtime_->Output();
  const Picture first = Still(0), second = Still(1);
  Menu(1, kBackground, kLogout);
  CRect lock;
  ASSERT_TRUE(WaitChange(second, 1, Big, &lock)) << "no lock box on the second monitor";
  ExpectBeside(lock, kBackground, "the lock box");
  EXPECT_FALSE(Big(Changed(first, Shot(0)))) << "something came up on the first monitor";
}

TEST_F(XSampleShift, SequenceControlOpensBesideTheClickAndTakesTheFirstDoubleClickedDevice) {
  StartRuntime();
  ASSERT_TRUE(WaitDrawn(0) && WaitDrawn(1)) << runtime_->Output();
  const Picture before = Still(0), other = Still(1);
  Menu(0, kBackground, kSequenceControl);
  CRect box;
  ASSERT_TRUE(WaitChange(before, 0, Big, &box)) << "no sequence box";
  ExpectBeside(box, kBackground, "序列遥控");
  EXPECT_FALSE(Big(Changed(other, Shot(1)))) << "something came up on the other monitor";
  EXPECT_FALSE(box.PtInRect(kIncomingBreaker)) << "the box covers the devices";

  // The first double click on 1#进线 lists it in the box and opens nothing else (no log-in, no device
  // window): only the box's part of the monitor changes.
  const Picture listed = Still(0);
  ASSERT_TRUE(Click(0, kIncomingBreaker, "1", 2));
  CRect added;
  ASSERT_TRUE(WaitChange(listed, 0, [](const CRect& r) { return !r.IsRectEmpty(); }, &added))
      << "the double click changed nothing";
  CRect inBox;
  EXPECT_TRUE(inBox.IntersectRect(&added, &box) && inBox == added)
      << "more than the box changed: " << added.left << "," << added.top << " " << added.right << "," << added.bottom;
}

TEST_F(XSampleShift, ClosingTheDeviceWindowTakesItsManualSetDialog) {
  StartRuntime();
  ASSERT_TRUE(WaitDrawn(0)) << runtime_->Output();
  const Picture main = Still(0);
  ASSERT_TRUE(Click(0, kAuxiliaryButton, "1"));
  ASSERT_TRUE(WaitChange(main, 0, Big)) << "所用电 opened nothing";
  // What is compared with holds the display's values, not what it draws before they come in.
  ASSERT_TRUE(WaitUntil([&] { return Shot(0).At(kStationTransformerEdge.x, kStationTransformerEdge.y) == kOpenPosition; }))
      << "所用变 never showed its position";
  const Picture before = Still(0);
  // 所用变's device window, on its status page, found once it is drawn whole.
  ASSERT_TRUE(Click(0, kStationTransformer, "1"));
  ASSERT_TRUE(WaitChange(before, 0, Big)) << "no device window";
  const Picture withDevice = Still(0);
  const CRect device = Changed(before, withDevice);
  // 设备控制, the dispatcher being logged in: the manual-set dialog over the window's pages.
  ASSERT_TRUE(Click(0, POINT{device.left + 60, device.top + 38}, "1"));
  ASSERT_TRUE(WaitChange(withDevice, 0, Big)) << "no manual-set dialog for the control tab";
  // × on the device window: the window and its dialog go.
  ASSERT_TRUE(Click(0, POINT{device.right - 15, device.top + 11}, "1"));
  EXPECT_TRUE(WaitChange(before, 0, [](const CRect& r) { return r.Width() * r.Height() < 2000; }))
      << "something stayed on screen after the device window closed";
}

// The preview of the main diagram: its pages lie side by side on the preview's grey, each holding
// the slice of the display the printed page holds, scaled to the page as shown. Every part of the
// display that is one colour over a few pixels shows in that colour at its place on its page.
TEST_F(XSampleShift, PrintPreviewShowsTheWholeDisplayAsThePagesHoldIt) {
  StartRuntime();
  ASSERT_TRUE(WaitDrawn(0)) << runtime_->Output();
  const Picture display = Still(0);
  Menu(0, kBackground, kPrintPreview);
  // The print dialog, accepted as it comes.
  ASSERT_TRUE(WaitChange(display, 0, Big)) << "no print dialog";
  ASSERT_TRUE(Keys({"Return"}));
  const COLORREF grey = ::GetSysColor(COLOR_APPWORKSPACE);
  // The pages: runs of the row through the preview's middle that are not its grey.
  struct Page {
    int left, right, top;
  };
  // A page's run holds its outline (1 pixel) and its shadow (3 pixels on the right).
  const auto findPages = [&](const Picture& shot) {
    std::vector<Page> found;
    const int row = kHeight / 2;
    for (int x = 0; x < kScreenWidth;) {
      if (shot.At(x, row) == grey) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < kScreenWidth && shot.At(x, row) != grey) ++x;
      if (x - start > 100) found.push_back({start + 1, x - 4, 0});
    }
    return found;
  };
  // The printed page is A4 at 300 dpi, mapped 96 display pixels to the inch: 793 display pixels
  // a page wide, as wide as the page shown; the main diagram fills the monitor's width.
  constexpr double kPageUnits = 2480.0 * 96.0 / 300.0;
  const int sliceWidth = 793;
  const std::size_t pageCount = (kScreenWidth + sliceWidth - 1) / sliceWidth;
  std::vector<Page> pages;
  Picture preview, last;
  // The pages are drawn one after another: the preview is read once it stays the same.
  EXPECT_TRUE(WaitUntil([&] {
    last = preview;
    preview = Shot(0);
    pages = findPages(preview);
    return pages.size() >= pageCount && !last.Empty() && Changed(last, preview).IsRectEmpty();
  })) << "the preview shows " << pages.size() << " pages, not " << pageCount;
  ASSERT_FALSE(pages.empty()) << "no preview pages";
  for (Page& page : pages) {
    // Up from the middle row to the grey above the page, over its outline.
    const int middle = (page.left + page.right) / 2;
    int top = kHeight / 2;
    while (top > 0 && preview.At(middle, top - 1) != grey) --top;
    page.top = top + 1;
  }
  int compared = 0, same = 0;
  std::vector<int> perPage(pages.size(), 0);
  for (int y = 8; y < kHeight - 8; y += 6) {
    for (int x = 8; x < kScreenWidth - 8; x += 6) {
      const COLORREF colour = display.At(x, y);
      if (colour == RGB(0, 0, 0)) continue;
      bool uniform = true;
      for (int dy = -6; dy <= 6 && uniform; dy += 2) {
        for (int dx = -6; dx <= 6 && uniform; dx += 2) uniform = display.At(x + dx, y + dy) == colour;
      }
      if (!uniform) continue;
      const std::size_t n = static_cast<std::size_t>(x / sliceWidth);
      if (n >= pages.size()) continue;
      const Page& page = pages[n];
      const double scale = (page.right - page.left) / kPageUnits;
      const int px = page.left + static_cast<int>((x - static_cast<int>(n) * sliceWidth) * scale + 0.5);
      const int py = page.top + static_cast<int>(y * scale + 0.5);
      const COLORREF shown = preview.At(px, py);
      ++compared;
      ++perPage[n];
      const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
      same += near(GetRValue(shown), GetRValue(colour)) && near(GetGValue(shown), GetGValue(colour)) &&
              near(GetBValue(shown), GetBValue(colour));
    }
  }
  ASSERT_GT(compared, 50) << "too little of the display is one colour to compare";
  EXPECT_GE(same * 10, compared * 9) << same << " of " << compared << " places show the display's colour";
  EXPECT_GT(perPage[0], 0);
  EXPECT_GT(perPage[1], 0) << "nothing of the second page's slice was compared";
}

TEST_F(XSampleShift, ATrainsPopupOpensBesideTheTrainWithItsCloseButton) {
  // Three trains written once into "ats", the train display on the first monitor.
  const ToolRun trains = RunInRoot("livesim", {"--trains", "3", "--ticks", "1"});
  ASSERT_EQ(trains.exitCode, 0) << trains.out;
  const std::string ini = root_.IniPath();
  ASSERT_TRUE(WritePrivateProfileString("调度员_屏1_初始画面", "画面个数", "1", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("调度员_屏1_初始画面", "画面1", "TRAINS", ini.c_str()));
  StartRuntime();
  // The first train marker along the row.
  CRect marker(0, 0, 0, 0);
  ASSERT_TRUE(WaitUntil([&] {
    const Picture shot = Shot(0);
    for (int x = 0; x < kScreenWidth; ++x) {
      if (!TrainGreen(shot.At(x, kTrainRow))) continue;
      int right = x;
      while (right < kScreenWidth && TrainGreen(shot.At(right, kTrainRow))) ++right;
      if (right - x < 80) {
        x = right;
        continue;
      }
      const int middle = (x + right) / 2;
      int top = kTrainRow, bottom = kTrainRow;
      while (top > 0 && shot.At(middle, top - 1) != RGB(0, 0, 0)) --top;
      while (bottom < kHeight && shot.At(middle, bottom) != RGB(0, 0, 0)) ++bottom;
      marker = CRect(x, top, right, bottom);
      return true;
    }
    return false;
  })) << "no train on the train display";
  const Picture before = Still(0), other = Still(1);
  const POINT onTrain{marker.CenterPoint().x, kTrainRow};
  ASSERT_TRUE(Click(0, onTrain, "1"));
  ASSERT_TRUE(x11test::Xdotool({"mousemove", "10", "1070"}));
  CRect popup;
  ASSERT_TRUE(WaitChange(before, 0, Big, &popup)) << "no train pop-up";
  EXPECT_FALSE(popup.PtInRect(onTrain)) << "the pop-up covers the train";
  EXPECT_NEAR(popup.left, marker.right, 30) << "the pop-up is not beside the train";
  EXPECT_NEAR(popup.top, marker.top, 30) << "the pop-up is not at the train's height";
  EXPECT_FALSE(Big(Changed(other, Shot(1)))) << "the pop-up reached the other monitor";
  // Its close button, drawn in the caption's right corner, closes it.
  const int strip = ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
  const CRect close(popup.right - ::GetSystemMetrics(SM_CXFRAME) - 24, popup.top + (strip - 24) / 2,
                    popup.right - ::GetSystemMetrics(SM_CXFRAME), popup.top + (strip - 24) / 2 + 24);
  const Picture shown = Shot(0);
  int face = 0;
  for (int y = close.top; y < close.bottom; ++y) {
    for (int x = close.left; x < close.right; ++x) face += shown.At(x, y) == ::GetSysColor(COLOR_BTNFACE);
  }
  EXPECT_GT(face, 50) << "no close button in the pop-up's caption";
  ASSERT_TRUE(Click(0, close.CenterPoint(), "1"));
  EXPECT_TRUE(WaitChange(before, 0, [](const CRect& r) { return !Big(r); })) << "the close button left the pop-up open";
}

}  // namespace sample_shift
