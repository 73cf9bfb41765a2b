// A dispatcher's shift on the sample station, through the README's run command on its two monitors:
// a station command, a set point and a remote control each through their confirmation, the
// raise/lower dialog of the bus voltage (升降操作 of its menu), a protection setting read and one
// sent, the recorded disturbance's table, the device data of the protection relay, the layer
// control dialog, one point's alarm inhibit and release, the manual entry of a device of a logic
// type and a moving train's property display, each reached from the sample's own displays and
// menus. What the command service recorded says what went out; every path is first tried the way
// that must send nothing (a cancelled confirmation or selector, a value the dialog refuses).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLogLines.h"
#include "SampleRun.h"
#include "SampleStation.h"
#include "TempRoot.h"
#include "compat/gdi/surface.h"
#include "compat/timeutil.h"

namespace {

using sample_run::FindPage;
using sample_run::PageOnScreen;
using sample_run::PlainHeadlessRun;
using sample_run::RootOfRun;
using sample_run::RunDemo;
using sample_run::Slurp;

// The recorded disturbance of the sample history: 2009-03-10, five sections 20 s apart.
constexpr int kRecallYear = 2009, kRecallMonth = 3, kRecallDay = 10;
// Command numbers of the sample's menus.
constexpr int kInhibitStationAlarms = 33168, kAccidentRecall = 32878, kLayerControl = 32792;
// One point's alarm inhibit, from a point menu; the frame an inhibited point's device is drawn in
// ([界面设置] 遥信抑制告警外框 of the sample).
constexpr int kInhibitAlarm = 33035;
// A digital point's state entered by hand (设置变位), and the manual-entry dialog's list of points.
constexpr int kSetPosition = 33059, kManualPointList = 1066;
constexpr COLORREF kInhibitedFrame = RGB(128, 0, 128);
constexpr int kReadSetting = 33200, kSendSetting = 33201, kDeviceData = 33243;
// 升降操作 of a value's menu, and the user and password of the log-in box a control asks first.
constexpr int kRaiseLower = 33062, kLoginUser = 1003, kLoginPassword = 1005;
// Controls of the recall dialog: the day picker, the table button and 退出 (also the table's).
constexpr int kDayPicker = 1071, kRecallTable = 1008, kExit = 1;

// The key steps that move a day picker's current field by delta.
std::string FieldSteps(int delta) {
  std::string steps;
  for (; delta <= -5; delta += 5) steps += "modal key " + std::to_string(kDayPicker) + " NEXT\n";
  for (; delta >= 5; delta -= 5) steps += "modal key " + std::to_string(kDayPicker) + " PRIOR\n";
  for (; delta < 0; ++delta) steps += "modal key " + std::to_string(kDayPicker) + " DOWN\n";
  for (; delta > 0; --delta) steps += "modal key " + std::to_string(kDayPicker) + " UP\n";
  return steps;
}

// From today to the recorded day: the day first (valid in every month), then month, then year.
std::string PickRecallDay(const SYSTEMTIME& today) {
  const std::string key = "modal key " + std::to_string(kDayPicker) + " ";
  return key + "RIGHT\n" + key + "RIGHT\n" + FieldSteps(kRecallDay - today.wDay) + key + "LEFT\n" +
         FieldSteps(kRecallMonth - today.wMonth) + key + "LEFT\n" + FieldSteps(kRecallYear - today.wYear);
}

// Lines of the command service's record that hold every given part.
int Recorded(const std::string& log, const std::vector<std::string>& parts) { return CommandLogLinesWith(log, parts); }

// The recall table as a picture shows it: the grid's value columns (120 pixels each, closed by a
// one-pixel line of this colour between white cells), and for each whether its header and its
// first three rows (the sample's three recorded points, 22 pixels each) hold text.
constexpr COLORREF kGridLine = RGB(240, 240, 240);
constexpr COLORREF kCell = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
struct TableSeen {
  int columns = 0;
  std::vector<int> rowsWithText;  // per column
  std::vector<bool> headerText;   // per column
};

TableSeen ReadTable(const compat::PixelSurface& shot) {
  const auto at = [&](int x, int y) { return compat::PixelToColorRef(shot.GetPixel(x, y)); };
  // The value rows' longest run of column lines 120 pixels apart, the first between white cells.
  TableSeen seen;
  int bestY = -1, firstLine = -1;
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 1; x + 1 < shot.Width(); ++x) {
      if (at(x, y) != kGridLine || at(x - 1, y) != kCell || at(x + 1, y) != kCell) continue;
      int length = 1;
      while (at(x + 120 * length, y) == kGridLine && at(x + 120 * length - 1, y) == kCell) ++length;
      if (length > seen.columns) seen.columns = length, bestY = y, firstLine = x;
    }
  }
  if (bestY < 0) return TableSeen{};
  // The rows' bottom lines across the first value column, white cells beside them.
  const int left = firstLine - 119, right = firstLine - 1, middle = (left + right) / 2;
  std::vector<int> lines;
  for (int y = std::max(1, bestY - 80); y < std::min(shot.Height() - 1, bestY + 200); ++y) {
    bool across = at(middle, y - 1) == kCell || at(middle, y + 1) == kCell;
    for (int x = left; x <= right && across; ++x) across = at(x, y) == kGridLine;
    if (across) lines.push_back(y);
  }
  if (lines.size() < 2) return TableSeen{};
  const int rowHeight = lines[1] - lines[0];
  seen.rowsWithText.assign(static_cast<size_t>(seen.columns), 0);
  seen.headerText.assign(static_cast<size_t>(seen.columns), false);
  for (int c = 0; c < seen.columns; ++c) {
    const int x0 = left + 120 * c, x1 = right + 120 * c;
    const auto text = [&](int y0, int y1) {
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          if (at(x, y) == kText) return true;
      return false;
    };
    seen.headerText[static_cast<size_t>(c)] = text(lines[0] - 2 * rowHeight + 1, lines[0] - rowHeight);
    for (size_t r = 0; r < lines.size() && r < 3; ++r)
      seen.rowsWithText[static_cast<size_t>(c)] += text(lines[r] - rowHeight + 1, lines[r] - 1);
  }
  return seen;
}

TEST(OperatorPathsTest, ADispatcherOperatesTheSampleStationFromItsDisplaysAndMenus) {
  ASSERT_EQ(PlainHeadlessRun().run.exitCode, 0) << PlainHeadlessRun().run.out;
  compat::PixelSurface plain(0, 0);
  ASSERT_TRUE(plain.ReadPng(PlainHeadlessRun().out + "/monitor1-a.png"));
  const PageOnScreen page = FindPage(plain);
  ASSERT_TRUE(page.found);
  const auto on = [&](double x, double y) {
    return std::to_string(static_cast<int>(page.left + x * page.scale)) + " " +
           std::to_string(static_cast<int>(page.top + y * page.scale));
  };
  const double buttonY = (sample_station::kButtonRowTop + sample_station::kButtonRowBottom) / 2;
  const std::string station = on(sample_station::kStationButtonLeft + 55, buttonY);
  const std::string setPoint = on(sample_station::kSetPointButtonLeft + 55, buttonY);
  const std::string handle = on(sample_station::kHandleCentreX, sample_station::kHandleCentreY);
  const std::string relay = on(sample_station::kRelayCentreX, sample_station::kRelayCentreY);
  const std::string background = on(700, 850);  // below the station's frame, where no object lies
  const std::string incoming = on(200, 220);     // the 1# incoming breaker, YX0001
  const std::string logicDevice = on(sample_station::kLogicDeviceCentreX, sample_station::kLogicDeviceCentreY);
  const std::string busVoltage = on(sample_station::kBusVoltageLeft + 10, sample_station::kBusVoltageTop + 11);

  TempRoot scratch(false);
  const std::string out = scratch.Join("paths");
  SYSTEMTIME today{};
  GetLocalTime(&today);
  const std::string steps =
      // A station command: through the menu with the station selector cancelled, then the key.
      "answer " + std::to_string(kInhibitStationAlarms) + "\nrclick " + background + "\nwait 300\n" +
      "click " + station + "\nwait 300\n" +
      // The set point and the remote control: each confirmation cancelled first, then given.
      "answer 2\nclick " + setPoint + "\nwait 300\nanswer 1\nclick " + setPoint + "\nwait 300\n" +
      "answer 2\nclick " + handle + "\nwait 300\nanswer 1\nclick " + handle + "\nwait 300\n" +
      // 升降操作 on the bus voltage, the coupler's raise/lower point: after the operator's fresh
      // log-in its dialog opens beside the value; Escape closes it.
      "monitorshot 0 " + out + "/before-raise.png\nanswer " + std::to_string(kRaiseLower) + "\nmodal set " +
      std::to_string(kLoginUser) + " demo\nmodal set " + std::to_string(kLoginPassword) +
      " demo-Pass1\nmodal press 1\nrclick " + busVoltage + "\nwait 500\nmonitorshot 0 " + out +
      "/raise.png\nkey ESCAPE\nwait 300\n" +
      // One point's alarms inhibited from its menu, then released: the dialog comes with its
      // inhibit key in focus, the release key is next (its keys take the focus again once the
      // reply came, which the one-second poll fetches); Escape closes it.
      "answer " + std::to_string(kInhibitAlarm) + "\nrclick " + incoming + "\nwait 500\nkey SPACE\nwait 2500\n" +
      "monitorshot 0 " + out + "/inhibited.png\nkey TAB\nkey SPACE\nwait 2500\nmonitorshot 0 " + out +
      "/released.png\nkey ESCAPE\nwait 300\n" +
      // The rectifier unit's device of a logic type: its menu's 设置变位 opens the manual-entry
      // dialog over its points; the second point, YX0023 (its disconnector), is entered as the dialog proposes.
      "answer " + std::to_string(kSetPosition) + "\nmodal select " + std::to_string(kManualPointList) +
      " 1\nmodal press 1\nrclick " + logicDevice + "\nwait 1000\n" +
      // The train overview: a click on a moving train opens its property display, whose values
      // follow the train. The trains, 100 m apart, cover more than half of the track, so of two
      // points half that apart one always lies on a train. Then back to the main diagram.
      "click " + on(985, 777) + "\nwait 1500\nmonitorshot 0 " + out + "/trains.png\nclick " + on(700, 450) +
      "\nclick " + on(933, 450) + "\nwait 1500\nmonitorshot 0 " + out + "/train-a.png\nwait 1000\nmonitorshot 0 " +
      out + "/train-b.png\nkey ESCAPE\nclick " + on(95, 777) + "\nwait 1500\n" +
      // A protection setting read: a group out of range is refused, group 2 goes out. The list of
      // relays has the focus; the group is next, then the execute key.
      "answer " + std::to_string(kReadSetting) + "\nrclick " + relay + "\nwait 500\n" +
      "key TAB\ntype 300\nkey TAB\nkey SPACE\nwait 300\n" +
      "keydown SHIFT\nkey TAB\nkeyup SHIFT\ntype 2\nkey TAB\nkey SPACE\nwait 1000\n" +
      // A setting sent: without a value it is refused; item 3 of group 1 set to 1.25 asks first, and
      // goes out only when the operator confirms.
      "answer " + std::to_string(kSendSetting) + "\nrclick " + relay + "\nwait 500\n" +
      "key TAB\nkey TAB\ntype 3\nkey TAB\nkey TAB\nkey SPACE\nwait 300\n" +
      "keydown SHIFT\nkey TAB\nkeyup SHIFT\ntype 1.25\nkey TAB\nanswer 2\nkey SPACE\nwait 300\n" +
      "answer 1\nkey SPACE\nwait 1000\n" +
      // The recorded disturbance: its day picked, its table pictured before and while it shows.
      "answer " + std::to_string(kAccidentRecall) + "\n" + PickRecallDay(today) + "modal shot 0 " + out +
      "/recall.png\nmodal press " + std::to_string(kRecallTable) + "\nmodal shot 0 " + out + "/table.png\n" +
      "modal press " + std::to_string(kExit) + "\nmodal press " + std::to_string(kExit) + "\nrclick " +
      background + "\nwait 300\n" +
      // The relay's device data, and the layer control from the display's general menu.
      "monitorshot 0 " + out + "/before-device-data.png\n" + "answer " + std::to_string(kDeviceData) + "\nrclick " + relay + "\nwait 500\nmonitorshot 0 " + out +
      "/device-data.png\n" + "answer " + std::to_string(kLayerControl) + "\nrclick " + background +
      "\nwait 500\nmonitorshot 0 " + out + "/layers.png\n";
  scratch.WriteFile("steps", steps);
  const ToolRun run = RunDemo({{"BUILD_DIR", std::string(PROGRAM_DIR) + "/.."},
                               {"TMPDIR", scratch.Path()},
                               {"DEMO_STEPS", scratch.Join("steps")}},
                              {"--headless", out}, scratch.Join("paths.log"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string root = RootOfRun(run.out);
  ASSERT_FALSE(root.empty()) << run.out;
  const std::string log = Slurp(root + "/log/scada_commands.log");
  SCOPED_TRACE(log);

  // Each went out once, as the operator "demo", and succeeded; the tries that had to send nothing
  // sent nothing (the cancelled selector's inhibition, the cancelled confirmations, the refused
  // group and the setting without a value).
  EXPECT_EQ(Recorded(log, {"\tdemo\t", "\tSS01\t1\t", u8"成功"}), 1) << "the station's flashing stopped";
  EXPECT_EQ(Recorded(log, {"\tSS01\t20\t"}), 0) << "the cancelled selector sent an alarm inhibition";
  EXPECT_EQ(Recorded(log, {"\tdemo\t", "\tYC0008\t50.5\t", u8"成功"}), 1);
  EXPECT_EQ(Recorded(log, {"\tYC0008\t"}), 1) << "the cancelled set point went out";
  EXPECT_EQ(Recorded(log, {"\tdemo\t", "\tYX0001\t0\t", u8"成功"}), 1);
  EXPECT_EQ(Recorded(log, {u8"离散控制", "\tYX0001\t"}), 1) << "the cancelled remote control went out";
  EXPECT_EQ(Recorded(log, {"\tdemo\t", u8"保护定值召唤", "\tDEV0004\t", "group=2\t", u8"成功"}), 1);
  EXPECT_EQ(Recorded(log, {u8"保护定值召唤"}), 1) << "group 300 was read";
  EXPECT_EQ(Recorded(log, {"\tdemo\t", u8"保护定值修改", "\tDEV0004\t", "group=1 item=3 value=1.25\t", u8"成功"}), 1);
  EXPECT_EQ(Recorded(log, {u8"保护定值修改"}), 1) << "a setting without a value, or not confirmed, was sent";
  EXPECT_EQ(Recorded(log, {"\tdemo\t", u8"禁止报警", "\tYX0001\t", u8"成功"}), 1) << "the point's alarms not inhibited";
  // Only the dialog offers the logic device's second point.
  EXPECT_EQ(Recorded(log, {"\tdemo\t", u8"人工置入", "\tYX0023\t", u8"成功"}), 1) << "no manual entry through the dialog";
  EXPECT_EQ(Recorded(log, {"\tdemo\t", u8"许可报警", "\tYX0001\t", u8"成功"}), 1) << "the point's alarms not released";

  // The table lays the five sections (08:59:20 to 09:00:40) against the three recorded points,
  // every cell and header with its text; the recall dialog before it shows no such grid.
  compat::PixelSurface table(0, 0), before(0, 0);
  ASSERT_TRUE(table.ReadPng(out + "/table.png"));
  ASSERT_TRUE(before.ReadPng(out + "/recall.png"));
  const TableSeen seen = ReadTable(table);
  EXPECT_EQ(seen.columns, 5);
  for (int c = 0; c < seen.columns; ++c) {
    EXPECT_TRUE(seen.headerText[static_cast<size_t>(c)]) << "column " << c + 1 << " has no time";
    EXPECT_EQ(seen.rowsWithText[static_cast<size_t>(c)], 3) << "column " << c + 1;
  }
  EXPECT_LT(ReadTable(before).columns, 2);

  // The device data and the layer control dialogs came up over the station (a dialog changes far
  // more pixels than the moving values do).
  compat::PixelSurface beforeData(0, 0), deviceData(0, 0), layers(0, 0);
  ASSERT_TRUE(beforeData.ReadPng(out + "/before-device-data.png"));
  ASSERT_TRUE(deviceData.ReadPng(out + "/device-data.png"));
  ASSERT_TRUE(layers.ReadPng(out + "/layers.png"));
  const auto changed = [](const compat::PixelSurface& a, const compat::PixelSurface& b) {
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) count += a.GetPixel(x, y) != b.GetPixel(x, y);
    return count;
  };
  EXPECT_GT(changed(beforeData, deviceData), 20000) << "the device data dialog did not open";
  EXPECT_GT(changed(deviceData, layers), 20000) << "the layer control dialog did not open";
  // The raise/lower dialog of the bus voltage came up, and its opening was logged as the operator's.
  compat::PixelSurface beforeRaise(0, 0), raise(0, 0);
  ASSERT_TRUE(beforeRaise.ReadPng(out + "/before-raise.png"));
  ASSERT_TRUE(raise.ReadPng(out + "/raise.png"));
  EXPECT_GT(changed(beforeRaise, raise), 20000) << "the raise/lower dialog did not open";
  const std::string runtimeLog = Slurp(root + "/log/Wardeck.log");
  EXPECT_NE(runtimeLog.find(u8"打开: 用户=demo 路径=遥调 功能=升降对话框 表=analog 代码=YC0007"), std::string::npos)
      << runtimeLog;

  // The train's property display came up over the overview, in a window of its own, and its values
  // moved between its two pictures.
  compat::PixelSurface trains(0, 0), trainA(0, 0), trainB(0, 0);
  ASSERT_TRUE(trains.ReadPng(out + "/trains.png"));
  ASSERT_TRUE(trainA.ReadPng(out + "/train-a.png"));
  ASSERT_TRUE(trainB.ReadPng(out + "/train-b.png"));
  const auto captions = [](const compat::PixelSurface& shot, RECT* box) {
    int count = 0;
    *box = RECT{shot.Width(), shot.Height(), -1, -1};
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) {
        const COLORREF c = compat::PixelToColorRef(shot.GetPixel(x, y));
        if (c != GetSysColor(COLOR_ACTIVECAPTION) && c != GetSysColor(COLOR_INACTIVECAPTION)) continue;
        ++count;
        box->left = std::min<LONG>(box->left, x), box->right = std::max<LONG>(box->right, x + 1);
        box->top = std::min<LONG>(box->top, y), box->bottom = std::max<LONG>(box->bottom, y + 1);
      }
    return count;
  };
  RECT caption{};
  EXPECT_EQ(captions(trains, &caption), 0) << "a window over the overview before the click";
  ASSERT_GT(captions(trainA, &caption), 3000) << "no train property display";
  int moved = 0;
  for (int y = caption.bottom; y < std::min(caption.bottom + 360, trainA.Height()); ++y)
    for (int x = caption.left; x < caption.right; ++x) moved += trainA.GetPixel(x, y) != trainB.GetPixel(x, y);
  EXPECT_GT(moved, 0) << "the train's values did not move";

  // While its alarms are inhibited, the breaker is framed in the inhibit colour; released, not.
  compat::PixelSurface inhibited(0, 0), released(0, 0);
  ASSERT_TRUE(inhibited.ReadPng(out + "/inhibited.png"));
  ASSERT_TRUE(released.ReadPng(out + "/released.png"));
  const auto framed = [&](const compat::PixelSurface& shot) {
    int count = 0;
    for (double y = 220 - 20; y <= 220 + 20; y += 1 / page.scale)
      for (double x = 200 - 16; x <= 200 + 16; x += 1 / page.scale)
        count += compat::PixelToColorRef(shot.GetPixel(static_cast<int>(page.left + x * page.scale),
                                                       static_cast<int>(page.top + y * page.scale))) == kInhibitedFrame;
    return count;
  };
  EXPECT_GT(framed(inhibited), 20);
  EXPECT_EQ(framed(released), 0);
}

}  // namespace
