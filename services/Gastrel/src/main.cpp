// Gastrel: the acquisition front end. Reads KVROOT\cfg\GastrelChannels.ini (or the file named on
// the command line), runs its channels and programs, and ends them on SIGTERM, SIGINT or SIGHUP.
// Exit codes: 0 after a signal, 1 when its train or set-point buffer cannot be made, 2 without KVROOT or
// configuration, 3 when a front end already runs for this KVROOT or its lock file is refused (the
// log says which).
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Cadwin.h"
#include "ChannelConfig.h"
#include "FrontEnd.h"
#include "GastrelLog.h"
#include "LinkGuard.h"
#include "SingleInstance.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace {

// A reason the system gives in UTF-8 (paths, the file checks), for the log, which takes GBK.
std::string ForLog(const std::string& utf8) {
  std::string text;
  return gbk::FromUtf8(utf8, text) ? text : utf8;
}

}  // namespace

int main(int argc, char** argv) {
  // Ending signals are taken by sigwait below; every thread started later inherits the mask.
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  signal(SIGPIPE, SIG_IGN);

  if (compat::KvRoot().empty()) {
    std::fprintf(stderr, "Gastrel: KVROOT is not set\n");
    return 2;
  }
  InitLog("Gastrel");
  compat::MakeDirectories(compat::KvPath("data"));
  gastrel::SingleInstance instance(compat::ResolvePath(compat::KvPath("data\\Gastrel.lock")));
  if (!instance.Held()) {
    if (instance.HeldByAnother()) {
      kprintf(gastrel::kLogModule, 0, 2, "前置机已在运行,退出");
    } else {
      kprintf(gastrel::kLogModule, 0, 2, "前置机锁文件不可用,退出: %s", ForLog(instance.Why()).c_str());
    }
    ExitLog();
    return 3;
  }
  // A path from the command line comes in UTF-8; the system's paths are GBK.
  std::string configPath = compat::KvPath(gastrel::kChannelConfigFile);
  if (argc > 1 && !gbk::FromUtf8(argv[1], configPath)) {
    kprintf(gastrel::kLogModule, 0, 2, "配置文件名不是有效的文本");
    ExitLog();
    return 2;
  }

  gastrel::FrontEndConfig config;
  std::vector<std::string> errors;
  bool found = gastrel::LoadFrontEndConfig(configPath, &config, &errors);
  for (const std::string& error : errors) kprintf(gastrel::kLogModule, 0, 2, "配置错误: %s", error.c_str());
  if (!found) {
    ExitLog();
    return 2;
  }

  // Started before any channel can show its link up; it ends after the front end has ended.
  gastrel::LinkGuard guard;
  std::string guardError;
  if (!guard.Start(config.channels, gastrel::ProgramFolder(), instance.Fd(), &guardError)) {
    kprintf(gastrel::kLogModule, 0, 2, "链路守护进程无法启动, 前置机异常结束时链路状态点不会置为断开, 列车数据不会复位: %s",
            ForLog(guardError).c_str());
  }
  gastrel::FrontEnd frontEnd;
  const auto carriesTrains = [&guard](int channelNo) { guard.NoteTrainsCarried(channelNo); };
  if (!frontEnd.Start(config, gastrel::ProgramFolder(), carriesTrains)) {
    ExitLog();
    return 1;
  }
  // A channel that does not work is said as such: which ones, beside those that run.
  const std::vector<int> down = frontEnd.DownChannels();
  std::string downText;
  for (int no : down) downText += (downText.empty() ? "通道" : ", 通道") + std::to_string(no);
  if (down.empty()) {
    kprintf(gastrel::kLogModule, 0, 1, "前置机启动, %d个通道运行", static_cast<int>(frontEnd.RunningChannels()));
  } else {
    kprintf(gastrel::kLogModule, 0, 2, "前置机启动, %d个通道运行, %d个通道未运行: %s",
            static_cast<int>(frontEnd.RunningChannels()), static_cast<int>(down.size()), downText.c_str());
  }

  int sig = 0;
  sigwait(&ending, &sig);
  kprintf(gastrel::kLogModule, 0, 1, "前置机退出(信号%d)", sig);
  frontEnd.Stop();
  guard.Release();
  ExitLog();
  return 0;
}
