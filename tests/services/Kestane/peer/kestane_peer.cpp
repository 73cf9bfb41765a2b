// A second process for the real-time database tests. The password comes from the environment
// variable KESTANE_PEER_PASSWORD, the database from KVROOT.
//   kestane_peer read USER TABLE CODE FIELD     prints the field (numbers with 3 decimals)
//   kestane_peer rewrite-ats KEY                rewrites the "ats" record, each time consistently
//                                               from one counter, until SIGTERM; then prints the
//                                               counter of its last write
//   kestane_peer die-while-writing TABLE CODE FIELD VALUE
//                                               writes one field as "sa" (client settings) and is
//                                               killed while it holds the record
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "RecordLock.h"
#include "compat/gbk.h"
#include "../AtsTestRecord.h"

namespace {

const char* Password() {
  const char* password = std::getenv("KESTANE_PEER_PASSWORD");
  return password ? password : "";
}

int Read(const char* user, const char* table, const char* code, const char* field) {
  SRDB_PARAINFO unit;
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, table);
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, code);
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, field);
  CRdbCltAccess access;
  access.SetUserPwd(user, Password());
  int answered = access.SendGetDataPara(1, &unit, 0);
  if (answered != 1) {
    std::printf("error %d\n", answered);
    return 3;
  }
  SREALDB_VAR value;
  char text[300];
  access.GetVal(0, value);
  CDTOperE::Vt_OutValByChar(value, text, sizeof text, 3);
  std::printf("%s\n", text);
  return 0;
}

volatile std::sig_atomic_t g_stopRewriting = 0;

int RewriteAts(const char* key) {
  CRdbKeyTable ats;
  if (ats.Login("sa", Password()) != RDB_OK || ats.OpenTableByName("ats", 0) != RDB_OK) return 3;
  AtsRecord record;
  void* address = ats.GetRcdByKey(key, &record);
  if (address == nullptr) return 3;
  std::signal(SIGTERM, [](int) { g_stopRewriting = 1; });
  int n = 0;
  while (!g_stopRewriting) {
    ++n;
    record.TrainID = n;
    record.ParentEdge = n;
    record.TDN = n;
    record.Offset = static_cast<float>(n);
    std::memset(record.text, 0, sizeof record.text);
    // A text whose length changes with the counter, so that a torn copy shows in it too.
    std::snprintf(record.text, sizeof record.text, "TrainID=%d\n%.*s", n, n % 200, std::string(200, '#').c_str());
    if (ats.WriteRcd(address, &record) != RDB_OK) return 4;
  }
  std::printf("%d\n", n);
  return 0;
}

int DieWhileWriting(const char* table, const char* code, const char* field, const char* value) {
  std::string password;
  if (!rdb::GetClientPassword("sa", password)) return 3;
  kestane::SetInsideWriteHook([] { std::raise(SIGKILL); });
  CRdbCltAccess access;
  access.SetUserPwd("sa", password.c_str());
  access.UpdateInit();
  if (access.UpdateData(table, code, field, RDB_TYPE_STRING, value) != RDB_OK) return 3;
  access.UpdateExec(0);
  return 4;  // not reached when the write took the record
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "read" && argc == 6) return Read(argv[2], argv[3], argv[4], argv[5]);
  if (command == "rewrite-ats" && argc == 3) return RewriteAts(argv[2]);
  if (command == "die-while-writing" && argc == 6) return DieWhileWriting(argv[2], argv[3], argv[4], argv[5]);
  std::fprintf(stderr, "usage: kestane_peer read USER TABLE CODE FIELD | rewrite-ats KEY\n");
  return 2;
}
