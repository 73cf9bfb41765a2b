// The palette in the test's own process: a temporary KVROOT with the accounts of the core tests,
// a feature catalogue whose toolboxes come from a Draftonbox.ini the test writes, a symbol library
// built through the library's own calls, and a main window that records the creation tools the
// palette sends.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "Drafton/MainFrm.h"
#include "Drafton/MetaBoxView.h"
#include "Drafton/Palette.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/timeutil.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/paint_api.h"
#include "graph/FeatureManage.h"
#include "graph/ObjContainer.h"
#include "graph/RectObj.h"
#include "graph/SymbolLib.h"

namespace palettetest {

// The application's main window: every WM_APP+14 it receives, in order.
class ToolReceiver : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SET_DRAW_TOOL) tools.push_back(static_cast<int>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<int> tools;
};

// One toolbox of the Draftonbox.ini: its name and its kinds.
struct Toolbox {
  std::string name;
  std::vector<int> kinds;
};

inline std::string ToolboxIni(const std::vector<Toolbox>& boxes) {
  std::string ini = "[全局定义]\n自定义工具箱个数=" + std::to_string(boxes.size()) + "\n[工具箱]\n";
  for (size_t i = 0; i < boxes.size(); ++i) ini += "箱" + std::to_string(i) + "=" + boxes[i].name + "\n";
  for (const Toolbox& box : boxes) {
    ini += "[" + box.name + "]\n种类数=" + std::to_string(box.kinds.size()) + "\n";
    for (size_t k = 0; k < box.kinds.size(); ++k) {
      ini += "种类" + std::to_string(k) + "=" + std::to_string(box.kinds[k]) + "\n";
    }
  }
  return ini;
}

// A status picture: a group of one rectangle of width x height map units.
inline CBaseObj* Picture(double width, double height, COLORREF colour = RGB(0, 0, 200)) {
  auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
  auto* rect = new CRectObj(FRECT{0, 0, width, height});
  rect->SetObjectStatus(OBJECT_STATUS_NORMAL);
  rect->SetDispMode(1);  // shown, as every object the editor adds
  rect->GetLineStyle().m_color = colour;
  group->AddObj(rect, "");
  group->FinishAdd();
  return group;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Pump() {
  MSG msg{};
  for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

inline bool IsRed(std::uint32_t px) {
  return ((px >> 16) & 0xFF) > 180 && ((px >> 8) & 0xFF) < 80 && (px & 0xFF) < 80;
}

}  // namespace palettetest

class PaletteTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    compat::UseManualMessageClock();
    // The clock sample shows the time of day: a fixed one keeps the pictures the same.
    compat::SetWallClock(1765000000);
    ASSERT_TRUE(g_FeatureMan.Load());
    g_SymLib.Empty();
    main_ = std::make_unique<palettetest::ToolReceiver>();
    ASSERT_TRUE(main_->CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 1000),
                                nullptr, 0));
    app_.m_pMainWnd = main_.get();
  }
  void TearDown() override {
    palette_.reset();
    app_.m_pMainWnd = nullptr;
    if (main_ && main_->m_hWnd != nullptr) main_->DestroyWindow();
    main_.reset();
    palettetest::Pump();
    g_SymLib.Empty();
    g_FeatureMan.Close();
    compat::UseSteadyMessageClock();
    compat::ClearWallClock();
    CoreTest::TearDown();
  }

  // Writes the toolboxes and reads them into the catalogue.
  void UseToolboxes(const std::vector<palettetest::Toolbox>& boxes) {
    root_->WriteFile("cfg/graphset/Draftonbox.ini", palettetest::ToolboxIni(boxes));
    g_FeatureMan.ResetToolBox();
  }

  // A palette of width x height pixels in the main window, its folders as the host gives them.
  CGfxOutBarCtrl* MakePalette(int width, int height) {
    palette_ = std::make_unique<CGfxOutBarCtrl>();
    EXPECT_TRUE(palette_->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), main_.get(), IDC_PALETTE, 0x3FC));
    palette_->SetOwner(main_.get());
    palette_->AddFolder("一般图元", PALETTE_GENERAL);
    palette_->AddFolder("复合图元", PALETTE_COMPOUND);
    for (int i = 0; i < g_FeatureMan.m_nToolBoxNum; ++i) palette_->AddFolder(g_FeatureMan.GetToolBoxInfo(i)->szName, i);
    palette_->SetSelFolder(0);
    // The inside width and height do not count the palette's edge.
    CRect client;
    palette_->GetClientRect(&client);
    palette_->MoveWindow(0, 0, width + (width - client.Width()), height + (height - client.Height()), TRUE);
    palette_->SetFocus();
    palettetest::Pump();
    return palette_.get();
  }

  POINT Screen(CPoint client) {
    POINT p = client;
    ::ClientToScreen(palette_->m_hWnd, &p);
    return p;
  }

  compat::PixelSurface Shot() {
    palette_->Invalidate();
    palette_->UpdateWindow();
    compat::PixelSurface pixels(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(palette_->m_hWnd, pixels));
    return pixels;
  }
  // Where a client pixel of the palette lies in its window capture.
  CPoint Pixel(CPoint client) {
    CRect window;
    palette_->GetWindowRect(&window);
    POINT origin{0, 0};
    ::ClientToScreen(palette_->m_hWnd, &origin);
    return CPoint(client.x + origin.x - window.left, client.y + origin.y - window.top);
  }
  void Keep(const compat::PixelSurface& pixels, const char* name) {
    pixels.WritePng(compat::ProgramFolder() + "/" + name);
  }

  CWinApp app_{"palette"};
  std::unique_ptr<palettetest::ToolReceiver> main_;
  std::unique_ptr<CGfxOutBarCtrl> palette_;
};
