// A display's zoom flag decides whether its scale may change: one that may not zoom offers no zoom
// command (its toolbar and menu rows are drawn disabled) and keeps its scale when one is sent anyway,
// while panning and the whole-display view stay offered to both.
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayFixture.h"
#include "GWndTestPeer.h"

namespace {

using namespace display_test;

struct Probe : CCmdUI {
  int enabled = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

class ZoomPermission : public DisplayTest, public ::testing::WithParamInterface<int> {
 protected:
  CGWnd* OpenWithZoomFlag(int zoomMove) {
    DisplaySpec spec;
    spec.boxes = {{0, 0, 5, 5, kBlue}, {195, 195, 200, 200, kBlue}, {80, 80, 120, 120, kRed}};
    spec.zoomMove = zoomMove;
    CGWnd* wnd = Open(Display("zoom" + std::to_string(zoomMove) + ".svm", spec));
    compat::PumpPendingMessages();
    return wnd;
  }
  static double Width(CGWnd* wnd) {
    CFRect extent = wnd->GetGraphGUI()->GetMapExtent();
    return std::fabs(extent.right - extent.left);
  }
};

TEST_P(ZoomPermission, ZoomCommandsFollowTheDisplaysZoomFlag) {
  const int mayZoom = GetParam();
  CGWnd* wnd = OpenWithZoomFlag(mayZoom);
  ASSERT_NE(wnd, nullptr);
  const struct {
    UINT id;
    const char* name;
    int enabledWhenFixed;
  } commands[] = {
      {32787, "图形放大", 0}, {32788, "图形缩小", 0}, {32790, "局部放大", 0},
      {32782, "上移", 1},     {32786, "漫游", 1},     {32789, "全图显示", 1},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    Probe probe;
    probe.m_nID = command.id;
    wnd->OnUpdateViewCommand(&probe);
    EXPECT_EQ(probe.enabled, mayZoom ? 1 : command.enabledWhenFixed);
  }

  // Sent anyway (an accelerator, a stale toolbar): the scale of a display that may not zoom stays,
  // and no zoom-by-click mode is left behind for the next click.
  for (UINT id : {32787u, 32788u}) {
    const double before = Width(wnd);
    wnd->OnViewCommand(id);
    compat::PumpPendingMessages();
    if (mayZoom) {
      EXPECT_NE(Width(wnd), before) << id;
    } else {
      EXPECT_DOUBLE_EQ(Width(wnd), before) << id;
      EXPECT_EQ(wnd->GetMouseMode(), 0) << id;
    }
    wnd->OnViewCommand(32798);  // back to natural scale for the next
  }
}

INSTANTIATE_TEST_SUITE_P(FixedAndZoomable, ZoomPermission, ::testing::Values(0, 1));

}  // namespace
