// The hit walk of a display window on objects placed in a loaded display: what the hot record
// holds after each hit, and the feedback drawn on the window's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "RuntimeRoot.h"
#include "shell/MainFrame.h"
#include "graph/ButtonObj.h"
#include "graph/DevPowerLine.h"
#include "graph/HotLink.h"
#include "graph/ObjectTypes.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "graph/YaoCeObj.h"

using namespace display_test;

namespace {

// Opens a display whose only box lies in the far corner, from 190 to 200, so the tests can place
// their own objects elsewhere without overlap.
class HitTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    wnd_ = Open(Display("hit.svm", [] {
      DisplaySpec spec;
      spec.boxes = {{190, 190, 200, 200, kBlue}};
      return spec;
    }()));
    // A fatal failure in SetUp keeps the test body from running, so the tests use wnd_ without
    // checking it.
    ASSERT_NE(wnd_, nullptr);
  }
  // Adds obj in a layer of its own: layers added later are walked first.
  template <class T>
  T* Add(T* obj, const char* name) {
    // The one name serves both the layer and the object; the button test later finds its buttons
    // by that object name.
    CVGGraph* graph = wnd_->GetGraph();
    graph->AddLayer(name, LAYER_TYPE_FEATURE, 0, 0);
    // The new layer has to be the work layer before the object is added.
    graph->SetWorkLayer(name);
    obj->SetObjectName(name);
    EXPECT_EQ(graph->AddAObject(obj), 1);
    return obj;
  }
  // Tests give positions in the display's own coordinates and map them here, so they do not depend
  // on how the window scales the display.
  CPoint ClientOf(double x, double y) {
    CFPoint world(x, y);
    CPoint client;
    wnd_->GetGraphGUI()->MapToClient(&world, &client);
    return client;
  }
  // Sends a hit straight to the window's walk without a mouse message. The record comes back by
  // value, so an earlier one stays intact when the next hit is made.
  HotRecord Hit(double x, double y, HitKind kind) {
    CPoint p = ClientOf(x, y);
    return wnd_->ProcessHit(0, p.x, p.y, kind);
  }
  static CPointDevice* Device(const CFRect& rect, const char* devCode, const char* pointCode, int devType) {
    auto* device = new CPointDevice(rect);
    STRUCT_DEVBASEINFO info{};
    info.nDevType = static_cast<short>(devType);
    std::strcpy(info.szDevCode, devCode);
    std::strcpy(info.szYxCode, pointCode);
    device->SetDevInfo(info);
    // A nonzero value on purpose: the cases that expect conType 0 after a device hit would
    // otherwise pass on a leftover.
    device->SetConType(1);
    device->SetDllType(0);
    return device;
  }

  CGWnd* wnd_ = nullptr;
};

TEST_F(HitTest, WalkCasesFillTheRecordFromScratch) {
  Add(Device(CFRect(10, 10, 40, 40), "DEV1", "YX1", 5), "设备");
  Add(new CRectObj(FRECT{5, 5, 45, 45}), "盖板");  // a plain shape over the device
  auto* line = Add(new CDevPowerLine(CFRect(60, 10, 90, 40), LAYMODE_MARKER), "线路");
  CFPoint from(60, 25), to(90, 25);
  // The line runs from (60, 25) to (90, 25), so the case's hit at (75, 25) falls on its middle.
  line->AddPoint(from, -1);
  line->AddPoint(to, -1);
  STRUCT_DEVBASEINFO lineInfo{};
  lineInfo.nDevType = 9;
  std::strcpy(lineInfo.szDevCode, "LINE1");
  line->SetDevInfo(lineInfo);
  // The link is there to be missed: the walk ends at the line, and the case expects link type 0
  // and an empty target.
  wnd_->GetGraph()->AddHotLink(line, 1, "other.svm", "");
  auto* value = Add(new CYaoCeObj(CFRect(10, 60, 40, 90)), "遥测");
  value->SetYCCode("AI_7");
  value->SetTypeID(1);
  auto* status = Add(new CStatusObj(CFRect(60, 60, 90, 90)), "状态");
  // The table does not exist, so the symbol's device cannot be read, while its point code comes
  // from the symbol itself.
  status->SetStatusBaseAttr("nosuchtable", "Value", "YX_STATUS");
  auto* disabled = Add(new CRectObj(FRECT{110, 10, 140, 40}), "禁用");
  disabled->EnableObject(0);
  // Type 6 is given here, but for a disabled object the record reports type 0 and still carries
  // the note.
  wnd_->GetGraph()->AddHotLink(disabled, 6, "", "菜单");

  struct Case {
    const char* what;
    double x, y;
    std::function<void(const HotRecord&)> check;
  } cases[] = {
      {"device under a plain shape", 25, 25,
       [](const HotRecord& w) {
         EXPECT_EQ(w.shape, SHAPE_POINTDEVICE);
         EXPECT_STREQ(w.device.szDevCode, "DEV1");
         EXPECT_STREQ(w.device.szYxCode, "YX1");
         EXPECT_EQ(w.devType, 5);
         EXPECT_EQ(w.conType, 1);
         EXPECT_NE(w.hotDevice, nullptr);
       }},
      {"power line ends the walk before its hot link", 75, 25,
       [](const HotRecord& w) {
         EXPECT_EQ(w.shape, SHAPE_POWERLINE);
         EXPECT_STREQ(w.device.szDevCode, "LINE1");
         EXPECT_EQ(w.devType, 9);
         EXPECT_EQ(w.linkType, 0);
         EXPECT_TRUE(w.linkTarget.IsEmpty());
         EXPECT_EQ(w.conType, 0);
       }},
      {"measured value", 25, 75,
       [](const HotRecord& w) {
         EXPECT_EQ(w.shape, SHAPE_YAOCE);
         EXPECT_STREQ(w.analogCode, "AI_7");
         EXPECT_EQ(w.typeId, 1);
         EXPECT_STREQ(w.device.szDevCode, "");
       }},
      {"status object whose device cannot be read keeps no earlier device", 75, 75,
       [](const HotRecord& w) {
         EXPECT_EQ(w.shape, SHAPE_STATUS);
         EXPECT_EQ(std::string(w.statusTable), "nosuchtable");
         EXPECT_STREQ(w.device.szYxCode, "YX_STATUS");
         EXPECT_STREQ(w.device.szDevCode, "");
         EXPECT_EQ(w.conType, 0);
         EXPECT_EQ(w.dllType, 0);
       }},
      {"hot link of a disabled object: type 0, texts kept", 125, 25,
       [](const HotRecord& w) {
         EXPECT_EQ(w.linkType, 0);
         EXPECT_EQ(std::string(w.linkNote), "菜单");
       }},
      {"empty space leaves every code empty", 180, 180,
       [](const HotRecord& w) {
         EXPECT_EQ(w.shape, 0);
         EXPECT_STREQ(w.device.szDevCode, "");
         EXPECT_STREQ(w.device.szYxCode, "");
         EXPECT_STREQ(w.analogCode, "");
         EXPECT_TRUE(w.statusCode.IsEmpty());
         EXPECT_TRUE(w.linkNote.IsEmpty());
         EXPECT_EQ(w.status, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case follows a device hit, so a leftover field shows.
    const HotRecord device = Hit(25, 25, HitKind::RightPress);
    EXPECT_FALSE(device.overText);
    // Shows that the earlier hit really filled the record; without that, the empty fields expected
    // next would prove nothing.
    ASSERT_STREQ(device.device.szDevCode, "DEV1");
    const HotRecord hit = Hit(c.x, c.y, HitKind::RightPress);
    EXPECT_FALSE(hit.overText);
    c.check(hit);
  }
}

TEST_F(HitTest, PressMovesAnObjectWithAScriptAndReleaseRestoresIt) {
  auto* box = Add(new CRectObj(FRECT{20, 20, 60, 60}), "按压");
  box->GetBrushStyle().m_color = kRed;
  box->GetBrushStyle().m_hollowFlag = 0;
  box->SetDispMode(1);
  // The length counts the newline: "x=1;\n" is five characters. It is set before the data.
  box->SetScriptLen(5);
  box->SetScriptData("x=1;\n");
  wnd_->GetGraphGUI()->ReDraw(1);
  // A copy of the place before the press, which the release has to restore exactly.
  const CFRect before = box->GetObjectRect();
  Hit(40, 40, HitKind::LeftPress);
  EXPECT_EQ(wnd_->GetPressedObject(), box);
  // The press shifts the object itself, so its rectangle differs for as long as the press lasts.
  EXPECT_NE(box->GetObjectRect().top, before.top);
  Hit(40, 40, HitKind::LeftRelease);
  EXPECT_EQ(wnd_->GetPressedObject(), nullptr);
  EXPECT_EQ(box->GetObjectRect().top, before.top);
  EXPECT_EQ(box->GetObjectRect().bottom, before.bottom);

  // A press without a release, then a click on empty space: released there.
  Hit(40, 40, HitKind::LeftPress);
  ASSERT_EQ(wnd_->GetPressedObject(), box);
  // A plain move is enough to end the press. (150, 150) lies outside the box, which spans 20 to
  // 60.
  Hit(150, 150, HitKind::Move);
  EXPECT_EQ(wnd_->GetPressedObject(), nullptr);
  EXPECT_EQ(box->GetObjectRect().top, before.top);
}

TEST_F(HitTest, ButtonsOfAGroupAreActivatedByName) {
  auto* a = Add(new CButtonObj(FRECT{10, 10, 40, 40}), "甲");
  auto* b = Add(new CButtonObj(FRECT{50, 10, 80, 40}), "乙");
  auto* c = Add(new CButtonObj(FRECT{90, 10, 120, 40}), "丙");
  // Two buttons share group 3 and the third is in group 0. The second starts active, so activating
  // the first must also switch it off.
  a->SetGroups(3);
  b->SetGroups(3);
  c->SetGroups(0);
  b->SetActiveSate(1);
  wnd_->ActivateButtonInGroup("甲", 3);
  EXPECT_EQ(a->GetActiveSate(), 1);
  EXPECT_EQ(b->GetActiveSate(), 0);
  // Bit 8 of the style follows the active state, so both are checked together.
  EXPECT_NE(a->GetStyle() & 8, 0u);
  EXPECT_EQ(b->GetStyle() & 8, 0u);
  wnd_->ActivateButtonInGroup("丙", 0);  // group 0 never changes
  EXPECT_EQ(c->GetActiveSate(), 0);
  // A null name matches no button, so the whole group is switched off and none takes over.
  wnd_->ActivateButtonInGroup(nullptr, 3);
  EXPECT_EQ(a->GetActiveSate(), 0);
}

TEST_F(HitTest, StatusObjectTakesItsDeviceFromTheRealTimeTable) {
  RuntimeRoot rdb;
  ASSERT_TRUE(rdb.Ok()) << rdb.Error();
  // Only there to put DEV9 into the record before each status hit, so that a device left over from
  // it would show.
  Add(Device(CFRect(10, 10, 40, 40), "DEV9", "YX9", 5), "设备");
  auto* withDevice = Add(new CStatusObj(CFRect(60, 60, 90, 90)), "有设备");
  withDevice->SetStatusBaseAttr("digital", "Value", "YX0003");
  auto* withoutDevice = Add(new CStatusObj(CFRect(110, 60, 140, 90)), "无设备");
  // Three outcomes are covered: YX0003 has a device, YX0009 gives none, and YXNONE has no record.
  // The last two must look the same, with an empty device code.
  withoutDevice->SetStatusBaseAttr("digital", "Value", "YX0009");
  auto* unknown = Add(new CStatusObj(CFRect(10, 110, 40, 140)), "无记录");
  unknown->SetStatusBaseAttr("digital", "Value", "YXNONE");
  struct Case {
    double x, y;
    const char* device;
  } cases[] = {{75, 75, "DEV0002"}, {125, 75, ""}, {25, 125, ""}};
  for (const Case& c : cases) {
    // Stops the test if the record did not hold DEV9 first, since an empty result would then say
    // nothing about leftovers.
    ASSERT_STREQ(Hit(25, 25, HitKind::RightPress).device.szDevCode, "DEV9");
    const HotRecord hit = Hit(c.x, c.y, HitKind::RightPress);
    EXPECT_EQ(hit.shape, SHAPE_STATUS);
    EXPECT_STREQ(hit.device.szDevCode, c.device) << c.x;
  }
}

// A move over a status symbol asks the database nothing: the symbol's device is read for a click.
TEST_F(HitTest, AMoveOverAStatusSymbolReadsNoDevice) {
  RuntimeRoot rdb;
  ASSERT_TRUE(rdb.Ok()) << rdb.Error();
  auto* status = Add(new CStatusObj(CFRect(60, 60, 90, 90)), "有设备");
  status->SetStatusBaseAttr("digital", "Value", "YX0003");
  // A move comes first and another straight after a press. The second shows that a device read for
  // the press does not linger in the record of the move.
  for (HitKind kind : {HitKind::Move, HitKind::LeftPress, HitKind::Move, HitKind::LeftRelease, HitKind::RightPress,
                       HitKind::DoubleClick}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const HotRecord hit = Hit(75, 75, kind);
    EXPECT_EQ(hit.shape, SHAPE_STATUS);
    // The point code is held by the symbol, so a move has it too; only the device needs the
    // database.
    EXPECT_STREQ(hit.PointCode(), "YX0003");
    EXPECT_STREQ(hit.DeviceCode(), kind == HitKind::Move ? "" : "DEV0002");
  }
}

TEST_F(HitTest, ButtonTakesTheMouseAndShowsItsTip) {
  CMainFrame frame;
  // The tip window has to exist before the moves below, since the frame shows the button's text in
  // it.
  ASSERT_TRUE(frame.GetInfoTip().Create(&host_));
  // The frame hosts the window's mouse while the test runs; then the test's host again.
  SetDisplayHost(&frame);
  // Declared after the frame and so destroyed before it: the test's host is back in place before
  // the frame is gone, also when an assertion ends the test early.
  struct Restore {
    CDisplayHost& host;
    ~Restore() { SetDisplayHost(&host); }
  } restore{Host()};
  auto* button = Add(new CButtonObj(FRECT{10, 10, 60, 40}), "按钮");
  // The text has to be in place before the second move, which is the one that shows it.
  std::strcpy(button->GetToolTip(), "合闸");
  auto* other = Add(new CButtonObj(FRECT{100, 10, 150, 40}), "另一个");
  Hit(35, 25, HitKind::Move);  // becomes the mouse-in button
  // The first move only makes the button the hover button; the tip waits for the next move over
  // the same one.
  EXPECT_EQ(wnd_->GetHoverButton(), button);
  EXPECT_EQ(button->IsObjectMouseIn(), 1);
  Hit(36, 25, HitKind::Move);  // over it again: its tip
  EXPECT_EQ(std::string(frame.GetInfoTip().GetText()), "合闸");
  Hit(125, 25, HitKind::Move);  // another button takes over
  EXPECT_EQ(wnd_->GetHoverButton(), other);
  // Only one button is the hover button at a time, so the old one has to lose its mouse-in state
  // when the other takes over.
  EXPECT_EQ(button->IsObjectMouseIn(), 0);
  // Leaving the window gives no further move to clear the hover, so this message has to drop both
  // the button and the tip.
  wnd_->SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(wnd_->GetHoverButton(), nullptr);
  EXPECT_FALSE(frame.GetInfoTip().IsShowing());
  // The tip window is destroyed while the frame that holds it still exists.
  frame.GetInfoTip().DestroyWindow();
}

}  // namespace
