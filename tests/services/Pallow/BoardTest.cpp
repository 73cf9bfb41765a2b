// The alarm bulletin board shared by the processes of a workstation: records reach the readers
// whose listened areas cover them, once each; records with unterminated texts never come out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "OtherUser.h"
#include "Pallow/Bbd.h"
#include "StandardErrorCapture.h"
#include "StoppedHolder.h"
#include "TempRoot.h"
#include "TestProcess.h"
#include "Yarrick/Aoj.h"

namespace {

std::vector<unsigned char> Block(std::uint32_t mask) {
  std::vector<unsigned char> block(AOJ_BLOCK_SIZE, 0);
  std::memcpy(block.data(), "AOJ1", 4);
  block[4] = 'D';
  std::memcpy(block.data() + 8, &mask, 4);
  return block;
}

SBBD TagRecord(std::uint32_t areas, const char* device) {
  SBBD r{};
  std::strcpy(r.szKind, "Tag");
  r.bValid = 1;
  r.bTagAction = 1;
  r.dwAoj = areas;
  std::strcpy(r.szDevCode, device);
  std::strcpy(r.szTagType, "4");
  std::strcpy(r.szTagValue, "2");
  return r;
}

int ReadAll(CBbdCtrl& reader, std::vector<SBBD>& out) {
  SBBD records[30];
  int total = 0, n;
  while ((n = reader.GetBbd(records, 30)) > 0) {
    out.insert(out.end(), records, records + n);
    total += n;
  }
  return total;
}

TEST(BoardTest, RecordsReachCoveringListenersOnceEach) {
  TempRoot root;
  CBbdCtrl early;  // made before the board exists
  CBbdCtrl poster;
  std::vector<unsigned char> area1 = Block(1), area2 = Block(2), both = Block(3);
  early.AddListenAoj(area1.data());
  ASSERT_EQ(1, poster.PostBbd(TagRecord(1, "DEV0001")));
  CBbdCtrl late;  // starts after the first record
  late.AddListenAoj(both.data());
  ASSERT_EQ(1, poster.PostBbd(TagRecord(2, "DEV0004")));
  ASSERT_EQ(1, poster.PostBbd(TagRecord(1, "DEV0002")));

  std::vector<SBBD> got;
  EXPECT_EQ(2, ReadAll(early, got));
  EXPECT_STREQ("DEV0001", got[0].szDevCode);
  EXPECT_STREQ("DEV0002", got[1].szDevCode);
  EXPECT_LT(got[0].dwSeq, got[1].dwSeq);
  got.clear();
  EXPECT_EQ(2, ReadAll(late, got));
  EXPECT_STREQ("DEV0004", got[0].szDevCode);

  early.ClearListenAoj();
  early.AddListenAoj(area2.data());
  ASSERT_EQ(1, poster.PostBbd(TagRecord(1, "DEV0003")));
  EXPECT_EQ(0, ReadAll(early, got));  // no longer listening to area 1
  CBbdCtrl deaf;
  ASSERT_EQ(1, poster.PostBbd(TagRecord(3, "DEV0005")));
  EXPECT_EQ(0, ReadAll(deaf, got));
}

TEST(BoardTest, UnterminatedTextsAreNeverPostedNorHandedOut) {
  TempRoot root;
  std::vector<unsigned char> all = Block(0xFFFFFFFF);
  CBbdCtrl reader;
  reader.AddListenAoj(all.data());
  struct Case {
    const char* field;
    std::function<void(SBBD&)> spoil;
  } cases[] = {
      {"szKind", [](SBBD& r) { std::memset(r.szKind, 'K', sizeof r.szKind); }},
      {"szGroup", [](SBBD& r) { std::memset(r.szGroup, 'G', sizeof r.szGroup); }},
      {"szKey", [](SBBD& r) { std::memset(r.szKey, 'k', sizeof r.szKey); }},
      {"szDevCode", [](SBBD& r) { std::memset(r.szDevCode, 'D', sizeof r.szDevCode); }},
      {"szTagType", [](SBBD& r) { std::memset(r.szTagType, '1', sizeof r.szTagType); }},
      {"szTagValue", [](SBBD& r) { std::memset(r.szTagValue, '2', sizeof r.szTagValue); }},
      {"szText", [](SBBD& r) { std::memset(r.szText, 't', sizeof r.szText); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    SBBD r = TagRecord(1, "DEV0001");
    c.spoil(r);
    EXPECT_EQ(c.field, pallow::CheckBbdTexts(r));
    EXPECT_EQ(0, reader.PostBbd(r));
  }
  std::vector<SBBD> got;
  EXPECT_EQ(0, ReadAll(reader, got));

  // A record spoiled in the file behind the board's back stays unread; the next one comes.
  ASSERT_EQ(1, reader.PostBbd(TagRecord(1, "DEV0001")));
  int fd = open(root.Join("data/bbd.dat").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  std::string key(40, 'k');
  ASSERT_EQ(40, pwrite(fd, key.data(), 40, 64 + 1 * 512 + 116));  // the first record lies in slot 1
  close(fd);
  ASSERT_EQ(1, reader.PostBbd(TagRecord(1, "DEV0002")));
  EXPECT_EQ(1, ReadAll(reader, got));
  EXPECT_STREQ("DEV0002", got[0].szDevCode);
}

TEST(BoardTest, ReaderThatFallsBehindCountsWhatTheRingDropped) {
  TempRoot root;
  std::vector<unsigned char> all = Block(1);
  CBbdCtrl reader;
  reader.AddListenAoj(all.data());
  CBbdCtrl poster;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(1, poster.PostBbd(TagRecord(1, ("D" + std::to_string(i)).c_str())));
  std::vector<SBBD> got;
  EXPECT_EQ(256, ReadAll(reader, got));
  EXPECT_EQ(44u, reader.LostCount());
  EXPECT_STREQ("D44", got.front().szDevCode);
  EXPECT_STREQ("D299", got.back().szDevCode);
}

TEST(BoardTest, KvpipePostFromAnotherProcessIsRead) {
  TempRoot root;
  std::vector<unsigned char> area = Block(1);
  CBbdCtrl reader;
  reader.AddListenAoj(area.data());
  TestProcess post({PALLOW_PROGRAM_DIR "/kvpipe", "post", "Tag", "1", "DEV0001", "16", "5"});
  ASSERT_TRUE(post.Started());
  EXPECT_EQ(0, post.WaitExit());
  std::vector<SBBD> got;
  ASSERT_EQ(1, ReadAll(reader, got));
  EXPECT_STREQ("Tag", got[0].szKind);
  EXPECT_STREQ("16", got[0].szTagType);
  EXPECT_STREQ("5", got[0].szTagValue);
}

// A kvpipe stopped (as Ctrl+Z stops it) while it holds the board's lock to post holds up neither
// the command that posts a tag change nor the runtime's reading of the board: each gives up after
// a short wait, naming the holder, and works again once the tool goes on.
TEST(BoardTest, AStoppedKvpipeHoldingTheBoardHoldsUpNoPosterNorReader) {
  TempRoot root;
  std::vector<unsigned char> area = Block(1);
  CBbdCtrl reader;
  reader.AddListenAoj(area.data());
  CBbdCtrl poster;
  ASSERT_EQ(1, poster.PostBbd(TagRecord(1, "DEV0001")));
  StoppedHolder holder({PALLOW_PROGRAM_DIR "/kvpipe", "post", "Tag", "1", "DEV0002"}, root.Join("data/bbd.dat"));
  ASSERT_TRUE(holder.Stopped()) << "kvpipe did not stop holding the board's lock";

  StandardErrorCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, poster.PostBbd(TagRecord(1, "DEV0003")));
  std::vector<SBBD> got;
  EXPECT_EQ(0, ReadAll(reader, got));
  // Far below the bound of a loaded machine, far above the waits it is made of (2 s and 0.25 s).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  const std::string holderName = "process " + std::to_string(holder.Pid()) + " (kvpipe)";
  const std::string said = log.Text();
  EXPECT_NE(std::string::npos, said.find("cannot be opened for posting: the lock file")) << said;
  EXPECT_NE(std::string::npos, said.find("cannot be read: the lock file")) << said;
  EXPECT_NE(std::string::npos, said.find(holderName)) << said;

  ASSERT_EQ(0, holder.ContinueToEnd());
  ASSERT_EQ(1, poster.PostBbd(TagRecord(1, "DEV0004")));
  ASSERT_EQ(3, ReadAll(reader, got));
  EXPECT_STREQ("DEV0001", got[0].szDevCode);
  EXPECT_STREQ("DEV0002", got[1].szDevCode);
  EXPECT_STREQ("DEV0004", got[2].szDevCode);
}

// The stranger's descriptor of the board as an earlier version left it, kept between its steps.
int g_strangersBoard = -1;
std::string g_boardPath;

// A board an earlier version left open to all to read (0644), opened and locked by a stranger then:
// the stranger keeps its descriptor and its lock, yet every post goes through and is read, on a
// private copy that keeps the board's records and numbering, which the stranger cannot open.
TEST(BoardTest, AStrangerHoldingABoardAnEarlierVersionLeftOpenStopsNoPost) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  TempRoot root;
  ASSERT_TRUE(OpenToOtherUsers(root.Path()));
  std::vector<unsigned char> area = Block(1);
  CBbdCtrl reader;
  reader.AddListenAoj(area.data());
  CBbdCtrl poster;
  ASSERT_EQ(1, poster.PostBbd(TagRecord(1, "DEV0001")));
  ASSERT_TRUE(OpenToOtherUsers(root.Join("data")));
  g_boardPath = root.Join("data/bbd.dat");
  ASSERT_EQ(0, chmod(g_boardPath.c_str(), 0644));

  OtherUserProcess holder(stranger, {[] {
                                       g_strangersBoard = open(g_boardPath.c_str(), O_RDONLY | O_CLOEXEC);
                                       return g_strangersBoard >= 0 && flock(g_strangersBoard, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
                                     },
                                     [] {
                                       const int fd = open(g_boardPath.c_str(), O_RDONLY | O_CLOEXEC);
                                       if (fd >= 0) close(fd);
                                       return fd >= 0 ? 1 : 0;
                                     }});
  ASSERT_EQ(0, holder.Run(0)) << "the stranger holds the board's file locked";

  StandardErrorCapture log;
  for (const char* device : {"DEV0002", "DEV0003"}) EXPECT_EQ(1, poster.PostBbd(TagRecord(1, device))) << log.Text();
  std::vector<SBBD> got;
  ASSERT_EQ(3, ReadAll(reader, got)) << log.Text();
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(i + 1, got[i].dwSeq) << "the board's numbering goes on";
    EXPECT_EQ("DEV000" + std::to_string(i + 1), std::string(got[i].szDevCode));
  }
  struct stat info {};
  ASSERT_EQ(0, stat(g_boardPath.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);
  EXPECT_EQ(0, holder.Run(1)) << "the board in use now is the stranger's to open no more";
}

}  // namespace
