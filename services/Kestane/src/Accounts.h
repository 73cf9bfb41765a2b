// Database accounts: users, their password hashes (memory-hard; the older iterated form is still
// accepted once and then replaced) and their rights, kept in the settings
// file KVROOT/cfg/rtdb/accounts.ini; and the password this workstation's own programs use for an
// account, kept in KVROOT/cfg/rtdb/client.ini with file mode 0600. Nothing here logs a password.
#pragma once

#include <string>
#include <string_view>

namespace kestane {

enum AccountRight : unsigned { kRightRead = 1u, kRightWrite = 2u };

// RDB_OK with the user's rights, or RDB_ERR_LOGIN for an unknown user, a wrong password or an empty
// one (no account has an empty password).
int CheckAccount(std::string_view user, std::string_view password, unsigned& rights);
// Sets (or adds) an account with a fresh salt. rights: a mask of AccountRight. An empty password
// is refused (RDB_ERR_PARAM).
int SetAccount(std::string_view user, std::string_view password, unsigned rights, std::string& error);
// True when the account settings hold user.
bool HasAccount(std::string_view user);
// "read,write" and back.
std::string RightsText(unsigned rights);
bool ParseRights(std::string_view text, unsigned& rights);

// The password stored for user in the client settings; false when there is none.
bool ReadClientPassword(std::string_view user, std::string& password);
// Stores it there, creating the file with mode 0600.
bool WriteClientPassword(std::string_view user, std::string_view password);

}  // namespace kestane
