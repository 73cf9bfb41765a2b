/*
 * Gives clients reads and writes of single fields by table, point code and column. A read request
 * answers all its units at once into a list, from which GetVal and GetFloatVal then fetch by
 * position. Writes are collected: UpdateInit starts a batch, UpdateData checks and converts one
 * item, and UpdateExec writes them in the order given. Both directions ask the session for the
 * matching right first.
 */
#include "Kestane/RdbCltAccess.h"

#include <cstring>
#include <vector>

#include "Accounts.h"
#include "FieldRef.h"
#include "Session.h"
#include "ValueCodec.h"

namespace {
constexpr BYTE kNoAnswer = 0xFF;  // type byte of a unit the database did not answer
}

struct CRdbCltAccess::Impl {
  kestane::Session session;
  // One entry per unit of the last request, at the same position, answered or not.
  std::vector<SREALDB_VAR> answers;
  struct Write {
    kestane::FieldRef field;
    SREALDB_VAR value;
  };
  std::vector<Write> batch;
  // The database the batch was resolved in. Holding it keeps its address from being reused, so the
  // pointer comparison in UpdateExec is reliable.
  std::shared_ptr<kestane::Database> writeDb;
};

CRdbCltAccess::CRdbCltAccess() : impl_(new Impl()) {}
CRdbCltAccess::~CRdbCltAccess() = default;

int CRdbCltAccess::SetUserPwd(const char* user, const char* password) {
  impl_->session.SetUser(user, password);
  // Collected items were admitted under the previous user's rights, so they are dropped with that
  // user.
  impl_->batch.clear();
  impl_->writeDb.reset();
  return RDB_OK;
}

// Returns the number of units answered, not RDB_OK. If the second of three units names an unknown
// column, the result is 2, and GetVal(1) fails while GetVal(0) and GetVal(2) succeed.
int CRdbCltAccess::SendGetDataPara(int count, const SRDB_PARAINFO* units, int /*mode*/) {
  impl_->answers.clear();
  if (count <= 0 || units == nullptr) return RDB_ERR_PARAM;
  std::shared_ptr<kestane::Database> db;
  int result = impl_->session.Require(kestane::kRightRead, db);
  if (result != RDB_OK) return result;
  impl_->answers.resize(static_cast<size_t>(count));
  int answered = 0;
  for (int i = 0; i < count; ++i) {
    SREALDB_VAR& answer = impl_->answers[static_cast<size_t>(i)];
    kestane::FieldRef ref;
    if (kestane::ResolveField(*db, units[i].TableName, units[i].PointCode, units[i].FieldName, ref, RDB_NAME_LEN) !=
        RDB_OK) {
      std::memset(&answer, 0, sizeof answer);
      answer.type = kNoAnswer;
      continue;
    }
    if (db->ReadField(*ref.table, ref.slot, *ref.column, answer) != RDB_OK) {
      std::memset(&answer, 0, sizeof answer);
      answer.type = kNoAnswer;
      continue;
    }
    ++answered;
  }
  return answered;
}

int CRdbCltAccess::GetVal(int i, SREALDB_VAR* value) const {
  if (value == nullptr || i < 0 || static_cast<size_t>(i) >= impl_->answers.size()) return RDB_ERR_PARAM;
  const SREALDB_VAR& answer = impl_->answers[static_cast<size_t>(i)];
  // Covers every reason a unit got no answer, including an unknown table or a failed read, not
  // only a missing key.
  if (answer.type == kNoAnswer) return RDB_ERR_KEY;
  *value = answer;
  return RDB_OK;
}

int CRdbCltAccess::GetFloatVal(int i, float* value) const {
  SREALDB_VAR answer;
  int result = GetVal(i, &answer);
  if (result != RDB_OK) return result;
  SREALDB_VAR asFloat;
  result = kestane::ConvertValue(answer, RDB_TYPE_FLOAT, 0, asFloat);
  if (result != RDB_OK) return result;
  *value = asFloat.value.fVal;
  return RDB_OK;
}

int CRdbCltAccess::UpdateInit() {
  impl_->batch.clear();
  impl_->writeDb.reset();
  return RDB_OK;
}

int CRdbCltAccess::UpdateData(const char* table, const char* code, const char* column, int type, const void* value) {
  if (table == nullptr || code == nullptr || column == nullptr || value == nullptr || type < 0 || type > 255) {
    return RDB_ERR_PARAM;
  }
  // The database is looked up once per batch; UpdateExec checks it is still the same one.
  if (!impl_->writeDb) {
    int result = impl_->session.Require(kestane::kRightWrite, impl_->writeDb);
    if (result != RDB_OK) return result;
  }
  int result = RDB_OK;
  Impl::Write item;
  result = kestane::ResolveField(*impl_->writeDb, table, code, column, item.field);
  if (result != RDB_OK) return result;
  // The key column cannot be written, since records are found by its value.
  if (item.field.column == &item.field.table->Key()) return RDB_ERR_KEY;
  SREALDB_VAR given;
  result = kestane::MakeValue(static_cast<std::uint8_t>(type), value, 0, given);
  if (result != RDB_OK) return result;
  result = kestane::ConvertValue(given, item.field.column->type, item.field.column->width - 1, item.value);
  if (result != RDB_OK) return result;
  // Reached only by an item that resolved and converted; a refused one leaves the earlier items in
  // place.
  impl_->batch.push_back(item);
  return RDB_OK;
}

int CRdbCltAccess::UpdateExec(int /*mode*/) {
  std::vector<Impl::Write> batch;
  // Taken out before any check, so the batch is gone whatever the outcome, and after a failure the
  // items must be given again.
  batch.swap(impl_->batch);
  std::shared_ptr<kestane::Database> checkedIn;
  checkedIn.swap(impl_->writeDb);
  if (batch.empty()) return RDB_OK;
  std::shared_ptr<kestane::Database> db;
  int result = impl_->session.Require(kestane::kRightWrite, db);
  if (result != RDB_OK) return result;
  if (db != checkedIn) return RDB_ERR_DATABASE;  // the database was replaced since the items were checked
  for (const Impl::Write& item : batch) {
    result = db->WriteField(*item.field.table, item.field.slot, *item.field.column, item.value);
    // The first failure ends the batch; items before it have already been written.
    if (result != RDB_OK) return result;
  }
  return RDB_OK;
}
