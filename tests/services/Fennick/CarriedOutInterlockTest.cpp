// A control's interlock run again when the control is carried out: the sample's 2# incoming close
// (interlock_dev0002: not while the 1# incoming breaker and the coupler are closed) sent while a
// close of 1# incoming waits out its delay. Whether the two closes come from one workstation or
// two, only the first is carried out; the second is refused with the interlock's words, answered
// and logged as the user's refused control.
#include <poll.h>

#include <chrono>

#include "FennickFixture.h"

namespace {

const std::string kParallelWords = "联锁条件不满足，禁止操作：1#进线与母联均在合位，禁止合2#进线";

// The sample's own command delay (cfg/fennick.ini: 500 ms), or another.
void UseDelay(TempRoot& root, int delayMs) {
  if (delayMs < 0) {
    std::filesystem::copy_file(SamplePath("cfg/fennick.ini"), root.Join("cfg/fennick.ini"),
                               std::filesystem::copy_options::overwrite_existing);
    return;
  }
  root.WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=" + std::to_string(delayMs) + "\n");
}
constexpr int kSampleDelay = -1;

// Both incoming breakers open, the coupler as given: closing 1# incoming is always allowed, and
// closing 2# incoming too until 1# incoming is closed while the coupler is.
void OpenBothIncomers(int coupler) {
  RealtimeFields::SetLong("digital", "YX0001", "Value", 0);
  RealtimeFields::SetLong("digital", "YX0003", "Value", 0);
  RealtimeFields::SetLong("digital", "YX0005", "Value", coupler);
}

// kvscada as a second workstation: its password given at once, its answer to the tag question
// when the test gives it; what it says on both outputs is read with bounded waits.
class SecondWorkstation {
 public:
  SecondWorkstation(const std::vector<std::string>& gbkArgs, const std::string& password) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    const std::string program = ProgramPath("kvscada");
    std::vector<std::string> args = {program};
    for (const std::string& a : gbkArgs) args.push_back(gbk::ToUtf8Lossy(a));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    Write(password + "\n");
  }
  ~SecondWorkstation() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  SecondWorkstation(const SecondWorkstation&) = delete;
  SecondWorkstation& operator=(const SecondWorkstation&) = delete;

  // Reads its output until it has said utf8Text, or until the bound runs out.
  bool WaitUntilSaid(const std::string& utf8Text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (said_.find(utf8Text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
    }
    return true;
  }
  // The last line of its standard input, which it reads and acts on.
  void Answer(const std::string& line) {
    Write(line + "\n");
    close(input_);
    input_ = -1;
  }
  // Its exit code once it has ended (-1 when it did not end within the bound).
  int Finish(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) break;
    }
    int status = 0;
    if (pid_ <= 0 || !WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Said() const { return said_; }

 private:
  void Write(const std::string& text) {
    if (input_ >= 0 && write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      ADD_FAILURE() << "kvscada does not take its input";
    }
  }
  // Appends what it writes next; false at the end of its output or when nothing came in time.
  bool ReadSome(int timeoutMs) {
    pollfd p{output_, POLLIN, 0};
    if (output_ < 0 || poll(&p, 1, timeoutMs) <= 0) return false;
    char chunk[1024];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n <= 0) return false;
    said_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  std::string said_;
};

// The two closes from one workstation: with the coupler closed, the second is accepted (1# incoming
// is still open then) and refused when it is carried out; with the coupler open its interlock
// holds at both moments and it is carried out, once. Control: with no delay the first is carried
// out before the second is sent, which is refused when it is accepted, with the same words.
TEST_F(FennickTest, TheSecondCloseOfOneWorkstationMeetsTheInterlockWhenCarriedOut) {
  LogIn("张三");
  struct Case {
    const char* name;
    int delayMs;
    int coupler;
    bool secondAccepted, secondCarried;
  } cases[] = {
      {"the sample's delay, coupler closed", kSampleDelay, 1, true, false},
      {"the sample's delay, coupler open", kSampleDelay, 0, true, true},
      {"no delay, coupler closed", 0, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseDelay(*root_, c.delayMs);
    OpenBothIncomers(c.coupler);
    const size_t logged = Log().size();
    CScdCsi csi;
    ASSERT_EQ(1, csi.DiscreteControl("张三", "YX0001", 5, 1, nullptr, nullptr));
    TakenReply firstControl, secondControl, first;
    if (c.delayMs == 0) first = GeneralReply(&firstControl);
    EXPECT_EQ(c.secondAccepted ? 1 : 0, csi.DiscreteControl("张三", "YX0003", 5, 1, nullptr, nullptr));
    if (c.delayMs != 0) first = GeneralReply(&firstControl);
    const TakenReply second = GeneralReply(&secondControl);
    EXPECT_EQ(1, first.Result()) << Utf8Lossy(first.Text());
    EXPECT_EQ(3, firstControl.ControlResult());
    ASSERT_EQ(SCADA_REPLY_GENERAL, second.type);
    EXPECT_EQ(c.secondCarried ? 1 : 0, second.Result()) << Utf8Lossy(second.Text());
    EXPECT_EQ("YX0003", second.Object());
    // A control refused when carried out answers as a control first; one refused when it came, not.
    EXPECT_EQ(c.secondAccepted ? SCADA_REPLY_CONTROL : 0, secondControl.type);
    if (c.secondAccepted) {
      EXPECT_EQ(c.secondCarried ? 3 : 0, secondControl.ControlResult());
    }
    EXPECT_EQ(0, NextReply(0).type) << "each control answers once";

    EXPECT_EQ(1, Field("digital", "YX0001", "Value").value.lVal);
    EXPECT_EQ(c.secondCarried ? 1 : 0, Field("digital", "YX0003", "Value").value.lVal);
    const auto log = Log();
    ASSERT_EQ(logged + 2, log.size());
    EXPECT_EQ("YX0001", log[logged].object);
    EXPECT_EQ("成功: 执行成功", log[logged].outcome) << Utf8Lossy(log[logged].outcome);
    const fennick::CommandLogEntry& closing2 = log[logged + 1];
    EXPECT_EQ("张三", closing2.user);
    EXPECT_EQ("离散控制", closing2.command);
    EXPECT_EQ("YX0003", closing2.object);
    EXPECT_EQ("1", closing2.value);
    if (c.secondCarried) {
      EXPECT_EQ("成功: 执行成功", closing2.outcome) << Utf8Lossy(closing2.outcome);
    } else {
      EXPECT_EQ(kParallelWords, second.Text()) << Utf8Lossy(second.Text());
      EXPECT_EQ("拒绝: " + kParallelWords, closing2.outcome) << Utf8Lossy(closing2.outcome);
    }
  }
}

// The two closes from two workstations: this process closes 1# incoming and kvscada, as the
// second workstation, closes 2# incoming within the sample's delay. The second is accepted (1#
// incoming is still open then), refused when it is carried out, after the first, with the
// interlock's words in its answer, and logged once as the user's refused control.
TEST_F(FennickTest, TheSecondCloseOfAnotherWorkstationMeetsTheInterlockWhenCarriedOut) {
  LogIn("张三");
  UseDelay(*root_, kSampleDelay);
  OpenBothIncomers(1);
  // 2# incoming carries the sample's tag 检修: the tool asks before it sends, and waits there.
  SecondWorkstation second({"send", "张三", "control", "YX0003", "1"}, PasswordOf("张三"));
  ASSERT_TRUE(second.WaitUntilSaid("(yes/no)", 60000)) << second.Said();

  CScdCsi csi;
  ASSERT_EQ(1, csi.DiscreteControl("张三", "YX0001", 5, 1, nullptr, nullptr));
  // The second workstation waits longer before it carries out its commands, so that its close,
  // sent within this one's delay, is carried out after this one's however loaded the machine is.
  UseDelay(*root_, 1500);
  second.Answer("yes");
  const int exitCode = second.Finish(30000);
  TakenReply firstControl;
  const TakenReply first = GeneralReply(&firstControl);
  EXPECT_EQ(1, first.Result()) << Utf8Lossy(first.Text());

  EXPECT_EQ(1, exitCode) << second.Said();
  EXPECT_NE(std::string::npos, second.Said().find("reply 4: YX0003 result 0"))
      << "refused when carried out, not when sent: " << second.Said();
  EXPECT_NE(std::string::npos, second.Said().find("reply 255: FAIL command 1 object YX0003: " +
                                                  gbk::ToUtf8Lossy(kParallelWords)))
      << second.Said();
  EXPECT_EQ(1, Field("digital", "YX0001", "Value").value.lVal);
  EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);
  const auto log = Log();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ("YX0001", log[0].object);
  EXPECT_EQ("成功: 执行成功", log[0].outcome) << Utf8Lossy(log[0].outcome);
  EXPECT_EQ("张三", log[1].user);
  EXPECT_EQ("离散控制", log[1].command);
  EXPECT_EQ("YX0003", log[1].object);
  EXPECT_EQ("1", log[1].value);
  EXPECT_EQ("拒绝: " + kParallelWords, log[1].outcome) << Utf8Lossy(log[1].outcome);
}

}  // namespace
