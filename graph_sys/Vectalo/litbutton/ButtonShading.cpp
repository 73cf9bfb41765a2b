// The lit disc of a button: ambient, diffuse and specular shading of a disc whose centre is flat and whose rim curves
// away to the picture plane.
#include <algorithm>
#include <cmath>

#include "afxgdi.h"
#include "graph/KVGraphics.h"

namespace {

// The degree-to-radian factor the buttons have always been lit with.
constexpr float kPiApprox = 3.14159f;

int Channel(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  if (value >= 255.0f) return 255;
  return static_cast<int>(value);
}

// COLORREF (red in the low byte) to the buffer's 0x00RRGGBB.
DWORD ToBufferOrder(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace

void CKVGraphics::LightDirection(float elevation, float azimuth, float& lx, float& ly, float& lz) {
  const float theta = elevation * kPiApprox / 180.0f;
  const float phi = azimuth * kPiApprox / 180.0f;
  lx = std::cos(phi) * std::sin(theta);
  ly = std::sin(phi) * std::sin(theta);
  lz = -std::cos(theta);
}

DWORD CKVGraphics::ShadePoint(float n, float v, const KVLIGHTMODEL& light) {
  float a = light.ambient;
  float s = 0.0f;
  if (n > 0.0f) {
    a = light.ambient + light.intensity * light.diffuse * n;
    if (v > 0.0f) {
      float power = v;  // v^(2 * shininess - 1)
      for (int k = 0; k < 2 * light.shininess - 2; ++k) power *= v;
      s = light.intensity * light.specular * power;
    }
  }
  const COLORREF body = light.bodyColor;
  const COLORREF lit = light.lightColor;
  const int red = Channel(GetRValue(body) * a + GetRValue(lit) * s);
  const int green = Channel(GetGValue(body) * a + GetGValue(lit) * s);
  const int blue = Channel(GetBValue(body) * a + GetBValue(lit) * s);
  return static_cast<DWORD>(red << 16 | green << 8 | blue);
}

CKVGraphics::PixelBuffer CKVGraphics::PrepareSphere(CDC* dc, int x, int y, int radius, int flatRadius,
                                                    const KVLIGHTMODEL& light, COLORREF background) {
  const int r = std::max(radius, 0);
  // A negative flat radius would put the rim's normal through the centre point (0/0).
  const int flat = std::max(flatRadius, 0);
  const int side = 2 * r + 1;
  PixelBuffer disc(static_cast<size_t>(side) * side);

  const float flatN = -light.lz;
  const DWORD flatColor = ShadePoint(flatN, 2.0f * flatN + light.lz, light);
  const bool fromDevice = background == static_cast<COLORREF>(-1);
  const DWORD backPixel = 0xFF000000u | ToBufferOrder(background);

  for (int i = -r; i <= r; ++i) {
    for (int j = -r; j <= r; ++j) {
      const float d = std::sqrt(static_cast<float>(i * i + j * j));
      DWORD& pixel = disc[static_cast<size_t>(r + i) * side + (r + j)];
      if (d > static_cast<float>(r)) {
        pixel = fromDevice && dc ? ToBufferOrder(dc->GetPixel(x + r + j, y + r + i)) : backPixel;
      } else if (d <= static_cast<float>(flat)) {
        pixel = flatColor;
      } else {
        const float q = (1.0f - static_cast<float>(flat) / d) / static_cast<float>(r - flat);
        const float nx = static_cast<float>(j) * q;
        const float ny = static_cast<float>(i) * q;
        // At the outer edge rounding may take 1 - nx^2 - ny^2 just below zero.
        const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
        const float n = -(light.lx * nx + light.ly * ny + light.lz * nz);
        const float v = light.lz + 2.0f * nz * n;
        pixel = ShadePoint(n, v, light);
      }
    }
  }
  return disc;
}
