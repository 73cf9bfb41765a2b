/*
 * Holds one set of credentials, checks them lazily on the first Login or Require, and keeps the
 * outcome, good or bad, until SetUser supplies new ones.
 */
#include "Session.h"

#include <cstring>

#include "Accounts.h"
#include "compat/secret_memory.h"

namespace kestane {

Session::~Session() { ForgetPassword(); }

void Session::ForgetPassword() { compat::WipeText(password_); }

void Session::SetUser(const char* user, const char* password) {
  ForgetPassword();
  user_ = user ? user : "";
  password_ = password ? password : "";
  given_ = true;
  checked_ = false;
  rights_ = 0;
}

int Session::Login() {
  if (!given_) return RDB_ERR_NOT_LOGGED;
  if (!checked_) {
    loginResult_ = CheckAccount(user_, password_, rights_);
    checked_ = true;
    ForgetPassword();  // no longer needed once checked
  }
  return loginResult_;
}

int Session::Require(unsigned right, std::shared_ptr<Database>& db) {
  int result = Login();
  if (result != RDB_OK) return result;
  if ((rights_ & right) != right) return RDB_ERR_RIGHT;
  // The mode follows the account's rights, not the right asked for: a read request by an account
  // that may write gets the writable mapping.
  db = Database::Shared((rights_ & kRightWrite) != 0, result);
  return db ? RDB_OK : result;
}

}  // namespace kestane
