// The MFC collections the system uses: the array template CArray with its fixed kinds
// CStringArray, CPtrArray and CWordArray, and the object list CObList walked with POSITION.
// An index or position that is not in the collection throws std::out_of_range instead of
// reading or writing outside it.
#pragma once

#include <vector>

#include "compat/cstring.h"
#include "compat/runtime_class.h"
#include "compat/wintypes.h"

namespace compat {
[[noreturn]] void ThrowCollectionError(const char* what, INT_PTR index, INT_PTR size);
}  // namespace compat

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // New elements are value-initialised (zero for plain records). growBy is accepted for
  // compatibility; storage grows as needed.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    (void)growBy;
    if (newSize < 0) compat::ThrowCollectionError("CArray::SetSize: negative size", newSize, GetSize());
    m_items.resize(static_cast<size_t>(newSize));
  }

  const TYPE& GetAt(INT_PTR index) const { return m_items[Checked(index, "CArray::GetAt")]; }
  TYPE& GetAt(INT_PTR index) { return m_items[Checked(index, "CArray::GetAt")]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_items[Checked(index, "CArray::SetAt")] = element; }
  const TYPE& operator[](INT_PTR index) const { return m_items[Checked(index, "CArray::operator[]")]; }
  TYPE& operator[](INT_PTR index) { return m_items[Checked(index, "CArray::operator[]")]; }

  // Returns the index of the new element.
  INT_PTR Add(ARG_TYPE element) {
    m_items.push_back(element);
    return GetUpperBound();
  }

  // Inserts count copies of element at index; an index past the end first grows the array to it.
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    if (index < 0 || count < 0) compat::ThrowCollectionError("CArray::InsertAt", index, GetSize());
    TYPE copy(element);  // element may refer into this array
    if (static_cast<size_t>(index) > m_items.size()) m_items.resize(static_cast<size_t>(index));
    m_items.insert(m_items.begin() + index, static_cast<size_t>(count), copy);
  }

  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || count > GetSize() - index) {
      compat::ThrowCollectionError("CArray::RemoveAt", index, GetSize());
    }
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
  }

  void RemoveAll() { m_items.clear(); }

 private:
  size_t Checked(INT_PTR index, const char* what) const {
    if (index < 0 || index >= GetSize()) compat::ThrowCollectionError(what, index, GetSize());
    return static_cast<size_t>(index);
  }

  std::vector<TYPE> m_items;
};

// Takes both CString and const char* elements.
class CStringArray : public CArray<CString, const CString&> {};
class CPtrArray : public CArray<void*, void*> {};
class CWordArray : public CArray<WORD, WORD> {};

// A place in a list, handed out by the list and valid until its element is removed.
struct CompatListPosition {};
typedef CompatListPosition* POSITION;

// A doubly linked list of CObject pointers; it refers to the objects and never deletes them.
class CObList {
 public:
  // The block size of the original allocator is accepted for compatibility.
  explicit CObList(INT_PTR blockSize = 10);
  ~CObList();
  CObList(const CObList&) = delete;
  CObList& operator=(const CObList&) = delete;

  INT_PTR GetCount() const { return m_count; }

  // The list must not be empty.
  CObject*& GetHead();
  CObject* GetHead() const;
  CObject*& GetTail();
  CObject* GetTail() const;

  POSITION AddHead(CObject* element);
  POSITION AddTail(CObject* element);

  // Iteration: pos = GetHeadPosition(); while (pos) { CObject* o = GetNext(pos); ... }
  // GetNext returns the element at pos and moves pos on (null after the last one).
  POSITION GetHeadPosition() const;
  CObject*& GetNext(POSITION& pos);
  CObject* GetNext(POSITION& pos) const;

  // Removes the element at pos; pos is no longer valid afterwards.
  void RemoveAt(POSITION pos);
  void RemoveAll();

  // Position of the first element equal to value after startAfter (from the head when null).
  POSITION Find(CObject* value, POSITION startAfter = nullptr) const;

 private:
  struct Node;
  static Node* NodeAt(POSITION pos, const char* what);
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};
