// "tooltips_class32": tools are windows or rectangles of windows with a text (or one asked of the
// tool's owner by TTN_NEEDTEXT). Mouse messages relayed to the tip (or seen by subclassing a
// TTF_SUBCLASS tool) start the initial delay on the message clock; the tip then shows below the
// pointer, topmost, in the info colours, until the pointer leaves the tool, a button is pressed
// or the automatic hide runs out. The tip window takes no input (HTTRANSPARENT).
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "cmn_common.h"

namespace compat::cmn {
namespace {

// Keeps a tip window's list of tools and decides when the tip appears. Mouse messages come in by
// TTM_RELAYEVENT or through SubclassProc, and both lead to Relay, which looks up the tool and
// starts the show timer. When that fires, Show gets the text, sizes and places the window and
// starts the hide timer; Hide cancels both timers. TipState::current links these steps, so code
// that edits the tool list must keep that index right and call Hide before moving it.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;

struct Tool {
  UINT flags = 0;
  HWND window = nullptr;
  // Holds a window handle when flags has TTF_IDISHWND, otherwise a number chosen by the caller.
  UINT_PTR id = 0;
  RECT rect{};
  std::string text;
  // The text is asked of the owner each time it is needed, and the text field stays empty.
  bool callback = false;
  LPARAM data = 0;
};

struct TipState : CommonState {
  std::vector<Tool> tools;
  bool active = true;
  int initial = 500;
  int autopop = 5000;
  int reshow = 100;
  // An index into tools, or -1 for none. It stays set after an automatic hide, which keeps the tip
  // from popping up again over the same tool.
  int current = -1;  // the tool under the pointer
  bool shown = false;
  // The text fetched by Show, kept so that repainting does not have to ask the owner again.
  std::string shownText;
  COLORREF background = CLR_DEFAULT;
  COLORREF textColor = CLR_DEFAULT;
  // A positive value wraps the text at that width; otherwise the tip is a single line.
  int maxWidth = -1;
};

// Tool windows subclassed for TTF_SUBCLASS, with their tip.
struct Subclass {
  WNDPROC previous = nullptr;
  HWND tip = nullptr;
};
// Guards the map below. It is not recursive, so it must not be held while a window procedure is
// called, since that can send messages back into SubclassProc.
std::mutex g_subclassMutex;
std::unordered_map<HWND, Subclass>& Subclasses() {
  // The map is never freed, so a window procedure running during program exit still finds it
  // alive.
  static auto* map = new std::unordered_map<HWND, Subclass>;
  return *map;
}

bool SameTool(const Tool& tool, HWND window, UINT_PTR id) { return tool.window == window && tool.id == id; }

int FindTool(const TipState& state, HWND window, UINT_PTR id) {
  for (size_t i = 0; i < state.tools.size(); ++i) {
    if (SameTool(state.tools[i], window, id)) return static_cast<int>(i);
  }
  return -1;
}

// The tool under a point of a window's client: a rectangle tool of that window, or the window itself.
int ToolAt(const TipState& state, HWND window, POINT point) {
  // The first match in list order wins, so a whole-window tool added early hides rectangle tools
  // of the same window added after it.
  for (size_t i = 0; i < state.tools.size(); ++i) {
    const Tool& tool = state.tools[i];
    if (tool.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(tool.id) == window) return static_cast<int>(i);
    } else if (tool.window == window && ::PtInRect(&tool.rect, point)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Returns a copy of the tool's text, asking the owner by TTN_NEEDTEXT for callback tools. The
// owner runs its own code during the send and may change the tool list or destroy the tip, so
// neither tool nor state is touched afterwards.
std::string TextOf(HWND tip, TipState& state, int index) {
  Tool& tool = state.tools[static_cast<size_t>(index)];
  if (!tool.callback) return tool.text;
  NMTTDISPINFO info{};
  info.hdr.hwndFrom = tip;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_NEEDTEXT;
  info.uFlags = tool.flags;
  info.lParam = tool.data;
  HWND owner = tool.window ? tool.window : ::GetParent(tip);
  if (owner) ::SendMessage(owner, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  if (!::IsWindow(tip)) return std::string();
  // The owner may have filled the whole array without a terminator.
  info.szText[sizeof info.szText - 1] = '\0';
  if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACK) return std::string();
  if (info.lpszText == info.szText) return std::string(info.szText);
  return std::string(info.lpszText);
}

// Cancels a pending show even if the tip is not visible. It leaves current alone, and callers that
// change it do so afterwards, so that TTN_POP names the tool that was showing.
void Hide(HWND tip, TipState& state) {
  ::KillTimer(tip, kShowTimer);
  ::KillTimer(tip, kHideTimer);
  if (!state.shown) return;
  // Cleared before the owner is notified, so a nested call to Hide stops at the check above and
  // sends no second TTN_POP.
  state.shown = false;
  ::ShowWindow(tip, SW_HIDE);
  if (state.current >= 0 && state.current < static_cast<int>(state.tools.size())) {
    NMHDR header{tip, state.tools[static_cast<size_t>(state.current)].id, TTN_POP};
    if (HWND owner = state.tools[static_cast<size_t>(state.current)].window) {
      ::SendMessage(owner, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
  }
}

void Show(HWND tip, TipState& state) {
  if (state.current < 0 || state.current >= static_cast<int>(state.tools.size())) return;
  std::string text = TextOf(tip, state, state.current);
  // The window test comes first because the owner may have destroyed the tip, and state with it,
  // while supplying the text.
  if (!::IsWindow(tip) || text.empty()) return;
  state.shownText = text;
  HDC dc = ::GetDC(tip);
  HGDIOBJ old = ::SelectObject(dc, ControlFont(tip));
  // The height is filled in by DT_CALCRECT. The large width for single lines is only a starting
  // bound; the measured width replaces it.
  RECT measure{0, 0, state.maxWidth > 0 ? state.maxWidth : 4000, 0};
  ::DrawText(dc, text.data(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_NOPREFIX |
             (state.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  ::SelectObject(dc, old);
  ::ReleaseDC(tip, dc);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The extra 8 and 6 pixels match the margins in Paint, 4 on each side and 3 above and below. A
  // text of 100 by 13 gets a window of 108 by 19, so change both places together.
  int width = measure.right - measure.left + 8;
  int height = measure.bottom - measure.top + 6;
  ::SetWindowPos(tip, HWND_TOPMOST, cursor.x, cursor.y + 20, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  state.shown = true;
  ::InvalidateRect(tip, nullptr, TRUE);
  // An autopop time of 0 starts no hide timer, and the tip stays until something else hides it.
  if (state.autopop > 0) ::SetTimer(tip, kHideTimer, static_cast<UINT>(state.autopop), nullptr);
}

// Expects mouse positions in client coordinates of message.hwnd, as ToolAt compares them with tool
// rectangles. Messages other than moves and the listed buttons are ignored.
void Relay(HWND tip, TipState& state, const MSG& message) {
  if (!state.active) return;
  switch (message.message) {
    case WM_MOUSEMOVE: {
      POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
      int tool = ToolAt(state, message.hwnd, point);
      // Moving within one tool changes nothing, so the delay counts from entering the tool and is
      // not restarted by each move.
      if (tool == state.current) return;
      Hide(tip, state);
      state.current = tool;
      if (tool >= 0) ::SetTimer(tip, kShowTimer, static_cast<UINT>(std::max(1, state.initial)), nullptr);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      Hide(tip, state);
      // Forgetting the tool lets the next move over it start a fresh delay.
      state.current = -1;
      return;
    default:
      return;
  }
}

// Stands in front of a tool window's own procedure, shows mouse messages to the tip and then
// passes each message on. The entry is copied under the lock and used after its release, because
// the calls below can re-enter this procedure.
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Subclass hook;
  {
    std::lock_guard<std::mutex> lock(g_subclassMutex);
    auto found = Subclasses().find(window);
    if (found == Subclasses().end()) return ::DefWindowProc(window, message, wParam, lParam);
    hook = found->second;
    // This is the last message a window gets, so the entry goes now; the copy in hook still
    // forwards the message.
    if (message == WM_NCDESTROY) Subclasses().erase(found);
  }
  if (message == WM_MOUSEMOVE) {
    // The tip hears when the pointer leaves the tool window.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
    ::TrackMouseEvent(&track);
  }
  // WM_MOUSELEAVE lies outside the WM_MOUSEFIRST to WM_MOUSELAST range and needs its own test.
  if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
    if (auto* state = StateOf<TipState>(hook.tip)) {
      if (message == WM_MOUSELEAVE) {
        Hide(hook.tip, *state);
        state->current = -1;
      } else {
        // Time and point stay zero because Relay reads only the window, message and lParam.
        MSG relayed{window, message, wParam, lParam, 0, {}};
        Relay(hook.tip, *state, relayed);
      }
    }
  }
  return ::CallWindowProc(hook.previous, window, message, wParam, lParam);
}

void HookTool(HWND tip, const Tool& tool) {
  HWND window = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window;
  if (window == nullptr || !::IsWindow(window)) return;
  std::lock_guard<std::mutex> lock(g_subclassMutex);
  // A window is hooked once, and the first tip keeps it. Hooking again would store SubclassProc as
  // its own previous procedure and make it call itself without end.
  if (Subclasses().count(window)) return;
  Subclass hook;
  hook.tip = tip;
  // The lock is held until the entry is stored, so a message arriving on another thread waits for
  // it instead of finding none.
  hook.previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  Subclasses()[window] = hook;
}

// Gives each window hooked for this tip its former procedure back. It runs on WM_DESTROY, before
// WM_NCDESTROY drops the state that SubclassProc looks up.
void UnhookAll(HWND tip) {
  std::lock_guard<std::mutex> lock(g_subclassMutex);
  for (auto at = Subclasses().begin(); at != Subclasses().end();) {
    if (at->second.tip == tip) {
      if (::IsWindow(at->first)) ::SetWindowLongPtr(at->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(at->second.previous));
      at = Subclasses().erase(at);
    } else {
      ++at;
    }
  }
}

Tool ToolFrom(const TOOLINFO& info) {
  Tool tool;
  tool.flags = info.uFlags;
  tool.window = info.hwnd;
  tool.id = info.uId;
  tool.rect = info.rect;
  tool.data = info.lParam;
  // LPSTR_TEXTCALLBACK is a marker and not an address, so it has to be recognised before the text
  // is copied.
  tool.callback = info.lpszText == LPSTR_TEXTCALLBACK;
  if (!tool.callback && info.lpszText != nullptr) tool.text = info.lpszText;
  return tool;
}

void Paint(HWND tip, TipState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(tip, &paint);
  RECT client{};
  ::GetClientRect(tip, &client);
  HBRUSH brush = ::CreateSolidBrush(Or(state.background, COLOR_INFOBK));
  ::FillRect(dc, &client, brush);
  ::DeleteObject(brush);
  ::FrameRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ old = ::SelectObject(dc, ControlFont(tip));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, Or(state.textColor, COLOR_INFOTEXT));
  RECT text{client.left + 4, client.top + 3, client.right - 4, client.bottom - 3};
  std::string copy = state.shownText;
  ::DrawText(dc, copy.data(), static_cast<int>(copy.size()), &text,
             DT_NOPREFIX | (state.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  ::SelectObject(dc, old);
  ::EndPaint(tip, &paint);
}

}  // namespace

LRESULT CALLBACK ToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<TipState>(window);
  // There is no state before WM_NCCREATE creates it or after WM_NCDESTROY drops it, and messages
  // at those times get default handling.
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<TipState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_DESTROY:
      UnhookAll(window);
      return 0;
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only add flicker.
      return 1;
    case WM_TIMER:
      // Window timers repeat, so this one is stopped before Show to make it fire once.
      if (wParam == kShowTimer) {
        ::KillTimer(window, kShowTimer);
        Show(window, *state);
      } else if (wParam == kHideTimer) {
        Hide(window, *state);
      }
      return 0;
    case TTM_ACTIVATE:
      state->active = wParam != 0;
      if (!state->active) {
        Hide(window, *state);
        state->current = -1;
      }
      return 0;
    case TTM_SETDELAYTIME: {
      // Read as signed, so -1 arrives as 0xFFFF and restores the default for the chosen delay.
      int value = static_cast<int>(static_cast<short>(LOWORD(lParam)));
      switch (wParam) {
        case TTDT_INITIAL: state->initial = value < 0 ? 500 : value; break;
        case TTDT_AUTOPOP: state->autopop = value < 0 ? 5000 : value; break;
        case TTDT_RESHOW: state->reshow = value < 0 ? 100 : value; break;
        // TTDT_AUTOMATIC ends up here and derives all three: 200 gives 200 initial, 2000 autopop
        // and 40 reshow.
        default:
          state->initial = value < 0 ? 500 : value;
          state->autopop = value < 0 ? 5000 : value * 10;
          state->reshow = value < 0 ? 100 : value / 5;
          break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return wParam == TTDT_AUTOPOP ? state->autopop : wParam == TTDT_RESHOW ? state->reshow : state->initial;
    case TTM_ADDTOOL: {
      const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      if (info == nullptr) return FALSE;
      Tool tool = ToolFrom(*info);
      int existing = FindTool(*state, tool.window, tool.id);
      // Adding a known window and id pair replaces the entry in place, so the count and current
      // stay valid.
      if (existing >= 0) state->tools[static_cast<size_t>(existing)] = tool;
      else state->tools.push_back(tool);
      if (tool.flags & TTF_SUBCLASS) HookTool(window, tool);
      return TRUE;
    }
    case TTM_DELTOOL: {
      const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      if (info == nullptr) return 0;
      int index = FindTool(*state, info->hwnd, info->uId);
      if (index < 0) return 0;
      // Hide runs before the erase because it reads the tool for TTN_POP. If an earlier entry
      // goes, later ones move down: with current at 3, deleting index 1 makes current 2.
      if (index == state->current) {
        Hide(window, *state);
        state->current = -1;
      } else if (index < state->current) {
        --state->current;
      }
      state->tools.erase(state->tools.begin() + index);
      return 0;
    }
    case TTM_NEWTOOLRECT: {
      const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      int index = info ? FindTool(*state, info->hwnd, info->uId) : -1;
      if (index >= 0) state->tools[static_cast<size_t>(index)].rect = info->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXT: {
      const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      int index = info ? FindTool(*state, info->hwnd, info->uId) : -1;
      if (index < 0) return 0;
      Tool& tool = state->tools[static_cast<size_t>(index)];
      tool.callback = info->lpszText == LPSTR_TEXTCALLBACK;
      tool.text = (!tool.callback && info->lpszText) ? info->lpszText : "";
      // A visible tip takes the new text at once; for a callback tool this asks the owner again.
      if (state->shown && index == state->current) {
        state->shownText = TextOf(window, *state, index);
        ::InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_GETTEXT: {
      auto* info = reinterpret_cast<TOOLINFO*>(lParam);
      int index = info ? FindTool(*state, info->hwnd, info->uId) : -1;
      if (index < 0 || info->lpszText == nullptr) return 0;
      // The caller's buffer is at least 80 bytes, as the platform asks.
      const std::string& text = state->tools[static_cast<size_t>(index)].text;
      // 79 characters plus the terminator fill exactly 80 bytes.
      size_t length = std::min<size_t>(text.size(), 79);
      std::memcpy(info->lpszText, text.data(), length);
      info->lpszText[length] = '\0';
      return 0;
    }
    case TTM_GETTOOLINFO: {
      auto* info = reinterpret_cast<TOOLINFO*>(lParam);
      int index = info ? FindTool(*state, info->hwnd, info->uId) : -1;
      if (index < 0) return FALSE;
      const Tool& tool = state->tools[static_cast<size_t>(index)];
      info->uFlags = tool.flags;
      info->rect = tool.rect;
      info->lParam = tool.data;
      return TRUE;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(state->tools.size());
    case TTM_RELAYEVENT: {
      const auto* relayed = reinterpret_cast<const MSG*>(lParam);
      if (relayed) Relay(window, *state, *relayed);
      return 0;
    }
    case TTM_POP:
      Hide(window, *state);
      return 0;
    case TTM_SETTIPBKCOLOR:
      state->background = static_cast<COLORREF>(wParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      state->textColor = static_cast<COLORREF>(wParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = state->maxWidth;
      state->maxWidth = static_cast<int>(lParam);
      // The previous width is the message's answer, as SetMaxTipWidth expects.
      return old;
    }
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::cmn
