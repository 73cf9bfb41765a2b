/*
 * Brings the front end up in a fixed order and takes it down again. The train buffer comes first,
 * because the shared sink and the set-point writer are built on it; the channels follow, then the
 * child programs. For each channel StartChannel joins a plug-in's protocol, a link and a sink of
 * its own under one ChannelRunner. A channel that fails on the way gets no runner, and the status
 * queries recognise it by that gap.
 */
#include "FrontEnd.h"

#include <limits.h>
#include <unistd.h>


#include "Cadwin.h"
#include "GastrelLog.h"
#include "TcpLinks.h"
#include "compat/gbk.h"

namespace gastrel {

bool FrontEnd::Start(const FrontEndConfig& config, const std::string& programDir,
                     ChannelTrainSink::CarriesTrains carriesTrains) {
  carriesTrains_ = std::move(carriesTrains);
  CDataWrapperFT* buffer = CDataWrapperFT::CreateInstance();
  if (buffer == nullptr) {
    // The reason (a folder or ring another user made, say) is in the trace just before.
    kprintf(kLogModule, 0, 2, "无法创建列车数据缓冲区或设点缓冲区, 前置机退出");
    return false;
  }
  // Set only once the buffer exists, so that Stop after a failed Start returns early and releases
  // no instance.
  started_ = true;
  sink_ = std::make_unique<CTrainBufferSink>(buffer);
  setPoints_.Start(buffer);
  // The table is filled before the first runner starts, since each runner receives a pointer to
  // it.
  for (const ChannelConfig& ch : config.channels) table_.Add(ch.channelNo, ch.unitAddress);
  for (const ChannelConfig& ch : config.channels) configured_.push_back(ch.channelNo);
  // The result is dropped on purpose: a failed channel has logged its reason and stays in
  // configured_, where DownChannels finds it.
  for (const ChannelConfig& ch : config.channels) StartChannel(ch, programDir);

  for (const std::string& line : config.processes) {
    std::string error;
    pid_t pid = children_.Start(line, programDir, &error);
    if (pid < 0) {
      kprintf(kLogModule, 0, 2, "启动进程失败: %s", error.c_str());
    } else {
      kprintf(kLogModule, 0, 1, "启动进程 %s (%d)", gbk::ToUtf8Lossy(line).c_str(), static_cast<int>(pid));
    }
  }
  return true;
}

bool FrontEnd::StartChannel(const ChannelConfig& ch, const std::string& programDir) {
  int no = ch.channelNo;
  std::string path = FindPlugin(ch.protocol, programDir);
  if (path.empty()) {
    kprintf(kLogModule, no, 2, "通道%d找不到规约插件 %s", no, ch.protocol.c_str());
    return false;
  }
  std::string error;
  std::shared_ptr<ProtocolPlugin> plugin = ProtocolPlugin::Load(path, &error);
  if (!plugin) {
    kprintf(kLogModule, no, 2, "通道%d无法加载规约插件: %s", no, error.c_str());
    return false;
  }
  std::unique_ptr<CProtocolBase> protocol = plugin->Create();
  if (!protocol) {
    kprintf(kLogModule, no, 2, "通道%d规约插件未创建规约对象", no);
    return false;
  }
  std::unique_ptr<Link> link = MakeLink(ch);
  // MakeLink opens nothing, so an unreadable replay file has to be caught here.
  if (ch.link == LinkKind::kReplayFile && access(ConfiguredFilePath(ch.file).c_str(), R_OK) != 0) {
    kprintf(kLogModule, no, 2, "通道%d回放文件无法读取: %s", no, ch.file.c_str());
    return false;
  }
  if (auto* server = dynamic_cast<TcpServerLink*>(link.get()); server != nullptr && !server->Listen()) {
    // The link keeps trying: the address may be freed later. Until then the channel is down.
    kprintf(kLogModule, no, 2, "通道%d无法监听 %s:%d: %s, 每秒重试", no, ch.host.c_str(), ch.port,
            server->Unready().c_str());
  }
  // Held by pointer, so the address given to the runner stays valid when the vector grows.
  channelSinks_.push_back(std::make_unique<ChannelTrainSink>(sink_.get(), no, carriesTrains_));
  auto runner = std::make_unique<ChannelRunner>(no, plugin, std::move(protocol), std::move(link),
                                                channelSinks_.back().get(), &table_);
  runner->ShowLinkIn(ch.statusPoint);
  if (!runner->Start()) {
    kprintf(kLogModule, no, 2, "通道%d无法启动", no);
    return false;
  }
  kprintf(kLogModule, no, 1, "通道%d启动: %s, 规约 %s", no, LinkKindName(ch.link), path.c_str());
  runners_.push_back(std::move(runner));
  return true;
}

void FrontEnd::Stop() {
  // Makes a second call harmless, as when the destructor follows an explicit Stop.
  if (!started_) return;
  started_ = false;
  children_.StopAll();
  for (auto& runner : runners_) runner->Stop();
  // Runners go before the channel sinks, and those before sink_, because each holds a raw pointer
  // to the next; the buffer beneath them all is released last.
  runners_.clear();
  channelSinks_.clear();
  sink_.reset();
  setPoints_.Stop();
  CDataWrapperFT::ReleaseInstance();
}

size_t FrontEnd::RunningChannels() {
  size_t running = 0;
  for (auto& runner : runners_) running += runner->GetLink().Ready() ? 1 : 0;
  return running;
}

std::vector<int> FrontEnd::DownChannels() {
  std::vector<int> down;
  for (int no : configured_) {
    // With channels 1, 2 and 3, where 2 has no plug-in and 3 cannot listen, this yields {2, 3} and
    // RunningChannels returns 1.
    ChannelRunner* runner = Runner(no);
    if (runner == nullptr || !runner->GetLink().Ready()) down.push_back(no);
  }
  return down;
}

ChannelRunner* FrontEnd::Runner(int channelNo) {
  for (auto& runner : runners_) {
    if (runner->Channel().GetChannelNo() == channelNo) return runner.get();
  }
  return nullptr;
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating null, so the text is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string text(path, static_cast<size_t>(n));
  size_t slash = text.rfind('/');
  return slash == std::string::npos ? "." : text.substr(0, slash);
}

}  // namespace gastrel
