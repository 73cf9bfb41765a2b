// Display files as a document opens them (every layout: head, column tables, layers, views,
// objects, links), then the document drawn once on a small canvas and closed.
#include "display_canvas.h"
#include "fuzz_support.h"
#include "graph/VGGraph.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DisplayCanvas* canvas = &fuzz::DisplayCanvas::Get();
  fuzz::InputFile file(data, size, ".SVM");
  CVGGraph graph;
  if (graph.OpenPic(file.Path()) == OPENPIC_OK && canvas->ready) {
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, fuzz::DisplayCanvas::kSize, fuzz::DisplayCanvas::kSize);
    graph.DrawPic(&canvas->dc, &canvas->driver, rgn);
  }
  graph.ClosePic();
  return 0;
}
