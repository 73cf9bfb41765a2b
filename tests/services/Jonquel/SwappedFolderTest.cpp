// The accounts' folder put in another's place by a user who may write cfg/: the failure store, its
// lock and the account files are used only through the installation's door, so a program that read
// the accounts long before checks no guess it cannot count, a program started now reads no
// account, and the operator's own older copy of the accounts renamed into place lets nobody in. A
// store that is refused leaves the attempt unchecked, with the reason. The stranger is a real
// second OS user; the programs are the real kvlogin and kvuser.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Jonquel/Failures.h"
#include "Jonquel/Login.h"
#include "JonquelFixture.h"
#include "OtherUser.h"
#include "compat/sys/os_user.h"

namespace {

using jonquel::LoginResult;

// A group the stranger's process is given besides its own; no user of the machine has it.
constexpr gid_t kSharedGroup = 54321;

class JonquelSwappedFolder : public JonquelTest {
 protected:
  // kvlogin USER -- /bin/echo ran, the password of USER typed: its exit code and what it said.
  ToolRun KvLogin(const std::string& user) {
    return RunProgram("/bin/sh",
                      {"-c", "exec \"$0\" \"$@\" 2>&1", ProgramPath("kvlogin"), Utf8(user), "--", "/bin/echo", "ran"},
                      std::string(PasswordOf(user)) + "\n");
  }
  // An administrator gives cfg/ to the shared group, which may write it, or takes it back.
  bool ShareCfg(bool shared) {
    const std::string cfg = root_->Join("cfg");
    return chown(cfg.c_str(), geteuid(), shared ? kSharedGroup : getegid()) == 0 &&
           chmod(cfg.c_str(), shared ? 0775 : 0755) == 0;
  }
  std::string CfgRefused() const {
    return "the folder " + root_->Join("cfg") + " is refused: other users can write into it (mode 0775): it belongs to " +
           compat::DescribeOsUser(geteuid()) + ", group " + compat::DescribeOsGroup(kSharedGroup);
  }
};

TEST_F(JonquelSwappedFolder, NoGuessIsCheckedThroughAFolderAStrangerSwappedAndTheRealStoreHolds) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  stranger.groups = {kSharedGroup};
  // Two failures of 李四 in the real store.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  ASSERT_EQ(2, jonquel::ReadFailureRecord("李四").failures);
  // The stranger's own folder, with a folder where the store would be: no store can be read from
  // it or written to it.
  TempRoot elsewhere(false);
  std::filesystem::create_directory(elsewhere.Join("failures"));
  for (const std::string& folder : {elsewhere.Path(), elsewhere.Join("failures")}) {
    ASSERT_EQ(0, chown(folder.c_str(), stranger.uid, stranger.gid));
    ASSERT_EQ(0, chmod(folder.c_str(), 0755));
  }
  ASSERT_TRUE(OpenToOtherUsers(root_->Path()));
  const std::string rbac = root_->Join("cfg/rbac"), away = rbac + ".real", link = elsewhere.Path();
  OtherUserProcess process(stranger, {[&] {
                             if (rename(rbac.c_str(), away.c_str()) != 0) return 1;
                             return symlink(link.c_str(), rbac.c_str()) == 0 ? 0 : 2;
                           }});
  // Control: while cfg/ is the system's alone, the stranger cannot swap its folders.
  EXPECT_EQ(1, process.Run(0));

  ASSERT_TRUE(ShareCfg(true));
  ASSERT_EQ(0, process.Run(0)) << "the stranger swaps";
  ASSERT_TRUE(std::filesystem::is_symlink(rbac));
  // This program read the accounts long before. Twenty guesses and then the right password: each
  // is refused unchecked, saying which folder is refused.
  for (int guess = 0; guess < 20; ++guess) {
    std::string why;
    ASSERT_EQ(LoginResult::kNotCounted, jonquel::LogIn("李四", "ls-Guess" + std::to_string(guess), &why)) << guess;
    EXPECT_NE(std::string::npos, why.find(CfgRefused())) << why;
  }
  EXPECT_EQ(LoginResult::kNotCounted, jonquel::LogIn("李四", PasswordOf("李四")));
  EXPECT_FALSE(Who().loggedIn);
  // A program started now takes no log-in either.
  const ToolRun started = KvLogin("李四");
  EXPECT_EQ(1, started.exitCode) << started.out;
  EXPECT_EQ(std::string::npos, started.out.find("ran")) << started.out;
  EXPECT_NE(std::string::npos, started.out.find(CfgRefused())) << started.out;
  // Nothing was made in the stranger's folder: neither a store nor a lock.
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(elsewhere.Path())) {
    made.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::vector<std::string>{"failures"}, made);

  // The administrator closes cfg/ and puts the accounts' folder back: the real store still holds
  // 李四's two failures, and the next one is the third, with its wait.
  ASSERT_TRUE(ShareCfg(false));
  ASSERT_EQ(0, unlink(rbac.c_str()));
  ASSERT_EQ(0, rename(away.c_str(), rbac.c_str()));
  EXPECT_EQ(2, jonquel::ReadFailureRecord("李四").failures);
  EXPECT_EQ(LoginResult::kRefused, jonquel::CheckPassword("李四", "ls-Wrong"));
  EXPECT_EQ(3, jonquel::ReadFailureRecord("李四").failures);
  EXPECT_EQ(LoginResult::kTooSoon, jonquel::CheckPassword("李四", PasswordOf("李四")));
}

// The store in the accounts' own folder, but not one that can count the attempt: the right
// password is refused unchecked, with the reason; once the store is sound it logs in.
TEST_F(JonquelSwappedFolder, AnAttemptThatCannotBeRecordedIsRefusedUncheckedSayingWhy) {
  const std::string store = root_->Join("cfg/rbac/failures");
  const std::string other = root_->Join("elsewhere");
  root_->WriteFile("elsewhere", "");
  const struct {
    const char* what;
    std::function<bool()> arrange, undo;
    std::string said;
  } cases[] = {
      {"a folder in the store's place", [&] { return mkdir(store.c_str(), 0700) == 0; },
       [&] { return rmdir(store.c_str()) == 0; }, "the file " + store + " cannot be opened: Is a directory"},
      {"a link in the store's place", [&] { return symlink(other.c_str(), store.c_str()) == 0; },
       [&] { return unlink(store.c_str()) == 0; }, "the file " + store + " is refused: it is a link"},
      {"another user's store",
       [&] {
         root_->WriteFile("cfg/rbac/failures", "");
         return chown(store.c_str(), 65534, 65534) == 0;
       },
       [&] { return unlink(store.c_str()) == 0; },
       "the file " + store + " is refused: it belongs to " + compat::DescribeOsUser(65534)},
      {"a store others may write",
       [&] {
         root_->WriteFile("cfg/rbac/failures", "");
         return chmod(store.c_str(), 0666) == 0;
       },
       [&] { return unlink(store.c_str()) == 0; }, "the file " + store + " is refused: other users can write it (mode 0666)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(store);
    ASSERT_TRUE(c.arrange());
    std::string why;
    const LoginResult right = jonquel::LogIn("李四", PasswordOf("李四"), &why);
    const LoginResult wrong = jonquel::CheckPassword("李四", "ls-Wrong");
    ASSERT_TRUE(c.undo());
    EXPECT_EQ(LoginResult::kNotCounted, right);
    EXPECT_NE(std::string::npos, why.find(c.said)) << why;
    EXPECT_EQ(LoginResult::kNotCounted, wrong);
    EXPECT_FALSE(Who().loggedIn);
  }
  // Control: the store sound again, the right password logs in.
  EXPECT_EQ(LoginResult::kAccepted, jonquel::LogIn("李四", PasswordOf("李四")));
}

TEST_F(JonquelSwappedFolder, AnOlderAccountsFolderRenamedIntoPlaceByAWriterOfCfgLetsNobodyIn) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  stranger.groups = {kSharedGroup};
  // The operator's copy of the accounts from before 小赵 was removed.
  const std::string rbac = root_->Join("cfg/rbac"), older = rbac + ".bak", away = rbac + ".new";
  std::filesystem::copy(rbac, older, std::filesystem::copy_options::recursive);
  ASSERT_EQ(0, KvUser({"user", "remove", "小赵"}).exitCode);
  ASSERT_EQ(1, KvLogin("小赵").exitCode) << "removed";
  ASSERT_TRUE(OpenToOtherUsers(root_->Path()));
  OtherUserProcess process(stranger, {[&] {
                             if (rename(rbac.c_str(), away.c_str()) != 0) return 1;
                             return rename(older.c_str(), rbac.c_str()) == 0 ? 0 : 2;
                           }});
  // Control: while cfg/ is the system's alone, the stranger cannot rename in it.
  EXPECT_EQ(1, process.Run(0));

  ASSERT_TRUE(ShareCfg(true));
  ASSERT_EQ(0, process.Run(0)) << "the stranger renames the older copy into place";
  for (const char* user : {"小赵", "张三"}) {
    SCOPED_TRACE(user);
    const ToolRun refused = KvLogin(user);
    EXPECT_EQ(1, refused.exitCode) << refused.out;
    EXPECT_EQ(std::string::npos, refused.out.find("ran")) << refused.out;
    EXPECT_NE(std::string::npos, refused.out.find(CfgRefused())) << refused.out;
  }

  // Control: cfg/ closed again, the older accounts in place let 小赵 in: only the folder's rule
  // kept him out.
  ASSERT_TRUE(ShareCfg(false));
  const ToolRun taken = KvLogin("小赵");
  EXPECT_EQ(0, taken.exitCode) << taken.out;
  EXPECT_NE(std::string::npos, taken.out.find("ran")) << taken.out;
}

}  // namespace
