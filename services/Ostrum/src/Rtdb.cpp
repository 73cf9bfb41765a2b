// Reads of the real-time database: the read-only account "guest" when this workstation's client
// settings hold its password, otherwise the account the SCADA side uses.
#include <cstring>

#include "Internal.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"

namespace ostrum {

namespace {

bool ReadFields(const std::string& table, const std::string& code, SREALDB_VAR& value, SREALDB_VAR& status) {
  std::string user;
  compat::SecretText password;
  if (code.empty() || code.size() >= 24 || !rdb::GetReaderAccount(user, password)) return false;
  CRdbCltAccess access;
  access.SetUserPwd(user.c_str(), password.c_str());
  SRDB_PARAINFO units[2] = {};
  for (int i = 0; i < 2; ++i) {
    gbk::CopyToField(units[i].TableName, sizeof units[i].TableName, table);
    gbk::CopyToField(units[i].PointCode, sizeof units[i].PointCode, code);
    gbk::CopyToField(units[i].FieldName, sizeof units[i].FieldName, i == 0 ? "Value" : "Status");
  }
  if (access.SendGetDataPara(2, units, 0) != 2) return false;
  return access.GetVal(0, &value) == RDB_OK && access.GetVal(1, &status) == RDB_OK;
}

}  // namespace

bool ReadValue(const std::string& table, const std::string& code, float& value, std::uint32_t& status) {
  SREALDB_VAR v{}, s{};
  if (!ReadFields(table, code, v, s)) return false;
  float number = 0;
  if (CDTOperE::Vt_OutValByType(&v, RDB_TYPE_FLOAT, 0, &number) != RDB_OK) return false;
  int word = 0;
  if (CDTOperE::Vt_OutValByType(&s, 5, 0, &word) != RDB_OK) return false;
  value = number;
  status = static_cast<std::uint32_t>(word);
  return true;
}

std::string DigitalTableOf(const std::string& code) {
  for (const char* table : {"digital", "digital_vp"}) {
    float value = 0;
    std::uint32_t status = 0;
    if (ReadValue(table, code, value, status)) return table;
  }
  return std::string();
}

}  // namespace ostrum
