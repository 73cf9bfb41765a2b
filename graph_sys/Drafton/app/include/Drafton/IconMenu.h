// A menu that draws its own items: each command may show the icon of the toolbar button of the
// same command, checked items get a tick, a dot or a check image, greyed icons are drawn dithered
// or embossed, and shortcut texts after a tab line up in a right-aligned column. Its owner routes
// WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR to it.
#pragma once

#include <string>
#include <vector>

#include "afxgdi.h"
#include "afxmenu.h"
#include "afxext.h"
#include "afxwin.h"
#include "compat/codepage.h"

// 0: old non-NT shell, 1: new non-NT, 2: NT before 4, 3: NT 4 or later. Set at program start.
extern int g_nShellKind;

struct MenuItemRecord {
  MenuItemRecord() = default;
  MenuItemRecord(const MenuItemRecord&) = delete;
  MenuItemRecord& operator=(const MenuItemRecord&) = delete;
  ~MenuItemRecord() { delete m_pImages; }

  void SetText(LPCSTR text);  // GBK
  CString GetText() const;    // GBK

  std::u16string m_strText;
  int m_nImage = -1;
  int m_nToolbarId = -1;
  UINT m_nFlags = 0;
  UINT_PTR m_nCommand = 0;  // the command, or the submenu handle of a popup
  BOOL m_bClaimed = FALSE;
  CImageList* m_pImages = nullptr;
};

class ZqMenu : public CMenu {
 public:
  ZqMenu() = default;
  ~ZqMenu() override;

  static BOOL HasNewShell() { return g_nShellKind == 1 || g_nShellKind == 3; }
  // The shell kind from the system's version, as the start-up probe reads it.
  static int ProbeShellKind();

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  // FALSE, with no menu, when the resource is missing, unreadable or the menu cannot be made.
  virtual BOOL LoadIconMenu(UINT menuId);
  virtual BOOL LoadIconMenu(LPCSTR menuName);
  BOOL LoadIconMenu(UINT menuId, UINT toolbarId);
  virtual void ReleaseItems();

  BOOL AppendIconItem(LPCSTR text, UINT flags = 0, UINT_PTR id = 0, int toolbarId = -1);
  BOOL AppendIconItem(LPCWSTR text, UINT flags = 0, UINT_PTR id = 0, int toolbarId = -1);
  BOOL SetItemIcon(LPCSTR text, UINT id, int toolbarId);
  BOOL SetItemIconByText(LPCSTR newText, LPCSTR oldText, int toolbarId);
  BOOL AttachToolbarIcons(UINT toolbarId);
  BOOL AttachToolbarsIcons(const UINT* ids, int count);
  // The icons of a toolbar already made: each button's picture, cut from the bitmap resource.
  BOOL AttachToolbarObjectIcons(const CToolBar* toolbar, UINT bitmapId);
  void SetImageSize(int cx, int cy) { m_cxImage = cx, m_cyImage = cy; }
  void SetCheckImages(int normal, int highlight);
  void SetMaskColour(COLORREF colour) { m_crMask = colour, m_bUseMaskColour = TRUE; }
  void ClearMaskColour() { m_bUseMaskColour = FALSE; }
  void SetDitherDisabled() { m_bDither = TRUE; }
  void ClearDitherDisabled() { m_bDither = FALSE; }
  BOOL IsDitherDisabled() const { return m_bDither; }
  ZqMenu* FindItemByCommand(UINT id, int& position);
  ZqMenu* FindItemByText(LPCSTR text);
  BOOL GetItemText(int index, CString& text) const;
  int RecordCount() const { return static_cast<int>(m_items.size()); }
  MenuItemRecord* Record(int index) const { return m_items[static_cast<size_t>(index)]; }
  int SubMenuCount() const { return static_cast<int>(m_subMenus.size()); }
  BOOL HasSubMenu(ZqMenu* menu) const;
  BOOL RemoveCommandEntry(UINT id);

  void RebuildItemRecords();
  static void RebuildIfIconMenu(CMenu* menu);
  static LRESULT MatchMnemonic(UINT ch, UINT flags, CMenu* menu);

 private:
  void AlignShortcutColumn();
  BOOL SetItemIconImage(LPCSTR text, UINT id, int toolbarId, int image);
  void LoadToolbarIcon(MenuItemRecord* record);
  void LoadToolbarImages(MenuItemRecord* record, int image);
  COLORREF MaskColour() const;
  void DrawDisabledIcon(CDC* dc, int x, int y, MenuItemRecord* record);
  void PaintCheckBox(CDC* dc, const CRect& box, bool dot, bool highlighted);
  BOOL BuildFromTemplate(const BYTE* bytes, DWORD size);

  std::vector<MenuItemRecord*> m_items;
  std::vector<ZqMenu*> m_subMenus;
  CImageList* m_pCheckImages = nullptr;
  BOOL m_bSharedCheckImages = FALSE;
  int m_nCheckHighlightImage = -1;
  int m_nCheckNormalImage = -1;
  int m_cxImage = 16;
  int m_cyImage = 15;
  COLORREF m_crMask = RGB(192, 192, 192);
  BOOL m_bUseMaskColour = FALSE;
  BOOL m_bDither = FALSE;
};
