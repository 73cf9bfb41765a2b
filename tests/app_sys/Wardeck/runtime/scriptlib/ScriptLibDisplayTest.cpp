// Display scripts acting on display windows of a view: registration, the argument conventions,
// what objects and layers show, opening and closing displays, pause and waits, and scripts of
// the runner's worker racing the user-interface thread.
#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "GWndTestPeer.h"
#include "compat/wnd/window_class.h"
#include "graph/ButtonObj.h"
#include "graph/PointObj.h"
#include "graph/PolyLine.h"
#include "graph/TextObj.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptRunner.h"
#include "WaitBound.h"

extern "C" {
#include <lauxlib.h>
}

using namespace display_test;

namespace {

TEST(ScriptLibRegistration, GlobalsAndGraphShareEachFunctionAndDacIsThere) {
  CScriptRunner runner;
  runner.WithState([](lua_State* L) {
    int count = 0;
    lua_getglobal(L, "graph");
    ASSERT_TRUE(lua_istable(L, -1));
    for (const luaL_Reg* entry = wardeck::script::DisplayFunctions(); entry->name != nullptr; ++entry, ++count) {
      SCOPED_TRACE(entry->name);
      lua_getglobal(L, entry->name);
      lua_getfield(L, -2, entry->name);
      EXPECT_TRUE(lua_iscfunction(L, -1));
      EXPECT_TRUE(lua_rawequal(L, -1, -2));
      lua_pop(L, 2);
    }
    lua_pop(L, 1);
    EXPECT_EQ(wardeck::script::kDisplayFunctionCount, count);
  });
  const char* checks[] = {
      "assert(getmetacolor == getrealsetcolor and setmetacolor == setrealsetcolor)",
      "assert(getmetacolor ~= setmetacolor and graph.yk == yk and require('graph') == graph)",
      "assert(type(dac.getdval) == 'function' and type(dac.getaval) == 'function')",
      "assert(not pcall(dac.setresult, 5))",
      "dac.setresult(7.9, 'x')",
  };
  for (const char* text : checks) {
    SCOPED_TRACE(text);
    EXPECT_EQ(0, runner.RunScript(text, nullptr, FALSE));
  }
  // The failed call left the result as the good one set it.
  int result = -1;
  runner.WithState([&](lua_State* L) { result = wardeck::script::GetScriptResult(L); });
  EXPECT_EQ(7, result);
}

class ScriptLibDisplayTest : public DisplayTest {
 protected:
  // Display "A": r1 red, r2 blue on the base layer, g1 green on layer "乙"; then a symbol p1 and
  // p2, a text t1, a button b1 and a polyline pl added to the open window.
  CGWnd* OpenA() {
    DisplaySpec spec;
    spec.boxes = {{10, 150, 50, 190, kRed, "r1"},
                  {60, 150, 100, 190, kBlue, "r2"},
                  {110, 150, 150, 190, RGB(0, 255, 0), "g1", "乙"}};
    Display("A.SVM", spec);
    if (view_->OpenDisplay("A.SVM", 0, 0, nullptr, nullptr, nullptr) != 1) return nullptr;
    CGWnd* wnd = Find("A");
    if (wnd == nullptr) return nullptr;
    CVGGraph* graph = wnd->GetGraph();
    graph->SetWorkLayer("底图");
    Add(graph, new CPointObj(CFRect(FRECT{10, 10, 20, 20})), "p1");
    Add(graph, new CPointObj(CFRect(FRECT{30, 10, 40, 20})), "p2");
    auto* text = new CTextObj(CFRect(FRECT{50, 10, 90, 30}));
    text->SetText("old");
    Add(graph, text, "t1");
    Add(graph, new CButtonObj(FRECT{100, 10, 120, 30}), "b1");
    Add(graph, new CPolyLine(CFRect(FRECT{130, 10, 160, 40})), "pl");
    return wnd;
  }
  // The newest window of the view showing that display, or null.
  CGWnd* Find(const char* display) {
    for (int i = view_->GetDisplayWndCount() - 1; i >= 0; --i) {
      if (std::string(view_->GetDisplayWnd(i)->GetDisplayName()) == display) return view_->GetDisplayWnd(i);
    }
    return nullptr;
  }
  static void Add(CVGGraph* graph, CBaseObj* obj, const char* name) {
    obj->SetObjectName(name);
    ASSERT_EQ(1, graph->AddAObject(obj));
  }
  int Run(CGWnd* wnd, const std::string& text, BOOL queued = FALSE) {
    return view_->GetScriptRunner().RunScript(text.c_str(), wnd, queued);
  }
  CBaseObj* Obj(CGWnd* wnd, const char* name) { return wnd->GetGraph()->GetObjectbyname(name); }
};

TEST_F(ScriptLibDisplayTest, ArgumentConventionsOverTheFunctions) {
  CGWnd* wnd = OpenA();
  ASSERT_NE(nullptr, wnd);
  ASSERT_STREQ("A", wnd->GetDisplayName());
  struct Case {
    Case(const char* r, const char* s, std::function<void()> c = nullptr) : running(r), script(s), check(std::move(c)) {}
    const char* running;  // the running-script object, "" for none
    const char* script;   // checks itself with assert
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"r1", "setmetacolor(9, 8, 7, 1) local f, r, g, b = getmetacolor() assert(f == 1 and r == 9 and g == 8 and b == 7)"},
      {"r1", "setmetacolor('r2', 1, 2, 3, 1) local f, r, g, b = getmetacolor('r2') assert(f == 1 and b == 3)"},
      {"r1", "setrealsetcolor(300, 0, 0, 1) local f, r = getrealsetcolor() assert(r == 44)"},  // cut to 8 bits
      {"r1", "local f, r = getmetacolor() setmetacolor(100, 100, 100) assert(select(2, getmetacolor()) == r)"},
      {"", "assert(select('#', getmetacolor()) == 0) assert(select('#', getobjvisible('nosuch')) == 0)"},
      {"", "assert(select('#', getmetacolor('B.r1')) == 0)"},  // no open display B
      {"r1", "assert(select('#', setmetacolor('r2', 1, 2, 3, 1)) == 0)"},
      {"", "assert(select('#', getsymbolstatus()) == 0) assert(select('#', getsymbolstatus('r1')) == 0)"},
      {"p1", "setsymbolstatus(2) assert(getsymbolstatus('p1') == 2)"},
      {"p1", "setsymbolstatus(3, 1) assert(getsymbolstatus('p1') == 3)"},
      {"p1", "setsymbolstatus('p2', 4, 0) assert(getsymbolstatus('p2') == 4 and getsymbolstatus('p1') == 3)"},
      {"r1", "setobjvisible('r2', 0) assert(getobjvisible('r2') == 0) setobjvisible('r2', 1) assert(getobjvisible('r2') == 1)"},
      {"t1", "setobjtext('new')", [&] { EXPECT_STREQ("new", static_cast<CTextObj*>(Obj(wnd, "t1"))->GetText()); }},
      {"", "setobjtext('t1', '', 20)",
       [&] {
         auto* text = static_cast<CTextObj*>(Obj(wnd, "t1"));
         EXPECT_STREQ("new", text->GetText());
         EXPECT_EQ(20, text->GetLogFont().lfHeight);
       }},
      {"", "setobjtext('t1', 'A.t1')", [&] { EXPECT_STREQ("A.t1", static_cast<CTextObj*>(Obj(wnd, "t1"))->GetText()); }},
      {"", "setobjtext('r1', 'no text object')"},
      {"", "enableobj('A.all', 0)",
       [&] { EXPECT_EQ(0u, Obj(wnd, "b1")->GetStyle() & CBaseObj::kStyleEnabled); }},
      {"", "enableobj('A.ALL', 1)",
       [&] { EXPECT_NE(0u, Obj(wnd, "b1")->GetStyle() & CBaseObj::kStyleEnabled); }},
      {"", "enableobj('r2', 0)", [&] { EXPECT_EQ(0u, Obj(wnd, "r2")->GetStyle() & CBaseObj::kStyleEnabled); }},
      {"", "moveobjto('r2', 60, 150) moveobj('r2', 2.6, -2.4)",
       [&] {
         CFRect rect = Obj(wnd, "r2")->GetObjectRect();
         // moveobjto places the centre: (80, 170) to (60, 150), then 3 right and 2 down.
         EXPECT_DOUBLE_EQ(43, rect.left);
         EXPECT_DOUBLE_EQ(128, std::min(rect.top, rect.bottom));
       }},
      {"", "moveobjto('r2', 60, 150)"},
      {"", "changeobjangle('pl', 45) changeobjangle('p1', 45)",
       [&] {
         EXPECT_EQ(0, Obj(wnd, "pl")->GetRotateAngle());
         EXPECT_EQ(45, Obj(wnd, "p1")->GetRotateAngle());
       }},
      {"", "assert(getgwndvisible('A') == 1) assert(select('#', getgwndvisible('A', 1)) == 0)"},
      {"", "assert(select('#', getgwndvisible('nosuch')) == 0) assert(select('#', getgwndvisible()) == 0)"},
      {"", "assert(getlayervisible(2) == 1) assert(getlayervisible('A', 2) == 1) assert(getlayervisible(9) == 0)"},
      {"", "setgroupcode('G7') assert(getgroupcode() == 'G7')"},
      {"", "assert(select('#', getdifftime()) == 0) assert(getdifftime(getcurtime() + 100) == 1)"},
      {"", "assert(getdifftime(getcurtime() - 70000) == 0) assert(getdifftime(getcurtime() - 200, 100) == 0)"},
      {"", "local d = getdifftime(getcurtime() - 10, 100) assert(d >= 85 and d <= 90)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CGWndTestPeer::ScriptObject(*wnd) = *c.running != '\0' ? Obj(wnd, c.running) : nullptr;
    EXPECT_EQ(0, Run(wnd, c.script));
    if (c.check) c.check();
  }
  CGWndTestPeer::ScriptObject(*wnd) = nullptr;
}

TEST_F(ScriptLibDisplayTest, ObjectsAndLayersChangeOnScreen) {
  CGWnd* wnd = OpenA();
  ASSERT_NE(nullptr, wnd);
  compat::PixelSurface shot = Shot(wnd);
  ASSERT_EQ(kRed, ColourAt(shot, 30, 30));
  ASSERT_EQ(kBlue, ColourAt(shot, 80, 30));
  ASSERT_EQ(RGB(0, 255, 0), ColourAt(shot, 130, 30));

  EXPECT_EQ(0, Run(wnd, "setobjcolor('r1', 0, 0, 255, 1)"));
  EXPECT_EQ(kBlue, ColourAt(Shot(wnd), 30, 30));
  EXPECT_EQ(0, Run(wnd, "moveobj('r2', 0, -100)"));  // world y up: 100 pixels down
  shot = Shot(wnd);
  EXPECT_NE(kBlue, ColourAt(shot, 80, 30));
  EXPECT_EQ(kBlue, ColourAt(shot, 80, 130));
  EXPECT_EQ(0, Run(wnd, "setobjvisible('r1', 0)"));
  EXPECT_NE(kBlue, ColourAt(Shot(wnd), 30, 30));
  EXPECT_EQ(0, Run(wnd, "setlayervisible(2, 0)"));
  EXPECT_NE(RGB(0, 255, 0), ColourAt(Shot(wnd), 130, 30));
  EXPECT_EQ(0, Run(wnd, "setlayervisible('A', 2, 1)"));
  EXPECT_EQ(RGB(0, 255, 0), ColourAt(Shot(wnd), 130, 30));

  // Visibility notifies (and so redraws) only on a change.
  Shot(wnd);
  RECT dirty{};
  EXPECT_EQ(0, Run(wnd, "setobjvisible('r1', 0)"));
  EXPECT_FALSE(::GetUpdateRect(wnd->GetSafeHwnd(), &dirty, FALSE));
  EXPECT_EQ(0, Run(wnd, "setobjvisible('r1', 1)"));
  EXPECT_TRUE(::GetUpdateRect(wnd->GetSafeHwnd(), &dirty, FALSE));
}

TEST_F(ScriptLibDisplayTest, OpenwndFormsReuseOrNot) {
  DisplaySpec other;
  other.boxes = {{0, 0, 20, 20, kRed, "x"}};
  other.client = CRect(400, 300, 500, 400);  // beside A: opening it closes nothing else
  Display("B.SVM", other);
  CGWnd* wnd = OpenA();
  ASSERT_NE(nullptr, wnd);
  enum BWindow { None, Same, New };
  struct Case {
    const char* script;
    BWindow b;  // B's window afterwards, against the one before
  };
  const Case cases[] = {
      {"openwnd('B')", New},
      {"openwnd('B', 0)", Same},  // reuses the open B
      {"openwnd('B', 0, 7)", Same},
      {"openwnd('B', 1)", New},
      {"openwnd('B', 400, 300, 500, 400)", New},
      {"closewnd('B')", None},
      {"openwnd()", None},
      {"openwnd('nosuch')", None},
      {"setgwndvisible('B', true)", New},
      {"setgwndvisible('B', 0)", New},  // Lua's truth: 0 is true
      {"setgwndvisible('B', nil)", None},
      {"setgwndvisible('B')", None},  // exactly two arguments: nothing happens
      {"setgwndvisible('B', true)", New},
      {"setgwndvisible('B', false)", None},
      {"openwnds('B')", New},
      {"closewnd('B', 9)", Same},  // no view on screen 9: nothing closes
      {"graphprenext(7)", Same},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CGWnd* before = Find("B");
    EXPECT_EQ(0, Run(wnd, c.script));
    compat::PumpPendingMessages();
    CGWnd* after = Find("B");
    EXPECT_TRUE(g_LiveWndMap.IsLive(wnd));
    switch (c.b) {
      case None: EXPECT_EQ(nullptr, after); break;
      case Same: EXPECT_EQ(before, after); EXPECT_NE(nullptr, after); break;
      case New: EXPECT_NE(nullptr, after); EXPECT_NE(before, after); break;
    }
  }
}

// A display in a subfolder with the title of one directly under the graph folder: hiding one by
// its name closes that one only.
TEST_F(ScriptLibDisplayTest, SetgwndvisibleClosesTheDisplayOfTheNameGiven) {
  DisplaySpec top;
  top.boxes = {{0, 0, 20, 20, kRed, "x"}};
  top.client = CRect(400, 300, 500, 400);
  Display("B.SVM", top);
  DisplaySpec sub = top;
  sub.client = CRect(520, 300, 620, 400);
  std::filesystem::create_directories(root_.Join("graph/SUB"));
  Display("SUB/B.SVM", sub);
  CGWnd* wnd = OpenA();
  ASSERT_NE(nullptr, wnd);
  auto shown = [this](const char* name) {
    char path[260] = {};
    return view_->ResolveDisplayPath(name, path) && view_->FindDisplayWnd(path, 0) != nullptr;
  };
  struct Case {
    const char* script;
    bool topShown, subShown;
  };
  const Case cases[] = {
      {"setgwndvisible('SUB\\\\B', false)", true, false},
      {"setgwndvisible('SUB\\\\B', true)", true, true},
      {"setgwndvisible('B', false)", false, true},
  };
  ASSERT_EQ(1, view_->OpenDisplay("B.SVM", 0, 0, nullptr, nullptr, nullptr));
  ASSERT_EQ(1, view_->OpenDisplay("SUB\\B.SVM", 0, 0, nullptr, nullptr, nullptr));
  ASSERT_TRUE(shown("B") && shown("SUB\\B"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(0, Run(wnd, c.script));
    compat::PumpPendingMessages();
    EXPECT_EQ(c.topShown, shown("B"));
    EXPECT_EQ(c.subShown, shown("SUB\\B"));
  }
}

// Records what reaches it.
std::vector<UINT> g_recorded;
LRESULT CALLBACK RecordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONUP)) g_recorded.push_back(message);
  return ::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ScriptLibDisplayTest, PauseDropsMouseButtonsAndDispatchesTheRest) {
  CGWnd* wnd = OpenA();
  ASSERT_NE(nullptr, wnd);
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordProc;
  wc.lpszClassName = "ScriptLibRecorder";
  ::RegisterClass(&wc);
  HWND recorder = ::CreateWindowEx(0, "ScriptLibRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, recorder);
  g_recorded.clear();
  ::PostMessage(recorder, WM_LBUTTONDOWN, 0, 0);
  ::PostMessage(recorder, WM_USER + 7, 0, 0);
  ::PostMessage(recorder, WM_RBUTTONUP, 0, 0);
  ::PostMessage(recorder, WM_USER + 8, 0, 0);
  EXPECT_EQ(0, Run(wnd, "pause(250)"));
  EXPECT_EQ((std::vector<UINT>{WM_USER + 7, WM_USER + 8}), g_recorded);
  EXPECT_FALSE(wardeck::script::IsScriptPaused());
  MSG left{};
  EXPECT_FALSE(::PeekMessage(&left, recorder, 0, 0, PM_NOREMOVE));
  ::DestroyWindow(recorder);

  // sleep blocks the running thread; 0 does not.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, Run(wnd, "sleep(0) sleep(-5) sleep(40)"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST_F(ScriptLibDisplayTest, ASynchronousPauseOutlivesTheCloseAndNewsOfItsWindow) {
  // A value script pauses; meanwhile news arrive and the window is told to close. Nothing of that
  // runs under the script: the window is still there when the script ends and closes after it.
  CGWnd* wnd = OpenA();
  ASSERT_NE(nullptr, wnd);
  HWND hwnd = wnd->GetSafeHwnd();
  ::PostMessage(hwnd, WM_GWND_REALDATA_NEWS, 0, 0);
  ::PostMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, Run(wnd, "pause(250) setobjvisible('r1', 0) pause(250) assert(getobjvisible('r1') == 0)"));
  EXPECT_TRUE(g_LiveWndMap.IsLive(wnd));
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return !::IsWindow(hwnd); }, kPatientWaitMs));
  EXPECT_EQ(0, view_->GetDisplayWndCount());
}

TEST_F(ScriptLibDisplayTest, QueuedScriptsRaceClosingWindowsAndEndInBoundedTime) {
  DisplaySpec other;
  other.boxes = {{0, 0, 20, 20, kRed, "x"}};
  other.client = CRect(400, 300, 500, 400);
  Display("B.SVM", other);
  CGWnd* wnd = OpenA();
  ASSERT_NE(nullptr, wnd);
  CScriptRunner& runner = view_->GetScriptRunner();
  const char* loop =
      "for i = 1, 8 do setobjvisible('r1', i % 2) setobjcolor('B.x', i, 0, 0, 1) openwnd('B') closewnd('B') end";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0, Run(wnd, loop, TRUE));
    // Let the worker get going, then close windows and drop requests from this thread.
    ASSERT_TRUE(compat::PumpMessagesUntil([&] { return runner.PendingRequests() < 3; }, 20000));
    if (round == 1) view_->CloseDisplay("A");
    view_->CloseDisplay("B");
    runner.RemoveRequests();
    ASSERT_TRUE(compat::PumpMessagesUntil([&] { return runner.PendingRequests() == 0; }, 20000));
    if (round == 1) {
      EXPECT_FALSE(g_LiveWndMap.IsLive(wnd));
      wnd = OpenA();
      ASSERT_NE(nullptr, wnd);
    }
  }
  runner.RemoveRequests();
  compat::PumpPendingMessages();
}

TEST_F(ScriptLibDisplayTest, AHopOutlastingItsWaitIsWaitedForAndALateOneNeverRuns) {
  CGWnd* wnd = OpenA();
  ASSERT_NE(nullptr, wnd);
  // Work taken up within the wait but running past it (a box the operator answers late): the
  // calling thread stays until the work ends, as the work writes into the caller's frame.
  std::atomic<bool> callerBack{false};
  std::atomic<bool> callerBackDuringWork{true};
  bool called = false;
  compat::PumpPendingMessages();
  constexpr unsigned kWaitMs = 1000;
  const auto start = std::chrono::steady_clock::now();
  std::thread caller([&] {
    int written = 0;
    called = wardeck::script::OnWindowThread(wnd, [&] {
      // Runs on past the caller's wait, then a while longer to see whether it left.
      const auto until = start + std::chrono::milliseconds(kWaitMs + 400);
      while (!callerBack && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      callerBackDuringWork = callerBack.load();
      written = 7;
    }, kWaitMs);
    called = called && written == 7;
    callerBack = true;
  });
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return callerBack.load(); }, 20000));
  caller.join();
  EXPECT_TRUE(called);
  EXPECT_FALSE(callerBackDuringWork);

  // Work not taken up in time is given up and never runs later.
  bool ran = false;
  bool answered = true;
  std::thread late([&] { answered = wardeck::script::OnWindowThread(wnd, [&] { ran = true; }, 20); });
  late.join();
  compat::PumpPendingMessages();
  EXPECT_FALSE(answered);
  EXPECT_FALSE(ran);
}

}  // namespace
