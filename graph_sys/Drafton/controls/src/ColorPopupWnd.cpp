// The colour pop-up: the colour table's cells, the default, "other colours" (the colour dialog)
// and the complement of the initial colour, picked the pop-up pickers' way.
#include "Drafton/controls/ColorPopupWnd.h"

#include <cstring>

#include "Drafton/PublicEdit.h"
#include "afxcdlg.h"
#include "compat/gbk.h"

namespace {

bool SamePair(int r1, int c1, int r2, int c2) { return r1 == r2 && c1 == c2; }
// (-2, -2) means no cell. Besides the grid cells, which have both numbers from 0 up, three pairs
// name the wide entries: (-1, 0) the default, (0, -1) "other colours" and (-1, -1) the complement.
bool IsNone(int row, int col) { return row == -2 && col == -2; }

}  // namespace

BEGIN_MESSAGE_MAP(CColorPopupWnd, CPickPopupWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CColorPopupWnd* CColorPopupWnd::Open(CPoint pt, COLORREF initial, COLORREF defaultColour, CWnd* owner, int targetId,
                                     LPCTSTR caption) {
  auto* popup = new CColorPopupWnd(initial, defaultColour, owner, targetId, caption);
  // PlaceOnScreen works from the cell and margin sizes, so the object has to be constructed before
  // its rectangle can be computed.
  return Show(popup, popup->PlaceOnScreen(pt));
}

CColorPopupWnd::CColorPopupWnd(COLORREF initial, COLORREF defaultColour, CWnd* owner, int targetId,
                               LPCTSTR caption)
    : CPickPopupWnd(WM_COLORPOPUP_PICK, owner, targetId) {
  // Must come before the assignments below, because it resets the initial colour, the default
  // colour and the complement text.
  Initialise();
  m_crInitial = initial;
  // A null caption leaves the text empty, and OnPaint then does not draw the complement entry.
  m_strComplementText = caption ? caption : "";
  m_crDefault = defaultColour;
}

CColorPopupWnd::~CColorPopupWnd() { delete[] m_pColors; }

void CColorPopupWnd::Initialise() {
  m_nRows = 5;
  m_nColumns = 8;
  m_nCellSize = 18;
  m_nSwatchSize = 12;
  int count = 0;
  const NamedColour* colours = GetNamedColours(&count);
  delete[] m_pColors;
  m_pColors = new Cell[m_nRows * m_nColumns];
  // Stops at the end of the grid or of the colour table, whichever comes first. Cells lie row by
  // row: entry 10 is row 1, column 2.
  for (int i = 0; i < m_nRows * m_nColumns && i < count; ++i) {
    m_pColors[i].colour = colours[i].value;
    m_pColors[i].name = colours[i].name;
  }
  m_crInitial = 0;
  m_crDefault = 0;
  m_strDefaultText = "随上文";
  m_strCustomText = "其他颜色...";
  m_strComplementText = "无颜色";
  m_nSelRow = m_nSelCol = -2;
  m_nHotRow = m_nHotCol = -2;
  m_nMargin = 10;
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  // A negative height asks for 12-pixel characters; DrawCell centres its texts by that 12.
  lf.lfHeight = -12;
  lf.lfCharSet = GB2312_CHARSET;
  gbk::CopyToField(lf.lfFaceName, sizeof lf.lfFaceName, "宋体");
  m_Font.CreateFontIndirect(&lf);
}

// The size is 8 * 18 + 2 * 10 = 164 by (5 + 3) * 18 + 50 = 194 pixels. On a screen 1024 wide, a
// point at x = 1000 gives a right edge of 1164, so the window moves left by 140 to x = 860.
CRect CColorPopupWnd::PlaceOnScreen(CPoint pt) const {
  CRect rect(pt.x, pt.y, pt.x + m_nColumns * m_nCellSize + 2 * m_nMargin,
             pt.y + (m_nRows + 3) * m_nCellSize + 50);
  // Kept on the primary screen.
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  if (rect.left < 0) rect.OffsetRect(-rect.left, 0);
  else if (rect.right > screenWidth) rect.OffsetRect(screenWidth - rect.right, 0);
  if (rect.top < 0) rect.OffsetRect(0, -rect.top);
  else if (rect.bottom > screenHeight) rect.OffsetRect(0, screenHeight - rect.bottom);
  return rect;
}

// Marks the initial colour's cell before the user picks; a colour found nowhere leaves the
// selection at none.
void CColorPopupWnd::FillPopup() {
  CreateToolTips();
  SelectCellByColor(m_crInitial);
}

// Returns TRUE for grid cells alone. The three wide entries return FALSE but still set row and
// col, so callers must test the pair, not the result. With 18-pixel cells the default takes y 10
// to 27, the grid 39 to 127, "other colours" 149 to 168 and the complement starts at 169. The
// point (50, 80) gives row (80 - 38) / 18 = 2 and column (50 - 10) / 18 = 2.
BOOL CColorPopupWnd::HitTest(CPoint pt, int* row, int* col) const {
  *row = *col = -2;
  CRect client;
  GetClientRect(&client);
  const int s = m_nCellSize;
  const int rs = m_nRows * s;
  CRect inner = client;
  inner.DeflateRect(m_nMargin, 10, m_nMargin, 10);
  if (!client.PtInRect(pt) || !inner.PtInRect(pt)) return FALSE;
  const int y = pt.y;
  // The two gaps are tested before the entries, so a shared border such as y = 28 counts as gap.
  if (y >= s + 10 && y <= s + 20) return FALSE;
  if (y >= rs + s + 20 && y <= rs + s + 40) return FALSE;
  if (y >= 10 && y <= s + 10) {
    *row = -1;
    *col = 0;
    return FALSE;
  }
  if (y >= rs + s + 40 && y <= rs + 2 * s + 42) {
    *row = 0;
    *col = -1;
    return FALSE;
  }
  if (y >= rs + 2 * s + 42 && y <= rs + 3 * s + 43) {
    *row = -1;
    *col = -1;
    return FALSE;
  }
  *row = (y - s - 20) / s;
  *col = (pt.x - m_nMargin) / s;
  return TRUE;
}

// Must be kept in step with the bands in HitTest. With 18-pixel cells the default spans y 8 to 30,
// the grid starts at 38, "other colours" spans 146 to 168 and the complement 168 to 189. An
// unknown pair gives an empty rectangle.
CRect CColorPopupWnd::GetCellRect(int row, int col) const {
  const int m = m_nMargin, s = m_nCellSize, width = m_nColumns * s;
  if (SamePair(row, col, -1, 0)) return CRect(m, 8, m + width, 8 + s + 4);
  if (SamePair(row, col, 0, -1)) {
    const int top = m_nRows * s + s + 38;
    return CRect(m, top, m + width, top + s + 4);
  }
  if (SamePair(row, col, -1, -1)) {
    const int top = (m_nRows + 2) * s + 42;
    return CRect(m, top, m + width, top + s + 3);
  }
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nColumns) return CRect(0, 0, 0, 0);
  const int left = m + col * s, top = s + 20 + row * s;
  return CRect(left, top, left + s, top + s);
}

// "Other colours" gives the initial colour until the dialog supplies one. An initial 0x0000FF has
// the complement 0xFFFF00. No cell gives 0, the same value as black, so callers must test for none
// separately.
COLORREF CColorPopupWnd::GetCellColor(int row, int col) const {
  if (SamePair(row, col, -1, 0)) return m_crDefault;
  if (SamePair(row, col, 0, -1)) return m_crInitial;
  if (SamePair(row, col, -1, -1)) return 0xFFFFFFu - m_crInitial;  // unsigned: 0xFFFFFFFF gives 0x01000000
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nColumns) return 0;
  return m_pColors[row * m_nColumns + col].colour;
}

CString CColorPopupWnd::GetCellText(int row, int col) const {
  if (SamePair(row, col, -1, 0)) return m_strDefaultText;
  if (SamePair(row, col, 0, -1)) return m_strCustomText;
  if (SamePair(row, col, -1, -1)) return m_strComplementText;
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nColumns) return CString();
  return m_pColors[row * m_nColumns + col].name;
}

// The default is tested first and so wins over a grid cell of the same colour. When nothing
// matches, the selection is left unchanged.
BOOL CColorPopupWnd::SelectCellByColor(COLORREF colour) {
  if (colour == m_crDefault) {
    m_nSelRow = -1;
    m_nSelCol = 0;
    return TRUE;
  }
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nColumns; ++c)
      if (m_pColors[r * m_nColumns + c].colour == colour) {
        m_nSelRow = r;
        m_nSelCol = c;
        return TRUE;
      }
  return FALSE;
}

void CColorPopupWnd::GetSelection(int* row, int* col) const {
  *row = m_nSelRow;
  *col = m_nSelCol;
}

void CColorPopupWnd::GetHotCell(int* row, int* col) const {
  *row = m_nHotRow;
  *col = m_nHotCol;
}

void CColorPopupWnd::CreateToolTips() {
  if (!m_ToolTip.Create(this)) return;  // the palette works without tips
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nColumns; ++c) {
      CRect rect = GetCellRect(r, c);
      m_ToolTip.AddTool(this, GetCellText(r, c), &rect, 1);
    }
  // The wide entries are outside the grid loop and get their tips by their special pairs.
  const int entries[3][2] = {{-1, 0}, {0, -1}, {-1, -1}};
  for (const auto& e : entries) {
    CRect rect = GetCellRect(e[0], e[1]);
    m_ToolTip.AddTool(this, GetCellText(e[0], e[1]), &rect, 1);
  }
}

// Draws one cell or wide entry, taking the highlight from m_nSelRow and m_nSelCol. Those must be
// up to date before a redraw.
void CColorPopupWnd::DrawCell(CDC* dc, int row, int col) {
  CBrush brush;
  if (!brush.CreateSolidBrush(GetCellColor(row, col))) return;
  const CRect rc = GetCellRect(row, col);
  const bool selected = SamePair(row, col, m_nSelRow, m_nSelCol);
  if (selected) {
    CRect inside = rc;
    inside.DeflateRect(1, 1);
    dc->FillSolidRect(&inside, ::GetSysColor(COLOR_INFOBK));
  }
  CPen grey;
  grey.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  CPen* oldPen = dc->SelectObject(&grey);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CFont* oldFont = dc->SelectObject(&m_Font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  if (row >= 0 && col >= 0) {
    // The 12-pixel swatch sits 3 pixels inside the 18-pixel cell on each side.
    dc->Rectangle(rc.left + 3, rc.top + 3, rc.left + 3 + m_nSwatchSize, rc.top + 3 + m_nSwatchSize);
  } else if (SamePair(row, col, -1, 0)) {
    CRect box = rc;
    // The default entry is 22 pixels high, so the inset is 2 and the box 18 high. The swatch inset
    // is then (18 - 12) / 2 = 3, and its right edge is pulled in to make it square.
    const int boxInset = (rc.Height() - m_nCellSize) / 2;
    box.DeflateRect(boxInset, boxInset);
    CBrush boxBrush;
    boxBrush.CreateSolidBrush(::GetSysColor(selected ? COLOR_INFOBK : COLOR_BTNFACE));
    dc->SelectObject(&boxBrush);
    dc->Rectangle(&box);
    CRect swatch = box;
    const int swatchInset = (box.Height() - m_nSwatchSize) / 2;
    swatch.DeflateRect(swatchInset, swatchInset);
    swatch.right = swatch.left + m_nSwatchSize;
    // Also takes boxBrush out of the device context before that brush is destroyed at the end of
    // this block.
    dc->SelectObject(&brush);
    dc->Rectangle(&swatch);
    dc->TextOut(rc.left + rc.Width() / 2 - 12, rc.top + (rc.Height() - 12) / 2, m_strDefaultText);
  } else if (SamePair(row, col, 0, -1)) {
    dc->TextOut(rc.left + rc.Width() / 2 - 30, rc.top + (rc.Height() - 12) / 2, m_strCustomText);
  } else if (SamePair(row, col, -1, -1)) {
    dc->TextOut(rc.left + rc.Width() / 2 - 24, rc.top + (rc.Height() - 12) / 2 + 1, m_strComplementText);
  }
  // Everything selected is put back before the local pen and brush are destroyed.
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  if (selected) dc->Draw3dRect(&rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHILIGHT));
}

void CColorPopupWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
  if (!m_strDefaultText.IsEmpty()) DrawCell(&dc, -1, 0);
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nColumns; ++c) DrawCell(&dc, r, c);
  if (!m_strCustomText.IsEmpty()) DrawCell(&dc, 0, -1);
  if (!m_strComplementText.IsEmpty()) DrawCell(&dc, -1, -1);
  // With the present sizes y is 90 + 18 + 28 = 136, in the gap between the grid's end at 128 and
  // the "other colours" entry at 146.
  const int y = m_nRows * m_nCellSize + m_nCellSize + 28;
  CRect separator(m_nMargin, y, m_nMargin + m_nColumns * m_nCellSize, y + 2);
  dc.Draw3dRect(&separator, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHILIGHT));
}

// Expects m_nHotRow and m_nHotCol to name the old cell still; OnMouseMove stores the new one
// afterwards. The old cell is erased and redrawn to remove its raised frame, and the selected cell
// is skipped both ways.
void CColorPopupWnd::ChangeHotCell(int row, int col) {
  CClientDC dc(this);
  if (!IsNone(m_nHotRow, m_nHotCol) && !SamePair(m_nHotRow, m_nHotCol, m_nSelRow, m_nSelCol)) {
    const CRect old = GetCellRect(m_nHotRow, m_nHotCol);
    dc.FillSolidRect(&old, ::GetSysColor(COLOR_BTNFACE));
    DrawCell(&dc, m_nHotRow, m_nHotCol);
  }
  if (!IsNone(row, col) && !SamePair(row, col, m_nSelRow, m_nSelCol)) {
    const CRect rect = GetCellRect(row, col);
    dc.Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHILIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  }
}

void CColorPopupWnd::ChangeSelection(int row, int col) {
  CClientDC dc(this);
  const int oldRow = m_nSelRow, oldCol = m_nSelCol;
  // Stored before drawing so that the old cell is redrawn plain and the new one highlighted.
  m_nSelRow = row;
  m_nSelCol = col;
  if (!IsNone(oldRow, oldCol)) {
    const CRect old = GetCellRect(oldRow, oldCol);
    dc.FillSolidRect(&old, ::GetSysColor(COLOR_BTNFACE));
    DrawCell(&dc, oldRow, oldCol);
  }
  DrawCell(&dc, row, col);
}

void CColorPopupWnd::OnLButtonDown(UINT, CPoint point) {
  int row = -2, col = -2;
  // The result is ignored because it is FALSE for the wide entries too. A click in a gap or margin
  // clears the selection.
  HitTest(point, &row, &col);
  if (IsNone(row, col)) {
    m_nSelRow = m_nSelCol = -2;
    return;
  }
  if (!SamePair(row, col, m_nSelRow, m_nSelCol)) ChangeSelection(row, col);
}

void CColorPopupWnd::OnMouseMove(UINT, CPoint point) {
  int row = -2, col = -2;
  HitTest(point, &row, &col);
  if (SamePair(row, col, m_nHotRow, m_nHotCol)) return;
  ChangeHotCell(row, col);
  m_nHotRow = row;
  m_nHotCol = col;
}

// Says whether there is a colour to post. Picking the initial colour counts as no choice, unlike
// in the arrow picker, where the current kind is posted again.
bool CColorPopupWnd::TakeChoice(WPARAM* choice) {
  COLORREF colour = GetCellColor(m_nSelRow, m_nSelCol);
  if (SamePair(m_nSelRow, m_nSelCol, 0, -1)) {
    // A cancelled dialog leaves the initial colour, so the comparison below turns it into no
    // choice.
    colour = m_crInitial;
    CColorDialog dialog(m_crInitial, 0, nullptr);
    if (dialog.DoModal() == IDOK) colour = dialog.GetColor();
  }
  *choice = static_cast<WPARAM>(colour);
  // The test for none is needed because an empty selection yields colour 0, which would pass as a
  // change from any initial colour but black.
  return colour != m_crInitial && !IsNone(m_nSelRow, m_nSelCol);
}
