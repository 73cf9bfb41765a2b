/*
 * Chooses the colour to print for a given one, from the background it is drawn on and the number
 * of colours the device has.
 */
#include "graph/PrintColor.h"

#include <algorithm>

#include "common/GdiCalls.h"

namespace {

const COLORREF kWhite = 0xFFFFFF;
const COLORREF kBlack = 0x000000;
const int kPaletteCeiling = 200;  // 256-colour printers render lighter channels poorly

}  // namespace

COLORREF GetPrintColor(CDC* dc, COLORREF colour, COLORREF background) {
  // Tested before the white rule, so white on a white background stays white instead of turning
  // black.
  if (colour == background) return kWhite;
  if (colour == kWhite) return kBlack;
  switch (vectalo::DeviceColourCount(dc)) {
    case 2:
      return kBlack;
    case 256:
      return RGB(std::min<int>(GetRValue(colour), kPaletteCeiling), std::min<int>(GetGValue(colour), kPaletteCeiling),
                 std::min<int>(GetBValue(colour), kPaletteCeiling));
    default:
      return colour;
  }
}
