// The editor on a real X server of its own: the frame shows there pixel for pixel, and a click on
// the server reaches a toolbar button.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "EditorFixture.h"
#include "app_ids.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/display.h"
#include "compat/wnd/screen.h"
#include "graph/FeatureLayer.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "x11_test_support.h"

namespace editortest {
namespace {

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
    return compat::display::WaitPresented(compat::display::DamageCount(), 10000);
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
  // condition holds; false after timeoutMs.
  bool PumpAppUntil(const std::function<bool()>& condition, unsigned timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      MSG msg{};
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        std::this_thread::yield();
        continue;
      }
      Pump();
    }
    return true;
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
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return g_EditorDefaults.m_bGridSnap != before; }, 10000));
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
}

// Ctrl+Z and Ctrl+D typed on the server undo and redo as the Edit menu's items do, also after the
// menu last showed 重做 greyed.
TEST_F(XDisplayTest, UndoAndRedoKeysTypedOnTheServer) {
  fs::copy(fs::path(DRAFTON_SOURCE_DIR) / "sample" / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
  ASSERT_GE(View()->CanvasCount(), 1);
  CViewWnd* canvas = View()->GetCanvas(0);
  g_nCurWnd = 0;
  CEasyList* work = canvas->GetWndMap()->GetWorkLayer()->GetObjects();
  // A yellow rectangle where the canvas shows it, selected.
  CFRect world;
  CRect client(40, 30, 120, 80);
  canvas->m_GraphGUI.ClientToMap(&client, &world);
  auto* rect = new CRectObj(FRECT{world.left, world.top, world.right, world.bottom});
  rect->GetLineStyle().m_color = RGB(255, 255, 0);
  ASSERT_TRUE(canvas->AddNewObject(rect));
  canvas->PushAddRmCommand();
  canvas->SelectSingleObject(rect);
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
  const auto canvasAsRepainted = [&]() {
    compat::PixelSurface shown(0, 0), repainted(0, 0);
    if (!compat::CaptureWindow(canvas->m_hWnd, shown)) return -1L;
    canvas->RedrawAll();
    Pump();
    if (!compat::CaptureWindow(canvas->m_hWnd, repainted)) return -1L;
    long differ = 0;
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) differ += shown.GetPixel(x, y) != repainted.GetPixel(x, y);
    return differ;
  };
  ASSERT_TRUE(x11test::Xdotool({"key", "ctrl+z"}));
  EXPECT_TRUE(PumpAppUntil([&] { return work->GetListLen() == count - 1; }));
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(canvasAsRepainted(), 0) << "after the undo";
  ASSERT_TRUE(x11test::Xdotool({"key", "ctrl+d"}));
  EXPECT_TRUE(PumpAppUntil([&] { return work->GetListLen() == count; }));
  ASSERT_TRUE(Presented());
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(canvasAsRepainted(), 0) << "after the redo";
}

}  // namespace
}  // namespace editortest
