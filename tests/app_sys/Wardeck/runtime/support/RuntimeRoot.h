// A temporary KVROOT for the runtime, built from the shipped sample the way an installation is:
// the real-time database made with rtdb, the relational model with kvsql, operators with kvuser,
// the host table as shipped. Set as KVROOT for the test's process; programs started by the test
// inherit it.
//
// The test folder's CMakeLists defines RUNTIME_SAMPLE_DIR (the sample folder) and
// RUNTIME_PROGRAM_DIR (the folder of the built programs) and depends on rtdb, kvsql and kvuser.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempRoot.h"

class RuntimeRoot {
 public:
  // Operators made in every root (UTF-8 as the tools take them; the programs see GBK).
  struct Operator {
    const char* user;
    const char* role;
    const char* password;
  };
  static const std::vector<Operator>& Operators() {
    static const std::vector<Operator> list = {
        {"dispatcher", u8"调度员", "dp-Pass1"},
        {u8"教员甲", u8"教员", "jy-Pass2"},
    };
    return list;
  }

  static std::string Program(const std::string& name) { return std::string(RUNTIME_PROGRAM_DIR) + "/" + name; }
  static std::string Sample(const std::string& relative) { return std::string(RUNTIME_SAMPLE_DIR) + "/" + relative; }

  RuntimeRoot() : root_(true) {
    namespace fs = std::filesystem;
    fs::copy(Sample("cfg"), root_.Join("cfg"), fs::copy_options::recursive);
    fs::copy(Sample("data"), root_.Join("data"), fs::copy_options::recursive);
    fs::create_directories(root_.Join("graph"));
    fs::create_directories(root_.Join("log"));
    Expect(RunProgram(Program("rtdb"), {"create", "--replace"}), "rtdb create");
    Expect(RunProgram(Program("kvsql"), {"create", "--replace"}), "kvsql create");
    for (const Operator& o : Operators()) {
      Expect(RunProgram(Program("kvuser"), {"user", "add", o.user, o.role}, std::string(o.password) + "\n"),
             "kvuser user add");
    }
  }

  // Empty when every tool succeeded, else which one failed and what it printed.
  const std::string& Error() const { return error_; }
  bool Ok() const { return error_.empty(); }

  const std::string& Path() const { return root_.Path(); }
  std::string Join(const std::string& relative) const { return root_.Join(relative); }
  void WriteFile(const std::string& relative, const std::string& bytes) const { root_.WriteFile(relative, bytes); }
  std::string ReadFile(const std::string& relative) const { return root_.ReadFile(relative); }
  // The runtime ini of this root (GBK bytes).
  std::string IniPath() const { return root_.Join("cfg/Wardeckcfg.ini"); }

 private:
  void Expect(const ToolRun& run, const char* what) {
    if (run.exitCode != 0 && error_.empty()) error_ = std::string(what) + " failed: " + run.out;
  }

  TempRoot root_;
  std::string error_;
};
