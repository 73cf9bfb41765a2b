// The training entries. Each call reads the state from its file, so a restarted runtime (or a
// second process of the same KVROOT) sees the run in progress.
#include "Tessaly/Training.h"

#include <ctime>
#include <mutex>
#include <sstream>
#include <string>

#include "Cadwin.h"
#include "Jonquel/Rbac.h"
#include "TrainingStore.h"
#include "compat/gbk.h"

// C linkage keeps the names unmangled and default visibility keeps them exported, as lookup by
// name needs.
#define TESSALY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using tessaly::RunState;

// Each entry holds this from load to save, so threads of this process cannot overwrite each
// other's change. It is not recursive: an entry must not call another one, and the helpers leave
// locking to their callers.
std::mutex g_lock;

// A user name as it may enter a record line: control bytes dropped, at most 24 bytes whole.
std::string CleanName(const char* name) {
  std::string clean;
  if (name == nullptr) return clean;
  // Dropping control bytes keeps a name on one line of the record and the state file: "Li\nWu"
  // becomes "LiWu".
  for (const char* p = name; *p != '\0' && clean.size() < 64; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x20) clean += *p;
  }
  clean.resize(gbk::FitLength(clean.data(), clean.size(), 24));
  return clean;
}

// Empty when no user can be had: Lesson then still starts a run, without a trainee, while Login
// refuses.
std::string LoggedInUser() {
  char user[32] = {0};
  if (RBAC_GetUserRoleDescription(user, nullptr, nullptr, nullptr) != 1) return {};
  return CleanName(user);
}

// A missing file loads as a fresh state and gives true. On false the entries stop before writing,
// so a damaged file stays as it was found.
bool Load(RunState& state) {
  if (tessaly::LoadState(state)) return true;
  kprintf(0, 0, 3, "training state under data/training is damaged; it is not used");
  return false;
}

long Now() { return static_cast<long>(std::time(nullptr)); }

}  // namespace

TESSALY_EXPORT int Lesson() {
  std::lock_guard<std::mutex> hold(g_lock);
  RunState state;
  if (!Load(state) || state.started) return 0;
  state.started = 1;
  state.lastRun += 1;
  state.beginTime = Now();
  state.trainee = LoggedInUser();
  // The record is written before the state, an order LoadState relies on when it rejects a run far
  // beyond the records. If saving fails, the file still holds the previous state and the run does
  // not count as started.
  if (!tessaly::AppendEvent(state.lastRun, "begin", state.trainee) || !tessaly::SaveState(state)) {
    kprintf(0, 0, 3, "training run %d could not be started", state.lastRun);
    return 0;
  }
  kprintf(0, 0, 1, "training run %d started by %s", state.lastRun, state.trainee.c_str());
  return 1;
}

TESSALY_EXPORT int End() {
  std::lock_guard<std::mutex> hold(g_lock);
  RunState state;
  if (!Load(state) || !state.started) return 0;
  state.started = 0;
  long seconds = Now() - state.beginTime;
  // A clock set back during the run would give a negative time, logged as 0s: begun at 1000, ended
  // at 1090 gives "90s", at 990 "0s".
  if (!tessaly::AppendEvent(state.lastRun, "end", std::to_string(seconds < 0 ? 0 : seconds) + "s") ||
      !tessaly::SaveState(state)) {
    return 0;
  }
  kprintf(0, 0, 1, "training run %d ended", state.lastRun);
  return 1;
}

TESSALY_EXPORT int IsStart() {
  std::lock_guard<std::mutex> hold(g_lock);
  RunState state;
  return Load(state) && state.started ? 1 : 0;
}

TESSALY_EXPORT int Login() {
  std::lock_guard<std::mutex> hold(g_lock);
  RunState state;
  if (!Load(state) || !state.started) return 0;
  std::string user = LoggedInUser();
  if (user.empty()) return 0;
  state.trainee = user;
  return tessaly::AppendEvent(state.lastRun, "login", user) && tessaly::SaveState(state) ? 1 : 0;
}

TESSALY_EXPORT int Logout(const char* user) {
  std::lock_guard<std::mutex> hold(g_lock);
  RunState state;
  if (!Load(state) || !state.started) return 0;
  // Null means the current trainee, but an empty name does not: it stays empty and is refused
  // below.
  std::string who = user != nullptr ? CleanName(user) : state.trainee;
  if (who.empty()) return 0;
  // Another user's logout is recorded too, but leaves the trainee in place.
  if (who == state.trainee) state.trainee.clear();
  return tessaly::AppendEvent(state.lastRun, "logout", who) && tessaly::SaveState(state) ? 1 : 0;
}

TESSALY_EXPORT int Result() {
  std::lock_guard<std::mutex> hold(g_lock);
  RunState state;
  if (!Load(state) || state.lastRun == 0) return 0;
  std::vector<std::string> record = tessaly::ReadRecord(state.lastRun);
  int logins = 0;
  for (const std::string& line : record) {
    // The spaces on both sides keep "logout" lines out; a login line has the second one because
    // Login refuses an empty user.
    if (line.find(" login ") != std::string::npos) ++logins;
  }
  std::ostringstream text;
  // The count is taken before this line is added: begin, login and end give "ended events=3
  // logins=1", and a second call counts the first result line as well.
  text << (state.started ? "running" : "ended") << " events=" << record.size() << " logins=" << logins;
  return tessaly::AppendEvent(state.lastRun, "result", text.str()) ? 1 : 0;
}

namespace {

// One summary line per recorded run: number, first and last event time, and its last event.
int WriteSummary(const std::string& fileName, bool withEvents) {
  RunState state;
  if (!Load(state)) return -1;
  std::ostringstream out;
  int runs = 0;
  for (int run : tessaly::RecordedRuns()) {
    // The runs come in ascending order, so all later ones lie beyond the state's last run too.
    if (run > state.lastRun) break;
    std::vector<std::string> record = tessaly::ReadRecord(run);
    if (record.empty()) continue;
    ++runs;
    // The first 19 characters are the time as TimeText writes it; the last event is shown as its
    // whole line.
    out << "run " << run << ": " << record.front().substr(0, 19) << " .. " << record.back() << "\n";
    if (withEvents) {
      for (const std::string& line : record) out << "  " << line << "\n";
    }
  }
  return tessaly::WriteTrainingFile(fileName, out.str()) ? runs : -1;
}

}  // namespace

TESSALY_EXPORT int Report() {
  std::lock_guard<std::mutex> hold(g_lock);
  return WriteSummary("report.txt", true);
}

TESSALY_EXPORT int Manage() {
  std::lock_guard<std::mutex> hold(g_lock);
  return WriteSummary("index.txt", false);
}
