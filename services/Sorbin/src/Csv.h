// CSV files of rows for the databases: UTF-8, a header line of column names, fields separated by
// ',' and quoted with '"' when they hold one. An empty unquoted field is null.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorbin {

struct CsvTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::optional<std::string>>> rows;
  std::vector<int> lines;  // line number of each row, for messages
};

// False with "line N: reason" when the text is not such a file.
bool ParseCsv(const std::string& text, CsvTable& table, std::string& error);

}  // namespace sorbin
