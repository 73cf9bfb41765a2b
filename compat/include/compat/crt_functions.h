// The C run-time and file-system calls of the system's code: path splitting and joining, the
// current folder, access checks, case-insensitive comparison and case folding. Texts are GBK: a
// trail byte equal to '\' or to a letter is never taken for a separator or folded.
#pragma once

#include "compat/wintypes.h"

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// Splits path into drive ("C:"), folder (with its trailing separator), file name and extension
// (with its dot); each part that is not null receives at most its _MAX_ size, cut on a character
// boundary.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// Joins the parts into path (at most _MAX_PATH bytes), adding ':' after a drive letter, '\' after
// a folder that lacks one and '.' before an extension that lacks one.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);

// 0 when the file exists and allows mode (0 exists, 2 write, 4 read, 6 both), else -1 (errno set).
int _access(const char* path, int mode);

// ASCII letters compared without case; double-byte characters byte for byte.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
// In place; ASCII letters outside double-byte characters only. Return text.
char* _strupr(char* text);
char* _strlwr(char* text);

// The current folder as a GBK text. Returns its length without the NUL, or, when the buffer is
// too small (or null), the size needed with the NUL; 0 on failure.
DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer);
// A system path, resolved as compat/paths.h resolves paths. FALSE (last error set) on failure.
BOOL SetCurrentDirectory(LPCSTR path);
