/*
 * Provides Windows-style path, text and current folder calls on top of POSIX calls and the gbk
 * helpers. Texts are GBK, where the second byte of a character can equal a backslash, so paths are
 * examined by whole characters. Paths bound for the system go through compat::ResolvePath first,
 * and the current folder comes back through gbk::FromUtf8. The folder calls report failure through
 * SetLastError, _access through errno.
 */
#include "compat/crt_functions.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/lasterror.h"

namespace {

bool IsSeparatorAt(const char* text, size_t at) { return text[at] == '\\' || text[at] == '/'; }

void Put(char* field, size_t size, const char* from, size_t length) {
  if (field != nullptr) gbk::CopyToField(field, size, std::string_view(from, length));
}

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  // Each output is emptied first, so a null path or an absent part leaves an empty string. For
  // C:\a.b\c.txt the parts become C:, \a.b\, c and .txt.
  if (drive) *drive = '\0';
  if (dir) *dir = '\0';
  if (fname) *fname = '\0';
  if (ext) *ext = '\0';
  if (path == nullptr) return;
  size_t length = std::strlen(path);
  size_t start = 0;
  // One byte below 0x80 before the colon is enough for a drive; it need not be a letter.
  if (length >= 2 && path[1] == ':' && static_cast<unsigned char>(path[0]) < 0x80) {
    Put(drive, _MAX_DRIVE, path, 2);
    start = 2;
  }
  // The folder ends after the last separator, the extension starts at the last dot after it; both
  // found character by character so that trail bytes never count.
  size_t nameStart = start;
  size_t lastDot = std::string::npos;
  for (size_t at = start; at < length;) {
    size_t step = gbk::CharLength(path + at, length - at);
    if (step == 1 && IsSeparatorAt(path, at)) {
      nameStart = at + 1;
      // Dots seen so far belonged to a folder name, so \a.b\c ends up with no extension.
      lastDot = std::string::npos;
    } else if (step == 1 && path[at] == '.') {
      lastDot = at;
    }
    at += step;
  }
  Put(dir, _MAX_DIR, path + start, nameStart - start);
  size_t nameEnd = lastDot == std::string::npos ? length : lastDot;
  Put(fname, _MAX_FNAME, path + nameStart, nameEnd - nameStart);
  if (lastDot != std::string::npos) Put(ext, _MAX_EXT, path + lastDot, length - lastDot);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (path == nullptr) return;
  std::string made;
  if (drive && *drive) {
    made += drive[0];
    made += ':';
  }
  if (dir && *dir) {
    made += dir;
    // The last character decides, and a trail byte 0x5C is not a separator.
    std::vector<std::string_view> characters = gbk::SplitCharacters(made);
    // back() is valid because dir is not empty here, so made holds at least one character.
    const std::string_view& last = characters.back();
    if (!(last.size() == 1 && (last[0] == '\\' || last[0] == '/'))) made += '\\';
  }
  if (fname) made += fname;
  if (ext && *ext) {
    if (*ext != '.') made += '.';
    made += ext;
  }
  gbk::CopyToField(path, _MAX_PATH, made);
}

int _access(const char* path, int mode) {
  // Only bits 2 (write) and 4 (read) are accepted; mode 0 asks just whether the path exists.
  if (path == nullptr || (mode & ~6) != 0) {
    errno = EINVAL;
    return -1;
  }
  int how = F_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  return ::access(compat::ResolvePath(path).c_str(), how) == 0 ? 0 : -1;
}

int _stricmp(const char* a, const char* b) { return gbk::CompareNoCase(a ? a : "", b ? b : ""); }

int _strnicmp(const char* a, const char* b, size_t count) {
  std::string_view left(a ? a : "");
  std::string_view right(b ? b : "");
  return gbk::CompareNoCase(left.substr(0, gbk::FitLength(left.data(), left.size(), count)),
                            right.substr(0, gbk::FitLength(right.data(), right.size(), count)));
}

char* _strupr(char* text) {
  if (text) gbk::MakeUpper(text, std::strlen(text));
  return text;
}

char* _strlwr(char* text) {
  if (text) gbk::MakeLower(text, std::strlen(text));
  return text;
}

DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer) {
  std::vector<char> utf8(4096);
  while (::getcwd(utf8.data(), utf8.size()) == nullptr) {
    // The buffer doubles from 4096 bytes while getcwd reports ERANGE; the last attempt is made
    // with 2 MiB.
    if (errno != ERANGE || utf8.size() > (1u << 20)) {
      SetLastError(compat::Win32ErrorFromErrno(errno));
      return 0;
    }
    utf8.resize(utf8.size() * 2);
  }
  std::string text;
  if (!gbk::FromUtf8(utf8.data(), text)) {
    SetLastError(ERROR_INVALID_NAME);  // a folder the system's texts cannot name
    return 0;
  }
  // The result has two meanings: the size needed with the terminator when the buffer is missing or
  // too small, else the length without it. A 10-byte folder returns 11 for a bufferLength of 10,
  // and 10 for 11.
  if (buffer == nullptr || bufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

BOOL SetCurrentDirectory(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::chdir(compat::ResolvePath(path).c_str()) != 0) {
    SetLastError(compat::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
