// The editor on a real X server of its own: the frame shows there pixel for pixel, and a click on
// the server reaches a toolbar button.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "EditorFixture.h"
#include "app_ids.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/display.h"
#include "compat/wnd/menu_hooks.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/screen.h"
#include "graph/FeatureLayer.h"
#include "graph/PlugObj.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "Drafton/LayerBar.h"
#include "Drafton/MetaBoxView.h"
#include "graph/ObjectTypes.h"
#include "core_ids.h"
#include "instrument_pages_ids.h"
#include "x11_test_support.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {


// An open menu of the bar as the server shows it: the menu opened with Alt and its letter typed on
// the server, the root window read while it is open (also kept as a PNG), then closed without a
// choice. The shot is the menu window's part of the screen; differ counts the pixels where the
// server's screen is not the composed one.
struct MenuOnServer {
  compat::PixelSurface shot{0, 0};
  long differ = -1;
  bool taken = false;
};

// Rows of the menu holding ink in its right half, as bands of rows: the right edge of each band's
// ink (the shortcut column's texts). Ink is what differs from the row's background at the menu's
// right; bands lower than a text (the separators) are left out.
std::vector<int> RightEdgesOfShortcuts(const compat::PixelSurface& menu) {
  std::vector<int> edges;
  int bandRows = 0, bandRight = -1;
  for (int y = 3; y <= menu.Height() - 3; ++y) {
    int right = -1;
    for (int x = menu.Width() / 2; y < menu.Height() - 3 && x < menu.Width() - 5; ++x) {
      if (menu.GetPixel(x, y) != menu.GetPixel(menu.Width() - 5, y)) right = x;
    }
    if (right >= 0) {
      ++bandRows;
      bandRight = std::max(bandRight, right);
      continue;
    }
    if (bandRows >= 5) edges.push_back(bandRight);
    bandRows = 0, bandRight = -1;
  }
  return edges;
}

// The drawn ticks in the menu's icon column: 21 pixels of the menu's text colour in the shape of
// a tick.
int DrawnTicks(const compat::PixelSurface& menu) {
  static const POINT kTick[] = {{0, 2}, {0, 3}, {0, 4}, {1, 3}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {2, 6}, {3, 3}, {3, 4},
                                {3, 5}, {4, 2}, {4, 3}, {4, 4}, {5, 1}, {5, 2}, {5, 3}, {6, 0}, {6, 1}, {6, 2}};
  const std::uint32_t ink = compat::ColorRefToPixel(::GetSysColor(COLOR_MENUTEXT));
  int ticks = 0;
  for (int top = 0; top + 7 < menu.Height(); ++top) {
    for (int left = 0; left + 7 < 24 && left + 7 < menu.Width(); ++left) {
      bool all = true;
      for (const POINT& p : kTick) all = all && menu.GetPixel(left + p.x, top + p.y) == ink;
      ticks += all;
    }
  }
  return ticks;
}

class XDisplayTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    std::string error;
    ASSERT_TRUE(session_.Start("1024x768", "1024x768+0+0", error)) << error;
  }
  void TearDown() override {
    EditorTest::TearDown();
    session_.Stop();
  }

  bool Presented() {
    Pump();
    return compat::display::WaitPresented(compat::display::DamageCount(), kPatientWaitMs);
  }
  // Pixels of the server's root window that differ from the composed screen (-1: no picture).
  long Differences() {
    x11test::Screenshot shot;
    std::string error;
    if (!x11test::ReadRootWindow(shot, error)) return -1;
    compat::PixelSurface composed(0, 0);
    compat::CaptureScreen(composed);
    if (shot.width != composed.Width() || shot.height != composed.Height()) return -1;
    long differ = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) differ += shot.At(x, y) != composed.GetPixel(x, y);
    }
    return differ;
  }

  // Pumps through the application, accelerators first as the program's loop does, until the
  // condition holds; false after timeoutMs. With no message queued it looks again a millisecond
  // later, leaving the cores to the X server, the presenter and xdotool meanwhile.
  bool PumpAppUntil(const std::function<bool()>& condition, unsigned timeoutMs = kPatientWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      MSG msg{};
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      Pump();
    }
    return true;
  }

  MenuOnServer OpenMenuOnServer(const char* keys, const std::string& picture) {
    MenuOnServer seen;
    compat::modal::QueueAction([&seen, this, picture](HWND menu) {
      ::UpdateWindow(menu);
      if (compat::display::WaitPresented(compat::display::DamageCount(), kPatientWaitMs)) {
        seen.differ = Differences();
        x11test::Screenshot root;
        std::string error;
        RECT rect{};
        ::GetWindowRect(menu, &rect);
        if (x11test::ReadRootWindow(root, error) && rect.right <= root.width && rect.bottom <= root.height) {
          seen.shot = compat::PixelSurface(rect.right - rect.left, rect.bottom - rect.top);
          for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) seen.shot.SetPixel(x - rect.left, y - rect.top, root.At(x, y));
          seen.shot.WritePng(Picture(picture));
        }
      }
      seen.taken = true;
      ::EndMenu();
    });
    EXPECT_TRUE(x11test::Xdotool({"key", keys}));
    EXPECT_TRUE(PumpAppUntil([&] { return seen.taken; })) << "the menu opened by " << keys;
    return seen;
  }

  // The editor started on a copy of the sample project, opened: its first canvas, or null when the
  // editor did not start or the project showed no display.
  CViewWnd* OpenSample() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!Start()) return nullptr;
    Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
    return View()->CanvasCount() >= 1 ? View()->GetCanvas(0) : nullptr;
  }
  // The sample project open, with a yellow rectangle where the canvas shows it, added as one step
  // and selected; null when the project did not open.
  CViewWnd* OpenSampleWithSelectedRectangle(CRectObj** made) {
    CViewWnd* canvas = OpenSample();
    if (canvas == nullptr) return nullptr;
    g_pDoc->Project().MakeCurrent(0);
    CFRect world;
    CRect client(40, 30, 120, 80);
    canvas->GetGraphGUI()->ClientToMap(&client, &world);
    auto* rect = new CRectObj(FRECT{world.left, world.top, world.right, world.bottom});
    rect->GetLineStyle().m_color = RGB(255, 255, 0);
    if (!CViewWndTestPeer::AddNewObject(*canvas, rect)) return nullptr;
    CViewWndTestPeer::PushAddRmCommand(*canvas);
    CViewWndTestPeer::SelectSingleObject(*canvas, rect);
    *made = rect;
    return canvas;
  }
  // Pixels where the canvas as shown differs from a repaint of the whole canvas (-1: no picture):
  // 0 when nothing a gesture drew is left.
  long CanvasAsRepainted(CViewWnd* canvas) {
    compat::PixelSurface shown(0, 0), repainted(0, 0);
    if (!compat::CaptureWindow(canvas->m_hWnd, shown)) return -1L;
    canvas->RedrawAll();
    Pump();
    if (!compat::CaptureWindow(canvas->m_hWnd, repainted)) return -1L;
    long differ = 0;
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) differ += shown.GetPixel(x, y) != repainted.GetPixel(x, y);
    return differ;
  }

  x11test::PresentingSession session_;
};

TEST_F(XDisplayTest, TheFrameShowsOnTheServerAndAClickThereReachesTheToolbar) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame()->IsWindowVisible());
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);

  // The grid-snap button of the standard toolbar, clicked on the server.
  CToolBar& bar = Frame()->m_wndToolBar;
  const int index = bar.CommandToIndex(IDM_GRID_SNAP);
  ASSERT_GE(index, 0);
  CRect button;
  bar.GetItemRect(index, &button);
  bar.ClientToScreen(&button);
  const int before = g_EditorDefaults.m_bGridSnap;
  ASSERT_TRUE(x11test::Xdotool({"mousemove", std::to_string(button.CenterPoint().x),
                                std::to_string(button.CenterPoint().y), "click", "1"}));
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return g_EditorDefaults.m_bGridSnap != before; }, kPatientWaitMs));
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
}

// Ctrl+Z and Ctrl+D typed on the server undo and redo as the Edit menu's items do, also after the
// menu last showed 重做 greyed.
TEST_F(XDisplayTest, UndoAndRedoKeysTypedOnTheServer) {
  CRectObj* rect = nullptr;
  CViewWnd* canvas = OpenSampleWithSelectedRectangle(&rect);
  ASSERT_NE(nullptr, canvas);
  const CEasyList* work = canvas->GetWndMap()->GetWorkLayer()->GetObjects();
  const int count = work->GetListLen();
  CMenu* edit = Frame()->GetMenu()->GetSubMenu(1);
  Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit->m_hMenu), MAKELPARAM(1, FALSE));
  ASSERT_TRUE(Presented());
  CRect inside;
  canvas->GetWindowRect(&inside);
  ASSERT_TRUE(x11test::Xdotool({"mousemove", std::to_string(inside.left + 5), std::to_string(inside.top + 5), "click",
                                "1"}));
  ASSERT_TRUE(PumpAppUntil([&] { return ::GetFocus() == canvas->m_hWnd; }));
  // After each step the server shows the composed screen, and the canvas is what a repaint of
  // the whole canvas shows: nothing of the undone rectangle, the redone one drawn.
  ASSERT_TRUE(x11test::Xdotool({"key", "ctrl+z"}));
  EXPECT_TRUE(PumpAppUntil([&] { return work->GetListLen() == count - 1; }));
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(CanvasAsRepainted(canvas), 0) << "after the undo";
  ASSERT_TRUE(x11test::Xdotool({"key", "ctrl+d"}));
  EXPECT_TRUE(PumpAppUntil([&] { return work->GetListLen() == count; }));
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(CanvasAsRepainted(canvas), 0) << "after the redo";
}

// The selected rectangle carried with the mouse on the server: a click picks it up, the pointer's
// moves show its outline, the next click drops it as one "Macro" step; nothing of the outline is
// left on the server, and ctrl+z puts the rectangle back.
TEST_F(XDisplayTest, ARectangleCarriedOnTheServerIsOneStepAndLeavesNoOutline) {
  CRectObj* rect = nullptr;
  CViewWnd* canvas = OpenSampleWithSelectedRectangle(&rect);
  ASSERT_NE(nullptr, canvas);
  CViewWndTestPeer::ShowGrid(*canvas) = 0;
  canvas->RedrawAll();
  const CFRect before = rect->GetObjectRect();
  CURCmdStack& history = CViewWndTestPeer::History(*canvas);
  const CURCommand* added = history.GetCurrent();
  ASSERT_TRUE(Presented());
  const auto canvasPixels = [&]() {
    compat::PixelSurface shot(0, 0);
    compat::CaptureWindow(canvas->m_hWnd, shot);
    return shot;
  };
  const compat::PixelSurface still = canvasPixels();
  const auto apartFromStill = [&]() {
    const compat::PixelSurface now = canvasPixels();
    long differ = 0;
    for (int y = 0; y < now.Height() && y < still.Height(); ++y)
      for (int x = 0; x < now.Width() && x < still.Width(); ++x) differ += now.GetPixel(x, y) != still.GetPixel(x, y);
    return differ;
  };
  CRect inside;
  canvas->GetWindowRect(&inside);
  const auto at = [&](int x, int y) { return std::vector<std::string>{"mousemove", std::to_string(inside.left + x),
                                                                      std::to_string(inside.top + y)}; };
  std::vector<std::string> pickUp = at(80, 55);
  pickUp.insert(pickUp.end(), {"click", "1"});
  ASSERT_TRUE(x11test::Xdotool(pickUp));
  ASSERT_TRUE(PumpAppUntil([&] { return ::GetCapture() == canvas->m_hWnd; })) << "picked up";
  ASSERT_TRUE(x11test::Xdotool(at(110, 75)));
  ASSERT_TRUE(x11test::Xdotool(at(140, 95)));
  ASSERT_TRUE(PumpAppUntil([&] { return apartFromStill() > 0; })) << "the outline shows";
  EXPECT_EQ(rect->GetObjectRect().left, before.left) << "nothing moves before the drop";
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0) << "the server shows the outline as composed";
  ASSERT_TRUE(x11test::Xdotool({"click", "1"}));
  ASSERT_TRUE(PumpAppUntil([&] { return ::GetCapture() != canvas->m_hWnd; })) << "dropped";
  const CFRect moved = rect->GetObjectRect();
  EXPECT_NE(moved.left, before.left);
  EXPECT_NE(moved.top, before.top);
  ASSERT_NE(history.GetCurrent(), added);
  EXPECT_STREQ("Macro", static_cast<const char*>(history.GetCurrent()->GetName()));
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(CanvasAsRepainted(canvas), 0) << "no outline is left after the drop";
  ASSERT_TRUE(x11test::Xdotool({"key", "ctrl+z"}));
  EXPECT_TRUE(PumpAppUntil([&] { return rect->GetObjectRect().left == before.left; }));
  EXPECT_EQ(rect->GetObjectRect().top, before.top);
  EXPECT_EQ(history.GetCurrent(), added);
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(CanvasAsRepainted(canvas), 0) << "after the undo";
}

// The menus of the bar on the server: pictures of the toolbar buttons beside their commands, the
// shortcuts right-aligned in a column of their own, ticks drawn beside the shown toolbars.
TEST_F(XDisplayTest, OpenMenusShowPicturesShortcutColumnAndTicks) {
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
  ASSERT_TRUE(Presented());

  const MenuOnServer edit = OpenMenuOnServer("alt+e", "x-menu-edit.png");
  ASSERT_GT(edit.shot.Width(), 0);
  EXPECT_EQ(edit.differ, 0);
  const std::vector<int> edges = RightEdgesOfShortcuts(edit.shot);
  ASSERT_EQ(edges.size(), 8u) << "the eight shortcuts of the edit menu";
  // All end at the column's right side, an icon's width and the border in from the menu's right
  // (within what the last letters' shapes differ by).
  const int column = edit.shot.Width() - 3 - 16;
  for (const int edge : edges) {
    EXPECT_LE(edge, column);
    EXPECT_GE(edge, column - 8);
  }
  // The pictures of cut, copy and paste: the icon column holds more than the menu's face.
  const std::uint32_t face = compat::ColorRefToPixel(::GetSysColor(COLOR_MENU));
  int pictured = 0;
  for (int y = 0; y < edit.shot.Height(); ++y)
    for (int x = 3; x < 21; ++x) pictured += edit.shot.GetPixel(x, y) != face;
  EXPECT_GT(pictured, 100);

  const MenuOnServer view = OpenMenuOnServer("alt+v", "x-menu-view.png");
  ASSERT_GT(view.shot.Width(), 0);
  EXPECT_EQ(view.differ, 0);
  EXPECT_GE(DrawnTicks(view.shot), 3) << "the shown toolbars and status bar are ticked";
}

// The layer bar's tab "图层管理" clicked on the server after the frame's idle work (as the program's
// loop does it between a user's inputs) shows the layer tree there.
TEST_F(XDisplayTest, AClickOnTheLayerTabOnTheServerShowsTheTree) {
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
  ASSERT_GE(View()->CanvasCount(), 1);
  Frame()->AttachGraph(View()->GetCanvas(0));
  CQueryThemeBar& bar = Frame()->m_wndLayerBar;
  ASSERT_EQ(bar.Tabs().GetCurSel(), 0);
  ASSERT_NE(bar.Tree().GetRootItem(), nullptr);
  for (LONG count = 0; count < 16 && app_->OnIdle(count); ++count) {
  }
  ASSERT_TRUE(Presented());
  CRect tab;
  bar.Tabs().GetItemRect(1, &tab);
  bar.Tabs().ClientToScreen(&tab);
  ASSERT_TRUE(x11test::Xdotool({"mousemove", std::to_string(tab.CenterPoint().x), std::to_string(tab.CenterPoint().y),
                                "click", "1"}));
  EXPECT_TRUE(PumpAppUntil([&] { return bar.Tabs().GetCurSel() == 1; }));
  EXPECT_TRUE(bar.Tree().IsWindowVisible());
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
  x11test::Screenshot shot;
  std::string error;
  ASSERT_TRUE(x11test::ReadRootWindow(shot, error)) << error;
  compat::PixelSurface picture(shot.width, shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) picture.SetPixel(x, y, shot.At(x, y));
  picture.WritePng(Picture("x-layer-tab.png"));
}

// A polyline of two points refused on the server: the box's OK button, clicked there, closes the
// box, and the canvas takes that click as no point of a figure.
TEST_F(XDisplayTest, TheRefusedPolylinesBoxTakesTheClickOnItsOkOnTheServer) {
  CViewWnd* canvas = OpenSample();
  ASSERT_NE(nullptr, canvas);
  const CEasyList* work = canvas->GetWndMap()->GetWorkLayer()->GetObjects();
  const int count = work->GetListLen();
  ASSERT_TRUE(Presented());
  CRect inside;
  canvas->GetWindowRect(&inside);
  const auto at = [&](int x, int y) { return std::vector<std::string>{std::to_string(inside.left + x), std::to_string(inside.top + y)}; };
  const auto click = [&](int x, int y, const char* button) {
    std::vector<std::string> step{"mousemove"};
    for (const std::string& word : at(x, y)) step.push_back(word);
    step.insert(step.end(), {"click", button});
    return x11test::Xdotool(step);
  };
  canvas->SetDrawTool(2);
  ASSERT_TRUE(click(40, 250, "1"));
  ASSERT_TRUE(PumpAppUntil([&] { return CViewWndTestPeer::CreateStep(*canvas) == 1; }));
  ASSERT_TRUE(click(160, 270, "1"));
  ASSERT_TRUE(PumpAppUntil([&] { return CViewWndTestPeer::CreateStep(*canvas) == 2; }));
  // The user: once the box shows, a click on its OK button; a box still open after it is closed
  // by its button's command so that the test ends.
  std::atomic<bool> clicked{false}, stayedOpen{false};
  std::thread user([&] {
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = ::FindWindow(nullptr, "Drafton")) != nullptr && ::IsWindowVisible(box); })) {
      return;
    }
    // Clicked once the server shows it, as a user sees it first.
    compat::display::WaitPresented(compat::display::DamageCount(), kPatientWaitMs);
    RECT ok{};
    ::GetWindowRect(::GetDlgItem(box, IDOK), &ok);
    clicked = x11test::Xdotool({"mousemove", std::to_string((ok.left + ok.right) / 2),
                                std::to_string((ok.top + ok.bottom) / 2), "click", "1"});
    if (!WaitUntil([&] { return !::IsWindowVisible(box); })) {
      stayedOpen = true;
      ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  });
  ASSERT_TRUE(click(220, 280, "3"));
  // Longer than the user's three waits together: the box needs this thread's messages to close.
  const bool ended = PumpAppUntil(
      [&] { return CViewWndTestPeer::CreateStep(*canvas) == 0 && ::FindWindow(nullptr, "Drafton") == nullptr; },
      4 * kPatientWaitMs);
  user.join();
  EXPECT_TRUE(ended) << "the box was closed and the figure ended";
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(stayedOpen) << "the click on OK did not reach the box";
  EXPECT_EQ(work->GetListLen(), count);
  EXPECT_EQ(CViewWndTestPeer::PolyHead(*canvas), nullptr);
  EXPECT_NE(::GetCapture(), canvas->GetSafeHwnd());
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
}

// A descendant of a window by control id, however deep (a page's controls sit in a tab control).
HWND FindControl(HWND window, int id) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND inside = FindControl(child, id)) return inside;
  }
  return nullptr;
}

// The first edit control among a dialog's children.
HWND FirstEdit(HWND dialog) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    ::GetClassName(child, name, sizeof name);
    if (std::string(name) == "Edit") return child;
  }
  return nullptr;
}

bool ClickOnServer(HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  return x11test::Xdotool({"mousemove", std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2),
                           "click", "1"});
}

// The sample plug-in on the sample's first display: the object double-clicked on the server opens
// the property dialog, a click there on the plug-in page's 设置 runs the plug-in's own page, whose
// caption typed and 确定 clicked become the object's configuration; 保存文件 writes it (the file
// held none before).
TEST_F(XDisplayTest, AClickOnSetupOnTheServerRunsThePlugInsOwnPage) {
  const fs::path sample(PROJECT_TEST_SAMPLE_DIR);
  fs::copy(sample / "graph", root_->Join("graph"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(sample / "cfg" / "graphset" / "DraftonPlug.ini", root_->Join("cfg/graphset/DraftonPlug.ini"),
                fs::copy_options::overwrite_existing);
  const std::string display = root_->Join("graph/Sample/Sample_1.SVM");
  {
    CVGGraph graph;
    ASSERT_EQ(graph.OpenPic(display.c_str()), 1);
    auto* added = new CPlugObj(CFRect(400, 20, 560, 80));
    added->SetObjectStatus(OBJECT_STATUS_NORMAL);
    added->SetPlugObjName("示例插件");
    ASSERT_EQ(graph.AddAObject(added), 1);
    ASSERT_EQ(graph.SavePic(display.c_str()), 1);
  }
  auto savedPlugIn = [&]() -> std::string {
    CVGGraph file;
    if (file.OpenPic(display.c_str()) != 1) return "unreadable";
    const CEasyList* objects = file.GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      if (auto* plug = dynamic_cast<CPlugObj*>(static_cast<CBaseObj*>(objects->GetNth(i)))) {
        return plug->GetExData() != nullptr ? std::string(plug->GetExData(), plug->GetExDataLen()) : std::string();
      }
    }
    return "no plug-in object";
  };
  ASSERT_EQ(savedPlugIn(), "");
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
  ASSERT_GE(View()->CanvasCount(), 1);
  CViewWnd* canvas = View()->GetCanvas(0);
  CFPoint middle(480, 50);
  CPoint onCanvas;
  canvas->GetGraphGUI()->MapToClient(&middle, &onCanvas);
  canvas->ClientToScreen(&onCanvas);
  ASSERT_TRUE(Presented());

  // The user, once each window shows on the server. A window left open is closed by its Cancel so
  // that the test ends.
  std::atomic<bool> pageRan{false}, done{false};
  std::thread user([&] {
    HWND sheet = nullptr, page = nullptr;
    if (WaitUntil([&] { return (sheet = ::FindWindow(nullptr, "属性设置")) != nullptr && ::IsWindowVisible(sheet); })) {
      compat::display::WaitPresented(compat::display::DamageCount(), kPatientWaitMs);
      HWND setup = FindControl(sheet, IDC_PLUG_SETUP);
      if (setup != nullptr && ClickOnServer(setup) &&
          WaitUntil([&] { return (page = ::FindWindow(nullptr, "示例插件设置")) != nullptr && ::IsWindowVisible(page); })) {
        pageRan = true;
        compat::display::WaitPresented(compat::display::DamageCount(), kPatientWaitMs);
        ::SetWindowText(FirstEdit(page), "一号所");
        ClickOnServer(::GetDlgItem(page, IDOK));
        if (!WaitUntil([&] { return !::IsWindow(page) || !::IsWindowVisible(page); }))
          ::PostMessage(page, WM_COMMAND, IDCANCEL, 0);
      }
      ClickOnServer(::GetDlgItem(sheet, IDOK));
      if (!WaitUntil([&] { return !::IsWindow(sheet) || !::IsWindowVisible(sheet); }))
        ::PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
    }
    done = true;
  });
  // A click selects the object, a double click opens its properties.
  EXPECT_TRUE(x11test::Xdotool({"mousemove", std::to_string(onCanvas.x), std::to_string(onCanvas.y), "click", "1"}));
  EXPECT_TRUE(PumpAppUntil([&] { return canvas->SelectedCount() == 1; }));
  EXPECT_TRUE(x11test::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
  // Longer than the user's six waits together: the windows need this thread's messages to close.
  const bool ended =
      PumpAppUntil([&] { return done.load() && ::FindWindow(nullptr, "属性设置") == nullptr; }, 7 * kPatientWaitMs);
  user.join();
  EXPECT_TRUE(ended) << "the property sheet was closed";
  EXPECT_TRUE(pageRan) << "the click on 设置 did not run the plug-in's page";
  Command(IDM_SAVE_FILE);
  EXPECT_EQ(savedPlugIn(), "一号所");
}

// A figure under way on the sample's first display, ended by a press the user makes on the server
// away from the canvas (on another palette tool, on the status bar, on the main window's caption):
// the canvas holds the mouse and confines it while points are entered, and the press reaches it
// there outside its client area, also after the server's pointer was brought back to the canvas's
// edge. Nothing of the figure is left on the server's screen, in the
// saved display, in the history or in the title; the mouse is free (a click on the menu bar opens
// a menu) and the palette frames the tool in use. Per figure, a control: the same press made at
// the canvas's edge is taken as a point, as the checks see.
TEST_F(XDisplayTest, AFigureEndedByAPressAwayFromTheCanvasLeavesNothing) {
  CViewWnd* canvas = OpenSample();
  ASSERT_NE(nullptr, canvas);
  g_pDoc->Project().MakeCurrent(0);
  CVGGraph* graph = View()->GetGraph(0);
  ASSERT_NE(nullptr, graph);
  x11test::XClient server(std::getenv("DISPLAY"));
  ASSERT_TRUE(server.Connected());
  CGfxOutBarCtrl& palette = Frame()->GetMetaBoxView()->Palette();
  palette.SetSelFolder(0);
  ASSERT_TRUE(Presented());

  // The part of the canvas the screen shows, and points on it with nothing near them.
  CRect visible, viewRect;
  canvas->GetWindowRect(&visible);
  View()->GetWindowRect(&viewRect);
  visible.IntersectRect(&visible, &viewRect);
  ASSERT_GT(visible.Width(), 200);
  ASSERT_GT(visible.Height(), 150);
  const CPoint first(visible.right - 120, visible.bottom - 40), second(visible.right - 60, visible.bottom - 70);
  const CPoint trailing(visible.right - 30, visible.bottom - 20);
  auto serverPart = [&](const CRect& rect) {
    compat::PixelSurface part(rect.Width(), rect.Height());
    x11test::Screenshot shot;
    std::string error;
    if (!x11test::ReadRootWindow(shot, error)) return compat::PixelSurface(0, 0);
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) part.SetPixel(x - rect.left, y - rect.top, shot.At(x, y));
    return part;
  };
  auto apart = [](const compat::PixelSurface& a, const compat::PixelSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0) return -1L;
    long n = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
  };
  int saves = 0;
  auto saved = [&]() {
    const std::string path = root_->Join("saved" + std::to_string(saves++) + ".SVM");
    EXPECT_EQ(graph->SavePic(path.c_str()), 1);
    return Bytes("saved" + std::to_string(saves - 1) + ".SVM");
  };
  auto on = [](CPoint p) { return std::vector<std::string>{"mousemove", std::to_string(p.x), std::to_string(p.y)}; };
  auto clickAt = [&](CPoint p) {
    std::vector<std::string> step = on(p);
    step.insert(step.end(), {"click", "1"});
    return x11test::Xdotool(step);
  };
  auto paletteItem = [&](int item) {
    CRect cell = palette.GetItemRect(item);
    palette.ClientToScreen(&cell);
    return cell.CenterPoint();
  };
  // Whether the palette shows the frame of a chosen tool (the only pixels of its colour) in the
  // middle row of the item's cell.
  auto framed = [&](int item) {
    Pump();
    palette.UpdateWindow();
    compat::PixelSurface shown(0, 0);
    if (!compat::CaptureWindow(palette.m_hWnd, shown)) return false;
    const CRect cell = palette.GetItemRect(item);
    int frame = 0;
    for (int x = cell.left; x < cell.right; ++x)
      frame += shown.GetPixel(x, cell.top + 20) == compat::ColorRefToPixel(palette.m_crSelect);
    return frame > 0;
  };
  auto steps = [&]() { return CViewWndTestPeer::History(*canvas).GetCount(); };
  auto points = [&]() { return CViewWndTestPeer::CreateStep(*canvas); };

  struct Figure {
    const char* what;
    int item;  // its palette item in 一般图元, -1: chosen as the device tool's link line is
    int tool;
    int clicks;
  };
  const std::vector<Figure> figures = {
      {"a polygon's first point", 2, SHAPE_POLYGON, 1},
      {"a link line's first point", -1, SHAPE_LINKLINE, 1},
      {"a rectangle's first corner", 3, SHAPE_RECT, 1},
      {"a picture's first corner", 9, SHAPE_IMAGE, 1},
  };
  CRect statusBar, frameRect;
  Frame()->m_wndStatusBar.GetWindowRect(&statusBar);
  Frame()->GetWindowRect(&frameRect);
  struct Away {
    const char* what;
    CPoint at;
  };
  const std::vector<Away> ways = {
      {"a press on another palette tool", paletteItem(5)},
      {"a press on the status bar", statusBar.CenterPoint()},
      {"a press on the main window's caption", CPoint(frameRect.CenterPoint().x, frameRect.top + 8)},
  };
  const RECT bar = compat::wnd::MenuBarRect(Frame()->m_hWnd);
  const CPoint onMenuBar(frameRect.left + bar.left + 12, frameRect.top + (bar.top + bar.bottom) / 2);

  // Chooses the figure's tool and enters its points, the band then following the pointer.
  auto begin = [&](const Figure& figure, const compat::PixelSurface& clean) {
    if (figure.item >= 0) {
      ASSERT_TRUE(clickAt(paletteItem(figure.item)));
      ASSERT_TRUE(PumpAppUntil([&] { return !canvas->IsSelectTool() && framed(figure.item); }));
    } else {
      Frame()->SendMessage(WM_SET_DRAW_TOOL, SHAPE_LINKLINE, 0);
    }
    ASSERT_TRUE(clickAt(first));
    ASSERT_TRUE(PumpAppUntil([&] { return points() == 1; })) << "the first point taken";
    if (figure.clicks == 2) {
      ASSERT_TRUE(clickAt(second));
      ASSERT_TRUE(PumpAppUntil([&] { return points() == 2; })) << "the second point taken";
    }
    // A click shows the band at its own point already: the move is taken once the band leaves it.
    const CFPoint clicked = CViewWndTestPeer::RubberEnd(*canvas);
    ASSERT_TRUE(x11test::Xdotool(on(trailing)));
    ASSERT_TRUE(PumpAppUntil([&] {
      return ::GetCapture() == canvas->m_hWnd && CViewWndTestPeer::RubberShown(*canvas) &&
             CViewWndTestPeer::RubberEnd(*canvas) != clicked;
    })) << "the band follows the pointer on the canvas";
    ASSERT_TRUE(PumpAppUntil([&] { return Presented() && apart(serverPart(visible), clean) > 0; }))
        << "the band shows on the server";
  };
  auto reset = [&]() {
    CViewWndTestPeer::EndOperation(*canvas);
    while (steps() > 0 && canvas->CanUndo()) canvas->UndoStep();
    Pump();
    ASSERT_TRUE(Presented());
  };

  for (const Figure& figure : figures) {
    for (const Away& away : ways) {
      SCOPED_TRACE(std::string(figure.what) + ", " + away.what);
      const compat::PixelSurface clean = serverPart(visible);
      const std::string before = saved();
      const int history = steps();
      const std::string title = Title();
      ASSERT_NO_FATAL_FAILURE(begin(figure, clean));
      ASSERT_GT(apart(serverPart(visible), clean), 0) << "the band shows on the server";
      // The user moves there; the canvas confines the pointer, so the server's pointer is brought
      // back to the canvas's edge, and the user presses without moving again.
      ASSERT_TRUE(x11test::Xdotool(on(away.at)));
      CRect confined;
      canvas->GetClientRect(&confined);
      canvas->ClientToScreen(&confined);
      ASSERT_TRUE(PumpAppUntil([&] { return confined.PtInRect(server.Pointer()) != 0; })) << "held back";
      ASSERT_TRUE(x11test::Xdotool({"click", "1"}));
      EXPECT_TRUE(PumpAppUntil([&] { return ::GetCapture() != canvas->m_hWnd; })) << "the mouse is freed";
      ASSERT_TRUE(Presented());
      EXPECT_EQ(0, apart(serverPart(visible), clean)) << "nothing of the figure is left on the server";
      EXPECT_EQ(before, saved()) << "the display is as it was";
      EXPECT_EQ(history, steps()) << "nothing is recorded";
      EXPECT_EQ(title, Title());
      EXPECT_EQ(0, points()) << "the points entered went";
      RECT clip{};
      ::GetClipCursor(&clip);
      EXPECT_EQ(0, clip.left) << "the pointer is not confined";
      // The tool stays in use, and the palette frames it (none for the link line it has no item of).
      EXPECT_EQ(0, canvas->IsSelectTool());
      if (figure.item >= 0) {
        EXPECT_TRUE(framed(figure.item));
      }
      EXPECT_FALSE(framed(5)) << "the tool pressed on is not chosen";
      bool opened = false;
      compat::modal::QueueAction([&opened](HWND) {
        opened = true;
        ::EndMenu();
      });
      ASSERT_TRUE(clickAt(onMenuBar));
      EXPECT_TRUE(PumpAppUntil([&] { return opened; })) << "a menu opens";
      compat::modal::ClearAnswers();
      ASSERT_NO_FATAL_FAILURE(reset());
    }
    // The control: the same figure, a press at the canvas's edge is taken as its next point (the
    // rectangle's stands for the picture's, whose second corner asks for its file).
    if (figure.tool == SHAPE_IMAGE) continue;
    SCOPED_TRACE(std::string(figure.what) + ", a press at the canvas's edge");
    const compat::PixelSurface clean = serverPart(visible);
    const std::string before = saved();
    const int history = steps();
    ASSERT_NO_FATAL_FAILURE(begin(figure, clean));
    const int entered = points();
    ASSERT_TRUE(clickAt(CPoint(visible.right - 2, visible.bottom - 2)));
    const bool box = figure.tool == SHAPE_RECT || figure.tool == SHAPE_IMAGE;
    EXPECT_TRUE(PumpAppUntil([&] { return box ? steps() == history + 1 : points() == entered + 1; }));
    ASSERT_TRUE(Presented());
    EXPECT_GT(apart(serverPart(visible), clean), 0);
    if (box) {
      EXPECT_NE(before, saved()) << "the box was made";
    } else {
      EXPECT_EQ(canvas->m_hWnd, ::GetCapture()) << "the canvas holds the mouse for more points";
    }
    ASSERT_NO_FATAL_FAILURE(reset());
  }
  // Esc leaves the tool: the palette frames nothing any more.
  ASSERT_TRUE(clickAt(paletteItem(3)));
  ASSERT_TRUE(PumpAppUntil([&] { return !canvas->IsSelectTool() && framed(3); }));
  EXPECT_TRUE(framed(3));
  canvas->SetFocus();
  ASSERT_TRUE(x11test::Xdotool({"key", "Escape"}));
  EXPECT_TRUE(PumpAppUntil([&] { return canvas->IsSelectTool() == 1; }));
  EXPECT_FALSE(framed(3)) << "a tool left is not framed";
}

// 操作选项 on the settings the sample ships (grid width 0), on the server: chosen with a click on the
// canvas's context menu there, the dialog shows the width the canvas draws with, and a click on 确定
// there closes it with no refusal and writes the settings file.
TEST_F(XDisplayTest, TheEditingOptionsConfirmOnTheShippedSettingsOnTheServer) {
  fs::copy_file(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / "Draftonset.dat",
                root_->Join("cfg/graphset/Draftonset.dat"), fs::copy_options::overwrite_existing);
  CViewWnd* canvas = OpenSample();
  ASSERT_NE(nullptr, canvas);
  ASSERT_TRUE(Presented());
  // The menu, once the server shows it: a click on its first item, 操作选项...
  std::atomic<bool> menuClicked{false}, okClicked{false}, stayedOpen{false};
  compat::modal::QueueAction([&](HWND menu) {
    ::UpdateWindow(menu);
    compat::display::WaitPresented(compat::display::DamageCount(), kPatientWaitMs);
    RECT r{};
    ::GetWindowRect(menu, &r);
    menuClicked = x11test::Xdotool({"mousemove", std::to_string(r.left + 40), std::to_string(r.top + 12), "click", "1"});
  });
  std::atomic<HWND> dialog{nullptr};
  std::string shown;
  // The menu's loop may run idle before the click on its item comes back from the server, and take
  // this entry with the menu: it then goes back in the queue for the dialog's own run.
  std::function<void(HWND)> takeOptions;
  takeOptions = [&](HWND options) {
    if (::GetDlgItem(options, IDC_OPTION_GRIDWIDTH) == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      compat::modal::QueueAction(takeOptions);
      return;
    }
    char text[32] = {};
    ::GetDlgItemText(options, IDC_OPTION_GRIDWIDTH, text, sizeof text);
    shown = text;
    dialog = options;
  };
  compat::modal::QueueAction(takeOptions);
  // The user: once the dialog shows, a click on 确定; a dialog still open after it (refused) has its
  // refusal's box answered and is cancelled, so that the test ends. The user stays until this thread
  // gave up waiting (a dialog shown later would wait for the user for ever).
  std::atomic<bool> gaveUp{false};
  std::thread user([&] {
    if (!WaitUntil([&] { return gaveUp.load() || (dialog.load() != nullptr && ::IsWindowVisible(dialog.load())); },
                   7 * kPatientWaitMs) ||
        gaveUp.load()) {
      return;
    }
    compat::display::WaitPresented(compat::display::DamageCount(), kPatientWaitMs);
    RECT ok{};
    ::GetWindowRect(::GetDlgItem(dialog.load(), IDOK), &ok);
    okClicked = x11test::Xdotool({"mousemove", std::to_string((ok.left + ok.right) / 2),
                                  std::to_string((ok.top + ok.bottom) / 2), "click", "1"});
    if (!WaitUntil([&] { return !::IsWindow(dialog.load()); })) {
      stayedOpen = true;
      if (HWND box = ::FindWindow(nullptr, "Drafton")) {
        ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        WaitUntil([&] { return !::IsWindow(box); });
      }
      ::PostMessage(dialog.load(), WM_COMMAND, IDCANCEL, 0);
    }
  });
  // On empty canvas, where the other tests on the server draw their figures.
  CRect inside;
  canvas->GetWindowRect(&inside);
  const bool pressed = x11test::Xdotool(
      {"mousemove", std::to_string(inside.left + 220), std::to_string(inside.top + 280), "click", "3"});
  // Longer than the menu's and the user's waits together: the windows need this thread's messages.
  const bool closed =
      pressed && PumpAppUntil([&] { return dialog.load() != nullptr && !::IsWindow(dialog.load()); }, 6 * kPatientWaitMs);
  gaveUp = !closed;
  user.join();
  compat::modal::ClearAnswers();
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(closed) << "the options dialog did not open and close";
  EXPECT_TRUE(menuClicked);
  EXPECT_TRUE(okClicked);
  EXPECT_EQ(shown, "5") << "the width the canvas draws with";
  EXPECT_FALSE(stayedOpen) << "确定 on the shipped settings was refused";
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  const std::string stored = Bytes("cfg/graphset/Draftonset.dat");
  ASSERT_GE(stored.size(), 109u);
  EXPECT_EQ(static_cast<unsigned char>(stored[105]), 5) << "the settings file written at 确定 holds the width";
}
}  // namespace
}  // namespace editortest
