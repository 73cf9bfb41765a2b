// What the common controls share: state kept beside each window, WM_NOTIFY to the parent, the
// font, text measuring and the class registration.
#pragma once

#include <memory>
#include <string>

#include "afxwin.h"
#include "compat/cmn/common_defs.h"

namespace compat::cmn {

// The state of one control window, made on WM_NCCREATE and dropped on WM_NCDESTROY. Used on the
// window's thread only; the table is shared by all threads.
struct CommonState {
  virtual ~CommonState() = default;
};

void SetState(HWND window, std::unique_ptr<CommonState> state);
CommonState* FindState(HWND window);
void DropState(HWND window);

template <class T>
T* StateOf(HWND window) {
  return dynamic_cast<T*>(FindState(window));
}

DWORD StyleOf(HWND window);
// Fills hwndFrom, idFrom and code, sends WM_NOTIFY to the parent and returns its answer.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header);
HFONT ControlFont(HWND control);
int FontHeight(HDC dc);
int TextWidth(HDC dc, const std::string& text);
// One line of text clipped to the rectangle with an ellipsis, in the DT_LEFT/CENTER/RIGHT given.
void DrawCellText(HDC dc, const std::string& text, RECT rect, UINT align);

// Small helpers of the control procedures and their wrappers.
inline COLORREF Or(COLORREF color, int sysColor) { return color == CLR_DEFAULT ? ::GetSysColor(sysColor) : color; }
inline int ClientWidth(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return client.right;
}
inline int ClientHeight(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return client.bottom;
}
// One message to the wrapper's control; `failure` when the wrapper has no live window.
inline LRESULT Ask(const CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failure = 0) {
  HWND window = wnd->GetSafeHwnd();
  if (window == nullptr || !::IsWindow(window)) return failure;
  return ::SendMessage(window, message, wParam, lParam);
}
template <class T>
LPARAM P(T value) {
  return reinterpret_cast<LPARAM>(value);
}

LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DateTimePickProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MonthCalProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace compat::cmn
