// Pallow: node roles and process registration on one workstation.
// Hosts come from KVROOT/cfg/nethost.ini:
//   [全局定义]  主机个数=N
//   [主机1]     名称=<host name>  节点号=<node number>  地址=<IPv4>  角色=SCADA,FES
// The local host name is the environment variable KVHOSTNAME when set (so that one machine can play
// several hosts in tests), otherwise the system's host name.
#pragma once

#include <string>
#include <vector>

// Fills a 24-byte field with the local host name (cut on a character boundary, NUL-terminated).
// Returns 0 on success, -1 when name is null.
int get_host_name(char* name);

struct NetHostInfo {
  std::string name;
  int nodeNo = -1;
  std::string address;
  std::vector<std::string> roles;
};

class CNetCtrl {
 public:
  CNetCtrl();
  // Node number of the named host, or -1 when the host table does not list it.
  int GetHostNo(const char* hostName);
  // Non-zero when the node holds the named server role ("SCADA", "FES", ...).
  int IsServer(int nodeNo, const char* role);
  const std::vector<NetHostInfo>& Hosts() const { return hosts_; }

 private:
  std::vector<NetHostInfo> hosts_;
};

// Registration of named processes, visible to the processes of the service's user (and root). A registration
// lives as long as the registering process holds it: a process that dies is no longer registered.
class CProcessCtrl {
 public:
  CProcessCtrl() = default;
  ~CProcessCtrl();
  CProcessCtrl(const CProcessCtrl&) = delete;
  CProcessCtrl& operator=(const CProcessCtrl&) = delete;

  // Non-zero when a live process is registered under name.
  int IsExistOfProc(const char* name);
  // Registers this process under name, with a description and the name of its parent process.
  // Returns 1, or 0 when a live process holds the name already or the registry cannot be written.
  int StartProcess(const char* name, const char* description, const char* parentName, int flags);
  // Non-zero while the process that started this one is alive.
  int ISeeFather();
  // Ends this process's registration.
  void EndProcess();

 private:
  int lockFd_ = -1;
  std::string registryFile_;
  int parentPid_ = 0;
};
