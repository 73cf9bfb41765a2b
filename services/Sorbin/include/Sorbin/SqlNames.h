// Checks for names that callers take from model rows (a parameter table, a key column) and put
// into a statement. Values never need this: they are bound.
#pragma once

#include <string_view>

namespace sorbin {

// True for a plain SQL name: a letter or '_' first, then letters, digits and '_', at most 63
// bytes, and not a keyword that would change the statement.
bool IsPlainName(std::string_view name);
// A plain name optionally qualified by KVMODEL or KVDATUM ("KVMODEL.TB4009_DIGPOINT").
bool IsPlainTableName(std::string_view name);

}  // namespace sorbin
