// New objects join the network as they are created: points snap to connection points, handles
// and lines (with the snap mark shown, redrawn after paints and gone when the entry ends), new
// link and power lines join what lies at their ends, and a device joins a free line end or starts
// a link line from a taken one. Each creation is one step, undone to the same bytes.
#include <cmath>
#include <functional>
#include <vector>

#include "Drafton/CanvasHost.h"
#include "NetworkFixture.h"
#include "ViewWndTestPeer.h"

namespace {

class ChoiceHost : public CCanvasHost {
 public:
  void GetCurSymbol(short* classId, short* symbolId, short* status) override {
    *classId = classId_;
    *symbolId = symbolId_;
    *status = 0;
  }
  short GetCurSymbolClass() override { return classFeature_; }
  short classId_ = -1, symbolId_ = -1, classFeature_ = kDeviceFeature;
};

constexpr short kLooseFeature = 101;  // a device kind that takes no part in connections

class CreateLinksTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    symbol_.Install();
    host_.classId_ = symbol_.classId;
    host_.symbolId_ = symbol_.symbolId;
    SetCanvasHost(&host_);
    AddDeviceKind(kDeviceFeature, true);
    AddDeviceKind(kLooseFeature, false);
    // The network is drawn in a power layer, a plain layer that the connection search takes for a
    // device layer, as the editor's are.
    ASSERT_NE(graph_->AddLayer("电力层", LAYER_TYPE_FEATURE, 22, 0), 0);
    graph_->SetWorkLayer("电力层");
    graph_->GetWorkLayer()->SetEditable(1);
    graph_->GetWorkLayer()->SetSelectable(1);
    device_ = symbol_.At(100, 250);
    node_ = NewNode(300, 250);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, device_));
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, node_));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    CViewWndTestPeer::ClearSelection(*canvas_);
    // Drawn once, as a shown display is: a link node settles its brush when it is first drawn.
    canvas_->RedrawAll();
  }
  void TearDown() override {
    for (short fid : {kDeviceFeature, kLooseFeature}) g_FeatureMan.RemoveOneFeature(fid);
    SetCanvasHost(nullptr);
    CanvasTest::TearDown();
    g_SymLib.Empty();
  }
  CPoint Client(double x, double y) {
    CFPoint p(x, y);
    CPoint out;
    canvas_->GetGraphGUI()->MapToClient(&p, &out);
    return out;
  }
  // The mouse's messages to the canvas at a map point.
  void Click(double x, double y) {
    const CPoint at = Client(x, y);
    canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    canvas_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  void Move(double x, double y) {
    const CPoint at = Client(x, y);
    canvas_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  }
  void Right() {
    const CPoint at = Client(390, 290);
    canvas_->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    canvas_->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  CBaseObj* Newest(int shape) {
    const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
    for (int i = objects->GetListLen() - 1; i >= 0; --i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (obj->GetObjectShape() == shape) return obj;
    }
    return nullptr;
  }
  int CountOf(int shape) {
    int n = 0;
    const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) n += static_cast<CBaseObj*>(objects->GetNth(i))->GetObjectShape() == shape;
    return n;
  }
  void CheckStep(const Bytes& before) {
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    CViewWndTestPeer::ClearSelection(*canvas_);
    const Bytes after = Saved();
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    const Bytes undone = Saved();
    EXPECT_TRUE(undone == before) << Differ(undone, before);

    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    EXPECT_TRUE(Saved() == after);
  }
  // Pixels that differ between two shots of the window.
  static int Changed(const compat::PixelSurface& a, const compat::PixelSurface& b) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    }
    return n;
  }
  compat::PixelSurface Painted() {
    canvas_->Invalidate(FALSE);
    return Shot();
  }
  DeviceSymbol symbol_;
  ChoiceHost host_;
  CBaseObj* node_ = nullptr;
  CPointDevice* device_ = nullptr;
};

TEST_F(CreateLinksTest, NewLinesJoinWhatLiesAtTheirEnds) {
  struct Case {
    const char* what;
    int tool;
    std::vector<CFPoint> clicks;  // the first near a target, off it by a little
    std::function<CBaseObj*()> target;
    int targetPoint;  // the target's point the line's first end joins
  };
  const std::vector<Case> cases = {
      {"link line from a link node", 19, {{301, 251}, {300, 280}, {250, 280}}, [&] { return node_; }, 0},
      {"link line from a device's left point", 19, {{89, 251}, {40, 250}, {40, 280}}, [&] { return device_; }, 0},
      {"power line from a device's right point", 260, {{111, 249}, {150, 250}, {150, 280}},
       [&] { return device_; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CViewWndTestPeer::ClearSelection(*canvas_);
    const Bytes before = Saved();
    canvas_->SetDrawTool(c.tool);
    for (const CFPoint& p : c.clicks) Click(p.x, p.y);
    Right();
    CBaseObj* line = Newest(c.tool);
    ASSERT_NE(line, nullptr);
    CBaseObj* target = c.target();
    const CFPoint first = static_cast<CBaseLine*>(line)->GetPointPos(0);
    const CFPoint want = target == node_ ? node_->GetPosition(0).CenterPoint() : device_->GetLinkPoint(c.targetPoint);
    EXPECT_NEAR(first.x, want.x, 1e-9);
    EXPECT_NEAR(first.y, want.y, 1e-9);
    EXPECT_EQ(Records(line)[0], RecordOf(0, target));
    EXPECT_EQ(Records(target).back(), RecordOf(c.targetPoint, line));
    CheckStep(before);
  }
}

TEST_F(CreateLinksTest, DeviceToolOnLines) {
  // A loose link line ending at (60, 280).
  CLinkLine* loose = NewLinkLine({{20, 280}, {60, 280}});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, loose));
  CViewWndTestPeer::InitLinkRecords(*canvas_, loose);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  CViewWndTestPeer::ClearSelection(*canvas_);
  const Bytes before = Saved();
  canvas_->SetDrawTool(258);
  Click(61, 281);
  auto* placed = static_cast<CPointDevice*>(Newest(SHAPE_POINTDEVICE));
  ASSERT_NE(placed, device_) << "a device on the free end";
  EXPECT_EQ(Records(loose)[1], RecordOf(1, placed));
  const CFPoint end = loose->GetPointPos(1);
  bool onAPoint = false;
  for (int k = 0; k < placed->GetLinkNum(); ++k) {
    const CFPoint p = placed->GetLinkPoint(k);
    onAPoint |= std::fabs(p.x - end.x) < 1e-9 && std::fabs(p.y - end.y) < 1e-9;
  }
  EXPECT_TRUE(onAPoint) << "the device sits with a connection point on the end";
  CheckStep(before);

  // A device of a kind that takes no part in connections is placed on a free end unjoined.
  CLinkLine* other = NewLinkLine({{20, 290}, {150, 290}});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, other));
  CViewWndTestPeer::InitLinkRecords(*canvas_, other);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  CViewWndTestPeer::ClearSelection(*canvas_);
  host_.classFeature_ = kLooseFeature;
  canvas_->SetDrawTool(258);
  Click(149, 291);
  auto* loosePlaced = static_cast<CPointDevice*>(Newest(SHAPE_POINTDEVICE));
  ASSERT_NE(loosePlaced, placed);
  EXPECT_EQ(static_cast<int>(loosePlaced->GetFeatureType()), kLooseFeature);
  EXPECT_EQ(std::get<0>(Records(other)[1]), 0xFFFF) << "the end stays free";
  EXPECT_EQ(CheckLinks(graph_.get()), "");
  host_.classFeature_ = kDeviceFeature;

  // On a link node the device tool starts a link line from it instead, with a device at its end.
  const int devices = CountOf(SHAPE_POINTDEVICE);
  canvas_->SetDrawTool(258);
  Click(301, 251);
  EXPECT_EQ(CountOf(SHAPE_POINTDEVICE), devices) << "no device on the node";
  Click(340, 280);
  Right();
  auto* started = static_cast<CBaseLine*>(Newest(SHAPE_LINKLINE));
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(Records(started)[0], RecordOf(0, node_));
  EXPECT_EQ(CountOf(SHAPE_POINTDEVICE), devices + 1) << "a device at the line's end";
  EXPECT_EQ(Records(started)[1], RecordOf(1, Newest(SHAPE_POINTDEVICE)));
  CViewWndTestPeer::EndOperation(*canvas_);
}

TEST_F(CreateLinksTest, SnapMarkFollowsTargetsAndLeavesNothing) {
  canvas_->SetDrawTool(19);
  const compat::PixelSurface plain = Painted();
  Move(301, 251);
  ASSERT_TRUE(CViewWndTestPeer::SnapMarkShown(*canvas_));
  EXPECT_EQ(CViewWndTestPeer::SnapMarkPoint(*canvas_).x, node_->GetPosition(0).CenterPoint().x);
  const compat::PixelSurface marked = Shot();
  KeepPng(marked, "snap-mark");
  EXPECT_GT(Changed(marked, plain), 0);
  EXPECT_EQ(Changed(Painted(), marked), 0) << "a paint draws the mark again";
  Move(89, 251);
  EXPECT_EQ(CViewWndTestPeer::SnapMarkPoint(*canvas_).x, device_->GetLinkPoint(0).x) << "to the next target";
  Move(200, 120);
  EXPECT_FALSE(CViewWndTestPeer::SnapMarkShown(*canvas_));
  EXPECT_EQ(Changed(Shot(), plain), 0) << "no target: the mark goes";
  Move(301, 251);
  CViewWndTestPeer::EndOperation(*canvas_);
  const compat::PixelSurface ended = Shot();
  if (Changed(ended, plain) != 0) KeepPng(ended, "after-esc");
  EXPECT_EQ(Changed(ended, plain), 0) << "Esc takes the mark away";
}

}  // namespace
