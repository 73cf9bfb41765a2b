// The README's run command, headless: it ends by itself, each monitor's two pictures differ where
// live values are drawn and nowhere else, and nothing it started is left running. Bad input ends it
// with a message that says what to do, again with nothing left running.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "SampleStation.h"
#include "TempRoot.h"
#include "compat/gdi/surface.h"

namespace {

// Where a display's page lies on a monitor's picture, found by its two corner marks.
struct PageOnScreen {
  double left = 0, top = 0, scale = 1;
  bool found = false;
};

PageOnScreen FindPage(const compat::PixelSurface& shot) {
  const std::uint32_t mark = ((sample_station::kCornerMarkColour & 0xFF) << 16) |
                             (sample_station::kCornerMarkColour & 0xFF00) |
                             ((sample_station::kCornerMarkColour >> 16) & 0xFF);
  int minX = shot.Width(), minY = shot.Height(), maxX = -1, maxY = -1;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if ((shot.Row(y)[x] & 0xFFFFFF) == mark) {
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

// The live areas of one display in picture pixels, widened a little for rounding and frames.
std::vector<RECT> AreasOnScreen(const std::string& display, const PageOnScreen& page, bool clock) {
  std::vector<RECT> out;
  for (const sample_station::LiveArea& a : sample_station::LiveAreas()) {
    if (a.display != display || a.clock != clock) continue;
    const double left = page.left + a.world.left * page.scale;
    const double right = page.left + a.world.right * page.scale;
    const double top = page.top + (sample_station::kPageHeight - a.world.top) * page.scale;
    const double bottom = page.top + (sample_station::kPageHeight - a.world.bottom) * page.scale;
    out.push_back(RECT{static_cast<LONG>(std::min(left, right)) - 4, static_cast<LONG>(std::min(top, bottom)) - 4,
                       static_cast<LONG>(std::max(left, right)) + 4, static_cast<LONG>(std::max(top, bottom)) + 4});
  }
  return out;
}

bool Inside(const std::vector<RECT>& areas, int x, int y) {
  for (const RECT& r : areas)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Processes whose environment names this root as KVROOT.
std::vector<int> ProcessesOfRoot(const std::string& root) {
  std::vector<int> found;
  const std::string wanted = "KVROOT=" + root;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream environ("/proc/" + std::string(entry->d_name) + "/environ", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    size_t at = 0;
    for (size_t end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
      if (text.compare(at, end - at, wanted) == 0) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

// The run command under the given environment additions, its output and errors together. They go
// through a file, so that a process the run leaves behind cannot hold the test's pipe open.
ToolRun RunDemo(const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& args,
                const std::string& log) {
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  unsetenv("DISPLAY");
  std::vector<std::string> all{"-c", "exec /bin/bash \"$0\" \"$@\" >" + log + " 2>&1",
                               std::string(SOURCE_ROOT) + "/scripts/demo"};
  all.insert(all.end(), args.begin(), args.end());
  ToolRun run = RunProgram("/bin/bash", all);
  for (const auto& [name, value] : env) unsetenv(name.c_str());
  std::ifstream in(log, std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

TEST(RunCommandTest, HeadlessItShowsTheStationsValuesChangingAndStopsEverything) {
  TempRoot scratch(false);
  const std::string out = scratch.Join("shots");
  const ToolRun run = RunDemo({{"BUILD_DIR", std::string(PROGRAM_DIR) + "/.."}, {"TMPDIR", scratch.Path()}},
                              {"--headless", out}, scratch.Join("demo.log"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string marker = "KVROOT of this run: ";
  const size_t at = run.out.find(marker);
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string root = run.out.substr(at + marker.size(), run.out.find('\n', at) - at - marker.size());
  EXPECT_EQ(ProcessesOfRoot(root), std::vector<int>{}) << "everything the run started has ended";

  const std::pair<int, std::string> monitors[] = {{1, "SS01"}, {2, "SS01_MEAS"}};
  for (const auto& [monitor, display] : monitors) {
    SCOPED_TRACE(display);
    compat::PixelSurface first(0, 0), second(0, 0);
    ASSERT_TRUE(first.ReadPng(out + "/monitor" + std::to_string(monitor) + "-a.png"));
    ASSERT_TRUE(second.ReadPng(out + "/monitor" + std::to_string(monitor) + "-b.png"));
    ASSERT_EQ(first.Width(), second.Width());
    ASSERT_EQ(first.Height(), second.Height());
    const PageOnScreen page = FindPage(first);
    ASSERT_TRUE(page.found) << "the page's corner marks are drawn";
    const std::vector<RECT> live = AreasOnScreen(display, page, false);
    const std::vector<RECT> clock = AreasOnScreen(display, page, true);
    long inLive = 0, stray = 0;
    int strayX = -1, strayY = -1;
    for (int y = 0; y < first.Height(); ++y)
      for (int x = 0; x < first.Width(); ++x) {
        if (first.Row(y)[x] == second.Row(y)[x]) continue;
        if (Inside(live, x, y)) ++inLive;
        else if (!Inside(clock, x, y) && stray++ == 0) strayX = x, strayY = y;
      }
    EXPECT_GT(inLive, 0) << "live values moved between the pictures";
    EXPECT_EQ(stray, 0) << "first change outside live values at (" << strayX << ", " << strayY << ")";
  }
}

TEST(RunCommandTest, BadInputSaysWhatToDoAndLeavesNothingRunning) {
  TempRoot scratch(false);
  const std::string programs = std::string(PROGRAM_DIR) + "/..";
  scratch.WriteFile("plain-file", "x");
  std::filesystem::create_directories(scratch.Join("empty-build/bin"));
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {"sample root cannot be made", {{"BUILD_DIR", programs}, {"TMPDIR", scratch.Join("plain-file/under")}},
       {"--headless"}, "set TMPDIR to a folder you may write"},
      {"program missing", {{"BUILD_DIR", scratch.Join("empty-build")}, {"TMPDIR", scratch.Path()}},
       {"--headless"}, "is missing: build it with cmake --build"},
      {"pictures cannot be written", {{"BUILD_DIR", programs}, {"TMPDIR", scratch.Path()}},
       {"--headless", scratch.Join("plain-file/shots")}, "cannot make"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const ToolRun run = RunDemo(k.env, k.args, scratch.Join("demo.log"));
    EXPECT_NE(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find(k.says), std::string::npos) << run.out;
  }
  // Whatever a run had started before it stopped has ended with it.
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
    if (entry.path().filename().string().rfind("kvroot-station-", 0) != 0) continue;
    const std::vector<int> left = ProcessesOfRoot(entry.path().string());
    EXPECT_EQ(left, std::vector<int>{}) << entry.path();
    for (int pid : left) kill(pid, SIGKILL);
  }
}

}  // namespace
