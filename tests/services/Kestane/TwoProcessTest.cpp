// Two real processes on one database: what one writes the other reads, and a reader never sees
// a record half rewritten.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <set>

#include "KestaneFixture.h"
#include "PeerProcess.h"
#include "WaitBound.h"

namespace {

class KestaneTwoProcesses : public KestaneTest {
 protected:
  void SetUp() override {
    KestaneTest::SetUp();
    setenv("KESTANE_PEER_PASSWORD", kWriterPassword, 1);
  }
  void TearDown() override { unsetenv("KESTANE_PEER_PASSWORD"); }

  std::string PeerRead(const char* table, const char* code, const char* field) {
    PeerProcess peer(ProgramPath("kestane_peer"), {"read", "sa", table, code, field});
    EXPECT_TRUE(peer.Started()) << std::strerror(peer.SpawnError()) << " " << ProgramPath("kestane_peer");
    EXPECT_EQ(0, peer.Wait()) << peer.Output();
    std::string text = peer.Output();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

TEST_F(KestaneTwoProcesses, TheOtherProcessReadsWhatThisOneWrote) {
  CRdbCltAccess access;
  access.SetUserPwd("sa", kWriterPassword);
  access.UpdateInit();
  float value = 42.5f;
  ASSERT_EQ(RDB_OK, access.UpdateData("analog", "YC0002", "Value", RDB_TYPE_FLOAT, &value));
  const char* description = "进线开关";
  ASSERT_EQ(RDB_OK, access.UpdateData("dacdevice", "DEV0002", "DeviceDesc", RDB_TYPE_STRING, description));
  ASSERT_EQ(RDB_OK, access.UpdateExec(0));

  // In place, through the address of the record, as the train-position process writes.
  CRdbKeyTable ats;
  ASSERT_EQ(RDB_OK, ats.Login("sa", kWriterPassword));
  ASSERT_EQ(RDB_OK, ats.OpenTableByName("ats", 0));
  auto* record = static_cast<AtsRecord*>(ats.GetRcdByKey("01", nullptr));
  ASSERT_NE(nullptr, record);
  record->TDN = 4711;
  record->Offset = 12.25f;

  EXPECT_EQ("42.500", PeerRead("analog", "YC0002", "Value"));
  std::string expected;
  ASSERT_TRUE(gbk::ToUtf8(description, expected));
  std::string got;
  ASSERT_TRUE(gbk::ToUtf8(PeerRead("dacdevice", "DEV0002", "DeviceDesc"), got));
  EXPECT_EQ(expected, got);
  EXPECT_EQ("4711.000", PeerRead("ats", "01", "TDN"));
  EXPECT_EQ("12.250", PeerRead("TRAIN", "01", "Offset"));
}

// A record is consistent when every field comes from the same counter value.
bool Consistent(const AtsRecord& r, std::string& why) {
  int n = r.TrainID;
  char text[256];
  std::snprintf(text, sizeof text, "TrainID=%d\n%.*s", n, n % 200, std::string(200, '#').c_str());
  if (r.ParentEdge != n || r.TDN != n || r.Offset != static_cast<float>(n) || std::strcmp(text, r.text) != 0) {
    why = "TrainID " + std::to_string(n) + " ParentEdge " + std::to_string(r.ParentEdge) + " TDN " +
          std::to_string(r.TDN);
    return false;
  }
  return true;
}

TEST_F(KestaneTwoProcesses, AReaderNeverSeesATornRecordWhileAnotherProcessRewritesIt) {
  CRdbKeyTable ats;
  ASSERT_EQ(RDB_OK, ats.Login("guest", kReaderPassword));
  ASSERT_EQ(RDB_OK, ats.OpenTableByName("ats", 0));
  AtsRecord record;
  void* address = ats.GetRcdByKey("07", &record);
  ASSERT_NE(nullptr, address);
  ASSERT_EQ(1307, record.TrainID);

  // The writer goes on until it has rewritten the record kRewrites times and the reads have
  // overlapped its rewriting (several of its counters seen), however the two processes are
  // scheduled; then it is told to stop.
  constexpr int kRewrites = 300000;
  PeerProcess writer(ProgramPath("kestane_peer"), {"rewrite-ats", "07"});
  ASSERT_TRUE(writer.Started());
  std::set<int> seen;
  long reads = 0;
  std::string why;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
  while ((seen.size() < 3 || *seen.rbegin() < kRewrites) && writer.Running() &&
         std::chrono::steady_clock::now() < deadline) {
    // Whole records, copied under the record's lock...
    ASSERT_EQ(RDB_OK, ats.ReadRcd(address, &record));
    ++reads;
    if (record.TrainID == 1307) continue;  // the writer has not started yet
    ASSERT_TRUE(Consistent(record, why)) << why;
    seen.insert(record.TrainID);
    // ...and rows of a select, each one consistent copy.
    if (reads % 64 == 0) {
      CRdbSqlAccess sql;
      sql.OptTbl("ats");
      sql.SelectCol("TrainID");
      sql.SelectCol("TDN");
      sql.SelectCol("ATS");
      sql.SetCond("TrainNo", RDB_COND_EQUAL, "07", 0, 0);
      sql.SetUserPwd("guest", kReaderPassword);
      ASSERT_EQ(RDB_OK, sql.ExecSelect());
      ASSERT_EQ(1, sql.GetRcdCount());
      ASSERT_EQ(sql.GetIntVal(0, 0), sql.GetIntVal(0, 1));
      std::string text = sql.GetString(0, 2);
      ASSERT_EQ(0u, text.rfind("TrainID=" + std::to_string(sql.GetIntVal(0, 0)) + "\n", 0)) << text;
    }
  }
  const bool overlapped = seen.size() >= 3 && *seen.rbegin() >= kRewrites;
  writer.Kill(SIGTERM);
  ASSERT_EQ(0, writer.Wait()) << writer.Output();
  EXPECT_TRUE(overlapped) << "the reads overlapped " << kRewrites << " rewrites: " << seen.size()
                          << " counters seen, the last " << (seen.empty() ? 0 : *seen.rbegin());
  ASSERT_EQ(RDB_OK, ats.ReadRcd(address, &record));
  EXPECT_EQ(std::to_string(record.TrainID) + "\n", writer.Output()) << "the writer's last write stands";
  EXPECT_TRUE(Consistent(record, why)) << why;
}

TEST_F(KestaneTwoProcesses, AReaderAccountGetsAReadOnlyRecordAndCannotWriteIt) {
  CRdbKeyTable ats;
  ASSERT_EQ(RDB_OK, ats.Login("guest", kReaderPassword));
  ASSERT_EQ(RDB_OK, ats.OpenTableByName("ats", 0));
  AtsRecord record;
  void* address = ats.GetRcdByKey("00", &record);
  ASSERT_NE(nullptr, address);
  record.TDN = 5;
  EXPECT_EQ(RDB_ERR_RIGHT, ats.WriteRcd(address, &record));
  EXPECT_EQ("0.000", PeerRead("ats", "00", "TDN"));
}

}  // namespace
