// CRC-32 (IEEE, reflected), the checksum of the database file's header and table directory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestane {

std::uint32_t Crc32(const void* data, size_t size, std::uint32_t crc = 0);

}  // namespace kestane
