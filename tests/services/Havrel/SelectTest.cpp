// The selector on the sample model, driven headless through compat's modal queue: what each
// filter offers, the records a pick fills, cancel, preselection, stations and bad models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Havrel.h"
#include "SorbinRoot.h"
#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

namespace {

using namespace havrel;

// What the chooser showed when an action looked at it.
struct Seen {
  std::string caption;
  std::vector<std::string> codes;   // list rows, column 0
  std::vector<std::string> details;  // list rows, column 2
  int selected = -1;
  std::string treeSelection;
  std::vector<std::string> topNodes;  // the tree's items under "全系统"
  std::string message;
  bool okEnabled = false;
};

// The chooser's controls are read with their messages: the dialog holds their wrappers.
std::string ListText(HWND list, int row, int column) {
  char text[256] = {};
  LVITEM item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

std::string TreeText(HWND tree, HTREEITEM at) {
  char text[256] = {};
  TVITEM item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = at;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  return text;
}

HTREEITEM TreeNext(HWND tree, UINT code, HTREEITEM at) {
  return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(at)));
}

Seen Look(HWND dialog) {
  Seen seen;
  char text[256] = {};
  GetWindowText(dialog, text, sizeof text);
  seen.caption = text;
  HWND list = GetDlgItem(dialog, kListId);
  int rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    seen.codes.push_back(ListText(list, row, 0));
    seen.details.push_back(ListText(list, row, 2));
  }
  seen.selected = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  HWND tree = GetDlgItem(dialog, kTreeId);
  HTREEITEM at = TreeNext(tree, TVGN_CARET, nullptr);
  if (at != nullptr) seen.treeSelection = TreeText(tree, at);
  HTREEITEM root = TreeNext(tree, TVGN_ROOT, nullptr);
  for (HTREEITEM child = TreeNext(tree, TVGN_CHILD, root); child != nullptr; child = TreeNext(tree, TVGN_NEXT, child)) {
    seen.topNodes.push_back(TreeText(tree, child));
  }
  GetDlgItemText(dialog, kMessageId, text, sizeof text);
  seen.message = text;
  seen.okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
  return seen;
}

void Press(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Selects the first row whose column 0 is code (and whose column 2 is detail, when given).
bool SelectRow(HWND dialog, const std::string& code, const std::string& detail = "") {
  HWND list = GetDlgItem(dialog, kListId);
  int rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    if (ListText(list, row, 0) != code) continue;
    if (!detail.empty() && ListText(list, row, 2) != detail) continue;
    LVITEM item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return true;
  }
  return false;
}

// Queues: look at the chooser, then pick code (or cancel when code is empty).
void Answer(Seen* seen, const std::string& code, const std::string& detail = "") {
  compat::modal::QueueAction([seen, code, detail](HWND dialog) {
    if (seen != nullptr) *seen = Look(dialog);
    if (!code.empty() && SelectRow(dialog, code, detail)) Press(dialog, IDOK);
    else Press(dialog, IDCANCEL);
  });
}

std::string TextAt(const void* record, size_t offset, size_t size) {
  const char* at = static_cast<const char*>(record) + offset;
  return std::string(at, gbk::FieldLength(at, size));
}
template <typename T>
T ValueAt(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

class SelectTest : public ::testing::Test {
 protected:
  void SetUp() override { compat::modal::ClearAnswers(); }
  void TearDown() override { EXPECT_EQ(0u, compat::modal::PendingAnswers()); }

  // The model's files in the temporary root, changed before the databases are built.
  std::string ModelFile(const std::string& name) { return root_.Root().Join("data/sorbin/KVMODEL/" + name); }
  void Append(const std::string& file, const std::string& utf8Lines) {
    std::ofstream(ModelFile(file), std::ios::app) << utf8Lines;
  }
  void Build() {
    std::string message;
    ASSERT_TRUE(root_.Create(&message)) << message;
    ASSERT_EQ(1, select_.Init(1));
  }

  SorbinRoot root_{Backend::Sqlite};
  CSelect select_;
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(SelectTest, EachFilterOffersItsPoints) {
  Build();
  const std::vector<std::string> analog = {"YC0001", "YC0002", "YC0003", "YC0004", "YC0005",
                                           "YC0006", "YC0007", "YC0008", "YC0009"};
  const std::vector<std::string> status = {"VP0001", "VP0002", "VP0003", "VP0004", "YX0001", "YX0002", "YX0003",
                                           "YX0004", "YX0005", "YX0006", "YX0007", "YX0008", "YX0009", "YX0010",
                                           "YX0015", "YX0016", "YX0021", "YX0022", "YX0023"};
  const std::vector<std::string> energy = {"DD0001", "DD0002", "DD0003", "DD0004"};
  const std::vector<std::string> control = {"VP0001", "VP0001", "VP0002", "VP0002", "VP0003", "VP0003", "VP0004",
                                            "VP0004", "YC0007", "YC0008", "YX0001", "YX0001", "YX0003", "YX0003",
                                            "YX0005", "YX0005", "YX0006", "YX0006"};
  // Switch positions of devices; the devices' virtual positions have a measurement type of their own.
  const std::vector<std::string> positions = {"YX0001", "YX0003", "YX0005", "YX0006",
                                              "YX0015", "YX0021", "YX0022", "YX0023"};
  const std::vector<std::string> ofDevices = {"VP0001", "VP0002", "VP0003", "VP0004", "YX0001", "YX0002",
                                              "YX0003", "YX0004", "YX0005", "YX0006", "YX0007", "YX0015",
                                              "YX0021", "YX0022", "YX0023"};
  std::vector<std::string> all;
  for (const auto* part : {&analog, &status, &energy, &control}) all.insert(all.end(), part->begin(), part->end());
  const struct {
    int kind, n;
    std::vector<std::string> codes;
  } cases[] = {
      {-1, -1, Sorted(all)}, {0, -1, analog},   {0, 0, analog},        {1, -1, status},
      {2, -1, energy},       {3, -1, control},  {1, 300, positions},   {1, 500, ofDevices},
      {7, -1, Sorted(all)},  // a kind outside 0 to 3 restricts nothing
  };
  for (const auto& c : cases) {
    Seen seen;
    select_.SetFilter(c.kind, c.n, 0);
    Answer(&seen, "");
    _PNT point{};
    EXPECT_EQ(0, select_.GetPntValue(point, 4, "", "", 1));
    EXPECT_EQ("选择测点", seen.caption);
    EXPECT_EQ(c.codes, Sorted(seen.codes)) << "kind " << c.kind << " n " << c.n;
  }
  // The filter held for one pick only.
  Seen seen;
  Answer(&seen, "");
  _PNT point{};
  select_.GetPntValue(point, 4, "", "", 1);
  EXPECT_EQ(Sorted(all), Sorted(seen.codes));
}

TEST_F(SelectTest, APickFillsThePointRecordAtItsOffsets) {
  Build();
  select_.SetFilter(3, -1, 0);
  Answer(nullptr, "YX0001", "遥控 合");
  _PNT point;
  std::memset(&point, 0xAB, sizeof point);
  ASSERT_NE(0, select_.GetPntValue(point, 4, "", "", 1));
  EXPECT_EQ("YX0001", TextAt(&point, 0, 24));
  EXPECT_EQ("DEV0001", TextAt(&point, 88, 24));
  EXPECT_EQ(3, ValueAt<std::int32_t>(&point, 128));
  EXPECT_EQ(1, ValueAt<std::int32_t>(&point, 132));  // 35 kV, the voltage level of DEV0001
  EXPECT_EQ(1, ValueAt<std::int16_t>(&point, 132));  // the same to a reader of 16 bits
  EXPECT_EQ(1, ValueAt<std::uint8_t>(&point, 136));
  EXPECT_EQ("合", TextAt(&point, 137, 27));

  // A measurement point: kind 0, the device's voltage level, the measurement type as text.
  select_.SetFilter(0, -1, 0);
  Answer(nullptr, "YC0005");
  ASSERT_NE(0, select_.GetPntValue(point, 4, "", "", 1));
  EXPECT_EQ("YC0005", TextAt(&point, 0, 24));
  EXPECT_EQ("DEV0004", TextAt(&point, 88, 24));
  EXPECT_EQ(0, ValueAt<std::int32_t>(&point, 128));
  EXPECT_EQ(2, ValueAt<std::int32_t>(&point, 132));
  EXPECT_EQ(0, ValueAt<std::uint8_t>(&point, 136));
  EXPECT_EQ("电压", TextAt(&point, 137, 27));
  EXPECT_EQ("analog", std::string(point.szTable));

  // A point without device: empty device code, voltage level 0.
  select_.SetFilter(2, -1, 0);
  Answer(nullptr, "DD0004");
  ASSERT_NE(0, select_.GetPntValue(point, 4, "", "", 1));
  EXPECT_EQ("", TextAt(&point, 88, 24));
  EXPECT_EQ(2, ValueAt<std::int32_t>(&point, 128));
  EXPECT_EQ(0, ValueAt<std::int32_t>(&point, 132));
}

TEST_F(SelectTest, LongGbkCodesStayWholeOrAreCutOnACharacterBoundary) {
  // 23 bytes in GBK: eleven characters and one letter. 26 bytes: thirteen characters.
  Append("TB4007_ANAPOINT.csv", u8"测点编码测点编码测点编A,长代码点,DEV0001,2,SS01_AC,SS01_AC,1,9,300,900,,,1\n"
                                u8"测点编码测点编码测点编码测,更长代码点,DEV0001,2,SS01_AC,SS01_AC,1,9,300,900,,,1\n");
  Build();
  const std::string whole = "测点编码测点编码测点编A";
  ASSERT_EQ(23u, whole.size());
  select_.SetFilter(0, -1, 0);
  Answer(nullptr, whole);
  _PNT point{};
  ASSERT_NE(0, select_.GetPntValue(point, 4, "", "", 1));
  EXPECT_EQ(whole, TextAt(&point, 0, 24));
  EXPECT_EQ('\0', point.szCode[23]);

  const std::string longer = "测点编码测点编码测点编码测";
  select_.SetFilter(0, -1, 0);
  Answer(nullptr, longer);
  ASSERT_NE(0, select_.GetPntValue(point, 4, "", "", 1));
  EXPECT_EQ(longer.substr(0, 22), TextAt(&point, 0, 24));
}

TEST_F(SelectTest, CancelGivesZeroAndLeavesTheRecords) {
  Build();
  _PNT point;
  _DEV device;
  _CON station;
  std::memset(&point, 0x5A, sizeof point);
  std::memset(&device, 0x5A, sizeof device);
  std::memset(&station, 0x5A, sizeof station);
  _PNT pointBefore = point;
  _DEV deviceBefore = device;
  _CON stationBefore = station;
  Answer(nullptr, "");
  EXPECT_EQ(0, select_.GetPntValue(point, 4, "", "YC0001", 1));
  Answer(nullptr, "");
  EXPECT_EQ(0, select_.GetDevValue(device, "DEV0001", ""));
  Answer(nullptr, "");
  EXPECT_EQ(0, select_.GetConValue("", station));
  // Nothing queued at all: the chooser ends with the safe answer.
  EXPECT_EQ(0, select_.GetPntValue(point, 4, "", "", 1));
  EXPECT_EQ(0, std::memcmp(&point, &pointBefore, sizeof point));
  EXPECT_EQ(0, std::memcmp(&device, &deviceBefore, sizeof device));
  EXPECT_EQ(0, std::memcmp(&station, &stationBefore, sizeof station));
}

TEST_F(SelectTest, PreselectsFromTheGivenTexts) {
  Build();
  struct Case {
    std::string text1, text2;
    std::string selected;  // the list's selected code, empty for none
    std::string tree;      // the tree's selected item
    std::string message;
  };
  const Case cases[] = {
      {"DEV0002", "YX0004", "YX0004", "2#进线开关", ""},  // device and status point of a power device
      {"", "YC0005", "YC0005", "1#整流机组", ""},          // measured value: the point second
      {"YC0007", "", "YC0007", "母联开关", ""},             // control row: the point first
      {"DEV0003", "", "", "母联开关", ""},                  // a device alone opens its node
      {"", "YX0008", "YX0008", "东站变电所 (SS01)", ""},    // a point without device: its station
      {"", "NOPE01", "", "全系统", "未找到: NOPE01"},
      {"", "", "", "全系统", ""},
  };
  for (const Case& c : cases) {
    Seen seen;
    Answer(&seen, "");
    _PNT point{};
    EXPECT_EQ(0, select_.GetPntValue(point, 4, c.text1.c_str(), c.text2.c_str(), 1));
    std::string selected = seen.selected >= 0 ? seen.codes[static_cast<size_t>(seen.selected)] : "";
    EXPECT_EQ(c.selected, selected) << c.text1 << "/" << c.text2;
    EXPECT_EQ(c.tree, seen.treeSelection) << c.text1 << "/" << c.text2;
    EXPECT_EQ(c.message, seen.message) << c.text1 << "/" << c.text2;
    EXPECT_EQ(!c.selected.empty(), seen.okEnabled);
  }
  // Under a device node only that device's points are offered.
  Seen seen;
  Answer(&seen, "");
  _PNT point{};
  select_.GetPntValue(point, 4, "DEV0002", "", 1);
  EXPECT_EQ(Sorted({"DD0002", "VP0002", "VP0002", "VP0002", "YC0003", "YC0004", "YX0003", "YX0003", "YX0003", "YX0004"}),
            Sorted(seen.codes));
}

TEST_F(SelectTest, TheSearchTextNarrowsTheList) {
  Build();
  Seen seen;
  compat::modal::QueueAction([&](HWND dialog) {
    SetDlgItemText(dialog, kSearchId, "电流");
    seen = Look(dialog);
    SetDlgItemText(dialog, kSearchId, "yc000");  // codes match without regard to ASCII case
    Seen codes = Look(dialog);
    EXPECT_EQ(9u, codes.codes.size());
    Press(dialog, IDCANCEL);
  });
  select_.SetFilter(0, -1, 0);
  _PNT point{};
  select_.GetPntValue(point, 4, "", "", 1);
  EXPECT_EQ(Sorted({"YC0002", "YC0004", "YC0006"}), Sorted(seen.codes));
}

TEST_F(SelectTest, DevicePicksFillTheDeviceRecord) {
  // The model has no device types, which is sound: reading it says nothing of the missing column.
  testing::internal::CaptureStderr();
  Build();
  EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStderr().find("F1004_DEVTYPE"));
  Seen seen;
  Answer(&seen, "DEV0003");
  _DEV device{};
  select_.SetFilter(-1, -1, 0);
  ASSERT_NE(0, select_.GetDevValue(device, "DEV0002", ""));
  EXPECT_EQ("选择设备", seen.caption);
  // The chooser opens on the given device's station.
  EXPECT_EQ("东站35kV系统 (SS01_AC)", seen.treeSelection);
  EXPECT_EQ((std::vector<std::string>{"DEV0001", "DEV0002", "DEV0003", "DEV0006", "DEV0011", "DEV0012"}), seen.codes);
  ASSERT_GE(seen.selected, 0);
  EXPECT_EQ("DEV0002", seen.codes[static_cast<size_t>(seen.selected)]);
  EXPECT_EQ("DEV0003", TextAt(&device, 0, 24));
  EXPECT_EQ(0, ValueAt<std::int16_t>(&device, 64));
  EXPECT_EQ(1, ValueAt<std::int16_t>(&device, 92));
  // Without device types in the model a type filter offers every device.
  Answer(&seen, "DEV0004");
  select_.SetFilter(4, -1, 0);
  ASSERT_NE(0, select_.GetDevValue(device, "", ""));
  EXPECT_EQ((std::vector<std::string>{"DEV0001", "DEV0002", "DEV0003", "DEV0004", "DEV0006", "DEV0011", "DEV0012",
                                      "DEV0013"}),
            seen.codes);
  EXPECT_EQ("DEV0004", TextAt(&device, 0, 24));
  EXPECT_EQ(2, ValueAt<std::int16_t>(&device, 92));
}

// A code typed by hand is looked up without a chooser: the records are filled as a pick fills
// them; a code the model lacks (or an empty one) gives 0 and leaves the record as it was.
TEST_F(SelectTest, FindsATypedCodeWithoutAChooser) {
  Build();
  _PNT point{};
  ASSERT_NE(0, select_.FindPntValue(point, "YX0003"));
  EXPECT_EQ("YX0003", TextAt(&point, 0, 24));
  EXPECT_EQ("DEV0002", std::string(point.szDevCode));
  EXPECT_EQ(1, point.nKind);
  EXPECT_EQ(1, point.nVoltage);
  _DEV device{};
  ASSERT_NE(0, select_.FindDevValue(device, "DEV0004"));
  EXPECT_EQ("DEV0004", TextAt(&device, 0, 24));
  EXPECT_EQ(2, ValueAt<std::int16_t>(&device, 92));
  for (const char* missing : {"DEV9999", "", "dev0004"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(0, select_.FindDevValue(device, missing));
    EXPECT_EQ(0, select_.FindPntValue(point, missing));
  }
  EXPECT_EQ("DEV0004", TextAt(&device, 0, 24)) << "a failed look-up changed the record";
  EXPECT_EQ("YX0003", TextAt(&point, 0, 24));
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
}

TEST_F(SelectTest, ADeviceTypeFilterOffersThatTypeWhenTheModelHasTypes) {
  // The same model with a device type column.
  std::string schemaPath = root_.Root().Join("cfg/sorbin/KVMODEL.sql");
  std::string schema = root_.Root().ReadFile("cfg/sorbin/KVMODEL.sql");
  size_t at = schema.find("  F1000_AOJ INTEGER\n);");
  ASSERT_NE(std::string::npos, at);
  schema.replace(at, std::strlen("  F1000_AOJ INTEGER\n);"), "  F1000_AOJ INTEGER,\n  F1004_DEVTYPE SMALLINT\n);");
  root_.Root().WriteFile("cfg/sorbin/KVMODEL.sql", schema);
  root_.Root().WriteFile("data/sorbin/KVMODEL/TB1004_DEVICE.csv",
                         "F1004_DEVCODE,F1004_DEVDESC,F1001_GROUPCODE,F1001_CONCODE,F1010_APPSYSID,F1060_VGID,"
                         "F1000_AOJ,F1004_DEVTYPE\n"
                         u8"DEV0001,1#进线开关,SS01_AC,SS01_AC,1,1,1,4\n"
                         u8"DEV0002,2#进线开关,SS01_AC,SS01_AC,1,1,1,4\n"
                         u8"DEV0003,母联开关,SS01_AC,SS01_AC,1,1,1,5\n");
  Build();
  Seen seen;
  Answer(&seen, "DEV0002");
  select_.SetFilter(4, -1, 0);
  _DEV device{};
  ASSERT_NE(0, select_.GetDevValue(device, "DEV0003", ""));
  EXPECT_EQ((std::vector<std::string>{"DEV0001", "DEV0002"}), seen.codes);
  EXPECT_EQ(-1, seen.selected);  // DEV0003 is not of the type asked
  EXPECT_EQ("未找到: DEV0003", seen.message);
  EXPECT_EQ(4, ValueAt<std::int16_t>(&device, 64));
  EXPECT_EQ(1, ValueAt<std::int16_t>(&device, 92));
}

TEST_F(SelectTest, StationsStartWithTheWholeSystem) {
  Build();
  Seen seen;
  Answer(&seen, "SYS");
  _CON station{};
  ASSERT_NE(0, select_.GetConValue("", station));
  EXPECT_EQ("选择厂站", seen.caption);
  EXPECT_EQ((std::vector<std::string>{"SYS", "LINE1", "SS01", "SS02", "SS01_AC"}), seen.codes);
  EXPECT_EQ("SYS", TextAt(&station, 0, 24));
  Answer(nullptr, "SS01");
  ASSERT_NE(0, select_.GetConValue("", station));
  EXPECT_EQ("SS01", TextAt(&station, 0, 24));
  EXPECT_EQ("LINE1", std::string(station.szParentCode));
  // A filter text starts the search.
  Answer(&seen, "");
  EXPECT_EQ(0, select_.GetConValue("SS02", station));
  EXPECT_EQ((std::vector<std::string>{"SS02"}), seen.codes);
}

TEST_F(SelectTest, AnEmptyModelOffersNothingAndOkStaysOff) {
  for (const char* table : {"TB1001_GROUP", "TB1004_DEVICE", "TB4007_ANAPOINT", "TB4008_AO", "TB4009_DIGPOINT",
                            "TB4011_DO", "TB4014_ACCPOINT"}) {
    std::string file = std::string(table) + ".csv";
    std::string csv = root_.Root().ReadFile("data/sorbin/KVMODEL/" + file);
    root_.Root().WriteFile("data/sorbin/KVMODEL/" + file, csv.substr(0, csv.find('\n') + 1));
  }
  Build();
  Seen seen;
  bool stillOpen = false;
  compat::modal::QueueAction([&](HWND dialog) {
    seen = Look(dialog);
    Press(dialog, IDOK);  // nothing chosen: the chooser stays
    stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    Press(dialog, IDCANCEL);
  });
  _PNT point{};
  EXPECT_EQ(0, select_.GetPntValue(point, 4, "", "", 1));
  EXPECT_TRUE(seen.codes.empty());
  EXPECT_FALSE(seen.okEnabled);
  EXPECT_EQ("没有可选的对象", seen.message);
  EXPECT_TRUE(stillOpen);
}

TEST_F(SelectTest, AModelThatCannotBeReadFailsInit) {
  // No databases were built.
  CSelect select;
  EXPECT_EQ(0, select.Init(1));
  Seen seen;
  Answer(&seen, "");
  _PNT point{};
  EXPECT_EQ(0, select.GetPntValue(point, 4, "", "", 1));
  EXPECT_TRUE(seen.codes.empty());
  EXPECT_FALSE(seen.okEnabled);
}

TEST_F(SelectTest, ACycleOfParentGroupsIsCutAndShown) {
  Append("TB1001_GROUP.csv", u8"CYA,环站甲,CYB,10\nCYB,环站乙,CYA,11\n");
  Append("TB4009_DIGPOINT.csv", u8"YX0099,环站信号,,1,CYB,CYB,1,1,1\n");
  Build();
  Seen seen;
  compat::modal::QueueAction([&](HWND dialog) {
    // The point of the group inside the cycle is reached through the tree.
    seen = Look(dialog);
    Press(dialog, IDCANCEL);
  });
  _PNT point{};
  select_.SetFilter(1, -1, 0);
  EXPECT_EQ(0, select_.GetPntValue(point, 4, "", "YX0099", 1));
  EXPECT_EQ((std::vector<std::string>{"一号线 (LINE1)", "环站甲 (CYA)"}), seen.topNodes);
  EXPECT_EQ("环站乙 (CYB)", seen.treeSelection);
  ASSERT_GE(seen.selected, 0);
  EXPECT_EQ("YX0099", seen.codes[static_cast<size_t>(seen.selected)]);
}

TEST_F(SelectTest, ChooserSnapshot) {
  Build();
  compat::modal::QueueAction([](HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::string path = compat::ProgramFolder() + "/havrel_chooser.png";
    EXPECT_TRUE(compat::SaveWindowPng(dialog, path.c_str()));
    Press(dialog, IDCANCEL);
  });
  _PNT point{};
  select_.SetFilter(1, 500, 0);
  EXPECT_EQ(0, select_.GetPntValue(point, 4, "DEV0001", "YX0001", 1));
}

}  // namespace
