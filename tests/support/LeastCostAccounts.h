// For fixtures whose cases log in and confirm commands many times in the test's own process: the
// named accounts of the current root get their hashes made again at the least cost, which this
// process then asks for. The memory-hard work itself is tested with the accounts and kvlogin.
#pragma once

#include <string>
#include <vector>

#include "Jonquel/Settings.h"
#include "compat/password_hash.h"

struct AccountPassword {
  const char* user;
  const char* password;
};

// Empty when every named account was given its new hash, else what failed.
inline std::string RehashAtLeastCost(const std::vector<AccountPassword>& accounts) {
  compat::UseLeastPasswordCostInThisProcess(true);
  jonquel::Settings settings;
  std::string error;
  if (!jonquel::LoadSettings(settings, error)) return "reading the accounts failed: " + error;
  for (const AccountPassword& named : accounts) {
    for (jonquel::Account& account : settings.accounts) {
      if (account.name == named.user && !jonquel::SetPassword(account, named.password)) {
        return std::string("hashing the password of ") + named.user + " failed";
      }
    }
  }
  if (!jonquel::SaveSettings(settings, error)) return "writing the accounts failed: " + error;
  return std::string();
}
