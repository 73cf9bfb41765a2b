// Which keys an edit control with the focus keeps from the frame's accelerators.
#include <cstring>

#include "compat/frame/frame_wnd.h"
#include "compat/gbk.h"
#include "compat/wnd/virtual_keys.h"

namespace compat::frame {
namespace {

bool IsEditControl(HWND window) {
  char name[16] = {};
  ::GetClassName(window, name, sizeof name);
  return gbk::CompareNoCase(name, "Edit") == 0;
}

bool IsCaretOrDeleteKey(WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_BACK:
    case VK_INSERT: return true;
    default: return false;
  }
}

// Keys that type a character: letters, digits, the space, the number pad and the punctuation keys.
bool IsTypingKey(WPARAM key) {
  return key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
         (key >= VK_NUMPAD0 && key <= VK_DIVIDE) || (key >= VK_OEM_1 && key <= VK_OEM_3) ||
         (key >= VK_OEM_4 && key <= 0xDF);
}

}  // namespace

bool IsFocusedEditKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.hwnd == nullptr || msg.hwnd != ::GetFocus() || !IsEditControl(msg.hwnd)) {
    return false;
  }
  if ((::GetKeyState(VK_MENU) & 0x8000) != 0) return false;
  if (IsCaretOrDeleteKey(msg.wParam)) return true;
  if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
    return std::strchr("ACVXYZ", static_cast<int>(msg.wParam)) != nullptr && msg.wParam != 0;
  }
  return IsTypingKey(msg.wParam);
}

}  // namespace compat::frame
