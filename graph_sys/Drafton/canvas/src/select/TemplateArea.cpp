// The template area: its corners as the selection box gives them and its frame.
#include "TemplateArea.h"

// Clearing the done flag re-arms marking even when the mode was already on: with a non-zero mode,
// IsMarking stays true until a second corner or Mark arrives.
void CTemplateArea::SetMode(int mode) {
  m_TemplateMode = mode;
  m_TemplateDone = 0;
  m_TemplateMap1 = m_TemplateMap2 = CFPoint(0, 0);
  m_TemplateClient1 = m_TemplateClient2 = CPoint(0, 0);
}

void CTemplateArea::TakeFirstCorner(CFPoint map, CPoint client) {
  m_TemplateMap1 = map;
  m_TemplateClient1 = client;
}

void CTemplateArea::TakeSecondCorner(CFPoint map, CPoint client) {
  m_TemplateMap2 = map;
  m_TemplateClient2 = client;
  m_TemplateDone = TRUE;
}

// Leaves the client corners alone, so the frame keeps its old place until PlaceFrame is called.
void CTemplateArea::Mark(CFPoint first, CFPoint second) {
  m_TemplateMap1 = first;
  m_TemplateMap2 = second;
  m_TemplateDone = TRUE;
}

void CTemplateArea::PlaceFrame(CPoint first, CPoint second) {
  m_TemplateClient1 = first;
  m_TemplateClient2 = second;
}

void CTemplateArea::DrawFrame(CWnd& canvas) const {
  if (!m_TemplateMode || !canvas.m_hWnd) return;
  CRect rect(m_TemplateClient1, m_TemplateClient2);
  // The corners come in drag order: (50,40) to (10,20) becomes left 10, top 20, right 50, bottom
  // 40.
  rect.NormalizeRect();
  CDC* dc = canvas.GetDC();
  if (!dc) return;
  CPen pen(PS_DASH, 1, RGB(255, 0, 0));
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The hollow brush keeps Rectangle from painting over the picture inside the frame.
  CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
  dc->Rectangle(&rect);
  // The pen must be out of the DC before it is deleted.
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldPen);
  pen.DeleteObject();
  canvas.ReleaseDC(dc);
}
