// Database accounts: users, their password hashes and their rights, kept in the settings file
// KVROOT/cfg/rtdb/accounts.ini (mode 0600); and the password this workstation's own programs use
// for an account, kept in KVROOT/cfg/rtdb/client.ini (mode 0600). A password a person gives gets a
// memory-hard hash of the policy's cost (compat/password_hash.h; the older iterated form, and one
// below that cost, are accepted once and then replaced); a random secret made for the programs
// gets the fast keyed hash of compat/random_secret.h. Nothing here logs a password.
#pragma once

#include <string>
#include <string_view>

namespace kestane {

enum AccountRight : unsigned { kRightRead = 1u, kRightWrite = 2u };

// RDB_OK with the user's rights, or RDB_ERR_LOGIN for an unknown user, a wrong password or an empty
// one (no account has an empty password).
int CheckAccount(std::string_view user, std::string_view password, unsigned& rights);
// Sets (or adds) an account with a password a person gives, hashed with a fresh salt. rights: a
// mask of AccountRight. An empty password is refused (RDB_ERR_PARAM).
int SetAccount(std::string_view user, std::string_view password, unsigned rights, std::string& error);
// Sets (or adds) an account for this workstation's programs: a new random secret, its keyed hash
// in the account settings and the secret itself in the client settings.
int SetProgramAccount(std::string_view user, unsigned rights, std::string& error);
// True when the account settings hold user.
bool HasAccount(std::string_view user);
// "read,write" and back.
std::string RightsText(unsigned rights);
bool ParseRights(std::string_view text, unsigned& rights);

// The password stored for user in the client settings (read without being kept, compat/profile.h);
// false when there is none.
bool ReadClientPassword(std::string_view user, std::string& password);
// Stores it there, creating the file with mode 0600.
bool WriteClientPassword(std::string_view user, std::string_view password);

}  // namespace kestane
