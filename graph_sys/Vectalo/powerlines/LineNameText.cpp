// The line name that feature layers show as a feeder line's label, entered when the library loads.
// (Device codes of bus bars, power lines and feeder lines come through their CPowerBase part.)
#include "graph/DevLine.h"
#include "graph/LiveDataText.h"

namespace {

bool ReadLineName(CBaseObj* obj, CString& text) {
  auto* line = dynamic_cast<CDevLine*>(obj);
  if (line == nullptr) return false;
  text = line->GetLineName();
  return true;
}

const bool g_readerEntered = [] {
  vectalo::SetLiveTextReader(vectalo::LiveText::kLineName, ReadLineName);
  return true;
}();

}  // namespace
