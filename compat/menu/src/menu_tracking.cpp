// Pop-up menus on the screen: their windows, layout and painting, mouse and keys, and the loop
// that runs while one is open. Headless runs take the choice from the scripted modal answers.
#include "menu_tracking.h"

#include <algorithm>

#include "afxwin.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"

namespace compat::menu {
namespace {

// Runs an open menu as a modal loop on the calling thread. Track makes its Tracking record the
// thread's current one, opens the root menu as the first level and handles messages until done is
// set. Each sub-menu is one more window at the end of the levels, and levels close from that end.
// Mouse and key messages are handled in the loop without being dispatched, while painting arrives
// through the window procedure, which finds its level through t_tracking. Messages sent to the
// owner can change menus or end the tracking, so items are copied and state is checked again
// afterwards.
constexpr int kBorder = 3;
// Strips at the left and right of the text for the check mark and the sub-menu arrow. Layout adds
// them to the width and PaintLevel insets the text by them, so both must use the same values.
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 16;
constexpr int kSeparatorHeight = 8;
// This is the class name Windows itself gives to menu windows.
const char kMenuClass[] = "#32768";

// Null while this thread has no menu open. Track saves the previous value and puts it back, so a
// menu opened from within another one nests.
thread_local Tracking* t_tracking = nullptr;
// The menu whose items are being measured: its sub-menu levels are not open yet while they are
// laid out, so WM_MEASUREITEM cannot find them among the open levels.
thread_local HMENU t_measuring = nullptr;

// The result points into the list of levels, so it must not be kept across code that opens or
// closes one.
Level* LevelOf(HWND window) {
  if (t_tracking == nullptr) return nullptr;
  for (Level& level : t_tracking->levels) {
    if (level.window == window) return &level;
  }
  return nullptr;
}

int TextWidth(HDC dc, const std::string& text) {
  if (text.empty()) return 0;
  RECT rect{0, 0, 0, 0};
  // DT_CALCRECT only measures. Without DT_NOPREFIX a mnemonic '&' takes no width, just as when
  // PaintLevel draws the caption.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_CALCRECT);
  return rect.right - rect.left;
}

int ItemHeight(HDC dc) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  // A large font may need more than the system's menu height: a 16-pixel font with a system height
  // of 20 gives 22.
  return std::max<int>(GetSystemMetrics(SM_CYMENU), metrics.tmHeight + 6);
}

// Places every item of the level; returns the client size.
SIZE Layout(Tracking& tracking, Level& level) {
  std::vector<Item> items = ItemsOf(level.menu);
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  int height = ItemHeight(dc);
  int captionWidth = 0;
  int shortcutWidth = 0;
  // Each path through the loop must add exactly one height, because the rectangles made from this
  // list share their index with the items.
  std::vector<int> heights;
  std::vector<int> ownerWidths(items.size(), 0);
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    // An owner-drawn separator is sized and drawn by its owner like any owner-drawn item.
    if ((item.flags & MF_SEPARATOR) && !(item.flags & MF_OWNERDRAW)) {
      heights.push_back(kSeparatorHeight);
      continue;
    }
    if (item.flags & MF_OWNERDRAW) {
      // The usual height is filled in beforehand, so an owner that does not answer leaves a normal
      // row with no width of its own.
      MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, static_cast<UINT>(height), item.data};
      // The owner's handler may itself cause another menu to be laid out, so the previous value is
      // saved and put back after the message.
      HMENU outer = t_measuring;
      t_measuring = level.menu;
      SendMessage(tracking.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
      t_measuring = outer;
      heights.push_back(static_cast<int>(measure.itemHeight));
      ownerWidths[i] = static_cast<int>(measure.itemWidth);
      continue;
    }
    std::string caption;
    std::string shortcut;
    SplitCaption(item.text, caption, shortcut);
    captionWidth = std::max(captionWidth, TextWidth(dc, caption));
    shortcutWidth = std::max(shortcutWidth, TextWidth(dc, shortcut));
    heights.push_back(height);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  // The gap of 16 is added only when some item has a shortcut. A caption of 80 and a shortcut of
  // 40 give 20 + 80 + 56 + 16 = 172; without shortcuts it would be 116.
  int width = kCheckColumn + captionWidth + (shortcutWidth > 0 ? shortcutWidth + 16 : 0) + kArrowColumn;
  for (int ownerWidth : ownerWidths) width = std::max(width, ownerWidth + kCheckColumn);
  width = std::max(width, 60);
  level.rects.clear();
  int y = 0;
  for (int itemHeight : heights) {
    // These rectangles leave out the window border. ItemAt subtracts kBorder from the point before
    // testing them, and PaintLevel and OpenSubMenu add it.
    level.rects.push_back(RECT{0, y, width, y + itemHeight});
    y += itemHeight;
  }
  // An empty menu still gets a height of 4, so its window has some size.
  return SIZE{width, std::max(y, 4)};
}

void SendMenuSelect(Tracking& tracking, const Level& level) {
  if (tracking.flags & TPM_NONOTIFY) return;
  std::vector<Item> items = ItemsOf(level.menu);
  // The owner may have shortened the menu since it was laid out, so the hot index is checked
  // against the present items.
  if (level.hot < 0 || static_cast<size_t>(level.hot) >= items.size()) return;
  const Item& item = items[static_cast<size_t>(level.hot)];
  UINT flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR)) | MF_HILITE;
  // A pop-up is named by its position, as it has no command: one at index 2 sends 2, while a
  // command item with id 500 sends 500.
  UINT id = (item.flags & MF_POPUP) ? static_cast<UINT>(level.hot) : item.id;
  SendMessage(tracking.owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(level.menu));
}

void CloseLevelsAfter(Tracking& tracking, size_t keep) {
  while (tracking.levels.size() > keep) {
    HWND window = tracking.levels.back().window;
    // The level leaves the list before its window is destroyed, so messages sent during the
    // destruction no longer find it through LevelOf.
    tracking.levels.pop_back();
    if (IsWindow(window)) DestroyWindow(window);
  }
}

RECT WorkAreaAt(POINT point) {
  MONITORINFO info{};
  // GetMonitorInfo needs the structure size filled in before the call.
  info.cbSize = sizeof info;
  GetMonitorInfo(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

// Opens a level for `menu` with its top-left near (x, y) as the flags align it.
bool OpenLevel(Tracking& tracking, HMENU menu, int index, int x, int y, UINT flags, const RECT* besides) {
  // Sent before the layout, so that an owner which fills in or updates the menu here has its
  // changes measured and shown.
  if (!(tracking.flags & TPM_NONOTIFY)) {
    SendMessage(tracking.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, FALSE));
  }
  // The handler just called may have ended the tracking or destroyed the menu.
  if (tracking.done || !IsMenu(menu)) return false;
  Level level;
  level.menu = menu;
  SIZE size = Layout(tracking, level);
  int width = size.cx + 2 * kBorder;
  int height = size.cy + 2 * kBorder;
  int left = x;
  int top = y;
  if (flags & TPM_RIGHTALIGN) left = x - width;
  else if (flags & TPM_CENTERALIGN) left = x - width / 2;
  if (flags & TPM_BOTTOMALIGN) top = y - height;
  else if (flags & TPM_VCENTERALIGN) top = y - height / 2;
  RECT work = WorkAreaAt(POINT{x, y});
  if (besides != nullptr) {
    // A sub-menu goes to the right of its item, or to the left when there is no room.
    if (left + width > work.right) left = besides->left - width + kBorder;
    // A sub-menu that would run off the bottom ends level with its item's bottom edge instead, but
    // does not start above the work area.
    if (top + height > work.bottom) top = std::max<int>(work.top, besides->bottom - height);
  } else if (flags & TPM_VERTICAL) {
    // With TPM_VERTICAL the menu flips above the point and only slides sideways. At y 700 with
    // height 300 and a work area ending at 900, the top becomes 400.
    if (top + height > work.bottom) top = y - height;
    if (left + width > work.right) left = work.right - width;
  } else {
    // Without TPM_VERTICAL it is the other way round: the menu flips to the left of the point and
    // only slides up.
    if (left + width > work.right) left = x - width;
    if (top + height > work.bottom) top = work.bottom - height;
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A menu wider than the work area therefore starts at its left edge.
  left = std::clamp<int>(left, work.left, std::max<int>(work.left, work.right - width));
  top = std::clamp<int>(top, work.top, std::max<int>(work.top, work.bottom - height));
  tracking.levels.push_back(level);
  HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, left, top, width, height,
                               nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) {
    tracking.levels.pop_back();
    return false;
  }
  // Must be set before the window is painted below, because PaintLevel finds its level by the
  // window handle.
  tracking.levels.back().window = window;
  // Shown without activation, so the owner window keeps the focus and its active look.
  ShowWindow(window, SW_SHOWNA);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  return true;
}

void OpenSubMenu(Tracking& tracking, size_t levelIndex, int itemIndex) {
  // Closes the levels below this one first, so the new sub-menu becomes the direct next level.
  CloseLevelsAfter(tracking, levelIndex + 1);
  Level& level = tracking.levels[levelIndex];
  HMENU popup = GetSubMenu(level.menu, itemIndex);
  if (popup == nullptr) return;
  RECT item = level.rects[static_cast<size_t>(itemIndex)];
  OffsetRect(&item, kBorder, kBorder);
  // Treats the rectangle as its two corner points and turns both into screen coordinates.
  MapWindowPoints(level.window, nullptr, reinterpret_cast<POINT*>(&item), 2);
  // Raised by the border so that the first row lines up with the parent item: with the item at 100
  // the window starts at 97, and its first row at 97 + 3 = 100.
  OpenLevel(tracking, popup, itemIndex, item.right, item.top - kBorder, TPM_LEFTALIGN, &item);
}

// Moves the highlight and brings the deeper levels into line with it. The owner is told only when
// the hot item really changes, so repeated mouse moves over one item send nothing more.
void SetHot(Tracking& tracking, size_t levelIndex, int itemIndex, bool openPopup) {
  if (levelIndex >= tracking.levels.size()) return;
  Level& level = tracking.levels[levelIndex];
  if (level.hot != itemIndex) {
    level.hot = itemIndex;
    InvalidateRect(level.window, nullptr, TRUE);
    SendMenuSelect(tracking, tracking.levels[levelIndex]);
  }
  // The WM_MENUSELECT handler may have ended the menu or closed levels, so the index is checked
  // again and the level is looked up afresh instead of using the earlier reference.
  if (tracking.done || levelIndex >= tracking.levels.size()) return;
  std::vector<Item> items = ItemsOf(tracking.levels[levelIndex].menu);
  bool popup = itemIndex >= 0 && static_cast<size_t>(itemIndex) < items.size() &&
               (items[static_cast<size_t>(itemIndex)].flags & MF_POPUP) && IsEnabled(items[static_cast<size_t>(itemIndex)]);
  if (popup && openPopup) {
    // Without this test each mouse move over the parent item would close and reopen its sub-menu.
    bool alreadyOpen = tracking.levels.size() > levelIndex + 1 &&
                       tracking.levels[levelIndex + 1].menu == items[static_cast<size_t>(itemIndex)].popup;
    if (!alreadyOpen) OpenSubMenu(tracking, levelIndex, itemIndex);
  } else {
    // Reached for ordinary and disabled items, and also for a pop-up when openPopup is false,
    // which is how the arrow keys pass over a pop-up without opening it.
    CloseLevelsAfter(tracking, levelIndex + 1);
  }
}

// A user's choice of an item: a pop-up opens, a command ends the menu, a disabled item does nothing.
void ChooseItem(Tracking& tracking, size_t levelIndex, int itemIndex) {
  std::vector<Item> items = ItemsOf(tracking.levels[levelIndex].menu);
  if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= items.size()) return;
  const Item& item = items[static_cast<size_t>(itemIndex)];
  if ((item.flags & MF_SEPARATOR) || !IsEnabled(item)) return;
  if (item.flags & MF_POPUP) {
    SetHot(tracking, levelIndex, itemIndex, true);
    // Opening can fail or be called off by the owner, so the new level must exist before its first
    // item is made hot.
    if (tracking.levels.size() > levelIndex + 1) SetHot(tracking, levelIndex + 1, 0, false);
    return;
  }
  tracking.chosen = true;
  tracking.command = item.id;
  // Only records the choice; the windows are closed by Track when its loop sees done.
  tracking.done = true;
}

// A command id from the scripted answers: chosen when the menu holds it enabled.
void ChooseById(Tracking& tracking, UINT id) {
  HMENU owner = nullptr;
  size_t index = 0;
  Item item;
  bool found = false;
  {
    // The item is copied under the lock, so the checks and trace output below run without it.
    std::lock_guard<std::mutex> lock(TableMutex());
    if (LocateLocked(tracking.root, id, MF_BYCOMMAND, owner, index)) {
      item = FindMenuLocked(owner)->items[index];
      // LocateLocked can also match a pop-up by its handle, and a pop-up is not a command that
      // could be chosen.
      found = !(item.flags & (MF_POPUP | MF_SEPARATOR));
    }
  }
  if (!found) {
    AfxTrace("pop-up menu: scripted command %u is not in the menu; nothing chosen\n", id);
  } else if (!IsEnabled(item)) {
    AfxTrace("pop-up menu: scripted command %u is disabled; nothing chosen\n", id);
  } else {
    tracking.chosen = true;
    tracking.command = id;
  }
  // Set in each of the cases, so a scripted answer that does not fit ends the menu instead of
  // leaving the loop waiting.
  tracking.done = true;
}

// Returns -1 for a point on the border or outside the rows. The border is subtracted because the
// stored rectangles start inside it.
int ItemAt(const Level& level, POINT screen) {
  POINT client = screen;
  ScreenToClient(level.window, &client);
  client.x -= kBorder;
  client.y -= kBorder;
  for (size_t i = 0; i < level.rects.size(); ++i) {
    if (PtInRect(&level.rects[i], client)) return static_cast<int>(i);
  }
  return -1;
}

// The deepest open level whose window holds the point, or -1.
int LevelAt(const Tracking& tracking, POINT screen) {
  // Goes from the deepest level back, because a sub-menu can overlap its parent and lies on top of
  // it.
  for (int i = static_cast<int>(tracking.levels.size()) - 1; i >= 0; --i) {
    RECT rect{};
    GetWindowRect(tracking.levels[static_cast<size_t>(i)].window, &rect);
    if (PtInRect(&rect, screen)) return i;
  }
  return -1;
}

// The first level holds the mouse capture, so a message's window says little about where the mouse
// is. The point is turned into screen coordinates and the level and item are found from that.
void MouseMessage(Tracking& tracking, const MSG& msg) {
  POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  // Non-client messages already carry screen coordinates; converting them again would shift the
  // point.
  bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
  if (!nonClient) ClientToScreen(msg.hwnd, &screen);
  int levelIndex = LevelAt(tracking, screen);
  int item = levelIndex >= 0 ? ItemAt(tracking.levels[static_cast<size_t>(levelIndex)], screen) : -1;
  UINT message = msg.message;
  // The non-client messages run in the same order as the client ones, so a fixed shift maps them:
  // WM_NCLBUTTONDOWN, 0x00A1, becomes 0x0201, which is WM_LBUTTONDOWN.
  if (nonClient) message = message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  bool rightCounts = (tracking.flags & TPM_RIGHTBUTTON) != 0;
  switch (message) {
    case WM_MOUSEMOVE:
      if (levelIndex >= 0 && item >= 0) {
        // Until the mouse has moved over an item or pressed inside a level, a button release is
        // ignored. Otherwise the release of the click that opened the menu could choose whatever
        // lies beneath it.
        tracking.mouseEngaged = true;
        SetHot(tracking, static_cast<size_t>(levelIndex), item, true);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      if (levelIndex < 0) {
        tracking.done = true;  // a press outside every level closes the menu
        break;
      }
      tracking.mouseEngaged = true;
      if (item >= 0) SetHot(tracking, static_cast<size_t>(levelIndex), item, true);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // Releasing the right button chooses only when the menu was opened with TPM_RIGHTBUTTON.
      if (message == WM_RBUTTONUP && !rightCounts) break;
      if (levelIndex >= 0 && item >= 0 && tracking.mouseEngaged) ChooseItem(tracking, static_cast<size_t>(levelIndex), item);
      break;
    default: break;
  }
}

// Steps round the list past separators. Disabled items can be reached, and ChooseItem refuses them
// later. An empty list gives -1, and one of separators alone gives back the starting index.
int NextSelectable(const std::vector<Item>& items, int from, int step) {
  int count = static_cast<int>(items.size());
  if (count == 0) return -1;
  int at = from;
  for (int tries = 0; tries < count; ++tries) {
    // Adding count before the second remainder keeps the result from being negative. With four
    // items, going up from 0 gives -1, then 3; going down from -1 gives 0; going up from 4 gives
    // 3.
    at = ((at + step) % count + count) % count;
    if (!(items[static_cast<size_t>(at)].flags & MF_SEPARATOR)) return at;
  }
  return from;
}

void KeyMessage(Tracking& tracking, const MSG& msg) {
  if (tracking.levels.empty()) return;
  // Keys act on the deepest open level, wherever the mouse is.
  size_t deepest = tracking.levels.size() - 1;
  Level& level = tracking.levels[deepest];
  std::vector<Item> items = ItemsOf(level.menu);
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    switch (msg.wParam) {
      case VK_UP:
      case VK_DOWN:
        // With nothing hot, Down takes the first item and Up the last.
        SetHot(tracking, deepest,
               NextSelectable(items,
                              level.hot >= 0 ? level.hot : (msg.wParam == VK_DOWN ? -1 : static_cast<int>(items.size())),
                              msg.wParam == VK_UP ? -1 : 1),
               false);
        break;
      case VK_RIGHT:
        // Right opens a hot pop-up. On any other item of a menu opened from the bar, it ends the
        // tracking and leaves the direction in barStep for the caller of Track.
        if (level.hot >= 0 && (items[static_cast<size_t>(level.hot)].flags & MF_POPUP)) {
          ChooseItem(tracking, deepest, level.hot);
        } else if (tracking.fromBar) {
          tracking.barStep = 1;
          tracking.done = true;
        }
        break;
      case VK_LEFT:
        if (deepest > 0) {
          // Keeps as many levels as the deepest index, which closes just that one: with three
          // levels open, deepest is 2 and two remain.
          CloseLevelsAfter(tracking, deepest);
        } else if (tracking.fromBar) {
          tracking.barStep = -1;
          tracking.done = true;
        }
        break;
      case VK_RETURN:
        if (level.hot >= 0) ChooseItem(tracking, deepest, level.hot);
        break;
      case VK_ESCAPE:
        // Escape goes back one level at a time and ends the menu only from the root.
        if (deepest > 0) {
          CloseLevelsAfter(tracking, deepest);
        } else {
          tracking.done = true;
        }
        break;
      case VK_MENU:
      case VK_F10:
        tracking.done = true;
        break;
      default: break;
    }
    return;
  }
  if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    // Put in upper case like the result of MnemonicOf, so the comparison ignores case. The cast to
    // unsigned char matters, because toupper is undefined for negative values.
    char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(msg.wParam)));
    for (size_t i = 0; i < items.size(); ++i) {
      if (MnemonicOf(items[i].text) == wanted && !(items[i].flags & MF_SEPARATOR)) {
        // The first item with the letter is acted on at once, so a later item with the same
        // mnemonic cannot be reached this way.
        ChooseItem(tracking, deepest, static_cast<int>(i));
        return;
      }
    }
  }
}

bool IsMouse(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

bool IsKey(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// The arrow that says a sub-menu opens here.
void DrawSubMenuArrow(HDC dc, const RECT& rect, COLORREF ink) {
  int cx = rect.right - 10;
  int cy = (rect.top + rect.bottom) / 2;
  // Draws a solid triangle pointing right, column by column: 7 pixels high at k = 0, then 5, 3 and
  // 1.
  for (int k = 0; k < 4; ++k) {
    for (int j = -(3 - k); j <= 3 - k; ++j) SetPixelV(dc, cx + k, cy + j, ink);
  }
}

void PaintLevel(HWND window) {
  Level* level = LevelOf(window);
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint run even when the window has no level, because otherwise its area
  // stays invalid and WM_PAINT keeps coming back.
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  RECT edge = client;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  if (level == nullptr || t_tracking == nullptr) {
    EndPaint(window, &paint);
    return;
  }
  Tracking& tracking = *t_tracking;
  std::vector<Item> items = ItemsOf(level->menu);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  // The menu may have changed since Layout, so the loop stops at the shorter list; items added
  // meanwhile have no rectangle and are not drawn.
  for (size_t i = 0; i < items.size() && i < level->rects.size(); ++i) {
    const Item& item = items[i];
    RECT rect = level->rects[i];
    OffsetRect(&rect, kBorder, kBorder);
    bool hot = static_cast<int>(i) == level->hot;
    if ((item.flags & MF_SEPARATOR) && !(item.flags & MF_OWNERDRAW)) {
      RECT line{rect.left + 1, (rect.top + rect.bottom) / 2 - 1, rect.right - 1, (rect.top + rect.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    if (item.flags & MF_OWNERDRAW) {
      UINT state = 0;
      if (hot) state |= ODS_SELECTED;
      if (item.flags & MF_GRAYED) state |= ODS_GRAYED;
      if (item.flags & MF_DISABLED) state |= ODS_DISABLED;
      if (item.flags & MF_CHECKED) state |= ODS_CHECKED;
      // For a menu, the window field carries the menu handle, as Windows does it. The rectangle
      // already includes the border.
      DRAWITEMSTRUCT draw{ODT_MENU, 0, item.id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(level->menu), dc, rect,
                          item.data};
      SendMessage(tracking.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
      // The owner draws the item; the sub-menu arrow is still the menu's.
      if (item.flags & MF_POPUP) DrawSubMenuArrow(dc, rect, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      continue;
    }
    bool enabled = IsEnabled(item);
    if (hot) FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    // A disabled item stays in the gray text colour even when it is hot.
    COLORREF ink = !enabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetTextColor(dc, ink);
    std::string caption;
    std::string shortcut;
    SplitCaption(item.text, caption, shortcut);
    // Caption and shortcut share this rectangle, one at the left and one at the right. The 16
    // pixels added in Layout keep the widest pair from touching.
    RECT textRect{rect.left + kCheckColumn, rect.top, rect.right - kArrowColumn, rect.bottom};
    DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!shortcut.empty()) {
      DrawText(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &textRect,
               DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    HBITMAP mark = (item.flags & MF_CHECKED) ? item.checkedMark : item.uncheckedMark;
    int markTop = (rect.top + rect.bottom - 13) / 2;
    if (mark != nullptr) {
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, mark);
      BITMAP info{};
      GetObject(mark, sizeof info, &info);
      BitBlt(dc, rect.left + 3, (rect.top + rect.bottom - info.bmHeight) / 2, info.bmWidth, info.bmHeight, memory, 0, 0,
             SRCCOPY);
      // The bitmap is taken out of the memory DC before the DC is deleted. It is not deleted
      // itself, since it belongs to whoever set it on the item.
      SelectObject(memory, old);
      DeleteDC(memory);
    } else if (item.flags & MF_CHECKED) {
      // A tick, or a dot for a radio item.
      if (item.radio) {
        HBRUSH dot = CreateSolidBrush(ink);
        HGDIOBJ oldBrush = SelectObject(dc, dot);
        // Without a pen the dot is the filled shape alone, with no outline.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, rect.left + 7, markTop + 4, rect.left + 13, markTop + 10);
        SelectObject(dc, oldPen);
        // The brush must be out of the DC before it is deleted below.
        SelectObject(dc, oldBrush);
        DeleteObject(dot);
      } else {
        for (int k = 0; k < 7; ++k) {
          // The tick goes down for three columns and then up for four: dy runs 0, 1, 2, 1, 0, -1,
          // -2, and each column is 3 pixels thick.
          int dy = k < 3 ? k : 4 - k;
          for (int t = 0; t < 3; ++t) SetPixelV(dc, rect.left + 5 + k, markTop + 5 + dy + t, ink);
        }
      }
    }
    if (item.flags & MF_POPUP) DrawSubMenuArrow(dc, rect, ink);
  }
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintLevel(window);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased already, because PaintLevel fills the whole client area
      // and erasing first would flicker.
      return 1;
    case WM_MOUSEACTIVATE:
      // Keeps a click in the menu from activating it and taking the focus from the owner.
      return MA_NOACTIVATE;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void RegisterMenuClass() {
  // The static's initialiser runs once for the process, so later calls from Track cost nothing and
  // do not register the class twice.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    // CS_DBLCLKS makes a quick second press arrive as a double-click message, which MouseMessage
    // treats like a press.
    windowClass.style = CS_SAVEBITS | CS_DBLCLKS;
    windowClass.lpfnWndProc = MenuWindowProc;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kMenuClass;
    return RegisterClass(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

// Created on first use and shared by layout and painting from then on, so callers must not delete
// it.
HFONT MenuFont() {
  static HFONT font = [] {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirect(&metrics.lfMenuFont);
  }();
  return font;
}

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the whole text
// is the caption and the shortcut is empty.
void SplitCaption(const std::string& text, std::string& caption, std::string& shortcut) {
  size_t tab = text.find('\t');
  caption = text.substr(0, tab);
  shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Returns the upper-case character after the first single '&', or 0 if there is none. In "A &&
// B&x" the doubled '&' is a literal one and is skipped, so the answer is 'X'. A '&' at the very
// end marks nothing.
char MnemonicOf(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    // Steps by whole GBK characters, so the bytes of a double-byte character are not examined one
    // by one.
    size_t length = gbk::CharLength(text.data() + at, text.size() - at);
    if (length == 1 && text[at] == '&' && at + 1 < text.size()) {
      if (text[at + 1] == '&') {
        at += 2;
        continue;
      }
      return static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
    }
    at += length;
  }
  return 0;
}

HMENU TrackedMenu() { return t_tracking != nullptr ? t_tracking->root : nullptr; }

// Returns whether a command was chosen; the command and barStep are left in tracking. With barItem
// the menu drops below that rectangle and y is not used.
bool Track(Tracking& tracking, int x, int y, const RECT* barItem) {
  RegisterMenuClass();
  Tracking* outer = t_tracking;
  t_tracking = &tracking;
  if (!(tracking.flags & TPM_NONOTIFY)) SendMessage(tracking.owner, WM_ENTERMENULOOP, TRUE, 0);
  UINT flags = tracking.flags;
  int top = y;
  if (barItem != nullptr) {
    flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL;
    top = barItem->bottom;
  }
  // If the first level does not open, the loop is skipped, but the clean-up and the closing
  // messages to the owner below still run.
  if (OpenLevel(tracking, tracking.root, 0, x, top, flags, nullptr)) {
    HWND first = tracking.levels[0].window;
    // The capture brings mouse messages here even from outside the menu, which is how a press
    // elsewhere can close it.
    SetCapture(first);
    // A menu opened from the bar starts with its first item that is not a separator highlighted;
    // starting from -1 makes index 0 the first one tried.
    if (barItem != nullptr) SetHot(tracking, 0, NextSelectable(ItemsOf(tracking.root), -1, 1), false);
    // The application's idle does not run while the menu is open, and the windows beneath keep drawing.
    compat::TempGdiObjectsScope temps;
    while (!tracking.done) {
      MSG msg{};
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop still sees it
          tracking.done = true;
        } else if (IsMouse(msg.message)) {
          MouseMessage(tracking, msg);
        } else if (IsKey(msg.message)) {
          // TranslateMessage posts the character message for this key; it comes back through this
          // loop, where KeyMessage compares it with the mnemonics.
          if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) TranslateMessage(&msg);
          KeyMessage(tracking, msg);
        } else {
          TranslateMessage(&msg);
          DispatchMessage(&msg);
        }
        continue;
      }
      // PeekMessage also delivers messages sent from other threads, and their handlers may have
      // ended the menu although it returned nothing.
      if (tracking.done) break;
      if (tracking.levels.empty() || GetCapture() != tracking.levels[0].window) {
        tracking.done = true;  // somebody took the mouse: the menu gives way
        break;
      }
      temps.DeleteOwn();
      // Idle: the user's next step comes from the scripted answers.
      compat::modal::Answer answer;
      if (!compat::modal::TakeAnswer(answer)) {
        if (compat::modal::IsInteractive()) {
          WaitMessage();  // a person at the screen chooses
          continue;
        }
        // No scripted answer and nobody at the screen: the menu closes with nothing chosen, since
        // waiting would never end.
        compat::modal::LogDefaultAnswer("pop-up menu", 0);
        tracking.done = true;
      } else if (answer.action) {
        // An action does not end the menu by itself; the loop goes on with whatever it caused
        // until something sets done.
        answer.action(tracking.levels[0].window);
      } else {
        ChooseById(tracking, static_cast<UINT>(answer.result));
      }
    }
  }
  HWND captured = tracking.levels.empty() ? nullptr : tracking.levels[0].window;
  // Released only while it is still ours, so a capture taken by another window is left alone. This
  // comes before the levels are closed, as the window is read from the first one.
  if (captured != nullptr && GetCapture() == captured) ReleaseCapture();
  CloseLevelsAfter(tracking, 0);
  // Restored before the closing messages, so an owner that asks about the tracked menu from them
  // no longer sees this one.
  t_tracking = outer;
  if (!(tracking.flags & TPM_NONOTIFY)) {
    // Flags of 0xFFFF with a null menu are how Windows tells the owner that the menu has closed.
    SendMessage(tracking.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(tracking.owner, WM_EXITMENULOOP, TRUE, 0);
  }
  return tracking.chosen;
}

void CloseTrackedMenu() {
  if (t_tracking == nullptr) return;
  t_tracking->done = true;
  // Wakes the loop if it is sitting in WaitMessage, so that it notices done. A null window posts
  // to the calling thread, which is the tracking one because t_tracking is thread-local.
  PostMessage(nullptr, WM_NULL, 0, 0);
}

// The level menus and the root, for finding the menu of an owner-drawn item being measured.
HMENU MeasuringMenu() { return t_measuring; }

// The root is listed even before its level opens, so an owner-drawn lookup during that time can
// find it; once open, it appears again as the first level.
std::vector<HMENU> TrackedMenus() {
  std::vector<HMENU> menus;
  if (t_tracking == nullptr) return menus;
  menus.push_back(t_tracking->root);
  for (const Level& level : t_tracking->levels) menus.push_back(level.menu);
  return menus;
}

}  // namespace compat::menu

using namespace compat::menu;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner, LPCRECT /*excluded*/) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  Tracking tracking;
  tracking.root = menu;
  tracking.owner = owner;
  tracking.flags = flags;
  bool chosen = Track(tracking, x, y, nullptr);
  // With TPM_RETURNCMD the command is the return value and no WM_COMMAND is posted. 0 stands for
  // nothing chosen, so an item with id 0 cannot be told from a cancelled menu.
  if (flags & TPM_RETURNCMD) return chosen ? static_cast<BOOL>(tracking.command) : 0;
  // The command arrives once the menu has gone, as a menu item's WM_COMMAND.
  if (chosen && IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(tracking.command, 0), 0);
  // TRUE means that the menu was tracked, even if the user chose nothing.
  return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, params ? &params->rcExclude : nullptr);
}

// Only asks the innermost menu on this thread to end; its windows go when control is back in the
// loop of Track. FALSE means no menu was being tracked.
BOOL EndMenu() {
  bool tracking = TrackedMenu() != nullptr;
  CloseTrackedMenu();
  return tracking ? TRUE : FALSE;
}

namespace {
// Programs look the call up by name, as newer systems' libraries hold it.
[[maybe_unused]] const bool g_endMenuRegistered =
    (compat::RegisterBuiltInProc("User32.dll", "EndMenu", reinterpret_cast<FARPROC>(&EndMenu)), true);
}  // namespace
