// Fonts and text: fonts from LOGFONTA records (the system's Chinese faces map to the installed
// CJK font), text output with alignment, background and rotation, measuring, DrawText layout and
// font enumeration. Texts are GBK.
#pragma once

#include "compat/gdi/constants.h"
#include "compat/gdi/records.h"

HFONT CreateFontIndirect(const LOGFONTA* font);
#define CreateFontIndirectA CreateFontIndirect
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face);
#define CreateFontA CreateFont

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
#define TextOutA TextOut
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx);
#define ExtTextOutA ExtTextOut
// length -1: up to the terminating NUL. Returns the height of the text (0 on failure).
int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
#define DrawTextA DrawText
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size);
#define GetTextExtentPoint32A GetTextExtentPoint32
#define GetTextExtentPoint GetTextExtentPoint32
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
#define GetTextMetricsA GetTextMetrics
int GetTextFace(HDC dc, int size, LPSTR face);
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, INT* widths);

int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM param);
int EnumFontFamiliesEx(HDC dc, LPLOGFONT font, FONTENUMPROC proc, LPARAM param, DWORD flags);
#define EnumFontFamiliesExA EnumFontFamiliesEx
#define EnumFontFamiliesA EnumFontFamilies
