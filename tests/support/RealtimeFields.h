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
    CRdbCltAccess access;
    access.SetUserPwd("sa", Sa().c_str());
    access.UpdateInit();
    int word = static_cast<int>(status);
    ASSERT_EQ(RDB_OK, access.UpdateData(table, code, "Status", 5, &word));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  }
  // The table as the rtdb tool dumps it.
  static std::string Dump(const char* table) {
    std::string csv, message;
    EXPECT_EQ(RDB_OK, rdb::DumpTable(table, csv, message)) << message;
    return csv;
  }
};
