// "STATIC": aligned text, rectangles and frames, etched lines, icons and bitmaps.
#include "control_common.h"

namespace compat::ctl {
namespace {

// Paints a static control entirely from its style bits, window text and one stored image handle.
// StaticProc creates a StaticState at WM_NCCREATE and drops it at WM_NCDESTROY. In between, the
// image messages swap the handle in that state and invalidate the window. PaintStatic then reads
// style, text and handle afresh on each WM_PAINT, so a change needs only an invalidation to show.
// The handle is borrowed: the control draws it but does not delete it.
struct StaticState : ControlState {
  HANDLE image = nullptr;
};

void PaintStatic(HWND window) {
  ControlPaint paint(window);
  HDC dc = paint.dc();
  RECT client = paint.client();
  DWORD style = StyleOf(window);
  // The type is a number in the low bits, not a set of flags: SS_ICON (3) has the bits of both
  // SS_CENTER (1) and SS_RIGHT (2). It must be masked out and compared whole.
  DWORD type = style & SS_TYPEMASK;
  bool enabled = ::IsWindowEnabled(window) != FALSE;
  auto* state = StateOf<StaticState>(window);
  switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
      int color = type == SS_BLACKRECT ? COLOR_WINDOWFRAME : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW;
      ::FillRect(dc, &client, ::GetSysColorBrush(color));
      return;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      int color = type == SS_BLACKFRAME ? COLOR_WINDOWFRAME : type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW;
      ::FrameRect(dc, &client, ::GetSysColorBrush(color));
      return;
    }
    case SS_ETCHEDHORZ: {
      // An etched edge is two pixels thick, so the line lies in a two-pixel strip at the top,
      // whatever the control's height.
      RECT line{client.left, client.top, client.right, client.top + 2};
      ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      return;
    }
    case SS_ETCHEDVERT: {
      RECT line{client.left, client.top, client.left + 2, client.bottom};
      ::DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
      return;
    }
    case SS_ETCHEDFRAME:
      ::DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
      return;
    default: break;
  }
  HBRUSH background = ControlColors(window, dc, WM_CTLCOLORSTATIC);
  // The parent draws the whole control itself, so neither background nor text is painted here. The
  // device context in the item belongs to this paint and is valid only during the send.
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(::GetDlgCtrlID(window)), 0, ODA_DRAWENTIRE,
                        enabled ? 0u : static_cast<UINT>(ODS_DISABLED), window, dc, client, 0};
    ::SendMessage(::GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    return;
  }
  if (background) ::FillRect(dc, &client, background);
  // The edge reserves no room: text and images below are still laid out in the full client
  // rectangle.
  if (style & SS_SUNKEN) {
    RECT edge = client;
    ::DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  }
  if (type == SS_ICON || type == SS_BITMAP) {
    if (state == nullptr || state->image == nullptr) return;
    int width = 0;
    int height = 0;
    if (type == SS_ICON) {
      compat::GetIconSize(static_cast<HICON>(state->image), width, height);
    } else {
      // Zeroed first, so a handle GetObject cannot describe gives a 0 by 0 bitmap and nothing is
      // copied.
      BITMAP info{};
      ::GetObject(state->image, sizeof info, &info);
      width = info.bmWidth;
      height = info.bmHeight;
    }
    int x = client.left;
    int y = client.top;
    if (style & SS_CENTERIMAGE) {
      // A 32 pixel image in a client 100 wide starts at (0 + 100 - 32) / 2 = 34. One larger than
      // the client gets a negative start and is cropped on both sides.
      x = (client.left + client.right - width) / 2;
      y = (client.top + client.bottom - height) / 2;
    }
    if (type == SS_ICON) {
      ::DrawIconEx(dc, x, y, static_cast<HICON>(state->image), width, height, 0, nullptr, DI_NORMAL);
    } else {
      HDC memory = ::CreateCompatibleDC(dc);
      // The old bitmap goes back before DeleteDC, so the caller's image does not stay selected in
      // a dying context.
      HGDIOBJ old = ::SelectObject(memory, state->image);
      ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
      ::SelectObject(memory, old);
      ::DeleteDC(memory);
    }
    return;
  }
  int length = ::GetWindowTextLength(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowText(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  UINT format = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format |= DT_SINGLELINE; break;
    default: format |= DT_WORDBREAK; break;
  }
  // DT_VCENTER works only together with DT_SINGLELINE, so the word break chosen by the switch has
  // to be taken out again.
  if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  ::SetBkMode(dc, TRANSPARENT);
  // Set after ControlColors, so the grey replaces a text colour chosen there.
  if (!enabled) ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  DrawControlText(dc, text, client, format);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<StaticState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      PaintStatic(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_SETTEXT:
    case WM_ENABLE: {
      // DefWindowProc runs first, so the new text or enabled state is in place when the repaint
      // reads it.
      LRESULT result = ::DefWindowProc(window, message, wParam, lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return message == WM_SETTEXT ? TRUE : result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (StyleOf(window) & SS_NOTIFY) Notify(window, message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON:
    case STM_SETIMAGE: {
      auto* state = StateOf<StaticState>(window);
      if (state == nullptr) return 0;
      HANDLE previous = state->image;
      // STM_SETICON carries its handle in wParam; STM_SETIMAGE has it in lParam, and its image
      // type in wParam is not looked at. The previous handle is returned, so the caller can free
      // it.
      state->image = message == STM_SETICON ? reinterpret_cast<HANDLE>(wParam) : reinterpret_cast<HANDLE>(lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
    case STM_GETIMAGE: {
      auto* state = StateOf<StaticState>(window);
      return state ? reinterpret_cast<LRESULT>(state->image) : 0;
    }
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::ctl
