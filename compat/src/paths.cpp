#include "compat/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "compat/gbk.h"

namespace compat {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Splits a GBK path at single-byte '\\' and '/', dropping empty components.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t pos = 0; pos < path.size();) {
    size_t n = gbk::CharLength(path.data() + pos, path.size() - pos);
    if (n == 1 && IsSeparator(path[pos])) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.append(path.data() + pos, n);
    }
    pos += n;
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// Calls visit with the name of each entry of a Linux folder ("." and ".." too); none when the
// folder cannot be read.
template <typename Visit>
void ForEachEntry(const std::string& linuxFolder, Visit visit) {
  DIR* dir = opendir(linuxFolder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) visit(std::string_view(entry->d_name));
  closedir(dir);
}

// Keeps candidate in found when it equals name ignoring ASCII case and is the smallest such name
// so far, so that the choice among several does not depend on directory order. UTF-8 bytes of
// non-ASCII characters are all >= 0x80, so ASCII folding leaves them alone.
void KeepMatch(std::string_view candidate, const std::string& name, std::string& found) {
  if (gbk::EqualsNoCase(candidate, name) && (found.empty() || candidate < found)) found = candidate;
}

// The entry of folder whose name equals name ignoring ASCII case; empty when none. With listings,
// the folder's entries come from there (read once for the run).
std::string FindCaseInsensitive(const std::string& folder, const std::string& name, FolderListings* listings) {
  std::string found;
  if (listings != nullptr) {
    for (const std::string& candidate : listings->Of(folder)) KeepMatch(candidate, name, found);
    return found;
  }
  ForEachEntry(folder, [&](std::string_view candidate) { KeepMatch(candidate, name, found); });
  return found;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// ResolvePath, reading the folders it searches from listings when given.
std::string ResolvePathWith(std::string_view systemPath, FolderListings* listings) {
  bool absolute = !systemPath.empty() && IsSeparator(systemPath.front());
  const std::vector<std::string> parts = SplitPath(systemPath);
  std::vector<std::string> names;
  names.reserve(parts.size());
  std::string asWritten = absolute ? "/" : "";
  for (const std::string& part : parts) {
    std::string name;
    if (!gbk::ToUtf8(part, name)) name = part;
    asWritten += name;
    asWritten += '/';
    names.push_back(std::move(name));
  }
  if (asWritten.size() > 1) asWritten.pop_back();
  // A path that exists as it is written needs no search (the usual case, and one call).
  if (!names.empty() && PathExists(asWritten)) return asWritten;

  // When the folder holding the last name exists as written (a file about to be made, a library
  // tried under each of its names), the names before it need no check one by one: every folder on
  // the way to a path that exists exists too, so each would be kept as written.
  size_t asWrittenFolders = 0;
  if (names.size() > 1 && PathExists(asWritten.substr(0, asWritten.rfind('/')))) asWrittenFolders = names.size() - 1;

  std::string resolved = absolute ? "/" : "";
  bool searching = true;  // false once a component is missing: the rest cannot be searched
  for (size_t i = 0; i < names.size(); ++i) {
    std::string& name = names[i];
    if (searching && i >= asWrittenFolders && name != "." && name != "..") {
      std::string exact = resolved + name;
      if (!PathExists(exact)) {
        std::string match = FindCaseInsensitive(resolved.empty() ? "." : resolved, name, listings);
        if (match.empty()) {
          searching = false;
        } else {
          name = match;
        }
      }
    }
    resolved += name;
    resolved += '/';
  }
  if (resolved.size() > 1) resolved.pop_back();
  return resolved;
}

}  // namespace

std::string KvRoot() {
  const char* env = std::getenv("KVROOT");
  if (env == nullptr) return std::string();
  std::string root;
  if (!gbk::FromUtf8(env, root)) root = env;
  while (root.size() > 1 && IsSeparator(root.back())) root.pop_back();
  return root;
}

std::string KvPath(std::string_view relative) {
  std::string path = KvRoot();
  while (!relative.empty() && IsSeparator(relative.front())) relative.remove_prefix(1);
  path += '\\';
  path.append(relative.data(), relative.size());
  return path;
}

const std::vector<std::string>& FolderListings::Of(const std::string& linuxFolder) {
  auto read = m_read.find(linuxFolder);
  if (read != m_read.end()) return read->second;
  std::vector<std::string>& names = m_read[linuxFolder];
  ForEachEntry(linuxFolder, [&](std::string_view entry) { names.emplace_back(entry); });
  return names;
}

std::string ResolvePath(std::string_view systemPath) { return ResolvePathWith(systemPath, nullptr); }

std::string ResolvePath(std::string_view systemPath, FolderListings& listings) {
  return ResolvePathWith(systemPath, &listings);
}

bool IsBareName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t pos = 0; pos < name.size();) {
    size_t n = gbk::CharLength(name.data() + pos, name.size() - pos);
    if (n == 1) {
      unsigned char c = static_cast<unsigned char>(name[pos]);
      if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
    }
    pos += n;
  }
  return true;
}

std::string JoinBareName(std::string_view folder, std::string_view name) {
  if (!IsBareName(name)) return std::string();
  std::string path(folder);
  path += '\\';
  path.append(name.data(), name.size());
  return path;
}

std::FILE* OpenFile(std::string_view systemPath, const char* mode) {
  return std::fopen(ResolvePath(systemPath).c_str(), mode);
}

bool FileExists(std::string_view systemPath) {
  struct stat st;
  return stat(ResolvePath(systemPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view systemPath) {
  struct stat st;
  return stat(ResolvePath(systemPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(std::string_view systemPath) {
  std::string path = ResolvePath(systemPath);
  if (path.empty()) return false;
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string prefix = path.substr(0, pos);
      if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(std::string_view systemPath) { return unlink(ResolvePath(systemPath).c_str()) == 0; }

bool RenameFile(std::string_view from, std::string_view to) {
  return std::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool CopyFileTo(std::string_view from, std::string_view to, bool failIfExists) {
  if (failIfExists && FileExists(to)) return false;
  std::string bytes;
  if (!ReadWholeFile(from, bytes)) return false;
  return WriteFileAtomically(to, bytes);
}

std::vector<std::string> ListDirectory(std::string_view systemPath) {
  std::vector<std::string> names;
  ForEachEntry(ResolvePath(systemPath), [&](std::string_view name) {
    if (name == "." || name == "..") return;
    std::string gbkName;
    if (gbk::FromUtf8(name, gbkName)) names.push_back(gbkName);  // names with no GBK form are not reachable
  });
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadWholeFile(std::string_view systemPath, std::string& bytes) {
  return ReadResolvedFile(ResolvePath(systemPath), bytes);
}

bool ReadResolvedFile(const std::string& linuxPath, std::string& bytes) {
  std::FILE* f = std::fopen(linuxPath.c_str(), "rb");
  if (f == nullptr) return false;
  std::string data;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  if (ok) bytes.swap(data);
  return ok;
}

bool WriteFileAtomically(std::string_view systemPath, std::string_view bytes) {
  std::string target = ResolvePath(systemPath);
  if (target.empty()) return false;
  std::string tempPath = target + ".tmp.XXXXXX";
  int fd = mkstemp(tempPath.data());
  if (fd < 0) return false;
  // Keep the permissions of the file being replaced (settings holding secrets stay 0600).
  struct stat old;
  fchmod(fd, stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  bool ok = true;
  size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else written += static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(tempPath.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) unlink(tempPath.c_str());
  return ok;
}

}  // namespace compat

BOOL CopyFile(LPCSTR existingFile, LPCSTR newFile, BOOL failIfExists) {
  if (existingFile == nullptr || newFile == nullptr) return FALSE;
  return compat::CopyFileTo(existingFile, newFile, failIfExists != FALSE) ? TRUE : FALSE;
}

BOOL DeleteFile(LPCSTR file) { return file != nullptr && compat::RemoveFile(file) ? TRUE : FALSE; }

BOOL MoveFile(LPCSTR existingFile, LPCSTR newFile) {
  if (existingFile == nullptr || newFile == nullptr) return FALSE;
  if (GetFileAttributes(newFile) != INVALID_FILE_ATTRIBUTES) return FALSE;  // never replaces, as on Windows
  return compat::RenameFile(existingFile, newFile) ? TRUE : FALSE;
}

BOOL CreateDirectory(LPCSTR path, void* /*securityAttributes*/) {
  if (path == nullptr) return FALSE;
  return mkdir(compat::ResolvePath(path).c_str(), 0755) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributes(LPCSTR path) {
  if (path == nullptr) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(compat::ResolvePath(path).c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
