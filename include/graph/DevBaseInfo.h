// The device record of device objects (stored through the column table of the power-device part):
// device type, voltage level, count of linked objects, device code, status point code and the
// associated display. Objects without a device record leave it untouched (CBaseObj::GetDeviceInfo).
#pragma once

#include <cstddef>

constexpr int DEV_CODE_SIZE = 24;
constexpr int DEV_DISPLAY_SIZE = 256;

struct STRUCT_DEVBASEINFO {
  short nDevType;                        // "设备类型"
  short nVoltGrade;                      // "电压等级"
  short nLinkNum;                        // "连接图素个数"
  char pad[2];
  char szDevCode[DEV_CODE_SIZE];         // "设备代码", NUL-terminated
  char szStatusCode[DEV_CODE_SIZE];      // "遥信代码", NUL-terminated
  char szLinkGraph[DEV_DISPLAY_SIZE];    // "关联图形"
};
static_assert(offsetof(STRUCT_DEVBASEINFO, nVoltGrade) == 2 && offsetof(STRUCT_DEVBASEINFO, nLinkNum) == 4 &&
                  offsetof(STRUCT_DEVBASEINFO, szDevCode) == 8 && offsetof(STRUCT_DEVBASEINFO, szStatusCode) == 32 &&
                  offsetof(STRUCT_DEVBASEINFO, szLinkGraph) == 56,
              "the device record's offsets are stored");
