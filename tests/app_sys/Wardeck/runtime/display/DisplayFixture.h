// A view on a host window in a temporary KVROOT, with a display host of the test's own, and
// displays written by the test through the display document itself.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "afxgdi.h"
#include "afxwin.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/paint_api.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/PlugObj.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "view/WardeckView.h"

namespace display_test {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The host of the test: the root and ini it made, a slot table of its own, the single-key table
// and move step the test sets; every other question as without a program.
class TestServices : public CDisplayHost {
 public:
  CString RootPath() override { return root.c_str(); }
  const char* IniPath() override { return ini.c_str(); }
  int AllocSubscriptionSlot() override {
    for (int slot = 2; slot <= 127; ++slot) {
      if (slots.insert(slot).second) return slot;
    }
    return -1;
  }
  void FreeSubscriptionSlot(int slot) override { slots.erase(slot); }
  const char* HotKeyDisplay(int key) override {
    auto found = hotKeys.find(key);
    return found == hotKeys.end() ? nullptr : found->second.c_str();
  }
  CRect MainArea() override { return CRect(0, 0, 1000, 800); }
  int MoveStep() override { return moveStep; }
  void SplashText(const char*) override {}

  std::string root;
  std::string ini;
  std::set<int> slots;
  std::map<int, std::string> hotKeys;
  int moveStep = 0;
};

// One filled box of a display, in world units (y grows upwards).
struct Box {
  double left, bottom, right, top;
  COLORREF colour;
  const char* name = "";
  const char* layer = "底图";
};

struct DisplaySpec {
  std::vector<Box> boxes;
  DWORD style = 0;                   // window type in the low byte, bit 8 no vertical pan
  CRect client{0, 0, 200, 200};      // stored window rectangle
  int zoomMove = 0;                  // 0 natural scale, and not movable
  std::vector<std::pair<std::string, CFRect>> marks;
  std::string loadScript;
  std::string runScript;  // the periodic script
  std::string closeScript;
  std::vector<std::string> plugs;    // names of plug-in objects (plug-in sections)
};

// Writes the display; the path as the system sees it (a Linux path here).
inline std::string WriteDisplay(const std::string& path, const DisplaySpec& spec) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  std::set<std::string> layers;
  for (const Box& box : spec.boxes) {
    if (layers.insert(box.layer).second) graph.AddLayer(box.layer, LAYER_TYPE_FEATURE, 0, 0);
    graph.SetWorkLayer(box.layer);
    auto* rect = new CRectObj(FRECT{box.left, box.bottom, box.right, box.top});
    rect->GetBrushStyle().m_color = box.colour;
    rect->GetBrushStyle().m_hollowFlag = 0;
    rect->GetLineStyle() = CLineStyle(PS_SOLID, box.colour, 1);
    rect->SetDispMode(1);
    rect->SetObjectName(box.name);
    EXPECT_EQ(graph.AddAObject(rect), 1);
  }
  for (const std::string& name : spec.plugs) {
    if (layers.insert("插件").second) graph.AddLayer("插件", LAYER_TYPE_FEATURE, 0, 0);
    graph.SetWorkLayer("插件");
    auto* plug = new CPlugObj(FRECT{150, 10, 190, 50});
    plug->SetPlugObjName(name.c_str());
    EXPECT_EQ(graph.AddAObject(plug), 1);
  }
  for (const auto& mark : spec.marks) {
    CFRect rect = mark.second;
    graph.AddVWMark(mark.first.c_str(), rect);
  }
  graph.SetDisplayStyle(spec.style);
  graph.SetClientRect(spec.client);
  graph.SetZoomMoveFlag(spec.zoomMove);
  if (!spec.loadScript.empty()) {
    graph.SetScriptLenload(static_cast<unsigned>(spec.loadScript.size()));
    graph.SetScriptDataload(spec.loadScript.c_str());
  }
  if (!spec.runScript.empty()) {
    graph.SetScriptLenrun(static_cast<unsigned>(spec.runScript.size()));
    graph.SetScriptDatarun(spec.runScript.c_str());
  }
  if (!spec.closeScript.empty()) {
    graph.SetScriptLenclose(static_cast<unsigned>(spec.closeScript.size()));
    graph.SetScriptDataclose(spec.closeScript.c_str());
  }
  EXPECT_EQ(graph.SavePic(path.c_str()), 1);
  return path;
}

inline COLORREF ColourAt(const compat::PixelSurface& shot, int x, int y) {
  return compat::PixelToColorRef(shot.GetPixel(x, y));
}

// What a window shows once every pending paint is done.
inline compat::PixelSurface Shot(CWnd* wnd) {
  compat::PumpPendingMessages();
  compat::PixelSurface shot(1, 1);
  EXPECT_TRUE(compat::CaptureWindow(wnd->GetSafeHwnd(), shot));
  return shot;
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestServices& host = Host();
    host.root = root_.Path();
    host.ini = root_.Join("cfg/Wardeckcfg.ini");
    root_.WriteFile("cfg/Wardeckcfg.ini", "[全局定义]\r\n执行图形脚本=1\r\n");
    SetDisplayHost(&host);
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, nullptr, nullptr);
    ASSERT_NE(host_.GetSafeHwnd(), nullptr);
    view_ = new CWardeckView;
    ASSERT_TRUE(view_->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 800), &host_, 0xE900));
  }
  void TearDown() override {
    // The view deletes itself, and its display windows, with its window.
    if (host_.GetSafeHwnd()) host_.DestroyWindow();
    SetDisplayHost(nullptr);
    // A display the view opened applied this test's settings to the whole display library.
    CGlobal::moveStep = settings_.moveStep;
    CGlobal::scaleStep = settings_.scaleStep;
    CGlobal::m_PenWidthChangeFlag = settings_.penWidthChange;
    CGlobal::m_PrintImageFlag = settings_.printImage;
    CGlobal::m_PrintGLFlag = settings_.printLines;
  }

  // The host installed for the test; a fixture with a host of its own (built on TestServices)
  // answers with it.
  virtual TestServices& Host() { return services_; }

  std::string Display(const std::string& name, const DisplaySpec& spec) {
    root_.WriteFile("graph/.keep", "");
    return WriteDisplay(root_.Join("graph/" + name), spec);
  }
  // A display window of the view loaded with path; null (and nothing left) when the load fails.
  CGWnd* Open(const std::string& path, LPRECT rect = nullptr, POINT* point = nullptr, const char* mark = nullptr) {
    CGWnd* wnd = view_->CreateDisplayWnd();
    if (!wnd) return nullptr;
    if (!wnd->LoadDisplay(path.c_str(), rect, point, mark)) {
      view_->RemoveDisplayWnd(wnd);
      return nullptr;
    }
    return wnd;
  }

  TempRoot root_;
  TestServices services_;
  CWnd host_;
  CWardeckView* view_ = nullptr;

 private:
  // The display library's view settings as the test found them.
  struct {
    int moveStep = CGlobal::moveStep;
    double scaleStep = CGlobal::scaleStep;
    int penWidthChange = CGlobal::m_PenWidthChangeFlag;
    int printImage = CGlobal::m_PrintImageFlag;
    int printLines = CGlobal::m_PrintGLFlag;
  } settings_;
};

}  // namespace display_test
