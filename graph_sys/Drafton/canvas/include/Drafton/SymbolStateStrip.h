// The strip that shows the states of the symbol chosen in the palette and lets the user pick the
// state the next placed symbol takes. The editor installs the strip at start-up; until then the
// palette shows none and every symbol is placed in state 0.
#pragma once

#include <memory>

#include "afxwin.h"

class ISymbolStateStrip {
 public:
  virtual ~ISymbolStateStrip() = default;
  // Shows the states of one symbol (hides the strip when it has none); the chosen state becomes 0.
  virtual void SetSymbol(short classId, short symbolId, int shape) = 0;
  // The open folder's item area, in the palette's client coordinates: the next time the strip shows
  // it sits at the area's bottom-left corner, so it covers no folder header and not the row of items
  // at the top that the user has just picked from.
  virtual void SetItemArea(const RECT& paletteClientArea) = 0;
  virtual void Hide() = 0;
  virtual short GetCurState() = 0;
};

// Makes the strip for a palette window (its owner); null when it could not.
using SymbolStateStripMaker = ISymbolStateStrip* (*)(CWnd* owner);
void SetSymbolStateStripMaker(SymbolStateStripMaker maker);
// Null until a maker is installed.
std::unique_ptr<ISymbolStateStrip> MakeSymbolStateStrip(CWnd* owner);
