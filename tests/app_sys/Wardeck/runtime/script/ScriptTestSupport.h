// Shared pieces of the script runner tests: one KVROOT with the process log for the whole run,
// bounded waits and a gate that a script can block on.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "WaitBound.h"

class CGWnd;
struct lua_State;

namespace script_test {

// The suite's root (KVROOT) with the log opened in it.
TempRoot& Root();
// The process log so far, as written (UTF-8).
std::string LogText();
// Waits until condition holds, at most timeoutMs; true when it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kPatientWaitMs);
// A distinct fake window pointer: runs and queues only carry it, nothing dereferences it.
CGWnd* FakeWindow(int n);
// Writes KVROOT\data\script\<name>.
void WriteScript(const std::string& name, const std::string& text);

// A gate scripts wait at (gate_wait()) until the test opens it; counts who arrived.
class Gate {
 public:
  void Open();
  void Close();
  // Called from the script's thread: waits at most 20 s for the gate.
  void Pass();
  int Arrived() const { return arrived_.load(); }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  std::atomic<int> arrived_{0};
};

// Numbers scripts note (note(n)), in the order they were noted, from any thread.
class Notes {
 public:
  void Add(int n);
  std::vector<int> Get();
  bool Has(int n);

 private:
  std::mutex mutex_;
  std::vector<int> notes_;
};

// Registers note(n) in a state, bound to notes.
void RegisterNotes(lua_State* L, Notes* notes);
// Registers gate_wait() in a state, bound to gate.
void RegisterGate(lua_State* L, Gate* gate);
// Reads a global of the state as an integer (0 when not a number).
int GlobalInt(lua_State* L, const char* name);

}  // namespace script_test
