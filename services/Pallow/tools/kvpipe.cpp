// kvpipe: requests between hosts and the alarm bulletin board from the shell.
//   kvpipe serve SERVICE [--count N] [--raw]   take service requests (hex dump, or raw bytes)
//   kvpipe listen [--count N]                   take host requests for this host
//   kvpipe send HOST TEXT                       a host request from this host
//   kvpipe request SERVICE FILE [USER]          a service request with the file's bytes
//   kvpipe post KIND MASK [DEVICE [TAGTYPE [TAGVALUE [ACTION]]]]
//   kvpipe board MASK [--count N]               watch records a mask of areas covers
// The local host is KVHOSTNAME or the system's host name. Texts are UTF-8 on the terminal.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Cadwin.h"
#include "Pallow.h"
#include "Pallow/Bbd.h"
#include "Pallow/PipeOpt.h"
#include "Yarrick/Aoj.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: kvpipe serve SERVICE [--count N] [--raw]\n"
               "       kvpipe listen [--count N]\n"
               "       kvpipe send HOST TEXT\n"
               "       kvpipe request SERVICE FILE [USER]\n"
               "       kvpipe post KIND MASK [DEVICE [TAGTYPE [TAGVALUE [ACTION]]]]\n"
               "       kvpipe board MASK [--count N]\n");
}

// Text that cannot be converted is passed on unchanged, so it does not stop the command.
std::string Gbk(const char* utf8) {
  std::string out;
  return gbk::FromUtf8(utf8, out) ? out : std::string(utf8);
}
// A full field may have no terminating zero, so strnlen stops at size: 24 letters in a 24-byte
// field print as 24.
std::string Out(const char* field, size_t size) { return gbk::ToUtf8Lossy(std::string(field, strnlen(field, size))); }

// Gives -1 without the option, which the loops in Serve and Board take as no limit. The search
// stops one short of argc, so --count as the last word has no value to read and counts as absent.
long OptionCount(int argc, char** argv, int from) {
  for (int i = from; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--count") == 0) return std::atol(argv[i + 1]);
  return -1;
}
bool HasOption(int argc, char** argv, int from, const char* name) {
  for (int i = from; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

void HexDump(const char* data, int length) {
  // Each row starts with its offset in hex: 20 bytes give row 00000000 with 16 bytes and row
  // 00000010 with 4. The cast keeps a byte such as FF from printing sign-extended as ffffffff.
  for (int i = 0; i < length; i += 16) {
    std::printf("%08x ", i);
    for (int j = i; j < i + 16 && j < length; ++j) std::printf(" %02x", static_cast<unsigned char>(data[j]));
    std::printf("\n");
  }
}

// An assignment block for a mask of areas, as Yarrick makes one.
void MaskBlock(std::uint32_t mask, unsigned char* block) {
  std::memset(block, 0, AOJ_BLOCK_SIZE);
  std::memcpy(block, "AOJ1", 4);
  block[4] = 'D';
  // Lowest byte first: mask 0x01020304 puts 04 03 02 01 into bytes 8 to 11.
  for (int i = 0; i < 4; ++i) block[8 + i] = static_cast<unsigned char>(mask >> (8 * i));
}

// Runs both serve and listen; only with service set is argv[2] read as a service name. The count
// rises only when a request was taken, so a call that brings none is simply repeated and uses up
// nothing of --count.
int Serve(int argc, char** argv, bool service) {
  CPipeOpt pipe;
  if (service) pipe.SetSrvType(Gbk(argv[2]).c_str());
  long count = OptionCount(argc, argv, 2);
  bool raw = HasOption(argc, argv, 2, "--raw");
  for (long got = 0; count < 0 || got < count;) {
    PIPE_LABLE source{}, target{};
    char* block = nullptr;
    int length = 0;
    int taken = service ? pipe.SRequest(&source, block, length, 1000)
                        : pipe.SRequestHost(&source, &target, block, length, 1000);
    if (!taken) continue;
    ++got;
    if (raw) {
      fwrite(block, 1, static_cast<size_t>(length), stdout);
    } else {
      std::printf("from %s (node %d) user %s: %d bytes\n", Out(source.HostName, 24).c_str(), source.NodeNo,
                  Out(source.User, 24).c_str(), length);
      HexDump(block, length);
    }
    // Output to a pipe or file is buffered, so each request is flushed for a reader to get it at
    // once, even when the loop has no end.
    fflush(stdout);
  }
  return 0;
}

int Send(const char* host, const char* text) {
  char local[24] = {};
  get_host_name(local);
  std::string message = Gbk(text);
  CPipeOpt pipe;
  pipe.SetSrvType(Gbk(host).c_str());
  // The terminating zero is sent too: "abc" travels as 4 bytes.
  int ok = pipe.CRequestHost(local, message.c_str(), static_cast<int>(message.size() + 1), Gbk(host).c_str(), 2000);
  std::printf("%s\n", ok ? "sent" : "failed");
  return ok ? 0 : 1;
}

// Sends the file's bytes as they are, with no zero added as Send does. user is the empty string
// when the command line names none.
int Request(const char* service, const char* file, const char* user) {
  std::string bytes;
  if (!compat::ReadWholeFile(Gbk(file), bytes)) {
    std::fprintf(stderr, "kvpipe: cannot read %s\n", file);
    return 1;
  }
  CPipeOpt pipe;
  pipe.SetSrvType(Gbk(service).c_str());
  int ok = pipe.CRequest(Gbk(user).c_str(), bytes.data(), static_cast<int>(bytes.size()), 1, 0);
  std::printf("%s\n", ok ? "sent" : "failed");
  return ok ? 0 : 1;
}

// Optional arguments go by position, so a TAGTYPE can only follow a DEVICE. Fields not given stay
// zero from the initializer, except bTagAction, which becomes 1.
int Post(int argc, char** argv) {
  SBBD record{};
  std::string kind = Gbk(argv[2]);
  gbk::CopyToField(record.szKind, sizeof record.szKind, kind);
  record.bValid = 1;
  // Base 0 lets the prefix choose the number base: 0x10 is 16, 010 is 8 and 10 is 10.
  record.dwAoj = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 0));
  if (argc > 4) gbk::CopyToField(record.szDevCode, sizeof record.szDevCode, Gbk(argv[4]));
  if (argc > 5) gbk::CopyToField(record.szTagType, sizeof record.szTagType, argv[5]);
  if (argc > 6) gbk::CopyToField(record.szTagValue, sizeof record.szTagValue, argv[6]);
  record.bTagAction = static_cast<std::uint8_t>(argc > 7 ? std::atoi(argv[7]) : 1);
  CBbdCtrl board;
  int ok = board.PostBbd(record);
  std::printf("%s\n", ok ? "posted" : "refused");
  return ok ? 0 : 1;
}

int Board(int argc, char** argv) {
  unsigned char block[AOJ_BLOCK_SIZE];
  MaskBlock(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0)), block);
  CBbdCtrl board;
  board.AddListenAoj(block);
  long count = OptionCount(argc, argv, 3);
  for (long got = 0; count < 0 || got < count;) {
    SBBD records[30];
    int n = board.GetBbd(records, 30);
    for (int i = 0; i < n; ++i) {
      const SBBD& r = records[i];
      std::printf("#%u %s host %s user %s areas 0x%x valid %d action %d device %s tag %s value %s key %s\n", r.dwSeq,
                  Out(r.szKind, sizeof r.szKind).c_str(), Out(r.szHost, sizeof r.szHost).c_str(),
                  Out(r.szUser, sizeof r.szUser).c_str(), r.dwAoj, r.bValid, r.bTagAction,
                  Out(r.szDevCode, sizeof r.szDevCode).c_str(), Out(r.szTagType, sizeof r.szTagType).c_str(),
                  Out(r.szTagValue, sizeof r.szTagValue).c_str(), Out(r.szKey, sizeof r.szKey).c_str());
    }
    fflush(stdout);
    got += n;
    // Pauses only after an empty read, so a backlog is drained without delay and an idle board is
    // not polled in a tight loop.
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return 0;
}

}  // namespace

// Argument counts are checked before a verb runs, because the functions read argv[2] and argv[3]
// unchecked. The exit status is 0 on success, 1 when the verb failed and 2 after the usage text.
int main(int argc, char** argv) {
  InitLog("kvpipe");
  int result = 2;
  std::string verb = argc >= 2 ? argv[1] : "";
  if (verb == "serve" && argc >= 3) result = Serve(argc, argv, true);
  else if (verb == "listen") result = Serve(argc, argv, false);
  else if (verb == "send" && argc == 4) result = Send(argv[2], argv[3]);
  else if (verb == "request" && (argc == 4 || argc == 5)) result = Request(argv[2], argv[3], argc == 5 ? argv[4] : "");
  else if (verb == "post" && argc >= 4 && argc <= 8) result = Post(argc, argv);
  else if (verb == "board" && argc >= 3) result = Board(argc, argv);
  else Usage();
  // The verbs return here instead of exiting, so the log opened by InitLog is closed whatever the
  // result.
  ExitLog();
  return result;
}
