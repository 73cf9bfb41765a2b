// Comma-separated text as the data files of the database use it: a field may be quoted with '"'
// (a quote inside written twice) and then hold commas and line breaks. GBK trail bytes are never
// ',' '"' or a line break, so the bytes can be scanned one by one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestane {

struct CsvRow {
  size_t line = 0;  // line where the row starts, from 1
  std::vector<std::string> fields;
};

// Blank lines are skipped. False with a message naming the line on an unterminated quote.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error);
// One field, quoted when it needs to be.
std::string CsvField(std::string_view text);

}  // namespace kestane
