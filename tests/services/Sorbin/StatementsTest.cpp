// The system's statements, written as its callers write them (values bound), on the sample model:
// every naming form, instr, union, distinct, between, tabs and GBK texts, the same rows on both
// backends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SorbinRoot.h"

namespace {

// One statement with the values it needs and the rows it must return. The expected rows are given
// once and not per backend, so a difference between the backends in number formatting, null
// handling or text encoding shows up as a failure on one of them.
struct StatementCase {
  const char* sql;
  // Called once per run on a fresh parameter object. The Add calls must follow the order of the ?
  // marks in the text. A list counts as one value for one ?, so "in (?)" is bound with a single
  // AddTextList however many texts it holds.
  std::function<void(CKV_DBParams&)> bind;
  // Each string is one row with its cells joined by a bar, and a null cell is written NULL, as in
  // "LINE1|一号线|NULL|1". An empty vector means that the statement must succeed and return no rows,
  // which the case with the empty list relies on.
  std::vector<std::string> rows;
  // Single-row results are marked true as well, even without an "order by", because one row has
  // only one order.
  bool ordered;  // the statement orders its rows; otherwise compared as a set
};


// Builds the table anew on each call. The time bounds show how exact the sample constants must be:
// the query from kT0 to kT0 + 600 must return the rows at 1236672000, 1236672300 and 1236672600,
// and that is possible only if kT0 is 1236672000 and both ends of the range are included. Moving
// the sample's start time therefore means changing these rows, and also the statements that carry
// the seconds as literals.
std::vector<StatementCase> Cases() {
  // Makes a binder for statements whose values are all texts. It binds one value per ? and never
  // reuses one, which is why the union of three selects passes DEV0002 three times.
  auto text = [](std::initializer_list<const char*> values) {
    // The values are copied into strings here because the initializer list's own array ends with
    // the call's full expression, while the binder made from it is stored in the table and runs
    // later.
    std::vector<std::string> v(values.begin(), values.end());
    // The capture is by value because v is a local of the outer lambda; a reference to it would
    // dangle as soon as the binder is returned.
    return [v](CKV_DBParams& p) {
      for (const std::string& s : v) p.AddText(s);
    };
  };
  // Statements without a ? still need something callable, since the test calls bind for every
  // entry and calling an empty std::function throws.
  auto none = [](CKV_DBParams&) {};
  // Several entries pin down a rule through rows that must be absent. The digital point list binds
  // YX0001, YC0001, VP0002 and NOPE but expects two rows, as YC0001 is an analog point and NOPE
  // matches nothing. The device point query keeps types below 600 or above 699, so both bounds are
  // themselves excluded. In the union with control values the four binds go two to each half:
  // YX0001 with 1, then YX0003 with 0.
  return {
      {"select F1060_VGID, F1060_DESC FROM KVMODEL.DBO.TB1060_VOLTGRADE", none, {"1|35kV", "2|1500V", "3|400V"}, false},
      {"SELECT F1001_GROUPCODE,F1001_GROUPDESC,\t\tF1001_PARENTGROUPCODE,F1001_GROUPNO \t\tFROM KVMODEL.DBO.TB1001_GROUP",
       none,
       {"LINE1|一号线|NULL|1", "SS01|东站变电所|LINE1|2", "SS02|西站变电所|LINE1|3", "SS01_AC|东站35kV系统|SS01|4"},
       false},
      {"\t\tselect F4004_MEASTYPEID, F4005_STATEVALUE, F4025_STATEDESC \t\t\tfrom KVMODEL.TB4005_MEASTYPESTATE a, "
       "KVMODEL.TB4025_STATEDESC b \t\t\twhere a.F4025_DESCVALUE = b.F4025_DESCVALUE ",
       none,
       {"1|0|分", "1|1|合", "150|0|远方", "150|1|就地", "160|0|分", "160|1|合", "170|0|中断", "170|1|正常",
        "610|0|复归", "610|1|动作"},
       false},
      {"select F4039_DISTURBGROUPCODE,F4039_DISTURBGROUPNO,F4039_PERIOD from KVMODEL.dbo.TB4039_DISTURBGROUP order by "
       "F4039_DISTURBGROUPNO",
       none, {"DEV0001|1|20"}, true},
      {"select F2023_DEVNO from KVMODEL.dbo.TB2023_CCTVDEV where F2023_TYPE=? and F4009_POINTCODE=?",
       [](CKV_DBParams& p) { p.AddInt(2).AddText("YX0001"); }, {"3"}, true},
      {"select F4007_SAVEINTERVAL,F4007_PLANINTERVAL from KVMODEL.dbo.TB4007_ANAPOINT where F4007_POINTCODE=?",
       text({"YC0001"}), {"5|15"}, true},
      {"select F4014_SAVEINTERVAL from KVMODEL.dbo.TB4014_ACCPOINT where F4014_POINTCODE=?", text({"DD0001"}), {"15"},
       true},
      {"select KVDATUM,KV_T from KVDATUM.dbo.kv_datum200903 where KVCODE=? and KV_T>=? and KV_T<=? and FLAG=? order by "
       "KV_T",
       [](CKV_DBParams& p) { p.AddText("YC0001").AddInt(kT0).AddInt(kT0 + 600).AddInt(1); },
       {"35|1236672000", "35.25|1236672300", "35.5|1236672600"},
       true},
      {"select KVDATUM,KV_T from KVDATUM.dbo.kv_accdata200903 where KVCODE=? and KV_T>=? and KV_T<=? and FLAG=? order "
       "by KV_T",
       [](CKV_DBParams& p) { p.AddText("DD0001").AddInt(kT0).AddInt(kT0 + 900).AddInt(1); },
       {"1000.5|1236672000", "1002.5|1236672900"},
       true},
      {"select t.f4009_pointcode from kvmodel.tb4009_digpoint t where t.f4009_pointcode in (?)",
       [](CKV_DBParams& p) { p.AddTextList({"YX0001", "YC0001", "VP0002", "NOPE"}); }, {"VP0002", "YX0001"}, false},
      {"select t.f4007_pointcode from kvmodel.tb4007_anapoint t where t.f4007_pointcode in (?)",
       [](CKV_DBParams& p) { p.AddTextList({"YX0001", "YC0001"}); }, {"YC0001"}, false},
      {"select t.f4014_pointcode from kvmodel.tb4014_accpoint t where t.f4014_pointcode in (?)",
       [](CKV_DBParams& p) { p.AddTextList({}); }, {}, false},
      {"select F4009_AOJ from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?", text({"YX0006"}), {"2"}, true},
      {"select F4008_AOJ from KVMODEL.TB4008_AO where F4007_POINTCODE = ?", text({"YC0008"}), {"2"}, true},
      {"select F1000_AOJ from KVMODEL.TB1004_DEVICE where F1004_DEVCODE = ?", text({"DEV0004"}), {"2"}, true},
      {"select F1004_DEVDESC from KVMODEL.TB1004_DEVICE where F1004_DEVCODE = ?", text({"DEV0003"}), {"母联开关"}, true},
      {"select F4011_SUPERVISE, F4011_CTRLACTION, F4009_POINTDESC from TB4011_DO, TB4009_DIGPOINT where "
       "F4011_POINTCODE = ? and F4009_POINTCODE = F4011_POINTCODE",
       text({"YX0001"}), {"1|1|1#进线开关位置", "1|1|1#进线开关位置"}, false},
      {"select F4008_SUPERVISE, F4008_CTRLACTION, F4007_POINTDESC from TB4008_AO a, TB4007_ANAPOINT b where "
       "a.F4007_POINTCODE = ? and b.F4007_POINTCODE = a.F4007_POINTCODE",
       text({"YC0008"}), {"1|0|频率设定"}, true},
      {"select F1001_GROUPCODE, F4009_POINTDESC from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?",
       text({"YX0007"}), {"SS02|整流机组保护动作"}, true},
      {"select F1001_GROUPDESC from KVMODEL.TB1001_GROUP where F1001_GROUPCODE = ?", text({"SS02"}), {"西站变电所"}, true},
      {"\t\tselect a.F1004_DEVDESC, b.F1001_GROUPDESC, c.F1010_APPSYSDESC \t\tfrom KVMODEL.TB1004_DEVICE a, "
       "KVMODEL.TB1001_GROUP b, KVMODEL.TB1010_APPSYS c \t\twhere a.F1004_DEVCODE = ? and b.F1001_GROUPCODE = "
       "a.F1001_GROUPCODE \t\t\tand c.F1010_APPSYSID = a.F1010_APPSYSID \t\t",
       text({"DEV0001"}), {"1#进线开关|东站35kV系统|电力监控"}, true},
      {"select F4011_AOJ from KVMODEL.TB4011_DO where F4011_POINTCODE = ?", text({"YX0006"}), {"2", "2"}, false},
      {"\t\t\tselect 0, a.f4009_pointcode, a.f4009_pointdesc, c.f4025_statedesc, b.f4011_ctrlvalue \t\t\t\tfrom "
       "kvmodel.tb4009_digpoint a, kvmodel.tb4011_do b, kvmodel.tb4025_statedesc c \t\t\t\twhere a.f1004_devcode = ? "
       "\t\t\t\t\tand b.f4011_pointcode = a.f4009_pointcode \t\t\t\t\tand b.f4025_descvalue = c.f4025_descvalue ",
       text({"DEV0001"}),
       {"0|VP0001|1#进线虚拟位置|分|0", "0|VP0001|1#进线虚拟位置|合|1", "0|YX0001|1#进线开关位置|分|0",
        "0|YX0001|1#进线开关位置|合|1"},
       false},
      {"\t\t\t\t\tselect 0, a.f4009_pointcode, a.f4009_pointdesc, c.f4025_statedesc, b.f4011_ctrlvalue \t\t\t\t\t\tfrom "
       "kvmodel.tb4009_digpoint a, kvmodel.tb4011_do b, kvmodel.tb4025_statedesc c \t\t\t\t\t\twhere b.f4011_pointcode "
       "= a.f4009_pointcode \t\t\t\t\t\t\tand b.f4025_descvalue = c.f4025_descvalue \t\t\t\t\t\t\tand "
       "b.f4011_pointcode = ? \t\t\t\t\t\t\tand b.f4011_ctrlvalue = ?  union \t\t\t\t\tselect 1, a.f4009_pointcode, "
       "a.f4009_pointdesc, c.f4025_statedesc, b.f4011_ctrlvalue \t\t\t\t\t\tfrom kvmodel.tb4009_digpoint a, "
       "kvmodel.tb4011_do b, kvmodel.tb4025_statedesc c \t\t\t\t\t\twhere b.f4011_pointcode = a.f4009_pointcode "
       "\t\t\t\t\t\t\tand b.f4025_descvalue = c.f4025_descvalue \t\t\t\t\t\t\tand b.f4011_pointcode = ? "
       "\t\t\t\t\t\t\tand b.f4011_ctrlvalue = ? ",
       [](CKV_DBParams& p) { p.AddText("YX0001").AddInt(1).AddText("YX0003").AddInt(0); },
       {"0|YX0001|1#进线开关位置|合|1", "1|YX0003|2#进线开关位置|分|0"},
       false},
      {"select  a.f4009_pointcode, a.f4009_pointdesc, c.f4025_statedesc \t\t  from kvmodel.tb4009_digpoint a, "
       "kvmodel.TB4005_MEASTYPESTATE b, kvmodel.tb4025_statedesc c \t\t  where b.F4004_MEASTYPEID = a.F4004_MEASTYPEID "
       "and b.f4025_descvalue = c.f4025_descvalue \t\t  and a.F1004_DEVCODE = ? and "
       "instr(c.F4025_STATEDESC,'就地')>0",
       text({"DEV0001"}), {"YX0002|1#进线远方就地|就地"}, true},
      {"select  a.f4009_pointcode, a.f4009_pointdesc, c.f4025_statedesc \t\t\t\t  from kvmodel.tb4009_digpoint a, "
       "kvmodel.TB4005_MEASTYPESTATE b, kvmodel.tb4025_statedesc c \t\t\t\t  where b.F4004_MEASTYPEID = "
       "a.F4004_MEASTYPEID and b.f4025_descvalue = c.f4025_descvalue \t\t\t\t  and a.f4009_pointcode = ? and "
       "b.F4005_STATEVALUE = ?",
       [](CKV_DBParams& p) { p.AddText("YX0004").AddInt(0); }, {"YX0004|2#进线远方就地|远方"}, true},
      {"select F4011_CTLPERMSVPT from KVMODEL.TB4011_DO where F4011_POINTCODE = ?", text({"YX0003"}),
       {"NULL", "interlock_dev0002"}, false},
      {"select F4007_SAVEINTERVAL,F4007_HIREASON,F4007_LOREASON from  KVMODEL.TB4007_ANAPOINT where F4007_POINTCODE = ?",
       text({"YC0008"}), {"5|52|48"}, true},
      {"        select a.F4501_TYPE, a.F4501_POINTCODE, a.F4501_POINTDESC, a.F4501_MEASTYPE, b.F4004_TBLNAME, "
       "a.F4501_POINTNO             from VW4501_DEVICEPOINT a,TB4004_MEASTYPE b             where a.F4501_DEVCODE=? "
       "and a.F4501_MEASTYPE=b.F4004_MEASTYPEID \t\t\t\tand (a.F4501_MEASTYPE < ? or a.F4501_MEASTYPE > ?)        "
       "     order by a.F4501_TYPE, a.F4501_POINTNO \t\t",
       [](CKV_DBParams& p) { p.AddText("DEV0004").AddInt(600).AddInt(699); },
       {"0|YX0006|整流机组开关位置|1|digital|1", "0|VP0004|整流机组虚拟位置|160|digital_vp|3", "2|YC0005|整流器电压|2|analog|1",
        "2|YC0006|整流器电流|3|analog|2", "2|YC0008|频率设定|2|analog|3", "3|DD0003|整流机组电度|101|acc|5"},
       true},
      {"select F4007_POINTDESC,F1001_GROUPCODE,F4007_SAVEINTERVAL from KVMODEL.dbo.TB4007_ANAPOINT where "
       "F4007_POINTCODE=?",
       text({"YC0001"}), {"1#进线电压|SS01_AC|5"}, true},
      {"select BREAKERCODE,TIMESTAMP,PERIOD,PRESECTION,POSTSECTION,DISTURBGROUPNO,REASON from "
       "KVDATUM.dbo.rk_pdrDESCRIPTION where TIMESTAMP>=? and TIMESTAMP<=? ",
       [](CKV_DBParams& p) { p.AddInt(kT0).AddInt(kT0 + 86399); }, {"YX0001|1236675640|20|2|3|1|过流保护跳闸"}, true},
      {"select DISTURBPT,STATUS,VALUE,MEASTYPE from KVDATUM.dbo.rk_pdrDATA where TIMESTAMP=?  and GROUPNO=? and "
       "SECTIONNO=?",
       [](CKV_DBParams& p) { p.AddInt(kPdr).AddInt(1).AddInt(1); }, {"YC0001|0|30.5|2", "YC0002|0|240|3", "YX0001|0|0|300"},
       false},
      {"select SECTIONNO, DISTURBPT, VALUE, MEASTYPE, status from KVDATUM.dbo.rk_pdrDATA where TIMESTAMP=?  and "
       "GROUPNO=? order by DISTURBPT, SECTIONNO",
       [](CKV_DBParams& p) { p.AddInt(kPdr).AddInt(1); },
       {"-2|YC0001|35|2|0", "-1|YC0001|33.5|2|0", "0|YC0001|32|2|0", "1|YC0001|30.5|2|0", "2|YC0001|29|2|0",
        "-2|YC0002|120|3|0", "-1|YC0002|160|3|0", "0|YC0002|200|3|0", "1|YC0002|240|3|0", "2|YC0002|280|3|0",
        "-2|YX0001|1|300|1", "-1|YX0001|1|300|1", "0|YX0001|0|300|0", "1|YX0001|0|300|0", "2|YX0001|0|300|0"},
       true},
      {"select distinct DISTURBPT from KVDATUM.dbo.rk_pdrDATA where TIMESTAMP=?  and GROUPNO=?",
       [](CKV_DBParams& p) { p.AddInt(kPdr).AddInt(1); }, {"YC0001", "YC0002", "YX0001"}, false},
      {"select distinct DISTURBPT from KVDATUM.dbo.rk_pdrDATA where TIMESTAMP=?  and GROUPNO=? and (meastype between ? "
       "and ?)",
       [](CKV_DBParams& p) { p.AddInt(kPdr).AddInt(1).AddInt(2).AddInt(3); }, {"YC0001", "YC0002"}, false},
      {"select 0,a.F4009_POINTCODE,a.F4009_POINTDESC,a.F4004_MEASTYPEID,b.F4004_TBLNAME \t\t\t\tfrom TB4009_DIGPOINT "
       "a,TB4004_MEASTYPE b \t\t\t\twhere a.F1004_DEVCODE=? and a.F4004_MEASTYPEID=b.F4004_MEASTYPEID  union "
       "select 2,a.F4007_POINTCODE,a.F4007_POINTDESC,a.F4004_MEASTYPEID,b.F4004_TBLNAME \t\t\t\tfrom TB4007_ANAPOINT "
       "a,TB4004_MEASTYPE b \t\t\t\twhere a.F1004_DEVCODE=? and a.F4004_MEASTYPEID=b.F4004_MEASTYPEID  union "
       "select 3,a.F4014_POINTCODE,a.F4014_POINTDESC,a.F4004_MEASTYPEID,b.F4004_TBLNAME \t\t\t\tfrom TB4014_ACCPOINT "
       "a,TB4004_MEASTYPE b \t\t\t\twhere a.F1004_DEVCODE=? and a.F4004_MEASTYPEID=b.F4004_MEASTYPEID",
       text({"DEV0002", "DEV0002", "DEV0002"}),
       {"0|YX0003|2#进线开关位置|1|digital", "0|YX0004|2#进线远方就地|150|digital", "0|VP0002|2#进线虚拟位置|160|digital_vp",
        "2|YC0003|2#进线电压|2|analog", "2|YC0004|2#进线电流|3|analog", "3|DD0002|2#进线电度|101|acc"},
       false},
      {"select F1001_GROUPCODE,F1001_GROUPDESC,F1001_PARENTGROUPCODE FROM KVMODEL.DBO.TB1001_GROUP where "
       "F1001_PARENTGROUPCODE = ?",
       text({"LINE1"}), {"SS01|东站变电所|LINE1", "SS02|西站变电所|LINE1"}, false},
      {"select F0011_RDBCOLCODE,F0011_RDBCOLDESC,F0010_RDBTBLCODE,F0011_DISPF \t  FROM KVMODEL.DBO.TB0011_RDBCOLINFO "
       "where F0010_RDBTBLCODE = ? order by F0011_SERIALNO",
       text({"digital"}), {"PointCode|F4009_POINTCODE|digital|0", "Value|状态值|digital|1", "Status|状态字|digital|2"},
       true},
      {"select F0010_RDBTBLCODE,F0010_RDBTBLDESC,F0010_PARATABNAME,F0010_INDEXF,F0010_PARACONF,F0010_KEY1,F0010_KEY2,"
       "F0010_KEY3,F0010_KEY4,F0010_KEY5 from KVMODEL.DBO.TB0010_RDBTABINFO WHERE F0010_DISPF=1 AND "
       "F0010_PARATABNAME!='' AND F0010_KEY1!='' ORDER BY F0010_RdbTblID",
       none,
       {"digital|遥信表|TB4009_DIGPOINT|1|NULL|PointCode|NULL|NULL|NULL|NULL",
        "analog|遥测表|TB4007_ANAPOINT|1|NULL|PointCode|NULL|NULL|NULL|NULL",
        "acc|电度表|TB4014_ACCPOINT|1|NULL|PointCode|NULL|NULL|NULL|NULL",
        "dacdevice|设备表|TB1004_DEVICE|1|NULL|DevCode|NULL|NULL|NULL|NULL",
        "digital_vp|虚遥信表|TB4009_DIGPOINT|1|F4009_POINTCODE like 'VP%'|PointCode|NULL|NULL|NULL|NULL"},
       true},
      {"select F1010_APPSYSID,F1010_APPSYSDESC from KVMODEL.TB1010_APPSYS order by F1010_APPSYSID", none,
       {"1|电力监控", "2|视频监控"}, true},
      {"select F1001_CONCODE from KVMODEL..TB4009_DIGPOINT where F4009_POINTCODE=?", text({"YX0001"}), {"SS01_AC"}, true},
      {"select F4009_POINTCODE from KVMODEL..TB4009_DIGPOINT  where F1001_GROUPCODE=? and F1010_APPSYSID = ?",
       [](CKV_DBParams& p) { p.AddText("SS02").AddInt(2); }, {"YX0009"}, true},
      {"SELECT F4007_POINTCODE, F4004_MEASTYPEID FROM KVMODEL.TB4007_ANAPOINT WHERE F1002_DEVCODE=? ORDER BY "
       "F4004_MEASTYPEID",
       text({"DEV0001"}), {"YC0001|2", "YC0002|3"}, true},
      // Texts the callers write into the statement themselves run too.
      {"select F1004_DEVDESC from KVMODEL.TB1004_DEVICE where F1004_DEVCODE = 'DEV0004'", none, {"1#整流机组"}, true},
      {"select F4009_POINTCODE from KVMODEL.TB4009_DIGPOINT where F4009_POINTDESC = '东站火灾报警'", none, {"YX0008"},
       true},
      {"select F4009_POINTCODE, F4009_POINTDESC from KVMODEL.TB4009_DIGPOINT where F4009_POINTDESC = ?",
       text({"西站火灾报警"}), {"YX0009|西站火灾报警"}, true},
      {"select KVDATUM,KV_T from KVDATUM.dbo.kv_datum200903 where KVCODE='YC0001' and KV_T>=1236672000 and "
       "KV_T<=1236672300 and FLAG=1 order by KV_T",
       none, {"35|1236672000", "35.25|1236672300"}, true},
      {"select t.f4009_pointcode from kvmodel.tb4009_digpoint t where t.f4009_pointcode in ('YX0001','VP0002','')", none,
       {"VP0002", "YX0001"}, false},
      {"select count(*) from kvmodel.tb4009_digpoint -- every digital point\n", none, {std::to_string(kSampleDigitalPoints)}, true},
  };
}

// Holds no state of its own; the parameter is the backend, and each run builds its own root in the
// test body, so nothing carries over from one backend to the other.
class StatementsTest : public ::testing::TestWithParam<Backend> {};

// Runs the whole table against one root, in table order. The statements only read, so no entry
// depends on those before it, and a new one can be added at any place. A failed assertion ends the
// run for this backend, while a wrong result is recorded and the loop goes on.
TEST_P(StatementsTest, EveryStatementGivesItsRows) {
  // Stands before the root is built, so that the backend is checked before anything is created for
  // it.
  SORBIN_REQUIRE_BACKEND(GetParam());
  // Declared outside the loop so that it outlives every option below: locals are destroyed in
  // reverse order, and each option is gone at the end of its own pass.
  SorbinRoot root(GetParam());
  std::string message;
  // Must succeed before any select, since the expected rows are those of the sample that this root
  // holds. The message is filled through the pointer and printed only on failure.
  ASSERT_TRUE(root.Create(&message)) << message;
  ASSERT_EQ(1, KVDB_StartDB());
  for (const StatementCase& c : Cases()) {
    // A new object for each statement, because the Add calls append; one shared by the loop would
    // hand the values of earlier statements to later ones and break the match with the ? marks.
    CKV_DBParams params;
    c.bind(params);
    CKV_DBOption option;
    // The same selector is passed for every entry, including those that read KVDATUM tables, so
    // the database is chosen by the names in the text. A return of 1 means that the statement ran,
    // not that it found rows: the empty list must also give 1. This is an assertion because
    // without a result there would be nothing meaningful to compare.
    ASSERT_EQ(1, option.BeginSelectRcdSet(c.sql, KVDB_MODEL_SELECTOR, params)) << c.sql;
    // The rows are taken out as strings while the result is still open; after EndSelectRcdSet
    // there would be nothing left to read.
    std::vector<std::string> rows = RowsOf(option);
    // A copy, because c is const and the sort below works in place.
    std::vector<std::string> expected = c.rows;
    // Without "order by" SQL promises no row order, and two backends may well differ, so both
    // sides are sorted the same way. Sorting keeps duplicates: the query for F4011_AOJ of YX0006
    // expects "2" twice, and a single "2" would fail where a comparison of real sets would pass.
    // Ordered entries skip this step, so that a wrong order is noticed.
    if (!c.ordered) {
      std::sort(rows.begin(), rows.end());
      std::sort(expected.begin(), expected.end());
    }
    // Compares the number of rows as well as their text, so a missing or an extra row fails too.
    // The statement is printed because the loop gives no other hint as to which entry failed.
    EXPECT_EQ(expected, rows) << c.sql;
    option.EndSelectRcdSet();
  }
}

// Every test of the suite runs once for each backend listed here, with BackendName supplying the
// end of the test's name. The table needs no change for another backend as long as it returns the
// same texts.
INSTANTIATE_TEST_SUITE_P(Backends, StatementsTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
