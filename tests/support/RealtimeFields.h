// Fields of the real-time database read and written straight through Kestane's client as "sa"
// (password from the client settings), for fixtures that check what a command changed. Tests that
// include it link Kestane.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/gbk.h"

struct RealtimeFields {
  static std::string Sa() {
    std::string password;
    rdb::GetClientPassword("sa", password);
    return password;
  }
  static SREALDB_VAR Field(const char* table, const char* code, const char* column) {
    CRdbCltAccess access;
    access.SetUserPwd("sa", Sa().c_str());
    SRDB_PARAINFO unit{};
    gbk::CopyToField(unit.TableName, 24, table);
    gbk::CopyToField(unit.PointCode, 24, code);
    gbk::CopyToField(unit.FieldName, 24, column);
    SREALDB_VAR value{};
    EXPECT_EQ(1, access.SendGetDataPara(1, &unit, 0)) << table << " " << code;
    access.GetVal(0, &value);
    return value;
  }
  static std::uint32_t Status(const char* table, const char* code) {
    return static_cast<std::uint32_t>(Field(table, code, "Status").value.lVal);
  }
  static void SetStatus(const char* table, const char* code, std::uint32_t status) {
    SetLong(table, code, "Status", static_cast<int>(status));
  }
  static void SetLong(const char* table, const char* code, const char* column, int value) {
    SetField(table, code, column, 5, &value);
  }
  static void SetFloat(const char* table, const char* code, const char* column, float value) {
    SetField(table, code, column, 8, &value);
  }
  // One field written through the client, of Kestane's type (5 a 32-bit integer, 8 a float).
  static void SetField(const char* table, const char* code, const char* column, int type, const void* value) {
    CRdbCltAccess access;
    access.SetUserPwd("sa", Sa().c_str());
    access.UpdateInit();
    ASSERT_EQ(RDB_OK, access.UpdateData(table, code, column, type, value));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  }
  // The sample's tag T0001 (检修) on DEV0002: taken off (its record cleared, as a tag taken off
  // leaves it), or hung again.
  static void TakeOffSampleTag() { SetSampleTag(0, ""); }
  static void HangSampleTag() { SetSampleTag(1, "DEV0002"); }
  static void SetSampleTag(int type, const char* device) {
    CRdbCltAccess access;
    access.SetUserPwd("sa", Sa().c_str());
    access.UpdateInit();
    ASSERT_EQ(RDB_OK, access.UpdateData("tagged", "T0001", "TagType", 5, &type));
    ASSERT_EQ(RDB_OK, access.UpdateData("tagged", "T0001", "DevCode", 10, device));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  }
  // The table as the rtdb tool dumps it.
  static std::string Dump(const char* table) {
    std::string csv, message;
    EXPECT_EQ(RDB_OK, rdb::DumpTable(table, csv, message)) << message;
    return csv;
  }
};
