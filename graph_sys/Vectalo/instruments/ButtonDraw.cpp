// Drawing the button: the frame shared with the dial meter, the face composed off screen with the
// lit-button renderer, the picture and caption placed inside it, and the hover and marked borders.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "PictureLoader.h"
#include "afxgdi.h"
#include "compat/diag.h"
#include "compat/wnd/messages.h"
#include "graph/ButtonObj.h"
#include "graph/ExtPen.h"
#include "graph/Global.h"
#include "graph/KVGraphics.h"
#include "graph/TransDriver.h"
#include "instruments/InstrumentFrame.h"
#include "shapes/box/BoxPaint.h"

namespace {

// Upper limit only: an m_Info.nSpot of 5000 is drawn as 1000, while 15 passes through unchanged.
constexpr int kMaxSpot = 1000;

// One side of zero or less is enough to count as empty, so a caption with a width but no height
// gets no margins in DistributeSpace.
bool IsEmptySize(CSize s) { return s.cx <= 0 || s.cy <= 0; }

// Borrows a device context handle as a CDC for one scope.
class BorrowedDC {
 public:
  explicit BorrowedDC(HDC dc) { m_dc.Attach(dc); }
  // Detaching comes first because the CDC destructor deletes whatever handle it still holds, and
  // this one belongs to the caller.
  ~BorrowedDC() { m_dc.Detach(); }
  BorrowedDC(const BorrowedDC&) = delete;
  BorrowedDC& operator=(const BorrowedDC&) = delete;
  CDC* Get() { return &m_dc; }

 private:
  CDC m_dc;
};

}  // namespace

// Entry point for painting. The shared frame code supplies a device context and rectangle through
// the lambda, DrawItem paints into them, and the handles follow only if the frame reports that
// something was drawn. m_hTarget has to be set before that, because GetTextSize measures the
// caption in that window.
void CButtonObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  m_hTarget = driver->GetHWnd();
  const double scale = driver->GetCurScale();
  // A zero or negative scale would give a useless quotient, so the pen scale falls back to 1.0.
  m_dPenScale = scale > 0 ? CGlobal::basescale / scale : 1.0;
  const bool drawn = vectalo::DrawInstrumentFrame(
      *this, dc, driver, m_BrushStyle, static_cast<UINT>(m_bUp), [this](DRAWITEMSTRUCT& item) {
        if (!m_Info.bRect) {
          // Round buttons follow their size; the radii are kept and saved with the display.
          m_Info.nOuterRadius = (item.rcItem.right - item.rcItem.left) / 2;
          // Only the width counts here: 60 pixels give radii 30 and 25. A width of 8 gives 4 and
          // -1, and CalcSphereRadius later turns the negative one into 0 and limits both to half
          // the shorter side.
          m_Info.nInnerRadius = m_Info.nOuterRadius - 5;
        }
        DrawItem(&item);
      });
  if (drawn) DrawHandle(dc, driver);
}

// Face and picture are composed in a memory bitmap and copied with one colour left out; caption
// and borders then go straight onto the target. Layout is done once, in coordinates that start at
// 0,0, so whatever is drawn on the target itself must be shifted by x0,y0 or use the item's own
// rectangle.
void CButtonObj::DrawItem(DRAWITEMSTRUCT* item) {
  ASSERT(item != nullptr);
  if (item == nullptr || item->hDC == nullptr) return;
  BorrowedDC borrowed(item->hDC);
  CDC* dc = borrowed.Get();
  const UINT state = item->itemState;
  CRect rect(item->rcItem);
  const int x0 = rect.left;
  const int y0 = rect.top;
  const int w = rect.Width();
  const int h = rect.Height();
  if (w <= 0 || h <= 0) return;

  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) {
    TRACE0("CButtonObj::DrawItem:Failed to create compatible DC\n");
    return;
  }
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(dc, w, h)) {
    TRACE0("CButtonObj::DrawItem:Failed to create compatible bitmap\n");
    return;
  }
  HGDIOBJ oldBitmap = ::SelectObject(memory.m_hDC, bitmap.m_hObject);
  HGDIOBJ oldFont = ::SelectObject(memory.m_hDC, ::GetCurrentObject(dc->m_hDC, OBJ_FONT));

  // The colour key of the copy below. DrawButtonBackground hands the same colour to the renderer
  // as its background, so those pixels let the target show through; a face or picture pixel of
  // exactly this colour does so too.
  const COLORREF transparent = m_BrushStyle.m_color;
  rect = CRect(0, 0, w, h);
  CRect frame = rect;
  CRect image;
  CRect text;
  DistributeSpace(dc, state, rect, frame, image, text);

  CPalette* oldPalette = nullptr;
  SelectPalette(&memory, state, frame, oldPalette);
  DrawButton(&memory, state, rect);
  DrawImage(&memory, image);
  // The copy should use the same palette on both sides, so the one selected in the memory context
  // is also selected and realized in the target, and taken out again at the end.
  CPalette* memoryPalette = static_cast<CPalette*>(memory.GetCurrentObject(OBJ_PAL));
  CPalette* dcPalette = memoryPalette ? dc->SelectPalette(memoryPalette, FALSE) : nullptr;
  if (memoryPalette) dc->RealizePalette();

  dc->TransparentBlt(x0, y0, w, h, &memory, 0, 0, w, h, transparent);
  // The caption was laid out relative to the bitmap's corner. Being drawn after the copy, it is
  // not subject to the colour key, so text in the key colour still appears.
  text.OffsetRect(x0, y0);
  DrawTextA(dc, state, m_Info.szText, text);
  const CRect itemRect(item->rcItem);
  // Both borders use the same four edges, so on a marked button under the mouse the marked colour,
  // drawn second, covers the hover colours.
  if (IsObjectMouseIn()) DrawInsideBorder(dc, itemRect, 0);
  if (GetStyle() & kStyleMarked) DrawInsideBorder(dc, itemRect, 1);

  // The old objects must go back before the function ends: bitmap is declared after memory and so
  // destroyed first, and GDI does not delete a bitmap that is still selected into a context.
  RestorePalette(&memory, state, frame, oldPalette);
  ::SelectObject(memory.m_hDC, oldBitmap);
  ::SelectObject(memory.m_hDC, oldFont);
  if (dcPalette) dc->SelectPalette(dcPalette, FALSE);
}

// Gives the caption's size for DistributeSpace. Without a picture it is the plain measured size,
// even if larger than area, and the caller trims it; with a picture it is fitted to the room the
// picture leaves.
CSize CButtonObj::GetTextSize(CDC* dc, CRect area, int) {
  if (m_Info.szText[0] == '\0') return CSize(0, 0);
  // Measured in the window the button was last drawn into, or the given context before that.
  HDC windowDc = m_hTarget ? ::GetDC(m_hTarget) : nullptr;
  HDC measureDc = windowDc ? windowDc : (dc ? dc->m_hDC : nullptr);
  CSize measured(0, 0);
  if (measureDc) {
    // The wrapper lives only inside this block, so the handle is detached before ReleaseDC gives
    // it back.
    BorrowedDC measure(measureDc);
    CFont font;
    font.CreateFontIndirect(&m_Info.lfText);
    HGDIOBJ old = ::SelectObject(measure.Get()->m_hDC, font.m_hObject);
    CRect bounds(0, 0, 0, 0);
    // DT_CALCRECT draws nothing; it only grows bounds to the size the text needs.
    measure.Get()->DrawText(m_Info.szText, -1, &bounds, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(measure.Get()->m_hDC, old);
    measured = CSize(bounds.Width(), bounds.Height());
  }
  if (windowDc) ::ReleaseDC(m_hTarget, windowDc);
  if (!HasPicture()) return measured;

  const CSize img = GetImageSize();
  area.DeflateRect(kTextMarginX, kTextMarginY);
  const int hp = m_Info.nHorzPos;
  const int vp = m_Info.nVertPos;
  if (hp == 0 || hp == 2) area.bottom -= img.cy + 4;
  if (hp == 1) area.right -= img.cx + 3;
  // A picture larger than the button would leave a negative area; it is collapsed to zero size so
  // that no negative width or height is returned.
  if (area.right < area.left || area.bottom < area.top) area = CRect(area.left, area.top, area.left, area.top);
  // One dimension is limited to the text and the other takes all the remaining room. Text of 40 x
  // 16 with 30 x 50 left gives 30 x 50 here and 30 x 16 for vp 1.
  if (vp == 0 || vp == 2) return CSize(std::min<int>(measured.cx, area.Width()), area.Height());
  if (vp == 1) return CSize(area.Width(), std::min<int>(measured.cy, area.Height()));
  return measured;
}

// Splits the button between picture and caption. Each has a content size and a larger box that
// includes margins; boxes are subtracted from W or H with the caption first, so the picture is the
// one squeezed when space runs out. Contents become the output rectangles, boxes only set the
// positions.
void CButtonObj::DistributeSpace(CDC* dc, UINT state, CRect rect, CRect& frame, CRect& image, CRect& text) {
  frame = rect;
  int W = rect.Width();
  int H = rect.Height();
  const int fullH = rect.Height();
  const int x0 = rect.left;
  const int y0 = rect.top;
  const CSize img = GetImageSize();
  const CSize txt = GetTextSize(dc, rect, 0);
  CSize imgBox = img, txtBox = txt, imgSize = img, txtSize = txt;
  CPoint imgPos(x0 + kImageMarginX, y0 + kImageMarginY);
  CPoint txtPos(x0 + kTextMarginX, y0 + kTextMarginY);
  const int hp = m_Info.nHorzPos;
  const int vp = m_Info.nVertPos;

  // For txt 40 x 16 and img 32 x 32 in a 100 x 50 button the boxes are 47 x 28 and 42 x 42. With
  // hp other than 2 the caption starts at x 42, and the boxes are centred vertically 11 and 4
  // pixels down.
  if (vp == 1 && img.cx > 0 && txt.cx > 0) {
    // Side by side.
    if (!IsEmptySize(img)) imgBox += CSize(10, 10);
    if (!IsEmptySize(txt)) txtBox += CSize(7, 12);
    if (W < txtBox.cx) {
      txtBox.cx = W;
      txtSize.cx = std::max(W - 7, 0);
    }
    if (H < txtBox.cy) {
      txtBox.cy = H;
      txtSize.cy = std::max(H - 12, 0);
    }
    W -= txtBox.cx;
    // With 20 pixels left for a box of 42, the box shrinks to 20 and the picture itself to 10. W
    // cannot be negative here, since the caption box was already cut to fit.
    if (W < imgBox.cx) {
      imgBox.cx = W;
      imgSize.cx = std::max(W - 10, 0);
    }
    if (H < imgBox.cy) {
      imgBox.cy = H;
      imgSize.cy = std::max(H - 10, 0);
    }
    W -= imgBox.cx;
    // The picture has been squeezed out entirely, so the caption is resized with a margin of 14
    // instead of 7: a box of 47 holds 33.
    if (imgSize.cx == 0) txtSize.cx = std::max<int>(txtBox.cx - 14, 0);
    if (hp == 2) {
      if (txtBox.cx != 0) imgPos.x = txtBox.cx + kImageMarginX;
    } else if (imgBox.cx != 0) {
      txtPos.x = imgBox.cx;
    }
    txtPos.y = (fullH - txtBox.cy) / 2 + kTextMarginY;
    imgPos.y = (fullH - imgBox.cy) / 2 + kImageMarginY;
  } else {
    // Stacked.
    if (!IsEmptySize(txt)) txtBox += CSize(14, 6);
    // A caption on its own gets 12 pixels of vertical margin instead of 6, which is why the two
    // height limits below subtract different amounts.
    if (IsEmptySize(img)) {
      if (!IsEmptySize(txt)) txtBox.cy += 6;
      if (H < txtBox.cy) {
        txtBox.cy = H;
        txtSize.cy = std::max(H - 12, 0);
      }
    } else {
      imgBox += CSize(10, 10);
      if (H < txtBox.cy) {
        txtBox.cy = H;
        txtSize.cy = std::max(H - 6, 0);
      }
    }
    if (W < txtBox.cx) {
      txtBox.cx = W;
      txtSize.cx = std::max(W - 14, 0);
    }
    H -= txtBox.cy;
    if (W < imgBox.cx) {
      imgBox.cx = W;
      imgSize.cx = std::max(W - 10, 0);
    }
    if (H < imgBox.cy) {
      imgBox.cy = H;
      imgSize.cy = std::max(H - 10, 0);
    }
    H -= imgBox.cy;
    // W is still the full width, because stacked boxes only use up H. hp 2 aligns right, 0 keeps
    // the left positions set at the top, and other values centre each box separately.
    if (hp == 2) {
      txtPos.x = W - txtBox.cx + kTextMarginX;
      imgPos.x = W - imgBox.cx + kImageMarginX;
    } else if (hp != 0) {
      txtPos.x = (W - txtBox.cx) / 2 + kTextMarginX;
      imgPos.x = (W - imgBox.cx) / 2 + kImageMarginX;
    }
    if (vp == 0) {
      if (imgBox.cy > 0) txtPos.y = y0 + imgBox.cy;
    } else if (vp == 2) {
      imgPos.y = fullH - (imgSize.cy + kImageMarginY);
      if (imgBox.cy == 0) txtPos.y = fullH - (txtSize.cy + kTextMarginY);
    } else {
      // The two boxes are centred as one block: heights 42 and 22 in 80 leave top at 8, so the
      // caption starts at 50.
      const int top = (fullH - (imgBox.cy + txtBox.cy)) / 2;
      imgPos.y = top + kImageMarginY;
      txtPos.y = imgBox.cy < 1 ? top + kTextMarginY : top + imgBox.cy;
    }
  }

  // Content without area becomes an empty rectangle, which DrawImage and DrawTextA skip.
  image = (imgSize.cx == 0 || imgSize.cy == 0) ? CRect(0, 0, 0, 0) : CRect(imgPos, imgSize);
  text = (txtSize.cx == 0 || txtSize.cy == 0) ? CRect(0, 0, 0, 0) : CRect(txtPos, txtSize);
  // State 0 is the held-down button: its contents move by the pressed offset, while empty
  // rectangles stay empty at the origin.
  if (state == 0) {
    if (!image.IsRectEmpty()) image.OffsetRect(kPressedOffsetX, kPressedOffsetY);
    if (!text.IsRectEmpty()) text.OffsetRect(kPressedOffsetX, kPressedOffsetY);
  }
}

// The CSize is just a pair: cx holds the outer radius, cy the inner. A missing outer radius
// becomes 1, then both are limited to half the shorter side, so 30 and 25 in a 60 x 20 rectangle
// both become 10.
CSize CButtonObj::CalcSphereRadius(CRect rect) const {
  const int half = std::min(rect.Width(), rect.Height()) / 2;
  int outer = m_Info.nOuterRadius > 0 ? m_Info.nOuterRadius : 0;
  if (outer == 0) outer = 1;
  outer = std::min(outer, half);
  int inner = m_Info.nInnerRadius > 0 ? m_Info.nInnerRadius : 0;
  inner = std::min(inner, half);
  return CSize(outer, inner);
}

// The system push-button frame goes down first, for any state but 0, because the renderer then
// paints the face over the same rectangle.
void CButtonObj::DrawButton(CDC* dc, UINT state, CRect rect) {
  if (state != 0) dc->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  CPalette palette;
  DrawButtonBackground(dc, rect, state, &palette);
}

void CButtonObj::DrawButtonBackground(CDC* dc, CRect rect, UINT state, CPalette* palette) {
  const CSize radius = CalcSphereRadius(rect);
  const COLORREF face = FaceColour();
  // While the fresh flag is set the background is normally not DrawItem's key colour, so pixels in
  // it are copied to the target instead of being left out.
  const COLORREF back = GetFreshFlag() ? CGlobal::m_FreshColor : m_BrushStyle.m_color;
  bool pressed = false;
  // A check button outside any group shows its stored m_nActive and ignores the state. Every other
  // button follows the state: 1 is raised, 0 and 4 are pressed, and anything else draws no face.
  if (!(GetStyle() & kStyleCheck) || m_Info.nGroup != 0) {
    if (state == 1) {
      pressed = false;
    } else if (state == 0 || state == 4) {
      pressed = true;
    } else {
      return;
    }
  } else {
    pressed = m_nActive != 0;
  }
  CKVGraphics graphics;
  // The highlight's exponent costs a multiplication per unit at every pixel: a value from a file
  // beyond any visible difference would stall the drawing.
  const int spot = std::min(m_Info.nSpot, kMaxSpot);
  const int outer = static_cast<int>(radius.cx);
  const int inner = static_cast<int>(radius.cy);
  // The pressed branch widens the inner radius by a third of the rim in integer arithmetic: outer
  // 8 and inner 3 give 3 + 5 / 3 = 4.
  if (!pressed) {
    graphics.DrawRoundedButton(dc, rect.left, rect.top, rect.Width(), rect.Height(), outer, inner, palette, face,
                               m_Info.crLight, m_Info.fVertAngle, m_Info.fHorzAngle, m_Info.fIntensity, spot,
                               m_Info.fSpotBright, m_Info.fDiffuse, m_Info.fAmbient, back);
  } else {
    // Held down: a wider flat top, the light from the other side and no highlight.
    graphics.DrawRoundedButton(dc, rect.left, rect.top, rect.Width(), rect.Height(), outer,
                               inner + (outer - inner) / 3, palette, face, m_Info.crLight, m_Info.fVertAngle,
                               m_Info.fHorzAngle + 180.0f, m_Info.fIntensity, spot, 0.0f, m_Info.fDiffuse,
                               m_Info.fAmbient, back);
  }
}

void CButtonObj::DrawImage(CDC* dc, CRect rect, int, int) {
  if (!m_pImage->IsValid() || rect.Width() <= 0 || rect.Height() <= 0) return;
  // Scaled by nearest pixel; mask-coloured pixels are left out, and a disabled button shows the
  // rest in grey levels.
  const int w = rect.Width();
  const int h = rect.Height();
  const long long sw = m_pImage->GetWidth();
  const long long sh = m_pImage->GetHeight();
  const std::vector<std::uint32_t>& pixels = m_pImage->Pixels();
  const bool enabled = (GetStyle() & kStyleEnabled) != 0;
  for (int y = 0; y < h; ++y) {
    // Since y stays below h, sy stays below sh and the index remains inside the picture. Row 5 of
    // 16 reads source row 10 of 32; the 64-bit type keeps the product from overflowing.
    const long long sy = y * sh / h;
    for (int x = 0; x < w; ++x) {
      const long long sx = x * sw / w;
      const std::uint32_t p = pixels[static_cast<std::size_t>(sy * sw + sx)];
      // Source pixels hold red in the high byte, COLORREF holds it in the low one. The mask test
      // needs the converted value and an exact match.
      COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      if (c == m_Info.crMask) continue;
      if (!enabled) {
        // The weights add up to 1, so the grey stays within 0..255: 200, 100, 50 gives 124.
        const int g = static_cast<int>(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c));
        c = RGB(g, g, g);
      }
      dc->SetPixelV(rect.left + x, rect.top + y, c);
    }
  }
}

// Draws the caption in the record's font, grey when disabled. Font, background mode and text
// colour are put back because the context belongs to the caller.
void CButtonObj::DrawTextA(CDC* dc, UINT, const char* text, CRect rect) {
  if (text == nullptr || *text == '\0' || rect.Width() <= 0 || rect.Height() <= 0) return;
  CFont font;
  font.CreateFontIndirect(&m_Info.lfText);
  HGDIOBJ oldFont = ::SelectObject(dc->m_hDC, font.m_hObject);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour =
      dc->SetTextColor((GetStyle() & kStyleEnabled) ? m_Info.crText : RGB(128, 128, 128));
  // DT_VCENTER takes effect only together with DT_SINGLELINE, so the caption is always one line,
  // clipped to rect.
  dc->DrawText(text, -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  ::SelectObject(dc->m_hDC, oldFont);
}

// Draws the four edges one by one. A nonzero marked gives them all m_Info.crActive; otherwise each
// has its own hover shade.
void CButtonObj::DrawInsideBorder(CDC* dc, CRect rect, int marked) {
  struct Edge {
    POINT from, to;
    int width;
    COLORREF hover;
  };
  const Edge edges[4] = {
      {{rect.left, rect.bottom - 3}, {rect.left, rect.top + 2}, 3, RGB(0xFA, 0xC4, 0x58)},
      {{rect.right - 1, rect.bottom - 3}, {rect.right - 1, rect.top + 2}, 3, RGB(0xFB, 0xCA, 0x6A)},
      {{rect.left + 2, rect.top}, {rect.right - 2, rect.top}, 2, RGB(0xFC, 0xD2, 0x79)},
      {{rect.left + 2, rect.bottom}, {rect.right - 2, rect.bottom}, 2, RGB(0xE5, 0x97, 0x00)},
  };
  HGDIOBJ oldPen = nullptr;
  for (const Edge& e : edges) {
    CPen pen(PS_INSIDEFRAME, e.width, marked ? m_Info.crActive : e.hover);
    HGDIOBJ previous = ::SelectObject(dc->m_hDC, pen.m_hObject);
    // Only the first selection returns the caller's pen. It is put back on every pass, since each
    // pen is destroyed at the end of its own pass.
    if (oldPen == nullptr) oldPen = previous;
    dc->MoveTo(e.from);
    dc->LineTo(e.to);
    ::SelectObject(dc->m_hDC, oldPen);
  }
}
