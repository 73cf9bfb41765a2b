// End to end: a click on a device symbol in a display opens the device window beside it on its
// control tab; a confirmed control button sends the peer, then the item, through Fennick; the
// reply shows on the page and the indicator turns red once Kestane holds the new state.
#include <chrono>
#include <thread>

#include "DeviceFixture.h"
#include "DisplayFixture.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/paint_api.h"
#include "graph/ObjectTypes.h"
#include "graph/PointDevice.h"

namespace {

}  // namespace

TEST_F(DeviceTest, ClickOnADeviceControlsItThroughTheDeviceWindow) {
  Start(kDispatcher);
  frame_->GetSettings().globalSwitch[wardeck::kUnifiedControl] = 1;
  WriteLockScript("dac.setresult(0, '')");
  display_test::DisplaySpec spec;
  spec.boxes = {{0, 0, 600, 400, RGB(255, 255, 255)}};
  spec.client = CRect(0, 0, 600, 400);
  const std::string path = display_test::WriteDisplay(root_->Join("graph/device.svm"), spec);
  CGWnd* wnd = view_->CreateDisplayWnd();
  ASSERT_NE(nullptr, wnd);
  ASSERT_EQ(1, wnd->LoadDisplay(path.c_str()));
  wnd->GetGraph()->AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
  wnd->GetGraph()->SetWorkLayer("设备");
  auto* symbol = new CPointDevice(CFRect(100, 100, 140, 140));
  STRUCT_DEVBASEINFO info{};
  info.nDevType = 4;
  gbk::CopyToField(info.szDevCode, sizeof info.szDevCode, "DEVT1");
  gbk::CopyToField(info.szAttchCode, sizeof info.szAttchCode, "[DK0001:1;DK0002:1]");
  symbol->SetDevInfo(info);
  symbol->SetConType(2);
  ASSERT_EQ(1, wnd->GetGraph()->AddAObject(symbol));

  view_->SetOperMode(33023);
  CFPoint world(120, 120);
  CPoint at;
  wnd->GetGraphGUI()->MapToClient(&world, &at);
  wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  compat::PumpPendingMessages();

  ASSERT_TRUE(device_->IsWindowVisible());
  EXPECT_EQ(0, device_->GetTabCtrl().GetCurSel());
  EXPECT_TRUE(CDeviceWnd::HoldsDevice());
  ASSERT_NE(nullptr, Page());
  ASSERT_EQ(2, Page()->GetItemCount());
  CRect display, placed;
  wnd->GetWindowRect(&display);
  device_->GetWindowRect(&placed);
  // Left of the click would leave the monitor: kept on it.
  EXPECT_EQ(0, placed.left);

  compat::PixelSurface shot(1, 1);
  ASSERT_TRUE(compat::CaptureWindow(device_->m_hWnd, shot));
  ASSERT_TRUE(shot.WritePng(root_->Join("log/device_window.png")));
  compat::PixelSurface read(1, 1);
  ASSERT_TRUE(read.ReadPng(root_->Join("log/device_window.png")));
  EXPECT_EQ(placed.Width(), read.Width());
  EXPECT_EQ(placed.Height(), read.Height());

  // Another click while the window is open leaves it on its device.
  device_->SetWindowText("held");
  wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  CString caption;
  device_->GetWindowText(caption);
  EXPECT_STREQ("held", caption);

  EXPECT_FALSE(Page()->IsIndicatorRed(0));
  compat::modal::QueueAnswer(IDOK);
  Click(Page(), CDevControlPage::kFirstButtonId);
  const auto sent = SentWhen(2);
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ("DK0002", sent[0].object);
  EXPECT_EQ("0", sent[0].value);
  EXPECT_EQ("DK0001", sent[1].object);
  EXPECT_EQ("1", sent[1].value);

  CString reply;
  EXPECT_TRUE(PumpUntil([&] {
    device_->ShowScadaReply();
    Page()->GetDlgItemText(IDC_DEVCTL_REPLY, reply);
    return !reply.IsEmpty();
  }));
  EXPECT_TRUE(PumpUntil([&] { return Page()->IsIndicatorRed(0); }));
}
