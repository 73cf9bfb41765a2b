// Reading, checking and writing the roles and accounts files.
#include "Jonquel/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/password_hash.h"
#include "compat/paths.h"
#include "compat/own_files.h"
#include "compat/private_file.h"
#include "compat/whole_number.h"

namespace jonquel {
namespace {

// RolesFileText and AccountsFileText spell these same words out in their own literals. A change
// here has to be made there too, or CheckFormat refuses the files the program has just written.
constexpr char kFormatSection[] = "rbac";
constexpr char kRolesKind[] = "roles";
constexpr char kAccountsKind[] = "accounts";
constexpr char kVersion[] = "1";

// The result is a view into s, so it lives only as long as the bytes behind it. Counting '\r' as a
// blank lets files with CRLF line ends read like those with LF. A text of blanks alone gives an
// empty view.
std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return std::string_view();
  size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

// One section of a file: its kind, the line it starts on and its keys in order.
struct Section {
  std::string kind;
  int line = 0;
  // SplitSections enters each key here and in lines together, so the lines.at(key) of the parsers
  // finds every key they meet in entries.
  std::vector<std::pair<std::string, std::string>> entries;
  std::map<std::string, int> lines;  // key -> line, for messages
};

std::string At(int line, const std::string& why) { return "line " + std::to_string(line) + ": " + why; }

// The most a settings file may hold.
constexpr size_t kMostSettingsBytes = 4 * 1024 * 1024;

// Cuts the bytes into lines and files each key under the section opened last. Blank and comment
// lines count too, so the numbers in messages match what an editor shows. On failure, sections may
// hold what was read up to the bad line.
bool SplitSections(std::string_view bytes, std::vector<Section>& sections, std::string& error) {
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    // A last line without a newline ends at the end of the bytes; pos then passes the size and the
    // loop stops.
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = Trim(bytes.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    // Only whole lines are comments: a ';' or '#' after a value stays part of that value.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos) {
      error = At(lineNumber, "a NUL byte");
      return false;
    }
    if (line.front() == '[') {
      // Section kinds are ASCII words, so the closing bracket cannot be a GBK trail byte.
      if (line.back() != ']' || line.size() < 3) {
        error = At(lineNumber, "a section header without its closing bracket");
        return false;
      }
      Section section;
      // "[]" is refused above as too short, but "[ ]" gets this far with an empty kind, which
      // CheckFormat and the parsers then refuse as unknown.
      section.kind = std::string(Trim(line.substr(1, line.size() - 2)));
      section.line = lineNumber;
      sections.push_back(std::move(section));
      continue;
    }
    // The first '=' divides the line, so a value may hold more of them: "description=a=b" gives
    // the value "a=b".
    size_t eq = line.find('=');  // '=' is never a GBK trail byte
    if (eq == std::string_view::npos) {
      error = At(lineNumber, "a line that is neither a section nor key=value");
      return false;
    }
    if (sections.empty()) {
      error = At(lineNumber, "a value before the first section");
      return false;
    }
    std::string key(Trim(line.substr(0, eq)));
    Section& section = sections.back();
    // Refused because one of the two values would otherwise win silently. Sections of the same
    // kind may repeat; only keys within one section may not.
    if (section.lines.count(key) != 0) {
      error = At(lineNumber, "the key \"" + key + "\" twice in one section");
      return false;
    }
    section.lines[key] = lineNumber;
    section.entries.emplace_back(key, std::string(Trim(line.substr(eq + 1))));
  }
  return true;
}

// The section kinds and keys a file may hold; the format section must come first.
bool CheckFormat(const std::vector<Section>& sections, const char* kind, std::string& error) {
  if (sections.empty() || sections.front().kind != kFormatSection) {
    error = "not a settings file of the operators' accounts (no [rbac] section first)";
    return false;
  }
  const Section& format = sections.front();
  // A key left out keeps its text empty, which matches neither the kind nor the version below, so
  // both keys are required.
  std::string fileKind, version;
  for (const auto& [key, value] : format.entries) {
    if (key == "file") fileKind = value;
    else if (key == "version") version = value;
    else {
      error = At(format.lines.at(key), "unknown key \"" + key + "\"");
      return false;
    }
  }
  // Keeps a roles file from being read as an accounts file, or the other way round, when one is
  // copied over the other.
  if (fileKind != kind) {
    error = At(format.line, std::string("this is not the ") + kind + " file (file=" + fileKind + ")");
    return false;
  }
  if (version != kVersion) {
    error = At(format.line, "unknown version \"" + version + "\"");
    return false;
  }
  return true;
}

// Takes "areas." followed by exactly one right letter, seven bytes in all. right is the index into
// the four area masks and may be used only when the result is true; otherwise it can be negative.
bool IsAreaKey(const std::string& key, int& right) {
  if (key.size() != 7 || key.compare(0, 6, "areas.") != 0) return false;
  right = RightIndex(key[6]);
  return right >= 0;
}

// Writes one line for each right that has areas; a mask of 0 gets none. The letters written must
// be ones RightIndex knows, or IsAreaKey refuses the line when the file is read again.
void AppendAreas(std::string& text, const std::uint32_t areas[4]) {
  for (int r = 0; r < 4; ++r) {
    if (areas[r] == 0) continue;
    text += "areas.";
    text += kRightLetters[r];
    text += "=" + AreaListText(areas[r]) + "\n";
  }
}

bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::string why;
  if (!compat::ReplaceOwnFile(compat::ResolvePath(path), bytes, &why)) {
    error = compat::ResolvePath(path) + ": cannot be written: " + DiskText(why);
    return false;
  }
  return true;
}

}  // namespace

// A linear search with exact, byte for byte comparison. The pointer, like those of the other
// finders, leads into the vector of these settings: it ends with them and may dangle once entries
// are added or removed. Callers that hold a shared_ptr to the settings keep it while they use the
// result.
const Privilege* Settings::FindPrivilege(std::string_view code) const {
  for (const Privilege& p : privileges)
    if (p.code == code) return &p;
  return nullptr;
}
const Area* Settings::FindArea(int number) const {
  for (const Area& a : areas)
    if (a.number == number) return &a;
  return nullptr;
}
const Role* Settings::FindRole(std::string_view name) const {
  for (const Role& r : roles)
    if (r.name == name) return &r;
  return nullptr;
}
const Account* Settings::FindAccount(std::string_view name) const {
  for (const Account& a : accounts)
    if (a.name == name) return &a;
  return nullptr;
}
Role* Settings::FindRole(std::string_view name) {
  // The cast to const selects the const overload; without it this function would call itself
  // without end. Casting const away again is allowed because the object was reached as non-const.
  return const_cast<Role*>(static_cast<const Settings*>(this)->FindRole(name));
}
Account* Settings::FindAccount(std::string_view name) {
  return const_cast<Account*>(static_cast<const Settings*>(this)->FindAccount(name));
}

// The account's own areas add to those of its role and cannot take any away. With areas 1 and 3
// from the role (mask 5) and area 2 from the account (mask 2) the result is 7, areas 1 to 3. An
// unknown right letter gives no areas.
std::uint32_t AreasOf(const Role& role, const Account& account, char right) {
  const int index = RightIndex(right);
  return index < 0 ? 0 : role.areas[index] | account.areas[index];
}

// The limit counts bytes, so a two-byte GBK character uses up two. Spaces at the ends are refused
// because Trim would drop them when the file is read, and the name would no longer match.
bool IsValidName(std::string_view name, size_t maxBytes) {
  if (name.empty() || name.size() > maxBytes) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // A lead byte and its trail are judged as a pair and skipped together. The trail may have the
    // value of an ASCII character such as '[' (0x5B), which the test for single bytes below would
    // wrongly refuse. A lead byte with nothing after it is refused.
    if (gbk::IsLeadByte(c)) {
      if (i + 1 >= name.size()) return false;
      unsigned char trail = static_cast<unsigned char>(name[i + 1]);
      if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
      ++i;
      continue;
    }
    if (c < 0x20 || c >= 0x7F) return false;
    // These characters have a meaning in the files: section brackets, the '=' after a key, the
    // comma of lists and the starts of comments.
    if (std::string_view("[]=,;#").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

// Area n is bit n - 1, so "1,3" gives 1 | 4 = 5. An empty text is valid and means no areas, and a
// number given twice changes nothing. On failure the mask may hold the numbers read before the bad
// one.
bool ParseAreaList(std::string_view text, std::uint32_t& mask) {
  mask = 0;
  text = Trim(text);
  if (text.empty()) return true;
  size_t start = 0;
  // With <= a comma at the end yields one more, empty item for the number check, where < would
  // pass over it.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    long long n = 0;
    if (!compat::ParseWholeNumber(Trim(text.substr(start, end - start)), n, 1, kAreaCount)) return false;
    // The 1 is unsigned because area 32 needs the top bit, a shift by 31.
    mask |= 1u << (n - 1);
    start = end + 1;
  }
  return true;
}

// The reverse of ParseAreaList: 5 gives "1,3", in rising order whatever order was read, and 0
// gives an empty text.
std::string AreaListText(std::uint32_t mask) {
  std::string text;
  for (int n = 1; n <= kAreaCount; ++n) {
    if ((mask & (1u << (n - 1))) == 0) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(n);
  }
  return text;
}

// Returns the first problem found, or an empty text when there is none. Both parsers run it before
// they hand over their result, and SaveSettings before it writes. Areas are gathered before roles
// and accounts are looked at, as their masks are tested against them.
std::string Settings::Check() const {
  std::set<std::string> seen;
  for (const Privilege& p : privileges) {
    if (!IsValidName(p.code, kMaxCodeName)) return "bad privilege code \"" + p.code + "\"";
    if (p.description.size() > kMaxDescription) return "privilege \"" + p.code + "\": description too long";
    if (!seen.insert(p.code).second) return "privilege \"" + p.code + "\" twice";
  }
  std::set<int> numbers;
  for (const Area& a : areas) {
    if (a.number < 1 || a.number > kAreaCount) return "area number " + std::to_string(a.number) + " outside 1-32";
    if (!a.name.empty() && !IsValidName(a.name, kMaxDescription)) return "bad area name \"" + a.name + "\"";
    if (!numbers.insert(a.number).second) return "area " + std::to_string(a.number) + " twice";
  }
  std::uint32_t known = 0;
  // The range check above keeps each n within 1 to 32, so the shift stays within 0 to 31. With
  // areas 1 and 3 defined known is 5, and a role that names area 2 is refused, since 2 & ~5 is not
  // 0.
  for (int n : numbers) known |= 1u << (n - 1);
  // Emptied between the kinds, so a privilege, a role and a user may share a name; only two of one
  // kind may not.
  seen.clear();
  for (const Role& r : roles) {
    if (!IsValidName(r.name, kMaxRoleName)) return "bad role name \"" + r.name + "\"";
    if (!seen.insert(r.name).second) return "role \"" + r.name + "\" twice";
    if (r.level < 0 || r.level > kMaxRoleLevel) return "role \"" + r.name + "\": level outside 0-255";
    for (const std::string& p : r.privileges)
      if (FindPrivilege(p) == nullptr) return "role \"" + r.name + "\": unknown privilege \"" + p + "\"";
    for (std::uint32_t mask : r.areas)
      if ((mask & ~known) != 0) return "role \"" + r.name + "\": an area that is not defined";
  }
  seen.clear();
  for (const Account& a : accounts) {
    if (!IsValidName(a.name, kMaxUserName)) return "bad user name \"" + a.name + "\"";
    if (!seen.insert(a.name).second) return "user \"" + a.name + "\" twice";
    if (FindRole(a.role) == nullptr) return "user \"" + a.name + "\": unknown role \"" + a.role + "\"";
    for (std::uint32_t mask : a.areas)
      if ((mask & ~known) != 0) return "user \"" + a.name + "\": an area that is not defined";
    // An account has one of two forms: a hash that stands alone, with rounds 0 and no salt, as
    // SetPassword leaves it, or the older one with rounds, salt and hash. A mixture of both is
    // refused.
    bool memoryHard = a.rounds == 0 && a.salt.empty() && compat::IsPasswordHash(a.hash);
    if (!memoryHard && !HasOlderHash(a)) return "user \"" + a.name + "\": no valid password hash";
  }
  return std::string();
}

// Everything is read into a separate object that replaces settings only after Check, so a failure
// leaves settings as they were.
bool ParseRolesFile(std::string_view bytes, Settings& settings, std::string& error) {
  std::vector<Section> sections;
  if (!SplitSections(bytes, sections, error) || !CheckFormat(sections, kRolesKind, error)) return false;
  Settings parsed;
  // Section 0 is the [rbac] header, which CheckFormat has already dealt with.
  for (size_t i = 1; i < sections.size(); ++i) {
    const Section& s = sections[i];
    if (s.kind == "privilege") {
      // A section without a code leaves it empty, and Check refuses that as a bad code; names of
      // roles and users are required in the same way.
      Privilege p;
      for (const auto& [key, value] : s.entries) {
        if (key == "code") p.code = value;
        else if (key == "description") p.description = value;
        else return error = At(s.lines.at(key), "unknown key \"" + key + "\""), false;
      }
      parsed.privileges.push_back(p);
    } else if (s.kind == "area") {
      Area a;
      for (const auto& [key, value] : s.entries) {
        long long n = 0;
        if (key == "number") {
          if (!compat::ParseWholeNumber(value, n, 1, kAreaCount))
            return error = At(s.lines.at(key), "area number outside 1-32"), false;
          a.number = static_cast<int>(n);
        } else if (key == "name") {
          a.name = value;
        } else {
          // The message is assigned first; the comma operator then makes false the value returned.
          return error = At(s.lines.at(key), "unknown key \"" + key + "\""), false;
        }
      }
      parsed.areas.push_back(a);
    } else if (s.kind == "role") {
      Role r;
      for (const auto& [key, value] : s.entries) {
        int right = -1;
        long long n = 0;
        if (key == "name") {
          r.name = value;
        } else if (key == "level") {
          if (!compat::ParseWholeNumber(value, n, 0, kMaxRoleLevel))
            return error = At(s.lines.at(key), "level outside 0-255"), false;
          r.level = static_cast<int>(n);
        } else if (key == "privileges") {
          std::string_view list = value;
          size_t start = 0;
          // "privileges=" with nothing after it means a role without privileges, and RolesFileText
          // writes it so. A comma at the end does give an empty item, which is refused. The comma
          // is below 0x40 and so never a GBK trail byte.
          while (!list.empty() && start <= list.size()) {
            size_t end = list.find(',', start);
            if (end == std::string_view::npos) end = list.size();
            std::string_view code = Trim(list.substr(start, end - start));
            if (code.empty()) return error = At(s.lines.at(key), "an empty privilege in the list"), false;
            r.privileges.emplace_back(code);
            start = end + 1;
          }
        } else if (IsAreaKey(key, right)) {
          if (!ParseAreaList(value, r.areas[right])) return error = At(s.lines.at(key), "bad area list"), false;
        } else {
          return error = At(s.lines.at(key), "unknown key \"" + key + "\""), false;
        }
      }
      parsed.roles.push_back(r);
    } else {
      error = At(s.line, "unknown section [" + s.kind + "]");
      return false;
    }
  }
  // The accounts already in settings are kept and checked against the new roles, so a roles file
  // that lacks a role still in use is refused. LoadSettings comes here with no accounts yet.
  parsed.accounts = settings.accounts;
  std::string why = parsed.Check();
  if (!why.empty()) {
    error = why;
    return false;
  }
  settings = std::move(parsed);
  return true;
}

// Needs the roles and areas in settings already, because Check looks up each user's role there.
// The accounts are replaced as a whole, not merged, and settings stay unchanged on failure.
bool ParseAccountsFile(std::string_view bytes, Settings& settings, std::string& error) {
  std::vector<Section> sections;
  if (!SplitSections(bytes, sections, error) || !CheckFormat(sections, kAccountsKind, error)) return false;
  Settings parsed = settings;
  parsed.accounts.clear();
  for (size_t i = 1; i < sections.size(); ++i) {
    const Section& s = sections[i];
    if (s.kind != "user") {
      error = At(s.line, "unknown section [" + s.kind + "]");
      return false;
    }
    Account a;
    for (const auto& [key, value] : s.entries) {
      int right = -1;
      long long n = 0;
      // A hash that IsPasswordHash accepts is kept exactly as written; any other is put in lower
      // case, so the hex digits of the older form are held in one case.
      if (key == "name") a.name = value;
      else if (key == "role") a.role = value;
      else if (key == "salt") a.salt = value;
      else if (key == "hash") a.hash = compat::IsPasswordHash(value) ? value : gbk::ToLower(value);
      else if (key == "rounds") {
        // Rounds start at 1 because 0 marks an account whose hash stands alone; such an account
        // leaves the key out.
        if (!compat::ParseWholeNumber(value, n, 1, compat::kMaxPasswordHashRounds)) {
          return error = At(s.lines.at(key), "rounds outside 1-1000000"), false;
        }
        a.rounds = static_cast<int>(n);
      } else if (IsAreaKey(key, right)) {
        if (!ParseAreaList(value, a.areas[right])) return error = At(s.lines.at(key), "bad area list"), false;
      } else {
        return error = At(s.lines.at(key), "unknown key \"" + key + "\""), false;
      }
    }
    parsed.accounts.push_back(a);
  }
  std::string why = parsed.Check();
  if (!why.empty()) {
    error = why;
    return false;
  }
  settings = std::move(parsed);
  return true;
}

// Produces what ParseRolesFile reads, in the order of the vectors. Texts go in without any
// escaping, so the settings are to pass Check first, as SaveSettings sees to.
std::string RolesFileText(const Settings& settings) {
  std::string text =
      "; Roles of the operators: privileges, level and areas of jurisdiction per right letter\n"
      "; (S set values, C control, M maintenance, D display). Managed with kvuser.\n"
      "[rbac]\nfile=roles\nversion=1\n";
  for (const Privilege& p : settings.privileges) {
    text += "\n[privilege]\ncode=" + p.code + "\n";
    if (!p.description.empty()) text += "description=" + p.description + "\n";
  }
  for (const Area& a : settings.areas) {
    text += "\n[area]\nnumber=" + std::to_string(a.number) + "\n";
    if (!a.name.empty()) text += "name=" + a.name + "\n";
  }
  for (const Role& r : settings.roles) {
    text += "\n[role]\nname=" + r.name + "\nlevel=" + std::to_string(r.level) + "\n";
    std::string list;
    for (const std::string& p : r.privileges) list += (list.empty() ? "" : ",") + p;
    text += "privileges=" + list + "\n";
    AppendAreas(text, r.areas);
  }
  return text;
}

std::string AccountsFileText(const Settings& settings) {
  std::string text =
      "; Operator accounts: password hashes only. Managed with kvuser.\n"
      "[rbac]\nfile=accounts\nversion=1\n";
  for (const Account& a : settings.accounts) {
    text += "\n[user]\nname=" + a.name + "\nrole=" + a.role + "\n";
    // Rounds and salt are written for the older form only. Beside a hash that stands alone they
    // would make Check refuse the account at the next reading.
    if (HasOlderHash(a)) text += "rounds=" + std::to_string(a.rounds) + "\nsalt=" + a.salt + "\n";
    text += "hash=" + a.hash + "\n";
    AppendAreas(text, a.areas);
  }
  return text;
}

// missing, where given, tells a file that is not there from one that is there but cannot be used;
// the result is false for both.
bool ReadSettingsFile(const std::string& path, std::string& bytes, std::string& error, bool* missing) {
  const std::string osPath = compat::ResolvePath(path);
  std::string why;
  if (missing != nullptr) *missing = false;
  if (!compat::ReadOwnFile(osPath, &bytes, kMostSettingsBytes, &why)) {
    // errno still belongs to the failed read here. A call put before these two lines could change
    // it and turn a missing file into another failure.
    if (missing != nullptr) *missing = errno == ENOENT;
    error = errno == ENOENT ? osPath + ": missing" : osPath + ": not used: " + DiskText(why);
    return false;
  }
  // The files describe who may act; nobody but their owner reads them either.
  compat::NarrowToOwner(path);
  return true;
}

std::string RolesFilePath() { return compat::KvPath("cfg\\rbac\\roles.ini"); }
std::string AccountsFilePath() { return compat::KvPath("cfg\\rbac\\accounts.ini"); }

// Roles are read first because the accounts are checked against them. settings change only when
// both files are good. A caller that means to save what it read should hold a SettingsLock from
// before the load until after the save, as RenewHash does.
bool LoadSettings(Settings& settings, std::string& error) {
  if (compat::KvRoot().empty()) {
    error = "KVROOT is not set";
    return false;
  }
  Settings loaded;
  std::string bytes, why;
  std::string roles = RolesFilePath(), accounts = AccountsFilePath();
  if (!ReadSettingsFile(roles, bytes, error)) return false;
  // The parsers report only the line and the reason, so the path is put in front here;
  // ReadSettingsFile has already named it in its own errors.
  if (!ParseRolesFile(bytes, loaded, why)) {
    error = compat::ResolvePath(roles) + ": " + why;
    return false;
  }
  if (!ReadSettingsFile(accounts, bytes, error)) return false;
  if (!ParseAccountsFile(bytes, loaded, why)) {
    error = compat::ResolvePath(accounts) + ": " + why;
    return false;
  }
  settings = std::move(loaded);
  return true;
}

bool SaveSettings(const Settings& settings, std::string& error) {
  if (compat::KvRoot().empty()) {
    error = "KVROOT is not set";
    return false;
  }
  // Checked before either file is touched, so settings that are refused leave both files on disk
  // alone.
  std::string why = settings.Check();
  if (!why.empty()) {
    error = why;
    return false;
  }
  compat::MakeDirectories(compat::KvPath("cfg\\rbac"));
  // When the roles cannot be written, && stops here and the accounts file is not touched.
  return WritePrivateFile(RolesFilePath(), RolesFileText(settings), error) &&
         WritePrivateFile(AccountsFilePath(), AccountsFileText(settings), error);
}

SettingsLock::SettingsLock(int waitMs) {
  // Without KVROOT there is no place for the lock file; lock_ stays null, and Why reads that as
  // this very case.
  if (compat::KvRoot().empty()) return;
  // The directory has to exist before the lock file can be made in it, also on a first run when no
  // settings were ever saved.
  compat::MakeDirectories(compat::KvPath("cfg\\rbac"));
  lock_ = std::make_unique<compat::HeldLockFile>(compat::ResolvePath(compat::KvPath("cfg\\rbac\\settings.lock")), waitMs,
                                                 compat::LockFileCheck::kOwnFile);
}

std::string SettingsLock::Why() const {
  if (lock_ == nullptr) return "KVROOT is not set";
  return DiskText(lock_->Why());
}

std::string DiskText(const std::string& utf8) {
  std::string text;
  // Turns UTF-8 text into GBK for messages; text that cannot be converted is passed on as it is,
  // so the reason is not lost.
  return gbk::FromUtf8(utf8, text) ? text : utf8;
}

// The hash is made before the account is touched, so an empty password or a failed hash leaves the
// account as it was. Rounds and salt are cleared together with the change, since Check accepts the
// new hash only without them.
bool SetPassword(Account& account, std::string_view password) {
  std::string hash;
  if (password.empty() || !compat::MakePasswordHash(password, hash)) return false;
  account.rounds = 0;
  account.salt.clear();
  account.hash = hash;
  return true;
}

// All three fields must fit. An account with rounds but a bad salt or hash is not of this form,
// and PasswordMatches refuses it too, because its rounds are not 0.
bool HasOlderHash(const Account& account) {
  return account.rounds >= 1 && account.rounds <= compat::kMaxPasswordHashRounds &&
         compat::IsHexText(account.salt, 16) && compat::IsHexText(account.hash, 32);
}

// The older form is due for renewal whatever its rounds; a hash that stands alone only when it
// falls below the policy. CheckCredentials also asks this after a wrong password, to decide
// whether to spend the cost of a policy check on top.
bool NeedsNewHash(const Account& account) {
  return HasOlderHash(account) || compat::IsBelowPasswordPolicy(account.hash);
}

// The form of the account picks the check, and no account fits both: the older form needs rounds
// of at least 1, the other exactly 0. An empty password fails before any hashing is done.
bool PasswordMatches(const Account& account, std::string_view password) {
  if (password.empty()) return false;
  if (HasOlderHash(account)) {
    return compat::SameHash(compat::HashPassword(account.salt, password, account.rounds), account.hash);
  }
  return account.rounds == 0 && account.salt.empty() && compat::VerifyPasswordHash(account.hash, password);
}

}  // namespace jonquel
