// The mapping between world coordinates and the client pixels of one window.
//
// A world point (x, y) is shown at client (W/2 + (x - centre.x) / sx, H/2 - (y - centre.y) / sy),
// where W x H is the page, sx the scale (world units per pixel) and sy = sx * X/Y ratio. The world's
// y axis points up, the client's down. Every display object draws and hit-tests through one of
// these; the view controller and the editor derive from it, so the virtual operations keep their
// order (slot numbers in the comments).
//
// Everything that maps, and everything that reads the page or the centre, needs an attached window
// that still exists: without one it returns 0 and changes nothing. Setting scale, ratio and centre
// works without a window.
#pragma once

#include "compat/geometry.h"
#include "compat/wintypes.h"
#include "graph/FGeometry.h"
#include "graph/TransMatrix.h"

class AFX_EXT_CLASS CTransDriver {
 public:
  CTransDriver();
  // Takes centre, scale, window, page and effective scales from source; the ratio is recomputed
  // from the source's effective scales and the matrix starts at identity.
  explicit CTransDriver(CTransDriver* source);
  CTransDriver(const CTransDriver&) = default;
  CTransDriver& operator=(const CTransDriver&) = default;
  virtual ~CTransDriver();

  /* 1 */ virtual int IsValidWnd();
  /* 2 */ virtual int AttachWnd(HWND hWnd);
  /* 3 */ virtual HWND GetHWnd();
  // Stores the centre first, whatever happens to the scale: a negative scale is refused, a scale
  // within 1e-12 of zero becomes 1.0.
  /* 4 */ virtual int SetPara(CFPoint centre, double scale);
  // Null: the window's client rectangle becomes the page. A page of zero width or height is refused.
  /* 5 */ virtual int SetPage(RECT* page);
  // The page; a page without positive width and height is first replaced by the client rectangle.
  /* 6 */ virtual int GetDCRect(RECT* page);
  // Refuses scale <= 0; holds the rest within 1e-30 .. 1e30.
  /* 7 */ virtual int SetScale(double scale);
  /* 8 */ virtual double GetCurScale();
  /* 9 */ virtual int GetCurScale(double* scale);
  /* 10 */ virtual double GetCurRatio();
  /* 11 */ virtual int SetXYRatio(double ratio);
  // World rectangle to a normalised client rectangle; without out, in place as unrounded doubles.
  /* 12 */ virtual int MapToClient(CFRect* rect, CRect* out = nullptr);
  /* 13 */ virtual int MapToClient(CFSize* size);
  /* 14 */ virtual int MapToClient(double* length);
  // Integer world points to rounded client points, into out or back into points.
  /* 15 */ virtual int MapToClient(CPoint* points, CPoint* out, int count = 1);
  // World points to rounded client points into out; without out, in place as unrounded doubles.
  /* 16 */ virtual int MapToClient(CFPoint* points, CPoint* out = nullptr, int count = 1);
  /* 17 */ virtual int ClientToMap(CRect* rect, CFRect* out);
  /* 18 */ virtual int ClientToMap(CFRect* rect);
  /* 19 */ virtual int ClientToMap(CFSize* size);
  /* 20 */ virtual int ClientToMap(double* length);
  // Integer client points to world points; out is required.
  /* 21 */ virtual int ClientToMap(CPoint* points, CFPoint* out, int count = 1);
  // Client points to world points, into out or in place.
  /* 22 */ virtual int ClientToMap(CFPoint* points, CFPoint* out = nullptr, int count = 1);
  /* 23 */ virtual int GetCurPos(CFPoint* centre);
  /* 24 */ virtual int SetCurPos(CFPoint* centre);
  // Moves the centre by world amounts.
  /* 25 */ virtual int SetOffset(double dx, double dy);
  // Moves the centre by pixel amounts, y without a sign change: a positive dy moves the centre up
  // in the world and the picture down on the screen.
  /* 26 */ virtual int SetOffset(int dx, int dy);

  TransMatrix& GetMatrix() { return m_matrix; }

  // Whether display objects may lay windows of their own over this mapping's window (the animation
  // of a GIF picture). Only the window a display is edited or run in says so; miniatures, previews
  // and prints draw such a picture in place and leave its window where it is. Off by default, and
  // off in a mapping made from another with CTransDriver(source).
  void SetHostsObjectWindows(bool hosts) { m_bHostsObjectWindows = hosts; }
  bool HostsObjectWindows() const { return m_bHostsObjectWindows; }

 protected:
  void RecalcScales();

  CFPoint m_center;     // world point shown at the middle of the page
  double m_dScale;      // world units per client pixel along x
  double m_dXYRatio;    // y scale / x scale
  RECT m_rcPage;        // drawing surface in client pixels; only its size enters the mapping
  double m_dXScale;     // effective scales, recomputed from scale and ratio before use
  double m_dYScale;
  HWND m_hWnd;          // attached window, not owned
  TransMatrix m_matrix; // identity; kept for the classes that move objects between rectangles

 private:
  bool m_bHostsObjectWindows = false;
};
