// A small display on a canvas for the dialogs that edit objects: a text, a device symbol, two
// status symbols, a rectangle, with named views; a canvas host that counts the modified marks.
#pragma once

#include <memory>

#include "Drafton/CanvasHost.h"
#include "Drafton/ViewWnd.h"
#include "ScriptingFixture.h"
#include "compat/wnd/message_api.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/StatusObj.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"
#include "graph/ViewMark.h"
#include "ViewWndTestPeer.h"

namespace scriptingtest {

// Tests compare the count with the number of edits they expect to be reported, so one action that
// changes several fields should add one.
class CountingHost : public CCanvasHost {
 public:
  void SetModifiedFlag() override { ++marks; }
  int marks = 0;
};

class TestFrame : public CWnd {
 public:
  TestFrame() {
    // The static initialiser registers the window class once per process, although each test
    // builds its own frame.
    static const char* const kClass = []() {
      WNDCLASS wc = {};
      wc.lpfnWndProc = ::DefWindowProc;
      wc.lpszClassName = "ScriptingTestFrame";
      RegisterClass(&wc);
      return "ScriptingTestFrame";
    }();
    CreateEx(0, kClass, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr);
  }
  ~TestFrame() override {
    // The handle is tested because the window may already have been destroyed before the object
    // goes.
    if (m_hWnd) DestroyWindow();
  }
};

class DisplayTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    graph_ = std::make_unique<CVGGraph>();
    graph_->NewPic(99, "scripting");
    graph_->AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
    graph_->SetWorkLayer("基本层");
    // The objects are handed to the graph with AddAObject. The fixture keeps plain pointers to
    // them and never deletes them, so these are usable only while graph_ lives.
    text_ = new CTextObj(CFRect(10, 10, 90, 30));
    text_->SetText("一号所AB");
    graph_->AddAObject(text_);
    device_ = new CPointDevice(CFRect(100, 10, 130, 40));
    graph_->AddAObject(device_);
    status_ = new CStatusObj(CFRect(140, 10, 170, 40));
    graph_->AddAObject(status_);
    status2_ = new CStatusObj(CFRect(180, 10, 210, 40));
    graph_->AddAObject(status2_);
    rect_ = new CRectObj(FRECT{220, 10, 260, 40});
    graph_->AddAObject(rect_);
    // The casts give the braced list one element type, without which the loop would not compile.
    for (CBaseObj* obj : {static_cast<CBaseObj*>(text_), static_cast<CBaseObj*>(device_),
                          static_cast<CBaseObj*>(status_), static_cast<CBaseObj*>(status2_),
                          static_cast<CBaseObj*>(rect_)})
      obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    CFRect view(0, 0, 100, 100);
    graph_->AddVWMark("北区全景", view);
    graph_->AddVWMark("南区", view);
    graph_->ReCalcMapBound();
    SetCanvasHost(&host_);
    frame_ = std::make_unique<TestFrame>();
    canvas_ = std::make_unique<CViewWnd>();
    // The canvas gets its display before its window is created, and the map is attached only once
    // that window exists.
    CViewWndTestPeer::SetDisplay(*canvas_, graph_.get());
    ASSERT_TRUE(canvas_->Create("画面", CRect(0, 0, 400, 300), frame_.get(), 0));
    canvas_->AttachWndMap(0);
  }
  void TearDown() override {
    // The canvas goes first because it points at the graph and is a child of the frame. Messages
    // still pending are then handled before the host and the graph are taken away.
    canvas_.reset();
    frame_.reset();
    compat::PumpPendingMessages();
    SetCanvasHost(nullptr);
    graph_.reset();
    ScriptingTest::TearDown();
  }

  // Gives null for an object without links. Callers read the link after the local list has been
  // emptied, so DelAll(nullptr) must drop the entries and leave the links themselves alone.
  CHotLink* FirstLink(CBaseObj* obj) {
    CEasyList links;
    graph_->GetObjHotLinks(obj, links);
    auto* link = links.GetListLen() > 0 ? static_cast<CHotLink*>(links.GetNth(0)) : nullptr;
    links.DelAll(nullptr);
    return link;
  }
  int LinkCount(CBaseObj* obj) {
    CEasyList links;
    graph_->GetObjHotLinks(obj, links);
    const int n = links.GetListLen();
    links.DelAll(nullptr);
    return n;
  }

  // Members are destroyed in reverse order, so host_ outlives the canvas and the graph even if
  // TearDown is not reached.
  CountingHost host_;
  std::unique_ptr<CVGGraph> graph_;
  std::unique_ptr<TestFrame> frame_;
  std::unique_ptr<CViewWnd> canvas_;
  CTextObj* text_ = nullptr;
  CPointDevice* device_ = nullptr;
  CStatusObj* status_ = nullptr;
  CStatusObj* status2_ = nullptr;
  CRectObj* rect_ = nullptr;
};

}  // namespace scriptingtest
