// The registry of module tables and the lookup chain over them.
#include "compat/res/resources.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "compat/gbk.h"
#include "registry.h"

namespace compat::res {
namespace {

// The table is borrowed, not owned: it must stay alive until UnregisterModule takes it out again.
struct Entry {
  const ModuleResources* table;
  HINSTANCE module;  // null: the program
  bool framework;    // compat's own table
};

// Made on first use and never destroyed, so a table can register during static initialisation and
// unregister during static destruction, in whatever order those run.
std::mutex& RegistryMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// In registration order, which is load order: a library's table registers while it loads.
std::vector<Entry>& Registry() {
  static auto* entries = new std::vector<Entry>;
  return *entries;
}

// What Chain puts in place of a null module. It is atomic because it is read and set without the
// registry mutex.
std::atomic<HINSTANCE> g_resourceHandle{nullptr};

// Passes the address of a function of its own to learn which library this code was linked into.
// The answer is null when that is the program itself, which RegisterModule has to allow for.
HINSTANCE OwnModule() {
  static HINSTANCE own = ModuleHandleOf(reinterpret_cast<const void*>(&OwnModule));
  return own;
}

// A table already listed keeps its first module and flag. Search and insertion share one lock, so
// two threads cannot both add the same table.
void Register(const ModuleResources* table, HINSTANCE module, bool framework) {
  if (table == nullptr) return;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (const Entry& entry : Registry())
    if (entry.table == table) return;
  Registry().push_back(Entry{table, module, framework});
}

// The tables in the order a lookup tries them.
std::vector<const ModuleResources*> Chain(HINSTANCE first) {
  // If the resource handle is null as well, no module is preferred and the first pass below is
  // skipped.
  if (first == nullptr) first = g_resourceHandle.load();
  std::vector<const ModuleResources*> chain;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  const std::vector<Entry>& entries = Registry();
  // The preferred module's tables qualify again in a later pass; this check keeps them at their
  // earlier place.
  auto add = [&chain](const Entry& entry) {
    if (std::find(chain.begin(), chain.end(), entry.table) == chain.end()) chain.push_back(entry.table);
  };
  if (first != nullptr)
    for (const Entry& entry : entries)
      if (entry.module == first) add(entry);
  // With program table P, libraries A and B and compat's own F, a lookup that prefers B tries B,
  // P, A, F; one without a preference tries P, A, B, F.
  for (const Entry& entry : entries)
    if (entry.module == nullptr && !entry.framework) add(entry);
  for (const Entry& entry : entries)
    if (entry.module != nullptr && !entry.framework) add(entry);
  for (const Entry& entry : entries)
    if (entry.framework) add(entry);
  // The caller gets a copy and searches it after the lock is released, so the tables themselves
  // must outlive the search.
  return chain;
}

// The member pointer selects the list to search. The first match in chain order wins, so a program
// resource hides a library's of the same name. The result points into the table's own vector, and
// TableOfResource later recognises it by that address.
template <typename T>
const T* FindIn(const std::vector<T> ModuleResources::*list, const ResName& name, HINSTANCE first) {
  for (const ModuleResources* table : Chain(first))
    for (const T& item : table->*list)
      if (item.name.Matches(name)) return &item;
  return nullptr;
}

// Tells whether the address lies inside the vector's storage, end excluded. This finds a
// resource's owner without a back pointer in the resource; an empty list has no storage to compare
// with.
template <typename T>
bool Holds(const std::vector<T>& list, const void* resource) {
  if (list.empty()) return false;
  const auto* begin = reinterpret_cast<const char*>(list.data());
  const auto* end = reinterpret_cast<const char*>(list.data() + list.size());
  const auto* p = static_cast<const char*>(resource);
  return p >= begin && p < end;
}

// GBK text as zero-terminated UTF-16 (little-endian).
void AppendWide(std::vector<BYTE>& out, const std::string& gbkText) {
  std::string utf8 = ::gbk::ToUtf8Lossy(gbkText);
  size_t i = 0;
  while (i < utf8.size()) {
    auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t code = c;
    size_t length = 1;
    // The lead byte gives the length and the top bits, and the following bytes add six bits each.
    // E4 B8 AD starts as 4, becomes 0x138 and ends as 0x4E2D.
    if (c >= 0xF0) {
      code = c & 0x07;
      length = 4;
    } else if (c >= 0xE0) {
      code = c & 0x0F;
      length = 3;
    } else if (c >= 0xC0) {
      code = c & 0x1F;
      length = 2;
    }
    // A sequence cut off by the end of the text stops the loop; the terminator is still written.
    if (i + length > utf8.size()) break;
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (code >= 0x10000) {
      code -= 0x10000;
      AppendWord(out, static_cast<WORD>(0xD800 + (code >> 10)));
      AppendWord(out, static_cast<WORD>(0xDC00 + (code & 0x3FF)));
    } else {
      AppendWord(out, static_cast<WORD>(code));
    }
  }
  // Written for empty text too. AppendCounted relies on it when it drops the last two bytes.
  AppendWord(out, 0);
}

// Writes the items depth first: a popup is flags, text and then its children, while a plain item
// is flags, id and text. The missing id word is how a reader tells the two apart, by MF_POPUP.
void EncodeItems(std::vector<BYTE>& out, const std::vector<MenuItem>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    bool popup = (item.flags & MF_POPUP) != 0;
    // MF_END is derived from the position in the list and not taken from the table, so exactly the
    // last item of a level carries it.
    WORD flags = static_cast<WORD>(item.flags & ~static_cast<UINT>(MF_END));
    if (i + 1 == items.size()) flags |= MF_END;
    if (item.flags & MF_SEPARATOR) flags = static_cast<WORD>(flags & ~MF_SEPARATOR);  // a separator is id 0, no text
    AppendWord(out, flags);
    if (!popup) AppendWord(out, static_cast<WORD>(item.id));
    AppendWide(out, item.text);
    if (popup) EncodeItems(out, item.children);
  }
}

}  // namespace

// The integer test must come first, since such a pointer is an id and not an address to read. Null
// leaves the members at their defaults.
ResName::ResName(const char* text) {
  if (text == nullptr) return;
  if (IS_INTRESOURCE(text)) {
    id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text));
    return;
  }
  if (text[0] == '#' && text[1] != '\0') {
    char* end = nullptr;
    unsigned long number = std::strtoul(text + 1, &end, 10);
    // The number must use up the rest of the text and fit 16 bits: "#12" is id 12, while "#12a"
    // and "#70000" stay names.
    if (end && *end == '\0' && number <= 0xFFFF) {
      id = static_cast<UINT>(number);
      return;
    }
  }
  name = text;
}

// A number never equals a name. Names are compared without regard to case, as GBK text.
bool ResName::Matches(const ResName& other) const {
  if (IsNumber() != other.IsNumber()) return false;
  return IsNumber() ? id == other.id : ::gbk::CompareNoCase(name, other.name) == 0;
}

std::string ResName::ToString() const { return IsNumber() ? "#" + std::to_string(id) : name; }

// Asks the dynamic linker for the link map of the object that contains the address. Null means the
// program, but it is also the answer for a null address or one in no loaded object.
HINSTANCE ModuleHandleOf(const void* address) {
  Dl_info info;
  link_map* map = nullptr;
  if (address == nullptr ||
      dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr)
    return nullptr;
  // The program's own link map is the head of the list; glibc's dlopen handles are link maps.
  link_map* head = map;
  while (head->l_prev != nullptr) head = head->l_prev;
  if (map == head) return nullptr;
  return reinterpret_cast<HINSTANCE>(map);
}

// The anchor is an address inside the registering module; a null one counts as the program.
void RegisterModule(const ModuleResources* table, const void* anchor) {
  HINSTANCE module = ModuleHandleOf(anchor);
  // The null test on module matters when this code is linked into the program: OwnModule is then
  // null too, and the program's tables would pass for compat's own.
  bool framework = anchor != nullptr && module != nullptr && module == OwnModule();
  Register(table, module, framework);
}

// Takes the module as given and never marks the table as compat's own, so it is searched ahead of
// those.
void RegisterModuleAs(const ModuleResources* table, HINSTANCE module) { Register(table, module, false); }

// The cached blobs go with the entry, because they are found again by the addresses of the table
// and its resources, which a later table could reuse.
void UnregisterModule(const ModuleResources* table) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto& entries = Registry();
  entries.erase(std::remove_if(entries.begin(), entries.end(), [table](const Entry& e) { return e.table == table; }),
                entries.end());
  DropResourceData(table);
}

const ModuleResources* TableOfResource(const void* resource) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (const Entry& entry : Registry()) {
    const ModuleResources& t = *entry.table;
    bool holds = Holds(t.dialogs, resource) || Holds(t.menus, resource) || Holds(t.accelerators, resource) ||
                 Holds(t.bitmaps, resource) || Holds(t.icons, resource) || Holds(t.cursors, resource) ||
                 Holds(t.toolbars, resource);
    // Strings sit in a map, not in one block of memory, so their addresses are compared one by
    // one.
    for (auto it = t.strings.begin(); !holds && it != t.strings.end(); ++it) holds = &it->second == resource;
    if (holds) return entry.table;
  }
  return nullptr;
}

// Null removes the preference, and lookups start at the program again.
void SetResourceHandle(HINSTANCE module) { g_resourceHandle.store(module); }
HINSTANCE ResourceHandle() { return g_resourceHandle.load(); }

const DialogTemplate* FindDialog(const ResName& name, HINSTANCE first) {
  return FindIn(&ModuleResources::dialogs, name, first);
}
const MenuTemplate* FindMenu(const ResName& name, HINSTANCE first) {
  return FindIn(&ModuleResources::menus, name, first);
}
const AcceleratorTable* FindAccelerators(const ResName& name, HINSTANCE first) {
  return FindIn(&ModuleResources::accelerators, name, first);
}
const ImageResource* FindBitmap(const ResName& name, HINSTANCE first) {
  return FindIn(&ModuleResources::bitmaps, name, first);
}
const ImageResource* FindIcon(const ResName& name, HINSTANCE first) {
  return FindIn(&ModuleResources::icons, name, first);
}
const ImageResource* FindCursor(const ResName& name, HINSTANCE first) {
  return FindIn(&ModuleResources::cursors, name, first);
}
const ToolbarTemplate* FindToolbar(const ResName& name, HINSTANCE first) {
  return FindIn(&ModuleResources::toolbars, name, first);
}

// Strings are keyed by number in a map, so FindIn cannot serve them. The pointer is to the map's
// own value, which TableOfResource needs.
const std::string* FindString(UINT id, HINSTANCE first) {
  for (const ModuleResources* table : Chain(first)) {
    auto it = table->strings.find(id);
    if (it != table->strings.end()) return &it->second;
  }
  return nullptr;
}

HINSTANCE ModuleOfResource(const void* resource) {
  // Must come before the lock below: TableOfResource takes the same mutex, which is not recursive.
  const ModuleResources* table = TableOfResource(resource);
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (const Entry& entry : Registry())
    if (table != nullptr && entry.table == table) return entry.module;
  return nullptr;
}

// The two header words put the first item at byte 4. AppendCounted depends on this layout.
std::vector<BYTE> EncodeMenuTemplate(const MenuTemplate& menu) {
  std::vector<BYTE> out;
  AppendWord(out, 0);  // version
  AppendWord(out, 0);  // offset to the items
  EncodeItems(out, menu.items);
  return out;
}

}  // namespace compat::res
