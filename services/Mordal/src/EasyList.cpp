#include "EasyList.h"

#include <algorithm>

namespace {

// Removed entries are handed to the deleter only after they have left the list, so a deleter
// that looks at (or changes) the same list sees it in a consistent state.
void DeleteEntries(const std::vector<void*>& removed, EASYLIST_DELETER deleter) {
  if (deleter == nullptr) return;
  for (void* entry : removed) deleter(entry);
}

// Merges the sorted runs [left, middle) and [middle, right) of from into to. An entry of the right
// run goes first only when it compares strictly before, which keeps the sort stable; every index
// stays within its run whatever compare answers.
void MergeRuns(const std::vector<void*>& from, std::vector<void*>& to, size_t left, size_t middle,
               size_t right, EASYLIST_COMPARE compare) {
  size_t a = left;
  size_t b = middle;
  size_t out = left;
  while (a < middle && b < right) {
    if (compare(&from[b], &from[a]) < 0)
      to[out++] = from[b++];
    else
      to[out++] = from[a++];
  }
  while (a < middle) to[out++] = from[a++];
  while (b < right) to[out++] = from[b++];
}

}  // namespace

void* CEasyList::GetNth(int i) const { return IsPosition(i) ? m_Entries[static_cast<size_t>(i)] : nullptr; }

void CEasyList::AddLast(void* p) { m_Entries.push_back(p); }

bool CEasyList::AddNth(int i, void* p) {
  if (i < 0 || i > GetListLen()) return false;
  m_Entries.insert(m_Entries.begin() + i, p);
  return true;
}

bool CEasyList::PutNth(int i, void* p) {
  if (!IsPosition(i)) return false;
  m_Entries[static_cast<size_t>(i)] = p;
  return true;
}

bool CEasyList::AddList(const CEasyList* other) {
  if (other == nullptr) return false;
  // Copy first: appending a list to itself must not read entries it is adding.
  std::vector<void*> added(other->m_Entries);
  m_Entries.insert(m_Entries.end(), added.begin(), added.end());
  return true;
}

int CEasyList::AddSorted(void* p, EASYLIST_COMPARE compare, int ascending) {
  if (compare == nullptr) return -1;
  int position = 0;
  for (; position < GetListLen(); ++position) {
    void* const* entry = &m_Entries[static_cast<size_t>(position)];
    // compare(a, b) > 0 says b's key is greater than a's.
    bool goesBefore = ascending ? compare(&p, entry) > 0 : compare(entry, &p) > 0;
    if (goesBefore) break;
  }
  m_Entries.insert(m_Entries.begin() + position, p);
  return position;
}

bool CEasyList::PreAlloc(int n) {
  if (n < 0) return false;
  if (n > GetListLen()) m_Entries.resize(static_cast<size_t>(n), nullptr);
  return true;
}

bool CEasyList::DeleteNth(int i, int n, EASYLIST_DELETER deleter) {
  if (i < 0 || n < 0 || i > GetListLen() || n > GetListLen() - i) return false;
  auto first = m_Entries.begin() + i;
  auto last = first + n;
  std::vector<void*> removed(first, last);
  m_Entries.erase(first, last);
  DeleteEntries(removed, deleter);
  return true;
}

bool CEasyList::Del(void* p, EASYLIST_DELETER deleter) {
  int position = Find(p);
  if (position < 0) return false;
  return DeleteNth(position, 1, deleter);
}

void CEasyList::DelAll(EASYLIST_DELETER deleter) {
  std::vector<void*> removed;
  removed.swap(m_Entries);
  DeleteEntries(removed, deleter);
}

int CEasyList::Find(const void* p) const {
  auto found = std::find(m_Entries.begin(), m_Entries.end(), p);
  return found == m_Entries.end() ? -1 : static_cast<int>(found - m_Entries.begin());
}

bool CEasyList::Sort(EASYLIST_COMPARE compare) {
  if (compare == nullptr) return false;
  // Bottom-up merge sort: stable, and unlike std::sort it stays in bounds when compare is not a
  // strict ordering (comparisons that never answer 0 are common among callers).
  const size_t count = m_Entries.size();
  std::vector<void*> buffer(count);
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t left = 0; left < count; left += 2 * width) {
      size_t middle = std::min(left + width, count);
      size_t right = std::min(left + 2 * width, count);
      MergeRuns(m_Entries, buffer, left, middle, right, compare);
    }
    m_Entries.swap(buffer);
  }
  return true;
}
