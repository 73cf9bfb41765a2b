// A temporary KVROOT with the sample roles and a few accounts (made once per test program, then
// copied into each test's root), the log-in dialog driven through compat's modal answers, and the
// programs of the build started as peers. The accounts are made and checked in this process at the
// least hash cost, which only a test may ask for, so that hundreds of log-ins stay fast; the peers
// and kvuser (tested in KvUserTest) hash at the policy's cost as every program does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Jonquel/Rbac.h"
#include "Jonquel/Settings.h"
#include "Jonquel/Workstation.h"
#include "RunProgram.h"
#include "TempRoot.h"
#include "compat/gbk.h"
#include "compat/password_hash.h"
#include "compat/paths.h"
#include "compat/wnd/modal.h"

extern char** environ;

inline std::string SamplePath(const std::string& relative) { return std::string(PROJECT_TEST_SAMPLE_DIR) + "/" + relative; }
inline std::string ProgramPath(const std::string& name) { return std::string(JONQUEL_PROGRAM_DIR) + "/" + name; }

// kvuser with GBK arguments (given to it in UTF-8, as a terminal would).
inline ToolRun KvUser(std::vector<std::string> gbkArgs, const std::string& input = "") {
  for (std::string& a : gbkArgs) a = gbk::ToUtf8Lossy(a);
  return RunProgram(ProgramPath("kvuser"), gbkArgs, input);
}

inline std::string Utf8(const std::string& gbkText) { return gbk::ToUtf8Lossy(gbkText); }

// The accounts of the tests. The long name is 23 bytes, the longest a user name may be.
struct TestAccount {
  const char* user;
  const char* role;
  const char* password;
};
constexpr char kLongUser[] = "一二三四五六七八九十甲A";
inline const std::vector<TestAccount>& TestAccounts() {
  static const std::vector<TestAccount> accounts = {
      {"张三", "调度员", "zs-Pass1"},    {"李四", "调度员", "ls-Pass2"}, {"王老师", "教员", "wl-Pass3"},
      {"小赵", "维护员", "xz-Pass4"},     {kLongUser, "调度员", "long-Pass5"},
  };
  return accounts;
}
inline const char* PasswordOf(const std::string& user) {
  for (const TestAccount& a : TestAccounts())
    if (user == a.user) return a.password;
  return "";
}

// The answer a log-in dialog takes: user and password.
inline void QueueLogin(const std::string& user, const std::string& password) {
  compat::modal::QueueAnswer(IDOK, user + "\n" + password);
}
inline void QueueCancel() { compat::modal::QueueAnswer(IDCANCEL); }

class JonquelTest : public ::testing::Test {
 protected:
  // The roles and accounts, made once in a root of their own.
  static void SetUpTestSuite() {
    if (templateRoot_ != nullptr) return;
    compat::UseLeastPasswordCostInThisProcess(true);
    templateRoot_ = new TempRoot(true);
    std::filesystem::create_directories(templateRoot_->Join("cfg/rbac"));
    std::string roles, error;
    ASSERT_TRUE(compat::ReadWholeFile(SamplePath("cfg/rbac/roles.ini"), roles));
    jonquel::Settings settings;
    ASSERT_TRUE(jonquel::ParseRolesFile(roles, settings, error)) << error;
    for (const TestAccount& a : TestAccounts()) {
      jonquel::Account account;
      account.name = a.user;
      account.role = a.role;
      ASSERT_TRUE(jonquel::SetPassword(account, a.password));
      settings.accounts.push_back(account);
    }
    ASSERT_TRUE(jonquel::SaveSettings(settings, error)) << error;
  }
  static void TearDownTestSuite() {
    delete templateRoot_;
    templateRoot_ = nullptr;
  }

  void SetUp() override {
    compat::UseLeastPasswordCostInThisProcess(true);
    root_ = std::make_unique<TempRoot>(true);
    std::filesystem::copy(templateRoot_->Join("cfg"), root_->Join("cfg"), std::filesystem::copy_options::recursive);
    compat::modal::ClearAnswers();
    ASSERT_NE(0, RBAC_Initialize());
  }
  void TearDown() override {
    compat::modal::ClearAnswers();
    root_.reset();
  }

  void LogIn(const std::string& user) { ASSERT_EQ(1, RBAC_InitUserInfo(0, user.c_str(), PasswordOf(user))); }

  jonquel::WorkstationLogin Who() {
    jonquel::WorkstationLogin login;
    EXPECT_TRUE(jonquel::ReadWorkstation(login));
    return login;
  }

  std::unique_ptr<TempRoot> root_;
  static inline TempRoot* templateRoot_ = nullptr;
};
