// The editor as the program starts it, with one empty window of a new project, objects put into its
// display as the canvas adds them, and the input-script steps an engineer takes on that canvas:
// clicks and right clicks in canvas pixels, menu choices through the scripted answers.
#pragma once

#include <string>
#include <vector>

#include "Drafton/URCommand.h"
#include "EditorFixture.h"
#include "app_ids.h"
#include "compat/gdi/surface.h"
#include "compat/menu/menu_api.h"
#include "compat/wnd/input_driver.h"
#include "graph/BaseLine.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace editortest {

class ObjectCommandsTest : public EditorTest {
 protected:
  // A new project graph\P.Prj holding one empty 400 x 300 window, its canvas current.
  void StartWithEmptyWindow() {
    ASSERT_TRUE(Start());
    Command(IDM_NEW_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
    Command(IDM_NEW_FILE,
            "modal set 1213 10\nmodal set 1214 20\nmodal set 1215 400\nmodal set 1216 300\n"
            "modal set 1098 P_1\nmodal press 1104\nmodal press 1\n");
    ASSERT_EQ(1, View()->CanvasCount());
    canvas_ = View()->GetCanvas(0);
    g_pDoc->Project().MakeCurrent(0);
    Run(Line("click", CPoint(395, 295)));
  }

  // Adds the object, with its own style, to the display as the canvas adds a new one; the step is
  // recorded and then forgotten, so that each test's history starts empty.
  template <class T>
  T* Add(T* obj, FT_TYPE feature = 0) {
    obj->SetFeatureType(feature);
    obj->SetDispMode(1);
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, obj));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    CViewWndTestPeer::History(*canvas_).Clear();
    canvas_->RedrawAll();
    Pump();
    return obj;
  }

  static std::vector<FPOINT> Points(std::initializer_list<FPOINT> points) { return points; }

  void Select(std::initializer_list<CBaseObj*> objects) {
    canvas_->DeselectAll();
    for (CBaseObj* obj : objects) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    canvas_->RedrawAll();
    Pump();
  }

  CPoint Client(CFPoint map) {
    CPoint out;
    canvas_->GetGraphGUI()->MapToClient(&map, &out);
    return out;
  }
  POINT ScreenOf(CPoint client) {
    POINT p = client;
    ::ClientToScreen(canvas_->m_hWnd, &p);
    return p;
  }
  std::string Line(const char* step, CPoint client) {
    const POINT p = ScreenOf(client);
    return std::string(step) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }
  // The steps of a menu choice: the answer first, then the right click that opens the menu.
  std::string Choose(UINT command, CPoint client) { return "answer " + std::to_string(command) + "\n" + Line("rclick", client); }
  static std::string Undo() { return "keydown 17\nkey Z\nkeyup 17\n"; }

  void Run(const std::string& script) {
    std::string error;
    ASSERT_TRUE(compat::input::RunScript(script, &error, [this] { Pump(); })) << error;
    Pump();
  }

  int ObjectCount() { return canvas_->GetWndMap()->GetWorkLayer()->GetObjects()->GetListLen(); }
  CBaseObj* Object(int i) {
    return static_cast<CBaseObj*>(canvas_->GetWndMap()->GetWorkLayer()->GetObjects()->GetNth(i));
  }
  std::string LastStep() {
    CURCommand* top = CViewWndTestPeer::History(*canvas_).GetCurrent();
    return top ? std::string(static_cast<const char*>(top->GetName())) : std::string();
  }

  // The canvas as it is on the screen.
  compat::PixelSurface CanvasPixels() {
    Pump();
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(canvas_->m_hWnd, shot));
    return shot;
  }

  CViewWnd* canvas_ = nullptr;
};

}  // namespace editortest
