#include <gtest/gtest.h>

#include <cerrno>

#include "OtherUser.h"
#include "StrangerObjects.h"
#include "StrangerSetPoints.h"
#include "TempRoot.h"
#include "Wimbrel/Wimbrel.h"

namespace {

S_TRAIN Item(BYTE index) {
  S_TRAIN t{};
  t.index = index;
  t.direction = 2;
  t.offset = 100u * index;
  return t;
}

class DataWrapperFTTest : public ::testing::Test {
 protected:
  void TearDown() override { CDataWrapperFT::ReleaseInstance(); }
};

TEST_F(DataWrapperFTTest, InstanceIsNullUntilTheFrontEndCreatesTheBuffer) {
  TempRoot root;
  EXPECT_EQ(CDataWrapperFT::Instance(), nullptr);
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance(32);
  ASSERT_NE(frontEnd, nullptr);
  EXPECT_EQ(CDataWrapperFT::Instance(), frontEnd);

  frontEnd->PutAtsTrain(Item(1));
  frontEnd->PutAtsTrain(Item(2));
  EXPECT_EQ(frontEnd->GetAtsTrainNum(), 2);
  S_TRAIN t{};
  EXPECT_EQ(frontEnd->GetAtsTrain(&t), 1);
  EXPECT_EQ(t.index, 1);
  EXPECT_EQ(t.offset, 100u);
  EXPECT_EQ(frontEnd->GetAtsTrain(nullptr), 0);
  EXPECT_EQ(frontEnd->GetAtsTrain(&t), 1);
  EXPECT_EQ(frontEnd->GetAtsTrain(&t), 0);
}

TEST_F(DataWrapperFTTest, EachRootHasItsOwnBuffer) {
  TempRoot a(false);
  TempRoot b(false);
  EXPECT_NE(CDataWrapperFT::MappingNameFor(a.Path()), CDataWrapperFT::MappingNameFor(b.Path()));
  // The same tree spelt another way is the same buffer.
  EXPECT_EQ(CDataWrapperFT::MappingNameFor(a.Path()), CDataWrapperFT::MappingNameFor(a.Path() + "/."));
}

TEST_F(DataWrapperFTTest, AReaderFindsTheFrontEndsBufferAndLetsGoWhenItEnds) {
  TempRoot root;
  std::string name = CDataWrapperFT::MappingNameFor(root.Path());
  // The front end runs in another mapping of the same name (as another process would).
  auto frontEnd = wimbrel::TrainRing::Create(name, 8);
  ASSERT_NE(frontEnd, nullptr);
  frontEnd->Put(Item(5));

  CDataWrapperFT* reader = CDataWrapperFT::Instance();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetAtsTrainNum(), 1);
  S_TRAIN t{};
  EXPECT_EQ(reader->GetAtsTrain(&t), 1);
  EXPECT_EQ(t.index, 5);

  frontEnd.reset();
  EXPECT_EQ(CDataWrapperFT::Instance(), nullptr);

  // A restarted front end is found again.
  frontEnd = wimbrel::TrainRing::Create(name, 8);
  frontEnd->Put(Item(6));
  reader = CDataWrapperFT::Instance();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetAtsTrain(&t), 1);
  EXPECT_EQ(t.index, 6);
}

// What is put just before the buffer is marked ended (the trains reset for a front end that died)
// is still taken: the reader lets go of the buffer only once nothing waits in it.
TEST_F(DataWrapperFTTest, ItemsPutBeforeTheBufferEndsAreTakenBeforeTheReaderLetsGo) {
  TempRoot root;
  auto frontEnd = wimbrel::TrainRing::Create(CDataWrapperFT::MappingNameFor(root.Path()), 8);
  ASSERT_NE(frontEnd, nullptr);
  CDataWrapperFT* buffer = CDataWrapperFT::Instance();
  ASSERT_NE(buffer, nullptr);
  buffer->PutAtsTrain(Item(7));
  buffer->PutAtsTrain(Item(8));
  buffer->MarkEnded();

  for (BYTE index : {7, 8}) {
    CDataWrapperFT* reader = CDataWrapperFT::Instance();
    ASSERT_NE(reader, nullptr) << "let go with item " << int(index) << " waiting";
    S_TRAIN t{};
    ASSERT_EQ(reader->GetAtsTrain(&t), 1);
    EXPECT_EQ(t.index, index);
  }
  EXPECT_EQ(CDataWrapperFT::Instance(), nullptr) << "an ended buffer with nothing waiting is let go";
}

}  // namespace

namespace {

TEST_F(DataWrapperFTTest, SetPointsPutByAnyProcessReachTheFrontEndInOrder) {
  TempRoot root;
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance(32);
  ASSERT_NE(frontEnd, nullptr);
  // Another process's wrapper: the buffers opened by name.
  auto other = wimbrel::TrainRing::OpenSized(CDataWrapperFT::SetPointMappingNameFor(root.Path()), 8);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(wimbrel::TrainRing::OpenSized(CDataWrapperFT::SetPointMappingNameFor(root.Path()), 12), nullptr);
  EXPECT_EQ(frontEnd->PutAYx(2, 300, 1), 1);
  EXPECT_EQ(frontEnd->PutAYx(0x1234, 0xFFFF, 255), 1);
  struct Expected {
    WORD rtu, point;
    BYTE value;
  } const expected[] = {{2, 300, 1}, {0x1234, 0xFFFF, 255}};
  for (const Expected& e : expected) {
    WORD rtu = 0, point = 0;
    BYTE value = 0;
    ASSERT_EQ(frontEnd->GetAYx(&rtu, &point, &value), 1);
    EXPECT_EQ(rtu, e.rtu);
    EXPECT_EQ(point, e.point);
    EXPECT_EQ(value, e.value);
  }
  WORD rtu = 0, point = 0;
  BYTE value = 0;
  EXPECT_EQ(frontEnd->GetAYx(&rtu, &point, &value), 0);
  EXPECT_EQ(frontEnd->GetAYx(nullptr, &point, &value), 0);
  // The train buffer is not touched by set points.
  EXPECT_EQ(frontEnd->GetAtsTrainNum(), 0);
}

}  // namespace

namespace {

int StrangerTakesTheBuffers() { return StrangerPutsASetPoint(7, 7); }

TEST_F(DataWrapperFTTest, AnotherUserCanNeitherMakeTheBuffersFirstNorPutSetPointsIntoThem) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  TempRoot root;
  ASSERT_TRUE(OpenToOtherUsers(root.Path()));
  OtherUserProcess strangerProcess(stranger, {StrangerTakesTheBuffers, StrangerTakesTheBuffers});

  EXPECT_EQ(strangerProcess.Run(0), 0) << "before the front end";
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance(32);
  ASSERT_NE(frontEnd, nullptr);
  EXPECT_EQ(strangerProcess.Run(1), 0) << "while the front end runs";
  WORD rtu = 0, point = 0;
  BYTE value = 0;
  EXPECT_EQ(frontEnd->GetAYx(&rtu, &point, &value), 0) << "a set point of " << rtu << "/" << point;
}

TEST_F(DataWrapperFTTest, BuffersInAFolderAnotherUserMadeAreNeitherMadeNorOpened) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  TempRoot root;
  // Where the data folder lets anyone in, the stranger makes the folder of named objects first and
  // puts its buffers with a set point in it, open to all.
  ASSERT_EQ(PlantObjectFolderAs(stranger, root.Path(), [] { return StrangerTakesTheBuffers() == (1 | 2 | 4); }), 0);

  EXPECT_EQ(CDataWrapperFT::CreateInstance(32), nullptr);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(CDataWrapperFT::Instance(), nullptr);
}

}  // namespace
