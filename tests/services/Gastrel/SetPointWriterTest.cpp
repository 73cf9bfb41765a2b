// Set points taken from the front end's buffer land in the "digital_vp" record with their RTU and
// point number; an address no record has is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <string>
#include <thread>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "SetPointWriter.h"
#include "TempRoot.h"
#include "compat/gbk.h"
#include "WaitBound.h"

namespace {

// Reads the Value field of one "digital_vp" record through a new client access on each call, so
// the test compares what the database returns rather than what the writer reports.
int VirtualValue(const char* code) {
  std::string password;
  rdb::GetClientPassword("sa", password);
  CRdbCltAccess access;
  access.SetUserPwd("sa", password.c_str());
  SRDB_PARAINFO unit{};
  gbk::CopyToField(unit.TableName, 24, "digital_vp");
  gbk::CopyToField(unit.PointCode, 24, code);
  gbk::CopyToField(unit.FieldName, 24, "Value");
  SREALDB_VAR value{};
  EXPECT_EQ(1, access.SendGetDataPara(1, &unit, 0));
  access.GetVal(0, &value);
  return value.value.lVal;
}

TEST(SetPointWriter, WritesTheVirtualPointWithThatRtuAndPointNumber) {
  TempRoot root;
  std::filesystem::create_directories(root.Join("cfg"));
  std::filesystem::create_directories(root.Join("data"));
  // The parent folders must exist first, because copy creates only the last directory of its
  // destination. Without the recursive option it takes just the files directly inside.
  std::filesystem::copy(std::string(GASTREL_SAMPLE_DIR) + "/cfg/rtdb", root.Join("cfg/rtdb"));
  std::filesystem::copy(std::string(GASTREL_SAMPLE_DIR) + "/data/rtdb", root.Join("data/rtdb"));
  std::string message;
  ASSERT_EQ(RDB_OK, rdb::CreateDatabase(true, message)) << message;

  // RTU 2, point 3, value 1: VP0003 turns 1 while its neighbour VP0002 stays 0.
  EXPECT_TRUE(gastrel::SetPointWriter::Apply(2, 3, 1));
  EXPECT_EQ(1, VirtualValue("VP0003"));
  EXPECT_EQ(0, VirtualValue("VP0002"));
  EXPECT_FALSE(gastrel::SetPointWriter::Apply(0, 0, 1));
  EXPECT_FALSE(gastrel::SetPointWriter::Apply(2, 99, 1));

  // Through the buffer: the writer's thread takes what any process puts.
  CDataWrapperFT* buffer = CDataWrapperFT::CreateInstance(16);
  ASSERT_NE(nullptr, buffer);
  {
    // The inner scope destroys the writer before ReleaseInstance gives up the buffer it was
    // started on.
    gastrel::SetPointWriter writer;
    writer.Start(buffer);
    ASSERT_EQ(1, buffer->PutAYx(2, 4, 1));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
    // The write happens on another thread, so poll until the value shows or the deadline passes;
    // the expectation after the loop gives the verdict.
    while (VirtualValue("VP0004") != 1 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(1, VirtualValue("VP0004"));
  }
  CDataWrapperFT::ReleaseInstance();
}

}  // namespace
