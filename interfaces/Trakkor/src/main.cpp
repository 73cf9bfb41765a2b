// Trakkor: copies train positions from the acquisition front end's train buffer into the
// real-time table "ats"; records, replays and dumps them (mode from the command line).
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "AtsFile.h"
#include "AtsPoll.h"
#include "Cadwin.h"
#include "KvThread.h"
#include "Pallow.h"
#include "Pellix.h"
#include "Wimbrel/Wimbrel.h"
#include "compat/paths.h"
#include "compat/sys/lasterror.h"
#include "compat/sys/named_mutex.h"

namespace {

// Held for the whole life of the process.
[[maybe_unused]] CEH g_errorContext;
[[maybe_unused]] CRawData g_rawData;

int g_mode = kModeLive;            // set once before any thread starts
HANDLE g_instanceMutex = nullptr;  // "hTrakkorMutex", held for the life of the process

// Every end of the process goes through here, so the single-instance mutex is let go and its name
// does not outlive the last process that holds it. The poll thread may still be inside a pass: the
// process ends without the destructors of globals, which would unmap the train buffer and the
// real-time table under it.
[[noreturn]] void EndProcessWith(int code) {
  if (g_instanceMutex != nullptr) CloseHandle(g_instanceMutex);
  ExitLog();
  std::fflush(nullptr);
  std::_Exit(code);
}

[[noreturn]] void ExitOnSignal() {
  kprintf(5, 6, 1, "ATS服务器退出");
  EndProcessWith(1);
}

// SIGTERM and SIGABRT are blocked in every thread and taken here, where logging and exit are safe.
void* SignalWatch(void* signals) {
  int signal = 0;
  sigwait(static_cast<sigset_t*>(signals), &signal);
  ExitOnSignal();
}

bool InstallExitHandler() {
  static sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGABRT);
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return false;
  pthread_t watcher;
  if (pthread_create(&watcher, nullptr, SignalWatch, &signals) != 0) return false;
  pthread_detach(watcher);
  return true;
}

int ReadMode(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return std::atoi(line.c_str());
}

void AtsPollThread(void*) {
  AtsPoll poll(g_mode);
  if (!poll.Start()) EndProcessWith(1);
  for (;;) {
    if (CDataWrapperFT* wrapper = CDataWrapperFT::Instance()) poll.Pass(*wrapper);
    KvMicroSleep(15000);
  }
}

int ATS_Initialize() {
  CNetCtrl net;
  char host[24];
  get_host_name(host);
  if (!net.IsServer(net.GetHostNo(host), "SCADA")) {
    kprintf(5, 6, 1, "%s:本地节点不是数据处理节点,正常退出\r\n", "ATS_Initialize");
    EndProcessWith(0);
  }
  CProcessCtrl processes;
  if (processes.IsExistOfProc("Trakkor")) {
    kprintf(5, 6, 1, "%s:ATS服务器已启动，正常退出", "ATS_Initialize");
    EndProcessWith(0);
  }
  if (KV_CreateThread(AtsPollThread, nullptr, 100) != 0) kprintf(2, 2, 1, "ATS服务器进程启动!");
  return DAC__NORMAL;
}

// A front end that died leaves its guard to reset the trains and then end the train buffer; the
// poll thread takes those last items before the buffer is let go. Waited for at most this long
// (beyond the guard's own bound for showing the links down), in case no guard comes.
constexpr int kDeadFrontEndWaitMs = 15000;

void TakeWhatTheFrontEndLeft() {
  CDataWrapperFT* const left = CDataWrapperFT::Instance();
  if (left != nullptr) kprintf(5, 6, 1, "前置机已结束, 取完其列车数据缓冲区后退出");
  // Let go (ended and drained), or a newer front end's buffer found: either way done.
  for (int waited = 0; left != nullptr && CDataWrapperFT::Instance() == left && waited < kDeadFrontEndWaitMs;
       waited += 50) {
    KvMicroSleep(50000);
  }
}

void WatchParent() {
  CProcessCtrl processes;
  processes.StartProcess("Trakkor", "ATS服务器", "Gastrel", 0);
  while (processes.ISeeFather()) KvMicroSleep(1000000);
  TakeWhatTheFrontEndLeft();
  processes.EndProcess();
  ExitOnSignal();
}

}  // namespace

int main(int argc, char** argv) {
  g_mode = ReadMode(argc, argv);
  InitLog("Trakkor");
  if (g_mode == kModeDump) {
    if (!compat::KvRoot().empty()) DumpAtsFile(compat::KvPath("data\\Ats.dat"), compat::KvPath("data\\Ats.txt"));
    ExitLog();
    return 0;
  }
  // A crash ends the process without any dialog here, so mode 0 needs no error-mode settings.
  g_instanceMutex = CreateMutex(nullptr, TRUE, "hTrakkorMutex");
  if (g_instanceMutex == nullptr) {
    // Not another instance: the name cannot be had at all (a folder of named objects that another
    // user made, say; the trace before tells). Without it two could run, so none does.
    kprintf(5, 6, 1, "无法创建互斥量hTrakkorMutex, ATS服务器退出");
    EndProcessWith(1);
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) EndProcessWith(0);
  if (!InstallExitHandler()) EndProcessWith(1);
  ATS_Initialize();
  WatchParent();
}
