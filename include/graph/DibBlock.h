// Memory blocks that hold packed device-independent bitmaps (a bitmap header, its colour table and
// the pixel rows), as the picture reader and the bitmap conversions hand them out. A block knows
// its own size; the caller frees every block it is given with DibBlockFree.
#pragma once

#include <cstddef>

#include "compat/wintypes.h"

// A zero-filled block of size bytes, or null when it cannot be allocated or size is 0.
AFX_EXT_API HGLOBAL DibBlockAlloc(std::size_t size);
// The block's bytes; null for a null block.
AFX_EXT_API void* DibBlockLock(HGLOBAL block);
// The size given when the block was made; 0 for a null block.
AFX_EXT_API std::size_t DibBlockSize(HGLOBAL block);
// Releases the block; a null block is ignored.
AFX_EXT_API void DibBlockFree(HGLOBAL block);
