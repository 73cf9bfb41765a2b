// The control state table, parent notifications and colours, fonts, GBK steps, shared drawing
// and the registration of the control classes when the library loads.
#include "control_common.h"

#include <algorithm>

#include "compat/gbk.h"

namespace compat::ctl {
namespace {

// Holds what the control window procedures share: a table from window handle to control state, a
// clipboard text, and helpers for notifying parents, choosing fonts and colours, stepping through
// GBK text and drawing. The table owns the states; SetState stores one, FindState lends a plain
// pointer to it, and DropState ends its life. One mutex guards the table and another the clipboard
// text, but neither protects a state after FindState has returned it. Class registration runs
// during static initialisation and can be repeated at no harm.
struct StateTable {
  std::mutex mutex;
  std::unordered_map<HWND, std::unique_ptr<ControlState>> states;
};

// Created on first use, so it is ready even if a window is made during static initialisation.
StateTable& Table() {
  static auto* table = new StateTable;  // outlives windows destroyed at exit
  return *table;
}

std::mutex g_clipboardMutex;
// Text kept inside this process, not the system clipboard. Callers must hold g_clipboardMutex
// while using the reference.
std::string& Clipboard() {
  static auto* text = new std::string;
  return *text;
}

}  // namespace

void SetState(HWND window, std::unique_ptr<ControlState> state) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  // Takes ownership. If the window already had a state, that one is destroyed here and pointers to
  // it become invalid.
  Table().states[window] = std::move(state);
}

// Null means no state is stored for the window. The pointer stays valid while other windows come
// and go, because the map holds unique_ptrs, but ends with SetState or DropState for the same
// window.
ControlState* FindState(HWND window) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto found = Table().states.find(window);
  return found == Table().states.end() ? nullptr : found->second.get();
}

void DropState(HWND window) {
  // Declared outside the locked block so that the state is destroyed after the mutex is released.
  // A destructor that came back to this table would otherwise deadlock, since std::mutex is not
  // recursive.
  std::unique_ptr<ControlState> dropped;
  {
    std::lock_guard<std::mutex> lock(Table().mutex);
    auto found = Table().states.find(window);
    if (found == Table().states.end()) return;
    dropped = std::move(found->second);
    Table().states.erase(found);
  }
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongPtr(window, GWL_STYLE)); }

// Sends WM_COMMAND synchronously, with the control id in the low word and the code in the high
// word. The parent's handler may change or destroy the control before this returns, so callers
// should look up their state again.
void Notify(HWND control, int code) {
  HWND parent = ::GetParent(control);
  if (parent == nullptr) return;
  int id = ::GetDlgCtrlID(control);
  ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(control));
}

HBRUSH ControlColors(HWND control, HDC dc, UINT message) {
  HWND parent = ::GetParent(control);
  HBRUSH brush = nullptr;
  if (parent != nullptr) {
    brush = reinterpret_cast<HBRUSH>(
        ::SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  }
  // The parent gets the first say on colours; without a parent, or if it answers null, the default
  // procedure sets up the DC and supplies a brush.
  if (brush == nullptr) {
    brush = reinterpret_cast<HBRUSH>(
        ::DefWindowProc(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  }
  return brush;
}

HFONT DefaultControlFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

HFONT ControlFont(HWND control) {
  auto font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
  // A control that was never given a font may answer null to WM_GETFONT, so the default GUI font
  // steps in.
  return font ? font : DefaultControlFont();
}

int FontHeight(HDC dc) {
  TEXTMETRIC metrics{};
  ::GetTextMetrics(dc, &metrics);
  // At least 1 even if the metrics could not be read, so the height can be used as a divisor.
  return std::max<int>(metrics.tmHeight, 1);
}

int TextWidth(HDC dc, const std::string& text) {
  if (text.empty()) return 0;
  SIZE size{};
  ::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Scans from the start because a GBK trail byte can look like a lead byte, so stepping backwards
// is ambiguous. For one ASCII byte followed by a two-byte character, pos 2 falls inside the second
// character and the result is 1. The loop relies on CharLength returning at least 1.
size_t BoundaryAtOrBefore(const std::string& text, size_t pos) {
  pos = std::min(pos, text.size());
  size_t at = 0;
  while (at < pos) {
    size_t next = at + gbk::CharLength(text.data() + at, text.size() - at);
    if (next > pos) break;
    at = next;
  }
  return at;
}

size_t PreviousCharStart(const std::string& text, size_t pos) {
  if (pos == 0) return 0;
  // Stepping back one byte may land inside a character, and the scan then moves to its start: from
  // 3 in that same text, the limit 2 gives 1.
  return BoundaryAtOrBefore(text, pos - 1);
}

// pos must already be a character start; from the middle of a character the trail byte would be
// read as a new one.
size_t NextCharEnd(const std::string& text, size_t pos) {
  if (pos >= text.size()) return text.size();
  return pos + gbk::CharLength(text.data() + pos, text.size() - pos);
}

ControlPaint::ControlPaint(HWND window) : m_window(window) {
  ::BeginPaint(window, &m_paint);
  ::GetClientRect(window, &m_client);
  // Needs the DC that BeginPaint has just filled in. The old font is kept because the destructor
  // must put it back before EndPaint releases the DC.
  m_oldFont = ::SelectObject(m_paint.hdc, ControlFont(window));
}

ControlPaint::~ControlPaint() {
  ::SelectObject(m_paint.hdc, m_oldFont);
  ::EndPaint(m_window, &m_paint);
}

// rect is a copy, so a size computed with DT_CALCRECT does not reach the caller.
void DrawControlText(HDC dc, const std::string& text, RECT rect, UINT format) {
  ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void DrawCheckMark(HDC dc, RECT box, int check, bool enabled, bool radio, bool pushed) {
  // A system colour brush belongs to the system and must not be deleted, unlike the pen and the
  // dot brush created below.
  HBRUSH inside = ::GetSysColorBrush((pushed || !enabled || check == BST_INDETERMINATE) ? COLOR_BTNFACE : COLOR_WINDOW);
  COLORREF ink = ::GetSysColor(enabled && check != BST_INDETERMINATE ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  if (radio) {
    // The previous objects are selected back before the pen is deleted, because GDI objects must
    // not be deleted while a DC uses them.
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = ::SelectObject(dc, shadow);
    HGDIOBJ oldBrush = ::SelectObject(dc, inside);
    ::Ellipse(dc, box.left, box.top, box.right, box.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(shadow);
    if (check) {
      HBRUSH dot = ::CreateSolidBrush(ink);
      HGDIOBJ previous = ::SelectObject(dc, dot);
      HGDIOBJ noPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
      ::Ellipse(dc, box.left + 4, box.top + 4, box.right - 3, box.bottom - 3);
      ::SelectObject(dc, noPen);
      ::SelectObject(dc, previous);
      ::DeleteObject(dot);
    }
    return;
  }
  RECT edge = box;
  ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  ::FillRect(dc, &edge, inside);
  if (check) {
    // A tick of three-pixel strokes: down to the bottom third, then up to the right.
    int x = box.left + 3;
    int y = box.top + 5;
    for (int i = 0; i < 7; ++i) {
      // Gives offsets 0, 1, 2, 1, 0, -1, -2 for the seven columns: down for three, then up for
      // four. With three pixels per column the tick covers 7 by 7 pixels, which is centred in a
      // 13-pixel box.
      int dy = i < 3 ? i : 4 - i;
      for (int t = 0; t < 3; ++t) ::SetPixelV(dc, x + i, y + dy + t, ink);
    }
  }
}

void DrawArrowButton(HDC dc, RECT rect, int direction, bool pushed, bool enabled) {
  ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = rect;
  if (pushed) {
    ::FrameRect(dc, &edge, ::GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    ::DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }
  // A pushed button shifts its arrow one pixel right and down to look pressed.
  int cx = (rect.left + rect.right) / 2 + (pushed ? 1 : 0);
  int cy = (rect.top + rect.bottom) / 2 + (pushed ? 1 : 0);
  COLORREF ink = ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // A quarter of the shorter side, but at least 2: a 17 by 17 button gives 4, so the arrow has
  // rows of 1, 3, 5 and 7 pixels.
  int size = std::max(2, std::min(rect.right - rect.left, rect.bottom - rect.top) / 4);
  for (int i = 0; i < size; ++i) {
    for (int j = -i; j <= i; ++j) {
      // Row i runs from -i to i around the centre, so i = 0 is the tip. Direction 0 points up, 1
      // down, 2 left and other values right.
      switch (direction) {
        case 0: ::SetPixelV(dc, cx + j, cy - size / 2 + i, ink); break;
        case 1: ::SetPixelV(dc, cx + j, cy + size / 2 - i, ink); break;
        case 2: ::SetPixelV(dc, cx - size / 2 + i, cy + j, ink); break;
        default: ::SetPixelV(dc, cx + size / 2 - i, cy + j, ink); break;
      }
    }
  }
}

void SetClipboardText(const std::string& gbkText) {
  std::lock_guard<std::mutex> lock(g_clipboardMutex);
  Clipboard() = gbkText;
}

std::string ClipboardText() {
  std::lock_guard<std::mutex> lock(g_clipboardMutex);
  return Clipboard();
}

// Null counts as an empty string, so items without text can be compared.
int CompareItemText(const char* a, const char* b) { return gbk::CompareNoCase(a ? a : "", b ? b : ""); }

void RegisterControlClasses() {
  struct Entry {
    const char* name;
    WNDPROC proc;
    UINT style;
    LPCSTR cursor;
  };
  static const Entry entries[] = {
      {WC_STATIC, StaticProc, CS_PARENTDC, IDC_ARROW},
      {WC_BUTTON, ButtonProc, CS_PARENTDC | CS_DBLCLKS, IDC_ARROW},
      {WC_EDIT, EditProc, CS_PARENTDC | CS_DBLCLKS, IDC_IBEAM},
      {WC_LISTBOX, ListBoxProc, CS_PARENTDC | CS_DBLCLKS, IDC_ARROW},
      {WC_COMBOBOX, ComboBoxProc, CS_PARENTDC | CS_DBLCLKS, IDC_ARROW},
      {"ComboLBox", ComboListProc, CS_SAVEBITS | CS_DBLCLKS, IDC_ARROW},
      {WC_SCROLLBAR, ScrollBarProc, CS_PARENTDC | CS_DBLCLKS, IDC_ARROW},
  };
  for (const Entry& entry : entries) {
    WNDCLASS existing{};
    // Skips names that are already registered, which makes repeated calls harmless and leaves an
    // existing class of that name in place.
    if (::GetClassInfo(nullptr, entry.name, &existing)) continue;
    WNDCLASS windowClass{};
    // CS_GLOBALCLASS lets other modules in the process create these controls by name, whatever
    // instance handle they pass.
    windowClass.style = entry.style | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = entry.proc;
    windowClass.hCursor = ::LoadCursor(nullptr, entry.cursor);
    windowClass.lpszClassName = entry.name;
    ::RegisterClass(&windowClass);
  }
}

namespace {
// Any program that links the controls can create them by class name at once.
[[maybe_unused]] const bool g_controlClassesRegistered = (RegisterControlClasses(), true);
}  // namespace

}  // namespace compat::ctl
