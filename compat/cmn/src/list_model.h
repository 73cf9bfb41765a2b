// The rows and columns of a report list, apart from its window: texts per sub-item, item data,
// states, the selection mark and the geometry of rows and cells.
#pragma once

#include <string>
#include <vector>

#include "compat/cmn/common_defs.h"

namespace compat::cmn {

struct ListColumn {
  std::string text;
  int fmt = LVCFMT_LEFT;
  int width = 0;
  int subItem = 0;
};

struct ListItem {
  std::vector<std::string> texts;  // by sub-item; [0] is the label
  std::vector<bool> callback;      // texts asked of the parent by LVN_GETDISPINFO
  int image = -1;
  LPARAM data = 0;
  UINT state = 0;
};

struct ListModel {
  std::vector<ListColumn> columns;
  std::vector<ListItem> items;
  int top = 0;        // first row shown
  int scrollX = 0;    // pixels the columns are scrolled left
  int mark = -1;      // the selection mark: anchor of Shift selections, shown nowhere
  int itemHeight = 16;
  int headerHeight = 0;

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  bool ValidColumn(int column) const { return column >= 0 && column < static_cast<int>(columns.size()); }
  int TotalWidth() const;
  // The column showing a sub-item, or -1.
  int ColumnOfSubItem(int subItem) const;
  const std::string& TextOf(int index, int subItem) const;
  void SetText(int index, int subItem, const std::string& text, bool callback);
  bool IsCallback(int index, int subItem) const;
  int CountPerPage(int clientHeight) const;
  int MaxTop(int clientHeight) const;
  RECT RowRect(int index) const;
  RECT ColumnRect(int index, int column) const;
  void ClampTop(int clientHeight);
  void EnsureVisible(int index, int clientHeight, bool partialOk);
};

}  // namespace compat::cmn
