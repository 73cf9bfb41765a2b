// Where large pixel blocks live: chunks of address space aligned to the system's large pages and
// advised to use them, shared by every large surface and DIB section of the process. A program
// that makes thirty window surfaces of a few hundred KiB each then maps a few large pages instead
// of thousands of small ones: each small page costs a fault when it is first written, and on a
// virtual machine far more than the bytes it holds. A block given back is kept for the next one,
// so windows resized during layout do not map fresh pages either.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compat::pixel_arena {

// bytes of zeros, aligned to a page; nullptr when the system gives no more address space.
std::uint8_t* Take(std::size_t bytes);
// Gives back a block that Take returned for the same size. A chunk left with no block in it is
// returned to the system.
void Give(std::uint8_t* block, std::size_t bytes);
// Makes the pages of a block now, for a caller about to write all of it.
void Populate(std::uint8_t* block, std::size_t bytes);

// The address space the arena holds from the system (what tests check is given back).
std::size_t ChunkBytes();

}  // namespace compat::pixel_arena
