// Trakkor as a real process against a temporary KVROOT: the test plays the front end (it creates
// the train buffer and puts train items) and reads the real-time table.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AtsFile.h"
#include "OtherUser.h"
#include "StrangerObjects.h"
#include "AtsRecord.h"
#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbTable.h"
#include "SampleRoot.h"
#include "TestProcess.h"
#include "Wimbrel/Wimbrel.h"
#include "compat/paths.h"

extern char** environ;

namespace {

class TrakkorProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.Ready()) << root.Message();
    ASSERT_TRUE(rdb::GetClientPassword("sa", password));  // the sample tree's setting
  }
  void TearDown() override {
    for (pid_t pid : children) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    CDataWrapperFT::ReleaseInstance();
  }

  pid_t Start(const char* mode) {
    std::vector<char*> argv{const_cast<char*>(TRAKKOR_PATH), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, TRAKKOR_PATH, nullptr, nullptr, argv.data(), environ), 0);
    children.push_back(pid);
    return pid;
  }
  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    children.erase(std::remove(children.begin(), children.end(), pid), children.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Waits, with a bound, until the ats record of key satisfies done.
  template <typename Done>
  bool WaitForRecord(const char* key, Done done, AtsTableRecord& record) {
    CRdbKeyTable table;
    if (table.Login("sa", password.c_str()) != 0 || table.OpenTableByName("ats", 0) != 0) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (table.GetRcdByKey(key, &record) != nullptr && done(record)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  SampleRoot root;
  std::string password;
  std::vector<pid_t> children;
};

S_TRAIN Train(int index, int dir, unsigned offsetCm, int tdn) {
  S_TRAIN t{};
  t.index = static_cast<BYTE>(index);
  t.direction = static_cast<BYTE>(dir);
  t.parentEdge = 12;
  t.offset = offsetCm;
  t.headCode = 3;
  t.tdn = static_cast<WORD>(tdn);
  return t;
}

TEST_F(TrakkorProcessTest, LiveModeWritesTrainsRecordsAndEndsOnSigterm) {
  CDataWrapperFT* buffer = CDataWrapperFT::CreateInstance();
  ASSERT_NE(buffer, nullptr);
  pid_t trakkor = Start("1");
  buffer->PutAtsTrain(Train(7, 0, 0, 0));  // reset of slot 07
  buffer->PutAtsTrain(Train(7, 1, 12345, 456));

  AtsTableRecord record;
  ASSERT_TRUE(WaitForRecord("07", [](const AtsTableRecord& r) { return r.TDN == 456; }, record));
  EXPECT_EQ(record.TrainID, 1307);
  EXPECT_FLOAT_EQ(record.Offset, 123.45f);
  EXPECT_NE(std::string(record.text).find("Offset=123.450\n"), std::string::npos);

  // A second instance finds the first and ends at once with 0.
  EXPECT_EQ(Wait(Start("0")), 0);

  kill(trakkor, SIGTERM);
  EXPECT_EQ(Wait(trakkor), 1);
  // The log is UTF-8: "ATS服务器退出".
  EXPECT_NE(root.ReadFile("log/Trakkor.log").find("ATS\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE9\x80\x80\xE5\x87\xBA"), std::string::npos);
  // Both items were recorded: header and two 60-byte records.
  EXPECT_EQ(root.ReadFile("data/Ats.dat").size(), 20u + 2 * 60u);

  // Mode 3 dumps the recording and ends with 0.
  EXPECT_EQ(Wait(Start("3")), 0);
  std::string dump = root.ReadFile("data/Ats.txt");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 2);
  EXPECT_NE(dump.find(" 1307 0456 1 03 12 123.450\n"), std::string::npos) << dump;
}

// The front end died (SIGKILL): its guard resets the trains and ends the buffer afterwards, and
// those last items still reach "ats" before Trakkor, which follows its parent, ends.
TEST_F(TrakkorProcessTest, AfterItsParentDiedItTakesWhatIsLeftUntilTheBufferEnds) {
  CDataWrapperFT* buffer = CDataWrapperFT::CreateInstance();
  ASSERT_NE(buffer, nullptr);
  TestProcess frontEnd({"/bin/sh", "-c", "\"$0\" 0 & wait", TRAKKOR_PATH});
  ASSERT_TRUE(frontEnd.Started());
  buffer->PutAtsTrain(Train(7, 1, 12345, 456));
  AtsTableRecord record;
  ASSERT_TRUE(WaitForRecord("07", [](const AtsTableRecord& r) { return r.TDN == 456; }, record));

  frontEnd.Signal(SIGKILL);
  frontEnd.WaitExit();
  ASSERT_TRUE(WaitUntil([&] { return root.ReadFile("log/Trakkor.log").find(u8"前置机已结束") != std::string::npos; }))
      << root.ReadFile("log/Trakkor.log");
  S_TRAIN reset{};  // the slot's reset: no train, no position
  reset.index = 7;
  buffer->PutAtsTrain(reset);
  buffer->MarkEnded();
  EXPECT_TRUE(WaitForRecord("07", [](const AtsTableRecord& r) { return r.ParentEdge == 0 && r.TDN == 0; }, record))
      << "the reset put after the parent's death reached \"ats\"";
  EXPECT_TRUE(WaitUntil([&] { return root.ReadFile("log/Trakkor.log").find(u8"ATS服务器退出") != std::string::npos; }))
      << "it ends once the buffer is let go\n" << root.ReadFile("log/Trakkor.log");
}

TEST_F(TrakkorProcessTest, WrongPasswordEndsWithFailure) {
  ASSERT_TRUE(rdb::SetClientPassword("sa", "wrong"));
  ASSERT_NE(CDataWrapperFT::CreateInstance(), nullptr);
  EXPECT_EQ(Wait(Start("0")), 1);
  std::string log = root.ReadFile("log/Trakkor.log");
  EXPECT_NE(log.find("Call Login Open Fail"), std::string::npos);
  EXPECT_EQ(log.find("wrong"), std::string::npos);  // no password in the log
}

TEST_F(TrakkorProcessTest, NodeWithoutTheScadaRoleEndsWithZero) {
  setenv("KVHOSTNAME", "not-in-the-host-table", 1);
  EXPECT_EQ(Wait(Start("0")), 0);
}

TEST_F(TrakkorProcessTest, AFolderOfNamedObjectsAnotherUserMadeEndsItWithTheReason) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  // Where anyone may write the data folder, the stranger makes the folder of named objects first
  // and holds Trakkor's single-instance mutex in it.
  ASSERT_EQ(PlantObjectFolderAs(stranger, root.Path(), [] { return TakeObjectNames({"hTrakkorMutex"}, {}) == 1; }), 0);
  const std::string folder = root.Join("data/shm");
  EXPECT_EQ(Wait(Start("0")), 1);
  const std::string log = root.ReadFile("log/Trakkor.log");
  EXPECT_NE(log.find(folder + " is refused: it belongs to nobody (uid "), std::string::npos) << log;
  EXPECT_NE(log.find(u8"无法创建互斥量hTrakkorMutex, ATS服务器退出"), std::string::npos) << log;
}

}  // namespace
