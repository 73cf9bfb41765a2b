// The dispatcher's paths through the background menu on the runtime shown on an X server of its own,
// with the user's real input (the menus walked by their keys), on each monitor: a left click on 2#
// incoming whose log-in is cancelled leaves nothing open, and one whose log-in is accepted opens the
// device window beside it; its menu's queries open the device window on its status page unasked; back and forward walk the displays shown once each, saying so at the
// ends beside the right click that asked; 事故返演, 启动追忆 and 登录 come up beside the right click
// that opened the menu, whichever object was clicked before or lies under it, and the recall's
// date takes typed digits; the navigator opened near a monitor's right edge lies on that monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClickPictures.h"
#include "XRuntimeFixture.h"
#include "x_client.h"
#include "graph/HotLink.h"

namespace operator_paths {

using namespace screenkeys;
using clickpictures::Area;
using clickpictures::OnMonitor;
using clickpictures::Placed;

// A dark panel under everything, as a station display's frame: a right click on it is a click on
// the display's background.
constexpr Placed kPanel{{20, 20, 1160, 830}, RGB(30, 30, 60)};
// The box that tells which of S0 and S1 is shown is kScreenBox of the monitor.
constexpr RECT kScreenMark{100, 600, 300, 700};
// A box whose hot link opens S2: the display's key to it, clicked twice in the history.
constexpr Placed kLink{{1000, 600, 1100, 680}, RGB(0, 200, 200)};
// 2# incoming (DEV0002, YX0003), controlled as a point: a left click asks the log-in first.
constexpr Placed kBreaker{{100, 100, 140, 140}, RGB(200, 0, 200)};
// A plain box far from the background's click: clicked before it, it must not draw a box to it.
constexpr Placed kFarBox{{1050, 60, 1120, 120}, RGB(250, 120, 120)};

// Monitor-local screen points: the background click on the panel, and one on the view beside the
// display window.
constexpr POINT kBackground{600, 585};
constexpr POINT kBesideDisplay{1700, 300};

bool WriteOperatorDisplay(const RuntimeRoot& root, int monitor) {
  return WriteBoxDisplay(
      root, "S" + std::to_string(monitor),
      {{Area(kPanel.rect), kPanel.box},
       {Area(kScreenMark), kScreenBox[monitor]},
       {Area(kBreaker.rect), kBreaker.box},
       {Area(kFarBox.rect), kFarBox.box}},
      [](CVGGraph& graph) {
        auto* link = new CRectObj(Area(kLink.rect));
        link->GetBrushStyle().m_color = kLink.box;
        link->GetBrushStyle().m_hollowFlag = 0;
        link->GetLineStyle() = CLineStyle(PS_SOLID, kLink.box, 1);
        link->SetDispMode(1);
        return graph.AddAObject(clickpictures::Breaker(kBreaker.rect, "DEV0002", "YX0003", 1)) == 1 &&
               graph.AddAObject(link) == 1 && graph.AddHotLink(link, 1, "S2", "") != 0;
      });
}

POINT Middle(const Placed& object) {
  const RECT r = OnMonitor(object);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// One monitor of the X server's screen, its pixels read by x counted from the left of both monitors.
class Picture {
 public:
  bool Read(x11test::XClient& client, int monitor) {
    left_ = monitor * kScreenWidth;
    return client.ReadArea(RECT{left_, 0, left_ + kScreenWidth, kHeight}, pixels_);
  }
  int Height() const { return pixels_.empty() ? 0 : kHeight; }
  COLORREF At(int x, int y) const {
    const std::uint32_t rgb = pixels_[static_cast<std::size_t>(y) * kScreenWidth + (x - left_)];
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }

 private:
  static constexpr int kHeight = 1080;
  std::vector<std::uint32_t> pixels_;
  int left_ = 0;
};

// Pictures are compared and counted on every third pixel of every third row: the boxes, menus and
// tips told apart are far larger.
constexpr int kStride = 3;

// The keys of the background menu (普通右键菜单 of the sample: 登录, 注销, 事故返演, 启动追忆, 打印, 数据维护,
// 厂站操作, 调度操作, 视图, 退出系统) and of its 视图 part (主页, 上幅图, 下幅图, 原始比例 last; 导航窗口 the tenth).
const std::vector<std::string> kLogin = {"Down", "Return"};
const std::vector<std::string> kAccidentReplay = {"Down", "Down", "Down", "Return"};
const std::vector<std::string> kStartRecall = {"Down", "Down", "Down", "Down", "Return"};
const std::vector<std::string> kBack = {"Up", "Up", "Right", "Up", "Up", "Up", "Return"};
const std::vector<std::string> kForward = {"Up", "Up", "Right", "Up", "Up", "Return"};
const std::vector<std::string> kNavigator = {"Up", "Up", "Right", "Down", "Down", "Down", "Down", "Down",
                                             "Down", "Down", "Down", "Down", "Return"};

class XOperatorPathsTest : public XRuntimeTest {
 protected:
  static std::string At(int monitor, POINT p) { return std::to_string(monitor * kScreenWidth + p.x); }

  static bool Click(int monitor, POINT p, const char* button) {
    return x11test::Xdotool({"mousemove", At(monitor, p), std::to_string(p.y), "click", button});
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
  void TearDown() override {
    client_.reset();
    XRuntimeTest::TearDown();
  }
  std::unique_ptr<x11test::XClient> client_;

  // The pixels of a monitor (or of a part of it) that differ between two pictures, in the monitor's
  // coordinates; the breaker's symbol, which blinks while its point's change is not acknowledged,
  // left out.
  static CRect Changed(const Picture& a, const Picture& b, int monitor, CRect within = CRect(0, 0, kScreenWidth, 1080)) {
    CRect area(0, 0, 0, 0);
    if (a.Height() != b.Height()) return CRect(0, 0, 1, 1);
    CRect blinking(OnMonitor(kBreaker));
    blinking.InflateRect(6, 6);
    within.left -= within.left % kStride;
    within.top -= within.top % kStride;
    for (int y = within.top; y < std::min<int>(within.bottom, a.Height()); y += kStride) {
      for (int x = within.left; x < std::min<int>(within.right, kScreenWidth); x += kStride) {
        if (a.At(monitor * kScreenWidth + x, y) == b.At(monitor * kScreenWidth + x, y)) continue;
        if (blinking.PtInRect(CPoint(x, y))) continue;
        if (area.IsRectEmpty()) area = CRect(x, y, x + 1, y + 1);
        area.left = std::min<LONG>(area.left, x);
        area.top = std::min<LONG>(area.top, y);
        area.right = std::max<LONG>(area.right, x + 1);
        area.bottom = std::max<LONG>(area.bottom, y + 1);
      }
    }
    return area;
  }
  // Pixels of a colour in the display window of a monitor, counted as pictures are compared.
  static int Count(const Picture& shot, int monitor, COLORREF colour, RECT area = RECT{0, 135, 1180, 985}) {
    int count = 0;
    for (int y = area.top; y < area.bottom; y += kStride) {
      for (int x = area.left; x < area.right; x += kStride) count += shot.At(monitor * kScreenWidth + x, y) == colour;
    }
    return count;
  }

  // Waits until what changed on the monitor (or within a part of it) since `before` is what `wanted`
  // asks (with `settled`,
  // the same in two pictures running; a tip that hides again by itself is taken at once): true
  // with the changed area, or false when the bound passed.
  bool WaitChange(const Picture& before, int monitor, const std::function<bool(const CRect&)>& wanted,
                  CRect* area = nullptr, bool settled = true, const CRect& within = CRect(0, 0, kScreenWidth, 1080)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
    CRect last(0, 0, 0, 0);
    bool seen = false;
    while (std::chrono::steady_clock::now() < deadline && runtime_->Running()) {
      const CRect now = Changed(before, Shot(monitor), monitor, within);
      if (wanted(now) && (!settled || (seen && now == last))) {
        if (area != nullptr) *area = now;
        return true;
      }
      seen = wanted(now);
      last = now;
    }
    return false;
  }
  static bool Big(const CRect& r) { return r.Width() * r.Height() > 20000; }

  // The monitor shows display S<monitor> (its mark) or S2 (its box) alone.
  bool WaitShows(int monitor, bool keyDisplay) {
    return WaitUntil(
        [&] {
          const Picture shot = Shot(monitor);
          const int key = Count(shot, monitor, kKeyBox), own = Count(shot, monitor, kScreenBox[monitor]);
          return keyDisplay ? key > 1000 && own == 0 : own > 1000 && key == 0;
        });
  }

  // A right click at `at` and the menu's keys; the menu is waited for before its keys.
  void Menu(int monitor, POINT at, const std::vector<std::string>& keys) {
    const Picture before = Shot(monitor);
    ASSERT_TRUE(Click(monitor, at, "3"));
    ASSERT_TRUE(WaitChange(before, monitor, [](const CRect& r) { return r.Width() * r.Height() > 5000; }, nullptr, false))
        << "no menu";
    ASSERT_TRUE(Keys(keys));
  }

  // The tab the device window shows in `window` (its tab strip's orange), counted from the window's
  // left edge; -1 when no tab is seen.
  static int SelectedTab(const Picture& shot, int monitor, const CRect& window) {
    CRect selected(0, 0, 0, 0);
    for (int y = window.top; y < window.bottom; ++y) {
      for (int x = window.left; x < window.right; ++x) {
        if (shot.At(monitor * kScreenWidth + x, y) != RGB(255, 206, 0)) continue;
        if (selected.IsRectEmpty()) selected = CRect(x, y, x + 1, y + 1);
        selected.UnionRect(&selected, CRect(x, y, x + 1, y + 1));
      }
    }
    if (selected.Width() < 20) return -1;
    return (selected.left - window.left + selected.Width() / 2) / selected.Width();
  }

  // A box that came up on the monitor lies beside the click at `at`: within a hand's breadth of it
  // and not over it.
  static void ExpectBeside(const CRect& box, POINT at, const std::string& what) {
    CRect near(at.x - 60, at.y - 60, at.x + 60, at.y + 60), overlap;
    EXPECT_TRUE(overlap.IntersectRect(&box, &near) && !box.PtInRect(at))
        << what << ": " << box.left << "," << box.top << " " << box.right << "," << box.bottom << " for the click at "
        << at.x << "," << at.y;
  }
};

TEST_F(XOperatorPathsTest, TheBackgroundMenuHistoryLogInAndNavigatorOnBothMonitors) {
  ASSERT_TRUE(WriteOperatorDisplay(root_, 0));
  ASSERT_TRUE(WriteOperatorDisplay(root_, 1));
  StartRuntime();
  ASSERT_TRUE(WaitShows(0, false) && WaitShows(1, false)) << runtime_->Output();

  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE("2# incoming on monitor " + std::to_string(m + 1));
    // Escape on its log-in leaves nothing open; the log-in accepted opens the device window beside it.
    const POINT breaker = Middle(kBreaker), away{700, 1040};
    const auto moveAway = [&] { return x11test::Xdotool({"mousemove", At(m, away), std::to_string(away.y)}); };
    const auto closed = [](const CRect& r) { return !Big(r); };
    const Picture before = Shot(m);
    ASSERT_TRUE(Click(m, breaker, "1"));
    ASSERT_TRUE(moveAway());
    CRect login;
    ASSERT_TRUE(WaitChange(before, m, Big, &login)) << "no log-in box";
    ExpectBeside(login, breaker, "the log-in box");
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_TRUE(WaitChange(before, m, closed)) << "something stayed open after the cancelled log-in";
    // Off the first click's point, which a fast run would take for a double click.
    ASSERT_TRUE(Click(m, POINT{breaker.x + 12, breaker.y}, "1"));
    ASSERT_TRUE(moveAway());
    ASSERT_TRUE(WaitChange(before, m, Big)) << "no log-in box";
    ASSERT_TRUE(x11test::Xdotool({"type", "--delay", "60", "dp-Pass1"}));
    ASSERT_TRUE(Keys({"Return"}));
    CRect device;
    ASSERT_TRUE(WaitChange(before, m, [&](const CRect& r) { return Big(r) && r != login; }, &device))
        << "no device window after the log-in";
    EXPECT_GT(device.Width() * device.Height(), 100000) << "no device window after the log-in";
    EXPECT_FALSE(device.PtInRect(breaker)) << "the device window covers the breaker";
    ASSERT_TRUE(Keys({"Escape"}));
    ASSERT_TRUE(WaitChange(before, m, closed)) << "the device window did not close";

    // The device menu's queries, the last two rows of the point menu (设备点查询, 历史数据查询): each
    // opens the device window beside the breaker on its status page, with no log-in asked first.
    // Each right click lands apart from the one before it, which a fast run would take for a double click.
    int across = -8;
    for (const auto& query : {std::vector<std::string>{"Up", "Up", "Return"}, std::vector<std::string>{"Up", "Return"}}) {
      SCOPED_TRACE(query.size() == 3 ? "设备点查询" : "历史数据查询");
      Menu(m, POINT{breaker.x + across, breaker.y}, query);
      across = -across;
      ASSERT_TRUE(moveAway());
      CRect shown;
      ASSERT_TRUE(WaitChange(before, m, [](const CRect& r) { return r.Width() * r.Height() > 100000; }, &shown))
          << "no device window for the query";
      EXPECT_FALSE(shown.PtInRect(breaker)) << "the device window covers the breaker";
      EXPECT_EQ(SelectedTab(Shot(m), m, shown), 1) << "the query did not show the status page";
      ASSERT_TRUE(Keys({"Escape"}));
      ASSERT_TRUE(WaitChange(before, m, closed)) << "the device window did not close";
    }
  }

  CRect lastWords[2];
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE("monitor " + std::to_string(m + 1));
    // The history: S2 by its link, back, S2 by its link (the display's key) again, back to S<m>,
    // not to S2 a second time.
    ASSERT_TRUE(Click(m, Middle(kLink), "1"));
    ASSERT_TRUE(WaitShows(m, true)) << "the link did not open S2";
    Menu(m, kBackground, kBack);
    ASSERT_TRUE(WaitShows(m, false)) << "back did not bring S" << m << " back";
    ASSERT_TRUE(Click(m, Middle(kLink), "1"));
    ASSERT_TRUE(WaitShows(m, true)) << "the link did not open S2 again";
    Menu(m, kBackground, kBack);
    EXPECT_TRUE(WaitShows(m, false)) << "a dead step: back showed S2 again";
    // At the first display, back chosen beside the display says so beside that click, at the same
    // place when said twice.
    const Picture first = Shot(m);
    const auto tip = [](const CRect& r) { return !r.IsRectEmpty() && r.Height() < 60 && r.Width() < 500; };
    CRect said[2];
    for (CRect& words : said) {
      Menu(m, kBesideDisplay, kBack);
      ASSERT_TRUE(WaitChange(first, m, tip, &words, false)) << "已是第一幅图 was not said";
    }
    ExpectBeside(said[0], kBesideDisplay, "已是第一幅图");
    EXPECT_TRUE(said[0] == said[1]) << "the words moved when said twice: from " << said[0].left << "," << said[0].top
                                    << " to " << said[1].left << "," << said[1].top;
    // Forward to S2, and at its end forward chosen on the display says so beside the click (looked
    // for around it: the words before hide by themselves meanwhile).
    Menu(m, kBackground, kForward);
    ASSERT_TRUE(WaitShows(m, true)) << "forward did not go to S2";
    const Picture last = Shot(m);
    Menu(m, kBackground, kForward);
    CRect words;
    const CRect around(kBackground.x - 300, kBackground.y - 200, kBackground.x + 300, kBackground.y + 200);
    ASSERT_TRUE(WaitChange(last, m, tip, &words, false, around)) << "已是最后一幅图 was not said";
    ExpectBeside(words, kBackground, "已是最后一幅图");
    lastWords[m] = words;
  }

  struct Box {
    const char* name;
    POINT at;
    const std::vector<std::string>* keys;
  };
  const Box boxes[] = {{"事故返演", kBackground, &kAccidentReplay},
                       {"启动追忆", kBackground, &kStartRecall},
                       {"登录", kBesideDisplay, &kLogin}};
  for (int m = 0; m < 2; ++m) {
    for (const Box& box : boxes) {
      // On the first monitor 登录 stands for the three.
      if (m == 0 && box.keys != &kLogin) continue;
      SCOPED_TRACE(std::string(box.name) + " on monitor " + std::to_string(m + 1));
      // A click first far from the right click (its menu left with Escape), and S2's box under the
      // right click: the box goes beside neither.
      // The last words of the history have gone on both monitors (they hide by themselves): S2's box
      // lies there, and words hiding on the other monitor would pass for something coming up there.
      for (int n = 0; n < 2; ++n) {
        const CRect& words = lastWords[n];
        const int samples = ((words.Width() + kStride - 1) / kStride) * ((words.Height() + kStride - 1) / kStride);
        ASSERT_TRUE(WaitUntil([&] { return Count(Shot(n), n, kKeyBox, words) == samples; }, 20000));
      }
      const Picture before = Shot(m), other = Shot(1 - m);
      Menu(m, Middle(kFarBox), {"Escape"});
      ASSERT_TRUE(WaitChange(before, m, [](const CRect& r) { return r.IsRectEmpty(); })) << "the menu stays";
      Menu(m, box.at, *box.keys);
      CRect opened;
      ASSERT_TRUE(WaitChange(before, m, Big, &opened)) << "nothing came up";
      ExpectBeside(opened, box.at, box.name);
      EXPECT_TRUE(Changed(other, Shot(1 - m), 1 - m).IsRectEmpty()) << "something came up on the other monitor";
      if (box.keys == &kAccidentReplay) {
        // Typed digits change the recall's date: 2009-03-10 lists the sample's disturbance, which
        // comes selected.
        const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
        const auto selected = [&](const Picture& shot) { return Count(shot, m, highlight, opened); };
        const int wasSelected = selected(Shot(m));
        ASSERT_TRUE(x11test::Xdotool({"type", "--delay", "60", "20090310"}));
        EXPECT_TRUE(WaitUntil([&] { return selected(Shot(m)) > wasSelected + 100; }, 20000))
            << "the typed date listed nothing";
      }
      ASSERT_TRUE(Keys({"Escape"}));
      ASSERT_TRUE(WaitChange(before, m, [](const CRect& r) { return !Big(r); })) << box.name << " did not close";
    }
  }

  // The navigator chosen near a monitor's right edge lies whole on that monitor: nothing of it on
  // the monitor to the right of the first, and as wide on the second as on the first.
  int width[2] = {};
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE("navigator on monitor " + std::to_string(m + 1));
    const Picture before = Shot(m), right = Shot(1);
    Menu(m, POINT{1880, 500}, kNavigator);
    CRect navigator;
    ASSERT_TRUE(WaitChange(before, m, [](const CRect& r) { return r.Height() > 80 && r.Width() > 40; }, &navigator))
        << "no navigator";
    width[m] = navigator.Width();
    if (m == 0) {
      EXPECT_TRUE(Changed(right, Shot(1), 1).IsRectEmpty()) << "the navigator lies across both monitors";
    }
  }
  EXPECT_EQ(width[0], width[1]) << "the navigator is cut by the screen's edge";
}

}  // namespace operator_paths
