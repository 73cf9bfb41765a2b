// Log-in through the dialog (driven by queued answers), the command-line log-in, the supervisor,
// the lock and the log-out, and what each leaves in the workstation's log-in.
#include <functional>

#include <cstring>

#include "Cadwin.h"
#include "JonquelFixture.h"
#include "Jonquel/Login.h"

namespace {

using JonquelLogin = JonquelTest;

// The table is run once per form, so ten cases and five forms make 50 log-ins. The expected result
// never depends on the form.
struct LoginCase {
  const char* name;
  // A function and not a ready queue, because a log-in uses its answers up and the same case must
  // be queued again for the next form.
  std::function<void()> answers;
  int expected;
  // Checked twice after each log-in: as the user's name and, by being empty or not, as the
  // expected loggedIn flag.
  const char* userAfter;  // "" for nobody
};

// Every form the callers use, each with the same table of answers.
struct LoginForm {
  // May be null. The code does not decide who gets in: 张三 lacks the privilege graphedt, yet his
  // right password is accepted under that form too.
  const char* functionCode;
  int tries, offerUser, startUp, beforeExit;
};

TEST_F(JonquelLogin, DialogAnswersForEveryForm) {
  const LoginForm forms[] = {
      {nullptr, 3, 1, 1, 0}, {nullptr, 3, 1, 0, 0}, {nullptr, 3, 1, 0, 1}, {"operator", 3, 0, 0, 0}, {"graphedt", 3, 0, 0, 0}};
  // The over-long name comes with the password of the longest name, so a name silently cut to size
  // would log in and fail the case. The cases with several answers rely on tries being 3 in every
  // form: a right password in third place counts, one in fourth place is never reached.
  const LoginCase cases[] = {
      {"right password", [] { QueueLogin("张三", "zs-Pass1"); }, 1, "张三"},
      {"wrong password", [] { QueueLogin("张三", "zs-Pass9"); }, 0, ""},
      {"unknown user", [] { QueueLogin("赵六", "zs-Pass1"); }, 0, ""},
      {"cancel", [] { QueueCancel(); }, 0, ""},
      {"nothing queued", [] {}, 0, ""},
      {"over-long name", [] { QueueLogin(std::string(kLongUser) + "B", "long-Pass5"); }, 0, ""},
      {"longest name", [] { QueueLogin(kLongUser, "long-Pass5"); }, 1, kLongUser},
      {"second try", [] { QueueLogin("李四", "wrong"); QueueLogin("李四", "ls-Pass2"); }, 1, "李四"},
      {"third try", [] { QueueLogin("李四", "x"); QueueLogin("李四", "y"); QueueLogin("李四", "ls-Pass2"); }, 1, "李四"},
      {"no fourth try",
       [] { QueueLogin("李四", "x"); QueueLogin("李四", "y"); QueueLogin("李四", "z"); QueueLogin("李四", "ls-Pass2"); },
       0, ""},
  };
  for (const LoginForm& form : forms) {
    for (const LoginCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " / " + (form.functionCode ? form.functionCode : "null") + " " +
                   std::to_string(form.startUp) + std::to_string(form.beforeExit));
      // A refused log-in keeps the user who was there before, so without this log-out the cases
      // that expect nobody would find the user of an earlier one.
      RBAC_Logout(0);
      // "no fourth try" leaves its right password in the queue, where the next form's first log-in
      // would otherwise take it.
      compat::modal::ClearAnswers();
      // Each case starts without the failures of the ones before (they would make it wait).
      std::filesystem::remove(root_->Join("cfg/rbac/failures"));
      c.answers();
      EXPECT_EQ(c.expected, RBAC_Login(form.functionCode, form.tries, form.offerUser, form.startUp, form.beforeExit) != 0);
      jonquel::WorkstationLogin login = Who();
      EXPECT_EQ(std::string(c.userAfter), login.user);
      EXPECT_EQ(*c.userAfter != '\0', login.loggedIn);
    }
  }
}

// The change count is compared as well as the name: a log-out followed by a log-in of the same
// user would restore the name but not the count.
TEST_F(JonquelLogin, ARefusedLogInKeepsTheUserLoggedIn) {
  LogIn("王老师");
  jonquel::WorkstationLogin before = Who();
  QueueLogin("张三", "nope");
  // With one try, the single wrong answer ends the dialog. The call below has three tries and ends
  // by a cancel instead.
  EXPECT_EQ(0, RBAC_Login(nullptr, 1, 1, 0, 0));
  QueueCancel();
  EXPECT_EQ(0, RBAC_Login(nullptr, 3, 1, 0, 0));
  jonquel::WorkstationLogin after = Who();
  EXPECT_EQ("王老师", after.user);
  EXPECT_EQ("教员", after.role);
  EXPECT_EQ(before.changeCount, after.changeCount);
}

// Failures are not cleared between these cases as they are in the dialog test. The accepted case
// of 张三 therefore stands before his refused ones, so that no wait can fall on it; keep that order
// when adding cases.
TEST_F(JonquelLogin, CommandLineLogIn) {
  struct Case {
    const char* user;
    const char* password;
    int expected;
  } cases[] = {
      {"张三", "zs-Pass1", 1}, {"张三", "ZS-PASS1", 0}, {"张三", "", 0},        {"赵六", "zs-Pass1", 0},
      {"", "", 0},             {nullptr, "x", 0},       {"张三", nullptr, 0},   {"王老师", "wl-Pass3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user ? c.user : "null") + "/" + (c.password ? c.password : "null"));
    RBAC_Logout(0);
    // Any result above zero counts as logged in; zero and negative results both count as refused.
    EXPECT_EQ(c.expected, RBAC_InitUserInfo(0, c.user, c.password) > 0 ? 1 : 0);
    EXPECT_EQ(c.expected == 1, Who().loggedIn);
  }
}

TEST_F(JonquelLogin, EveryChangeRaisesTheChangeCount) {
  // The later counts are compared with this start, so its own value does not matter. The steps add
  // 1 for each log-in, 1 for the first lock and 1 for the log-out, which makes 4.
  std::uint32_t count = Who().changeCount;
  LogIn("张三");
  EXPECT_EQ(count + 1, Who().changeCount);
  LogIn("张三");  // logging in again is a change too
  EXPECT_EQ(count + 2, Who().changeCount);
  EXPECT_EQ(0, RBAC_LoginLock());  // nothing queued: stays locked
  EXPECT_EQ(count + 3, Who().changeCount);
  EXPECT_EQ(0, RBAC_LoginLock());  // locking again changes nothing
  EXPECT_EQ(count + 3, Who().changeCount);
  EXPECT_EQ(1, RBAC_Logout(0));
  EXPECT_EQ(count + 4, Who().changeCount);
  EXPECT_EQ(0, RBAC_Logout(0));  // nobody logged in: nothing happens
  // With nobody logged in there is nothing to lock: the call returns 0 as a cancelled lock does,
  // but the count stays where it is.
  EXPECT_EQ(0, RBAC_LoginLock());
  EXPECT_EQ(count + 4, Who().changeCount);
}

TEST_F(JonquelLogin, LockRefusesRightsUntilAValidLogIn) {
  LogIn("张三");
  ASSERT_EQ(1, RBAC_CheckPrivilege("operator"));
  std::uint32_t count = Who().changeCount;
  // Set only inside the queued action, so the check after the lock also proves that the dialog
  // really ran.
  bool sawLocked = false;
  // While the lock dialog runs: nobody holds anything; wrong passwords and cancels keep it locked.
  compat::modal::QueueAction([&](HWND) {
    // This runs while RBAC_LoginLock is still waiting in its dialog. The three answers queued
    // below are therefore taken by that same call, which returns 1 only after the last of them.
    jonquel::WorkstationLogin login = Who();
    sawLocked = login.locked && login.user == "张三" && RBAC_CheckPrivilege("operator") == 0;
    QueueCancel();
    QueueLogin("李四", "wrong");
    QueueLogin("李四", "ls-Pass2");
  });
  EXPECT_EQ(1, RBAC_LoginLock());
  EXPECT_TRUE(sawLocked);
  jonquel::WorkstationLogin login = Who();
  EXPECT_FALSE(login.locked);
  EXPECT_EQ("李四", login.user);
  // One change for the lock and one for the log-in of 李四 that ends it. The cancel and the wrong
  // password in between add none.
  EXPECT_EQ(count + 2, login.changeCount);
  EXPECT_EQ(1, RBAC_CheckPrivilege("operator"));
}

TEST_F(JonquelLogin, AHeadlessLockStaysLockedUntilALogIn) {
  LogIn("张三");
  EXPECT_EQ(0, RBAC_LoginLock());
  EXPECT_TRUE(Who().locked);
  EXPECT_EQ(0, RBAC_CheckPrivilege("operator"));
  // The longest role is 254 bytes, so 255 holds it with its terminator.
  char user[25], role[255];
  EXPECT_EQ(1, RBAC_GetUserRoleDescription(user, nullptr, nullptr, role));  // still the user, locked
  EXPECT_STREQ("张三", user);
  QueueLogin("张三", "zs-Pass1");
  // The ordinary log-in lifts the lock as well; it need not come through RBAC_LoginLock.
  EXPECT_EQ(1, RBAC_Login(nullptr, 3, 1, 0, 0));
  EXPECT_FALSE(Who().locked);
  EXPECT_EQ(1, RBAC_CheckPrivilege("operator"));
}

// A supervisor must be somebody other than the logged-in user, give the right password and hold
// the privilege asked for. On success the first buffer gets the name and the second is empty. On
// refusal the first is empty and the second holds the typed name, or 你 after a cancel.
TEST_F(JonquelLogin, Supervisor) {
  LogIn("张三");
  struct Case {
    const char* name;
    std::function<void()> answers;
    int expected;
    const char* nameOut;
    const char* textOut;
  } cases[] = {
      {"the logged-in operator himself", [] { QueueLogin("张三", "zs-Pass1"); }, 0, "", "张三"},
      {"a user without the privilege", [] { QueueLogin("小赵", "xz-Pass4"); }, 0, "", "小赵"},
      {"a wrong password", [] { QueueLogin("李四", "zs-Pass1"); }, 0, "", "李四"},
      {"an unknown user", [] { QueueLogin("赵六", "x"); }, 0, "", "赵六"},
      {"cancel", [] { QueueCancel(); }, 0, "", "你"},
      {"another operator", [] { QueueLogin("李四", "ls-Pass2"); }, 1, "李四", ""},
      {"a teacher holding operator", [] { QueueLogin("王老师", "wl-Pass3"); }, 1, "王老师", ""},
  };
  std::uint32_t count = Who().changeCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    compat::modal::ClearAnswers();
    c.answers();
    char name[25];
    char text[40];
    // Filled without a terminator, so the comparisons below pass only if the call writes both
    // texts in every case, the empty one included.
    std::memset(name, 'x', sizeof name);
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(c.expected, RBAC_SpecLogin("operator", name, text) != 0);
    EXPECT_STREQ(c.nameOut, name);
    EXPECT_STREQ(c.textOut, text);
  }
  EXPECT_EQ("张三", Who().user);  // the supervisor never becomes the workstation's user
  EXPECT_EQ(count, Who().changeCount);

  RBAC_Logout(0);
  QueueLogin("李四", "ls-Pass2");
  char name[25], text[40];
  // Only the result is checked here, so the buffers are left unfilled. 李四 was accepted above with
  // this same password; the missing user is what makes the difference.
  EXPECT_EQ(0, RBAC_SpecLogin("operator", name, text));  // nobody to supervise
}

// CheckPassword answers whether a name and password belong together and leaves the workstation's
// log-in as it was. The accepted case of 李四 comes before his three refused ones, so a wait after
// failures cannot spoil it.
TEST_F(JonquelLogin, PasswordCheckChangesNoLogIn) {
  LogIn("张三");
  std::uint32_t count = Who().changeCount;
  struct Case {
    const char* user;
    const char* password;
    jonquel::LoginResult expected;
  } cases[] = {
      {"李四", "ls-Pass2", jonquel::LoginResult::kAccepted},
      {"张三", "zs-Pass1", jonquel::LoginResult::kAccepted},
      {"李四", "LS-PASS2", jonquel::LoginResult::kRefused},
      {"李四", "ls-Pass2 ", jonquel::LoginResult::kRefused},
      {"李四", "", jonquel::LoginResult::kRefused},
      {"赵六", "ls-Pass2", jonquel::LoginResult::kRefused},
      {"", "", jonquel::LoginResult::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    EXPECT_EQ(c.expected, jonquel::CheckPassword(c.user, c.password));
  }
  jonquel::WorkstationLogin login = Who();
  EXPECT_EQ("张三", login.user);
  EXPECT_EQ(count, login.changeCount);

  // A locked workstation stays locked whatever is checked.
  EXPECT_EQ(0, RBAC_LoginLock());
  // The password is that of the very user who locked the workstation, and still the check alone
  // must not unlock it.
  EXPECT_EQ(jonquel::LoginResult::kAccepted, jonquel::CheckPassword("张三", "zs-Pass1"));
  EXPECT_TRUE(Who().locked);
}

// Both ways in are tried, the dialog and the command line, each with a wrong password for an
// existing user.
TEST_F(JonquelLogin, AFailedLogInLogsTheNameButNotThePassword) {
  ASSERT_EQ(1, InitLog("jonquel_login"));
  QueueLogin("张三", "Typed-Secret-42");
  EXPECT_EQ(0, RBAC_Login(nullptr, 1, 1, 0, 0));
  EXPECT_EQ(0, RBAC_InitUserInfo(0, "李四", "Other-Secret-43"));
  ExitLog();
  // Read after ExitLog, so that the log is finished. The names are looked for in UTF-8, unlike the
  // form in which they are passed to the log-in calls.
  std::string log = root_->ReadFile("log/jonquel_login.log");
  EXPECT_NE(std::string::npos, log.find(Utf8("张三"))) << log;
  EXPECT_NE(std::string::npos, log.find(Utf8("李四"))) << log;
  // Both passwords contain this word, so one search covers the two attempts.
  EXPECT_EQ(std::string::npos, log.find("Secret")) << log;
}

}  // namespace
