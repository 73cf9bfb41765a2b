// Block transfers: BitBlt, StretchBlt, PatBlt, TransparentBlt, AlphaBlend and the DIB-to-device
// calls, all through one loop over the visible destination pixels.
#include "bitmap_make.h"
#include "paint.h"

#include "compat/gdi/bitmap_functions.h"
#include "compat/gdi/draw_functions.h"

#include <algorithm>
#include <climits>
#include <memory>

using namespace compat::gdi;
using compat::PixelSurface;

namespace {

struct Source {
  const PixelSurface* surface = nullptr;
  int x = 0, y = 0, w = 0, h = 0;  // surface pixels; negative sizes mirror
  bool mono = false;
  std::uint32_t bk = 0;  // the source DC's background: the colour that turns white in a mono target
};

struct Options {
  DWORD rop = SRCCOPY;
  bool keyed = false;
  std::uint32_t key = 0;
  const BLENDFUNCTION* blend = nullptr;
};

std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, const BLENDFUNCTION& bf) {
  unsigned sca = bf.SourceConstantAlpha;
  unsigned srcAlpha = (bf.AlphaFormat & AC_SRC_ALPHA) ? ((src >> 24) & 0xFF) * sca / 255 : sca;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    // With per-pixel alpha the source is premultiplied; scale it by the constant alpha as well.
    unsigned v = (bf.AlphaFormat & AC_SRC_ALPHA) ? s * sca / 255 + d * (255 - srcAlpha) / 255
                                                 : (s * sca + d * (255 - sca)) / 255;
    out |= std::min(v, 255u) << shift;
  }
  return out;
}

// Relative source indices [first, last) that fall on the surface (a caller's source rectangle may
// reach far beyond it).
void OnSurface(int start, int length, int extent, bool mirror, long long& first, long long& last) {
  // Index k reads surface pixel start + k, or start + length - 1 - k when mirrored.
  first = mirror ? static_cast<long long>(start) + length - extent : -static_cast<long long>(start);
  last = first + extent;
}

// HALFTONE: the mean of the source pixels under destination pixel (j, i), each weighted by the
// area it covers. Lengths are counted in 1/dw (1/dh) of a source pixel to stay in integers.
bool AreaAverage(const Source& s, int j, int i, int dw, int dh, bool mirrorX, bool mirrorY, std::uint32_t& out) {
  long long x0 = static_cast<long long>(j) * s.w, x1 = x0 + s.w;  // in 1/dw pixels
  long long y0 = static_cast<long long>(i) * s.h, y1 = y0 + s.h;
  long long kxFirst, kxLast, kyFirst, kyLast;
  OnSurface(s.x, s.w, s.surface->Width(), mirrorX, kxFirst, kxLast);
  OnSurface(s.y, s.h, s.surface->Height(), mirrorY, kyFirst, kyLast);
  unsigned long long sum[3] = {0, 0, 0}, total = 0;
  for (long long ky = std::max(y0 / dh, kyFirst); ky * dh < y1 && ky < kyLast; ++ky) {
    long long wy = std::min(y1, (ky + 1) * dh) - std::max(y0, ky * dh);
    const std::uint32_t* row = s.surface->ReadRow(s.y + static_cast<int>(mirrorY ? s.h - 1 - ky : ky));
    for (long long kx = std::max(x0 / dw, kxFirst); kx * dw < x1 && kx < kxLast; ++kx) {
      long long wx = std::min(x1, (kx + 1) * dw) - std::max(x0, kx * dw);
      std::uint32_t v = row[s.x + static_cast<int>(mirrorX ? s.w - 1 - kx : kx)];
      auto weight = static_cast<unsigned long long>(wx * wy);
      for (int c = 0; c < 3; ++c) sum[c] += ((v >> (8 * c)) & 0xFF) * weight;
      total += weight;
    }
  }
  if (!total) return false;
  out = 0;
  for (int c = 0; c < 3; ++c) out |= static_cast<std::uint32_t>((sum[c] + total / 2) / total) << (8 * c);
  return true;
}

// count pixels from one surface's row to another's, the byte above the colour cleared. Made also
// for processors with 32-byte vectors, picked when the library loads: a copy is bound by its
// stores, and a 64-pixel tile's row is then eight of them rather than sixteen.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target_clones("avx2", "default")))
#endif
void CopyColours(std::uint32_t* to, const std::uint32_t* from, long long count) {
  for (long long k = 0; k < count; ++k) to[k] = from[k] & 0xFFFFFF;
}

// An unscaled, unmirrored colour copy: whole rows of the source, clipped, with no raster step.
void PlainCopy(Painter& painter, int x0, int y0, int w, int h, const Source& s) {
  PixelSurface& target = *painter.Surface();
  // Destination columns and rows whose source pixel lies on the source surface.
  const long long colLo = std::max<long long>(x0, static_cast<long long>(x0) - s.x);
  const long long colHi = std::min<long long>(static_cast<long long>(x0) + w, static_cast<long long>(x0) - s.x + s.surface->Width());
  const long long rowLo = std::max<long long>(y0, static_cast<long long>(y0) - s.y);
  const long long rowHi = std::min<long long>(static_cast<long long>(y0) + h, static_cast<long long>(y0) - s.y + s.surface->Height());
  const std::vector<Band>& bands = painter.Clip().Bands();
  if (target.HasBlankRows() && bands.size() == 1 && bands.front().spans.size() == 1) {
    // One rectangle of clip: the copy writes every pixel of its part of it, which rows of a blank
    // target therefore do not fill with its colour first (a window's picture copied over it whole).
    const Band& band = bands.front();
    const long long left = std::max<long long>(band.spans.front().x0, colLo);
    const long long right = std::min<long long>(band.spans.front().x1, colHi);
    const long long top = std::max<long long>(band.y0, rowLo), bottom = std::min<long long>(band.y1, rowHi);
    if (left < right && top < bottom)
      target.OpenBox(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
  }
  unsigned long long spans = 0;
  for (const Band& band : bands) {
    const long long yStart = std::max<long long>(band.y0, rowLo), yEnd = std::min<long long>(band.y1, rowHi);
    for (long long y = yStart; y < yEnd; ++y) {
      std::uint32_t* row = target.WriteRow(static_cast<int>(y));
      const std::uint32_t* from = s.surface->ReadRow(static_cast<int>(s.y + (y - y0)));
      for (const Span& span : band.spans) {
        const long long xStart = std::max<long long>(span.x0, colLo), xEnd = std::min<long long>(span.x1, colHi);
        if (xStart >= xEnd) continue;
        ++spans;
        CopyColours(row + xStart, from + (s.x + (xStart - x0)), xEnd - xStart);
      }
    }
  }
  CountRasterWork(spans);
}

// dx, dy, dw, dh: destination in device pixels (negative sizes mirror).
void Transfer(DcObj& dst, int dx, int dy, int dw, int dh, const Source* src, const Options& opt) {
  Painter painter(dst);
  if (!painter.Ready() || dw == 0 || dh == 0) return;
  bool mirrorX = dw < 0, mirrorY = dh < 0;
  if (dw < 0) {
    dx += dw;
    dw = -dw;
  }
  if (dh < 0) {
    dy += dh;
    dh = -dh;
  }
  int x0 = dx + dst.origin.x, y0 = dy + dst.origin.y;
  Source s;
  std::unique_ptr<PixelSurface> copy;
  if (src) {
    s = *src;
    if (s.w < 0) {
      s.x += s.w;
      s.w = -s.w;
      mirrorX = !mirrorX;
    }
    if (s.h < 0) {
      s.y += s.h;
      s.h = -s.h;
      mirrorY = !mirrorY;
    }
    if (s.w == 0 || s.h == 0) return;
    if (FastPaths() && !opt.blend && !opt.keyed && ((opt.rop >> 16) & 0xFF) == 0xCC && s.w == dw && s.h == dh &&
        !mirrorX && !mirrorY && !s.mono && !painter.Mono() && s.surface != painter.Surface()) {
      PlainCopy(painter, x0, y0, dw, dh, s);
      return;
    }
    if (s.surface == painter.Surface()) {
      // Source and destination overlap on one surface: read from a copy of the part of the source
      // that lies on it (the rectangle itself may reach far beyond the surface).
      const PixelSurface& from = *s.surface;
      copy = std::make_unique<PixelSurface>(from.Width(), from.Height(), 0);
      long long cx0 = std::max<long long>(s.x, 0), cx1 = std::min<long long>(static_cast<long long>(s.x) + s.w, from.Width());
      long long cy0 = std::max<long long>(s.y, 0), cy1 = std::min<long long>(static_cast<long long>(s.y) + s.h, from.Height());
      for (long long y = cy0; y < cy1 && cx0 < cx1; ++y)
        std::copy(from.ReadRow(static_cast<int>(y)) + cx0, from.ReadRow(static_cast<int>(y)) + cx1, copy->WriteRow(static_cast<int>(y)) + cx0);
      s.surface = copy.get();
    }
  }
  // Area averaging applies to colour sources that are really stretched; keys and alpha stay exact.
  bool halftone = src && dst.st.stretchMode == HALFTONE && !opt.blend && !opt.keyed && !s.mono &&
                  (s.w != dw || s.h != dh);
  bool usesPattern = !opt.blend && !opt.keyed && RopUsesPattern(opt.rop);
  Ink brush;
  bool hasBrush = usesPattern && BrushInk(dst, dst.st.brush, brush);
  if (!src && hasBrush && brush.kind == Ink::Solid && ((opt.rop >> 16) & 0xFF) == 0xF0 && FastPaths()) {
    // A solid brush copied as it is (PATCOPY, as backgrounds are painted): rows of one colour.
    painter.FillRect(x0, y0, x0 + dw, y0 + dh, brush, R2_COPYPEN);
    return;
  }
  bool dstMono = painter.Mono();
  std::uint32_t text = compat::ColorRefToPixel(dst.st.textColor), bk = compat::ColorRefToPixel(dst.st.bkColor);
  PixelSurface& target = *painter.Surface();
  for (const Band& band : painter.Clip().Bands()) {
    int yStart = std::max(band.y0, y0), yEnd = std::min(band.y1, y0 + dh);
    for (int y = yStart; y < yEnd; ++y) {
      int i = y - y0;
      int sy = 0;
      if (src) {
        int off = static_cast<int>(static_cast<long long>(i) * s.h / dh);
        sy = s.y + (mirrorY ? s.h - 1 - off : off);
        if (sy < 0 || sy >= s.surface->Height()) continue;
      }
      std::uint32_t* row = target.WriteRow(y);
      for (const Span& span : band.spans) {
        int xStart = std::max(span.x0, x0), xEnd = std::min(span.x1, x0 + dw);
        for (int x = xStart; x < xEnd; ++x) {
          std::uint32_t sv = 0, raw = 0;
          if (src) {
            int j = x - x0;
            if (halftone) {
              if (!AreaAverage(s, j, i, dw, dh, mirrorX, mirrorY, raw)) continue;
            } else {
              int off = static_cast<int>(static_cast<long long>(j) * s.w / dw);
              int sx = s.x + (mirrorX ? s.w - 1 - off : off);
              if (sx < 0 || sx >= s.surface->Width()) continue;
              raw = s.surface->ReadRow(sy)[sx];
            }
            sv = raw & 0xFFFFFF;
            if (opt.keyed && sv == opt.key) continue;
            if (s.mono && !dstMono)
              sv = sv ? bk : text;  // white bits take the background colour, black ones the text colour
            else if (!s.mono && dstMono)
              sv = sv == s.bk ? 0xFFFFFF : 0;  // the source background becomes white
          }
          std::uint32_t& d = row[x];
          if (opt.blend) {
            d = Blend(raw, d, *opt.blend) & 0xFFFFFF;
            continue;
          }
          if (opt.keyed) {
            d = dstMono ? ToMono(sv) : sv;
            continue;
          }
          std::uint32_t p = 0;
          if (hasBrush && !brush.At(x, y, p)) p = d;
          std::uint32_t v = Rop3(opt.rop, p, sv, d) & 0xFFFFFF;
          d = dstMono ? ToMono(v) : v;
        }
      }
    }
  }
}

bool DeviceRect(const DcObj& dc, int x, int y, int w, int h, int& dx, int& dy, int& dw, int& dh) {
  // The far corner is worked out in 64 bits and brought back into int range before mapping.
  auto far = [](int v, int size) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + size, INT_MIN, INT_MAX));
  };
  POINT a = LogicalToDevicePoint(dc, x, y), b = LogicalToDevicePoint(dc, far(x, w), far(y, h));
  dx = a.x;
  dy = a.y;
  dw = b.x - a.x;
  dh = b.y - a.y;
  return true;
}

bool SourceOf(HDC h, int x, int y, int w, int hgt, Source& s) {
  DcObj* dc = FindDc(h);
  if (!dc || !dc->Surface()) return false;
  int dx, dy, dw, dh;
  DeviceRect(*dc, x, y, w, hgt, dx, dy, dw, dh);
  s.surface = dc->Surface();
  s.x = dx + dc->origin.x;
  s.y = dy + dc->origin.y;
  s.w = dw;
  s.h = dh;
  s.mono = dc->Mono();
  s.bk = compat::ColorRefToPixel(dc->st.bkColor);
  return true;
}

BOOL DoBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, const Options& opt) {
  DcObj* dst = FindDc(hdst);
  if (!dst) return FALSE;
  int dx, dy, dw, dh;
  DeviceRect(*dst, x, y, w, h, dx, dy, dw, dh);
  if (!RopUsesSource(opt.rop) && !opt.keyed && !opt.blend) {
    Transfer(*dst, dx, dy, dw, dh, nullptr, opt);
    return TRUE;
  }
  Source s;
  if (!SourceOf(hsrc, xs, ys, ws, hs, s)) return FALSE;
  Transfer(*dst, dx, dy, dw, dh, &s, opt);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  Options opt;
  opt.rop = rop;
  return DoBlt(dst, x, y, w, h, src, xs, ys, w, h, opt);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  Options opt;
  opt.rop = rop;
  return DoBlt(dst, x, y, w, h, src, xs, ys, ws, hs, opt);
}

BOOL PatBlt(HDC dst, int x, int y, int w, int h, DWORD rop) {
  if (RopUsesSource(rop)) return FALSE;
  Options opt;
  opt.rop = rop;
  return DoBlt(dst, x, y, w, h, nullptr, 0, 0, 0, 0, opt);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent) {
  if (w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE;
  Options opt;
  opt.keyed = true;
  opt.key = compat::ColorRefToPixel(transparent & 0xFFFFFF);
  return DoBlt(dst, x, y, w, h, src, xs, ys, ws, hs, opt);
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION blend) {
  if (w < 0 || h < 0 || ws < 0 || hs < 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
  Options opt;
  opt.blend = &blend;
  return DoBlt(dst, x, y, w, h, src, xs, ys, ws, hs, opt);
}


int StretchDIBits(HDC h, int x, int y, int dw, int dh, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  DcObj* dc = FindDc(h);
  DibFormat f;
  if (!dc || !bits || !ParseDibHeader(info, kMaxDibInfoBytes, f, usage == DIB_PAL_COLORS)) return 0;
  std::unique_ptr<PixelSurface> image = DecodeDib(f, static_cast<const std::uint8_t*>(bits));
  Source s;
  s.surface = image.get();
  // Source rectangles of bottom-up DIBs are measured from the bottom row.
  s.x = ClampDeviceInt(xs);
  s.y = ClampDeviceInt(f.topDown ? ys : static_cast<long long>(f.height) - ys - hs);
  s.w = ClampDeviceInt(ws);
  s.h = ClampDeviceInt(hs);
  s.mono = false;
  Options opt;
  opt.rop = rop;
  int ddx, ddy, ddw, ddh;
  DeviceRect(*dc, x, y, dw, dh, ddx, ddy, ddw, ddh);
  Transfer(*dc, ddx, ddy, ddw, ddh, &s, opt);
  return static_cast<int>(hs < 0 ? -hs : hs);
}

int SetDIBitsToDevice(HDC h, int x, int y, DWORD w, DWORD hgt, int xs, int ys, UINT startScan, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  DcObj* dc = FindDc(h);
  DibFormat f;
  if (!dc || !bits || !ParseDibHeader(info, kMaxDibInfoBytes, f, usage == DIB_PAL_COLORS)) return 0;
  if (startScan >= static_cast<UINT>(f.height)) return 0;
  // The bits hold scanLines rows from startScan; place them in a full-height image.
  int lines = static_cast<int>(std::min<UINT>(scanLines, f.height - startScan));
  DibFormat band = f;
  band.height = lines;
  std::unique_ptr<PixelSurface> part = DecodeDib(band, static_cast<const std::uint8_t*>(bits));
  PixelSurface image(f.width, f.height, 0);
  for (int i = 0; i < lines; ++i) {
    int scan = static_cast<int>(startScan) + i;
    int yImage = f.topDown ? scan : f.height - 1 - scan;
    int yPart = f.topDown ? i : lines - 1 - i;
    std::copy(part->ReadRow(yPart), part->ReadRow(yPart) + f.width, image.WriteRow(yImage));
  }
  Source s;
  s.surface = &image;
  s.x = ClampDeviceInt(xs);
  s.y = ClampDeviceInt(f.topDown ? ys : static_cast<long long>(f.height) - ys - hgt);
  s.w = ClampDeviceInt(w);
  s.h = ClampDeviceInt(hgt);
  POINT p = LogicalToDevicePoint(*dc, x, y);
  Options opt;
  Transfer(*dc, p.x, p.y, s.w, s.h, &s, opt);
  return lines;
}
