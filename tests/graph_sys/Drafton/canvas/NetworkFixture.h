// A symbol library with one device symbol that has two connection points, written through the
// library the editor uses, and the devices, bus bars and power lines built from it for the
// connection tests.
#pragma once

#include <cstdio>

#include "LinksFixture.h"
#include "graph/DevPowerLine.h"
#include "graph/FeatureManage.h"
#include "graph/ObjContainer.h"
#include "graph/PointDevice.h"
#include "graph/SymbolLib.h"

// The device picture is 20 by 10; its connection points are the middles of the left and right
// sides (two small link nodes of the picture).
struct DeviceSymbol {
  short classId = -1, symbolId = -1;
  void Install() {
    g_SymLib.Empty();
    auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
    picture->AddObj(Own(new CRectObj(FRECT{0, 0, 20, 10}), RGB(0, 0, 200)), "");
    for (double x : {0.0, 20.0}) {
      picture->AddObj(Own(new CLinkNode(CFRect(x - 1, 4, x + 1, 6)), RGB(0, 0, 0)), "");
    }
    picture->FinishAdd();
    g_SymLib.AddSymbolObject("开关", "断路器", picture);
    CSymbol* symbol = g_SymLib.GetSymbol("开关", "断路器");
    if (symbol) symbol->GetSymbolID(classId, symbolId);
  }
  // A device of the symbol centred on (x, y): connection points (x - 10, y) and (x + 10, y). It
  // has the picture's proportions (22 by 10 with the points' nodes), which a device keeping them
  // would otherwise take at its first connection-point query.
  CPointDevice* At(double x, double y) const {
    auto* device = Own(new CPointDevice(CFRect(x - 11, y - 5, x + 11, y + 5)), RGB(0, 0, 0));
    device->SetDrawingAttr(classId, symbolId, 0);
    device->SetFeatureType(kDeviceFeature);
    return device;
  }
};

inline CDevBusLine* NewBusBar(FPOINT a, FPOINT b) {
  auto* bar = Own(new CDevBusLine(), RGB(0, 0, 0));
  bar->SetFeatureType(2);
  FPOINT points[2] = {a, b};
  bar->SetLineData(points, 2);
  return bar;
}

inline CDevPowerLine* NewPowerLine(std::initializer_list<FPOINT> points) {
  auto* line = Own(new CDevPowerLine(), RGB(200, 0, 0));
  line->SetFeatureType(21);
  std::vector<FPOINT> pts(points);
  line->SetLineData(pts.data(), static_cast<int>(pts.size()));
  return line;
}

// A device kind in the feature catalogue, taking part in connections or not; the editor's own
// catalogue marks the network kinds.
inline void AddDeviceKind(short fid, bool links) {
  _featureinfo info{};
  info.nFID = fid;
  std::snprintf(info.szName, sizeof info.szName, "kind%d", fid);
  info.nLink = links ? 1 : 0;
  g_FeatureMan.AddNewFeature(info);
}
