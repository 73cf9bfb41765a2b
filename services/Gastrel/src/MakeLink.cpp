/*
 * Turns a channel's configuration into an unopened link object, resolving file and device paths on
 * the way.
 */
#include "Link.h"
#include "ReplayFileLink.h"
#include "SerialLink.h"
#include "TcpLinks.h"
#include "compat/paths.h"

namespace gastrel {

std::string ConfiguredFilePath(const std::string& systemPath) {
  // A leading backslash counts as absolute too: "\rec\a.bin" is resolved as it stands, "rec\a.bin"
  // goes through KvPath first, and so does an empty path.
  bool absolute = !systemPath.empty() && (systemPath[0] == '/' || systemPath[0] == '\\');
  return compat::ResolvePath(absolute ? systemPath : compat::KvPath(systemPath));
}

std::unique_ptr<Link> MakeLink(const ChannelConfig& config) {
  switch (config.link) {
    case LinkKind::kTcpServer:
      return std::make_unique<TcpServerLink>(config.host, config.port, config.peers, config.peerTimeoutSeconds * 1000);
    case LinkKind::kTcpClient: return std::make_unique<TcpClientLink>(config.host, config.port);
    case LinkKind::kSerial: return std::make_unique<SerialLink>(compat::ResolvePath(config.device), config.baud);
    case LinkKind::kReplayFile: return std::make_unique<ReplayFileLink>(ConfiguredFilePath(config.file));
  }
  return nullptr;
}

}  // namespace gastrel
