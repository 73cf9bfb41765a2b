// CAutoMalloc: a growable array of fixed-size units kept in one contiguous block, so the address
// of unit 0 is the whole array (units are handed to other libraries that way). The block grows by
// a set number of units at a time. Appending may move the block: unit addresses are valid until
// the next append or Empty.
#pragma once

#include <cstddef>
#include <vector>

class CAutoMalloc {
 public:
  static constexpr int kDefaultBlockUnits = 100;

  CAutoMalloc() = default;
  CAutoMalloc(int unitSize, int blockUnits) { SetUnitSize(unitSize, blockUnits); }
  virtual ~CAutoMalloc() = default;

  // Sets the bytes of a unit and the units added per growth (kDefaultBlockUnits when not
  // positive). Refused (false) for a unit size below 1, and while units are held with another
  // unit size.
  bool SetUnitSize(int unitSize, int blockUnits = kDefaultBlockUnits);
  int GetUnitSize() const { return m_UnitSize; }

  // Appends one unit copied from unit (unitSize bytes), or a zeroed unit when unit is null.
  // Returns its index, or -1 when no unit size is set or memory ran out.
  int AddUnit(const void* unit);
  // Appends count units copied from units, one after another (zeroed when units is null).
  // Returns the index of the first, or -1 (nothing appended) on the same failures.
  int AddUnits(const void* units, int count);

  // The unit at index, or null outside the array. GetUnit(0) is the start of the whole array.
  void* GetUnit(int index);
  const void* GetUnit(int index) const;

  int GetUnitCount() const { return m_Count; }
  // Drops every unit; the unit size and block stay set.
  void Empty();

 private:
  bool Reserve(size_t units);

  size_t m_UnitSize = 0;
  size_t m_BlockUnits = kDefaultBlockUnits;
  int m_Count = 0;
  std::vector<unsigned char> m_Bytes;
};
