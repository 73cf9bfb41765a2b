// A temporary KVROOT with the project's table definitions, two accounts (a writer "sa" and a
// reader "guest"), a fresh database and a few records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "TempRoot.h"
#include "compat/gbk.h"
#include "AtsTestRecord.h"

constexpr char kWriterPassword[] = "w-Secret7";
constexpr char kReaderPassword[] = "r-Secret5";
// Their hashes at the policy's cost, made once beforehand: each test's root gets its accounts
// without the memory-hard work of making them (rdb::SetAccount is tested on its own).
constexpr char kAccountsFile[] =
    "[sa]\nhash=$argon2id$v=19$m=65536,t=2,p=1$ro3zl5xRVWrOT3hN/kw/QQ$5tGddmPLWMhrm1tDbyvjY5MEi+KiZ65v51CGJQK2ZxQ\n"
    "rights=read,write\n"
    "[guest]\nhash=$argon2id$v=19$m=65536,t=2,p=1$k+I3WJtalbW35lXzPKUfRQ$M27BImlcSRHrBwLcGCeU4c6FZSoGWSuYMSsOPbO7aUI\n"
    "rights=read\n";

// Folders of the project's sources and of the programs built with the tests, fixed at build time.
inline std::string SamplePath(const std::string& relative) { return std::string(PROJECT_TEST_SAMPLE_DIR) + "/" + relative; }
inline std::string ProgramPath(const std::string& name) { return std::string(KESTANE_PROGRAM_DIR) + "/" + name; }

inline SRDB_PARAINFO Unit(const char* table, const char* code, const char* field) {
  SRDB_PARAINFO unit;
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, table);
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, code);
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, field);
  return unit;
}

class KestaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.Join("cfg/rtdb"));
    for (const auto& entry : std::filesystem::directory_iterator(SamplePath("cfg/rtdb"))) {
      if (entry.path().extension() == ".tbl") {
        std::filesystem::copy_file(entry.path(), root_.Join("cfg/rtdb/" + entry.path().filename().string()));
      }
    }
    root_.WriteFile("cfg/rtdb/accounts.ini", kAccountsFile);
    std::string message;
    ASSERT_EQ(RDB_OK, rdb::CreateDatabase(true, message)) << message;
    Load("analog", "PointCode,Value,Status\r\nYC0001,10.5,0\r\nYC0002,20.25,1\r\nYC0003,-1,0\r\n");
    Load("digital", "PointCode,Value,Status,Tag,RtuNo,PointNo1\r\nYX0001,1,0,0,3,17\r\nYX0002,0,0,1,3,18\r\n");
    Load("dacdevice", "DevCode,DeviceDesc,Status\r\nDEV0001,母联开关,0\r\nDEV0002,,1\r\n");
    Load("tagged", "TagNo,TagType,DevCode,Orientation\r\nT1,2,DEV0001,1\r\nT2,3,DEV0002,0\r\nT3,2,DEV0002,4\r\n");
    Load("ats", "TrainNo,TrainID\r\n00,1300\r\n01,1301\r\n07,1307\r\n");
  }

  void Load(const std::string& table, const std::string& csv) {
    std::string message;
    size_t rows = 0;
    ASSERT_EQ(RDB_OK, rdb::LoadTable(table, csv, rows, message)) << message;
  }

  std::string Dump(const std::string& table) {
    std::string csv, message;
    EXPECT_EQ(RDB_OK, rdb::DumpTable(table, csv, message)) << message;
    return csv;
  }

  // One field read as the reader account, as text with 3 decimals for numbers.
  std::string Read(const char* table, const char* code, const char* field) {
    CRdbCltAccess access;
    access.SetUserPwd("guest", kReaderPassword);
    SRDB_PARAINFO unit = Unit(table, code, field);
    if (access.SendGetDataPara(1, &unit, 0) != 1) return "<none>";
    SREALDB_VAR value;
    EXPECT_EQ(RDB_OK, access.GetVal(0, value));
    char text[300];
    EXPECT_EQ(RDB_OK, CDTOperE::Vt_OutValByChar(value, text, sizeof text, 3));
    return text;
  }

  TempRoot root_;
};
