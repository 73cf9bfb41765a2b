// The workstation's log-in: who is logged in, with which role, whether the workstation is locked,
// and a change count that grows on every log-in, log-out, lock and unlock. It is one record in a
// named shared mapping, so every process of the same user and KVROOT sees the same log-in, and it
// ends with the last process that holds it (a log-in never outlives the programs of a session).
// Writers take a named mutex; readers never wait: they copy the record under a sequence count and
// copy again when a writer was at work.
#pragma once

#include <cstdint>
#include <string>

namespace jonquel {

struct WorkstationLogin {
  bool loggedIn = false;
  bool locked = false;
  std::uint32_t changeCount = 0;
  std::string user;
  std::string role;
};

// Attaches this process to the workstation's record and its writers' mutex, creating them when no
// process holds them. The process then keeps both for its lifetime. False when they cannot be made
// or opened, with why (UTF-8) when asked: a full disk is named there.
bool AttachWorkstation(std::string* why = nullptr);

// Reads the record; with attach false, a process that holds none only looks (kvuser who) and
// finds nobody logged in when no other process holds it. False when it cannot be read.
bool ReadWorkstation(WorkstationLogin& login, bool attach = true);

// Changes of the record; each one adds 1 to the change count. False when the record cannot be
// attached or written.
bool WorkstationLogIn(const std::string& user, const std::string& role);
bool WorkstationLock();
bool WorkstationLogOut();

}  // namespace jonquel
