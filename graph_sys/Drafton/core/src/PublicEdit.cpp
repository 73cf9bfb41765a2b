// The name tables and their lookups. Tables are searched in order and the first match wins, so
// names that share a value (七号 and 八号) give the earlier one.
#include "Drafton/PublicEdit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "compat/gbk.h"
#include "compat/wnd/modal.h"
#include "graph/BaseObj.h"
#include "graph/DevPowerLine.h"
#include "graph/FeatureManage.h"
#include "graph/PointDevice.h"
#include "graph/PowerBase.h"

namespace {

// One row of a name table. The lookups need only the members name and value, so they work on
// NamedColour rows too.
template <typename V>
struct Named {
  const char* name;
  V value;
};

// Compares whole names byte by byte, with no trimming or case folding. Without a match the value
// is left untouched, so callers preset it to their default and may ignore the result.
template <typename E, typename V, std::size_t N>
bool FindValue(const E (&table)[N], const char* name, V& value) {
  for (const E& entry : table)
    if (std::strcmp(entry.name, name) == 0) {
      value = entry.value;
      return true;
    }
  return false;
}
// Returns the table's own string, or null when no row has the value; each caller puts its own
// fallback text in place of null.
template <typename E, typename V, std::size_t N>
const char* FindName(const E (&table)[N], V value) {
  for (const E& entry : table)
    if (entry.value == value) return entry.name;
  return nullptr;
}

// The grid colours first, in grid order; "透明色" last, outside the grid.
const NamedColour kColors[] = {
    {"红色", 0x0000FF},   {"桔黄", 0x0066FF},   {"黄色", 0x00FFFF},     {"鲜绿", 0x00FF00},
    {"青绿", 0xFFFF00},   {"蓝色", 0xFF0000},   {"粉红", 0xFF00FF},     {"灰色-80%", 0x333333},
    {"深红", 0x000080},   {"褐色", 0x003399},   {"橄榄绿", 0x003333},   {"深绿", 0x003300},
    {"深灰蓝", 0x663300}, {"深蓝", 0x800000},   {"靛蓝", 0x993333},     {"灰色-50%", 0x808080},
    {"梅红", 0x663399},   {"浅桔黄", 0x0099FF}, {"深黄", 0x008080},     {"绿色", 0x008000},
    {"青色", 0x808000},   {"浅蓝", 0xFF6633},   {"蓝灰", 0x996666},     {"灰色-40%", 0x999999},
    {"玫瑰红", 0xCC99FF}, {"金色", 0x00CCFF},   {"酸橙色", 0x00CC99},   {"海绿", 0x669933},
    {"宝石蓝", 0xCCCC33}, {"天蓝", 0xFFCC00},   {"紫色", 0x800080},     {"灰色-25%", 0xC0C0C0},
    {"黑色", 0x000000},   {"棕黄", 0x99CCFF},   {"浅黄", 0x99FFFF},     {"浅绿", 0xCCFFCC},
    {"浅青绿", 0xFFFFCC}, {"淡蓝", 0xFFCC99},   {"淡紫", 0xFF99CC},     {"白色", 0xFFFFFF},
    {"透明色", 0xFFFFFFFF},
};

// The values differ only in their two lowest bits, the ones GetAlignName tests.
const Named<UINT> kAligns[] = {{"左对齐", 0x24}, {"中对齐", 0x25}, {"右对齐", 0x26}};

const Named<int> kLineStyles[] = {{"实线", 0},     {"虚线", 1},     {"点线", 2},
                                  {"点划线", 3},   {"双点划线", 4}, {"(不同)", -1}};

// -1 is deliberately no row here: GetHatchStyleFromName returns it for an unknown name, and
// GetHatchStyleName turns it into "无填充样式".
const Named<int> kHatchStyles[] = {{"45°斜线", 3}, {"135°斜线", 2}, {"45°网格", 5},  {"水平垂直网格", 4},
                                   {"水平线", 0},  {"竖直线", 1},   {"填充位图", -2}};

// Named sizes stand before numeric ones, so a shared height reads back as the named size: "9"
// gives 12, and 12 gives "小五". Height 11 belongs to "8" alone and reads back as "8". Reordering
// rows changes what users see.
const Named<int> kFontSizes[] = {
    {"初号", 56}, {"小初", 48}, {"一号", 35}, {"小一", 32}, {"二号", 29}, {"小二", 24}, {"三号", 21}, {"小三", 20},
    {"四号", 19}, {"小四", 16}, {"五号", 14}, {"小五", 12}, {"六号", 10}, {"小六", 9},  {"七号", 7},  {"八号", 7},
    {"8", 11},    {"9", 12},    {"10", 13},   {"11", 15},   {"12", 16},   {"14", 19},   {"16", 21},   {"18", 24},
    {"20", 27},   {"22", 29},   {"24", 32},   {"26", 35},   {"28", 37},   {"36", 48},   {"48", 64},   {"72", 96},
};

// In the order names are searched: 视野链接 comes second.
const Named<int> kLinkTypes[] = {{"图形文件链接", 1}, {"视野链接", 7},   {"可执行文件链接", 2}, {"命令消息", 3},
                                 {"单点遥控", 4},     {"序控", 5},       {"弹出菜单", 6},       {"单点遥调", 8},
                                 {"全站停闪", 9},     {"全图停闪", 10}, {"大屏调图", 11}};

const Named<int> kArrowTypes[] = {
    {"三角箭头", 1}, {"开口箭头", 2}, {"实心开口箭头", 3}, {"宝石箭头", 4}, {"圆箭头", 5}};

const Named<short> kKwhTypes[] = {
    {"表码值电度", 1},      {"积分值电度", 2},      {"日累电度", 3},        {"月累电度", 4},
    {"年累电度", 5},        {"时段1日累电度", 6},   {"时段2日累电度", 7},   {"时段3日累电度", 8},
    {"时段4日累电度", 9},   {"时段1月累电度", 10},  {"时段2月累电度", 11},  {"时段3月累电度", 12},
    {"时段4月累电度", 13},  {"时段1年累电度", 14},  {"时段2年累电度", 15},  {"时段3年累电度", 16},
    {"时段4年累电度", 17},
};

const Named<int> kObjectTypes[] = {
    {"直线/折线", SHAPE_POLYLINE},
    {"多边形", SHAPE_POLYGON},
    {"矩形", SHAPE_RECT},
    {"圆角矩形", SHAPE_ROUNDRECT},
    {"椭圆", SHAPE_ELLIPSE},
    {"椭圆弧", SHAPE_ELLIPSEARC},
    {"圆弧", 9},
    {"弦弧", 10},
    {"扇面", SHAPE_PIE},
    {"文本", SHAPE_TEXT},
    {"位图", SHAPE_IMAGE},
    {"时钟", SHAPE_CLOCK},
    {"网格", SHAPE_GRID},
    {"点对象", SHAPE_POINT},
    {"连接点", SHAPE_LINKNODE},
    {"连接线", SHAPE_LINKLINE},
    {"插件", SHAPE_PLUGIN},
    {"按钮", SHAPE_BUTTON},
    {"仪表", SHAPE_METER},
    {"ATS节点", SHAPE_ATSNODE},
    {"ATS边", SHAPE_ATSEDGE},
    {"计数器", SHAPE_COUNTER},
    {"组合对象", SHAPE_CONTAINER},
    {"点设备", SHAPE_POINTDEVICE},
    {"母线", SHAPE_BUSLINE},
    {"标示线", SHAPE_POWERLINE},
    {"模拟量", SHAPE_YAOCE},
    {"曲线", SHAPE_CURVE},
    {"棒图", SHAPE_BAR},
    {"状态量", SHAPE_STATUS},
    {"标志牌", SHAPE_SIGN},
    {"饼图", SHAPE_PIEGRP},
    {"端子量测", SHAPE_TERM},
    {"实时字段", SHAPE_REALSTRING},
    {"控制点", SHAPE_YAOKONG},
};

const Named<int> kDeviceFeatureTypes[] = {
    {"变压器", 23}, {"开关", 24},   {"刀闸", 25},   {"电容器", 26}, {"电抗器", 27},
    {"避雷器", 28}, {"熔断器", 29}, {"杆塔", 30},   {"环网柜", 31}, {"变电站", 32},
    {"开闭所", 33}, {"发电厂", 34}, {"馈线", 35},   {"配电房", 36}, {"电缆分支箱", 37},
};

// Feature types of shapes that have a fixed one. Point devices are not listed, as theirs depends
// on the device type name.
struct ShapeFeature {
  int shape;
  int featureType;
};
const ShapeFeature kShapeFeatureTypes[] = {{SHAPE_LINKNODE, 51},  {SHAPE_LINKLINE, 52}, {SHAPE_BUSLINE, 22},
                                           {SHAPE_POWERLINE, 21}, {SHAPE_YAOCE, 53},    {SHAPE_STATUS, 253},
                                           {SHAPE_SIGN, 252}};

// Returns 0 to 15 for a hex digit of either case, and -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Leaves out the last row, "透明色", so the count is 40 of the 41 rows. A new grid colour must go
// before that row.
const NamedColour* GetNamedColours(int* count) {
  if (count) *count = static_cast<int>(sizeof(kColors) / sizeof(kColors[0])) - 1;
  return kColors;
}

// A table name wins; other text is read as hex in COLORREF order, blue in the high byte, so
// "FF0000" is blue, not red. Empty text gives 0, which is black.
COLORREF GetColorFromName(CString name) {
  COLORREF value = 0;
  if (FindValue(kColors, name, value)) return value;
  // Read from the last character backwards; digits past the eighth add nothing to 32 bits.
  const char* text = name;
  std::uint32_t sum = 0;
  // k counts digits from the right, each worth four bits: "1A" adds 10, then 1 << 4, giving 26.
  for (int k = 0, i = name.GetLength() - 1; i >= 0; --i, ++k) {
    int digit = HexDigit(text[i]);
    if (digit < 0) {
      AfxMessageBox("字符串中有非法字符，无法转化为十六进制数。");
      // This is also the value of "透明色", so the result alone does not tell a failed conversion
      // from that colour.
      return 0xFFFFFFFF;
    }
    // From k = 8 the shift would reach the full 32 bits, which C++ leaves undefined. Those
    // characters are still checked for being hex digits.
    if (k < 8) sum += static_cast<std::uint32_t>(digit) << (4 * k);
  }
  return sum;
}

// A colour outside the table becomes plain hex without a prefix, a form GetColorFromName reads
// back: 0x123456 gives "123456".
CString GetColorName(COLORREF colour) {
  if (const char* name = FindName(kColors, colour)) return name;
  CString text;
  text.Format("%x", static_cast<unsigned>(colour));
  return text;
}

UINT GetAlignFromName(CString name) {
  UINT flags = 0x24;
  FindValue(kAligns, name, flags);
  return flags;
}

// Tests single bits rather than looking up the table, so flags with other bits set still get a
// name. Centre wins if both bits are set, and neither means left.
CString GetAlignName(UINT flags) {
  if (flags & 0x1) return "中对齐";
  if (flags & 0x2) return "右对齐";
  return "左对齐";
}

int GetLineStyleFromName(CString name) {
  int style = 0;
  FindValue(kLineStyles, name, style);
  return style;
}

CString GetLineStyleName(int style) {
  const char* name = FindName(kLineStyles, style);
  return name != nullptr ? name : "无定义";
}

int GetHatchStyleFromName(CString name) {
  int style = -1;
  FindValue(kHatchStyles, name, style);
  return style;
}

CString GetHatchStyleName(int style) {
  const char* name = FindName(kHatchStyles, style);
  return name != nullptr ? name : "无填充样式";
}

// An unknown name gives 14, the height of "五号", which is also the fallback of GetFontSizeName.
int GetFontSizeFromName(CString name) {
  int height = 14;
  FindValue(kFontSizes, name, height);
  return height;
}

CString GetFontSizeName(int height) {
  // The sign only says how the height is matched; INT_MIN has no magnitude in an int.
  long long magnitude = std::llabs(static_cast<long long>(height));
  // Heights 19 and -19 both give "四号"; one that is not listed, such as 17, falls through to "五号".
  for (const Named<int>& entry : kFontSizes)
    if (entry.value == magnitude) return entry.name;
  return "五号";
}

// 0 is no row of the table, so it marks an unknown name and reads back as "未知链接类型". The arrow and
// kWh lookups below use 0 in the same way.
int GetLinkTypeFromName(CString name) {
  int type = 0;
  FindValue(kLinkTypes, name, type);
  return type;
}

CString GetLinkTypeName(int type) {
  const char* name = FindName(kLinkTypes, type);
  return name != nullptr ? name : "未知链接类型";
}

int GetArrowTypeFromName(CString name) {
  int type = 0;
  FindValue(kArrowTypes, name, type);
  return type;
}

CString GetArrowTypeName(int type) {
  const char* name = FindName(kArrowTypes, type);
  return name != nullptr ? name : "无箭头";
}

short GetKwhTypeFromName(CString name) {
  short type = 0;
  FindValue(kKwhTypes, name, type);
  return type;
}

CString GetKwhTypeName(short type) {
  const char* name = FindName(kKwhTypes, type);
  return name != nullptr ? name : "无效电度";
}

CString GetObjectTypeName(int shape) {
  const char* name = FindName(kObjectTypes, shape);
  return name != nullptr ? name : "";
}

// Returns 0 when there is no feature type. The device type name counts only for point devices: "
// 开关 " gives 24, while a bus line gives 22 whatever the name.
int GetFeatureTypeOfShape(int shape, CString devTypeName) {
  if (shape == SHAPE_POINTDEVICE) {
    // The name was passed by value, so trimming leaves the caller's string alone.
    devTypeName.Trim();
    int type = 0;
    FindValue(kDeviceFeatureTypes, devTypeName, type);
    return type;
  }
  for (const ShapeFeature& entry : kShapeFeatureTypes)
    if (entry.shape == shape) return entry.featureType;
  return 0;
}

// Starts from the general type name and replaces it only where something more exact is known, so a
// failed cast or a missing feature entry still yields a name.
CString GetObjectLayerName(CBaseObj* object) {
  ASSERT(object != nullptr);
  if (object == nullptr) return "";
  CString name = GetObjectTypeName(object->GetObjectShape());
  switch (object->GetObjectShape()) {
    case SHAPE_POWERLINE:
      if (auto* line = dynamic_cast<CDevPowerLine*>(object)) name = line->GetLayMode() != 0 ? "电缆" : "标示线";
      break;
    case SHAPE_POINT:
    case SHAPE_POINTDEVICE:
      if (_featureinfo* info = g_FeatureMan.GetFeatureInfo(object->GetFeatureType()))
        name = gbk::FieldText(info->szName, sizeof info->szName).c_str();
      break;
    default:
      break;
  }
  return name;
}

// The shape code picks the class to try and the cast confirms it. The result is null for other
// shapes and for an object whose class does not fit its shape.
CPowerBase* GetPowerBase(CBaseObj* object) {
  if (object == nullptr) return nullptr;
  switch (object->GetObjectShape()) {
    case SHAPE_POINTDEVICE:
    case SHAPE_SIGN:
      return dynamic_cast<CPointDevice*>(object);
    case SHAPE_BUSLINE:
      return dynamic_cast<CDevBusLine*>(object);
    case SHAPE_POWERLINE:
      return dynamic_cast<CDevPowerLine*>(object);
    default:
      return nullptr;
  }
}

// The buffer must have room for 25 bytes. It is emptied first, so an object without a device code
// leaves an empty string and returns false, as an empty code does.
bool GetObjDevCode(CBaseObj* object, char* buffer) {
  if (object == nullptr || buffer == nullptr) return false;
  buffer[0] = '\0';
  if (CPowerBase* power = GetPowerBase(object)) {
    CString code = power->GetDevCode();
    gbk::CopyToField(buffer, 25, static_cast<const char*>(code));
  }
  return buffer[0] != '\0';
}
