// Pictures of the library's picture folder ("bmp" under the run path) read as packed
// device-independent bitmaps, for the pattern brushes of the shapes' back images.
#pragma once

#include "compat/cstring.h"
#include "compat/wintypes.h"
#include "graph/DibBlock.h"

// Reads the BMP file "name" of the picture folder. The block is as large as the file and holds
// everything after the 14-byte file header (bitmap header, colour table, pixels), followed by 14
// zero bytes. Null when the name is not a bare file name, the file is missing or short, does not
// start with "BM", its header size is not 12 or at least 16, its header, colour table, colour masks
// or pixel rows do not fit in the file, or its colour masks are not usable (each one non-zero run of
// bits within a 16- or 32-bit pixel, apart from the others). Free the block with DibBlockFree.
AFX_EXT_API HGLOBAL ReadDIBFile(CString name);
