// Finding files: FindFirstFile/FindNextFile/FindClose and CFileFind over the system's paths. The
// folder of a search is found as compat/paths.h finds folders; the last component is a pattern
// ('*' any run, '?' one character, "*.*" everything) matched without ASCII case, on GBK names
// (names on disk without a GBK form are left out). "." and ".." are found like other entries.
// A search lists its folder once, when it starts, in name order.
#pragma once

#include <ctime>
#include <string>

#include "compat/cstring.h"
#include "compat/time_class.h"
#include "compat/wintypes.h"

#define FILE_ATTRIBUTE_READONLY 0x01
#define FILE_ATTRIBUTE_HIDDEN 0x02
#define FILE_ATTRIBUTE_SYSTEM 0x04
#define FILE_ATTRIBUTE_ARCHIVE 0x20
#define FILE_ATTRIBUTE_TEMPORARY 0x100
#define FILE_ATTRIBUTE_COMPRESSED 0x800
#ifndef FILE_ATTRIBUTE_DIRECTORY
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80
#endif
#define ERROR_NO_MORE_FILES 18

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};
typedef WIN32_FIND_DATA WIN32_FIND_DATAA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;

// INVALID_HANDLE_VALUE with ERROR_PATH_NOT_FOUND (no folder) or ERROR_FILE_NOT_FOUND (no match).
HANDLE FindFirstFile(LPCSTR fileName, LPWIN32_FIND_DATA findData);
// FALSE with ERROR_NO_MORE_FILES after the last match.
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA findData);
BOOL FindClose(HANDLE find);

namespace compat {
// '*' any run of characters, '?' one character (a double-byte character counts as one); ASCII
// letters match without case. "*.*" matches every name, as "*" does.
bool MatchesFilePattern(const char* pattern, const char* name);
// FILETIME of a moment in seconds since the epoch, and back.
FILETIME FileTimeFromTime(std::time_t seconds);
std::time_t TimeFromFileTime(const FILETIME& time);
}  // namespace compat

class CFileFind {
 public:
  CFileFind() = default;
  ~CFileFind();
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // Starts a search (null: "*.*" in the current folder); FALSE when nothing matches. The first
  // match is read by the first FindNextFile.
  BOOL FindFile(LPCSTR name = nullptr, DWORD unused = 0);
  // Moves to the next match; FALSE when the match it moved to is the last one.
  BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;
  // The name without its extension.
  CString GetFileTitle() const;
  // The folder searched (the current folder when the search named none).
  CString GetRoot() const { return m_root.c_str(); }
  ULONGLONG GetLength() const;
  BOOL GetLastWriteTime(CTime& time) const;
  BOOL GetLastWriteTime(FILETIME* time) const;
  BOOL GetCreationTime(CTime& time) const;
  BOOL GetLastAccessTime(CTime& time) const;

  BOOL MatchesMask(DWORD mask) const;
  BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
  BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
  BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
  BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
  BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
  BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
  BOOL IsCompressed() const { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
  BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }

 private:
  HANDLE m_search = nullptr;
  bool m_haveNext = false;
  bool m_haveFound = false;
  WIN32_FIND_DATA m_next{};
  WIN32_FIND_DATA m_found{};
  std::string m_root;
};
