// The edit right over real accounts: who holds "graphedt", when Jonquel's log-in is asked for,
// and what user and role the editor shows afterwards.
#include <functional>
#include <string>

#include "CoreFixture.h"
#include "Jonquel/Failures.h"
#include "Jonquel/Workstation.h"

namespace {

using EditRight = CoreTest;

void QueueLogin(const std::string& user, const std::string& password) {
  compat::modal::QueueAnswer(IDOK, user + "\n" + password);
}

void LogIn(const char* user, const char* password) { ASSERT_EQ(1, RBAC_InitUserInfo(0, user, password)); }

TEST_F(EditRight, CheckEditRightOverRealAccounts) {
  struct Case {
    const char* name;
    std::function<void()> before;  // who is logged in, what the log-in dialog will be answered
    BOOL relogin;
    int expected;
    const char* user;
    std::size_t answersLeft;  // 1 when no log-in dialog was shown
  };
  const Case cases[] = {
      {"holder logged in: no log-in", [] { LogIn(kEditor, kEditorPassword); QueueLogin(kOperator, kOperatorPassword); },
       FALSE, 1, kEditor, 1},
      {"non-holder, then the holder logs in",
       [] { LogIn(kOperator, kOperatorPassword); QueueLogin(kEditor, kEditorPassword); }, FALSE, 1, kEditor, 0},
      {"non-holder, log-in cancelled",
       [] { LogIn(kOperator, kOperatorPassword); compat::modal::QueueAnswer(IDCANCEL); }, FALSE, 0, "空用户", 0},
      {"non-holder logs in again as a non-holder",
       [] { LogIn(kOperator, kOperatorPassword); QueueLogin(kOperator, kOperatorPassword); }, FALSE, 0, kOperator, 0},
      {"nobody, then the holder logs in", [] { QueueLogin(kEditor, kEditorPassword); }, FALSE, 1, kEditor, 0},
      {"nobody, wrong password three times",
       [] {
         for (int i = 0; i < 3; ++i) QueueLogin(kEditor, "wrong");
       },
       FALSE, 0, "空用户", 0},
      {"forced: holder logged in still gets the log-in",
       [] { LogIn(kEditor, kEditorPassword); QueueLogin(kEditor, kEditorPassword); }, TRUE, 1, kEditor, 0},
      {"forced: holder switches to a non-holder",
       [] { LogIn(kEditor, kEditorPassword); QueueLogin(kOperator, kOperatorPassword); }, TRUE, 0, kOperator, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RBAC_Logout(0);
    // Each case starts without the failed log-ins of the ones before (they would make it wait).
    jonquel::ClearFailures(kEditor);
    jonquel::ClearFailures(kOperator);
    ResetDefaults();
    compat::modal::ClearAnswers();
    c.before();
    EXPECT_EQ(c.expected, g_EditorDefaults.CheckEditRight(c.relogin));
    EXPECT_EQ(c.expected, g_EditorDefaults.m_nEditRight != 0);
    EXPECT_EQ(CString(c.user), g_EditorDefaults.m_strUser);
    EXPECT_EQ(c.answersLeft, compat::modal::PendingAnswers());
  }
}

TEST_F(EditRight, RefreshFollowsLogInAndLogOut) {
  LogIn(kEditor, kEditorPassword);
  g_EditorDefaults.RefreshUserRight();
  EXPECT_EQ(1, g_EditorDefaults.m_nEditRight);
  EXPECT_EQ(CString(kEditor), g_EditorDefaults.m_strUser);
  EXPECT_EQ(CString("维护员"), g_EditorDefaults.m_strRole);

  // The log-out command: Jonquel first, then the refresh.
  ASSERT_EQ(1, RBAC_Logout(0));
  g_EditorDefaults.RefreshUserRight();
  EXPECT_EQ(0, g_EditorDefaults.m_nEditRight);
  EXPECT_EQ(CString("空用户"), g_EditorDefaults.m_strUser);
  EXPECT_EQ(CString("无"), g_EditorDefaults.m_strRole);

  // A locked workstation holds no right, though its user stays.
  LogIn(kEditor, kEditorPassword);
  EXPECT_EQ(0, RBAC_LoginLock());
  g_EditorDefaults.RefreshUserRight();
  EXPECT_EQ(0, g_EditorDefaults.m_nEditRight);
  EXPECT_EQ(CString(kEditor), g_EditorDefaults.m_strUser);
}

}  // namespace
