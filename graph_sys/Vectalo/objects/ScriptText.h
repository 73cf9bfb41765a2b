// A script text and its recorded length kept together: the buffer holds exactly length bytes plus
// a NUL of its own, and is null exactly when the length is 0.
#pragma once

#include <cstdio>

#include "compat/wintypes.h"
#include "graph/RecordReader.h"

namespace vectalo {

// A new buffer of length + 1 bytes holding the first length bytes of text (fewer when text ends
// before; the rest zero), or null for length 0 or no text.
char* NewScriptCopy(const char* text, UINT length);
// Frees the text and sets the length to 0.
void ClearScript(char*& text, UINT& length);
// The text becomes length bytes long: kept bytes stay, new ones are zero; 0 (or less) clears it.
void ResizeScript(char*& text, UINT& length, int newLength);
// Replaces the text by a copy of the first length bytes of source (nothing for a null source).
void AssignScript(char*& text, UINT length, const char* source);
// Reads a text of the recorded length; a length the stream cannot hold, or a short read, clears
// the script and fails.
bool ReadScript(RecordReader& reader, char*& text, UINT& length, const char* what);
// Writes the recorded length of bytes (zeros if the text went missing, so the file stays in step).
bool WriteScript(FILE* file, const char* text, UINT length);

}  // namespace vectalo
