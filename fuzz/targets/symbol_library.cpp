// The symbol library symbolset.dat: loaded whole (all or nothing), then every class, symbol and
// status picture looked up as the editor and the runtime find them, and each picture drawn once.
#include "display_canvas.h"
#include "fuzz_support.h"
#include "graph/BaseObj.h"
#include "graph/SymbolLib.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  fuzz::InputFile file(data, size, ".dat");
  CSymbolLib library;
  library.SetLoadPath(file.Path());
  if (library.Load() != 1) return 0;
  CEasyList* classes = library.GetSymClassList();
  for (int c = 0; c < classes->GetListLen(); ++c) {
    auto* symbolClass = static_cast<_symclass*>(classes->GetNth(c));
    if (symbolClass == nullptr) continue;
    library.GetSymByClass(symbolClass->nClassID);
    for (int s = 0; s < symbolClass->lstSymbol.GetListLen(); ++s) {
      auto* symbol = static_cast<CSymbol*>(symbolClass->lstSymbol.GetNth(s));
      if (symbol == nullptr) continue;
      library.Exist(symbolClass->nClassID, symbol->m_nSymbolID, -1);
      library.GetSymbol(symbolClass->szClassName, symbol->GetSymbolName());
      const short statuses = std::min<short>(symbol->GetStatusNum(), 16);
      for (short status = 0; status <= statuses; ++status) {
        CBaseObj* object = library.GetSymbolObject(symbolClass->nClassID, symbol->m_nSymbolID, status);
        if (object != nullptr && canvas->ready) object->Draw(&canvas->dc, &canvas->driver);
      }
    }
  }
  return 0;
}
