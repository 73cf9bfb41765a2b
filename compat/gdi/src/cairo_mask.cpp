/*
 * Scans an A8 mask row by row, gathers each run of bytes of 128 or more into a half-open span, and
 * appends the row's spans to a region.
 */
#include "cairo_mask.h"

#include <vector>

namespace compat::gdi {

void TakeCoveredRows(cairo_t* cr, cairo_surface_t* surface, int left, int top, Region& out) {
  // Cairo may still hold drawing back; the bytes are current only after this.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  std::vector<Span> spans;
  for (int y = 0; y < height; ++y) {
    spans.clear();
    const unsigned char* row = data + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width;) {
      if (row[x] < 128) {
        ++x;
        continue;
      }
      int start = x;
      while (x < width && row[x] >= 128) ++x;
      spans.push_back(Span{left + start, left + x});
    }
    // Empty rows are passed too, in increasing y.
    out.AppendRow(top + y, spans);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace compat::gdi
