// The sample station's run command (scripts/demo) as the tests start it: headless, on the build's
// programs, its output through a file; where a display's page lies on a monitor's picture; and one
// run without steps that the tests of one program share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RunProgram.h"
#include "SampleStation.h"
#include "TempRoot.h"
#include "compat/gdi/surface.h"
#include "compat/timeutil.h"

namespace sample_run {

// Where a display's page lies on a monitor's picture, found by its two corner marks.
struct PageOnScreen {
  double left = 0, top = 0, scale = 1;
  bool found = false;
};

inline PageOnScreen FindPage(const compat::PixelSurface& shot) {
  const std::uint32_t mark = ((sample_station::kCornerMarkColour & 0xFF) << 16) |
                             (sample_station::kCornerMarkColour & 0xFF00) |
                             ((sample_station::kCornerMarkColour >> 16) & 0xFF);
  int minX = shot.Width(), minY = shot.Height(), maxX = -1, maxY = -1;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if ((shot.ReadRow(y)[x] & 0xFFFFFF) == mark) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  PageOnScreen page;
  if (maxX < 0) return page;
  page.found = true;
  page.left = minX;
  page.top = minY;
  page.scale = (maxX + 1 - minX) / sample_station::kPageWidth;
  return page;
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The run command under the given environment additions, its output and errors together. They go
// through a file, so that a process the run leaves behind cannot hold the test's pipe open.
inline ToolRun RunDemo(const std::vector<std::pair<std::string, std::string>>& env,
                       const std::vector<std::string>& args, const std::string& log) {
  // The variables are put back as they were: TMPDIR names the test's own temporary folder.
  std::vector<std::pair<std::string, std::optional<std::string>>> before;
  for (const auto& [name, value] : env) {
    const char* old = std::getenv(name.c_str());
    before.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  unsetenv("DISPLAY");
  std::vector<std::string> all{"-c", "exec /bin/bash \"$0\" \"$@\" >" + log + " 2>&1",
                               std::string(SOURCE_ROOT) + "/scripts/demo"};
  all.insert(all.end(), args.begin(), args.end());
  ToolRun run = RunProgram("/bin/bash", all);
  for (const auto& [name, old] : before) {
    if (old) setenv(name.c_str(), old->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::ifstream in(log, std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

// The copy of the sample a run used, as its output names it (empty when it does not).
inline std::string RootOfRun(const std::string& output) {
  const std::string marker = "KVROOT of this run: ";
  const size_t at = output.find(marker);
  if (at == std::string::npos) return std::string();
  const size_t end = output.find('\n', at);
  return output.substr(at + marker.size(), end == std::string::npos ? end : end - at - marker.size());
}

// One headless run of the command without steps, made by the first test that asks for it: the
// suite's tests only read its pictures, log and database, so they share it rather than each
// paying for a run of their own.
struct HeadlessRun {
  TempRoot scratch{false};
  std::string out = scratch.Join("shots");
  ToolRun run;
  SYSTEMTIME started{}, ended{};  // local time around the run
};

inline HeadlessRun* g_plainRun = nullptr;

inline const HeadlessRun& PlainHeadlessRun() {
  if (g_plainRun == nullptr) {
    g_plainRun = new HeadlessRun;
    GetLocalTime(&g_plainRun->started);
    g_plainRun->run = RunDemo({{"BUILD_DIR", std::string(PROGRAM_DIR) + "/.."}, {"TMPDIR", g_plainRun->scratch.Path()}},
                              {"--headless", g_plainRun->out}, g_plainRun->scratch.Join("demo.log"));
    GetLocalTime(&g_plainRun->ended);
  }
  return *g_plainRun;
}

// Removes the shared run's folder, if a test made it, when the test program ends.
struct HeadlessRunCleanup : ::testing::Environment {
  void TearDown() override {
    delete g_plainRun;
    g_plainRun = nullptr;
  }
};
[[maybe_unused]] inline ::testing::Environment* const g_headlessRunCleanup =
    ::testing::AddGlobalTestEnvironment(new HeadlessRunCleanup);

}  // namespace sample_run
