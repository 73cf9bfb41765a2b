// The device code that feature layers look objects up by, and the road name they search: entered
// for the device and road classes when the library loads.
#include "graph/LinkLine.h"
#include "graph/LiveDataText.h"
#include "graph/PowerBase.h"

namespace {

bool ReadDeviceCode(CBaseObj* obj, CString& text) {
  auto* device = dynamic_cast<CPowerBase*>(obj);
  if (device == nullptr) return false;
  text = device->GetDevCode();
  return true;
}

bool ReadRoadName(CBaseObj* obj, CString& text) {
  auto* road = dynamic_cast<CRoadSect*>(obj);
  if (road == nullptr) return false;
  text = road->GetRoadName();
  return true;
}

const bool g_readersEntered = [] {
  vectalo::SetLiveTextReader(vectalo::LiveText::kDeviceCode, ReadDeviceCode);
  vectalo::SetLiveTextReader(vectalo::LiveText::kRoadName, ReadRoadName);
  return true;
}();

}  // namespace
