// CToolTipCtrl: each call is one message to the tip window.
#include "cmn_common.h"
#include "compat/cmn/tooltip_ctrl.h"
#include "compat/res/resources.h"

// Wraps a tooltip window and describes its tools to it through TOOLINFO messages. FillInToolInfo
// computes the window and id pair that names a tool, and adding, deleting, updating and reading a
// tool all go through it, so the same pWnd and nIDTool find the same entry again. Create must
// succeed before tools can be added.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

using compat::cmn::Ask;

// The tip is a popup, not a child, so it is created directly and then attached; pParentWnd becomes
// its owner and may be null.
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  compat::cmn::RegisterCommonClasses();
  HWND owner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  HWND tip = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, "", WS_POPUP | dwStyle, 0, 0, 0, 0,
                              owner, nullptr, nullptr, nullptr);
  return tip != nullptr && Attach(tip);
}

// An id of 0 means the whole window. For a button 0x20 inside a dialog 0x10 that gives hwnd 0x10
// and uId 0x20, while id 7 on the same button gives hwnd 0x20 and uId 7. The window needs the same
// parent at each call, or the pair no longer matches.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& info, CWnd* pWnd, UINT_PTR nIDTool) const {
  info = TOOLINFO{};
  info.cbSize = sizeof(TOOLINFO);
  HWND window = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  if (nIDTool == 0) {
    // A whole window as the tool, named by its own handle under its parent.
    info.hwnd = window ? ::GetParent(window) : nullptr;
    // A window without a parent is listed under itself.
    if (info.hwnd == nullptr) info.hwnd = window;
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(window);
  } else {
    info.hwnd = window;
    info.uId = nIDTool;
  }
}

void CToolTipCtrl::Activate(BOOL bActivate) { Ask(this, TTM_ACTIVATE, static_cast<WPARAM>(bActivate), 0); }

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (pWnd == nullptr || GetSafeHwnd() == nullptr) return FALSE;
  TOOLINFO info;
  FillInToolInfo(info, pWnd, nIDTool);
  if (lpRectTool) info.rect = *lpRectTool;
  // Whole-window tools ask the tip to watch their mouse messages itself. A tool with its own id
  // gets no such hook and depends on RelayEvent, unless its window is already hooked.
  if (nIDTool == 0) info.uFlags |= TTF_SUBCLASS;
  info.lpszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(Ask(this, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info), FALSE));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  // A stack buffer is enough because ToolFrom copies the text while the message is handled. If the
  // string cannot be loaded, the tool is added with empty text and Show displays nothing for it.
  char text[512] = {};
  ::LoadString(nullptr, nIDText, text, sizeof text);
  return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  if (pWnd == nullptr) return;
  TOOLINFO info;
  FillInToolInfo(info, pWnd, nIDTool);
  Ask(this, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  if (pWnd == nullptr) return;
  TOOLINFO info;
  FillInToolInfo(info, pWnd, nIDTool);
  info.lpszText = const_cast<LPSTR>(lpszText);
  Ask(this, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  str.Empty();
  if (pWnd == nullptr) return;
  TOOLINFO info;
  FillInToolInfo(info, pWnd, nIDTool);
  // TTM_GETTEXT writes at most 79 characters and a terminator, so a longer text comes back cut.
  char buffer[80] = {};
  info.lpszText = buffer;
  Ask(this, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&info));
  str = buffer;
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  if (pWnd == nullptr || lpRect == nullptr) return;
  TOOLINFO info;
  FillInToolInfo(info, pWnd, nIDTool);
  info.rect = *lpRect;
  Ask(this, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(Ask(this, TTM_GETTOOLCOUNT, 0, 0)); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { Ask(this, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
// Sets all three delays from one number: 500 gives 500 ms before showing, 5000 ms until hiding and
// 100 ms for reshowing. The value is read back as a signed 16-bit number, so keep it within 0 to
// 32767; a negative reading restores the defaults.
void CToolTipCtrl::SetDelayTime(UINT nDelay) {
  Ask(this, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(static_cast<WORD>(nDelay), 0));
}
// dwDuration is the TTDT_ selector that picks the delay, and iTime is the time in milliseconds.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
  Ask(this, TTM_SETDELAYTIME, dwDuration, MAKELPARAM(static_cast<WORD>(iTime), 0));
}
int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
  return static_cast<int>(Ask(this, TTM_GETDELAYTIME, dwDuration, 0));
}
void CToolTipCtrl::SetTipBkColor(COLORREF clr) { Ask(this, TTM_SETTIPBKCOLOR, clr, 0); }
void CToolTipCtrl::SetTipTextColor(COLORREF clr) { Ask(this, TTM_SETTIPTEXTCOLOR, clr, 0); }
int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
  return static_cast<int>(Ask(this, TTM_SETMAXTIPWIDTH, 0, static_cast<LPARAM>(iWidth)));
}
// Hides the tip but keeps its tool current, so it does not return until the pointer has left that
// tool or a button was used.
void CToolTipCtrl::Pop() { Ask(this, TTM_POP, 0, 0); }
