// The device real-time data dialog: points by tab with live values, state texts, the curve
// button, another device from the selector, and the display window's openers (command 33243).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "CurvesFixture.h"
#include "Havrel/Select.h"
#include "Wardeck/Settings.h"
#include "curves/DevRealDataDlg.h"

namespace curves_test {
namespace {

class DeviceDataTest : public CurvesTest {
 protected:
  void SetUp() override {
    CurvesTest::SetUp();
    services_curves_.unified = false;
    services_curves_.stateTexts[wardeck::MeasStateKey(1, 1)] = "合位";
    // A protection point and an analog point of a protection type on the sample's first device.
    Load("KVMODEL.TB4004_MEASTYPE", u8"F4004_MEASTYPEID,F4004_MEASTYPEDESC,F4004_TBLNAME\n650,保护测量,analog\n");
    Load("KVMODEL.TB4009_DIGPOINT",
         u8"F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE\n"
         u8"YX0601,1#进线保护动作,DEV0001,610,SS01_AC\n");
    Load("KVMODEL.TB4007_ANAPOINT",
         u8"F4007_POINTCODE,F4007_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE,F4007_SAVEINTERVAL\n"
         u8"YC0650,1#进线保护电流,DEV0001,650,SS01_AC,60\n");
    wnd_ = OpenBase("DEVICE", CRect(0, 0, 400, 300));
    ASSERT_NE(wnd_, nullptr);
  }
  void ShowTab(int tab) {
    dlg_->GetTab().SetCurSel(tab);
    NMHDR header{dlg_->GetTab().GetSafeHwnd(), 1185, static_cast<UINT>(TCN_SELCHANGE)};
    dlg_->SendMessage(WM_NOTIFY, 1185, reinterpret_cast<LPARAM>(&header));
  }
  // "code=value" per list row, in row order.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    CListCtrl& list = dlg_->GetList();
    for (int row = 0; row < list.GetItemCount(); ++row) {
      const STRUCT_DEVPOINT& point = dlg_->GetPoints()[static_cast<INT_PTR>(list.GetItemData(row))];
      rows.push_back(std::string(point.szPointCode) + "=" + static_cast<const char*>(list.GetItemText(row, 1)));
    }
    return rows;
  }
  void Notify(int item, UINT code) {
    NMLISTVIEW info{};
    info.hdr = NMHDR{dlg_->GetList().GetSafeHwnd(), 40092, code};
    info.iItem = item;
    dlg_->SendMessage(WM_NOTIFY, 40092, reinterpret_cast<LPARAM>(&info));
  }
  bool CurveEnabled() { return dlg_->GetDlgItem(40093)->IsWindowEnabled() != FALSE; }

  CGWnd* wnd_ = nullptr;
  CDevRealDataDlg* dlg_ = nullptr;
};

TEST_F(DeviceDataTest, EachTabListsItsPointsWithLiveValues) {
  dlg_ = CDevRealDataDlg::Open(wnd_, "DEV0001");
  ASSERT_NE(dlg_, nullptr);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  CString name;
  dlg_->GetDlgItemText(1175, name);
  EXPECT_EQ(std::string(name), "1#进线开关");
  const struct {
    int tab;
    std::vector<std::string> rows;
    std::vector<std::string> fields;
  } cases[] = {
      // A state text for the point's type, else the number in six places; the virtual position
      // from its own table.
      {0, {"YX0001=合位", "YX0002=     0", "VP0001=     0"}, {"Value", "Value", "Value"}},
      // Protection: digital types 600 to 699 only; the analog point of such a type is on no tab.
      // The fixture's protection point has no record in its table, which the row says.
      {1, {"YX0601=实时库表digital中无此点"}, {"Value"}},
      {2, {"YC0001= 10.50", "YC0002= 35.20"}, {"Value", "Value"}},
      // Energy points show their marked value.
      {3, {"DD0001=1000.00"}, {"ValMark"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    if (c.tab != 0) ShowTab(c.tab);
    Deliver();
    EXPECT_EQ(Rows(), c.rows);
    for (int i = 0; i < dlg_->GetPoints().GetSize(); ++i) {
      const bool virtualPosition = std::string(dlg_->GetPoints()[i].szPointCode).rfind("VP", 0) == 0;
      EXPECT_EQ(std::string(dlg_->GetPoints()[i].szTableName),
                c.tab == 3 ? "acc" : c.tab == 2 ? "analog" : virtualPosition ? "digital_vp" : "digital");
      EXPECT_EQ(dlg_->GetPoints()[i].nType, c.tab);
    }
  }
  // A value written by another process arrives.
  Rtdb({"set", "acc", "DD0001", "ValMark", "1234.5"});
  Deliver();
  EXPECT_EQ(Rows(), std::vector<std::string>{"DD0001=1234.50"});
  // News under another id change nothing.
  ::SendMessage(dlg_->GetSafeHwnd(), WM_GWND_REALDATA_NEWS, dlg_->GetSubscriptionId() + 1, 0);
  EXPECT_EQ(Rows(), std::vector<std::string>{"DD0001=1234.50"});
}

// A point whose measurement type names a table that does not hold it says so in its row and in the
// runtime's log, instead of an empty value; the device's other points show theirs.
TEST_F(DeviceDataTest, APointItsTableDoesNotHoldIsSaidSo) {
  Load("KVMODEL.TB4009_DIGPOINT",
       u8"F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE\n"
       u8"YX0699,1#进线备用位置,DEV0001,1,SS01_AC\n");
  // The runtime's log lines go to standard error too: kept in a file while the dialog opens.
  const std::string errors = runtime_.Join("stderr.txt");
  std::fflush(stderr);
  const int saved = dup(2);
  const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  dlg_ = CDevRealDataDlg::Open(wnd_, "DEV0001");
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  ASSERT_NE(dlg_, nullptr);
  Deliver();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"YX0001=合位", "YX0002=     0", "VP0001=     0",
                                              "YX0699=实时库表digital中无此点"}));
  std::ifstream in(errors, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find(u8"设备 DEV0001 的点 YX0699 不在实时库表 \"digital\" 中"), std::string::npos) << log;
  EXPECT_EQ(log.find(u8"的点 VP0001 不在实时库表"), std::string::npos) << log;
}

TEST_F(DeviceDataTest, DevicesWithoutPointsOpenNothing) {
  for (const char* code : {"NO_SUCH_DEVICE", "DEV0001' or '1'='1", ""}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CDevRealDataDlg::Open(wnd_, code), nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"该设备在数据库中没有实时点,请检查数据库中的记录"});
    EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 0);
  }
  EXPECT_EQ(services_curves_.registries->AllocSubscriptionSlot(), 3);  // the base display holds 2
}

TEST_F(DeviceDataTest, CurveButtonOnlyForAnalogPointsAndTheHeaderOpensTheDayCurve) {
  dlg_ = CDevRealDataDlg::Open(wnd_, "DEV0001");
  ASSERT_NE(dlg_, nullptr);
  Notify(0, LVN_ITEMCHANGED);
  EXPECT_FALSE(CurveEnabled());
  ShowTab(2);
  Notify(1, LVN_ITEMCHANGED);
  EXPECT_TRUE(CurveEnabled());
  // No selection: the header's double click does nothing; with one it opens the day curve.
  dlg_->GetList().SetSelectionMark(-1);
  Notify(0, HDN_ITEMDBLCLICK);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDayCurveKind), 0);
  dlg_->GetList().SetSelectionMark(1);
  Notify(0, HDN_ITEMDBLCLICK);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDayCurveKind), 1);
  ShowTab(0);
  Notify(0, LVN_ITEMCHANGED);
  EXPECT_FALSE(CurveEnabled());
  dlg_->GetList().SetSelectionMark(0);
  dlg_->SendMessage(WM_COMMAND, MAKEWPARAM(40093, BN_CLICKED), 0);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDayCurveKind), 1);  // a digital point has none
  // The day curve closes with the dialog it was opened from.
  dlg_->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  compat::PumpPendingMessages();
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDayCurveKind), 0);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 0);
}

TEST_F(DeviceDataTest, TheSelectorChangesTheDevice) {
  dlg_ = CDevRealDataDlg::Open(wnd_, "DEV0001");
  ASSERT_NE(dlg_, nullptr);
  compat::modal::QueueAction([](HWND chooser) {
    HWND list = ::GetDlgItem(chooser, havrel::kListId);
    const int rows = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      char text[64] = {};
      LVITEM item{};
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      if (std::string(text) != "DEV0002") continue;
      LVITEM state{};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
      break;
    }
    ::SendMessage(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(chooser, IDOK)));
  });
  dlg_->SendMessage(WM_COMMAND, MAKEWPARAM(1176, BN_CLICKED), 0);
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  EXPECT_EQ(std::string(dlg_->GetDevCode()), "DEV0002");
  ASSERT_NE(services_curves_.Selector(), nullptr);  // kept for the next pick
  Deliver();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"YX0003=合位", "YX0004=     0", "VP0002=     0"}));
}

TEST_F(DeviceDataTest, DisplayWindowOpenersAndTheDiagnosisCommand) {
  // The unified control interface leaves devices to the device window.
  services_curves_.unified = true;
  const HotRecord noHit;
  wnd_->Commands().ShowDeviceData(noHit, "DEV0001");
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 0);
  services_curves_.unified = false;
  wnd_->Commands().ShowDeviceData(noHit, "DEV0001");
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 1);
  wnd_->Commands().OpenTrendCurve("YC0001");
  wnd_->Commands().OpenDayCurve("YC0001");
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kTrendKind), 1);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDayCurveKind), 1);

  // Command 33243 does nothing while no diagnosis entry is bound.
  HotRecord hot;
  std::strcpy(hot.device.szDevCode, "DEV0002");
  wnd_->SendMessage(WM_COMMAND, 33243, 0);
  wnd_->Commands().OnDeviceRealData(hot);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 1);

  void* library = dlopen(CURVES_TEST_DIAGNOSE, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  auto setAnswer = reinterpret_cast<void (*)(HWND)>(dlsym(library, "SetDiagnoseAnswer"));
  auto lastDevice = reinterpret_cast<const char* (*)()>(dlsym(library, "LastDiagnosedDevice"));
  services_curves_.diagnose = reinterpret_cast<DiagnoseFunction>(dlsym(library, "Diagnose"));
  ASSERT_TRUE(setAnswer && lastDevice && services_curves_.diagnose);
  CWnd answer;
  ASSERT_TRUE(answer.CreateEx(0, AfxRegisterWndClass(0), "diagnosis", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  setAnswer(answer.GetSafeHwnd());
  wnd_->Commands().OnDeviceRealData(hot);
  EXPECT_STREQ(lastDevice(), "DEV0002");
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 2);
  // The dialog sits under the window the library returned and goes with it.
  answer.DestroyWindow();
  compat::PumpPendingMessages();
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 1);
  // The display window takes its own with it.
  wnd_->DestroyWindow();
  compat::PumpPendingMessages();
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 0);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kTrendKind), 0);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDayCurveKind), 0);
  services_curves_.diagnose = nullptr;
  dlclose(library);
}

}  // namespace
}  // namespace curves_test
