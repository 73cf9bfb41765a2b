// Geometry and texts of the report list's rows.
#include "list_model.h"

#include <algorithm>

namespace compat::cmn {

int ListModel::TotalWidth() const {
  int total = 0;
  for (const ListColumn& column : columns) total += column.width;
  return total;
}

// Searches in display order, so when two columns show the same sub-item the leftmost one is
// returned.
int ListModel::ColumnOfSubItem(int subItem) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].subItem == subItem) return static_cast<int>(i);
  }
  return -1;
}

// Hands back a reference: into the row's own texts, or to one shared empty string when the row or
// sub-item doesn't exist. A reference into the row goes stale once its texts are resized or the
// row is removed.
const std::string& ListModel::TextOf(int index, int subItem) const {
  static const std::string empty;
  if (!Valid(index) || subItem < 0) return empty;
  const ListItem& item = items[static_cast<size_t>(index)];
  return static_cast<size_t>(subItem) < item.texts.size() ? item.texts[static_cast<size_t>(subItem)] : empty;
}

void ListModel::SetText(int index, int subItem, const std::string& text, bool isCallback) {
  if (!Valid(index) || subItem < 0) return;
  ListItem& item = items[static_cast<size_t>(index)];
  // Both vectors grow together so one sub-item indexes either. Setting sub-item 3 on a row that
  // has just its label makes four entries; 1 and 2 get empty text and no callback mark.
  if (static_cast<size_t>(subItem) >= item.texts.size()) {
    item.texts.resize(static_cast<size_t>(subItem) + 1);
    item.callback.resize(static_cast<size_t>(subItem) + 1);
  }
  item.texts[static_cast<size_t>(subItem)] = text;
  item.callback[static_cast<size_t>(subItem)] = isCallback;
}

bool ListModel::IsCallback(int index, int subItem) const {
  if (!Valid(index) || subItem < 0) return false;
  const ListItem& item = items[static_cast<size_t>(index)];
  return static_cast<size_t>(subItem) < item.callback.size() && item.callback[static_cast<size_t>(subItem)];
}

// Counts whole rows: a height of 200 with a header of 20 and rows of 16 gives 180 / 16 = 11. A
// client area smaller than the header gives 0.
int ListModel::CountPerPage(int clientHeight) const {
  return std::max(0, (clientHeight - headerHeight) / std::max(1, itemHeight));
}

int ListModel::MaxTop(int clientHeight) const { return std::max(0, Count() - std::max(1, CountPerPage(clientHeight))); }

RECT ListModel::RowRect(int index) const {
  // Rows above top get a y less than headerHeight, so they overlap the header or lie off the
  // client area; index isn't checked.
  int y = headerHeight + (index - top) * itemHeight;
  return RECT{-scrollX, y, TotalWidth() - scrollX, y + itemHeight};
}

// The column is a place in display order, not a sub-item, and must pass ValidColumn, since it
// indexes columns directly.
RECT ListModel::ColumnRect(int index, int column) const {
  RECT row = RowRect(index);
  int left = -scrollX;
  for (int i = 0; i < column; ++i) left += columns[static_cast<size_t>(i)].width;
  return RECT{left, row.top, left + columns[static_cast<size_t>(column)].width, row.bottom};
}

void ListModel::ClampTop(int clientHeight) { top = std::clamp(top, 0, MaxTop(clientHeight)); }

void ListModel::EnsureVisible(int index, int clientHeight, bool partialOk) {
  if (!Valid(index)) return;
  int page = std::max(1, CountPerPage(clientHeight));
  if (index < top) {
    top = index;
  } else if (index >= top + page) {
    // A row cut by the bottom edge counts as seen when the caller allows it.
    int visibleBottom = headerHeight + (index - top) * itemHeight;
    // Scrolls just far enough to make the row the last whole one: with 11 rows a page and top at
    // 0, row 15 gives top 5, showing rows 5 to 15.
    if (!(partialOk && visibleBottom < clientHeight)) top = index - page + 1;
  }
  ClampTop(clientHeight);
}

}  // namespace compat::cmn
