// Havrel: the point, device and station selector. Init reads the model's groups, devices and
// points once; each Get...Value shows a modal chooser (station tree, list, search box) that
// starts from the codes given, and fills the record on OK. Headless runs answer it from compat's
// modal queue (actions on its controls, numbered below).
//
// SetFilter(kind, n, 0) restricts the next pick only:
//   points:  kind -1 every kind, 0 measurement, 1 status, 2 energy, 3 control; another kind offers
//            every kind (with a log line). n -1 and 0 restrict nothing more; 300 offers the status
//            points that give a device's switch position (measurement type 1), 500 every status
//            point of a device.
//   devices: kind -1 every device, otherwise the devices of that type. A model without device
//            types (no F1004_DEVTYPE column) gives every device type 0 and a type filter is not
//            applied.
#pragma once

#include <memory>

#include "Havrel/Records.h"

namespace havrel {
class Model;

// The chooser's controls.
enum ChooserId : int {
  kTreeId = 1101,     // station tree (SysTreeView32); the first item is the whole system
  kSearchId = 1102,   // search text: code or description contains it, ASCII case ignored
  kListId = 1103,     // what may be chosen (SysListView32, report, code in column 0)
  kMessageId = 1104,  // a line about the preselection or an empty list
};
}  // namespace havrel

class CSelect {
 public:
  CSelect();
  ~CSelect();
  CSelect(const CSelect&) = delete;
  CSelect& operator=(const CSelect&) = delete;

  // Reads the model lists (again). Non-zero when they were read, 0 (and a log line) when the
  // model cannot be read. The argument is kept for callers and changes nothing.
  int Init(int mode);
  void UnInit();
  int SetFilter(int kind, int n, int flag);

  // Non-zero when the user chose; the record is then filled whole. 0 leaves it untouched.
  // text1 and text2: a device code and a point code to start from (either may be empty, and a
  // point code given as text1 is taken as well). style and flag are kept for callers.
  int GetPntValue(_PNT& record, int style, const char* text1, const char* text2, int flag);
  int GetDevValue(_DEV& record, const char* deviceCode, const char* text2);
  // The point or device of exactly that code, without a chooser (for a code typed by hand): non-zero
  // and the record filled whole as a pick fills it, 0 (record untouched) when the model has none.
  // The filter is neither used nor cleared.
  int FindPntValue(_PNT& record, const char* code) const;
  int FindDevValue(_DEV& record, const char* code) const;
  // Stations; the first entry "SYS" is the whole system. A filter text starts the search box.
  int GetConValue(const char* filter, _CON& record);

 private:
  std::unique_ptr<havrel::Model> model_;
  int kind_ = -1;
  int n_ = -1;
};
