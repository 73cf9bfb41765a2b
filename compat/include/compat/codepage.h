// Conversion between GBK (code page 936, also the ANSI code page CP_ACP here) or UTF-8 and UTF-16
// (WCHAR), with the Win32 calls' sizes and results.
#pragma once

#include "compat/wintypes.h"

typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_GBK 936
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define ERROR_NO_UNICODE_TRANSLATION 1113

// Sizes count characters of the side they belong to; -1 as the source size takes the text up to
// and including its NUL. A target size of 0 asks for the size needed. 0 on failure, with
// ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER (code page or arguments) or, with
// MB_ERR_INVALID_CHARS, ERROR_NO_UNICODE_TRANSLATION; without that flag a byte that is not GBK
// becomes U+FFFD.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, LPWSTR wide,
                        int wideCount);
// A character without a GBK form becomes defaultChar (or '?') and sets *usedDefaultChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte,
                        int multiByteCount, LPCSTR defaultChar, BOOL* usedDefaultChar);
