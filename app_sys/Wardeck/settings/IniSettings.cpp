// LoadIniSettings: the keys of cfg\Wardeckcfg.ini that the main frame keeps, the colour lists and
// the voltage grades from the model database; the tip keys, read on every call.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Cadwin.h"
#include "ReadConf.h"
#include "Sorbin/DBOption.h"
#include "Wardeck/Settings.h"
#include "WardeckLog.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace wardeck {

// These names are part of the ini keys: ReadUiKeys adds 背景 or 背景有效 to each. The position in the
// array is also the index in the ui arrays, so reordering would attach colours to the wrong state.
const char* const kAnalogQualityNames[5] = {"遥测越限", "遥测无效", "遥测锁定", "遥测旁路", "遥测抑制告警"};
// Used in the same way with 外框 and 外框有效.
const char* const kDigitalQualityNames[5] = {"遥信闪烁", "遥信无效", "遥信锁定", "遥信旁路", "遥信抑制告警"};
// Used with 色 and 有效; the index runs along ui.deviceStateColor.
const char* const kDeviceStateNames[8] = {"设备失电", "设备孤岛", "设备研究", "设备环网",
                                          "设备接地", "设备检修", "设备故障", "设备报停"};

namespace {

constexpr const char* kGlobal = "全局定义";
constexpr const char* kBigScreen = "大屏定义";
constexpr const char* kCommands = "命令消息";
constexpr const char* kUi = "界面设置";

int ReadInt(const char* section, const char* key, int def, const std::string& file) {
  return static_cast<int>(GetPrivateProfileInt(section, key, def, file.c_str()));
}

// The size counts the closing NUL, so at most size - 1 bytes of text come back.
std::string ReadText(const char* section, const char* key, const char* def, size_t size, const std::string& file) {
  std::string buffer(size, '\0');
  DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), static_cast<DWORD>(size), file.c_str());
  // Cuts the buffer to the length reported, which drops the NUL padding; otherwise the string
  // would keep its full size.
  buffer.resize(n);
  return buffer;
}

// A [界面设置] key read by the Mordal reader, kept in a byte.
BYTE ReadByte(const char* key, const char* def, const std::string& file) {
  // Only the low byte is kept, so a value of 256 reads as 0.
  return static_cast<BYTE>(CReadConf::ReadLong(kUi, key, file.c_str(), def) & 0xFF);
}

COLORREF ReadColor(const char* key, const std::string& file) {
  char text[64];
  CReadConf::ReadString(kUi, key, text, file.c_str(), "192,192,192");
  // A missing key and a malformed text both end as the grey 192,192,192.
  return ParseColorText(text);
}

std::string Format(const char* format, const char* name) {
  char key[128];
  std::snprintf(key, sizeof key, format, name);
  return key;
}

}  // namespace

RuntimeSettings::RuntimeSettings() {
  const char* env = std::getenv("KVROOT");
  size_t length = env != nullptr ? std::strlen(env) : 0;
  // An unset, empty or over-long KVROOT (more than 258 bytes) falls back to the fixed folder. The
  // constructor only builds paths from it; the ini is read later by LoadIniSettings.
  root_ = length >= 1 && length <= 258 ? std::string(env) : std::string("C:\\KVSYS");
  iniPath_ = root_ + "\\cfg\\Wardeckcfg.ini";
  alarmPopupIniPath_ = root_ + "\\cfg\\alarmpopup.ini";
  gbk::CopyToField(trainPropertyDisplay, sizeof trainPropertyDisplay, "OCC/列车");
}

void RuntimeSettings::ReadGlobalKeys() {
  const std::string& f = iniPath_;
  globalSwitch[kMonitorCount] = ReadInt(kGlobal, "显示器个数", 1, f);
  globalSwitch[kShowWaitWindow] = ReadInt(kGlobal, "显示等待窗口", 0, f);
  globalSwitch[kShowInfoTips] = ReadInt(kGlobal, "显示信息提示", 0, f);
  globalSwitch[kRunDisplayScripts] = ReadInt(kGlobal, "执行图形脚本", 1, f);
  globalSwitch[kIdleLockSeconds] = ReadInt(kGlobal, "空闲锁定时间", 60, f);
  globalSwitch[kAnimationInterval] = ReadInt(kGlobal, "动画刷新间隔", 500, f);
  globalSwitch[kRecursiveDisplaySearch] = ReadInt(kGlobal, "画面递归查找", 0, f);
  globalSwitch[kUnifiedControl] = ReadInt(kGlobal, "统一控制界面", 1, f);
  globalSwitch[kProportionalRoaming] = ReadInt(kGlobal, "漫游等比显示", 0, f);
  globalSwitch[kTrainingEnabled] = ReadInt(kGlobal, "EnableDTS", 0, f);

  std::string area = ReadText(kGlobal, "主窗口区域", "0,135,1180,985", 64, f);
  int a[4] = {0, 135, 1180, 985};
  // Scanned into a local array first, so a text with fewer than four numbers cannot leave mainArea
  // half changed: "10,20" gives the full default area and a log line.
  if (std::sscanf(area.c_str(), "%d,%d,%d,%d", &a[0], &a[1], &a[2], &a[3]) == 4) {
    for (int i = 0; i < 4; ++i) mainArea[i] = a[i];
  } else {
    kprintf(kWardeckLogModule, 0, 2, "主窗口区域 \"%s\" 不是四个数, 用缺省值", area.c_str());
    const int def[4] = {0, 135, 1180, 985};
    for (int i = 0; i < 4; ++i) mainArea[i] = def[i];
  }

  std::string server = ReadText(kBigScreen, "大屏服务器名", "", sizeof bigScreenServer, f);
  gbk::CopyToField(bigScreenServer, sizeof bigScreenServer, server);
  bigScreenOriginOffset = ReadInt(kBigScreen, "大屏原始点偏移", 0, f);
  // The buffer of 8 keeps at most 7 characters of the number. Text that is not a number gives a
  // scale of 0.
  bigScreenXScale = static_cast<float>(std::atof(ReadText(kBigScreen, "大屏X缩放比", "1.0", 8, f).c_str()));
  bigScreenYScale = static_cast<float>(std::atof(ReadText(kBigScreen, "大屏y缩放比", "1.0", 8, f).c_str()));

  // Emptied first so that a second load does not keep commands the ini no longer has.
  commandMessages.clear();
  int commands = ReadInt(kCommands, "命令个数", 0, f);
  for (int i = 1; i <= commands; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "命令%d", i);
    std::string command = ReadText(kCommands, key, "", 260, f);
    std::snprintf(key, sizeof key, "消息%d", i);
    // 命令1 is paired with 消息1, and so on up to the count. When two entries hold the same command
    // text, the later message number replaces the earlier.
    commandMessages[command] = ReadInt(kCommands, key, 0, f);
  }
}

double ZoomFactor(double zoomStep, double current) {
  // A step that cannot be used (zero, negative, infinite or not a number) returns the current
  // value unchanged.
  if (!std::isfinite(zoomStep) || zoomStep <= 0) return current;
  // The ini may give the step as a whole factor or as an increase: 1.5 stays 1.5, while 0.1
  // becomes 1.1. Exactly 1 counts as an increase and gives 2.
  return zoomStep > 1 ? zoomStep : 1 + zoomStep;
}

void RuntimeSettings::ReadUiKeys() {
  const char* f = iniPath_.c_str();
  CReadConf::ReadString(kUi, "列车属性图名", trainPropertyDisplay, f, "OCC/列车");
  ui.moveStep = static_cast<int32_t>(CReadConf::ReadLong(kUi, "移动步长", f, "0"));
  char zoom[64];
  CReadConf::ReadString(kUi, "缩放倍率", zoom, f, "0.1");
  ui.zoomStep = static_cast<float>(std::atof(zoom));
  ui.penWidthFollowsZoom = ReadByte("缩放线宽变化", "0", iniPath_);
  ui.noLinesInPrint = ReadByte("打印屏蔽GL", "0", iniPath_);
  ui.noPicturesInPrint = ReadByte("打印屏蔽位图", "0", iniPath_);
  ui.refreshInterval = static_cast<int32_t>(CReadConf::ReadLong(kUi, "刷新节拍", f, "4"));
  ui.deviceWndBlocksClicks = static_cast<int32_t>(CReadConf::ReadLong(kUi, "控制对话框弹出禁止切图调图", f, "1"));
  for (int i = 0; i < 5; ++i) {
    ui.analogQualityBack[i] = ReadColor(Format("%s背景", kAnalogQualityNames[i]).c_str(), iniPath_);
    // The flag is on unless the ini turns it off, so a missing key leaves the state's colour in
    // use.
    ui.analogQualityBackOn[i] = ReadByte(Format("%s背景有效", kAnalogQualityNames[i]).c_str(), "1", iniPath_);
  }
  ui.remoteControlRelogin = ReadByte("遥控登录", "1", iniPath_);
  ui.remoteControlRelatedFlag = ReadByte("遥控关联开关", "0", iniPath_);
  for (int i = 0; i < 5; ++i) {
    ui.digitalQualityFrame[i] = ReadColor(Format("%s外框", kDigitalQualityNames[i]).c_str(), iniPath_);
    ui.digitalQualityFrameOn[i] = ReadByte(Format("%s外框有效", kDigitalQualityNames[i]).c_str(), "1", iniPath_);
  }
  ui.systemColouring = ReadByte("系统着色方案", "1", iniPath_);
  for (int i = 0; i < 8; ++i) {
    ui.deviceStateColor[i] = ReadColor(Format("%s色", kDeviceStateNames[i]).c_str(), iniPath_);
    ui.deviceStateColorOn[i] = ReadByte(Format("%s有效", kDeviceStateNames[i]).c_str(), "1", iniPath_);
  }

  // Rebuilt from scratch on each load, so repeated loads do not pile up entries.
  ui.sourceColors.clear();
  // The containers have to be filled before this runs; with none of them only the catch-all entry
  // below is made.
  for (const STRUCT_CONTAINERINFO& c : containers) {
    if (c.type != 251 && c.type != 255) continue;
    STRUCT_SOURCECOLOR entry{};
    gbk::CopyToField(entry.name, sizeof entry.name, gbk::FieldText(c.code, sizeof c.code));
    // The key is made from the name as stored in the entry, so a name cut to the field's size is
    // looked up in its cut form.
    entry.color = ReadColor(Format("%s色", entry.name).c_str(), iniPath_);
    entry.id = c.number;
    ui.sourceColors.push_back(entry);
  }
  STRUCT_SOURCECOLOR other{};
  gbk::CopyToField(other.name, sizeof other.name, "其它供电电源");
  other.color = ReadColor("其它供电电源色", iniPath_);
  // The catch-all comes last and carries kFallbackColorId instead of a container number.
  other.id = kFallbackColorId;
  ui.sourceColors.push_back(other);
}

int RuntimeSettings::ReadVoltGrades() {
  ui.voltColors.clear();
  // Remembered because the database may be closed only if it was opened here.
  bool opened = KVDB_StartDB() == 1;
  CKV_DBOption db;
  int result = opened ? db.BeginSelectRcdSet("select F1060_VGID, F1060_DESC FROM KVMODEL.DBO.TB1060_VOLTGRADE",
                                             KVDB_MODEL_SELECTOR)
                      : 0;
  if (result != 1) {
    // The record set is ended on failure as well. The list then stays empty, without even the
    // catch-all entry, and 0 is returned.
    db.EndSelectRcdSet();
    if (opened) KVDB_EndDB();
    kprintf(kWardeckLogModule, 0, 2, "电压等级读取失败, 电压等级颜色表为空");
    return 0;
  }
  for (int row = 0; row < db.GetRcdCount(); ++row) {
    STRUCT_VOLTCOLOR entry{};
    entry.id = db.GetIntVal(row, 0);
    gbk::CopyToField(entry.name, sizeof entry.name, db.GetStringVal(row, 1, ""));
    entry.color = ReadColor(Format("%s色", entry.name).c_str(), iniPath_);
    ui.voltColors.push_back(entry);
  }
  db.EndSelectRcdSet();
  // The database is closed before the catch-all is added, since that needs only the ini.
  KVDB_EndDB();
  STRUCT_VOLTCOLOR other{};
  gbk::CopyToField(other.name, sizeof other.name, "其它电压等级");
  other.color = ReadColor("其它电压等级色", iniPath_);
  other.id = kFallbackColorId;
  ui.voltColors.push_back(other);
  return 1;
}

int RuntimeSettings::LoadIniSettings(int screenWidth, int screenHeight) {
  if (!compat::FileExists(iniPath_)) {
    // Only logged: the load goes on, and each key then takes its own default.
    kprintf(kWardeckLogModule, 0, 2, "配置文件 %s 不存在, 用缺省设置", iniPath_.c_str());
  }
  ReadGlobalKeys();
  int adapt = ReadInt(kGlobal, "画面自适应", 1, iniPath_);
  int designWidth = ReadInt(kGlobal, "画面x轴分辨率", 1280, iniPath_);
  int designHeight = ReadInt(kGlobal, "画面y轴分辨率", 1024, iniPath_);
  if (designWidth <= 0 || designHeight <= 0) {
    // A design size that cannot be divided by leaves the displays as drawn.
    scaleDisplays = 0;
    xScale = yScale = 1.0;
  } else {
    // Displays are scaled only if adapting is switched on and the screen differs from the design
    // size. The two scales are computed either way: a 1920x1080 screen with the default 1280x1024
    // design gives 1.5 and about 1.055.
    scaleDisplays = adapt != 0 && (screenWidth != designWidth || screenHeight != designHeight) ? 1 : 0;
    xScale = screenWidth * 1.0 / designWidth;
    yScale = screenHeight * 1.0 / designHeight;
  }
  // Needs the containers in place already, as it builds the source colours from them.
  ReadUiKeys();
  // The result speaks only for the voltage grades; on 0 the settings read above are still in
  // force.
  return ReadVoltGrades();
}

COLORREF RuntimeSettings::GetTipBorderColor() const {
  char text[64];
  CReadConf::ReadString(kUi, "Tip边框颜色", text, iniPath_.c_str(), "255,255,255");
  // A text without three numbers gives the same white as a missing key.
  return ParseTipColor(text, RGB(255, 255, 255));
}

COLORREF RuntimeSettings::GetTipTextColor() const {
  char text[64];
  CReadConf::ReadString(kUi, "Tip文字颜色", text, iniPath_.c_str(), "0,0,0");
  return ParseTipColor(text, RGB(0, 0, 0));
}

int RuntimeSettings::GetTipTextSize() const {
  return static_cast<int>(CReadConf::ReadLong(kUi, "Tip文字大小", iniPath_.c_str(), "14"));
}

// The first entry with the key wins when several share it. The caller gets the entry's own text,
// not a copy.
const char* RuntimeSettings::FindHotKeyDisplay(int virtualKey) const {
  for (const STRUCT_HOTKEYDISP& entry : hotKeyDisplays) {
    if (entry.virtualKey == virtualKey) return entry.display;
  }
  return nullptr;
}

void RuntimeSettings::ReadCctvConfig(STRUCT_CCTVCONFIG* rec) const {
  if (rec == nullptr) return;
  // Zeroed before anything else, so the record is all zero when KVROOT is not set. There is no
  // fallback folder here, unlike in the constructor.
  std::memset(rec, 0, sizeof *rec);
  const char* env = std::getenv("KVROOT");
  if (env == nullptr) return;
  std::string file = std::string(env) + "\\cfg\\cctvdisp.ini";
  CReadConf::ReadString("General", "ip", rec->ip, file.c_str(), "");
  rec->port = static_cast<int32_t>(CReadConf::ReadLong("General", "port", file.c_str(), "0"));
  rec->ptzMillisecond = static_cast<int32_t>(CReadConf::ReadLong("General", "ptzMillisecond", file.c_str(), "0"));
}

}  // namespace wardeck
