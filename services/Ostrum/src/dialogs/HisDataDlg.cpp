// Stored values of one analog point, or of every analog point of a device, for one month.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Internal.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"
#include "afxcontrols.h"

using ostrum::PointKind;

namespace {
// Shows a month of stored values for the analog points chosen by point or by device. Accepts
// gathers the codes, OnPrepared fills in the current month and runs the first query, and the
// action button runs it again for the month then typed. Query reads codes_, so it depends on
// Accepts having filled it.
constexpr int kMaxRows = 2000;  // a month of five-minute values of a few points
}

CHisDataDlg::CHisDataDlg(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_HISTORY, parent) {}

bool CHisDataDlg::Accepts(const std::string& point, const std::string& device, std::string& why) {
  codes_.clear();
  // A given point takes precedence: if it is not a known analog point the request is refused, and
  // the device is not tried instead.
  if (!point.empty()) {
    if (point.size() < 24 && ostrum::InModel(PointKind::Analog, point)) codes_.push_back(point);
  } else if (!device.empty() && device.size() < 24) {
    codes_ = ostrum::AnalogPointsOfDevice(device);
  }
  if (codes_.empty()) why = "对象" + (point.empty() ? device : point) + "没有可查询的遥测点！";
  return !codes_.empty();
}

void CHisDataDlg::OnPrepared() {
  std::string title = point_;
  if (point_.empty()) {
    const char* description = GetDevDescTypeByCode(device_.c_str(), nullptr);
    title = device_ + "  " + (description != nullptr ? description : "");
  }
  SetItemText(IDC_OSTRUM_POINT, title);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char month[32];
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 is 124 and 2 and gives "202403".
  std::snprintf(month, sizeof month, "%04d%02d", local.tm_year + 1900, local.tm_mon + 1);
  SetItemText(IDC_OSTRUM_EDIT, month);
  Query();
}

void CHisDataDlg::OnButton(UINT id) {
  if (id == IDC_OSTRUM_ACTION && !codes_.empty()) Query();
}

void CHisDataDlg::Query() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  rows_ = 0;
  // The month names a table, so it is checked to be six digits before it joins the statement.
  std::string month = ItemText(IDC_OSTRUM_EDIT);
  bool digits = month.size() == 6 && month.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    ShowStatus("月份应为YYYYMM！");
    return;
  }
  // A placeholder cannot stand for a table name, so the month is joined into the text, while the
  // codes are bound as a list to the one placeholder.
  std::string sql =
      "select KVCODE, KV_T, KVDATUM from KVDATUM.kv_datum" + month + " where KVCODE in (?) order by KV_T, KVCODE";
  std::vector<std::vector<std::string>> rows;
  if (!ostrum::Select(sql.c_str(), CKV_DBParams().AddTextList(codes_), rows)) {
    ShowStatus("该月没有历史数据！");
    return;
  }
  for (const auto& r : rows) {
    // The limit applies to what is shown, not to what is read. With 2500 rows the loop stops at
    // 2000, and the comparison with rows.size() below adds the note that the list is cut.
    if (rows_ >= kMaxRows) break;
    // KV_T is taken as seconds since the epoch and shown in local time.
    std::time_t t = static_cast<std::time_t>(std::atoll(r[1].c_str()));
    std::tm local{};
    localtime_r(&t, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::string text = r[0] + "  " + when + "  " + r[2];
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ++rows_;
  }
  ShowStatus("共 " + std::to_string(rows_) + " 条记录" +
             (rows.size() > static_cast<size_t>(kMaxRows) ? "(只显示前面部分)" : ""));
}
