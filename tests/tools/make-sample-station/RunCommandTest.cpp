// The README's run command, headless: it ends by itself, each monitor's two pictures differ where
// live values are drawn and nowhere else, its logs hold no error, and nothing it started is left
// running. Bad input ends it with a message that says what to do, again with nothing left running.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "SampleRun.h"
#include "TestProcess.h"
#include "SampleStation.h"
#include "TempRoot.h"
#include "compat/gdi/surface.h"
#include "compat/timeutil.h"

namespace {

using sample_run::FindPage;
using sample_run::HeadlessRun;
using sample_run::PageOnScreen;
using sample_run::PlainHeadlessRun;
using sample_run::RootOfRun;
using sample_run::RunDemo;
using sample_run::Slurp;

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

// The lines of a run's logs that say something is wrong or missing that no dispatcher caused: an
// error, something not found, a library not where the program looks.
std::string UnwantedLines(const std::string& logs) {
  std::string found;
  size_t at = 0;
  while (at < logs.size()) {
    size_t end = logs.find('\n', at);
    if (end == std::string::npos) end = logs.size();
    const std::string line = logs.substr(at, end - at);
    for (const char* sign : {"ERROR", "Error", "not found", u8"不在程序目录", u8"不存在"}) {
      if (line.find(sign) != std::string::npos) {
        found += line + "\n";
        break;
      }
    }
    at = end + 1;
  }
  return found;
}

// Pixels inside a page rectangle of the picture (a few pixels in from its edges, where frames
// are drawn) that are not the display's black background, as a share of all.
double FilledShare(const compat::PixelSurface& shot, const PageOnScreen& page, double left, double top, double right,
                   double bottom) {
  const int x0 = static_cast<int>(page.left + left * page.scale) + 4, x1 = static_cast<int>(page.left + right * page.scale) - 4;
  const int y0 = static_cast<int>(page.top + top * page.scale) + 4, y1 = static_cast<int>(page.top + bottom * page.scale) - 4;
  long filled = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) filled += (shot.ReadRow(y)[x] & 0xFFFFFF) != 0;
  return all > 0 ? static_cast<double>(filled) / all : 0;
}

TEST(RunCommandTest, HeadlessItShowsTheStationsValuesChangingAndStopsEverything) {
  const std::string& out = PlainHeadlessRun().out;
  const ToolRun& run = PlainHeadlessRun().run;
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string root = RootOfRun(run.out);
  ASSERT_FALSE(root.empty()) << run.out;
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
        if (first.ReadRow(y)[x] == second.ReadRow(y)[x]) continue;
        if (Inside(live, x, y)) ++inLive;
        else if (!Inside(clock, x, y) && stray++ == 0) strayX = x, strayY = y;
      }
    EXPECT_GT(inLive, 0) << "live values moved between the pictures";
    EXPECT_EQ(stray, 0) << "first change outside live values at (" << strayX << ", " << strayY << ")";
  }

  // Nobody touched the station, and it was never locked while the pictures were taken.
  std::string logs;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/log")) logs += Slurp(entry.path().string());
  EXPECT_EQ(logs.find("is locked"), std::string::npos);
  // Nothing the sample ships is missing: no error and nothing not found in any log. The control: a
  // line of a symbol the library lacks is one.
  EXPECT_EQ(UnwantedLines(logs), "");
  EXPECT_NE(UnwantedLines("CSymbolLib::GetSymbol: ERROR! (class 252, symbol 2)\n"), "");
  // The curves have the day's history: the running month's table exists and holds rows.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char table[64];
  std::snprintf(table, sizeof table, "KVDATUM.kv_datum%04d%02d", now.wYear % 10000, now.wMonth % 100);
  setenv("KVROOT", root.c_str(), 1);
  const ToolRun rows = RunProgram(std::string(PROGRAM_DIR) + "/kvsql", {"query", std::string("select count(*) from ") + table});
  unsetenv("KVROOT");
  ASSERT_EQ(rows.exitCode, 0) << rows.out;
  EXPECT_GT(std::atoi(rows.out.substr(rows.out.find('\n') + 1).c_str()), 0) << rows.out;
}

// The measurements display shows the sample's picture and its plug-in's panel, not the frames of
// a missing picture and plug-in, and the run logs no plug-in it could not load.
TEST(RunCommandTest, TheSamplesPictureAndPlugInShowAndNothingIsMissing) {
  const HeadlessRun& plain = PlainHeadlessRun();
  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.out;
  compat::PixelSurface shot(0, 0);
  ASSERT_TRUE(shot.ReadPng(plain.out + "/monitor2-a.png"));
  const PageOnScreen page = FindPage(shot);
  ASSERT_TRUE(page.found);
  using namespace sample_station;
  EXPECT_GT(FilledShare(shot, page, kLogoLeft, kLogoTop, kLogoRight, kLogoBottom), 0.9) << "the picture fills its box";
  EXPECT_GT(FilledShare(shot, page, kPlugInLeft, kPlugInTop, kPlugInRight, kPlugInBottom), 0.9)
      << "the plug-in's panel fills its box";
  // A control: the empty page beside them is the background.
  EXPECT_LT(FilledShare(shot, page, kPlugInRight + 40, kPlugInTop, kPlugInRight + 140, kPlugInBottom), 0.01);
  const std::string root = RootOfRun(plain.run.out);
  ASSERT_FALSE(root.empty()) << plain.run.out;
  std::string logs;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/log")) logs += Slurp(entry.path().string());
  EXPECT_EQ(logs.find("CPlugObj"), std::string::npos) << logs;
}

// The trend curve of the second monitor shows the day: for each of its points a line from 00:00 to
// the time of the run, drawn from the history the simulator keeps every 5 minutes (as the sample
// model keeps it), not the lone first sample and its value label.
TEST(RunCommandTest, TheTrendCurveShowsTheDaysLineUpToTheTimeOfTheRun) {
  const HeadlessRun& plain = PlainHeadlessRun();
  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.out;
  if (plain.started.wDay != plain.ended.wDay) GTEST_SKIP() << "the run crossed midnight";
  // The history reaches the last 5-minute mark before the run; a line needs three of them.
  const int minute = plain.started.wHour * 60 + plain.started.wMinute;
  const int mark = minute - minute % 5;
  if (mark < 10) GTEST_SKIP() << "a run before 00:10 has no line yet";
  compat::PixelSurface shot(0, 0);
  ASSERT_TRUE(shot.ReadPng(plain.out + "/monitor2-a.png"));
  const PageOnScreen page = FindPage(shot);
  ASSERT_TRUE(page.found);
  const int left = static_cast<int>(page.left + sample_station::kCurveLeft * page.scale);
  const int right = static_cast<int>(page.left + sample_station::kCurveRight * page.scale);
  const int top = static_cast<int>(page.top + sample_station::kCurveTop * page.scale);
  // Below the plot, the hour labels and a statistics row per curve in its colour (20 and 15
  // pixels each) are left out: only the plot's own pixels count.
  const int bottom = static_cast<int>(page.top + sample_station::kCurveBottom * page.scale) - 20 - 2 * 15;
  ASSERT_TRUE(left >= 0 && right <= shot.Width() && top >= 0 && bottom <= shot.Height());
  // The columns of the curve's plot that hold a pixel of a colour.
  auto columns = [&](unsigned long colour) {
    const std::uint32_t pixel = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    std::vector<bool> has(static_cast<size_t>(right - left), false);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if ((shot.ReadRow(y)[x] & 0xFFFFFF) == pixel) has[static_cast<size_t>(x - left)] = true;
    return has;
  };
  const std::vector<bool> first = columns(sample_station::kCurveColours[0]);
  const std::vector<bool> second = columns(sample_station::kCurveColours[1]);
  // The value labels left of the plot take at most this much of the box; the plot is the rest.
  const int labels = static_cast<int>(80 * page.scale);
  const double plotWidth = (right - left) - labels;
  for (const std::vector<bool>* curve : {&first, &second}) {
    SCOPED_TRACE(curve == &first ? "YC0001" : "YC0002");
    size_t start = 0;
    while (start < curve->size() && !(*curve)[start]) ++start;
    ASSERT_LT(start, curve->size()) << "the curve is drawn";
    EXPECT_LE(start, static_cast<size_t>(labels)) << "the line starts at 00:00, the plot's left edge";
    // Unbroken from there (where the other curve crosses it, the other's colour is on top).
    size_t end = start;
    while (end < curve->size() && (first[end] || second[end])) ++end;
    const double expected = plotWidth * mark / 1440.0;
    EXPECT_GE(static_cast<double>(end - start), expected - 3)
        << "the line runs from 00:00 to " << mark / 60 << ":" << mark % 60 << " (" << expected << " pixels)";
  }
}

// The sample operator carries out a control on the sample's handle: he clicks it, confirms, the
// command is logged as carried out and the breaker it opens is drawn anew.
TEST(RunCommandTest, TheSampleOperatorControlsTheBreakerThroughTheHandle) {
  TempRoot scratch(false);
  const std::string programs = std::string(PROGRAM_DIR) + "/..";
  // Where the page lies on the monitor, from a run without steps.
  ASSERT_EQ(PlainHeadlessRun().run.exitCode, 0) << PlainHeadlessRun().run.out;
  compat::PixelSurface shot(0, 0);
  ASSERT_TRUE(shot.ReadPng(PlainHeadlessRun().out + "/monitor1-a.png"));
  const PageOnScreen page = FindPage(shot);
  ASSERT_TRUE(page.found);
  auto onScreen = [&](double x, double y) {
    return POINT{static_cast<LONG>(page.left + x * page.scale), static_cast<LONG>(page.top + y * page.scale)};
  };
  const POINT handle = onScreen(sample_station::kHandleCentreX, sample_station::kHandleCentreY);

  // The confirmation of the supervised point is answered OK.
  scratch.WriteFile("steps", "answer 1\nclick " + std::to_string(handle.x) + " " + std::to_string(handle.y) +
                                 "\nwait 2000\n");
  const std::string out = scratch.Join("control");
  const ToolRun run =
      RunDemo({{"BUILD_DIR", programs}, {"TMPDIR", scratch.Path()}, {"DEMO_STEPS", scratch.Join("steps")}},
                {"--headless", out}, scratch.Join("control.log"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string marker = "KVROOT of this run: ";
  const size_t at = run.out.find(marker);
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string root = run.out.substr(at + marker.size(), run.out.find('\n', at) - at - marker.size());
  const std::string commands = Slurp(root + "/log/scada_commands.log");
  const size_t line = commands.find("\tdemo\t");
  ASSERT_NE(line, std::string::npos) << commands;
  const std::string entry = commands.substr(line, commands.find('\n', line) - line);
  EXPECT_NE(entry.find("\tYX0001\t0\t"), std::string::npos) << entry;
  EXPECT_NE(entry.find(u8"成功"), std::string::npos) << entry;

  // The breaker of the 1# incoming bay (at 200, 220 on the page) is drawn open.
  compat::PixelSurface before(0, 0), after(0, 0);
  ASSERT_TRUE(before.ReadPng(out + "/monitor1-a.png"));
  ASSERT_TRUE(after.ReadPng(out + "/monitor1-b.png"));
  const POINT topLeft = onScreen(200 - 12, 220 - 15), bottomRight = onScreen(200 + 12, 220 + 15);
  long changed = 0;
  for (int y = topLeft.y; y <= bottomRight.y; ++y)
    for (int x = topLeft.x; x <= bottomRight.x; ++x) changed += before.ReadRow(y)[x] != after.ReadRow(y)[x];
  EXPECT_GT(changed, 0);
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
      {"no X display to show on", {{"BUILD_DIR", programs}, {"TMPDIR", scratch.Path()}}, {"--x11"},
       "Wardeck ended with an error"},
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

// The folders of run copies under parent whose names begin with prefix.
std::vector<std::string> RunCopies(const std::string& parent, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(parent))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  return found;
}

// Each look at the window count starts xwininfo: a wait for a count looks a tenth of a second apart.
constexpr int kLookEveryMs = 100;

// How many windows the X server's root window holds.
int TopWindows(const std::string& display) {
  const ToolRun tree = RunProgram("/usr/bin/xwininfo", {"-display", display, "-root", "-children"});
  std::smatch count;
  static const std::regex children("([0-9]+) child");
  return tree.exitCode == 0 && std::regex_search(tree.out, count, children) ? std::stoi(count[1]) : -1;
}

// Starts a run command with --x11 on the display, as an operator does, its output into log and its
// copy under scratch.
std::unique_ptr<TestProcess> StartOnX(const char* script, const std::string& display, const TempRoot& scratch,
                                      const std::string& log) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::optional<std::string> ownTmpdir = tmpdir != nullptr ? std::optional<std::string>(tmpdir) : std::nullopt;
  setenv("BUILD_DIR", (std::string(PROGRAM_DIR) + "/..").c_str(), 1);
  setenv("TMPDIR", scratch.Path().c_str(), 1);
  setenv("DISPLAY", display.c_str(), 1);
  auto run = std::make_unique<TestProcess>(std::vector<std::string>{
      "/bin/bash", "-c", "exec /bin/bash \"$0\" --x11 >" + log + " 2>&1", std::string(SOURCE_ROOT) + "/scripts/" + script});
  unsetenv("BUILD_DIR");
  if (ownTmpdir) setenv("TMPDIR", ownTmpdir->c_str(), 1);
  else unsetenv("TMPDIR");
  unsetenv("DISPLAY");
  return run;
}

// On an X server, as an operator starts them on a fresh build: each run command shows a window.
TEST(RunCommandTest, OnXBothRunCommandsShowTheirScreen) {
  if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
  TestProcess server({"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                      "3840x1080x24"});
  std::string number;
  ASSERT_TRUE(server.ReadLine(&number, 20000) && !number.empty()) << "Xvfb did not start";
  struct StopServer {
    TestProcess& server;
    ~StopServer() { server.Stop(); }  // its socket and lock go with it
  } stopServer{server};
  const std::string display = ":" + number;
  const struct {
    const char* script;
    const char* copy;
  } commands[] = {{"demo", "kvroot-station-"}, {"drafton-demo", "kvroot-drafton-"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command.script);
    TempRoot scratch(false);
    ASSERT_EQ(TopWindows(display), 0);
    const std::string log = scratch.Join("run.log");
    const std::unique_ptr<TestProcess> started = StartOnX(command.script, display, scratch, log);
    TestProcess& run = *started;
    const bool shown = WaitUntil([&] { return TopWindows(display) > 0; }, 120000, kLookEveryMs);
    // The operator closes it: everything the run started ends.
    for (const std::string& copy : RunCopies(scratch.Path(), command.copy))
      for (int pid : ProcessesOfRoot(copy)) kill(pid, SIGTERM);
    kill(run.Pid(), SIGTERM);
    run.WaitExit(60000);
    std::ifstream in(log, std::ios::binary);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(shown) << said;
    EXPECT_EQ(said.find("cannot open shared object"), std::string::npos) << said;
    for (const std::string& copy : RunCopies(scratch.Path(), command.copy)) {
      const std::vector<int> left = ProcessesOfRoot(copy);
      EXPECT_EQ(left, std::vector<int>{}) << copy;
      for (int pid : left) kill(pid, SIGKILL);
    }
    EXPECT_TRUE(WaitUntil([&] { return TopWindows(display) == 0; }, 30000, kLookEveryMs));
  }
}

// The station allows one runtime: a runtime whose X server goes away ends, and the run command
// with it, leaving nothing of the run behind, rather than running on where nobody sees it.
TEST(RunCommandTest, OnXTheRuntimeEndsWhenItsServerGoesAway) {
  if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
  TestProcess server({"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                      "3840x1080x24"});
  std::string number;
  ASSERT_TRUE(server.ReadLine(&number, 20000) && !number.empty()) << "Xvfb did not start";
  const std::string display = ":" + number;
  TempRoot scratch(false);
  const std::string log = scratch.Join("run.log");
  const std::unique_ptr<TestProcess> run = StartOnX("demo", display, scratch, log);
  const bool shown = WaitUntil([&] { return TopWindows(display) > 0; }, 120000, kLookEveryMs);
  server.Stop();
  const int ended = run->WaitExit(kPatientWaitMs);
  std::ifstream in(log, std::ios::binary);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(shown) << said;
  EXPECT_NE(ended, -1) << "the runtime runs on without its screen: " << said;
  EXPECT_NE(said.find("Wardeck ended with an error"), std::string::npos) << said;
  for (const std::string& copy : RunCopies(scratch.Path(), "kvroot-station-")) {
    const std::vector<int> left = ProcessesOfRoot(copy);
    EXPECT_EQ(left, std::vector<int>{}) << copy;
    for (int pid : left) kill(pid, SIGKILL);
  }
  if (ended == -1) run->Signal(SIGTERM);
}

}  // namespace
