// Where the palette's symbol state strip comes from.
#include "Drafton/SymbolStateStrip.h"
#include "CreateRoom.h"

namespace {

SymbolStateStripMaker g_StripMaker = nullptr;

}  // namespace

void SetSymbolStateStripMaker(SymbolStateStripMaker maker) { g_StripMaker = maker; }

std::unique_ptr<ISymbolStateStrip> MakeSymbolStateStrip(CWnd* owner) {
  if (g_StripMaker == nullptr) return nullptr;
  return std::unique_ptr<ISymbolStateStrip>(g_StripMaker(owner));
}
