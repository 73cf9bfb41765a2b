// The information tip's window: sized to its text, placed at the asked point on its monitor and never
// over the pointer; it takes no input, so the mouse goes to the window under it.
#include "compat/kits/XInfoTip.h"

#include <algorithm>

#include "afxcmn.h"

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
constexpr char kClassName[] = "XInfoTipWindow";

LRESULT CALLBACK InfoTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tip = dynamic_cast<CXInfoTip*>(CWnd::FromHandlePermanent(window));
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      if (tip) {
        tip->PaintTip();
        return 0;
      }
      break;
    case WM_TIMER:
      if (tip) {
        tip->OnTimerTick(wParam);
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProc(window, message, wParam, lParam);
}

void RegisterTipClass() {
  WNDCLASS existing{};
  if (::GetClassInfo(nullptr, kClassName, &existing)) return;
  WNDCLASS windowClass{};
  windowClass.style = CS_GLOBALCLASS | CS_SAVEBITS;
  windowClass.lpfnWndProc = InfoTipProc;
  windowClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  ::RegisterClass(&windowClass);
}

// How far from the pointer's hot spot a tip asked for under the pointer goes: right of and below
// the arrow (which points up and left from its hot spot), or a little left of or above the hot spot
// where the monitor ends.
constexpr int kBesideRight = 16;
constexpr int kBesideBelow = 20;
constexpr int kBesideBefore = 4;

// The rectangle of the monitor that shows the point (the nearest one when none does).
RECT MonitorRectAt(POINT point) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfo(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) return info.rcMonitor;
  return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

// Where a tip of that size goes for the asked point: there, kept on the point's monitor, but never
// over the pointer. One that would cover it goes beside the pointer instead (left or above where
// the monitor ends), since the user's next click is meant for what lies under the pointer.
POINT PlaceBesidePointer(POINT asked, int width, int height) {
  const RECT monitor = MonitorRectAt(asked);
  const auto keptOn = [&](int x, int y) {
    return POINT{std::max(static_cast<int>(monitor.left), std::min(x, static_cast<int>(monitor.right) - width)),
                 std::max(static_cast<int>(monitor.top), std::min(y, static_cast<int>(monitor.bottom) - height))};
  };
  POINT at = keptOn(asked.x, asked.y);
  POINT pointer{};
  ::GetCursorPos(&pointer);
  const bool covers = pointer.x >= at.x && pointer.x < at.x + width && pointer.y >= at.y && pointer.y < at.y + height;
  if (!covers) return at;
  int x = pointer.x + kBesideRight;
  int y = pointer.y + kBesideBelow;
  if (x + width > monitor.right) x = pointer.x - kBesideBefore - width;
  if (y + height > monitor.bottom) y = pointer.y - kBesideBefore - height;
  return keptOn(x, y);
}

}  // namespace

CXInfoTip::~CXInfoTip() {
  if (GetSafeHwnd() != nullptr && ::IsWindow(GetSafeHwnd())) DestroyWindow();
}

BOOL CXInfoTip::Create(CWnd* pParentWnd, COLORREF borderColor, COLORREF textColor) {
  RegisterTipClass();
  m_border = borderColor;
  m_textColor = textColor;
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, CRect(0, 0, 0, 0), pParentWnd, 0);
}

void CXInfoTip::SetTextColor(COLORREF color) {
  m_textColor = color;
  if (GetSafeHwnd()) Invalidate();
}

void CXInfoTip::SetBorderColor(COLORREF color) {
  m_border = color;
  if (GetSafeHwnd()) Invalidate();
}

void CXInfoTip::SetBackColor(COLORREF color) {
  m_back = color;
  if (GetSafeHwnd()) Invalidate();
}

void CXInfoTip::SetTipFont(CFont* pFont) { m_font = pFont ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr; }

void CXInfoTip::Show(const CString& text, CPoint* pPoint) {
  if (GetSafeHwnd() == nullptr) return;
  m_text = text;
  if (pPoint) {
    m_at = *pPoint;
  } else {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    m_at = cursor;
  }
  KillTimer(kHideTimer);
  if (m_showDelay > 0) {
    SetTimer(kShowTimer, static_cast<UINT>(m_showDelay), nullptr);
  } else {
    Appear();
  }
}

void CXInfoTip::Appear() {
  KillTimer(kShowTimer);
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, m_font ? m_font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  std::string text = static_cast<LPCSTR>(m_text);
  RECT measure{0, 0, 0, 0};
  ::DrawText(dc, text.data(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  const int width = measure.right - measure.left + 12;
  const int height = measure.bottom - measure.top + 8;
  const POINT at = PlaceBesidePointer(m_at, width, height);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
  if (m_hideDelay > 0) SetTimer(kHideTimer, static_cast<UINT>(m_hideDelay), nullptr);
}

void CXInfoTip::Hide() {
  if (GetSafeHwnd() == nullptr) return;
  KillTimer(kShowTimer);
  KillTimer(kHideTimer);
  ShowWindow(SW_HIDE);
}

void CXInfoTip::RelayEvent(LPMSG lpMsg) {
  if (lpMsg == nullptr) return;
  switch (lpMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL:
      Hide();
      break;
    default:
      break;
  }
}

BOOL CXInfoTip::IsShowing() const { return GetSafeHwnd() != nullptr && ::IsWindowVisible(GetSafeHwnd()); }

void CXInfoTip::OnTimerTick(UINT_PTR id) {
  if (id == kShowTimer) Appear();
  else if (id == kHideTimer) Hide();
}

void CXInfoTip::PaintTip() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  HBRUSH back = ::CreateSolidBrush(m_back == CLR_DEFAULT ? ::GetSysColor(COLOR_INFOBK) : m_back);
  ::FillRect(dc, &client, back);
  ::DeleteObject(back);
  HBRUSH border = ::CreateSolidBrush(m_border);
  ::FrameRect(dc, &client, border);
  ::DeleteObject(border);
  HGDIOBJ old = ::SelectObject(dc, m_font ? m_font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, m_textColor);
  std::string text = static_cast<LPCSTR>(m_text);
  RECT inner{client.left + 6, client.top + 4, client.right - 6, client.bottom - 4};
  ::DrawText(dc, text.data(), static_cast<int>(text.size()), &inner, DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::EndPaint(m_hWnd, &paint);
}
