// kvuser: makes and shows the operators' accounts, roles, privileges and areas of KVROOT, and
// shows who is logged in at the workstation. A password is read from standard input only (never
// from the command line, where other users could see it); nothing printed holds a hash. Each change
// is made under the files' lock (SettingsLock) on the files as they are then, after the password
// was asked for and hashed, so a change another administrator made meanwhile is kept.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Jonquel/Failures.h"
#include "Jonquel/Login.h"
#include "Jonquel/Settings.h"
#include "Jonquel/Workstation.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/secret_memory.h"
#include "compat/whole_number.h"

using namespace jonquel;

namespace {

// Counted in GBK bytes, after the conversion from UTF-8.
constexpr size_t kMaxPassword = 128;

const char kUsage[] =
    "usage: kvuser <command>\n"
    "  list                                  privileges, areas, roles and users (no hashes)\n"
    "  who                                   who is logged in at the workstation\n"
    "  privilege add <code> [description]    privilege remove <code>\n"
    "  area add <1-32> [name]                area remove <1-32>\n"
    "  role add <name> [level]               role remove <name>\n"
    "  role level <name> <0-255>             role privileges <name> <code,...>\n"
    "  role areas <name> <S|C|M|D> <n,...>   (an empty list clears)\n"
    "  user add <name> <role>                the password is read from standard input\n"
    "  user password <name>                  the password is read from standard input\n"
    "  user role <name> <role>               user areas <name> <S|C|M|D> <n,...> (added to the role's)\n"
    "  user remove <name>\n"
    "  user unlock <name>                    lifts a lock-out after failed log-ins and forgets them\n";

// Marks a mistake in the command itself: main adds the usage text and returns 2, where other
// failures return 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The message repeats the text as it was given, since the conversion has no result to show.
std::string Gbk(const std::string& utf8) {
  std::string out;
  if (!gbk::FromUtf8(utf8, out)) throw UsageError("not valid UTF-8 text: " + utf8);
  return out;
}
// For output only: the conversion may lose characters, so its result is no key for looking up a
// name.
std::string Utf8(const std::string& gbkText) { return gbk::ToUtf8Lossy(gbkText); }

// Both bounds are allowed values. They are longs, so a number between them fits the narrowing
// cast.
long ParseNumber(const std::string& text, long low, long high, const char* what) {
  long long n = 0;
  if (compat::ParseWholeNumber(text, n, low, high)) return static_cast<long>(n);
  throw UsageError(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                   std::to_string(high));
}

// The size is tested first, so an empty argument is refused before its first character is looked
// at.
char RightLetter(const std::string& text) {
  if (text.size() != 1 || !IsRightLetter(text[0])) throw UsageError("the right letter is one of S, C, M, D");
  return text[0];
}

// Area n is bit n - 1 of the mask, so "1,3" gives 5. An empty list gives 0, which is how a right
// is cleared.
std::uint32_t AreaList(const std::string& text) {
  std::uint32_t mask = 0;
  if (!ParseAreaList(text, mask)) throw UsageError("an area list is numbers from 1 to 32 separated by commas");
  return mask;
}

// Refuses an empty name too, so callers with an optional text test for empty before they call.
void RequireName(const std::string& name, size_t limit, const char* what) {
  if (!IsValidName(name, limit)) {
    throw UsageError(std::string("a ") + what + " is 1 to " + std::to_string(limit) +
                     " bytes (GBK) without control characters, blanks at either end or any of []=,;#");
  }
}

// Reads the files as they are; a missing file is an empty one, a damaged one stops the tool.
Settings LoadForEdit() {
  // Checked before any path is made, since the settings files are found under that root.
  if (compat::KvRoot().empty()) throw std::runtime_error("KVROOT is not set");
  Settings settings;
  // Both files are parsed into the same Settings, roles first and accounts second.
  for (const bool roles : {true, false}) {
    const std::string path = roles ? RolesFilePath() : AccountsFilePath();
    std::string bytes, error;
    bool missing = false;
    if (!ReadSettingsFile(path, bytes, error, &missing)) {
      // Lets the first command on a new root start from empty settings instead of failing.
      if (missing) continue;
      throw std::runtime_error(Utf8(error));
    }
    if (!(roles ? ParseRolesFile(bytes, settings, error) : ParseAccountsFile(bytes, settings, error))) {
      throw std::runtime_error(Utf8(compat::ResolvePath(path) + ": " + error));
    }
  }
  return settings;
}

void Save(const Settings& settings) {
  std::string error;
  if (!SaveSettings(settings, error)) throw std::runtime_error(Utf8(error));
}

// One line from standard input, without echo on a terminal, as GBK into password.
void ReadPassword(std::string& password) {
  compat::SecretText line;
  if (!compat::ReadSecretLineFromStandardInput(line)) throw UsageError("no password on standard input");
  // GBK text is no longer than its UTF-8 form, so this is room enough. A string that had to grow
  // during the conversion would leave a piece of the password behind in freed memory.
  password.reserve(line.size());
  if (!gbk::FromUtf8(line, password)) {
    // A failed conversion may have written part of the password already.
    compat::WipeText(password);
    throw UsageError("the password is not valid UTF-8 text");
  }
  if (password.empty() || password.size() > kMaxPassword) {
    compat::WipeText(password);
    throw UsageError("a password is 1 to 128 bytes");
  }
}

// Keeps the order of the items that stay. Pointers into the vector, such as those from FindRole or
// FindAccount, must not be used after it.
template <typename T, typename Predicate>
void RemoveWhere(std::vector<T>& items, Predicate predicate) {
  items.erase(std::remove_if(items.begin(), items.end(), predicate), items.end());
}

// The counts include the command and its verb: "role level <name> 5" has 4 arguments.
void Expect(const std::vector<std::string>& args, size_t low, size_t high) {
  if (args.size() < low || args.size() > high) throw UsageError("wrong number of arguments");
}

void List(const Settings& s) {
  std::cout << "privileges\n";
  for (const Privilege& p : s.privileges) std::cout << "  " << Utf8(p.code) << "\t" << Utf8(p.description) << "\n";
  std::cout << "areas\n";
  for (const Area& a : s.areas) std::cout << "  " << a.number << "\t" << Utf8(a.name) << "\n";
  // Writes one " letter=list" for each of the four rights, in the order of kRightLetters, and
  // skips a right without areas. The same lambda serves roles and users.
  auto areas = [](const std::uint32_t masks[4]) {
    std::string text;
    for (int r = 0; r < 4; ++r) {
      if (masks[r] == 0) continue;
      text += std::string(" ") + kRightLetters[r] + "=" + AreaListText(masks[r]);
    }
    return text;
  };
  std::cout << "roles\n";
  for (const Role& r : s.roles) {
    std::string privileges;
    for (const std::string& p : r.privileges) privileges += (privileges.empty() ? "" : ",") + p;
    std::cout << "  " << Utf8(r.name) << "\tlevel=" << r.level << " privileges=" << Utf8(privileges)
              << areas(r.areas) << "\n";
  }
  std::cout << "users\n";
  for (const Account& a : s.accounts) std::cout << "  " << Utf8(a.name) << "\trole=" << Utf8(a.role) << areas(a.areas) << "\n";
}

// Passes false for attach, so that merely looking does not create the record. When no program has
// made one yet, the defaults are printed and the command succeeds.
int Who() {
  if (compat::KvRoot().empty()) throw std::runtime_error("KVROOT is not set");
  WorkstationLogin login;
  if (!ReadWorkstation(login, false)) throw std::runtime_error("the workstation's log-in cannot be read");
  std::cout << "user\t" << Utf8(login.user) << "\nrole\t" << Utf8(login.role) << "\nlocked\t"
            << (login.locked ? "yes" : "no") << "\nchanges\t" << login.changeCount << "\n";
  return 0;
}

// Whether a command sets a password, which is asked for before the files are locked.
bool SetsPassword(const std::vector<std::string>& args) {
  // Run asks this twice: to decide whether to read a password, and whether Apply gets the hash.
  // The size test must come first, as args may hold one word.
  return args.size() >= 2 && args[0] == "user" && (args[1] == "add" || args[1] == "password");
}

// The three belong together: a hash can be checked only with the salt and rounds it was made with.
// Name, role and areas stay as they are.
void TakeHash(Account& account, const Account& hashed) {
  account.rounds = hashed.rounds;
  account.salt = hashed.salt;
  account.hash = hashed.hash;
}

// Makes the change of a command (privilege, area, role or user; args in GBK) in s, throwing when it
// cannot be made. A command that sets a password takes the hash from hashed; with none, s gets the
// change without it (a trial before the password is asked for).
void Apply(Settings& s, const std::vector<std::string>& args, const Account* hashed) {
  // The caller must pass at least three arguments, which Run checks. Each branch below makes its
  // checks before it alters s.
  const std::string& what = args[0];
  const std::string& verb = args[1];
  const std::string& name = args[2];
  if (what == "privilege") {
    RequireName(name, kMaxCodeName, "privilege code");
    if (verb == "add") {
      Expect(args, 3, 4);
      std::string description = args.size() > 3 ? args[3] : "";
      if (!description.empty()) RequireName(description, kMaxDescription, "description");
      if (s.FindPrivilege(name)) throw UsageError("the privilege exists already");
      s.privileges.push_back({name, description});
    } else if (verb == "remove") {
      Expect(args, 3, 3);
      if (!s.FindPrivilege(name)) throw UsageError("no such privilege");
      // Refused while a role still lists the code, so that no role is left naming a privilege that
      // is gone.
      for (const Role& r : s.roles)
        for (const std::string& p : r.privileges)
          if (p == name) throw UsageError("role " + Utf8(r.name) + " holds the privilege");
      RemoveWhere(s.privileges, [&](const Privilege& p) { return p.code == name; });
    } else {
      throw UsageError("unknown privilege command");
    }
  } else if (what == "area") {
    // The range check also keeps the shifts by number - 1 below within the mask.
    int number = static_cast<int>(ParseNumber(name, 1, kAreaCount, "an area number"));
    if (verb == "add") {
      Expect(args, 3, 4);
      std::string areaName = args.size() > 3 ? args[3] : "";
      if (!areaName.empty()) RequireName(areaName, kMaxDescription, "area name");
      if (s.FindArea(number)) throw UsageError("the area exists already");
      s.areas.push_back({number, areaName});
    } else if (verb == "remove") {
      Expect(args, 3, 3);
      if (!s.FindArea(number)) throw UsageError("no such area");
      RemoveWhere(s.areas, [&](const Area& a) { return a.number == number; });
      // A removed area is no longer assigned to anyone.
      for (Role& r : s.roles)
        for (std::uint32_t& m : r.areas) m &= ~(1u << (number - 1));
      // For area 3 the bit is 1 << 2 = 4, so a mask of 5 (areas 1 and 3) becomes 1. If the bit
      // stayed, adding an area 3 again later would give it to its former holders.
      for (Account& a : s.accounts)
        for (std::uint32_t& m : a.areas) m &= ~(1u << (number - 1));
    } else {
      throw UsageError("unknown area command");
    }
  } else if (what == "role") {
    RequireName(name, kMaxRoleName, "role name");
    Role* role = s.FindRole(name);
    if (verb == "add") {
      Expect(args, 3, 4);
      if (role) throw UsageError("the role exists already");
      Role r;
      r.name = name;
      // Without a level argument the role keeps the level that Role starts with.
      if (args.size() > 3) r.level = static_cast<int>(ParseNumber(args[3], 0, kMaxRoleLevel, "a level"));
      s.roles.push_back(r);
    } else {
      if (!role) throw UsageError("no such role");
      if (verb == "level") {
        Expect(args, 4, 4);
        role->level = static_cast<int>(ParseNumber(args[3], 0, kMaxRoleLevel, "a level"));
      } else if (verb == "privileges") {
        Expect(args, 4, 4);
        std::vector<std::string> list;
        std::string_view text = args[3];
        size_t start = 0;
        // For "a,b" start goes 0, 2, 4 and the loop ends past the size of 3. An empty text skips
        // the loop and clears the list. For "a," start reaches the size of 2 and gives an empty
        // code, which is refused as unknown.
        while (!text.empty() && start <= text.size()) {
          size_t end = text.find(',', start);
          if (end == std::string_view::npos) end = text.size();
          std::string code(text.substr(start, end - start));
          if (!s.FindPrivilege(code)) throw UsageError("no such privilege: " + Utf8(code));
          list.push_back(code);
          start = end + 1;
        }
        // Replaces the old list as a whole, and only after each code was found; one unknown code
        // leaves the role unchanged.
        role->privileges = list;
      } else if (verb == "areas") {
        Expect(args, 5, 5);
        // Sets the areas of this one right anew instead of adding to them; the other three rights
        // keep theirs.
        role->areas[RightIndex(RightLetter(args[3]))] = AreaList(args[4]);
      } else if (verb == "remove") {
        Expect(args, 3, 3);
        // Refused while a user has the role, so that no account is left pointing to a role that is
        // gone.
        for (const Account& a : s.accounts)
          if (a.role == name) throw UsageError("user " + Utf8(a.name) + " has the role");
        RemoveWhere(s.roles, [&](const Role& r) { return r.name == name; });
      } else {
        throw UsageError("unknown role command");
      }
    }
  } else if (what == "user") {
    RequireName(name, kMaxUserName, "user name");
    Account* account = s.FindAccount(name);
    if (verb == "add") {
      Expect(args, 4, 4);
      if (account) throw UsageError("the user exists already");
      if (!s.FindRole(args[3])) throw UsageError("no such role");
      Account a;
      a.name = name;
      a.role = args[3];
      // In the trial run hashed is null, and the account made here has no hash. That is harmless
      // only because Run throws the trial settings away.
      if (hashed != nullptr) TakeHash(a, *hashed);
      s.accounts.push_back(a);
    } else {
      if (!account) throw UsageError("no such user");
      if (verb == "password") {
        Expect(args, 3, 3);
        // Only the password changes; role and areas are kept. In the trial run this branch merely
        // shows that the user exists.
        if (hashed != nullptr) TakeHash(*account, *hashed);
      } else if (verb == "role") {
        Expect(args, 4, 4);
        if (!s.FindRole(args[3])) throw UsageError("no such role");
        account->role = args[3];
      } else if (verb == "areas") {
        Expect(args, 5, 5);
        account->areas[RightIndex(RightLetter(args[3]))] = AreaList(args[4]);
      } else if (verb == "remove") {
        Expect(args, 3, 3);
        RemoveWhere(s.accounts, [&](const Account& a) { return a.name == name; });
      } else {
        throw UsageError("unknown user command");
      }
    }
  } else {
    throw UsageError("unknown command");
  }
}

// Commands that only show something return first, then unlock, which works on the failure store;
// what is left changes the settings files.
int Run(std::vector<std::string> args) {
  if (args.empty()) throw UsageError("no command");
  // Done before anything else, so that names are compared and their lengths counted in GBK, as in
  // the settings.
  for (std::string& a : args) a = Gbk(a);
  std::string what = args[0];
  if (what == "who") {
    Expect(args, 1, 1);
    return Who();
  }
  if (what == "list") {
    Expect(args, 1, 1);
    List(LoadForEdit());
    return 0;
  }
  // Must come before the two lines that follow, and it is what Apply relies on when it takes its
  // first three arguments.
  if (args.size() < 3) throw UsageError("wrong number of arguments");
  std::string verb = args[1];
  std::string name = args[2];
  if (what == "user" && verb == "unlock") {
    Expect(args, 3, 3);
    // Only the form of the name is checked here; the accounts are not loaded to look it up.
    RequireName(name, kMaxUserName, "user name");
    if (compat::KvRoot().empty()) throw std::runtime_error("KVROOT is not set");
    std::string why;
    if (!ClearFailures(name, &why)) throw std::runtime_error("the failed log-ins cannot be cleared: " + Utf8(why));
    std::cout << "user " << Utf8(name) << " unlocked\n";
    return 0;
  }
  // A command refused anyway is refused before the password is asked for.
  Account hashed;
  if (SetsPassword(args)) {
    Settings trial = LoadForEdit();
    // Changes the trial copy only, which is not saved. The command can still be refused under the
    // lock below, for example when someone else added the same user in the meantime.
    Apply(trial, args, nullptr);
    compat::SecretText password;
    ReadPassword(password);
    // Hashed before the lock is taken, so other tools and log-ins do not wait for the typing or
    // for the hashing.
    if (!SetPassword(hashed, password)) throw std::runtime_error("the password cannot be hashed (no memory or no random numbers)");
  }
  // Declared outside the block because the failure store is prepared from it after the lock is
  // released.
  Settings s;
  {
    // Read, changed and written under the files' lock: whatever another kvuser or a log-in changed
    // while this one waited for its password is kept.
    SettingsLock lock;
    // The lock lasts to the end of the block and is released there, also when loading, changing or
    // saving throws.
    if (!lock.Held()) throw std::runtime_error("the account settings cannot be locked: " + Utf8(lock.Why()));
    // Loaded afresh instead of reusing the trial copy, which may be out of date by now.
    s = LoadForEdit();
    Apply(s, args, SetsPassword(args) ? &hashed : nullptr);
    Save(s);
  }
  // The failure store is made with the accounts, so that no station runs without it: a password
  // is checked only once its attempt can be counted there.
  std::string why;
  // With no accounts there is nobody to log in, so setting up privileges, areas and roles first
  // does not need the store. By this point the change is on disk: after this failure, repeating a
  // "user add" is refused because the user exists.
  if (!s.accounts.empty() && !PrepareFailureStore(s, kFailureStoreWaitMs, &why)) {
    throw std::runtime_error("the change is saved, but the failure store cannot be made, and no log-in is "
                             "checked until it is: " + Utf8(why));
  }
  return 0;
}

}  // namespace

// Returns 0 when done, 2 for a mistake in the command and 1 for other failures. UsageError must be
// caught first, since the handler for std::exception would take it as well.
int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "kvuser: " << e.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "kvuser: " << e.what() << "\n";
    return 1;
  }
}
