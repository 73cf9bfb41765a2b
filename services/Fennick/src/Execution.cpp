// The execution thread: jobs wait out the command delay in the order they were accepted, then run
// against the real-time database, are logged and answered. A job that writes what an interlock
// checks or reads runs in the installation's carry turn (Fennick/CarryTurn.h), with its log line
// written in the turn too, so that the command log tells the order in which they were carried out.
//
// A command accepted is carried out, or refused, and logged before the process ends: however the
// program ends normally (a return from main, exit(), the framework's end, or SIGINT, SIGTERM or
// SIGHUP where the program ends on them: Fennick/EndOnSignals.h), the end waits for the jobs still
// waiting, each at most until it falls due and is carried out. Nothing a carry uses is destroyed at
// the end: the executor and the objects of the order, the journal and the replies are kept in
// compat::NeverDestroyed holders. A command is recorded in the journal of accepted commands
// (Fennick/AcceptedControls.h) before it is answered, so that one whose process dies before it is
// carried out (SIGKILL, an abort) is logged by the next program as not carried out.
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
#include "compat/never_destroyed.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace fennick {

namespace {

class Executor {
 public:
  // A job is being accepted: the waits for the jobs accepted count it from now until it is added.
  void Accepting() {
    std::lock_guard<std::mutex> hold(mutex_);
    ++accepting_;
  }

  void Add(Job job, CarryClock::time_point due, std::string record) {
    Waiting waiting{due, std::move(job), nullptr, std::move(record)};
    // A write of the turn takes its place in the installation's order now, when it is accepted.
    if (waiting.job.turnBound.count() > 0) waiting.place = std::make_unique<CarryPlace>(due);
    std::unique_lock<std::mutex> hold(mutex_);
    --accepting_;
    if (ended_) {
      // The end of the process has begun and the thread is gone: the caller waits for its job.
      hold.unlock();
      std::this_thread::sleep_until(due);
      Carry(waiting);
      idle_.notify_all();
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
    idle_.wait(hold, [this] { return jobs_.empty() && !carrying_ && accepting_ == 0; });
  }

  // At the end of the process: waits until every job accepted has been carried out, then ends
  // the thread.
  void Finish() {
    std::unique_lock<std::mutex> hold(mutex_);
    // A child forked from the process has no such thread: its parent carries the jobs out.
    if (thread_.joinable() && owner_ != getpid()) return;
    idle_.wait(hold, [this] { return jobs_.empty() && !carrying_ && accepting_ == 0; });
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

  // Logs the job's outcome and drops its record from the journal at once: logged, it is not to be
  // logged again by a later program as not carried out, should this process die now.
  static void Log(const Waiting& waiting, const Outcome& outcome) {
    const Job& job = waiting.job;
    const char* said = outcome.ok ? "成功: " : outcome.refused ? "拒绝: " : "失败: ";
    WriteCommandLog({"", job.user, job.command, job.object, job.value, said + outcome.text});
    journal::Forget(waiting.record);
  }

  static void Carry(Waiting& waiting) {
    Job& job = waiting.job;
    const journal::Carrying carrying(waiting.record);
    Outcome outcome;
    if (waiting.place == nullptr) {
      outcome = job.run ? job.run() : Outcome{true, "已执行"};
      Log(waiting, outcome);
    } else {
      std::string refusal;
      const bool carried = RunInCarryTurn(
          *waiting.place, job.turnBound,
          [&] {
            outcome = job.run ? job.run() : Outcome{true, "已执行"};
            Log(waiting, outcome);
          },
          &refusal);
      if (!carried) {
        outcome = {false, refusal};
        Log(waiting, outcome);
      }
    }
    // The point's pending mark goes with the job's work, before the reply: a caller told the control
    // is carried out may send the next one at once.
    job.run = nullptr;
    if (job.controlReply) PushControlReply(job.object, outcome.ok);
    PushGeneralReply(job.type, outcome.ok, outcome.text, job.object);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Waiting> jobs_;
  bool carrying_ = false;
  int accepting_ = 0;  // jobs between their record in the journal and their place in jobs_
  bool ended_ = false;
  std::thread thread_;
  pid_t owner_ = 0;  // the process whose thread it is
};

void FinishAtExit();

Executor& TheExecutor() {
  // The end of the process is waited for first, by the handler registered once it is made.
  static compat::NeverDestroyed<Executor> executor;
  static const int finishAtExit = std::atexit(FinishAtExit);
  (void)finishAtExit;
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
  // Counted from before its record, so that an end by a signal meanwhile waits for it too.
  TheExecutor().Accepting();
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
