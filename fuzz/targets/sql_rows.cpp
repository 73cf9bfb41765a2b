// Rows of the model and history databases as the runtime reads them. The databases are the
// sample's, built once; each input replaces the rows of the tables it names: sections of a line
// "@<database>.<table>" and CSV text (a header of column names, then rows; an empty field is
// null) loaded the way kvsql loads them. Then the readers run over them through Sorbin's row
// reader: the selector's model (groups, devices, points), the field dictionary, the value lookups,
// the accident recall's events and sections, and the history's month rows.
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Havrel/Select.h"
#include "KvTime.h"
#include "Ostrum/Lookups.h"
#include "Sorbin/Admin.h"
#include "Sorbin/DBOption.h"
#include "Tevlin/Dictionary.h"
#include "curves/CurveSupport.h"
#include "view/PdrRecallDlg.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

// The tables an input may fill: those of the sample's model and history.
const char* const kTables[] = {
    "KVMODEL.TB0010_RDBTABINFO", "KVMODEL.TB0011_RDBCOLINFO", "KVMODEL.TB0012_FIELDDICT", "KVMODEL.TB1001_GROUP",
    "KVMODEL.TB1004_DEVICE",     "KVMODEL.TB1010_APPSYS",     "KVMODEL.TB1060_VOLTGRADE", "KVMODEL.TB2023_CCTVDEV",
    "KVMODEL.TB4004_MEASTYPE",   "KVMODEL.TB4005_MEASTYPESTATE", "KVMODEL.TB4007_ANAPOINT", "KVMODEL.TB4008_AO",
    "KVMODEL.TB4009_DIGPOINT",   "KVMODEL.TB4011_DO",         "KVMODEL.TB4014_ACCPOINT",  "KVMODEL.TB4025_STATEDESC",
    "KVMODEL.TB4039_DISTURBGROUP", "KVDATUM.rk_pdrDESCRIPTION", "KVDATUM.rk_pdrDATA",    "KVDATUM.kv_datum200903",
    "KVDATUM.kv_accdata200903"};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample's databases, built once in this process's root; their bytes are put back before
// each input.
struct Databases {
  Databases() {
    fuzz::TempRoot& root = fuzz::TempRoot::Get();
    const fs::path sample = FUZZ_SAMPLE_DIR;
    std::error_code error;
    fs::create_directories(fs::path(root.Path()) / "cfg", error);
    fs::create_directories(fs::path(root.Path()) / "data", error);
    fs::copy(sample / "cfg" / "sorbin", fs::path(root.Path()) / "cfg" / "sorbin", fs::copy_options::recursive, error);
    fs::copy(sample / "data" / "sorbin", fs::path(root.Path()) / "data" / "sorbin", fs::copy_options::recursive,
             error);
    std::string message;
    ready = sorbin::CreateDatabases(true, message);
    model = fs::path(root.Path()) / "data" / "KVMODEL.db";
    datum = fs::path(root.Path()) / "data" / "KVDATUM.db";
    modelBytes = ReadAll(model);
    datumBytes = ReadAll(datum);
    ready = ready && !modelBytes.empty() && !datumBytes.empty();
  }
  void Restore() const {
    fuzz::TempRoot& root = fuzz::TempRoot::Get();
    std::error_code error;
    for (const fs::path& file : {model, datum}) {
      fs::remove(file.string() + "-wal", error);
      fs::remove(file.string() + "-shm", error);
    }
    const fs::path relative = fs::path("data");
    root.Write((relative / "KVMODEL.db").string(), modelBytes);
    root.Write((relative / "KVDATUM.db").string(), datumBytes);
  }
  bool ready = false;
  fs::path model, datum;
  std::string modelBytes, datumBytes;
};

// Empties one table of the named database file (the name is one of kTables).
void EmptyTable(const fs::path& file, const std::string& table) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    const std::string sql = "delete from \"" + table + "\"";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// The input's sections loaded into their tables.
void LoadSections(const Databases& databases, const std::string& input) {
  fuzz::TempRoot& root = fuzz::TempRoot::Get();
  std::size_t at = 0;
  int loads = 0;
  while (at < input.size() && loads < 8) {
    const std::size_t start = input[at] == '@' ? at : input.find("\n@", at);
    if (start == std::string::npos) break;
    const std::size_t nameAt = input[start] == '@' ? start + 1 : start + 2;
    const std::size_t lineEnd = input.find('\n', nameAt);
    const std::string name = input.substr(nameAt, lineEnd == std::string::npos ? std::string::npos : lineEnd - nameAt);
    const std::size_t bodyAt = lineEnd == std::string::npos ? input.size() : lineEnd + 1;
    std::size_t next = input.find("\n@", bodyAt);
    const std::string body = input.substr(bodyAt, next == std::string::npos ? std::string::npos : next + 1 - bodyAt);
    at = next == std::string::npos ? input.size() : next + 1;
    for (const char* table : kTables) {
      if (name != table) continue;
      const std::string bare = name.substr(8);
      EmptyTable(name.compare(0, 7, "KVMODEL") == 0 ? databases.model : databases.datum, bare);
      root.Write("load.csv", body);
      std::string message;
      sorbin::LoadCsv(name, (fs::path(root.Path()) / "load.csv").string(), message);
      ++loads;
    }
  }
}

// The accident recall's reading of events and of their first sections, as the recall dialog
// reads them.
void ReadRecalls() {
  const std::string events = "select BREAKERCODE,TIMESTAMP,PERIOD,PRESECTION,POSTSECTION,DISTURBGROUPNO,REASON from " +
                             wardeck_curves::QualifiedTable("KVDATUM", "rk_pdrDESCRIPTION") +
                             " where TIMESTAMP>=? and TIMESTAMP<=? order by TIMESTAMP";
  CKV_DBParams params;
  params.AddInt(INT_MIN).AddInt(INT_MAX);
  CKV_DBOption db;
  const int rows = db.BeginSelectRcdSet(events.c_str(), KVDB_MODEL_SELECTOR, params) == 1 ? db.GetRcdCount() : 0;
  std::vector<STRUCT_PDRINFO> infos;
  for (int row = 0; row < rows && row < 16; ++row) {
    STRUCT_PDRINFO info{};
    wardeck_curves::CopyField(info.breakerCode, db.GetStringVal(row, 0, ""));
    info.timeStamp = db.GetIntVal(row, 1);
    info.period = db.GetIntVal(row, 2);
    info.preSection = db.GetIntVal(row, 3);
    info.postSection = db.GetIntVal(row, 4);
    info.groupNo = db.GetIntVal(row, 5);
    wardeck_curves::CopyField(info.reason, db.GetStringVal(row, 6, ""));
    GetYXDescByCode(info.breakerCode);
    GetPdrGroupDescByno(info.groupNo);
    SKV_CLOCK clock{};
    CKvTime::CovertTime(wardeck_curves::SectionTime(info, 0), clock);
    infos.push_back(info);
  }
  db.EndSelectRcdSet();
  const std::string sections = "select DISTURBPT,STATUS,VALUE,MEASTYPE from " +
                               wardeck_curves::QualifiedTable("KVDATUM", "rk_pdrDATA") +
                               " where TIMESTAMP=?  and GROUPNO=? and SECTIONNO=?";
  for (const STRUCT_PDRINFO& info : infos) {
    if (!wardeck_curves::IsPlayableRecall(info)) continue;
    for (int section = -info.preSection; section < info.postSection && section < 2 - info.preSection; ++section) {
      CKV_DBParams at;
      at.AddInt(info.timeStamp).AddInt(info.groupNo).AddInt(section);
      CKV_DBOption values;
      const int count = values.BeginSelectRcdSet(sections.c_str(), KVDB_MODEL_SELECTOR, at) == 1 ? values.GetRcdCount() : 0;
      for (int row = 0; row < count; ++row) {
        char code[24];
        wardeck_curves::CopyField(code, values.GetStringVal(row, 0, ""));
        values.GetIntVal(row, 1);
        values.GetFloatVal(row, 2);
        values.GetIntVal(row, 3);
      }
      values.EndSelectRcdSet();
    }
  }
}

// Every cell of a table through each of the row reader's conversions.
void ReadEveryCell(const char* schema, const char* table) {
  const std::string sql = "select * from " + wardeck_curves::QualifiedTable(schema, table);
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR) != 1) return;
  for (int row = 0; row < db.GetRcdCount() && row < 64; ++row) {
    for (int col = 0; col < db.GetColCount(); ++col) {
      db.GetColName(col);
      db.GetStringVal(row, col, "");
      db.GetIntVal(row, col);
      db.GetShortVal(row, col);
      db.GetUShortVal(row, col);
      db.GetByteVal(row, col);
      db.GetFloatVal(row, col);
      db.GetDoubleVal(row, col);
      db.GetColVal(row, col);
      db.GetColWidth(row, col);
    }
  }
  db.EndSelectRcdSet();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Databases* databases = new Databases();
  if (!databases->ready) return 0;
  databases->Restore();
  LoadSections(*databases, std::string(reinterpret_cast<const char*>(data), size));
  CKV_DBSession session;
  if (!session.IsOpen()) return 0;
  {
    CSelect select;
    select.Init(0);
  }
  {
    CDictionary dictionary;
    dictionary.Init();
    dictionary.GetFieldName("状态值", "digital");
  }
  double limits[4];
  GetYcLimit("YC0001", limits);
  char texts[2][40];
  GetYxOfRgzwDesc("YX0001", texts);
  GetDevType("DEV0001");
  GetContainerDescByCode("SS01");
  int type = 0;
  GetDevDescTypeByCode("DEV0001", &type);
  ReadRecalls();
  ReadEveryCell("KVDATUM", "kv_datum200903");
  ReadEveryCell("KVMODEL", "TB4007_ANAPOINT");
  return 0;
}
