// A tool stopped while it holds one of the account locks (as Ctrl+Z stops it) holds up no log-in:
// a renewal of a hash is put off and logged, an attempt that cannot be counted is refused with the
// holder named; once the tool goes on, both work as before. A link planted at a lock's path is
// refused. The tools are the real kvuser and kvlogin, stopped with SIGSTOP holding the lock.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "Jonquel/Failures.h"
#include "Jonquel/Login.h"
#include "JonquelFixture.h"
#include "StoppedHolder.h"
#include "TestProcess.h"

namespace {

using jonquel::LoginResult;

class JonquelStoppedTool : public JonquelTest {
 protected:
  // A program of the build with its standard error joined to its output (where the trace goes),
  // its standard input from the file input.
  std::unique_ptr<TestProcess> Start(const std::string& program, std::vector<std::string> args,
                                     const std::string& input = "/dev/null") {
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <\"$INPUT\" 2>&1", ProgramPath(program)};
    argv.insert(argv.end(), args.begin(), args.end());
    setenv("INPUT", input.c_str(), 1);
    auto process = std::make_unique<TestProcess>(argv);
    unsetenv("INPUT");
    return process;
  }
  std::string PasswordFile(const std::string& name, const std::string& password) {
    root_->WriteFile(name, password + "\n");
    return root_->Join(name);
  }
  std::string AccountsText() { return root_->ReadFile("cfg/rbac/accounts.ini"); }
};

TEST_F(JonquelStoppedTool, ALogInPutsOffItsHashRenewalWhileAStoppedKvuserHoldsTheSettings) {
  // 张三 with a hash of the older form, renewed at his next log-in.
  jonquel::Settings settings;
  std::string error;
  ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  jonquel::Account* old = settings.FindAccount("张三");
  old->salt = "0123456789abcdef0123456789abcdef";
  old->rounds = 1000;
  old->hash = compat::HashPassword(old->salt, PasswordOf("张三"), 1000);
  ASSERT_TRUE(jonquel::SaveSettings(settings, error)) << error;

  // An administrator's kvuser, stopped while it changes a role.
  StoppedHolder kvuser({ProgramPath("kvuser"), "role", "level", Utf8("调度员"), "7"},
                       root_->Join("cfg/rbac/settings.lock"));
  ASSERT_TRUE(kvuser.Stopped());

  setenv("JONQUEL_PEER_PASSWORD", PasswordOf("张三"), 1);
  std::unique_ptr<TestProcess> login = Start("jonquel_peer", {"login", Utf8("张三")});
  unsetenv("JONQUEL_PEER_PASSWORD");
  const std::string said = login->ReadRest();
  EXPECT_EQ(0, login->WaitExit());
  EXPECT_NE(std::string::npos, ("\n" + said).find("\n1\n")) << "logged in: " << said;
  EXPECT_NE(std::string::npos, said.find("the renewal of the password hash of user " + Utf8("张三") +
                                         " is put off to a later log-in"))
      << said;
  EXPECT_NE(std::string::npos, said.find("held by process " + std::to_string(kvuser.Pid()) + " (kvuser)")) << said;
  EXPECT_NE(std::string::npos, AccountsText().find("rounds=1000")) << "not renewed";

  // The administrator's change goes on; the next log-in renews the hash.
  EXPECT_EQ(0, kvuser.ContinueToEnd());
  ASSERT_TRUE(jonquel::LoadSettings(settings, error)) << error;
  EXPECT_EQ(7, settings.FindRole("调度员")->level);
  LogIn("张三");
  EXPECT_EQ(std::string::npos, AccountsText().find("rounds=")) << "renewed once nothing holds the lock";
}

TEST_F(JonquelStoppedTool, ALogInIsRefusedNamingAStoppedKvloginThatHoldsTheFailureStore) {
  // A kvlogin stopped while it counts a wrong password of 李四.
  StoppedHolder stopped({ProgramPath("kvlogin"), Utf8("李四"), "--", "/bin/true"},
                        root_->Join("cfg/rbac/failures.lock"), PasswordFile("wrong", "ls-Wrong"));
  ASSERT_TRUE(stopped.Stopped());

  // The dispatcher's log-in, right password: refused unchecked, saying what holds the store.
  const std::string right = PasswordFile("right", PasswordOf("张三"));
  std::unique_ptr<TestProcess> login = Start("kvlogin", {Utf8("张三"), "--", "/bin/echo", "ran"}, right);
  const std::string said = login->ReadRest();
  EXPECT_EQ(1, login->WaitExit());
  EXPECT_EQ(std::string::npos, said.find("ran")) << said;
  EXPECT_NE(std::string::npos, said.find("kvlogin: log-in of " + Utf8("张三") + " not checked")) << said;
  EXPECT_NE(std::string::npos, said.find("failures.lock is held by process " + std::to_string(stopped.Pid()) +
                                         " (kvlogin)"))
      << said;

  // The stopped kvlogin goes on and counts its failure; then the dispatcher logs in.
  EXPECT_EQ(1, stopped.ContinueToEnd());
  EXPECT_EQ(1, jonquel::ReadFailureRecord("李四").failures);
  login = Start("kvlogin", {Utf8("张三"), "--", "/bin/echo", "ran"}, right);
  EXPECT_NE(std::string::npos, ("\n" + login->ReadRest()).find("\nran\n"));
  EXPECT_EQ(0, login->WaitExit());
}

TEST_F(JonquelStoppedTool, ALinkPlantedAtALockIsRefusedAndItsTargetLeftAlone) {
  const std::string target = root_->Join("elsewhere");
  const struct {
    const char* lock;
    std::function<std::string()> use;  // what it answers
  } cases[] = {
      {"cfg/rbac/failures.lock",
       [&] {
         std::string why;
         const LoginResult result = jonquel::LogIn("张三", PasswordOf("张三"), &why);
         return std::to_string(static_cast<int>(result)) + " " + why;
       }},
      {"cfg/rbac/settings.lock", [&] { return Start("kvuser", {"role", "level", Utf8("调度员"), "7"})->ReadRest(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lock);
    const std::string lock = root_->Join(c.lock);
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(target, lock);
    const std::string answer = c.use();
    EXPECT_NE(std::string::npos, answer.find(lock + " is refused: it is a link")) << answer;
    EXPECT_FALSE(std::filesystem::exists(target)) << "nothing made where the link points";

    // Control: the system's own lock file.
    std::filesystem::remove(lock);
    EXPECT_EQ(std::string::npos, c.use().find("refused")) << "works again";
  }
  // A log-in that cannot be counted is refused unchecked, whatever the name.
  std::filesystem::remove(root_->Join("cfg/rbac/failures.lock"));
  std::filesystem::create_symlink(target, root_->Join("cfg/rbac/failures.lock"));
  EXPECT_EQ(LoginResult::kNotCounted, jonquel::LogIn("张三", PasswordOf("张三")));
  EXPECT_EQ(LoginResult::kNotCounted, jonquel::CheckPassword("赵六", "wrong"));
}

}  // namespace
