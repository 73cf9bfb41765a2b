// A second program of the workstation for the tests.
//   jonquel_peer who            one line: initialised, logged in, user, role, locked, changes, "operator"
//   jonquel_peer login <user>   logs in with the password of JONQUEL_PEER_PASSWORD; prints the result
//   jonquel_peer uninitialized  every call without RBAC_Initialize; one result per line
// Texts are printed in UTF-8.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Jonquel/Rbac.h"
#include "Jonquel/Workstation.h"
#include "compat/gbk.h"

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
  int initialized = RBAC_Initialize();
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
