// RepositionBars: the bars along a window's edges take their strips through WM_SIZEPARENT, and
// the client window gets the rest.
#include "compat/wnd/wnd.h"

#include <vector>

void AfxRepositionWindow(AFX_SIZEPARENT_PARAMS* /*lpLayout*/, HWND hWnd, LPCRECT lpRect) {
  if (hWnd == nullptr || lpRect == nullptr) return;
  HWND parent = ::GetParent(hWnd);
  RECT now{};
  ::GetWindowRect(hWnd, &now);
  if (parent != nullptr) {
    POINT corners[2] = {{now.left, now.top}, {now.right, now.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    now = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  if (now.left == lpRect->left && now.top == lpRect->top && now.right == lpRect->right &&
      now.bottom == lpRect->bottom) {
    return;
  }
  ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                 lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENT_PARAMS layout;
  layout.bStretch = bStretch;
  if (lpRectClient != nullptr) {
    layout.rect = *lpRectClient;
  } else {
    ::GetClientRect(m_hWnd, &layout.rect);
  }
  // A query lays out nothing: the bars only report the strips they would take.
  bool query = (nFlag & ~reposNoPosLeftOver) == reposQuery;
  // Windows move at once; hDWP only tells the bars whether to move (non-null) or just measure.
  layout.hDWP = query ? nullptr : reinterpret_cast<HDWP>(static_cast<uintptr_t>(1));
  if ((nFlag & ~reposNoPosLeftOver) == reposExtra && lpRectParam != nullptr) {
    layout.rect.left += lpRectParam->left;
    layout.rect.top += lpRectParam->top;
    layout.rect.right -= lpRectParam->right;
    layout.rect.bottom -= lpRectParam->bottom;
  }
  HWND leftOver = nullptr;
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  for (HWND child : children) {
    if (!::IsWindow(child)) continue;
    UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id == nIDLeftOver) {
      leftOver = child;
    } else if (id >= nIDFirst && id <= nIDLast) {
      ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
  }
  if (query) {
    if (lpRectParam != nullptr) {
      if (bStretch) {
        *lpRectParam = layout.rect;
      } else {
        lpRectParam->left = lpRectParam->top = 0;
        lpRectParam->right = layout.sizeTotal.cx;
        lpRectParam->bottom = layout.sizeTotal.cy;
      }
    }
    return;
  }
  if (leftOver != nullptr && (nFlag & reposNoPosLeftOver) == 0) {
    RECT rect = layout.rect;
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    // A border of the client lies outside the area; a client edge stays inside it.
    DWORD style = static_cast<DWORD>(::GetWindowLongPtr(leftOver, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(leftOver, GWL_EXSTYLE));
    ::AdjustWindowRectEx(&rect, style, FALSE, exStyle & ~static_cast<DWORD>(WS_EX_CLIENTEDGE));
    AfxRepositionWindow(&layout, leftOver, &rect);
  }
}
