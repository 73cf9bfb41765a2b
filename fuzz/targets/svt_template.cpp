// Display templates (*.svt): header, class-version block, then objects framed by shape code and
// length, read into an area and each drawn once so that damaged geometry reaches the drawing code.
#include "display_canvas.h"
#include "fuzz_support.h"
#include "Velloc/KVSVMTemplate.h"
#include "graph/BaseObj.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  fuzz::InputFile input(data, size, ".svt");
  CKVSVMTemplate templ;
  templ.SetTemplatePara(CRect(5, 5, 60, 60), nullptr, 0);
  if (templ.OpenDocument(input.Path()) != 1) return 0;
  POSITION pos = templ.GetSVMObjlist().GetHeadPosition();
  while (pos != nullptr) {
    CBaseObj* object = CKVSVMTemplate::ObjectAt(templ.GetSVMObjlist().GetNext(pos));
    if (canvas->ready) object->Draw(&canvas->dc, &canvas->driver);
  }
  return 0;
}
