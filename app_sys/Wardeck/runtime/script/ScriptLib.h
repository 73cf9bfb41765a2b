// The display library's functions and the pieces they share: argument conventions, the hop to
// the user-interface thread, the command check of script controls and the station-service
// records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "compat/wintypes.h"
#include "script/ActionWindow.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

class CBaseObj;
class CGWnd;

namespace wardeck::script {

// Number of functions of the display library (globals and fields of graph).
constexpr int kDisplayFunctionCount = 76;
// The display library, null-terminated, in registration order.
const luaL_Reg* DisplayFunctions();

// ---- argument conventions ----
// Integer argument n rounded to the nearest (halves away from zero), held within int; 0 when
// missing or not a number.
int ArgInt(lua_State* L, int n);
// Text argument n, null when missing.
const char* ArgText(lua_State* L, int n);

// ---- the user-interface thread ----
// Runs work on the thread that owns the script's window and waits for it. On that thread it runs
// at once. False (work not run) when the window is not live, or no longer live when the hop
// arrives, or the thread does not take the work up within timeoutMs; work once begun is waited
// for to its end (a box waits for its answer). Work runs while the
// window is known to be live, and must not keep pointers past its return.
bool OnWindowThread(CGWnd* window, const std::function<void()>& work, unsigned timeoutMs = 10000);
// Runs work on the main frame's thread (boxes, tips, main-frame setters), or without a main
// frame on the thread of window; false when there is neither or the work is not taken up in time.
bool OnFrameThread(CGWnd* window, const std::function<void()>& work, unsigned timeoutMs = 10000);
// True while the calling thread runs work a script thread hopped over with and waits for: that
// script cannot run anything else meanwhile, so this thread must not wait for its runner.
bool AnsweringScriptCall();
// True while the calling thread runs work that thread caller hopped over with and waits for.
bool AnsweringCallOf(std::thread::id caller);
// Gives the calling thread the hidden window that answers other threads' hops. Called by every
// runner on the thread that creates it (the thread owning the windows its scripts act on).
void EnsureCallWindow();

// ---- script commands ----
// Who stands behind a script command: an operator action (the release of a click on an object
// with an event script) or the runtime itself (load, timers, news, a request of another host).
enum class ScriptAuthor { Operator, Runtime };
// The author of the running script of L: the operator only when its own run was started by the
// operator's action on its window, or queued by such a run for that window while it was still the
// window clicked (ActionWindow.h).
ScriptAuthor CurrentAuthor(lua_State* L);
// The serial of window while it is live in the registry, 0 otherwise (never dereferences a window
// that is not live).
uint64_t LiveSerial(CGWnd* window);
// True while window is the very window the action was taken on.
bool ActionStillHolds(const ActionWindow& action, CGWnd* window);
// An operator's action on a display window: the run for that window that this thread starts inside
// the scope (now, or queued) is run for the operator, and so are the requests that run itself
// queues for its window while that window is still the one clicked. No other run is, whatever its
// window, nor anything run or queued while that run waits (pause, a box), nor a display's load
// script (CScriptRunner::RunLoadScript).
class OperatorActionScope {
 public:
  explicit OperatorActionScope(CGWnd* window);
  ~OperatorActionScope();
  OperatorActionScope(const OperatorActionScope&) = delete;
  OperatorActionScope& operator=(const OperatorActionScope&) = delete;

 private:
  ActionWindow previous_;
};
// The action a run of window started now by the calling thread is run for; none (null window)
// when it is not the operator's action.
ActionWindow OperatorActionFor(CGWnd* window);
// The action a request for window queued now by the calling thread carries; none when it carries
// none.
ActionWindow OperatorActionForQueued(CGWnd* window);
// For the life of one run on the calling thread, or of one wait of a run: nothing started here is
// the operator's action, and only requests queued for the action's window, while it is still that
// window, carry it (none for nullptr).
class OperatorActionOfRun {
 public:
  explicit OperatorActionOfRun(std::nullptr_t);
  explicit OperatorActionOfRun(const ActionWindow& action);
  ~OperatorActionOfRun();
  OperatorActionOfRun(const OperatorActionOfRun&) = delete;
  OperatorActionOfRun& operator=(const OperatorActionOfRun&) = delete;

 private:
  ActionWindow pending_;
  ActionWindow running_;
};

// The text and outcome getctrlresult returns for a reply of the command interface: type 255 the
// object text and result 1, type 4 the point code and result byte 3. False for other types and
// for records too short for the fields read.
bool ReadControlReply(int type, const char* record, int length, std::string* text, bool* ok);

// ---- waits of synchronous scripts ----
// Set while pause runs; display windows ignore mouse moves meanwhile.
bool IsScriptPaused();
// While a script of window waits on the window's own thread (pause, a confirmation box) and so
// pumps that thread's messages, the window holds back what would re-enter or destroy it under
// the running script: its close, its timer ticks and its news passes. A close or news held back
// is posted again when the last hold of the window ends, to run once the script has returned to
// the message loop. A hold on another thread than the window's does nothing.
class SyncWaitHold {
 public:
  explicit SyncWaitHold(CGWnd* window);
  ~SyncWaitHold();
  SyncWaitHold(const SyncWaitHold&) = delete;
  SyncWaitHold& operator=(const SyncWaitHold&) = delete;

 private:
  CGWnd* window_;
};
// Called by a display window for each message: true when it is held back (not to be handled).
bool HoldWhileScriptWaits(CGWnd* window, UINT message);

// ---- station-service records ----
// The records of cctv, pa, pis and screen, byte for byte. args holds the script's arguments as
// Lua passed them (integers already rounded, texts as GBK bytes); roleLevel the user's level.
std::vector<uint8_t> BuildCctvRecord(const std::vector<int>& ints, const char* text4, const char* text5,
                                     int argCount, int roleLevel);
std::vector<uint8_t> BuildPaRecord(const std::vector<int>& ints);
std::vector<uint8_t> BuildPisRecord(const std::vector<int>& ints, const char* text);
std::vector<uint8_t> BuildScreenRecord(const std::vector<int>& ints);
// Copies at most width - 1 bytes of GBK text so that no double-byte character is cut in two;
// the rest of out stays zero. out holds width bytes.
void CopyGbkField(char* out, size_t width, const char* text);

}  // namespace wardeck::script
