// Private-profile ini files, read and written byte-exact in GBK. Sections and keys match
// byte-exact after trimming blanks; a missing file or key gives the default. Writing keeps
// comments, blank lines and the order of everything it does not change.
#pragma once

#include <string>

#include "compat/wintypes.h"

// Copies the value (or def) into buffer, cut to size - 1 bytes on a character boundary;
// returns the bytes copied.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file);
// The value's leading decimal number (a leading minus honoured), or def when the key is missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT def, LPCSTR file);
// Sets key = value in section, creating the file (its folder must exist) and section when missing.
// A null value removes
// the key; a null key removes the whole section.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// GetPrivateProfileString for a value that is a secret (a password): the file is read anew and
// never kept parsed, and every copy of its text is wiped (compat/secret_memory.h) once the value
// is taken. False, with value empty, when the file or the key is missing.
bool GetPrivateProfileSecret(LPCSTR section, LPCSTR key, std::string& value, LPCSTR file);
