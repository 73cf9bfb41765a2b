// Painting the grid: off screen through a bitmap of the clip box, from the values copied at the
// last reload only.
#include "Drafton/PublicEdit.h"
#include "Drafton/props/PropertyView.h"
#include "afxgdi.h"

namespace {

// The value drawings of object mode, chosen by the row's label.
enum class Sample { kNone, kColour, kLine, kWidth, kHatch };

// Colour rows of the kinds: gradients, texts, flows, bars and train overviews.
const char* const kKindColourLabels[] = {"渐变颜色1", "渐变颜色2", "渐变颜色3", "文本颜色",     "阴影颜色",
                                         "流动颜色",  "正常颜色",  "越限颜色",  "列车正常颜色", "列车扣车颜色",
                                         "列车阻塞颜色", "列车跳站颜色", "列车靠站颜色"};

// Matches the label's whole text, so a row whose wording differs from these strings falls through
// to kNone and shows its value as plain text.
Sample SampleOfLabel(const CString& label) {
  if (label == "边框颜色" || label == "对象背景色") return Sample::kColour;
  for (const char* colour : kKindColourLabels) {
    if (label == colour) return Sample::kColour;
  }
  if (label == "边框线型") return Sample::kLine;
  if (label == "边框线宽") return Sample::kWidth;
  if (label == "背景样式") return Sample::kHatch;
  return Sample::kNone;
}

}  // namespace

// Paints into a bitmap the size of the clip box and copies it over in one step, which avoids
// flicker. When printing, or when the memory DC or the bitmap can't be made, PaintGrid draws
// straight on the target instead.
void CPropertyView::OnDraw(CDC* target) {
  CRect clip;
  target->GetClipBox(&clip);
  if (clip.IsRectEmpty()) return;
  CDC mem;
  CBitmap bitmap;
  CBitmap* oldBitmap = nullptr;
  CDC* dc = target;
  // The bitmap is made compatible with the target, not with mem: a new memory DC holds a
  // monochrome bitmap, and one made to match it would lose the colours.
  const bool offScreen = !target->IsPrinting() && mem.CreateCompatibleDC(target) &&
                         bitmap.CreateCompatibleBitmap(target, clip.Width(), clip.Height());
  if (offScreen) {
    oldBitmap = mem.SelectObject(&bitmap);
    // Logical (clip.left, clip.top) falls on the bitmap's corner.
    mem.SetViewportOrg(-clip.left, -clip.top);
    mem.SetBrushOrg(((clip.left % 8) + 8) % 8, ((clip.top % 8) + 8) % 8);
    mem.IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
    dc = &mem;
  }
  CBrush white;
  if (white.CreateSolidBrush(RGB(255, 255, 255))) {
    PaintGrid(dc, clip, &white);
  }
  if (offScreen) {
    // Source coordinates are logical ones of mem, so they are the same as the target's; the
    // viewport shift maps them to the bitmap's corner.
    target->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &mem, clip.left, clip.top, SRCCOPY);
    // The bitmap is declared after mem and so destroyed before it; it has to be out of the DC by
    // then, because GDI won't delete a selected bitmap.
    mem.SelectObject(oldBitmap);
  }
}

// Draws in layers: background, highlight, grid lines, then texts, each over the one before. The
// clip box bounds only the background fill; every row is drawn and the DC does the clipping.
void CPropertyView::PaintGrid(CDC* dc, const CRect& clip, CBrush* background) {
  dc->FillRect(&clip, background);
  // A negative current row means none. Only the name cell is highlighted, and before the lines, so
  // that the lines stay visible on it.
  if (m_nCurRow >= 0) {
    CBrush highlight(::GetSysColor(COLOR_HIGHLIGHT));
    CRect name = GetRowRect(m_nCurRow, 0);
    dc->FillRect(&name, &highlight);
  }
  CPen* oldPen = dc->SelectObject(&m_GridPen);
  CFont* oldFont = dc->SelectObject(&m_Font);
  const int display = IsDisplayMode();
  // Object mode: the heading, the 16 common rows and, for one kind, an empty row and its rows.
  const int kindRows = display ? 0 : static_cast<int>(m_KindLabels.size());
  // A detached view shows the heading alone. A kind with 5 rows gives 16 + 1 + 1 + 5 = 23 rows,
  // and the loop below then draws 24 horizontal lines, the last one closing the grid.
  const int rows = !m_bAttached ? 1 : (display ? kDisplayRows + 1 : kObjectRows + 1 + (kindRows ? 1 + kindRows : 0));
  const int left = m_nMarginX;
  const int right = m_nMarginX + m_nNameWidth + m_nValueWidth;
  const int bottom = m_nMarginY + rows * m_nRowHeight;
  for (int i = 0; i <= rows; ++i) {
    dc->MoveTo(left, m_nMarginY + i * m_nRowHeight);
    dc->LineTo(right, m_nMarginY + i * m_nRowHeight);
  }
  for (int x : {left, left + m_nNameWidth, right}) {
    dc->MoveTo(x, m_nMarginY);
    dc->LineTo(x, bottom);
  }
  // Transparent text keeps the highlight and the white ground visible behind the letters.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF ink = dc->GetTextColor();
  // Shared by texts and drawings so that they line up: a row height of 20 gives (20 - 12) / 2 + 1
  // = 5.
  const int textDy = (m_nRowHeight - 12) / 2 + 1;
  // Puts the ink back after each name, since the value texts rely on the DC's ordinary text
  // colour.
  auto nameText = [&](int row, const CString& text) {
    const CRect cell = GetRowRect(row, 0);
    dc->SetTextColor(row == m_nCurRow ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    dc->TextOut(cell.left + 3, cell.top + textDy, text);
    dc->SetTextColor(ink);
  };
  dc->SelectObject(&m_BoldFont);
  nameText(0, !m_bAttached || !display ? "基本属性" : "画面属性");
  dc->SelectObject(&m_Font);
  if (m_bAttached) {
    const int last = rows - 1;
    for (int row = 1; row <= last; ++row) {
      // Row 0 is the heading. In object mode row 1 is therefore index 0, while display mode uses
      // the row number itself and so never shows entry 0 of its labels.
      const int index = display ? row : row - 1;
      const CString label = GetRowLabel(index);
      nameText(row, label);
      const CString value = GetRowValueText(index);
      const CRect cell = GetRowRect(row, 1);
      const int textTop = cell.top + textDy;
      // In display mode only row 7, the picture's background colour, has a drawing; object rows
      // are judged by their label.
      Sample sample = display ? (row == 7 ? Sample::kColour : Sample::kNone) : SampleOfLabel(label);
      int textLeft = cell.left + 4;
      switch (sample) {
        case Sample::kColour: {
          COLORREF colour = GetColorFromName(value);
          // A name without a known colour gets a white swatch.
          if (colour == static_cast<COLORREF>(-1)) colour = RGB(255, 255, 255);
          CBrush swatch;
          if (swatch.CreateSolidBrush(colour)) {
            CBrush* oldBrush = dc->SelectObject(&swatch);
            dc->Rectangle(cell.left + 4, textTop, cell.left + 15, textTop + 11);
            // The swatch brush is destroyed at the end of this block, so it must be deselected
            // first.
            dc->SelectObject(oldBrush);
            textLeft = cell.left + 20;
          }
          break;
        }
        case Sample::kLine: {
          CPen pen;
          // Width 1 matters: GDI draws the dashed and dotted styles of such a pen as solid lines
          // once it is wider.
          if (pen.CreatePen(GetLineStyleFromName(value), 1, RGB(0, 0, 0))) {
            CPen* previous = dc->SelectObject(&pen);
            dc->MoveTo(cell.left + 4, cell.top + m_nRowHeight / 2);
            dc->LineTo(cell.left + 40, cell.top + m_nRowHeight / 2);
            dc->SelectObject(previous);
            textLeft = cell.left + 44;
          }
          break;
        }
        case Sample::kWidth: {
          // A text without leading digits, such as "无线宽", counts as 0. In a row 20 high, width 4
          // gives inset 9 and a bar from 9 to 11; width 0 gives inset 11, a bar turned upside
          // down, which the height test makes one pixel high.
          int w = std::atoi(static_cast<LPCSTR>(value));
          if (w > m_nRowHeight) w = m_nRowHeight;
          const int inset = (m_nRowHeight - w + 2) / 2;
          CRect bar(cell.left + 4, cell.top + inset, cell.left + 40, cell.top + m_nRowHeight - inset);
          if (bar.Height() <= 0) bar.bottom = bar.top + 1;
          CBrush black(RGB(0, 0, 0));
          dc->FillRect(&bar, &black);
          textLeft = cell.left + 44;
          break;
        }
        case Sample::kHatch: {
          const int h = GetHatchStyleFromName(value);
          CBrush hatch;
          CBrush* oldBrush = nullptr;
          bool draw = true;
          // A negative style means no hatch: the box is then drawn with the brush already in the
          // DC. If a hatch brush can't be made, the box is left out but the text keeps its place.
          if (h >= 0) {
            draw = hatch.CreateHatchBrush(h, RGB(0, 0, 0)) != FALSE;
            if (draw) oldBrush = dc->SelectObject(&hatch);
          }
          if (draw) {
            dc->Rectangle(cell.left + 4, textTop, cell.left + 28, textTop + 11);
            if (oldBrush) dc->SelectObject(oldBrush);
          }
          textLeft = cell.left + 32;
          break;
        }
        case Sample::kNone:
          break;
      }
      dc->TextOut(textLeft, textTop, value);
    }
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
  dc->SelectObject(oldPen);
}
