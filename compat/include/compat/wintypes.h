// Windows base types with their Windows sizes on Linux x86-64 (where `long` is 64 bits),
// the small records that stored files rely on, and the colour and arithmetic macros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Gives Windows-style code the integer widths, record layouts and packing macros it relies on,
// whatever the width of the compiler's own types. The handles, records and macros are built on
// these fixed-width names. The static_asserts check the layouts while compiling, so a changed
// typedef or field that alters a checked size stops the build instead of shifting stored bytes.
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::uint32_t UINT;
typedef std::int32_t INT;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
// An integer, not bool: any nonzero value counts as true, so test against FALSE or zero, since
// comparing with TRUE misses a result such as 2.
typedef std::int32_t BOOL;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef char TCHAR;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef float FLOAT;
typedef DWORD COLORREF;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef COLORREF* LPCOLORREF;

// Message parameters and results are pointer-sized, as on 64-bit Windows.
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;

// Handles are opaque pointers of distinct types, so that passing the wrong kind does not compile.
#define COMPAT_DECLARE_HANDLE(name) \
  struct name##__ {                 \
    int unused;                     \
  };                                \
  typedef struct name##__* name
COMPAT_DECLARE_HANDLE(HWND);
COMPAT_DECLARE_HANDLE(HDC);
COMPAT_DECLARE_HANDLE(HPEN);
COMPAT_DECLARE_HANDLE(HBRUSH);
COMPAT_DECLARE_HANDLE(HFONT);
COMPAT_DECLARE_HANDLE(HBITMAP);
COMPAT_DECLARE_HANDLE(HRGN);
COMPAT_DECLARE_HANDLE(HPALETTE);
COMPAT_DECLARE_HANDLE(HICON);
COMPAT_DECLARE_HANDLE(HMENU);
COMPAT_DECLARE_HANDLE(HINSTANCE);
COMPAT_DECLARE_HANDLE(HACCEL);
COMPAT_DECLARE_HANDLE(HMONITOR);
// The same type as HICON, so the compiler does not tell the two apart.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
// Any typed handle converts to this without a cast, but the way back needs one, and the check
// between handle kinds is lost.
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef void* HGLOBAL;
#undef COMPAT_DECLARE_HANDLE

// All bits set, not null, so a null test alone does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define CALLBACK
#define WINAPI
#define APIENTRY
#define PASCAL
#define AFXAPI
#define AFX_EXT_CLASS __attribute__((visibility("default")))
#define AFX_EXT_API __attribute__((visibility("default")))
#define AFX_EXT_DATA __attribute__((visibility("default")))

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
struct POINTS {
  SHORT x;
  SHORT y;
};
typedef POINT* LPPOINT;
typedef const POINT* LPCPOINT;
typedef SIZE* LPSIZE;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

#define LF_FACESIZE 32

// Five LONGs (20 bytes) and eight BYTEs put the face name at offset 28, and its 32 bytes end the
// record at 60 without padding.
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONT;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

// Blue comes first, whereas COLORREF keeps red in its low byte; copying one over the other swaps
// red and blue.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a colour table of any length: 256 entries need 40 + 256 * 4 = 1064 bytes, not
  // sizeof(BITMAPINFO).
  RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

// The file header is stored packed: 14 bytes, with bfSize at offset 2.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  // Natural alignment would move this to offset 4 and grow the record to 16 bytes.
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)

// Width and height are 16-bit here; the leading size field, 12 against 40, tells this header from
// BITMAPINFOHEADER.
struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  // Sits between month and day, so a brace list of year, month, day would put the day here.
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4, "Windows integer sizes");
static_assert(sizeof(UINT) == 4 && sizeof(LONG) == 4 && sizeof(BOOL) == 4 && sizeof(COLORREF) == 4,
              "Windows integer sizes");
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*) &&
                  sizeof(LRESULT) == sizeof(void*),
              "message parameters are pointer-sized");
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16, "geometry records");
static_assert(sizeof(LOGFONTA) == 60 && offsetof(LOGFONTA, lfFaceName) == 28, "LOGFONTA is stored whole");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER");
static_assert(sizeof(BITMAPFILEHEADER) == 14 && offsetof(BITMAPFILEHEADER, bfOffBits) == 10,
              "BITMAPFILEHEADER");
static_assert(sizeof(BITMAPCOREHEADER) == 12, "BITMAPCOREHEADER");
static_assert(sizeof(RGBQUAD) == 4 && sizeof(SYSTEMTIME) == 16, "RGBQUAD, SYSTEMTIME");

// Colours: red in the low byte.
#define RGB(r, g, b)                                                                       \
  (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
// RGB(0x12, 0x34, 0x56) is 0x563412: the mask gives back 0x12, and shifts of 8 and 16 give 0x34
// and 0x56.
#define GetRValue(rgb) (static_cast<BYTE>((rgb) & 0xFF))
#define GetGValue(rgb) (static_cast<BYTE>(((rgb) >> 8) & 0xFF))
#define GetBValue(rgb) (static_cast<BYTE>(((rgb) >> 16) & 0xFF))

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
// Takes bits 16 to 31 even of a 64-bit value; the upper half is ignored.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xFF))
// The low word is a, the high word b, each cut to 16 bits: MAKELONG(-1, 2) is 0x0002FFFF.
#define MAKELONG(a, b) \
  (static_cast<LONG>((static_cast<WORD>(static_cast<DWORD_PTR>(a) & 0xFFFF)) | \
                     (static_cast<DWORD>(static_cast<WORD>(static_cast<DWORD_PTR>(b) & 0xFFFF)) << 16)))
// MAKELONG is signed, so the DWORD cast stops sign extension: a high word of 0x8000 gives
// 0x80000000, not 0xFFFFFFFF80000000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The cast to short restores the sign: 0xFFF6 reads as -10, where LOWORD alone gives 65526.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Win32 MulDiv: (a * b) / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0
// or the result does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);
