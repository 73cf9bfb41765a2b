// A temporary KVROOT holding the shipped schema and sample model, built as kvsql create builds it,
// on SQLite files or on a PostgreSQL server that the test starts itself.
#pragma once

#include <arpa/inet.h>
#include <glob.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sorbin.h"
#include "Sorbin/Admin.h"
#include "TempRoot.h"
#include "TestProcess.h"

enum class Backend { Sqlite, Postgres };

// A PostgreSQL server of the test's own: a cluster in a temporary folder, a free port on
// 127.0.0.1, its socket in that folder. The server refuses to run as root, so under root it runs
// as the package's postgres account.
class PgServer {
 public:
  static constexpr const char* kPassword = "Pw-4711-test";

  // The server of this test process, started on first use; null when the binaries are missing.
  static PgServer* Shared() {
    static std::unique_ptr<PgServer> server = [] {
      auto s = std::make_unique<PgServer>();
      return s->Init() ? std::move(s) : nullptr;
    }();
    return server.get();
  }
  static std::string MissingReason() { return "PostgreSQL server binaries not found (/usr/lib/postgresql/*/bin)"; }

  ~PgServer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  bool Start() {
    if (running_) return true;
    std::string options = "-p " + std::to_string(port_) + " -k " + dir_ + " -c listen_addresses=127.0.0.1";
    running_ = Run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-t", "60", "-o",
                    options, "start"}) == 0;
    return running_;
  }
  bool Stop() {
    if (!running_) return true;
    running_ = !(Run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "fast", "-w", "-t", "60", "stop"}) == 0);
    return !running_;
  }
  int Port() const { return port_; }
  const std::string& Error() const { return error_; }

 private:
  bool Init() {
    glob_t found{};
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) != 0 || found.gl_pathc == 0) {
      globfree(&found);
      return false;
    }
    bin_ = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    globfree(&found);
    std::string pattern = (std::filesystem::temp_directory_path() / "sorbin-pg-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    asRoot_ = geteuid() == 0;
    if (asRoot_) {
      passwd* pg = getpwnam("postgres");
      if (pg == nullptr) return false;
      if (chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) return false;
      uid_ = pg->pw_uid;
      gid_ = pg->pw_gid;
    }
    std::string pwfile = dir_ + "/pw";
    {
      std::ofstream(pwfile) << kPassword << "\n";
    }
    chmod(pwfile.c_str(), 0600);
    if (asRoot_ && chown(pwfile.c_str(), uid_, gid_) != 0) return false;
    if (Run({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "kvsys", "-A", "scram-sha-256", "--pwfile=" + pwfile,
             "-E", "UTF8", "--locale=C", "--no-sync"}) != 0) {
      error_ = "initdb failed";
      return true;
    }
    port_ = FreePort();
    if (!Start()) {
      error_ = "the server did not start";
      return true;
    }
    // The database the settings name.
    std::string conninfo = "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=postgres user=kvsys password=" +
                           kPassword;
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) == CONNECTION_OK) PQclear(PQexec(conn, "CREATE DATABASE kvsys"));
    else error_ = PQerrorMessage(conn);
    PQfinish(conn);
    return true;
  }

  static int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
  }

  int Run(std::vector<std::string> argv) {
    if (asRoot_) argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    TestProcess process(argv);
    if (!process.Started()) return -1;
    process.ReadRest(90000);
    return process.WaitExit(90000);
  }

  std::string bin_;
  std::string dir_;
  std::string error_;
  bool asRoot_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  int port_ = 0;
  bool running_ = false;
};

// KVROOT with cfg/sorbin.ini, the schema and the sample rows; the databases are built on demand.
class SorbinRoot {
 public:
  explicit SorbinRoot(Backend backend, const std::string& extraSettings = "") : backend_(backend) {
    namespace fs = std::filesystem;
    const fs::path sample = fs::path(SORBIN_SAMPLE_DIR);
    fs::create_directories(root_.Join("cfg"));
    fs::create_directories(root_.Join("data"));
    fs::copy(sample / "cfg" / "sorbin", root_.Join("cfg/sorbin"), fs::copy_options::recursive);
    fs::copy(sample / "data" / "sorbin", root_.Join("data/sorbin"), fs::copy_options::recursive);
    std::string settings = "[database]\nbackend=" + std::string(backend == Backend::Sqlite ? "sqlite" : "postgresql") +
                           "\n" + extraSettings + "\n";
    if (backend == Backend::Postgres && PgServer::Shared() != nullptr) {
      settings += "[postgresql]\nhost=127.0.0.1\nport=" + std::to_string(PgServer::Shared()->Port()) +
                  "\ndatabase=kvsys\nuser=kvsys\nconnect_timeout_s=3\n";
      WriteSecret(PgServer::kPassword);
    }
    root_.WriteFile("cfg/sorbin.ini", settings);
  }
  ~SorbinRoot() {
    // The next test starts from a closed connection.
    KVDB_EndDB();
  }

  // Builds the databases (replacing what a previous test left on the shared server).
  bool Create(std::string* message = nullptr) {
    std::string text;
    bool ok = sorbin::CreateDatabases(true, text);
    if (message) *message = text;
    return ok;
  }
  void WriteSecret(const std::string& password, mode_t mode = 0600) {
    root_.WriteFile("cfg/sorbin_password.ini", "[postgresql]\npassword=" + password + "\n");
    chmod(root_.Join("cfg/sorbin_password.ini").c_str(), mode);
  }

  TempRoot& Root() { return root_; }
  Backend Kind() const { return backend_; }

 private:
  TempRoot root_;
  Backend backend_;
};

// Skips a PostgreSQL test where the server cannot run here; fails when it should and does not.
#define SORBIN_REQUIRE_BACKEND(kind)                                                        \
  do {                                                                                      \
    if ((kind) == Backend::Postgres) {                                                      \
      if (PgServer::Shared() == nullptr) GTEST_SKIP() << PgServer::MissingReason();         \
      ASSERT_TRUE(PgServer::Shared()->Error().empty()) << PgServer::Shared()->Error();      \
    }                                                                                       \
  } while (0)

#ifdef SORBIN_PROGRAM_DIR
// kvsql run with the arguments: its exit code and its standard output, with its standard error
// too when withErrors (a refusal's words go there).
struct KvsqlOutcome {
  int code;
  std::string out;
};
inline KvsqlOutcome Kvsql(std::vector<std::string> args, bool withErrors = false) {
  args.insert(args.begin(), std::string(SORBIN_PROGRAM_DIR) + "/kvsql");
  if (withErrors) args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
  TestProcess process(args);
  KvsqlOutcome o;
  o.out = process.ReadRest();
  o.code = process.WaitExit();
  return o;
}
#endif

// The rows of the sample model's TB4009_DIGPOINT (its digital and virtual points).
inline constexpr int kSampleDigitalPoints = 19;

// The sample month's first value time (2009-03-10 08:00:00) and the time stamp of the recorded
// disturbance an hour later (its last section, 40 s after the trip).
inline constexpr int kT0 = 1236672000;
inline constexpr int kPdr = kT0 + 3640;

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// Every row of the open result as "a|b|c" (GBK), null cells as NULL.
inline std::vector<std::string> RowsOf(CKV_DBOption& option) {
  std::vector<std::string> rows;
  for (int r = 0; r < option.GetRcdCount(); ++r) {
    std::string line;
    for (int c = 0; c < option.GetColCount(); ++c) {
      const char* text = option.GetStringVal(r, c, nullptr);
      line += (c ? "|" : "") + std::string(text ? text : "NULL");
    }
    rows.push_back(line);
  }
  return rows;
}
