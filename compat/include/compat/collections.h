// The MFC collections the system uses: the array template CArray with its fixed kinds
// CStringArray, CPtrArray, CWordArray, CDWordArray, CUIntArray and CByteArray, the list template
// CList with CPtrList and CStringList, and the object list CObList, lists walked with POSITION.
// The maps are in compat/maps.h.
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
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CByteArray : public CArray<BYTE, BYTE> {};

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

// A doubly linked list of values. Positions stay valid until their own element is removed, so an
// element can be removed while walking (take the next position first, as GetNext does).
template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CList {
  struct Node : CompatListPosition {
    explicit Node(ARG_TYPE value) : element(value) {}
    TYPE element;
    Node* prev = nullptr;
    Node* next = nullptr;
  };

 public:
  // The block size of the original allocator is accepted for compatibility.
  explicit CList(INT_PTR blockSize = 10) { (void)blockSize; }
  ~CList() { RemoveAll(); }
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0 ? TRUE : FALSE; }

  // The list must not be empty.
  TYPE& GetHead() { return NonEmpty(m_head, "CList::GetHead")->element; }
  const TYPE& GetHead() const { return NonEmpty(m_head, "CList::GetHead")->element; }
  TYPE& GetTail() { return NonEmpty(m_tail, "CList::GetTail")->element; }
  const TYPE& GetTail() const { return NonEmpty(m_tail, "CList::GetTail")->element; }
  TYPE RemoveHead() {
    Node* node = NonEmpty(m_head, "CList::RemoveHead");
    TYPE value = node->element;
    Unlink(node);
    return value;
  }
  TYPE RemoveTail() {
    Node* node = NonEmpty(m_tail, "CList::RemoveTail");
    TYPE value = node->element;
    Unlink(node);
    return value;
  }

  POSITION AddHead(ARG_TYPE element) { return InsertBefore(m_head, element); }
  POSITION AddTail(ARG_TYPE element) { return InsertAfter(m_tail, element); }
  void AddTail(const CList& other) {
    for (Node* node = other.m_head; node != nullptr; node = node->next) AddTail(node->element);
  }

  POSITION GetHeadPosition() const { return m_head; }
  POSITION GetTailPosition() const { return m_tail; }
  // The element at pos; pos moves on (null after the last, or before the first).
  TYPE& GetNext(POSITION& pos) {
    Node* node = At(pos, "CList::GetNext");
    pos = node->next;
    return node->element;
  }
  const TYPE& GetNext(POSITION& pos) const { return const_cast<CList*>(this)->GetNext(pos); }
  TYPE& GetPrev(POSITION& pos) {
    Node* node = At(pos, "CList::GetPrev");
    pos = node->prev;
    return node->element;
  }
  const TYPE& GetPrev(POSITION& pos) const { return const_cast<CList*>(this)->GetPrev(pos); }
  TYPE& GetAt(POSITION pos) { return At(pos, "CList::GetAt")->element; }
  const TYPE& GetAt(POSITION pos) const { return At(pos, "CList::GetAt")->element; }
  void SetAt(POSITION pos, ARG_TYPE element) { At(pos, "CList::SetAt")->element = element; }

  // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION pos, ARG_TYPE element) {
    Node* before = pos ? At(pos, "CList::InsertBefore") : nullptr;
    Node* node = new Node(element);
    node->next = before ? before : m_head;
    node->prev = node->next ? node->next->prev : nullptr;
    Link(node);
    return node;
  }
  POSITION InsertAfter(POSITION pos, ARG_TYPE element) {
    Node* after = pos ? At(pos, "CList::InsertAfter") : nullptr;
    Node* node = new Node(element);
    node->prev = after ? after : m_tail;
    node->next = node->prev ? node->prev->next : nullptr;
    Link(node);
    return node;
  }

  void RemoveAt(POSITION pos) { Unlink(At(pos, "CList::RemoveAt")); }
  void RemoveAll() {
    for (Node* node = m_head; node != nullptr;) {
      Node* next = node->next;
      delete node;
      node = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
  }

  // Position of the first element equal to value after startAfter (from the head when null).
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    Node* node = startAfter ? At(startAfter, "CList::Find")->next : m_head;
    for (; node != nullptr; node = node->next) {
      if (node->element == value) return node;
    }
    return nullptr;
  }
  // Position of the index-th element, or null when there is none.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* node = m_head;
    while (index-- > 0) node = node->next;
    return node;
  }

 private:
  static Node* At(POSITION pos, const char* what) {
    if (pos == nullptr) compat::ThrowCollectionError(what, -1, 0);
    return static_cast<Node*>(pos);
  }
  static Node* NonEmpty(Node* node, const char* what) {
    if (node == nullptr) compat::ThrowCollectionError(what, 0, 0);
    return node;
  }
  void Link(Node* node) {
    (node->prev ? node->prev->next : m_head) = node;
    (node->next ? node->next->prev : m_tail) = node;
    ++m_count;
  }
  void Unlink(Node* node) {
    (node->prev ? node->prev->next : m_head) = node->next;
    (node->next ? node->next->prev : m_tail) = node->prev;
    delete node;
    --m_count;
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

class CPtrList : public CList<void*, void*> {
 public:
  explicit CPtrList(INT_PTR blockSize = 10) : CList<void*, void*>(blockSize) {}
};

// Takes both CString and const char* elements.
class CStringList : public CList<CString, const CString&> {
 public:
  explicit CStringList(INT_PTR blockSize = 10) : CList<CString, const CString&>(blockSize) {}
};
