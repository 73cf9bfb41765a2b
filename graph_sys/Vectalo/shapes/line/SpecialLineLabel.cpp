// The special line's dynamic label, drawn along each run of the line that lies in the visible area.
#include "graph/PathLabel.h"
#include "graph/SpecialLine.h"
#include "graph/TransDriver.h"

void CSpecialLine::DrawDynaLabel(CDC* dc, CTransDriver* td, int windowArea) {
  if (!dc || !td || !m_bDrawLabel || !m_pLabelText || !*m_pLabelText || !td->IsValidWnd()) return;
  if (!m_pLabelFont) InitLabelFont();
  if (!m_pLabelFont) return;
  vectalo::DrawPathLabel(dc, td, m_pPoints, PointCount(), windowArea, GetPosition(1), m_pLabelText, m_pLabelFont,
                         m_LabelColor);
}
