// What every control shares: its state kept beside its window, notifications to the parent,
// colours asked of the parent, the font, and GBK character steps over a text.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "afxwin.h"
#include "compat/ctl/control_defs.h"

namespace compat::ctl {

// The state of one control window, made on WM_NCCREATE and dropped on WM_NCDESTROY. Controls are
// used on their window's thread only; the table itself is shared by all threads.
struct ControlState {
  virtual ~ControlState() = default;
};

void SetState(HWND window, std::unique_ptr<ControlState> state);
ControlState* FindState(HWND window);
void DropState(HWND window);

template <class T>
T* StateOf(HWND window) {
  return dynamic_cast<T*>(FindState(window));
}

DWORD StyleOf(HWND window);
// WM_COMMAND with the control's id and the code, to the parent.
void Notify(HWND control, int code);
// Asks the parent for the colours (WM_CTLCOLOR*); with no parent or no answer, the system's.
HBRUSH ControlColors(HWND control, HDC dc, UINT ctlColorMessage);
// The font of WM_SETFONT, or the system's dialog font.
HFONT ControlFont(HWND control);
HFONT DefaultControlFont();
int FontHeight(HDC dc);
int TextWidth(HDC dc, const std::string& text);

// Character steps over GBK text: the start of the character before pos, the end of the one at pos.
size_t PreviousCharStart(const std::string& text, size_t pos);
size_t NextCharEnd(const std::string& text, size_t pos);
// The character boundary at or before pos.
size_t BoundaryAtOrBefore(const std::string& text, size_t pos);

// Paints through BeginPaint with the control's font selected.
class ControlPaint {
 public:
  explicit ControlPaint(HWND window);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;
  HDC dc() const { return m_paint.hdc; }
  RECT client() const { return m_client; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint{};
  RECT m_client{};
  HGDIOBJ m_oldFont = nullptr;
};

// Text with '&' marking the mnemonic (underlined; "&&" is one '&').
void DrawControlText(HDC dc, const std::string& text, RECT rect, UINT format);
// The check box mark, radio dot and the like, as a pushed or plain 13 x 13 box.
void DrawCheckMark(HDC dc, RECT box, int check, bool enabled, bool radio, bool pushed);
// The drop-down arrow of a combo box and scroll bar arrows.
void DrawArrowButton(HDC dc, RECT rect, int direction, bool pushed, bool enabled);  // 0 up 1 down 2 left 3 right

LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace compat::ctl
