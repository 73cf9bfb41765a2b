// A root for the runtime on two monitors in which each screen opens a plain display of its own, which
// the arrow keys pan, and F2 opens a third: what each monitor shows tells which screen a key command acted on. The
// data-source check writes its line in red at the top of the base display window; nothing else
// these displays show is red.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RuntimeRoot.h"
#include "WardeckProcess.h"
#include "compat/profile.h"
#include "graph/FeatureLayer.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"

namespace screenkeys {

constexpr char kTwoMonitors[] = "1920x1080+0+0;1920x1080+1920+0";
constexpr int kScreenWidth = 1920;
constexpr COLORREF kCheckLine = RGB(255, 0, 0);
constexpr COLORREF kScreenBox[2] = {RGB(0, 0, 200), RGB(0, 0, 120)};
constexpr COLORREF kKeyBox = RGB(0, 160, 0);
// Inside each screen: a point on its base display window (the sample's main area 0,135-1180,985)
// and one on the view beside it.
constexpr POINT kOnDisplay{590, 560};
constexpr POINT kBesideDisplay{1700, 60};

// A display of filled boxes on a page that a fit shows whole (two white corners), in the sample's
// main area (0,135-1180,985); `more` adds a test's own objects and settings before it is saved.
struct FilledBox {
  FRECT rect;
  COLORREF colour;
};
inline bool WriteBoxDisplay(const RuntimeRoot& root, const std::string& name, std::vector<FilledBox> boxes,
                            const std::function<bool(CVGGraph&)>& more = nullptr) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("底图", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetWorkLayer("底图");
  boxes.push_back({{0, 0, 2, 2}, RGB(255, 255, 255)});
  boxes.push_back({{1178, 848, 1180, 850}, RGB(255, 255, 255)});
  for (const FilledBox& b : boxes) {
    auto* box = new CRectObj(b.rect);
    box->GetBrushStyle().m_color = b.colour;
    box->GetBrushStyle().m_hollowFlag = 0;
    box->GetLineStyle() = CLineStyle(PS_SOLID, b.colour, 1);
    box->SetDispMode(1);
    if (graph.AddAObject(box) != 1) return false;
  }
  if (more && !more(graph)) return false;
  graph.GetMapPara()->nPaperLength = 1180;
  graph.GetMapPara()->nPaperWidth = 850;
  graph.SetClientRect(CRect(0, 135, 1180, 985));
  return graph.SavePic(root.Join("graph/" + name + ".SVM").c_str()) == 1;
}

// One box in colour, which the arrow keys pan.
inline bool WriteDisplay(const RuntimeRoot& root, const std::string& name, COLORREF colour) {
  return WriteBoxDisplay(root, name, {{{100, 100, 1000, 700}, colour}}, [](CVGGraph& graph) {
    graph.SetZoomMoveFlag(1);
    return true;
  });
}

// The runtime as the dispatcher starts it on both monitors, without an X server, driven by the
// input script file of the root.
inline WardeckProcess::Options TwoMonitorRun(const RuntimeRoot& root, const std::string& scriptFile) {
  WardeckProcess::Options options;
  options.args = {"dispatcher", "dp-Pass1"};
  options.env["KVROOT"] = root.Path();
  options.env["COMPAT_MONITORS"] = kTwoMonitors;
  options.env["COMPAT_INPUT_SCRIPT"] = root.Join(scriptFile);
  options.unset = {"DISPLAY", "COMPAT_DISPLAY"};
  options.workingFolder = root.Path();
  return options;
}

// Displays S0 and S1 open on screens 0 and 1 for the dispatcher's role; F2 opens S2.
inline bool Prepare(const RuntimeRoot& root) {
  const std::string ini = root.IniPath();
  bool ok = WriteDisplay(root, "S0", kScreenBox[0]) && WriteDisplay(root, "S1", kScreenBox[1]) &&
            WriteDisplay(root, "S2", kKeyBox);
  for (int screen = 0; screen < 2; ++screen) {
    const std::string section = "调度员_屏" + std::to_string(screen + 1) + "_初始画面";
    ok = ok && WritePrivateProfileString(section.c_str(), "画面个数", "1", ini.c_str()) &&
         WritePrivateProfileString(section.c_str(), "画面1", ("S" + std::to_string(screen)).c_str(), ini.c_str());
  }
  return ok && WritePrivateProfileString("单键调图", "F2", "S2", ini.c_str()) &&
         WritePrivateProfileString("全局定义", "空闲锁定时间", "0", ini.c_str());
}

// Pixels of one colour in a rectangle of screen `screen`, read through `colourAt` (x, y in the
// picture; `left` is where the screen starts in it).
inline int CountColour(const std::function<COLORREF(int, int)>& colourAt, int left, RECT area, COLORREF colour) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += colourAt(left + x, y) == colour;
  }
  return count;
}

// The check's line at the top of the base display window.
inline int CheckLinePixels(const std::function<COLORREF(int, int)>& colourAt, int left) {
  return CountColour(colourAt, left, RECT{0, 135, 700, 160}, kCheckLine);
}

// The display's box, of either colour, somewhere in the window.
inline int BoxPixels(const std::function<COLORREF(int, int)>& colourAt, int left, COLORREF colour) {
  return CountColour(colourAt, left, RECT{0, 135, 1180, 985}, colour);
}

// Where the box starts on the row through kOnDisplay, -1 when it is not there.
inline int BoxLeft(const std::function<COLORREF(int, int)>& colourAt, int left, COLORREF colour) {
  for (int x = 0; x < 1180; ++x) {
    if (colourAt(left + x, kOnDisplay.y) == colour) return x;
  }
  return -1;
}

}  // namespace screenkeys
