// A remote control as an operator gives it: a right click on a device symbol, "遥控操作" from its
// menu, the confirmation of a supervised point, execute in the dialog; the SCADA side changes the
// point in the real-time database and the display shows the new state within one refresh period.
#include <chrono>
#include <fstream>
#include <sstream>

#include "Kestane/RdbSubScibe.h"
#include "OperatorFixture.h"
#include "StateSymbol.h"
#include "Ostrum/Ids.h"
#include "compat/wnd/input_driver.h"
#include "graph/ObjContainer.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/SymbolLib.h"
#include "WaitBound.h"

namespace {

constexpr COLORREF kOpen = RGB(0, 160, 0);
constexpr COLORREF kClosed = RGB(200, 0, 0);
const CFRect kDevice(100, 100, 160, 160);

void MakeSymbol(short& classId, short& symbolId) {
  AddColouredStateSymbol("operator", "breaker", {kOpen, kClosed});
  g_SymLib.GetSymbol("operator", "breaker")->GetSymbolID(classId, symbolId);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST_F(OperatorTest, RightClickRemoteControlChangesThePointAndTheScreen) {
  // The symbol shows the point's state, not the device colouring scheme.
  Setting("界面设置", "系统着色方案", "0");
  Start(kDispatcher);
  short classId = 0, symbolId = 0;
  MakeSymbol(classId, symbolId);
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetWorkLayer("设备");
  auto* device = new CPointDevice(kDevice);
  device->SetSymbolInfo(classId, symbolId, 0);
  STRUCT_DEVBASEINFO info{};
  info.nDevType = 5;
  std::strcpy(info.szDevCode, "DEV0001");
  std::strcpy(info.szYxCode, "YX0001");  // supervised: the operator confirms
  std::strcpy(info.szAttchCode, "默认");
  device->SetDevInfo(info);
  device->SetConType(1);
  ASSERT_EQ(graph.AddAObject(device), 1);
  graph.SetClientRect(CRect(0, 0, 400, 400));
  root_.WriteFile("graph/.keep", "");
  const std::string path = root_.Join("graph/BREAKER.svm");
  ASSERT_EQ(graph.SavePic(path.c_str()), 1);
  wnd_ = view_->CreateDisplayWnd();
  ASSERT_NE(wnd_, nullptr);
  ASSERT_EQ(1, wnd_->LoadDisplay(path.c_str()));

  CRdbSubScibe* subscription = frame_->Subscription();
  ASSERT_NE(subscription, nullptr);
  // One refresh period (the window's subscription scans every `period` ticks): a whole scan of the
  // window after this moment, whose news is posted by then, then the news taken and painted.
  const unsigned period = static_cast<unsigned>(frame_->GetSettings().ui.refreshInterval);
  auto onePeriod = [subscription, period] {
    const unsigned scans = subscription->GetScanCount();
    EXPECT_TRUE(subscription->WaitForScans(scans + period + 1, kPatientWaitMs)) << "a refresh period's scans";
    compat::PumpPendingMessages();
  };
  onePeriod();
  CFPoint centre((kDevice.left + kDevice.right) / 2, (kDevice.top + kDevice.bottom) / 2);
  CPoint client;
  wnd_->GetGraphGUI()->MapToClient(&centre, &client);
  ASSERT_EQ(display_test::ColourAt(display_test::Shot(wnd_), client.x, client.y), kClosed);  // YX0001 is 1

  // The menu's "遥控操作", then OK to the confirmation.
  compat::modal::QueueAnswer(33060);
  compat::modal::QueueAnswer(IDOK);
  CPoint screen = client;
  wnd_->ClientToScreen(&screen);
  compat::input::Click(screen, VK_RBUTTON);
  compat::PumpPendingMessages();
  ASSERT_TRUE(SlotShown(3));
  EXPECT_EQ(compat::modal::ShownMessageBoxes().back().caption, "控制确认");

  CWnd* dialog = frame_->HostRegistries()->GetControlDlg(3);
  const size_t before = Sent().size();
  ::CheckDlgButton(dialog->GetSafeHwnd(), IDC_OSTRUM_STATE0, BST_CHECKED);
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OSTRUM_EXECUTE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(dialog->GetDlgItem(IDC_OSTRUM_EXECUTE)->GetSafeHwnd()));
  const auto sent = SentWhen(before + 1);
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back().user, kDispatcher.name);
  EXPECT_EQ(sent.back().command, "离散控制");
  EXPECT_EQ(sent.back().object, "YX0001");
  EXPECT_FALSE(sent.back().time.empty());
  EXPECT_EQ(sent.back().value, "0") << sent.back().outcome;

  // The command log is written before the point changes in the database: the refresh period
  // counts from the change, read by a second process as any client would.
  const auto changedBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
  std::string value;
  do {
    value = RunProgram(RuntimeRoot::Program("rtdb"), {"get", "digital", "YX0001", "Value"}).out;
  } while (value.rfind("0", 0) != 0 && std::chrono::steady_clock::now() < changedBy);
  ASSERT_EQ(value.rfind("0", 0), 0u) << "YX0001 read 0 by another process: " << value;
  onePeriod();
  const std::string png = root_.Join("log/breaker.png");
  ASSERT_TRUE(display_test::Shot(wnd_).WritePng(png));
  compat::PixelSurface shot(1, 1);
  ASSERT_TRUE(shot.ReadPng(png));
  EXPECT_EQ(display_test::ColourAt(shot, client.x, client.y), kOpen);

  // The runtime's log names who opened the control for which point, with the time.
  const std::string log = ReadAll(root_.Join("log/wardeck_commands_tests.log"));
  const size_t line = log.find(u8"操作命令 打开: 用户=dispatcher");
  ASSERT_NE(line, std::string::npos);
  EXPECT_NE(log.find("YX0001", line), std::string::npos);
  EXPECT_NE(log.rfind('\n', line) + 1, line);  // a time stamp leads the line
}
