// Another OS user's database file put in the database's place: where that user may write the data
// folder, or after a folder was open to that user once, no program reads it, and the refusal says
// whose the folder or the file is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KestaneFixture.h"
#include "OtherUser.h"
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

}  // namespace
