/*
 * Implements a doubly linked list of CObject pointers whose nodes double as the positions handed
 * to callers. A POSITION is the address of a node, so it stays usable while other nodes come and
 * go, and dangles once its own node is removed. Insertion and removal keep m_head, m_tail and
 * m_count in step. The list owns its nodes but not the objects they point to.
 */
#include "compat/collections.h"

#include <stdexcept>
#include <string>

namespace compat {

void ThrowCollectionError(const char* what, INT_PTR index, INT_PTR size) {
  throw std::out_of_range(std::string(what) + ": index " + std::to_string(index) + " with " +
                          std::to_string(size) + " elements");
}

}  // namespace compat

struct CObList::Node : CompatListPosition {
  CObject* element = nullptr;
  Node* prev = nullptr;
  Node* next = nullptr;
};

CObList::CObList(INT_PTR /*blockSize*/) {}

CObList::~CObList() { RemoveAll(); }

CObList::Node* CObList::NodeAt(POSITION pos, const char* what) {
  // Null is the one bad position detected here; the cast relies on pos naming a node that still
  // exists.
  if (pos == nullptr) throw std::out_of_range(std::string(what) + ": null position");
  return static_cast<Node*>(pos);
}

CObject*& CObList::GetHead() {
  if (m_head == nullptr) compat::ThrowCollectionError("CObList::GetHead on an empty list", 0, 0);
  return m_head->element;
}

CObject* CObList::GetHead() const { return const_cast<CObList*>(this)->GetHead(); }

CObject*& CObList::GetTail() {
  if (m_tail == nullptr) compat::ThrowCollectionError("CObList::GetTail on an empty list", 0, 0);
  return m_tail->element;
}

CObject* CObList::GetTail() const { return const_cast<CObList*>(this)->GetTail(); }

POSITION CObList::AddHead(CObject* element) {
  Node* node = new Node;
  node->element = element;
  node->next = m_head;
  if (m_head) {
    m_head->prev = node;
  } else {
    m_tail = node;
  }
  m_head = node;
  ++m_count;
  return node;
}

POSITION CObList::AddTail(CObject* element) {
  Node* node = new Node;
  node->element = element;
  node->prev = m_tail;
  if (m_tail) {
    m_tail->next = node;
  } else {
    m_head = node;
  }
  m_tail = node;
  ++m_count;
  return node;
}

POSITION CObList::GetHeadPosition() const { return m_head; }

CObject*& CObList::GetNext(POSITION& pos) {
  Node* node = NodeAt(pos, "CObList::GetNext");
  // pos moves on before the element is returned, so the caller may remove the node just visited
  // and carry on. After the tail pos is null.
  pos = node->next;
  return node->element;
}

CObject* CObList::GetNext(POSITION& pos) const { return const_cast<CObList*>(this)->GetNext(pos); }

void CObList::RemoveAt(POSITION pos) {
  Node* node = NodeAt(pos, "CObList::RemoveAt");
  (node->prev ? node->prev->next : m_head) = node->next;
  (node->next ? node->next->prev : m_tail) = node->prev;
  delete node;
  --m_count;
}

void CObList::RemoveAll() {
  for (Node* node = m_head; node != nullptr;) {
    Node* next = node->next;
    delete node;
    node = next;
  }
  m_head = m_tail = nullptr;
  m_count = 0;
}

POSITION CObList::Find(CObject* value, POSITION startAfter) const {
  // The search starts behind startAfter, so passing the last result back finds the next duplicate.
  // Addresses are compared, not contents.
  Node* node = startAfter ? static_cast<Node*>(startAfter)->next : m_head;
  for (; node != nullptr; node = node->next) {
    if (node->element == value) return node;
  }
  return nullptr;
}
