// Helpers of the sys tests: a temporary KVROOT, bounded waits on conditions, and the child program.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compat/sys/all.h"

namespace sys_test {

// A fresh KVROOT for the test (inherited by the child programs it starts); removed afterwards.
class TempRoot {
 public:
  TempRoot() {
    if (const char* previous = std::getenv("KVROOT")) previous_ = previous;
    std::string pattern = (std::filesystem::temp_directory_path() / "sys_test_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    setenv("KVROOT", path_.c_str(), 1);
  }
  ~TempRoot() {
    if (previous_.empty())
      unsetenv("KVROOT");
    else
      setenv("KVROOT", previous_.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

// Polls the condition until it holds or the bound passes; true when it held.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::seconds bound = std::chrono::seconds(30)) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// Waits for a report file of the child and returns its text ("" when none came).
inline std::string AwaitReport(const std::string& path) {
  std::string text;
  WaitUntil([&] { return ReadText(path, text); });
  return text;
}

// A name no other test process uses.
inline std::string UniqueName(const std::string& stem) {
  static int counter = 0;
  return stem + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

// Starts the child program with the arguments (GBK), each quoted for the command line.
inline PROCESS_INFORMATION StartChild(const std::vector<std::string>& arguments) {
  std::string line = compat::QuoteArgument(SYS_CHILD_PATH);
  for (const std::string& argument : arguments) line += " " + compat::QuoteArgument(argument);
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
    info.hProcess = info.hThread = nullptr;
  return info;
}

// Waits (bounded) for the process to end and returns its exit code; closes both handles.
inline DWORD FinishChild(PROCESS_INFORMATION& info) {
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(info.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

}  // namespace sys_test
