// A display for clicks made while a device's name tip is up: a breaker of the sample model and,
// right of it and below, where its tip comes up as the pointer rests on the breaker, a box whose hot
// link opens S2 (the key display of ScreenKeysRoot.h). A click on the tip must reach the box.
#pragma once

#include <cstdio>
#include <string>

#include "ScreenKeysRoot.h"
#include "graph/HotLink.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"

namespace tipclicks {

// In the page's units: the display window's client pixels with y counted up from the page's bottom
// (the window starts at y 135 of its monitor, the page is 850 high).
constexpr RECT kBreaker{600, 100, 640, 140};
constexpr RECT kLink{600, 10, 900, 96};
constexpr COLORREF kLinkBox = RGB(0, 200, 200);
constexpr int kDisplayTop = 135;
constexpr int kPageHeight = 850;

inline bool WriteTipDisplay(const RuntimeRoot& root, const std::string& name) {
  return screenkeys::WriteBoxDisplay(root, name, {}, [](CVGGraph& graph) {
    auto* link = new CRectObj(FRECT{double(kLink.left), double(kLink.top), double(kLink.right), double(kLink.bottom)});
    link->GetBrushStyle().m_color = kLinkBox;
    link->GetBrushStyle().m_hollowFlag = 0;
    link->GetLineStyle() = CLineStyle(PS_SOLID, kLinkBox, 1);
    link->SetDispMode(1);
    auto* breaker = new CPointDevice(CFRect(kBreaker.left, kBreaker.top, kBreaker.right, kBreaker.bottom));
    STRUCT_DEVBASEINFO info{};
    info.nDevType = 4;
    std::snprintf(info.szDevCode, sizeof info.szDevCode, "%s", "DEV0002");
    std::snprintf(info.szYxCode, sizeof info.szYxCode, "%s", "YX0003");
    breaker->SetDevInfo(info);
    return graph.AddAObject(link) == 1 && graph.AddHotLink(link, 1, "S2", "") != 0 && graph.AddAObject(breaker) == 1;
  });
}

// Screen points on monitor `monitor` (x from the left of both monitors): the breaker's middle, where
// the pointer rests, and a point of the box a little right of and below it, where the tip lies.
inline POINT OnBreaker(int monitor) {
  return POINT{monitor * screenkeys::kScreenWidth + (kBreaker.left + kBreaker.right) / 2,
               kDisplayTop + kPageHeight - (kBreaker.top + kBreaker.bottom) / 2};
}
inline POINT UnderTheTip(int monitor) {
  const POINT pointer = OnBreaker(monitor);
  return POINT{pointer.x + 30, pointer.y + 28};
}
inline std::string Text(POINT at) { return std::to_string(at.x) + " " + std::to_string(at.y); }

}  // namespace tipclicks
