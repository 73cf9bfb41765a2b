/*
 * Gives the curve and device data windows their common helpers and keeps the list that ties each
 * window to the one it was opened from. A window is entered through NoteOpener once it has loaded.
 * When an opener is destroyed, it passes its handle to CloseWindowsOpenedBy, which destroys the
 * windows entered under it, and these do the same for their own. The list has no lock, so its
 * functions rely on being called from one thread.
 */
#include "curves/CurveSupport.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbSqlAccess.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"
#include "compat/timeutil.h"

namespace wardeck_curves {

std::string QualifiedTable(const char* schema, const char* table) {
  // Holds 147 characters and the terminator; snprintf cuts a longer name instead of overrunning.
  char name[148] = {};
  std::snprintf(name, sizeof name, "%s.dbo.%s", schema, table);
  return name;
}

SCV_Data CurveRecord(float step, const char* name, const char* description, float xOrigin) {
  SCV_Data data;
  data.fStep = step;
  data.bVisible = 1;
  data.nLineStyle = 0;
  CopyField(data.szName, name);
  CopyField(data.szDesc, description);
  data.bEditable = 0;
  data.fXOrigin = xOrigin;
  return data;
}

void CopyField(char* field, size_t size, const char* text) {
  if (size == 0) return;
  gbk::CopyToField(field, size, text != nullptr ? text : "");
}

RecordPresence FindPointRecord(const char* table, const char* pointCode) {
  char tableName[41] = {};
  char code[41] = {};
  CopyField(tableName, table);
  CopyField(code, pointCode);
  // A null or empty table name cannot hold the point, so the answer comes without asking the
  // database.
  if (!tableName[0]) return RecordPresence::Missing;
  // Read as "guest", like every other real-time read of the windows.
  compat::SecretText password;
  rdb::GetClientPassword("guest", password);
  CRdbSqlAccess select;
  select.OptTbl(tableName);
  select.SelectCol("PointCode");
  select.SetCond("PointCode", 10, code, 0, 0);
  select.SetUserPwd("guest", password.c_str());
  const int result = select.ExecSelect();
  // An absent table and a select without rows both count as Missing. Any other error gives
  // Unknown, so a failed read is not mistaken for a missing point.
  if (result == RDB_ERR_TABLE || (result == RDB_OK && select.GetRcdCount() < 1)) return RecordPresence::Missing;
  return result == RDB_OK ? RecordPresence::Holds : RecordPresence::Unknown;
}

SKV_DATE Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return SKV_DATE{now.wYear, static_cast<uint8_t>(now.wMonth), static_cast<uint8_t>(now.wDay)};
}

namespace {
// Windows of the user-interface thread and the handle of the window each was opened from.
std::vector<std::pair<CWnd*, HWND>>& Opened() {
  static std::vector<std::pair<CWnd*, HWND>> opened;
  return opened;
}
}  // namespace

void NoteOpener(CWnd* window, CWnd* opener) {
  // The list keeps the opener's handle, not its object, so an opener without a window cannot be
  // entered.
  if (window == nullptr || opener == nullptr || opener->GetSafeHwnd() == nullptr) return;
  Opened().emplace_back(window, opener->GetSafeHwnd());
}

void ForgetOpened(CWnd* window) {
  auto& opened = Opened();
  for (auto it = opened.begin(); it != opened.end();) {
    // erase returns the next valid iterator; stepping on from the erased one would be undefined.
    it = it->first == window ? opened.erase(it) : it + 1;
  }
}

void CloseWindowsOpenedBy(HWND opener) {
  if (opener == nullptr) return;
  // The search starts anew after each window, because DestroyWindow may close further windows and
  // change the list, which would invalidate an iterator held across the call.
  for (;;) {
    CWnd* window = nullptr;
    for (const auto& entry : Opened()) {
      if (entry.second == opener) {
        window = entry.first;
        break;
      }
    }
    if (window == nullptr) return;
    // Removing the entry before destroying guarantees that each pass shortens the list, so the
    // loop ends even if the window's own OnDestroy does not remove it.
    ForgetOpened(window);
    window->DestroyWindow();
  }
}

void LogLine(int level, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes through "%s", so a percent sign inside a code or description is not
  // read as a format again.
  kprintf(wardeck::kWardeckLogModule, 0, level, "%s", text);
}

}  // namespace wardeck_curves
