// What CPipeOpt's sender and receiver share: the host table's names, addresses and ports, and
// bounded socket calls.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Pallow.h"

namespace pallow {
namespace pipe {

// A sender gives up on a request, every attempt included, within this.
constexpr std::int64_t kMaxSendMs = 60 * 1000;
// A receiver keeps the ids it answered this long, so that every retry of a request finds its id.
constexpr std::int64_t kRequestIdWindowMs = 5 * 60 * 1000;
static_assert(kMaxSendMs < kRequestIdWindowMs, "ids outlive every attempt of their request");

// A receiver keeps this many request ids of each sending host within their window; while a host
// has that many kept, its new requests are refused.
constexpr std::size_t kIdRoomPerHost = 8192;

// What a test may change to reach a later second or a limit at once; programs never do.
struct TestHooks {
  std::atomic<std::int64_t> clockAheadMs{0};  // added to NowMs
  std::atomic<std::size_t> idRoomPerHost{0};  // for receivers started from now on; 0: kIdRoomPerHost
};
TestHooks& Hooks();

// The steady clock in milliseconds (with the tests' advance).
std::int64_t NowMs();

std::string HostFile();
int RequestPort();
int ServicePort(const std::string& service);

const NetHostInfo* FindByName(const CNetCtrl& table, const std::string& name);
const NetHostInfo* FindByAddress(const CNetCtrl& table, const std::string& address);
const NetHostInfo* FindByRole(const CNetCtrl& table, const std::string& role);

bool MakeAddress(const std::string& ip, int port, sockaddr_in& out);

// The name, in the folder of named objects, of the local socket on which the receiver of a host
// (its node number) and port takes the requests of that host's own processes.
std::string LocalSocketName(int nodeNo, int port);

// Waits for fd to become ready for events within the time left until deadline.
bool WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline);
bool SendAll(int fd, const void* data, std::size_t size, std::chrono::steady_clock::time_point deadline);
// Reads exactly size bytes; false on a closed or broken connection or at the deadline.
bool ReadAll(int fd, void* data, std::size_t size, std::chrono::steady_clock::time_point deadline);

// A fixed text field up to its first NUL.
std::string FieldText(const char* field, std::size_t size);

}  // namespace pipe
}  // namespace pallow
