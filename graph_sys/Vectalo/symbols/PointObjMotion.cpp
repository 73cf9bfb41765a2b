// Live state of a symbol object (status and animation) and the positions of its connection points.
#include <cmath>
#include <cstdint>

#include "graph/ObjContainer.h"
#include "graph/PaintInfo.h"
#include "graph/PointObj.h"
#include "graph/SymbolLib.h"

namespace {

// The status values that start an animation of the given type.
bool StartsAnimation(int type, int status) {
  // These values become m_nRunState, so they have to agree with the cases in FreshMotion: types 0
  // and 1 have one run state, type 2 has two, types 3 and 4 have four.
  switch (type) {
    case 0:
    case 1:
      return status == 1;
    case 2:
      return status == 1 || status == 2;
    case 3:
    case 4:
      return status >= 1 && status <= 4;
    default:
      return false;
  }
}

}  // namespace

// For an animated symbol a starting value only sets the run state, and FreshMotion then changes
// the picture. Any other value is shown at once and stops the animation.
void CPointObj::SetSymbolStatus(unsigned char status, unsigned char frames) {
  if (!m_PointInfo.bMotion) {
    m_PointInfo.nCurStatus = status;
    return;
  }
  // A frames value of 0 keeps the count already set; the default applies only if there was none.
  if (frames != 0 && frames != m_nFrames) m_nFrames = frames;
  if (m_nFrames == 0) m_nFrames = kDefaultFrames;
  if (StartsAnimation(m_PointInfo.nMotionType, status)) {
    m_nRunState = status;
    return;
  }
  m_PointInfo.nCurStatus = status;
  m_nRunState = 0;
}

// Goes round the statuses 1 .. n - 1 and skips 0. With n = 4, forward runs 1, 2, 3, 1 and backward
// 3, 2, 1, 3. A status outside the range comes back into it. n must be at least 2, which
// FreshMotion checks.
void CPointObj::StepStatus(int direction, int n) {
  int status = m_PointInfo.nCurStatus;
  if (direction > 0) {
    ++status;
    if (status >= n) status = 1;
  } else {
    --status;
    if (status <= 0 || status >= n) status = n - 1;
  }
  m_PointInfo.nCurStatus = static_cast<BYTE>(status);
}

void CPointObj::FreshMotion() {
  if (!m_PointInfo.bMotion || m_nRunState == 0) return;
  CSymbol* symbol = g_SymLib.GetSymbol(m_PointInfo.nClassID, m_PointInfo.nSymbolID);
  if (!symbol) return;
  int n = symbol->GetSymbolStatusLen();
  // The frame count can only shorten the cycle: 3 frames of a symbol with 6 statuses give n = 4,
  // so 1 to 3 are shown.
  if (m_nFrames > 0 && m_nFrames + 1 < n) n = m_nFrames + 1;
  // Statuses 1 .. n - 1 animate; status 0 is the resting picture.
  if (n < 2) return;
  const int type = m_PointInfo.nMotionType;
  switch (type) {
    case 0:
      if (m_nRunState == 1) StepStatus(1, n);
      break;
    case 1:
      if (m_nRunState == 1) StepStatus(-1, n);
      break;
    case 2:
      if (m_nRunState == 1) StepStatus(1, n);
      if (m_nRunState == 2) StepStatus(-1, n);
      break;
    case 3:
    case 4: {
      if (m_nRunState < 1 || m_nRunState > 4) break;
      ++m_nTick;
      // The run state sets the pace: 1, 2, 3 and 4 step on every 1st, 2nd, 4th and 8th tick.
      const int every = 1 << (m_nRunState - 1);
      if (m_nTick % every == 0) StepStatus(type == 3 ? 1 : -1, n);
      if (m_nTick >= kTickWrap) m_nTick = 0;
      break;
    }
    default:
      break;
  }
}

int CPointObj::GetLinkNum() {
  CSymbol* symbol = g_SymLib.GetSymbol(m_PointInfo.nClassID, m_PointInfo.nSymbolID);
  return symbol ? symbol->GetLinkNum() : 0;
}

// Stands for "no such point" with a far negative position. The subtraction is done unsigned and
// then converted: a handle width of 6 gives x = -268435463.
CFPoint CPointObj::NoLinkPoint() {
  const auto x = static_cast<std::int32_t>(0xEFFFFFFFu - static_cast<std::uint32_t>(_objpaintinfo.nHandleWidth));
  const auto y = static_cast<std::int32_t>(0xEFFFFFFFu - static_cast<std::uint32_t>(_objpaintinfo.nHandleHeight));
  return CFPoint(x, y);
}

CFPoint CPointObj::GetLinkPoint(int index) {
  CFRect r;
  CObjContainer* scratch = FitPicture(r);
  if (!scratch) return NoLinkPoint();
  // Asking for a point can resize the object. With the ratio locked, the smaller scale wins and
  // the top left corner stays: 100 by 50 with a 20 by 20 picture becomes 50 by 50. This must come
  // before LayPicture, which reads the rectangle again.
  if (m_PointInfo.bLockHW) {
    const CFRect own = GetObjectRect();
    const double scale = std::fmin(own.Width() / r.Width(), own.Height() / r.Height());
    CFRect locked(own.left, own.top, own.left + r.Width() * scale, own.top + r.Height() * scale);
    SetObjectRect(locked);
  }
  LayPicture(scratch, r);
  CEasyList* children = scratch->GetObjectList();
  int number = 0;
  CFPoint found = NoLinkPoint();
  for (int i = 0; i < children->GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(children->GetNth(i));
    if (!child || child->GetObjectShape() != SHAPE_LINKNODE) continue;
    // index counts link nodes only, from 0; past the last one the result stays NoLinkPoint.
    if (number++ == index) {
      found = child->GetPosition(0).CenterPoint();
      break;
    }
  }
  scratch->SetParent(nullptr);
  return found;
}

void CPointObj::SetLockHWFlag(int flag) {
  m_PointInfo.bLockHW = static_cast<BYTE>(flag);
  CFRect r;
  // The flag is already stored; without a usable picture the size just stays as it is.
  if (!FitPicture(r) || !flag) return;
  const CFRect own = GetObjectRect();
  const double sx = own.Width() / r.Width();
  const double sy = own.Height() / r.Height();
  // The height decides: 50 by 100 with a 20 by 20 picture has scales 2.5 and 5, takes 5 and
  // becomes 100 by 100.
  const double scale = std::fabs(sx - sy) < 1e-12 ? sx : sy;
  SetObjectRect(CFRect(own.left, own.top, own.left + r.Width() * scale, own.top + r.Height() * scale));
}
