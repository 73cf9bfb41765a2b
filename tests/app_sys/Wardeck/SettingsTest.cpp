// The runtime's configuration: defaults of an empty ini, colour texts, the line-scanned sections,
// TermMeas.ini, the other ini layouts and the lists from the model database.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "Sorbin/Admin.h"
#include "TempRoot.h"
#include "Wardeck/Settings.h"

#ifndef WARDECK_SAMPLE_DIR
#error WARDECK_SAMPLE_DIR is needed
#endif

namespace {

using wardeck::RuntimeSettings;

// Checks how the runtime's settings are read from ini files and the model database. Each test
// writes the ini texts it needs into a temporary root, loads them through RuntimeSettings or the
// free reading functions, and compares the fields. The ini keys need no database, while
// containers, state texts and voltage colours do, so only tests that call CreateModel or build the
// databases themselves can expect them. LoadIniSettings reads the voltage grades after the plain
// keys and returns 0 if that step fails, with the plain keys already in place.
class SettingsTest : public ::testing::Test {
 protected:
  // The ini starts out empty, so a test that writes none of its own sees the defaults.
  void SetUp() override { root_.WriteFile("cfg/Wardeckcfg.ini", ""); }
  // The sample model database of the sample tree, built in this root.
  void CreateModel() {
    std::filesystem::create_directories(root_.Join("data"));
    std::filesystem::copy(std::string(WARDECK_SAMPLE_DIR) + "/cfg/sorbin", root_.Join("cfg/sorbin"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::string(WARDECK_SAMPLE_DIR) + "/data/sorbin", root_.Join("data/sorbin"),
                          std::filesystem::copy_options::recursive);
    std::string message;
    ASSERT_TRUE(sorbin::CreateDatabases(true, message)) << message;
  }
  TempRoot root_;
};

TEST_F(SettingsTest, AnEmptyIniGivesEveryDefault) {
  RuntimeSettings s;
  s.LoadIniSettings(1280, 1024);  // no model database: the voltage step fails after the rest
  // Integers, colours and fractions share one table by being widened to double. The zoom step is a
  // float, so its expected value is written 0.1f: widened, that is about 0.1000000015 and would
  // not equal the double 0.1.
  struct Case {
    const char* what;
    double value;
    double expected;
  } const cases[] = {
      {"显示器个数", double(s.globalSwitch[wardeck::kMonitorCount]), 1},
      {"显示等待窗口", double(s.globalSwitch[wardeck::kShowWaitWindow]), 0},
      {"显示信息提示", double(s.globalSwitch[wardeck::kShowInfoTips]), 0},
      {"执行图形脚本", double(s.globalSwitch[wardeck::kRunDisplayScripts]), 1},
      {"空闲锁定时间", double(s.globalSwitch[wardeck::kIdleLockSeconds]), 60},
      {"动画刷新间隔", double(s.globalSwitch[wardeck::kAnimationInterval]), 500},
      {"画面递归查找", double(s.globalSwitch[wardeck::kRecursiveDisplaySearch]), 0},
      {"统一控制界面", double(s.globalSwitch[wardeck::kUnifiedControl]), 1},
      {"漫游等比显示", double(s.globalSwitch[wardeck::kProportionalRoaming]), 0},
      {"EnableDTS", double(s.globalSwitch[wardeck::kTrainingEnabled]), 0},
      {"主窗口区域 left", double(s.mainArea[0]), 0},
      {"主窗口区域 top", double(s.mainArea[1]), 135},
      {"主窗口区域 right", double(s.mainArea[2]), 1180},
      {"主窗口区域 bottom", double(s.mainArea[3]), 985},
      {"scale flag", double(s.scaleDisplays), 0},
      {"x scale", s.xScale, 1.0},
      {"y scale", s.yScale, 1.0},
      {"大屏原始点偏移", double(s.bigScreenOriginOffset), 0},
      {"大屏X缩放比", double(s.bigScreenXScale), 1.0},
      {"大屏y缩放比", double(s.bigScreenYScale), 1.0},
      {"移动步长", double(s.ui.moveStep), 0},
      {"缩放倍率", double(s.ui.zoomStep), double(0.1f)},
      {"缩放线宽变化", double(s.ui.penWidthFollowsZoom), 0},
      {"打印屏蔽GL", double(s.ui.noLinesInPrint), 0},
      {"打印屏蔽位图", double(s.ui.noPicturesInPrint), 0},
      {"刷新节拍", double(s.ui.refreshInterval), 4},
      {"控制对话框弹出禁止切图调图", double(s.ui.deviceWndBlocksClicks), 1},
      {"遥控登录", double(s.ui.remoteControlRelogin), 1},
      {"遥控关联开关", double(s.ui.remoteControlRelatedFlag), 0},
      {"系统着色方案", double(s.ui.systemColouring), 1},
      {"遥测越限背景", double(s.ui.analogQualityBack[0]), double(RGB(192, 192, 192))},
      {"遥测抑制告警背景有效", double(s.ui.analogQualityBackOn[4]), 1},
      {"遥信闪烁外框", double(s.ui.digitalQualityFrame[0]), double(RGB(192, 192, 192))},
      {"遥信旁路外框有效", double(s.ui.digitalQualityFrameOn[3]), 1},
      {"设备报停色", double(s.ui.deviceStateColor[7]), double(RGB(192, 192, 192))},
      {"设备失电有效", double(s.ui.deviceStateColorOn[0]), 1},
      {"Tip边框颜色", double(s.GetTipBorderColor()), double(RGB(255, 255, 255))},
      {"Tip文字颜色", double(s.GetTipTextColor()), double(RGB(0, 0, 0))},
      {"Tip文字大小", double(s.GetTipTextSize()), 14},
      {"命令个数", double(s.commandMessages.size()), 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.expected, c.value) << c.what;
  EXPECT_STREQ("", s.bigScreenServer);
  EXPECT_STREQ("OCC/列车", s.trainPropertyDisplay);
  // The source colours end with a fallback entry, id 999, even without a model. The voltage
  // colours stay empty here because their query failed.
  ASSERT_EQ(1u, s.ui.sourceColors.size());
  EXPECT_EQ(999, s.ui.sourceColors[0].id);
  EXPECT_TRUE(s.ui.voltColors.empty());

  wardeck::ViewIniSettings view = wardeck::ReadViewIniSettings(s.IniPath());
  EXPECT_EQ(RGB(192, 192, 192), view.backColor);
  EXPECT_EQ(1, view.highlightSelectedText);
  EXPECT_EQ(RGB(107, 32, 49), view.selectedTextColor);
  EXPECT_EQ("OCC", view.groupCode);
}

TEST_F(SettingsTest, ScalingFollowsTheScreenAndADesignSizeOfZeroLeavesDisplaysAsDrawn) {
  root_.WriteFile("cfg/Wardeckcfg.ini", "[全局定义]\n画面x轴分辨率=1280\n画面y轴分辨率=1024\n");
  RuntimeSettings s;
  s.LoadIniSettings(1920, 1080);
  EXPECT_EQ(1, s.scaleDisplays);
  // 1920 / 1280 = 1.5 and 1080 / 1024 is about 1.055: each axis has its own factor.
  EXPECT_DOUBLE_EQ(1.5, s.xScale);
  EXPECT_DOUBLE_EQ(1080.0 / 1024, s.yScale);
  root_.WriteFile("cfg/Wardeckcfg.ini", "[全局定义]\n画面x轴分辨率=0\n");
  // The same object is loaded again, so the factors of the first load must be set back to 1 and
  // not just left alone. A width of 0 turns scaling off for both axes.
  s.LoadIniSettings(1920, 1080);
  EXPECT_EQ(0, s.scaleDisplays);
  EXPECT_DOUBLE_EQ(1.0, s.xScale);
  EXPECT_DOUBLE_EQ(1.0, s.yScale);
}

TEST(ColorTexts, ThreePartsOrGrey) {
  // A text must have exactly three parts, otherwise the result is grey. Blanks around the numbers
  // do not matter, and each part keeps its low byte: 300 becomes 44, 256 becomes 0 and 511 stays
  // 255. Parts that are no numbers count as 0, so "a,b,c" is black and not grey.
  struct Case {
    const char* text;
    COLORREF expected;
  } const cases[] = {
      {"10,20", RGB(192, 192, 192)},     {" 10, 20, 30", RGB(10, 20, 30)}, {"300,256,511", RGB(44, 0, 255)},
      {"1,2,3,4", RGB(192, 192, 192)},  {"", RGB(192, 192, 192)},        {"a,b,c", RGB(0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, wardeck::ParseColorText(c.text)) << c.text;
  EXPECT_EQ(RGB(1, 2, 3), wardeck::ParseTipColor("1,2,3", RGB(9, 9, 9)));
  // Unlike ParseColorText, this one falls back to the colour that the caller passes.
  EXPECT_EQ(RGB(9, 9, 9), wardeck::ParseTipColor("red", RGB(9, 9, 9)));
}

// Every zoom factor the library gets zooms the way the commands say (above 1): the shipped 0.1 is
// what one step adds.
TEST(ZoomFactors, AStepBelowOneIsWhatAStepAdds) {
  // Settings above 0 and up to 1 are added to 1, so 0.25 gives 1.25 and 1.0 gives 2.0; larger ones
  // are the factor itself. Zero, negative, NaN and infinite settings give the fallback passed as
  // second argument, here 1.3.
  struct Case {
    double setting;
    double factor;
  } const cases[] = {
      {0.1, 1.1}, {0.25, 1.25}, {1.0, 2.0}, {1.5, 1.5}, {3.0, 3.0}, {0.0, 1.3}, {-0.5, 1.3},
      {std::numeric_limits<double>::quiet_NaN(), 1.3}, {std::numeric_limits<double>::infinity(), 1.3},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.factor, wardeck::ZoomFactor(c.setting, 1.3)) << c.setting;
}

TEST_F(SettingsTest, TipKeysAreReadOnEveryCall) {
  RuntimeSettings s;
  EXPECT_EQ(RGB(255, 255, 255), s.GetTipBorderColor());
  // The file changes after the settings object was made and nothing is reloaded, so the new values
  // show that the keys are read from the file each time. "blue" is no colour text and leaves the
  // default black.
  root_.WriteFile("cfg/Wardeckcfg.ini", "[界面设置]\nTip边框颜色=1,2,3\nTip文字颜色=blue\nTip文字大小=20\n");
  EXPECT_EQ(RGB(1, 2, 3), s.GetTipBorderColor());
  EXPECT_EQ(RGB(0, 0, 0), s.GetTipTextColor());
  EXPECT_EQ(20, s.GetTipTextSize());
}

TEST_F(SettingsTest, SingleKeyDisplaysTakeLettersAndF1ToF12) {
  root_.WriteFile("cfg/Wardeckcfg.ini", "[全局定义]\n显示器个数=2\n[单键调图]\na=X\nF12=Y\nF13=Z\nF0=W\nf1 = V \nab=U\n[嵌入程序]\nq=r\n");
  RuntimeSettings s;
  s.LoadModelLists(nullptr);
  // Three of the lines count: a, F12 and f1, the last with its blanks trimmed and its case
  // ignored. F0, F13 and the two-letter "ab" name no permitted key, and "q=r" belongs to the next
  // section.
  ASSERT_EQ(3u, s.hotKeyDisplays.size());
  EXPECT_STREQ("X", s.FindHotKeyDisplay(0x41));
  // Keys are looked up by virtual-key code: F1 is 0x70, so F12 is 0x70 + 11 = 0x7B, and 0x7C would
  // be F13.
  EXPECT_STREQ("Y", s.FindHotKeyDisplay(0x7B));
  EXPECT_STREQ("V", s.FindHotKeyDisplay(0x70));
  EXPECT_EQ(nullptr, s.FindHotKeyDisplay(0x7C));
}

TEST_F(SettingsTest, EmbeddedProgramsSkipCommentsAndEndAtTheNextSection) {
  std::string longName(60, 'n');
  root_.WriteFile("cfg/Wardeckcfg.ini", "[单键调图]\nCalc=no\n[嵌入程序]\n; comment\n\nCalc=calc.exe\nnoequals\n" + longName +
                                            "=x\n[Other]\nLate=late.exe\n");
  RuntimeSettings s;
  std::vector<std::string> announced;
  s.LoadModelLists([&](const char* text) { announced.push_back(text); });
  // The comment, the blank line and the line without '=' are skipped. "Calc=no" stands before the
  // section and "Late" after it, so neither is taken.
  ASSERT_EQ(2u, s.embeddedPrograms.size());
  EXPECT_STREQ("Calc", s.embeddedPrograms[0].name);
  EXPECT_STREQ("calc.exe", s.embeddedPrograms[0].commandLine);
  // The name of 60 characters is cut to 39.
  EXPECT_EQ(std::string(39, 'n'), s.embeddedPrograms[1].name);
  // Each loading step is announced in this order, even though this root has no model database to
  // read containers from.
  EXPECT_EQ((std::vector<std::string>{"取容器信息...", "读嵌入程序...", "读取单键调图信息...", "读取量测类型描述信息..."}),
            announced);
}

TEST_F(SettingsTest, ALineOver499BytesIsReadOnAsTheNextLine) {
  // The first 499 bytes are a line without '='; the rest, "k=v", is read as a line of its own.
  root_.WriteFile("cfg/Wardeckcfg.ini", "[嵌入程序]\n" + std::string(499, 'x') + "k=v\n");
  RuntimeSettings s;
  s.LoadModelLists(nullptr);
  ASSERT_EQ(1u, s.embeddedPrograms.size());
  EXPECT_STREQ("k", s.embeddedPrograms[0].name);
}

TEST_F(SettingsTest, TermMeasItemsInheritTheColourBeforeThem) {
  root_.WriteFile("cfg/TermMeas.ini",
                  "[实时态量测类型]\ncount=4\ndisptype=2\n[实时态量测类型1]\nMeasType=5\ndesc=电流\nbDisp=1\n"
                  "[实时态量测类型2]\nDispcolor=0,255,0\n[实时态量测类型3]\n[实时态量测类型4]\nDispcolor=green\n");
  RuntimeSettings s;
  EXPECT_EQ(1, s.LoadTermMeasTypes());
  ASSERT_EQ(4u, s.termMeasTypes.size());
  // Item 1 has no colour and gets the default magenta. Item 2 sets green and item 3, which names
  // none, takes it over. Item 4 has a text that is no colour, which gives the default again and
  // not the inherited green.
  EXPECT_EQ(RGB(255, 0, 255), s.termMeasTypes[0].color);
  EXPECT_EQ(RGB(0, 255, 0), s.termMeasTypes[1].color);
  EXPECT_EQ(RGB(0, 255, 0), s.termMeasTypes[2].color);
  EXPECT_EQ(RGB(255, 0, 255), s.termMeasTypes[3].color);
  // The display type comes from the common section, not from the item's own.
  EXPECT_EQ(2, s.termMeasTypes[0].displayType);
  EXPECT_EQ(1, s.termMeasTypes[0].itemNo);
  EXPECT_EQ(5, s.termMeasTypes[0].measType);
  EXPECT_STREQ("电流", s.termMeasTypes[0].desc);
  EXPECT_EQ(1, s.termMeasTypes[0].displayFlag);
  // A missing MeasType reads as -1, which keeps it apart from a real type number.
  EXPECT_EQ(-1, s.termMeasTypes[1].measType);
}

TEST_F(SettingsTest, ModelListsAndColoursFromTheModelDatabase) {
  CreateModel();
  root_.WriteFile("cfg/Wardeckcfg.ini", "[界面设置]\n35kV色=255,0,0\n其它电压等级色=1,1,1\n其它供电电源色=2,2,2\n"
                                        "[命令消息]\n命令个数=2\n命令1=A\n消息1=10\n命令2=A\n消息2=20\n");
  RuntimeSettings s;
  s.LoadModelLists(nullptr);
  ASSERT_EQ(4u, s.containers.size());
  EXPECT_STREQ("SS01", s.containers[1].code);
  EXPECT_STREQ("东站变电所", s.containers[1].desc);
  EXPECT_STREQ("LINE1", s.containers[1].parentCode);
  EXPECT_EQ(2, s.containers[1].number);
  EXPECT_EQ(0, s.containers[1].type);
  // One key combines the measurement type with a state value, so both lookups concern type 1. A
  // missing key would yield an empty text here and fail the comparison.
  EXPECT_EQ("合", s.measStateTexts[wardeck::MeasStateKey(1, 1)]);
  EXPECT_EQ("动作", s.measStateTexts[wardeck::MeasStateKey(1, 610)]);

  EXPECT_EQ(1, s.LoadIniSettings(1280, 1024));
  // Three voltage grades and the fallback entry. Each grade looks for an ini key made of its name
  // and "色"; "35kV色" exists, while a grade without a key turns grey.
  ASSERT_EQ(4u, s.ui.voltColors.size());
  EXPECT_STREQ("35kV", s.ui.voltColors[0].name);
  EXPECT_EQ(RGB(255, 0, 0), s.ui.voltColors[0].color);
  EXPECT_EQ(RGB(192, 192, 192), s.ui.voltColors[1].color);
  EXPECT_EQ(999, s.ui.voltColors[3].id);
  EXPECT_EQ(RGB(1, 1, 1), s.ui.voltColors[3].color);
  // No container is a power source: only the fallback entry.
  ASSERT_EQ(1u, s.ui.sourceColors.size());
  EXPECT_EQ(RGB(2, 2, 2), s.ui.sourceColors[0].color);
  // Command A appears twice in the ini; the later entry, 20, wins.
  EXPECT_EQ(20, s.commandMessages["A"]);
}

TEST_F(SettingsTest, AFailingVoltageQueryReturns0AfterTheEarlierKeys) {
  CreateModel();
  // A model without the voltage-grade table.
  std::string sql = root_.ReadFile("cfg/sorbin/KVMODEL.sql");
  root_.WriteFile("cfg/Wardeckcfg.ini", "[全局定义]\n显示器个数=3\n[界面设置]\n刷新节拍=9\n");
  // The table's data file goes as well, because the renamed table below leaves it without a table
  // to load into.
  std::filesystem::remove(root_.Join("data/sorbin/KVMODEL/TB1060_VOLTGRADE.csv"));
  size_t at = sql.find("CREATE TABLE KVMODEL.TB1060_VOLTGRADE");
  ASSERT_NE(std::string::npos, at);
  // Renaming the table keeps the SQL valid, so the rest of the model is still built and only the
  // query for voltage grades fails.
  sql.replace(at, std::string("CREATE TABLE KVMODEL.TB1060_VOLTGRADE").size(), "CREATE TABLE KVMODEL.TB1060_OTHERNAME");
  root_.WriteFile("cfg/sorbin/KVMODEL.sql", sql);
  std::string message;
  ASSERT_TRUE(sorbin::CreateDatabases(true, message)) << message;
  RuntimeSettings s;
  // The failure is reported by the return value alone; the keys read before the voltage step keep
  // what the ini says.
  EXPECT_EQ(0, s.LoadIniSettings(1280, 1024));
  EXPECT_EQ(3, s.globalSwitch[wardeck::kMonitorCount]);
  EXPECT_EQ(9, s.ui.refreshInterval);
  EXPECT_TRUE(s.ui.voltColors.empty());
}

TEST_F(SettingsTest, OverLongModelTextsAreCutOnWholeCharacters) {
  CreateModel();
  // 20 characters of two bytes: 40 bytes, cut to 19 characters (38 bytes) in a 40-byte field.
  std::string desc, descUtf8;
  for (int i = 0; i < 20; ++i) {
    desc += "站";
    descUtf8 += u8"站";
  }
  // The model's files are UTF-8; the runtime sees GBK.
  root_.WriteFile("data/sorbin/KVMODEL/TB1001_GROUP.csv",
                  "F1001_GROUPCODE,F1001_GROUPDESC,F1001_PARENTGROUPCODE,F1001_GROUPNO\n"
                  "ABCDEFGHIJKLMNOPQRSTUVWX," + descUtf8 + ",,7\n");
  std::string message;
  ASSERT_TRUE(sorbin::CreateDatabases(true, message)) << message;
  RuntimeSettings s;
  s.LoadModelLists(nullptr);
  ASSERT_EQ(1u, s.containers.size());
  // The 24 letters are cut to 23, ending at W, which leaves one byte of a 24-byte field for the
  // terminator.
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVW", s.containers[0].code);
  // 39 bytes are usable, but the 20th character would end at byte 40, so 19 whole characters
  // remain, or 38 bytes.
  EXPECT_EQ(desc.substr(0, 38), s.containers[0].desc);
  EXPECT_EQ(7, s.containers[0].number);
}

TEST_F(SettingsTest, OtherIniLayouts) {
  root_.WriteFile("cfg/Wardeckcfg.ini",
                  "[调度员_屏1_初始画面]\n画面个数=1\n画面1=A\n[默认角色_屏0_初始画面]\n画面个数=2\n画面1=D1\n画面2=D2\n"
                  "[提前加载插件]\n插件个数=1\n插件1=plug\n[控制界面]\n标题图形=t.bmp\n[弹出窗口]\nK=p.bmp\n");
  root_.WriteFile("cfg/logic.ini", "[全局定义]\n逻辑个数=2\n逻辑1=L1\n逻辑2=L2\n[L1]\n文件=liblogic.so\n接口=Run\n");
  root_.WriteFile("cfg/alarmpopup.ini", "[G]\nK=A\nKP2=Z\nKP1=;off\n");
  root_.WriteFile("cfg/cctvdisp.ini", "[General]\nip=10.0.0.5\nport=8000\nptzMillisecond=300\n");
  RuntimeSettings s;
  EXPECT_EQ((std::vector<std::string>{"A"}), wardeck::ReadInitialDisplays(s.IniPath(), "调度员", 1));
  // The role has no section for screen 0, so the list of the default role is used for that screen.
  EXPECT_EQ((std::vector<std::string>{"D1", "D2"}), wardeck::ReadInitialDisplays(s.IniPath(), "调度员", 0));
  EXPECT_EQ((std::vector<std::string>{"plug"}), wardeck::ReadPreloadPlugins(s.IniPath()));
  EXPECT_EQ("t.bmp", wardeck::ReadControlTitlePicture(s.IniPath()));
  EXPECT_EQ("p.bmp", wardeck::ReadPopupCaptionPicture(s.IniPath(), "K"));
  std::vector<wardeck::LogicConfig> logics = wardeck::ReadLogicConfig(s.RootPath());
  ASSERT_EQ(2u, logics.size());
  EXPECT_EQ("liblogic.so", logics[0].file);
  EXPECT_EQ("Run", logics[0].entry);
  // L2 is listed but has no section of its own; it keeps its place in the list with empty fields.
  EXPECT_EQ("", logics[1].file);
  // Screen 0 reads the plain key K, the others K followed by P and the screen number. KP1 begins
  // with a semicolon and counts as empty, KP2 gives Z, and the remaining keys do not exist.
  const char* expected[] = {"A", "", "Z", "", "", ""};
  for (int screen = 0; screen < 6; ++screen) {
    EXPECT_EQ(expected[screen], wardeck::ReadAlarmPopupCommand(s.AlarmPopupIniPath(), "G", "K", screen)) << screen;
  }
  EXPECT_EQ("", wardeck::ReadAlarmPopupCommand(s.AlarmPopupIniPath(), "G", "K", 6));
  STRUCT_CCTVCONFIG cctv;
  s.ReadCctvConfig(&cctv);
  EXPECT_STREQ("10.0.0.5", cctv.ip);
  EXPECT_EQ(8000, cctv.port);
  EXPECT_EQ(300, cctv.ptzMillisecond);
}

// A damaged count must not keep start-up reading keys for hours: it is cut, and the cut is logged.
TEST_F(SettingsTest, ListCountsAreBoundedAndACutIsLogged) {
  struct Case {
    const char* count;
    size_t displays;
    size_t plugins;
    size_t logics;
    size_t logLines;
  };
  // The limits are 64 displays, 256 plugins and 1000 logics, and each list that is cut logs one
  // line: 65 cuts only the displays, 257 the plugins too, 1001 all three. A negative count gives
  // empty lists without a log line. The last two counts overflow 32 and 64 bits and must act as
  // very large numbers, not wrap round to negative or small ones.
  const Case cases[] = {
      {"2", 2, 2, 2, 0},
      {"-1", 0, 0, 0, 0},
      {"64", 64, 64, 64, 0},
      {"65", 64, 65, 65, 1},
      {"257", 64, 256, 257, 2},
      {"1001", 64, 256, 1000, 3},
      {"2147483648", 64, 256, 1000, 3},
      {"99999999999999999999", 64, 256, 1000, 3},
  };
  for (const Case& c : cases) {
    root_.WriteFile("cfg/Wardeckcfg.ini", std::string("[调度员_屏1_初始画面]\n画面个数=") + c.count +
                                              "\n画面1=A\n[提前加载插件]\n插件个数=" + c.count + "\n插件1=P\n");
    root_.WriteFile("cfg/logic.ini", std::string("[全局定义]\n逻辑个数=") + c.count + "\n逻辑1=L\n");
    RuntimeSettings s;
    // Capturing starts just before the three reads, so only their messages are counted.
    testing::internal::CaptureStderr();
    std::vector<std::string> displays = wardeck::ReadInitialDisplays(s.IniPath(), "调度员", 1);
    std::vector<std::string> plugins = wardeck::ReadPreloadPlugins(s.IniPath());
    std::vector<wardeck::LogicConfig> logics = wardeck::ReadLogicConfig(s.RootPath());
    std::string log = testing::internal::GetCapturedStderr();
    // Only the first key of each list is in the files; the entries without a key still count
    // towards the size.
    EXPECT_EQ(c.displays, displays.size()) << c.count;
    EXPECT_EQ(c.plugins, plugins.size()) << c.count;
    EXPECT_EQ(c.logics, logics.size()) << c.count;
    if (!displays.empty()) {
      EXPECT_EQ("A", displays[0]) << c.count;
    }
    if (!plugins.empty()) {
      EXPECT_EQ("P", plugins[0]) << c.count;
    }
    size_t lines = 0;
    // Each log line carries this marker once, so counting the markers counts the lines.
    for (size_t at = log.find(" [11.0.2] "); at != std::string::npos; at = log.find(" [11.0.2] ", at + 1)) ++lines;
    EXPECT_EQ(c.logLines, lines) << c.count << ": " << log;
  }
}

}  // namespace

namespace {

// The shipped sample tree reads whole: every file is GBK and every section where the runtime
// looks for it.
TEST(SampleSettings, TheSampleTreeLoads) {
  TempRoot root;
  for (const char* folder : {"cfg", "data"}) {
    // Neither folder exists in the new root yet; the recursive copy creates each one, and only
    // then are the databases built.
    std::filesystem::copy(std::string(WARDECK_SAMPLE_DIR) + "/" + folder, root.Join(folder),
                          std::filesystem::copy_options::recursive);
  }
  std::string message;
  ASSERT_TRUE(sorbin::CreateDatabases(true, message)) << message;
  RuntimeSettings s;
  s.LoadModelLists(nullptr);
  EXPECT_FALSE(s.containers.empty());
  EXPECT_FALSE(s.measStateTexts.empty());
  ASSERT_EQ(1, s.LoadIniSettings(1920, 1080));
  EXPECT_EQ(0, s.scaleDisplays);
  EXPECT_EQ(4, s.ui.refreshInterval);
  // These colours differ from the grey that a missing key would give, so they prove that the
  // sections and their Chinese key names were found.
  EXPECT_EQ(RGB(255, 0, 0), s.ui.analogQualityBack[0]);
  EXPECT_EQ(RGB(0, 0, 255), s.ui.deviceStateColor[5]);
  // As in the model test, three grades and the fallback entry; yellow for the first shows that its
  // own key was matched by name.
  ASSERT_EQ(4u, s.ui.voltColors.size());
  EXPECT_EQ(RGB(255, 255, 0), s.ui.voltColors[0].color);
  EXPECT_STREQ("OCC/列车", s.trainPropertyDisplay);
  EXPECT_EQ(1, s.LoadTermMeasTypes());
  // The model's analog measurement types, 2 电压 and 3 电流, each shown in its own colour.
  ASSERT_EQ(2u, s.termMeasTypes.size());
  EXPECT_EQ(2, s.termMeasTypes[0].measType);
  EXPECT_STREQ("电压", s.termMeasTypes[0].desc);
  EXPECT_EQ(RGB(0, 255, 0), s.termMeasTypes[0].color);
  EXPECT_EQ(3, s.termMeasTypes[1].measType);
  EXPECT_STREQ("电流", s.termMeasTypes[1].desc);
  EXPECT_EQ(RGB(255, 255, 0), s.termMeasTypes[1].color);
  std::vector<wardeck::LogicConfig> logics = wardeck::ReadLogicConfig(s.RootPath());
  ASSERT_EQ(4u, logics.size());
  EXPECT_EQ("SampleLogic.dll", logics[0].file);
  EXPECT_EQ("LogicAllOn", logics[0].entry);
  EXPECT_EQ("OCC", wardeck::ReadViewIniSettings(s.IniPath()).groupCode);
  STRUCT_CCTVCONFIG cctv;
  s.ReadCctvConfig(&cctv);
  EXPECT_STREQ("127.0.0.1", cctv.ip);
  EXPECT_EQ(500, cctv.ptzMillisecond);
}

}  // namespace
