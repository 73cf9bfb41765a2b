// Dravel: the point and device property window. A modeless window that shows the model's
// parameters of what it was asked about and the live values of its points, kept current by a
// subscription object of its own (so its subscription ids never meet the display windows').
//
// What each query lists:
//   a point (kinds 0, 101 analog, 102 status, 103 energy, 104 control): code, description, kind,
//     device, station, measurement type and, for control points, the control values with their
//     states; then its live value and status.
//   a device (kind 3, a protection device, and every other kind, taken as a device type): code,
//     description, station, voltage level and its live status, then each point of the device
//     with its live value.
//   a list of points: one row per item, its description and live value.
// A code the model does not know gives an empty list and a message line. A kind 0 or device
// query whose code turns out to be of the other sort is shown as what it is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "afxdlg.h"
#include "compat/collections.h"

#ifndef DRAVEL_POINTITEM_DEFINED
#define DRAVEL_POINTITEM_DEFINED
// One point of a display's device: kind (101 analog, 102 status, 0 other), code, description.
struct tagPOINTITEM {
  int32_t nKind;
  char szCode[24];
  char szDesc[40];
};
static_assert(sizeof(tagPOINTITEM) == 68, "tagPOINTITEM is 68 bytes");
#endif

class CRdbSubScibe;

class CQMPropertyDlg : public CDialog {
  DECLARE_DYNAMIC(CQMPropertyDlg)

 public:
  // Query kinds besides device types. kProtection takes a device or a protection relay.
  enum : int { kAnyPoint = 0, kProtection = 3, kAnalog = 101, kStatus = 102, kEnergy = 103, kControl = 104 };
  // The subscription id of the window's own subscription object.
  static constexpr int kSubscriptionId = 1;

  // selector: the model connection (101); scope: "SYS" for the whole system.
  CQMPropertyDlg(int selector, const char* scope, CWnd* parent);
  ~CQMPropertyDlg() override;

  // With auto-delete on (the default), the object deletes itself when its window is destroyed.
  void SetAutoDelete(int autoDelete) { autoDelete_ = autoDelete != 0; }
  // Makes the window, hidden until ShowWindow.
  BOOL Create();

  int AnotherQuery(int kind, const char* code);
  int AnotherQuery(const CArray<tagPOINTITEM, tagPOINTITEM&>& items);
  int AnotherQuery(const std::vector<tagPOINTITEM>& items);

  // What it was asked, in order, and what it shows now.
  struct Query {
    int kind = 0;
    std::string code;
    std::vector<tagPOINTITEM> items;
  };
  const std::vector<Query>& GetQueries() const { return queries_; }
  int GetRowCount() const;
  std::string GetRowText(int row, int column) const;
  std::string GetMessageText() const;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override;

 protected:
  void PostNcDestroy() override;
  afx_msg void OnDestroy();
  afx_msg LRESULT OnNews(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  struct Row {
    std::string name, value;
    int unit = -1;  // index of its live unit, or -1
  };
  struct Unit {
    std::string table, code, field;
  };
  void Show(const std::string& title, std::vector<Row> rows, std::vector<Unit> units, const std::string& message);
  void ShowPoint(const std::string& code, int kind);
  // extra: rows (with their live units) shown after the device's own description.
  void ShowDevice(const std::string& code, std::vector<Row> extra = {}, std::vector<Unit> extraUnits = {});
  // A protection relay (a code of the real-time table "protdev"): the device it protects, with the
  // relay and its state; a device code: that device.
  void ShowProtection(const std::string& code);
  void ShowList(const std::vector<tagPOINTITEM>& items);
  void Subscribe();

  int selector_;
  std::string scope_;
  CWnd* parent_;
  bool autoDelete_ = true;
  std::vector<Query> queries_;
  std::vector<Row> rows_;
  std::vector<Unit> units_;
  std::string title_, message_;
  std::unique_ptr<CRdbSubScibe> subscription_;
};
