// The running program's path for live values, whole: the main frame (its subscription, settings
// and slots) and a view open a display from a temporary KVROOT; another process writes the
// real-time database; the screen snapshot shows the news.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "Jonquel/Rbac.h"
#include "Kestane/RdbSubScibe.h"
#include "RuntimeRoot.h"
#include "Sorbin/DBOption.h"
#include "StateSymbol.h"
#include "compat/wnd/modal.h"
#include "host/DisplayHost.h"
#include "display/LiveUnits.h"
#include "host/LiveData.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/AtsTrain.h"
#include "graph/ObjContainer.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/YaoCeObj.h"
#include "res/shell_ids.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"
#include "WaitBound.h"

namespace {

using display_test::ColourAt;

constexpr COLORREF kStateZero = RGB(0, 160, 0);
constexpr COLORREF kStateOne = RGB(200, 0, 0);
const CFRect kDevice(200, 200, 260, 260);
const CFRect kValue(20, 300, 160, 330);
// The track: one edge (id 1) from world (50, 100) to (350, 100) over offsets 0..300.
const CFPoint kTrackStart(50, 100);
const CFPoint kTrackEnd(350, 100);

std::string Descriptor(int offset) {
  return "TrainID=7\nDir=0\nParentEdge=1\nOffset=" + std::to_string(offset) + "\nState=0\nHeadCode=0\nTDN=1\n";
}

// A symbol of two states, each picture a filled square in its own colour.
void MakeSymbol(short& classId, short& symbolId) {
  AddColouredStateSymbol("live", "e2e", {kStateZero, kStateOne});
  g_SymLib.GetSymbol("live", "e2e")->GetSymbolID(classId, symbolId);
}

// Writes the display: a measured value, a device on YX0002, and a train overview over one edge.
void WriteLiveDisplay(const std::string& path, short classId, short symbolId) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.AddLayer("底图", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetWorkLayer("底图");
  auto* text = new CYaoCeObj(kValue);
  text->SetYCCode("YC0001");
  ASSERT_EQ(graph.AddAObject(text), 1);
  auto* device = new CPointDevice(kDevice);
  device->SetSymbolInfo(classId, symbolId, 0);
  STRUCT_DEVBASEINFO info{};
  std::strcpy(info.szYxCode, "YX0002");
  device->SetDevInfo(info);
  ASSERT_EQ(graph.AddAObject(device), 1);
  ASSERT_EQ(graph.AddAObject(new CAtsObj(CFRect(10, 360, 42, 392))), 1);
  CAtsNode* nodes[2];
  const CFPoint at[2] = {kTrackStart, kTrackEnd};
  for (int i = 0; i < 2; ++i) {
    nodes[i] = new CAtsNode(CFRect(at[i].x - 6, at[i].y - 6, at[i].x + 6, at[i].y + 6));
    nodes[i]->SetObjectInfo(STRUCT_ATSNODEINFO{i + 1, i == 0 ? 0.0f : 300.0f});
    ASSERT_EQ(graph.AddAObject(nodes[i]), 1);
  }
  auto* edge = new CAtsEdge(CFRect(kTrackStart.x, kTrackStart.y, kTrackEnd.x, kTrackEnd.y));
  edge->AddPoint(kTrackStart, 0);
  edge->AddPoint(kTrackEnd, 1);
  STRUCT_ATSEDGEINFO record{};
  record.nEdgeId = 1;
  record.nKey = 1;
  record.fLength = 300;
  for (CAtsNode* node : nodes) {
    STRUCT_LINKINFO link{0, static_cast<WORD>(node->GetFeatureType()), node->GetObjectID()};
    edge->Link()->Add(link);
  }
  record.nLinkNum = 2;
  edge->SetObjectInfo(record);
  ASSERT_EQ(graph.AddAObject(edge), 1);
  graph.SetClientRect(CRect(0, 0, 400, 400));
  ASSERT_EQ(graph.SavePic(path.c_str()), 1);
}

// The client point showing a world point of a display window.
CPoint ClientPointOf(CGWnd* wnd, const CFPoint& world) {
  CFPoint at = world;
  CPoint point;
  wnd->GetGraphGUI()->MapToClient(&at, &point);
  return point;
}

// The first x of a row of a snapshot that is not the white background; the width when none.
int LeftmostMark(const compat::PixelSurface& shot, int y) {
  for (int x = 0; x < shot.Width(); ++x) {
    if (ColourAt(shot, x, y) != RGB(255, 255, 255)) return x;
  }
  return shot.Width();
}

class LiveEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    compat::modal::ClearAnswers();
    ASSERT_EQ(1, KVDB_StartDB());
    ASSERT_NE(0, RBAC_Initialize());
    ASSERT_EQ(1, RBAC_InitUserInfo(0, "dispatcher", "dp-Pass1"));
    // The program's own host: the main frame answers the view and its display windows.
    SetDisplayHost(nullptr);
    frame_ = new CMainFrame;
    ASSERT_TRUE(frame_->LoadFrame(IDR_MAINFRAME, WS_POPUP | WS_VISIBLE));
    frameWindow_ = frame_->m_hWnd;
    // Set once the frame is made, as the application does.
    g_pMainFrame = frame_;
    child_ = new CChildFrame;
    ASSERT_TRUE(child_->LoadFrame(IDR_WARDECKTYPE, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frame_));
    view_ = new CWardeckView;
    ASSERT_TRUE(view_->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 800), child_, 0xE900));
    // Shown as the application shows its screens once they are made.
    frame_->ShowWindow(SW_SHOW);
    child_->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (frame_ != nullptr && ::IsWindow(frameWindow_)) {
      frame_->SetExitAllowed(1);
      ::SendMessage(frameWindow_, WM_CLOSE, 0, 0);
    }
    RBAC_Logout(0);
    KVDB_EndDB();
  }

  // Waits until the subscription has scanned past this moment (one whole refresh period of the
  // windows, in ticks, and the tick under way), then lets the windows take the news they were
  // posted and paint it.
  void OnePeriod() {
    CRdbSubScibe* subscription = frame_->Subscription();
    ASSERT_NE(subscription, nullptr);
    const unsigned scans = subscription->GetScanCount();
    const unsigned period = static_cast<unsigned>(frame_->GetSettings().ui.refreshInterval);
    ASSERT_TRUE(subscription->WaitForScans(scans + period + 1, kPatientWaitMs));
    compat::PumpPendingMessages();
  }
  void Rtdb(const std::vector<std::string>& args) {
    const ToolRun run = RunProgram(RuntimeRoot::Program("rtdb"), args);
    ASSERT_EQ(run.exitCode, 0) << run.out;
  }
  // The live display written and opened with the train standing at offset on its track; its
  // window, or null when it did not open.
  CGWnd* OpenLiveDisplay(int offset) {
    short classId = 0;
    short symbolId = 0;
    MakeSymbol(classId, symbolId);
    WriteLiveDisplay(root_.Join("graph/LIVE.SVM"), classId, symbolId);
    Rtdb({"set", "ats", "00", "ATS", Descriptor(offset)});
    if (view_->OpenDisplay("LIVE", 0, 0, nullptr, nullptr, nullptr) != 1) return nullptr;
    return view_->FindDisplayWnd("LIVE", 1);
  }
  // The display window as a PNG file, read back: what the operator sees of it, in client pixels.
  compat::PixelSurface Snapshot(CGWnd* wnd, const char* name) {
    const std::string png = root_.Join(std::string("log/") + name);
    EXPECT_TRUE(display_test::Shot(wnd).WritePng(png));
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(shot.ReadPng(png));
    return shot;
  }

  RuntimeRoot root_;
  CMainFrame* frame_ = nullptr;
  HWND frameWindow_ = nullptr;
  CChildFrame* child_ = nullptr;
  CWardeckView* view_ = nullptr;
};

TEST_F(LiveEndToEndTest, AnotherProcessWritesAndTheScreenShowsItWithinOnePeriod) {
  CGWnd* wnd = OpenLiveDisplay(50);
  ASSERT_NE(wnd, nullptr);
  CPointDevice* device = nullptr;
  CYaoCeObj* text = nullptr;
  const STRUCT_LIVEVALUE* textRecord = nullptr;
  CAtsTrain* marker = nullptr;
  for (int n = 0; n < wnd->GetValueCache().GetUnitCount(); ++n) {
    const auto* record = static_cast<const STRUCT_LIVEVALUE*>(wnd->GetValueCache().GetUnit(n));
    CBaseObj* obj = record->object;
    if (obj->GetObjectShape() == SHAPE_POINTDEVICE) device = static_cast<CPointDevice*>(obj);
    if (obj->GetObjectShape() == SHAPE_YAOCE && !text) {
      text = static_cast<CYaoCeObj*>(obj);
      textRecord = record;
    }
    if (obj->GetObjectShape() == SHAPE_ATSTRAIN && !marker) marker = static_cast<CAtsTrain*>(obj);
  }
  ASSERT_NE(device, nullptr);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(marker, nullptr);
  OnePeriod();

  const CPoint centre = ClientPointOf(wnd, kDevice.CenterPoint());
  const compat::PixelSurface before = Snapshot(wnd, "before.png");
  EXPECT_EQ(ColourAt(before, centre.x, centre.y), kStateZero);
  const std::string oldText(static_cast<const char*>(text->GetText()));
  EXPECT_EQ(oldText.find("99.5"), std::string::npos) << oldText;
  ASSERT_EQ(marker->GetData().Offset, 50.0f);
  const CPoint firstAnchor(static_cast<int>(marker->GetAnchorX()), static_cast<int>(marker->GetAnchorY()));

  Rtdb({"set", "analog", "YC0001", "Value", "99.5"});
  Rtdb({"set", "digital", "YX0002", "Value", "1"});
  OnePeriod();
  const compat::PixelSurface after = Snapshot(wnd, "after.png");
  EXPECT_EQ(ColourAt(after, centre.x, centre.y), kStateOne);
  EXPECT_NE(std::string(static_cast<const char*>(text->GetText())), oldText);
  EXPECT_NE(std::string(text->GetText()).find("99.5"), std::string::npos) << text->GetText();
  EXPECT_FLOAT_EQ(textRecord->value.value.fVal, 99.5f);
  EXPECT_EQ(textRecord->changed, 0);
  short state = -1;
  device->GetSymbolStatus(state);
  EXPECT_EQ(state, 1);

  // The train moves on: its marker is drawn further along the edge in the next snapshot.
  Rtdb({"set", "ats", "00", "ATS", Descriptor(250)});
  OnePeriod();
  const compat::PixelSurface moved = Snapshot(wnd, "moved.png");
  EXPECT_EQ(marker->GetData().Offset, 250.0f);
  const CPoint secondAnchor(static_cast<int>(marker->GetAnchorX()), static_cast<int>(marker->GetAnchorY()));
  EXPECT_GT(secondAnchor.x, firstAnchor.x + 100);
  // The marker's body, just below the track, starts further right.
  const int row = ClientPointOf(wnd, kTrackStart).y + 40;
  EXPECT_GT(LeftmostMark(moved, row), LeftmostMark(after, row) + 100);
}

}  // namespace

namespace {

// The first and last x of a row of a snapshot, within [from, to), that are not the white
// background; (to, from) when none.
std::pair<int, int> MarkedSpan(const compat::PixelSurface& shot, int y, int from, int to) {
  std::pair<int, int> span{to, from};
  for (int x = std::max(from, 0); x < std::min(to, shot.Width()); ++x) {
    if (ColourAt(shot, x, y) == RGB(255, 255, 255)) continue;
    span.first = std::min(span.first, x);
    span.second = std::max(span.second, x);
  }
  return span;
}

TEST_F(LiveEndToEndTest, AMarkerThatMovesALittleIsDrawnWholeWhereItNowStands) {
  CGWnd* wnd = OpenLiveDisplay(100);
  ASSERT_NE(wnd, nullptr);
  CAtsTrain* marker = nullptr;
  for (int n = 0; n < wnd->GetValueCache().GetUnitCount(); ++n) {
    CBaseObj* obj = static_cast<const STRUCT_LIVEVALUE*>(wnd->GetValueCache().GetUnit(n))->object;
    if (obj->GetObjectShape() == SHAPE_ATSTRAIN && !marker) marker = static_cast<CAtsTrain*>(obj);
  }
  ASSERT_NE(marker, nullptr);
  OnePeriod();
  ASSERT_EQ(marker->GetData().Offset, 100.0f);
  const compat::PixelSurface first = Snapshot(wnd, "train-first.png");
  // A row through the body (centred on the train's head), clear of the track and its nodes.
  const int row = ClientPointOf(wnd, kTrackStart).y - 20;
  const int left = 0, right = first.Width();
  const std::pair<int, int> before = MarkedSpan(first, row, left, right);
  ASSERT_LT(before.first, before.second) << "the body crosses the row";
  const float firstHead = marker->GetAnchorX();

  // A step shorter than the body: the new body overlaps the old one and reaches past it.
  Rtdb({"set", "ats", "00", "ATS", Descriptor(120)});
  OnePeriod();
  ASSERT_EQ(marker->GetData().Offset, 120.0f);
  const compat::PixelSurface moved = Snapshot(wnd, "train-moved.png");
  const std::pair<int, int> after = MarkedSpan(moved, row, left, right);
  const int step = static_cast<int>(marker->GetAnchorX() - firstHead + 0.5f);
  ASSERT_GT(step, 0);
  ASSERT_LT(step, before.second - before.first);
  // The whole body where it stands now, and nothing left where it stood.
  EXPECT_EQ(after.first, before.first + step);
  EXPECT_EQ(after.second, before.second + step);
}

}  // namespace

namespace {

// A press on a train marker opens the sample's property display of that train (the setting
// 列车属性图名 followed by its number), also once the marker has moved along its edge: the press
// finds the marker where it is drawn now. The display shows the train's record and follows it.
TEST_F(LiveEndToEndTest, APressOnAMovingTrainOpensItsPropertyDisplayWithItsLiveValues) {
  std::filesystem::copy(RuntimeRoot::Sample("graph/OCC"), root_.Join("graph/OCC"),
                        std::filesystem::copy_options::recursive);
  const auto place = [&](int offset) {
    Rtdb({"set", "ats", "01", "ATS", Descriptor(offset)});
    Rtdb({"set", "ats", "01", "Offset", std::to_string(offset)});
  };
  place(0);
  CGWnd* wnd = OpenLiveDisplay(300);  // train 00 at the edge's end, clear of where 01 goes
  ASSERT_NE(wnd, nullptr);
  CAtsTrain* marker = nullptr;
  for (int n = 0; n < wnd->GetValueCache().GetUnitCount(); ++n) {
    CBaseObj* obj = static_cast<const STRUCT_LIVEVALUE*>(wnd->GetValueCache().GetUnit(n))->object;
    if (obj->GetObjectShape() == SHAPE_ATSTRAIN && std::string(static_cast<CAtsTrain*>(obj)->GetTrianNo()) == "01") {
      marker = static_cast<CAtsTrain*>(obj);
    }
  }
  ASSERT_NE(marker, nullptr);
  OnePeriod();
  const CPoint first(static_cast<int>(marker->GetAnchorX()), static_cast<int>(marker->GetAnchorY()));
  place(120);
  OnePeriod();
  const CPoint now(static_cast<int>(marker->GetAnchorX()), static_cast<int>(marker->GetAnchorY()));
  ASSERT_GT(now.x, first.x + 100);
  // The press opens the display in this window's place: the window is gone after it.
  const auto press = [&](CPoint at) {
    const HWND window = wnd->GetSafeHwnd();
    ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    if (::IsWindow(window)) ::SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    compat::PumpPendingMessages();
  };
  press(now);
  CGWnd* properties = view_->FindDisplayWnd("列车01", 1);
  ASSERT_NE(properties, nullptr) << "the train's display did not open";
  const auto offsetShown = [&]() -> std::string {
    for (CBaseObj* obj : ShapeObjects(properties, SHAPE_REALSTRING)) {
      auto* text = static_cast<CRealStringObj*>(obj);
      if (std::string(text->GetFieldID()) == "Offset" && std::string(text->GetRealStringCode()) == "01") {
        return static_cast<const char*>(text->GetText());
      }
    }
    return "<none>";
  };
  OnePeriod();
  EXPECT_EQ(offsetShown(), "120.0");
  place(260);
  OnePeriod();
  EXPECT_EQ(offsetShown(), "260.0");
}

}  // namespace
