// kvsql: builds, checks and looks into the model and history databases of a KVROOT.
// Texts on the command line and on the terminal are UTF-8.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Cadwin.h"
#include "Sorbin.h"
#include "Sorbin/Admin.h"
#include "compat/gbk.h"

namespace {

// Exit status 64 sets a mistyped command apart from 1 for a failed one and 2 for databases that
// check finds damaged.
int Usage() {
  std::fprintf(stderr,
               "usage: kvsql create [--replace]      build KVMODEL and KVDATUM from the shipped schema and model\n"
               "       kvsql check                   open both databases as the programs do\n"
               "       kvsql tables                  list tables and views\n"
               "       kvsql query \"SQL\" [VALUE ...] run one select, VALUEs bound to its ? in order\n"
               "       kvsql load TABLE FILE.csv     load a CSV file into a table, whole or not at all\n"
               "       kvsql month YYYYMM            create the history tables of a month\n");
  return 64;
}

// The result serves as the exit status: 0 after success, 1 after failure. Only failures get the
// prefix and go to stderr.
int Report(bool ok, const std::string& message) {
  std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "kvsql: ", message.c_str());
  return ok ? 0 : 1;
}

// The lossy conversion steps in only when the strict one fails, so one bad cell does not stop a
// listing.
std::string Show(const char* gbkText) {
  std::string utf8;
  if (!gbk::ToUtf8(gbkText, utf8)) return gbk::ToUtf8Lossy(gbkText);
  return utf8;
}

// main calls this only with argc >= 3, so argv[2] is there; without a VALUE the loop does not run
// and params stays empty.
int Query(int argc, char** argv) {
  std::string sql;
  if (!gbk::FromUtf8(argv[2], sql)) return Report(false, "the statement has characters GBK cannot hold");
  CKV_DBParams params;
  for (int i = 3; i < argc; ++i) {
    std::string value;
    if (!gbk::FromUtf8(argv[i], value)) return Report(false, std::string("value ") + argv[i] + " cannot be held in GBK");
    params.AddText(value);
  }
  CKV_DBOption option;
  if (option.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) != 1)
    return Report(false, "the statement failed (see the log line above)");
  for (int c = 0; c < option.GetColCount(); ++c) std::printf("%s%s", c ? "\t" : "", Show(option.GetColName(c)).c_str());
  std::printf("\n");
  for (int r = 0; r < option.GetRcdCount(); ++r) {
    for (int c = 0; c < option.GetColCount(); ++c) {
      const char* text = option.GetStringVal(r, c, nullptr);
      std::printf("%s%s", c ? "\t" : "", text ? Show(text).c_str() : "NULL");
    }
    std::printf("\n");
  }
  // The count goes to stderr, so stdout holds just the tab-separated header and rows and can be
  // piped on.
  std::fprintf(stderr, "(%d rows)\n", option.GetRcdCount());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  InitLog("kvsql");
  const std::string command = argv[1];
  std::string message;
  int code;
  if (command == "create" && (argc == 2 || (argc == 3 && std::strcmp(argv[2], "--replace") == 0))) {
    // argc is 3 here only when --replace matched, so it doubles as the replace flag. Report takes
    // message by reference and so prints what the call wrote into it, whatever order the arguments
    // are evaluated in.
    code = Report(sorbin::CreateDatabases(argc == 3, message), message);
  } else if (command == "check" && argc == 2) {
    int result = sorbin::CheckDatabases(message);
    const char* state = result == 1 ? "ok" : result == 0 ? "missing or unreachable" : "damaged or foreign";
    std::printf("%s: %s\n", state, message.c_str());
    // Result 1 becomes exit status 0, 0 becomes 1 and the rest 2, so a script can tell missing
    // from damaged.
    code = result == 1 ? 0 : result == 0 ? 1 : 2;
  } else if (command == "tables" && argc == 2) {
    std::vector<std::string> lines;
    if (sorbin::ListTables(lines, message)) {
      for (const std::string& line : lines) std::printf("%s\n", Show(line.c_str()).c_str());
      code = 0;
    } else {
      code = Report(false, message);
    }
  } else if (command == "query" && argc >= 3) {
    code = Query(argc, argv);
  } else if (command == "load" && argc == 4) {
    code = Report(sorbin::LoadCsv(argv[2], argv[3], message), message);
  } else if (command == "month" && argc == 3) {
    code = Report(sorbin::CreateMonth(argv[2], message), message);
  } else {
    code = Usage();
  }
  // Branches set code instead of returning, so every command run after InitLog gets here, with
  // Query's option already destroyed.
  KVDB_EndDB();
  ExitLog();
  return code;
}
