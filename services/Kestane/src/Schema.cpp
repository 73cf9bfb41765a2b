/*
 * Reads table definitions from the .tbl text files of a folder and checks that they fit together.
 * LoadSchema hands each file to ParseTableDef, which turns statements into a TableDef and judges
 * one line at a time. ValidateSchema then runs over the full set, since a view and the table under
 * it may come from different files in either order. Failures return false with a message in error,
 * to which the outer step may add the file name.
 */
#include "Schema.h"

#include <cstdlib>
#include <set>

#include "Kestane/RdbTypes.h"
#include "TextUtil.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace kestane {
namespace {

struct TypeSpelling {
  const char* name;
  std::uint8_t type;
};
// Serves both directions: ParseType looks up the word, TypeName the number.
constexpr TypeSpelling kTypes[] = {
    {"state", RDB_TYPE_STATE}, {"long", RDB_TYPE_LONG},     {"int", RDB_TYPE_INT},
    {"float", RDB_TYPE_FLOAT}, {"double", RDB_TYPE_DOUBLE}, {"text", RDB_TYPE_STRING},
};

bool ParseType(std::string_view word, std::uint8_t& type) {
  for (const auto& t : kTypes) {
    if (gbk::CompareNoCase(word, t.name) == 0) {
      type = t.type;
      return true;
    }
  }
  return false;
}

bool ParseNumber(std::string_view word, std::uint32_t& value) {
  // At most nine digits, so the largest value, 999999999, fits 32 bits and the sum below cannot
  // overflow. Signs and blanks are refused, and value stays untouched on failure.
  if (word.empty() || word.size() > 9) return false;
  std::uint32_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  value = v;
  return true;
}

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, size_t line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

}  // namespace

std::uint32_t NumericWidth(std::uint8_t type) {
  switch (type) {
    case RDB_TYPE_STATE: return 1;
    case RDB_TYPE_LONG:
    case RDB_TYPE_INT:
    case RDB_TYPE_FLOAT: return 4;
    case RDB_TYPE_DOUBLE: return 8;
    // Text and unknown types both give 0, which is why IsKnownType tests for text separately.
    default: return 0;
  }
}

bool IsKnownType(std::uint8_t type) { return NumericWidth(type) != 0 || type == RDB_TYPE_STRING; }

const char* TypeName(std::uint8_t type) {
  for (const auto& t : kTypes) {
    if (t.type == type) return t.name;
  }
  return "?";
}

// Statements may come in any order. A repeated one replaces the earlier value, except column,
// which adds another entry. On failure table keeps what was read up to the bad line.
bool ParseTableDef(std::string_view text, TableDef& table, std::string& error) {
  table = TableDef();
  size_t lineNo = 0;
  for (std::string_view line : SplitLines(text)) {
    ++lineNo;
    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#' || words[0][0] == ';') continue;
    std::string_view what = words[0];
    if (what == "table" && words.size() == 2) {
      table.name = std::string(words[1]);
    } else if (what == "view" && words.size() == 2) {
      table.viewOf = std::string(words[1]);
    } else if (what == "record" && words.size() == 2) {
      if (!ParseNumber(words[1], table.recordSize)) return Fail(error, lineNo, "bad record size");
    } else if (what == "capacity" && words.size() == 2) {
      if (!ParseNumber(words[1], table.capacity)) return Fail(error, lineNo, "bad capacity");
    } else if (what == "key" && words.size() == 2) {
      table.keyColumn = std::string(words[1]);
    } else if (what == "column" && (words.size() == 4 || words.size() == 5)) {
      ColumnDef column;
      column.name = std::string(words[1]);
      if (!ParseType(words[2], column.type)) return Fail(error, lineNo, "unknown column type");
      if (!ParseNumber(words[3], column.offset)) return Fail(error, lineNo, "bad column offset");
      // A numeric column may leave its width out or repeat it: a double accepts 8 or nothing, and
      // 4 is an error. For text this gives 0, so the width has to be written.
      column.width = NumericWidth(column.type);
      if (words.size() == 5) {
        std::uint32_t width = 0;
        if (!ParseNumber(words[4], width)) return Fail(error, lineNo, "bad column width");
        if (column.type != RDB_TYPE_STRING && width != column.width) {
          return Fail(error, lineNo, "a numeric column has the width of its type");
        }
        column.width = width;
      } else if (column.type == RDB_TYPE_STRING) {
        return Fail(error, lineNo, "a text column needs its width");
      }
      if (table.columns.size() >= kMaxColumns) return Fail(error, lineNo, "too many columns");
      table.columns.push_back(column);
    } else {
      return Fail(error, lineNo, "unknown or incomplete statement");
    }
  }
  // Other omissions, such as a missing key or record size, pass here and are left to
  // ValidateTable.
  if (table.name.empty()) return Fail(error, lineNo, "no table name");
  return true;
}

static bool ValidateTable(const TableDef& t, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = "table " + gbk::ToUtf8Lossy(t.name) + ": " + what;
    return false;
  };
  if (!IsFieldName(t.name)) return fail("bad table name");
  if (t.recordSize == 0 || t.recordSize > kMaxRecordSize) return fail("record size out of range");
  if (t.viewOf.empty() && (t.capacity == 0 || t.capacity > kMaxCapacity)) return fail("capacity out of range");
  if (!t.viewOf.empty() && t.capacity != 0) return fail("a view has no capacity of its own");
  if (t.columns.empty()) return fail("no columns");
  std::set<std::string> names;
  bool keyFound = false;
  for (const ColumnDef& c : t.columns) {
    if (!IsFieldName(c.name)) return fail("bad column name");
    // Names are compared in lower case, so Id and ID count as the same column.
    if (!names.insert(gbk::ToLower(c.name)).second) return fail("column " + gbk::ToUtf8Lossy(c.name) + " twice");
    // The offset is tested before the subtraction, which would otherwise wrap around for an offset
    // past the record. With a record of 100 bytes, offset 96 and width 4 just fit, while width 8
    // is refused.
    if (c.width == 0 || c.offset > t.recordSize || c.width > t.recordSize - c.offset) {
      return fail("column " + gbk::ToUtf8Lossy(c.name) + " lies outside the record");
    }
    if (c.type == RDB_TYPE_STRING && c.width > static_cast<std::uint32_t>(RDB_VALUE_TEXT_LEN)) {
      return fail("text column " + gbk::ToUtf8Lossy(c.name) + " wider than a value can carry");
    }
    if (gbk::CompareNoCase(c.name, t.keyColumn) == 0) {
      if (c.type != RDB_TYPE_STRING) return fail("the key column must be text");
      keyFound = true;
    }
  }
  if (!keyFound) return fail("no key column");
  return true;
}

static const ColumnDef* FindColumnDef(const TableDef& t, std::string_view name) {
  for (const ColumnDef& c : t.columns) {
    if (gbk::CompareNoCase(c.name, name) == 0) return &c;
  }
  return nullptr;
}

bool ValidateSchema(std::vector<TableDef>& tables, std::string& error) {
  if (tables.empty()) {
    error = "no table definitions";
    return false;
  }
  if (tables.size() > kMaxTables) {
    error = "too many tables";
    return false;
  }
  std::set<std::string> names;
  // This first pass must finish before views are looked at: it makes names unique, so at most one
  // base can match, and proves that each table has its key column.
  for (const TableDef& t : tables) {
    if (!ValidateTable(t, error)) return false;
    if (!names.insert(gbk::ToLower(t.name)).second) {
      error = "table " + gbk::ToUtf8Lossy(t.name) + " defined twice";
      return false;
    }
  }
  for (const TableDef& t : tables) {
    if (t.viewOf.empty()) continue;
    const TableDef* base = nullptr;
    for (const TableDef& b : tables) {
      if (gbk::CompareNoCase(b.name, t.viewOf) == 0) base = &b;
    }
    // A view over another view is refused, and so is one that names itself, because its base then
    // has viewOf set.
    if (base == nullptr || !base->viewOf.empty()) {
      error = "view " + gbk::ToUtf8Lossy(t.name) + " is not over a stored table";
      return false;
    }
    // Neither lookup can give null here, as ValidateTable has already found the key column of both
    // tables.
    const ColumnDef* key = FindColumnDef(t, t.keyColumn);
    const ColumnDef* baseKey = FindColumnDef(*base, base->keyColumn);
    // Record size and the key's place must agree, because both definitions describe the same
    // records. The other columns are not compared, so a view may divide the remaining bytes
    // differently.
    if (base->recordSize != t.recordSize || key->offset != baseKey->offset || key->width != baseKey->width) {
      error = "view " + gbk::ToUtf8Lossy(t.name) + " does not match the records of its table";
      return false;
    }
  }
  return true;
}

bool LoadSchema(const std::string& folder, std::vector<TableDef>& tables, std::string& error) {
  tables.clear();
  for (const std::string& name : compat::ListDirectory(folder)) {
    // The length test keeps size minus 4 from wrapping below zero and asks for at least one
    // character before the extension: a.tbl is read, .tbl alone is skipped.
    if (name.size() < 5 || gbk::CompareNoCase(name.substr(name.size() - 4), ".tbl") != 0) continue;
    std::string path = compat::JoinBareName(folder, name);
    std::string text;
    if (path.empty() || !compat::ReadWholeFile(path, text)) {
      error = gbk::ToUtf8Lossy(name) + ": cannot be read";
      return false;
    }
    TableDef table;
    if (!ParseTableDef(text, table, error)) {
      error = gbk::ToUtf8Lossy(name) + ": " + error;
      return false;
    }
    tables.push_back(std::move(table));
  }
  // An empty folder fails here, as no tables were collected. After any failure tables may still
  // hold definitions, so the result has to be checked before they are used.
  return ValidateSchema(tables, error);
}

}  // namespace kestane
