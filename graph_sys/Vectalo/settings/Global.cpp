/*
 * Holds process-wide drawing settings with their starting values, and maps colours channel by
 * channel. SetGammaIndex has to run before MapGamma, which only looks values up in the three
 * tables: they start as zeros, so until then every colour maps to black. MaptoGray uses no table.
 */
#include "graph/Global.h"

#include <cmath>

int CGlobal::m_IsPaintFlag = 1;
int CGlobal::m_PenWidthChangeFlag = 1;
COLORREF CGlobal::m_FreshColor = 0x808080;
int CGlobal::m_PrintImageFlag = 1;
int CGlobal::m_PrintGLFlag = 1;
COLORREF CGlobal::m_GrpBackColor = 0x404040;
double CGlobal::scaleStep = 1.2;
int CGlobal::moveStep = 10;
int CGlobal::extension = 4;
double CGlobal::dbExt = 4.0;
double CGlobal::tolerance = 3.0;
unsigned short CGlobal::MajorVersion = 3;
unsigned short CGlobal::MinorVersion = 10;
int CGlobal::FlowStep = 6;
int CGlobal::FlowSpace = 20;
COLORREF CGlobal::FlowColor = 0xC080E8;
int CGlobal::dispMinPix = 3;
double CGlobal::dispMinDistance = 3.0;
double CGlobal::basescale = 1.0;
CLineStyle CGlobal::slctLineStyle(0, 0x00FFFF, 1);
CBrushStyle CGlobal::slctBrushStyle(0x00FFFF, 4);

unsigned char CGlobal::s_gammaRed[256] = {};
unsigned char CGlobal::s_gammaGreen[256] = {};
unsigned char CGlobal::s_gammaBlue[256] = {};

void CGlobal::SetGammaIndex(double g) {
  for (int v = 0; v < 256; ++v) {
    const unsigned char mapped = gamma(g, v);
    s_gammaRed[v] = mapped;
    s_gammaGreen[v] = mapped;
    s_gammaBlue[v] = mapped;
  }
}

unsigned char CGlobal::gamma(double g, int v) {
  // Adding 0.5 rounds to nearest when the fraction is cut. With g = 2, v = 64 gives about 127.75,
  // so 128; g = 1 leaves v unchanged.
  const double value = std::pow(v / 255.0, 1.0 / g) * 255 + 0.5;
  // Also keeps a gamma of 0 or below (an infinite or NaN power) inside the byte.
  if (!(value >= 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<unsigned char>(static_cast<int>(value));
}

void CGlobal::MapGamma(unsigned char& r, unsigned char& g, unsigned char& b) {
  r = s_gammaRed[r];
  g = s_gammaGreen[g];
  b = s_gammaBlue[b];
}

void CGlobal::MaptoGray(unsigned char& r, unsigned char& g, unsigned char& b) {
  // The weights add up to 256 but each channel is halved first, so white gives (127 * 256 + 180) /
  // 256 = 127, the highest result.
  const int grey = ((r / 2) * 77 + (g / 2) * 150 + (b / 2) * 29 + 180) / 256;
  r = g = b = static_cast<unsigned char>(grey);
}
