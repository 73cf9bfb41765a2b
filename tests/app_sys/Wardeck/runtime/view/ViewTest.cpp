// The view as a class: the initial displays of a screen, the display window list and its slots,
// the plug-in registry and the keyboard.
#include <cstring>

#include "ViewFixture.h"
#include "compat/wnd/input_driver.h"
#include "graph/VGPlugInCore.h"

namespace {

using Names = std::vector<std::string>;

class PerMonitorView : public ViewTest {};

std::vector<std::string> Titles(CWardeckView* view) {
  std::vector<std::string> titles;
  for (int i = 0; i < view->GetDisplayWndCount(); ++i) titles.push_back(view->GetDisplayWnd(i)->GetDisplayName());
  return titles;
}

TEST_F(PerMonitorView, InitialDisplaysByRoleAndScreen) {
  for (const char* name : {"R1", "D1", "D2", "E1"}) WriteDisplay(std::string(name) + ".SVM", At(0, 135, 600, 985));
  WriteDisplay("R1B.SVM", At(700, 135, 1180, 985));
  WriteIni(
      "[全局定义]\n显示等待窗口=1\n"
      "[调度员_屏1_初始画面]\n画面个数=2\n画面1=R1\n画面2=R1B,\n"
      "[默认角色_屏1_初始画面]\n画面个数=1\n画面1=D1\n"
      "[默认角色_屏2_初始画面]\n画面个数=1\n画面1=D2\n"
      "[_屏1_初始画面]\n画面个数=1\n画面1=E1\n");
  services_.waitWindow = 1;
  struct Case {
    const char* role;
    int screen;
    Names open;
    const char* recorded;
  } cases[] = {
      {"调度员", 0, {"R1", "R1B"}, "R1"},  // R1 is the wider of the two
      {"调度员", 1, {"D2"}, "D2"},         // the role names nothing for screen 2
      {"其他", 0, {"D1"}, "D1"},
      {"", 0, {"E1"}, "E1"},
      {"", 1, {}, nullptr},  // an empty role gets no default
  };
  for (const Case& c : cases) {
    services_.role = c.role;
    services_.nextScreen = c.screen;
    services_.splash.clear();
    CWardeckView* view = MakeView();
    EXPECT_EQ(view->GetScreen(), c.screen);
    EXPECT_EQ(Titles(view), c.open) << c.role << " " << c.screen;
    if (c.recorded != nullptr) {
      ASSERT_EQ(view->GetHistoryCount(), 1);
      EXPECT_EQ(view->GetHistoryEntry(0), (std::vector<CString>{Resolved(std::string(c.recorded) + ".SVM").c_str()}));
      EXPECT_EQ(services_.splash.back(), "<closed>");
      EXPECT_EQ(services_.splash.size(), c.open.size() + 1);
    } else {
      EXPECT_EQ(view->GetHistoryCount(), 0);
      EXPECT_EQ(view->GetHistoryIndex(), -1);
    }
    CloseViews();
  }
}

TEST_F(PerMonitorView, InitialUpdateReadsColoursAndGroupCode) {
  WriteIni("[全局定义]\n画面背景色=1,2,300\n选中文字变色=0\n文字选中色=bad\n[画面变量定义]\n%Group%=BAK\n");
  CWardeckView* view = MakeView();
  EXPECT_EQ(view->GetBackgroundColor(), RGB(1, 2, 300 & 0xFF));
  EXPECT_EQ(view->IsSelTextColor(), 0);
  EXPECT_EQ(view->GetSelTextColor(), RGB(107, 32, 49));
  EXPECT_EQ(std::string(view->GetGroupCode()), "BAK");
}

TEST_F(PerMonitorView, SlotsRunOutAt126WindowsAndComeBack) {
  CWardeckView* first = MakeView(false);
  CWardeckView* second = MakeView(false);
  std::vector<CGWnd*> made;
  for (int i = 0; i < 126; ++i) {
    CGWnd* wnd = (i % 2 ? second : first)->CreateDisplayWnd();
    ASSERT_NE(wnd, nullptr) << i;
    EXPECT_GE(wnd->GetWndId(), 4002);
    EXPECT_LE(wnd->GetWndId(), 4127);
    made.push_back(wnd);
  }
  EXPECT_EQ(first->CreateDisplayWnd(), nullptr);
  EXPECT_EQ(second->CreateDisplayWnd(), nullptr);
  const int freed = made[5]->GetWndId();
  second->RemoveDisplayWnd(made[5]);
  first->RemoveDisplayWnd(made[7]);  // not first's: left alone
  EXPECT_EQ(second->GetDisplayWndCount(), 62);
  CGWnd* again = first->CreateDisplayWnd();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetWndId(), freed);
}

TEST_F(PerMonitorView, FindDisplayWndNewestFirstInAnyCase) {
  WriteDisplay("OCC\\A.SVM", At(0, 135, 100, 200));
  CWardeckView* view = MakeView(false);
  CRect left(0, 135, 100, 200), right(200, 135, 300, 200);
  ASSERT_EQ(view->OpenDisplay("OCC\\A", 1, 0, &left, nullptr, nullptr), 1);
  ASSERT_EQ(view->OpenDisplay("OCC\\A", 1, 0, &right, nullptr, nullptr), 1);
  ASSERT_EQ(view->GetDisplayWndCount(), 2);
  CGWnd* newer = view->GetDisplayWnd(1);
  std::string lower = gbk::ToLower(Resolved("OCC\\A.SVM"));
  EXPECT_EQ(view->FindDisplayWnd(lower.c_str(), 0), newer);
  EXPECT_EQ(view->FindDisplayWnd("a", 1), newer);
  EXPECT_EQ(view->FindDisplayWnd("OCC\\A", 1), nullptr);
  EXPECT_EQ(view->FindDisplayWnd(nullptr, 0), nullptr);
}

// A plug-in core that records what the view tells it.
class RecordingPlugIn : public CVGPlugInCore {
 public:
  int CreatePlugWnd(CWnd* parent, CRect position, UINT id, int, char*) override {
    return Create(nullptr, nullptr, WS_CHILD, position, parent, id);
  }
  void MovePlugWnd(CRect) override {}
  void DrawPlug(CDC*, CRect) override {}
  int EditPage(char*, int*) override { return 0; }
  char* GetExData() override { return nullptr; }
  void HostNotify(int code, const char* text) override {
    heard.push_back(std::to_string(code) + ":" + (text != nullptr ? text : "<null>"));
  }
  std::vector<std::string> heard;
};

TEST_F(PerMonitorView, PlugInRegistry) {
  CWardeckView* view = MakeView(false);
  CGWnd* owners[2];
  for (CGWnd*& owner : owners) {
    owner = view->CreateDisplayWnd();
    ASSERT_TRUE(owner->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), view, owner->GetWndId()));
  }
  RecordingPlugIn withWindow, withoutWindow, ofDeadOwner;
  ASSERT_TRUE(withWindow.CreatePlugWnd(owners[0], CRect(0, 0, 5, 5), 11111, 0, nullptr));

  // 38 ASCII bytes and a double-byte character: byte 39 would split it, so the name stops before it.
  const std::string longName = std::string(38, 'n') + "插件尾";
  view->RegisterPlugIn(owners[0], &withWindow, "告警");
  view->RegisterPlugIn(owners[0], &withoutWindow, "old");
  view->RegisterPlugIn(owners[0], &withoutWindow, longName.c_str());  // replaces
  view->RegisterPlugIn(owners[1], &ofDeadOwner, "告警");
  ASSERT_EQ(view->GetPlugInCount(), 3);
  STRUCT_PLUGINREG entry{};
  ASSERT_TRUE(view->LookupPlugIn(&withoutWindow, entry));
  EXPECT_EQ(std::string(entry.name), std::string(38, 'n'));
  EXPECT_EQ(entry.hOwner, owners[0]->GetSafeHwnd());

  owners[1]->DestroyWindow();  // the view deletes it; its entry is dead
  compat::PumpPendingMessages();
  view->SetGroupCode("BAK");   // code 1 with the new code, only to plug-ins with a window
  view->SetPlugInParam("告警", 7, "p", 0);
  view->SetPlugInParam(longName.substr(0, 38).c_str(), 8, nullptr, 0);  // no window needed
  view->SetPlugInParam("NNN", 9, "x", 0);  // names compare with case
  EXPECT_EQ(withWindow.heard, (Names{"1:BAK", "7:p"}));
  EXPECT_EQ(withoutWindow.heard, (Names{"8:<null>"}));
  EXPECT_TRUE(ofDeadOwner.heard.empty());
  EXPECT_EQ(view->GetPlugInCount(), 2);

  view->UnregisterPlugIns(owners[0]);
  EXPECT_EQ(view->GetPlugInCount(), 0);
  view->NotifyPlugIns(2, nullptr);
  EXPECT_EQ(withWindow.heard.size(), 2u);
  withWindow.DestroyWindow();
}

TEST_F(PerMonitorView, DataSourceKeysNeedABaseDisplay) {
  WriteDisplay("A.SVM", At(0, 135, 1180, 985));
  CWardeckView* view = MakeView(false);
  auto keyMsg = [&](WPARAM key) {
    MSG msg{};
    msg.hwnd = view->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return view->PreTranslateMessage(&msg);
  };
  EXPECT_FALSE(keyMsg(VK_INSERT));
  ASSERT_EQ(view->OpenDisplay("A", 1, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(keyMsg(VK_INSERT));
  EXPECT_TRUE(keyMsg(VK_DELETE));
  EXPECT_FALSE(keyMsg(VK_F5));
  view->SetFocus();
  compat::input::KeyDown(VK_CONTROL);
  compat::PumpPendingMessages();
  EXPECT_TRUE(keyMsg(VK_F5));
  compat::input::KeyUp(VK_CONTROL);
  compat::PumpPendingMessages();
  compat::input::Reset();
}

// A display opened through the view sets the library's zoom step from the settings; with the
// shipped 缩放倍率 (0.1) "图形放大" still enlarges and "图形缩小" still shrinks, by 1.1 a step.
TEST_F(PerMonitorView, TheShippedZoomStepZoomsTheWayTheCommandsSay) {
  WriteDisplay("ZOOM.SVM", At(0, 135, 1180, 985));
  CWardeckView* view = MakeView(false);
  ASSERT_EQ(view->OpenDisplay("ZOOM", 1, 0, nullptr, nullptr, nullptr), 1);
  CGWnd* base = view->GetBaseWnd();
  ASSERT_NE(base, nullptr);
  auto width = [&] { return base->GetGraphGUI()->GetMapExtent().Width(); };
  const double before = width();
  base->OnViewCommand(32787);  // "图形放大"
  EXPECT_NEAR(width(), before / 1.1, before * 1e-6);
  base->OnViewCommand(32788);  // "图形缩小"
  base->OnViewCommand(32788);
  EXPECT_NEAR(width(), before * 1.1, before * 1e-6);
}

// The display view commands chosen from the view's own menus (the general menu goes to the frame,
// and from there to the view) act on its base display window: zoom, pan mode and the update rule.
TEST_F(PerMonitorView, DisplayViewCommandsFromTheViewsMenusActOnItsBaseWindow) {
  WriteDisplay("VIEWCMD.SVM", At(0, 135, 1180, 985));
  CWardeckView* view = MakeView(false);
  // Without a base window the command finds nobody and does nothing.
  view->SendMessage(WM_COMMAND, 32786, 0);
  ASSERT_EQ(view->OpenDisplay("VIEWCMD", 1, 0, nullptr, nullptr, nullptr), 1);
  CGWnd* base = view->GetBaseWnd();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetMouseMode(), 0);
  const double before = base->GetGraphGUI()->GetMapExtent().Width();
  view->SendMessage(WM_COMMAND, 32787, 0);  // "图形放大"
  EXPECT_NEAR(base->GetGraphGUI()->GetMapExtent().Width(), before / 1.1, before * 1e-6);
  view->SendMessage(WM_COMMAND, 32786, 0);  // "图形漫游"
  EXPECT_EQ(base->GetMouseMode(), 4);
  CCmdUI state;
  state.m_nID = 32786;
  EXPECT_TRUE(view->OnCmdMsg(32786, CN_UPDATE_COMMAND_UI, &state, nullptr));
  EXPECT_EQ(state.m_nCheck, 1);
  // A command outside the range is not handed on.
  EXPECT_FALSE(view->OnCmdMsg(32799, CN_COMMAND, nullptr, nullptr));
}

TEST_F(PerMonitorView, ArrowsPanOnlyAMovableBaseAndSingleKeysAlwaysOpen) {
  DisplaySpec fixed = At(0, 135, 1180, 985);
  fixed.movable = 0;
  WriteDisplay("MOVE.SVM", At(0, 135, 1180, 985));
  WriteDisplay("FIXED.SVM", fixed);
  CWardeckView* view = MakeView(false);
  services_.hotKeys['K'] = "FIXED";
  auto centre = [&] { return view->GetBaseGraphGUI()->GetMapExtent().CenterPoint(); };

  struct Case {
    const char* display;
    int step;
    UINT key;
    double dx, dy;  // the content moves the key's way: the visible world the other way
  } cases[] = {
      {"MOVE", 20, VK_LEFT, 1, 0}, {"MOVE", 20, VK_RIGHT, -1, 0}, {"MOVE", 20, VK_UP, 0, 1},
      {"MOVE", 20, VK_DOWN, 0, -1}, {"MOVE", 0, VK_LEFT, 0, 0},   {"MOVE", 20, VK_HOME, 0, 0},
      {"FIXED", 20, VK_LEFT, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(view->OpenDisplay(c.display, 1, 1, nullptr, nullptr, nullptr), 1);
    services_.moveStep = c.step;
    CFPoint before = centre();
    double scale = view->GetBaseGraphGUI()->GetMapExtent().Width() / 1180.0;  // world units per pixel
    view->SendMessage(WM_KEYDOWN, c.key, 0);
    CFPoint after = centre();
    EXPECT_NEAR(after.x - before.x, c.dx * c.step * scale, 1e-6) << c.display << " " << c.key;
    EXPECT_NEAR(std::abs(after.y - before.y), std::abs(c.dy) * c.step * scale, 1e-6) << c.display << " " << c.key;
  }
  // A bound key opens its display even on a display that does not move.
  ASSERT_EQ(std::string(view->GetBaseWnd()->GetDisplayName()), "FIXED");
  CGWnd* old = view->GetBaseWnd();
  view->SendMessage(WM_KEYDOWN, 'K', 0);
  compat::PumpPendingMessages();
  EXPECT_NE(view->GetBaseWnd(), old);
  EXPECT_EQ(std::string(view->GetBaseWnd()->GetDisplayName()), "FIXED");
}

}  // namespace
