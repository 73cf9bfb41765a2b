/*
 * Writes train records to a binary recording, reads them back, replays them by their time and
 * dumps them as text. A recording is a 20-byte header followed by 60-byte records, and the size
 * checks rest on that. AtsRecorder appends, AtsReader steps through the records, and AtsReplay
 * takes them from the reader and hands over those that fall due. The tests let a recorder go out
 * of scope before they read its file, so that the data is written out and closed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "AtsFile.h"
#include "AtsReplay.h"
#include "TempRoot.h"
#include "compat/paths.h"

namespace {

// Both structures start zeroed, so fields not set here have known values. With index 7 the base
// 1300 gives the 1307 seen in the dump, and offset 12345 is printed there as 123.450.
AtsTableRecord Record(int index, int tdn) {
  AtsTableRecord rec{};
  S_TRAIN t{};
  t.index = static_cast<BYTE>(index);
  t.direction = 0;
  t.tdn = static_cast<WORD>(tdn);
  t.offset = 12345;
  ApplyTrainItem(rec, t, 1300);
  return rec;
}

// Gives -1 when the file can't be examined, which no expected size equals.
long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

class AtsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replay times and dumped dates depend on the time zone; tzset makes the C library take up the
    // new value.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Declared first because KvPath builds the two paths below from the root this object sets up.
  TempRoot root;
  std::string dat = compat::KvPath("Ats.dat");
  std::string txt = compat::KvPath("Ats.txt");
};

TEST_F(AtsFileTest, RecordingAppendsToAValidFileAcrossRestarts) {
  {
    AtsRecorder rec;
    ASSERT_TRUE(rec.Open(dat));
    ASSERT_TRUE(rec.Append(Record(1, 11), 100, 5000));
    ASSERT_TRUE(rec.Append(Record(2, 22), 101, 6000));
  }
  EXPECT_EQ(FileSize(root.Join("Ats.dat")), 20 + 60 * 2);
  {
    AtsRecorder rec;  // a restart keeps what was recorded
    ASSERT_TRUE(rec.Open(dat));
    ASSERT_TRUE(rec.Append(Record(3, 33), 102, 7000));
  }
  EXPECT_EQ(FileSize(root.Join("Ats.dat")), 20 + 60 * 3);
  // The length is given because the text holds NULs. 0x14 is the header size 20 and 0x3C the
  // record size 60, low byte first.
  EXPECT_EQ(root.ReadFile("Ats.dat").substr(0, 20),
            std::string("ATS\0\x14\0\0\0\x01\0\0\0\0\0\0\0\x3C\0\0\0", 20));

  AtsReader reader;
  ASSERT_TRUE(reader.Open(dat, true));
  AtsFileRecord r;
  std::vector<int> tdns;
  while (reader.Next(r)) {
    AtsTableRecord fields{};
    // Only the recorded part of the table record is in the file; the rest of fields stays zero.
    std::memcpy(&fields, r.record, kAtsRecordedBytes);
    tdns.push_back(fields.TDN);
  }
  EXPECT_EQ(tdns, (std::vector<int>{11, 22, 33}));
}

TEST_F(AtsFileTest, RecordingDropsACutRecordAndReplacesAnInvalidFile) {
  {
    AtsRecorder rec;
    ASSERT_TRUE(rec.Open(dat));
    ASSERT_TRUE(rec.Append(Record(1, 11), 100, 0));
  }
  // The file is now 20 + 60 + 25 = 105 bytes. Open must cut it back to 80, so that the next record
  // starts on a boundary and ends at 140.
  root.WriteFile("Ats.dat", root.ReadFile("Ats.dat") + std::string(25, 'x'));  // a record cut short
  {
    AtsRecorder rec;
    ASSERT_TRUE(rec.Open(dat));
    ASSERT_TRUE(rec.Append(Record(2, 22), 101, 0));
  }
  EXPECT_EQ(FileSize(root.Join("Ats.dat")), 20 + 60 * 2);

  root.WriteFile("Ats.dat", "not a recording at all");
  AtsRecorder rec;
  ASSERT_TRUE(rec.Open(dat));
  // Only a new header is left of the invalid file.
  EXPECT_EQ(FileSize(root.Join("Ats.dat")), 20);
}

TEST_F(AtsFileTest, ReplayRefusesAForeignHeader) {
  struct Case {
    const char* what;
    void (*spoil)(AtsFileHeader&);
  } cases[] = {
      {"magic", [](AtsFileHeader& h) { h.magic[0] = 'X'; }},
      {"header size", [](AtsFileHeader& h) { h.headerSize = 24; }},
      {"version", [](AtsFileHeader& h) { h.version = 2; }},
      {"record size", [](AtsFileHeader& h) { h.recordSize = 64; }},
  };
  for (const Case& c : cases) {
    AtsFileHeader h = MakeAtsFileHeader();
    // One field is spoiled in an otherwise valid header, so each check has to refuse the file by
    // itself.
    c.spoil(h);
    root.WriteFile("Ats.dat", std::string(reinterpret_cast<const char*>(&h), sizeof h));
    AtsReader reader;
    EXPECT_FALSE(reader.Open(dat, true)) << c.what;
  }
  root.WriteFile("Ats.dat", "ATS");  // shorter than a header
  AtsReader reader;
  EXPECT_FALSE(reader.Open(dat, false));
}

TEST_F(AtsFileTest, ReplayKeepsTheRecordItWaitsForAndEndsKeysInTheirField) {
  {
    AtsRecorder rec;
    ASSERT_TRUE(rec.Open(dat));
    AtsTableRecord overlong = Record(4, 44);
    std::memset(overlong.key, 'K', sizeof overlong.key);  // no NUL in the key field
    ASSERT_TRUE(rec.Append(Record(1, 11), 3600, 0));       // 01:00:00.000
    ASSERT_TRUE(rec.Append(Record(2, 22), 7200, 500000));  // 02:00:00.500
    ASSERT_TRUE(rec.Append(overlong, 7201, 0));            // 02:00:01.000
  }
  AtsReader reader;
  ASSERT_TRUE(reader.Open(dat, true));
  AtsReplay replay(reader);
  std::vector<int> applied;
  std::vector<std::string> keys;
  auto apply = [&](const AtsFileRecord& r) {
    AtsTableRecord fields{};
    std::memcpy(&fields, r.record, kAtsRecordedBytes);
    applied.push_back(fields.TDN);
    // Reads up to a NUL, so the full key field has to be ended inside its own bytes; the result is
    // 23 letters.
    keys.emplace_back(fields.key);
  };
  // At 02:00:00.100 the first record is an hour old and is passed over. The second is 400 ms
  // ahead, but it has already been taken from the reader, so the replay must hold it for a later
  // pass.
  EXPECT_EQ(replay.Pass(7200 * 1000L + 100, apply), 0);  // 01:00 dropped, 02:00:00.500 not yet due
  EXPECT_EQ(replay.Pass(7200 * 1000L + 499, apply), 0);
  EXPECT_EQ(replay.Pass(7200 * 1000L + 500, apply), 1);  // the waiting record is applied, not lost
  EXPECT_EQ(replay.Pass(7201 * 1000L, apply), 1);
  EXPECT_EQ(applied, (std::vector<int>{22, 44}));
  EXPECT_EQ(keys[1], std::string(23, 'K'));
}

TEST_F(AtsFileTest, ReplayOfAPastRecordingChangesNothing) {
  {
    AtsRecorder rec;
    ASSERT_TRUE(rec.Open(dat));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rec.Append(Record(i, i), 60 * i, 0));
  }
  AtsReader reader;
  ASSERT_TRUE(reader.Open(dat, true));
  AtsReplay replay(reader);
  int calls = 0;
  // The records lie between 00:00 and 00:04, so at 23:00 all five are dropped without a call.
  EXPECT_EQ(replay.Pass(23 * 3600 * 1000L, [&](const AtsFileRecord&) { ++calls; }), 0);
  EXPECT_EQ(calls, 0);
  AtsFileRecord r;
  EXPECT_FALSE(reader.Next(r));  // read to its end
}

TEST_F(AtsFileTest, DumpWritesOneLinePerRecord) {
  {
    AtsRecorder rec;
    ASSERT_TRUE(rec.Open(dat));
    AtsTableRecord r = Record(7, 456);
    r.Dir = 1;
    r.HeadCode = 3;
    r.ParentEdge = 12;
    // 951782400 is midnight UTC on 29 February 2000 and 3723 seconds make 01:02:03; the 45678
    // microseconds are cut to 045 milliseconds.
    ASSERT_TRUE(rec.Append(r, 951782400 + 3723, 45678));
  }
  ASSERT_TRUE(DumpAtsFile(dat, txt));
  EXPECT_EQ(root.ReadFile("Ats.txt"), "2000年02月29日 01:02:03:045 1307 0456 1 03 12 123.450\n");

  compat::RemoveFile(dat);
  // With no recording the dump still succeeds and empties the text file, so the earlier line does
  // not linger.
  ASSERT_TRUE(DumpAtsFile(dat, txt));
  EXPECT_EQ(root.ReadFile("Ats.txt"), "");
}

}  // namespace
