// The real-time database as the SCADA side sees it: the account "sa" with the password of this
// workstation's client settings. A status change reads the word and writes it back in one batch
// with the value, so the value and its quality change together, in the carry turn.
#include <cmath>
#include <cstdio>

#include "Fennick/CarryTurn.h"
#include "Fennick/PointStatus.h"
#include "Internal.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"

namespace fennick {

namespace {

constexpr const char* kAccount = "sa";

bool Password(std::string& password) { return rdb::GetClientPassword(kAccount, password); }

std::string ResultText(int result) {
  char text[80];
  std::snprintf(text, sizeof text, "实时库错误 %d (%s)", result, RdbResultText(result));
  return text;
}

// Reads one column of one record over a connection of its own. A negative count from the request
// is a database error, and a count of 0 or an unreadable value is reported as a missing point, so
// callers can pass the reason on as it is.
bool ReadField(const std::string& table, const std::string& code, const char* column, SREALDB_VAR& value,
               std::string& reason) {
  compat::SecretText password;
  if (!Password(password)) {
    reason = "实时库账号密码未设置";
    return false;
  }
  CRdbCltAccess access;
  access.SetUserPwd(kAccount, password.c_str());
  SRDB_PARAINFO unit{};
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, table);
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, code);
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, column);
  int result = access.SendGetDataPara(1, &unit, 0);
  if (result < 0) {
    reason = ResultText(result);
    return false;
  }
  if (result == 0 || access.GetVal(0, &value) != RDB_OK) {
    reason = "实时库中没有该点";
    return false;
  }
  return true;
}

// Does the write itself, without taking the carry turn; Write decides whether the turn is needed.
// A null column means that only the status word changes, and two zero masks mean that the word is
// neither read nor written.
Outcome WriteNow(const std::string& table, const std::string& code, const char* column, int type, const void* value,
                 std::uint32_t setStatus, std::uint32_t clearStatus) {
  compat::SecretText password;
  if (!Password(password)) return {false, "实时库账号密码未设置"};
  std::uint32_t status = 0;
  bool changeStatus = setStatus != 0 || clearStatus != 0;
  std::string reason;
  // The old word is read before the batch is begun, so a point that cannot be read ends the call
  // with nothing written.
  if (changeStatus && !ReadStatus(table, code, status, reason)) return {false, reason};
  CRdbCltAccess access;
  access.SetUserPwd(kAccount, password.c_str());
  access.UpdateInit();
  int result = RDB_OK;
  if (column != nullptr) result = access.UpdateData(table.c_str(), code.c_str(), column, type, value);
  // Bits are set first and cleared second, so a bit named in both masks ends up cleared. With
  // status 0x5, set 0x2 and clear 0x1, the word goes 0x5 to 0x7 to 0x6, and the bits outside the
  // masks stay as they were.
  int word = static_cast<int>((status | setStatus) & ~clearStatus);
  // The type number must fit what the pointer leads to: in this code 5 goes with an int, 8 with a
  // float and 10 with text.
  if (result == RDB_OK && changeStatus) result = access.UpdateData(table.c_str(), code.c_str(), "Status", 5, &word);
  // The batch goes out here, and only when every UpdateData before it succeeded.
  if (result == RDB_OK) result = access.UpdateExec(0);
  if (result != RDB_OK) return {false, ResultText(result)};
  return {true, "执行成功"};
}

// A write that changes status bits reads the word and writes it back: one step in the carry turn,
// so that no other process's bits are written over with the word as it was before them.
Outcome Write(const std::string& table, const std::string& code, const char* column, int type, const void* value,
              std::uint32_t setStatus, std::uint32_t clearStatus) {
  // A job already carried out in the turn lands here through WriteInt or WriteFloat and writes
  // directly instead of asking for the turn again. A write without status bits has no old word to
  // protect and skips the turn too.
  if ((setStatus == 0 && clearStatus == 0) || ThisThreadHoldsCarryTurn())
    return WriteNow(table, code, column, type, value, setStatus, clearStatus);
  Outcome outcome;
  std::string refusal;
  CarryPlace place(CarryClock::now());
  // The function captures this call's locals and parameters by reference, so it must not be kept
  // or run after RunInCarryTurn has returned.
  const bool carried = RunInCarryTurn(
      place, kCarryWriteBound, [&] { outcome = WriteNow(table, code, column, type, value, setStatus, clearStatus); },
      &refusal);
  // When the turn was not given, the outcome was never filled in, so the refusal text is returned
  // in its place.
  return carried ? outcome : Outcome{false, refusal};
}

}  // namespace

// The point commands and ReadPoint accept these three names only. "protset" and "tagged" are left
// out, so a caller cannot reach them by passing a table name.
bool IsPointTable(const std::string& table) { return table == "analog" || table == "digital" || table == "digital_vp"; }

// Also serves as the test that a point exists in a table, as in CheckInRtdb and SubstControl. The
// status is left untouched on failure.
bool ReadStatus(const std::string& table, const std::string& code, std::uint32_t& status, std::string& reason) {
  SREALDB_VAR value{};
  if (!ReadField(table, code, "Status", value, reason)) return false;
  status = static_cast<std::uint32_t>(value.value.lVal);
  return true;
}

bool ReadFloat(const std::string& table, const std::string& code, const char* column, float& out,
               std::string& reason) {
  SREALDB_VAR value{};
  if (!ReadField(table, code, column, value, reason)) return false;
  // The column may be stored in another numeric type; the conversion makes it a float, and a value
  // that will not convert is refused.
  if (CDTOperE::Vt_OutValByType(&value, RDB_TYPE_FLOAT, 0, &out) != RDB_OK) {
    reason = "实时库值不是数值";
    return false;
  }
  return true;
}

// The null column makes WriteNow skip the value, so only the status word is written.
Outcome ChangeStatus(const std::string& table, const std::string& code, std::uint32_t set, std::uint32_t clear) {
  return Write(table, code, nullptr, 0, nullptr, set, clear);
}

Outcome WriteInt(const std::string& table, const std::string& code, const char* column, int value,
                 std::uint32_t setStatus, std::uint32_t clearStatus) {
  return Write(table, code, column, 5, &value, setStatus, clearStatus);
}

Outcome WriteFloat(const std::string& table, const std::string& code, const char* column, float value,
                   std::uint32_t setStatus, std::uint32_t clearStatus) {
  return Write(table, code, column, 8, &value, setStatus, clearStatus);
}

bool ReadTags(std::vector<TagRecord>& tags, std::string& reason) {
  tags.clear();
  compat::SecretText password;
  if (!Password(password)) {
    reason = "实时库账号密码未设置";
    return false;
  }
  CRdbSqlAccess select;
  select.SetUserPwd(kAccount, password.c_str());
  select.OptTbl("tagged");
  for (const char* column : {"TagNo", "TagType", "DevCode", "Orientation"}) select.SelectCol(column);
  int result = select.ExecSelect();
  if (result != RDB_OK) {
    reason = ResultText(result);
    return false;
  }
  // The fields of a TagRecord are in another order than the columns: number, device, type,
  // orientation. That is why column 2 is read before column 1.
  for (int i = 0; i < select.GetRcdCount(); ++i)
    tags.push_back({select.GetString(i, 0), select.GetString(i, 2), select.GetIntVal(i, 1), select.GetIntVal(i, 3)});
  return true;
}

// Kestane keeps records for good, so a removed tag leaves its record cleared (type 0, no
// device), and the next tag takes such a record before a new one is added.
Outcome PutTag(const std::string& devCode, int tagType, int orientation) {
  std::vector<TagRecord> tags;
  std::string reason;
  if (!ReadTags(tags, reason)) return {false, reason};
  std::string target;
  int highest = 0;
  for (const TagRecord& t : tags) {
    // A device that already carries this tag type gets its own record again, so hanging the same
    // tag twice changes the orientation and adds no second record.
    if (t.devCode == devCode && t.tagType == tagType) target = t.tagNo;
    int number = 0;
    // Finds the highest number in use: "T0007" gives 7, and a number of another form is passed
    // over. It is used only when a new record must be added.
    if (std::sscanf(t.tagNo.c_str(), "T%d", &number) == 1 && number > highest) highest = number;
  }
  if (target.empty())
    for (const TagRecord& t : tags)
      if (t.tagType == 0 && t.devCode.empty()) {
        target = t.tagNo;
        break;
      }
  if (target.empty()) {
    char tagNo[24];
    // With 7 as the highest number the new record is "T0008". The width of four is a minimum, so
    // 9999 is followed by "T10000".
    std::snprintf(tagNo, sizeof tagNo, "T%04d", highest + 1);
    // The text is built without quoting, so a comma, quote or line break in the device code would
    // shift or split the fields. TagOn has GoodCode refuse those characters before its job calls
    // this.
    std::string csv = std::string("TagNo,TagType,DevCode,Orientation\n") + tagNo + "," + std::to_string(tagType) +
                      "," + devCode + "," + std::to_string(orientation) + "\n";
    size_t rows = 0;
    std::string message;
    int result = rdb::LoadTable("tagged", csv, rows, message);
    if (result != RDB_OK) return {false, ResultText(result)};
    return {true, "挂牌成功"};
  }
  compat::SecretText password;
  if (!Password(password)) return {false, "实时库账号密码未设置"};
  CRdbCltAccess access;
  access.SetUserPwd(kAccount, password.c_str());
  access.UpdateInit();
  // The three fields go out in one batch, so no reader is handed a record with the new type and
  // the old device by separate writes.
  int result = access.UpdateData("tagged", target.c_str(), "TagType", 5, &tagType);
  if (result == RDB_OK) result = access.UpdateData("tagged", target.c_str(), "DevCode", 10, devCode.c_str());
  if (result == RDB_OK) result = access.UpdateData("tagged", target.c_str(), "Orientation", 5, &orientation);
  if (result == RDB_OK) result = access.UpdateExec(0);
  if (result != RDB_OK) return {false, ResultText(result)};
  return {true, "挂牌成功"};
}

// Clears the first record that matches both device and type and stops there. Without a match the
// result is a failure, and TagOff then posts no notice.
Outcome RemoveTag(const std::string& devCode, int tagType) {
  std::vector<TagRecord> tags;
  std::string reason;
  if (!ReadTags(tags, reason)) return {false, reason};
  compat::SecretText password;
  if (!Password(password)) return {false, "实时库账号密码未设置"};
  for (const TagRecord& t : tags) {
    if (t.devCode != devCode || t.tagType != tagType) continue;
    CRdbCltAccess access;
    access.SetUserPwd(kAccount, password.c_str());
    access.UpdateInit();
    int zero = 0;
    int result = access.UpdateData("tagged", t.tagNo.c_str(), "TagType", 5, &zero);
    // An empty device together with type 0 is what PutTag looks for when it wants a record to use
    // again, so both must be cleared.
    if (result == RDB_OK) result = access.UpdateData("tagged", t.tagNo.c_str(), "DevCode", 10, "");
    if (result == RDB_OK) result = access.UpdateData("tagged", t.tagNo.c_str(), "Orientation", 5, &zero);
    if (result == RDB_OK) result = access.UpdateExec(0);
    if (result != RDB_OK) return {false, ResultText(result)};
    return {true, "摘牌成功"};
  }
  return {false, "设备没有该标志牌"};
}

}  // namespace fennick

namespace fennick {

bool ReadPoint(const std::string& table, const std::string& code, float& value, unsigned& status,
               std::string& reason) {
  std::uint32_t word = 0;
  if (!IsPointTable(table)) {
    reason = "未知的实时库表";
    return false;
  }
  // Status and value come from two separate requests, so a change between them can show in one and
  // not in the other. The caller's status is set only when both succeed.
  if (!ReadStatus(table, code, word, reason) || !ReadFloat(table, code, "Value", value, reason)) return false;
  status = word;
  return true;
}

}  // namespace fennick
