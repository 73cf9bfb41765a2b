// The value names both ways, as tables with every fallback, and the questions about display
// objects: power-device part, device code and layer-kind name.
#include <climits>
#include <memory>
#include <string>

#include "CoreFixture.h"
#include "Drafton/PublicEdit.h"
#include "graph/DevLine.h"
#include "graph/DevPowerLine.h"
#include "graph/DraftonLib.h"
#include "graph/FeatureManage.h"
#include "graph/LinkNode.h"
#include "graph/PointDevice.h"
#include "graph/PointObj.h"
#include "graph/RectObj.h"

namespace {

using PublicEdit = CoreTest;

// Names with characters outside hexadecimal must bring up exactly this text; the colour test
// compares it whole against the recorded boxes.
const char kNotHex[] = "字符串中有非法字符，无法转化为十六进制数。";

// Two tables are needed because the round trip holds just for the names GetColorName itself
// produces. The second table feeds GetColorFromName with other spellings, such as upper case, an
// empty name or a stray space.
TEST_F(PublicEdit, ColoursBothWays) {
  struct ToName {
    COLORREF value;
    const char* name;
  } toName[] = {
      {0x0000FF, "红色"}, {0x00FF00, "鲜绿"}, {0x003300, "深绿"}, {0xFFFFFF, "白色"},  {0x000000, "黑色"},
      {0xFFFFFFFF, "透明色"}, {0x123456, "123456"}, {0x00000A, "a"}, {0xFFFFFFFE, "fffffffe"},
  };
  for (const ToName& c : toName) {
    SCOPED_TRACE(c.name);
    // A colour without a name of its own is written as lower-case hexadecimal without leading
    // zeros, so 0x00000A gives "a". 0xFFFFFFFF has the name 透明色, while its neighbour 0xFFFFFFFE
    // falls back to digits.
    EXPECT_EQ(CString(c.name), GetColorName(c.value));
    EXPECT_EQ(c.value, GetColorFromName(c.name)) << "every colour comes back";
  }
  struct FromName {
    const char* name;
    COLORREF value;
    bool complains;
  } fromName[] = {
      {"a", 10, false},          {"A", 10, false},           {"", 0, false},
      {"1FFFFFFFF", 0xFFFFFFFF, false}, {"100000000", 0, false}, {"0x10", 0xFFFFFFFF, true},
      {"红", 0xFFFFFFFF, true},  {"12 34", 0xFFFFFFFF, true},  {"鲜绿 ", 0xFFFFFFFF, true},
  };
  for (const FromName& c : fromName) {
    SCOPED_TRACE(c.name);
    // The shown boxes pile up between calls. Without this, the row "红" would also find the box
    // that "0x10" caused.
    compat::modal::ClearShownMessageBoxes();
    // Over-long names keep their low 32 bits without complaint: 1FFFFFFFF gives 0xFFFFFFFF and
    // 100000000 gives 0. An unreadable name also gives 0xFFFFFFFF, the value of 透明色, so the
    // message box is what tells the two apart.
    EXPECT_EQ(c.value, GetColorFromName(c.name));
    std::vector<std::string> boxes = BoxTexts();
    // Comparing the whole list checks the number of boxes as well as the text: one for a bad name,
    // none otherwise.
    EXPECT_EQ(c.complains ? std::vector<std::string>{kNotHex} : std::vector<std::string>{}, boxes);
  }
}

TEST_F(PublicEdit, AlignmentLineAndFillStyles) {
  struct Align {
    UINT flags;
    const char* name;
  } aligns[] = {{0x24, "左对齐"}, {0x25, "中对齐"}, {0x26, "右对齐"}, {0x27, "中对齐"}, {0, "左对齐"}};
  // 0x27 holds the low bits of both 0x25 (centre) and 0x26 (right), and centre wins. With neither
  // bit set, as in 0, the answer is left.
  for (const Align& c : aligns) EXPECT_EQ(CString(c.name), GetAlignName(c.flags)) << c.flags;
  EXPECT_EQ(0x25u, GetAlignFromName("中对齐"));
  EXPECT_EQ(0x26u, GetAlignFromName("右对齐"));
  // An unknown name falls back to left, 0x24.
  EXPECT_EQ(0x24u, GetAlignFromName("居中"));

  struct Style {
    int value;
    const char* name;
  } lines[] = {{0, "实线"}, {1, "虚线"}, {2, "点线"}, {3, "点划线"}, {4, "双点划线"}, {-1, "(不同)"}};
  for (const Style& c : lines) {
    EXPECT_EQ(CString(c.name), GetLineStyleName(c.value));
    EXPECT_EQ(c.value, GetLineStyleFromName(c.name));
  }
  // The fallback does not survive a round trip: 5 becomes 无定义, which comes back as 0, the value of
  // 实线.
  EXPECT_EQ(CString("无定义"), GetLineStyleName(5));
  EXPECT_EQ(0, GetLineStyleFromName("无定义"));

  const Style hatches[] = {{3, "45°斜线"}, {2, "135°斜线"}, {5, "45°网格"},  {4, "水平垂直网格"},
                           {0, "水平线"},  {1, "竖直线"},   {-2, "填充位图"}};
  for (const Style& c : hatches) {
    EXPECT_EQ(CString(c.name), GetHatchStyleName(c.value));
    EXPECT_EQ(c.value, GetHatchStyleFromName(c.name));
  }
  // Values on both sides of the table share one name, and that name comes back as -1, so 6 turns
  // into -1 after a round trip.
  EXPECT_EQ(CString("无填充样式"), GetHatchStyleName(-1));
  EXPECT_EQ(-1, GetHatchStyleFromName("无填充样式"));
  EXPECT_EQ(CString("无填充样式"), GetHatchStyleName(6));
}

TEST_F(PublicEdit, FontSizes) {
  struct Size {
    int height;
    const char* name;
  } toName[] = {{-14, "五号"}, {14, "五号"}, {7, "七号"}, {12, "小五"}, {11, "8"},   {100, "五号"},
                {56, "初号"},  {96, "72"},   {-96, "72"}, {0, "五号"},  {INT_MIN, "五号"}};
  // The sign is ignored, so -96 and 96 both give "72". Heights without an entry, such as 100 and
  // 0, give 五号. INT_MIN is in the table because its positive counterpart does not fit in an int.
  for (const Size& c : toName) EXPECT_EQ(CString(c.name), GetFontSizeName(c.height)) << c.height;
  const Size fromName[] = {{7, "八号"}, {12, "9"}, {96, "72"}, {56, "初号"}, {14, "十号"}, {14, ""}};
  // Several names can share a height: 7 is named 七号 above, yet 八号 gives 7 too, and 12 is named 小五,
  // yet "9" gives 12. Unknown and empty names give 14, the height of 五号.
  for (const Size& c : fromName) EXPECT_EQ(c.height, GetFontSizeFromName(c.name)) << c.name;
}

TEST_F(PublicEdit, LinkArrowEnergyAndObjectTypes) {
  const char* links[] = {"图形文件链接", "可执行文件链接", "命令消息", "单点遥控", "序控",    "弹出菜单",
                         "视野链接",     "单点遥调",       "全站停闪", "全图停闪", "大屏调图"};
  // Link types count from 1, hence the index type - 1. The checks after the loop take the values
  // just outside, 0 and 12; their shared name comes back as 0.
  for (int type = 1; type <= 11; ++type) {
    EXPECT_EQ(CString(links[type - 1]), GetLinkTypeName(type));
    EXPECT_EQ(type, GetLinkTypeFromName(links[type - 1]));
  }
  EXPECT_EQ(CString("未知链接类型"), GetLinkTypeName(0));
  EXPECT_EQ(CString("未知链接类型"), GetLinkTypeName(12));
  EXPECT_EQ(0, GetLinkTypeFromName("未知链接类型"));

  const char* arrows[] = {"三角箭头", "开口箭头", "实心开口箭头", "宝石箭头", "圆箭头"};
  for (int type = 1; type <= 5; ++type) {
    EXPECT_EQ(CString(arrows[type - 1]), GetArrowTypeName(type));
    EXPECT_EQ(type, GetArrowTypeFromName(arrows[type - 1]));
  }
  // Out-of-range arrow types on either side read as 无箭头, which maps back to 0 and not to the
  // number given.
  EXPECT_EQ(CString("无箭头"), GetArrowTypeName(6));
  EXPECT_EQ(CString("无箭头"), GetArrowTypeName(-1));
  EXPECT_EQ(0, GetArrowTypeFromName("无箭头"));

  EXPECT_EQ(CString("表码值电度"), GetKwhTypeName(1));
  EXPECT_EQ(CString("时段4年累电度"), GetKwhTypeName(17));
  EXPECT_EQ(CString("无效电度"), GetKwhTypeName(18));
  EXPECT_EQ(CString("无效电度"), GetKwhTypeName(0));
  EXPECT_EQ(9, GetKwhTypeFromName("时段4日累电度"));
  EXPECT_EQ(0, GetKwhTypeFromName("无效电度"));

  struct Shape {
    int shape;
    const char* name;
  } shapes[] = {{2, "直线/折线"}, {12, "文本"}, {32, "ATS边"}, {257, "组合对象"}, {272, "控制点"},
                {7, ""},         {33, ""},    {261, ""},     {0, ""}};
  // A shape number without a name gives an empty string, also when it lies right beside a named
  // one, as 33 does after 32.
  for (const Shape& c : shapes) EXPECT_EQ(CString(c.name), GetObjectTypeName(c.shape)) << c.shape;

  struct Feature {
    int shape;
    const char* devType;
    int feature;
  } features[] = {{258, " 开关 ", 24}, {258, "开关", 24},   {258, "\t电缆分支箱\n", 37}, {258, "开 关", 0},
                  {258, "", 0},        {18, "开关", 51},    {19, "", 52},              {259, "", 22},
                  {260, "", 21},       {263, "", 53},       {266, "", 253},            {267, "", 252},
                  {261, "", 0},        {4, "变压器", 0}};
  // The device type decides the feature for shape 258, where blanks around the name are dropped
  // but one inside it prevents a match. Shape 18 gives 51 even with 开关, which gives 24 for shape
  // 258.
  for (const Feature& c : features) EXPECT_EQ(c.feature, GetFeatureTypeOfShape(c.shape, c.devType)) << c.shape;
}

TEST_F(PublicEdit, PowerPartsDeviceCodesAndLayerNames) {
  InitDraftonLib();
  CPointDevice device(CFRect(0, 0, 10, 10));
  device.SetDevCode("QF-101");
  CSignObj sign(CFRect(0, 0, 10, 10));
  sign.SetDevCode("SIGN-1");
  CDevBusLine bus(CFRect(0, 0, 10, 10));
  bus.SetDevCode("BUS-1");
  // The last constructor argument separates the two power lines: the layer table below expects 电缆
  // for 1 and 标示线 for 0.
  CDevPowerLine cable(CFRect(0, 0, 10, 10), 1);
  cable.SetDevCode(std::string(30, 'C').c_str());
  CDevPowerLine marker(CFRect(0, 0, 10, 10), 0);
  CDevLine feeder(CFRect(0, 0, 10, 10));
  feeder.SetDevCode("FEEDER");
  CRectObj box(CFRect(0, 0, 10, 10));
  CLinkNode node(CFRect(0, 0, 10, 10));

  struct Case {
    const char* name;
    CBaseObj* object;
    // The compiler's conversion to CPowerBase* gives the expected pointer, so GetPowerBase must
    // return that very base part of the object. The feeder has a device code but no such part,
    // hence nullptr.
    CPowerBase* part;
    bool hasCode;
    std::string code;
  } cases[] = {
      {"device symbol", &device, &device, true, "QF-101"},
      {"sign", &sign, &sign, true, "SIGN-1"},
      {"bus bar", &bus, &bus, true, "BUS-1"},
      {"cable, code as long as its field", &cable, &cable, true, std::string(23, 'C')},
      {"marker line without code", &marker, &marker, false, ""},
      {"feeder line", &feeder, nullptr, false, ""},
      {"rectangle", &box, nullptr, false, ""},
      {"link node", &node, nullptr, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.part, GetPowerBase(c.object));
    char buffer[25];
    // The filling shows whether the buffer was written: rows that return false must still leave an
    // empty string, not the x's.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(c.hasCode, GetObjDevCode(c.object, buffer));
    EXPECT_EQ(c.code, std::string(buffer));
  }
  EXPECT_EQ(nullptr, GetPowerBase(nullptr));
  char untouched[25] = "keep";
  // A null object leaves the buffer alone, unlike an object without a code, which empties it.
  EXPECT_FALSE(GetObjDevCode(nullptr, untouched));
  EXPECT_STREQ("keep", untouched);
  EXPECT_FALSE(GetObjDevCode(&device, nullptr));

  // Layer-kind names: lines by lay mode, symbols by their feature's name, the rest by shape.
  CPointObj symbol(CFRect(0, 0, 10, 10));
  symbol.SetFeatureType(29);
  device.SetFeatureType(29);
  CPointDevice unknownKind(CFRect(0, 0, 10, 10));
  // The feature table has no name for this number, so the layer name falls back to 点设备.
  unknownKind.SetFeatureType(9999);
  _featureinfo* info = g_FeatureMan.GetFeatureInfo(29);
  ASSERT_NE(nullptr, info);
  // The expected name is read from the feature table, so the test does not depend on how kind 29
  // is spelled there.
  const CString kindName = info->szName;
  struct Layer {
    const char* name;
    CBaseObj* object;
    CString expected;
  } layers[] = {
      {"cable", &cable, "电缆"},          {"marker", &marker, "标示线"}, {"symbol", &symbol, kindName},
      {"device", &device, kindName},      {"unknown kind", &unknownKind, "点设备"},
      {"rectangle", &box, "矩形"},        {"feeder", &feeder, ""},
  };
  for (const Layer& c : layers) EXPECT_EQ(c.expected, GetObjectLayerName(c.object)) << c.name;
  FreeDraftonLib();
}

}  // namespace
