// The execution thread: jobs wait out the command delay in the order they were accepted, then run
// against the real-time database, are logged and answered. A job that writes what an interlock
// checks or reads runs in the installation's carry turn (Fennick/CarryTurn.h), with its log line
// written in the turn too, so that the command log tells the order in which they were carried out.
//
// A command accepted is carried out, or refused, and logged before the process ends: however the
// program ends normally (a return from main, exit(), the framework's end), the end waits for the
// jobs still waiting, each at most until it falls due and is carried out. That wait runs first at
// the end, before the objects a carry uses are taken down: the executor and what it holds are
// never destroyed, and the wait is registered with atexit after everything the executor had used
// by then was made (what is made later is built never to be destroyed).
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "AcceptedJournal.h"
#include "Fennick/AcceptedControls.h"
#include "Fennick/CarryTurn.h"
#include "Fennick/CommandLog.h"
#include "Fennick/ScdCsi.h"
#include "Internal.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace fennick {

namespace {

class Executor {
 public:
  void Add(Job job, CarryClock::time_point due, std::string record) {
    Waiting waiting{due, std::move(job), nullptr, std::move(record)};
    // A write of the turn takes its place in the installation's order now, when it is accepted.
    if (waiting.job.turnBound.count() > 0) waiting.place = std::make_unique<CarryPlace>(due);
    std::unique_lock<std::mutex> hold(mutex_);
    if (ended_) {
      // The end of the process has begun and the thread is gone: the caller waits for its job.
      hold.unlock();
      std::this_thread::sleep_until(due);
      Carry(waiting);
      return;
    }
    jobs_.push_back(std::move(waiting));
    if (!thread_.joinable()) {
      owner_ = getpid();
      thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  // Waits until every job accepted so far has been carried out.
  void WaitIdle() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (thread_.joinable() && owner_ != getpid()) return;  // a forked child: the parent carries them
    idle_.wait(hold, [this] { return jobs_.empty() && !carrying_; });
  }

  // At the end of the process: waits until every job accepted has been carried out, then ends
  // the thread.
  void Finish() {
    std::unique_lock<std::mutex> hold(mutex_);
    // A child forked from the process has no such thread: its parent carries the jobs out.
    if (thread_.joinable() && owner_ != getpid()) return;
    idle_.wait(hold, [this] { return jobs_.empty() && !carrying_; });
    ended_ = true;
    wake_.notify_all();
    hold.unlock();
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Waiting {
    CarryClock::time_point due;
    Job job;
    std::unique_ptr<CarryPlace> place;
    std::string record;  // the job's record in the journal of accepted commands
  };

  void Run() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      wake_.wait(hold, [this] { return ended_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // ended
      // A job is carried out when it falls due, also while the process ends.
      const auto due = jobs_.front().due;
      wake_.wait_until(hold, due, [due] { return CarryClock::now() >= due; });
      Waiting waiting = std::move(jobs_.front());
      jobs_.pop_front();
      carrying_ = true;
      hold.unlock();
      Carry(waiting);
      hold.lock();
      carrying_ = false;
      idle_.notify_all();
    }
  }

  static void Log(const Job& job, const Outcome& outcome) {
    const char* said = outcome.ok ? "成功: " : outcome.refused ? "拒绝: " : "失败: ";
    WriteCommandLog({"", job.user, job.command, job.object, job.value, said + outcome.text});
  }

  static void Carry(Waiting& waiting) {
    Job& job = waiting.job;
    const journal::Carrying carrying(waiting.record);
    Outcome outcome;
    if (waiting.place == nullptr) {
      outcome = job.run ? job.run() : Outcome{true, "已执行"};
      Log(job, outcome);
    } else {
      std::string refusal;
      const bool carried = RunInCarryTurn(
          *waiting.place, job.turnBound,
          [&] {
            outcome = job.run ? job.run() : Outcome{true, "已执行"};
            Log(job, outcome);
          },
          &refusal);
      if (!carried) {
        outcome = {false, refusal};
        Log(job, outcome);
      }
    }
    // Logged: no later program is to log it as not carried out.
    journal::Forget(waiting.record);
    if (job.controlReply) PushControlReply(job.object, outcome.ok);
    PushGeneralReply(job.type, outcome.ok, outcome.text, job.object);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Waiting> jobs_;
  bool carrying_ = false;
  bool ended_ = false;
  std::thread thread_;
  pid_t owner_ = 0;  // the process whose thread it is
};

void FinishAtExit();

Executor& TheExecutor() {
  // Made once, never destroyed; the end of the process is waited for first.
  static Executor* executor = [] {
    auto* made = new Executor;
    std::atexit(FinishAtExit);
    return made;
  }();
  return *executor;
}

void FinishAtExit() { TheExecutor().Finish(); }

}  // namespace

int CommandDelayMs() {
  std::string file = compat::KvPath("cfg\\fennick.ini");
  int ms = static_cast<int>(GetPrivateProfileInt("命令执行", "延时毫秒", 500, file.c_str()));
  return ms < 0 ? 0 : ms > 60000 ? 60000 : ms;
}

void WaitForAcceptedCommands() { TheExecutor().WaitIdle(); }

void Submit(Job job) {
  static std::once_flag started;
  std::call_once(started, [] { LogCommandsOfEndedProcesses(); });
  // Recorded before it is answered, so that it is never lost without a trace; a command that cannot
  // be recorded is refused rather than carried out with nothing to tell of it if the process dies.
  AcceptedControl accepted;
  accepted.type = job.type;
  accepted.command = job.command;
  accepted.user = job.user;
  accepted.object = job.object;
  accepted.value = job.value;
  std::string why;
  std::string record = journal::Record(accepted, &why);
  if (record.empty()) {
    job.turnBound = std::chrono::milliseconds(0);
    job.run = [why] {
      return Outcome{false, "命令未能记入待执行记录，未执行：" + why};
    };
  }
  const auto due = CarryClock::now() + std::chrono::milliseconds(CommandDelayMs());
  TheExecutor().Add(std::move(job), due, std::move(record));
}

}  // namespace fennick
