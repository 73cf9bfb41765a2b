// CStatusBar: panes of text with widths, borders and stretching; pane 0 takes the window text.
#include <algorithm>
#include <cstring>

#include "compat/frame/status_bar.h"
#include "compat/gdi/object_functions.h"
#include "compat/res/resources.h"
#include "compat/wnd/window_dc.h"

// Keeps a row of text panes, each with an id, style, width and text, and paints them side by side.
// GetItemRect is the one place that turns widths into rectangles; painting and the repaint of a
// single pane both go through it, so they agree. Text reaches a pane through SetPaneText, called
// directly, by OnUpdateCmdUI for a command's handler, or for the window text, which is mapped to
// pane 0. Pane calls take a zero-based index and answer a bad one with an empty result or no
// action. Until SetIndicators has run there are no panes.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CStatusBar::CStatusBar() {
  m_cxLeftBorder = m_cxRightBorder = 0;
  m_cyTopBorder = m_cyBottomBorder = 2;
}

// The window is destroyed here, while the object is still a CStatusBar and its panes exist, so
// messages sent during destruction still find this class's handlers.
CStatusBar::~CStatusBar() { DestroyWindow(); }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

// Splits dwStyle in two: the CBRS_ALL bits stay in m_dwStyle, the rest go to the window with
// WS_CHILD forced on. The window starts with an empty rectangle, and the second parameter is
// ignored.
BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
  if (pParentWnd == nullptr) return FALSE;
  m_dwStyle = dwStyle & CBRS_ALL;
  // The etched line toward the client area is drawn by the panes themselves.
  m_dwStyle &= ~CBRS_BORDER_ANY;
  DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
  CRect empty(0, 0, 0, 0);
  if (!CWnd::Create(AFX_WNDCONTROLBAR_CLASS, nullptr, windowStyle, empty, pParentWnd, nID)) return FALSE;
  SetOwner(pParentWnd);
  return TRUE;
}

// Replaces all panes. An id whose string is missing still gets its pane, with no text and a width
// of 100, but turns the result to FALSE. A string of three characters gives 3 * 8 = 24 pixels. A
// count of 0 empties the bar.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr)) return FALSE;
  m_panes.clear();
  BOOL allFound = TRUE;
  for (int i = 0; i < nIDCount; ++i) {
    Pane pane;
    pane.id = lpIDArray[i];
    if (pane.id != ID_SEPARATOR) {
      char text[256] = {0};
      if (::LoadString(nullptr, pane.id, text, sizeof(text)) > 0) {
        pane.text = text;
      } else {
        allFound = FALSE;
      }
    }
    // A pane starts as wide as its text needs, at 8 pixels a character, or 100 without one.
    pane.width = pane.text.IsEmpty() ? 100 : pane.text.GetLength() * 8;
    m_panes.push_back(pane);
  }
  if (m_hWnd != nullptr) Invalidate();
  return allFound;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i].id == nIDFind) return static_cast<int>(i);
  }
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_panes[static_cast<size_t>(nIndex)].id;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || nIndex >= GetCount()) {
    nID = 0;
    nStyle = 0;
    cxWidth = 0;
    return;
  }
  const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  nID = pane.id;
  nStyle = pane.style;
  cxWidth = pane.width;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  pane.id = nID;
  pane.style = nStyle;
  // A negative width would pull the panes to the right of this one leftwards in GetItemRect, so it
  // becomes 0.
  pane.width = std::max(cxWidth, 0);
  if (m_hWnd != nullptr) Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_panes[static_cast<size_t>(nIndex)].style;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_panes[static_cast<size_t>(nIndex)].style = nStyle;
  if (m_hWnd != nullptr) Invalidate();
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CString();
  return m_panes[static_cast<size_t>(nIndex)].text;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  CString text(lpszNewText != nullptr ? lpszNewText : "");
  // Unchanged text counts as success and skips the repaint, so OnUpdateCmdUI can pass the same
  // text again and again without flicker.
  if (pane.text == text) return TRUE;
  pane.text = text;
  // New text does not change the pane's width, so no other pane moves and its own rectangle is
  // enough.
  if (bUpdate && m_hWnd != nullptr) {
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect);
  }
  return TRUE;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  if (nIndex < 0 || nIndex >= GetCount() || m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  int used = kMargin * 2;
  int stretchCount = 0;
  for (const Pane& pane : m_panes) {
    used += pane.width + kPaneExtra;
    if (pane.style & SBPS_STRETCH) ++stretchCount;
  }
  used += kPaneGap * std::max(0, GetCount() - 1);
  // Only the room beyond the panes' own widths is shared out. When the client area is too narrow
  // this is 0, and the last panes run past the right edge.
  int extra = std::max(0, client.Width() - used);
  int share = stretchCount > 0 ? extra / stretchCount : 0;
  int left = client.left + kMargin;
  int stretchSeen = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = m_panes[static_cast<size_t>(i)];
    int width = pane.width + kPaneExtra;
    if (pane.style & SBPS_STRETCH) {
      ++stretchSeen;
      // The last stretching pane also takes the remainder of the division: 100 spare pixels over
      // three panes give 33, 33 and 100 - 33 * 2 = 34, so no pixel is left over.
      width += (stretchSeen == stretchCount) ? extra - share * (stretchCount - 1) : share;
    }
    if (i == nIndex) {
      ::SetRect(lpRect, left, client.top + m_cyTopBorder, left + width, client.bottom - m_cyBottomBorder);
      return;
    }
    left += width + kPaneGap;
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  int width = kMargin * 2;
  for (const Pane& pane : m_panes) width += pane.width + kPaneExtra;
  width += kPaneGap * std::max(0, GetCount() - 1);
  if (bStretch && bHorz) width = 32767;
  return CSize(width, kHeight);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // Panes with an id of their own ask its update handler for their text and state.
  for (int i = 0; i < GetCount(); ++i) {
    Pane& pane = m_panes[static_cast<size_t>(i)];
    if (pane.id == ID_SEPARATOR) continue;
    // A new CCmdUI for each pane keeps the enabled and text flags of one pane from carrying over
    // to the next.
    CCmdUI state;
    state.m_nID = pane.id;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_pOther = this;
    if (!state.DoUpdate(pTarget, FALSE)) continue;
    UINT style = pane.style & ~SBPS_DISABLED;
    if (!state.m_bEnabled) style |= SBPS_DISABLED;
    // SetPaneStyle repaints the whole bar, so it is called only when the disabled bit has really
    // changed.
    if (style != pane.style) SetPaneStyle(i, style);
    if (state.m_bTextSet) SetPaneText(i, state.m_strText.c_str());
  }
  static_cast<void>(bDisableIfNoHndler);
}

void CStatusBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  // The font is a stock object and is not deleted; the previous one is put back after the loop
  // because the DC belongs to the caller.
  HGDIOBJ oldFont = pDC->m_hDC != nullptr ? ::SelectObject(pDC->m_hDC, ::GetStockObject(DEFAULT_GUI_FONT)) : nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = m_panes[static_cast<size_t>(i)];
    CRect rect;
    GetItemRect(i, &rect);
    if (!(pane.style & SBPS_NOBORDERS)) {
      if (pane.style & SBPS_POPOUT) {
        pDC->Draw3dRect(&rect, light, shadow);
      } else {
        pDC->Draw3dRect(&rect, shadow, light);
      }
    }
    // A disabled pane keeps its border but shows no text.
    if (pane.style & SBPS_DISABLED || pane.text.IsEmpty()) continue;
    CRect textRect = rect;
    textRect.DeflateRect(2, 1);
    pDC->DrawText(pane.text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (oldFont != nullptr) ::SelectObject(pDC->m_hDC, oldFont);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  if (GetCount() == 0) return FALSE;
  return SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  int max = static_cast<int>(wParam);
  if (buffer == nullptr || max <= 0) return 0;
  CString text = GetPaneText(0);
  int length = std::min(text.GetLength(), max - 1);
  // Never end inside a double-byte character.
  int cut = 0;
  // Steps over whole characters. With a one-byte and a two-byte character and room for 3 bytes,
  // length is 2: cut goes to 1, the next step would reach 3, and only the first character is
  // copied.
  while (cut < length) {
    unsigned char lead = static_cast<unsigned char>(text[cut]);
    int step = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
    if (cut + step > length) break;
    cut += step;
  }
  std::memcpy(buffer, static_cast<LPCSTR>(text), static_cast<size_t>(cut));
  buffer[cut] = '\0';
  return cut;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) { return GetPaneText(0).GetLength(); }

// The width of stretching panes, and the place of those after them, depends on the client width,
// so the whole bar is repainted and not just the uncovered strip.
void CStatusBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  Invalidate();
}
