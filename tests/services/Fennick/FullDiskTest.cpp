// A full disk ends no program by a signal. With the file system of KVROOT's data folder (where the
// named objects and the databases live) filled up by another user, a control through kvscada and a
// log-in through kvlogin are each carried out or refused with words: while the station's programs
// hold the workstation's named objects and the model database open, and once none does. A refusal for want of room names the disk; a
// control not carried out changes nothing and, once accepted, is logged as not carried out. The
// control: the same with room left, where each is carried out.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FennickFixture.h"
#include "OtherUser.h"
#include "SmallDisk.h"
#include "Sorbin/DBOption.h"

namespace {

// How a program run in the small disk's namespace ended: its exit code, or 100 and more for the
// signal that ended it; what it said on both outputs goes to saidPath, outside the small disk.
int RunSaying(const std::string& saidPath, const std::string& program, const std::vector<std::string>& args,
              const std::string& input) {
  const int said = open(saidPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int in[2];
  if (said < 0 || pipe2(in, O_CLOEXEC) != 0) return 99;
  std::vector<std::string> all = {program};
  for (const std::string& a : args) all.push_back(gbk::ToUtf8Lossy(a));
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, said, 1);
  posix_spawn_file_actions_adddup2(&actions, said, 2);
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(said);
  ssize_t ignored = write(in[1], input.data(), input.size());
  (void)ignored;
  close(in[1]);
  int status = 0;
  if (!started || waitpid(pid, &status, 0) != pid) return 99;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A program of the station that holds the workstation's named objects while it runs: kvlogin
// running a shell that says so and waits. It ends with the process that started it, whatever
// becomes of the test.
class Holder {
 public:
  // 0 once it holds them; 1 when it did not come that far.
  int Start(const std::string& password) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return 1;
    std::string kvlogin = FENNICK_KVLOGIN, user = gbk::ToUtf8Lossy("张三"), dashes = "--", shell = "/bin/sh",
                c = "-c", script = "echo held; exec sleep 600";
    char* argv[] = {kvlogin.data(), user.data(), dashes.data(), shell.data(), c.data(), script.data(), nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0) _exit(126);
      execv(argv[0], argv);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const std::string line = password + "\n";
    const bool typed = pid_ > 0 && write(in[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(in[1]);
    // kvlogin runs the shell only once it is logged in: its word comes when the objects are held.
    std::string said;
    char next;
    while (typed && said.find("held") == std::string::npos && read(out[0], &next, 1) == 1) said += next;
    close(out[0]);
    return said.find("held") != std::string::npos ? 0 : 1;
  }
  // 0 once it has ended: kvlogin passes the end on to its program and logs out.
  int Stop() {
    int status = 0;
    return pid_ > 0 && kill(pid_, SIGTERM) == 0 && waitpid(pid_, &status, 0) == pid_ ? 0 : 1;
  }

 private:
  pid_t pid_ = -1;
};

struct ProgramRun {
  int ended;  // exit code, or 100 + the signal
  std::string said;
};

TEST_F(FennickTest, AFullDiskStopsAControlAndALogInWithWordsNeverBySignal) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  const std::string data = root_->Join("data"), said = root_->Join("said");
  const std::string password = std::string(PasswordOf("张三")) + "\n";
  // A step that runs a program in the small disk's namespace.
  const auto program = [&](const std::string& path, const std::vector<std::string>& args, const std::string& input) {
    return [&, path, args, input] { return RunSaying(said, path, args, input); };
  };
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "the disk full" : "room left");
    Holder holder;
    std::unique_ptr<CKV_DBSession> model;
    SetLong("digital", "YX0015", "Value", 0);
    enum { kForget, kFill, kMakeRoom, kHold, kLogIn, kClose, kOpen, kValue, kRelease };
    SmallDisk disk(data, 2 * 1024 * 1024,
                   {[&] {
                      // The named objects this process made before the disk was laid are not there.
                      std::error_code error;
                      return std::filesystem::remove_all(data + "/shm", error) == static_cast<std::uintmax_t>(-1);
                    },
                    [&] { return FillUp(data, &stranger, full ? 0 : 1024 * 1024) ? 0 : 1; },
                    [&] { return unlink((data + "/spill/filler").c_str()); },
                    [&] {
                      model = std::make_unique<CKV_DBSession>();
                      return model->IsOpen() ? holder.Start(PasswordOf("张三")) : 1;
                    },
                    program(FENNICK_KVLOGIN, {"张三", "--", "/bin/echo", "ran"}, password),
                    program(ProgramPath("kvscada"), {"send", "张三", "control", "YX0015", "1"}, password),
                    program(ProgramPath("kvscada"), {"send", "张三", "control", "YX0015", "0"}, password),
                    program(ProgramPath("kvscada"), {"status", "digital", "YX0015"}, ""),
                    [&] {
                      model.reset();
                      return holder.Stop();
                    }});
    std::string whyNot;
    if (!disk.Laid(&whyNot)) GTEST_SKIP() << whyNot;
    const auto run = [&](int step) { return ProgramRun{disk.Run(step), root_->ReadFile("said")}; };
    const auto value = [&] {
      const ProgramRun status = run(kValue);
      return status.ended != 0 ? -1 : status.said.find("value 1 ") != std::string::npos ? 1 : 0;
    };

    ASSERT_EQ(disk.Run(kForget), 0);
    for (const bool held : {false, true}) {
      SCOPED_TRACE(held ? "while the station's programs hold what they use" : "while none runs");
      if (held) {
        // The station at work: its programs hold the workstation's named objects and the model
        // database open (with the database's shared files), made while there was room.
        ASSERT_EQ(disk.Run(kMakeRoom), 0);
        ASSERT_EQ(disk.Run(kHold), 0);
      }
      ASSERT_EQ(disk.Run(kFill), 0) << "another user fills the disk";
      const size_t logged = Log().size();

      // Log-in: done, or refused naming the disk, where no program holds the objects.
      const ProgramRun login = run(kLogIn);
      EXPECT_LT(login.ended, 100) << "ended by a signal: " << login.said;
      if (!full || held) {
        EXPECT_EQ(login.ended, 0) << login.said;
        EXPECT_NE(login.said.find("ran"), std::string::npos) << login.said;
      } else {
        EXPECT_EQ(login.ended, 1) << login.said;
        EXPECT_NE(login.said.find("the disk of the folder of named objects " + data + "/shm is full"),
                  std::string::npos)
            << login.said;
      }

      // Control: carried out, or refused with words and nothing changed.
      const ProgramRun control = run(kClose);
      EXPECT_LT(control.ended, 100) << "ended by a signal: " << control.said;
      const auto log = Log();
      if (!full) {
        EXPECT_EQ(control.ended, 0) << control.said;
        EXPECT_EQ(value(), 1);
        ASSERT_EQ(log.size(), logged + 1);
        EXPECT_EQ(log.back().outcome.rfind("成功", 0), 0u) << Utf8Lossy(log.back().outcome);
        EXPECT_EQ(run(kOpen).ended, 0) << "opened again";
        continue;
      }
      EXPECT_EQ(control.ended, 1) << control.said;
      EXPECT_EQ(value(), 0) << control.said;
      if (held) {
        // Not carried out: answered and logged with the words why.
        EXPECT_NE(control.said.find("reply 255: FAIL command 1 object YX0015: "), std::string::npos) << control.said;
        ASSERT_EQ(log.size(), logged + 1) << control.said;
        EXPECT_EQ(log.back().object, "YX0015");
        EXPECT_NE(log.back().outcome.rfind("成功", 0), 0u) << Utf8Lossy(log.back().outcome);
        EXPECT_GT(log.back().outcome.size(), std::string("失败: ").size()) << Utf8Lossy(log.back().outcome);
      } else {
        // Refused before it is sent: the disk named, nothing sent and so nothing logged.
        EXPECT_NE(control.said.find("the disk of the folder of named objects " + data + "/shm is full; nothing sent"),
                  std::string::npos)
            << control.said;
        EXPECT_EQ(log.size(), logged);
      }
    }
    EXPECT_EQ(disk.Run(kRelease), 0);
  }
}

}  // namespace
