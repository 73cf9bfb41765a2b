/*
 * Emulates the Windows file search on top of opendir, readdir and stat. FindFirstFile reads the
 * whole folder at once, keeps the matching entries in a sorted list and returns the first;
 * FindNextFile hands out the rest, and FindClose frees the list. Live searches are registered in
 * g_finds under g_findLock, which is how a handle is recognised. CFileFind wraps one such search
 * and reads one entry ahead, so its getters have data only after its own FindNextFile has been
 * called.
 */
#include "compat/file_find.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "compat/crt_functions.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/lasterror.h"

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr long long kEpochDifference = 11644473600LL;

// A snapshot of the matches: files created or deleted after FindFirstFile do not change it. next
// is the index of the entry to hand out next.
struct FindState {
  std::vector<WIN32_FIND_DATA> entries;
  size_t next = 0;
};

// Guards the set and also the FindState objects reached through it, so two threads cannot advance
// or free a search at the same time.
std::mutex g_findLock;
std::set<FindState*>* g_finds = new std::set<FindState*>;  // never freed: searches may outlive statics

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameCharacter(const char* a, size_t aLength, const char* b, size_t bLength) {
  if (aLength != bLength) return false;
  // Case is ignored for ASCII letters only; a two-byte character must match byte for byte.
  if (aLength == 1) return Fold(*a) == Fold(*b);
  return std::memcmp(a, b, aLength) == 0;
}

// Index of the last single-byte '\' or '/', or npos.
size_t LastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t at = 0; at < path.size();) {
    size_t length = gbk::CharLength(path.data() + at, path.size() - at);
    if (length == 1 && (path[at] == '\\' || path[at] == '/')) last = at;
    at += length;
  }
  return last;
}

// "." first, ".." second, then the rest.
int DotRank(const char* name) { return std::strcmp(name, ".") == 0 ? 0 : std::strcmp(name, "..") == 0 ? 1 : 2; }

std::string CurrentFolder() {
  char buffer[4096] = {};
  DWORD length = GetCurrentDirectory(sizeof buffer, buffer);
  // GetCurrentDirectory returns 0 on failure and the needed size when the buffer is too small, so
  // only a length below the buffer size means that text was written.
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string(".");
}

bool Fill(const std::string& folderUtf8, const std::string& utf8Name, const std::string& gbkName,
          WIN32_FIND_DATA* data) {
  if (gbkName.size() >= sizeof data->cFileName) return false;  // a cut name would name another file
  struct stat st;
  // stat follows symbolic links, so a link is described by its target, and one whose target is
  // missing is left out of the results.
  if (::stat((folderUtf8 + "/" + utf8Name).c_str(), &st) != 0) return false;
  // The clearing also terminates cFileName: the name is copied without its NUL and is shorter than
  // the field.
  std::memset(data, 0, sizeof *data);
  bool directory = S_ISDIR(st.st_mode);
  DWORD attributes = directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (gbkName[0] == '.' && gbkName != "." && gbkName != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  // Read-only means that neither owner, group nor others have write permission; it does not tell
  // whether this process may write.
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attributes |= FILE_ATTRIBUTE_READONLY;
  data->dwFileAttributes = attributes;
  data->ftCreationTime = compat::FileTimeFromTime(st.st_ctime);
  data->ftLastAccessTime = compat::FileTimeFromTime(st.st_atime);
  data->ftLastWriteTime = compat::FileTimeFromTime(st.st_mtime);
  unsigned long long size = directory ? 0 : static_cast<unsigned long long>(st.st_size);
  // The 64-bit size is split into two 32-bit halves, which CFileFind::GetLength joins again.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  std::memcpy(data->cFileName, gbkName.data(), gbkName.size());
  return true;
}

}  // namespace

namespace compat {

bool MatchesFilePattern(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  // As on Windows, *.* also matches names without a dot.
  if (std::strcmp(pattern, "*.*") == 0) pattern = "*";
  // Greedy match with one remembered star: linear in practice, and never exponential.
  const char* p = pattern;
  const char* n = name;
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*n != '\0') {
    size_t nameLength = gbk::CharLength(n, std::strlen(n));
    if (*p == '*') {
      // The star first matches nothing; both places are remembered so that it can be widened after
      // a mismatch. A later star replaces an earlier one.
      starPattern = ++p;
      starName = n;
      continue;
    }
    size_t patternLength = *p ? gbk::CharLength(p, std::strlen(p)) : 0;
    if (*p == '?' || (*p != '\0' && SameCharacter(p, patternLength, n, nameLength))) {
      // A question mark takes one whole character, so a two-byte character needs just one.
      p += *p == '?' ? 1 : patternLength;
      n += nameLength;
      continue;
    }
    if (starPattern == nullptr) return false;
    // Let the last star take one more character and try again from there.
    starName += gbk::CharLength(starName, std::strlen(starName));
    // For *.txt and a.b.txt the first dot matches but t fails against b, so the star grows to a.b
    // and the rest then matches.
    p = starPattern;
    n = starName;
  }
  while (*p == '*') ++p;
  // The name is used up, so whatever is left of the pattern, a question mark included, means no
  // match.
  return *p == '\0';
}

FILETIME FileTimeFromTime(std::time_t seconds) {
  // FILETIME counts 100 ns steps from 1601, ten million a second. Second 0 of 1970 thus becomes
  // 116444736000000000, stored as a low and a high half.
  unsigned long long ticks = static_cast<unsigned long long>(seconds + kEpochDifference) * 10000000ULL;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

std::time_t TimeFromFileTime(const FILETIME& time) {
  unsigned long long ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // The division drops fractions of a second. Subtracting in time_t, after the conversion, lets
  // times before 1970 come out negative.
  return static_cast<std::time_t>(ticks / 10000000ULL) - static_cast<std::time_t>(kEpochDifference);
}

}  // namespace compat

HANDLE FindFirstFile(LPCSTR fileName, LPWIN32_FIND_DATA findData) {
  if (fileName == nullptr || findData == nullptr || *fileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path(fileName);
  size_t separator = LastSeparator(path);
  // The separator stays with the folder, so \*.txt searches the root and not an empty path.
  std::string folder = separator == std::string::npos ? std::string(".") : path.substr(0, separator + 1);
  std::string pattern = separator == std::string::npos ? path : path.substr(separator + 1);
  std::string folderUtf8 = compat::ResolvePath(folder);
  DIR* dir = ::opendir(folderUtf8.c_str());
  if (dir == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto state = std::make_unique<FindState>();
  while (dirent* entry = ::readdir(dir)) {
    std::string gbkName;
    if (!gbk::FromUtf8(entry->d_name, gbkName)) continue;  // no GBK form: the system cannot name it
    if (!compat::MatchesFilePattern(pattern.c_str(), gbkName.c_str())) continue;
    WIN32_FIND_DATA data;
    if (Fill(folderUtf8, entry->d_name, gbkName, &data)) state->entries.push_back(data);
  }
  ::closedir(dir);
  if (state->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir promises no order, so the list is sorted here. Names equal but for case are settled by
  // strcmp, which puts A before a.
  std::sort(state->entries.begin(), state->entries.end(), [](const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
    int rank = DotRank(a.cFileName) - DotRank(b.cFileName);
    if (rank != 0) return rank < 0;
    int folded = gbk::CompareNoCase(a.cFileName, b.cFileName);
    return folded != 0 ? folded < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
  });
  *findData = state->entries[0];
  // Entry 0 has just been delivered, so FindNextFile continues with 1.
  state->next = 1;
  // From here the registered handle owns the state, and FindClose must be called to free it.
  FindState* handle = state.release();
  std::lock_guard<std::mutex> hold(g_findLock);
  g_finds->insert(handle);
  return handle;
}

BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA findData) {
  std::lock_guard<std::mutex> hold(g_findLock);
  auto* state = static_cast<FindState*>(find);
  // The handle is looked up by address before it is dereferenced, so one that is not registered
  // yields an error instead of a read through it.
  if (g_finds->count(state) == 0 || findData == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (state->next >= state->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *findData = state->entries[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  std::lock_guard<std::mutex> hold(g_findLock);
  auto* state = static_cast<FindState*>(find);
  // Erasing doubles as the check: a handle that is not registered removes nothing and is not
  // deleted.
  if (g_finds->erase(state) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete state;
  return TRUE;
}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  if (m_search) ::FindClose(m_search);
  m_search = nullptr;
  // Clearing both flags makes the getters return empty values and FindNextFile return FALSE until
  // a new search is under way.
  m_haveNext = m_haveFound = false;
  m_root.clear();
}

BOOL CFileFind::FindFile(LPCSTR name, DWORD) {
  Close();
  std::string path = name && *name ? name : "*.*";
  size_t separator = LastSeparator(path);
  // The root is kept without its last separator, which GetFilePath puts back.
  m_root = separator == std::string::npos ? CurrentFolder() : path.substr(0, separator);
  if (separator == 0) m_root = path.substr(0, 1);  // the file system's root
  // The first match goes into m_next, not m_found, so the caller must call FindNextFile once
  // before reading it.
  HANDLE search = ::FindFirstFile(path.c_str(), &m_next);
  if (search == INVALID_HANDLE_VALUE) {
    m_root.clear();
    return FALSE;
  }
  m_search = search;
  m_haveNext = true;
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (!m_haveNext) return FALSE;
  // The entry read ahead becomes the current one, and the result tells whether another follows.
  // With three matches the calls return TRUE, TRUE and FALSE, yet each delivers an entry, so a
  // loop must handle the entry before it stops on FALSE.
  m_found = m_next;
  m_haveFound = true;
  m_haveNext = ::FindNextFile(m_search, &m_next) != FALSE;
  return m_haveNext ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const { return m_haveFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
  if (!m_haveFound) return CString();
  std::string path = m_root;
  // A root that already ends in a separator, as for the file system's root, gets no second one.
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  return CString((path + m_found.cFileName).c_str());
}

CString CFileFind::GetFileTitle() const {
  if (!m_haveFound) return CString();
  std::string name = m_found.cFileName;
  long dot = gbk::ReverseFindChar(name, '.');
  // Only the last extension goes, so a.tar.gz gives a.tar. A dot at position 0 does not count, so
  // .profile stays whole.
  return CString(dot > 0 ? name.substr(0, static_cast<size_t>(dot)).c_str() : name.c_str());
}

ULONGLONG CFileFind::GetLength() const {
  if (!m_haveFound) return 0;
  return (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
  if (!m_haveFound) return FALSE;
  time = CTime(compat::TimeFromFileTime(m_found.ftLastWriteTime));
  return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
  if (!m_haveFound || time == nullptr) return FALSE;
  *time = m_found.ftLastWriteTime;
  return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const {
  if (!m_haveFound) return FALSE;
  time = CTime(compat::TimeFromFileTime(m_found.ftCreationTime));
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& time) const {
  if (!m_haveFound) return FALSE;
  time = CTime(compat::TimeFromFileTime(m_found.ftLastAccessTime));
  return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
  // One shared bit is enough for a match, and a mask of 0 matches nothing.
  return m_haveFound && (m_found.dwFileAttributes & mask) != 0 ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const {
  return m_haveFound && IsDirectory() &&
                 (std::strcmp(m_found.cFileName, ".") == 0 || std::strcmp(m_found.cFileName, "..") == 0)
             ? TRUE
             : FALSE;
}
