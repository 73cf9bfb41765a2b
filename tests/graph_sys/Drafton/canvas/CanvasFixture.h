// A canvas on a real display: a sample with every basic shape, a group holding a picture, a device
// symbol, link nodes, a link line and a power line joined by connection entries, a hot link and a
// script link on an object in the middle of the work layer, and a second feature layer. The
// display is saved in a temporary KVROOT and read back, as the editor opens it, then handed to a
// canvas that is a child of a headless frame window.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Drafton/CanvasHost.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "TempRoot.h"
#include "afxwin.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"
#include "graph/DevPowerLine.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/ImageObj.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/ObjContainer.h"
#include "graph/Pie.h"
#include "graph/PointDevice.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"
#include "graph/ScriptLink.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"
#include "TestPictures.h"
#include "ViewWndTestPeer.h"

using Bytes = std::vector<unsigned char>;

constexpr FT_TYPE kDeviceFeature = 100;  // a device kind routed to the work layer
constexpr FT_TYPE kSecondFeature = 300;  // the second feature layer's kind

// Sets status, display mode and line colour and returns the same pointer with its own type, so
// that it can be wrapped around a new object inside a call. It takes no ownership: the caller must
// still hand the object to a graph or a group.
template <class T>
T* Own(T* obj, COLORREF line) {
  obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
  obj->SetDispMode(1);
  obj->GetLineStyle().m_color = line;
  return obj;
}

// Writes one direction only, so a joint needs a second call from the other side. The entry copies
// the type and id the other object has at this moment, so both must be final before the call.
inline void Connect(CBaseObj* holder, WORD point, CBaseObj* other) {
  STRUCT_LINKINFO entry{point, static_cast<WORD>(other->GetFeatureType()), other->GetObjectID()};
  holder->Link()->Add(entry);
}

inline std::unique_ptr<CVGGraph> BuildCanvasSample() {
  auto graph = std::make_unique<CVGGraph>();
  graph->NewPic(99, "canvas");
  graph->AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
  graph->AddLayer("设备层", LAYER_TYPE_FEATURE, kSecondFeature, 0);
  graph->SetWorkLayer("基本层");
  // Tests rely on the order of these additions: Work(0) is this rectangle, and index 2 below is
  // the ellipse.
  graph->AddAObject(Own(new CRectObj(FRECT{20, 20, 100, 70}), RGB(200, 0, 0)));
  graph->AddAObject(Own(new CRoundRect(CFRect(120, 20, 200, 70)), RGB(0, 120, 0)));
  graph->AddAObject(Own(new CEllipse(CFRect(220, 20, 300, 70)), RGB(0, 0, 200)));
  graph->AddAObject(Own(new CEllipseArc(CFRect(320, 20, 380, 70)), RGB(120, 0, 120)));
  graph->AddAObject(Own(new CPie(CFRect(20, 90, 80, 140)), RGB(0, 120, 120)));
  auto* poly = Own(new CPolyLine(), RGB(0, 0, 0));
  // The first segment runs from (100, 90) to (140, 140). Its middle, (120, 115), is where the
  // input tests press to hit the polyline, so moving these points moves their target.
  FPOINT polyPoints[3] = {{100, 90}, {140, 140}, {180, 90}};
  poly->SetLineData(polyPoints, 3);
  graph->AddAObject(poly);
  auto* polygon = Own(new CPolygon(), RGB(90, 60, 0));
  FPOINT polygonPoints[4] = {{200, 90}, {260, 90}, {270, 140}, {210, 140}};
  polygon->SetLineData(polygonPoints, 4);
  graph->AddAObject(polygon);
  auto* text = Own(new CTextObj(CFRect(280, 90, 380, 130)), RGB(0, 0, 0));
  text->SetText("主接线");
  graph->AddAObject(text);
  // The group does not go through Own, so its status is set by hand. Its children go in first,
  // then FinishAdd, and only then does the group join the graph.
  auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
  group->AddObj(Own(new CRectObj(FRECT{20, 160, 60, 200}), RGB(200, 100, 0)), "");
  group->AddObj(Own(new CImageObj(CFRect(70, 160, 110, 200)), RGB(0, 0, 0)), "");
  group->AddObj(Own(new CEllipse(CFRect(120, 160, 160, 200)), RGB(0, 100, 200)), "");
  group->FinishAdd();
  group->SetObjectStatus(OBJECT_STATUS_NORMAL);
  graph->AddAObject(group);

  auto* device = Own(new CPointDevice(CFRect(200, 170, 230, 200)), RGB(0, 0, 0));
  device->SetFeatureType(kDeviceFeature);
  auto* node = Own(new CLinkNode(CFRect(300, 180, 306, 186)), RGB(0, 0, 0));
  node->SetFeatureType(51);
  auto* link = Own(new CLinkLine(), RGB(0, 0, 0));
  link->SetFeatureType(52);
  // From the middle of the device's right edge, (230, 185), to the middle of the node's left edge,
  // (300, 183). The line must touch both, as the entries below say they are joined.
  FPOINT linkPoints[2] = {{230, 185}, {300, 183}};
  link->SetLineData(linkPoints, 2);
  auto* power = Own(new CDevPowerLine(), RGB(200, 0, 0));
  power->SetFeatureType(21);
  // Starts at the middle of a device edge, (215, 200), and ends free at (330, 240). The terminal
  // test clicks the last segment close to that free end.
  FPOINT powerPoints[3] = {{215, 200}, {215, 240}, {330, 240}};
  power->SetLineData(powerPoints, 3);
  // The casts give all four pointers one type, without which the braced list could not be looped
  // over.
  for (CBaseObj* obj : {static_cast<CBaseObj*>(device), static_cast<CBaseObj*>(node),
                        static_cast<CBaseObj*>(link), static_cast<CBaseObj*>(power)}) {
    graph->AddAObject(obj);
  }
  // Each joint is entered from both sides. Point 0 of the link is its device end and point 1 its
  // node end, in the order of its coordinates. The power line gets an entry for point 0 alone, as
  // its far end is free.
  Connect(device, 0, link);
  Connect(device, 1, power);
  Connect(node, 0, link);
  Connect(link, 0, device);
  Connect(link, 1, node);
  Connect(power, 0, device);

  auto* second = Own(new CRectObj(FRECT{320, 150, 380, 170}), RGB(0, 0, 0));
  // Set before the object is added, since the type decides the layer: the tests look for this
  // rectangle in the second feature layer, not in the work layer.
  second->SetFeatureType(kSecondFeature);
  graph->AddAObject(second);

  // The hot link and the script link sit on the ellipse, in the middle of the work layer.
  CBaseObj* middle = static_cast<CBaseObj*>(graph->GetWorkLayer()->GetObjects()->GetNth(2));
  graph->AddHotLink(middle, 1, "供电分区.svm", nullptr);
  graph->AddHotLink(static_cast<CBaseObj*>(graph->GetWorkLayer()->GetObjects()->GetNth(0)), 2, "设备详情", "说明");
  CScriptLink script;
  // The script refers to its object by type and id, not by pointer, so both must be settled by
  // now.
  script.AttachObject(middle->GetFeatureType(), middle->GetObjectID());
  // Zeroed first, so that the members not filled below hold no leftover bytes.
  STRUCT_RTPINFO point = {};
  std::snprintf(point.szTable, sizeof point.szTable, "yc");
  std::snprintf(point.szField, sizeof point.szField, "value");
  std::snprintf(point.szCode, sizeof point.szCode, "P001");
  script.AppendRTPoint(point);
  graph->AddScriptLink(script);
  graph->ReCalcMapBound();
  return graph;
}

// The frame window the canvases live in.
class TestFrame : public CWnd {
 public:
  TestFrame(int width, int height) {
    // A static local is initialised once in a process, so the class is registered for the first
    // frame and later frames reuse its name.
    static const char* const kClass = []() {
      WNDCLASS wc = {};
      wc.lpfnWndProc = ::DefWindowProc;
      wc.lpszClassName = "DraftonCanvasTestFrame";
      RegisterClass(&wc);
      return "DraftonCanvasTestFrame";
    }();
    CreateEx(0, kClass, "frame", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr);
  }
  // The handle is null when the window was never made, and then there is nothing to destroy.
  ~TestFrame() override {
    if (m_hWnd) DestroyWindow();
  }
};

class CanvasTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // Some tests call this again for each table row, after TearDown. A failed ASSERT returns before
  // canvas_ is made; TearDown copes with that, as resetting an empty pointer does nothing.
  void SetUp() override {
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    // The defaults are global and tests switch them, so each setup starts from a fresh set.
    g_EditorDefaults = CEditorDefaults();
    frame_ = std::make_unique<TestFrame>(kWidth, kHeight);
    auto sample = BuildCanvasSample();
    const std::string path = root_.Join("sample.svm");
    ASSERT_EQ(sample->SavePic(path.c_str()), 1);
    graph_ = std::make_unique<CVGGraph>();
    ASSERT_EQ(graph_->OpenPic(path.c_str()), 1);
    // The display read back is a new object, so its work layer is chosen explicitly again.
    graph_->SetWorkLayer("基本层");
    canvas_ = MakeCanvas(graph_.get(), 0);
  }
  // The canvas goes before the frame that is its parent, and graph_ stays alive through both, as
  // the canvas works on it. The last pump handles messages still queued, so that none reaches the
  // next setup.
  void TearDown() override {
    canvas_.reset();
    frame_.reset();
    compat::PumpPendingMessages();
  }

  // The display is set before the window is created, so it is already there while Create runs. The
  // canvas gets a plain pointer, so the graph must outlive it. EXPECT is used because ASSERT
  // cannot return a value.
  std::unique_ptr<CViewWnd> MakeCanvas(CVGGraph* graph, int index) {
    auto canvas = std::make_unique<CViewWnd>();
    CViewWndTestPeer::SetDisplay(*canvas, graph);
    EXPECT_TRUE(canvas->Create("画面", CRect(0, 0, kWidth, kHeight), frame_.get(), index));
    canvas->SetWndName("画面");
    canvas->AttachWndMap(index);
    return canvas;
  }

  // Each save gets a new file name from saves_, so no save overwrites an earlier one. A file that
  // cannot be opened gives an empty result.
  Bytes Saved() {
    const std::string path = root_.Join("save" + std::to_string(saves_++) + ".svm");
    EXPECT_EQ(graph_->SavePic(path.c_str()), 1);
    Bytes out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      // An int, so that a 0xFF byte stays distinct from EOF.
      int c;
      while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
      std::fclose(f);
    }
    return out;
  }

  // Where two saves part, for the failure message.
  static std::string Differ(const Bytes& a, const Bytes& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string out = "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " +
                      std::to_string(i);
    // Looks at 64 positions at most, so that saves that differ throughout do not flood the
    // message.
    for (std::size_t k = i; k < a.size() && k < b.size() && k < i + 64; ++k) {
      if (a[k] != b[k]) out += " " + std::to_string(k) + ":" + std::to_string(a[k]) + "/" + std::to_string(b[k]);
    }
    return out;
  }

  // Asks the graph anew at each call, so the result follows a change of work layer or a rebuilt
  // graph_.
  const CEasyList* WorkObjects() { return graph_->GetWorkLayer()->GetObjects(); }
  CBaseObj* Work(int i) { return static_cast<CBaseObj*>(WorkObjects()->GetNth(i)); }
  CBaseObj* FirstOfShape(int shape) {
    for (int i = 0; i < WorkObjects()->GetListLen(); ++i) {
      if (Work(i)->GetObjectShape() == shape) return Work(i);
    }
    return nullptr;
  }

  compat::PixelSurface Shot() {
    compat::PumpPendingMessages();
    // Only a starting size; the capture fills the surface, and callers then read the whole window
    // from it.
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(canvas_->m_hWnd, shot));
    return shot;
  }

  // Writes the surface as a PNG named after the running test into DRAFTON_TEST_PNG_DIR (default: the
  // test's temporary folder), so that what a test checked can be looked at.
  void KeepPng(const compat::PixelSurface& surface, const std::string& what) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("canvas.") + (info ? info->name() : "") + "." + what + ".png";
    for (char& c : name) {
      // Names of parameterised tests contain slashes, which would be read as folders in the path.
      if (c == '/') c = '_';
    }
    const std::string path = TestPictureFolder("DRAFTON_TEST_PNG_DIR") + "/" + name;
    EXPECT_TRUE(surface.WritePng(path)) << path;
  }

  // Hands over the texts and forgets them, so a second call returns only what was shown since the
  // first.
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> out;
    for (const auto& shown : compat::modal::ShownMessageBoxes()) out.push_back(shown.text);
    compat::modal::ClearShownMessageBoxes();
    return out;
  }

  TempRoot root_;
  int saves_ = 0;
  // Members are destroyed in reverse order: the canvas first, then its display, then the frame,
  // and the temporary folder last.
  std::unique_ptr<TestFrame> frame_;
  std::unique_ptr<CVGGraph> graph_;
  std::unique_ptr<CViewWnd> canvas_;
};
