// The display window: where a load puts it, what a bad file does, what a second load lets go of,
// the registry of live windows, object notifications and view marks.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "DisplayFixture.h"
#include "GWndTestPeer.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/screen.h"
#include "graph/PointDevice.h"
#include "shell/MainFrame.h"
#include "view/PopWndDlg.h"

using namespace display_test;

namespace {

// The main frame as the host, for its settings, while it lives (the frame is never created as a
// window); then the test's host again.
class FrameSettings {
 public:
  // The body runs once frame_ is built, and the destructor's body runs before frame_ goes, so the
  // display host never points at a dead frame. The caller keeps this object alive for as long as
  // it wants the settings to apply.
  explicit FrameSettings(CDisplayHost& testHost) : testHost_(testHost) { SetDisplayHost(&frame_); }
  ~FrameSettings() { SetDisplayHost(&testHost_); }
  wardeck::RuntimeSettings& Settings() { return frame_.GetSettings(); }

 private:
  CDisplayHost& testHost_;
  CMainFrame frame_;
};

}  // namespace

// CalcWindowRect is asked directly, on windows that are never created. An explicit rectangle wins
// over the graph's stored one, the scales apply to it when the setting is on, and a point moves
// pop-ups only.
TEST_F(DisplayTest, WindowRectangleOfALoad) {
  // The height a pop-up's title bar and borders take beyond its client area. The fit against the
  // screen's bottom counts it in, so the two edge cases below are built from it and hold for any
  // screen size.
  const int caption = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME);
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* what;
    int type;
    bool adaptive;
    bool hasRect;
    CRect rect;
    bool hasPoint;
    CPoint point;
    CRect want;
  };
  const CRect stored(5, 6, 305, 406);
  // The adaptive case works out as 11 * 1.5 = 16.5, 21 * 0.75 = 15.75, 101 * 1.5 = 151.5 and 201 *
  // 0.75 = 150.75, each cut to 16, 15, 151 and 150; rounding would give other edges. A pop-up at a
  // point keeps its size: 400 by 300 at (300,200) ends at (700,500).
  const Case cases[] = {
      {"explicit rectangle", 0, false, true, CRect(10, 20, 110, 220), false, {}, CRect(10, 20, 110, 220)},
      {"(0,0,0,0) is no rectangle", 0, false, true, CRect(0, 0, 0, 0), false, {}, stored},
      {"no rectangle", 0, false, false, {}, false, {}, stored},
      {"adaptive scales truncate", 0, true, true, CRect(11, 21, 101, 201), false, {}, CRect(16, 15, 151, 150)},
      {"a child ignores the point", 0, false, false, {}, true, CPoint(300, 200), stored},
      {"pop-up at the point", 2, false, true, CRect(0, 0, 400, 300), true, CPoint(300, 200), CRect(300, 200, 700, 500)},
      {"pop-up just fits", 1, false, true, CRect(0, 0, 400, 300), true, CPoint(50, screen - 300 - caption - 1),
       CRect(50, screen - 300 - caption - 1, 450, screen - caption - 1)},
      {"pop-up moved up", 2, false, true, CRect(0, 0, 400, 300), true, CPoint(50, screen - 300 - caption),
       CRect(50, screen - caption - 300, 450, screen - caption)},
      {"pop-up without a point", 2, false, true, CRect(7, 8, 107, 108), false, {}, CRect(7, 8, 107, 108)},
  };
  FrameSettings frame(Host());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three settings are written on every pass, since the frame outlives the loop and the
    // adaptive case would otherwise leave its scales to the cases after it.
    frame.Settings().scaleDisplays = c.adaptive ? 1 : 0;
    frame.Settings().xScale = c.adaptive ? 1.5 : 1.0;
    frame.Settings().yScale = c.adaptive ? 0.75 : 1.0;
    CGWnd wnd(4002, nullptr);
    wnd.GetGraph()->SetClientRect(stored);
    // No file is loaded here, so the type that a load would take from the display's style is set
    // through the peer.
    CGWndTestPeer::WndType(wnd) = c.type;
    // The cases are const while CalcWindowRect takes pointers to non-const values, so it gets
    // copies.
    CRect rect = c.rect;
    POINT point = c.point;
    EXPECT_EQ(wnd.CalcWindowRect(c.hasRect ? &rect : nullptr, c.hasPoint ? &point : nullptr), c.want);
  }
}

TEST_F(DisplayTest, WindowTypeComesFromTheLowByte) {
  struct Case {
    DWORD style;
    int type;
  };
  // Only 1 and 2 in the low byte make pop-ups: 0x101 gives 1, 0x102 gives 2, while 7 and the empty
  // low byte of 0x100 give 0, a child of the view.
  for (const Case& c : {Case{0x101, 1}, Case{7, 0}, Case{0x102, 2}, Case{0x100, 0}, Case{2, 2}, Case{0, 0}}) {
    SCOPED_TRACE(c.style);
    DisplaySpec spec;
    spec.style = c.style;
    spec.boxes = {{10, 10, 20, 20, kRed}};
    CGWnd* wnd = Open(Display("T.SVM", spec));
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetWndType(), c.type);
    CWnd* parent = wnd->GetParent();
    if (c.type == 0) {
      EXPECT_EQ(parent, view_);
    } else {
      // The checked cast has to pass before the static_cast below may rely on the parent's type.
      ASSERT_NE(dynamic_cast<CPopWndDlg*>(parent), nullptr);
      EXPECT_EQ(static_cast<CPopWndDlg*>(parent)->IsCustomCaption(), c.type == 1 ? 1 : 0);
    }
    // Bit 0x100 lies outside the low byte and is read on its own, so 0x101 is both a pop-up and
    // without vertical panning.
    EXPECT_EQ(wnd->GetGraph()->IsNoVertPan(), (c.style & 0x100) ? 1 : 0);
    if (c.type == 0) {
      wnd->DestroyWindow();
    } else {
      // A pop-up display sits inside a dialog, so it is closed through that dialog, which takes
      // the display window with it. The count below shows that the view has let go of it either
      // way.
      parent->DestroyWindow();
    }
    EXPECT_EQ(view_->GetDisplayWndCount(), 0);
  }
}

TEST_F(DisplayTest, BadFilesLeaveTheWindowAsItWas) {
  DisplaySpec spec;
  spec.boxes = {{10, 10, 20, 20, kRed, "甲"}};
  const std::string good = Display("A.SVM", spec);
  CGWnd* wnd = Open(good);
  ASSERT_NE(wnd, nullptr);
  CRect before;
  // Taken before the failing loads, as they must not move or resize the window.
  wnd->GetWndRect(&before);

  // A missing file: a beep, 0, nothing changed.
  const unsigned beeps = compat::BeepCount();
  EXPECT_EQ(wnd->LoadDisplay(root_.Join("graph/NONE.SVM").c_str()), 0);
  EXPECT_EQ(compat::BeepCount(), beeps + 1);
  EXPECT_EQ(view_->GetDisplayWndCount(), 1);

  // A damaged file (cut short): no beep, 0, the display still shown and live.
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Half of a valid file starts like a real display, so the load gets past opening it and fails
  // while reading.
  root_.WriteFile("graph/CUT.SVM", bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(wnd->LoadDisplay(root_.Join("graph/CUT.SVM").c_str()), 0);
  // Still one more than at the start: that beep came from the missing file, and the damaged one
  // added none.
  EXPECT_EQ(compat::BeepCount(), beeps + 1);

  for (const char* what : {"missing", "damaged"}) {
    SCOPED_TRACE(what);
    EXPECT_STREQ(wnd->GetDisplayName(), "A");
    EXPECT_EQ(std::string(wnd->GetFilePath()), good);
    EXPECT_TRUE(wnd->GetGraph()->hasOpened());
    EXPECT_NE(wnd->GetGraph()->GetObjectbyname("甲"), nullptr);
    EXPECT_TRUE(g_LiveWndMap.IsLive(wnd));
    CRect after;
    wnd->GetWndRect(&after);
    EXPECT_EQ(after, before);
  }
  // A first load of a damaged file fails and the view drops the window.
  EXPECT_EQ(Open(root_.Join("graph/CUT.SVM")), nullptr);
  EXPECT_EQ(view_->GetDisplayWndCount(), 1);
}

// A second display through the single-key table while the first has a plug-in, a tag sign, a
// flashing object, a hot object, live values and check marks: all of it goes before the first
// display's objects are freed; the window then ticks, paints and is destroyed cleanly.
TEST_F(DisplayTest, SecondLoadLetsGoOfTheFirstDisplay) {
  // The section name is what a display lists in its plugs; its entry leads to the library to load.
  root_.WriteFile("cfg/graphset/DraftonPlug.ini", std::string("[测试插件]\r\n插件文件=") + GWND_TEST_PLUG + "\r\n");
  DisplaySpec first;
  first.boxes = {{10, 10, 60, 60, kRed, "甲"}};
  first.plugs = {"测试插件"};
  DisplaySpec second;
  second.boxes = {{100, 100, 150, 150, kBlue, "乙"}};
  CGWnd* wnd = Open(Display("A.SVM", first));
  ASSERT_NE(wnd, nullptr);
  // Maps the key to the second display's path, so that the key press further down loads it into
  // this same window.
  services_.hotKeys['B'] = Display("B.SVM", second);
  EXPECT_EQ(view_->GetPlugInCount(), 1);
  EXPECT_EQ(wnd->GetPlugInCount(), 1);

  CBaseObj* obj = wnd->GetGraph()->GetObjectbyname("甲");
  ASSERT_NE(obj, nullptr);
  auto* layer = static_cast<CFeatureLayer*>(wnd->GetGraph()->GetLayer("底图"));
  ASSERT_NE(layer, nullptr);
  auto* sign = new CSignObj(CFRect(0, 0, 8, 8));
  layer->InsertObject(sign);
  STRUCT_TAGSIGN tag{};
  // The record holds bare pointers to the sign and its layer, both part of the first display, so
  // it must be dropped before they are freed.
  tag.sign = sign;
  tag.layer = layer;
  CGWndTestPeer::TagSigns(*wnd).Add(tag);
  wnd->StartFlash(obj);
  // The window keeps the record of a hot link's menu (no menu is configured here) and of a move.
  HotRecord hit;
  hit.hotDevice = hit.linkedObj = obj;
  hit.shape = obj->GetObjectShape();
  hit.linkTarget = "X";
  wnd->ShowHotLinkMenu(hit, 0, 0);
  // Asserted because the null checks after the second load would prove nothing if the record had
  // never been filled.
  ASSERT_EQ(wnd->MenuHit().linkedObj, obj);
  // The middle of the box, which spans 10 to 60, turned into client pixels so that the mouse move
  // hits it.
  CFPoint inside(35, 35);
  CPoint client;
  wnd->GetGraphGUI()->MapToClient(&inside, &client);
  wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  ASSERT_EQ(wnd->MoveHit().shape, obj->GetObjectShape());
  // These members are set directly, without the mouse or script actions that would fill them. Each
  // one would dangle after the load if it were not cleared.
  CGWndTestPeer::PressedObject(*wnd) = CGWndTestPeer::HoverButton(*wnd) = CGWndTestPeer::HoverText(*wnd) = obj;
  CGWndTestPeer::ScriptObject(*wnd) = obj;
  STRUCT_LIVEVALUE value{};
  value.object = obj;
  CGWndTestPeer::ValueCache(*wnd).AddUnit(&value);
  CGWndTestPeer::ObjectTable(*wnd).AddUnit(nullptr);
  CGWndTestPeer::ScriptLinkMap(*wnd).SetAt(obj, 1 << 16);
  CGWndTestPeer::ExprLinkMap(*wnd).SetAt(obj, 1 << 16);
  CGWndTestPeer::MetaLinkMap(*wnd).SetAt(obj, 1 << 16);
  CGWndTestPeer::MetaLinks(*wnd).Add(STRUCT_METALINK{obj, obj, "M", 0, 0});
  wnd->MarkScriptFrame(obj, TRUE);
  // A real window with its own handle. The test hands it over to the check tips and does not
  // destroy it itself.
  auto* tip = new CWnd;
  tip->CreateEx(0, AfxRegisterWndClass(0), "tip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  CGWndTestPeer::CheckTips(*wnd).Add(tip);
  CGWndTestPeer::CheckObjects(*wnd).Add(obj);

  // SendMessage returns only after the key is handled, so the second display is in place for the
  // checks that follow.
  wnd->SendMessage(WM_KEYDOWN, 'B', 0);

  EXPECT_STREQ(wnd->GetDisplayName(), "B");
  EXPECT_NE(wnd->GetGraph()->GetObjectbyname("乙"), nullptr);
  EXPECT_EQ(wnd->GetGraph()->GetObjectbyname("甲"), nullptr);
  EXPECT_EQ(wnd->GetTagSigns().GetSize(), 0);
  EXPECT_EQ(wnd->GetFlashList().GetSize(), 0);
  EXPECT_EQ(wnd->GetValueCache().GetUnitCount(), 0);
  EXPECT_EQ(wnd->GetObjectTable().GetUnitCount(), 0);
  // Counts cannot be negative, so a sum of zero means that each of the three maps is empty.
  EXPECT_EQ(CGWndTestPeer::ScriptLinkMap(*wnd).GetCount() + CGWndTestPeer::ExprLinkMap(*wnd).GetCount() +
                CGWndTestPeer::MetaLinkMap(*wnd).GetCount(),
            0);
  EXPECT_EQ(CGWndTestPeer::MetaLinks(*wnd).GetSize(), 0);
  EXPECT_EQ(CGWndTestPeer::ScriptFrames(*wnd).GetCount(), 0);
  for (CBaseObj* pointer : {wnd->MenuHit().hotDevice, wnd->GetPressedObject(), wnd->GetHoverButton(), wnd->GetHoverText(),
                            wnd->MenuHit().linkedObj, CGWndTestPeer::ScriptObject(*wnd)}) {
    EXPECT_EQ(pointer, nullptr);
  }
  EXPECT_EQ(wnd->MenuHit().shape, 0);
  EXPECT_TRUE(wnd->MenuHit().linkTarget.IsEmpty());
  EXPECT_EQ(wnd->MoveHit().shape, 0);
  EXPECT_EQ(wnd->GetCheckTips().GetSize() + wnd->GetCheckObjects().GetSize(), 0);
  EXPECT_EQ(view_->GetPlugInCount(), 0);
  EXPECT_EQ(wnd->GetPlugInCount(), 0);
  EXPECT_TRUE(g_LiveWndMap.IsLive(wnd));

  // The timer handlers walk the flash list, values and objects, so a pointer left over from the
  // first display would be used here.
  for (int tick = 0; tick < 3; ++tick) {
    wnd->SendMessage(WM_TIMER, kSecondTimer, 0);
    wnd->SendMessage(WM_TIMER, kAnimationTimer, 0);
  }
  const compat::PixelSurface shot = Shot(wnd);
  // World y grows upwards and image rows grow downwards, hence the height minus 125. The point is
  // the middle of the second display's box, 100 to 150.
  EXPECT_EQ(ColourAt(shot, 125, shot.Height() - 125), kBlue);
  wnd->DestroyWindow();
  EXPECT_EQ(view_->GetDisplayWndCount(), 0);
}

TEST_F(DisplayTest, LiveRegistryAndScriptObjects) {
  DisplaySpec a;
  a.boxes = {{10, 10, 20, 20, kRed, "甲"}};
  DisplaySpec b;
  b.boxes = {{10, 10, 20, 20, kBlue, "乙"}};
  // Both windows must be open at once for the lookups across displays, so the second gets a place
  // of its own.
  b.client = CRect(300, 0, 500, 200);
  CGWnd* first = Open(Display("A.SVM", a));
  CGWnd* second = Open(Display("B.SVM", b));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CBaseObj* jia = first->GetGraph()->GetObjectbyname("甲");
  CBaseObj* yi = second->GetGraph()->GetObjectbyname("乙");
  CGWndTestPeer::ScriptObject(*first) = jia;
  EXPECT_EQ(first->GetLiveView(), view_);

  struct Case {
    std::string name;
    CBaseObj* object;
    CGWnd* wnd;
  };
  // A null name gives the window's script object, a bare name searches its own display, and a name
  // with a dot searches the display named before it, in either letter case. When the display is
  // open but lacks the object, its window is still reported, as for "B.无".
  const Case cases[] = {
      {"", jia, first},
      {"甲", jia, first},
      {"乙", nullptr, first},
      {"B.乙", yi, second},
      {"b.乙", yi, second},
      {"B.无", nullptr, second},
      {"C.乙", nullptr, nullptr},
      {std::string(259, 'B') + ".乙", nullptr, nullptr},
      {std::string(300, 'B') + ".乙", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A pointer that is neither null nor a real window, so that a null result proves the call
    // wrote it.
    CGWnd* found = reinterpret_cast<CGWnd*>(1);
    EXPECT_EQ(first->FindScriptObject(c.name.empty() ? nullptr : c.name.c_str(), &found), c.object);
    EXPECT_EQ(found, c.wnd);
  }

  // A window of the view's that is no longer live: neither it nor its objects are found.
  auto* own = new CGWnd(4100, view_);  // not in the view's list: the test keeps it
  ASSERT_EQ(own->LoadDisplay(root_.Join("graph/B.SVM").c_str()), 1);
  EXPECT_EQ(own->GetLiveView(), view_);
  own->DestroyWindow();
  // Destroying the window leaves the C++ object in place, so it can still be asked; it just no
  // longer counts as live.
  EXPECT_EQ(own->GetLiveView(), nullptr);
  CGWnd* found = reinterpret_cast<CGWnd*>(1);
  EXPECT_EQ(own->FindScriptObject("乙", &found), nullptr);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(first->FindScriptObject("B.乙", &found), yi);  // the listed window is still live
  second->DestroyWindow();
  EXPECT_EQ(first->FindScriptObject("B.乙", &found), nullptr);
  // The destroyed window's entry is still counted here. It goes only when the object is deleted,
  // which is why the last count is one lower.
  const INT_PTR entries = g_LiveWndMap.GetCount();
  EXPECT_EQ(first->FindScriptObject("乙", &found), nullptr);
  EXPECT_EQ(own->GetLiveView(), nullptr);
  EXPECT_EQ(g_LiveWndMap.GetCount(), entries);  // lookups never add entries
  delete own;
  EXPECT_EQ(g_LiveWndMap.GetCount(), entries - 1);
}

TEST_F(DisplayTest, ObjectNotifications) {
  DisplaySpec spec;
  spec.boxes = {{40, 40, 60, 60, kRed, "甲"}};
  CGWnd* wnd = Open(Display("A.SVM", spec));
  ASSERT_NE(wnd, nullptr);
  auto* device = new CPointDevice(FRECT{100, 100, 120, 120});
  device->SetFlashType(3);
  auto* quiet = new CPointDevice(FRECT{130, 100, 150, 120});
  ASSERT_EQ(wnd->GetGraph()->AddAObject(device), 1);
  ASSERT_EQ(wnd->GetGraph()->AddAObject(quiet), 1);
  CBaseObj* box = wnd->GetGraph()->GetObjectbyname("甲");

  // The object or the rectangles travel in wParam and the record in lParam. The record may live on
  // the stack because SendMessage returns after the handling.
  auto notify = [&](int kind, int value, WPARAM wParam) {
    STRUCT_OBJNOTIFY record{static_cast<uint8_t>(kind), value};
    return wnd->SendMessage(WM_GWND_OBJECT_NOTIFY, wParam, reinterpret_cast<LPARAM>(&record));
  };
  // Without a record the message returns 0 and starts no flashing.
  EXPECT_EQ(wnd->SendMessage(WM_GWND_OBJECT_NOTIFY, reinterpret_cast<WPARAM>(device), 0), 0);
  EXPECT_EQ(wnd->GetFlashList().GetSize(), 0);

  struct Case {
    const char* what;
    int value;
    CBaseObj* obj;
    INT_PTR flashing;
  };
  // The cases run in order on one window and build on each other: the first start stays in the
  // list until value 0 removes it.
  const Case cases[] = {
      {"flash type 3 starts", 1, device, 1},
      {"again: still once", 1, device, 1},
      {"another flash type does nothing", 1, quiet, 1},
      {"a box does nothing", 1, box, 1},
      {"value 0 stops", 0, device, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(notify(2, c.value, reinterpret_cast<WPARAM>(c.obj)), 0);
    EXPECT_EQ(wnd->GetFlashList().GetSize(), c.flashing);
  }
  // Starts at -1, so reading 0 shows that the call filled it in and that stopping reset the
  // device's status.
  int status = -1;
  device->GetExprStatus(status);
  EXPECT_EQ(status, 0);

  // Kind 3 redraws the union of two world rectangles: a colour changed in memory shows after it.
  static_cast<CRectObj*>(box)->GetBrushStyle().m_color = kBlue;
  static_cast<CRectObj*>(box)->GetLineStyle() = CLineStyle(PS_SOLID, kBlue, 1);
  const int height = Shot(wnd).Height();
  // Still red: changing the object alone does not repaint the window.
  EXPECT_EQ(ColourAt(Shot(wnd), 50, height - 50), kRed);
  // The union runs from 38 to 62 both ways. The middle at 50 lies in neither rectangle, so it
  // turns blue only if the union is redrawn.
  CFRect rects[2] = {CFRect(38, 38, 45, 45), CFRect(55, 55, 62, 62)};
  EXPECT_EQ(notify(3, 0, reinterpret_cast<WPARAM>(rects)), 0);
  EXPECT_EQ(ColourAt(Shot(wnd), 50, height - 50), kBlue);
  // The union reaches into both rectangles' corners, whichever way their y edges are given.
  EXPECT_EQ(ColourAt(Shot(wnd), 41, height - 41), kBlue);
  EXPECT_EQ(ColourAt(Shot(wnd), 59, height - 59), kBlue);
  // Kinds 1 and 4 on a display without pictures or trains only redraw; an unknown kind is ignored.
  EXPECT_EQ(notify(1, 0, reinterpret_cast<WPARAM>(box)), 0);
  EXPECT_EQ(notify(4, 1, 0), 0);
  EXPECT_EQ(notify(9, 1, 0), 0);
}

TEST_F(DisplayTest, ViewMarksByNameAndIndex) {
  DisplaySpec spec;
  spec.zoomMove = 1;
  spec.boxes = {{0, 0, 400, 400, kRed}};
  spec.marks = {{"甲", CFRect(0, 0, 100, 100)}, {"乙", CFRect(200, 200, 300, 300)}};
  auto centreOf = [](CGWnd* wnd) { return wnd->GetGraphGUI()->GetMapExtent().CenterPoint(); };

  // The mark named at opening sets the first view: 200 to 300 has its centre at 250.
  CGWnd* wnd = Open(Display("A.SVM", spec), nullptr, nullptr, "乙");
  ASSERT_NE(wnd, nullptr);
  EXPECT_NEAR(centreOf(wnd).x, 250, 1);
  EXPECT_NEAR(centreOf(wnd).y, 250, 1);

  struct Case {
    const char* name;
    int index;
    int result;
    double centre;  // of the extent afterwards
  };
  // A name decides alone, so "甲" works with index 5, and "丙" fails although index 0 exists.
  // Indexes count from zero, so 2 and -1 are out of range for two marks. A failed call keeps the
  // previous centre, which makes the order of the cases matter.
  const Case cases[] = {
      {"甲", 5, 1, 50}, {nullptr, 1, 1, 250}, {"丙", 0, 0, 250}, {nullptr, 0, 1, 50}, {nullptr, 2, 0, 50},
      {nullptr, -1, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : std::to_string(c.index));
    EXPECT_EQ(wnd->GotoViewMark(c.name, c.index), c.result);
    EXPECT_NEAR(centreOf(wnd).x, c.centre, 1);
  }
  // The command's offset from the first identifier is the mark's index. The view stands at 50
  // after the cases, so the move to 250 can be seen.
  wnd->OnViewMarkCommand(ID_VIEWMARK_FIRST + 1);
  EXPECT_NEAR(centreOf(wnd).x, 250, 1);

  // A mark the display lacks falls back to the whole display.
  CGWnd* other = Open(root_.Join("graph/A.SVM"), nullptr, nullptr, "丙");
  ASSERT_NE(other, nullptr);
  // Read before ZoomAll, which changes the extent it is compared with.
  const CFPoint shown = centreOf(other);
  other->GetGraphGUI()->ZoomAll();
  EXPECT_NEAR(shown.x, centreOf(other).x, 1e-6);
  EXPECT_NEAR(shown.y, centreOf(other).y, 1e-6);
  EXPECT_GT(std::abs(shown.x - 250), 10);
}
