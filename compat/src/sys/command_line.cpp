// Splitting and quoting Windows command lines, GBK-aware.
#include "compat/sys/command_line.h"

#include "compat/gbk.h"

namespace compat {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  size_t i = 0;
  const size_t n = line.size();

  // The program: up to the closing quote, or up to the first blank; backslashes are literal.
  while (i < n && IsBlank(line[i])) ++i;
  if (i == n) return arguments;
  std::string program;
  bool quoted = false;
  while (i < n) {
    size_t length = gbk::CharLength(line.data() + i, n - i);
    if (length == 1 && line[i] == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (length == 1 && !quoted && IsBlank(line[i])) break;
    program.append(line.data() + i, length);
    i += length;
  }
  arguments.push_back(std::move(program));

  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i == n) break;
    std::string argument;
    bool inQuotes = false;
    while (i < n) {
      size_t length = gbk::CharLength(line.data() + i, n - i);
      if (length == 2) {
        argument.append(line.data() + i, 2);
        i += 2;
        continue;
      }
      char c = line[i];
      if (c == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && line[i] == '"') {
          argument.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            argument += '"';
            ++i;
          }
          // An even count leaves the quote to group, handled on the next turn.
        } else {
          argument.append(slashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (inQuotes && i + 1 < n && line[i + 1] == '"') {
          argument += '"';  // "" inside quotes is one quote
          i += 2;
        } else {
          inQuotes = !inQuotes;
          ++i;
        }
        continue;
      }
      if (!inQuotes && IsBlank(c)) break;
      argument += c;
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string QuoteArgument(std::string_view argument) {
  bool needsQuotes = argument.empty();
  for (char c : argument)
    if (IsBlank(c) || c == '"') needsQuotes = true;
  if (!needsQuotes) return std::string(argument);

  std::string quoted = "\"";
  size_t slashes = 0;
  for (std::string_view c : gbk::SplitCharacters(argument)) {
    if (c == "\\") {
      ++slashes;
      continue;
    }
    if (c == "\"") {
      quoted.append(slashes * 2 + 1, '\\');
    } else {
      quoted.append(slashes, '\\');
    }
    slashes = 0;
    quoted.append(c.data(), c.size());
  }
  quoted.append(slashes * 2, '\\');  // doubled so that the closing quote stays a quote
  quoted += '"';
  return quoted;
}

}  // namespace compat
