/*
 * Turns the ini file into a FrontEndConfig. LoadFrontEndConfig reads the channel count, has
 * ReadChannel fill one ChannelConfig per section through ReadText and ReadNumber, keeps those that
 * pass, and then collects the program lines. A bad entry adds a text to the error list and is left
 * out while the rest is still read, so a caller must look at that list as well as at the result.
 */
#include "ChannelConfig.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdio>
#include <set>

#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace gastrel {

namespace {

constexpr int kMaxChannels = 256;
constexpr int kMaxProcesses = 64;
constexpr size_t kPointCodeSize = 24;  // a real-time point code with its NUL

std::string ReadText(const std::string& section, const char* key, const std::string& file) {
  char value[1024];
  // A missing key gives the empty default, so callers cannot tell it from a blank value. Text
  // beyond 1023 bytes is cut to fit the buffer with its NUL.
  GetPrivateProfileString(section.c_str(), key, "", value, sizeof value, file.c_str());
  std::string text(value);
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A decimal number within [low, high]; false for a missing key (when no default is given),
// text that is not a number, or a number out of range.
bool ReadNumber(const std::string& section, const char* key, const std::string& file, long low, long high,
                long* value, const long* fallback) {
  std::string text = ReadText(section, key, file);
  if (text.empty()) {
    if (!fallback) return false;
    *value = *fallback;
    return true;
  }
  // Nine digits at most: 999999999 fits even a 32-bit long, so the sum below cannot overflow.
  // Leading zeros count too, so 0000000001 is refused.
  if (text.size() > 9) return false;
  long n = 0;
  for (char c : text) {
    // A sign is no digit, so "-1" and "+5" are refused here. The cast keeps bytes above 0x7F from
    // reaching isdigit as negative values.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  *value = n;
  return true;
}

bool ParseLinkKind(const std::string& text, LinkKind* kind) {
  static const struct {
    const char* name;
    LinkKind kind;
  } kKinds[] = {{"tcpserver", LinkKind::kTcpServer},
                {"tcpclient", LinkKind::kTcpClient},
                {"serial", LinkKind::kSerial},
                {"file", LinkKind::kReplayFile}};
  for (const auto& k : kKinds) {
    if (gbk::CompareNoCase(text, k.name) == 0) {
      *kind = k.kind;
      return true;
    }
  }
  return false;
}

// "a, b c" -> canonical address texts; false when one is not an IPv4 or IPv6 address.
bool ParsePeers(const std::string& text, std::vector<std::string>* peers) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(", \t", at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    // Steps over one separator. In "a, b" the comma ends "a", the blank after it ends an empty
    // word, which is skipped, and the last word is "b".
    at = end + 1;
    if (word.empty()) continue;
    std::string canonical;
    // One bad word rejects the whole list, though the peers before it have already been added.
    if (!CanonicalAddress(word, &canonical)) return false;
    peers->push_back(canonical);
  }
  // Text made of separators alone, such as ",", names no peer and is an error too.
  return !peers->empty();
}

std::string ErrorText(const std::string& section, const std::string& what) { return "[" + section + "] " + what; }

// Fills ch field by field and stops at the first error, so a section yields one error text and may
// leave ch half filled; the caller must then drop it. n is shared by the number reads, so each
// result is stored before the next read.
bool ReadChannel(const std::string& section, const std::string& file, ChannelConfig* ch, std::string* error) {
  long n = 0;
  if (!ReadNumber(section, "ChannelNo", file, 1, 65535, &n, nullptr)) {
    *error = ErrorText(section, "ChannelNo missing or not within 1..65535");
    return false;
  }
  ch->channelNo = static_cast<int>(n);
  const long noAddress = 0;
  if (!ReadNumber(section, "UnitAddress", file, 0, 255, &n, &noAddress)) {
    *error = ErrorText(section, "UnitAddress not within 0..255");
    return false;
  }
  ch->unitAddress = static_cast<BYTE>(n);
  ch->protocol = ReadText(section, "Protocol", file);
  if (ch->protocol.empty()) {
    *error = ErrorText(section, "Protocol missing");
    return false;
  }
  ch->statusPoint = ReadText(section, "StatusPoint", file);
  // The size counts the NUL, so 23 bytes is the longest code accepted. An empty code passes and
  // means that the channel has no status point.
  if (ch->statusPoint.size() >= kPointCodeSize) {
    *error = ErrorText(section, "StatusPoint longer than a point code");
    return false;
  }
  std::string link = ReadText(section, "Link", file);
  if (!ParseLinkKind(link, &ch->link)) {
    *error = ErrorText(section, "Link must be tcpserver, tcpclient, serial or file");
    return false;
  }
  switch (ch->link) {
    case LinkKind::kTcpServer:
    case LinkKind::kTcpClient: {
      bool server = ch->link == LinkKind::kTcpServer;
      ch->host = ReadText(section, "Host", file);
      if (ch->host.empty()) ch->host = server ? "0.0.0.0" : "127.0.0.1";
      if (!ReadNumber(section, "Port", file, server ? 0 : 1, 65535, &n, nullptr)) {
        *error = ErrorText(section, server ? "Port missing or not within 0..65535"
                                           : "Port missing or not within 1..65535");
        return false;
      }
      ch->port = static_cast<int>(n);
      if (server) {
        std::string peers = ReadText(section, "Peers", file);
        if (peers.empty()) {
          // Written in the form CanonicalAddress returns, since these two do not pass through
          // ParsePeers.
          ch->peers = {"127.0.0.1", "::1"};
        } else if (!ParsePeers(peers, &ch->peers)) {
          *error = ErrorText(section, "Peers must list IPv4 or IPv6 addresses");
          return false;
        }
        const long defaultTimeout = 20;
        if (!ReadNumber(section, "PeerTimeout", file, 1, 3600, &n, &defaultTimeout)) {
          *error = ErrorText(section, "PeerTimeout not within 1..3600");
          return false;
        }
        ch->peerTimeoutSeconds = static_cast<int>(n);
      }
      break;
    }
    case LinkKind::kSerial: {
      ch->device = ReadText(section, "Device", file);
      const long defaultBaud = 9600;
      // A missing Baud falls back to 9600; only a bad or out-of-range one is an error.
      if (ch->device.empty() || !ReadNumber(section, "Baud", file, 50, 4000000, &n, &defaultBaud)) {
        *error = ErrorText(section, "Device missing or Baud not a number");
        return false;
      }
      ch->baud = static_cast<int>(n);
      break;
    }
    case LinkKind::kReplayFile:
      ch->file = ReadText(section, "File", file);
      if (ch->file.empty()) {
        *error = ErrorText(section, "File missing");
        return false;
      }
      break;
  }
  return true;
}

}  // namespace

// Parses the text to binary and prints it back, so that one address has one spelling:
// "0:0:0:0:0:0:0:1" becomes "::1". The buffer has the IPv6 length, which also holds any IPv4 text.
// On failure *canonical is left as it was.
bool CanonicalAddress(const std::string& text, std::string* canonical) {
  char out[INET6_ADDRSTRLEN];
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    *canonical = inet_ntop(AF_INET, &v4, out, sizeof out);
    return true;
  }
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    *canonical = inet_ntop(AF_INET6, &v6, out, sizeof out);
    return true;
  }
  return false;
}

bool LoadFrontEndConfig(const std::string& iniPath, FrontEndConfig* config, std::vector<std::string>* errors) {
  *config = FrontEndConfig();
  if (!compat::FileExists(iniPath)) {
    errors->push_back("configuration file missing: " + iniPath);
    return false;
  }
  long count = 0;
  const long none = 0;
  if (!ReadNumber("Gastrel", "ChannelCount", iniPath, 0, kMaxChannels, &count, &none)) {
    errors->push_back("[Gastrel] ChannelCount not within 0..256");
    // Goes on without channels, so that the program lines below are still read and their errors
    // reported.
    count = 0;
  }
  // The first valid section with a number keeps it, and a later one with the same number is left
  // out. A section that fails in ReadChannel does not take up its number.
  std::set<int> numbers;
  for (long i = 1; i <= count; ++i) {
    std::string section = "Channel" + std::to_string(i);
    // Fresh for each section, so that nothing from the section before shows through where a key is
    // missing.
    ChannelConfig ch;
    std::string error;
    if (!ReadChannel(section, iniPath, &ch, &error)) {
      errors->push_back(error);
    } else if (!numbers.insert(ch.channelNo).second) {
      errors->push_back(ErrorText(section, "ChannelNo " + std::to_string(ch.channelNo) + " used twice"));
    } else {
      config->channels.push_back(ch);
    }
  }

  long processes = 0;
  if (!ReadNumber("Gastrel", "ProcessCount", iniPath, 0, kMaxProcesses, &processes, &none)) {
    errors->push_back("[Gastrel] ProcessCount not within 0..64");
    processes = 0;
  }
  for (long i = 1; i <= processes; ++i) {
    std::string key = "Process" + std::to_string(i);
    std::string line = ReadText("Gastrel", key.c_str(), iniPath);
    if (line.empty()) {
      errors->push_back("[Gastrel] " + key + " missing");
    } else {
      config->processes.push_back(line);
    }
  }
  return true;
}

const char* LinkKindName(LinkKind kind) {
  switch (kind) {
    case LinkKind::kTcpServer: return "tcpserver";
    case LinkKind::kTcpClient: return "tcpclient";
    case LinkKind::kSerial: return "serial";
    case LinkKind::kReplayFile: return "file";
  }
  return "?";
}

}  // namespace gastrel
