/*
 * Plans an object's handle marks for the given driver, then paints them.
 */
#include "compat/diag.h"
#include "graph/BaseObj.h"
#include "objects/HandlePainter.h"
#include "objects/HandlePlan.h"

void CBaseObj::DrawHandle(CDC* dc, CTransDriver* td) {
  ASSERT(m_nObjectShape != SHAPE_NONE);
  if (!dc || !td) return;
  vectalo::PaintHandleMarks(dc, vectalo::PlanHandles(*this, td));
}
