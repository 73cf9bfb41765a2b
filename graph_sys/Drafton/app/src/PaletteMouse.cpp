// The palette under the mouse: hover marks on a 100 ms timer, and the press loops of folder
// buttons, items and scroll arrows, which read and dispatch messages themselves while the mouse is
// captured so that painting and timers go on during a press.
#include "Drafton/Palette.h"

namespace {

// Tracks hover marks and runs a private message loop for each kind of press. OnLButtonDown picks
// the loop by hit test; the loop captures the mouse, follows it until release or loss of capture,
// and then acts on the result. Messages a loop does not handle are dispatched as usual, so
// painting continues and members such as the hot item can change while it runs.
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT_PTR kScrollTimer = 2;

CPoint ClientPointOf(const MSG& msg, HWND window) {
  // A queued message may belong to another window, whose lParam coordinates are relative to that
  // window. The screen position in msg.pt is converted instead.
  if (msg.hwnd == window) return CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  POINT p = msg.pt;
  ::ScreenToClient(window, &p);
  return CPoint(p);
}

CPoint CursorIn(HWND window) {
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(window, &p);
  return CPoint(p);
}

// One message of a press loop: false when the loop must end (quit or capture lost).
bool NextLoopMessage(HWND window, MSG& msg) {
  // Capture is checked before waiting, since without it the button release may go to another
  // window and the loop would not see it.
  if (::GetCapture() != window) return false;
  // GetMessage returns 0 for WM_QUIT. The quit is posted again so that the application's main loop
  // receives it too.
  if (!::GetMessage(&msg, nullptr, 0, 0)) {
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  return true;
}

}  // namespace

void CGfxOutBarCtrl::OnMouseMove(UINT flags, CPoint point) {
  int index = -1;
  const int hit = HitTest(point, index);
  if (hit == HIT_FOLDER) {
    if (m_nHotFolder != index) {
      if (m_nHotFolder >= 0) HighlightFolder(m_nHotFolder, false);
      HighlightFolder(index, true);
      SetTimer(kHoverTimer, 100, nullptr);
    }
  } else if (m_nHotFolder >= 0) {
    HighlightFolder(m_nHotFolder, false);
  }
  // With PF_CLICKMARK the clicked item gets no hover frame.
  const bool markable = hit == HIT_ITEM && !((m_dwFlags & PF_CLICKMARK) && index == m_nClickedItem);
  if (markable) {
    if (m_nHotItem != index) {
      const int folder = m_nHotFolder;
      // RemoveHover clears both marks. Hiding the folder index during the call limits it to the
      // item, and the index is put back afterwards.
      m_nHotFolder = -1;
      RemoveHover();
      m_nHotFolder = folder;
      HighlightItem(index, false);
      SetTimer(kHoverTimer, 100, nullptr);
    }
  } else if (m_nHotItem >= 0) {
    const int folder = m_nHotFolder;
    m_nHotFolder = -1;
    RemoveHover();
    m_nHotFolder = folder;
  }
  CWnd::OnMouseMove(flags, point);
}

void CGfxOutBarCtrl::OnTimer(UINT_PTR id) {
  if (id == kHoverTimer) {
    CRect client;
    GetClientRect(&client);
    // Mouse moves stop arriving once the pointer has left the window, so the timer checks the
    // position and ends itself after clearing the marks.
    if (!client.PtInRect(CursorIn(m_hWnd))) {
      RemoveHover();
      KillTimer(kHoverTimer);
    }
    return;
  }
  CWnd::OnTimer(id);
}

BOOL CGfxOutBarCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  int index = -1;
  if (hitTest == HTCLIENT && HitTest(CursorIn(m_hWnd), index) == HIT_FOLDER) {
    ::SetCursor(m_hHandCursor);
    return TRUE;
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CGfxOutBarCtrl::OnLButtonDown(UINT flags, CPoint point) {
  // The highlight functions draw new marks only while the focus is inside the palette, so it is
  // taken before any press loop starts.
  if (!FocusInside()) SetFocus();
  int index = -1;
  switch (HitTest(point, index)) {
    case HIT_FOLDER:
      FolderPressLoop(index);
      break;
    case HIT_ITEM:
      ItemPressLoop(index);
      break;
    case HIT_UP:
    case HIT_DOWN:
      ArrowPressLoop(HitTest(point, index));
      break;
    default:
      CWnd::OnLButtonDown(flags, point);
      break;
  }
}

void CGfxOutBarCtrl::FolderPressLoop(int folder) {
  {
    CClientDC dc(this);
    DrawFolder(&dc, folder, true);
  }
  SetCapture();
  bool pressed = true;
  // A negative x means that no release was seen. A loop ended by lost capture therefore opens no
  // folder.
  CPoint last(-1, -1);
  MSG msg{};
  while (NextLoopMessage(m_hWnd, msg)) {
    if (msg.message == WM_MOUSEMOVE) {
      const bool over = GetFolderRect(folder).PtInRect(ClientPointOf(msg, m_hWnd));
      // The button is redrawn only when the pointer crosses its edge.
      if (over != pressed) {
        CClientDC dc(this);
        DrawFolder(&dc, folder, over);
        pressed = over;
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      last = ClientPointOf(msg, m_hWnd);
      break;
    }
    // Keys other than Escape are swallowed during the press.
    if (msg.message == WM_KEYDOWN && msg.wParam != VK_ESCAPE) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  {
    CClientDC dc(this);
    DrawFolder(&dc, folder, false);
  }
  int index = -1;
  // The folder under the release point is opened, even if the press began on a different button.
  if (last.x >= 0 && HitTest(last, index) == HIT_FOLDER && index != m_nCurFolder) SetSelFolder(index);
  ShowStateViewer(false);
}

void CGfxOutBarCtrl::ItemPressLoop(int item) {
  // The tool changes on the press itself; the release decides only whether the owner gets a click
  // notice.
  SelectItem(item);
  RemoveHover();
  HighlightItem(item, true);
  SetCapture();
  bool dragging = false;
  HCURSOR cursor = nullptr;
  int releasedOn = -1;
  bool released = false;
  MSG msg{};
  while (NextLoopMessage(m_hWnd, msg)) {
    if (msg.message == WM_MOUSEMOVE) {
      const CPoint at = ClientPointOf(msg, m_hWnd);
      int index = -1;
      const int hit = HitTest(at, index);
      if (!dragging && hit == HIT_ITEM) {
        // The item pressed first looks sunken and others get the plain hover frame. Nothing is
        // redrawn while both the item and its look stay the same.
        if (index != m_nHotItem || (m_bHotPressed != 0) != (index == item)) {
          RemoveHover();
          HighlightItem(index, index == item);
        }
      } else if (m_dwFlags & PF_DRAG) {
        if (!dragging) RemoveHover();
        // Once begun, a drag lasts until the loop ends, even if the pointer returns to the pressed
        // item.
        dragging = true;
        const CRect inside = GetInsideRect();
        const int count = GetItemCount(m_nCurFolder);
        if (hit == HIT_ITEM) {
          cursor = m_hDragCursor;
          DrawDragMark(index);
        } else if (count > 0 && inside.PtInRect(at) && at.y > GetItemRect(count - 1).bottom) {
          cursor = m_hDragCursor;
          DrawDragMark(count);
        } else {
          cursor = m_hNoDropCursor;
          DrawDragMark(-1);
        }
        ::SetCursor(cursor);
      } else if (m_nHotItem >= 0) {
        RemoveHover();
      }
      continue;
    }
    if (msg.message == WM_SETCURSOR && cursor != nullptr) {
      ::SetCursor(cursor);
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      int index = -1;
      if (HitTest(ClientPointOf(msg, m_hWnd), index) == HIT_ITEM) releasedOn = index;
      released = true;
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (dragging) {
    // The palette's items cannot be reordered: a drag only leaves a repaint behind.
    m_nDragMark = -1;
    Invalidate();
    return;
  }
  // Only a release on the item where the press began counts as a click. The old and new cells are
  // repainted one pixel larger to include their frames.
  if (released && releasedOn == item) {
    if (m_dwFlags & PF_CLICKMARK) {
      if (m_nClickedItem >= 0) {
        CRect old = GetItemRect(m_nClickedItem);
        old.InflateRect(1, 1);
        InvalidateRect(&old, FALSE);
      }
      CRect now = GetItemRect(item);
      now.InflateRect(1, 1);
      InvalidateRect(&now, FALSE);
    }
    m_nClickedItem = item;
    if (CWnd* owner = GetOwner()) owner->SendMessage(WM_PALETTE_NOTIFY, PN_ITEMCLICK, item);
  }
}

bool CGfxOutBarCtrl::ScrollStep(int hit) {
  const CRect inside = GetInsideRect();
  const int count = GetItemCount(m_nCurFolder);
  if (hit == HIT_DOWN) {
    // Scrolling down stops once the last item's bottom edge fits in the pane; scrolling up stops
    // at row 0. False tells the press loop that no step was made.
    if (count == 0 || GetItemRect(count - 1).bottom <= inside.bottom) return false;
    ++m_nFirstRow;
  } else {
    if (m_nFirstRow <= 0) return false;
    --m_nFirstRow;
  }
  InvalidateRect(&inside, FALSE);
  // Painting at once shows each step inside the loop and brings the arrow flags up to date.
  UpdateWindow();
  return true;
}

void CGfxOutBarCtrl::ArrowPressLoop(int hit) {
  const CRect arrow = hit == HIT_UP ? m_rcUp : m_rcDown;
  // A reference to the member, so that OnPaint sees the pressed look change while the loop runs.
  BYTE& pressed = hit == HIT_UP ? m_bUpPressed : m_bDownPressed;
  const CRect inside = GetInsideRect();
  SetCapture();
  pressed = 1;
  InvalidateRect(&inside, FALSE);
  UpdateWindow();
  SetTimer(kScrollTimer, 300, nullptr);
  MSG msg{};
  while (NextLoopMessage(m_hWnd, msg)) {
    if (msg.message == WM_TIMER && msg.hwnd == m_hWnd && msg.wParam == kScrollTimer) {
      // A timer tick scrolls only while the pointer is over the arrow, and the loop ends when no
      // row is left. Moving off merely pauses the scrolling.
      if (arrow.PtInRect(CursorIn(m_hWnd)) && !ScrollStep(hit)) break;
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      const BYTE over = arrow.PtInRect(ClientPointOf(msg, m_hWnd)) ? 1 : 0;
      if (over != pressed) {
        pressed = over;
        InvalidateRect(&inside, FALSE);
        UpdateWindow();
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      // The release adds one step, so a quick click scrolls one row and a hold of about 700 ms
      // scrolls three, if there are that many.
      if (arrow.PtInRect(ClientPointOf(msg, m_hWnd))) ScrollStep(hit);
      break;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam != VK_ESCAPE) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  KillTimer(kScrollTimer);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_bUpPressed = m_bDownPressed = 0;
  InvalidateRect(&inside, FALSE);
  UpdateWindow();
}
