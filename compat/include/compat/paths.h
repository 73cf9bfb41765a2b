// The system's paths on Linux: the root folder KVROOT, Windows-style paths with '\\' separators
// split GBK-aware, each component found case-insensitively when the exact name is missing, and
// GBK names turned into the UTF-8 names on disk. All path arguments are GBK texts.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compat/wintypes.h"

namespace compat {

// KVROOT as a GBK text without a trailing separator; empty when the variable is unset.
std::string KvRoot();
// KVROOT joined with a relative system path ("cfg\\ats.ini"), as a GBK system path.
std::string KvPath(std::string_view relative);

// Turns a GBK system path (with '\\' or '/' separators) into the UTF-8 Linux path to use.
// Existing components are matched exactly first, then case-insensitively (ASCII letters only);
// components that do not exist yet are kept as given, so the result also names files to create.
std::string ResolvePath(std::string_view systemPath);

// The folders that one run of lookups has read, for a caller that resolves several names in the
// same folders (a library tried under each of its names, in each of its folders): each folder is
// then read once for the run instead of once for every name missing there.
class FolderListings {
 public:
  // The entries (UTF-8 names as on disk) of a Linux folder, read at the first call.
  const std::vector<std::string>& Of(const std::string& linuxFolder);

 private:
  std::map<std::string, std::vector<std::string>> m_read;
};
// ResolvePath taking the folders it must search from listings.
std::string ResolvePath(std::string_view systemPath, FolderListings& listings);

// True when name is usable as a bare file name: not empty, no separator ('\\', '/' or ':'),
// not "." or "..", no control characters. Names from outside (a display, a user, a peer) that
// should name a file in a known folder go through this before they are joined to the folder.
bool IsBareName(std::string_view name);
// folder + '\\' + name when name is bare; empty when it is not.
std::string JoinBareName(std::string_view folder, std::string_view name);

// File operations on system paths.
std::FILE* OpenFile(std::string_view systemPath, const char* mode);
bool FileExists(std::string_view systemPath);
bool DirectoryExists(std::string_view systemPath);
bool MakeDirectories(std::string_view systemPath);
bool RemoveFile(std::string_view systemPath);
bool RenameFile(std::string_view from, std::string_view to);
bool CopyFileTo(std::string_view from, std::string_view to, bool failIfExists);
// Names (GBK) of the entries of a folder, sorted; files and folders, without "." and "..".
std::vector<std::string> ListDirectory(std::string_view systemPath);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(std::string_view systemPath, std::string& bytes);
// ReadWholeFile of a path ResolvePath gave, for a caller that has looked at that file already.
bool ReadResolvedFile(const std::string& linuxPath, std::string& bytes);
// Writes a whole file safely: to a temporary file in the same folder, every write and the close
// checked, then renamed over the old file. On failure the old file is left intact.
bool WriteFileAtomically(std::string_view systemPath, std::string_view bytes);

}  // namespace compat

// Win32 names used by the system's code.
BOOL CopyFile(LPCSTR existingFile, LPCSTR newFile, BOOL failIfExists);
BOOL DeleteFile(LPCSTR file);
BOOL MoveFile(LPCSTR existingFile, LPCSTR newFile);
BOOL CreateDirectory(LPCSTR path, void* securityAttributes);
DWORD GetFileAttributes(LPCSTR path);
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80
