// The items of a list box or of a combo box's list: texts or owner data, sorting, searching,
// selection, the top item and the drawing of the visible items.
#pragma once

#include <string>
#include <vector>

#include "control_common.h"

namespace compat::ctl {

struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // variable owner-drawn items
};

struct ListModel {
  std::vector<ListItem> items;
  int current = -1;  // the selection of a single-selection list; the caret item of a multiple one
  int anchor = -1;
  int top = 0;
  int itemHeight = 16;
  bool sorted = false;
  bool hasStrings = true;  // false: owner-drawn items hold only their data
  bool ownerDraw = false;
  bool variable = false;
  bool multiple = false;
  // Who is asked to draw, measure and compare items (WM_DRAWITEM and the like go to its parent).
  HWND control = nullptr;
  UINT ctlType = ODT_LISTBOX;

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  // LB_ADDSTRING/LB_INSERTSTRING: lParam is the text, or the data of an owner-drawn item.
  int Add(LPARAM value);
  int Insert(int index, LPARAM value);
  int Delete(int index);
  void Reset();
  // Prefix search (exact: whole text) ignoring ASCII case, after start, wrapping round; LB_ERR.
  int Find(int start, LPARAM value, bool exact) const;
  // The text an item shows (its data as a number when it has none).
  std::string TextOf(int index) const;
  int HeightOf(int index) const;
  // The item at a y (client coordinates) or -1; the item's rectangle for a client width.
  int ItemAt(int y, int clientHeight) const;
  bool ItemRect(int index, int width, RECT& rect) const;
  int VisibleCount(int clientHeight) const;
  void EnsureVisible(int index, int clientHeight);
  // Single selection: which item is chosen (-1 none). Multiple: caret, selection run from anchor.
  void Select(int index);
  int SelectedCount() const;
  void Measure(int index);
  // Draws the visible items into the client rectangle.
  void Paint(HWND window, HDC dc, RECT client, bool focused, bool enabled);
  void DrawOne(HWND window, HDC dc, int index, RECT rect, UINT state, UINT action);
};

// The LB_* messages that only concern the items (add, insert, delete, texts, data, search,
// heights); false for any other message.
bool HandleListMessage(ListModel& model, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace compat::ctl
