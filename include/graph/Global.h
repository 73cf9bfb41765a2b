// The display library's process-wide settings: how objects are painted (editing or running,
// printing), pick and hit-test tolerances, zoom and pan steps, defaults of flowing lines, the
// background colour and base scale of the display being drawn, the version of the file being read
// or written, and the gamma and grey mapping used to grey out layers.
//
// Plain statics without a lock: the hosts' user-interface thread writes and reads them; the
// highlighting thread only swaps m_FreshColor while it runs.
#pragma once

#include "compat/wintypes.h"
#include "graph/BrushStyle.h"
#include "graph/LineStyle.h"

class AFX_EXT_CLASS CGlobal {
 public:
  CGlobal& operator=(const CGlobal&) { return *this; }  // no instance data to copy

  // 1 (editor): every object drawn, hidden ones too, with editing aids. 0 (runtime): hidden objects
  // are skipped and selected objects take the colours of slctLineStyle and slctBrushStyle.
  static int m_IsPaintFlag;
  // 1: solid line widths follow the zoom (width * basescale / current scale); 0: widths are pixels.
  static int m_PenWidthChangeFlag;
  // Pen and brush colour of objects whose refresh flag is set.
  static COLORREF m_FreshColor;
  // 0: printing leaves out brushes' back images and image objects' pictures.
  static int m_PrintImageFlag;
  // 0: printing draws gradient fills as plain fills.
  static int m_PrintGLFlag;
  // Background colour of the display being drawn; the printing colour rule compares with it.
  static COLORREF m_GrpBackColor;
  // Factor of one zoom step.
  static double scaleStep;
  // Pan step of the hosts in pixels.
  static int moveStep;
  // Pick radius in client pixels.
  static int extension;
  // Hit-test tolerance in world units.
  static double dbExt;
  static double tolerance;
  // Version of the display or symbol library file being read or written; 3.10 is current.
  static unsigned short MajorVersion;
  static unsigned short MinorVersion;
  // Defaults of new special lines.
  static int FlowStep;
  static int FlowSpace;
  static COLORREF FlowColor;
  // Objects smaller than this many pixels (and its world equivalent) are not drawn by a layer.
  static int dispMinPix;
  static double dispMinDistance;
  // Base scale of the display being drawn.
  static double basescale;
  // Pen and brush colours of selected objects while running.
  static CLineStyle slctLineStyle;
  static CBrushStyle slctBrushStyle;

  // Fills the three channel tables with gamma(g, v) for v = 0..255.
  static void SetGammaIndex(double g);
  // (int)(pow(v / 255, 1 / g) * 255 + 0.5), at most 255.
  static unsigned char gamma(double g, int v);
  // Each channel through its table; all zero until SetGammaIndex has run.
  static void MapGamma(unsigned char& r, unsigned char& g, unsigned char& b);
  // All three channels become ((r/2)*77 + (g/2)*150 + (b/2)*29 + 180) / 256 (at most 127).
  static void MaptoGray(unsigned char& r, unsigned char& g, unsigned char& b);

 private:
  static unsigned char s_gammaRed[256];
  static unsigned char s_gammaGreen[256];
  static unsigned char s_gammaBlue[256];
};
