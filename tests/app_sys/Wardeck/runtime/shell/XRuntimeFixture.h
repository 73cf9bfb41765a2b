// The runtime on two monitors as a real process shown on an X server of its own, with the user's
// real input given through xdotool and the server's screen read back: the fixture of the tests that
// drive it there. The root is the two-monitor root of ScreenKeysRoot.h, which a test may add to
// before it starts the runtime.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "RuntimeRoot.h"
#include "ScreenKeysRoot.h"
#include "WardeckProcess.h"
#include "x11_test_support.h"

namespace screenkeys {

class XRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwd"}) {
      if (access(tool, X_OK) != 0) GTEST_SKIP() << "no " << tool;
    }
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    ASSERT_TRUE(PrepareRoot());
    server_ = std::make_unique<x11test::XServer>("3840x1080");
    ASSERT_TRUE(server_->Running()) << "Xvfb did not start";
    // xdotool and xwd of this process talk to the same server.
    const char* display = std::getenv("DISPLAY");
    hadDisplay_ = display != nullptr;
    if (hadDisplay_) savedDisplay_ = display;
    setenv("DISPLAY", server_->Display().c_str(), 1);
  }
  void TearDown() override {
    runtime_.reset();
    server_.reset();
    if (hadDisplay_) {
      setenv("DISPLAY", savedDisplay_.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

  // The root's displays and settings before the runtime starts: by default the two-monitor root of
  // ScreenKeysRoot.h; a fixture of its own displays says so here.
  virtual bool PrepareRoot() { return Prepare(root_); }

  // The runtime started by an operator of the root (the dispatcher unless told).
  void StartRuntime(const std::string& user = "dispatcher", const std::string& password = "dp-Pass1") {
    WardeckProcess::Options options;
    options.args = {user, password};
    options.env["KVROOT"] = root_.Path();
    options.env["DISPLAY"] = server_->Display();
    options.env["COMPAT_DISPLAY"] = "x11";
    options.env["COMPAT_MONITORS"] = kTwoMonitors;
    options.unset = {"COMPAT_INPUT_SCRIPT"};
    options.workingFolder = root_.Path();
    runtime_ = std::make_unique<WardeckProcess>(RuntimeRoot::Program("Wardeck"), options);
    ASSERT_TRUE(runtime_->Started());
    ASSERT_TRUE(runtime_->WaitForOutput(u8"启动完成")) << runtime_->Output();
  }

  // Reads the server's screen until `shown` holds for it (true), or the bound passes.
  bool WaitForScreen(const std::function<bool(const std::function<COLORREF(int, int)>&)>& shown) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      x11test::Screenshot shot;
      std::string error;
      if (!x11test::ReadRootWindow(shot, error)) continue;
      const auto colourAt = [&shot](int x, int y) {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return COLORREF(0xFFFFFFFF);
        const std::uint32_t rgb = shot.At(x, y);
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      };
      if (shown(colourAt)) return true;
      if (!runtime_->Running()) return false;
    }
    return false;
  }
  static bool ClickAndKey(int screen, POINT at, const char* key) {
    return x11test::Xdotool({"mousemove", std::to_string(screen * kScreenWidth + at.x), std::to_string(at.y),
                             "click", "1"}) &&
           x11test::Xdotool({"key", key});
  }

  RuntimeRoot root_;
  std::unique_ptr<x11test::XServer> server_;
  std::unique_ptr<WardeckProcess> runtime_;
  bool hadDisplay_ = false;
  std::string savedDisplay_;
};

}  // namespace screenkeys
