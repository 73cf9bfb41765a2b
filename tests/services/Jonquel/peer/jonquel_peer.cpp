// A second program of the workstation for the tests.
//   jonquel_peer who            one line: initialised, logged in, user, role, locked, changes, "operator"
//   jonquel_peer login <user>   logs in with the password of JONQUEL_PEER_PASSWORD; prints the result
//   jonquel_peer uninitialized  every call without RBAC_Initialize; one result per line
//   jonquel_peer work <user>    checks the password of JONQUEL_PEER_PASSWORD (jonquel::CheckPassword);
//                               prints the result and the memory-hard work: "<result> <hashes> <cost>"
//   jonquel_peer race <user> <lock file>
//                               prints "ready", waits for a shared lock on the file (the test holds it
//                               until every peer is ready), then checks as work does; prints the result
// JONQUEL_PEER_CLOCK_MS, when set, fixes the wall clock (milliseconds since 1970). Texts are printed
// in UTF-8.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Jonquel/Login.h"
#include "Jonquel/Rbac.h"
#include "Jonquel/Workstation.h"
#include "compat/gbk.h"
#include "compat/password_hash.h"
#include "compat/timeutil.h"

namespace {

// The password check of the work and race modes.
int CheckPassword(const char* utf8User) {
  std::string user;
  if (!gbk::FromUtf8(utf8User, user)) return -1;
  const char* password = std::getenv("JONQUEL_PEER_PASSWORD");
  return static_cast<int>(jonquel::CheckPassword(user, password ? password : ""));
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "uninitialized") {
    char name[25] = "x", text[40] = "x", user[25] = "x", role[255] = "x";
    int level[2] = {7, 7};
    std::printf("%d\n", RBAC_Login(nullptr, 3, 1, 1, 0));
    std::printf("%d\n", RBAC_InitUserInfo(0, "a", "b"));
    std::printf("%d\n", RBAC_SpecLogin("operator", name, text));
    std::printf("%d\n", RBAC_CheckPrivilege("operator"));
    int filled = RBAC_GetUserRoleDescription(user, nullptr, nullptr, role);
    std::printf("%d %zu %zu\n", filled, std::strlen(user), std::strlen(role));
    int found = RBAC_GetRolePLevel("x", level);
    std::printf("%d %d %d\n", found, level[0], level[1]);
    std::printf("%d\n", RBAC_LoginLock());
    std::printf("%d\n", RBAC_Logout(0));
    return 0;
  }
  if (const char* clock = std::getenv("JONQUEL_PEER_CLOCK_MS")) {
    const long long ms = std::atoll(clock);
    compat::SetWallClock(static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000));
  }
  int initialized = RBAC_Initialize();
  if (mode == "work" && argc > 2) {
    const compat::PasswordWork before = compat::PasswordWorkDone();
    const int result = CheckPassword(argv[2]);
    const compat::PasswordWork after = compat::PasswordWorkDone();
    std::printf("%d %lld %llu\n", result, after.hashes - before.hashes, after.cost - before.cost);
    return 0;
  }
  if (mode == "race" && argc > 3) {
    std::printf("ready\n");
    std::fflush(stdout);
    const int gate = open(argv[3], O_RDONLY | O_CLOEXEC);
    if (gate < 0 || flock(gate, LOCK_SH) != 0) return 3;
    std::printf("%d\n", CheckPassword(argv[2]));
    close(gate);
    return 0;
  }
  if (mode == "who") {
    char user[25], role[255];
    int logged = RBAC_GetUserRoleDescription(user, nullptr, nullptr, role);
    jonquel::WorkstationLogin login;
    jonquel::ReadWorkstation(login);
    std::printf("%d %d [%s] [%s] %d %u %d\n", initialized, logged, gbk::ToUtf8Lossy(user).c_str(),
                gbk::ToUtf8Lossy(role).c_str(), login.locked ? 1 : 0, login.changeCount,
                RBAC_CheckPrivilege("operator"));
    return 0;
  }
  if (mode == "login" && argc > 2) {
    std::string user;
    if (!gbk::FromUtf8(argv[2], user)) return 2;
    const char* password = std::getenv("JONQUEL_PEER_PASSWORD");
    std::printf("%d\n", RBAC_InitUserInfo(0, user.c_str(), password ? password : ""));
    return 0;
  }
  return 2;
}
