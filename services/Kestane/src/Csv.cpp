/*
 * Turns text into rows in one pass over its bytes, and quotes single fields so that their commas,
 * quotes and line breaks survive that pass.
 */
#include "Csv.h"

namespace kestane {

// On failure rows keeps the rows completed before the bad one.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error) {
  rows.clear();
  size_t pos = 0;
  size_t line = 1;
  while (pos < text.size()) {
    CsvRow row;
    row.line = line;
    std::string field;
    bool rowDone = false;
    while (!rowDone) {
      field.clear();
      // A quote opens a quoted field only as the field's first byte; after a space it is ordinary
      // text.
      if (pos < text.size() && text[pos] == '"') {
        ++pos;
        for (;;) {
          if (pos >= text.size()) {
            error = "line " + std::to_string(row.line) + ": quote not closed";
            return false;
          }
          char c = text[pos++];
          if (c == '"') {
            if (pos < text.size() && text[pos] == '"') {
              field.push_back('"');
              ++pos;
              continue;
            }
            break;
          }
          // Breaks inside quotes count too, so later rows get their true line while row.line stays
          // at the start.
          if (c == '\n') ++line;
          field.push_back(c);
        }
        while (pos < text.size() && text[pos] != ',' && text[pos] != '\n') {
          if (text[pos] != '\r' && text[pos] != ' ' && text[pos] != '\t') {
            error = "line " + std::to_string(line) + ": text after a closing quote";
            return false;
          }
          ++pos;
        }
      } else {
        while (pos < text.size() && text[pos] != ',' && text[pos] != '\n') field.push_back(text[pos++]);
        if (!field.empty() && field.back() == '\r') field.pop_back();
      }
      row.fields.push_back(field);
      // After a comma the loop runs again even at the end of the text: "a," gives "a" and an empty
      // field.
      if (pos >= text.size() || text[pos] == '\n') {
        rowDone = true;
        ++line;
      }
      ++pos;  // past the ',' or the line break
    }
    // A line holding only "" also parses to one empty field and is dropped like a blank one.
    if (!(row.fields.size() == 1 && row.fields[0].empty())) rows.push_back(std::move(row));
  }
  return true;
}

std::string CsvField(std::string_view text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace kestane
