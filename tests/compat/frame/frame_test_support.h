// Helpers of the framework tests: a fixture with its own KVROOT and application object that
// leaves no window, answer or pressed key behind, and a message pump that pre-translates as the
// application's loop does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempRoot.h"
#include "afxframe.h"

namespace frametest {

// The application object of one test; File New is on its route as programs map it.
class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("FrameTest") {}
  DECLARE_MESSAGE_MAP()
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Handles what is queued, each message offered to PreTranslateMessage first.
  void Pump();

  std::unique_ptr<TempRoot> root_;
  std::unique_ptr<TestApp> app_;
};

// The bytes of a file (UTF-8 path); empty when it cannot be read.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace frametest
