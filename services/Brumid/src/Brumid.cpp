// The splash and progress window: a small topmost pop-up that shows one text line under the
// program's name.
#include "Brumid/Brumid.h"

#include <algorithm>

#include "compat/diag.h"
#include "compat/sys/library.h"
#include "compat/sys/thread.h"
#include "compat/wnd/screen.h"

namespace {

// Shows a splash window with the program's file name and one line of text that callers may change
// from other threads. Create makes the window and hands it the object pointer, which WindowProc
// stores and uses to route painting back to Paint. ShowText stores the text under textLock_ and
// then messages the window, so the drawing happens on the thread that made it. Close follows the
// same split: it destroys the window directly or asks the owning thread to do it.
constexpr char kClassName[] = "BrumidSplash";
// Sent by ShowText so that the repaint runs on the window's own thread.
constexpr UINT kTextChanged = WM_APP + 0x2B1;
constexpr int kWidth = 420;
constexpr int kHeight = 120;
constexpr COLORREF kBackground = RGB(0, 60, 120);
constexpr COLORREF kInk = RGB(255, 255, 255);

bool EnsureWindowClass(WNDPROC procedure) {
  WNDCLASS existing{};
  if (GetClassInfo(nullptr, kClassName, &existing)) return true;
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = kClassName;
  // The second look accepts a class that another thread registered after the first check.
  return RegisterClass(&windowClass) != 0 || GetClassInfo(nullptr, kClassName, &existing);
}

bool OwnedHere(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

}  // namespace

CBrumid::CBrumid() = default;

CBrumid::~CBrumid() { Close(nullptr); }

std::string CBrumid::BuildVersion() {
  return std::string(BRUMID_VERSION) + " (" + BRUMID_BUILD_DATE + ")";
}

std::string CBrumid::ProgramName() {
  char path[1024] = {};
  if (GetModuleFileName(nullptr, path, sizeof path) == 0) return std::string();
  std::string name(path);
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.find_last_of('.');
  // A leading dot does not start an extension: "front.exe" gives "front", while ".front" stays
  // whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

BOOL CBrumid::Create() {
  HWND open = window_;
  // IsWindow is needed because WM_CLOSE can destroy the window without clearing window_; a stale
  // handle then leads to a new window.
  if (open != nullptr && IsWindow(open)) return TRUE;
  if (!EnsureWindowClass(WindowProc)) return FALSE;
  // Centres the window but keeps its corner on the screen: a width of 1920 gives x = 750, while
  // 320 would give -50 and becomes 0.
  int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2);
  int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2);
  HWND window = CreateWindowEx(WS_EX_TOPMOST, kClassName, "", WS_POPUP | WS_BORDER | WS_VISIBLE, x, y, kWidth,
                               kHeight, nullptr, nullptr, nullptr, this);
  if (window == nullptr) {
    TRACE("splash: the window cannot be made\n");
    return FALSE;
  }
  window_ = window;
  UpdateWindow(window);
  return TRUE;
}

std::string CBrumid::GetText() const {
  std::lock_guard<std::mutex> lock(textLock_);
  return text_;
}

void CBrumid::ShowText(const char* text) {
  {
    // The lock ends with this block, before the message goes out: painting calls GetText, which
    // takes the same lock, so holding it across the send would block the repaint. Text stored
    // before Create is kept for the first paint.
    std::lock_guard<std::mutex> lock(textLock_);
    text_ = text ? text : "";
  }
  HWND window = window_;
  if (window == nullptr || !IsWindow(window)) return;
  // On another thread the window's owner repaints; a busy owner does not hold the caller long.
  if (OwnedHere(window)) SendMessage(window, kTextChanged, 0, 0);
  else SendMessageTimeout(window, kTextChanged, 0, 0, 0, 2000, nullptr);
}

void CBrumid::Close(CWnd* mainWindow) {
  // Taking the handle out first makes a repeated Close, such as the destructor's, skip the window.
  HWND window = window_.exchange(nullptr);
  if (window != nullptr && IsWindow(window)) {
    if (OwnedHere(window)) DestroyWindow(window);
    else SendMessageTimeout(window, WM_CLOSE, 0, 0, 0, 5000, nullptr);
  }
  if (mainWindow != nullptr && mainWindow->GetSafeHwnd() != nullptr) ::SetForegroundWindow(mainWindow->GetSafeHwnd());
}

void CBrumid::Paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kInk);
  HFONT nameFont = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HFONT textFont = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc, nameFont);
  std::string name = ProgramName();
  RECT nameBox{client.left + 16, client.top + 16, client.right - 16, client.top + 44};
  DrawText(dc, name.c_str(), static_cast<int>(name.size()), &nameBox, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, textFont);
  std::string text = GetText();
  RECT textBox{client.left + 16, client.top + 64, client.right - 16, client.bottom - 16};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textBox,
           DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The DC gets its own font back first, since a font still selected into a DC must not be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(nameFont);
  DeleteObject(textFont);
  EndPaint(window, &paint);
}

LRESULT CALLBACK CBrumid::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CBrumid*>(GetWindowLongPtr(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
      // Create passed its object as the creation parameter; messages that arrive before this point
      // find a null pointer and get default handling.
      SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_PAINT:
      if (self != nullptr) {
        self->Paint(window);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // Claims the background is erased, because Paint fills the whole client area itself; erasing
      // here as well would flicker.
      return 1;
    case kTextChanged:
      InvalidateRect(window, nullptr, FALSE);
      // Sends WM_PAINT right away instead of leaving the repaint until the message queue is empty.
      UpdateWindow(window);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtr(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
