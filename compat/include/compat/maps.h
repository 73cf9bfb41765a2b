// CMap and its named forms (string, pointer and word keys). Lookups hash the key; walking with
// GetStartPosition/GetNextAssoc visits the entries in the order they were first added, and the
// entry just visited may be removed while walking. String keys compare byte for byte, with case.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>

#include "compat/collections.h"
#include "compat/cstring.h"
#include "compat/runtime_class.h"
#include "compat/wintypes.h"

namespace compat {
struct MapKeyHash {
  size_t operator()(const CString& key) const {
    return std::hash<std::string_view>{}(std::string_view(key, static_cast<size_t>(key.GetLength())));
  }
  template <typename KEY>
  size_t operator()(const KEY& key) const {
    return std::hash<KEY>{}(key);
  }
};
}  // namespace compat

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap {
  struct Node : CompatListPosition {
    Node(const KEY& k) : key(k), value() {}
    KEY key;
    VALUE value;
    Node* prev = nullptr;
    Node* next = nullptr;
  };

 public:
  // The block size of the original allocator is accepted for compatibility.
  explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }
  ~CMap() { RemoveAll(); }
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_index.empty() ? TRUE : FALSE; }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    auto found = m_index.find(KEY(key));
    if (found == m_index.end()) return FALSE;
    value = found->second->value;
    return TRUE;
  }
  // The value of key, added (value-initialised: zero, null or empty) when it is not there yet.
  VALUE& operator[](ARG_KEY key) { return Find(KEY(key))->value; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
  BOOL RemoveKey(ARG_KEY key) {
    auto found = m_index.find(KEY(key));
    if (found == m_index.end()) return FALSE;
    Node* node = found->second;
    m_index.erase(found);
    (node->prev ? node->prev->next : m_head) = node->next;
    (node->next ? node->next->prev : m_tail) = node->prev;
    delete node;
    return TRUE;
  }
  void RemoveAll() {
    for (Node* node = m_head; node != nullptr;) {
      Node* next = node->next;
      delete node;
      node = next;
    }
    m_head = m_tail = nullptr;
    m_index.clear();
  }

  POSITION GetStartPosition() const { return m_head; }
  // Fills key and value of the entry at pos and moves pos on (null after the last).
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
    if (pos == nullptr) compat::ThrowCollectionError("CMap::GetNextAssoc", -1, GetCount());
    Node* node = static_cast<Node*>(pos);
    key = node->key;
    value = node->value;
    pos = node->next;
  }

  // The hash table grows by itself; the size asked for only reserves room.
  UINT GetHashTableSize() const { return static_cast<UINT>(m_index.bucket_count()); }
  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) {
    (void)allocNow;
    m_index.reserve(hashSize);
  }

 private:
  Node* Find(const KEY& key) {
    auto found = m_index.find(key);
    if (found != m_index.end()) return found->second;
    Node* node = new Node(key);
    node->prev = m_tail;
    (m_tail ? m_tail->next : m_head) = node;
    m_tail = node;
    m_index.emplace(node->key, node);
    return node;
  }

  std::unordered_map<KEY, Node*, compat::MapKeyHash> m_index;
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
};

#define COMPAT_NAMED_MAP(Name, KEY, ARG_KEY, VALUE, ARG_VALUE)                       \
  class Name : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> {                         \
   public:                                                                          \
    explicit Name(INT_PTR blockSize = 10) : CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>(blockSize) {} \
  }

COMPAT_NAMED_MAP(CMapStringToPtr, CString, LPCSTR, void*, void*);
COMPAT_NAMED_MAP(CMapStringToOb, CString, LPCSTR, CObject*, CObject*);
COMPAT_NAMED_MAP(CMapStringToString, CString, LPCSTR, CString, LPCSTR);
COMPAT_NAMED_MAP(CMapPtrToPtr, void*, void*, void*, void*);
COMPAT_NAMED_MAP(CMapPtrToWord, void*, void*, WORD, WORD);
COMPAT_NAMED_MAP(CMapWordToPtr, WORD, WORD, void*, void*);
COMPAT_NAMED_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*);

#undef COMPAT_NAMED_MAP
