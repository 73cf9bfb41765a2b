// Update regions: world rectangles collected for redrawing.
#include "graph/VGRegion.h"

#include "graph/BaseObj.h"

// The list owns its rectangles as heap FRECTs, so emptying it must delete each one through the
// callback.
void CVGRegion::Clear() {
  m_RectList.DelAll([](void* entry) { delete static_cast<FRECT*>(entry); });
}

int CVGRegion::RectInRect(FRECT* inner, FRECT* outer) {
  ASSERT(inner && outer);
  if (!inner || !outer) return 0;
  // Strict on all four sides: equal rectangles, or ones sharing an edge, do not contain each
  // other, so adding the same rectangle twice keeps both.
  return inner->left > outer->left && inner->top > outer->top && inner->right < outer->right &&
         inner->bottom < outer->bottom;
}

void CVGRegion::Add(CFRect& rect) {
  FRECT added = rect;
  // Runs backwards so that deleting entry i leaves the indexes still to be visited unchanged.
  for (int i = m_RectList.GetListLen() - 1; i >= 0; --i) {
    auto* stored = static_cast<FRECT*>(m_RectList.GetNth(i));
    if (!stored) continue;
    if (RectInRect(&added, stored)) return;
    if (RectInRect(stored, &added)) {
      m_RectList.DeleteNth(i, 1, [](void* entry) { delete static_cast<FRECT*>(entry); });
    }
  }
  m_RectList.AddLast(new FRECT(added));
}

void CVGRegion::Add(CBaseObj* obj) {
  if (!obj) return;
  CFRect rect = obj->GetPosition(0);
  Add(rect);
}
