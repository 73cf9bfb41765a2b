// Loading shared libraries with the Win32 names, over dlopen.
//
// A library name is a system path (compat::ResolvePath). A name ending in ".dll", or without any
// extension, stands for the Linux library beside it: for "dir\Name.dll" the files tried are
// "dir/Name.dll", "dir/Name.so" and "dir/libName.so", each matched case-insensitively. A bare
// name is looked for in the folder of the running program, in "../lib" beside it, in the current
// folder, and finally by the dynamic loader's own search (LD_LIBRARY_PATH, system folders).
#pragma once

#include <string>
#include <string_view>

#include "compat/wintypes.h"

typedef void (*FARPROC)();

// Null with ERROR_MOD_NOT_FOUND when no file is found or it does not load (the loader's message
// goes to the trace). Loading a library twice gives the same module; each load needs a free.
// A built-in module's name ("User32.dll") gives that module, whatever files exist.
HMODULE LoadLibrary(LPCSTR fileName);
// A module already loaded (by LoadLibrary, or built in), without loading or counting; the running
// program for null. Null with ERROR_MOD_NOT_FOUND otherwise.
HMODULE GetModuleHandle(LPCSTR moduleName);
// Null with ERROR_PROC_NOT_FOUND for a missing name, ERROR_INVALID_HANDLE for a bad module.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
// The path (GBK, with '/' separators) of the module, or of the running program for a null
// module. Cut to size - 1 bytes on a character boundary and NUL-terminated; returns the bytes
// copied (size, with ERROR_INSUFFICIENT_BUFFER, when cut; 0 on failure).
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);

namespace compat {
// Built-in modules: Win32 libraries whose calls compat's own libraries provide. Each registration
// adds one function to the module of that name (made on first use; the name is matched without
// case and without ".dll"); LoadLibrary and GetModuleHandle answer the module, GetProcAddress its
// functions, FreeLibrary keeps it.
void RegisterBuiltInProc(const char* moduleName, const char* procName, FARPROC proc);
// The Linux file a library name stands for, as LoadLibrary finds it; empty when there is none.
// A bare name that only the dynamic loader may find is returned unchanged.
std::string FindLibrary(std::string_view name);
// The running program's folder as a Linux path.
std::string ProgramFolder();
// The dynamic loader's message (UTF-8) for the calling thread's last LoadLibrary that found a file
// but could not load it; empty after a load that succeeded or found no file.
std::string LastLoaderMessage();
}  // namespace compat
