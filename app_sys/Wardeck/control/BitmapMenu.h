// CBitmapMenu: a pop-up menu whose entries it draws itself, each a picture of its image list
// (chosen by the entry's state) followed by its text in the menu's font and colours. The owner
// window receives WM_MEASUREITEM and WM_DRAWITEM while the menu is tracked and hands them here
// (CWnd's default handlers do). Each owner-drawn entry's record is its item data.
#pragma once

#include <memory>
#include <vector>

#include "afxmenu.h"
#include "compat/gdi/image_list.h"

#define BITMAPMENU_SEPARATOR_ID 0x800  // command of an owner-drawn separator: a 9-pixel etched line

struct CBitmapMenuItem {
  char szText[32] = {};   // at most 31 bytes, never ending in half a character
  int nImage = -1;         // normal picture, -1 none
  int nHotImage = -1;      // when selected or checked
  int nDisabledImage = -1; // when grayed
  UINT_PTR nID = 0;        // command, or the sub-menu handle of a sub-menu entry
};

class CBitmapMenu : public CMenu {
  DECLARE_DYNAMIC(CBitmapMenu)

 public:
  // Does not create the menu itself: the user calls CreatePopupMenu afterwards. Without a font
  // the system's menu font is used.
  explicit CBitmapMenu(CImageList* imageList = nullptr, const LOGFONTA* font = nullptr);
  ~CBitmapMenu() override;

  void SetImageList(CImageList* imageList);
  CImageList* GetImageList() const { return m_imageList; }
  void SetTextColor(COLORREF color) { m_textColor = color; }
  void SetBkColor(COLORREF color);
  void SetHighlightColor(COLORREF color);
  void SetHighlightTextColor(COLORREF color) { m_highlightTextColor = color; }

  // An entry with MF_OWNERDRAW or a picture becomes owner-drawn with a record of its own; any
  // other is an ordinary entry with the text as given.
  BOOL AppendODMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text, int image = -1, int hotImage = -1,
                    int disabledImage = -1);
  // The menu owns the sub-menu from now on and deletes it in ClearMenu.
  void AddSubMenu(CMenu* subMenu);
  // Deletes the owned sub-menus (last first), the entry records, the brushes and the font, and
  // destroys the menu.
  virtual void ClearMenu();

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  // Which picture DrawItem shows for an entry in the ODS_* state; -1 for none.
  static int PictureFor(const CBitmapMenuItem& item, UINT state);
  int GetImageWidth() const { return m_imageWidth; }
  int GetImageHeight() const { return m_imageHeight; }
  size_t GetItemRecordCount() const { return m_items.size(); }

 private:
  void MakeBrushes();
  void MakeFont();
  void ReleaseGdi();

  std::vector<std::unique_ptr<CBitmapMenuItem>> m_items;
  std::vector<CMenu*> m_subMenus;
  COLORREF m_textColor;
  COLORREF m_bkColor;
  COLORREF m_highlightColor;
  COLORREF m_highlightTextColor;
  HBRUSH m_bkBrush = nullptr;
  HBRUSH m_highlightBrush = nullptr;
  LOGFONTA m_logFont{};
  HFONT m_font = nullptr;
  CImageList* m_imageList = nullptr;
  int m_imageWidth = 0;
  int m_imageHeight = 0;
};
