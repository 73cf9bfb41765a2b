// The canvas's side of its tools' calls that reach its window: the client area, the pointer, the
// capture and drawing on the window as it shows.
#include "ToolSide.h"

CRect CViewWnd::CToolSide::ClientRect() {
  CRect client(0, 0, 0, 0);
  if (m_Canvas.m_hWnd) m_Canvas.GetClientRect(&client);
  return client;
}

void CViewWnd::CToolSide::DrawOnWindow(const std::function<void(CDC&)>& draw) {
  if (!m_Canvas.m_hWnd) return;
  CClientDC dc(&m_Canvas);
  draw(dc);
}

void CViewWnd::CToolSide::HoldMouse() {
  if (m_Canvas.m_hWnd) m_Canvas.SetCapture();
}

CPoint CViewWnd::CToolSide::PointerInClient() {
  CPoint at(0, 0);
  ::GetCursorPos(&at);
  if (m_Canvas.m_hWnd) m_Canvas.ScreenToClient(&at);
  return at;
}
