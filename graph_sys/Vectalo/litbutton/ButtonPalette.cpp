// The palette of a lit button on palette devices: the device's current palette, then as many of the button's colours as
// fit, spread evenly over the order in which they first appear.
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/KVGraphics.h"

int CKVGraphics::BuildButtonPalette(CDC* dc, const PixelBuffer& pixels, int width, int height, CPalette* palette) {
  ASSERT(dc != nullptr && palette != nullptr);
  if (!dc || !palette) return 0;
  palette->DeleteObject();

  const HPALETTE current = static_cast<HPALETTE>(::GetCurrentObject(dc->GetSafeHdc(), OBJ_PAL));
  WORD currentCount = 0;
  if (current) ::GetObject(current, sizeof currentCount, &currentCount);

  // Distinct colours in the order of their first appearance.
  const size_t pixelCount = std::min(pixels.size(), static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
  std::unordered_map<DWORD, size_t> firstSeen;
  std::vector<DWORD> colours;
  for (size_t k = 0; k < pixelCount; ++k) {
    const DWORD colour = pixels[k] & 0xFFFFFF;
    if (firstSeen.emplace(colour, colours.size()).second) colours.push_back(colour);
  }
  ASSERT(!colours.empty());

  const int room = std::max(0, 256 - static_cast<int>(currentCount));
  const int added = std::min(static_cast<int>(colours.size()), room);
  const int entries = static_cast<int>(currentCount) + added;
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(std::max(entries, 1)));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(entries);
  // The entries run past the record's one-element array into the storage behind it.
  auto* table = reinterpret_cast<PALETTEENTRY*>(storage.data() + offsetof(LOGPALETTE, palPalEntry));
  if (currentCount > 0) ::GetPaletteEntries(current, 0, currentCount, table);

  if (added > 0) {
    const size_t step = std::max<size_t>(1, colours.size() / static_cast<size_t>(added));
    int filled = 0;
    for (size_t order = 0; order < colours.size() && filled < added; order += step) {
      const DWORD colour = colours[order];
      PALETTEENTRY& entry = table[currentCount + filled];
      entry.peRed = static_cast<BYTE>(colour >> 16);
      entry.peGreen = static_cast<BYTE>(colour >> 8);
      entry.peBlue = static_cast<BYTE>(colour);
      entry.peFlags = 0;
      ++filled;
    }
  }
  return palette->CreatePalette(logical);
}
