// A throw-away KVROOT for the benches that open the model database: a fresh folder under the
// temporary directory holding the sample model's configuration and data (SORBIN_SAMPLE_DIR, set by
// the bench's build) on SQLite. A bench adds its own rows under Path() before Open; the folder
// goes with the object.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Sorbin.h"
#include "Sorbin/Admin.h"

class SampleModelRoot {
 public:
  // name: the bench's name, used for the folder and in error lines.
  explicit SampleModelRoot(const std::string& name) : name_(name) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    root_ = mkdtemp(pattern.data());
    setenv("KVROOT", root_.c_str(), 1);
    fs::create_directories(root_ + "/cfg");
    fs::create_directories(root_ + "/data");
    fs::copy(std::string(SORBIN_SAMPLE_DIR) + "/cfg/sorbin", root_ + "/cfg/sorbin", fs::copy_options::recursive);
    fs::copy(std::string(SORBIN_SAMPLE_DIR) + "/data/sorbin", root_ + "/data/sorbin", fs::copy_options::recursive);
    std::ofstream(root_ + "/cfg/sorbin.ini") << "[database]\nbackend=sqlite\n";
  }
  ~SampleModelRoot() {
    KVDB_EndDB();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  SampleModelRoot(const SampleModelRoot&) = delete;
  SampleModelRoot& operator=(const SampleModelRoot&) = delete;

  const std::string& Path() const { return root_; }

  // Builds the databases, runs load (rows the bench wants in them) and opens them; false, with the
  // reason on stderr, when a step fails.
  bool Open(const std::function<bool(std::string& message)>& load = nullptr) {
    std::string message;
    const bool ok = sorbin::CreateDatabases(true, message) && (!load || load(message)) && KVDB_StartDB() == 1;
    if (!ok) std::fprintf(stderr, "%s: %s\n", name_.c_str(), message.c_str());
    return ok;
  }

 private:
  std::string name_;
  std::string root_;
};
