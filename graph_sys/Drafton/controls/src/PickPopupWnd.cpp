// The pop-up pickers' capture and ending. The choice reaches the owner by a posted message,
// handled after the pop-up is gone, so the owner never talks to a window being destroyed.
#include "Drafton/controls/PickPopupWnd.h"

BEGIN_MESSAGE_MAP(CPickPopupWnd, CWnd)
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CPickPopupWnd::CPickPopupWnd(UINT pickMessage, CWnd* owner, int targetId)
    : m_nPickMessage(pickMessage), m_pOwner(owner), m_nTargetId(targetId) {}

BOOL CPickPopupWnd::CreatePopup(const CRect& rect) {
  if (m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr) return FALSE;
  LPCSTR windowClass = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, nullptr, nullptr);
  if (!CreateEx(0, windowClass, "", WS_POPUP | WS_VISIBLE, rect, m_pOwner, 0, nullptr)) return FALSE;
  FillPopup();
  SetCapture();
  return TRUE;
}

void CPickPopupWnd::PostNcDestroy() { delete this; }

BOOL CPickPopupWnd::PreTranslateMessage(MSG* msg) {
  if (m_ToolTip.GetSafeHwnd()) m_ToolTip.RelayEvent(msg);
  return CWnd::PreTranslateMessage(msg);
}

void CPickPopupWnd::OnLButtonUp(UINT, CPoint) { Finish(); }

void CPickPopupWnd::Finish() {
  if (m_bFinishing) return;
  m_bFinishing = true;  // a dialog the choice opens and the release below move the capture: not a close
  WPARAM choice = 0;
  const bool chosen = TakeChoice(&choice);
  const HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  if (chosen && owner && ::IsWindow(owner))
    ::PostMessage(owner, m_nPickMessage, choice, static_cast<LPARAM>(m_nTargetId));
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  DestroyWindow();  // deletes this
}

void CPickPopupWnd::OnCaptureChanged(CWnd*) {
  // Another window took the mouse: close without choosing, once this message is done with.
  if (m_bFinishing) return;
  m_bFinishing = true;
  PostMessage(WM_CLOSE);
}
