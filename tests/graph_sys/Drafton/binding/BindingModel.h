// A model database of the binding tests, built through Sorbin on SQLite in a temporary KVROOT: the
// shipped schema plus a parameter table of its own, and table, field, group and application-system
// rows chosen to show what the selector accepts, shows and filters. Dialog helpers read controls
// through their messages.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "SorbinRoot.h"
#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/wnd/modal.h"

// The constructor only writes the input files. Build() creates the database from them, so a test
// that needs different rows must change the files before it calls Build().
class BindingModel {
 public:
  BindingModel() {
    // Most rows break one expectation each. Codes 2 and 8 are both "plain", row 3 names a second
    // key, row 5 has the key "Missing" that no field row describes, and row 7 has a table name
    // that is not a plain identifier. Row 2 carries the condition F9001_KIND=1, which P003 with
    // kind 2 is the only parameter row to miss.
    Replace(u8"TB0010_RDBTABINFO.csv",
            u8"F0010_RDBTBLID,F0010_RDBTBLCODE,F0010_RDBTBLDESC,F0010_PARATABNAME,F0010_INDEXF,F0010_PARACONF,"
            u8"F0010_KEY1,F0010_KEY2,F0010_KEY3,F0010_KEY4,F0010_KEY5,F0010_DISPF\n"
            u8"1,param,参数表,TB9001_PARAM,1,,KeyCode,,,,,1\n"
            u8"2,plain,条件表,TB9001_PARAM,0,F9001_KIND=1,KeyCode,,,,,1\n"
            u8"3,twokeys,双键表,TB9001_PARAM,1,,KeyCode,Other,,,,1\n"
            u8"4,nodisp,无显示表,TB9001_PARAM,1,,KeyCode,,,,,1\n"
            u8"5,nokey,无键表,TB9001_PARAM,1,,Missing,,,,,1\n"
            u8"6,hidden,隐藏表,TB9001_PARAM,1,,KeyCode,,,,,0\n"
            u8"7,badname,坏名表,TB9001_PARAM;drop,1,,KeyCode,,,,,1\n"
            u8"8,plain,同码表,TB9001_PARAM,1,,KeyCode,,,,,1\n"
            u8"9,analog,遥测表,TB4007_ANAPOINT,1,,PointCode,,,,,1\n");
    // A key field's description holds the parameter column to read, so KeyCode leads to F9001_CODE
    // and PointCode to F4007_POINTCODE. The last number is the display flag: "nodisp" has fields
    // with 0 and 2 but none with 1, and "nokey" has no key field at all.
    Replace(u8"TB0011_RDBCOLINFO.csv",
            u8"F0011_SERIALNO,F0011_RDBCOLCODE,F0011_RDBCOLDESC,F0010_RDBTBLCODE,F0011_DISPF\n"
            u8"1,KeyCode,F9001_CODE,param,0\n2,Value,状态值,param,1\n3,Kind,类别,param,2\n"
            u8"4,KeyCode,F9001_CODE,plain,0\n5,Value,状态值,plain,1\n6,Name,名称,plain,2\n"
            u8"7,KeyCode,F9001_CODE,twokeys,0\n8,Value,状态值,twokeys,1\n"
            u8"9,KeyCode,F9001_CODE,nodisp,0\n10,Kind,类别,nodisp,2\n"
            u8"11,Value,状态值,nokey,1\n"
            u8"12,KeyCode,F9001_CODE,badname,0\n13,Value,状态值,badname,1\n"
            u8"14,KeyCode,F9001_CODE,hidden,0\n15,Value,状态值,hidden,1\n"
            u8"16,PointCode,F4007_POINTCODE,analog,0\n17,Value,测量值,analog,1\n");
    // Only the pair of "param" and 状态值 has an entry here, although other tables use the same field
    // description.
    Replace(u8"TB0012_FIELDDICT.csv", u8"F0010_RDBTBLCODE,F0012_FIELDDESC,F0012_FIELDNAME\nparam,状态值,开关状态\n");
    // LINE is the root, with G1 and G2 below it and G11 below G1. ORPH names a parent that has no
    // row, and CA and CB are each other's parent, so walking up from either one never reaches a
    // root.
    Replace(u8"TB1001_GROUP.csv",
            u8"F1001_GROUPCODE,F1001_GROUPDESC,F1001_PARENTGROUPCODE,F1001_GROUPNO\n"
            u8"LINE,线路,,1\nG1,一站,LINE,2\nG11,一站设备,G1,3\nG2,二站,LINE,4\nORPH,孤儿,NOPE,5\n"
            u8"CA,环甲,CB,6\nCB,环乙,CA,7\n");
    // 300 fits the SMALLINT column but not a single byte, so a number cut to eight bits would show
    // up as 44.
    Replace(u8"TB1010_APPSYS.csv", u8"F1010_APPSYSID,F1010_APPSYSDESC\n0,零号系统\n3,三号系统\n300,大号系统\n");
    // The quote in D'1 breaks an SQL literal that does not double it, and the last row has an
    // empty code. The header must name the same columns as the CREATE TABLE text below.
    Replace(u8"TB9001_PARAM.csv",
            u8"F9001_CODE,F1001_GROUPCODE,F1001_CONCODE,F1010_APPSYSID,F9001_KIND\n"
            u8"P001,G2,G2,0,1\nP002,G2,G2,3,1\nP003,G2,G2,300,2\nD'1,G11,G11,3,1\n,G1,G1,300,1\n");
    // Append mode keeps the schema text already in the file and adds the table after it.
    std::ofstream(root_.Root().Join(u8"cfg/sorbin/KVMODEL.sql"), std::ios::app)
        << u8"\nCREATE TABLE KVMODEL.TB9001_PARAM (\n  F9001_CODE VARCHAR(24),\n  F1001_GROUPCODE VARCHAR(24),\n"
           u8"  F1001_CONCODE VARCHAR(24),\n  F1010_APPSYSID SMALLINT,\n  F9001_KIND SMALLINT\n);\n";
  }

  // ASSERT_TRUE needs a void function and on failure leaves only Build(); the caller goes on with
  // its next statement.
  void Build() {
    std::string message;
    ASSERT_TRUE(root_.Create(&message)) << message;
  }
  TempRoot& Root() { return root_.Root(); }

 private:
  // The file is emptied first, so the text passed in must include the header line. The stream is a
  // temporary and closes at the end of the statement, which puts the data on disk before Build()
  // runs.
  void Replace(const std::string& file, const std::string& utf8) {
    std::ofstream(root_.Root().Join("data/sorbin/KVMODEL/" + file), std::ios::trunc) << utf8;
  }
  // The initialiser runs before the constructor body, which already writes below this root.
  SorbinRoot root_{Backend::Sqlite};
};

// Reading and driving dialog controls by their messages.
namespace dlgtest {

// SendMessage returns after the handler has finished, so an answer or action for a box the handler
// opens must be queued before this call. The command goes straight to the dialog, so a disabled
// button would not stop it.
inline void Press(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
inline std::string Text(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
// CB_GETLBTEXT is given no buffer size, so entries must stay below 256 bytes.
inline std::vector<std::string> ComboItems(HWND dialog, int id) {
  HWND combo = GetDlgItem(dialog, id);
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}
inline std::string ComboSelection(HWND dialog, int id) {
  HWND combo = GetDlgItem(dialog, id);
  const int sel = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  // No selection gives CB_ERR, which is -1; the marker text keeps that apart from a selected empty
  // entry.
  if (sel < 0) return "<none>";
  char text[256] = {};
  SendMessage(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
  return text;
}
// Selects entry index and tells the dialog as a user's choice would.
inline void ChooseCombo(HWND dialog, int id, int index) {
  HWND combo = GetDlgItem(dialog, id);
  // CB_SETCURSEL raises no CBN_SELCHANGE by itself, so the notification is sent by hand
  // afterwards, when the handler can already read the new selection.
  SendMessage(combo, CB_SETCURSEL, index, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
inline std::vector<std::string> ListItems(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}
inline std::string ListSelection(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  const int sel = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
  if (sel < 0) return "<none>";
  char text[256] = {};
  SendMessage(list, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(text));
  return text;
}
// LB_SETCURSEL notifies nobody either, so the order is the same as in ChooseCombo.
inline void ChooseList(HWND dialog, int id, int index) {
  HWND list = GetDlgItem(dialog, id);
  SendMessage(list, LB_SETCURSEL, index, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
inline bool Checked(HWND dialog, int id) {
  return SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// The check state is set before the command, because the handler may read it. BM_SETCHECK changes
// this one control and sends no click.
inline void Click(HWND dialog, int id, bool check) {
  SendMessage(GetDlgItem(dialog, id), BM_SETCHECK, check ? BST_CHECKED : BST_UNCHECKED, 0);
  Press(dialog, id);
}

}  // namespace dlgtest
