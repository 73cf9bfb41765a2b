// The owner-drawn icon menu.
#include "Drafton/IconMenu.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "compat/gdi/mapped_bitmap.h"
#include "compat/res/resources.h"
#include "compat/sys/system_info.h"
#include "compat/wnd/screen.h"

#ifndef MAKELRESULT
// The reply to WM_MENUCHAR packs an item position into the low word and the action into the high
// word.
#define MAKELRESULT(low, high) static_cast<LRESULT>(MAKELONG(low, high))
#endif
#ifndef MNC_EXECUTE
// As the high word of a WM_MENUCHAR reply, it makes the system choose the item at the given
// position and carry it out.
#define MNC_EXECUTE 2
#endif

// Gives 0 or 1 when the high bit of GetVersion is set, for a major version below 4 or from 4 on,
// and 2 or 3 in the same way when it is clear (the NT family).
int ZqMenu::ProbeShellKind() {
  const DWORD version = ::GetVersion();
  if (version < 0x80000000u) {
    OSVERSIONINFO info{};
    // GetVersionEx fails unless the size is set beforehand; a failure is answered with 2.
    info.dwOSVersionInfoSize = sizeof info;
    if (::GetVersionEx(&info) && info.dwMajorVersion >= 4) return 3;
    return 2;
  }
  // The low byte of GetVersion holds the major version.
  return (version & 0xFF) < 4 ? 0 : 1;
}

// Found once during static initialization, so code running earlier in another file's initializers
// would still read 0.
int g_nShellKind = ZqMenu::ProbeShellKind();

// Records ------------------------------------------------------------------------------------------

void MenuItemRecord::SetText(LPCSTR text) {
  // Cleared first, so null text or a failed conversion leaves an empty caption and not the former
  // one.
  m_strText.clear();
  if (text == nullptr) return;
  // With a length of -1 the count includes the terminator: "abc" gives 4.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return;
  m_strText.resize(static_cast<size_t>(length));
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, &m_strText[0], length);
  // Drops the terminator the conversion wrote, so 4 becomes 3 and the string's size is its real
  // length.
  m_strText.resize(static_cast<size_t>(length - 1));
}

// Converts back to the ANSI code page on each call; a character that page lacks comes out as its
// substitute. Empty text returns early.
CString MenuItemRecord::GetText() const {
  if (m_strText.empty()) return CString();
  const int length = ::WideCharToMultiByte(CP_ACP, 0, m_strText.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return CString();
  std::string narrow(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, m_strText.c_str(), -1, &narrow[0], length, nullptr, nullptr);
  return CString(narrow.c_str());
}

namespace {

// A toolbar bitmap with its standard greys mapped onto the current button colours.
BOOL LoadButtonBitmap(CBitmap& bitmap, int resourceId) {
  // Attach makes the CBitmap the owner of the new handle, so it is deleted with the object. A
  // failed load gives FALSE.
  return bitmap.Attach(::CreateMappedBitmap(nullptr, resourceId, 0, nullptr, 0));
}

// The system's menu font on a DC of the main window (the screen without one).
class MenuDc {
 public:
  // Members are initialized in the order they are declared, so window_ must stay before dc_, whose
  // GetDC uses it.
  MenuDc() : window_(AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->m_hWnd : nullptr), dc_(::GetDC(window_)) {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The font belongs to this object and stays selected until the destructor.
    font_ = ::CreateFontIndirect(&metrics.lfMenuFont);
    old_ = ::SelectObject(dc_, font_);
  }
  // The old font goes back first, because a font still selected into a DC can't be deleted; the DC
  // is released last, to the window it came from.
  ~MenuDc() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(font_);
    ::ReleaseDC(window_, dc_);
  }
  // A copy would release the same DC and delete the same font a second time.
  MenuDc(const MenuDc&) = delete;
  MenuDc& operator=(const MenuDc&) = delete;
  // Measures the raw string: an "&" or a tab counts as a character here, though DrawText treats
  // "&" as a mark.
  int Width(const CString& text) {
    SIZE size{};
    ::GetTextExtentPoint32(dc_, text, text.GetLength(), &size);
    return size.cx;
  }

 private:
  HWND window_;
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// Goes through a temporary record so that the text gets the same code page conversion as SetText.
std::u16string Widen(LPCSTR text) {
  MenuItemRecord r;
  r.SetText(text);
  return r.m_strText;
}

// An owner-drawn item keeps its caption as its text too: whoever reads the menu (its keys, a
// test, a command's label) finds the caption there, while the record holds the text as drawn,
// its shortcut moved into the column.
void KeepCaption(CMenu& menu, UINT item, BOOL byPosition, const CString& caption) {
  // An empty caption leaves the item's present text alone.
  if (caption.IsEmpty()) return;
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  // Only the string is set, so the owner-draw type and the record pointer in the item data
  // survive.
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<LPSTR>(static_cast<LPCSTR>(caption));
  info.cch = static_cast<UINT>(caption.GetLength());
  ::SetMenuItemInfo(menu.m_hMenu, item, byPosition, &info);
}

}  // namespace

// Building -----------------------------------------------------------------------------------------

ZqMenu::~ZqMenu() { ReleaseItems(); }

// Order matters here. Pop-ups go from the back, so a nested one, added after its parent, is
// deleted before the parent destroys its own menu handle. They also go before the check images
// they may share.
void ZqMenu::ReleaseItems() {
  while (!m_subMenus.empty()) {
    delete m_subMenus.back();
    m_subMenus.pop_back();
  }
  for (MenuItemRecord* record : m_items) delete record;
  m_items.clear();
  // Only the menu that made the list deletes it; a pop-up holding a shared pointer just forgets
  // it.
  if (!m_bSharedCheckImages) delete m_pCheckImages;
  m_pCheckImages = nullptr;
  if (m_hMenu != nullptr) DestroyMenu();
}

BOOL ZqMenu::LoadIconMenu(UINT menuId) { return LoadIconMenu(MAKEINTRESOURCE(menuId)); }

// Looks in the resource module first and then in the program itself; FALSE when neither has the
// menu.
BOOL ZqMenu::LoadIconMenu(LPCSTR menuName) {
  HRSRC found = ::FindResource(AfxGetResourceHandle(), menuName, RT_MENU);
  if (found == nullptr) found = ::FindResource(nullptr, menuName, RT_MENU);
  if (found == nullptr) return FALSE;
  HGLOBAL loaded = ::LoadResource(nullptr, found);
  const auto* bytes = loaded != nullptr ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
  if (bytes == nullptr) return FALSE;
  // The size goes along so that the parser can tell where a cut template ends.
  return BuildFromTemplate(bytes, ::SizeofResource(nullptr, found));
}

// Icons are matched to existing items by command, so the menu must be built first. FALSE from the
// toolbar still leaves a built menu.
BOOL ZqMenu::LoadIconMenu(UINT menuId, UINT toolbarId) {
  return LoadIconMenu(menuId) && AttachToolbarIcons(toolbarId);
}

// Walks a standard menu template: a version word, an offset word, then items of flags, an id
// (pop-ups have none) and a caption ending in zero. A stack follows the nesting. What the menu
// held before is released first, so one object can load again.
BOOL ZqMenu::BuildFromTemplate(const BYTE* bytes, DWORD size) {
  ReleaseItems();
  if (!CreateMenu()) return FALSE;
  // Reads a little-endian word: the bytes 34 12 in hexadecimal give 0x1234. Past the end it gives
  // -1, which no word can equal.
  auto word = [&](DWORD at) -> int { return at + 2 <= size ? bytes[at] | (bytes[at + 1] << 8) : -1; };
  const int offset = word(2);
  if (offset < 0) return FALSE;
  // The offset counts from the end of the four-byte header, so 0 means the items start at byte 4.
  DWORD at = 4 + static_cast<DWORD>(offset);
  struct Level {
    ZqMenu* menu;
    // Set once the level's last entry has been read; the level stays on the stack while that
    // entry's own pop-up is being filled.
    bool ended;
  };
  std::vector<Level> stack{{this, false}};
  while (!stack.empty()) {
    const int rawFlags = word(at);
    if (rawFlags < 0) break;  // a cut template ends what it holds
    at += 2;
    // MF_END only marks the last entry of a level in the template, so it is taken out before the
    // flags reach AppendMenu.
    const UINT flags = static_cast<UINT>(rawFlags) & ~static_cast<UINT>(MF_END);
    const bool last = (rawFlags & MF_END) != 0;
    int id = 0;
    if ((flags & MF_POPUP) == 0) {
      id = word(at);
      if (id < 0) break;
      at += 2;
    }
    std::u16string caption;
    // Stops at the terminating zero or, through -1, at the end of the data; the step after the
    // loop passes over the terminator.
    for (int ch; (ch = word(at)) > 0; at += 2) caption.push_back(static_cast<char16_t>(ch));
    at += 2;
    ZqMenu* top = stack.back().menu;
    if (flags & MF_POPUP) {
      // The level can't be popped yet, because the entries that follow belong to this pop-up; the
      // unwinding below closes it later.
      if (last) stack.back().ended = true;
      auto* sub = new ZqMenu;
      // The handle must exist before the entry is appended, since it serves as the entry's id.
      sub->CreatePopupMenu();
      sub->m_nCheckNormalImage = m_nCheckNormalImage;
      sub->m_nCheckHighlightImage = m_nCheckHighlightImage;
      sub->m_pCheckImages = m_pCheckImages;
      // Marks the list as belonging to the parent, so that the pop-up's ReleaseItems won't delete
      // it.
      sub->m_bSharedCheckImages = TRUE;
      top->AppendIconItem(caption.c_str(), flags, reinterpret_cast<UINT_PTR>(sub->m_hMenu), -1);
      stack.push_back({sub, false});
      // Pop-ups of all depths are kept by the menu being loaded, not by their direct parent, so
      // each has a single owner.
      m_subMenus.push_back(sub);
    } else {
      top->AppendIconItem(caption.c_str(), flags, static_cast<UINT_PTR>(id), -1);
      if (last) stack.back().ended = true;
      // A plain last item closes its level and also each parent that was waiting on it: the last
      // item of the bar's last pop-up closes both. The shortcut column is aligned only here
      // because it needs all captions of the level.
      while (!stack.empty() && stack.back().ended) {
        stack.back().menu->AlignShortcutColumn();
        stack.pop_back();
      }
    }
  }
  // The bar shows text; only its pop-ups draw their own items.
  for (size_t pos = 0; pos < m_items.size(); ++pos) {
    MenuItemRecord* record = m_items[pos];
    // The entries were appended as owner-drawn; here item and record both change to plain flags so
    // that they agree.
    const UINT flags = (record->m_nFlags & MF_POPUP) ? (MF_POPUP | MF_BYPOSITION) : (MF_STRING | MF_BYPOSITION);
    ModifyMenu(static_cast<UINT>(pos), flags, record->m_nCommand, record->GetText());
    record->m_nFlags = flags;
  }
  return TRUE;
}

BOOL ZqMenu::AppendIconItem(LPCSTR text, UINT flags, UINT_PTR id, int toolbarId) {
  const std::u16string wide = Widen(text);
  return AppendIconItem(wide.c_str(), flags, id, toolbarId);
}

// An id of 0 makes a separator whatever flags were passed; other entries gain MF_OWNERDRAW. The
// record's address becomes the item data that MeasureItem and DrawItem cast back, so the record
// must live as long as the entry.
BOOL ZqMenu::AppendIconItem(LPCWSTR text, UINT flags, UINT_PTR id, int toolbarId) {
  if (id == 0) {
    flags = MF_SEPARATOR | MF_OWNERDRAW;
  } else {
    flags |= MF_OWNERDRAW;
  }
  auto* record = new MenuItemRecord;
  if (text != nullptr) record->m_strText = text;
  record->m_nFlags = flags;
  record->m_nCommand = id;
  record->m_nToolbarId = toolbarId;
  // Needs the command and the toolbar id, so both are set before this call.
  LoadToolbarIcon(record);
  // Stored before AppendMenu, so ReleaseItems still frees the record if the append fails.
  m_items.push_back(record);
  if (!CMenu::AppendMenu(flags, id, reinterpret_cast<LPCSTR>(record))) return FALSE;
  // The entry just appended is the last one, hence the count minus one.
  if ((flags & MF_SEPARATOR) == 0) KeepCaption(*this, GetMenuItemCount() - 1, TRUE, record->GetText());
  return TRUE;
}

void ZqMenu::LoadToolbarIcon(MenuItemRecord* record) {
  // Stays at -1 when there is no toolbar, which DrawItem reads as no icon.
  record->m_nImage = -1;
  if (record->m_nToolbarId < 0) return;
  const compat::res::ToolbarTemplate* bar = compat::res::FindToolbar(static_cast<UINT>(record->m_nToolbarId));
  if (bar == nullptr) return;
  // The button's picture is its place among the buttons, separators left out.
  int image = 0;
  int found = 0;
  for (UINT command : bar->buttons) {
    // A separator takes no place in the strip: with buttons 10, 0, 20 the command 20 has picture
    // 1, not 2.
    if (command == 0) continue;
    if (command == record->m_nCommand) {
      found = image;
      break;
    }
    ++image;
  }
  LoadToolbarImages(record, found);
}

// The list receives the whole toolbar strip and m_nImage selects from it. A list already there is
// emptied and refilled, so a record can change toolbars.
void ZqMenu::LoadToolbarImages(MenuItemRecord* record, int image) {
  record->m_nImage = image;
  if (record->m_pImages == nullptr) record->m_pImages = new CImageList;
  record->m_pImages->DeleteImageList();
  record->m_pImages->Create(m_cxImage, m_cyImage, ILC_COLORDDB | ILC_MASK, 1, 1);
  // Toolbar pictures are drawn on the classic grey face; mapped, their face is today's face and
  // the mask colour makes it transparent.
  CBitmap bitmap;
  if (LoadButtonBitmap(bitmap, record->m_nToolbarId)) record->m_pImages->Add(&bitmap, MaskColour());
}

// The default is the face colour that CreateMappedBitmap gives to the standard light grey, so the
// strip's background matches the mask.
COLORREF ZqMenu::MaskColour() const { return m_bUseMaskColour ? m_crMask : ::GetSysColor(COLOR_3DFACE); }

// Finds the widest label with one space added, then pads the labels that have a shortcut up to
// that width. With a width of 50 pixels and spaces of 4, a label of 30 gets five spaces. Running
// it again on padded text would widen the column, which is why RebuildItemRecords first restores
// the captions from the menu.
void ZqMenu::AlignShortcutColumn() {
  MenuDc dc;
  int widest = 0;
  for (MenuItemRecord* record : m_items) {
    CString text = record->GetText();
    const int tab = text.Find('\t');
    // Items without a shortcut count toward the width too, though they aren't padded themselves.
    widest = std::max(widest, dc.Width((tab >= 0 ? text.Left(tab) : text) + " "));
  }
  for (MenuItemRecord* record : m_items) {
    CString text = record->GetText();
    const int tab = text.Find('\t');
    if (tab < 0) continue;
    CString label = text.Left(tab);
    while (dc.Width(label) < widest) label += " ";
    // The rest starts at the tab itself, so DrawItem can still split label and shortcut.
    record->SetText(label + text.Mid(tab));
  }
}

// An image of -1 means the picture is looked up by the command's place on the toolbar.
BOOL ZqMenu::SetItemIcon(LPCSTR text, UINT id, int toolbarId) { return SetItemIconImage(text, id, toolbarId, -1); }

// Works on whichever menu in the tree holds the command, and on this one if none does. A record is
// created when the command has none, so entries made by other means can get an icon. It fails when
// the menu has no such command to modify.
BOOL ZqMenu::SetItemIconImage(LPCSTR text, UINT id, int toolbarId, int image) {
  int position = -1;
  ZqMenu* menu = FindItemByCommand(id, position);
  if (menu == nullptr) {
    menu = this;
  }
  MenuItemRecord* record = nullptr;
  for (MenuItemRecord* r : menu->m_items)
    if (r->m_nCommand == id) record = r;
  if (record == nullptr) {
    record = new MenuItemRecord;
    record->m_nCommand = id;
    menu->m_items.push_back(record);
  }
  if (text != nullptr) record->SetText(text);
  record->m_nToolbarId = toolbarId;
  // An explicit picture is used as given; otherwise the toolbar's button order decides.
  if (image >= 0 && toolbarId >= 0) {
    menu->LoadToolbarImages(record, image);
  } else {
    menu->LoadToolbarIcon(record);
  }
  record->m_nFlags |= MF_OWNERDRAW;
  CString caption;
  // Read before ModifyMenu, which replaces the string with the record pointer; KeepCaption then
  // puts it back. The record's text serves only when the menu had none.
  menu->GetMenuString(id, caption, MF_BYCOMMAND);
  if (!menu->ModifyMenu(id, MF_BYCOMMAND | MF_OWNERDRAW, id, reinterpret_cast<LPCSTR>(record))) return FALSE;
  KeepCaption(*menu, id, FALSE, caption.IsEmpty() ? record->GetText() : caption);
  return TRUE;
}

// Compares with the record's text as drawn, including the padding and the shortcut after the tab.
// Only the record changes; the entry already points to it, so the new text and icon show at the
// next drawing.
BOOL ZqMenu::SetItemIconByText(LPCSTR newText, LPCSTR oldText, int toolbarId) {
  ZqMenu* menu = FindItemByText(oldText);
  if (menu == nullptr) return FALSE;
  for (MenuItemRecord* record : menu->m_items) {
    if (record->GetText() != oldText) continue;
    if (newText != nullptr) record->SetText(newText);
    record->m_nToolbarId = toolbarId;
    menu->LoadToolbarIcon(record);
    return TRUE;
  }
  return FALSE;
}

BOOL ZqMenu::AttachToolbarIcons(UINT toolbarId) {
  const compat::res::ToolbarTemplate* bar = compat::res::FindToolbar(toolbarId);
  if (bar == nullptr) return FALSE;
  for (UINT command : bar->buttons) {
    int position = -1;
    // Commands missing from the menu are passed over, because SetItemIcon would create a record
    // for them.
    if (command != 0 && FindItemByCommand(command, position) != nullptr) SetItemIcon(nullptr, command, static_cast<int>(toolbarId));
  }
  return TRUE;
}

// Takes the picture index from the live button and not from its position, so it follows buttons
// whose pictures were reassigned.
BOOL ZqMenu::AttachToolbarObjectIcons(const CToolBar* toolbar, UINT bitmapId) {
  if (toolbar == nullptr) return FALSE;
  for (int i = 0; i < toolbar->GetCount(); ++i) {
    UINT command = 0, style = 0;
    int image = -1;
    toolbar->GetButtonInfo(i, command, style, image);
    if (command == 0 || (style & TBBS_SEPARATOR) != 0 || image < 0) continue;
    int position = -1;
    if (FindItemByCommand(command, position) != nullptr)
      SetItemIconImage(nullptr, command, static_cast<int>(bitmapId), image);
  }
  return TRUE;
}

// An unknown toolbar is skipped without changing the result. A command found on several toolbars
// ends with the icon of the last.
BOOL ZqMenu::AttachToolbarsIcons(const UINT* ids, int count) {
  for (int i = 0; i < count; ++i) AttachToolbarIcons(ids[i]);
  return TRUE;
}

// A negative id leaves the present images as they are. The normal picture is added first and the
// highlighted one second, which are the indices 0 and 1 that DrawItem uses.
void ZqMenu::SetCheckImages(int normal, int highlight) {
  if (normal < 0 || highlight < 0) return;
  m_nCheckNormalImage = normal;
  m_nCheckHighlightImage = highlight;
  // A shared list still belongs to another menu, so it is only let go; from here on this menu owns
  // its list.
  if (!m_bSharedCheckImages) delete m_pCheckImages;
  m_pCheckImages = new CImageList;
  m_bSharedCheckImages = FALSE;
  m_pCheckImages->Create(m_cxImage, m_cyImage, ILC_COLORDDB | ILC_MASK, 2, 1);
  for (int id : {normal, highlight}) {
    CBitmap bitmap;
    if (bitmap.LoadBitmap(static_cast<UINT>(id))) m_pCheckImages->Add(&bitmap, MaskColour());
  }
}

// Searches depth first, and position refers to the menu returned, not to the one asked. Entries
// that open a pop-up don't match by id, and pop-ups that aren't ZqMenu objects are skipped.
ZqMenu* ZqMenu::FindItemByCommand(UINT id, int& position) {
  const int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    if (CMenu* sub = GetSubMenu(pos)) {
      if (auto* icon = dynamic_cast<ZqMenu*>(CMenu::FromHandlePermanent(sub->m_hMenu))) {
        if (ZqMenu* found = icon->FindItemByCommand(id, position)) return found;
      }
    } else if (GetMenuItemID(pos) == id) {
      position = pos;
      return this;
    }
  }
  position = -1;
  return nullptr;
}

// Returns the menu that holds the text, not its position. A menu's own records are looked at only
// on meeting an entry without a pop-up, so a bar made up of pop-ups alone isn't returned itself.
ZqMenu* ZqMenu::FindItemByText(LPCSTR text) {
  const int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    if (CMenu* sub = GetSubMenu(pos)) {
      if (auto* icon = dynamic_cast<ZqMenu*>(CMenu::FromHandlePermanent(sub->m_hMenu))) {
        if (ZqMenu* found = icon->FindItemByText(text)) return found;
      }
    } else {
      for (MenuItemRecord* record : m_items)
        if (record->GetText() == text) return this;
    }
  }
  return nullptr;
}

// An index out of range gives FALSE and leaves text unchanged.
BOOL ZqMenu::GetItemText(int index, CString& text) const {
  if (index < 0 || index >= RecordCount()) return FALSE;
  text = m_items[static_cast<size_t>(index)]->GetText();
  return TRUE;
}

// Also finds nested pop-ups, since the loading menu lists those of every depth.
BOOL ZqMenu::HasSubMenu(ZqMenu* menu) const {
  return std::find(m_subMenus.begin(), m_subMenus.end(), menu) != m_subMenus.end();
}

// Only the menu entry goes; its record stays until RebuildItemRecords finds it unclaimed and
// deletes it.
BOOL ZqMenu::RemoveCommandEntry(UINT id) { return RemoveMenu(id, MF_BYCOMMAND); }

// Measuring and drawing ----------------------------------------------------------------------------

void ZqMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  auto* record = reinterpret_cast<MenuItemRecord*>(measure->itemData);
  if (record == nullptr) return;
  // Zero width keeps a separator from widening the menu, and half the usual height makes it thin:
  // 20 becomes 10.
  if (record->m_nFlags & MF_SEPARATOR) {
    measure->itemWidth = 0;
    measure->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2);
    return;
  }
  MenuDc dc;
  const int width = dc.Width(record->GetText());
  // Leaves room for the icon on the left and for the margin DrawItem keeps on the right of the
  // shortcut. Text of 80 pixels with 16-pixel icons gives 113.
  measure->itemWidth = static_cast<UINT>(width + 2 * m_cxImage + 1);
  // The 4 extra pixels are the two-pixel border around the picture above and below, as in
  // DrawItem's outer box.
  measure->itemHeight = static_cast<UINT>(std::max(::GetSystemMetrics(SM_CYMENU), m_cyImage + 4));
}

namespace {

void Frame(CDC* dc, const CRect& r, COLORREF colour) { dc->Draw3dRect(&r, colour, colour); }

}  // namespace

// Paints the mark for a checked entry that has no picture: a filled circle for dot, otherwise a
// tick set pixel by pixel.
void ZqMenu::PaintCheckBox(CDC* dc, const CRect& box, bool dot, bool highlighted) {
  const bool newShell = HasNewShell() != FALSE;
  dc->FillSolidRect(&box, ::GetSysColor(!highlighted && newShell ? COLOR_3DLIGHT : COLOR_MENU));
  if (newShell) {
    CRect edge = box;
    dc->DrawEdge(&edge, BDR_SUNKENOUTER, BF_RECT);
  }
  const COLORREF ink = ::GetSysColor(COLOR_MENUTEXT);
  if (dot) {
    CBrush brush(ink);
    CPen pen(PS_SOLID, 1, ink);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Ellipse(box.left + 5, box.top + 4, box.left + 11, box.top + 10);
    // Brush and pen are locals, so both must leave the DC before the return destroys them.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    return;
  }
  static const POINT kTick[21] = {{0, 2}, {0, 3}, {0, 4}, {1, 3}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {2, 6}, {3, 3}, {3, 4},
                                  {3, 5}, {4, 2}, {4, 3}, {4, 4}, {5, 1}, {5, 2}, {5, 3}, {6, 0}, {6, 1}, {6, 2}};
  // The table is relative to a point 4 pixels inside the box, so its entry (0, 2) lands at left +
  // 4, top + 6.
  for (const POINT& p : kTick) dc->SetPixel(box.left + 4 + p.x, box.top + 4 + p.y, ink);
}

// Draws the picture as an embossed shape in a highlight and a shadow colour. It loads the strip
// again, because it needs the plain pixels to build a one-bit mask from.
void ZqMenu::DrawDisabledIcon(CDC* dc, int x, int y, MenuItemRecord* record) {
  CBitmap strip;
  if (!LoadButtonBitmap(strip, record->m_nToolbarId)) return;
  CDC source;
  source.CreateCompatibleDC(dc);
  CBitmap* oldSource = source.SelectObject(&strip);
  // Pictures lie side by side in the strip: picture 3 at a width of 16 starts at 48.
  const int sx = record->m_nImage * m_cxImage;
  const COLORREF face = ::GetSysColor(HasNewShell() ? COLOR_3DFACE : COLOR_MENU);
  CDC mono;
  mono.CreateCompatibleDC(dc);
  CBitmap mask;
  // Copying colour into a one-bit bitmap turns pixels of the source DC's background colour white
  // and all others black.
  mask.CreateBitmap(m_cxImage, m_cyImage, 1, 1, nullptr);
  CBitmap* oldMono = mono.SelectObject(&mask);
  // This raster operation paints the brush where the source is black and keeps the destination
  // where it is white.
  constexpr DWORD kBrushWhereBlack = 0x00B8074A;
  // The reverse test: the brush goes where the source is white. It still follows the mask's black
  // pixels because the scratch DC's colours swap black and white.
  constexpr DWORD kBrushWhereMaskBlack = 0x00E20746;
  if (m_bDither) {
    mono.PatBlt(0, 0, m_cxImage, m_cyImage, WHITENESS);
    mono.BitBlt(0, 0, m_cxImage, m_cyImage, &source, sx, 0, SRCCOPY);
    dc->FillSolidRect(x, y, m_cxImage, m_cyImage, face);
    // These two colours decide how mask bits expand: 1 to white and 0 to black, as the raster
    // operation below expects.
    dc->SetBkColor(RGB(255, 255, 255));
    dc->SetTextColor(RGB(0, 0, 0));
    CBrush light(::GetSysColor(COLOR_3DHILIGHT));
    CBrush* old = dc->SelectObject(&light);
    dc->BitBlt(x + 1, y + 1, m_cxImage, m_cyImage, &mono, 0, 0, kBrushWhereBlack);
    CBrush shadow(::GetSysColor(COLOR_3DSHADOW));
    // The shadow comes after the highlight and one pixel up and left, so the highlight shows only
    // along the lower right edges.
    dc->SelectObject(&shadow);
    dc->BitBlt(x, y, m_cxImage, m_cyImage, &mono, 0, 0, kBrushWhereBlack);
    dc->SelectObject(old);
  } else {
    mono.PatBlt(0, 0, m_cxImage, m_cyImage, WHITENESS);
    source.SetBkColor(::GetSysColor(COLOR_BTNFACE));
    mono.BitBlt(0, 0, m_cxImage, m_cyImage, &source, sx, 0, SRCCOPY);
    source.SetBkColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    // SRCPAINT adds to the first pass, so pixels of the face colour and of the highlight colour
    // are both white, and only the remaining ones stay black and get painted.
    mono.BitBlt(0, 0, m_cxImage, m_cyImage, &source, sx, 0, SRCPAINT);
    CDC scratch;
    scratch.CreateCompatibleDC(dc);
    CBitmap area;
    // One pixel larger each way to hold the highlight shifted by (1, 1).
    area.CreateCompatibleBitmap(dc, m_cxImage + 1, m_cyImage + 1);
    CBitmap* oldArea = scratch.SelectObject(&area);
    scratch.FillSolidRect(0, 0, m_cxImage + 1, m_cyImage + 1, face);
    // Swapped on purpose: black mask pixels arrive as white, which is what kBrushWhereMaskBlack
    // paints.
    scratch.SetBkColor(RGB(0, 0, 0));
    scratch.SetTextColor(RGB(255, 255, 255));
    CBrush light(::GetSysColor(COLOR_BTNHIGHLIGHT));
    CBrush* old = scratch.SelectObject(&light);
    scratch.BitBlt(0, 0, m_cxImage, m_cyImage, &mono, 0, 0, kBrushWhereMaskBlack);
    dc->BitBlt(x + 1, y + 1, m_cxImage, m_cyImage, &scratch, 0, 0, SRCCOPY);
    // The final copy covers most of the highlight already on the DC, so it is drawn again at (1,
    // 1) here. The shadow then covers the first highlight at (0, 0) exactly.
    scratch.BitBlt(1, 1, m_cxImage, m_cyImage, &mono, 0, 0, kBrushWhereMaskBlack);
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    scratch.SelectObject(&shadow);
    scratch.BitBlt(0, 0, m_cxImage, m_cyImage, &mono, 0, 0, kBrushWhereMaskBlack);
    dc->BitBlt(x, y, m_cxImage, m_cyImage, &scratch, 0, 0, SRCCOPY);
    // Brushes and bitmaps are taken out of their DCs before the locals are destroyed.
    scratch.SelectObject(old);
    scratch.SelectObject(oldArea);
  }
  mono.SelectObject(oldMono);
  source.SelectObject(oldSource);
}

// Paints in a fixed order: background, icon column, check mark, text. Each later part relies on
// the fill beneath it.
void ZqMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
  auto* record = reinterpret_cast<MenuItemRecord*>(draw->itemData);
  if (record == nullptr) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  const CRect item(draw->rcItem);
  // Centres the icon box of m_cyImage + 4 in the row: a height of 24 with 16-pixel icons gives 2.
  // A row that is too low gives 0, not a negative shift.
  const int dy = std::max(0, (item.Height() - 4 - m_cyImage) / 2);
  if (record->m_nFlags & MF_SEPARATOR) {
    CRect line(item.left, item.top + item.Height() / 2, item.right, item.bottom);
    dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    return;
  }
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const bool greyed = (draw->itemState & ODS_GRAYED) != 0;
  const bool checked = (draw->itemState & ODS_CHECKED) != 0;
  const bool hasIcon = record->m_nImage >= 0 && record->m_pImages != nullptr;
  // A record's own icon comes before the shared check picture, so this applies only to checked
  // entries without one.
  const bool checkImage = checked && !hasIcon && m_pCheckImages != nullptr &&
                          ((selected && m_nCheckHighlightImage > 0) || m_nCheckNormalImage > 0);
  const bool iconCase = checkImage || hasIcon;
  const bool newShell = HasNewShell() != FALSE;
  COLORREF textColour;
  if (selected) {
    CRect fill = item;
    // The highlight starts right of the icon box, so the picture keeps its menu-coloured
    // background.
    if (iconCase || checked) fill.left += m_cxImage + 5;
    dc->FillSolidRect(&fill, ::GetSysColor(COLOR_HIGHLIGHT));
    textColour = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    dc->FillSolidRect(&item, ::GetSysColor(COLOR_MENU));
    Frame(dc, item, ::GetSysColor(COLOR_MENU));
    textColour = ::GetSysColor(COLOR_MENUTEXT);
  }
  const COLORREF menu = ::GetSysColor(COLOR_MENU);
  // Three nested areas: with 16-pixel icons and left at 0, outer spans 0 to 20, inner 1 to 19, and
  // the picture starts at 2.
  const CRect inner(item.left + 1, item.top + dy + 1, item.left + m_cxImage + 3, item.top + m_cyImage + dy + 3);
  const CRect outer(item.left, item.top + dy, item.left + m_cxImage + 4, item.top + m_cyImage + dy + 4);
  const CPoint origin(item.left + 2, item.top + dy + 2);
  // Draw3dRect takes the top left colour first, so dark before light looks pressed and the swap
  // looks raised.
  auto sunken = [&](bool down) {
    const COLORREF shadow = ::GetSysColor(COLOR_3DSHADOW), light = ::GetSysColor(COLOR_3DHILIGHT);
    dc->Draw3dRect(&outer, down ? shadow : light, down ? light : shadow);
  };
  if (iconCase) {
    Frame(dc, inner, menu);
    if (checkImage) {
      dc->FillSolidRect(&inner, menu);
      Frame(dc, outer, menu);
      m_pCheckImages->Draw(dc, selected && m_nCheckHighlightImage > 0 ? 1 : 0, origin, ILD_TRANSPARENT);
    } else if (greyed) {
      // Tested before selected, so a greyed icon looks the same with or without the highlight.
      Frame(dc, outer, menu);
      DrawDisabledIcon(dc, origin.x, origin.y, record);
    } else if (selected) {
      dc->FillSolidRect(&inner, menu);
      if (newShell) sunken(checked);
      record->m_pImages->Draw(dc, record->m_nImage, origin, ILD_TRANSPARENT);
    } else {
      if (checked) {
        dc->FillSolidRect(&inner, ::GetSysColor(COLOR_3DLIGHT));
        if (newShell) sunken(true);
      } else {
        dc->FillSolidRect(&inner, menu);
        Frame(dc, outer, menu);
      }
      record->m_pImages->Draw(dc, record->m_nImage, origin, ILD_TRANSPARENT);
    }
  }
  if (checked && !hasIcon && !checkImage) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    // An entry that was given its own checked bitmap gets a dot; with the system's default mark
    // the handle is null and a tick is drawn.
    const bool dot = ::GetMenuItemInfo(m_hMenu, draw->itemID, FALSE, &info) && info.hbmpChecked != nullptr;
    PaintCheckBox(dc, CRect(item.left + 1, item.top + dy + 2, item.left + m_cxImage + 1, item.top + m_cyImage + dy + 2), dot,
                  selected);
  }
  CRect textBox(item.left + m_cxImage + 9, item.top - 1, item.right, item.bottom - 1);
  const CString text = record->GetText();
  // The label ends at the first tab and the shortcut starts after the last one; text between two
  // tabs isn't drawn.
  const int firstTab = text.Find('\t');
  const int lastTab = text.ReverseFind('\t');
  dc->SetBkMode(TRANSPARENT);
  auto drawText = [&](const CRect& box) {
    if (lastTab >= 0) {
      CRect right = box;
      right.right -= m_cxImage;
      dc->DrawText(text.Mid(lastTab + 1), &right, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
    CRect left = box;
    dc->DrawText(firstTab >= 0 ? text.Left(firstTab) : text, &left, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  };
  // Greyed text is embossed by a light copy one pixel down and right with the grey on top. On the
  // highlight it is drawn once, in the menu colour.
  if (greyed && !selected) {
    dc->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    drawText(textBox + CPoint(1, 1));
    dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    drawText(textBox);
  } else {
    dc->SetTextColor(greyed ? menu : textColour);
    drawText(textBox);
  }
}

// Keeping records in step --------------------------------------------------------------------------

void ZqMenu::RebuildItemRecords() {
  // Matches the records to what the menu holds now. Claiming keeps a record from serving two
  // entries, which matters for separators, as they all have command 0.
  for (MenuItemRecord* record : m_items) record->m_bClaimed = FALSE;
  std::vector<MenuItemRecord*> claimed;
  const int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    const UINT state = GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION);
    CMenu* sub = GetSubMenu(pos);
    const bool separator = sub == nullptr && (state & MF_SEPARATOR) != 0;
    // A pop-up is known by its menu handle, the same key AppendIconItem stored.
    const UINT_PTR command = sub != nullptr ? reinterpret_cast<UINT_PTR>(sub->m_hMenu) : separator ? 0 : GetMenuItemID(pos);
    MenuItemRecord* record = nullptr;
    for (MenuItemRecord* r : m_items) {
      if (!r->m_bClaimed && r->m_nCommand == command) {
        record = r;
        break;
      }
    }
    CString text;
    GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
    // For a pop-up the high byte of the state is its item count, so only the low byte is kept;
    // MF_POPUP and MF_SEPARATOR are then set from what was found.
    const UINT flags = (state & 0xFF & ~MF_POPUP) | MF_BYPOSITION | MF_OWNERDRAW |
                       (sub != nullptr ? MF_POPUP : separator ? MF_SEPARATOR : 0);
    if (record == nullptr) {
      record = new MenuItemRecord;
      record->m_nCommand = command;
      record->m_nFlags = flags;
      record->SetText(text);
      ModifyMenu(static_cast<UINT>(pos), flags, command, reinterpret_cast<LPCSTR>(record));
      if (!separator) KeepCaption(*this, static_cast<UINT>(pos), TRUE, text);
    } else {
      // An empty string from the menu doesn't wipe the text the record already has.
      if (!separator && !text.IsEmpty()) record->SetText(text);
      // A known pop-up entry isn't modified; it goes on using its present record.
      if (sub == nullptr) {
        if (!separator) record->m_nFlags = flags;
        ModifyMenu(static_cast<UINT>(pos), record->m_nFlags | MF_BYPOSITION | MF_OWNERDRAW, command,
                   reinterpret_cast<LPCSTR>(record));
        if (!separator) KeepCaption(*this, static_cast<UINT>(pos), TRUE, text);
      }
    }
    record->m_bClaimed = TRUE;
    claimed.push_back(record);
  }
  // Runs only after the loop, once each current entry has its claimed record, so what is deleted
  // here has no entry left.
  for (MenuItemRecord* record : m_items)
    if (!record->m_bClaimed) delete record;
  // The new list is in menu order, so a record's index is again its position, which MatchMnemonic
  // relies on.
  m_items = claimed;
  // The captions taken from the menu carry their shortcuts after a tab: back into the column.
  AlignShortcutColumn();
}

// A null menu, or one that isn't a ZqMenu object, is left alone.
void ZqMenu::RebuildIfIconMenu(CMenu* menu) {
  if (menu == nullptr) return;
  if (auto* icon = dynamic_cast<ZqMenu*>(CMenu::FromHandlePermanent(menu->m_hMenu))) icon->RebuildItemRecords();
}

// Answers WM_MENUCHAR for owner-drawn pop-ups, whose access keys the system doesn't match itself.
// A result of 0 leaves the key to the default handling.
LRESULT ZqMenu::MatchMnemonic(UINT ch, UINT flags, CMenu* menu) {
  if (menu == nullptr || (flags & MF_POPUP) == 0) return 0;
  auto* icon = dynamic_cast<ZqMenu*>(CMenu::FromHandlePermanent(menu->m_hMenu));
  if (icon == nullptr) return 0;
  // A different count means entries were added or removed outside the records, so positions can't
  // be trusted until they are rebuilt.
  if (static_cast<int>(icon->GetMenuItemCount()) != icon->RecordCount()) icon->RebuildItemRecords();
  // Key and caption are both lowered, so "O" finds "Open" written as "&Open" by way of "&o".
  const std::string key = std::string("&") + static_cast<char>(std::tolower(static_cast<int>(ch & 0xFF)));
  for (int pos = 0; pos < icon->RecordCount(); ++pos) {
    std::string text = static_cast<LPCSTR>(icon->Record(pos)->GetText());
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first match in menu order wins. Position 3 gives 0x00020003: the action in the high
    // word, the position in the low.
    if (text.find(key) != std::string::npos) return MAKELRESULT(pos, MNC_EXECUTE);
  }
  return 0;
}
