// The sample tree's cfg/tbarmenu.Wardeck: every menu name the runtime shows is defined, its
// entries carry the command numbers of the handlers that act on them, and every picture it names
// is a file of cfg/icon that compat/gdi reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "VGInterfaceCtrl.h"
#include "compat/gdi/icons.h"
#include "compat/paths.h"

namespace {

class SampleMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("KVROOT");
    if (old != nullptr) saved_ = old;
    hadOld_ = old != nullptr;
    setenv("KVROOT", PROJECT_TEST_SAMPLE_DIR, 1);
  }
  void TearDown() override {
    if (hadOld_) setenv("KVROOT", saved_.c_str(), 1);
    else unsetenv("KVROOT");
  }
  std::string saved_;
  bool hadOld_ = false;
};

TEST_F(SampleMenusTest, EveryRuntimeMenuIsDefinedWithCommandsAndReadablePictures) {
  const char* const names[] = {
      "普通右键菜单",       "普通右键菜单_教员",      "遥测右键菜单",         "遥测右键菜单_NOUSER",
      "电度右键菜单",       "保护设备右键菜单",       "保护设备右键菜单_NOUSER", "遥信右键菜单",
      "遥信右键菜单_NOUSER", "遥信右键菜单_无控制",     "遥信右键菜单_无设备",    "遥信右键菜单_无控制无设备",
      "设备右键菜单",       "设备右键菜单_控制"};
  std::set<std::string> pictures;
  std::map<std::string, int> commands;
  std::set<std::string> parents;
  // The general menus' 调度操作: the pick modes, under the main menu's texts (some of which the
  // point menus use for their own commands).
  std::map<std::string, int> picks;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    CToolbarMenuConfig config(name);
    config.SelectDefinition();
    ASSERT_FALSE(config.GetMenuItems().empty());
    CSize size;
    config.GetMenuImageSize(&size);
    EXPECT_EQ(size.cx, 16);
    auto note = [&](const CToolbarMenuItem& item) {
      if (std::string(item.DESC) == "SEPARATOR") return;
      for (const CString* picture : {&item.NORMALIMG, &item.HOTIMG, &item.DISABLEDIMG}) {
        if (picture->GetLength() > 0) pictures.insert(static_cast<const char*>(*picture));
      }
      const bool pick = std::string(item.PARENTMENU) == "ID_PICK_MENU";
      (pick ? picks : commands)[static_cast<const char*>(item.DESC)] = config.GetCommandId(item.ID);
      if (item.MENU_ITEM_NUM > 0) parents.insert(static_cast<const char*>(item.DESC));
    };
    for (const CToolbarMenuItem& item : config.GetMenuItems()) note(item);
    for (const CToolbarMenuItem& item : config.GetSubMenuItems()) note(item);
    CVGInterfaceCtrl ctrl(name, nullptr);
    EXPECT_EQ(ctrl.BuildFromConfig(), 1);
  }
  const std::map<std::string, int> expected = {
      {"登录", 32774},     {"注销", 32780},     {"退出系统", 32781},   {"事故返演", 32878},
      {"启动追忆", 32866}, {"打印预览", 57609}, {"数据维护", 33150},   {"解除锁定", 33047},
      {"遥控操作", 33060}, {"锁定遥测", 33061}, {"遥信停闪", 33063},   {"遥测停闪", 33065},  {"变位次数清除", 33066},
      {"取保护定值", 33200}, {"保护复归", 33202}, {"设备实时数据", 33243}, {"选择教案", 33238},
      // The station commands, the display's view commands and the device queries.
      {"站停闪", 33007},   {"抑制厂站告警", 33168}, {"解除厂站告警", 33165}, {"图形上移", 32782},
      {"图形漫游", 32786}, {"图形放大", 32787}, {"全图显示", 32789}, {"局部放大", 32790}, {"图层控制", 32792},
      {"前视图", 32793},   {"主页", 32795},     {"下幅图", 32797},   {"原始比例", 32798},
      {"设备点查询", 33210}, {"历史数据查询", 33211},
      // One point's alarm inhibit and release, from the point menus.
      {"抑制告警", 33035}};
  for (const auto& [text, id] : expected) EXPECT_EQ(commands[text], id) << text;
  const std::map<std::string, int> expectedPicks = {
      {"开关停闪", 33022}, {"遥控操作", 33023}, {"遥调操作", 33024}, {"设置变位", 33025}, {"人工置数", 33026},
      {"置数清除", 33027}, {"挂牌撤牌", 33028}, {"旁路替代", 33029}, {"序列遥控", 33030}, {"采集参数", 33031},
      {"设备参数", 33032}, {"量测曲线", 33033}, {"趋势曲线", 33034}, {"抑制告警", 33035}, {"实时数据", 33036}};
  EXPECT_EQ(picks, expectedPicks);
  // Every entry sends a command but the parents of sub-menus, which send nothing.
  for (const auto& [text, id] : commands) {
    if (parents.count(text) == 0 || text == "打印") {  // 打印 is also the entry that prints
      EXPECT_GT(id, 0) << text;
    }
  }
  EXPECT_EQ(parents, (std::set<std::string>{"打印", "培训", "厂站操作", "调度操作", "视图"}));
  // The view commands 32782 to 32798 are all offered.
  std::set<int> offered;
  for (const auto& [text, id] : commands) offered.insert(id);
  for (int id = 32782; id <= 32798; ++id) EXPECT_EQ(offered.count(id), 1u) << id;
  pictures.insert("nothing.ico");
  for (const std::string& picture : pictures) {
    std::string path = WardeckRootFolder() + "\\cfg\\icon\\" + picture;
    ASSERT_TRUE(compat::FileExists(path)) << picture;
    if (picture.find(".ico") != std::string::npos) {
      HICON icon = ExtractIconA(nullptr, path.c_str(), 0);
      EXPECT_NE(icon, nullptr) << picture;
      if (icon != nullptr) DestroyIcon(icon);
    } else {
      auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 16, 16, LR_LOADFROMFILE));
      EXPECT_NE(bitmap, nullptr) << picture;
      if (bitmap != nullptr) DeleteObject(bitmap);
    }
  }
}

}  // namespace
