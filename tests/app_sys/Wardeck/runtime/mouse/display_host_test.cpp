// A display window with a host of the test's own in place of the main frame: what the mouse tells
// the host (the click's place, a device's tip) and what the hot record carries of the click.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "compat/wnd/cursor_api.h"
#include "host/DisplayHost.h"
#include "graph/PointDevice.h"

using namespace display_test;

namespace {

// The test's host (a display test's, for the root and the slots) recording what the window tells it.
class RecordingHost : public TestServices {
 public:
  struct Click {
    CPoint screen;
    bool takesKeys;
  };
  void NoteClick(CPoint screen, bool screenTakesKeys) override { clicks.push_back({screen, screenTakesKeys}); }
  void ShowTipAt(const char* text, const POINT* at) override {
    tips.push_back(text);
    if (at != nullptr) tipPoint = *at;
  }
  CString UserName() override { return "operator1"; }

  std::vector<Click> clicks;
  std::vector<std::string> tips;
  CPoint tipPoint{-1, -1};
};

class DisplayHostTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    wnd_ = Open(Display("host.svm", [] {
      DisplaySpec spec;
      spec.boxes = {{190, 190, 200, 200, kBlue}};
      return spec;
    }()));
    ASSERT_NE(wnd_, nullptr);
    CVGGraph* graph = wnd_->GetGraph();
    graph->AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
    graph->SetWorkLayer("设备");
    auto* device = new CPointDevice(CFRect(10, 10, 40, 40));
    STRUCT_DEVBASEINFO info{};
    info.nDevType = 5;
    std::strcpy(info.szDevCode, "DEV1");
    std::strcpy(info.szYxCode, "YX1");
    device->SetDevInfo(info);
    ASSERT_EQ(graph->AddAObject(device), 1);
  }
  TestServices& Host() override { return host_; }
  CPoint ClientOf(double x, double y) {
    CFPoint world(x, y);
    CPoint client;
    wnd_->GetGraphGUI()->MapToClient(&world, &client);
    return client;
  }
  CRect ScreenRectOf(const CFRect& world) {
    CFRect area = world;
    CRect rect;
    wnd_->GetGraphGUI()->MapToClient(&area, &rect);
    rect.NormalizeRect();
    wnd_->ClientToScreen(&rect);
    return rect;
  }

  RecordingHost host_;
  CGWnd* wnd_ = nullptr;
};

TEST_F(DisplayHostTest, APressTellsTheHostItsScreenPointAndTheRecordCarriesTheDevicesPlace) {
  const CPoint at = ClientOf(25, 25);
  wnd_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  CPoint screen = at;
  wnd_->ClientToScreen(&screen);
  // The press itself, whose screen takes the keys; then the device's own operation of that press.
  ASSERT_FALSE(host_.clicks.empty());
  EXPECT_TRUE(host_.clicks[0].takesKeys);
  for (const RecordingHost::Click& click : host_.clicks) EXPECT_EQ(click.screen, screen);
  wnd_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  // The record a press there makes carries the click's place and the device's.
  const HotRecord hit = wnd_->ProcessHit(0, at.x, at.y, HitKind::LeftPress);
  EXPECT_TRUE(hit.onScreen);
  EXPECT_EQ(hit.screenPoint, screen);
  EXPECT_EQ(hit.objectScreenRect, ScreenRectOf(CFRect(10, 10, 40, 40)));
}

TEST_F(DisplayHostTest, AMoveOverADeviceShowsItsCodeThroughTheHost) {
  const CPoint at = ClientOf(25, 25);
  CPoint screen = at;
  wnd_->ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  wnd_->ProcessHit(0, at.x, at.y, HitKind::Move);
  ASSERT_EQ(host_.tips.size(), 1u);
  EXPECT_EQ(host_.tips[0], "DEV1");
  EXPECT_EQ(host_.tipPoint, screen);
  // A move away from the device shows nothing more.
  const CPoint away = ClientOf(120, 120);
  wnd_->ProcessHit(0, away.x, away.y, HitKind::Move);
  EXPECT_EQ(host_.tips.size(), 1u);
  EXPECT_TRUE(host_.clicks.empty());
}

}  // namespace
