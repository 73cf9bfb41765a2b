// The item list shared by list boxes and combo boxes.
#include "list_model.h"

#include <algorithm>

#include "compat/gbk.h"

namespace compat::ctl {
namespace {

// Keeps the items of a list, works out where they sit and paints the visible ones. Add picks a
// position and hands over to Insert; Insert and Delete shift the current and anchor indexes so
// that they stay with their items. Hit testing, rectangles and painting measure from the top item
// by adding up HeightOf, which keeps them in agreement. For owner-drawn lists the measuring,
// comparing, drawing and deleting go as messages to the parent of the control. Nothing here
// invalidates a window, so the caller repaints after a change.
ListItem MakeItem(const ListModel& model, LPARAM value) {
  ListItem item;
  if (model.hasStrings) {
    const char* text = reinterpret_cast<const char*>(value);
    item.text = text ? text : "";
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  return item;
}

// Owner-drawn items without texts are ordered by their parent (WM_COMPAREITEM).
int CompareOwner(const ListModel& model, const ListItem& a, int indexB) {
  COMPAREITEMSTRUCT compare{};
  compare.CtlType = model.ctlType;
  compare.CtlID = static_cast<UINT>(::GetDlgCtrlID(model.control));
  compare.hwndItem = model.control;
  // The new item is not in the list yet, so it has no index to report; the parent must judge it by
  // itemData1.
  compare.itemID1 = static_cast<UINT>(-1);
  compare.itemData1 = a.data;
  compare.itemID2 = static_cast<UINT>(indexB);
  compare.itemData2 = model.items[static_cast<size_t>(indexB)].data;
  HWND parent = ::GetParent(model.control);
  // Without a parent to ask, every comparison says "after", so Add walks to the end and appends.
  if (parent == nullptr) return 1;
  return static_cast<int>(::SendMessage(parent, WM_COMPAREITEM, compare.CtlID, reinterpret_cast<LPARAM>(&compare)));
}

// An empty prefix matches any text, so a null search text, which Find turns into an empty one,
// finds the next item whatever it holds.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  return gbk::CompareNoCase(std::string_view(text).substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

// A sorted list is scanned for the first item that the new one orders before. Equal items are
// passed over, so adding "b" to a, b, c compares 1, 0, -1 and lands at index 2, behind the
// existing b.
int ListModel::Add(LPARAM value) {
  ListItem item = MakeItem(*this, value);
  int index = Count();
  if (sorted) {
    index = 0;
    while (index < Count()) {
      int order = hasStrings ? CompareItemText(item.text.c_str(), items[static_cast<size_t>(index)].text.c_str())
                             : CompareOwner(*this, item, index);
      if (order < 0) break;
      ++index;
    }
  }
  return Insert(index, value);
}

int ListModel::Insert(int index, LPARAM value) {
  // An index out of range, such as -1, means append.
  if (index < 0 || index > Count()) index = Count();
  items.insert(items.begin() + index, MakeItem(*this, value));
  // An index at or behind the insertion point moves along with its item; -1 (none) is below any
  // valid index and stays.
  if (current >= index) ++current;
  if (anchor >= index) ++anchor;
  Measure(index);
  return index;
}

int ListModel::Delete(int index) {
  if (!Valid(index)) return LB_ERR;
  // The copy outlives the erase because WM_DELETEITEM still has to carry the item's data.
  ListItem removed = items[static_cast<size_t>(index)];
  items.erase(items.begin() + index);
  if (current == index) {
    // A multiple list keeps a caret: deleting the last of 5 items gives min(4, 3) = 3, and
    // deleting the only one gives -1. A single list loses its selection instead.
    current = multiple ? std::min(index, Count() - 1) : -1;
  } else if (current > index) {
    --current;
  }
  if (anchor >= index) anchor = anchor == index ? -1 : anchor - 1;
  top = std::clamp(top, 0, std::max(0, Count() - 1));
  if (ownerDraw && control) {
    DELETEITEMSTRUCT deleted{ctlType, static_cast<UINT>(::GetDlgCtrlID(control)), static_cast<UINT>(index), control,
                             removed.data};
    if (HWND parent = ::GetParent(control)) {
      ::SendMessage(parent, WM_DELETEITEM, deleted.CtlID, reinterpret_cast<LPARAM>(&deleted));
    }
  }
  return Count();
}

// Goes through Delete so that the parent of an owner-drawn list hears of each item, and from the
// back so that no remaining item has to move.
void ListModel::Reset() {
  while (!items.empty()) Delete(Count() - 1);
  current = -1;
  anchor = -1;
  top = 0;
}

int ListModel::Find(int start, LPARAM value, bool exact) const {
  int count = Count();
  if (count == 0) return LB_ERR;
  // The search begins behind start and comes to start itself last: with 5 items and start 3 the
  // order is 4, 0, 1, 2, 3. A start outside the list begins at 0.
  int first = (start < 0 || start >= count) ? 0 : start + 1;
  std::string wanted;
  if (hasStrings) {
    const char* text = reinterpret_cast<const char*>(value);
    wanted = text ? text : "";
  }
  for (int step = 0; step < count; ++step) {
    int index = (first + step) % count;
    const ListItem& item = items[static_cast<size_t>(index)];
    bool match = hasStrings ? (exact ? gbk::CompareNoCase(item.text, wanted) == 0 : StartsWithNoCase(item.text, wanted))
                            : item.data == static_cast<ULONG_PTR>(value);
    if (match) return index;
  }
  return LB_ERR;
}

std::string ListModel::TextOf(int index) const {
  if (!Valid(index)) return std::string();
  const ListItem& item = items[static_cast<size_t>(index)];
  return hasStrings ? item.text : std::string();
}

int ListModel::HeightOf(int index) const {
  // A height of 0 means not measured, and such an item falls back to the common height.
  if (variable && Valid(index) && items[static_cast<size_t>(index)].height > 0) {
    return items[static_cast<size_t>(index)].height;
  }
  return itemHeight;
}

int ListModel::ItemAt(int y, int clientHeight) const {
  if (y < 0 || y >= clientHeight) return -1;
  int at = 0;
  for (int index = top; index < Count(); ++index) {
    int height = HeightOf(index);
    // With top 2 and heights of 16, y = 20 is past item 2 (0 to 15) and hits item 3. The blank
    // area below the last item gives -1.
    if (y < at + height) return index;
    at += height;
  }
  return -1;
}

bool ListModel::ItemRect(int index, int width, RECT& rect) const {
  if (!Valid(index)) return false;
  int y = 0;
  if (index >= top) {
    for (int i = top; i < index; ++i) y += HeightOf(i);
  } else {
    // Items above the top get negative coordinates: with top 3 and heights of 16, item 1 starts at
    // -32.
    for (int i = index; i < top; ++i) y -= HeightOf(i);
  }
  rect = RECT{0, y, width, y + HeightOf(index)};
  return true;
}

int ListModel::VisibleCount(int clientHeight) const {
  int shown = 0;
  int at = 0;
  for (int index = top; index < Count(); ++index) {
    at += HeightOf(index);
    // An item cut off by the lower edge does not count, except when it is the first, so a page is
    // at least one item. A height of 40 with items of 16 gives 2.
    if (at > clientHeight && shown > 0) break;
    ++shown;
  }
  return std::max(shown, 1);
}

// Scrolls as little as possible. With room for 5 items and top 0, asking for item 7 raises top to
// 3; the count is taken anew at each step because heights may differ.
void ListModel::EnsureVisible(int index, int clientHeight) {
  if (!Valid(index)) return;
  if (index < top) {
    top = index;
    return;
  }
  while (index >= top + VisibleCount(clientHeight) && top < index) ++top;
}

void ListModel::Select(int index) {
  if (!multiple) {
    current = Valid(index) ? index : -1;
    return;
  }
  // In a multiple list only the caret moves; the selected flags stay, and an invalid index changes
  // nothing.
  if (Valid(index)) current = index;
}

int ListModel::SelectedCount() const {
  int count = 0;
  for (const ListItem& item : items) count += item.selected ? 1 : 0;
  return count;
}

void ListModel::Measure(int index) {
  if (!ownerDraw || !variable || !Valid(index) || control == nullptr) return;
  HWND parent = ::GetParent(control);
  if (parent == nullptr) return;
  MEASUREITEMSTRUCT measure{ctlType, static_cast<UINT>(::GetDlgCtrlID(control)), static_cast<UINT>(index), 0,
                            static_cast<UINT>(itemHeight), items[static_cast<size_t>(index)].data};
  // Items with texts hand the parent a pointer to the text in place of their data.
  if (hasStrings) measure.itemData = reinterpret_cast<ULONG_PTR>(items[static_cast<size_t>(index)].text.c_str());
  ::SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  // At least 1, because HeightOf reads 0 as not measured.
  items[static_cast<size_t>(index)].height = std::max<int>(1, static_cast<int>(measure.itemHeight));
}

void ListModel::DrawOne(HWND window, HDC dc, int index, RECT rect, UINT state, UINT action) {
  if (ownerDraw) {
    DRAWITEMSTRUCT draw{ctlType, static_cast<UINT>(::GetDlgCtrlID(control)), static_cast<UINT>(index), action, state,
                        control, dc, rect, Valid(index) ? items[static_cast<size_t>(index)].data : 0};
    if (HWND parent = ::GetParent(control)) ::SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  (void)window;
  bool selected = (state & ODS_SELECTED) != 0;
  if (selected) ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_HIGHLIGHT));
  ::SetBkMode(dc, TRANSPARENT);
  COLORREF ink = (state & ODS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT)
                                        : ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  ::SetTextColor(dc, ink);
  std::string text = TextOf(index);
  RECT textRect{rect.left + 2, rect.top, rect.right - 2, rect.bottom};
  ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (state & ODS_FOCUS) ::DrawFocusRect(dc, &rect);
}

void ListModel::Paint(HWND window, HDC dc, RECT client, bool focused, bool enabled) {
  int y = 0;
  // Unlike VisibleCount, this also draws an item that is only partly inside the client area.
  for (int index = top; index < Count() && y < client.bottom; ++index) {
    RECT rect{client.left, y, client.right, y + HeightOf(index)};
    // Multiple lists keep a flag per item, and current is then only the caret that gets the focus
    // mark.
    bool selected = multiple ? items[static_cast<size_t>(index)].selected : index == current;
    UINT state = 0;
    if (selected) state |= ODS_SELECTED;
    if (focused && index == current) state |= ODS_FOCUS;
    if (!enabled) state |= ODS_DISABLED;
    DrawOne(window, dc, index, rect, state, ODA_DRAWENTIRE);
    y = rect.bottom;
  }
  // An empty owner-drawn list with the focus still shows where the focus is.
  if (ownerDraw && Count() == 0 && focused) {
    RECT rect{client.left, 0, client.right, itemHeight};
    DrawOne(window, dc, -1, rect, ODS_FOCUS, ODA_FOCUS);
  }
}

}  // namespace compat::ctl
