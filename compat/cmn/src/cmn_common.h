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
