// Free drawing helpers of the display library, in device units: section bitmaps for memory device
// contexts, a window's client area as a bitmap, bitmaps to packed DIB blocks and BMP files, two
// transparent blits, gradient fills, base-4 number codes and lead ids. None keeps state.
#pragma once

#include "compat/gdi/records.h"
#include "compat/wintypes.h"
#include "graph/DibBlock.h"

class CWnd;
class CBitmap;
class CPalette;

// A bottom-up DIB section of width x height with the given planes and bit count; null on failure.
AFX_EXT_API HBITMAP VGCreateBitmap(HDC dc, int width, int height, unsigned planes, unsigned bitCount);

// Copies the client rectangle at (x, y), cx x cy (both clipped in place to the client area), into
// a new bitmap compatible with the window; *palette gets a new palette of the system colours when
// the device has one, else null. The caller deletes both. 0 (nothing made) for a null window or
// an origin outside the client area.
AFX_EXT_API int GetClientDDB(CWnd* window, int x, int y, int& cx, int& cy, CBitmap** bitmap, CPalette** palette);

// A new packed DIB block of the bitmap: a 40-byte header, the colour table (depths below 16) and
// bottom-up rows padded to 4 bytes. The depth is planes x bits rounded up to 1, 4, 8, 24 or 32.
// Each out pointer given receives the header size (40 + table), the row size and the bytes per
// pixel (0 for depths 1 and 4). Null when the bitmap cannot be read. Free with DibBlockFree.
AFX_EXT_API HGLOBAL DDBToDIB(HBITMAP bitmap, CPalette* palette, int* headerSize, int* rowSize,
                             int* bytesPerPixel);

// Writes the block as a BMP file: a 14-byte file header ("BM", file size, pixel offset 14 +
// headerSize), then the whole block. The file is replaced only when the whole write succeeded.
// 1 on success; 0 for a null block or a failed write.
AFX_EXT_API int WriteDIB(char* fileName, HGLOBAL dib, int headerSize);

// Draws the source rectangle (stretched when the sizes differ) into the destination rectangle,
// leaving the destination unchanged where the source has the transparent colour. Leaves the
// destination's background colour white and its text colour black.
AFX_EXT_API void TransparentBlt2(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                 int srcWidth, int srcHeight, UINT transparent);

// Copies the pixels of the source rectangle that are not the transparent colour from the source
// bitmap into the destination bitmap's image at (destX, destY) (rows counted from the bottom
// edge), then draws that whole image at (0, 0) of dest. Parts outside either bitmap are left out;
// bitmaps of different or sub-byte depths are not combined. destWidth, destHeight and src take no
// part.
AFX_EXT_API void TransparentBlt3(HDC dest, HBITMAP destBitmap, int destX, int destY, int destWidth, int destHeight,
                                 HDC src, HBITMAP srcBitmap, int srcX, int srcY, int srcWidth, int srcHeight,
                                 UINT transparent);

// One triangle shaded from c1, c2, c3 at points 0, 1, 2; count must be 3. GradientFill's result.
AFX_EXT_API int GradientTriangle(HDC dc, POINT* points, int count, COLORREF c1, COLORREF c2, COLORREF c3);

// direction modulo 180: 0 c1 on the left edge to c2 on the right; 90 c1 at the top-left corner to
// c2 at the bottom-right, the other corners in the mean colour; 45 the same across the diagonal
// from top-left to bottom-right; 135 mirrored, c1 at the top-right corner. Any other direction
// draws nothing and gives 0.
AFX_EXT_API int GradientRectangle(HDC dc, int left, int top, int right, int bottom, COLORREF c1, COLORREF c2,
                                  int direction);

// The decimal digits of value read as base-4 digits: 123 gives 27; 0 when a digit is above 3 or
// the value is negative.
AFX_EXT_API void Qa2Deci(int value, int& result);
// The 16 base-4 digits of value written as a decimal number: 27 gives 123 (meaningful below
// 262144).
AFX_EXT_API void Deci2Qa(int value, int& result);

// terminal (its low 8 bits) in the high byte, the low 24 bits of id below.
AFX_EXT_API unsigned MakeLeadID(unsigned id, short terminal);
AFX_EXT_API void DecodeLeadID(unsigned leadId, unsigned& id, short& terminal);
