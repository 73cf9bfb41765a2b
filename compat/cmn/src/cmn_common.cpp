// The state table, parent notifications, fonts and the registration of the common control
// classes when the library loads.
#include "cmn_common.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace compat::cmn {
namespace {

// The mutex guards the map, not the states in it; a state is worked on after the lock is released.
struct StateTable {
  std::mutex mutex;
  std::unordered_map<HWND, std::unique_ptr<CommonState>> states;
};

// Built on first use, so it is ready even for a window made while other static objects are still
// being constructed.
StateTable& Table() {
  static auto* table = new StateTable;  // outlives windows destroyed at exit
  return *table;
}

}  // namespace

// A state already held for the window is replaced and destroyed while the mutex is held, so its
// destructor must not call back into the table.
void SetState(HWND window, std::unique_ptr<CommonState> state) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  Table().states[window] = std::move(state);
}

// The pointer outlives the lock and stays good until DropState or SetState for the same window;
// growth of the map moves only the owning pointers, not the states.
CommonState* FindState(HWND window) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto found = Table().states.find(window);
  return found == Table().states.end() ? nullptr : found->second.get();
}

void DropState(HWND window) {
  // Declared before the lock so that it is destroyed after the unlock: the state's destructor then
  // runs without the mutex and may use the table.
  std::unique_ptr<CommonState> dropped;
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto found = Table().states.find(window);
  if (found == Table().states.end()) return;
  dropped = std::move(found->second);
  Table().states.erase(found);
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongPtr(window, GWL_STYLE)); }

// The header may be the first member of a larger notification struct, whose other fields the
// caller fills beforehand. Without a parent the answer is 0, the same as from a parent that
// ignores the message.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header) {
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(control));
  header->code = code;
  HWND parent = ::GetParent(control);
  if (parent == nullptr) return 0;
  return ::SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// The font is borrowed from the control or the system, so the caller must not delete it.
HFONT ControlFont(HWND control) {
  auto font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int FontHeight(HDC dc) {
  TEXTMETRIC metrics{};
  ::GetTextMetrics(dc, &metrics);
  // At least 1 even if the metrics could not be read, so callers can divide by the height.
  return std::max<int>(metrics.tmHeight, 1);
}

int TextWidth(HDC dc, const std::string& text) {
  if (text.empty()) return 0;
  SIZE size{};
  ::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void DrawCellText(HDC dc, const std::string& text, RECT rect, UINT align) {
  if (text.empty() || rect.right <= rect.left) return;
  // Drawing works on a copy, so the caller's text cannot change. DT_NOPREFIX below makes "A&B"
  // show its ampersand.
  std::string copy = text;
  ::DrawText(dc, copy.data(), static_cast<int>(copy.size()), &rect,
             align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Can be called repeatedly: a name that is already registered is skipped and keeps its existing
// window procedure.
void RegisterCommonClasses() {
  struct Entry {
    const char* name;
    WNDPROC proc;
  };
  static const Entry entries[] = {
      {WC_HEADER, HeaderProc},
      {WC_LISTVIEW, ListViewProc},
      {WC_TREEVIEW, TreeViewProc},
      {WC_TABCONTROL, TabControlProc},
      {UPDOWN_CLASS, UpDownProc},
      {TRACKBAR_CLASS, TrackBarProc},
      {TOOLTIPS_CLASS, ToolTipProc},
      {DATETIMEPICK_CLASS, DateTimePickProc},
      {MONTHCAL_CLASS, MonthCalProc},
  };
  for (const Entry& entry : entries) {
    WNDCLASS existing{};
    if (::GetClassInfo(nullptr, entry.name, &existing)) continue;
    WNDCLASS windowClass{};
    // CS_GLOBALCLASS lets other modules of the process create the class by name; CS_DBLCLKS is
    // needed for double-click messages to arrive.
    windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
    windowClass.lpfnWndProc = entry.proc;
    windowClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = entry.name;
    ::RegisterClass(&windowClass);
  }
}

namespace {
// Any program that links the common controls can create them by class name at once.
[[maybe_unused]] const bool g_commonClassesRegistered = (RegisterCommonClasses(), true);
}  // namespace

}  // namespace compat::cmn
