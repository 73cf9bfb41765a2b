// The drawing checks: the connection-check dialog (one per canvas, each side told when the other
// goes), the devices without data brought into view and flashed, the duplicate devices; and the
// track-edge queries of the property pages.
#include <cmath>

#include "CanvasInputFixture.h"
#include "Drafton/DrawingChecks.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/TrackEdgeQuery.h"
#include "canvas_ids.h"
#include "compat/wnd/modal.h"
#include "graph/AtsEdge.h"
#include "graph/PowerBase.h"
#include "ViewWndTestPeer.h"

namespace {

void SetCode(CBaseObj* obj, const char* code) { GetPowerBase(obj)->SetDevCode(code); }

}  // namespace

class DrawingChecksTest : public CanvasInputTest {
 protected:
  void SetUp() override {
    CanvasInputTest::SetUp();
    device_ = FirstOfShape(258);
    power_ = FirstOfShape(260);
    link_ = FirstOfShape(19);
    ASSERT_TRUE(device_ && power_ && link_);
    SetCode(device_, "DL101");
    SetCode(power_, "XL201");
  }
  void TearDown() override {
    if (canvas_) CViewWndTestPeer::CloseTopoCheckDialog(*canvas_);
    Pump();
    CanvasInputTest::TearDown();
  }
  CDlgCheckTopo* Dialog() { return static_cast<CDlgCheckTopo*>(CViewWndTestPeer::TopoDlg(*canvas_)); }
  // Runs the manual clock forward in steps, letting the timers of each step fire.
  static void RunClock(int ms) {
    for (int t = 0; t < ms; t += 100) {
      compat::AdvanceMessageClock(100);
      Pump();
    }
  }
  CBaseObj* device_ = nullptr;
  CBaseObj* power_ = nullptr;
  CBaseObj* link_ = nullptr;
};

TEST_F(DrawingChecksTest, ConnectionCheckTakesTheOneSelectedDevicesCode) {
  struct Case {
    const char* what;
    std::vector<CBaseObj*> selection;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"one device", {device_}, "DL101"},
      {"none", {}, ""},
      {"two", {device_, power_}, ""},
      {"a rectangle", {Work(0)}, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    canvas_->DeselectAll();
    for (CBaseObj* obj : row.selection) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    canvas_->CheckConnections();
    ASSERT_NE(nullptr, Dialog());
    EXPECT_EQ(row.code, Dialog()->DeviceCode());
    EXPECT_EQ(1, CViewWndTestPeer::IsTopoCheckPickOn(*canvas_));
    if (*row.code) {
      std::vector<CBaseObj*> linked = Dialog()->Linked();
      std::sort(linked.begin(), linked.end());
      std::vector<CBaseObj*> expected = {link_, power_};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(expected, linked);
    }
    // Closing tells the canvas: the pick goes off and the canvas forgets the dialog.
    Dialog()->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Pump();
    EXPECT_EQ(nullptr, Dialog());
    EXPECT_EQ(0, CViewWndTestPeer::IsTopoCheckPickOn(*canvas_));
  }
}

TEST_F(DrawingChecksTest, OneDialogPerCanvasAndTheClickRoutedToIt) {
  canvas_->CheckConnections();
  CDlgCheckTopo* first = Dialog();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("", first->DeviceCode());
  // A second use raises the same dialog with the new device, shown again if it was hidden.
  first->ShowWindow(SW_HIDE);
  CViewWndTestPeer::SelectSingleObject(*canvas_, device_);
  canvas_->CheckConnections();
  EXPECT_EQ(first, Dialog());
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_EQ("DL101", first->DeviceCode());
  // While it is open (moved off the canvas) a click on one device shows that device.
  first->SetWindowPos(nullptr, 700, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  canvas_->DeselectAll();
  Click(EdgeOf(power_));
  ASSERT_EQ(std::vector<CBaseObj*>{power_}, Selected());
  EXPECT_EQ("XL201", first->DeviceCode());
  CViewWndTestPeer::SelectSingleObject(*canvas_, Work(0));
  EXPECT_EQ(0, CViewWndTestPeer::PickForTopoCheck(*canvas_, 0, 0, 0)) << "a rectangle has no device code";
}

TEST_F(DrawingChecksTest, CanvasClosedWithTheDialogOpen) {
  CViewWndTestPeer::SelectSingleObject(*canvas_, device_);
  canvas_->CheckConnections();
  CDlgCheckTopo* dialog = Dialog();
  ASSERT_NE(nullptr, dialog);
  HWND window = dialog->m_hWnd;
  canvas_.reset();
  Pump();
  EXPECT_FALSE(::IsWindow(window)) << "the dialog goes with its canvas";

  // The canvas's window taken down first (its owned dialog with it): the canvas is told, and
  // deleting the canvas afterwards touches no freed dialog.
  canvas_ = MakeCanvas(graph_.get(), 0);
  canvas_->CheckConnections();
  ASSERT_NE(nullptr, Dialog());
  window = Dialog()->m_hWnd;
  canvas_->DestroyWindow();
  Pump();
  if (!::IsWindow(window)) {
    EXPECT_EQ(nullptr, Dialog());
  }
  canvas_.reset();
  Pump();
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(DrawingChecksTest, DevicesWithoutData) {
  // All bound: told so, nothing changes.
  const CFPoint centre = ViewCentre();
  canvas_->CheckDeviceData();
  EXPECT_EQ(std::vector<std::string>{"无未关联数据的设备!"}, ShownTexts());
  EXPECT_DOUBLE_EQ(centre.x, ViewCentre().x);

  // Three unbound devices far apart, and a text that is no device: the view pans to the centre of
  // the three and they flash 8 times.
  // Far apart, yet all in view once the view is centred on them.
  const CFRect places[] = {CFRect(-100, -60, -70, -30), CFRect(200, -60, 230, -30), CFRect(60, 200, 90, 230)};
  for (const CFRect& r : places) {
    auto* dev = Own(new CPointDevice(r), RGB(0, 0, 0));
    dev->SetFeatureType(kDeviceFeature);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, dev));
  }
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  canvas_->CheckDeviceData();
  EXPECT_TRUE(ShownTexts().empty());
  const CFPoint now = ViewCentre();
  EXPECT_NEAR((-100 + 230) / 2.0, now.x, 2.0);
  EXPECT_NEAR((-60 + 230) / 2.0, now.y, 2.0);
  EXPECT_TRUE(CGraphGUI::IsHighLightRunning());
  // Each flash is 500 ms shown and 500 ms restored; the eighth is shown from 7000 ms on.
  RunClock(7000);
  EXPECT_TRUE(CGraphGUI::IsHighLightRunning()) << "still in the eighth flash";
  RunClock(600);
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning());
  EXPECT_TRUE(Selected().empty());
}

TEST_F(DrawingChecksTest, AnEmptyDisplayDoesNothing) {
  CVGGraph empty;  // no layer at all
  auto canvas = MakeCanvas(&empty, 3);
  canvas->CheckConnections();
  canvas->CheckDuplicateDevices();
  canvas->CheckDeviceData();
  EXPECT_EQ(nullptr, CViewWndTestPeer::TopoDlg(*canvas));
  EXPECT_TRUE(ShownTexts().empty());
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
}

TEST_F(DrawingChecksTest, DuplicateDevicesListedAndLocated) {
  SetCode(power_, "DL101");
  auto* other = Own(new CPointDevice(CFRect(600, 500, 630, 530)), RGB(0, 0, 0));
  other->SetFeatureType(kDeviceFeature);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, other));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  SetCode(other, "DL999");
  {
    CDlgDupDevice listing(graph_->GetAllFeatureLayers(), nullptr);
    ASSERT_EQ(2u, listing.Entries().size());
    EXPECT_EQ(device_, listing.Entries()[0].object);
    EXPECT_EQ(power_, listing.Entries()[1].object);
    EXPECT_EQ("DL101", listing.Entries()[1].code);
  }
  // Choosing the second and locating it brings the power line to the view's centre.
  int rows = 0;
  compat::modal::QueueAction([&](HWND d) {
    rows = static_cast<int>(SendDlgItemMessage(d, IDC_DUP_LIST, LB_GETCOUNT, 0, 0));
    SendDlgItemMessage(d, IDC_DUP_LIST, LB_SETCURSEL, 1, 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_DUP_LOCATE, BN_CLICKED), 0);
  });
  compat::modal::QueueAnswer(IDCANCEL);
  canvas_->CheckDuplicateDevices();
  EXPECT_EQ(2, rows);
  CFRect r = power_->GetPosition(0);
  r.NormalizeRect();
  EXPECT_NEAR((r.left + r.right) / 2, ViewCentre().x, 2.0);
  EXPECT_NEAR((r.top + r.bottom) / 2, ViewCentre().y, 2.0);
  CViewWndTestPeer::StopLocate(*canvas_);
}

// Track-edge queries -------------------------------------------------------------------------------

class TrackEdgeQueryTest : public CanvasInputTest {
 protected:
  CAtsEdge* AddEdge(int id, int key, FPOINT a, FPOINT b) {
    auto* edge = Own(new CAtsEdge(), RGB(0, 0, 0));
    FPOINT points[2] = {a, b};
    edge->SetLineData(points, 2);
    STRUCT_ATSEDGEINFO info = {};
    info.nEdgeId = id;
    info.nKey = static_cast<BYTE>(key);
    edge->SetObjectInfo(info);
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, edge));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    return edge;
  }
  LRESULT Ask(INT_PTR code, LPARAM data) {
    return canvas_->SendMessage(WM_TRACK_EDGE_QUERY, static_cast<WPARAM>(code), data);
  }
  int Differing(const compat::PixelSurface& a, const compat::PixelSurface& b) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    }
    return n;
  }
  int RedPixels(const compat::PixelSurface& shot, CRect area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) n += shot.GetPixel(x, y) == 0xFF0000;
    }
    return n;
  }
};

TEST_F(TrackEdgeQueryTest, RequestsByCode) {
  CAtsEdge* first = AddEdge(7, 1, {40, 230}, {120, 230});
  CAtsEdge* second = AddEdge(7, 2, {130, 230}, {190, 230});
  AddEdge(9, 1, {40, 260}, {120, 260});
  auto* rect = Work(0);
  STRUCT_LINKINFO byRecord{0, static_cast<WORD>(rect->GetFeatureType()), rect->GetObjectID()};
  STRUCT_LINKINFO missing{0, static_cast<WORD>(rect->GetFeatureType()), 99999};
  STRUCT_ATSEDGEINFO secondKey = {};
  secondKey.nEdgeId = 7;
  secondKey.nKey = 2;
  STRUCT_ATSEDGEINFO noKey = secondKey;
  noKey.nKey = 5;
  struct Case {
    const char* what;
    INT_PTR code;
    LPARAM data;
    CBaseObj* answer;
  };
  std::vector<Case> cases = {
      {"0 finds and marks", 0, reinterpret_cast<LPARAM>(&byRecord), rect},
      {"0 of a gone object", 0, reinterpret_cast<LPARAM>(&missing), nullptr},
      {"0 without a record", 0, 0, nullptr},
      {"1 finds", 1, reinterpret_cast<LPARAM>(&byRecord), rect},
      {"1 without a record", 1, 0, nullptr},
      {"2 the first edge of an id", 2, 7, first},
      {"2 an unknown id", 2, 8, nullptr},
      {"3 by id and key", 3, reinterpret_cast<LPARAM>(&secondKey), second},
      {"3 an unknown key", 3, reinterpret_cast<LPARAM>(&noKey), nullptr},
      {"3 without a record", 3, 0, nullptr},
      {"-1 answers 0", -1, 0, nullptr},
      {"any other code", 4, reinterpret_cast<LPARAM>(&byRecord), nullptr},
      {"a negative other code", -2, reinterpret_cast<LPARAM>(&byRecord), nullptr},
      {"a wide code whose low half is 1", (INT_PTR{1} << 32) + 1, reinterpret_cast<LPARAM>(&byRecord), nullptr},
      {"a wide code whose low half is -1", INT_PTR{0x7FFFFFFF} * 4 + 3, 0, nullptr},
  };
  CTrackArrow noArrow;  // kind 0
  cases.push_back({"-1 of kind 0", -1, reinterpret_cast<LPARAM>(&noArrow), nullptr});
  canvas_->RedrawAll();
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const compat::PixelSurface before = Shot();
    EXPECT_EQ(reinterpret_cast<LRESULT>(row.answer), Ask(row.code, row.data));
    // Bad input and requests without a mark draw nothing.
    if (row.code != 0 || !row.answer) {
      EXPECT_EQ(0, Differing(before, Shot()));
    }
  }
}

TEST_F(TrackEdgeQueryTest, MarksAndArrowsGoWithTheNextRepaint) {
  CViewWndTestPeer::ShowGrid(*canvas_) = FALSE;
  canvas_->RedrawAll();
  const compat::PixelSurface plain = Shot();
  // The "X" at the object's centre.
  auto* rect = Work(0);
  STRUCT_LINKINFO record{0, static_cast<WORD>(rect->GetFeatureType()), rect->GetObjectID()};
  ASSERT_EQ(reinterpret_cast<LRESULT>(rect), Ask(0, reinterpret_cast<LPARAM>(&record)));
  const CPoint centre = ClientOf(Centre(rect));
  EXPECT_GT(RedPixels(Shot(), CRect(centre.x - 4, centre.y - 6, centre.x + 8, centre.y + 10)), 3);

  // Kind 1 and kind 2 for the same points: arrowheads the opposite ways at the same middle.
  auto wingsSide = [&](BYTE kind) {
    canvas_->RedrawAll();
    Pump();
    CTrackArrow arrow;
    arrow.kind = kind;
    arrow.first = FPOINT{120, 260};
    arrow.second = FPOINT{280, 260};
    EXPECT_EQ(0, Ask(-1, reinterpret_cast<LPARAM>(&arrow)));
    const compat::PixelSurface shot = Shot();
    const CPoint mid = ClientOf(CFPoint(200, 260));
    const int left = RedPixels(shot, CRect(mid.x - 16, mid.y - 12, mid.x - 2, mid.y + 12));
    const int right = RedPixels(shot, CRect(mid.x + 2, mid.y - 12, mid.x + 16, mid.y + 12));
    return left - right;
  };
  EXPECT_GT(wingsSide(1), 10) << "kind 1 points right: its wings lie left of the middle";
  EXPECT_LT(wingsSide(2), -10) << "kind 2 points left";
  // Any repaint removes them.
  canvas_->RedrawAll();
  EXPECT_EQ(0, Differing(plain, Shot()));
}
