// Another OS user's database file put in the database's place: where that user may write the data
// folder, or after a folder was open to that user once, no program reads it, and the refusal says
// whose the folder or the file is. And another installation's data folder, or the operator's own
// older copy, put in the place of the data folder from above, by a user whom KVROOT lets write (by
// its group, a group that is that user's primary group, or an access list): never read, the
// refusal naming the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>

#include "KestaneFixture.h"
#include "OtherUser.h"
#include "PeerProcess.h"
#include "RunProgram.h"
#include "TraceCapture.h"
#include "compat/sys/os_user.h"

namespace {

class KestaneStrangerFile : public KestaneTest {
 protected:
  // A copy of the database in which YC0001 reads 99, for the stranger to put in place; the
  // database itself keeps 10.5.
  void MakeFeed() {
    Load("analog", "PointCode,Value,Status\r\nYC0001,99,0\r\n");
    std::filesystem::copy_file(root_.Join("data/rtdb.dat"), feed_.Join("feed.dat"));
    ASSERT_EQ(0, chmod(feed_.Join("feed.dat").c_str(), 0644));
    ASSERT_EQ(0, chmod(feed_.Path().c_str(), 0755));
    Load("analog", "PointCode,Value,Status\r\nYC0001,10.5,0\r\n");
  }

  // The stranger's step: its own copy of the feed, open to all, renamed over the database file.
  int PutFeedInPlace() const {
    const std::string made = root_.Join("data/mine.dat"), target = root_.Join("data/rtdb.dat");
    std::error_code error;
    if (!std::filesystem::copy_file(feed_.Join("feed.dat"), made, error)) return 1;
    if (chmod(made.c_str(), 0666) != 0) return 2;
    return rename(made.c_str(), target.c_str()) == 0 ? 0 : 3;
  }

  std::string Check() {
    std::string message;
    rdb::CheckDatabase(message);
    return message;
  }

  TempRoot feed_{false};
};

TEST_F(KestaneStrangerFile, IsReadByNoProgramAndTheRefusalSaysWhoseFolderOrFileItIs) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  MakeFeed();
  ASSERT_TRUE(OpenToOtherUsers(root_.Path()));
  const std::string data = root_.Join("data"), file = data + "/rtdb.dat";
  OtherUserProcess process(stranger, {[this] { return PutFeedInPlace(); }});

  // Where only the system's user may write the folder, the stranger cannot put anything there.
  EXPECT_NE(0, process.Run(0));
  EXPECT_EQ("10.500", Read("analog", "YC0001", "Value"));

  // The data folder is given to a group the stranger is in, which may write it.
  ASSERT_EQ(0, chown(data.c_str(), geteuid(), stranger.gid));
  ASSERT_EQ(0, chmod(data.c_str(), 0775));
  ASSERT_EQ(0, process.Run(0));
  struct stat info {};
  ASSERT_EQ(0, stat(file.c_str(), &info));
  ASSERT_EQ(stranger.uid, info.st_uid) << "the stranger's file is in place";
  {
    TraceCapture trace;
    EXPECT_EQ("<none>", Read("analog", "YC0001", "Value"));
    EXPECT_NE(std::string::npos, trace.Text().find("the folder " + data + " is refused: other users can write into it "
                                                   "(mode 0775): it belongs to "))
        << trace.Text();
  }
  EXPECT_NE(std::string::npos, Check().find("group " + compat::DescribeOsGroup(stranger.gid))) << Check();

  // The folder is closed again, but the stranger's file stays in it.
  ASSERT_EQ(0, chown(data.c_str(), geteuid(), getegid()));
  ASSERT_EQ(0, chmod(data.c_str(), 0755));
  {
    TraceCapture trace;
    EXPECT_EQ("<none>", Read("analog", "YC0001", "Value"));
    EXPECT_NE(std::string::npos, trace.Text().find("the file " + file + " is refused: it belongs to nobody (uid "))
        << trace.Text();
  }
  EXPECT_NE(std::string::npos, Check().find(file + " is refused: it belongs to nobody (uid ")) << Check();

  // Made the system's user's own but left open to all to write: still refused.
  ASSERT_EQ(0, chown(file.c_str(), geteuid(), getegid()));
  EXPECT_EQ("<none>", Read("analog", "YC0001", "Value"));
  EXPECT_NE(std::string::npos, Check().find(file + " is refused: other users can write it (mode 0666)")) << Check();

  // Control: the same bytes as a file nobody else may write are read, and they are the feed's.
  ASSERT_EQ(0, chmod(file.c_str(), 0640));
  EXPECT_EQ("99.000", Read("analog", "YC0001", "Value"));
}

TEST_F(KestaneStrangerFile, ALinkOrAnotherUsersLockFileStopsCreationSayingWhy) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  const std::string lock = root_.Join("data/rtdb.lock");
  std::filesystem::remove(lock);
  ASSERT_EQ(0, close(open(lock.c_str(), O_CREAT | O_WRONLY, 0600)));
  ASSERT_EQ(0, chown(lock.c_str(), stranger.uid, stranger.gid));
  std::string message;
  EXPECT_NE(RDB_OK, rdb::CreateDatabase(true, message));
  EXPECT_NE(std::string::npos, message.find(lock + " is refused: it belongs to nobody (uid ")) << message;
  EXPECT_EQ("10.500", Read("analog", "YC0001", "Value")) << "the database in place is kept";

  // A link to a file elsewhere is not followed.
  std::filesystem::remove(lock);
  feed_.WriteFile("elsewhere", "");
  std::filesystem::create_symlink(feed_.Join("elsewhere"), lock);
  EXPECT_NE(RDB_OK, rdb::CreateDatabase(true, message));
  EXPECT_NE(std::string::npos, message.find(lock + " is refused: it is a link")) << message;

  // Control: the system's own lock file lets the database be made again.
  std::filesystem::remove(lock);
  EXPECT_EQ(RDB_OK, rdb::CreateDatabase(true, message)) << message;
  struct stat info {};
  ASSERT_EQ(0, stat(lock.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);
}

// A group the stranger's process is given besides its own; no user of the machine has it.
constexpr gid_t kSharedGroup = 54321;

// `rtdb get analog YC0001 Value` as the reader, with root as KVROOT: its exit code and what it
// wrote to both its outputs.
std::pair<int, std::string> RtdbGet(const std::string& root) {
  const char* old = std::getenv("KVROOT");
  const std::string kept = old != nullptr ? old : "";
  setenv("KVROOT", root.c_str(), 1);
  PeerProcess tool("/bin/sh",
                   {"-c", "exec \"$0\" \"$@\" 2>&1", ProgramPath("rtdb"), "-u", "guest", "get", "analog", "YC0001",
                    "Value"},
                   std::string(kReaderPassword) + "\n");
  if (old != nullptr) setenv("KVROOT", kept.c_str(), 1);
  const int code = tool.Wait();
  return {code, tool.Output()};
}

TEST_F(KestaneStrangerFile, ADataFolderSwappedFromAboveIsNeverReadAndTheRefusalNamesTheFolder) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  stranger.groups = {kSharedGroup};
  // The operator's training installation, a whole root whose YC0001 reads 0; the live one reads 1.
  TempRoot training(false);
  Load("analog", "PointCode,Value,Status\r\nYC0001,0,0\r\n");
  std::filesystem::create_directories(training.Join("data"));
  std::filesystem::copy(root_.Join("cfg"), training.Join("cfg"), std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(root_.Join("data/rtdb.dat"), training.Join("data/rtdb.dat"));
  ASSERT_EQ(0, chmod(training.Path().c_str(), 0755));
  Load("analog", "PointCode,Value,Status\r\nYC0001,1,0\r\n");
  ASSERT_TRUE(OpenToOtherUsers(root_.Path()));
  const std::string root = root_.Path(), data = root_.Join("data");
  ASSERT_EQ(RtdbGet(root), std::make_pair(0, std::string("1.000\n")));
  ASSERT_EQ(RtdbGet(training.Path()), std::make_pair(0, std::string("0.000\n")));

  // The stranger's step: the data folder renamed away, a link to the training one in its place.
  OtherUserProcess process(stranger, {[&] {
                             if (rename(data.c_str(), (data + ".away").c_str()) != 0) return 1;
                             return symlink(training.Join("data").c_str(), data.c_str()) == 0 ? 0 : 2;
                           }});
  // Control: where only the system's user may write KVROOT, the stranger cannot.
  EXPECT_EQ(1, process.Run(0));
  EXPECT_EQ(RtdbGet(root), std::make_pair(0, std::string("1.000\n")));

  // KVROOT is given to a group the stranger is in, which may write it: the swap goes through.
  ASSERT_EQ(0, chown(root.c_str(), geteuid(), kSharedGroup));
  ASSERT_EQ(0, chmod(root.c_str(), 0775));
  ASSERT_EQ(0, process.Run(0));
  ASSERT_TRUE(std::filesystem::is_symlink(data));
  auto [code, said] = RtdbGet(root);
  EXPECT_NE(0, code);
  EXPECT_EQ(std::string::npos, said.find("0.000")) << said;
  const std::string named = "the folder " + root + " is refused: other users can write into it (mode 0775): " +
                            "it belongs to " + compat::DescribeOsUser(geteuid()) + ", group " +
                            compat::DescribeOsGroup(kSharedGroup);
  EXPECT_NE(std::string::npos, said.find(named)) << said;

  // KVROOT closed again, the link left in place: the link is refused, named.
  ASSERT_EQ(0, chown(root.c_str(), geteuid(), getegid()));
  ASSERT_EQ(0, chmod(root.c_str(), 0755));
  std::tie(code, said) = RtdbGet(root);
  EXPECT_NE(0, code);
  const std::string link = "the folder " + data + " is refused: it is a link (it belongs to nobody (uid ";
  EXPECT_NE(std::string::npos, said.find(link)) << said;

  // Control: the live data folder back in its place is read again.
  ASSERT_EQ(0, unlink(data.c_str()));
  ASSERT_EQ(0, rename((data + ".away").c_str(), data.c_str()));
  EXPECT_EQ(RtdbGet(root), std::make_pair(0, std::string("1.000\n")));
}

// The operator's own older copy of the data folder (YC0001 reads 0, the live folder 1), renamed
// into the data folder's place by another user whom KVROOT lets write, though its mode alone does
// not say so: a group that is that user's primary group, or an access list entry. The operator's
// `rtdb get` refuses it naming KVROOT and why; once KVROOT is closed again, the old value is read,
// which shows what the refusal kept from the operator.
class KestaneSharedRoot : public KestaneStrangerFile {
 protected:
  struct Parties {
    const OtherUser* operatorUser;  // null: this process's user
    OtherUser stranger;
  };

  // The stranger renames the live data folder away and the operator's older copy into its place.
  void SwapFromAbove(const Parties& parties, const std::function<bool()>& openRoot,
                     const std::function<bool()>& closeRoot, const std::string& said) {
    const std::string root = root_.Path(), data = root_.Join("data"), older = root_.Join("data.old");
    Load("analog", "PointCode,Value,Status\r\nYC0001,0,0\r\n");
    std::filesystem::create_directory(older);
    std::filesystem::copy_file(root_.Join("data/rtdb.dat"), older + "/rtdb.dat");
    Load("analog", "PointCode,Value,Status\r\nYC0001,1,0\r\n");
    ASSERT_TRUE(OpenToOtherUsers(root));
    if (parties.operatorUser != nullptr) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        ASSERT_EQ(0, lchown(entry.path().c_str(), parties.operatorUser->uid, parties.operatorUser->gid));
      }
      ASSERT_EQ(0, chown(root.c_str(), parties.operatorUser->uid, parties.operatorUser->gid));
    }
    auto get = [&] {
      return RunProgramAs(parties.operatorUser, ProgramPath("rtdb"), {"-u", "guest", "get", "analog", "YC0001", "Value"},
                          std::string(kReaderPassword) + "\n");
    };
    OtherUserProcess stranger(parties.stranger, {[&] {
                                if (rename(data.c_str(), (data + ".live").c_str()) != 0) return 1;
                                return rename(older.c_str(), data.c_str()) == 0 ? 0 : 2;
                              }});
    // Control: KVROOT as an installation keeps it; the stranger cannot swap.
    EXPECT_EQ(1, stranger.Run(0));
    EXPECT_EQ(get(), std::make_pair(0, std::string("1.000\n")));

    ASSERT_TRUE(openRoot());
    ASSERT_EQ(0, stranger.Run(0)) << "the stranger swaps";
    auto [code, output] = get();
    EXPECT_NE(0, code);
    EXPECT_EQ(std::string::npos, output.find("0.000")) << output;
    EXPECT_NE(std::string::npos, output.find("the folder " + root + " is refused: other users can write into it (" +
                                             said + "): it belongs to "))
        << output;

    // Control: KVROOT closed again, the older copy in place is what the operator reads.
    ASSERT_TRUE(closeRoot());
    EXPECT_EQ(get(), std::make_pair(0, std::string("0.000\n")));
  }
};

TEST_F(KestaneSharedRoot, AnAccessListEntryForAnotherUserOpensKvrootToThatUser) {
  Parties parties{nullptr, {}};
  SKIP_WITHOUT_OTHER_USER(parties.stranger);
  const std::string root = root_.Path();
  SwapFromAbove(
      parties,
      [&] {
        return RunProgram("/usr/bin/setfacl", {"-m", "u:" + std::to_string(parties.stranger.uid) + ":rwx", root})
                   .exitCode == 0;
      },
      [&] { return RunProgram("/usr/bin/setfacl", {"-b", root}).exitCode == 0; },
      "mode 0775; its access list lets " + compat::DescribeOsUser(parties.stranger.uid) + " write");
}

TEST_F(KestaneSharedRoot, AGroupThatIsAnotherUsersPrimaryGroupOpensKvrootToThatUser) {
  // The operator is "nobody" here, whose primary group another account has as its primary group
  // too; the group's member list names nobody.
  OtherUser operatorUser;
  SKIP_WITHOUT_OTHER_USER(operatorUser);
  Parties parties{&operatorUser, {}};
  std::string whyNot;
  ASSERT_TRUE(FindAccountSharingPrimaryGroup(operatorUser, &parties.stranger, &whyNot)) << whyNot;
  const std::string root = root_.Path();
  SwapFromAbove(
      parties, [&] { return chmod(root.c_str(), 0775) == 0; }, [&] { return chmod(root.c_str(), 0755) == 0; },
      "mode 0775; group " + compat::DescribeOsGroup(operatorUser.gid) + " is also the primary group of " +
          compat::DescribeOsUser(parties.stranger.uid));
}

}  // namespace
