// Shared memory with the Win32 names. A named mapping is shared by every process of the same user
// and KVROOT and lives while any process holds a handle or a view of it. The first creator fills
// it; later openers see the same bytes, and writes are seen by all at once. Named objects live in
// the installation's folder of named objects (compat/sys/object_folder.h): where that folder or an
// object in it could be another user's, nothing is made or opened (ERROR_ACCESS_DENIED).
//
// A mapping becomes usable by others only when it is ready. CreateFileMapping makes it ready at
// once (zero-filled). Code that must publish complete content uses compat::CreateSharedMapping,
// fills the view, then calls compat::MarkSharedMappingReady: until then other processes wait
// (within their timeout), and a creator that ends before marking leaves nothing that others trust:
// the next opener finds no mapping and the next creator starts afresh.
#pragma once

#include "compat/sys/handle.h"

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

// Only page-file backed mappings (file == INVALID_HANDLE_VALUE) are made. Opening an existing
// named mapping sets ERROR_ALREADY_EXISTS and keeps its size. Waits up to
// compat::kSharedObjectWaitMs for a mapping that another process is still filling.
HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                         DWORD maximumSizeLow, LPCSTR name);
// Null with ERROR_FILE_NOT_FOUND when no ready mapping of that name exists.
HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// The view starts offset bytes into the mapping; bytes 0 maps to the end. The offset need not be
// aligned. Views stay valid after the handle is closed.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
BOOL UnmapViewOfFile(LPCVOID baseAddress);
// Shared memory needs no flushing; accepted for views of this process.
BOOL FlushViewOfFile(LPCVOID baseAddress, size_t bytes);

namespace compat {

enum class SharedMappingResult {
  Created,   // new and zero-filled: the caller fills it, then calls MarkSharedMappingReady
  Opened,    // an existing, ready mapping
  NotFound,  // OpenSharedMapping only: no mapping, or only one left unfinished by a dead creator
  Busy,      // another live process is still filling it after waitMs
  Failed     // bad name, wrong kind of object, or no resources; GetLastError tells
};

// Creates the mapping exclusively when it does not exist (result Created: not visible to others
// until marked ready) or opens the ready one (Opened). A mapping left unfinished by a creator that
// ended is discarded and created afresh. The handle is null unless Created or Opened.
HANDLE CreateSharedMapping(LPCSTR name, size_t bytes, DWORD waitMs, SharedMappingResult* result);
// Opens a ready mapping, waiting up to waitMs while another process is still filling it.
HANDLE OpenSharedMapping(LPCSTR name, DWORD waitMs, SharedMappingResult* result);
// Publishes a mapping made by CreateSharedMapping. False for a handle that is not such a mapping.
BOOL MarkSharedMappingReady(HANDLE mapping);
// Size in bytes of the mapping's content; 0 for a handle that is not a mapping.
size_t SharedMappingSize(HANDLE mapping);

}  // namespace compat
