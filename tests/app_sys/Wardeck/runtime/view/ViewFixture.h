// A per-monitor view in a headless top-level window, served by real settings and registries of a
// temporary root, and display files written there with the display library.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "Wardeck/Registries.h"
#include "compat/gbk.h"
#include "compat/gdi/surface.h"
#include "compat/paths.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/paint_api.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "graph/FeatureLayer.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "view/WardeckView.h"

// The host of the views from a temporary root: a real slot registry, settings the test sets.
class TestViewServices : public CDisplayHost {
 public:
  int AddScreenView(CWardeckView*) override { return nextScreen++; }
  CString RootPath() override { return root.c_str(); }
  const char* IniPath() override {
    ini = root + "/cfg/Wardeckcfg.ini";
    return ini.c_str();
  }
  CString RoleDescription() override { return role.c_str(); }
  int AllocSubscriptionSlot() override { return registries.AllocSubscriptionSlot(); }
  void FreeSubscriptionSlot(int slot) override { registries.FreeSubscriptionSlot(slot); }
  const char* HotKeyDisplay(int key) override {
    auto it = hotKeys.find(key);
    return it == hotKeys.end() ? nullptr : it->second.c_str();
  }
  int GlobalSwitch(int index, int fallback) override {
    if (index == wardeck::kShowWaitWindow) return waitWindow;
    if (index == wardeck::kRecursiveDisplaySearch) return recursive;
    return fallback;
  }
  CRect MainArea() override { return mainArea; }
  int MoveStep() override { return moveStep; }
  void SplashText(const char* text) override { splash.push_back(text != nullptr ? text : "<closed>"); }

  std::string root;
  std::string ini;
  std::string role;
  wardeck::Registries registries;
  int nextScreen = 0;
  int waitWindow = 0;
  int recursive = 0;
  CRect mainArea{0, 135, 1180, 985};
  int moveStep = 0;
  std::map<int, std::string> hotKeys;
  std::vector<std::string> splash;
};

// What a display file holds for these tests.
struct DisplaySpec {
  CRect rect{0, 135, 1180, 985};  // the window rectangle stored in the file
  int type = 0;                   // 0 child of the view, 1 and 2 pop-ups
  int movable = 1;
  CSize map{1180, 850};
  std::vector<std::string> links;
  std::map<std::string, CFRect> marks;  // view marks by name
};

// A display file's spec with the given window rectangle and type.
inline DisplaySpec At(int l, int t, int r, int b, int type = 0) {
  DisplaySpec s;
  s.rect = CRect(l, t, r, b);
  s.type = type;
  return s;
}

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services_.root = root_.Path();
    compat::MakeDirectories(root_.Path() + "/cfg");
    compat::MakeDirectories(root_.Path() + "/graph");
    SetDisplayHost(&services_);
  }
  void TearDown() override {
    CloseViews();
    SetDisplayHost(nullptr);
  }

  // A view on screen nextScreen of the services, in its own top-level window of one screen.
  CWardeckView* MakeView(bool initialUpdate = true) {
    const int screen = services_.nextScreen;
    HWND host = ::CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, screen * 1920, 0, 1920, 1080, nullptr,
                                 nullptr, nullptr, nullptr);
    EXPECT_NE(host, nullptr);
    auto* view = new CWardeckView;
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1920, 1080), CWnd::FromHandle(host),
                             AFX_IDW_PANE_FIRST, nullptr));
    hosts_.push_back(host);
    if (initialUpdate) view->OnInitialUpdate();
    return view;
  }
  void CloseViews() {
    for (HWND host : hosts_) {
      if (::IsWindow(host)) ::DestroyWindow(host);
    }
    hosts_.clear();
    compat::PumpPendingMessages();
  }

  // Writes a display file at graph\<relative> (a GBK system path under the root).
  void WriteDisplay(const std::string& relative, const DisplaySpec& spec = DisplaySpec()) {
    CVGGraph graph;
    graph.NewPic(99, "t");
    graph.AddLayer("x", LAYER_TYPE_FEATURE, 0, 0);
    graph.SetWorkLayer("x");
    auto* box = new CRectObj(FRECT{100, 100, 300, 200});
    box->SetObjectStatus(OBJECT_STATUS_NORMAL);
    box->SetDispMode(1);
    box->GetLineStyle().m_color = RGB(0, 0, 0);
    box->GetBrushStyle().m_color = RGB(0, 0, 200);
    box->GetBrushStyle().m_hollowFlag = 0;
    graph.AddAObject(box);
    graph.GetMapPara()->nPaperLength = spec.map.cx;
    graph.GetMapPara()->nPaperWidth = spec.map.cy;
    graph.SetClientRect(spec.rect);
    // The zoom-move word (movable and zoomable) has no setter: it is written into the saved
    // bytes, just before the flags word, which is saved with a marker to find it.
    constexpr DWORD kMarker = 0x7E5A3D1B;  // bit 8 set: kept whole
    graph.SetDisplayStyle(kMarker);
    for (const auto& [name, world] : spec.marks) {
      CFRect area = world;
      graph.AddVWMark(name.c_str(), area);
    }
    for (size_t i = 0; i < spec.links.size(); ++i) graph.SetLinkedPicName(static_cast<int>(i), spec.links[i].c_str());
    const std::string path = GraphPath(relative);
    const size_t slash = path.find_last_of('\\');
    compat::MakeDirectories(path.substr(0, slash));
    ASSERT_EQ(graph.SavePic(path.c_str()), 1) << relative;
    std::string bytes;
    ASSERT_TRUE(compat::ReadWholeFile(path, bytes));
    const std::string marker("\x1B\x3D\x5A\x7E", 4);
    const size_t at = bytes.find(marker);
    ASSERT_TRUE(at != std::string::npos && at >= 4 && bytes.find(marker, at + 1) == std::string::npos);
    const DWORD words[2] = {static_cast<DWORD>(spec.movable), static_cast<DWORD>(spec.type)};
    for (int w = 0; w < 2; ++w) {
      for (int k = 0; k < 4; ++k) bytes[at - 4 + 4 * w + k] = static_cast<char>((words[w] >> (8 * k)) & 0xFF);
    }
    ASSERT_TRUE(compat::WriteFileAtomically(path, bytes));
  }
  std::string GraphPath(const std::string& relative) const { return root_.Path() + "\\graph\\" + relative; }
  // What ResolveDisplayPath gives for a name under the graph folder: upper case, '\' separators.
  std::string Resolved(const std::string& relative) const {
    return Backslashed(gbk::ToUpper(root_.Path() + "\\graph\\" + relative));
  }
  static std::string Backslashed(std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }
  // Literals are GBK already, as the ini file is.
  void WriteIni(const std::string& text) { root_.WriteFile("cfg/Wardeckcfg.ini", text); }

  // The paths of a view's display windows, oldest first.
  static std::vector<std::string> OpenPaths(CWardeckView* view) {
    std::vector<std::string> paths;
    for (int i = 0; i < view->GetDisplayWndCount(); ++i) paths.push_back(view->GetDisplayWnd(i)->GetFilePath());
    return paths;
  }

  TempRoot root_;
  TestViewServices services_;
  std::vector<HWND> hosts_;
};
