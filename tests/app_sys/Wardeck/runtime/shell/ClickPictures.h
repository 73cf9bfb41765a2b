// What the pictures of the runtime's monitors say about a click on a display of the shell tests: the
// objects of a display written in its page's units (the display window starts at y 135 of its
// monitor, the page is 850 high, y counted up from its bottom), where an input script clicks them on
// a monitor, and whether a window a click opened came up beside the object clicked; and the
// fixture that runs the runtime on two monitors through an input script and keeps its pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "compat/gdi/constants.h"
#include "ScreenKeysRoot.h"
#include "compat/gdi/surface.h"
#include "graph/FGeometry.h"
#include "graph/PointDevice.h"

namespace clickpictures {

// An object of a display, on a box of its own colour.
struct Placed {
  RECT rect;
  COLORREF box;
};
constexpr int kDisplayTop = 135;
constexpr int kPageHeight = 850;

inline FRECT Area(const RECT& r) { return FRECT{double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

// A breaker (device type 4) of a device and its status point, of a control type.
inline CPointDevice* Breaker(const RECT& r, const char* device, const char* point, int controlType) {
  auto* breaker = new CPointDevice(CFRect(r.left, r.top, r.right, r.bottom));
  STRUCT_DEVBASEINFO info{};
  info.nDevType = 4;
  std::snprintf(info.szDevCode, sizeof info.szDevCode, "%s", device);
  std::snprintf(info.szYxCode, sizeof info.szYxCode, "%s", point);
  breaker->SetDevInfo(info);
  breaker->SetConType(static_cast<short>(controlType));
  return breaker;
}

// The point an input script clicks on the object on a monitor (0 or 1): its middle, or `across`
// from its left edge when given.
inline std::string ClickPoint(const Placed& object, int monitor, int across = -1) {
  const int x = monitor * screenkeys::kScreenWidth +
                (across >= 0 ? object.rect.left + across : (object.rect.left + object.rect.right) / 2);
  const int y = kDisplayTop + kPageHeight - (object.rect.top + object.rect.bottom) / 2;
  return std::to_string(x) + " " + std::to_string(y);
}

// The object's rectangle on its monitor's picture.
inline RECT OnMonitor(const Placed& object) {
  return RECT{object.rect.left, kDisplayTop + kPageHeight - object.rect.bottom, object.rect.right,
              kDisplayTop + kPageHeight - object.rect.top};
}

inline COLORREF Colour(const compat::PixelSurface& shot, int x, int y) {
  return compat::PixelToColorRef(shot.GetPixel(x, y));
}

// The rectangle of the pixels that differ between two pictures of one monitor (empty: none).
inline CRect ChangedArea(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  CRect area(0, 0, 0, 0);
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.GetPixel(x, y) == b.GetPixel(x, y)) continue;
      if (area.IsRectEmpty()) area = CRect(x, y, x + 1, y + 1);
      area.left = std::min<LONG>(area.left, x);
      area.top = std::min<LONG>(area.top, y);
      area.right = std::max<LONG>(area.right, x + 1);
      area.bottom = std::max<LONG>(area.bottom, y + 1);
    }
  }
  return area;
}

// A window that a click on object opened, seen in after and not in before: it came up on this
// monitor (at least `least` pixels changed there), beside the object (within a hand's breadth of
// it) and not over it: every pixel the object draws is as it was (with numberOnly, only the pixels
// that are not its box's colour, as a value's number is narrower than its box).
inline void ExpectBeside(const compat::PixelSurface& before, const compat::PixelSurface& after, const Placed& object,
                         const char* what, bool numberOnly = false, int least = 5000) {
  SCOPED_TRACE(what);
  const CRect window = ChangedArea(before, after);
  ASSERT_GT(window.Width() * window.Height(), least) << "nothing came up on the clicked monitor";
  const RECT clicked = OnMonitor(object);
  int covered = 0;
  for (int y = clicked.top; y < clicked.bottom; ++y) {
    for (int x = clicked.left; x < clicked.right; ++x) {
      if (numberOnly && Colour(before, x, y) == object.box) continue;
      covered += before.GetPixel(x, y) != after.GetPixel(x, y);
    }
  }
  EXPECT_EQ(covered, 0) << "over the object: " << window.left << "," << window.top << " " << window.right << ","
                        << window.bottom;
  CRect near(clicked);
  near.InflateRect(60, 60);
  CRect overlap;
  EXPECT_TRUE(overlap.IntersectRect(&window, &near)) << "not beside the object: " << window.left << "," << window.top
                                                     << " " << window.right << "," << window.bottom;
}

// The runtime on two monitors in a root of its own, driven by an input script; what every run
// printed and the pictures it took are shown and kept when a test fails.
class TwoMonitorRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    ASSERT_TRUE(screenkeys::Prepare(root_));
  }
  void TearDown() override {
    // The pictures stay in the test's own temporary folder, which a failing run keeps.
    if (!HasFailure()) return;
    std::cerr << output_;
    for (const auto& entry : std::filesystem::directory_iterator(root_.Path())) {
      if (entry.path().extension() == ".png") {
        std::filesystem::copy_file(entry.path(), ::testing::TempDir() + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
  }

  // Runs the steps once the live values have come and both monitors were pictured
  // (before0.png, before1.png).
  void Run(const std::string& steps) {
    root_.WriteFile("steps.txt", "wait 1000\nmonitorshot 0 before0.png\nmonitorshot 1 before1.png\n" + steps + "quit 0\n");
    WardeckProcess run(RuntimeRoot::Program("Wardeck"), screenkeys::TwoMonitorRun(root_, "steps.txt"));
    ASSERT_TRUE(run.Started());
    const int exitCode = run.WaitExit(90000);
    output_ += run.Output();
    ASSERT_EQ(exitCode, 0) << output_;
  }
  compat::PixelSurface Shot(const std::string& name) const {
    compat::PixelSurface shot(0, 0);
    EXPECT_TRUE(shot.ReadPng(root_.Join(name))) << name;
    return shot;
  }

  RuntimeRoot root_;
  std::string output_;  // what the runs wrote (their log lines in UTF-8), shown when a test fails
};

}  // namespace clickpictures
