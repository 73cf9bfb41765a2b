// A temporary KVROOT holding a copy of the sample tree's settings and data, with the real-time
// database created from them, and this machine playing the sample host table's "localhost".
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Kestane/RdbAdmin.h"
#include "TempRoot.h"

class SampleRoot : public TempRoot {
 public:
  SampleRoot() {
    for (const char* folder : {"cfg", "data"}) {
      std::filesystem::copy(std::string(PROJECT_SAMPLE_DIR) + "/" + folder, Join(folder),
                            std::filesystem::copy_options::recursive);
    }
    setenv("KVHOSTNAME", "localhost", 1);
    ready_ = rdb::CreateDatabase(true, message_) == 0;
  }
  ~SampleRoot() { unsetenv("KVHOSTNAME"); }

  // False, with the database's message, when the database could not be created.
  bool Ready() const { return ready_; }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
  bool ready_ = false;
};
