// Drawing a picture display object: the still picture stretched into the box with its frame, the
// animation window of an animated picture, and the frame alone when printing without pictures.
#include "afxgdi.h"
#include "graph/Global.h"
#include "graph/ImageObj.h"
#include "graph/PrintColor.h"
#include "graph/TransDriver.h"

namespace {

// Each side truncated toward zero, as the box is drawn.
CRect Truncated(const CFRect& box) {
  return CRect(TruncateToInt(box.left), TruncateToInt(box.top), TruncateToInt(box.right), TruncateToInt(box.bottom));
}

}  // namespace

void CImageObj::NewGifObject(CDC*, CRect& rect, HWND parent) {
  m_Picture.ShowAnimation(parent, rect, m_ImageInfo.szFileName, m_BrushStyle.m_color);
}

void CImageObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr) return;
  if (!CanDrawNow()) {
    // A window left from an earlier animated file goes; that of an animated picture stays.
    if (!IsGif()) DeleteGifCtrl();
    return;
  }
  DrawPicture(dc, driver);
  DrawHandle(dc, driver);
}

void CImageObj::DrawPicture(CDC* dc, CTransDriver* driver) {
  CFRect box = GetObjectRect();
  if (!driver->MapToClient(&box)) return;
  COLORREF pen = m_LineStyle.m_color;
  if (m_nStatus == OBJECT_STATUS_SELECTED && CGlobal::m_IsPaintFlag == 0) pen = CGlobal::slctLineStyle.m_color;
  const bool printing = dc->IsPrinting() != 0;
  if (printing) pen = GetPrintColor(dc, pen, CGlobal::m_GrpBackColor);

  if (printing && CGlobal::m_PrintImageFlag == 0) {
    DrawImageFrame(dc->m_hDC, Truncated(box), m_LineStyle.m_style, 1, pen);
    return;
  }
  CSize pixels;
  if (CImagePicture::IsAnimated(m_ImageInfo.szFileName, &pixels)) {
    if (printing) {
      if (m_LineStyle.m_width > 0) DrawImageFrame(dc->m_hDC, Truncated(box), m_LineStyle.m_style, m_LineStyle.m_width, pen);
      return;
    }
    if (!driver->HostsObjectWindows()) {
      // A miniature or preview shows the first frame in the box; the animation window stays on the
      // view that hosts it.
      m_Picture.DrawAnimationStill(dc->m_hDC, Truncated(box), m_ImageInfo.szFileName);
      return;
    }
    // The animation plays at the picture's own pixel size from the box's top-left corner. Drawing
    // never writes the box back: what the display stores changes only by an edit.
    CRect windowRect = Truncated(CFRect(box.left, box.top, box.left + pixels.cx, box.top + pixels.cy));
    NewGifObject(dc, windowRect, driver->GetHWnd());
    return;
  }
  const CRect rect = Truncated(box);
  m_Picture.DrawStill(dc->m_hDC, rect);
  if (m_LineStyle.m_width > 0) DrawImageFrame(dc->m_hDC, rect, m_LineStyle.m_style, m_LineStyle.m_width, pen);
}
