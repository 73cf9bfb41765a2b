// Opening the status field selector against its statements alone: the model holds 20,000 field
// rows and a parameter table of 50,000 codes. Each iteration opens the dialog (loads, tree, lists,
// the sorted code list) and closes it, then runs the same selects through Sorbin; the counter
// "ratio" is dialog time over statement time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "Drafton/binding/StatusSelector.h"
#include "SampleModelRoot.h"
#include "Sorbin.h"
#include "afxdlg.h"
#include "compat/wnd/modal.h"

namespace {

// Times the opening and cancelling of CDlgSetStatus against plain selects on the same data.
// BenchModel writes its table definition and rows as files into a throw-away model root and then
// opens it, once for the whole run. Each iteration queues the action that will close the dialog,
// runs the dialog modally, and then calls RunStatements; both times are summed and divided at the
// end.
constexpr int kFields = 20000;
constexpr int kCodes = 50000;

class BenchModel {
 public:
  BenchModel() : root_("binding_bench") {
    // Appends, so the sample's own table definitions stay. The temporary stream is closed at the
    // end of the statement, which puts the text on disk before Open.
    std::ofstream(root_.Path() + "/cfg/sorbin/KVMODEL.sql", std::ios::app)
        << "\nCREATE TABLE KVMODEL.TB9001_PARAM (F9001_CODE VARCHAR(24), F1001_GROUPCODE VARCHAR(24),"
           " F1001_CONCODE VARCHAR(24), F1010_APPSYSID SMALLINT);\n";
    const std::string model = root_.Path() + "/data/sorbin/KVMODEL/";
    // Opened without append: this replaces the sample's table list, leaving param as the one table
    // in it.
    std::ofstream(model + "TB0010_RDBTABINFO.csv")
        << "F0010_RDBTBLID,F0010_RDBTBLCODE,F0010_RDBTBLDESC,F0010_PARATABNAME,F0010_INDEXF,F0010_PARACONF,"
           "F0010_KEY1,F0010_KEY2,F0010_KEY3,F0010_KEY4,F0010_KEY5,F0010_DISPF\n"
           "1,param,param,TB9001_PARAM,1,,KeyCode,,,,,1\n";
    std::ofstream fields(model + "TB0011_RDBCOLINFO.csv");
    fields << "F0011_SERIALNO,F0011_RDBCOLCODE,F0011_RDBCOLDESC,F0010_RDBTBLCODE,F0011_DISPF\n"
           << "1,KeyCode,F9001_CODE,param,0\n2,Value,value,param,1\n";
    // Numbering starts at 3 because the two rows above are 1 and 2, which makes kFields rows in
    // total. The rows spread over tables t0 to t49 and flags 0 to 2: row 100 belongs to t0 with
    // flag 1.
    for (int i = 3; i <= kFields; ++i) fields << i << ",F" << i << ",field " << i << ",t" << (i % 50) << "," << (i % 3) << "\n";
    // Closed by hand: a named stream would hold back buffered rows until the constructor ends,
    // after Open has already built the databases.
    fields.close();
    std::ofstream codes(model + "TB9001_PARAM.csv");
    codes << "F9001_CODE,F1001_GROUPCODE,F1001_CONCODE,F1010_APPSYSID\n";
    // Codes run from C1000000 to C1049999, with the system id alternating between 1 and 2.
    for (int i = 0; i < kCodes; ++i) codes << "C" << (1000000 + i) << ",SS01,SS01," << (i % 2 + 1) << "\n";
    codes.close();
    ok_ = root_.Open();
  }
  bool Ok() const { return ok_; }

 private:
  SampleModelRoot root_;
  bool ok_ = false;
};

// Runs the selects one by one and returns the sum of their row counts; a select that fails adds
// nothing.
int RunStatements() {
  const char* statements[] = {
      "select F1001_GROUPCODE,F1001_GROUPDESC,F1001_PARENTGROUPCODE FROM KVMODEL.DBO.TB1001_GROUP",
      "select F0011_RDBCOLCODE,F0011_RDBCOLDESC,F0010_RDBTBLCODE,F0011_DISPF FROM KVMODEL.DBO.TB0011_RDBCOLINFO order by "
      "F0011_SERIALNO",
      "select F0010_RDBTBLCODE,F0010_RDBTBLDESC,F0010_PARATABNAME,F0010_INDEXF,F0010_PARACONF,F0010_KEY1,F0010_KEY2,"
      "F0010_KEY3,F0010_KEY4,F0010_KEY5 from KVMODEL.DBO.TB0010_RDBTABINFO WHERE F0010_DISPF=1 ORDER BY F0010_RdbTblID",
      "select F1010_APPSYSID,F1010_APPSYSDESC from KVMODEL.TB1010_APPSYS order by F1010_APPSYSID",
      "select F0010_RDBTBLCODE,F0012_FIELDDESC,F0012_FIELDNAME from KVMODEL.TB0012_FIELDDICT",
      "select F9001_CODE from KVMODEL..TB9001_PARAM ",
  };
  int rows = 0;
  for (const char* sql : statements) {
    CKV_DBOption db;
    if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR) == 1) rows += db.GetRcdCount();
  }
  return rows;
}

void BM_OpenStatusSelector(benchmark::State& state) {
  // Static, so the databases are built once, outside the timed loop, and not again if the function
  // is called another time.
  static BenchModel model;
  if (!model.Ok()) {
    state.SkipWithError("the bench model could not be built");
    return;
  }
  double dialogSeconds = 0;
  double statementSeconds = 0;
  int codes = 0;
  for (auto _ : state) {
    // The code handed to the dialog is the last one BenchModel writes.
    CString table("param"), field, code("C1049999");
    // Must be queued before DoModal, which does not return until the dialog is closed. The action
    // notes the length of the code list and then cancels the dialog.
    compat::modal::QueueAction([&codes](HWND dialog) {
      codes = static_cast<int>(SendMessage(GetDlgItem(dialog, 1086), LB_GETCOUNT, 0, 0));
      SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    auto start = std::chrono::steady_clock::now();
    CDlgSetStatus(1, &table, &field, &code).DoModal();
    auto middle = std::chrono::steady_clock::now();
    // Keeps the otherwise unused row count, and with it the work, from being optimized away.
    benchmark::DoNotOptimize(RunStatements());
    auto end = std::chrono::steady_clock::now();
    dialogSeconds += std::chrono::duration<double>(middle - start).count();
    statementSeconds += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["codes"] = codes;
  // A ratio of sums over all iterations: 3 s of dialog against 1.5 s of statements gives 2.
  state.counters["ratio"] = statementSeconds > 0 ? dialogSeconds / statementSeconds : 0;
}
BENCHMARK(BM_OpenStatusSelector)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
