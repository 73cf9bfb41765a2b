// Lit-button renderer: paints a cushion-like three-dimensional button. The lit image of a disc (flat centre, rounded
// rim) is computed first, then stretched into a button of the requested size and drawn into the device context, with a
// palette built on palette devices.
#pragma once

#include <vector>

#include "compat/wintypes.h"

class CDC;
class CPalette;

// The light model of one drawing: light and body colours, the intensity and the ambient, diffuse and specular terms,
// the shininess and the light direction L (pointing from the light).
struct KVLIGHTMODEL {
  COLORREF lightColor = 0xFFFFFF;
  COLORREF bodyColor = 0xC0C0C0;
  float intensity = 1.0f;
  float diffuse = 0.0f;
  float specular = 0.0f;
  float ambient = 0.0f;
  int shininess = 1;
  float lx = 0.0f;
  float ly = 0.0f;
  float lz = -1.0f;
};

class AFX_EXT_CLASS CKVGraphics {
 public:
  // Pixels 0x00RRGGBB, row after row from the bottom of the picture upward (a bottom-up 32-bit DIB).
  using PixelBuffer = std::vector<DWORD>;

  CKVGraphics() = default;
  CKVGraphics(const CKVGraphics&) {}
  CKVGraphics& operator=(const CKVGraphics&) { return *this; }
  virtual ~CKVGraphics() = default;

  // Draws the button with its top-left corner at (x, y). palette is scratch space for palette devices (its former
  // content is deleted). background (DWORD)-1 takes the pixels outside the rounded shape from dc. elevation and azimuth
  // in degrees. A radius larger than half the smaller side is cut to that half.
  void DrawRoundedButton(CDC* dc, int x, int y, int width, int height, int radius, int flatRadius, CPalette* palette,
                         COLORREF bodyColor, COLORREF lightColor, float elevation, float azimuth, float intensity,
                         int shininess, float specular, float diffuse, float ambient, COLORREF background);

  // The light direction for an elevation and azimuth in degrees.
  static void LightDirection(float elevation, float azimuth, float& lx, float& ly, float& lz);
  // The pixel of a surface point whose normal term N.L is n and reflection term v.
  static DWORD ShadePoint(float n, float v, const KVLIGHTMODEL& light);

 protected:
  // The (2R + 1) x (2R + 1) lit disc image whose centre (x + R, y + R) sits at the button's top-left quarter;
  // background (DWORD)-1 reads the pixels outside the disc from dc.
  PixelBuffer PrepareSphere(CDC* dc, int x, int y, int radius, int flatRadius, const KVLIGHTMODEL& light,
                            COLORREF background);
  // The width x height button image stretched from a disc of the given radius (at most half the smaller side).
  PixelBuffer PrepareButton(int width, int height, const PixelBuffer& disc, int radius);
  void DrawBitmap(CDC* dc, int x, int y, int width, int height, const PixelBuffer& pixels, CPalette* palette);
  // Replaces palette's content with the device's current palette followed by the buffer's colours, as many as fit in
  // 256 entries. Returns the creation result.
  int BuildButtonPalette(CDC* dc, const PixelBuffer& pixels, int width, int height, CPalette* palette);
};
