// FindResource and friends: the binary forms of found resources, made once per resource and kept
// while its module stays loaded; LoadString.
#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>

#include "compat/gbk.h"
#include "registry.h"

namespace compat::res {
namespace {

// The encoded form of one resource under one type. Both HRSRC and HGLOBAL are the address of a
// Blob, and the type is part of the key because one icon can be asked for as 3 and as 14.
struct Blob {
  const ModuleResources* table;
  const void* resource;
  int type;
  std::vector<BYTE> bytes;
};

std::mutex& BlobMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// A list, because the handles are addresses of its elements: adding or removing other blobs must
// not move them.
std::list<Blob>& Blobs() {
  static auto* blobs = new std::list<Blob>;
  return *blobs;
}

// A counted UTF-16 string of a string block.
void AppendCounted(std::vector<BYTE>& out, const std::string& gbkText) {
  // Borrows the menu encoder for the GBK to UTF-16 conversion. With flags 0 the item is no popup,
  // so its id word is present and the text starts at byte 8.
  MenuTemplate one;
  one.items.push_back(MenuItem{gbkText, 0, 0, {}});
  std::vector<BYTE> encoded = EncodeMenuTemplate(one);
  // version, offset, flags, id, then the text with its terminator
  size_t textAt = 8;
  // The terminator is not counted: "ab" encodes to 14 bytes, and (14 - 8) / 2 - 1 is 2. Empty text
  // gives 0 and writes the count alone.
  size_t units = (encoded.size() - textAt) / 2 - 1;
  AppendWord(out, static_cast<WORD>(units));
  out.insert(out.end(), encoded.begin() + static_cast<std::ptrdiff_t>(textAt), encoded.end() - 2);
}

// The bytes FindResource hands out for `resource` of `type`; false when the type has no form.
bool Encode(int type, const void* resource, UINT stringBlock, HINSTANCE first, std::vector<BYTE>& out) {
  // The casts trust that the resource came from the lookup FindResource uses for the same type
  // number, so the two switches must change together.
  switch (type) {
    case 4: out = EncodeMenuTemplate(*static_cast<const MenuTemplate*>(resource)); return true;
    case 2: {
      const std::string& file = static_cast<const ImageResource*>(resource)->bytes;
      // A bitmap resource starts at the info header, so the 14-byte file header is skipped when
      // "BM" shows that there is one.
      size_t skip = file.size() >= 14 && file[0] == 'B' && file[1] == 'M' ? 14 : 0;
      out.assign(file.begin() + static_cast<std::ptrdiff_t>(skip), file.end());
      return true;
    }
    case 1: case 3: case 12: case 14: {
      const std::string& file = static_cast<const ImageResource*>(resource)->bytes;
      out.assign(file.begin(), file.end());
      return true;
    }
    case 241: {
      const auto* toolbar = static_cast<const ToolbarTemplate*>(resource);
      // A toolbar is the version word 1, the button size, the button count and then the ids.
      AppendWord(out, 1);
      AppendWord(out, toolbar->buttonWidth);
      AppendWord(out, toolbar->buttonHeight);
      AppendWord(out, static_cast<WORD>(toolbar->buttons.size()));
      for (UINT id : toolbar->buttons) AppendWord(out, static_cast<WORD>(id));
      return true;
    }
    case 6: {
      // All 16 places are written, a missing string as length 0, because a reader reaches a string
      // by stepping over the counts before it.
      for (UINT k = 0; k < 16; ++k) {
        const std::string* text = FindString((stringBlock - 1) * 16 + k, first);
        AppendCounted(out, text ? *text : std::string());
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Handles and locked pointers into this table's blobs are dead afterwards.
void DropResourceData(const ModuleResources* table) {
  std::lock_guard<std::mutex> lock(BlobMutex());
  Blobs().remove_if([table](const Blob& blob) { return blob.table == table; });
}

}  // namespace compat::res

using namespace compat::res;

HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  // Only numeric types are known here; a type given by name finds nothing.
  if (name == nullptr || type == nullptr || !IS_INTRESOURCE(type)) return nullptr;
  int kind = static_cast<int>(reinterpret_cast<ULONG_PTR>(type));
  ResName key(name);
  const void* resource = nullptr;
  UINT stringBlock = 0;
  switch (kind) {
    case 4: resource = FindMenu(key, module); break;
    case 2: resource = FindBitmap(key, module); break;
    case 3: case 14: resource = FindIcon(key, module); break;
    case 1: case 12: resource = FindCursor(key, module); break;
    case 241: resource = FindToolbar(key, module); break;
    case 6:
      // A block holds strings (n-1)*16 .. n*16-1; it exists when one of them does.
      if (!key.IsNumber() || key.id == 0) return nullptr;
      stringBlock = key.id;
      // Block 7 covers ids 96 to 111. The first string found stands for the block as its address
      // in the cache.
      for (UINT k = 0; k < 16 && resource == nullptr; ++k) resource = FindString((stringBlock - 1) * 16 + k, module);
      break;
    default: return nullptr;
  }
  if (resource == nullptr) return nullptr;
  const ModuleResources* table = TableOfResource(resource);
  std::lock_guard<std::mutex> lock(BlobMutex());
  // Asking again returns the same handle, so the data is encoded once and pointers from
  // LockResource stay good.
  for (Blob& blob : Blobs())
    if (blob.resource == resource && blob.type == kind && blob.table == table)
      return reinterpret_cast<HRSRC>(&blob);
  Blob blob{table, resource, kind, {}};
  if (!Encode(kind, resource, stringBlock, module, blob.bytes)) return nullptr;
  Blobs().push_back(std::move(blob));
  // Taken from the list after the move; the local blob's address would not outlast the call.
  return reinterpret_cast<HRSRC>(&Blobs().back());
}

// The blob is already encoded in memory, so the same pointer serves as the data handle.
HGLOBAL LoadResource(HINSTANCE, HRSRC resource) { return resource; }

void* LockResource(HGLOBAL data) {
  if (data == nullptr) return nullptr;
  auto* blob = static_cast<Blob*>(data);
  // Without bytes there is nothing to point at, so empty data is reported like a null handle.
  return blob->bytes.empty() ? nullptr : blob->bytes.data();
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
  if (resource == nullptr) return 0;
  return static_cast<DWORD>(reinterpret_cast<Blob*>(resource)->bytes.size());
}

// Nothing is released: the blob lives until its table is unregistered. FALSE is the Win32 sign of
// success.
BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax <= 0) return 0;
  // Done before the lookup, so a missing string still leaves the caller a terminated, empty
  // buffer.
  buffer[0] = '\0';
  const std::string* text = FindString(id, module);
  if (text == nullptr) return 0;
  // Cut on a character boundary so a double-byte character is never split.
  size_t length = gbk::FitLength(text->data(), text->size(), static_cast<size_t>(bufferMax - 1));
  std::memcpy(buffer, text->data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}
