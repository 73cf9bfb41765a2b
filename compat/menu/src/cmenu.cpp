// CMenu over the menu functions, CWnd's menu members, and the command-update walk over a pop-up.
#include "compat/menu/cmenu.h"

#include "afxwin.h"
#include "menu_table.h"
#include "menu_tracking.h"

// Wraps menu handles in CMenu objects and keeps command items in step with their handlers. Most
// members pass m_hMenu to the global function of the same name; what is added here is the link
// between handle and object. Attach and Detach record that link in the shared menu table under its
// mutex, and FromHandle reads it back, making a wrapper when no object is attached.
// UpdateMenuCommands walks a pop-up with one CMenuItemCmdUI, whose overrides write each handler's
// answer to the item at the current position.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// GetSafeHmenu passes its own this pointer here, so the null test is made on an ordinary argument.
HMENU SafeMenu(const CMenu* menu) { return menu != nullptr ? menu->m_hMenu : nullptr; }

// A null bitmap gives a null handle. The cast takes the CBitmap's address to be that of its
// CGdiObject part.
HBITMAP BitmapOf(const CBitmap* bitmap) {
  return bitmap != nullptr ? static_cast<HBITMAP>(reinterpret_cast<const CGdiObject*>(bitmap)->m_hObject) : nullptr;
}

}  // namespace

// The menu dies with its object. Call Detach first when the handle must outlive it, for example
// after the menu has been made a pop-up of another.
CMenu::~CMenu() { DestroyMenu(); }

HMENU CMenu::GetSafeHmenu() const { return SafeMenu(this); }

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
  std::lock_guard<std::mutex> lock(compat::menu::TableMutex());
  compat::menu::Menu* data = compat::menu::FindMenuLocked(hMenu);
  return data ? data->object : nullptr;
}

// An attached object wins over a wrapper. The wrapper is stored in the menu's table entry, so
// repeated calls return the same pointer, and the caller does not own it.
CMenu* CMenu::FromHandle(HMENU hMenu) {
  std::lock_guard<std::mutex> lock(compat::menu::TableMutex());
  compat::menu::Menu* data = compat::menu::FindMenuLocked(hMenu);
  if (data == nullptr) return nullptr;
  if (data->object) return data->object;
  if (data->temporary == nullptr) {
    data->temporary = new CMenu;
    // The handle is set directly. Attach would lock the table mutex a second time on this thread,
    // and would also register the wrapper as the permanent object.
    data->temporary->m_hMenu = hMenu;
  }
  return data->temporary;
}

void CMenu::DeleteTempMap() {}

// Fails when this object already holds a menu, or when the handle is null or not in the table; in
// those cases nothing is changed.
BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == nullptr || m_hMenu != nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(compat::menu::TableMutex());
  compat::menu::Menu* data = compat::menu::FindMenuLocked(hMenu);
  if (data == nullptr) return FALSE;
  data->object = this;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU handle = m_hMenu;
  if (handle == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(compat::menu::TableMutex());
  if (compat::menu::Menu* data = compat::menu::FindMenuLocked(handle)) {
    // The table entry is cleared only if it names this object. A temporary wrapper that is
    // detached therefore leaves the permanent object's link alone.
    if (data->object == this) data->object = nullptr;
  }
  // The handle is forgotten even when the table no longer knows the menu. The caller now has to
  // destroy what is returned.
  m_hMenu = nullptr;
  return handle;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) { return Attach(::LoadMenu(AfxGetResourceHandle(), lpszResourceName)); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Detaching first clears both the table link and m_hMenu, so nothing points from a dead menu to
  // this object and a second call just returns FALSE.
  HMENU handle = Detach();
  return ::DestroyMenu(handle);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  // MF_BITMAP makes the function read the last argument as a bitmap handle instead of text, which
  // is why the handle can travel as an LPCSTR. The bitmap forms of InsertMenu and ModifyMenu do
  // the same.
  return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, reinterpret_cast<LPCSTR>(BitmapOf(pBmp)));
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  return ::InsertMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, reinterpret_cast<LPCSTR>(BitmapOf(pBmp)));
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  return ::ModifyMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, reinterpret_cast<LPCSTR>(BitmapOf(pBmp)));
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked) {
  return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, BitmapOf(pBmpUnchecked), BitmapOf(pBmpChecked));
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
// The global function takes the by-position flag before the GMDI flags, the reverse of this
// method. Both are integers, so a swapped pair would still compile.
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The first call has no buffer and only asks for the length. A text of 4 bytes then gets a
  // buffer of 5, with room for the terminator.
  int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
  char* buffer = rString.GetBuffer(length + 1);
  // If the second call writes nothing, ReleaseBuffer still finds a terminator and the string comes
  // out empty.
  buffer[0] = '\0';
  ::GetMenuString(m_hMenu, nIDItem, buffer, length + 1, nFlags);
  rString.ReleaseBuffer();
  return rString.GetLength();
}
// The result comes from FromHandle, so it may be a shared wrapper; callers must not delete it.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}
BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
  return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd ? pWnd->GetSafeHwnd() : nullptr, lptpm);
}

// An owner-drawn menu overrides this and MeasureItem. The base versions leave the item undrawn and
// its size as it was passed in.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

// ---- CWnd's menu members ----
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
// With bRevert TRUE the global function drops the window's menu and returns null; the next call
// with FALSE builds a new one.
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

// ---- The menu item's CCmdUI ----
void CMenuItemCmdUI::Enable(BOOL bOn) {
  CCmdUI::Enable(bOn);
  if (m_pMenu == nullptr) return;
  if (m_pSubMenu != nullptr) return;  // a sub-menu's own item stays as it is
  // The item is addressed by position, so another item with the same command id is not touched.
  m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

void CMenuItemCmdUI::SetCheck(int nCheck) {
  CCmdUI::SetCheck(nCheck);
  if (m_pMenu == nullptr || m_pSubMenu != nullptr) return;
  // Any nonzero nCheck sets the mark, so 2 shows the same as 1.
  m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuItemCmdUI::SetRadio(BOOL bOn) {
  CCmdUI::SetRadio(bOn);
  if (m_pMenu == nullptr || m_pSubMenu != nullptr) return;
  // Only this item changes. The other items of a radio group lose their mark when their own
  // handlers call SetRadio with FALSE.
  m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuItemCmdUI::SetText(LPCSTR lpszText) {
  CCmdUI::SetText(lpszText);
  if (m_pMenu == nullptr || m_pSubMenu != nullptr || lpszText == nullptr) return;
  // ModifyMenu replaces the item's flags along with its text, so the grayed, disabled and checked
  // bits are read first and passed back. Without this, a new text would enable and uncheck the
  // item.
  UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
}

namespace compat {

void UpdateMenuCommands(CCmdTarget* target, CMenu* popup, BOOL disableIfNoHandler) {
  if (target == nullptr || popup == nullptr || popup->m_hMenu == nullptr) return;
  CMenuItemCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = popup->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // a separator
    state.m_pSubMenu = nullptr;
    if (state.m_nID == 0xFFFFFFFFu) {
      // A sub-menu: its item is enabled or not as the sub-menu's first command is.
      CMenu* sub = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (sub == nullptr) continue;
      UINT first = sub->GetMenuItemID(0);
      // An empty sub-menu, or one starting with a separator or another sub-menu, has no first
      // command to ask, so its item keeps its state.
      if (first == 0 || first == 0xFFFFFFFFu) continue;
      state.m_nID = first;
      state.m_pSubMenu = sub;
      // The first command's handler runs against a separate CCmdUI, and only its enabled answer is
      // copied to the parent item. A check or text set by that handler does not reach the
      // sub-menu's entry.
      CCmdUI probe;
      probe.m_nID = first;
      probe.DoUpdate(target, FALSE);
      popup->EnableMenuItem(state.m_nIndex, MF_BYPOSITION | (probe.m_bEnabled ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
      continue;
    }
    // The same state object serves the whole walk, so the flag is set again before each command.
    state.m_bEnabled = TRUE;
    // Commands from 0xF000 up, where the SC_ system commands begin, are not disabled for lack of a
    // handler.
    state.DoUpdate(target, disableIfNoHandler && state.m_nID < 0xF000);
    // Handlers may add or take away items: keep the walk on the item after the one just updated.
    UINT count = popup->GetMenuItemCount();
    if (count < state.m_nIndexMax) {
      // With ids 10, 11, 12 and the handler of 11 deleting its own item, the count falls from 3 to
      // 2 and the index from 1 to 0; the loop's increment then lands on 12 at position 1. At index
      // 0 the unsigned value wraps round, and the increment brings it back to 0.
      state.m_nIndex -= (state.m_nIndexMax - count);
      while (state.m_nIndex < count && popup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID) ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}

}  // namespace compat
