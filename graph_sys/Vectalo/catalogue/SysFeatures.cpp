// The built-in feature kinds, published by the first process that loads the catalogue.
#include "SysFeatures.h"

#include <cstring>

#include "compat/gbk.h"
#include "graph/FeatureManage.h"

namespace {

// Holds the table of built-in kinds and expands a row into a full catalogue record. A row carries
// only the number and three texts; SysFeatureRecord derives the remaining flags from the number.
// CFeatureManage::LoadSysFeatures calls it once per index to fill the list that is then published.
struct SysFeature {
  short fid;
  const char* name;
  const char* table;
  const char* keyField;
};

// In catalogue order. Only the first six kinds have records in the model database.
const SysFeature kSysFeatures[] = {
    {1, "线路", "TB1014_LEAD", "F1014_LEADCODE"},
    {2, "母线", "TB1018_BUSSECT", "F1018_BUSCODE"},
    {3, "变压器", "TB1016_TRANS", "F1016_TRANSCODE"},
    {4, "断路器", "TB1010_BREAK", "F1010_KGCODE"},
    {5, "刀闸", "TB1012_SWITCH", "F1012_SWCODE"},
    {6, "电容器", "TB1020_CAP", "F1020_CAPCODE"},
    {7, "电抗器", "", ""},
    {8, "整流器", "", ""},
    {9, "避雷器", "", ""},
    {10, "熔断器", "", ""},
    {11, "负荷", "", ""},
    {20, "风机", "", ""},
    {21, "风阀", "", ""},
    {22, "水阀", "", ""},
    {23, "水泵", "", ""},
    {24, "冷水机组", "", ""},
    {25, "变频器", "", ""},
    {26, "照明", "", ""},
    {27, "自动扶梯", "", ""},
    {28, "垂直电梯", "", ""},
    {29, "开关", "", ""},
    {30, "蓄电池", "", ""},
    {31, "UPS", "", ""},
    {32, "传感器", "", ""},
    {40, "探测器", "", ""},
    {41, "模块", "", ""},
    {42, "主机控制器", "", ""},
    {43, "卷帘门", "", ""},
    {50, "屏蔽门", "", ""},
    {51, "滑动门", "", ""},
    {52, "应急门", "", ""},
    {53, "端门", "", ""},
    {54, "防淹门", "", ""},
    {55, "人防门", "", ""},
    {60, "门禁门", "", ""},
    {61, "门禁控制器", "", ""},
    {62, "门禁读卡器", "", ""},
    {70, "球机", "", ""},
    {71, "枪机", "", ""},
    {72, "监视器", "", ""},
    {73, "编码器", "", ""},
    {74, "解码器", "", ""},
    {75, "矩阵", "", ""},
    {76, "控制键盘", "", ""},
    {80, "功率放大器", "", ""},
    {81, "负载区域", "", ""},
    {82, "广播区域", "", ""},
    {83, "广播控制盒", "", ""},
    {84, "其他外设", "", ""},
    {90, "显示屏", "", ""},
    {91, "屏控器", "", ""},
    {100, "自动售票机", "", ""},
    {101, "自动检票机", "", ""},
    {140, "服务器", "", ""},
    {141, "工作站", "", ""},
    {142, "局域网络", "", ""},
    {143, "前置机", "", ""},
    {144, "采集终端", "", ""},
    {145, "采集通道", "", ""},
    {146, "交换机", "", ""},
    {200, "正线", "", ""},
    {201, "车站", "", ""},
    {202, "停车场", "", ""},
    {203, "冷站", "", ""},
    {204, "系统", "", ""},
    {205, "轨道", "", ""},
    {206, "隧道", "", ""},
    {207, "站台", "", ""},
    {208, "站厅", "", ""},
    {252, "标志牌", "", ""},
    {253, "状态量", "", ""},
    {254, "其他", "", ""},
};
// The count also bounds the loading loop and sizes the shared mapping, so a row added or removed
// here needs SYS_FEATURE_COUNT changed with it, or the build stops.
static_assert(sizeof kSysFeatures / sizeof kSysFeatures[0] == SYS_FEATURE_COUNT, "built-in kinds");

// Tests the number, not the table position: a new kind numbered 1 to 11 would gain both the power
// and the link flag.
bool IsNetworkKind(short fid) { return fid >= 1 && fid <= 11; }

}  // namespace

// The index is not checked; callers must keep it below SYS_FEATURE_COUNT.
_featureinfo SysFeatureRecord(int index) {
  const SysFeature& kind = kSysFeatures[index];
  _featureinfo info;
  // Also starts the free-id counter at 0, so the first id GetFreeID gives for the kind is 1.
  std::memset(&info, 0, sizeof info);
  info.nFID = kind.fid;
  gbk::CopyToField(info.szName, sizeof info.szName, kind.name);
  // Equal to the kind number, so for built-in kinds GetDevType returns the number it was given.
  info.nDevType = kind.fid;
  info.nOType = (kind.fid == 1 || kind.fid == 2) ? 2 : 1;
  // Wider than the link flag below: kind 3 gets power 1 and link 1, kind 200 gets power 1 and link
  // 0, kind 20 gets 0 for both.
  info.nPower = (IsNetworkKind(kind.fid) || kind.fid == 200 || kind.fid == 204) ? 1 : 0;
  info.nLink = IsNetworkKind(kind.fid) ? 1 : 0;
  gbk::CopyToField(info.szTable, sizeof info.szTable, kind.table);
  gbk::CopyToField(info.szKeyField, sizeof info.szKeyField, kind.keyField);
  return info;
}
