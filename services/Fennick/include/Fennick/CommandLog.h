// The command log: one line per SCADA command, in KVROOT/log/scada_commands.log (UTF-8, fields
// separated by tabs): time, user, command, object, value, outcome. No password ever reaches it.
// A field holds no control character: a point code or an interlock's words carrying tabs, line
// breaks or terminal sequences are written escaped (\t, \x1B, \u009B; a backslash as \\), so no line
// can pass for another, nor make a terminal that shows it act.
#pragma once

#include <string>
#include <vector>

namespace fennick {

struct CommandLogEntry {
  std::string time;     // "YYYY-MM-DD HH:MM:SS.mmm"
  std::string user;     // GBK
  std::string command;  // GBK
  std::string object;   // GBK
  std::string value;    // GBK
  std::string outcome;  // GBK
};

std::string CommandLogPath();
// A field (GBK) as the log holds it and as it is shown: UTF-8 with its control characters escaped.
std::string LoggedFieldText(const std::string& gbkText);
// Appends one line (each field as LoggedFieldText makes it). False, with the reason traced, when it
// cannot be written or the log could be redirected by another user (compat/log_files.h).
bool WriteCommandLog(const CommandLogEntry& entry);
// Every entry of the log, oldest first, its fields as they were logged (escapes read back; a line
// of an older log may hold control characters as they are); false when the log cannot be read (an
// absent log is empty).
bool ReadCommandLog(std::vector<CommandLogEntry>& entries);

}  // namespace fennick

namespace fennick {
// The value (as a float) and status word of a point, read as the SCADA side; false with a reason
// (GBK) for an unknown table or point or an unreadable database.
bool ReadPoint(const std::string& table, const std::string& code, float& value, unsigned& status,
               std::string& reason);
}  // namespace fennick
