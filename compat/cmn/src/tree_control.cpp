// "SysTreeView32": items with texts, images and check boxes (state images 1 and 2) under
// expandable branches, selection by mouse and keys with TVN_SELCHANGING/TVN_SELCHANGED, a drop
// target, TVN_BEGINDRAG when a pressed item is pulled, and NM_CLICK before a check box click
// toggles the box, so the parent's click handler still sees the old state.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cmn_common.h"
#include "compat/cstring.h"
#include "tree_model.h"

namespace compat::cmn {
namespace {

// Implements the tree view window: TreeViewProc gives the window a TreeState at WM_NCCREATE, turns
// input and TVM_ messages into changes of it, and drops it at WM_NCDESTROY. The model's expanded
// branches are flattened by VisibleRows into a list of rows, and painting, hit testing and
// scrolling all count from state.top in that list. Changes to the number or height of rows end in
// Refresh, which brings the scroll position and bar back in line before repainting. Notifications
// run the parent's code in the middle of an operation, and it may delete items or destroy the
// window, so IsWindow checks and new lookups by handle follow many of them.
constexpr int kStateIconWidth = 16;
constexpr int kDragDistance = 4;

// Everything one tree window remembers, created and dropped with the window. Nodes are held by
// pointer where Delete can clear them and by handle where they are looked up again later.
struct TreeState : CommonState {
  TreeModel model;
  // Goes together with the TVIS_SELECTED bit in the node; Select changes both, and Delete sets
  // this to null before the node is erased.
  TreeNode* selected = nullptr;
  // While set, this row alone is drawn highlighted and the selection is not.
  TreeNode* dropTarget = nullptr;
  int top = 0;  // first visible row shown
  int indent = 19;
  int itemHeight = 16;
  // Set by TVM_SETITEMHEIGHT; it stops MeasureRows from replacing the program's height when the
  // font or images change.
  bool fixedHeight = false;
  // Indexed by the TVSIL_ type, 0 to 2. Only the TVSIL_NORMAL list is measured and drawn. These
  // are the caller's handles, and replacing one hands the old back instead of destroying it.
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  COLORREF background = CLR_DEFAULT;
  COLORREF textColor = CLR_DEFAULT;
  bool focused = false;
  HTREEITEM pressed = nullptr;  // item under a left press, for NM_CLICK, the check box and dragging
  // The hit flags of the press decide at release whether a box is toggled, and on a pull whether a
  // drag may start.
  UINT pressFlags = 0;
  POINT pressPoint{};
  // True from the press until release, start of a drag or loss of capture, whichever comes first.
  // A release with this false sends no NM_CLICK.
  bool pressing = false;
};

bool Checkboxes(HWND window) { return (StyleOf(window) & TVS_CHECKBOXES) != 0; }

// Zero means no image column at all, and LayoutOf then leaves out the gap after it too.
int ImageWidth(const TreeState& state) {
  int cx = 0, cy = 0;
  if (state.images[TVSIL_NORMAL] && ::ImageList_GetIconSize(state.images[TVSIL_NORMAL], &cx, &cy)) return cx;
  return 0;
}

// Counts whole rows only: 100 pixels at 16 a row give 6. A window lower than one row gives 0, so
// callers that use this as a page size raise it to 1.
int VisibleCount(HWND window, const TreeState& state) { return ClientHeight(window) / std::max(1, state.itemHeight); }

// The parts of a row from left to right: indent, button, state icon, image, label.
struct RowLayout {
  int buttonLeft;
  int stateLeft;
  int imageLeft;
  int labelLeft;
  int labelRight;
};

// Works in client coordinates from the left edge. At level 1 with indent 19 the button starts at 2
// and the state icon at 21; with check boxes the image starts at 37, and a 16 pixel image puts the
// label at 55. At level 0 the button would start at -17, which means the row has no button column;
// HitTest and PaintRow both test for that.
RowLayout LayoutOf(HWND window, const TreeState& state, const TreeNode* node) {
  int level = node->Depth() + ((StyleOf(window) & TVS_LINESATROOT) ? 1 : 0);
  RowLayout layout{};
  layout.stateLeft = level * state.indent + 2;
  layout.buttonLeft = layout.stateLeft - state.indent;
  layout.imageLeft = layout.stateLeft + (Checkboxes(window) ? kStateIconWidth : 0);
  layout.labelLeft = layout.imageLeft + (ImageWidth(state) ? ImageWidth(state) + 2 : 0);
  // The label's width depends on the font, so the control's font is selected for measuring and the
  // old one put back before the DC is released.
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
  layout.labelRight = layout.labelLeft + TextWidth(dc, node->text) + 4;
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return layout;
}

// Gives -1 for a node that is not among the rows, such as one inside a collapsed branch.
int RowOf(const std::vector<TreeNode*>& rows, const TreeNode* node) {
  auto at = std::find(rows.begin(), rows.end(), node);
  return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

// Keeps the last page full: 20 rows with 6 to a page allow a top of at most 14. With fewer rows
// than a page the inner max gives 0, which also keeps the bounds in the order std::clamp requires.
void ClampTop(HWND window, TreeState& state) {
  int count = static_cast<int>(state.model.VisibleRows().size());
  state.top = std::clamp(state.top, 0, std::max(0, count - std::max(1, VisibleCount(window, state))));
}

void UpdateScrollBar(HWND window, TreeState& state) {
  // Rows may have gone or the window grown since top was set, so it is corrected before it becomes
  // the thumb position.
  ClampTop(window, state);
  int count = static_cast<int>(state.model.VisibleRows().size());
  int page = VisibleCount(window, state);
  bool need = count > page;
  ::ShowScrollBar(window, SB_VERT, need);
  if (need) {
    // With a range of 0 to count - 1 and a page size, Windows stops the thumb at count - page, the
    // same limit ClampTop uses: 20 rows and a page of 6 end at 14.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, count - 1,
                    static_cast<UINT>(std::max(1, page)), state.top, 0};
    ::SetScrollInfo(window, SB_VERT, &info, TRUE);
  }
}

void Refresh(HWND window, TreeState& state) {
  UpdateScrollBar(window, state);
  ::InvalidateRect(window, nullptr, TRUE);
}

// Automatic height is the font height plus 3, at least 16, and at least one pixel more than the
// icon. A 13 pixel font gives 16, and a 16 pixel icon raises that to 17. Callers follow it with
// Refresh when the tree is already in use, as the page size changes with the height.
void MeasureRows(HWND window, TreeState& state) {
  if (state.fixedHeight) return;
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
  int height = std::max(FontHeight(dc) + 3, 16);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  int cx = 0, cy = 0;
  if (state.images[TVSIL_NORMAL] && ::ImageList_GetIconSize(state.images[TVSIL_NORMAL], &cx, &cy)) {
    height = std::max(height, cy + 1);
  }
  state.itemHeight = height;
}

// A snapshot for notifications. Null gives an all-zero item, whose null hItem tells the parent
// there is no old or new item. The text is not included, and the mask says so.
TVITEM ItemOf(const TreeNode* node) {
  TVITEM item{};
  if (node == nullptr) return item;
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = node->handle;
  item.state = node->state;
  item.stateMask = 0xFFFF;
  item.lParam = node->data;
  item.iImage = node->image;
  item.iSelectedImage = node->selectedImage;
  return item;
}

// Opens the closed ancestors, then scrolls by the least amount that shows the row. The branches
// are opened by setting the bit directly, so no expand notifications are sent. Returns false only
// for null, not when there was nothing to do.
bool EnsureVisible(HWND window, TreeState& state, TreeNode* node) {
  if (node == nullptr) return false;
  bool changed = false;
  for (TreeNode* at = node->parent; at != nullptr && at != &state.model.Root(); at = at->parent) {
    if (!at->Expanded()) {
      at->state |= TVIS_EXPANDED;
      changed = true;
    }
  }
  // Built after the ancestors are open; before that the node might have no row.
  std::vector<TreeNode*> rows = state.model.VisibleRows();
  int row = RowOf(rows, node);
  int page = std::max(1, VisibleCount(window, state));
  int before = state.top;
  // A row above the page becomes the top one, a row below it the last one. With top 3 and a page
  // of 6, row 10 gives a top of 10 - 6 + 1 = 5, while rows 3 to 8 leave it alone.
  if (row < state.top) state.top = row;
  else if (row >= state.top + page) state.top = row - page + 1;
  if (changed || before != state.top) Refresh(window, state);
  return true;
}

// A new selection, asked with TVN_SELCHANGING and announced with TVN_SELCHANGED.
bool Select(HWND window, TreeState& state, TreeNode* node, UINT action) {
  // Choosing the selected item again scrolls to it but sends no notifications. It counts as
  // success.
  if (node == state.selected) {
    if (node) EnsureVisible(window, state, node);
    return true;
  }
  NMTREEVIEW change{};
  change.action = action;
  change.itemOld = ItemOf(state.selected);
  change.itemNew = ItemOf(node);
  // A nonzero answer is the parent's veto; nothing has been changed yet, so there is nothing to
  // undo.
  if (SendNotify(window, TVN_SELCHANGING, &change.hdr) != 0) return false;
  if (!::IsWindow(window)) return false;
  if (node != nullptr && state.model.Find(node->handle) != node) return false;
  // Read only now, because the parent may have deleted the old selection while answering, and
  // Delete then left null here.
  TreeNode* old = state.selected;
  if (old) old->state &= ~TVIS_SELECTED;
  state.selected = node;
  if (node) {
    node->state |= TVIS_SELECTED;
    EnsureVisible(window, state, node);
  }
  ::InvalidateRect(window, nullptr, TRUE);
  // Both items are taken afresh so that TVN_SELCHANGED carries the states after the change: the
  // old one without TVIS_SELECTED, the new one with it.
  change = NMTREEVIEW{};
  change.action = action;
  change.itemOld = ItemOf(old);
  change.itemNew = ItemOf(node);
  SendNotify(window, TVN_SELCHANGED, &change.hdr);
  return true;
}

// Starts at the parent, so a node is not below itself. Expand relies on this to leave the
// selection alone when the selected branch itself is closed.
bool IsBelow(const TreeNode* node, const TreeNode* ancestor) {
  for (const TreeNode* at = node ? node->parent : nullptr; at != nullptr; at = at->parent) {
    if (at == ancestor) return true;
  }
  return false;
}

// Expands or collapses; a user's change is asked and announced, the program's is silent.
bool Expand(HWND window, TreeState& state, TreeNode* node, UINT code, bool byUser) {
  if (node == nullptr) return false;
  // Drops the modifier flags above the two action bits, so a collapse with such a flag acts as a
  // plain collapse and deletes no children. An action of 0 is refused two lines on.
  code &= 0x3;
  bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !node->Expanded());
  if (code != TVE_EXPAND && code != TVE_COLLAPSE && code != TVE_TOGGLE) return false;
  // Already in the wanted state: success, with no notifications and no repaint.
  if (expand == node->Expanded()) return true;
  // An item without children cannot be opened, but one that is already open can still be closed.
  if (expand && !node->HasChildren()) return false;
  NMTREEVIEW change{};
  change.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  change.itemNew = ItemOf(node);
  if (byUser) {
    if (SendNotify(window, TVN_ITEMEXPANDING, &change.hdr) != 0) return false;
    // The handle was copied into the notification before the parent ran, so this lookup does not
    // touch the node, which may have been deleted meanwhile.
    if (!::IsWindow(window) || state.model.Find(change.itemNew.hItem) != node) return false;
  }
  if (expand) {
    // TVIS_EXPANDEDONCE is not cleared on collapse; it records that the branch has been open at
    // some time.
    node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    node->state &= ~TVIS_EXPANDED;
    // A selection inside a closed branch moves up to the branch.
    if (IsBelow(state.selected, node)) Select(window, state, node, TVC_UNKNOWN);
  }
  Refresh(window, state);
  if (byUser && ::IsWindow(window)) {
    change.itemNew = ItemOf(node);
    SendNotify(window, TVN_ITEMEXPANDED, &change.hdr);
  }
  return true;
}

// Fills in flags and hItem for info.pt. Outside the client area the flags can combine, such as
// TVHT_ABOVE with TVHT_TOLEFT, and hItem stays null. Inside it a single flag is set, so callers
// may compare for equality.
void HitTest(HWND window, TreeState& state, TVHITTESTINFO& info) {
  info.flags = 0;
  info.hItem = nullptr;
  POINT point = info.pt;
  if (point.y < 0) info.flags |= TVHT_ABOVE;
  if (point.y >= ClientHeight(window)) info.flags |= TVHT_BELOW;
  if (point.x < 0) info.flags |= TVHT_TOLEFT;
  if (point.x >= ClientWidth(window)) info.flags |= TVHT_TORIGHT;
  if (info.flags != 0) return;
  std::vector<TreeNode*> rows = state.model.VisibleRows();
  // With top 3 and 16 pixel rows, y = 40 lies 2 rows down and hits row 5.
  int row = state.top + point.y / std::max(1, state.itemHeight);
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    info.flags = TVHT_NOWHERE;
    return;
  }
  TreeNode* node = rows[static_cast<size_t>(row)];
  RowLayout layout = LayoutOf(window, state, node);
  info.hItem = node->handle;
  // The tests run from left to right, each against the left edge of the next part. A part that is
  // absent has no width, so without check boxes TVHT_ONITEMSTATEICON cannot come up.
  if (point.x < layout.buttonLeft) info.flags = TVHT_ONITEMINDENT;
  else if (point.x < layout.stateLeft) {
    // The button column counts as a button only if one is drawn there; otherwise it is plain
    // indent, and a click on it does not expand.
    info.flags = ((StyleOf(window) & TVS_HASBUTTONS) && node->HasChildren() && layout.buttonLeft >= 0)
                     ? TVHT_ONITEMBUTTON
                     : TVHT_ONITEMINDENT;
  } else if (point.x < layout.imageLeft) info.flags = TVHT_ONITEMSTATEICON;
  else if (point.x < layout.labelLeft) info.flags = TVHT_ONITEMICON;
  else if (point.x < layout.labelRight) info.flags = TVHT_ONITEMLABEL;
  else info.flags = TVHT_ONITEMRIGHT;
}

// The state image index sits in bits 12 to 15: 0x2000 gives 2 (ticked), 0x1000 gives 1 (empty),
// and 0 means the item has no box.
int CheckOf(const TreeNode* node) { return static_cast<int>((node->state & TVIS_STATEIMAGEMASK) >> 12); }

// Image 2 becomes 1 and anything else becomes 2, with the other state bits kept. No notification
// is sent from here.
void ToggleCheck(HWND window, TreeNode* node) {
  int image = CheckOf(node);
  int next = image == 2 ? 1 : 2;
  node->state = (node->state & ~TVIS_STATEIMAGEMASK) | static_cast<UINT>(INDEXTOSTATEIMAGEMASK(next));
  ::InvalidateRect(window, nullptr, TRUE);
}

// Draws every second pixel of a level or upright line, both ends included: x from 10 to 16 sets
// 10, 12, 14 and 16. The loop steps y when x1 equals x2 and x otherwise, so slanted lines are not
// supported. Reversed ends draw nothing.
void DrawDottedLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
  for (int x = x1, y = y1; x <= x2 && y <= y2; (x1 == x2 ? y : x) += 2) ::SetPixel(dc, x, y, color);
}

void PaintRow(HWND window, TreeState& state, HDC dc, TreeNode* node, int y) {
  DWORD style = StyleOf(window);
  RowLayout layout = LayoutOf(window, state, node);
  int h = state.itemHeight;
  int mid = y + h / 2;
  COLORREF lineColor = ::GetSysColor(COLOR_GRAYTEXT);
  int level = node->Depth() + ((style & TVS_LINESATROOT) ? 1 : 0);
  // Level 0 has no column for lines, which happens for top items without TVS_LINESATROOT.
  if ((style & TVS_HASLINES) && level > 0) {
    int x = layout.buttonLeft + state.indent / 2;
    DrawDottedLine(dc, x, mid, layout.stateLeft - 2, mid, lineColor);
    // The very first top item has nothing above it, so its upright starts at the middle of the
    // row. Likewise the last of a group of siblings ends its upright at the middle.
    bool first = node->parent == &state.model.Root() && state.model.PreviousSibling(node) == nullptr;
    DrawDottedLine(dc, x, first ? mid : y, x, state.model.NextSibling(node) ? y + h : mid, lineColor);
    // Lines of the ancestors that have siblings still to come pass through this row.
    int ancestorX = x - state.indent;
    // Each ancestor's column lies one indent further left. A negative position is the missing
    // column of a top item and is skipped.
    for (TreeNode* at = node->parent; at != nullptr && at != &state.model.Root(); at = at->parent) {
      if (ancestorX >= 0 && state.model.NextSibling(at)) DrawDottedLine(dc, ancestorX, y, ancestorX, y + h, lineColor);
      ancestorX -= state.indent;
    }
  }
  if ((style & TVS_HASBUTTONS) && node->HasChildren() && level > 0) {
    int cx = layout.buttonLeft + state.indent / 2;
    // A 9 by 9 box centred on the upright line. It is filled after the lines are drawn so that
    // they do not show through the sign. The level bar is drawn in both cases, and the upright bar
    // that makes it a plus only while the branch is closed.
    RECT box{cx - 4, mid - 4, cx + 5, mid + 5};
    ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOW));
    ::FrameRect(dc, &box, ::GetSysColorBrush(COLOR_GRAYTEXT));
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, cx - 2, mid, nullptr);
    ::LineTo(dc, cx + 3, mid);
    if (!node->Expanded()) {
      ::MoveToEx(dc, cx, mid - 2, nullptr);
      ::LineTo(dc, cx, mid + 3);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  if (Checkboxes(window) && CheckOf(node) > 0) {
    // 13 by 13 pixels, which fits inside the 16 pixel state column that LayoutOf sets aside.
    RECT box{layout.stateLeft + 1, mid - 6, layout.stateLeft + 14, mid + 7};
    ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOW));
    ::FrameRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOWTEXT));
    if (CheckOf(node) == 2) {
      HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ old = ::SelectObject(dc, pen);
      // The same tick drawn three times, one pixel lower each time, to make it thick.
      for (int d = 0; d < 3; ++d) {
        ::MoveToEx(dc, box.left + 3, box.top + 5 + d, nullptr);
        ::LineTo(dc, box.left + 5, box.top + 7 + d);
        ::LineTo(dc, box.left + 10, box.top + 2 + d);
      }
      ::SelectObject(dc, old);
      ::DeleteObject(pen);
    }
  }
  bool isSelected = node == state.selected;
  if (ImageWidth(state) > 0) {
    int image = isSelected ? node->selectedImage : node->image;
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(state.images[TVSIL_NORMAL], &cx, &cy);
    // A negative index draws nothing, but the column keeps its width so that labels stay aligned.
    if (image >= 0) ::ImageList_Draw(state.images[TVSIL_NORMAL], image, dc, layout.imageLeft, y + (h - cy) / 2, ILD_NORMAL);
  }
  bool dropped = node == state.dropTarget;
  // A drop target takes over the highlight for as long as it is set. Otherwise the selection shows
  // while the tree has the focus, or without it under TVS_SHOWSELALWAYS, then in the paler button
  // colour.
  bool showSelected = dropped || (isSelected && state.dropTarget == nullptr &&
                                  (state.focused || (style & TVS_SHOWSELALWAYS)));
  RECT label{layout.labelLeft, y, layout.labelRight, y + h};
  // Widens the highlight to the right edge only; it still starts at the label.
  if (style & TVS_FULLROWSELECT) label.right = ClientWidth(window);
  COLORREF fore = Or(state.textColor, COLOR_WINDOWTEXT);
  if (showSelected) {
    bool strong = dropped || state.focused;
    HBRUSH brush = ::GetSysColorBrush(strong ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    ::FillRect(dc, &label, brush);
    fore = ::GetSysColor(strong ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  }
  ::SetTextColor(dc, fore);
  ::SetBkMode(dc, TRANSPARENT);
  RECT text{label.left + 2, label.top, label.right, label.bottom};
  DrawCellText(dc, node->text, text, DT_LEFT);
  if (isSelected && state.focused && state.dropTarget == nullptr) ::DrawFocusRect(dc, &label);
}

void Paint(HWND window, TreeState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(window));
  // The whole client area is filled here because WM_ERASEBKGND does nothing. A disabled tree
  // ignores its own background colour.
  HBRUSH brush = ::CreateSolidBrush(::IsWindowEnabled(window) ? Or(state.background, COLOR_WINDOW)
                                                               : ::GetSysColor(COLOR_BTNFACE));
  ::FillRect(dc, &client, brush);
  ::DeleteObject(brush);
  std::vector<TreeNode*> rows = state.model.VisibleRows();
  // One row more than fits whole, so that a row cut off by the bottom edge is painted too. At 100
  // pixels and 16 a row that is the seventh.
  int last = std::min(static_cast<int>(rows.size()), state.top + VisibleCount(window, state) + 1);
  for (int i = state.top; i < last; ++i) {
    PaintRow(window, state, dc, rows[static_cast<size_t>(i)], (i - state.top) * state.itemHeight);
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(window, &paint);
}

// Takes the node out of its parent's list and puts it before the first sibling whose text is
// greater, ignoring case. Between "apple" and "Cherry", "banana" lands before "Cherry"; among
// equal texts the newcomer goes last. The other siblings must already be in order for the place to
// be right.
void SortIntoPlace(TreeNode* node) {
  auto& siblings = node->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
  auto at = std::find_if(siblings.begin(), siblings.end(), [&](const TreeNode* other) {
    return CString(other->text.c_str()).CompareNoCase(node->text.c_str()) > 0;
  });
  siblings.insert(at, node);
}

// Copies only the fields named in the mask and leaves the rest of the node alone. Insert and
// TVM_SETITEM share it.
void ApplyItem(HWND window, TreeNode* node, const TVITEM& item) {
  // A null or callback text leaves the node's text as it was; the parent is not asked for one.
  if ((item.mask & TVIF_TEXT) && item.pszText != nullptr && item.pszText != LPSTR_TEXTCALLBACK) node->text = item.pszText;
  if (item.mask & TVIF_IMAGE) node->image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
  if (item.mask & TVIF_PARAM) node->data = item.lParam;
  if (item.mask & TVIF_CHILDREN) node->childrenFlag = item.cChildren;
  if (item.mask & TVIF_STATE) {
    // Selection and the drop target are the control's to keep, through TVM_SELECTITEM.
    UINT mask = item.stateMask & ~static_cast<UINT>(TVIS_SELECTED | TVIS_DROPHILITED);
    node->state = (node->state & ~mask) | (item.state & mask);
  }
  ::InvalidateRect(window, nullptr, TRUE);
}

// The counterpart of ApplyItem. Text is copied into the caller's own buffer, cut to cchTextMax - 1
// characters and terminated, so a buffer of 256 takes 255. State bits come back only where
// stateMask asks for them, and a mask of 0 gives 0.
void FillItem(TreeNode* node, TVITEM& item) {
  if ((item.mask & TVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
    size_t length = std::min(node->text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::memcpy(item.pszText, node->text.data(), length);
    item.pszText[length] = '\0';
  }
  if (item.mask & TVIF_IMAGE) item.iImage = node->image;
  if (item.mask & TVIF_SELECTEDIMAGE) item.iSelectedImage = node->selectedImage;
  if (item.mask & TVIF_PARAM) item.lParam = node->data;
  if (item.mask & TVIF_CHILDREN) item.cChildren = node->HasChildren() ? 1 : 0;
  if (item.mask & TVIF_STATE) item.state = node->state & item.stateMask;
}

// Places the node through the model and then applies the caller's fields. Null means the model
// found no place for it.
HTREEITEM Insert(HWND window, TreeState& state, const TVINSERTSTRUCT& insert) {
  TreeNode* node = state.model.Insert(insert.hParent, insert.hInsertAfter);
  if (node == nullptr) return nullptr;
  TVITEM item = insert.item;
  ApplyItem(window, node, item);
  // Tested after ApplyItem, so a box state given by the caller is kept and only items without one
  // start out empty.
  if (Checkboxes(window) && (node->state & TVIS_STATEIMAGEMASK) == 0) {
    node->state |= static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1));
  }
  // Has to follow ApplyItem, because the sort compares texts and the node has none of the caller's
  // text before that.
  if (insert.hInsertAfter == TVI_SORT) SortIntoPlace(node);
  Refresh(window, state);
  return node->handle;
}

BOOL Delete(HWND window, TreeState& state, HTREEITEM handle) {
  // At message level null means the whole tree, the same as TVI_ROOT; CTreeCtrl::DeleteItem turns
  // null away before it gets this far.
  TreeNode* node = (handle == nullptr || handle == TVI_ROOT) ? &state.model.Root() : state.model.Find(handle);
  if (node == nullptr) return FALSE;
  for (TreeNode* going : state.model.Subtree(node)) {
    NMTREEVIEW deleted{};
    deleted.itemOld = ItemOf(going);
    SendNotify(window, TVN_DELETEITEM, &deleted.hdr);
    if (!::IsWindow(window)) return FALSE;
  }
  // A deleted selection or drop target is simply gone; the parent heard TVN_DELETEITEM.
  std::vector<TreeNode*> going = state.model.Subtree(node);
  // Both pointers are cleared before Erase so that neither is left naming a removed node. The
  // pressed item needs no such care, being a handle that is looked up again.
  if (std::find(going.begin(), going.end(), state.selected) != going.end()) state.selected = nullptr;
  if (std::find(going.begin(), going.end(), state.dropTarget) != going.end()) state.dropTarget = nullptr;
  state.model.Erase(node);
  Refresh(window, state);
  return TRUE;
}

// Answers TVM_GETNEXTITEM with a handle, or null where there is no such item. The "visible" codes
// other than TVGN_FIRSTVISIBLE go by expanded branches, not by what is scrolled into the window.
HTREEITEM NextItem(HWND window, TreeState& state, HTREEITEM handle, UINT code) {
  TreeNode* node = state.model.Find(handle);
  auto handleOf = [](TreeNode* n) { return n ? n->handle : nullptr; };
  switch (code) {
    case TVGN_ROOT: return state.model.Root().children.empty() ? nullptr : state.model.Root().children.front()->handle;
    case TVGN_CARET: return handleOf(state.selected);
    case TVGN_DROPHILITE: return handleOf(state.dropTarget);
    case TVGN_NEXT: return handleOf(state.model.NextSibling(node));
    case TVGN_PREVIOUS: return handleOf(state.model.PreviousSibling(node));
    // A top item has the model's hidden root as its parent. It is reported as having none, so the
    // root does not reach callers.
    case TVGN_PARENT: return (node && node->parent != &state.model.Root()) ? handleOf(node->parent) : nullptr;
    case TVGN_CHILD: {
      // Null or TVI_ROOT asks for the first top item.
      TreeNode* parent = (handle == nullptr || handle == TVI_ROOT) ? &state.model.Root() : node;
      return (parent && !parent->children.empty()) ? parent->children.front()->handle : nullptr;
    }
    case TVGN_FIRSTVISIBLE: {
      std::vector<TreeNode*> rows = state.model.VisibleRows();
      return state.top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(state.top)]->handle : nullptr;
    }
    // The last row of the expanded tree, even if it lies below the window's edge.
    case TVGN_LASTVISIBLE: {
      std::vector<TreeNode*> rows = state.model.VisibleRows();
      return rows.empty() ? nullptr : rows.back()->handle;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      std::vector<TreeNode*> rows = state.model.VisibleRows();
      int row = RowOf(rows, node);
      if (row < 0) return nullptr;
      row += code == TVGN_NEXTVISIBLE ? 1 : -1;
      return (row >= 0 && row < static_cast<int>(rows.size())) ? rows[static_cast<size_t>(row)]->handle : nullptr;
    }
    default:
      (void)window;
      return nullptr;
  }
}

// The parent hears TVN_KEYDOWN first, and its answer is not used. Rows and selection are read only
// afterwards, since the handler may have changed the tree.
void KeyDown(HWND window, TreeState& state, int key) {
  NMTVKEYDOWN down{};
  down.wVKey = static_cast<WORD>(key);
  SendNotify(window, TVN_KEYDOWN, &down.hdr);
  if (!::IsWindow(window)) return;
  std::vector<TreeNode*> rows = state.model.VisibleRows();
  if (rows.empty()) return;
  int row = RowOf(rows, state.selected);
  TreeNode* node = state.selected;
  int page = std::max(1, VisibleCount(window, state));
  // Clamping makes the moves stop at the first and last row, so the key cases below need no bounds
  // of their own.
  auto go = [&](int to) {
    to = std::clamp(to, 0, static_cast<int>(rows.size()) - 1);
    Select(window, state, rows[static_cast<size_t>(to)], TVC_BYKEYBOARD);
  };
  switch (key) {
    case VK_UP: go(row < 0 ? 0 : row - 1); break;
    case VK_DOWN: go(row < 0 ? 0 : row + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(static_cast<int>(rows.size()) - 1); break;
    // Page moves keep one row in common: with a page of 6, row 10 goes up to 5 or down to 15. With
    // nothing selected, row is -1, so page up goes to row 0 and page down to row 4.
    case VK_PRIOR: go(row - page + 1); break;
    case VK_NEXT: go(row + page - 1); break;
    case VK_LEFT:
      // The first press closes an open branch, the next moves to the parent. The right key mirrors
      // this, opening first and then entering the first child.
      if (node && node->Expanded() && node->HasChildren()) Expand(window, state, node, TVE_COLLAPSE, true);
      else if (node && node->parent != &state.model.Root()) Select(window, state, node->parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      if (node && !node->Expanded() && node->HasChildren()) Expand(window, state, node, TVE_EXPAND, true);
      else if (node && !node->children.empty()) Select(window, state, node->children.front(), TVC_BYKEYBOARD);
      break;
    case VK_ADD:
      if (node) Expand(window, state, node, TVE_EXPAND, true);
      break;
    case VK_SUBTRACT:
      if (node) Expand(window, state, node, TVE_COLLAPSE, true);
      break;
    case VK_SPACE:
      // Toggles directly, without the NM_CLICK that a mouse click on the box sends first.
      if (node && Checkboxes(window) && CheckOf(node) > 0) ToggleCheck(window, node);
      break;
    case VK_RETURN: {
      NMHDR header{};
      SendNotify(window, NM_RETURN, &header);
      break;
    }
    default: break;
  }
}

// Takes any distance, since ClampTop trims it. Nothing is repainted if the position was already at
// the limit.
void ScrollRows(HWND window, TreeState& state, int rows) {
  int before = state.top;
  state.top += rows;
  ClampTop(window, state);
  if (before != state.top) Refresh(window, state);
}

}  // namespace

// The picture of an item for dragging: its image and label over the window colour.
HIMAGELIST CreateTreeDragImage(HWND window, HTREEITEM handle);

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<TreeState>(window);
  // Some messages arrive before WM_NCCREATE has stored the state, and they get default handling.
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<TreeState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_CREATE:
      // Row height is taken from the font before the first item is added or painted.
      MeasureRows(window, *state);
      return 0;
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased; Paint fills it in one go, which avoids flicker.
      return 1;
    case WM_SETFONT: {
      LRESULT result = ::DefWindowProc(window, message, wParam, lParam);
      // Measured before Refresh, which needs the new row height to work out the page and the
      // scroll range.
      MeasureRows(window, *state);
      Refresh(window, *state);
      return result;
    }
    case WM_SIZE:
    case WM_ENABLE:
    case WM_STYLECHANGED:
      // Size changes the page, and the style decides columns, lines and boxes, so the scroll bar
      // and the picture are both brought up to date.
      Refresh(window, *state);
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE:
      // Without this a dialog would take the arrow keys to move between its controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      state->focused = message == WM_SETFOCUS;
      ::InvalidateRect(window, nullptr, TRUE);
      NMHDR header{};
      SendNotify(window, state->focused ? NM_SETFOCUS : NM_KILLFOCUS, &header);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != window) ::SetFocus(window);
      // Moving the focus sends notifications, and a handler may have destroyed the window.
      if (!::IsWindow(window)) return 0;
      TVHITTESTINFO hit{};
      hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      HitTest(window, *state, hit);
      TreeNode* node = state->model.Find(hit.hItem);
      bool fullRow = (StyleOf(window) & TVS_FULLROWSELECT) != 0;
      // A click on the button opens or closes the branch without selecting it. A click on the
      // check box does neither here; it waits for the release.
      if (node && hit.flags == TVHT_ONITEMBUTTON) {
        Expand(window, *state, node, TVE_TOGGLE, true);
      } else if (node && ((hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ||
                          (fullRow && (hit.flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))))) {
        Select(window, *state, node, TVC_BYMOUSE);
      }
      if (!::IsWindow(window)) return 0;
      // Recorded even when no item was hit, so a click on empty space still sends NM_CLICK on
      // release. The capture brings that release here if the mouse has left the window.
      state->pressing = true;
      state->pressed = hit.hItem;
      state->pressFlags = hit.flags;
      state->pressPoint = hit.pt;
      ::SetCapture(window);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!state->pressing || !(wParam & MK_LBUTTON)) return 0;
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Up to 4 pixels on both axes is still a click; a fifth on either one makes it a drag.
      if (std::abs(point.x - state->pressPoint.x) <= kDragDistance &&
          std::abs(point.y - state->pressPoint.y) <= kDragDistance) {
        return 0;
      }
      TreeNode* node = state->model.Find(state->pressed);
      // Ending the press here means the later button release sends no NM_CLICK after a drag.
      state->pressing = false;
      ::ReleaseCapture();
      // TVHT_ONITEM covers icon, label and check box, so a pull that began on the button, the
      // indent or right of the label starts no drag.
      if (node && (state->pressFlags & TVHT_ONITEM) && !(StyleOf(window) & TVS_DISABLEDRAGDROP)) {
        NMTREEVIEW drag{};
        drag.action = 0;
        drag.itemNew = ItemOf(node);
        // The point where the button went down, not where the mouse is now, so the parent can tell
        // where on the item it was gripped.
        drag.ptDrag = state->pressPoint;
        SendNotify(window, TVN_BEGINDRAG, &drag.hdr);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!state->pressing) return 0;
      state->pressing = false;
      ::ReleaseCapture();
      // Copied before the notification, as the parent's handler may run further messages that
      // overwrite the press or destroy the window.
      HTREEITEM pressed = state->pressed;
      UINT flags = state->pressFlags;
      NMHDR header{};
      SendNotify(window, NM_CLICK, &header);
      if (!::IsWindow(window)) return 0;
      // Looked up again because the click handler may have deleted the item; then there is nothing
      // to toggle.
      TreeNode* node = state->model.Find(pressed);
      if (node && flags == TVHT_ONITEMSTATEICON && Checkboxes(window)) ToggleCheck(window, node);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the mouse, so the press is forgotten and a later release counts for
      // nothing.
      state->pressing = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      TVHITTESTINFO hit{};
      hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      HitTest(window, *state, hit);
      // Handled before NM_DBLCLK is sent, so the parent gets no double click for a box. The press
      // is set up again and the coming release does the toggling, after NM_CLICK.
      if (hit.flags == TVHT_ONITEMSTATEICON && Checkboxes(window)) {
        // A quick second click on a box is a click too: it toggles the box again.
        state->pressing = true;
        state->pressed = hit.hItem;
        state->pressFlags = hit.flags;
        state->pressPoint = hit.pt;
        ::SetCapture(window);
        return 0;
      }
      NMHDR header{};
      // A nonzero answer keeps the branch as it is; otherwise a double click on icon or label
      // toggles it.
      if (SendNotify(window, NM_DBLCLK, &header) != 0 || !::IsWindow(window)) return 0;
      TreeNode* node = state->model.Find(hit.hItem);
      if (node && (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) Expand(window, *state, node, TVE_TOGGLE, true);
      return 0;
    }
    case WM_RBUTTONDOWN:
      if (::GetFocus() != window) ::SetFocus(window);
      return 0;
    case WM_RBUTTONUP: {
      NMHDR header{};
      SendNotify(window, NM_RCLICK, &header);
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(window, *state, static_cast<int>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      // One notch of 120 away from the user gives -3 rows. Multiplying before dividing lets a
      // finer wheel's 40 still move one row.
      ScrollRows(window, *state, -3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL: {
      int page = std::max(1, VisibleCount(window, *state));
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollRows(window, *state, -1); break;
        case SB_LINEDOWN: ScrollRows(window, *state, 1); break;
        case SB_PAGEUP: ScrollRows(window, *state, -page); break;
        case SB_PAGEDOWN: ScrollRows(window, *state, page); break;
        case SB_TOP: ScrollRows(window, *state, -state->top); break;
        // A distance far past the end, which ClampTop cuts to the last full page.
        case SB_BOTTOM: ScrollRows(window, *state, 1 << 20); break;
        case SB_THUMBTRACK:
        // The thumb gives an absolute row, turned into a distance from the present top.
        case SB_THUMBPOSITION: ScrollRows(window, *state, static_cast<int>(HIWORD(wParam)) - state->top); break;
        default: break;
      }
      return 0;
    }

    case TVM_INSERTITEM: {
      const auto* insert = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
      return insert ? reinterpret_cast<LRESULT>(Insert(window, *state, *insert)) : 0;
    }
    case TVM_DELETEITEM:
      return Delete(window, *state, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_EXPAND:
      // The false marks this as the program's change, so the parent is neither asked nor told
      // about the expansion.
      return Expand(window, *state, state->model.Find(reinterpret_cast<HTREEITEM>(lParam)),
                    static_cast<UINT>(wParam), false)
                 ? TRUE
                 : FALSE;
    case TVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) return FALSE;
      // The caller passes the item inside the rectangle, so the handle has to be read before the
      // result overwrites it.
      HTREEITEM handle = *reinterpret_cast<HTREEITEM*>(rect);
      TreeNode* node = state->model.Find(handle);
      if (node == nullptr) return FALSE;
      std::vector<TreeNode*> rows = state->model.VisibleRows();
      int row = RowOf(rows, node);
      // An item in a closed branch has no rectangle. One that is merely scrolled away has: row 1
      // with top 3 and 16 pixel rows starts at y = -32.
      if (row < 0) return FALSE;
      int y = (row - state->top) * state->itemHeight;
      RowLayout layout = LayoutOf(window, *state, node);
      *rect = wParam ? RECT{layout.labelLeft, y, layout.labelRight, y + state->itemHeight}
                     : RECT{0, y, ClientWidth(window), y + state->itemHeight};
      return TRUE;
    }
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(state->model.Count());
    case TVM_GETINDENT:
      return state->indent;
    case TVM_SETINDENT:
      // Indents below 8 are raised to 8.
      state->indent = std::max(static_cast<int>(wParam), 8);
      Refresh(window, *state);
      return 0;
    case TVM_GETIMAGELIST: {
      int which = static_cast<int>(wParam);
      return (which < 0 || which > 2) ? 0 : reinterpret_cast<LRESULT>(state->images[which]);
    }
    case TVM_SETIMAGELIST: {
      int which = static_cast<int>(wParam);
      if (which < 0 || which > 2) return 0;
      HIMAGELIST old = state->images[which];
      state->images[which] = reinterpret_cast<HIMAGELIST>(lParam);
      // The new icons may need taller rows, so heights are measured before the scroll bar is
      // worked out.
      MeasureRows(window, *state);
      Refresh(window, *state);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(NextItem(window, *state, reinterpret_cast<HTREEITEM>(lParam),
                                                static_cast<UINT>(wParam)));
    case TVM_SELECTITEM: {
      auto handle = reinterpret_cast<HTREEITEM>(lParam);
      TreeNode* node = state->model.Find(handle);
      // Null is allowed and clears the selection or drop target; a handle that names no item is an
      // error.
      if (handle != nullptr && node == nullptr) return FALSE;
      switch (wParam) {
        case TVGN_CARET: return Select(window, *state, node, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
          // The old bit is cleared before the new one is set, so naming the same item twice leaves
          // it marked.
          if (state->dropTarget) state->dropTarget->state &= ~TVIS_DROPHILITED;
          state->dropTarget = node;
          if (node) node->state |= TVIS_DROPHILITED;
          ::InvalidateRect(window, nullptr, TRUE);
          return TRUE;
        case TVGN_FIRSTVISIBLE: {
          if (node == nullptr) return FALSE;
          EnsureVisible(window, *state, node);
          // EnsureVisible has opened the branches, so the item now has a row. Refresh may still
          // pull top back near the end: row 18 of 20 with a page of 6 ends at top 14.
          state->top = RowOf(state->model.VisibleRows(), node);
          Refresh(window, *state);
          return TRUE;
        }
        default: return FALSE;
      }
    }
    case TVM_GETITEM: {
      auto* item = reinterpret_cast<TVITEM*>(lParam);
      TreeNode* node = item ? state->model.Find(item->hItem) : nullptr;
      if (node == nullptr) return FALSE;
      FillItem(node, *item);
      return TRUE;
    }
    case TVM_SETITEM: {
      const auto* item = reinterpret_cast<const TVITEM*>(lParam);
      TreeNode* node = item ? state->model.Find(item->hItem) : nullptr;
      if (node == nullptr) return FALSE;
      ApplyItem(window, node, *item);
      // The state may open or close a branch, which changes the number of rows. Done this way, it
      // sends no expand notifications.
      if (item->mask & TVIF_STATE) {
        bool expand = (item->state & item->stateMask & TVIS_EXPANDED) != 0;
        if (item->stateMask & TVIS_EXPANDED) {
          node->state = expand ? (node->state | TVIS_EXPANDED) : (node->state & ~TVIS_EXPANDED);
        }
        Refresh(window, *state);
      }
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      TreeNode* node = state->model.Find(reinterpret_cast<HTREEITEM>(wParam));
      return node ? static_cast<LRESULT>(node->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETVISIBLECOUNT:
      return VisibleCount(window, *state);
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (info == nullptr) return 0;
      HitTest(window, *state, *info);
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE:
      return EnsureVisible(window, *state, state->model.Find(reinterpret_cast<HTREEITEM>(lParam))) ? TRUE : FALSE;
    case TVM_SETITEMHEIGHT: {
      int old = state->itemHeight;
      // The low word is read as signed, so 0xFFFF is -1 and returns to automatic height. Other
      // values fix the height, with 0 and below becoming 1.
      int height = static_cast<int>(static_cast<short>(LOWORD(wParam)));
      if (height == -1) {
        state->fixedHeight = false;
        MeasureRows(window, *state);
      } else {
        state->fixedHeight = true;
        state->itemHeight = std::max(1, height);
      }
      Refresh(window, *state);
      return old;
    }
    case TVM_GETITEMHEIGHT:
      return state->itemHeight;
    case TVM_SETBKCOLOR: {
      COLORREF old = state->background;
      // CLR_NONE returns to the system colour. The old value is reported as -1 when it was the
      // default, which as a COLORREF is CLR_NONE again, so a caller can pass it back to restore
      // the default. The text colour follows the same rule.
      state->background = static_cast<COLORREF>(lParam) == CLR_NONE ? CLR_DEFAULT : static_cast<COLORREF>(lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return old == CLR_DEFAULT ? static_cast<LRESULT>(-1) : static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR:
      return state->background == CLR_DEFAULT ? static_cast<LRESULT>(-1) : static_cast<LRESULT>(state->background);
    case TVM_SETTEXTCOLOR: {
      COLORREF old = state->textColor;
      state->textColor = static_cast<COLORREF>(lParam) == CLR_NONE ? CLR_DEFAULT : static_cast<COLORREF>(lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return old == CLR_DEFAULT ? static_cast<LRESULT>(-1) : static_cast<LRESULT>(old);
    }
    case TVM_GETTEXTCOLOR:
      return state->textColor == CLR_DEFAULT ? static_cast<LRESULT>(-1) : static_cast<LRESULT>(state->textColor);
    case TVM_CREATEDRAGIMAGE:
      return reinterpret_cast<LRESULT>(CreateTreeDragImage(window, reinterpret_cast<HTREEITEM>(lParam)));
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

// Drawn off-screen at the item's size: the image (when the tree has one) and the label text.
HIMAGELIST CreateTreeDragImage(HWND window, HTREEITEM handle) {
  // The list belongs to the caller, who must destroy it. An unknown item gives null.
  auto* state = StateOf<TreeState>(window);
  TreeNode* node = state ? state->model.Find(handle) : nullptr;
  if (node == nullptr) return nullptr;
  HDC screen = ::GetDC(window);
  HGDIOBJ oldFont = ::SelectObject(screen, ControlFont(window));
  int imageWidth = ImageWidth(*state);
  // A 16 pixel image and a 50 pixel text give 16 + 2 + 50 + 4 = 72. The text is later drawn from
  // 20, which leaves it 52 pixels.
  int width = imageWidth + (imageWidth ? 2 : 0) + TextWidth(screen, node->text) + 4;
  int height = state->itemHeight;
  ::SelectObject(screen, oldFont);
  HDC memory = ::CreateCompatibleDC(screen);
  // Made to match the window's DC; a fresh memory DC holds a one-colour bitmap, and matching that
  // would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  HGDIOBJ oldMemFont = ::SelectObject(memory, ControlFont(window));
  RECT all{0, 0, width, height};
  ::FillRect(memory, &all, ::GetSysColorBrush(COLOR_WINDOW));
  if (imageWidth > 0 && node->image >= 0) {
    ::ImageList_Draw(state->images[TVSIL_NORMAL], node->image, memory, 0, 0, ILD_NORMAL);
  }
  ::SetBkMode(memory, TRANSPARENT);
  ::SetTextColor(memory, ::GetSysColor(COLOR_WINDOWTEXT));
  RECT text{imageWidth + (imageWidth ? 2 : 0) + 2, 0, width, height};
  DrawCellText(memory, node->text, text, DT_LEFT);
  ::SelectObject(memory, oldMemFont);
  ::SelectObject(memory, oldBitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(window, screen);
  // The bitmap was taken out of the memory DC above, as ImageList_Add requires. The list keeps its
  // own copy, so the bitmap can be deleted afterwards.
  HIMAGELIST list = ::ImageList_Create(width, height, ILC_COLOR32, 1, 1);
  ::ImageList_Add(list, bitmap, nullptr);
  ::DeleteObject(bitmap);
  return list;
}

}  // namespace compat::cmn
