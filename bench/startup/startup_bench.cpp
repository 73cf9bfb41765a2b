// Start-up: the operator runtime Wardeck on the live sample station (two 1920x1080 monitors, SS01 and
// SS01_MEAS) and the editor Drafton on the sample project, each run headless from its start to its
// first painted screen (the moment its input script is opened: the message loop's first idle, every
// window painted), and their peak resident memory. Against them, in the same run, the floor program
// startup_floor opens and draws the same displays through the display library: a window per display
// with the library's view controller painting it (the floor), and, beneath that, the documents
// drawn straight into one 32-bit image each (the bare floor). The floor grows its heap at its start
// as the window framework grows the programs' heaps (once, on large pages). Reports "time_ratio" and
// "memory_ratio" (program / floor: time to the drawn screen, peak resident memory), "bare_time_ratio"
// and "bare_memory_ratio" (program / bare floor), with the plain numbers beside them: medians of
// fifteen runs of each, the three taking turns at going first. The runtime
// checks one password with a memory-hard hash before its first screen, the operator's log-in (the
// real-time database's account holds a random secret that rtdb create made, checked with a fast
// keyed hash); "checks_ms" is what that check takes in this process, and
// "time_ratio_beside_checks" the runtime's time less it over the floor's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compat/password_hash.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Strings = std::vector<std::string>;

// The environment of this process without what the runs set themselves.
Strings BaseEnvironment() {
  Strings env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("KVROOT=", 0) == 0 || entry.rfind("KVHOSTNAME=", 0) == 0 || entry.rfind("COMPAT_", 0) == 0 ||
        entry.rfind("DISPLAY=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  return env;
}

std::vector<char*> Pointers(Strings& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// Starts argv with env; standard input from a pipe holding input (closed after it), standard
// output and error into log. -1 when it cannot start.
pid_t Start(Strings argv, Strings env, const std::string& input, const std::string& log) {
  int in[2];
  if (pipe(in) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args = Pointers(argv), envp = Pointers(env);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  if (started == 0 && !input.empty()) {
    ssize_t ignored = write(in[1], input.data(), input.size());
    (void)ignored;
  }
  close(in[1]);
  return started == 0 ? pid : -1;
}

int Finish(pid_t pid, rusage* usage = nullptr) {
  int status = 0;
  rusage ignored{};
  while (wait4(pid, &status, 0, usage ? usage : &ignored) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Run {
  bool ok = false;
  double seconds = 0;    // from the start to the marker's opening
  double peakMiB = 0;    // peak resident memory of the process
  std::string failure;
};

// Starts the program and waits (at most a minute) for it to open the marker file, then for its end.
Run Measure(const Strings& argv, const Strings& env, const std::string& marker, const std::string& log) {
  Run run;
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, marker.c_str(), IN_OPEN) < 0) {
    run.failure = "cannot watch " + marker;
    if (watch >= 0) close(watch);
    return run;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Start(argv, env, "", log);
  if (pid < 0) {
    close(watch);
    run.failure = "cannot start " + argv[0];
    return run;
  }
  pollfd wait{watch, POLLIN, 0};
  const int ready = poll(&wait, 1, 60000);
  const auto opened = std::chrono::steady_clock::now();
  close(watch);
  if (ready <= 0) kill(pid, SIGTERM);
  rusage usage{};
  const int code = Finish(pid, &usage);
  run.seconds = std::chrono::duration<double>(opened - start).count();
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = ready > 0 && code == 0;
  if (!run.ok) run.failure = argv[0] + " did not reach its drawn screen (exit " + std::to_string(code) + "): see " + log;
  return run;
}

// A copy of the sample tree with its databases and one account of the given role.
class StartupRoot {
 public:
  StartupRoot(const std::string& name, const std::string& roleUtf8, const std::string& privileges, bool rtdb) {
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    fs::copy(STARTUP_SAMPLE_DIR, root_, fs::copy_options::recursive);
    fs::permissions(root_ + "/cfg/rtdb/client.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(root_ + "/log");
    fs::create_directories(root_ + "/cfg/graphset");
    env_ = BaseEnvironment();
    env_.push_back("KVROOT=" + root_);
    env_.push_back("KVHOSTNAME=localhost");
    env_.push_back("COMPAT_DISPLAY=headless");
    ok_ = (!rtdb || Tool({STARTUP_RTDB, "create", "--replace"})) && Tool({STARTUP_KVSQL, "create", "--replace"}) &&
          Tool({STARTUP_KVUSER, "role", "add", roleUtf8, "1"}) &&
          Tool({STARTUP_KVUSER, "role", "privileges", roleUtf8, privileges});
    const std::string areas = Areas();
    for (const char* right : {"S", "C", "M", "D"}) {
      if (ok_ && !areas.empty()) ok_ = Tool({STARTUP_KVUSER, "role", "areas", roleUtf8, right, areas});
    }
    ok_ = ok_ && Tool({STARTUP_KVUSER, "user", "add", "demo", roleUtf8}, "demo-Pass1\n");
  }
  ~StartupRoot() {
    if (holder_ > 0) {
      kill(holder_, SIGTERM);
      Finish(holder_);
    }
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  StartupRoot(const StartupRoot&) = delete;
  StartupRoot& operator=(const StartupRoot&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Path() const { return root_; }
  Strings Env() const { return env_; }
  std::string Log() const { return root_ + "/log/bench.out"; }

  // Keeps the account logged in at this workstation (kvlogin running the floor's holding mode)
  // until the root goes; false when the log-in is not in place within a minute.
  bool HoldLogIn() {
    const std::string ready = root_ + "/log/held";
    holder_ = Start({STARTUP_KVLOGIN, "demo", "--", STARTUP_FLOOR, "--hold", ready}, env_, "demo-Pass1\n", Log());
    for (int i = 0; i < 6000 && holder_ > 0; ++i) {
      if (fs::exists(ready)) return true;
      if (waitpid(holder_, nullptr, WNOHANG) == holder_) {
        holder_ = -1;
        return false;
      }
      usleep(10000);
    }
    return false;
  }

 private:
  bool Tool(Strings argv, const std::string& input = "") {
    const pid_t pid = Start(std::move(argv), env_, input, Log());
    return pid > 0 && Finish(pid) == 0;
  }

  // Every area number of the role file (its [area] sections), comma-separated.
  std::string Areas() const {
    std::ifstream file(root_ + "/cfg/rbac/roles.ini", std::ios::binary);
    std::string line, out;
    bool inArea = false;
    while (std::getline(file, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '[') inArea = line == "[area]";
      if (inArea && line.rfind("number=", 0) == 0) out += (out.empty() ? "" : ",") + line.substr(7);
    }
    return out;
  }

  std::string root_;
  Strings env_;
  bool ok_ = false;
  pid_t holder_ = -1;
};

// Each run's time and peak memory, for their medians: a single slow run (this machine's
// neighbours, or memory the host must hand back first) then moves no figure.
struct Runs {
  std::vector<double> seconds;
  std::vector<double> peakMiB;
  void Add(const Run& run) {
    seconds.push_back(run.seconds);
    peakMiB.push_back(run.peakMiB);
  }
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Seconds of one check of a password against a hash of the cost every new account hash gets,
// measured in a child process: a program started later would otherwise count the check's memory in
// its own peak (an executed program starts from the high-water mark of the process that started it).
double PasswordCheckSeconds() {
  int result[2];
  if (pipe(result) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    double seconds = 0;
    std::string hash;
    if (compat::MakePasswordHash("bench-Pass1", hash)) {
      const auto start = std::chrono::steady_clock::now();
      const bool matched = compat::VerifyPasswordHash(hash, "bench-Pass1");
      seconds = matched ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : 0;
    }
    const bool sent = write(result[1], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
    _exit(sent ? 0 : 1);
  }
  close(result[1]);
  double seconds = 0;
  if (child < 0 || read(result[0], &seconds, sizeof seconds) != static_cast<ssize_t>(sizeof seconds)) seconds = 0;
  close(result[0]);
  if (child > 0) Finish(child);
  return seconds;
}

void Report(benchmark::State& state, const Runs& program, const Runs& floor, const Runs& bare) {
  if (program.seconds.empty()) return;
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  const double programMs = Median(program.seconds) * 1000, floorMs = Median(floor.seconds) * 1000,
               bareMs = Median(bare.seconds) * 1000;
  const double programMiB = Median(program.peakMiB), floorMiB = Median(floor.peakMiB), bareMiB = Median(bare.peakMiB);
  state.counters["time_ratio"] = ratio(programMs, floorMs);
  state.counters["memory_ratio"] = ratio(programMiB, floorMiB);
  state.counters["bare_time_ratio"] = ratio(programMs, bareMs);
  state.counters["bare_memory_ratio"] = ratio(programMiB, bareMiB);
  state.counters["program_ms"] = programMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["bare_ms"] = bareMs;
  state.counters["program_MiB"] = programMiB;
  state.counters["floor_MiB"] = floorMiB;
  state.counters["bare_MiB"] = bareMiB;
}

// Runs the program, the floor and the bare floor once per iteration.
void Compare(benchmark::State& state, StartupRoot& root, const Strings& program, const Strings& extraEnv,
             const Strings& displays, const std::string& monitorWidth, const std::string& monitorHeight) {
  const std::string marker = root.Path() + "/first-screen.script";
  std::ofstream(marker) << "quit 0\n";
  Strings env = root.Env();
  env.push_back("COMPAT_INPUT_SCRIPT=" + marker);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  Strings floor{STARTUP_FLOOR, "view", marker, root.Path() + "/cfg/graphset/symbolset.dat", monitorWidth,
                monitorHeight};
  for (const std::string& display : displays) floor.push_back(root.Path() + "/graph/" + display);
  Strings bare = floor;
  bare[1] = "bare";
  const Strings* argvs[] = {&program, &floor, &bare};
  const Strings floorEnv = root.Env();
  const Strings* envs[] = {&env, &floorEnv, &floorEnv};
  Runs runs[3];
  int iteration = 0;
  for (auto _ : state) {
    // The three take turns at going first: what one run leaves the machine (memory freed, caches)
    // falls on each of them alike.
    double programSeconds = 0;
    for (int k = 0; k < 3; ++k) {
      const int which = (iteration + k) % 3;
      const Run run = Measure(*argvs[which], *envs[which], marker, root.Log());
      if (!run.ok) {
        state.SkipWithError(run.failure.c_str());
        return;
      }
      runs[which].Add(run);
      if (which == 0) programSeconds = run.seconds;
    }
    ++iteration;
    state.SetIterationTime(programSeconds);
  }
  Report(state, runs[0], runs[1], runs[2]);
}

void ReportChecks(benchmark::State& state, int checks) {
  if (state.counters.find("program_ms") == state.counters.end()) return;
  const double checksMs = checks * PasswordCheckSeconds() * 1000;
  state.counters["checks_ms"] = checksMs;
  const double floorMs = state.counters["floor_ms"];
  state.counters["time_ratio_beside_checks"] = floorMs > 0 ? (state.counters["program_ms"] - checksMs) / floorMs : 0;
}

void WardeckStartup(benchmark::State& state) {
  StartupRoot root("startup-wardeck", u8"值班员", "operator", true);
  if (!root.Ok()) {
    state.SkipWithError(("the sample station could not be made: see " + root.Log()).c_str());
    return;
  }
  Compare(state, root, {STARTUP_WARDECK, "demo", "demo-Pass1"},
          {"COMPAT_MONITORS=1920x1080+0+0;1920x1080+1920+0"}, {"SS01.SVM", "SS01_MEAS.SVM"}, "1920", "1080");
  ReportChecks(state, 1);
}

void DraftonStartup(benchmark::State& state) {
  StartupRoot root("startup-drafton", u8"图形员", "operator,graphedt", false);
  if (!root.Ok() || !root.HoldLogIn()) {
    state.SkipWithError(("the sample project could not be made: see " + root.Log()).c_str());
    return;
  }
  Compare(state, root, {STARTUP_DRAFTON, root.Path() + "/graph/Sample.Prj"}, {},
          {"Sample/Sample_1.SVM", "Sample/Sample_2.SVM"}, "1920", "1080");
}

// Runs of each program: enough for a median that one slow run does not move.
constexpr int kRuns = 15;

BENCHMARK(WardeckStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(DraftonStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

}  // namespace
