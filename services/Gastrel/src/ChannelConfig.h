// The front end's configuration: its channels and the programs it starts, from
// KVROOT\cfg\GastrelChannels.ini (GBK ini).
//
//   [Gastrel]
//   ChannelCount=1          ; sections Channel1 .. ChannelN
//   ProcessCount=1          ; keys Process1 .. ProcessN: a program beside Gastrel and its arguments
//   Process1=Trakkor 0
//   [Channel1]
//   ChannelNo=1             ; 1..65535, unique
//   UnitAddress=1           ; 0..255, sent in the replies
//   Protocol=Quillet        ; plug-in: a bare name (libQuillet.so in the program's library folder)
//                           ; or a path (absolute, or relative to KVROOT)
//   Link=tcpserver          ; tcpserver | tcpclient | serial | file
//   Host=0.0.0.0            ; tcpserver: address to listen on; tcpclient: peer to connect to
//   Port=9100               ; tcpserver: 0 picks a free port
//   Peers=127.0.0.1         ; tcpserver: the peer addresses accepted (IPv4 or IPv6, separated by
//                           ; commas or spaces); loopback only when missing. A peer on this host
//                           ; is taken only when it runs as the front end's own OS user
//   PeerTimeout=20          ; tcpserver: seconds within which a peer must send a valid protocol
//                           ; frame (1..3600); one that sends none is dropped and the next peer
//                           ; taken; while frames come, others are refused
//   Device=/dev/ttyS0       ; serial
//   Baud=9600               ; serial
//   File=data\ats_link.bin  ; file: recorded bytes to replay once (relative to KVROOT or absolute)
//   StatusPoint=YX0016      ; a point of the real-time table "digital" whose Value the front end
//                           ; keeps at 1 while the channel's link is up and 0 while it is down
//                           ; (cannot listen, no peer), for the operators' displays; none when missing
#pragma once

#include <string>
#include <vector>

#include "compat/wintypes.h"

namespace gastrel {

constexpr char kChannelConfigFile[] = "cfg\\GastrelChannels.ini";

enum class LinkKind { kTcpServer, kTcpClient, kSerial, kReplayFile };

struct ChannelConfig {
  int channelNo = 0;
  BYTE unitAddress = 0;
  std::string protocol;
  LinkKind link = LinkKind::kTcpServer;
  std::string host;
  int port = 0;
  std::vector<std::string> peers;  // tcpserver: accepted peer addresses, in canonical text
  int peerTimeoutSeconds = 20;
  std::string device;
  int baud = 9600;
  std::string file;
  std::string statusPoint;  // GBK point code of "digital", or empty
};

struct FrontEndConfig {
  std::vector<ChannelConfig> channels;
  std::vector<std::string> processes;  // command lines: program name, then arguments
};

// Reads the configuration from an ini file (a system path). Channels with an error are left out
// and each error is described in *errors; false only when the file does not exist.
bool LoadFrontEndConfig(const std::string& iniPath, FrontEndConfig* config, std::vector<std::string>* errors);

const char* LinkKindName(LinkKind kind);

// The canonical text of an IPv4 or IPv6 address ("127.000.0.1" is no address); false otherwise.
bool CanonicalAddress(const std::string& text, std::string* canonical);

}  // namespace gastrel
