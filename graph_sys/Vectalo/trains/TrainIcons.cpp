// The two 32 x 30 pictures of the train view: the overview's icon (a train on a white ground) and
// the edge's picture (a track between two nodes). Made here and registered as bitmap resources.
#include "trains/TrainIcons.h"

#include <vector>

#include "afxgdi.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"

namespace vectalo {
namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 30;

// Appends the low byte first, as the bitmap format requires, whatever the machine's own order: 118
// in four bytes becomes 76 00 00 00 in hexadecimal.
void PutLE(std::vector<unsigned char>& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// Palette indices: 0 white (left transparent when drawn), 1 black, 2 green, 3 blue.
int OverviewIndex(int x, int y) {
  const bool body = x >= 3 && x <= 24 && y >= 10 && y <= 19;
  // The nose loses one row at the top and bottom with each column: at x = 25 it covers rows 11 to
  // 18, at x = 28 only 14 and 15.
  const bool nose = x > 24 && x <= 29 && y >= 10 + (x - 24) && y <= 19 - (x - 24);
  if (!body && !nose) return (y == 23 && x >= 1 && x <= 30) ? 1 : 0;
  const bool edge = y == 10 || y == 19 || x == 3 || (nose && (y == 10 + (x - 24) || y == 19 - (x - 24)));
  return edge ? 1 : 2;
}

int EdgeIndex(int x, int y) {
  // Compares squared distances: a pixel 3 across and 1 down (10) is inside, one 3 across and 2
  // down (13) is not.
  const auto inCircle = [&](int cx) { return (x - cx) * (x - cx) + (y - 15) * (y - 15) <= 12; };
  if (inCircle(5) || inCircle(26)) return 3;
  return (y >= 14 && y <= 16 && x > 5 && x < 26) ? 1 : 0;
}

// Builds a complete 4-bit bitmap file in memory, asking index for each pixel. The result of index
// must stay within 0 to 15 to fit its half byte.
std::vector<unsigned char> Picture(int (*index)(int, int)) {
  // Rows are padded to whole 32-bit units: 32 pixels of 4 bits make 16 bytes. Thirty rows give
  // 480, and with 118 bytes of headers and palette the file has 598.
  const int rowBytes = ((kWidth * 4 + 31) / 32) * 4;
  const COLORREF palette[16] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
  std::vector<unsigned char> bmp{'B', 'M'};
  const unsigned pixelsAt = 14 + 40 + 16 * 4;
  PutLE(bmp, pixelsAt + static_cast<unsigned>(rowBytes * kHeight), 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, pixelsAt, 4);
  PutLE(bmp, 40, 4);
  PutLE(bmp, kWidth, 4);
  PutLE(bmp, kHeight, 4);
  PutLE(bmp, 1, 2);
  PutLE(bmp, 4, 2);
  PutLE(bmp, 0, 4);
  PutLE(bmp, static_cast<unsigned>(rowBytes * kHeight), 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 16, 4);
  PutLE(bmp, 0, 4);
  for (COLORREF c : palette) {
    // Palette entries are stored blue, green, red and a zero byte, the reverse of the RGB order.
    bmp.push_back(GetBValue(c));
    bmp.push_back(GetGValue(c));
    bmp.push_back(GetRValue(c));
    bmp.push_back(0);
  }
  // A positive height in the header means the bottom row comes first.
  for (int row = kHeight - 1; row >= 0; --row) {
    std::vector<unsigned char> line(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < kWidth; ++x) {
      const int i = index(x, row);
      // Two pixels share a byte, the left one in the high half.
      line[static_cast<std::size_t>(x / 2)] |= static_cast<unsigned char>(x % 2 == 0 ? i << 4 : i);
    }
    bmp.insert(bmp.end(), line.begin(), line.end());
  }
  return bmp;
}

}  // namespace

HBITMAP LoadTrainPicture(UINT id) {
  // The static initialiser runs once, at the first call, so both pictures are registered before
  // LoadImage first asks for one.
  static const bool registered = [] {
    const std::vector<unsigned char> overview = Picture(&OverviewIndex);
    compat::RegisterBitmapResource(CAtsObj::kIconId, overview.data(), overview.size());
    const std::vector<unsigned char> edge = Picture(&EdgeIndex);
    compat::RegisterBitmapResource(CAtsEdge::kPictureId, edge.data(), edge.size());
    return true;
  }();
  (void)registered;
  return static_cast<HBITMAP>(LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace vectalo
