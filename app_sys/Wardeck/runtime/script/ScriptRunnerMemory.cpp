// The per-view script runner's memory: the capped allocator, each window's account and share, the
// relief under pressure, and what closed windows leave behind (see ScriptRunner.h).
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "script/HeldObjects.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptRunner.h"

namespace {

// What every block of the state starts with: the account it is charged to and its neighbours in
// that account's list of blocks. Its size keeps the block behind it aligned as the allocator's own
// blocks are.
struct alignas(alignof(std::max_align_t)) BlockHeader {
  void* owner;
  BlockHeader* previous;
  BlockHeader* next;
  size_t size;
};

// The first byte of the block's data, and one past its last.
const char* DataOf(const BlockHeader* header) { return reinterpret_cast<const char*>(header + 1); }
const char* EndOf(const BlockHeader* header) { return DataOf(header) + header->size; }

// Account is the runner's MemoryAccount: its list of blocks starts at `blocks`.
template <class Account>
void LinkBlock(Account* account, BlockHeader* header) {
  header->owner = account;
  header->previous = nullptr;
  header->next = static_cast<BlockHeader*>(account->blocks);
  if (header->next != nullptr) header->next->previous = header;
  account->blocks = header;
}

template <class Account>
void UnlinkBlock(Account* account, BlockHeader* header) {
  if (header->previous != nullptr) header->previous->next = header->next;
  else account->blocks = header->next;
  if (header->next != nullptr) header->next->previous = header->previous;
}

// A block that realloc may have moved: its neighbours (or its list's start) lead to it again.
template <class Account>
void RelinkMovedBlock(Account* account, BlockHeader* header) {
  if (header->previous != nullptr) header->previous->next = header;
  else account->blocks = header;
  if (header->next != nullptr) header->next->previous = header;
}

template <class Account>
void MoveBlock(BlockHeader* header, Account* from, Account* to) {
  UnlinkBlock(from, header);
  LinkBlock(to, header);
  from->bytes -= header->size;
  to->bytes += header->size;
}

int CollectAll(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

// The leftover's blocks by address, and where a walk's objects are charged.
template <class Account>
struct LeftoverSearch {
  std::vector<BlockHeader*> blocks;  // in the order of their data
  Account* leftover;
  Account* holder;

  static void Visit(const void* address, void* context) {
    auto* search = static_cast<LeftoverSearch*>(context);
    const char* at = static_cast<const char*>(address);
    // The last block whose data starts at or before the object.
    auto after = std::upper_bound(search->blocks.begin(), search->blocks.end(), at,
                                  [](const char* a, const BlockHeader* h) { return a < DataOf(h); });
    if (after == search->blocks.begin()) return;
    BlockHeader* header = *(after - 1);
    if (at < EndOf(header) && header->owner == search->leftover) MoveBlock(header, search->leftover, search->holder);
  }
};

}  // namespace

void* CScriptRunner::CappedAlloc(void* budget, void* block, size_t oldSize, size_t newSize) {
  auto* memory = static_cast<MemoryBudget*>(budget);
  BlockHeader* header = block != nullptr ? static_cast<BlockHeader*>(block) - 1 : nullptr;
  const size_t used = memory->used.load(std::memory_order_relaxed);
  if (newSize == 0) {
    if (header != nullptr) {
      auto* owner = static_cast<MemoryAccount*>(header->owner);
      UnlinkBlock(owner, header);
      owner->bytes -= oldSize;
      std::free(header);
      memory->used.store(used - oldSize, std::memory_order_relaxed);
    }
    return nullptr;
  }
  // Only growth is refused: Lua counts on shrinking blocks.
  const size_t cap = memory->cap.load(std::memory_order_relaxed);
  if (newSize > oldSize && (used - oldSize >= cap || newSize > cap - (used - oldSize))) {
    memory->refused = true;
    return nullptr;
  }
  // A block keeps the account it was first charged to, whoever's run makes it grow.
  auto* owner = header != nullptr ? static_cast<MemoryAccount*>(header->owner) : memory->charged;
  void* grown = std::realloc(header, sizeof(BlockHeader) + newSize);
  if (grown == nullptr) return nullptr;
  if (header == nullptr) {
    header = static_cast<BlockHeader*>(grown);
    LinkBlock(owner, header);
  } else {
    header = static_cast<BlockHeader*>(grown);
    RelinkMovedBlock(owner, header);
  }
  header->size = newSize;
  owner->bytes = owner->bytes - oldSize + newSize;
  const size_t now = used - oldSize + newSize;
  memory->used.store(now, std::memory_order_relaxed);
  if (now > memory->peak.load(std::memory_order_relaxed)) memory->peak.store(now, std::memory_order_relaxed);
  return header + 1;
}

void CScriptRunner::SettleIfClosed(MemoryAccount* account) {
  if (account->open || account->runs != 0) return;
  // Much of it is garbage, which the next collection takes; what stays is charged to its holders.
  if (account->blocks != nullptr) m_memory.leftoverGrew = true;
  while (account->blocks != nullptr) {
    MoveBlock(static_cast<BlockHeader*>(account->blocks), account, &m_memory.leftover);
  }
  delete account;
}

void CScriptRunner::ChargeLeftoverToHolders() {
  m_memory.leftoverGrew = false;
  MemoryAccount& leftover = m_memory.leftover;
  if (leftover.bytes == 0 || m_accounts.empty() || m_lua == nullptr) return;
  LeftoverSearch<MemoryAccount> search{{}, &leftover, nullptr};
  for (auto* h = static_cast<BlockHeader*>(leftover.blocks); h != nullptr; h = h->next) search.blocks.push_back(h);
  std::sort(search.blocks.begin(), search.blocks.end(),
            [](const BlockHeader* a, const BlockHeader* b) { return DataOf(a) < DataOf(b); });
  std::vector<MemoryAccount*> holders;
  for (const auto& entry : m_accounts) holders.push_back(entry.second);
  // A block two windows hold goes to the one keeping more already.
  std::sort(holders.begin(), holders.end(), [](const MemoryAccount* a, const MemoryAccount* b) {
    return a->bytes != b->bytes ? a->bytes > b->bytes : a->window < b->window;
  });
  std::unordered_set<const void*> entered;
  // The walk needs room on the stack, which the cap may not leave: it gets a sixteenth more, as the
  // collector does.
  const size_t cap = m_memory.cap.load();
  m_memory.cap = cap + cap / 16;
  for (MemoryAccount* holder : holders) {
    if (leftover.bytes == 0) break;
    search.holder = holder;
    wardeck::script::VisitHeldObjects(m_lua, holder->window, &entered, &LeftoverSearch<MemoryAccount>::Visit,
                                      &search);
  }
  m_memory.cap = cap;
}

CScriptRunner::MemoryAccount* CScriptRunner::AccountOf(CGWnd* window) {
  auto found = m_accounts.find(window);
  if (found != m_accounts.end()) return found->second;
  auto account = std::make_unique<MemoryAccount>();
  account->window = window;
  m_accounts.emplace(window, account.get());
  return account.release();
}

void CScriptRunner::ForgetWindow(CGWnd* window) {
  wardeck::script::DropEnvironment(m_lua, window);
  auto found = m_accounts.find(window);
  if (found == m_accounts.end()) return;
  MemoryAccount* account = found->second;
  m_accounts.erase(found);
  account->open = false;
  SettleIfClosed(account);
}

size_t CScriptRunner::ShareBytes() const {
  const size_t cap = m_memory.cap.load();
  const size_t taken = m_libraryBytes + m_memory.leftover.bytes;
  const size_t room = cap > taken ? cap - taken : 0;
  return room / std::max<size_t>(1, m_accounts.size());
}

bool CScriptRunner::UnderPressure() const {
  const size_t cap = m_memory.cap.load();
  const size_t used = m_memory.used.load();
  // Up to half the cap no share is wanting: once two windows hold one, a share is at most half.
  if (used <= cap / 2) return false;
  const size_t free = cap - used;
  const size_t share = ShareBytes();
  for (const auto& entry : m_accounts) {
    const size_t bytes = entry.second->bytes;
    if (bytes < share && free < share - bytes) return true;
  }
  return false;
}

CGWnd* CScriptRunner::MostOverShare(CGWnd* ran) const {
  const size_t share = ShareBytes();
  const MemoryAccount* most = nullptr;
  for (const auto& entry : m_accounts) {
    const MemoryAccount* account = entry.second;
    if (account->runs != 0 || account->bytes <= share) continue;
    if (most == nullptr || account->bytes > most->bytes || (account->bytes == most->bytes && most->window == ran)) {
      most = account;
    }
  }
  return most != nullptr ? most->window : nullptr;
}

std::vector<CScriptRunner::Cleaned> CScriptRunner::RelieveMemory(bool afterRun, CGWnd* ran, bool ranMetCap) {
  std::vector<Cleaned> cleaned;
  // A window gone since: its account no longer counts, and its address may be another window's.
  SettleClosedWindows();
  if (!ranMetCap && !UnderPressure()) return cleaned;
  // What the accounts hold in garbage is not kept: only what is left after a collection counts, and
  // what is left over may be held by a window by now.
  CollectGarbage();
  ChargeLeftoverToHolders();
  auto clean = [&](CGWnd* window) {
    const size_t bytes = m_accounts.at(window)->bytes;
    const size_t share = ShareBytes();
    if (!(afterRun && window == ran)) {
      kprintf(wardeck::kWardeckLogModule, 0, 2, "显示画面 [%s] 的脚本占用内存%uKiB, 超过其份额%uKiB, 其全局变量已清空",
              wardeck::script::WindowName(window), static_cast<unsigned>(bytes >> 10),
              static_cast<unsigned>(share >> 10));
    }
    cleaned.push_back({window, bytes, share});
    ForgetWindow(window);
    // What it made and another window still holds is that window's now.
    CollectGarbage();
    ChargeLeftoverToHolders();
  };
  if (ranMetCap) {
    CGWnd* first = MostOverShare(ran);
    if (first == nullptr) {
      // Nobody keeps more than a share: the run asked for more than all there was.
      auto found = m_accounts.find(ran);
      if (afterRun && found != m_accounts.end() && found->second->runs == 0) first = ran;
    }
    if (first != nullptr) clean(first);
  }
  while (UnderPressure()) {
    CGWnd* next = MostOverShare(ran);
    if (next == nullptr) break;
    clean(next);
  }
  return cleaned;
}

void CScriptRunner::CollectGarbage() {
  // The collector itself may ask for a little (a smaller string table): it gets a sixteenth more,
  // and an error of it stays inside the protected call.
  const size_t cap = m_memory.cap.load();
  m_memory.cap = cap + cap / 16;
  lua_cpcall(m_lua, CollectAll, nullptr);
  m_memory.cap = cap;
}

void CScriptRunner::ForgetRemovedWindows() {
  std::vector<CGWnd*> removed;
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    removed.swap(m_removedWindows);
  }
  for (CGWnd* window : removed) ForgetWindow(window);
}

void CScriptRunner::SettleClosedWindows() {
  ForgetRemovedWindows();
  if (!m_memory.leftoverGrew) return;
  CollectGarbage();
  ChargeLeftoverToHolders();
}
