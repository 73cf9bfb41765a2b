// The log-in of one client object: the user and password it was given, checked once against the
// account file, and the database opened with the rights that the account has.
#pragma once

#include <memory>
#include <string>

#include "Database.h"

namespace kestane {

class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void SetUser(const char* user, const char* password);
  // Checks the log-in (once) and that the account has right (a mask of AccountRight); on
  // success gives the shared database, mapped writable only for accounts with the write right.
  int Require(unsigned right, std::shared_ptr<Database>& db);
  // Result of the log-in check alone.
  int Login();
  unsigned Rights() const { return rights_; }

 private:
  void ForgetPassword();

  bool given_ = false;
  bool checked_ = false;
  int loginResult_ = 0;
  unsigned rights_ = 0;
  std::string user_;
  std::string password_;
};

}  // namespace kestane
