// The execution thread: jobs wait out the command delay in the order they were accepted, then run
// against the real-time database, are logged and answered. The thread ends with the process.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Fennick/CommandLog.h"
#include "Internal.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace fennick {

namespace {

class Executor {
 public:
  ~Executor() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Add(Job job, int delayMs) {
    std::lock_guard<std::mutex> hold(mutex_);
    jobs_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), std::move(job)});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
  }

 private:
  struct Waiting {
    std::chrono::steady_clock::time_point due;
    Job job;
  };

  void Run() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      wake_.wait(hold, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      auto due = jobs_.front().due;
      if (wake_.wait_until(hold, due, [this] { return stop_; })) return;
      Job job = std::move(jobs_.front().job);
      jobs_.pop_front();
      hold.unlock();
      Carry(job);
      hold.lock();
    }
  }

  static void Carry(Job& job) {
    Outcome outcome = job.run ? job.run() : Outcome{true, "已执行"};
    const char* said = outcome.ok ? "成功: " : outcome.refused ? "拒绝: " : "失败: ";
    WriteCommandLog({"", job.user, job.command, job.object, job.value, said + outcome.text});
    if (job.controlReply) PushControlReply(job.object, outcome.ok);
    PushGeneralReply(job.type, outcome.ok, outcome.text, job.object);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Waiting> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

Executor& TheExecutor() {
  static Executor executor;
  return executor;
}

}  // namespace

int CommandDelayMs() {
  std::string file = compat::KvPath("cfg\\fennick.ini");
  int ms = static_cast<int>(GetPrivateProfileInt("命令执行", "延时毫秒", 500, file.c_str()));
  return ms < 0 ? 0 : ms > 60000 ? 60000 : ms;
}

void Submit(Job job) { TheExecutor().Add(std::move(job), CommandDelayMs()); }

}  // namespace fennick
