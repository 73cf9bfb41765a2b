/*
 * Keeps a growable array of equal-sized raw units in one byte vector, addressed by index. Adding
 * fails while the unit size is 0, so SetUnitSize comes first; each offset is the index times that
 * size. AddUnits checks the count, reserves whole blocks and only then appends, so a failed add
 * leaves the held units and the count as they were. Pointers from GetUnit lead into the vector and
 * hold only until the array grows or is emptied.
 */
#include "AutoMalloc.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

bool CAutoMalloc::SetUnitSize(int unitSize, int blockUnits) {
  if (unitSize < 1) return false;
  // A new size under held units would move every index to a wrong offset, so it is refused until
  // Empty has run; the block size may still change.
  if (m_Count > 0 && static_cast<size_t>(unitSize) != m_UnitSize) return false;
  m_UnitSize = static_cast<size_t>(unitSize);
  m_BlockUnits = static_cast<size_t>(blockUnits > 0 ? blockUnits : kDefaultBlockUnits);
  return true;
}

// Makes room for units in whole blocks; false when the size overflows or memory runs out. A large
// array grows by half its size at least, so appending unit by unit stays cheap.
bool CAutoMalloc::Reserve(size_t units) {
  size_t heldUnits = m_Bytes.capacity() / m_UnitSize;
  if (units <= heldUnits) return true;
  // With blocks of 16 units and 16 held, a request for 17 becomes 24, which rounds up to 2 blocks,
  // or 32 units.
  size_t wanted = std::max(units, heldUnits + heldUnits / 2);
  size_t blocks = wanted / m_BlockUnits + (wanted % m_BlockUnits != 0 ? 1 : 0);
  if (blocks > std::numeric_limits<size_t>::max() / m_BlockUnits) return false;
  size_t capacityUnits = blocks * m_BlockUnits;
  if (capacityUnits > std::numeric_limits<size_t>::max() / m_UnitSize) return false;
  size_t capacityBytes = capacityUnits * m_UnitSize;
  try {
    m_Bytes.reserve(capacityBytes);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

int CAutoMalloc::AddUnit(const void* unit) { return AddUnits(unit, 1); }

int CAutoMalloc::AddUnits(const void* units, int count) {
  if (m_UnitSize == 0 || count < 1) return -1;
  // Subtracting from the maximum avoids the overflow that m_Count + count could cause.
  if (count > std::numeric_limits<int>::max() - m_Count) return -1;
  int first = m_Count;
  size_t newCount = static_cast<size_t>(m_Count) + static_cast<size_t>(count);
  size_t addedBytes = static_cast<size_t>(count) * m_UnitSize;
  // Units copied from this array itself are saved first: growing may move the array.
  std::vector<unsigned char> saved;
  const unsigned char* source = static_cast<const unsigned char*>(units);
  // std::less orders pointers into unrelated arrays too, which a plain < does not guarantee.
  if (source != nullptr && !m_Bytes.empty() && std::less_equal<const unsigned char*>()(m_Bytes.data(), source) &&
      std::less<const unsigned char*>()(source, m_Bytes.data() + m_Bytes.size())) {
    if (addedBytes > static_cast<size_t>(m_Bytes.data() + m_Bytes.size() - source)) return -1;
    saved.assign(source, source + addedBytes);
    source = saved.data();
  }
  if (!Reserve(newCount)) return -1;
  size_t oldBytes = m_Bytes.size();
  m_Bytes.resize(newCount * m_UnitSize, 0);  // within the reserved capacity: cannot throw
  // A null source leaves the new units zero-filled.
  if (source != nullptr) std::memcpy(m_Bytes.data() + oldBytes, source, addedBytes);
  m_Count = static_cast<int>(newCount);
  return first;
}

void* CAutoMalloc::GetUnit(int index) {
  if (index < 0 || index >= m_Count) return nullptr;
  return m_Bytes.data() + static_cast<size_t>(index) * m_UnitSize;
}

const void* CAutoMalloc::GetUnit(int index) const {
  if (index < 0 || index >= m_Count) return nullptr;
  return m_Bytes.data() + static_cast<size_t>(index) * m_UnitSize;
}

void CAutoMalloc::Empty() {
  m_Bytes.clear();
  m_Count = 0;
}
