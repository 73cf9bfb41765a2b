// Private-profile ini files. Every call looks at the file again, as other processes may change it
// between calls; a file found as it was at the last call is not read and parsed again.
#include "compat/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/secret_memory.h"

namespace {

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return std::string_view();
  size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

struct IniLine {
  std::string text;  // the line as stored, without its line end
  enum Kind { kOther, kSection, kEntry } kind = kOther;
  std::string name;   // section name or key
  std::string value;  // for entries
};

std::vector<IniLine> ParseIni(const std::string& bytes) {
  std::vector<IniLine> lines;
  // Room for every line at once: growing would move short texts into new memory, leaving copies.
  lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    IniLine line;
    line.text = bytes.substr(pos, end - pos);
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    std::string_view t = Trim(line.text);
    if (!t.empty() && t.front() == '[') {
      long close = gbk::Find(t, "]", 1);  // a trail byte 0x5D is not the closing bracket
      if (close >= 0) {
        line.kind = IniLine::kSection;
        line.name = std::string(Trim(t.substr(1, close - 1)));
      }
    } else if (!t.empty() && t.front() != ';') {
      size_t eq = t.find('=');  // '=' (0x3D) is never a GBK trail byte
      if (eq != std::string_view::npos) {
        line.kind = IniLine::kEntry;
        line.name = std::string(Trim(t.substr(0, eq)));
        std::string_view v = Trim(t.substr(eq + 1));
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
          v = v.substr(1, v.size() - 2);
        }
        line.value = std::string(v);
      }
    }
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

struct Ini {
  std::vector<IniLine> lines;
  bool crlf = true;  // the line ends a rewrite keeps
};

// A parsed file with what identifies its content on disk: the same file (a writer here replaces
// it, which gives it a new inode), size and times.
struct ParsedFile {
  struct stat identity {};
  std::shared_ptr<const Ini> ini;
};

bool SameContent(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// File times move in ticks of the kernel's coarse clock: a file changed within the last moment may
// change again with the same times, so it is kept only once that moment has passed.
bool ChangedLongAgo(const struct stat& identity) {
  using std::chrono::system_clock;
  const auto sinceEpoch = std::chrono::seconds(identity.st_ctim.tv_sec) + std::chrono::nanoseconds(identity.st_ctim.tv_nsec);
  const system_clock::time_point changed(std::chrono::duration_cast<system_clock::duration>(sinceEpoch));
  return system_clock::now() - changed > std::chrono::milliseconds(100);
}

// The file parsed, or null when it cannot be read.
std::shared_ptr<const Ini> LoadIni(LPCSTR file) {
  if (file == nullptr) return nullptr;
  static std::mutex mutex;
  static auto* parsed = new std::unordered_map<std::string, ParsedFile>;
  const std::string path = compat::ResolvePath(file);
  struct stat identity {};
  const bool known = !path.empty() && stat(path.c_str(), &identity) == 0;
  if (known) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = parsed->find(path);
    if (found != parsed->end() && SameContent(found->second.identity, identity)) return found->second.ini;
  }
  std::string bytes;
  if (!compat::ReadResolvedFile(path, bytes)) return nullptr;
  auto ini = std::make_shared<Ini>();
  size_t nl = bytes.find('\n');
  if (nl != std::string::npos) ini->crlf = nl > 0 && bytes[nl - 1] == '\r';
  ini->lines = ParseIni(bytes);
  // Kept only when the file is still as it was before the read.
  struct stat after {};
  if (known && stat(path.c_str(), &after) == 0 && SameContent(identity, after) && ChangedLongAgo(after)) {
    std::lock_guard<std::mutex> lock(mutex);
    constexpr size_t kFilesKept = 32;
    if (parsed->size() >= kFilesKept) parsed->clear();
    (*parsed)[path] = ParsedFile{after, ini};
  }
  return ini;
}

// Copies a list of NUL-terminated names ending with a second NUL, cut to size as Win32 does.
DWORD CopyNameList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  DWORD used = 0;
  for (const std::string& name : names) {
    if (used + name.size() + 2 > size) {
      size_t room = size - used - 2;
      size_t n = gbk::FitLength(name.data(), name.size(), room);
      name.copy(buffer + used, n);
      used += static_cast<DWORD>(n);
      buffer[used] = '\0';
      buffer[used + 1] = '\0';
      return size - 2;
    }
    name.copy(buffer + used, name.size());
    used += static_cast<DWORD>(name.size());
    buffer[used++] = '\0';
  }
  buffer[used] = '\0';
  return used;
}

// The value of key in section, or nullptr.
const std::string* FindValue(const std::vector<IniLine>& lines, std::string_view section, std::string_view key) {
  bool inSection = false;
  for (const IniLine& line : lines) {
    if (line.kind == IniLine::kSection) {
      inSection = line.name == section;
    } else if (inSection && line.kind == IniLine::kEntry && line.name == key) {
      return &line.value;
    }
  }
  return nullptr;
}

// Reads a whole file of at most 1 MiB straight into text, which is made large enough first.
bool ReadSecretFile(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= 1024 * 1024;
  if (ok) {
    text.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (ok && got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else got += static_cast<size_t>(n);
    }
  }
  close(fd);
  return ok;
}

}  // namespace

bool GetPrivateProfileSecret(LPCSTR section, LPCSTR key, std::string& value, LPCSTR file) {
  compat::WipeText(value);
  if (section == nullptr || key == nullptr || file == nullptr) return false;
  compat::SecretText bytes;
  if (!ReadSecretFile(compat::ResolvePath(file), bytes)) return false;
  std::vector<IniLine> lines = ParseIni(bytes);
  const std::string* found = FindValue(lines, Trim(section), Trim(key));
  if (found != nullptr) {
    value.reserve(found->size());
    value.assign(*found);
  }
  for (IniLine& line : lines) {
    compat::WipeText(line.text);
    compat::WipeText(line.name);
    compat::WipeText(line.value);
  }
  return found != nullptr;
}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file) {
  if (buffer == nullptr || size == 0) return 0;
  const std::shared_ptr<const Ini> ini = LoadIni(file);
  static const std::vector<IniLine> kNoLines;
  const std::vector<IniLine>& lines = ini ? ini->lines : kNoLines;
  if (section == nullptr || key == nullptr) {
    std::vector<std::string> names;
    bool inSection = false;
    for (const IniLine& line : lines) {
      if (line.kind == IniLine::kSection) {
        inSection = section != nullptr && line.name == section;
        if (section == nullptr) names.push_back(line.name);
      } else if (inSection && line.kind == IniLine::kEntry) {
        names.push_back(line.name);
      }
    }
    return CopyNameList(names, buffer, size);
  }
  const std::string* value = FindValue(lines, Trim(section), Trim(key));
  std::string_view text = value ? std::string_view(*value) : Trim(def ? def : "");
  return static_cast<DWORD>(gbk::CopyToField(buffer, size, text));
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT def, LPCSTR file) {
  const std::shared_ptr<const Ini> ini = section != nullptr && key != nullptr ? LoadIni(file) : nullptr;
  if (!ini) return static_cast<UINT>(def);
  const std::string* value = FindValue(ini->lines, Trim(section), Trim(key));
  if (value == nullptr) return static_cast<UINT>(def);
  // The leading decimal number; a text that does not start with one reads as 0, as on Windows.
  const char* p = value->c_str();
  bool negative = *p == '-';
  if (negative) ++p;
  long long n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p - '0');
    if (n > 0xFFFFFFFFLL) n = 0xFFFFFFFFLL;
    ++p;
  }
  return static_cast<UINT>(negative ? -n : n);
}

// True when the text's last character is a lead byte whose trail byte is missing. Such a name
// would be written, but its lead byte would swallow the ']' or '=' after it on reading.
static bool EndsInHalfCharacter(std::string_view text) {
  size_t at = 0, last = 0;
  while (at < text.size()) {
    last = gbk::CharLength(text.data() + at, text.size() - at);
    at += last;
  }
  return last == 1 && gbk::IsLeadByte(static_cast<unsigned char>(text.back()));
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (section == nullptr || file == nullptr) return FALSE;
  if (EndsInHalfCharacter(Trim(section)) || (key != nullptr && EndsInHalfCharacter(Trim(key)))) return FALSE;
  const std::shared_ptr<const Ini> ini = LoadIni(file);
  std::vector<IniLine> lines = ini ? ini->lines : std::vector<IniLine>();
  const bool crlf = ini ? ini->crlf : true;
  std::string_view wantedSection = Trim(section);

  // Locate the section's lines: [begin, end) where begin is the header.
  size_t begin = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != IniLine::kSection) continue;
    if (begin == lines.size() && lines[i].name == wantedSection) {
      begin = i;
    } else if (begin != lines.size()) {
      end = i;
      break;
    }
  }

  if (key == nullptr) {
    if (begin == lines.size()) return TRUE;
    lines.erase(lines.begin() + begin, lines.begin() + end);
  } else {
    std::string_view wantedKey = Trim(key);
    std::string entryText = std::string(wantedKey) + "=" + (value ? value : "");
    if (begin == lines.size()) {
      if (value == nullptr) return TRUE;
      IniLine header;
      header.kind = IniLine::kSection;
      header.name = std::string(wantedSection);
      header.text = "[" + header.name + "]";
      lines.push_back(header);
      IniLine entry;
      entry.kind = IniLine::kEntry;
      entry.text = entryText;
      lines.push_back(entry);
    } else {
      size_t found = end;
      for (size_t i = begin + 1; i < end; ++i) {
        if (lines[i].kind == IniLine::kEntry && lines[i].name == wantedKey) {
          found = i;
          break;
        }
      }
      if (found != end) {
        if (value == nullptr) {
          lines.erase(lines.begin() + found);
        } else if (lines[found].text == entryText) {
          return TRUE;  // the file says this already: not written again (each write is a sync to disk)
        } else {
          lines[found].text = entryText;
        }
      } else if (value != nullptr) {
        // Append after the section's last entry: trailing blank lines and comments belong to what follows.
        size_t at = end;
        while (at > begin + 1 && lines[at - 1].kind == IniLine::kOther) --at;
        IniLine entry;
        entry.kind = IniLine::kEntry;
        entry.text = entryText;
        lines.insert(lines.begin() + at, entry);
      } else {
        return TRUE;  // no such key to delete: nothing to write
      }
    }
  }

  std::string out;
  const char* eol = crlf ? "\r\n" : "\n";
  for (const IniLine& line : lines) {
    out += line.text;
    out += eol;
  }
  return compat::WriteFileAtomically(file, out) ? TRUE : FALSE;
}
