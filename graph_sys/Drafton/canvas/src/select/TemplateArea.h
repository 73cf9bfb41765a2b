// The template area of a canvas: while the editor marks one (its template-area command), the first
// box drawn with the selection tool becomes it and the canvas frames it in red over the picture;
// templates are saved from its objects and inserted into it (app/Templates.cpp reads its corners).
#pragma once

#include "afxwin.h"
#include "graph/FGeometry.h"

class CTemplateArea {
 public:
  // On or off; either way the area starts over with no corners.
  void SetMode(int mode);
  bool IsOn() const { return m_TemplateMode != 0; }
  // The next box marks the area.
  bool IsMarking() const { return m_TemplateMode && !m_TemplateDone; }
  bool IsMarked() const { return m_TemplateDone != 0; }
  // The box's press and release: world and client corners; the release completes the area.
  void TakeFirstCorner(CFPoint map, CPoint client);
  void TakeSecondCorner(CFPoint map, CPoint client);
  // Sets the area as a box would have (world corners), client corners for the frame.
  void Mark(CFPoint first, CFPoint second);
  void PlaceFrame(CPoint first, CPoint second);
  CFPoint FirstCorner() const { return m_TemplateMap1; }
  CFPoint SecondCorner() const { return m_TemplateMap2; }
  // The dashed red frame at the client corners, over what the window shows.
  void DrawFrame(CWnd& canvas) const;

 private:
  BOOL m_TemplateMode = 0;
  BOOL m_TemplateDone = 0;
  CFPoint m_TemplateMap1, m_TemplateMap2;
  CPoint m_TemplateClient1, m_TemplateClient2;
};
