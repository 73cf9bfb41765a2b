// Drawing a lit button: light direction, disc, stretched button, pixels onto the device.
#include <algorithm>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/KVGraphics.h"

// Builds the button in memory and then copies it to the device in one call. The radius is first
// limited to half the smaller side, so a 40 by 20 button asked for radius 15 gets 10. The light
// settings shade a disc of that radius, PrepareButton turns the disc into a pixel buffer of the
// button's size, and DrawBitmap outputs it, going through a temporary palette on devices that need
// one.
void CKVGraphics::DrawRoundedButton(CDC* dc, int x, int y, int width, int height, int radius, int flatRadius,
                                    CPalette* palette, COLORREF bodyColor, COLORREF lightColor, float elevation,
                                    float azimuth, float intensity, int shininess, float specular, float diffuse,
                                    float ambient, COLORREF background) {
  if (!dc || width <= 0 || height <= 0) return;
  // The stretching copies whole corner quadrants: a radius beyond half the smaller side would overrun the button.
  const int r = std::max(0, std::min(radius, std::min(width, height) / 2));

  KVLIGHTMODEL light;
  light.lightColor = lightColor;
  light.bodyColor = bodyColor;
  light.intensity = intensity;
  light.diffuse = diffuse;
  light.specular = specular;
  light.ambient = ambient;
  light.shininess = shininess;
  LightDirection(elevation, azimuth, light.lx, light.ly, light.lz);

  // With a background of -1 the disc's corners are read from the device at x, y, so this must run
  // before anything is drawn there.
  const PixelBuffer disc = PrepareSphere(dc, x, y, r, flatRadius, light, background);
  const PixelBuffer button = PrepareButton(width, height, disc, r);
  DrawBitmap(dc, x, y, width, height, button, palette);
}

void CKVGraphics::DrawBitmap(CDC* dc, int x, int y, int width, int height, const PixelBuffer& pixels,
                             CPalette* palette) {
  // The device call below reads width times height pixels, so a shorter buffer is refused.
  if (!dc || width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return;
  const int paletteSize = dc->GetDeviceCaps(SIZEPALETTE);
  // Sizes outside 1 to 256 are treated as direct colour, and the palette argument is then not
  // touched.
  const bool paletteDevice = paletteSize >= 1 && paletteSize <= 256;
  CPalette* previous = nullptr;
  if (paletteDevice) {
    // A null palette fails here too, so on a palette device the caller must supply one or nothing
    // is drawn.
    if (!BuildButtonPalette(dc, pixels, width, height, palette)) {
      TRACE0("CKVGraphics::DrawBitmap:Failed to BuildButtonPalette!");
      return;
    }
    previous = dc->SelectPalette(palette, FALSE);
    dc->RealizePalette();
  }

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row is always a multiple of four bytes, so the buffer needs no row padding.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc->GetSafeHdc(), x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);

  if (paletteDevice) {
    // The previous palette goes back first, because the button's palette must not be deleted while
    // it is selected. The caller gets its palette object back empty.
    dc->SelectPalette(previous, FALSE);
    palette->DeleteObject();
  }
}
