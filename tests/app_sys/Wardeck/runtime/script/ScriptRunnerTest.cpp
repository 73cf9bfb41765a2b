// The per-view script runner: synchronous and queued runs, GWnd around runs, errors, removal,
// pausing, script files and their result, the sandbox, the run guard and cross-thread calls.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "ScriptTestSupport.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptRunner.h"

using namespace script_test;

namespace {

class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    Root();
    runner_.WithState([this](lua_State* L) {
      RegisterNotes(L, &notes_);
      RegisterGate(L, &gate_);
    });
  }
  ~RunnerTest() override { gate_.Open(); }

  int Global(const char* name) {
    int value = 0;
    runner_.WithState([&](lua_State* L) { value = GlobalInt(L, name); });
    return value;
  }
  // GWnd as the state holds it; "absent" stands for nil.
  const void* GWnd() {
    const void* value = nullptr;
    runner_.WithState([&](lua_State* L) {
      lua_getglobal(L, "GWnd");
      value = lua_isnil(L, -1) ? &kAbsent : lua_touserdata(L, -1);
      lua_pop(L, 1);
    });
    return value;
  }
  void SetGWnd(CGWnd* window) {
    runner_.WithState([&](lua_State* L) {
      lua_pushlightuserdata(L, window);
      lua_setglobal(L, "GWnd");
    });
  }
  bool Idle() { return runner_.PendingRequests() == 0; }

  static const char kAbsent;
  Notes notes_;
  Gate gate_;
  CScriptRunner runner_;
};

const char RunnerTest::kAbsent = 0;

TEST_F(RunnerTest, AsyncMarkerAnywhereQueuesAndOtherTextsRunNow) {
  struct Case {
    const char* text;
    BOOL queued;
  };
  const Case queuedCases[] = {
      {"--async\nnote(1)", FALSE},
      {"local a = 1\nnote(2) --async", FALSE},
      {"note(3) -- run me --async later", FALSE},
      {"note(4)", TRUE},
  };
  runner_.PauseThread(TRUE);
  int pending = 0;
  for (const Case& c : queuedCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(0, runner_.RunScript(c.text, FakeWindow(1), c.queued));
    EXPECT_EQ(++pending, runner_.PendingRequests());
  }
  EXPECT_TRUE(notes_.Get().empty());
  // Without the marker and the flag the text runs before RunScript returns.
  EXPECT_EQ(0, runner_.RunScript("note(9)", FakeWindow(1), FALSE));
  EXPECT_EQ(std::vector<int>{9}, notes_.Get());

  runner_.PauseThread(FALSE);
  ASSERT_TRUE(WaitFor([&] { return notes_.Get().size() == 5; }));
  EXPECT_EQ((std::vector<int>{9, 1, 2, 3, 4}), notes_.Get());
}

TEST_F(RunnerTest, GWndIsTheRunsWindowAndComesBackAfterwards) {
  // Absent before any run, and absent again after one.
  EXPECT_EQ(&kAbsent, GWnd());
  EXPECT_EQ(0, runner_.RunScript("seen = GWnd", FakeWindow(2), FALSE));
  EXPECT_EQ(&kAbsent, GWnd());

  SetGWnd(FakeWindow(1));
  EXPECT_EQ(0, runner_.RunScript("", FakeWindow(2), FALSE));
  EXPECT_EQ(0, runner_.RunScript(nullptr, FakeWindow(2), FALSE));
  EXPECT_EQ(FakeWindow(1), GWnd());

  runner_.WithState([](lua_State* L) { lua_register(L, "current_is_two", [](lua_State* S) {
                        lua_pushboolean(S, wardeck::script::CurrentWindow(S) == FakeWindow(2));
                        return 1;
                      }); });
  EXPECT_EQ(0, runner_.RunScript("assert(current_is_two())", FakeWindow(2), FALSE));
  EXPECT_EQ(FakeWindow(1), GWnd());
}

TEST_F(RunnerTest, AFailingScriptGivesOneIsLoggedAndTheNextRunWorks) {
  struct Case {
    const char* text;
    const char* logged;  // part of Lua's message in the log
  };
  const Case cases[] = {
      {"note(1) (", "syntax41"},  // the chunk name is the text itself
      {"error('boom-41a')", "boom-41a"},
      {"local t = nil; t.x = 1 -- index41", "index41"},
      {"missing_function_41()", "missing_function_41"},
      {"error(setmetatable({}, {}))", u8"错误对象不是文本"},
  };
  SetGWnd(FakeWindow(7));
  int runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    if (std::strcmp(c.logged, "syntax41") == 0) text += " -- syntax41";
    EXPECT_EQ(1, runner_.RunScript(text.c_str(), FakeWindow(3), FALSE));
    EXPECT_NE(std::string::npos, LogText().find(c.logged));
    EXPECT_EQ(FakeWindow(7), GWnd());
    EXPECT_EQ(0, runner_.RunScript("note(100)", FakeWindow(3), FALSE));
    EXPECT_EQ(static_cast<size_t>(++runs), notes_.Get().size());
  }
}

TEST_F(RunnerTest, QueuedRequestsRunInOrder) {
  runner_.PauseThread(TRUE);
  runner_.RunScript("note(1)", FakeWindow(1), TRUE);
  runner_.RunScript("note(2) --async", FakeWindow(2), FALSE);
  runner_.RunScript("note(3)", FakeWindow(1), TRUE);
  runner_.PauseThread(FALSE);
  runner_.RunScript("note(4)", FakeWindow(3), TRUE);
  ASSERT_TRUE(WaitFor([&] { return notes_.Get().size() == 4; }));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), notes_.Get());
}

TEST_F(RunnerTest, RemovingOneWindowsRequestsKeepsTheOthers) {
  runner_.PauseThread(TRUE);
  runner_.RunScript("note(1)", FakeWindow(1), TRUE);
  runner_.RunScript("note(2)", FakeWindow(2), TRUE);
  runner_.RunScript("note(3) --async", FakeWindow(1), FALSE);
  runner_.RunScript("note(4)", FakeWindow(3), TRUE);
  runner_.RemoveRequests(FakeWindow(1));
  EXPECT_EQ(2, runner_.PendingRequests());
  runner_.PauseThread(FALSE);
  ASSERT_TRUE(WaitFor([&] { return notes_.Get().size() == 2 && Idle(); }));
  EXPECT_EQ((std::vector<int>{2, 4}), notes_.Get());

  // Without a window every request goes.
  runner_.PauseThread(TRUE);
  runner_.RunScript("note(5)", FakeWindow(1), TRUE);
  runner_.RunScript("note(6)", FakeWindow(2), TRUE);
  runner_.RemoveRequests();
  EXPECT_EQ(0, runner_.PendingRequests());
}

TEST_F(RunnerTest, RemoveRequestsWaitsForTheRunningBatchAndDropsTheWindowsRest) {
  runner_.PauseThread(TRUE);
  runner_.RunScript("gate_wait() note(1)", FakeWindow(1), TRUE);
  runner_.RunScript("note(2)", FakeWindow(2), TRUE);
  runner_.RunScript("note(3)", FakeWindow(1), TRUE);
  runner_.PauseThread(FALSE);
  ASSERT_TRUE(WaitFor([&] { return gate_.Arrived() == 1; }));

  // Requests of window 2 sit in the running batch; removing them must wait for the batch.
  std::thread remover([&] {
    runner_.RemoveRequests(FakeWindow(2));
    notes_.Add(99);
  });
  ASSERT_TRUE(WaitFor([&] { return runner_.PendingRequests() == 1; }));
  EXPECT_FALSE(notes_.Has(99));
  gate_.Open();
  remover.join();
  ASSERT_TRUE(WaitFor([&] { return notes_.Has(3); }));
  EXPECT_EQ((std::vector<int>{1, 3, 99}), notes_.Get()) << "1 ran before the removal returned, 2 never ran";
}

// A synchronous script that closes a window: the removal happens while this thread holds the
// state lock, so it must not wait for the worker, which may have taken the window's request.
CScriptRunner* g_removingRunner = nullptr;
int ReleaseAndRemove(lua_State*) {
  g_removingRunner->PauseThread(FALSE);
  EXPECT_TRUE(WaitFor([] { return g_removingRunner->PendingRequests() == 0; }));
  g_removingRunner->RemoveRequests(FakeWindow(1));
  return 0;
}

TEST_F(RunnerTest, ARemovalInsideASynchronousRunSkipsTheTakenRequestWithoutWaiting) {
  g_removingRunner = &runner_;
  runner_.WithState([](lua_State* L) { lua_register(L, "release_and_remove", ReleaseAndRemove); });
  runner_.PauseThread(TRUE);
  runner_.RunScript("note(1)", FakeWindow(1), TRUE);
  EXPECT_EQ(0, runner_.RunScript("release_and_remove() note(3)", FakeWindow(2), FALSE));
  runner_.RunScript("note(2)", FakeWindow(2), TRUE);
  ASSERT_TRUE(WaitFor([&] { return notes_.Has(2); }));
  EXPECT_EQ((std::vector<int>{3, 2}), notes_.Get());
}

TEST_F(RunnerTest, PauseHoldsTheWorkerOnlyBetweenBatches) {
  runner_.PauseThread(TRUE);
  runner_.RunScript("gate_wait() note(1)", FakeWindow(1), TRUE);
  runner_.RunScript("note(2)", FakeWindow(1), TRUE);
  runner_.PauseThread(FALSE);
  ASSERT_TRUE(WaitFor([&] { return gate_.Arrived() == 1; }));

  runner_.PauseThread(TRUE);  // returns at once although a batch runs
  gate_.Open();
  ASSERT_TRUE(WaitFor([&] { return notes_.Get().size() == 2; }));  // the running batch finishes

  runner_.RunScript("note(3)", FakeWindow(1), TRUE);
  EXPECT_EQ(0, runner_.RunScript("note(4)", FakeWindow(1), FALSE));  // the worker holds no lock
  EXPECT_EQ((std::vector<int>{1, 2, 4}), notes_.Get());
  EXPECT_EQ(1, runner_.PendingRequests());

  runner_.PauseThread(FALSE);
  ASSERT_TRUE(WaitFor([&] { return notes_.Has(3); }));
}

TEST_F(RunnerTest, CloseScriptsRunNowEvenWhenMarkedAsync) {
  EXPECT_EQ(0, runner_.RunCloseScript("--async\nnote(1)", FakeWindow(1)));
  EXPECT_EQ(std::vector<int>{1}, notes_.Get());
  EXPECT_EQ(0, runner_.PendingRequests());
  EXPECT_EQ(1, runner_.RunCloseScript("--async\nerror('close41')", FakeWindow(1)));
  EXPECT_NE(std::string::npos, LogText().find("close41"));
}

int Throwing(lua_State*) { throw std::runtime_error("thrown-41"); }

TEST_F(RunnerTest, ExceptionsOfLibraryFunctionsBecomeScriptErrors) {
  runner_.WithState([](lua_State* L) { lua_register(L, "throw_it", wardeck::script::Guarded<Throwing>); });
  EXPECT_EQ(1, runner_.RunScript("throw_it()", FakeWindow(1), FALSE));
  EXPECT_NE(std::string::npos, LogText().find("thrown-41"));
  EXPECT_EQ(0, runner_.RunScript("local ok = pcall(throw_it) note(ok and 1 or 2)", FakeWindow(1), FALSE));
  EXPECT_EQ(std::vector<int>{2}, notes_.Get());
}

TEST_F(RunnerTest, SandboxRemovesWhatScriptsMustNotReach) {
  const char* removed[] = {"os.execute", "os.exit",    "os.remove",   "os.rename",  "os.tmpname", "os.getenv",
                           "os.setlocale", "os.date",  "os.difftime", "io",         "debug",      "package",
                           "module",     "loadfile",   "dofile",      "getfenv",    "setfenv",    "newproxy",
                           "string.dump"};
  for (const char* name : removed) {
    SCOPED_TRACE(name);
    std::string text = std::string("assert(") + name + " == nil)";
    EXPECT_EQ(0, runner_.RunScript(text.c_str(), FakeWindow(1), FALSE));
  }
  const char* kept[] = {"os.time", "os.clock", "require", "load", "loadstring", "xpcall", "string.format", "pcall"};
  for (const char* name : kept) {
    SCOPED_TRACE(name);
    std::string text = std::string("assert(type(") + name + ") == 'function')";
    EXPECT_EQ(0, runner_.RunScript(text.c_str(), FakeWindow(1), FALSE));
  }
  // A script that reaches for them gets an error it can catch, and goes on.
  EXPECT_EQ(0, runner_.RunScript("local ok = pcall(function() os.execute('touch sandbox41') end)\n"
                                 "local req = pcall(require, 'io')\n"
                                 "note((ok or req) and 1 or 2)",
                                 FakeWindow(1), FALSE));
  EXPECT_EQ(std::vector<int>{2}, notes_.Get());
}

TEST_F(RunnerTest, AScriptBusyTooLongIsStopped) {
  runner_.SetBusyLimitMs(150);
  const char* endless[] = {
      "while true do end",
      "while true do pcall(function() while true do end end) end",
      "coroutine.wrap(function() while true do end end)()",
  };
  for (const char* text : endless) {
    SCOPED_TRACE(text);
    EXPECT_EQ(1, runner_.RunScript(text, FakeWindow(1), FALSE));
    EXPECT_EQ(0, runner_.RunScript("note(1)", FakeWindow(1), FALSE));
  }
  EXPECT_NE(std::string::npos, LogText().find(u8"超过150毫秒"));

  // Once stopped, a run stays stopped: whatever caught the stop, nothing after it runs.
  const char* caught[] = {
      "pcall(function() while true do end end) note(7)",
      "xpcall(function() while true do end end, function() note(8) return 0 end) note(7)",
      "coroutine.resume(coroutine.create(function() while true do end end)) note(7)",
      "pcall(coroutine.wrap(function() while true do end end)) note(7)",
      "local co = coroutine.create(function() pcall(function() while true do end end) note(9) end) "
      "coroutine.resume(co) note(7)",
  };
  for (const char* text : caught) {
    SCOPED_TRACE(text);
    EXPECT_EQ(1, runner_.RunScript(text, FakeWindow(1), FALSE));
    EXPECT_EQ(0, runner_.RunScript("note(1)", FakeWindow(1), FALSE));
  }
  EXPECT_FALSE(notes_.Has(7) || notes_.Has(8) || notes_.Has(9));

  // On the worker too: the batch ends and a removal returns.
  runner_.RunScript("while true do end", FakeWindow(1), TRUE);
  runner_.RunScript("note(2)", FakeWindow(1), TRUE);
  ASSERT_TRUE(WaitFor([&] { return notes_.Has(2); }));
  runner_.RemoveRequests(FakeWindow(1));
}

CScriptRunner* g_nestingRunner = nullptr;

// What a message handled while a script waits does: run another script on the same thread.
int RunNested(lua_State* L) {
  wardeck::script::ScriptWaitScope waiting(L);
  lua_pushinteger(L, g_nestingRunner->RunScript(lua_tostring(L, 1), FakeWindow(6), FALSE));
  return 1;
}

TEST_F(RunnerTest, ARunInsideAWaitingRunHasItsOwnGuard) {
  runner_.SetBusyLimitMs(150);
  g_nestingRunner = &runner_;
  runner_.WithState([](lua_State* L) { lua_register(L, "run_nested", RunNested); });
  EXPECT_EQ(0, runner_.RunScript("note(run_nested('while true do end')) note(run_nested('note(5)'))", FakeWindow(1),
                                 FALSE));
  EXPECT_EQ((std::vector<int>{1, 5, 0}), notes_.Get());
  EXPECT_EQ(&kAbsent, GWnd());
}

// A run's author as the library sees it: 1 for the operator, 0 for the runtime.
int NoteAuthor(lua_State* L) {
  lua_pushinteger(L, wardeck::script::CurrentAuthor(L) == wardeck::script::ScriptAuthor::Operator ? 1 : 0);
  return 1;
}

// Hands a run of window n (argument 1) to the runner from inside a script: now, or queued when
// argument 3 is true.
int RunForWindow(lua_State* L) {
  lua_pushinteger(L, g_nestingRunner->RunScript(lua_tostring(L, 2), FakeWindow(static_cast<int>(lua_tointeger(L, 1))),
                                                lua_toboolean(L, 3)));
  return 1;
}

TEST_F(RunnerTest, TheOperatorsActionBelongsToTheRunItStartedAndWhatThatRunQueues) {
  g_nestingRunner = &runner_;
  runner_.WithState([](lua_State* L) {
    lua_register(L, "author", NoteAuthor);
    lua_register(L, "run_for", RunForWindow);
  });
  // The run itself has it, and so has what it queues for its window; no other run it starts, of
  // its window or another, and nothing it queues for another window.
  {
    wardeck::script::OperatorActionScope click(FakeWindow(1));
    EXPECT_EQ(0, runner_.RunScript("note(10 + author()) run_for(1, 'note(20 + author())') "
                                   "run_for(2, 'note(30 + author())') run_for(1, 'note(40 + author())', true) "
                                   "run_for(2, 'note(60 + author())', true) note(50 + author())",
                                   FakeWindow(1), FALSE));
  }
  ASSERT_TRUE(WaitFor([&] { return notes_.Get().size() == 6; }));
  EXPECT_EQ((std::vector<int>{11, 20, 30, 51, 41, 60}), notes_.Get());
  // An action on one window is none for another; a queued run of the window carries it to the
  // worker; outside the scope nothing has it.
  {
    wardeck::script::OperatorActionScope click(FakeWindow(1));
    EXPECT_EQ(0, runner_.RunScript("note(70 + author())", FakeWindow(2), FALSE));
    EXPECT_EQ(0, runner_.RunScript("note(80 + author())", FakeWindow(1), TRUE));
  }
  EXPECT_EQ(0, runner_.RunScript("note(90 + author())", FakeWindow(1), FALSE));
  ASSERT_TRUE(WaitFor([&] { return notes_.Get().size() == 9; }));
  EXPECT_TRUE(notes_.Has(70));
  EXPECT_TRUE(notes_.Has(81));
  EXPECT_TRUE(notes_.Has(90));
  // A script file run for an interlock is never the operator's action.
  WriteScript("author.lua", "dac.setresult(author(), '')");
  char message[8] = {};
  wardeck::script::OperatorActionScope click(FakeWindow(1));
  EXPECT_EQ(0, runner_.RunScriptFile("author.lua", message));
}

// Hands window n's load script (argument 2) to the runner from inside a script.
int LoadForWindow(lua_State* L) {
  g_nestingRunner->RunLoadScript(lua_tostring(L, 2), FakeWindow(static_cast<int>(lua_tointeger(L, 1))));
  return 0;
}

TEST_F(RunnerTest, ALoadScriptNeverCarriesTheOperatorsAction) {
  g_nestingRunner = &runner_;
  runner_.WithState([](lua_State* L) {
    lua_register(L, "author", NoteAuthor);
    lua_register(L, "load_for", LoadForWindow);
    lua_register(L, "run_for", RunForWindow);
  });
  // The click's run queues a load script for its own window (a display loaded into it) beside an
  // ordinary request: only the ordinary one runs for the operator.
  {
    wardeck::script::OperatorActionScope click(FakeWindow(1));
    EXPECT_EQ(0, runner_.RunScript("note(10 + author()) load_for(1, 'note(20 + author())') "
                                   "run_for(1, 'note(30 + author())', true)",
                                   FakeWindow(1), FALSE));
    // Nor does one handed over inside the scope itself.
    runner_.RunLoadScript("note(40 + author())", FakeWindow(1));
  }
  ASSERT_TRUE(WaitFor([&] { return notes_.Get().size() == 4; }));
  EXPECT_EQ((std::vector<int>{11, 20, 31, 40}), notes_.Get());
}

TEST_F(RunnerTest, TimeInTheLibrarysWaitsIsNotBusyTime) {
  runner_.SetBusyLimitMs(150);
  runner_.WithState([](lua_State* L) {
    lua_register(L, "wait_ms", [](lua_State* S) {
      wardeck::script::ScriptWaitScope waiting(S);
      std::mutex mutex;
      std::condition_variable never;
      std::unique_lock<std::mutex> lock(mutex);
      never.wait_for(lock, std::chrono::milliseconds(lua_tointeger(S, 1)));
      return 0;
    });
  });
  EXPECT_EQ(0, runner_.RunScript("wait_ms(400) note(1)", FakeWindow(1), FALSE));
  EXPECT_EQ(std::vector<int>{1}, notes_.Get());
}

// A window of the test's thread that answers WM_USER+20 by counting.
std::atomic<int> g_answered{0};
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 20) return ++g_answered;
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(RunnerTest, AWorkerScriptCallingTheWaitingThreadsWindowFinishes) {
  static const bool registered = [] {
    WNDCLASS cls{};
    cls.lpfnWndProc = CountingProc;
    cls.lpszClassName = "ScriptRunnerCounting";
    return RegisterClass(&cls) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND window = CreateWindowEx(0, "ScriptRunnerCounting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(nullptr, window);
  static HWND s_window;
  s_window = window;
  runner_.WithState([](lua_State* L) {
    lua_register(L, "call_window", [](lua_State* S) {
      lua_pushinteger(S, static_cast<lua_Integer>(SendMessage(s_window, WM_USER + 20, 0, 0)));
      return 1;
    });
  });
  g_answered = 0;
  runner_.RunScript("note(1) note(call_window())", FakeWindow(1), TRUE);
  runner_.RunScript("note(7)", FakeWindow(1), TRUE);
  // This thread does not pump while it waits: the worker is stuck in its call until the removal.
  ASSERT_TRUE(WaitFor([&] { return notes_.Has(1); }));
  runner_.RemoveRequests(FakeWindow(1));
  EXPECT_EQ(1, g_answered.load());
  EXPECT_TRUE(notes_.Has(1));
  EXPECT_FALSE(notes_.Has(7)) << "a removed request ran";

  // A window that is gone answers at once with 0.
  DestroyWindow(window);
  runner_.RunScript("note(10 + call_window())", FakeWindow(2), TRUE);
  ASSERT_TRUE(WaitFor([&] { return notes_.Has(10); }));
}

// Script files: KVROOT\data\script\<name>, the result of dac.setresult kept per state.
class ScriptFileTest : public RunnerTest {
 protected:
  ScriptFileTest() {
    WriteScript("sets7.lua", "dac.setresult(7, 'ok')");
    WriteScript("sets_none.lua", "local a = 1");
    WriteScript("one.lua", "dac.setresult(1, 'interlock not met')");
    WriteScript("two.lua", "dac.setresult(2, '')");
  }
  int Run(const char* name) {
    std::memset(buffer_, 'Q', sizeof(buffer_));
    int result = runner_.RunScriptFile(name, buffer_);
    EXPECT_EQ('Q', buffer_[0]) << "the message buffer is not written";
    return result;
  }
  char buffer_[100];
};

TEST_F(ScriptFileTest, ResultsAndFailureCodes) {
  WriteScript("bad_syntax.lua", "dac.setresult(");
  WriteScript("raises.lua", "error('file41')");
  WriteScript("no_text.lua", "dac.setresult(3, 'a') pcall(dac.setresult, 9) pcall(dac.setresult, 'z', 'b')");
  WriteScript("huge.lua", "dac.setresult(1e300, '')");
  WriteScript("negative.lua", "dac.setresult(-2.7, '')");
  WriteScript("endless.lua", "while true do end");
  Root().WriteFile("data/outside.lua", "dac.setresult(5, '')");
  Root().WriteFile("data/script/sub/inner.lua", "dac.setresult(5, '')");
  runner_.SetBusyLimitMs(150);
  struct Case {
    const char* name;
    int expected;
  };
  const std::string tooLong(300, 'a');
  const Case cases[] = {
      {"sets7.lua", 7},
      {"sets_none.lua", kNoScriptResult},  // no verdict carried over from the run before
      {"SETS7.LUA", 7},                    // names are matched as the system's paths are
      {"nothere.lua", kScriptFileNotRun},
      {"..\\outside.lua", kScriptFileNotRun},
      {"../outside.lua", kScriptFileNotRun},
      {"sub\\inner.lua", kScriptFileNotRun},
      {"sub/inner.lua", kScriptFileNotRun},
      {"..", kScriptFileNotRun},
      {"", kScriptFileNotRun},
      {tooLong.c_str(), kScriptFileNotRun},
      {"bad_syntax.lua", kScriptFileLoadError},
      {"raises.lua", kScriptFileRunError},
      {"endless.lua", kScriptFileRunError},
      {"no_text.lua", 3},  // a call without the text is an argument error and changes nothing
      {"huge.lua", INT_MAX},
      {"negative.lua", -2},
  };
  SetGWnd(FakeWindow(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Run(c.name));
    EXPECT_EQ(FakeWindow(4), GWnd());
  }
  EXPECT_NE(std::string::npos, LogText().find("file41"));
  EXPECT_EQ(kScriptFileBadArgument, runner_.RunScriptFile(nullptr, buffer_));
  EXPECT_EQ(kScriptFileBadArgument, runner_.RunScriptFile("sets7.lua", nullptr));
}

TEST_F(ScriptFileTest, TheRootMayEndInASeparatorAndMustBeSet) {
  std::string root = Root().Path();
  for (const std::string& variant : {root + "\\", root + "/", root}) {
    SCOPED_TRACE(variant);
    setenv("KVROOT", variant.c_str(), 1);
    EXPECT_EQ(7, Run("sets7.lua"));
  }
  unsetenv("KVROOT");
  EXPECT_EQ(kScriptFileNoRoot, Run("sets7.lua"));
  setenv("KVROOT", root.c_str(), 1);
}

TEST_F(ScriptFileTest, ResultsOfTwoViewsNeverMix) {
  CScriptRunner other;
  EXPECT_EQ(1, Run("one.lua"));
  EXPECT_EQ(kNoScriptResult, other.RunScriptFile("sets_none.lua", buffer_));
  EXPECT_EQ(2, other.RunScriptFile("two.lua", buffer_));
  EXPECT_EQ(kNoScriptResult, Run("sets_none.lua"));

  std::atomic<int> mixed{0};
  auto loop = [&](CScriptRunner& runner, const char* name, int expected) {
    char buffer[100];
    for (int i = 0; i < 40; ++i) {
      if (runner.RunScriptFile(name, buffer) != expected) ++mixed;
    }
  };
  std::thread first([&] { loop(runner_, "one.lua", 1); });
  std::thread second([&] { loop(other, "two.lua", 2); });
  first.join();
  second.join();
  EXPECT_EQ(0, mixed.load());
}

}  // namespace

namespace {

TEST(ScriptRunnerSetting, BusyLimitComesFromTheRuntimeIni) {
  Root();
  struct Case {
    const char* line;
    DWORD expected;
  };
  const Case cases[] = {
      {"脚本运行限时=250", 250},
      {"脚本运行限时=0", 0},  // off
      {"脚本运行限时=-5", kDefaultScriptBusyLimitMs},
      {"其他=1", kDefaultScriptBusyLimitMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Root().WriteFile("cfg/Wardeckcfg.ini", std::string("[全局定义]\n") + c.line + "\n");
    CScriptRunner runner;
    EXPECT_EQ(c.expected, runner.GetBusyLimitMs());
  }
  std::remove(Root().Join("cfg/Wardeckcfg.ini").c_str());
}

}  // namespace
