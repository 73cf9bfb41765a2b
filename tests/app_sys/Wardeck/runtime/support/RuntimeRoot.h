// A temporary KVROOT for the runtime, built from the shipped sample the way an installation is:
// the real-time database made with rtdb, the relational model with kvsql, operators with kvuser,
// the host table as shipped. Set as KVROOT for the test's process; programs started by the test
// inherit it.
//
// The tools run once per test process, into a template root made the first time one is asked
// for; every root is a fresh copy of it (nothing the tools write holds the root's path or a
// process id, and the copy keeps the files' modes).
//
// The test folder's CMakeLists defines RUNTIME_SAMPLE_DIR (the sample folder) and
// RUNTIME_PROGRAM_DIR (the folder of the built programs) and depends on rtdb, kvsql and kvuser.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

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

  // A root made once per process; roots copied from it start in the state it was left in.
  struct Template {
    TempRoot* root = nullptr;  // kept for the whole process, removed when it ends
    std::string error;         // empty when every tool succeeded
  };

  // A folder for a template, removed when the process that made it ends (a test run by hand leaves
  // nothing in the temporary folder), never by a forked child that exits.
  static TempRoot* NewTemplateRoot() {
    static std::vector<TempRoot*>* const made = new std::vector<TempRoot*>;
    static const pid_t maker = getpid();
    static const bool registered = [] {
      std::atexit([] {
        if (getpid() != maker) return;
        for (TempRoot* root : *made) delete root;
        made->clear();
      });
      return true;
    }();
    (void)registered;
    made->push_back(new TempRoot(false));
    return made->back();
  }

  // The installation made by the tools: databases and the operators above.
  static const Template& Base() {
    static const Template made = [] {
      namespace fs = std::filesystem;
      Template t;
      t.root = NewTemplateRoot();
      fs::copy(Sample("cfg"), t.root->Join("cfg"), fs::copy_options::recursive);
      fs::copy(Sample("data"), t.root->Join("data"), fs::copy_options::recursive);
      fs::create_directories(t.root->Join("graph"));
      fs::create_directories(t.root->Join("log"));
      InRoot(*t.root, [&t] {
        Expect(t.error, RunProgram(Program("rtdb"), {"create", "--replace"}), "rtdb create");
        Expect(t.error, RunProgram(Program("kvsql"), {"create", "--replace"}), "kvsql create");
        for (const Operator& o : Operators()) {
          Expect(t.error,
                 RunProgram(Program("kvuser"), {"user", "add", o.user, o.role}, std::string(o.password) + "\n"),
                 "kvuser user add");
        }
      });
      return t;
    }();
    return made;
  }

  // A copy of `from` with `tools` run in it (KVROOT set to the copy); `tools` returns empty, or
  // which tool failed and what it printed. For a fixture whose every case runs the same tools.
  static Template Extend(const Template& from, const std::function<std::string()>& tools) {
    Template t;
    t.root = NewTemplateRoot();
    t.error = from.error;
    CopyInto(from, *t.root);
    InRoot(*t.root, [&] {
      std::string failed = tools();
      if (t.error.empty()) t.error = failed;
    });
    return t;
  }

  RuntimeRoot() : RuntimeRoot(Base()) {}
  explicit RuntimeRoot(const Template& from) : root_(true), error_(from.error) { CopyInto(from, root_); }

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
  static void Expect(std::string& error, const ToolRun& run, const char* what) {
    if (run.exitCode != 0 && error.empty()) error = std::string(what) + " failed: " + run.out;
  }
  static void CopyInto(const Template& from, const TempRoot& to) {
    namespace fs = std::filesystem;
    fs::copy(from.root->Path(), to.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Runs `work` with KVROOT set to `root`, the programs it starts inheriting it.
  static void InRoot(const TempRoot& root, const std::function<void()>& work) {
    const char* old = std::getenv("KVROOT");
    const std::string saved = old != nullptr ? old : "";
    setenv("KVROOT", root.Path().c_str(), 1);
    work();
    if (old != nullptr) setenv("KVROOT", saved.c_str(), 1);
    else unsetenv("KVROOT");
  }

  TempRoot root_;
  std::string error_;
};
