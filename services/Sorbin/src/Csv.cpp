/*
 * Reads CSV text in one pass, character by character, into a header and rows of optional fields.
 * Each turn of the outer loop takes one row, first collecting its fields and then deciding whether
 * it is blank, the header or data. The first error ends the parse with a message naming the line
 * where the row began.
 */
#include "Csv.h"

namespace sorbin {

bool ParseCsv(const std::string& text, CsvTable& table, std::string& error) {
  table = CsvTable{};
  // Skips a UTF-8 byte order mark, which would otherwise become part of the first column name.
  size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int line = 1;
  bool haveHeader = false;
  while (i < text.size()) {
    // Kept apart from line, which moves on inside a quoted field that holds line breaks.
    const int rowLine = line;
    std::vector<std::optional<std::string>> fields;
    bool blank = true;
    for (;;) {
      std::optional<std::string> field;
      if (i < text.size() && text[i] == '"') {
        blank = false;
        std::string value;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            error = "line " + std::to_string(rowLine) + ": unterminated quoted field";
            return false;
          }
          if (text[i] == '"') {
            // A doubled quote stands for one: "a""b" reads as a"b.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              value += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          value += text[i++];
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          error = "line " + std::to_string(rowLine) + ": text after a quoted field";
          return false;
        }
        // Set even when empty, so "" is an empty text and not null.
        field = std::move(value);
      } else {
        std::string value;
        while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') value += text[i++];
        if (!value.empty()) {
          blank = false;
          field = std::move(value);
        }
      }
      fields.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        // The next turn adds a field even at the end of the text, so "a," has two fields, the
        // second null.
        blank = false;
        ++i;
        continue;
      }
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') ++i;
      ++line;
      break;
    }
    // In a one-column file too, an empty line is skipped and not read as a null.
    if (blank) continue;
    if (!haveHeader) {
      for (auto& f : fields) {
        if (!f) {
          error = "line " + std::to_string(rowLine) + ": empty column name";
          return false;
        }
        table.header.push_back(*f);
      }
      haveHeader = true;
      continue;
    }
    if (fields.size() != table.header.size()) {
      error = "line " + std::to_string(rowLine) + ": " + std::to_string(fields.size()) + " fields, the header has " +
              std::to_string(table.header.size());
      return false;
    }
    table.rows.push_back(std::move(fields));
    table.lines.push_back(rowLine);
  }
  if (!haveHeader) {
    error = "no header line";
    return false;
  }
  return true;
}

}  // namespace sorbin
