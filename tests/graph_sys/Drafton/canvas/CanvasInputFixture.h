// The canvas driven as an engineer drives it: presses, moves, keys and wheel turns through compat's
// input driver on a test clock, a host that records what the canvas asks of the main frame, and
// the display saved and opened afresh in a plain canvas to compare pixels with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "Drafton/CanvasDialogs.h"
#include "canvas_ids.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_clock.h"
#include "graph/GraphGUI.h"
#include "ViewWndTestPeer.h"

// Records what the canvas asks of the editor around it.
class RecordingHost : public CCanvasHost {
 public:
  int modified = 0;
  BOOL fullScreen = FALSE;
  BOOL propertyBar = FALSE;
  int fullScreenExits = 0;
  int graphBars = 0;
  int canvasesRedrawn = 0;
  // The palette's current symbol; none while the class is negative.
  short symbolClass = -1, symbolId = -1;
  // The drawing tool the palette shows as in use (0: none).
  int drawTool = 0;
  void SetModifiedFlag() override { ++modified; }
  void DrawToolChanged(CViewWnd*, int code) override { drawTool = code; }
  BOOL IsFullScreen() override { return fullScreen; }
  void ToggleFullScreen() override { fullScreen = !fullScreen; }
  void ExitFullScreen() override {
    ++fullScreenExits;
    fullScreen = FALSE;
  }
  BOOL IsPropertyBarVisible() override { return propertyBar; }
  void TogglePropertyBar() override { propertyBar = !propertyBar; }
  void UpdateGraphBars(int) override { ++graphBars; }
  void RedrawAllCanvases() override { ++canvasesRedrawn; }
  void GetCurSymbol(short* classId, short* id, short* status) override {
    if (symbolClass < 0) return;
    *classId = symbolClass;
    *id = symbolId;
    *status = 0;
  }
};

class CanvasInputTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    compat::UseManualMessageClock();
    compat::input::Reset();
    SetCanvasHost(&host_);
    SetCanvasDialogs(CCanvasDialogs());
    canvas_->SetFocus();
    Pump();
  }
  void TearDown() override {
    if (canvas_) CViewWndTestPeer::EndOperation(*canvas_);
    SetCanvasHost(nullptr);
    SetCanvasDialogs(CCanvasDialogs());
    compat::input::Reset();
    CanvasTest::TearDown();
    compat::UseSteadyMessageClock();
  }

  static void Pump() { compat::PumpPendingMessages(); }
  POINT Screen(CPoint client) {
    POINT p{client.x, client.y};
    ::ClientToScreen(canvas_->m_hWnd, &p);
    return p;
  }
  // Far enough apart in time that two presses never make a double click.
  void Press(CPoint at, int button = VK_LBUTTON) {
    compat::AdvanceMessageClock(1000);
    compat::input::PressButton(button, Screen(at));
    Pump();
  }
  void Release(CPoint at, int button = VK_LBUTTON) {
    compat::input::ReleaseButton(button, Screen(at));
    Pump();
  }
  void Click(CPoint at, int button = VK_LBUTTON) {
    Press(at, button);
    Release(at, button);
  }
  void DoubleClick(CPoint at) {
    compat::AdvanceMessageClock(1000);
    compat::input::DoubleClick(Screen(at));
    Pump();
  }
  void Move(CPoint at) {
    compat::input::MoveMouse(Screen(at));
    Pump();
  }
  void Drag(CPoint from, CPoint to) {
    Press(from);
    Move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    Move(to);
    Release(to);
  }
  void Key(int vk, bool ctrl = false) {
    if (ctrl) compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey(vk);
    if (ctrl) compat::input::KeyUp(VK_CONTROL);
    Pump();
  }
  void Wheel(CPoint at, int notches, bool shift = false) {
    if (shift) compat::input::KeyDown(VK_SHIFT);
    compat::input::Wheel(Screen(at), notches);
    if (shift) compat::input::KeyUp(VK_SHIFT);
    Pump();
  }

  // The canvas holds the mouse: a pick-up carried, a box or a pan under way, points being entered.
  bool HoldsMouse() { return ::GetCapture() == canvas_->m_hWnd; }
  // One of the context menu's commands on obj, selected alone (the vertex and break tools).
  void ObjectCommand(CBaseObj* obj, UINT id) {
    CViewWndTestPeer::SelectSingleObject(*canvas_, obj);
    canvas_->SendMessage(WM_COMMAND, id, 0);
  }
  // The break tool has no query of its own: it is the tool current when the selection tool, the
  // zoom and pan tool, the vertex tools and the drawing tools all say they are not.
  bool BreakToolCurrent() {
    return !canvas_->IsSelectTool() && !canvas_->IsPolySelect() && !canvas_->GetZoomMode() &&
           !canvas_->IsAddVertexMode() && !canvas_->IsDeleteVertexMode() && host_.drawTool == 0;
  }

  CPoint ClientOf(CFPoint map) {
    CPoint out;
    canvas_->GetGraphGUI()->MapToClient(&map, &out);
    return out;
  }
  static CFPoint Centre(CBaseObj* obj) {
    CFRect r = obj->GetPosition(0);
    return CFPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A click finds an object by its outline: a point on its left edge.
  CPoint EdgeOf(CBaseObj* obj) {
    CFRect r = obj->GetPosition(0);
    r.NormalizeRect();
    return ClientOf(CFPoint(r.left, (r.top + r.bottom) / 2));
  }
  std::vector<CBaseObj*> Selected() {
    std::vector<CBaseObj*> out;
    for (int i = 0; i < CViewWndTestPeer::SelList(*canvas_).GetListLen(); ++i) {
      out.push_back(static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(i)));
    }
    return out;
  }
  double Scale() { return canvas_->GetGraphGUI()->GetCurScale(); }
  CFPoint ViewCentre() {
    CFPoint c;
    canvas_->GetGraphGUI()->GetCurPos(&c);
    return c;
  }

  // The canvas without a selection against the display saved and opened afresh in a plain canvas at
  // the same view: the number of pixels that differ (0: no feedback left behind).
  int DifferenceFromFresh(const std::string& what) {
    const std::vector<CBaseObj*> selection = Selected();
    canvas_->DeselectAll();
    canvas_->RedrawAll();
    Pump();
    const std::string path = root_.Join("fresh" + std::to_string(saves_++) + ".svm");
    EXPECT_EQ(graph_->SavePic(path.c_str()), 1);
    CVGGraph fresh;
    EXPECT_EQ(fresh.OpenPic(path.c_str()), 1);
    fresh.SetWorkLayer("基本层");
    auto plain = MakeCanvas(&fresh, 7);
    CFPoint centre = ViewCentre();
    plain->GetGraphGUI()->SetPara(centre, Scale());
    plain->GetGraphGUI()->ReDraw(1);
    CViewWndTestPeer::ShowGrid(*plain) = CViewWndTestPeer::ShowGrid(*canvas_);
    plain->ShowWnd(TRUE);
    plain->RedrawAll();
    Pump();
    compat::PixelSurface mine = Shot();
    compat::PixelSurface theirs(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(plain->m_hWnd, theirs));
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) differing += mine.GetPixel(x, y) != theirs.GetPixel(x, y);
    }
    if (differing) {
      KeepPng(mine, what + ".canvas");
      KeepPng(theirs, what + ".fresh");
    }
    plain.reset();
    for (CBaseObj* obj : selection) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    canvas_->RedrawAll();
    canvas_->SetFocus();
    Pump();
    return differing;
  }

  RecordingHost host_;
};
