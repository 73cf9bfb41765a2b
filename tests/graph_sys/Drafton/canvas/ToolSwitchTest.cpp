// Switching away from a tool in the middle of its gesture: Esc, a right press, another tool or a
// press outside the canvas leaves nothing of the gesture on the window, in the display or in the
// history, and the canvas no longer holds the mouse. Per tool: zoom window, pan, the vertex and
// break tools; the selection box and polygon, creation (a box, a polygon's and a link line's
// points), the pick-up's drop and the topology pick.
#include <functional>
#include <string>
#include <vector>

#include "CanvasInputFixture.h"
#include "Drafton/DrawingChecks.h"
#include "Drafton/PublicEdit.h"
#include "ViewWndTestPeer.h"
#include "compat/wnd/cursor_api.h"
#include "graph/ObjectTypes.h"
#include "graph/PowerBase.h"

namespace {

int PixelsApart(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  int n = 0;
  for (int y = 0; y < a.Height() && y < b.Height(); ++y) {
    for (int x = 0; x < a.Width() && x < b.Width(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  }
  return n;
}

struct Away {
  const char* what;
  std::function<void()> leave;
  int zoomModeAfter;  // -1: the mode the gesture ran in
};

class ToolSwitchTest : public CanvasInputTest {
 protected:
  std::vector<Away> Ways() {
    return {
        {"Esc", [&]() { Key(VK_ESCAPE); }, 0},
        {"right press", [&]() { Click(CPoint(300, 200), VK_RBUTTON); }, 0},
        {"a drawing tool", [&]() { canvas_->SetDrawTool(SHAPE_RECT); }, 0},
        {"the selection tool", [&]() { canvas_->SelectTool(); }, 0},
        {"another zoom mode", [&]() { canvas_->ToggleZoomMode(3); }, 3},
        {"a press outside the canvas",
         [&]() {
           canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-40, -30));
           canvas_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-40, -30));
         },
         -1},
    };
  }
  // Esc, then the selection tool in pick mode, whatever tool a case left.
  void Reset() {
    canvas_->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    canvas_->SelectTool();
  }
};

TEST_F(ToolSwitchTest, ZoomWindowMidBoxLeavesNoTrace) {
  for (const Away& away : Ways()) {
    SCOPED_TRACE(away.what);
    const compat::PixelSurface clean = Shot();
    const Bytes saved = Saved();
    const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
    const double scale = Scale();
    canvas_->ToggleZoomMode(2);
    Click(CPoint(80, 70));
    Move(CPoint(220, 160));
    ASSERT_GT(PixelsApart(Shot(), clean), 0) << "the zoom box shows while the second corner is chosen";
    away.leave();
    EXPECT_EQ(PixelsApart(Shot(), clean), 0) << "the box is gone";
    EXPECT_EQ(away.zoomModeAfter < 0 ? 2 : away.zoomModeAfter, canvas_->GetZoomMode());
    EXPECT_EQ(scale, Scale()) << "nothing zoomed";
    EXPECT_EQ(steps, CViewWndTestPeer::History(*canvas_).GetCount());
    EXPECT_TRUE(saved == Saved()) << "the display is as it was";
    if (away.zoomModeAfter < 0) {
      // The first corner went with the gesture: the next press starts a new box.
      Click(CPoint(100, 100));
      EXPECT_EQ(scale, Scale());
    }
    Reset();
  }
}

TEST_F(ToolSwitchTest, PanMidDragLeavesNoTrace) {
  for (const Away& away : Ways()) {
    SCOPED_TRACE(away.what);
    const Bytes saved = Saved();
    const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
    canvas_->ToggleZoomMode(1);
    Press(CPoint(200, 150));
    Move(CPoint(230, 170));
    ASSERT_EQ(canvas_->m_hWnd, ::GetCapture()) << "the pan holds the mouse";
    away.leave();
    EXPECT_NE(canvas_->m_hWnd, ::GetCapture()) << "the mouse is free";
    EXPECT_EQ(away.zoomModeAfter < 0 ? 1 : away.zoomModeAfter, canvas_->GetZoomMode());
    EXPECT_EQ(steps, CViewWndTestPeer::History(*canvas_).GetCount()) << "panning records nothing";
    EXPECT_TRUE(saved == Saved()) << "the display is as it was";
    EXPECT_EQ(0, DifferenceFromFresh(std::string("pan ") + away.what));
    Release(CPoint(230, 170));
    Reset();
  }
}

TEST_F(ToolSwitchTest, VertexAndBreakToolsChosenAndLeftChangeNothing) {
  struct Tool {
    const char* what;
    int shape;
    UINT command;  // the context menu's command that chooses it
    std::function<bool()> current;
  };
  const std::vector<Tool> tools = {
      {"add vertices", SHAPE_POLYLINE, ID_OBJ_ADD_VERTEX, [&]() { return canvas_->IsAddVertexMode() != 0; }},
      {"delete vertices", SHAPE_POLYLINE, ID_OBJ_DELETE_VERTEX, [&]() { return canvas_->IsDeleteVertexMode() != 0; }},
      {"break a link line", SHAPE_LINKLINE, ID_OBJ_BREAK_LINK, [&]() { return BreakToolCurrent(); }},
  };
  for (const Tool& tool : tools) {
    for (const Away& away : Ways()) {
      SCOPED_TRACE(std::string(tool.what) + ", " + away.what);
      CBaseObj* line = FirstOfShape(tool.shape);
      ASSERT_NE(nullptr, line);
      CViewWndTestPeer::SelectSingleObject(*canvas_, line);
      const Bytes saved = Saved();
      const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
      canvas_->SendMessage(WM_COMMAND, tool.command, 0);
      ASSERT_TRUE(tool.current()) << "the tool is current";
      away.leave();
      EXPECT_EQ(away.zoomModeAfter < 0, tool.current()) << "only a press outside keeps the tool";
      EXPECT_EQ(steps, CViewWndTestPeer::History(*canvas_).GetCount());
      EXPECT_TRUE(saved == Saved()) << "the display is as it was";
      EXPECT_NE(canvas_->m_hWnd, ::GetCapture());
      Reset();
      canvas_->DeselectAll();
    }
  }
}

TEST_F(ToolSwitchTest, EveryOtherToolMidGestureLeavesNoTrace) {
  RECT freeClip{};
  ::GetClipCursor(&freeClip);
  auto mouseFree = [&]() {
    RECT clip{};
    ::GetClipCursor(&clip);
    return ::GetCapture() != canvas_->m_hWnd && clip.left == freeClip.left && clip.top == freeClip.top &&
           clip.right == freeClip.right && clip.bottom == freeClip.bottom;
  };
  // Flashes the canvas started (the connection check's) run out on the test clock; what they
  // inverted is painted back.
  auto flashesOver = [&]() {
    for (int i = 0; i < 100 && CGraphGUI::IsHighLightRunning(); ++i) {
      compat::AdvanceMessageClock(100);
      Pump();
    }
  };
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* device = FirstOfShape(SHAPE_POINTDEVICE);
  ASSERT_TRUE(rect && device);
  GetPowerBase(device)->SetDevCode("DL101");
  const CPoint empty(385, 285);  // no object under it or near it
  struct Gesture {
    const char* what;
    std::function<void()> setUp;  // before the window is shot clean
    std::function<void()> begin;  // leaves the gesture under way, its feedback on the window
    bool holdsButton;             // the left button is still down once it is under way
  };
  const std::vector<Gesture> gestures = {
      {"a selection box", [] {},
       [&] {
         Press(empty);
         Move(CPoint(330, 240));
         ASSERT_TRUE(HoldsMouse()) << "the box is under way";
       },
       true},
      {"a selection polygon", [&] { canvas_->TogglePolySelect(); },
       [&] {
         Click(empty);
         Click(CPoint(330, 280));
         Move(CPoint(340, 240));
       },
       false},
      {"a rectangle's first corner", [&] { canvas_->SetDrawTool(SHAPE_RECT); },
       [&] {
         Click(empty);
         Move(CPoint(330, 240));
         ASSERT_EQ(1, CViewWndTestPeer::CreateStep(*canvas_));
       },
       false},
      {"a polygon's points", [&] { canvas_->SetDrawTool(SHAPE_POLYGON); },
       [&] {
         Click(empty);
         Click(CPoint(330, 280));
         Move(CPoint(340, 240));
         ASSERT_EQ(2, CViewWndTestPeer::CreateStep(*canvas_));
       },
       false},
      {"a link line's first point", [&] { canvas_->SetDrawTool(SHAPE_LINKLINE); },
       [&] {
         Click(empty);
         Move(CPoint(330, 240));
         ASSERT_EQ(1, CViewWndTestPeer::CreateStep(*canvas_));
       },
       false},
      {"the pick-up", [&] { Click(EdgeOf(rect)); },
       [&] {
         Press(EdgeOf(rect));
         Release(EdgeOf(rect));
         Move(EdgeOf(rect) + CPoint(25, 15));
         ASSERT_TRUE(HoldsMouse()) << "the pick-up is carried";
       },
       false},
      {"the topology pick",
       [&] {
         // The dialog open on the device brings its connections into view and flashes them.
         CViewWndTestPeer::SelectSingleObject(*canvas_, device);
         canvas_->CheckConnections();
         ASSERT_EQ(1, CViewWndTestPeer::IsTopoCheckPickOn(*canvas_));
         // Off the canvas, so that the presses reach it.
         CViewWndTestPeer::TopoDlg(*canvas_)->SetWindowPos(nullptr, 700, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
         flashesOver();
       },
       [&] {
         // The press on the device picks it up, and the pick shows its connections again.
         const CPoint on = ClientOf(Centre(device));
         Press(on);
         Release(on);
         Move(on + CPoint(25, 15));
         ASSERT_TRUE(HoldsMouse()) << "the device is carried";
       },
       false},
  };
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Esc", [&] { Key(VK_ESCAPE); }},
      {"a right press", [&] { Click(CPoint(300, 200), VK_RBUTTON); }},
      {"another tool", [&] { canvas_->ToggleZoomMode(3); }},
      {"a press outside the canvas",
       [&] {
         canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-40, -30));
         canvas_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-40, -30));
       }},
  };
  for (const Gesture& gesture : gestures) {
    for (const auto& [way, leave] : ways) {
      SCOPED_TRACE(std::string(gesture.what) + ", " + way);
      gesture.setUp();
      const compat::PixelSurface clean = Shot();
      const Bytes saved = Saved();
      const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
      gesture.begin();
      ASSERT_GT(PixelsApart(Shot(), clean), 0) << "the gesture shows";
      leave();
      if (gesture.holdsButton) Release(CPoint(330, 240));
      flashesOver();
      EXPECT_EQ(0, PixelsApart(Shot(), clean)) << "nothing of the gesture is left on the window";
      EXPECT_TRUE(saved == Saved()) << "the display is as it was";
      EXPECT_EQ(steps, CViewWndTestPeer::History(*canvas_).GetCount()) << "nothing is recorded";
      EXPECT_TRUE(mouseFree());
      if (CViewWndTestPeer::TopoDlg(*canvas_)) {
        EXPECT_EQ(1, CViewWndTestPeer::IsTopoCheckPickOn(*canvas_)) << "the pick stays while its dialog is open";
        CViewWndTestPeer::CloseTopoCheckDialog(*canvas_);
      }
      Reset();
      canvas_->DeselectAll();
      canvas_->RedrawAll();
      Pump();
    }
  }
}

}  // namespace
