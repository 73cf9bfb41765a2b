// How scripts reach display windows: only while a window is live in g_LiveWndMap, and a call
// into a window that is no longer live returns at once, whichever thread makes it.
#include <gtest/gtest.h>

#include <thread>

#include "ScriptTestSupport.h"
#include "display/GWnd.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptRunner.h"
#include "WaitBound.h"

using namespace script_test;

namespace {

LRESULT TextLength(CGWnd* window) { return wardeck::script::SendToLiveWindow(window, WM_GETTEXTLENGTH, 0, 0); }

TEST(ScriptWindows, CallsReachOnlyLiveWindows) {
  Root();
  CGWnd window(4002, nullptr);
  ASSERT_TRUE(window.CreateEx(0, nullptr, "abc", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr));

  // Never entered, or a pointer that is no window at all: nothing is touched.
  EXPECT_EQ(0, TextLength(&window));
  EXPECT_EQ(0, TextLength(FakeWindow(5)));
  EXPECT_STREQ("", wardeck::script::WindowName(FakeWindow(5)));
  EXPECT_STREQ("", wardeck::script::WindowName(nullptr));

  g_LiveWndMap.SetMark(&window, 1);
  EXPECT_EQ(3, TextLength(&window));
  // From another thread the call is answered by this one, here while it pumps.
  LRESULT fromWorker = -1;
  std::thread worker([&] { fromWorker = TextLength(&window); });
  ASSERT_TRUE(compat::PumpMessagesUntil([&] { return fromWorker != -1; }, kPatientWaitMs));
  worker.join();
  EXPECT_EQ(3, fromWorker);

  // No longer live: answered at once although the screen window still exists.
  g_LiveWndMap.SetMark(&window, 0);
  std::thread late([&] { fromWorker = TextLength(&window); });
  late.join();
  EXPECT_EQ(0, fromWorker);
  EXPECT_EQ(0, TextLength(&window));
  window.DestroyWindow();
}

TEST(ScriptWindows, DacWithoutAMainFrameGivesNothing) {
  Root();
  CScriptRunner runner;
  const char* scripts[] = {
      "assert(select('#', dac.getdval('DI_1')) == 0)",
      "assert(select('#', dac.getaval('AI_1')) == 0)",
      "assert(select('#', dac.getdval()) == 0)",
      "assert(type(dac.setresult) == 'function')",
  };
  for (const char* text : scripts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(0, runner.RunScript(text, nullptr, FALSE));
  }
}

}  // namespace
