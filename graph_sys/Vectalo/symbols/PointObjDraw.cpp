// Drawing a symbol object: the library picture fitted into the object's rectangle, or the
// placeholder for a symbol the library lacks.
#include <cmath>
#include <cstring>

#include "afxgdi.h"
#include "graph/Global.h"
#include "graph/LinkNode.h"
#include "graph/ObjContainer.h"
#include "graph/PointObj.h"
#include "graph/SymbolLib.h"
#include "graph/TransDriver.h"

namespace {

constexpr COLORREF kLoneNodeColour = RGB(128, 128, 128);
constexpr COLORREF kLinkedNodeColour = RGB(255, 128, 0);
constexpr char kUnknownText[] = "未定义图元";

// Adds a half and cuts off the fraction: 2.4 gives 2 and 2.5 gives 3.
int Round(double v) { return static_cast<int>(v + 0.5); }

}  // namespace

bool CPointObj::HasSymbolPicture() {
  CSymbol* symbol = g_SymLib.GetSymbol(m_PointInfo.nClassID, m_PointInfo.nSymbolID);
  return symbol && symbol->GetStatusObject(m_PointInfo.nCurStatus);
}

// Returns the library's working copy of the picture, reset and not yet scaled, with its original
// rectangle in r. Null means no picture, one that is not a container, a failed reset or an empty
// rectangle. The caller does not own the result and must not delete it.
CObjContainer* CPointObj::FitPicture(CFRect& r) {
  CSymbol* symbol = g_SymLib.GetSymbol(m_PointInfo.nClassID, m_PointInfo.nSymbolID);
  CBaseObj* picture = symbol ? symbol->GetStatusObject(m_PointInfo.nCurStatus) : nullptr;
  if (!picture) return nullptr;
  CBaseObj* copy = g_SymLib.GetCopyOfSymbolObject(m_PointInfo.nClassID, m_PointInfo.nSymbolID, m_PointInfo.nCurStatus);
  auto* scratch = copy && copy->GetObjectShape() == SHAPE_CONTAINER ? static_cast<CObjContainer*>(copy) : nullptr;
  // Every fitting starts again from the library's picture, so earlier ones leave no trace.
  if (!scratch || scratch->ResetObject(picture) <= 0) return nullptr;
  r = scratch->GetObjectRect();
  // Callers divide by this width and height. Written this way round, the test also turns away NaN.
  if (!(r.Width() > 0) || !(r.Height() > 0)) return nullptr;
  return scratch;
}

// Scales the picture from r to the object's rectangle, then applies the turns. It leaves the
// parent set to this object, so the caller has to clear it when done.
void CPointObj::LayPicture(CObjContainer* scratch, const CFRect& r) {
  const CFRect own = GetObjectRect();
  scratch->ChangeSize(r, own);
  if (m_PointInfo.bHTurn) {
    const CFRect r2 = scratch->GetObjectRect();
    // Moves the picture so that its gap on the left becomes its gap on the right. In an object
    // from 0 to 100, a picture at 10 with width 30 moves by 100 - 20 - 30 = 50, to 60..90. A
    // picture that fills the object does not move.
    scratch->MoveObject(CFSize(own.Width() - 2 * (r2.left - own.left) - r2.Width(), 0));
    scratch->HoriFlip();
  }
  if (m_PointInfo.bVTurn) {
    const CFRect r2 = scratch->GetObjectRect();
    // The same for the gaps at top and bottom.
    scratch->MoveObject(CFSize(0, own.Height() - 2 * (r2.top - own.top) - r2.Height()));
    scratch->VertFlip();
  }
  scratch->SetParent(this);
  scratch->SetObjectStatus(m_nStatus);
}

UINT CPointObj::GetHandleCount() {
  CBaseObj* picture = g_SymLib.GetSymbolObject(m_PointInfo.nClassID, m_PointInfo.nSymbolID, m_PointInfo.nCurStatus);
  return picture ? picture->GetHandleCount() : 0;
}

void CPointObj::Draw(CDC* dc, CTransDriver* driver) {
  if (!dc || !driver || !CanDrawNow()) return;
  // With class, symbol and status all 0 only the handles are drawn, not the placeholder.
  if (m_PointInfo.nClassID == 0 && m_PointInfo.nSymbolID == 0 && m_PointInfo.nCurStatus == 0) {
    DrawHandle(dc, driver);
    return;
  }
  if (!HasSymbolPicture()) {
    DrawUnknownSymbol(dc, driver);
    return;
  }
  CFRect r;
  CObjContainer* scratch = FitPicture(r);
  // A picture exists but cannot be fitted: neither the placeholder nor the handles are drawn.
  if (!scratch) return;
  LayPicture(scratch, r);
  scratch->SetLineStyle(m_LineStyle);
  scratch->SetBrushStyle(m_BrushStyle);

  CEasyList* children = scratch->GetObjectList();
  // With the paint flag off, link nodes are left out.
  if (!CGlobal::m_IsPaintFlag) {
    for (int i = 0; i < children->GetListLen(); ++i) {
      auto* child = static_cast<CBaseObj*>(children->GetNth(i));
      if (child && child->GetObjectShape() != SHAPE_LINKNODE) child->Draw(dc, driver);
    }
  } else {
    // Link nodes go on top, grey where nothing is attached, orange where something is.
    int number = 0;
    // The first pass draws everything but the link nodes and only colours those; the second draws
    // them over the rest. number counts link nodes alone, as GetLinkPoint does: among line, node,
    // line, node the nodes are 0 and 1.
    for (int i = 0; i < children->GetListLen(); ++i) {
      auto* child = static_cast<CBaseObj*>(children->GetNth(i));
      if (!child) continue;
      child->SetObjectStatus(m_nStatus);
      if (child->GetObjectShape() == SHAPE_LINKNODE) {
        static_cast<CLinkNode*>(child)->GetBrushStyle().m_color =
            IsLinkNodeALone(number++) ? kLoneNodeColour : kLinkedNodeColour;
        continue;
      }
      child->Draw(dc, driver);
    }
    for (int i = 0; i < children->GetListLen(); ++i) {
      auto* child = static_cast<CBaseObj*>(children->GetNth(i));
      if (child && child->GetObjectShape() == SHAPE_LINKNODE) child->Draw(dc, driver);
    }
  }
  // The scratch picture is the library's; it keeps no pointer to an object that may go.
  scratch->SetParent(nullptr);
  DrawHandle(dc, driver);
}

void CPointObj::DrawUnknownSymbol(CDC* dc, CTransDriver* driver) {
  if (!dc || !driver) return;
  // The text box and the font that fits it come first: below size 2 nothing is drawn at all.
  CFRect position = GetPosition(1);
  CRect rc;
  driver->MapToClient(&position, &rc);
  const double w = rc.Width();
  const double h = rc.Height();
  const int n = static_cast<int>(std::strlen(kUnknownText));
  double s = 16;
  const double a = w / n;
  // The new size is the positive root of s * s - a * s - h = 0. With w 40, n 10 and h 12, a is 4
  // and 4 * 12 / 16 = 3 is below 16, so s = (4 + 8) / 2 = 6. With w 200 and h 40 the quotient is
  // 50 and s stays 16. n counts bytes, not characters.
  if (a * h / s < s) s = (a + std::sqrt(a * a + 4 * h)) / 2;
  if (!(s >= 2)) return;

  const CFRect own = GetObjectRect();
  CFPoint corners[4] = {CFPoint(own.left, own.top), CFPoint(own.right, own.top), CFPoint(own.right, own.bottom),
                        CFPoint(own.left, own.bottom)};
  // The corners are turned in the object's coordinates and only then mapped to the client area, so
  // the outline follows the rotation. Both calls leave their results in corners.
  CalcRotatePointArray(corners, nullptr, 4);
  driver->MapToClient(corners, nullptr, 4);
  POINT outline[4];
  for (int i = 0; i < 4; ++i) outline[i] = POINT{Round(corners[i].x), Round(corners[i].y)};

  COLORREF penColour = m_LineStyle.m_color;
  // The selection colour is used only with the paint flag off.
  if (m_nStatus == OBJECT_STATUS_SELECTED && !CGlobal::m_IsPaintFlag) penColour = CGlobal::slctLineStyle.m_color;
  CPen pen;
  pen.CreatePen(m_LineStyle.m_style, m_LineStyle.m_width, penColour);
  // RestoreDC at the end takes the pen and the font out of the DC before their destructors run;
  // GDI does not delete a pen or font that is still selected.
  const int saved = dc->SaveDC();
  dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  dc->Polygon(outline, 4);

  LOGFONT logFont = {};
  logFont.lfHeight = Round(s);
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = GB2312_CHARSET;
  logFont.lfQuality = PROOF_QUALITY;
  logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_MODERN;
  std::strcpy(logFont.lfFaceName, "宋体");
  CFont font;
  // If no font can be made, the text is measured and drawn in the DC's current one.
  if (font.CreateFontIndirect(&logFont)) dc->SelectObject(&font);
  // The line count is estimated from the unwrapped width: 90 pixels in a box of 42 give 90 / 40 =
  // 2.25, cut to 2, plus 1, so 3 lines.
  const CSize extent = dc->GetTextExtent(kUnknownText, n);
  // A box of 2 pixels or less has no room to wrap in: one line.
  int lines = w > 2 ? static_cast<int>(extent.cx / (w - 2)) + 1 : 1;
  if (lines < 1) lines = 1;
  const double centreY = (rc.top + rc.bottom) / 2.0;
  // Centred on the box's middle: 3 lines of 16 pixels at s = 16 reach 24 + 8 = 32 pixels up and
  // down. The pixel taken off each side matches the w - 2 above.
  CRect text(rc.left + 1, Round(centreY - lines / 2.0 * extent.cy) - Round(s / 2), rc.right - 1,
             Round(centreY + lines / 2.0 * extent.cy) + Round(s / 2));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(255, 0, 0));
  dc->DrawText(kUnknownText, n, &text, DT_CENTER | DT_WORDBREAK);
  dc->RestoreDC(saved);
}
