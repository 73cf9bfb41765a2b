/*
 * Loads the display names into a map in one select and answers lookups from memory, so Init has to
 * run before GetFieldName finds anything. Another Init empties the map just as Close does, which
 * ends the life of texts handed out earlier.
 */
#include "Tevlin/Dictionary.h"

#include "Sorbin.h"
#include "compat/gbk.h"

int CDictionary::Init() {
  names_.clear();
  CKV_DBOption option;
  if (option.BeginSelectRcdSet("select F0010_RDBTBLCODE, F0012_FIELDDESC, F0012_FIELDNAME from KVMODEL.TB0012_FIELDDICT",
                               KVDB_MODEL_SELECTOR) != 1)
    return 0;
  for (int row = 0; row < option.GetRcdCount(); ++row) {
    const char* table = option.GetStringVal(row, 0, nullptr);
    const char* description = option.GetStringVal(row, 1, nullptr);
    const char* name = option.GetStringVal(row, 2, nullptr);
    // A row with a null in one of its columns is left out; among rows with the same key the last
    // one read wins.
    if (table && description && name) names_[{gbk::ToUpper(table), description}] = name;
  }
  return 1;
}

const char* CDictionary::GetFieldName(const char* description, const char* tableCode) const {
  if (description == nullptr || tableCode == nullptr) return nullptr;
  auto found = names_.find({gbk::ToUpper(tableCode), description});
  return found == names_.end() ? nullptr : found->second.c_str();
}

void CDictionary::Close() { names_.clear(); }
