// The project's window records and the *.Prj file that stores them, with the text rules the
// project commands share (the root folder, names and paths inside it, the title mark).
//
// A *.Prj is a little-endian int32 count n followed by n records of 346 bytes: name[64],
// initial display (int32), zoom (int32), style word (uint16: display style in the low byte, 0x100
// for pan-only), rectangle (4 x int32), path[256]. A project without windows is the count 0; an
// empty file also reads as one (older editors wrote nothing at all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compat/wintypes.h"

struct STRUCT_WNDINFO {
  char szName[64] = {};
  int32_t nInitShow = 0;
  int32_t nZoom = 0;
  int16_t nPanOnly = 0;
  int16_t nStyle = 0;
  RECT rect = {0, 0, 0, 0};
  char szPath[256] = {};
};

namespace drafton {

constexpr size_t kPrjRecordSize = 346;
constexpr size_t kWndNameField = 64;
constexpr size_t kWndPathField = 256;

// The stored bytes of the records in list order. The display-style field of each record is
// normalised in memory on the way (pan-only sets 0x100, otherwise the high byte is cleared).
std::string EncodeProject(const std::vector<STRUCT_WNDINFO*>& records);

enum class PrjFault { None, Truncated, BadCount, Trailing };
// Reads the bytes of a *.Prj into new records (owned by the caller on success). Text fields are
// ended within their field. A fault leaves `out` empty. `dropped` receives the paths of records
// whose display path leaves the root (an absolute form or a ".." part): those are not kept.
PrjFault DecodeProject(std::string_view bytes, std::vector<STRUCT_WNDINFO*>& out,
                       std::vector<std::string>* dropped = nullptr);

// KVROOT with one trailing '\' removed (nothing before the first character is read).
std::string TrimmedRoot(const char* kvroot);
// All trailing '\' removed.
std::string RootWithoutSeparators(const char* kvroot);

// File name of a system path (after the last '\' or '/'), without extension when withExt is 0.
std::string FileTitleOf(std::string_view path, int withExt);
// Position of the first record whose display path's file name equals name exactly, -1 if none.
int FindWndIndex(const std::vector<STRUCT_WNDINFO*>& records, std::string_view name, int withExt);

// A relative display path is usable when it begins with '\', is not an absolute or drive form and
// has no "." or ".." part and no empty part.
bool IsSafeRelativePath(std::string_view relative);
// The path relative to root when `full` lies inside it (root followed by '\' or '/'), else empty.
std::string RelativeToRoot(std::string_view full, std::string_view root, bool ignoreCase);

// A window name typed in the window-property dialog: 0 parts beyond one '\', empty parts, "." or
// ".." parts and '/' are refused; folder receives the part before a single '\'.
bool CheckWindowNameText(std::string_view name, std::string* folder);

// The title with the modified mark: " *" appended when modified (unless it ends in '*'); every
// trailing ' ' and '*' removed when not.
std::string TitleWithMark(std::string_view title, bool modified);

// Status texts of the main frame.
std::string ZoomPaneText(double scale);
std::string SelCountPaneText(int count);

// One rectangle template of GraphWnddef.ini: "X,Y,W,H"; false without three commas.
bool ParseRectTemplate(std::string_view text, int& x, int& y, int& w, int& h);

// Replaces every exact occurrence of `from` with `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace drafton
