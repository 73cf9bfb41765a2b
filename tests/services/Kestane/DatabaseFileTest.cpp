// The database file: a damaged or foreign file is found out at open and never used; a new one is
// made whole, or on a full disk not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "Database.h"
#include "FileLayout.h"
#include "KestaneFixture.h"
#include "OtherUser.h"
#include "Paths.h"
#include "SmallDisk.h"

namespace {

struct Damage {
  const char* name;
  long offset;    // where to flip a bit; negative: spoil the record counts instead
  bool truncate;  // cut the end of the file instead
};

class KestaneDamagedDatabase : public KestaneTest, public ::testing::WithParamInterface<Damage> {};

// Makes the record count of every table absurd; counts live in the table states after the
// header and the directory, outside the checksum.
void SpoilRecordCounts(const std::string& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  kestane::FileHeader header;
  file.read(reinterpret_cast<char*>(&header), sizeof header);
  for (std::uint32_t t = 0; t < header.tableCount; ++t) {
    file.seekp(header.stateOffset + t * sizeof(kestane::TableState) + offsetof(kestane::TableState, count) + 3);
    file.put(0x7F);
  }
}

TEST_P(KestaneDamagedDatabase, IsRefusedAtOpen) {
  const Damage& d = GetParam();
  std::string path = root_.Join("data/rtdb.dat");
  if (d.truncate) {
    ASSERT_EQ(0, truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) - 8)));
  } else if (d.offset < 0) {
    SpoilRecordCounts(path);
  } else {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(d.offset);
    char byte = 0;
    file.read(&byte, 1);
    file.seekp(d.offset);
    file.put(static_cast<char>(byte ^ 0x20));
  }
  int result = RDB_OK;
  std::string error;
  EXPECT_EQ(nullptr, kestane::Database::Open(kestane::DatabaseFilePath(), false, result, error));
  EXPECT_EQ(RDB_ERR_DATABASE, result);
  EXPECT_FALSE(error.empty());

  // Clients get the database error; nothing is read from the damaged file.
  CRdbCltAccess access;
  access.SetUserPwd("guest", kReaderPassword);
  SRDB_PARAINFO unit = Unit("analog", "YC0001", "Value");
  EXPECT_EQ(RDB_ERR_DATABASE, access.SendGetDataPara(1, &unit, 0));
  std::string message;
  EXPECT_EQ(RDB_ERR_DATABASE, rdb::CheckDatabase(message));
}

INSTANTIATE_TEST_SUITE_P(Kestane, KestaneDamagedDatabase,
                         ::testing::Values(Damage{"Magic", 0, false}, Damage{"Version", 8, false},
                                           Damage{"HeaderChecksum", 20, false},
                                           Damage{"TableName", sizeof(kestane::FileHeader) + 1, false},
                                           Damage{"ColumnOffset", sizeof(kestane::FileHeader) + 8 * 64 + 28, false},
                                           Damage{"RecordCount", -1, false}, Damage{"Truncated", 0, true}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST_F(KestaneTest, AForeignFileIsNotADatabase) {
  root_.WriteFile("data/rtdb.dat", std::string(4096, 'x'));
  std::string message;
  EXPECT_EQ(RDB_ERR_DATABASE, rdb::CheckDatabase(message));
  EXPECT_EQ("not a real-time database file", message);
}

TEST_F(KestaneTest, ValuesSurviveTheProcessThatWroteThem) {
  {
    CRdbCltAccess access;
    access.SetUserPwd("sa", kWriterPassword);
    access.UpdateInit();
    double value = 123456.75;
    ASSERT_EQ(RDB_OK, access.UpdateData("analog", "YC0003", "Value", RDB_TYPE_DOUBLE, &value));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  }
  // A fresh mapping of the file, as a program started later gets it.
  int result = RDB_OK;
  std::string error;
  auto db = kestane::Database::Open(kestane::DatabaseFilePath(), false, result, error);
  ASSERT_NE(nullptr, db) << error;
  const kestane::TableInfo* analog = db->FindTable("ANALOG");
  ASSERT_NE(nullptr, analog);
  long slot = db->FindRecord(*analog, "YC0003");
  ASSERT_GE(slot, 0);
  SREALDB_VAR value;
  db->ReadField(*analog, static_cast<std::uint32_t>(slot), analog->columns[analog->FindColumn("Value")], value);
  EXPECT_EQ(123456.75f, value.value.fVal);
}

TEST_F(KestaneTest, AnOpeningFindsRecordsAnotherOpeningAddedAfterItsFirstLookUp) {
  int result = RDB_OK;
  std::string error;
  auto adder = kestane::Database::Open(kestane::DatabaseFilePath(), true, result, error);
  auto finder = kestane::Database::Open(kestane::DatabaseFilePath(), false, result, error);
  ASSERT_TRUE(adder && finder) << error;
  const kestane::TableInfo* added = adder->FindTable("analog");
  const kestane::TableInfo* found = finder->FindTable("analog");
  ASSERT_EQ(2, finder->FindRecord(*found, "YC0003"));
  EXPECT_EQ(kestane::Database::kNoRecord, finder->FindRecord(*found, "YC0100"));
  for (int i = 100; i < 140; ++i) {
    std::vector<std::uint8_t> record(added->recordSize, 0);
    const std::string code = "YC0" + std::to_string(i);
    std::memcpy(record.data() + added->Key().offset, code.c_str(), code.size());
    std::uint32_t slot = 0;
    ASSERT_EQ(RDB_OK, adder->AddRecord(*added, record.data(), slot));
    ASSERT_EQ(adder->FindRecord(*added, code), static_cast<long>(slot));
    if (i % 10 == 0) {
      EXPECT_EQ(finder->FindRecord(*found, code), static_cast<long>(slot)) << code;
    }
  }
  for (const auto& [code, slot] : std::vector<std::pair<const char*, long>>{
           {"YC0001", 0}, {"YC0003", 2}, {"YC0100", 3}, {"YC0139", 42}, {"YC0140", kestane::Database::kNoRecord}}) {
    EXPECT_EQ(slot, finder->FindRecord(*found, code)) << code;
  }
}

TEST_F(KestaneTest, AFullTableTakesNoMoreRecords) {
  std::string csv = "TrainNo\r\n";
  for (int i = 10; i < 107; ++i) csv += std::to_string(i) + "\r\n";  // 97 more than the 3 there: 100
  Load("ats", csv);
  std::string before = Dump("ats");
  std::string message;
  size_t rows = 0;
  EXPECT_EQ(RDB_ERR_FULL, rdb::LoadTable("ats", "TrainNo\r\n07\r\n200\r\n", rows, message));
  EXPECT_EQ(before, Dump("ats"));
}

}  // namespace

namespace {

TEST_F(KestaneTest, TablesTooLargeTogetherAreRefusedBeforeAnyFileIsWritten) {
  kestane::TableDef big;
  std::string error;
  ASSERT_TRUE(kestane::ParseTableDef("table big\nrecord 65536\ncapacity 100000\nkey K\ncolumn K text 0 24\n", big,
                                     error));
  std::string path = kestane::DatabaseFilePath() + ".big";
  EXPECT_EQ(RDB_ERR_PARAM, kestane::Database::Create(path, {big}, error));
  EXPECT_NE(std::string::npos, error.find("MiB"));
  EXPECT_FALSE(std::filesystem::exists(root_.Join("data/rtdb.dat.big")));
}

}  // namespace

namespace {

// Every byte of the file takes its room on disk: no page is left for a write through the mapping to
// find no room for.
bool IsWhole(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && static_cast<long long>(info.st_blocks) * 512 >= info.st_size;
}

// Records are written through a shared mapping of the database file: its whole room is taken when
// it is made, so a disk another user filled refuses the new database with the reason (the old one
// kept, no file left half made) where a file of holes would end a writer by SIGBUS later.
TEST_F(KestaneTest, ADatabaseIsMadeWholeOrRefusedOnAFullDiskKeepingTheOldOne) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  const std::string data = root_.Join("data"), file = data + "/rtdb.dat";
  EXPECT_TRUE(IsWhole(file));
  const size_t size = static_cast<size_t>(std::filesystem::file_size(file));
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "the disk full" : "room left");
    enum { kFill, kMake };
    // 0 made whole; 1 refused with the reason, the old file in place and nothing left over.
    const auto make = [&] {
      struct stat before {}, after {};
      stat(file.c_str(), &before);
      std::string message;
      if (rdb::CreateDatabase(true, message) == RDB_OK) return IsWhole(file) ? 0 : 2;
      bool leftOver = false;
      for (const auto& entry : std::filesystem::directory_iterator(data)) {
        leftOver = leftOver || entry.path().filename().string().rfind("rtdb.dat.", 0) == 0;
      }
      const bool kept = stat(file.c_str(), &after) == 0 && after.st_ino == before.st_ino;
      return message.find("No space left on device") != std::string::npos && kept && !leftOver ? 1 : 3;
    };
    SmallDisk disk(data, 2 * size + 256 * 1024,
                   {[&] { return FillUp(data, &stranger, full ? 0 : size + 128 * 1024) ? 0 : 1; }, make});
    std::string whyNot;
    if (!disk.Laid(&whyNot)) GTEST_SKIP() << whyNot;
    ASSERT_EQ(disk.Run(kFill), 0) << "another user fills the disk";
    EXPECT_EQ(disk.Run(kMake), full ? 1 : 0);
  }
}

}  // namespace
