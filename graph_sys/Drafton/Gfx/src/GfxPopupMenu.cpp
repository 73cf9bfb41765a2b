// The owner-drawn popup menu: items keep their text and command in records the menu owns; the
// pictures come from a toolbar resource's bitmap, picture n standing for the n-th button.
#include "Drafton/GfxPopupMenu.h"

#include <algorithm>

#include "afxgdi.h"
#include "compat/res/resources.h"

// Builds a pop-up menu whose items it draws itself, with toolbar pictures beside the commands.
// Each appended item gets a heap record, and its address travels as the menu item's data and comes
// back as itemData when the item is measured and drawn. The menu owns those records until
// DestroyMenu, which also runs on destruction and before a new menu is created. Pictures are
// optional: loading a toolbar only fills the table that ImageOf searches at drawing time.
CGfxPopupMenu::~CGfxPopupMenu() { DestroyMenu(); }

BOOL CGfxPopupMenu::CreatePopupMenu() {
  DestroyMenu();
  return CMenu::CreatePopupMenu();
}

void CGfxPopupMenu::DestroyMenu() {
  // The menu goes before its records because its items still hold their addresses.
  if (m_hMenu != nullptr) CMenu::DestroyMenu();
  for (Item* item : m_items) delete item;
  m_items.clear();
}

BOOL CGfxPopupMenu::LoadToolBarResource(UINT toolbarId) {
  m_toolbarButtons.clear();
  const compat::res::ToolbarTemplate* toolbar = compat::res::FindToolbar(toolbarId);
  if (toolbar == nullptr) return FALSE;
  if (m_images.GetSafeHandle() != nullptr) m_images.DeleteImageList();
  if (!m_images.Create(toolbarId, toolbar->buttonWidth, 1, RGB(192, 192, 192))) return FALSE;
  for (UINT command : toolbar->buttons) {
    // A 0 button is a separator without a picture in the bitmap, so it is skipped to keep
    // positions in step: buttons 100, 0, 200 give command 200 picture 1.
    if (command != 0) m_toolbarButtons.push_back(command);
  }
  return TRUE;
}

int CGfxPopupMenu::ImageOf(UINT command) const {
  if (command == 0 || m_images.GetSafeHandle() == nullptr) return -1;
  auto at = std::find(m_toolbarButtons.begin(), m_toolbarButtons.end(), command);
  if (at == m_toolbarButtons.end()) return -1;
  const int index = static_cast<int>(at - m_toolbarButtons.begin());
  // The bitmap may hold fewer pictures than the toolbar has buttons, so an index past its end
  // counts as no picture.
  return index < m_images.GetImageCount() ? index : -1;
}

BOOL CGfxPopupMenu::AppendMenuItem(UINT flags, UINT id, LPCSTR text) {
  if (m_hMenu == nullptr) return FALSE;
  auto* item = new Item;
  item->text = text != nullptr ? text : "";
  item->command = id;
  flags |= MF_OWNERDRAW;
  if (id == 0) flags |= MF_SEPARATOR;
  // With MF_OWNERDRAW the last argument is not text but the item data. On failure the menu did not
  // take the record, so it is freed here.
  if (!CMenu::AppendMenu(flags, id, reinterpret_cast<LPCSTR>(item))) {
    delete item;
    return FALSE;
  }
  m_items.push_back(item);
  return TRUE;
}

BOOL CGfxPopupMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) {
  if (m_hMenu == nullptr || owner == nullptr) return FALSE;
  compat::UpdateMenuCommands(owner, this, TRUE);
  return CMenu::TrackPopupMenu(flags, x, y, owner);
}

void CGfxPopupMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  const Item* item = reinterpret_cast<const Item*>(measure->itemData);
  if (item == nullptr || item->command == 0) {
    measure->itemWidth = 0;
    measure->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2);
    // A separator is half a menu row high and asks for no width of its own.
    return;
  }
  CWindowDC dc(nullptr);
  // This must be the font DrawItem selects, or the measured width would not fit the drawn text.
  CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  const CSize extent = dc.GetTextExtent(item->text.c_str(), static_cast<int>(item->text.size()));
  dc.SelectObject(old);
  // The text gets 2 * 16 + 12 = 44 extra pixels, so a 50-pixel text asks for 94; DrawItem starts
  // it 25 pixels in.
  measure->itemWidth = static_cast<UINT>(extent.cx + 2 * kImageSize + 12);
  measure->itemHeight = static_cast<UINT>(std::max(::GetSystemMetrics(SM_CYMENU), kImageSize + 4));
}

void CGfxPopupMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
  const Item* item = reinterpret_cast<const Item*>(draw->itemData);
  CDC* dc = CDC::FromHandle(draw->hDC);
  CRect r(draw->rcItem);
  if (item == nullptr || item->command == 0) {
    dc->FillSolidRect(&r, ::GetSysColor(COLOR_MENU));
    CRect line(r.left, r.top + r.Height() / 2, r.right, r.top + r.Height() / 2 + 2);
    dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    return;
  }
  const bool grayed = (draw->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  // A grayed item never shows as selected, even under the cursor.
  const bool selected = (draw->itemState & ODS_SELECTED) != 0 && !grayed;
  const int image = ImageOf(item->command);
  const int textLeft = r.left + kImageSize + 9;
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_MENU));
  if (selected) {
    CRect band = r;
    // With a picture the band starts 21 pixels in, leaving the picture on the menu colour inside
    // its raised box.
    if (image >= 0) band.left = r.left + kImageSize + 5;
    dc->FillSolidRect(&band, ::GetSysColor(COLOR_HIGHLIGHT));
  }
  // Centres the 20-pixel picture box: a 24-pixel row gives dy 2, so the box starts 2 and the
  // picture 4 pixels below the top.
  const int dy = std::max(0, (r.Height() - 4 - kImageSize) / 2);
  if (image >= 0) {
    m_images.Draw(dc, image, CPoint(r.left + 2, r.top + dy + 2), ILD_TRANSPARENT);
    if (selected) {
      CRect box(r.left, r.top + dy, r.left + kImageSize + 4, r.top + dy + kImageSize + 4);
      dc->Draw3dRect(&box, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
    }
  }
  CFont* old = dc->SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  // Without transparent mode the second text pass of a grayed item would paint over its shadow.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CRect text(textLeft, r.top - 1, r.right, r.bottom - 1);
  const UINT format = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
  if (grayed) {
    // Light text one pixel down and right, then gray text over it, gives the embossed look of a
    // disabled item.
    CRect shadow = text;
    shadow.OffsetRect(1, 1);
    dc->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    dc->DrawText(item->text.c_str(), &shadow, format);
    dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  } else {
    dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
  dc->DrawText(item->text.c_str(), &text, format);
  dc->SetBkMode(oldMode);
  dc->SelectObject(old);
}
