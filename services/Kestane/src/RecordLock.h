// Cross-process locks that live in the shared mapping. A record is guarded by a sequence lock:
// writers exclude each other by making the sequence odd, readers copy without blocking writers
// and retry when the sequence moved. A holder that died is detected by its process id, so one
// crashed program cannot freeze the database for the others.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FileLayout.h"

namespace kestane {

void LockSlot(SlotHeader& slot);
void UnlockSlot(SlotHeader& slot);
// Copies size bytes at offset of the record behind slot into out, never a half-written state.
void ReadSlot(const SlotHeader& slot, const std::uint8_t* record, size_t offset, size_t size, void* out);

void LockTable(TableState& state);
void UnlockTable(TableState& state);

std::uint32_t LoadAcquire(const std::uint32_t& word);
void StoreRelease(std::uint32_t& word, std::uint32_t value);

}  // namespace kestane
