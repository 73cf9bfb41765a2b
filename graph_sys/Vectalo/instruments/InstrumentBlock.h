// The data block of the button and the dial meter: the root object's block, their fixed record and,
// in own-style mode, the brush. Copies and undo records go through these, so both keep one layout.
#pragma once

#include "graph/BaseObj.h"
#include "graph/BrushStyle.h"

namespace vectalo {

int InstrumentBlockLength(CBaseObj& object, int recordSize, CBrushStyle& brush);
// Writes the block at *data (InstrumentBlockLength bytes there) without advancing it.
void WriteInstrumentBlock(CBaseObj& object, char** data, const void* record, int recordSize, CBrushStyle& brush);
// Reads the block into the object, its record and brush; used becomes the bytes taken. 0 when the
// root part refuses the block (then nothing of the record or brush is taken).
int ReadInstrumentBlock(CBaseObj& object, char* data, int& used, void* record, int recordSize, CBrushStyle& brush);

}  // namespace vectalo
