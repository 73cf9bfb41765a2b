// What the mouse, the context menus and the data-source check decide without a window: the screen
// of a click, the menu of a hot record, configured menus, command kinds and model batches.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "compat/wnd/screen.h"
#include "display/MouseSupport.h"
#include "graph/ObjectTypes.h"

using namespace wardeck_display;

namespace {

// Holds a monitor layout for one scope. The destructor puts the empty layout back, so a later test
// does not inherit these monitors. It must be a named local: a temporary would be undone at the
// end of its own statement.
class MonitorLayout {
 public:
  explicit MonitorLayout(const char* text) {
    std::vector<RECT> monitors;
    // A constructor cannot use the ASSERT forms, so a text that fails to parse is reported here
    // and the test runs on.
    EXPECT_TRUE(compat::ParseMonitorLayout(text, monitors));
    compat::SetMonitorLayout(monitors);
  }
  ~MonitorLayout() { compat::SetMonitorLayout({}); }
};

}  // namespace

TEST(ClickScreen, MonitorContainingThePointClampedToTheViews) {
  // Two 1920-wide monitors run from x = 0 to 3839, and a third covers x = -1280 to -1. The fixed y
  // of 500 lies inside all three, so x alone decides.
  MonitorLayout layout("1920x1080+0+0;1920x1080+1920+0;1280x1024+-1280+0");
  struct Case {
    // The rows sit on the edges: 1919 is the last column of the first monitor and 1920 the first
    // of the second. With a single view the same 1920 is clamped from 1 to 0.
    int x, views, expected;
  } cases[] = {
      {0, 2, 0}, {1919, 2, 0}, {1920, 2, 1}, {3839, 2, 1},
      {3840, 2, 1},   // right of every monitor: the nearest
      {-640, 2, 0},   // the monitor left of the primary holds no view
      {1920, 1, 0},   // one view only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenIndexAt(POINT{c.x, 500}, c.views), c.expected) << "x=" << c.x << " views=" << c.views;
  }
}

TEST(ContextMenu, NameByHotRecordAndUser) {
  struct Case {
    // Rows give only the leading members; the rest are initialised without a value from the row.
    ContextMenuKey key;
    bool user;
    // The rows also fix precedence. A point device with D1 and P1 and zeros after them gets
    // _NOUSER without a user, but _无控制 with one, so the missing user decides first. The 电度 menu
    // keeps its plain name even without a user.
    const char* expected;  // null: the general menu
  } cases[] = {
      {{SHAPE_YAOCE, 0, 0}, true, "遥测右键菜单"},
      {{SHAPE_YAOCE, 0, 0}, false, "遥测右键菜单_NOUSER"},
      {{SHAPE_TERM, 0, 0}, true, "遥测右键菜单"},
      {{SHAPE_YAOCE, 0, 1}, false, "电度右键菜单"},
      {{SHAPE_TERM, 0, 1}, true, nullptr},
      {{SHAPE_YAOCE, 3, 0}, true, nullptr},
      {{SHAPE_STATUS, 0, 0, "protdev"}, true, "保护设备右键菜单"},
      {{SHAPE_STATUS, 0, 0, "protdev"}, false, "保护设备右键菜单_NOUSER"},
      {{SHAPE_STATUS, 0, 0, "analog"}, true, nullptr},
      {{SHAPE_STATUS, 0, 0, "digital", "", "D1", "P1", 0, 1}, true, "遥信右键菜单"},
      {{SHAPE_POINTDEVICE, 5, 0, "", "", "D1", "P1", 0, 0}, false, "遥信右键菜单_NOUSER"},
      {{SHAPE_POINTDEVICE, 5, 0, "", "", "", "", 0, 0}, true, "普通右键菜单"},
      {{SHAPE_POINTDEVICE, 5, 0, "", "", "", "P1", 0, 1}, true, "遥信右键菜单_无设备"},
      {{SHAPE_POINTDEVICE, 5, 0, "", "", "", "", 2, 0}, true, "遥信右键菜单_无控制无设备"},
      {{SHAPE_POINTDEVICE, 5, 0, "", "", "D1", "", 0, 0}, true, "设备右键菜单"},
      {{SHAPE_POINTDEVICE, 5, 0, "", "", "D1", "", 0, 1}, true, "设备右键菜单_控制"},
      {{SHAPE_POINTDEVICE, 5, 0, "", "", "D1", "P1", 0, 0}, true, "遥信右键菜单_无控制"},
      {{SHAPE_POINTDEVICE, 5, 0, "", "", "D1", "", 3, 2}, true, "遥信右键菜单"},
      {{SHAPE_IMAGE, 0, 0, "", "G1", "", "P1", 0, 1}, true, "遥信右键菜单_无设备"},
      {{SHAPE_IMAGE, 0, 0, "", "G1", "", "", 0, 1}, true, "普通右键菜单"},
      {{SHAPE_IMAGE, 0, 0, "", "", "", "", 0, 1}, true, nullptr},
      {{SHAPE_RECT, 0, 0}, true, nullptr},
  };
  for (const Case& c : cases) {
    const char* name = ContextMenuName(c.key, c.user);
    SCOPED_TRACE(std::to_string(c.key.shape) + " table=" + c.key.statusTable + " dev=" + c.key.deviceCode +
                 " point=" + c.key.pointCode);
    if (c.expected) {
      // A null name ends the whole test here, not just this row.
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.expected);
    } else {
      EXPECT_EQ(name, nullptr);
    }
  }
  // Here it is true that picks the suffixed name, the reverse of the user flag in the table above.
  EXPECT_STREQ(GeneralMenuName(true), "普通右键菜单_教员");
  EXPECT_STREQ(GeneralMenuName(false), "普通右键菜单");
}

namespace {

class ConfigMenu : public ::testing::Test {
 protected:
  // Each call writes the same path, so a second text takes the place of the first; the colours
  // test relies on this.
  std::string Write(const std::string& text) {
    root_.WriteFile("cfg/menucfg.ini", text);
    return root_.Join("cfg/menucfg.ini");
  }
  TempRoot root_;
};

// Flattens a menu tree into one string, so a single comparison covers order, nesting and
// numbering. A command gives "text#index,", a submenu "text[...]," with its own items inside, and
// a separator "-,".
std::string Shape(const std::vector<ConfigMenuItem>& items) {
  std::string out;
  for (const ConfigMenuItem& item : items) {
    if (item.kind == ConfigMenuItem::Separator) {
      out += "-,";
    } else if (item.kind == ConfigMenuItem::SubMenu) {
      out += item.text + "[" + Shape(item.items) + "],";
    } else {
      // The index is the command's place in the command list. It runs on through nested menus, and
      // separators and submenus use none.
      out += item.text + "#" + std::to_string(item.index) + ",";
    }
  }
  return out;
}

}  // namespace

TEST_F(ConfigMenu, NestedSectionsSeparatorsAndGroupExclusions) {
  // 菜单N is an item's text and 命令N its command. Item 3 becomes a submenu because its command is the
  // name of another section, and 禁用4 lists the groups that do not get item 4.
  const std::string ini = Write(
      "[主菜单]\r\n菜单个数=5\r\n菜单1=画面\r\n命令1=OCC/总图.svm\r\n菜单2=分隔符\r\n"
      "菜单3=工具\r\n命令3=工具组\r\n菜单4=禁用项\r\n命令4=x.exe\r\n禁用4=abc,站控甲b\r\n"
      "菜单5=说明\r\n命令5=readme.txt\r\n"
      "[工具组]\r\n菜单个数=2\r\n菜单1=记事本\r\n命令1=Tool.EXE /A\r\n菜单2=刷新\r\n命令2=刷新画面\r\n");
  std::vector<ConfigMenuItem> items;
  std::vector<std::string> commands;
  // The group ends in a capital B while the file's list has a small b, so the exclusion has to
  // ignore ASCII case.
  ASSERT_TRUE(ReadConfigMenu(ini.c_str(), "主菜单", "站控甲B", items, commands));
  // 画面 takes 0, the two tools inside the submenu take 1 and 2, and 说明 follows with 3. The excluded
  // item leaves no gap in the numbers.
  EXPECT_EQ(Shape(items), "画面#0,-,工具[记事本#1,刷新#2,],说明#3,");
  // The list has its full length although only four entries are filled here.
  ASSERT_EQ(commands.size(), static_cast<size_t>(kConfigMenuMaxItems));
  EXPECT_EQ(commands[0], "OCC/总图.svm");
  EXPECT_EQ(commands[1], "Tool.EXE /A");
  EXPECT_EQ(commands[2], "刷新画面");
  EXPECT_EQ(commands[3], "readme.txt");

  // Another group sees the excluded item.
  ASSERT_TRUE(ReadConfigMenu(ini.c_str(), "主菜单", "OTHER", items, commands));
  // 禁用项 now takes 3 and pushes 说明 to 4. The same vectors are passed again, so the match also shows
  // that a read replaces the earlier items instead of adding to them.
  EXPECT_EQ(Shape(items), "画面#0,-,工具[记事本#1,刷新#2,],禁用项#3,说明#4,");
}

TEST_F(ConfigMenu, MissingSectionOrCountShowsNothing) {
  // The section has an item but no 菜单个数, and without that count none of its items is read.
  const std::string ini = Write("[空]\r\n菜单1=a\r\n命令1=b.exe\r\n");
  std::vector<ConfigMenuItem> items;
  std::vector<std::string> commands;
  EXPECT_FALSE(ReadConfigMenu(ini.c_str(), "空", "", items, commands));
  EXPECT_FALSE(ReadConfigMenu(ini.c_str(), "没有", "", items, commands));
  EXPECT_TRUE(items.empty());
}

TEST_F(ConfigMenu, AtMostTheCommandListAndNoEndlessNesting) {
  // 1030 has to stay above kConfigMenuMaxItems, or the cut at the limit is no longer tested.
  std::string text = "[大]\r\n菜单个数=1030\r\n";
  for (int i = 1; i <= 1030; ++i) text += "菜单" + std::to_string(i) + "=i" + std::to_string(i) + "\r\n";
  // A section naming itself, and a chain deeper than the limit.
  text += "[自身]\r\n菜单个数=2\r\n菜单1=再来\r\n命令1=自身\r\n菜单2=项\r\n命令2=a.exe\r\n";
  // Each level opens the next through its first item and has a plain second item, so a level where
  // the submenu is dropped still has something to show.
  for (int level = 1; level <= 10; ++level) {
    text += "[层" + std::to_string(level) + "]\r\n菜单个数=2\r\n菜单1=下\r\n命令1=层" + std::to_string(level + 1) +
            "\r\n菜单2=项" + std::to_string(level) + "\r\n命令2=x\r\n";
  }
  const std::string ini = Write(text);
  std::vector<ConfigMenuItem> items;
  std::vector<std::string> commands;
  ASSERT_TRUE(ReadConfigMenu(ini.c_str(), "大", "", items, commands));
  EXPECT_EQ(items.size(), static_cast<size_t>(kConfigMenuMaxItems));
  // This section has neither separators nor submenus, so the last index equals the last position.
  EXPECT_EQ(items.back().index, kConfigMenuMaxItems - 1);
  EXPECT_EQ(commands.size(), static_cast<size_t>(kConfigMenuMaxItems));

  ASSERT_TRUE(ReadConfigMenu(ini.c_str(), "自身", "", items, commands));
  // The item that names its own section is dropped, and the one after it still gets index 0.
  EXPECT_EQ(Shape(items), "项#0,");

  ASSERT_TRUE(ReadConfigMenu(ini.c_str(), "层1", "", items, commands));
  int depth = 0;
  // Follows the first item down for as long as it is a submenu. The empty check must come before
  // front(). What is counted is the steps between levels, one fewer than the levels themselves.
  for (const std::vector<ConfigMenuItem>* level = &items; !level->empty() && level->front().kind == ConfigMenuItem::SubMenu;
       level = &level->front().items) {
    ++depth;
  }
  EXPECT_EQ(depth, kConfigMenuMaxDepth - 1);  // eight levels in all
}

TEST_F(ConfigMenu, ColoursAndFont) {
  const std::string ini = Write("[菜单属性]\r\n默认色=0\r\n背景色=1,2,3\r\n文字色=300,0,0\r\n");
  const ConfigMenuColours colours = ReadConfigMenuColours(ini.c_str());
  EXPECT_FALSE(colours.system);
  EXPECT_EQ(colours.back, RGB(1, 2, 3));
  // A component keeps its low byte only: 300 & 0xFF is 44.
  EXPECT_EQ(colours.text, RGB(300 & 0xFF, 0, 0));
  // The file sets neither highlight colour, so these two are the defaults.
  EXPECT_EQ(colours.highlight, RGB(49, 106, 197));
  EXPECT_EQ(colours.highlightText, RGB(255, 255, 255));
  EXPECT_TRUE(ReadConfigMenuColours(Write("").c_str()).system);

  LOGFONTA font{};
  // Thirteen numbers in the order of the LOGFONT members, then the face name.
  ASSERT_TRUE(ParseMenuFont("-16,0,0,0,700,1,0,0,134,3,2,1,2,黑体", font));
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfCharSet, 134);
  EXPECT_STREQ(font.lfFaceName, "黑体");
  LOGFONTA untouched{};
  // A marker value: a refused text must leave the caller's font as it was.
  untouched.lfHeight = 7;
  // The same thirteen numbers without a face name are refused.
  EXPECT_FALSE(ParseMenuFont("-16,0,0,0,700,1,0,0,134,3,2,1,2", untouched));
  EXPECT_FALSE(ParseMenuFont("", untouched));
  EXPECT_EQ(untouched.lfHeight, 7);
}

TEST(MenuCommand, KindFromALowerCasedCopyTextKept) {
  struct Case {
    const char* text;
    MenuCommandKind kind;
  } cases[] = {
      {"Tool.EXE /A", MenuCommandKind::Program},
      {"OCC/总图.SVM", MenuCommandKind::Display},
      {"a.txt", MenuCommandKind::Document},
      {"刷新画面", MenuCommandKind::Named},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyMenuCommand(c.text), c.kind) << c.text;
  // A trail byte in the letter range stays as it is.
  EXPECT_EQ(AsciiLower("\x81\x41X\xB0\x5A"), std::string("\x81\x41x\xB0\x5A"));
}

TEST(ModelBatches, RunAtTheLengthRuleAndAFailedBatchMarksOnlyItsGroups) {
  const size_t prefix = 80;
  std::vector<std::vector<std::string>> groups;
  // 200 codes at 12 characters plus the prefix come to about 2480, over the limit of 2047 but
  // under twice that, so two calls are expected.
  for (int i = 0; i < 200; ++i) groups.push_back({"CODE" + std::to_string(1000 + i)});  // 8 + 4 characters each
  groups[5] = {"A;", "B"};
  std::vector<size_t> batchSizes;
  int call = 0;
  std::set<std::string> found;
  const std::vector<bool> failed = LookupCodeGroups(
      groups, prefix,
      [&](const std::vector<std::string>& codes, std::set<std::string>& into) {
        batchSizes.push_back(codes.size());
        // The second call fails before it adds any code, so whatever is found comes from the
        // first.
        if (++call == 2) return false;
        into.insert(codes.begin(), codes.end());
        return true;
      },
      found);
  // 80 + 12 * n > 2047 first at n = 164 (group 5 has two codes of 6 + 5 characters).
  ASSERT_EQ(batchSizes.size(), 2u);
  // Groups are taken in order, so the first failed one also gives the number of groups the first
  // call answered.
  size_t firstBatchGroups = 0;
  while (firstBatchGroups < failed.size() && !failed[firstBatchGroups]) ++firstBatchGroups;
  EXPECT_GT(firstBatchGroups, 150u);
  for (size_t g = firstBatchGroups; g < failed.size(); ++g) EXPECT_TRUE(failed[g]) << g;
  EXPECT_EQ(batchSizes[0], firstBatchGroups + 1);  // group 5 brought two codes
  // The semicolon is part of the code; the lookup passes it on whole and does not split there.
  EXPECT_EQ(found.count("A;"), 1u);
  // CODE1199 is in the last group and so in the failed call. Its absence from the found set does
  // not mean the code is unknown; only the failed flag tells the two apart.
  EXPECT_EQ(found.count("CODE1199"), 0u);
}

TEST(ParamCodes, StrippedAndSplit) {
  // Blank and "no codes" differ: ";;" yields no code yet is not blank. White space goes even from
  // inside a code, so "b 2" becomes "b2", and the empty piece between two semicolons is dropped.
  struct Case {
    const char* text;
    std::vector<std::string> codes;
    bool blank;
  } cases[] = {
      {" \t\r\n ", {}, true},
      {";;", {}, false},
      {" a1 ; b 2;;\tc3 ", {"a1", "b2", "c3"}, false},
      {"", {}, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves the flag unset fails the
    // check.
    bool blank = !c.blank;
    EXPECT_EQ(SplitParamCodes(c.text, static_cast<int>(std::string(c.text).size()), &blank), c.codes) << c.text;
    EXPECT_EQ(blank, c.blank) << c.text;
  }
}
