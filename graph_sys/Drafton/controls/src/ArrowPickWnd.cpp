// The arrow picker: six rows of arrow-head drawings, picked the pop-up pickers' way.
#include "Drafton/controls/ArrowPickWnd.h"

namespace {

// A picker row: the kind that TakeChoice hands on and the name shown as its tool tip.
struct ArrowRow {
  int kind;
  const char* name;
};
// Table order is the order of the rows on screen. Initialise reads as many entries as its item
// count, so a row added here needs that count raised too.
const ArrowRow kRows[] = {{0, "无箭头"}, {1, "三角箭头"}, {2, "开口箭头"}, {3, "实心开口箭头"}, {4, "宝石箭头"}, {5, "圆箭头"}};

}  // namespace

BEGIN_MESSAGE_MAP(CArrowPickWnd, CPickPopupWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CArrowPickWnd* CArrowPickWnd::Open(CPoint pt, int initialKind, CWnd* owner, int targetId) {
  // Built first because its constructor sets the sizes used below: 98 + 2 * 5 = 108 pixels wide
  // and 6 * 20 + 16 = 136 high. The 16 are the 8-pixel strips above and below the rows, which
  // GetItemRect and HitTest also reckon with.
  auto* picker = new CArrowPickWnd(initialKind, owner, targetId);
  // Not moved to stay on the screen.
  const CRect rect(pt.x, pt.y, pt.x + picker->m_nItemWidth + 2 * picker->m_nMargin,
                   pt.y + picker->m_nItems * picker->m_nItemHeight + 16);
  return Show(picker, rect);
}

CArrowPickWnd::CArrowPickWnd(int initialKind, CWnd* owner, int targetId)
    : CPickPopupWnd(WM_ARROWPICK_PICK, owner, targetId) {
  Initialise();
  m_nInitialKind = initialKind;
}

CArrowPickWnd::~CArrowPickWnd() { delete[] m_pArrows; }

void CArrowPickWnd::Initialise() {
  m_nItems = 6;
  m_nItemWidth = 98;
  m_nItemHeight = 20;
  // Frees the former array so that a repeated call does not leak it; the destructor frees the last
  // one.
  delete[] m_pArrows;
  m_pArrows = new Arrow[m_nItems];
  for (int i = 0; i < m_nItems; ++i) {
    m_pArrows[i].kind = kRows[i].kind;
    m_pArrows[i].name = kRows[i].name;
  }
  m_nSelIndex = -1;
  m_nHotIndex = -1;
  m_nMargin = 5;
}

void CArrowPickWnd::FillPopup() {
  CreateToolTips();
  SelectItemByKind(m_nInitialKind);
}

// Sets the index without repainting. A kind that no row has clears the selection to -1.
BOOL CArrowPickWnd::SelectItemByKind(int kind) {
  for (int i = 0; i < m_nItems; ++i)
    if (m_pArrows[i].kind == kind) {
      m_nSelIndex = i;
      return TRUE;
    }
  m_nSelIndex = -1;
  return FALSE;
}

// Row 2 spans y 48 to 68 (8 + 2 * 20, then 20 more). An index outside the rows gives an empty
// rectangle, which the drawing code tests for instead of checking the index itself.
CRect CArrowPickWnd::GetItemRect(int index) const {
  if (index < 0 || index >= m_nItems) return CRect(0, 0, 0, 0);
  const int top = 8 + index * m_nItemHeight;
  return CRect(m_nMargin, top, m_nMargin + m_nItemWidth, top + m_nItemHeight);
}

// No row has kind -2, so it can stand for "no such row"; TakeChoice refuses it because it is
// negative.
int CArrowPickWnd::GetItemKind(int index) const {
  return index >= 0 && index < m_nItems ? m_pArrows[index].kind : -2;
}

CString CArrowPickWnd::GetItemText(int index) const {
  return index >= 0 && index < m_nItems ? m_pArrows[index].name : CString();
}

// Gives the row under the point, -2 outside the client area or -3 in the margin. For y = 50 the
// row is (50 - 8) / 20 = 2.
BOOL CArrowPickWnd::HitTest(CPoint pt, int* index) const {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(pt)) {
    *index = -2;
    return FALSE;
  }
  CRect inner = client;
  inner.DeflateRect(m_nMargin, 8, m_nMargin, 8);
  if (!inner.PtInRect(pt)) {
    *index = -3;
    return FALSE;
  }
  *index = (pt.y - 8) / m_nItemHeight;
  return TRUE;
}

void CArrowPickWnd::CreateToolTips() {
  if (!m_ToolTip.Create(this)) return;
  for (int i = 0; i < m_nItems; ++i) {
    CRect rect = GetItemRect(i);
    m_ToolTip.AddTool(this, GetItemText(i), &rect, 1);
  }
}

// Draws the arrow, and the highlight when the row is the selected one. It does not erase an
// unselected row; callers fill the background first.
void CArrowPickWnd::DrawArrowItem(CDC* dc, int index) {
  CPen pen;
  CBrush brush;
  if (!pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0)) || !brush.CreateSolidBrush(RGB(0, 0, 0))) return;
  const CRect rc = GetItemRect(index);
  const bool selected = index == m_nSelIndex;
  if (selected) {
    CRect inside = rc;
    inside.DeflateRect(1, 1);
    dc->FillSolidRect(&inside, ::GetSysColor(COLOR_INFOBK));
  }
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CRect box = rc;
  box.DeflateRect(5, 0);
  // With the present sizes x0 is 10 and w is 88, so the head starts at a = 10 + 176 / 3 = 68 and
  // its tip lies at a + 20 = 88.
  const int x0 = box.left, w = box.Width(), y = box.top + box.Height() / 2, a = x0 + (2 * w) / 3;
  const int kind = GetItemKind(index);
  dc->MoveTo(x0, y);
  // For the round head the shaft stops at the circle's left edge, a + 3; otherwise it runs to the
  // tip.
  dc->LineTo(kind == 5 ? a + 3 : a + 20, y);
  switch (kind) {
    case 1: {
      POINT head[3] = {{a + 20, y}, {a, y - 6}, {a, y + 6}};
      dc->Polygon(head, 3);
      break;
    }
    case 2:
      dc->MoveTo(a + 20, y);
      dc->LineTo(a, y - 6);
      dc->MoveTo(a + 20, y);
      dc->LineTo(a, y + 6);
      break;
    case 3: {
      POINT head[4] = {{a + 20, y}, {a, y - 6}, {a + 10, y}, {a, y + 6}};
      dc->Polygon(head, 4);
      break;
    }
    case 4: {
      POINT head[4] = {{a + 20, y}, {a + 10, y - 5}, {a, y}, {a + 10, y + 5}};
      dc->Polygon(head, 4);
      break;
    }
    case 5:
      dc->Ellipse(a + 3, y - 6, a + 17, y + 6);
      break;
    default:
      break;
  }
  // The pen and brush are locals, so they must be out of the device context before they are
  // destroyed.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  if (selected) dc->Draw3dRect(&rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHILIGHT));
}

void CArrowPickWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
  for (int i = 0; i < m_nItems; ++i) DrawArrowItem(&dc, i);
}

// Moves the raised frame from the old row to the new one. m_nHotIndex must still name the old row
// here, so OnMouseMove updates it afterwards. The selected row keeps its own frame and is left
// alone.
void CArrowPickWnd::ChangeHotItem(int index) {
  if (index == m_nHotIndex) return;
  CClientDC dc(this);
  if (m_nHotIndex != m_nSelIndex) {
    const CRect old = GetItemRect(m_nHotIndex);
    dc.FillSolidRect(&old, ::GetSysColor(COLOR_BTNFACE));
    if (!old.IsRectEmpty()) DrawArrowItem(&dc, m_nHotIndex);
  }
  const CRect rect = GetItemRect(index);
  if (index != m_nSelIndex && !rect.IsRectEmpty())
    dc.Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHILIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

void CArrowPickWnd::ChangeSelection(int index) {
  if (index == m_nSelIndex) return;
  CClientDC dc(this);
  const int old = m_nSelIndex;
  // Set before the redraw, because DrawArrowItem takes the highlight from m_nSelIndex; otherwise
  // the old row would be drawn as selected again.
  m_nSelIndex = index;
  const CRect oldRect = GetItemRect(old);
  dc.FillSolidRect(&oldRect, ::GetSysColor(COLOR_BTNFACE));
  if (!oldRect.IsRectEmpty()) DrawArrowItem(&dc, old);
  DrawArrowItem(&dc, index);
}

// A click off the rows clears the selection, which makes TakeChoice report no choice.
void CArrowPickWnd::OnLButtonDown(UINT, CPoint point) {
  int index = -2;
  if (HitTest(point, &index)) ChangeSelection(index);
  else m_nSelIndex = -1;
}

void CArrowPickWnd::OnMouseMove(UINT, CPoint point) {
  int index = -2;
  HitTest(point, &index);
  ChangeHotItem(index);
  m_nHotIndex = index;
}

bool CArrowPickWnd::TakeChoice(WPARAM* choice) {
  const int kind = GetItemKind(m_nSelIndex);
  *choice = static_cast<WPARAM>(kind);
  return kind >= 0;  // the current kind is posted again too
}
