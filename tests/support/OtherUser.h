// Another OS user of this machine, for tests of what a stranger can do to the system's programs:
// work done in a child process that becomes the unprivileged account "nobody" (or another account
// found here) before it does anything, or a program run as that account. Only root can become
// another user: such a test skips, saying why, when it cannot.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StepProcess.h"

struct OtherUser {
  uid_t uid = 0;
  gid_t gid = 0;
  // Groups the user's process is in besides its own (set by the test: a group need not be named
  // in /etc/group to share a folder).
  std::vector<gid_t> groups;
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

// A second account of this machine besides user whose primary group is user's (on Debian, "sync"
// and "_apt" share "nobody"'s), or the reason there is none.
inline bool FindAccountSharingPrimaryGroup(const OtherUser& user, OtherUser* other, std::string* whyNot) {
  setpwent();
  const passwd* entry = nullptr;
  while ((entry = getpwent()) != nullptr) {
    if (entry->pw_uid != 0 && entry->pw_uid != user.uid && entry->pw_gid == user.gid) break;
  }
  if (entry != nullptr) {
    other->uid = entry->pw_uid;
    other->gid = entry->pw_gid;
  }
  endpwent();
  if (entry == nullptr) *whyNot = "no account of this machine shares the primary group of uid " + std::to_string(user.uid);
  return entry != nullptr;
}

// Skips the test, with the reason, when it cannot act as another user; else fills the user.
#define SKIP_WITHOUT_OTHER_USER(user)                                 \
  do {                                                                \
    std::string whyNoOtherUser;                                       \
    if (!FindOtherUser(&(user), &whyNoOtherUser)) GTEST_SKIP() << whyNoOtherUser; \
  } while (false)

// A process of the other user that does the steps it is given, one at a time when the test asks.
// It is forked at once, before the test makes anything: it inherits no mapping, descriptor or handle
// of the system's objects that the test makes later, and reaches them only as a stranger would.
class OtherUserProcess : public StepProcess {
 public:
  using Step = StepProcess::Step;

  // Run(index) gives what the step returned (0..253); -1 when the process could not become that
  // user or ended.
  OtherUserProcess(const OtherUser& user, std::vector<Step> steps)
      : StepProcess(
            [user] {
              return setgroups(user.groups.size(), user.groups.data()) == 0 && setgid(user.gid) == 0 &&
                     setuid(user.uid) == 0 && geteuid() == user.uid;
            },
            std::move(steps)) {}
};

// The other user when this machine has one to act as: for tests whose cases mean something either
// way, and whose steps then run in this process instead.
struct OptionalOtherUser {
  OptionalOtherUser() { present = FindOtherUser(&user, &whyNot); }

  // Runs step as the other user when there is one, else here; what step returned, -1 when the
  // other user's process failed. That process is forked now: fit for steps on files, not for
  // steps that must not inherit the test's named objects.
  int Run(const std::function<int()>& step) const {
    if (!present) return step();
    OtherUserProcess process(user, {step});
    return process.Run(0);
  }

  OtherUser user;
  bool present = false;
  std::string whyNot;
};

// A program run to its end as user (as this process's user when user is null), with input on its
// standard input: its exit code (-1 when it did not end by itself) and what it wrote to both its
// outputs.
inline std::pair<int, std::string> RunProgramAs(const OtherUser* user, const std::string& program,
                                                const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2], in[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {-1, ""};
  if (pipe2(in, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return {-1, ""};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(out[1], 2) < 0) _exit(126);
    if (user != nullptr && (setgroups(user->groups.size(), user->groups.data()) != 0 || setgid(user->gid) != 0 ||
                            setuid(user->uid) != 0)) {
      _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(in[0]);
  if (pid > 0 && !input.empty()) {
    ssize_t ignored = write(in[1], input.data(), input.size());
    (void)ignored;
  }
  close(in[1]);
  std::string said;
  char chunk[4096];
  ssize_t n;
  while ((n = read(out[0], chunk, sizeof chunk)) > 0) said.append(chunk, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return {-1, said};
  return {WEXITSTATUS(status), said};
}

// Lets other users into a folder as an installation's KVROOT usually lets them: they may look in
// and read, not write.
inline bool OpenToOtherUsers(const std::string& folder) { return chmod(folder.c_str(), 0755) == 0; }
