// The popup menu kit: a pop-up menu whose items are drawn by the menu itself, each command showing
// the picture of the toolbar button with the same command id when a toolbar resource is given.
// The owner's update handlers enable the items before the menu shows, so a menu opened by a
// child window follows that window's handlers rather than the frame's.
#pragma once

#include <string>
#include <vector>

#include "afxmenu.h"
#include "compat/gdi/image_list.h"

class CGfxPopupMenu : public CMenu {
 public:
  CGfxPopupMenu() = default;
  ~CGfxPopupMenu() override;

  // Empty pop-up menu; FALSE when the menu cannot be made.
  BOOL CreatePopupMenu();
  // Pictures from toolbar resource `toolbarId` and its bitmap of the same id: FALSE when either is
  // missing (the items then show no pictures).
  BOOL LoadToolBarResource(UINT toolbarId);
  // An owner-drawn item; command 0 is a separator.
  BOOL AppendMenuItem(UINT flags, UINT id, LPCSTR text);
  // Enables the items through `owner`'s update handlers, then tracks the menu; the chosen command
  // goes to `owner` as WM_COMMAND. Returns what the menu tracking returns.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);
  void DestroyMenu();

  // The toolbar picture of a command, -1 when the toolbar has none.
  int ImageOf(UINT command) const;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;

  static constexpr int kImageSize = 16;

 private:
  struct Item {
    std::string text;  // GBK
    UINT command = 0;
  };
  std::vector<Item*> m_items;
  std::vector<UINT> m_toolbarButtons;  // command of each picture, in picture order
  CImageList m_images;
};
