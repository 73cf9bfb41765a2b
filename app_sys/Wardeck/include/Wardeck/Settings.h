// The runtime's configuration: cfg\Wardeckcfg.ini with its line-scanned sections, TermMeas.ini,
// logic.ini, alarmpopup.ini, cctvdisp.ini, and the lists read from the model database at start-up.
//
// Everything here is GBK. Texts longer than their fields are cut on a whole character; a missing
// file, key or model table gives the defaults and one log line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compat/wintypes.h"
#include "Camlet/Camlet.h"

// Display settings the main frame hands to its views and display windows.
struct STRUCT_SOURCECOLOR {
  char name[24];
  COLORREF color;
  int32_t id;
};
struct STRUCT_VOLTCOLOR {
  char name[40];
  COLORREF color;
  int32_t id;
};
static_assert(sizeof(STRUCT_SOURCECOLOR) == 32 && sizeof(STRUCT_VOLTCOLOR) == 48, "colour entry sizes");

// Id of the fallback entry that ends each colour list.
constexpr int32_t kFallbackColorId = 999;

struct STRUCT_UISETTING {
  int32_t moveStep = 0;
  float zoomStep = 0.1f;
  BYTE penWidthFollowsZoom = 0;
  BYTE noLinesInPrint = 0;
  BYTE noPicturesInPrint = 0;
  int32_t refreshInterval = 4;
  int32_t deviceWndBlocksClicks = 1;
  COLORREF analogQualityBack[5] = {};
  BYTE analogQualityBackOn[5] = {};
  BYTE remoteControlRelogin = 1;
  BYTE remoteControlRelatedFlag = 0;
  COLORREF digitalQualityFrame[5] = {};
  BYTE digitalQualityFrameOn[5] = {};
  BYTE systemColouring = 1;
  COLORREF deviceStateColor[8] = {};
  BYTE deviceStateColorOn[8] = {};
  std::vector<STRUCT_SOURCECOLOR> sourceColors;
  std::vector<STRUCT_VOLTCOLOR> voltColors;
};

struct STRUCT_CONTAINERINFO {
  char code[24];
  char desc[40];
  char parentCode[24];
  char spare[40];
  int32_t type;
  int32_t number;
};

struct STRUCT_EMBEDPROG {
  char name[40];
  char commandLine[40];
};

struct STRUCT_HOTKEYDISP {
  int32_t virtualKey;
  char display[40];
};

struct STRUCT_TERMMEASTYPE {
  int16_t displayType;
  int32_t itemNo;
  int32_t measType;
  char desc[40];
  char code[24];
  int32_t displayFlag;
  int32_t reserved;
  COLORREF color;
};

namespace wardeck {

// Shows a start-up progress text (the splash window's); may be empty.
using SplashAnnouncer = std::function<void(const char* text)>;

// Indexes of the ten [全局定义] switches the main frame keeps.
enum GlobalSwitch {
  kMonitorCount,
  kShowWaitWindow,
  kShowInfoTips,
  kRunDisplayScripts,
  kIdleLockSeconds,
  kAnimationInterval,
  kRecursiveDisplaySearch,
  kUnifiedControl,
  kProportionalRoaming,
  kTrainingEnabled,
  kGlobalSwitchCount
};

// Quality and state names that name the colour keys of [界面设置], in index order.
extern const char* const kAnalogQualityNames[5];
extern const char* const kDigitalQualityNames[5];
extern const char* const kDeviceStateNames[8];

// Colour text "r,g,b": exactly three parts give RGB of each part's atoi cut to 8 bits; anything
// else gives RGB(192,192,192).
COLORREF ParseColorText(const char* text);
// Tip colours: three numbers "%d,%d,%d"; a text that does not hold them gives fallback.
COLORREF ParseTipColor(const char* text, COLORREF fallback);
// Virtual-key code of a [单键调图] key: one character (a-z as capitals) or F1..F12; 0 for others.
int HotKeyCode(const std::string& key);
// The display library's zoom factor for [界面设置] 缩放倍率. One zoom step multiplies or divides the
// scale by the factor, so only a factor above 1 zooms the way the commands say: such a value is the
// factor itself; a value above 0 and up to 1 (the shipped default 0.1) is what one step adds, so 0.1
// zooms by 1.1; any other value (none, 0, negative) leaves `current`, the factor the library has.
double ZoomFactor(double zoomStep, double current);

// The loaded configuration, as the main frame keeps it.
class RuntimeSettings {
 public:
  // Root from KVROOT (1 to 258 bytes), else "C:\KVSYS"; ini paths built on it.
  RuntimeSettings();

  const std::string& RootPath() const { return root_; }
  const std::string& IniPath() const { return iniPath_; }
  const std::string& AlarmPopupIniPath() const { return alarmPopupIniPath_; }
  // For tests and tools that keep the file elsewhere.
  void SetIniPath(const std::string& path) { iniPath_ = path; }

  // Start-up step 5: containers, embedded programs, single-key displays, measurement state texts.
  void LoadModelLists(const SplashAnnouncer& splash);
  // Start-up step 7. 0 when the voltage-grade query fails (everything before it is read).
  int LoadIniSettings(int screenWidth, int screenHeight);
  // Start-up step 8: cfg\TermMeas.ini. Returns 1.
  int LoadTermMeasTypes();

  const char* FindHotKeyDisplay(int virtualKey) const;
  COLORREF GetTipBorderColor() const;
  COLORREF GetTipTextColor() const;
  int GetTipTextSize() const;
  // Fills rec from $KVROOT\cfg\cctvdisp.ini; cleared only when KVROOT is unset.
  void ReadCctvConfig(STRUCT_CCTVCONFIG* rec) const;

  // Values kept by the main frame.
  int globalSwitch[kGlobalSwitchCount] = {1, 0, 0, 1, 60, 500, 0, 1, 0, 0};
  int mainArea[4] = {0, 135, 1180, 985};
  int scaleDisplays = 0;
  double xScale = 1.0;
  double yScale = 1.0;
  char trainPropertyDisplay[256] = {};
  STRUCT_UISETTING ui;
  char bigScreenServer[24] = {};
  int bigScreenOriginOffset = 0;
  float bigScreenXScale = 1.0f;
  float bigScreenYScale = 1.0f;
  std::map<std::string, int> commandMessages;

  std::vector<STRUCT_CONTAINERINFO> containers;
  std::vector<STRUCT_EMBEDPROG> embeddedPrograms;
  std::vector<STRUCT_HOTKEYDISP> hotKeyDisplays;
  std::map<uint32_t, std::string> measStateTexts;
  std::vector<STRUCT_TERMMEASTYPE> termMeasTypes;

 private:
  void ReadGlobalKeys();
  void ReadUiKeys();
  int ReadVoltGrades();

  std::string root_;
  std::string iniPath_;
  std::string alarmPopupIniPath_;
};

// Key of the measurement state text map.
inline uint32_t MeasStateKey(unsigned stateValue, unsigned measTypeId) {
  return (static_cast<uint32_t>(stateValue & 0xFF) << 16) | (measTypeId & 0xFFFF);
}

// Line-scanned sections of an ini file ([嵌入程序], [单键调图]): the key=value lines of the first
// section whose name line holds sectionName, in file order.
std::vector<std::pair<std::string, std::string>> ScanLineSection(const std::string& file, const char* sectionName);

// Keys that the view, the display windows and the pop-up window read themselves.
struct ViewIniSettings {
  COLORREF backColor = RGB(192, 192, 192);
  int highlightSelectedText = 1;
  COLORREF selectedTextColor = RGB(107, 32, 49);
  std::string groupCode = "OCC";  // [画面变量定义] %Group%
};
ViewIniSettings ReadViewIniSettings(const std::string& iniPath);
// Initial displays of a screen: the role's section "<role>_屏<n>_初始画面", or the default role's
// when the role's names none.
std::vector<std::string> ReadInitialDisplays(const std::string& iniPath, const std::string& role, int screen);
// [提前加载插件]: the DLL names to load at start-up.
std::vector<std::string> ReadPreloadPlugins(const std::string& iniPath);
// [控制界面] 标题图形 and [弹出窗口] <key>: picture file names (empty when unset).
std::string ReadControlTitlePicture(const std::string& iniPath);
std::string ReadPopupCaptionPicture(const std::string& iniPath, const char* key);

// cfg\logic.ini: one entry per configured logic, in order.
struct LogicConfig {
  std::string file;
  std::string entry;
};
std::vector<LogicConfig> ReadLogicConfig(const std::string& rootPath);

// cfg\alarmpopup.ini: the display command of screen 0..5 for a record's group and key text;
// empty when there is none or the value starts with ';'.
std::string ReadAlarmPopupCommand(const std::string& iniPath, const char* group, const char* key, int screen);

}  // namespace wardeck
