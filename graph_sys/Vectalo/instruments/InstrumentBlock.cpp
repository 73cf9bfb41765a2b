/*
 * Builds and reads one contiguous block: the root object's part, a fixed-size record, then the
 * brush in own-style mode only. The three functions must agree on this order, because the length
 * sizes the buffer the writer fills and the reader finds each part by the bytes taken before it.
 */
#include "InstrumentBlock.h"

#include <cstring>

namespace vectalo {

int InstrumentBlockLength(CBaseObj& object, int recordSize, CBrushStyle& brush) {
  // The qualified call picks the root's own length. CMeterObj::GetObjLength calls this function,
  // so dispatching to the override would recurse without end.
  return object.CBaseObj::GetObjLength() + recordSize + (object.IsSelfDispMode() ? brush.GetBufLen() : 0);
}

void WriteInstrumentBlock(CBaseObj& object, char** data, const void* record, int recordSize, CBrushStyle& brush) {
  object.CBaseObj::GetObjectData(data);
  char* at = *data + object.CBaseObj::GetObjLength();
  std::memcpy(at, record, static_cast<size_t>(recordSize));
  if (object.IsSelfDispMode()) {
    char* brushAt = at + recordSize;
    brush.GetData(&brushAt);
  }
}

int ReadInstrumentBlock(CBaseObj& object, char* data, int& used, void* record, int recordSize, CBrushStyle& brush) {
  int baseUsed = 0;
  if (!object.CBaseObj::SetObjectData(data, baseUsed)) return 0;
  std::memcpy(record, data + baseUsed, static_cast<size_t>(recordSize));
  used = baseUsed + recordSize;
  if (object.IsSelfDispMode()) {
    int brushUsed = 0;
    brush.SetData(data + used, brushUsed);
    used += brushUsed;
  }
  return 1;
}

}  // namespace vectalo
