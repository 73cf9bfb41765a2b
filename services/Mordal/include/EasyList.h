// CEasyList: an ordered, growable list of pointer-sized values (object pointers, or plain numbers
// stored as pointers). Positions count from 0. The list never owns what its entries point to: the
// removing operations free an entry only through the deleter their caller passes.
//
// Positions outside the list are refused: the operation changes nothing and reports it (false, or
// null from GetNth), so a caller's slip never corrupts the list or crashes.
#pragma once

#include <vector>

// Frees one removed entry; called once per entry, in position order.
typedef void (*EASYLIST_DELETER)(void* entry);

// Compares two entries. Both arguments are addresses of entries (each one points at a stored
// pointer), as with qsort; AddSorted passes the address of the new entry as well.
typedef int (*EASYLIST_COMPARE)(const void* first, const void* second);

class CEasyList {
 public:
  CEasyList() = default;
  virtual ~CEasyList() = default;
  CEasyList(const CEasyList&) = default;
  CEasyList& operator=(const CEasyList&) = default;
  CEasyList(CEasyList&&) = default;
  CEasyList& operator=(CEasyList&&) = default;

  int GetListLen() const { return static_cast<int>(m_Entries.size()); }

  // The entry at position i, or null outside the list.
  void* GetNth(int i) const;
  // The same as GetNth: meant for valid positions, null outside.
  void* operator[](int i) const { return GetNth(i); }

  void AddLast(void* p);
  // Inserts p so that it becomes entry i (0..GetListLen(); GetListLen() appends).
  bool AddNth(int i, void* p);
  // Entry i becomes p; the length is unchanged.
  bool PutNth(int i, void* p);
  // Appends every entry of other in its order; other is unchanged (it may be this list).
  bool AddList(const CEasyList* other);
  bool AddList(const CEasyList& other) { return AddList(&other); }

  // Inserts p keeping the order that compare reads. compare(a, b) gives 1 when b's key is greater
  // than a's, else -1 (so equal keys give -1). ascending != 0 keeps ascending order; 0 keeps
  // descending order. p goes behind the entries with an equal key. Returns p's position, or -1
  // when compare is missing.
  int AddSorted(void* p, EASYLIST_COMPARE compare, int ascending);

  // Grows the list to n entries, the new ones null, so that PutNth(i, p) works for every i
  // below n. Never shrinks the list.
  bool PreAlloc(int n);

  // Removes n entries from position i on; the later ones move down. Refused (nothing removed)
  // unless i..i+n-1 all lie in the list.
  bool DeleteNth(int i, int n, EASYLIST_DELETER deleter);
  // Removes the first entry equal to p; false when p is not in the list.
  bool Del(void* p, EASYLIST_DELETER deleter);
  // Removes every entry.
  void DelAll(EASYLIST_DELETER deleter);

  // Position of the first entry equal to p, or -1.
  int Find(const void* p) const;

  // Sorts ascending by compare, which gives a negative value when the first entry goes before
  // the second, a positive one when after, 0 when alike (as for qsort). Stable: entries that
  // compare alike keep their order. Safe with any compare, even one that never gives 0.
  bool Sort(EASYLIST_COMPARE compare);

 private:
  bool IsPosition(int i) const { return i >= 0 && i < GetListLen(); }

  std::vector<void*> m_Entries;
};
