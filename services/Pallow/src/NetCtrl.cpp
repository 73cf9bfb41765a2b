/*
 * Answers which hosts exist, what node number each has and which roles it serves. The constructor
 * reads the host table from nethost.ini once into hosts_, and the lookups then scan that list in
 * file order without touching the file again, so a changed file is seen only by a newly built
 * object. The machine's own name is found separately, without the table.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Pallow.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"

int get_host_name(char* name) {
  if (name == nullptr) return -1;
  std::string host;
  if (const char* env = std::getenv("KVHOSTNAME")) {
    host = env;
  } else {
    // Zero-filled and one byte longer than the size passed, so even a name cut short ends in a
    // NUL.
    char buffer[256] = {};
    gethostname(buffer, sizeof buffer - 1);
    host = buffer;
  }
  gbk::CopyToField(name, 24, host);
  return 0;
}

CNetCtrl::CNetCtrl() {
  std::string file = compat::KvPath("cfg\\nethost.ini");
  int count = static_cast<int>(GetPrivateProfileInt("全局定义", "主机个数", 0, file.c_str()));
  for (int i = 1; i <= count && i <= 256; ++i) {
    char section[32];
    std::snprintf(section, sizeof section, "主机%d", i);
    char text[256];
    NetHostInfo host;
    GetPrivateProfileString(section, "名称", "", text, sizeof text, file.c_str());
    host.name = text;
    // A host without a node number is kept with -1, which IsServer rejects before its scan.
    host.nodeNo = static_cast<int>(GetPrivateProfileInt(section, "节点号", -1, file.c_str()));
    GetPrivateProfileString(section, "地址", "", text, sizeof text, file.c_str());
    host.address = text;
    GetPrivateProfileString(section, "角色", "", text, sizeof text, file.c_str());
    std::string roles = text;
    size_t start = 0;
    // An empty role is skipped: "a,,b" starts at 0, 2 and 3 and yields a and b; start then becomes
    // 5, past the size 4, which ends the loop.
    while (start <= roles.size()) {
      size_t comma = roles.find(',', start);
      if (comma == std::string::npos) comma = roles.size();
      std::string role = roles.substr(start, comma - start);
      if (!role.empty()) host.roles.push_back(role);
      start = comma + 1;
    }
    if (!host.name.empty()) hosts_.push_back(host);
  }
}

int CNetCtrl::GetHostNo(const char* hostName) {
  if (hostName == nullptr) return -1;
  for (const NetHostInfo& host : hosts_) {
    if (host.name == hostName) return host.nodeNo;
  }
  return -1;
}

int CNetCtrl::IsServer(int nodeNo, const char* role) {
  if (role == nullptr || nodeNo < 0) return 0;
  for (const NetHostInfo& host : hosts_) {
    if (host.nodeNo != nodeNo) continue;
    for (const std::string& r : host.roles) {
      if (r == role) return 1;
    }
  }
  return 0;
}
