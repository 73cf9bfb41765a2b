// Display objects from a data block that came from outside the object (a paste buffer, another
// process, a damaged undo store): the block travels with its length, and nothing past that length
// is read or taken. CBaseObj::SetObjectData(char*, int&) trusts the block to hold what its own
// counts say; it stays for blocks the library has just written itself.
#pragma once

#include <cstddef>

#include "graph/BaseObj.h"

namespace vectalo {

// Longest block taken from outside.
constexpr std::size_t kMaxObjectBlockBytes = std::size_t{1} << 30;

// Reads object's data block from length bytes at data. On success (1) the object holds the block
// and used is the length the block took (never more than length). On failure (0) the object is as
// it was and LastRecordFault says why.
AFX_EXT_API int SetObjectDataBounded(CBaseObj& object, const char* data, std::size_t length, int& used);

// A new object of the shape code read from the block, or null (a shape without a class, or a
// block that does not hold the object whole; LastRecordFault says which).
AFX_EXT_API CBaseObj* NewObjectFromBlock(int shape, const char* data, std::size_t length, int& used);

// For the block readers of the classes: while a bounded read runs on this thread, whether bytes
// bytes at `at` lie inside its block. Always true outside a bounded read.
AFX_EXT_API bool BlockHolds(const void* at, std::size_t bytes);

}  // namespace vectalo
