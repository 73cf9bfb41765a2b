// Pieces the curve, recall and device data windows share: qualified table names, the curve
// record every window starts from, bounded field copies and the runtime log.
#pragma once

#include <cstddef>
#include <string>

#include "KvTime.h"
#include "Lunnet/CurveCtrl.h"
#include "afxwin.h"

namespace wardeck_curves {

// "schema.dbo.table" of a model or history select.
std::string QualifiedTable(const char* schema, const char* table);
// A curve record with the defaults and the fields the windows set: step, visible, name and
// description (cut to their fields), line style 0, not editable, x origin.
SCV_Data CurveRecord(float step, const char* name, const char* description, float xOrigin);
// Copies a GBK text into a fixed field, cut on a character boundary; null gives an empty field.
void CopyField(char* field, size_t size, const char* text);
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  CopyField(field, N, text);
}
// Today's local date by the process's wall clock (which tests may set).
SKV_DATE Today();

// Windows opened from another window (a display window or one of these dialogs) close with it:
// the opener's destruction closes them, whichever thread or route destroyed it.
void NoteOpener(CWnd* window, CWnd* opener);
void ForgetOpened(CWnd* window);
void CloseWindowsOpenedBy(HWND opener);

// Whether a point has its record in a real-time table: Holds, Missing (the table does not hold it,
// or there is no such table), or Unknown when the database could not be asked.
enum class RecordPresence { Holds, Missing, Unknown };
RecordPresence FindPointRecord(const char* table, const char* pointCode);

// One line of the runtime's log.
void LogLine(int level, const char* format, ...);

}  // namespace wardeck_curves
