// The guard's part in the trains: which channels it is told carry trains, and the reset it puts for
// a dead front end, which must be the train plug-in's own reset at a dropped link.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ChannelRunner.h"
#include "LinkGuard.h"
#include "ReplayFileLink.h"
#include "TempRoot.h"
#include "TestProcess.h"
#include "TrainBufferSink.h"
#include "Wimbrel/Wimbrel.h"

namespace {

std::vector<S_TRAIN> TakeWaitingTrains(CDataWrapperFT* buffer) {
  std::vector<S_TRAIN> items;
  S_TRAIN t{};
  while (buffer->GetAtsTrain(&t)) items.push_back(t);
  return items;
}

class LinkGuardTrainsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer = CDataWrapperFT::CreateInstance(1024);
    ASSERT_NE(buffer, nullptr);
  }
  void TearDown() override { CDataWrapperFT::ReleaseInstance(); }

  TempRoot root;
  CDataWrapperFT* buffer = nullptr;
};

TEST_F(LinkGuardTrainsTest, TheResetForADeadFrontEndIsThePlugInsOwnItemForItem) {
  // The plug-in resets every slot when its channel starts, as after a dropped link.
  std::string error;
  auto plugin = gastrel::ProtocolPlugin::Load(QUILLET_MODULE_PATH, &error);
  ASSERT_NE(plugin, nullptr) << error;
  root.WriteFile("data/empty.bin", "");
  gastrel::CTrainBufferSink sink(buffer);
  gastrel::CChannelTable table;
  table.Add(1, 1);
  std::vector<S_TRAIN> byPlugIn;
  {
    gastrel::ChannelRunner runner(1, plugin, plugin->Create(),
                                  std::make_unique<gastrel::ReplayFileLink>(root.Join("data/empty.bin")), &sink, &table);
    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(WaitUntil([&] {
      std::vector<S_TRAIN> more = TakeWaitingTrains(buffer);
      byPlugIn.insert(byPlugIn.end(), more.begin(), more.end());
      return byPlugIn.size() >= static_cast<size_t>(wimbrel::kTrainSlots);
    }));
    runner.Stop();
  }

  EXPECT_EQ(gastrel::ResetTrains(*buffer), wimbrel::kTrainSlots);
  const std::vector<S_TRAIN> byGuard = TakeWaitingTrains(buffer);
  ASSERT_EQ(byGuard.size(), static_cast<size_t>(wimbrel::kTrainSlots));
  ASSERT_GE(byPlugIn.size(), byGuard.size());
  for (size_t i = 0; i < byGuard.size(); ++i) {
    EXPECT_EQ(0, std::memcmp(&byGuard[i], &byPlugIn[i], sizeof(S_TRAIN))) << "slot " << i + 1;
    EXPECT_EQ(byGuard[i].index, i + 1);
    EXPECT_EQ(byGuard[i].parentEdge, 0) << "no position";
  }
}

ProtocolDataRecord TrainRecord(BYTE kind, int items, int extraBytes = 0) {
  ProtocolDataRecord record;
  std::memset(&record, 0, sizeof record);
  record.kind = kind;
  record.count = static_cast<BYTE>(items * static_cast<int>(wimbrel::kTrainItemSize) + extraBytes);
  for (int i = 0; i < items; ++i) {
    S_TRAIN t{};
    t.index = static_cast<BYTE>(i + 1);
    t.direction = 1;
    t.parentEdge = 7;
    wimbrel::EncodeTrain(t, record.data + i * wimbrel::kTrainItemSize);
  }
  return record;
}

// Only a channel whose plug-in hands on train items is said to carry trains, and said once: the
// guard of a front end with no train channel resets no trains.
TEST_F(LinkGuardTrainsTest, AChannelIsSaidToCarryTrainsOnceOnItsFirstTrainItem) {
  struct Case {
    const char* what;
    std::vector<ProtocolDataRecord> records;
    std::vector<int> said;
  };
  const Case cases[] = {
      {"train items, record after record", {TrainRecord(kProtocolDataTrain, 2), TrainRecord(kProtocolDataTrain, 1)}, {5}},
      {"a record of another kind", {TrainRecord(kProtocolDataTrain + 1, 2)}, {}},
      {"a record too short for one item", {TrainRecord(kProtocolDataTrain, 0, 5)}, {}},
      {"no item, then items", {TrainRecord(kProtocolDataTrain, 0, 5), TrainRecord(kProtocolDataTrain, 1)}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gastrel::CTrainBufferSink shared(buffer);
    std::vector<int> said;
    gastrel::ChannelTrainSink sink(&shared, 5, [&](int channelNo) { said.push_back(channelNo); });
    for (const ProtocolDataRecord& record : c.records) sink.PutData(record);
    EXPECT_EQ(said, c.said);
    TakeWaitingTrains(buffer);
  }
}

}  // namespace
