// Drawing and sizing the entries of the image menu.
#include "BitmapMenu.h"

#include <algorithm>

#include "compat/gbk.h"
#include "compat/gdi/icons.h"
#include "compat/wnd/screen.h"
#include "compat/wnd/win_app.h"

// Builds owner-drawn menu entries and paints them from a per-entry record. AppendODMenu stores the
// record and gives its address to Windows as item data, which MeasureItem and DrawItem later cast
// back to find the text and pictures. Both use the same cached font, and DrawItem fills with
// brushes that have to match the current colours, so the colour setters for fills rebuild them.
// The picture size read in SetImageList drives both the entry size and the text position.
// ClearMenu frees the records and the menu handle, then remakes the brushes and font.
IMPLEMENT_DYNAMIC(CBitmapMenu, CMenu)

CBitmapMenu::CBitmapMenu(CImageList* imageList, const LOGFONTA* font)
    : m_textColor(GetSysColor(COLOR_MENUTEXT)),
      m_bkColor(GetSysColor(COLOR_MENU)),
      m_highlightColor(GetSysColor(COLOR_HIGHLIGHT)),
      m_highlightTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT)) {
  SetImageList(imageList);
  // If the system query fails, m_logFont stays zeroed and CreateFontIndirect picks default
  // attributes.
  if (font != nullptr) {
    m_logFont = *font;
  } else {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) m_logFont = metrics.lfMenuFont;
  }
  MakeBrushes();
  MakeFont();
}

// ClearMenu ends by making the brushes and the font again, so ReleaseGdi has to run once more
// after it or those three objects would leak.
CBitmapMenu::~CBitmapMenu() {
  ClearMenu();
  ReleaseGdi();
}

void CBitmapMenu::MakeBrushes() {
  if (m_bkBrush == nullptr) m_bkBrush = CreateSolidBrush(m_bkColor);
  if (m_highlightBrush == nullptr) m_highlightBrush = CreateSolidBrush(m_highlightColor);
}

void CBitmapMenu::MakeFont() {
  if (m_font == nullptr) m_font = CreateFontIndirect(&m_logFont);
}

// Resets the handles to null after deleting them, because MakeBrushes and MakeFont create only
// what is null and a second call here must not delete twice.
void CBitmapMenu::ReleaseGdi() {
  if (m_bkBrush != nullptr) DeleteObject(m_bkBrush);
  if (m_highlightBrush != nullptr) DeleteObject(m_highlightBrush);
  if (m_font != nullptr) DeleteObject(m_font);
  m_bkBrush = m_highlightBrush = nullptr;
  m_font = nullptr;
}

// Keeps only the pointer, so the list stays the caller's and must outlive its use here. The
// picture size is read once, at this call: a list created or resized later needs another call.
// Without a list both sizes are 0 and the text moves to the left edge.
void CBitmapMenu::SetImageList(CImageList* imageList) {
  m_imageList = imageList;
  m_imageWidth = m_imageHeight = 0;
  if (imageList != nullptr) {
    int cx = 0;
    int cy = 0;
    if (ImageList_GetIconSize(imageList->GetSafeHandle(), &cx, &cy)) {
      m_imageWidth = cx;
      m_imageHeight = cy;
    }
  }
}

// The brush is replaced at once because DrawItem fills with the brush and does not look at
// m_bkColor.
void CBitmapMenu::SetBkColor(COLORREF color) {
  m_bkColor = color;
  if (m_bkBrush != nullptr) DeleteObject(m_bkBrush);
  m_bkBrush = CreateSolidBrush(color);
}

void CBitmapMenu::SetHighlightColor(COLORREF color) {
  m_highlightColor = color;
  if (m_highlightBrush != nullptr) DeleteObject(m_highlightBrush);
  m_highlightBrush = CreateSolidBrush(color);
}

BOOL CBitmapMenu::AppendODMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text, int image, int hotImage,
                               int disabledImage) {
  // Only the normal picture counts here: an entry with just a hot or disabled picture and no
  // MF_OWNERDRAW still becomes an ordinary one, without a record.
  if (!(flags & MF_OWNERDRAW) && image == -1) return AppendMenu(flags, idOrPopup, text);
  auto item = std::make_unique<CBitmapMenuItem>();
  // The record keeps 31 bytes of text; a longer text is cut between characters.
  gbk::CopyToField(item->szText, sizeof item->szText, text);
  item->nImage = image;
  item->nHotImage = hotImage;
  item->nDisabledImage = disabledImage;
  item->nID = idOrPopup;
  CBitmapMenuItem* data = item.get();
  m_items.push_back(std::move(item));
  // The menu holds the record's bare address. Each record is a separate heap object, so the
  // address stays valid when m_items grows, until ClearMenu drops it.
  return AppendMenu(flags | MF_OWNERDRAW, idOrPopup, reinterpret_cast<LPCSTR>(data));
}

void CBitmapMenu::AddSubMenu(CMenu* subMenu) {
  if (subMenu != nullptr) m_subMenus.push_back(subMenu);
}

void CBitmapMenu::ClearMenu() {
  // Each sub-menu is destroyed with this menu's handle below; its object goes first.
  while (!m_subMenus.empty()) {
    CMenu* subMenu = m_subMenus.back();
    m_subMenus.pop_back();
    delete subMenu;
  }
  ReleaseGdi();
  m_items.clear();
  DestroyMenu();
  // The menu stays usable for a refill with its colours and font.
  MakeBrushes();
  MakeFont();
}

// Later tests override earlier ones, so checked beats grayed and grayed beats selected. With
// pictures 4 normal, 5 hot and 6 disabled, selected gives 5, selected and grayed gives 6, and
// grayed and checked gives 5. A hot or disabled picture of -1 falls back to what was chosen
// before, in the end to 4. An entry without a normal picture shows none in any state.
int CBitmapMenu::PictureFor(const CBitmapMenuItem& item, UINT state) {
  if (item.nImage == -1) return -1;
  int chosen = -1;
  if ((state & ODS_SELECTED) && !(state & ODS_GRAYED) && item.nHotImage != -1) chosen = item.nHotImage;
  if ((state & ODS_GRAYED) && item.nDisabledImage != -1) chosen = item.nDisabledImage;
  if ((state & ODS_CHECKED) && item.nHotImage != -1) chosen = item.nHotImage;
  return chosen == -1 ? item.nImage : chosen;
}

void CBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  if (measure == nullptr || measure->itemData == 0) return;
  const auto* item = reinterpret_cast<const CBitmapMenuItem*>(measure->itemData);
  CWnd* main = AfxGetMainWnd();
  HWND window = main != nullptr ? main->GetSafeHwnd() : nullptr;
  HDC dc = GetDC(window);
  // The text must be measured in the font DrawItem uses, or the width would not fit what is drawn.
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  SIZE text{0, 0};
  int length = static_cast<int>(gbk::FieldLength(item->szText, sizeof item->szText));
  GetTextExtentPoint32(dc, item->szText, length, &text);
  SelectObject(dc, oldFont);
  ReleaseDC(window, dc);
  measure->itemWidth = static_cast<UINT>(text.cx + m_imageWidth);
  // The tallest of the system menu height, the text and the picture wins: 20, 16 and 15 give 20. A
  // separator entry ignores all three.
  int height = std::max({GetSystemMetrics(SM_CYMENU), static_cast<int>(text.cy), m_imageHeight});
  if (item->nID == BITMAPMENU_SEPARATOR_ID) height = 9;
  measure->itemHeight = static_cast<UINT>(height);
}

void CBitmapMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw == nullptr || draw->itemData == 0) return;
  const auto* item = reinterpret_cast<const CBitmapMenuItem*>(draw->itemData);
  HDC dc = draw->hDC;
  const RECT& area = draw->rcItem;
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const bool grayed = (draw->itemState & ODS_GRAYED) != 0;
  // Without an image list the picture is forced to -1, which also keeps m_imageList from being
  // dereferenced below.
  int picture = m_imageList != nullptr ? PictureFor(*item, draw->itemState) : -1;

  COLORREF textColor = m_textColor;
  if (selected) {
    FillRect(dc, &area, m_highlightBrush);
    textColor = m_highlightTextColor;
  } else {
    FillRect(dc, &area, m_bkBrush);
  }
  if (!selected && item->nID == BITMAPMENU_SEPARATOR_ID) {
    RECT line = area;
    // In a 9-pixel entry this is 9 / 2 - 1 = 3 pixels below the top, which centres the two-pixel
    // etched edge.
    line.top = area.top + (area.bottom - area.top) / 2 - 1;
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
  }
  if (picture != -1) {
    // ImageList_GetIcon creates a new icon for the caller, so it has to be destroyed after each
    // drawing.
    HICON icon = ImageList_GetIcon(m_imageList->GetSafeHandle(), picture, ILD_NORMAL);
    if (icon != nullptr) {
      int top = area.top + ((area.bottom - area.top) - m_imageHeight) / 2;
      DrawIconEx(dc, area.left, top, icon, m_imageWidth, m_imageHeight, 0, nullptr, DI_NORMAL);
      DestroyIcon(icon);
    }
  }
  RECT textRect = area;
  textRect.left = area.left + m_imageWidth + 2;
  int length = static_cast<int>(gbk::FieldLength(item->szText, sizeof item->szText));
  if (length > 0) {
    int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    COLORREF oldColor;
    // Grayed text is drawn twice for an embossed look: a light copy one pixel right and down, then
    // the gray text over it. It takes system colours even when the entry is selected.
    if (grayed) {
      RECT raised = textRect;
      OffsetRect(&raised, 1, 1);
      oldColor = ::SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
      DrawText(dc, item->szText, length, &raised, format);
      ::SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawText(dc, item->szText, length, &textRect, format);
    } else {
      oldColor = ::SetTextColor(dc, textColor);
      DrawText(dc, item->szText, length, &textRect, format);
    }
    ::SetTextColor(dc, oldColor);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
  }
}
