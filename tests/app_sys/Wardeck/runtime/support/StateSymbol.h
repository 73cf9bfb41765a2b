// A library symbol whose states are plain squares, each filled in its own colour, so that a
// display's picture tells which state a device symbol shows.
#pragma once

#include <initializer_list>

#include "graph/ObjContainer.h"
#include "graph/RectObj.h"
#include "graph/SymbolLib.h"

// Adds the symbol once per process: one state per colour, in order, each a square within box.
inline void AddColouredStateSymbol(const char* symbolClass, const char* name, std::initializer_list<COLORREF> colours,
                                   const CFRect& box = CFRect(0, 0, 10, 10)) {
  if (g_SymLib.GetSymbol(symbolClass, name)) return;
  for (COLORREF colour : colours) {
    auto* square = new CRectObj(box);
    square->GetBrushStyle().m_color = colour;
    square->GetBrushStyle().m_hollowFlag = 0;
    square->GetLineStyle() = CLineStyle(PS_SOLID, colour, 1);
    square->SetDispMode(1);
    auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
    picture->AddObj(square, "");
    picture->FinishAdd();
    g_SymLib.AddSymbolObject(symbolClass, name, picture);
  }
}
