// The editor as an engineer drives it from the palette: a library of two symbol classes or of a
// device class with connection points, a new project with one window made from the menu, and
// where the palette's items, the toolbars' buttons and the canvas lie on the screen.
#pragma once

#include "Drafton/MetaBoxView.h"
#include "Drafton/ProjectFile.h"
#include "EditorFixture.h"
#include "app_ids.h"
#include "compat/frame/framework_ids.h"
#include "compat/wnd/input_driver.h"
#include "graph/DevPowerLine.h"
#include "graph/FeatureLayer.h"
#include "graph/LinkNode.h"
#include "graph/PointDevice.h"
#include "graph/ObjContainer.h"
#include "graph/PointObj.h"
#include "graph/RectObj.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/VGGraph.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/paint_api.h"

namespace editortest {

class PaletteSessionTest : public EditorTest {
 protected:
  // The common library: two classes with GBK names, the status class holding a 2:1 picture.
  void WriteLibrary() {
    // Class ids come from the catalogue's kind names, so the catalogue of this root is loaded first.
    ASSERT_TRUE(g_FeatureMan.Load());
    g_SymLib.Empty();
    for (const char* cls : {"状态量", "标志牌"}) {
      auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
      auto* rect = new CRectObj(FRECT{0, 0, 40, 20});
      rect->SetObjectStatus(OBJECT_STATUS_NORMAL);
      rect->SetDispMode(1);
      rect->GetLineStyle().m_color = RGB(0, 0, 200);
      group->AddObj(rect, "");
      group->FinishAdd();
      g_SymLib.AddSymbolObject(cls, "开关", group);
    }
    g_SymLib.SetLoadPath(root_->Join("cfg/graphset/symbolset.dat").c_str());
    ASSERT_EQ(1, g_SymLib.Save());
    g_SymLib.Empty();
    root_->WriteFile("cfg/graphset/Draftonbox.ini",
                     "[全局定义]\n自定义工具箱个数=1\n[工具箱]\n箱0=开关量\n[开关量]\n种类数=2\n种类0=253\n种类1=252\n");
    g_FeatureMan.ResetToolBox();
  }

  // A device class of the catalogue ("开关") whose one symbol has two connection points (the
  // middles of its short sides), in a toolbox of its own.
  void WriteDeviceLibrary() {
    ASSERT_TRUE(g_FeatureMan.Load());
    g_SymLib.Empty();
    auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
    auto* rect = new CRectObj(FRECT{0, 0, 40, 20});
    rect->SetObjectStatus(OBJECT_STATUS_NORMAL);
    rect->SetDispMode(1);
    group->AddObj(rect, "");
    for (double x : {0.0, 40.0}) {
      auto* node = new CLinkNode(CFRect(x - 1, 9, x + 1, 11));
      node->SetObjectStatus(OBJECT_STATUS_NORMAL);
      group->AddObj(node, "");
    }
    group->FinishAdd();
    g_SymLib.AddSymbolObject("开关", "断路器", group);
    g_SymLib.SetLoadPath(root_->Join("cfg/graphset/symbolset.dat").c_str());
    ASSERT_EQ(1, g_SymLib.Save());
    g_SymLib.Empty();
    root_->WriteFile("cfg/graphset/Draftonbox.ini",
                     "[全局定义]\n自定义工具箱个数=1\n[工具箱]\n箱0=开关\n[开关]\n种类数=1\n种类0=29\n");
    g_FeatureMan.ResetToolBox();
  }

  CGfxOutBarCtrl& Palette() { return Frame()->GetMetaBoxView()->Palette(); }

  POINT OnScreen(CWnd* window, CPoint client) {
    POINT p = client;
    ::ClientToScreen(window->m_hWnd, &p);
    return p;
  }
  void ClickPalette(CPoint client) {
    compat::input::Click(OnScreen(&Palette(), client));
    Pump();
  }
  void ClickCanvas(CPoint client) {
    compat::input::Click(OnScreen(View()->GetCanvas(0), client));
    Pump();
  }

  std::string CanvasPicture(const std::string& name) {
    CViewWnd* canvas = View()->GetCanvas(0);
    canvas->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    const std::string path = Picture(name);
    EXPECT_TRUE(compat::SaveWindowPng(canvas->GetSafeHwnd(), path.c_str()));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The reopened display holds the rectangle with the editor's default styles, then the symbol.
  void ExpectDrawnObjects() {
    CVGGraph* graph = View()->GetGraph(0);
    ASSERT_NE(nullptr, graph);
    std::vector<CBaseObj*> objects;
    const CEasyList* work = graph->GetWorkLayer()->GetObjects();
    for (int i = 0; i < work->GetListLen(); ++i) objects.push_back(static_cast<CBaseObj*>(work->GetNth(i)));
    ASSERT_EQ(2u, objects.size());
    auto* rect = dynamic_cast<CRectObj*>(objects[0]);
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_color, rect->GetLineStyle().m_color);
    auto* status = dynamic_cast<CStatusObj*>(objects[1]);
    ASSERT_NE(nullptr, status);
    CSymbol* symbol = g_SymLib.GetSymbol("状态量", "开关");
    ASSERT_NE(nullptr, symbol);
    short classId = -1, symbolId = -1, state = -1;
    status->GetSymbolInfo(classId, symbolId, state);
    EXPECT_EQ(symbol->m_nClassID, classId);
    EXPECT_EQ(symbol->m_nSymbolID, symbolId);
    EXPECT_EQ(0, state);
  }

  // A new project graph\P.Prj holding one empty 400 x 300 window, P_1, made from the menu.
  void NewProjectWithOneWindow() {
    Command(IDM_NEW_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
    Command(IDM_NEW_FILE,
            "modal set 1213 10\nmodal set 1214 20\nmodal set 1215 400\nmodal set 1216 300\n"
            "modal set 1098 P_1\nmodal press 1104\nmodal press 1\n");
  }

  // The same project saved, and the editor stopped again: what a run of the program opens.
  void SaveProjectWithOneWindow() {
    ASSERT_TRUE(Start());
    NewProjectWithOneWindow();
    Command(IDM_SAVE_PROJECT);
    Command(IDM_CLOSE_PROJECT);
    Stop();
  }

  static std::string Line(const char* step, POINT at) {
    return std::string(step) + " " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
  }
  POINT ToolbarButton(UINT command, CToolBar* onBar = nullptr) {
    CToolBar& bar = onBar ? *onBar : Frame()->m_wndToolBar;
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(command), &r);
    return OnScreen(&bar, r.CenterPoint());
  }

  // Runs the editor program on an input script that ends it; the pictures it wrote, read back in
  // the order named (the files are removed first, so a picture not written fails the read).
  std::vector<compat::PixelSurface> RunEditorScript(const std::string& script, const std::vector<std::string>& shots) {
    for (const std::string& shot : shots) fs::remove(shot);
    root_->WriteFile("editor.script", script);
    setenv("COMPAT_INPUT_SCRIPT", root_->Join("editor.script").c_str(), 1);
    const ToolRun run = RunProgram(DRAFTON_EDITOR, {}, "");
    unsetenv("COMPAT_INPUT_SCRIPT");
    EXPECT_EQ(0, run.exitCode) << run.out;
    std::vector<compat::PixelSurface> pictures;
    for (const std::string& shot : shots) {
      pictures.emplace_back(0, 0);
      EXPECT_TRUE(pictures.back().ReadPng(shot)) << shot;
    }
    return pictures;
  }
  // The pixels inside rect in which a and b differ.
  static long DifferIn(const CRect& rect, const compat::PixelSurface& a, const compat::PixelSurface& b) {
    long n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
  }
};

}  // namespace editortest
