// "SysListView32" in report view: columns under a "SysHeader32" child, rows of GBK texts with a
// small image, selection by mouse and keys with LVN_ITEMCHANGING/LVN_ITEMCHANGED for every state
// change (the program's own as well), NM_CUSTOMDRAW at the pre-paint, item and sub-item stages,
// and LVS_OWNERDRAWFIXED rows drawn by the parent through WM_DRAWITEM. The header's notifications
// reach the list's parent under the list's own id.
#include <algorithm>
#include <cstring>

#include "cmn_common.h"
#include "list_model.h"

namespace compat::cmn {
namespace {

// Implements the list window: ListViewProc finds the window's ListState, then reads or changes its
// ListModel, and Refresh brings scroll bars, header and painting into line. State bits change
// through ChangeState, which asks and then tells the parent. A handler may delete rows or destroy
// the window, and the state goes with the window, so code that continues after a notification
// checks IsWindow before it touches state and then checks the index again. Column widths take a
// detour: a new width is sent to the header, and the header's own change notice writes it into the
// model. The state exists from WM_NCCREATE to WM_NCDESTROY.
constexpr int kCellMargin = 6;

struct ListState : CommonState {
  ListModel model;
  HWND header = nullptr;
  // Indexed by the LVSIL_ value, 0 to 2. The handles are stored as given and handed back on
  // replacement; only the small list is drawn and measured.
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  DWORD exStyle = 0;
  // CLR_DEFAULT in these three colours means the program has set none, and a system colour is used
  // in its place.
  COLORREF background = CLR_DEFAULT;
  COLORREF textColor = CLR_DEFAULT;
  COLORREF textBackground = CLR_DEFAULT;
  bool focused = false;
  bool pressed = false;  // a left press inside, answered by NM_CLICK on release
  // NM_CLICK reports this point, so a release elsewhere still counts for the row that was pressed.
  POINT pressPoint{};
};

bool SingleSel(HWND window) { return (StyleOf(window) & LVS_SINGLESEL) != 0; }

// Returns 0 when there is no small image list, so callers also use it as the test for whether room
// for images is needed.
int SmallImageWidth(const ListState& state) {
  int cx = 0, cy = 0;
  if (state.images[LVSIL_SMALL] && ::ImageList_GetIconSize(state.images[LVSIL_SMALL], &cx, &cy)) return cx;
  return 0;
}

void UpdateScrollBars(HWND window, ListState& state) {
  ListModel& model = state.model;
  int height = ClientHeight(window);
  // The first visible row is brought back into range before it is used as the scroll position, for
  // instance after rows were deleted.
  model.ClampTop(height);
  int page = model.CountPerPage(height);
  bool needV = model.Count() > page;
  ::ShowScrollBar(window, SB_VERT, needV);
  if (needV) {
    // The range ends at Count - 1 and the page size is given, so Windows stops the thumb one page
    // before the end: 100 rows with 20 per page allow positions 0 to 80.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, model.Count() - 1,
                    static_cast<UINT>(std::max(1, page)), model.top, 0};
    ::SetScrollInfo(window, SB_VERT, &info, TRUE);
  }
  // Read only now, because showing or hiding the vertical bar above changes the client width.
  int width = ClientWidth(window);
  int total = model.TotalWidth();
  // With columns 500 wide in a client of 300 the offset may run from 0 to 200; when the columns
  // fit, it falls back to 0.
  model.scrollX = std::clamp(model.scrollX, 0, std::max(0, total - width));
  bool needH = total > width;
  ::ShowScrollBar(window, SB_HORZ, needH);
  if (needH) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, total - 1, static_cast<UINT>(width),
                    model.scrollX, 0};
    ::SetScrollInfo(window, SB_HORZ, &info, TRUE);
  }
}

// The header sits on the top line of the client, moved left with the columns.
void LayoutHeader(HWND window, ListState& state) {
  if (state.header == nullptr) return;
  // The header is asked how tall it wants to be for this client area and writes its answer into
  // position.
  RECT area{0, 0, ClientWidth(window), ClientHeight(window)};
  WINDOWPOS position{};
  HDLAYOUT layout{&area, &position};
  ::SendMessage(state.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  bool hidden = (StyleOf(window) & LVS_NOCOLUMNHEADER) != 0;
  // A hidden header counts as height 0, so rows start at the top edge of the client.
  state.model.headerHeight = hidden ? 0 : position.cy;
  // The window is moved left by scrollX, so it needs that much extra width to reach the right
  // edge: with a client of 300 and an offset of 50 it is at least 350 wide.
  int width = std::max(ClientWidth(window) + state.model.scrollX, state.model.TotalWidth());
  ::SetWindowPos(state.header, nullptr, -state.model.scrollX, 0, width, position.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (hidden ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
}

// The order matters: UpdateScrollBars settles scrollX and the client width, and LayoutHeader then
// uses both.
void Refresh(HWND window, ListState& state) {
  UpdateScrollBars(window, state);
  LayoutHeader(window, state);
  ::InvalidateRect(window, nullptr, TRUE);
}

// Finds the one height shared by all rows. It has to run again when the font or an image list
// changes, and the callers follow it with Refresh.
void MeasureRows(HWND window, ListState& state) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
  // Text height plus 4 pixels, raised if needed to the image height plus 1: text of 12 gives 16,
  // and with 16-pixel images 17.
  int height = FontHeight(dc) + 4;
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  int cx = 0, cy = 0;
  if (state.images[LVSIL_SMALL] && ::ImageList_GetIconSize(state.images[LVSIL_SMALL], &cx, &cy)) {
    height = std::max(height, cy + 1);
  }
  if (StyleOf(window) & LVS_OWNERDRAWFIXED) {
    // The height found so far is offered as the default, so a parent that leaves the structure
    // alone keeps it. One question covers the whole list, as rows of this style have a fixed
    // height.
    MEASUREITEMSTRUCT measure{ODT_LISTVIEW, static_cast<UINT>(::GetDlgCtrlID(window)), 0, 0,
                              static_cast<UINT>(height), 0};
    if (HWND parent = ::GetParent(window)) {
      ::SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    }
    // At least 1, because the row height is later used as a divisor.
    height = std::max<int>(1, static_cast<int>(measure.itemHeight));
  }
  state.model.itemHeight = height;
}

void InvalidateItem(HWND window, const ListState& state, int index) {
  // An index outside the list is ignored, which lets LVM_REDRAWITEMS and LVM_UPDATE pass theirs
  // unchecked.
  if (!state.model.Valid(index)) return;
  RECT row = state.model.RowRect(index);
  // The strip is stretched to the full client width, so the area right of the last column is
  // repainted too.
  row.left = 0;
  row.right = ClientWidth(window);
  ::InvalidateRect(window, &row, TRUE);
}

// One item's state change, asked with LVN_ITEMCHANGING and announced with LVN_ITEMCHANGED.
bool ChangeState(HWND window, ListState& state, int index, UINT newState, UINT mask) {
  if (!state.model.Valid(index)) return false;
  UINT old = state.model.items[static_cast<size_t>(index)].state;
  // Bits outside the mask are kept. A focused row (1) given LVIS_SELECTED (2) under that same mask
  // becomes 3.
  UINT wanted = (old & ~mask) | (newState & mask);
  // Nothing to change counts as success and sends no notification, so loops over all rows are
  // quiet for those already right.
  if (wanted == old) return true;
  NMLISTVIEW change{};
  change.iItem = index;
  change.uNewState = wanted;
  change.uOldState = old;
  change.uChanged = LVIF_STATE;
  change.lParam = state.model.items[static_cast<size_t>(index)].data;
  // A non-zero answer forbids the change, and the row stays as it was.
  if (SendNotify(window, LVN_ITEMCHANGING, &change.hdr) != 0) return false;
  // The handler ran the program's code. The window is tested first because state is gone once the
  // window is, and only then the index.
  if (!::IsWindow(window) || !state.model.Valid(index)) return false;
  state.model.items[static_cast<size_t>(index)].state = wanted;
  InvalidateItem(window, state, index);
  // Built afresh, because the first handler had a writable pointer to the structure and could have
  // altered it.
  change = NMLISTVIEW{};
  change.iItem = index;
  change.uNewState = wanted;
  change.uOldState = old;
  change.uChanged = LVIF_STATE;
  change.lParam = state.model.items[static_cast<size_t>(index)].data;
  SendNotify(window, LVN_ITEMCHANGED, &change.hdr);
  return true;
}

// Sets state bits on one item (or on all for -1), keeping one selected and one focused item
// where the list allows only one.
bool SetItemState(HWND window, ListState& state, int index, UINT newState, UINT mask) {
  // Each row is asked separately: a refusal makes the result false but the other rows are still
  // changed. The loop ends early if a handler destroys the window.
  if (index == -1) {
    bool ok = true;
    for (int i = 0; i < state.model.Count() && ::IsWindow(window); ++i) ok &= ChangeState(window, state, i, newState, mask);
    return ok;
  }
  if (!state.model.Valid(index)) return false;
  if ((mask & LVIS_FOCUSED) && (newState & LVIS_FOCUSED)) {
    // The row that held the focus loses it before the new one gains it, so the parent hears the
    // loss first and the gain second.
    for (int i = 0; i < state.model.Count(); ++i) {
      if (i != index && (state.model.items[static_cast<size_t>(i)].state & LVIS_FOCUSED)) {
        ChangeState(window, state, i, 0, LVIS_FOCUSED);
      }
    }
  }
  // Needed only for LVS_SINGLESEL; elsewhere several rows may be selected, and it is the caller
  // that decides which others to clear.
  if ((mask & LVIS_SELECTED) && (newState & LVIS_SELECTED) && SingleSel(window)) {
    for (int i = 0; i < state.model.Count(); ++i) {
      if (i != index && (state.model.items[static_cast<size_t>(i)].state & LVIS_SELECTED)) {
        ChangeState(window, state, i, 0, LVIS_SELECTED);
      }
    }
  }
  return ChangeState(window, state, index, newState, mask);
}

// The focus is a bit in the row and not a stored index, so it moves along with its row on inserts
// and deletes. Returns -1 when no row has it.
int FocusedItem(const ListState& state) {
  for (int i = 0; i < state.model.Count(); ++i) {
    if (state.model.items[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  }
  return -1;
}

// Selects exactly the rows from..to (in either order).
void SelectRange(HWND window, ListState& state, int from, int to) {
  int low = std::min(from, to), high = std::max(from, to);
  // Rows outside the range are deselected in the same pass, so a range from 7 to 3 leaves exactly
  // 3 to 7, provided no handler refuses.
  for (int i = 0; i < state.model.Count() && ::IsWindow(window); ++i) {
    ChangeState(window, state, i, (i >= low && i <= high) ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
}

// A user's move to a row: plain selects it alone and sets the mark, Shift selects from the mark,
// Ctrl toggles (a click) or only moves the focus (a key).
void UserSelect(HWND window, ListState& state, int index, bool shift, bool control, bool byKey) {
  if (!state.model.Valid(index)) return;
  // In a single-selection list Shift and Ctrl are ignored, and every move is treated as a plain
  // one.
  if (SingleSel(window) || (!shift && !control)) {
    for (int i = 0; i < state.model.Count() && ::IsWindow(window); ++i) {
      if (i != index) ChangeState(window, state, i, 0, LVIS_SELECTED);
    }
    SetItemState(window, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    state.model.mark = index;
  } else if (shift) {
    // The mark isn't moved in this branch, so repeated Shift moves pivot on one row: with the mark
    // at 3, going to 7 and then to 5 ends with 3 to 5 selected. Without a valid mark the target
    // row is its own anchor.
    int anchor = state.model.Valid(state.model.mark) ? state.model.mark : index;
    SelectRange(window, state, anchor, index);
    SetItemState(window, state, index, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (byKey) {
    SetItemState(window, state, index, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    UINT selected = state.model.items[static_cast<size_t>(index)].state & LVIS_SELECTED;
    // The exclusive-or flips the selection bit while the focus bit is always set, and the mask
    // covers both: a selected row is passed 1, an unselected one 3.
    SetItemState(window, state, index, (selected ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    state.model.mark = index;
  }
  if (!::IsWindow(window)) return;
  // A full Refresh is needed only if the top row moved; otherwise the rows whose state changed
  // have already marked themselves for repainting.
  int before = state.model.top;
  state.model.EnsureVisible(index, ClientHeight(window), false);
  if (before != state.model.top) Refresh(window, state);
}

// Where a client point falls: row, column and the LVHT_* part.
void HitTest(HWND window, const ListState& state, LVHITTESTINFO& info) {
  const ListModel& model = state.model;
  info.flags = 0;
  info.iItem = -1;
  info.iSubItem = -1;
  POINT point = info.pt;
  // The header strip is answered first and alone, so no left or right flag is combined with it.
  if (point.y < model.headerHeight) {
    info.flags = LVHT_ABOVE;
    return;
  }
  // These flags can add up: a point beyond the lower right corner gets both LVHT_BELOW and
  // LVHT_TORIGHT.
  if (point.y >= ClientHeight(window)) info.flags |= LVHT_BELOW;
  if (point.x < 0) info.flags |= LVHT_TOLEFT;
  if (point.x >= ClientWidth(window)) info.flags |= LVHT_TORIGHT;
  if (info.flags != 0) return;
  // With top 10, a header of 20 and rows of 16, y = 55 gives 35 / 16 = 2 and so row 12. The lower
  // bound of 1 rules out a division by zero.
  int row = model.top + (point.y - model.headerHeight) / std::max(1, model.itemHeight);
  // Columns are walked from the scrolled left edge, which is negative once the list is scrolled to
  // the right.
  int left = -model.scrollX;
  int column = -1;
  for (size_t i = 0; i < model.columns.size(); ++i) {
    if (point.x >= left && point.x < left + model.columns[i].width) {
      column = static_cast<int>(i);
      break;
    }
    left += model.columns[i].width;
  }
  if (!model.Valid(row) || column < 0) {
    info.flags = LVHT_NOWHERE;
    return;
  }
  info.iItem = row;
  // This is the sub-item the column shows, which can differ from the column's position.
  info.iSubItem = model.columns[static_cast<size_t>(column)].subItem;
  if (column == 0) {
    // The icon part is the image width plus a gap of 2, so 16-pixel images claim the first 18
    // pixels. Without images the part is empty and the column is all label.
    int imageRight = -model.scrollX + SmallImageWidth(state) + (SmallImageWidth(state) ? 2 : 0);
    info.flags = point.x < imageRight ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  } else {
    info.flags = (state.exStyle & LVS_EX_FULLROWSELECT) ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
  }
  // Outside the first column a point belongs to the row only with LVS_EX_FULLROWSELECT. Without it
  // the row is reset to -1 while iSubItem keeps its value, so callers should look at iItem first.
  if (info.flags == LVHT_NOWHERE) info.iItem = -1;
}

// Gives the text to show for a cell: stored texts come from the model, callback cells ask the
// parent each time. The index must be valid, and since the parent's code may run, callers that go
// on using the window check it afterwards.
std::string DisplayText(HWND window, ListState& state, int index, int subItem) {
  if (!state.model.IsCallback(index, subItem)) return state.model.TextOf(index, subItem);
  char buffer[260] = {};
  NMLVDISPINFO info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = index;
  info.item.iSubItem = subItem;
  info.item.pszText = buffer;
  info.item.cchTextMax = sizeof buffer;
  info.item.lParam = state.model.items[static_cast<size_t>(index)].data;
  SendNotify(window, LVN_GETDISPINFO, &info.hdr);
  // The handler may fill the buffer or point pszText at a string of its own. A null pointer or the
  // callback marker means it gave no text.
  if (info.item.pszText == nullptr || info.item.pszText == LPSTR_TEXTCALLBACK) return std::string();
  // The copy is made before the local buffer goes away, and it reads at most 260 bytes, so a
  // missing terminator doesn't send it further.
  return std::string(info.item.pszText, strnlen(info.item.pszText, sizeof buffer));
}

// The structure is passed by reference, so colours and state the handler changes are there for the
// caller to read after the call.
LRESULT CustomDraw(HWND window, NMLVCUSTOMDRAW& draw, DWORD stage) {
  draw.nmcd.dwDrawStage = stage;
  return SendNotify(window, NM_CUSTOMDRAW, &draw.nmcd.hdr);
}

// Draws one row: handed to the parent whole for owner-drawn lists, otherwise cell by cell with the
// custom-draw stages in between. listAnswer is the parent's reply to the pre-paint stage and
// decides whether the row is announced at all.
void PaintRow(HWND window, ListState& state, HDC dc, int index, LRESULT listAnswer) {
  ListModel& model = state.model;
  const ListItem& item = model.items[static_cast<size_t>(index)];
  bool selected = (item.state & LVIS_SELECTED) != 0;
  // A list without the focus shows its selection only with LVS_SHOWSELALWAYS. The row counts as
  // selected either way, and the handlers are told so.
  bool showSelection = selected && (state.focused || (StyleOf(window) & LVS_SHOWSELALWAYS));
  RECT row = model.RowRect(index);
  UINT itemState = (selected ? CDIS_SELECTED : 0) | ((item.state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);

  if (StyleOf(window) & LVS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT drawItem{ODT_LISTVIEW, static_cast<UINT>(::GetDlgCtrlID(window)), static_cast<UINT>(index),
                            ODA_DRAWENTIRE,
                            (selected ? static_cast<UINT>(ODS_SELECTED) : 0U) |
                                (((item.state & LVIS_FOCUSED) && state.focused) ? static_cast<UINT>(ODS_FOCUS) : 0U),
                            window, dc, row, static_cast<ULONG_PTR>(item.data)};
    // Fonts, pens or colours the parent selects are undone by the restore, so they don't carry
    // over to the next row.
    int saved = ::SaveDC(dc);
    if (HWND parent = ::GetParent(window)) {
      ::SendMessage(parent, WM_DRAWITEM, drawItem.CtlID, reinterpret_cast<LPARAM>(&drawItem));
    }
    ::RestoreDC(dc, saved);
    return;
  }

  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdc = dc;
  draw.nmcd.rc = row;
  draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
  draw.nmcd.uItemState = itemState;
  draw.nmcd.lItemlParam = item.data;
  // CLR_DEFAULT stands for "no wish", which is how a colour chosen by the handler is recognised
  // further down.
  draw.clrText = CLR_DEFAULT;
  draw.clrTextBk = CLR_DEFAULT;
  LRESULT itemAnswer = CDRF_DODEFAULT;
  // Each stage is sent only when the one before asked for it: the list stage opens the item stage,
  // and the item stage opens the sub-item stage.
  if (listAnswer & CDRF_NOTIFYITEMDRAW) {
    itemAnswer = CustomDraw(window, draw, CDDS_ITEMPREPAINT);
    if (!::IsWindow(window) || !model.Valid(index)) return;
    if (itemAnswer & CDRF_SKIPDEFAULT) return;
  }
  // Colours set at the item stage become the starting point for every cell. They are restored at
  // each column, so a colour set for one cell doesn't run into the next.
  const COLORREF itemText = draw.clrText;
  const COLORREF itemBack = draw.clrTextBk;
  int imageWidth = SmallImageWidth(state);
  for (size_t column = 0; column < model.columns.size(); ++column) {
    const ListColumn& col = model.columns[column];
    RECT cell = model.ColumnRect(index, static_cast<int>(column));
    // Columns of zero width or wholly outside the client are skipped before the sub-item stage, so
    // the handler isn't called for them.
    if (col.width <= 0 || cell.right <= 0 || cell.left >= ClientWidth(window)) continue;
    draw.iSubItem = col.subItem;
    draw.clrText = itemText;
    draw.clrTextBk = itemBack;
    draw.nmcd.rc = cell;
    draw.nmcd.uItemState = itemState;
    if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
      LRESULT cellAnswer = CustomDraw(window, draw, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
      if (!::IsWindow(window) || !model.Valid(index)) return;
      if (cellAnswer & CDRF_SKIPDEFAULT) continue;
    }
    // The highlight covers the whole row with LVS_EX_FULLROWSELECT, else the label alone; a
    // custom-draw answer that clears CDIS_SELECTED keeps its own colours.
    bool highlight = showSelection && (draw.nmcd.uItemState & CDIS_SELECTED) &&
                     (column == 0 || (state.exStyle & LVS_EX_FULLROWSELECT));
    // Order of choice for the background: the highlight, then the handler's colour, then the
    // list's text background, then the window colour. A highlight without the focus uses the
    // button face, so it looks subdued.
    COLORREF back = highlight ? ::GetSysColor(state.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE)
                              : (draw.clrTextBk != CLR_DEFAULT ? draw.clrTextBk
                                                                : Or(state.textBackground, COLOR_WINDOW));
    COLORREF fore = highlight ? ::GetSysColor(state.focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)
                              : (draw.clrText != CLR_DEFAULT ? draw.clrText : Or(state.textColor, COLOR_WINDOWTEXT));
    RECT textRect = cell;
    if (column == 0 && imageWidth > 0) {
      // A row with a negative image index draws none, but the space is still left free so that
      // labels line up.
      int image = item.image;
      if (image >= 0) ::ImageList_Draw(state.images[LVSIL_SMALL], image, dc, cell.left + 2, cell.top, ILD_NORMAL);
      textRect.left += imageWidth + 2;
    }
    RECT fill = textRect;
    // With a background of CLR_NONE cells aren't filled, and what Paint put there shows through; a
    // highlight is filled in any case.
    if (state.background != CLR_NONE || highlight) {
      HBRUSH brush = ::CreateSolidBrush(back);
      ::FillRect(dc, &fill, brush);
      ::DeleteObject(brush);
    }
    ::SetTextColor(dc, fore);
    ::SetBkMode(dc, TRANSPARENT);
    // The first column starts 2 pixels in and the others 6; on the right 3 pixels stay free.
    RECT inner{textRect.left + (column == 0 ? 2 : kCellMargin), textRect.top, textRect.right - kCellMargin / 2,
               textRect.bottom};
    UINT align = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                 : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                   : DT_LEFT;
    DrawCellText(dc, DisplayText(window, state, index, col.subItem), inner, align);
    // Fetching the text may have run the parent's handler, so window and row are checked again
    // before the next cell.
    if (!::IsWindow(window) || !model.Valid(index)) return;
  }
  if (state.exStyle & LVS_EX_GRIDLINES) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    // The previous pen is kept so that ours can be taken out of the device context before it is
    // deleted.
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, row.left, row.bottom - 1, nullptr);
    ::LineTo(dc, row.right, row.bottom - 1);
    // The right edge of each column gets a line, one row high; the line along the bottom was drawn
    // once for the row.
    for (size_t column = 0; column < model.columns.size(); ++column) {
      RECT cell = model.ColumnRect(index, static_cast<int>(column));
      ::MoveToEx(dc, cell.right - 1, cell.top, nullptr);
      ::LineTo(dc, cell.right - 1, cell.bottom);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  if ((item.state & LVIS_FOCUSED) && state.focused) {
    RECT focus = row;
    // Without full-row selection the focus frame goes around the label only, so it starts after
    // the image.
    if (!(state.exStyle & LVS_EX_FULLROWSELECT) && !model.columns.empty()) {
      focus = model.ColumnRect(index, 0);
      focus.left += imageWidth > 0 ? imageWidth + 2 : 0;
    }
    ::DrawFocusRect(dc, &focus);
  }
  if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
    // The loop left the last cell in the rectangle and sub-item, so both are set back to the row
    // before the final notice.
    draw.nmcd.rc = row;
    draw.iSubItem = 0;
    CustomDraw(window, draw, CDDS_ITEMPOSTPAINT);
  }
}

// Fills the client, then draws the visible rows from the top one down. Custom-draw notices for the
// list as a whole frame the rows, except in owner-drawn lists, where none are sent.
void Paint(HWND window, ListState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(window));
  // CLR_NONE is painted like an unset background, since WM_ERASEBKGND clears nothing and something
  // has to cover the old pixels.
  COLORREF background = Or(state.background == CLR_NONE ? CLR_DEFAULT : state.background, COLOR_WINDOW);
  HBRUSH brush = ::CreateSolidBrush(::IsWindowEnabled(window) ? background : ::GetSysColor(COLOR_BTNFACE));
  ::FillRect(dc, &client, brush);
  ::DeleteObject(brush);

  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdc = dc;
  draw.nmcd.rc = client;
  LRESULT answer = CDRF_DODEFAULT;
  bool owner = (StyleOf(window) & LVS_OWNERDRAWFIXED) != 0;
  if (!owner) {
    answer = CustomDraw(window, draw, CDDS_PREPAINT);
    if (!::IsWindow(window)) return;
  }
  if (!(answer & CDRF_SKIPDEFAULT)) {
    ListModel& model = state.model;
    // One row more than a full page, for the row cut off at the lower edge: top 10 with 20 per
    // page draws rows 10 to 30, if there are that many.
    int last = std::min(model.Count(), model.top + model.CountPerPage(client.bottom) + 1);
    // The list's font is selected again for every row, because a custom-draw handler may have left
    // its own in the device context.
    for (int i = model.top; i < last && ::IsWindow(window); ++i) {
      ::SelectObject(dc, ControlFont(window));
      PaintRow(window, state, dc, i, answer);
      // A handler may have deleted rows while this one was drawn, so the end is lowered to the
      // current count.
      last = std::min(last, model.Count());
    }
  }
  if (!::IsWindow(window)) return;
  if (answer & CDRF_NOTIFYPOSTPAINT) CustomDraw(window, draw, CDDS_POSTPAINT);
  ::SelectObject(dc, oldFont);
  ::EndPaint(window, &paint);
}

// Fills just the fields named in the mask. The caller must have checked iItem, as it is used as an
// index straight away.
void FillItem(HWND window, ListState& state, LVITEM& item) {
  const ListItem& source = state.model.items[static_cast<size_t>(item.iItem)];
  if (item.mask & LVIF_STATE) item.state = source.state & item.stateMask;
  if (item.mask & LVIF_IMAGE) item.iImage = source.image;
  if (item.mask & LVIF_PARAM) item.lParam = source.data;
  if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
    std::string text = DisplayText(window, state, item.iItem, item.iSubItem);
    // One place is kept for the terminator: a buffer of 5 receives "abcd" from "abcdefg".
    size_t length = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::memcpy(item.pszText, text.data(), length);
    item.pszText[length] = '\0';
  }
}

// Reports a change of text, image or data after it has happened. Old and new state are set equal,
// so a handler that watches the selection sees no difference.
void AnnounceChange(HWND window, ListState& state, int index, int subItem, UINT changed) {
  NMLISTVIEW change{};
  change.iItem = index;
  change.iSubItem = subItem;
  change.uChanged = changed;
  change.uNewState = change.uOldState = state.model.items[static_cast<size_t>(index)].state;
  change.lParam = state.model.items[static_cast<size_t>(index)].data;
  SendNotify(window, LVN_ITEMCHANGED, &change.hdr);
}

// Text can be set for any sub-item, while image, data and state belong to the row and are taken
// only with sub-item 0. Text, image and data are announced together in one notice.
BOOL SetItem(HWND window, ListState& state, const LVITEM& item) {
  if (!state.model.Valid(item.iItem) || item.iSubItem < 0) return FALSE;
  UINT changed = 0;
  if (item.mask & LVIF_TEXT) {
    // LPSTR_TEXTCALLBACK is a marker and not a real address, so it is compared before anything
    // reads through the pointer. It and a null pointer both store an empty text.
    bool callback = item.pszText == LPSTR_TEXTCALLBACK;
    state.model.SetText(item.iItem, item.iSubItem, (callback || item.pszText == nullptr) ? "" : item.pszText, callback);
    changed |= LVIF_TEXT;
  }
  if (item.iSubItem == 0) {
    if (item.mask & LVIF_IMAGE) {
      state.model.items[static_cast<size_t>(item.iItem)].image = item.iImage;
      changed |= LVIF_IMAGE;
    }
    if (item.mask & LVIF_PARAM) {
      state.model.items[static_cast<size_t>(item.iItem)].data = item.lParam;
      changed |= LVIF_PARAM;
    }
  }
  InvalidateItem(window, state, item.iItem);
  if (changed) AnnounceChange(window, state, item.iItem, item.iSubItem, changed);
  // State goes last and by its own path, because it can be refused; the refusal becomes the result
  // although other fields are already set. The window is tested first, as the notice just sent may
  // have destroyed it.
  if (::IsWindow(window) && (item.mask & LVIF_STATE) && item.iSubItem == 0) {
    return SetItemState(window, state, item.iItem, item.state, item.stateMask) ? TRUE : FALSE;
  }
  return TRUE;
}

int InsertItem(HWND window, ListState& state, const LVITEM& item) {
  if (item.iItem < 0 || item.iSubItem != 0) return -1;
  // An index past the end appends: asking for row 100 in a list of 5 inserts at 5 and returns 5.
  // Negative indexes were refused above.
  int index = std::min(item.iItem, state.model.Count());
  ListItem made;
  if (item.mask & LVIF_IMAGE) made.image = item.iImage;
  if (item.mask & LVIF_PARAM) made.data = item.lParam;
  if (item.mask & LVIF_TEXT) {
    bool callback = item.pszText == LPSTR_TEXTCALLBACK;
    made.texts.push_back((callback || item.pszText == nullptr) ? "" : item.pszText);
    made.callback.push_back(callback);
  }
  state.model.items.insert(state.model.items.begin() + index, std::move(made));
  // The mark follows its row when something is inserted at or before it. A mark of -1 is never
  // touched, as index is at least 0.
  if (state.model.mark >= index) ++state.model.mark;
  Refresh(window, state);
  NMLISTVIEW inserted{};
  inserted.iItem = index;
  SendNotify(window, LVN_INSERTITEM, &inserted.hdr);
  // The initial state is set only after the row exists and has been announced, so it passes
  // through the same notices and single-selection rule as any later change.
  if (::IsWindow(window) && (item.mask & LVIF_STATE) && state.model.Valid(index)) {
    SetItemState(window, state, index, item.state, item.stateMask);
  }
  return index;
}

BOOL DeleteItem(HWND window, ListState& state, int index) {
  if (!state.model.Valid(index)) return FALSE;
  NMLISTVIEW deleted{};
  deleted.iItem = index;
  deleted.lParam = state.model.items[static_cast<size_t>(index)].data;
  // Sent while the row is still there, so the handler can read it and release what its data value
  // refers to. The answer isn't looked at.
  SendNotify(window, LVN_DELETEITEM, &deleted.hdr);
  if (!::IsWindow(window) || !state.model.Valid(index)) return FALSE;
  state.model.items.erase(state.model.items.begin() + index);
  // The mark is an index and must follow the rows: with the mark at 7, deleting row 3 makes it 6
  // and deleting row 7 itself makes it -1.
  if (state.model.mark == index) state.model.mark = -1;
  else if (state.model.mark > index) --state.model.mark;
  Refresh(window, state);
  return TRUE;
}

int NextItem(const ListState& state, int start, UINT flags) {
  const ListModel& model = state.model;
  UINT wanted = 0;
  if (flags & LVNI_FOCUSED) wanted |= LVIS_FOCUSED;
  if (flags & LVNI_SELECTED) wanted |= LVIS_SELECTED;
  if (flags & LVNI_CUT) wanted |= LVIS_CUT;
  if (flags & LVNI_DROPHILITED) wanted |= LVIS_DROPHILITED;
  // A row must have all the wanted bits. With no state flag given, wanted is 0 and any row
  // matches, which makes this a plain step to the next row.
  auto matches = [&](int i) { return (model.items[static_cast<size_t>(i)].state & wanted) == wanted; };
  if (flags & LVNI_ABOVE) {
    // Searches upwards from the row before start. A start beyond the end is brought back, so 50 in
    // a list of 10 begins at row 9.
    for (int i = std::min(start, model.Count()) - 1; i >= 0; --i) {
      if (matches(i)) return i;
    }
    return -1;
  }
  // Below (and LVNI_ALL in report view): the rows after start, or from the first for -1.
  for (int i = std::max(start + 1, 0); i < model.Count(); ++i) {
    if (matches(i)) return i;
  }
  return -1;
}

int ColumnWidth(const ListState& state, int column) {
  return state.model.ValidColumn(column) ? state.model.columns[static_cast<size_t>(column)].width : 0;
}

// Changes the header item only. The model's width follows when the header reports HDN_ITEMCHANGED
// to HandleHeaderNotify, so dragging a divider and setting a width by message take the same route.
void SetHeaderWidth(ListState& state, int column, int width) {
  if (state.header == nullptr) return;
  HDITEM item{};
  item.mask = HDI_WIDTH;
  item.cxy = width;
  ::SendMessage(state.header, HDM_SETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
}

// Returns the width of the widest text in the column plus a margin of 6 on each side, with the
// heading counted if useHeader is set. A text of 50 gives 62, and in the first column 16-pixel
// images make it 78. The column must be valid.
int AutoWidth(HWND window, ListState& state, int column, bool useHeader) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
  const ListColumn& col = state.model.columns[static_cast<size_t>(column)];
  int width = useHeader ? TextWidth(dc, col.text) + 2 * kCellMargin : 0;
  for (int i = 0; i < state.model.Count(); ++i) {
    width = std::max(width, TextWidth(dc, state.model.TextOf(i, col.subItem)) + 2 * kCellMargin);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  if (column == 0) width += SmallImageWidth(state);
  return width;
}

LRESULT HandleHeaderNotify(HWND window, ListState& state, NMHDR* header) {
  auto* notice = reinterpret_cast<NMHEADER*>(header);
  if (header->code == HDN_ITEMCHANGED && notice->pitem != nullptr && (notice->pitem->mask & HDI_WIDTH) &&
      state.model.ValidColumn(notice->iItem)) {
    // The header has already taken the new width, so the model copies it, and scroll bars and rows
    // are brought up to date.
    state.model.columns[static_cast<size_t>(notice->iItem)].width = notice->pitem->cxy;
    UpdateScrollBars(window, state);
    ::InvalidateRect(window, nullptr, TRUE);
  }
  if (header->code == HDN_ITEMCLICK && !(StyleOf(window) & LVS_NOSORTHEADER)) {
    NMLISTVIEW click{};
    // No row is involved, hence -1; the column's position in the header travels as the sub-item.
    click.iItem = -1;
    click.iSubItem = notice->iItem;
    SendNotify(window, LVN_COLUMNCLICK, &click.hdr);
    if (!::IsWindow(window)) return 0;
  }
  // The parent hears the header under the list's id, the header still named as the sender.
  HWND parent = ::GetParent(window);
  if (parent == nullptr) return 0;
  // Only a copy gets the changed id, so the header's own structure stays intact. The parent's
  // answer goes back to the header as the result.
  NMHEADER forwarded = *notice;
  forwarded.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(window));
  return ::SendMessage(parent, WM_NOTIFY, forwarded.hdr.idFrom, reinterpret_cast<LPARAM>(&forwarded));
}

void NotifyActivate(HWND window, UINT code, POINT point, WPARAM keys) {
  // The state is looked up from the window again and not passed in, so a window that has lost its
  // state ends the call here.
  auto* state = StateOf<ListState>(window);
  if (state == nullptr) return;
  LVHITTESTINFO hit{};
  hit.pt = point;
  HitTest(window, *state, hit);
  NMITEMACTIVATE activate{};
  activate.iItem = hit.iItem;
  // HitTest can leave a sub-item behind without a row, so it is reported as 0 in that case.
  activate.iSubItem = hit.iItem >= 0 ? hit.iSubItem : 0;
  activate.ptAction = point;
  // Ctrl contributes 1 and Shift 2, so both held together give 3.
  activate.uKeyFlags = ((keys & MK_CONTROL) ? 0x0001U : 0U) | ((keys & MK_SHIFT) ? 0x0002U : 0U);
  SendNotify(window, code, &activate.hdr);
}

void MouseDown(HWND window, ListState& state, POINT point, WPARAM keys, bool right) {
  // Taking the focus notifies the program, which may destroy the window; that is why the check
  // follows before state is used.
  if (::GetFocus() != window) ::SetFocus(window);
  if (!::IsWindow(window)) return;
  LVHITTESTINFO hit{};
  hit.pt = point;
  HitTest(window, state, hit);
  bool shift = (keys & MK_SHIFT) != 0;
  bool control = (keys & MK_CONTROL) != 0;
  if (hit.iItem >= 0) {
    // Read before anything changes. For a right press outside the selection Ctrl is dropped, so it
    // selects the row and doesn't toggle it.
    bool alreadySelected = (state.model.items[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED) != 0;
    // A right press keeps a selection it falls inside, so a menu acts on all of it.
    if (!(right && alreadySelected)) UserSelect(window, state, hit.iItem, shift, right ? false : control, false);
  } else if (!control && !shift) {
    // A press on empty space clears the selection, but the focused row and the mark stay, so a
    // later Shift move still has its anchor.
    for (int i = 0; i < state.model.Count() && ::IsWindow(window); ++i) ChangeState(window, state, i, 0, LVIS_SELECTED);
  }
}

void KeyDown(HWND window, ListState& state, int key) {
  NMLVKEYDOWN down{};
  down.wVKey = static_cast<WORD>(key);
  // The parent hears of each key first, even when the list is empty or the key means nothing here.
  SendNotify(window, LVN_KEYDOWN, &down.hdr);
  if (!::IsWindow(window)) return;
  ListModel& model = state.model;
  if (model.Count() == 0) return;
  int current = FocusedItem(state);
  int page = std::max(1, model.CountPerPage(ClientHeight(window)));
  int target = current;
  switch (key) {
    case VK_UP: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current < 0 ? 0 : current + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = model.Count() - 1; break;
    // A page up keeps one row in common: from row 25 with 10 per page it goes to 16. When only one
    // row fits, that sum would stay put, so it steps back by one.
    case VK_PRIOR: target = current - page + 1 == current ? current - 1 : std::max(0, current - page + 1); break;
    case VK_NEXT: target = current < 0 ? 0 : current + page - 1; break;
    case VK_SPACE:
      // Ctrl+Space acts as a Ctrl click on the focused row, which is why byKey is passed as false:
      // as a key it would only move the focus.
      if (current >= 0 && (::GetKeyState(VK_CONTROL) & 0x8000) && !SingleSel(window)) {
        UserSelect(window, state, current, false, true, false);
      }
      return;
    case VK_RETURN: {
      NMHDR header{};
      SendNotify(window, NM_RETURN, &header);
      return;
    }
    default: return;
  }
  // Moves past either end stop at the first or last row, so the cases above needn't check the
  // count.
  target = std::clamp(target, 0, model.Count() - 1);
  bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  UserSelect(window, state, target, shift, control, true);
}

// Positive values move towards the end of the list. The result is brought into range first, so
// callers may ask for too much, and nothing is repainted when the top row stays.
void ScrollRows(HWND window, ListState& state, int rows) {
  int before = state.model.top;
  state.model.top += rows;
  state.model.ClampTop(ClientHeight(window));
  if (state.model.top != before) Refresh(window, state);
}

void ScrollColumns(HWND window, ListState& state, int pixels) {
  int before = state.model.scrollX;
  // The furthest offset is where the last column meets the right edge; if all columns fit, only 0
  // is left.
  state.model.scrollX = std::clamp(state.model.scrollX + pixels, 0,
                                   std::max(0, state.model.TotalWidth() - ClientWidth(window)));
  if (state.model.scrollX != before) Refresh(window, state);
}

LRESULT ColumnMessage(HWND window, ListState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  ListModel& model = state.model;
  int column = static_cast<int>(wParam);
  switch (message) {
    case LVM_INSERTCOLUMN: {
      const auto* source = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (source == nullptr || column < 0) return -1;
      // A position past the end appends the column, and the corrected position is also what gets
      // returned.
      column = std::min(column, static_cast<int>(model.columns.size()));
      ListColumn made;
      if (source->mask & LVCF_FMT) made.fmt = source->fmt;
      if (source->mask & LVCF_WIDTH) made.width = std::max(0, source->cx);
      if ((source->mask & LVCF_TEXT) && source->pszText != nullptr && source->pszText != LPSTR_TEXTCALLBACK) {
        made.text = source->pszText;
      }
      // The default is fixed at insertion. Columns that shift later because another is put before
      // them keep showing the sub-item they had.
      made.subItem = (source->mask & LVCF_SUBITEM) ? source->iSubItem : column;
      // The first column is always left-aligned, as the label's place.
      if (column == 0) made.fmt &= ~LVCFMT_JUSTIFYMASK;
      model.columns.insert(model.columns.begin() + column, made);
      HDITEM item{};
      item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
      item.cxy = made.width;
      // Points into the local copy, which lives until the header has handled the message.
      item.pszText = made.text.data();
      item.fmt = HDF_STRING | ((made.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? HDF_RIGHT
                               : (made.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER
                                                                                  : HDF_LEFT);
      if (state.header) ::SendMessage(state.header, HDM_INSERTITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
      Refresh(window, state);
      return column;
    }
    case LVM_DELETECOLUMN:
      if (!model.ValidColumn(column)) return FALSE;
      // Only the column goes; the texts stored in the rows aren't touched, and the other columns
      // keep their sub-items.
      model.columns.erase(model.columns.begin() + column);
      if (state.header) ::SendMessage(state.header, HDM_DELETEITEM, wParam, 0);
      Refresh(window, state);
      return TRUE;
    case LVM_GETCOLUMN: {
      auto* target = reinterpret_cast<LVCOLUMN*>(lParam);
      if (!model.ValidColumn(column) || target == nullptr) return FALSE;
      const ListColumn& source = model.columns[static_cast<size_t>(column)];
      if (target->mask & LVCF_FMT) target->fmt = source.fmt;
      if (target->mask & LVCF_WIDTH) target->cx = source.width;
      if (target->mask & LVCF_SUBITEM) target->iSubItem = source.subItem;
      if ((target->mask & LVCF_TEXT) && target->pszText != nullptr && target->cchTextMax > 0) {
        // The heading is cut to leave room for the terminator, as FillItem does for cell texts.
        size_t length = std::min(source.text.size(), static_cast<size_t>(target->cchTextMax - 1));
        std::memcpy(target->pszText, source.text.data(), length);
        target->pszText[length] = '\0';
      }
      return TRUE;
    }
    case LVM_SETCOLUMN: {
      const auto* source = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!model.ValidColumn(column) || source == nullptr) return FALSE;
      ListColumn& target = model.columns[static_cast<size_t>(column)];
      if (source->mask & LVCF_FMT) target.fmt = column == 0 ? (source->fmt & ~LVCFMT_JUSTIFYMASK) : source->fmt;
      if (source->mask & LVCF_SUBITEM) target.subItem = source->iSubItem;
      if ((source->mask & LVCF_TEXT) && source->pszText != nullptr && source->pszText != LPSTR_TEXTCALLBACK) {
        target.text = source->pszText;
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = target.text.data();
        if (state.header) ::SendMessage(state.header, HDM_SETITEM, wParam, reinterpret_cast<LPARAM>(&item));
      }
      // The width isn't written to the model here, since the header's notice does that.
      if (source->mask & LVCF_WIDTH) SetHeaderWidth(state, column, std::max(0, source->cx));
      Refresh(window, state);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return ColumnWidth(state, column);
    case LVM_SETCOLUMNWIDTH: {
      if (!model.ValidColumn(column)) return FALSE;
      // Reading the low word as a signed short turns 0xFFFF back into -1, which is LVSCW_AUTOSIZE.
      // Without the cast it would be a width of 65535.
      int width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
      if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        width = AutoWidth(window, state, column, width == LVSCW_AUTOSIZE_USEHEADER);
      }
      SetHeaderWidth(state, column, std::max(0, width));
      return TRUE;
    }
    default:
      return 0;
  }
}

}  // namespace

// The window procedure for the list. Commands from the program, input from the user and notices
// from the header all arrive here and run one after another against the same ListState.
LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<ListState>(window);
  // Messages that come before WM_NCCREATE or after the state was dropped have nothing to work on
  // and get the default treatment.
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<ListState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_CREATE: {
      // The header window is created even when it isn't to be seen, because it still holds the
      // column widths; only WS_VISIBLE is left out.
      DWORD headerStyle = WS_CHILD | HDS_HORZ | ((StyleOf(window) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
      if (!(StyleOf(window) & LVS_NOCOLUMNHEADER)) headerStyle |= WS_VISIBLE;
      state->header = ::CreateWindowEx(0, WC_HEADER, "", headerStyle, 0, 0, 0, 0, window, nullptr, nullptr, nullptr);
      // Rows are measured first, as the scroll bars set up by Refresh depend on how many fit on a
      // page.
      MeasureRows(window, *state);
      Refresh(window, *state);
      return 0;
    }
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as done, because Paint fills the whole client itself; erasing as
      // well would make it flicker.
      return 1;
    case WM_SETFONT: {
      LRESULT result = ::DefWindowProc(window, message, wParam, lParam);
      // The header gets the same font, and the row height is then measured anew, since both depend
      // on it.
      if (state->header) ::SendMessage(state->header, WM_SETFONT, wParam, lParam);
      MeasureRows(window, *state);
      Refresh(window, *state);
      return result;
    }
    case WM_SIZE:
    case WM_ENABLE:
    case WM_STYLECHANGED:
      Refresh(window, *state);
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE:
      // Inside a dialog this keeps the arrow keys for the list; otherwise the dialog would use
      // them to move between controls.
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
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      MouseDown(window, *state, point, wParam, false);
      if (!::IsWindow(window)) return 0;
      // Set only after the press was handled and the window survived. The mouse is then captured,
      // so that the release arrives even outside the list.
      state->pressed = true;
      state->pressPoint = point;
      ::SetCapture(window);
      return 0;
    }
    case WM_LBUTTONUP:
      if (state->pressed) {
        // Cleared before the capture is given up, because releasing it sends WM_CAPTURECHANGED
        // back to this window.
        state->pressed = false;
        ::ReleaseCapture();
        NotifyActivate(window, NM_CLICK, state->pressPoint, wParam);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // If something else takes the capture, the press is forgotten and a later release sends no
      // NM_CLICK.
      state->pressed = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      NotifyActivate(window, NM_DBLCLK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
      return 0;
    case WM_RBUTTONDOWN:
      MouseDown(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam, true);
      return 0;
    case WM_RBUTTONUP:
      NotifyActivate(window, NM_RCLICK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
      return 0;
    case WM_KEYDOWN:
      KeyDown(window, *state, static_cast<int>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      // Three rows per notch, with the sign turned because a positive delta means up: 120 gives
      // -3, and a half notch of 60 gives -180 / 120 = -1.
      ScrollRows(window, *state, -3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL: {
      int page = std::max(1, state->model.CountPerPage(ClientHeight(window)));
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollRows(window, *state, -1); break;
        case SB_LINEDOWN: ScrollRows(window, *state, 1); break;
        case SB_PAGEUP: ScrollRows(window, *state, -page); break;
        case SB_PAGEDOWN: ScrollRows(window, *state, page); break;
        case SB_TOP: ScrollRows(window, *state, -state->model.Count()); break;
        case SB_BOTTOM: ScrollRows(window, *state, state->model.Count()); break;
        case SB_THUMBTRACK:
        // The thumb gives an absolute position, while ScrollRows wants a distance: position 40
        // with top 25 becomes 15.
        case SB_THUMBPOSITION: ScrollRows(window, *state, static_cast<int>(HIWORD(wParam)) - state->model.top); break;
        default: break;
      }
      return 0;
    }
    case WM_HSCROLL:
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: ScrollColumns(window, *state, -8); break;
        case SB_LINERIGHT: ScrollColumns(window, *state, 8); break;
        case SB_PAGELEFT: ScrollColumns(window, *state, -ClientWidth(window)); break;
        case SB_PAGERIGHT: ScrollColumns(window, *state, ClientWidth(window)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          ScrollColumns(window, *state, static_cast<int>(HIWORD(wParam)) - state->model.scrollX);
          break;
        default: break;
      }
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Only the header's notices are dealt with; those of any other sender get 0.
      if (header != nullptr && header->hwndFrom == state->header) return HandleHeaderNotify(window, *state, header);
      return 0;
    }

    case LVM_GETITEMCOUNT:
      return state->model.Count();
    case LVM_SETITEMCOUNT:
      // Reserves memory for the rows to come and leaves the count alone.
      state->model.items.reserve(static_cast<size_t>(std::max<WPARAM>(0, wParam)));
      return TRUE;
    case LVM_INSERTITEM: {
      const auto* item = reinterpret_cast<const LVITEM*>(lParam);
      return item ? InsertItem(window, *state, *item) : -1;
    }
    case LVM_DELETEITEM:
      return DeleteItem(window, *state, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW all{};
      // One notice with row -1 stands for all rows; no LVN_DELETEITEM follows for each, so a
      // handler that owns row data has to release it here, while the rows still exist.
      all.iItem = -1;
      SendNotify(window, LVN_DELETEALLITEMS, &all.hdr);
      if (!::IsWindow(window)) return FALSE;
      state->model.items.clear();
      state->model.mark = -1;
      state->model.top = 0;
      Refresh(window, *state);
      return TRUE;
    }
    case LVM_GETITEM: {
      auto* item = reinterpret_cast<LVITEM*>(lParam);
      if (item == nullptr || !state->model.Valid(item->iItem) || item->iSubItem < 0) return FALSE;
      FillItem(window, *state, *item);
      return TRUE;
    }
    case LVM_SETITEM: {
      const auto* item = reinterpret_cast<const LVITEM*>(lParam);
      return item ? SetItem(window, *state, *item) : FALSE;
    }
    case LVM_GETITEMTEXT: {
      auto* item = reinterpret_cast<LVITEM*>(lParam);
      int index = static_cast<int>(wParam);
      if (item == nullptr || !state->model.Valid(index) || item->pszText == nullptr || item->cchTextMax <= 0) return 0;
      // Works on a copy, so in the caller's structure mask and row stay as they were. The copy
      // shares the text pointer, so the text itself lands in the caller's buffer, where its length
      // is then measured.
      LVITEM query = *item;
      query.mask = LVIF_TEXT;
      query.iItem = index;
      FillItem(window, *state, query);
      return static_cast<LRESULT>(std::strlen(item->pszText));
    }
    case LVM_SETITEMTEXT: {
      const auto* item = reinterpret_cast<const LVITEM*>(lParam);
      if (item == nullptr) return FALSE;
      // Built from row, sub-item and text alone, so whatever else the caller's structure holds has
      // no effect.
      LVITEM change{};
      change.mask = LVIF_TEXT;
      change.iItem = static_cast<int>(wParam);
      change.iSubItem = item->iSubItem;
      change.pszText = item->pszText;
      return SetItem(window, *state, change);
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEM*>(lParam);
      if (item == nullptr) return FALSE;
      // A row of -1 is passed on as it is, and SetItemState applies the change to the whole list.
      return SetItemState(window, *state, static_cast<int>(wParam), item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: {
      int index = static_cast<int>(wParam);
      if (!state->model.Valid(index)) return 0;
      return static_cast<LRESULT>(state->model.items[static_cast<size_t>(index)].state & static_cast<UINT>(lParam));
    }
    case LVM_GETNEXTITEM:
      return NextItem(*state, static_cast<int>(wParam), static_cast<UINT>(LOWORD(lParam)));
    case LVM_GETSELECTEDCOUNT: {
      int count = 0;
      // Counted anew on each call, so there is no separate total to keep in step when rows change.
      for (const ListItem& item : state->model.items) count += (item.state & LVIS_SELECTED) ? 1 : 0;
      return count;
    }
    case LVM_GETSELECTIONMARK:
      return state->model.mark;
    case LVM_SETSELECTIONMARK: {
      int old = state->model.mark;
      int mark = static_cast<int>(lParam);
      // An index outside the list clears the mark, so what is stored here is either a valid row or
      // -1.
      state->model.mark = state->model.Valid(mark) ? mark : -1;
      return old;
    }
    case LVM_GETTOPINDEX:
      return state->model.top;
    case LVM_GETCOUNTPERPAGE:
      return state->model.CountPerPage(ClientHeight(window));
    case LVM_ENSUREVISIBLE: {
      int index = static_cast<int>(wParam);
      if (!state->model.Valid(index)) return FALSE;
      int before = state->model.top;
      state->model.EnsureVisible(index, ClientHeight(window), lParam != 0);
      if (before != state->model.top) Refresh(window, *state);
      return TRUE;
    }
    case LVM_SCROLL: {
      int dx = static_cast<int>(wParam);
      int dy = static_cast<int>(lParam);
      ScrollColumns(window, *state, dx);
      // Whole rows: a part of a row's height counts as one in its direction.
      int height = std::max(1, state->model.itemHeight);
      // With rows of 16, dy = 20 gives 35 / 16 = 2 rows down, and dy = -1 gives one row up.
      // Negative distances are negated first, so both directions round away from zero.
      int rows = dy >= 0 ? (dy + height - 1) / height : -((-dy + height - 1) / height);
      ScrollRows(window, *state, rows);
      return TRUE;
    }
    case LVM_GETITEMRECT: {
      int index = static_cast<int>(wParam);
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!state->model.Valid(index) || rect == nullptr) return FALSE;
      // The caller passes the wanted part in left, so it has to be read before the rectangle is
      // overwritten.
      int code = rect->left;
      RECT row = state->model.RowRect(index);
      // Without columns there is no first cell to divide into icon and label, so the whole row is
      // the answer for any code.
      if (code == LVIR_BOUNDS || code == LVIR_SELECTBOUNDS || state->model.columns.empty()) {
        *rect = row;
        return TRUE;
      }
      RECT first = state->model.ColumnRect(index, 0);
      // Without images the icon part has no width and the label fills the first column.
      int imageRight = first.left + (SmallImageWidth(*state) ? SmallImageWidth(*state) + 2 : 0);
      *rect = code == LVIR_ICON ? RECT{first.left, row.top, imageRight, row.bottom}
                                : RECT{imageRight, row.top, first.right, row.bottom};
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      int index = static_cast<int>(wParam);
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!state->model.Valid(index) || rect == nullptr) return FALSE;
      // Sub-item and part code arrive in top and left, and both are read before the result
      // replaces them.
      int subItem = rect->top;
      int code = rect->left;
      // Looks up which column shows the sub-item, since the two numbers needn't agree; if none
      // does, the call fails.
      int column = state->model.ColumnOfSubItem(subItem);
      if (column < 0) return FALSE;
      // For sub-item 0 the bounds mean the entire row, not just the first cell.
      if (subItem == 0 && code == LVIR_BOUNDS) {
        *rect = state->model.RowRect(index);
        return TRUE;
      }
      RECT cell = state->model.ColumnRect(index, column);
      if (column == 0 && SmallImageWidth(*state) > 0) {
        int imageRight = cell.left + SmallImageWidth(*state) + 2;
        if (code == LVIR_ICON) cell.right = imageRight;
        else if (code == LVIR_LABEL) cell.left = imageRight;
      }
      *rect = cell;
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      HitTest(window, *state, *info);
      // The plain hit test reports only the row, so the sub-item found by HitTest is overwritten;
      // LVM_SUBITEMHITTEST keeps it.
      if (message == LVM_HITTEST) info->iSubItem = 0;
      return info->iItem;
    }
    case LVM_REDRAWITEMS: {
      // Both ends are included, and indexes outside the list are skipped by InvalidateItem.
      for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam); ++i) InvalidateItem(window, *state, i);
      return TRUE;
    }
    case LVM_UPDATE:
      InvalidateItem(window, *state, static_cast<int>(wParam));
      return TRUE;
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(state->header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = state->exStyle;
      // wParam tells which bits may change, and 0 means all of them. With old 0x21, a mask of 0x20
      // and a new value of 0, the result is 0x01.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFU;
      state->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      ::InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return state->exStyle;
    case LVM_SETIMAGELIST: {
      int which = static_cast<int>(wParam);
      if (which < 0 || which > 2) return 0;
      HIMAGELIST old = state->images[which];
      state->images[which] = reinterpret_cast<HIMAGELIST>(lParam);
      // Taller or shorter images can change the row height, so rows are measured before the layout
      // is refreshed. The old handle is returned and not destroyed.
      MeasureRows(window, *state);
      Refresh(window, *state);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: {
      int which = static_cast<int>(wParam);
      return (which < 0 || which > 2) ? 0 : reinterpret_cast<LRESULT>(state->images[which]);
    }
    case LVM_GETBKCOLOR:
      // Gives a real colour even when none was set, so the caller doesn't get CLR_DEFAULT back.
      return Or(state->background, COLOR_WINDOW);
    case LVM_SETBKCOLOR:
      state->background = static_cast<COLORREF>(lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return Or(state->textColor, COLOR_WINDOWTEXT);
    case LVM_SETTEXTCOLOR:
      state->textColor = static_cast<COLORREF>(lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return Or(state->textBackground, COLOR_WINDOW);
    case LVM_SETTEXTBKCOLOR:
      state->textBackground = static_cast<COLORREF>(lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_INSERTCOLUMN:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
      return ColumnMessage(window, *state, message, wParam, lParam);
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::cmn
