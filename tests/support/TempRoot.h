// A temporary folder for one test, removed with everything in it afterwards; optionally set as KVROOT.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class TempRoot {
 public:
  explicit TempRoot(bool setAsKvRoot = true) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvroot-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    if (setAsKvRoot) {
      const char* old = std::getenv("KVROOT");
      hadOld_ = old != nullptr;
      if (hadOld_) old_ = old;
      setenv("KVROOT", path_.c_str(), 1);
      setKvRoot_ = true;
    }
  }
  ~TempRoot() {
    if (setKvRoot_) {
      if (hadOld_) setenv("KVROOT", old_.c_str(), 1);
      else unsetenv("KVROOT");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  // The folder as a UTF-8 path.
  const std::string& Path() const { return path_; }
  std::string Join(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes bytes to a file below the folder, creating its folders.
  void WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path file = Join(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Join(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
  std::string old_;
  bool hadOld_ = false;
  bool setKvRoot_ = false;
};
