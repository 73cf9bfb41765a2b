// Drawing speed on a screen-sized surface: rectangles and 50-point polylines in copy and XOR
// modes (XOR is meant to stay within three times the copy time), and text items.
#include "afxgdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Canvas {
  compat::PixelSurface surface{kWidth, kHeight, 0xFFFFFF};
  HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
  ~Canvas() { DeleteDC(dc); }
};

void Rectangles(benchmark::State& state) {
  Canvas canvas;
  SetROP2(canvas.dc, static_cast<int>(state.range(0)));
  HBRUSH brush = CreateSolidBrush(RGB(30, 120, 200));
  HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
  std::mt19937 random(7);
  std::vector<RECT> rects(10000);
  for (RECT& r : rects) {
    int x = random() % (kWidth - 120), y = random() % (kHeight - 120);
    r = RECT{x, y, x + 10 + static_cast<int>(random() % 100), y + 10 + static_cast<int>(random() % 100)};
  }
  for (auto _ : state)
    for (const RECT& r : rects) Rectangle(canvas.dc, r.left, r.top, r.right, r.bottom);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rects.size()));
  SelectObject(canvas.dc, oldBrush);
  DeleteObject(brush);
}

void Polylines(benchmark::State& state) {
  Canvas canvas;
  SetROP2(canvas.dc, static_cast<int>(state.range(0)));
  std::mt19937 random(11);
  std::vector<std::vector<POINT>> lines(10000, std::vector<POINT>(50));
  for (auto& line : lines) {
    int x = random() % kWidth, y = random() % kHeight;
    for (POINT& p : line) {
      x = std::clamp(x + static_cast<int>(random() % 41) - 20, 0, kWidth - 1);
      y = std::clamp(y + static_cast<int>(random() % 41) - 20, 0, kHeight - 1);
      p = POINT{x, y};
    }
  }
  for (auto _ : state)
    for (const auto& line : lines) Polyline(canvas.dc, line.data(), static_cast<int>(line.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

void TextItems(benchmark::State& state) {
  Canvas canvas;
  LOGFONTA lf{};
  lf.lfHeight = -14;
  std::strcpy(lf.lfFaceName, "宋体");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  const char* text = "110kV 变电站 1#主变";
  int length = static_cast<int>(std::strlen(text));
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) TextOut(canvas.dc, (i * 37) % (kWidth - 200), (i * 53) % (kHeight - 20), text, length);
  state.SetItemsProcessed(state.iterations() * 1000);
  SelectObject(canvas.dc, oldFont);
  DeleteObject(font);
}

}  // namespace

BENCHMARK(Rectangles)->Arg(R2_COPYPEN)->Arg(R2_XORPEN)->Unit(benchmark::kMillisecond);
BENCHMARK(Polylines)->Arg(R2_COPYPEN)->Arg(R2_XORPEN)->Unit(benchmark::kMillisecond);
BENCHMARK(TextItems)->Unit(benchmark::kMillisecond);
