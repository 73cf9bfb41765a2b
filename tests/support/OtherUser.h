// Another OS user of this machine, for tests of what a stranger can do to the system's programs:
// work done in a child process that becomes the unprivileged account "nobody" before it does
// anything. Only root can become another user: such a test skips, saying why, when it cannot.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

struct OtherUser {
  uid_t uid = 0;
  gid_t gid = 0;
};

// The other user's account, or the reason there is none to act as.
inline bool FindOtherUser(OtherUser* user, std::string* whyNot) {
  if (geteuid() != 0) {
    *whyNot = "acting as another OS user needs root";
    return false;
  }
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) {
    *whyNot = "this machine has no unprivileged account \"nobody\"";
    return false;
  }
  user->uid = nobody->pw_uid;
  user->gid = nobody->pw_gid;
  return true;
}

// Skips the test, with the reason, when it cannot act as another user; else fills the user.
#define SKIP_WITHOUT_OTHER_USER(user)                                 \
  do {                                                                \
    std::string whyNoOtherUser;                                       \
    if (!FindOtherUser(&(user), &whyNoOtherUser)) GTEST_SKIP() << whyNoOtherUser; \
  } while (false)

// Runs work in a child process as that user and returns what work returned (0..253); -1 when the
// child could not become the user or did not end by itself.
inline int RunAsOtherUser(const OtherUser& user, const std::function<int()>& work) {
  constexpr int kCouldNotBecome = 254;
  pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0 || geteuid() != user.uid)
      _exit(kCouldNotBecome);
    _exit(work() & 0xFF);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == kCouldNotBecome ? -1 : WEXITSTATUS(status);
}

// Lets other users into a folder as an installation's KVROOT usually lets them: they may look in
// and read, not write.
inline bool OpenToOtherUsers(const std::string& folder) { return chmod(folder.c_str(), 0755) == 0; }
