// The device window's dialogs go with it: whichever way the window is closed, a dialog it showed
// beside itself is not left over the displays for a device no longer held.
#include <functional>
#include <string>

#include "DeviceFixture.h"

namespace {

TEST_F(DeviceTest, ClosingTheWindowTakesItsManualSetDialogWithIt) {
  Start(kDispatcher);
  const struct {
    const char* how;
    std::function<void(CDeviceWnd*)> close;
  } ways[] = {
      {"its close box", [](CDeviceWnd* device) { device->SendMessage(WM_CLOSE); }},
      {"Escape", [](CDeviceWnd* device) { device->SendMessage(WM_COMMAND, IDCANCEL, 0); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // DK0007 has no output record: its control tab is the manual-set dialog beside the window.
    ShowDevice(0, 1, "DK0007", "");
    CWnd* manualSet = device_->GetManualSetDlg();
    ASSERT_NE(nullptr, manualSet);
    ASSERT_TRUE(manualSet->IsWindowVisible());
    way.close(device_);
    EXPECT_FALSE(device_->IsWindowVisible());
    EXPECT_FALSE(manualSet->IsWindowVisible()) << "the manual-set dialog stayed on screen";
    EXPECT_FALSE(CDeviceWnd::HoldsDevice());
  }
}

}  // namespace
