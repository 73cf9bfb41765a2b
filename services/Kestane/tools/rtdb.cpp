// rtdb: looks inside the real-time database of KVROOT and changes it.
// Arguments and output are UTF-8; inside, every text is GBK as the database keeps it. What the
// database holds is written to the terminal with its control characters written out, as kvscada
// writes it: a text field is anyone's input, and raw it could clear or retitle the reader's
// terminal or make a line of its own.
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/escaped_text.h"
#include "compat/gbk.h"
#include "compat/secret_memory.h"

namespace {

const char kUsage[] =
    "usage: rtdb [-u USER] COMMAND ...\n"
    "  create [--replace] [--sa-password]\n"
    "                                create the database from KVROOT/cfg/rtdb/*.tbl and load\n"
    "                                KVROOT/data/rtdb/<table>.csv; accounts sa and guest that do\n"
    "                                not exist get random passwords, kept in the client settings\n"
    "                                (mode 0600) only; --sa-password reads the one of sa from\n"
    "                                standard input instead\n"
    "  check [--repair]              check the database file; --repair finishes the writes that\n"
    "                                writers left when they died (only with no program attached)\n"
    "  tables                        list the tables\n"
    "  columns TABLE                 list the columns of a table\n"
    "  load TABLE FILE.csv           load records (first row: column names)\n"
    "  dump TABLE                    print all records as comma-separated text\n"
    "  get TABLE KEY COLUMN          print one field\n"
    "  set TABLE KEY COLUMN VALUE    write one field\n"
    "  watch [-p PERIOD] [-n COUNT] TABLE KEY COLUMN [TABLE KEY COLUMN ...]\n"
    "                                print fields as they change (PERIOD in 100 ms ticks)\n"
    "  account USER RIGHTS           set an account (RIGHTS read, write or read,write);\n"
    "                                the password is read from standard input\n"
    "  client-password USER          store the password programs use for USER (mode 0600);\n"
    "                                read from standard input\n"
    "get, set and watch act as USER (default sa) with the password of the client settings,\n"
    "or one read from standard input when those hold none.\n";

std::string Gbk(const std::string& utf8) {
  std::string out;
  if (!gbk::FromUtf8(utf8, out)) throw std::runtime_error("argument is not valid UTF-8 text: " + utf8);
  return out;
}

std::string Utf8(const std::string& gbkText) { return gbk::ToUtf8Lossy(gbkText); }

// A text of the database as the terminal shows it.
std::string Shown(const std::string& gbkText) { return compat::EscapeControlCharacters(Utf8(gbkText)); }

// A table's comma-separated text as the terminal shows it: each row on a line of its own, ended by
// the CR LF the dump writes, and every control character inside a field (a quoted line break too)
// written out. Neither a quote nor CR or LF is ever the second byte of a GBK character.
std::string ShownCsv(const std::string& gbkCsv) {
  std::string shown, field;
  bool quoted = false;
  for (size_t i = 0; i < gbkCsv.size(); ++i) {
    const char c = gbkCsv[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '\r' && i + 1 < gbkCsv.size() && gbkCsv[i + 1] == '\n') {
      shown += Shown(field) + "\r\n";
      field.clear();
      ++i;
      continue;
    }
    field.push_back(c);
  }
  return shown + Shown(field);
}

int Fail(int result, const std::string& message) {
  std::fprintf(stderr, "rtdb: %s (%s)\n", message.c_str(), RdbResultText(result));
  return 1;
}

// One line of standard input, as GBK, into password; what was typed never reaches a message.
void ReadPasswordLine(std::string& password) {
  compat::SecretText line;
  compat::ReadSecretLine(std::cin, line);
  password.reserve(line.size());
  if (!gbk::FromUtf8(line, password)) {
    compat::WipeText(password);
    throw std::runtime_error("the password is not valid UTF-8 text");
  }
}

// The password of the client settings for user, or one read from standard input.
void PasswordFor(const std::string& user, std::string& password) {
  if (!rdb::GetClientPassword(user, password)) ReadPasswordLine(password);
}

void MakeUnit(const std::string& table, const std::string& key, const std::string& column, SRDB_PARAINFO& unit) {
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, table);
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, key);
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, column);
}

std::string ValueText(const SREALDB_VAR& value) {
  char buffer[RDB_VALUE_TEXT_LEN + 8] = {};
  if (value.type == RDB_TYPE_STRING) return Shown(std::string(value.value.strVal, strnlen(value.value.strVal, sizeof value.value.strVal)));
  int decimals = value.type == RDB_TYPE_FLOAT || value.type == RDB_TYPE_DOUBLE ? 3 : 0;
  if (CDTOperE::Vt_OutValByChar(value, buffer, sizeof buffer, decimals) != RDB_OK) return "?";
  return buffer;
}

int Get(const std::string& user, const std::vector<std::string>& args) {
  if (args.size() != 3) return Fail(RDB_ERR_PARAM, "get TABLE KEY COLUMN");
  SRDB_PARAINFO unit;
  MakeUnit(Gbk(args[0]), Gbk(args[1]), Gbk(args[2]), unit);
  CRdbCltAccess access;
  {
    compat::SecretText password;
    PasswordFor(user, password);
    access.SetUserPwd(user.c_str(), password.c_str());
  }
  int answered = access.SendGetDataPara(1, &unit, 0);
  if (answered < 0) return Fail(answered, "cannot read");
  SREALDB_VAR value;
  if (answered == 0 || access.GetVal(0, value) != RDB_OK) return Fail(RDB_ERR_KEY, "no such field");
  std::printf("%s\n", ValueText(value).c_str());
  return 0;
}

int Set(const std::string& user, const std::vector<std::string>& args) {
  if (args.size() != 4) return Fail(RDB_ERR_PARAM, "set TABLE KEY COLUMN VALUE");
  std::string value = Gbk(args[3]);
  CRdbCltAccess access;
  {
    compat::SecretText password;
    PasswordFor(user, password);
    access.SetUserPwd(user.c_str(), password.c_str());
  }
  access.UpdateInit();
  // Given as text: the database converts it to the column's type and refuses what does not fit.
  int result = access.UpdateData(Gbk(args[0]).c_str(), Gbk(args[1]).c_str(), Gbk(args[2]).c_str(), RDB_TYPE_STRING,
                                 value.c_str());
  if (result == RDB_OK) result = access.UpdateExec(0);
  if (result != RDB_OK) return Fail(result, "cannot write");
  return 0;
}

// Collects posted news for the main thread.
class WatchSink : public RdbNewsSink {
 public:
  void PostNews(HWND, UINT, WPARAM) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++posts_;
    changed_.notify_all();
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }
  // False when asked to stop.
  bool WaitForPost() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return posts_ > 0 || stop_; });
    if (stop_) return false;
    posts_ = 0;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int posts_ = 0;
  bool stop_ = false;
};

int Watch(const std::string& user, std::vector<std::string> args) {
  int period = 1;
  long limit = -1;
  while (args.size() >= 2 && (args[0] == "-p" || args[0] == "-n")) {
    long number = std::strtol(args[1].c_str(), nullptr, 10);
    if (args[0] == "-p") period = static_cast<int>(number);
    else limit = number;
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || args.size() % 3 != 0) return Fail(RDB_ERR_PARAM, "watch TABLE KEY COLUMN ...");
  std::vector<SRDB_PARAINFO> units(args.size() / 3);
  for (size_t i = 0; i < units.size(); ++i) MakeUnit(Gbk(args[3 * i]), Gbk(args[3 * i + 1]), Gbk(args[3 * i + 2]), units[i]);

  // The same account check as a read: nothing is watched for a user who may not read.
  CRdbCltAccess access;
  {
    compat::SecretText password;
    PasswordFor(user, password);
    access.SetUserPwd(user.c_str(), password.c_str());
  }
  int answered = access.SendGetDataPara(static_cast<int>(units.size()), units.data(), 0);
  if (answered < 0) return Fail(answered, "cannot read");

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  WatchSink sink;
  std::thread signalWaiter([&] {
    int signal = 0;
    sigwait(&signals, &signal);
    sink.Stop();
  });

  CRdbSubScibe subscription;
  subscription.SetNewsSink(&sink);
  const int id = 1;
  subscription.SetSubScibePara(period, static_cast<int>(units.size()), units.data(), id, nullptr, 0);
  long printed = 0;
  while ((limit < 0 || printed < limit) && sink.WaitForPost()) {
    int news = subscription.GetNews(id);
    for (int n = 0; n < news && (limit < 0 || printed < limit); ++n) {
      SREALDB_VAR value;
      int unit = subscription.GetVal(id, n, value);
      if (unit < 0) continue;
      const SRDB_PARAINFO& u = units[static_cast<size_t>(unit)];
      std::printf("%s %s %s = %s\n", Shown(u.TableName).c_str(), Shown(u.PointCode).c_str(), Shown(u.FieldName).c_str(),
                  ValueText(value).c_str());
      ++printed;
    }
    std::fflush(stdout);
  }
  subscription.CancelSubScibe(CRdbSubScibe::kCancelAllId);
  // Wakes the signal thread when the watch ended by its count.
  pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();
  return 0;
}

int Run(std::vector<std::string> args) {
  std::string user = "sa";
  if (args.size() >= 2 && args[0] == "-u") {
    user = Gbk(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string command = args[0];
  args.erase(args.begin());
  std::string message;
  int result = RDB_OK;
  if (command == "create") {
    bool replace = false, givePassword = false;
    for (const std::string& option : args) {
      if (option == "--replace") replace = true;
      else if (option == "--sa-password") givePassword = true;
      else return Fail(RDB_ERR_PARAM, "create [--replace] [--sa-password]");
    }
    compat::SecretText password;
    if (givePassword) {
      ReadPasswordLine(password);
      if (password.empty()) return Fail(RDB_ERR_PARAM, "the password of sa cannot be empty");
    }
    result = rdb::CreateDatabase(replace, password, message);
  } else if (command == "check") {
    if (args.size() > 1 || (args.size() == 1 && args[0] != "--repair")) return Fail(RDB_ERR_PARAM, "check [--repair]");
    bool repairable = false;
    result = args.empty() ? rdb::CheckDatabase(message, &repairable) : rdb::RepairDatabase(message);
    // A report of unfinished writes says how to repair them; it is no missing or damaged file.
    if (repairable) {
      std::fprintf(stderr, "rtdb: %s\n", message.c_str());
      return 1;
    }
  } else if (command == "tables" || command == "columns") {
    std::vector<std::string> lines;
    if (command == "tables") {
      result = rdb::DescribeTables(lines, message);
    } else if (args.size() == 1) {
      result = rdb::DescribeColumns(Gbk(args[0]), lines, message);
    } else {
      return Fail(RDB_ERR_PARAM, "columns TABLE");
    }
    for (const std::string& line : lines) std::printf("%s\n", Shown(line).c_str());
  } else if (command == "load") {
    if (args.size() != 2) return Fail(RDB_ERR_PARAM, "load TABLE FILE.csv");
    std::ifstream in(args[1], std::ios::binary);
    if (!in) return Fail(RDB_ERR_PARAM, "cannot read " + args[1]);
    std::stringstream text;
    text << in.rdbuf();
    size_t rows = 0;
    result = rdb::LoadTable(Gbk(args[0]), text.str(), rows, message);
    if (result == RDB_OK) message = std::to_string(rows) + " rows loaded";
  } else if (command == "dump") {
    if (args.size() != 1) return Fail(RDB_ERR_PARAM, "dump TABLE");
    std::string csv;
    result = rdb::DumpTable(Gbk(args[0]), csv, message);
    if (result == RDB_OK) std::fputs(ShownCsv(csv).c_str(), stdout);
    message.clear();
  } else if (command == "get") {
    return Get(user, args);
  } else if (command == "set") {
    return Set(user, args);
  } else if (command == "watch") {
    return Watch(user, args);
  } else if (command == "account") {
    if (args.size() != 2) return Fail(RDB_ERR_PARAM, "account USER RIGHTS");
    compat::SecretText password;
    ReadPasswordLine(password);
    result = rdb::SetAccount(Gbk(args[0]), password, args[1], message);
    if (result == RDB_OK) message = "account set";
  } else if (command == "client-password") {
    if (args.size() != 1) return Fail(RDB_ERR_PARAM, "client-password USER");
    compat::SecretText password;
    ReadPasswordLine(password);
    if (!rdb::SetClientPassword(Gbk(args[0]), password)) return Fail(RDB_ERR_DATABASE, "cannot write");
    message = "client password set";
  } else {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (result != RDB_OK) return Fail(result, message);
  if (!message.empty()) std::printf("%s\n", message.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rtdb: %s\n", e.what());
    return 2;
  }
}
