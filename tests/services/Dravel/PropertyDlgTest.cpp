// The property window on the sample model and a real-time database of the test's own: what each
// query shows, live values arriving from another process, and its window's life.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Dravel.h"
#include "Kestane/RdbAdmin.h"
#include "SorbinRoot.h"
#include "TestProcess.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/paint_api.h"
#include "WaitBound.h"

namespace {

class PropertyDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string message;
    ASSERT_TRUE(root_.Create(&message)) << message;
    for (const char* folder : {"cfg/rtdb", "data/rtdb"}) {
      std::filesystem::create_directories(root_.Root().Join(folder));
      std::filesystem::copy(std::string(SORBIN_SAMPLE_DIR) + "/" + folder, root_.Root().Join(folder),
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_EQ(0, rdb::CreateDatabase(true, message)) << message;
    dialog_ = new CQMPropertyDlg(101, "SYS", nullptr);
    dialog_->SetAutoDelete(0);
    ASSERT_TRUE(dialog_->Create());
  }
  void TearDown() override {
    if (dialog_ == nullptr) return;
    dialog_->DestroyWindow();
    delete dialog_;
  }

  std::map<std::string, std::string> Rows() const {
    std::map<std::string, std::string> rows;
    for (int r = 0; r < dialog_->GetRowCount(); ++r) rows[dialog_->GetRowText(r, 0)] = dialog_->GetRowText(r, 1);
    return rows;
  }
  // Pumps the window's messages until the row shows the value (bounded).
  bool WaitFor(const std::string& row, const std::string& value) {
    return compat::PumpMessagesUntil([&] { return Rows()[row] == value; }, kPatientWaitMs);
  }

  SorbinRoot root_{Backend::Sqlite};
  CQMPropertyDlg* dialog_ = nullptr;
};

TEST_F(PropertyDlgTest, APointQueryShowsItsParametersAndLiveValue) {
  EXPECT_FALSE(dialog_->IsWindowVisible());
  dialog_->AnotherQuery(CQMPropertyDlg::kAnalog, "YC0001");
  dialog_->ShowWindow(SW_SHOWNORMAL);
  EXPECT_TRUE(dialog_->IsWindowVisible());
  ASSERT_TRUE(WaitFor("实时值", "10.50")) << Rows()["实时值"];
  std::map<std::string, std::string> rows = Rows();
  EXPECT_EQ("YC0001", rows["代码"]);
  EXPECT_EQ("1#进线电压", rows["描述"]);
  EXPECT_EQ("遥测", rows["类型"]);
  EXPECT_EQ("DEV0001 1#进线开关", rows["设备"]);
  EXPECT_EQ("东站35kV系统 (SS01_AC)", rows["厂站"]);
  EXPECT_EQ("电压", rows["量测类型"]);
  EXPECT_EQ("0", rows["状态字"]);
  ASSERT_EQ(1u, dialog_->GetQueries().size());
  EXPECT_EQ(CQMPropertyDlg::kAnalog, dialog_->GetQueries()[0].kind);
  EXPECT_EQ("YC0001", dialog_->GetQueries()[0].code);

  // Another process sets the value; the window follows within a bounded wait.
  TestProcess tool({std::string(KESTANE_PROGRAM_DIR) + "/rtdb", "set", "analog", "YC0001", "Value", "42.5"});
  ASSERT_TRUE(tool.Started());
  tool.ReadRest(20000);
  ASSERT_EQ(0, tool.WaitExit(20000));
  EXPECT_TRUE(WaitFor("实时值", "42.50")) << Rows()["实时值"];

  RedrawWindow(dialog_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::string path = compat::ProgramFolder() + "/dravel_point.png";
  EXPECT_TRUE(compat::SaveWindowPng(dialog_->m_hWnd, path.c_str()));
}

TEST_F(PropertyDlgTest, AListQueryShowsEveryItem) {
  CArray<tagPOINTITEM, tagPOINTITEM&> items;
  const struct {
    int kind;
    const char* code;
    const char* desc;
  } given[] = {{101, "YC0002", "1#进线电流"}, {102, "YX0001", "1#进线开关位置"}, {0, "T1", ""}};
  for (const auto& g : given) {
    tagPOINTITEM item{};
    item.nKind = g.kind;
    gbk::CopyToField(item.szCode, sizeof item.szCode, g.code);
    gbk::CopyToField(item.szDesc, sizeof item.szDesc, g.desc);
    items.Add(item);
  }
  dialog_->AnotherQuery(items);
  ASSERT_EQ(3, dialog_->GetRowCount());
  EXPECT_EQ("YC0002 1#进线电流", dialog_->GetRowText(0, 0));
  EXPECT_EQ("YX0001 1#进线开关位置", dialog_->GetRowText(1, 0));
  EXPECT_EQ("T1 ", dialog_->GetRowText(2, 0));
  EXPECT_TRUE(WaitFor("YC0002 1#进线电流", "35.20"));
  EXPECT_TRUE(WaitFor("YX0001 1#进线开关位置", "1"));
  EXPECT_EQ("", dialog_->GetRowText(2, 1));
  ASSERT_EQ(1u, dialog_->GetQueries().size());
  ASSERT_EQ(3u, dialog_->GetQueries()[0].items.size());
  EXPECT_STREQ("YX0001", dialog_->GetQueries()[0].items[1].szCode);
}

TEST_F(PropertyDlgTest, EachKindListsWhatItIs) {
  // A control point: its control values and their states.
  dialog_->AnotherQuery(CQMPropertyDlg::kControl, "YX0001");
  std::map<std::string, std::string> rows = Rows();
  EXPECT_EQ("遥控 (遥信)", rows["类型"]);
  EXPECT_EQ("分", rows["控制值 0"]);
  EXPECT_EQ("合", rows["控制值 1"]);

  // A device by its type, a protection device, and a device asked as "any point".
  for (int kind : {4, static_cast<int>(CQMPropertyDlg::kProtection), static_cast<int>(CQMPropertyDlg::kAnyPoint)}) {
    dialog_->AnotherQuery(kind, "DEV0001");
    rows = Rows();
    EXPECT_EQ("DEV0001", rows["代码"]) << kind;
    EXPECT_EQ("35kV", rows["电压等级"]) << kind;
    for (const char* point : {"YC0001 1#进线电压", "YC0002 1#进线电流", "YX0001 1#进线开关位置", "VP0001 1#进线虚拟位置",
                              "DD0001 1#进线电度"}) {
      EXPECT_EQ(1u, rows.count(point)) << point;
    }
  }
  EXPECT_TRUE(WaitFor("运行状态", "0"));
  EXPECT_TRUE(WaitFor("DD0001 1#进线电度", "1000.50"));

  // Energy points and status points by their own kinds; a point asked by a device type.
  dialog_->AnotherQuery(CQMPropertyDlg::kEnergy, "DD0004");
  EXPECT_EQ("电度", Rows()["类型"]);
  EXPECT_EQ("", Rows()["设备"]);
  dialog_->AnotherQuery(7, "YX0007");
  EXPECT_EQ("遥信", Rows()["类型"]);
  EXPECT_EQ("保护动作", Rows()["量测类型"]);
  EXPECT_EQ(6u, dialog_->GetQueries().size());
}

// A protection relay asked about (the sample's PD0001 of the real-time table "protdev") shows the
// device it protects, then the relay and its live state; a relay nobody knows says so.
TEST_F(PropertyDlgTest, ARelayShowsTheDeviceItProtects) {
  dialog_->AnotherQuery(CQMPropertyDlg::kProtection, "PD0001");
  std::map<std::string, std::string> rows = Rows();
  EXPECT_EQ("DEV0004", rows["代码"]);
  EXPECT_EQ("1#整流机组", rows["描述"]);
  EXPECT_EQ("PD0001", rows["保护装置"]);
  EXPECT_EQ(1u, rows.count("YX0007 整流机组保护动作"));
  EXPECT_TRUE(WaitFor("保护状态", "0"));
  dialog_->AnotherQuery(CQMPropertyDlg::kProtection, "PD9999");
  EXPECT_EQ(0, dialog_->GetRowCount());
  EXPECT_EQ("对象不存在: PD9999", dialog_->GetMessageText());
}

TEST_F(PropertyDlgTest, AnUnknownCodeGivesAnEmptyWindowWithAMessage) {
  const struct {
    int kind;
    const char* code;
  } cases[] = {{CQMPropertyDlg::kAnalog, "NOPE01"}, {CQMPropertyDlg::kStatus, "YC0001"}, {4, "NODEV"}, {0, ""}};
  for (const auto& c : cases) {
    dialog_->AnotherQuery(c.kind, c.code);
    EXPECT_EQ(0, dialog_->GetRowCount()) << c.code;
    EXPECT_EQ(std::string("对象不存在: ") + c.code, dialog_->GetMessageText());
  }
}

TEST_F(PropertyDlgTest, ClosingHidesTheWindowForTheNextQuery) {
  dialog_->AnotherQuery(CQMPropertyDlg::kStatus, "YX0003");
  dialog_->ShowWindow(SW_SHOWNORMAL);
  ::SendMessage(dialog_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(dialog_->m_hWnd, IDCANCEL)));
  EXPECT_TRUE(::IsWindow(dialog_->m_hWnd));
  EXPECT_FALSE(dialog_->IsWindowVisible());
  dialog_->AnotherQuery(CQMPropertyDlg::kAnalog, "YC0002");
  dialog_->ShowWindow(SW_SHOWNORMAL);
  EXPECT_TRUE(dialog_->IsWindowVisible());
  EXPECT_TRUE(WaitFor("实时值", "35.20"));
}

TEST(PropertyDlgLife, AnAutoDeletingWindowDeletesItself) {
  // Without a model the query only shows its message; destroying the window frees the object
  // (the leak check of the test build would report it otherwise).
  TempRoot root;
  auto* dialog = new CQMPropertyDlg(101, "SYS", nullptr);
  ASSERT_TRUE(dialog->Create());
  dialog->AnotherQuery(CQMPropertyDlg::kAnalog, "YC0001");
  EXPECT_EQ("对象不存在: YC0001", dialog->GetMessageText());
  dialog->DestroyWindow();
}

}  // namespace
