// The readers of live-data codes and names, entered by the live-data classes when they load.
#include "graph/LiveDataText.h"

#include "graph/BaseObj.h"

namespace vectalo {

namespace {

// Keeps one reader callback per kind in a fixed table and answers a text request by calling the
// one in that kind's slot. ReadObjectCode sits on top and picks the kind from the object's shape.
// Until a reader has been entered for a kind, reading it returns false and leaves the text as it
// was.
constexpr int kKinds = 5;
LiveTextReader g_readers[kKinds] = {};

int Slot(LiveText kind) { return static_cast<int>(kind); }

}  // namespace

// A null result can mean an empty slot or a kind outside the table. Passing null as the reader
// switches the kind off again.
LiveTextReader SetLiveTextReader(LiveText kind, LiveTextReader reader) {
  const int slot = Slot(kind);
  if (slot < 0 || slot >= kKinds) return nullptr;
  LiveTextReader previous = g_readers[slot];
  g_readers[slot] = reader;
  return previous;
}

bool ReadLiveText(LiveText kind, CBaseObj* obj, CString& text) {
  const int slot = Slot(kind);
  if (!obj || slot < 0 || slot >= kKinds || !g_readers[slot]) return false;
  return g_readers[slot](obj, text);
}

bool ReadObjectCode(CBaseObj* obj, CString& code) {
  if (!obj) return false;
  switch (obj->GetObjectShape()) {
    case SHAPE_POINTDEVICE:
    case SHAPE_BUSLINE:
    case SHAPE_POWERLINE:
    case SHAPE_DEVLINE:
    case SHAPE_SIGN:
      return ReadLiveText(LiveText::kDeviceCode, obj, code);
    case SHAPE_YAOCE:
      return ReadLiveText(LiveText::kMeasureCode, obj, code);
    case SHAPE_STATUS:
      return ReadLiveText(LiveText::kStatusCode, obj, code);
    default:
      return false;
  }
}

}  // namespace vectalo
