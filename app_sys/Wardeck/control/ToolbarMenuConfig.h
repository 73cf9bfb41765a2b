// CToolbarMenuConfig: reads the context-menu definitions of cfg\tbarmenu.Wardeck for one
// definition name. Entries are runs of KEY=VALUE lines read without regard to sections: an entry
// is stored when its tenth counted key arrives, and the working record is never cleared, so a key
// an entry leaves out keeps the value of the entry before (files written for the runtime rely on
// that). The definition's picture sizes and the command numbers of "ID定义" are ini reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compat/cstring.h"
#include "compat/geometry.h"

struct CToolbarMenuItem {
  CString ID;
  CString DESC;
  CString TOOLTIPDESC;
  CString NORMALIMG;
  CString HOTIMG;
  CString DISABLEDIMG;
  int WIDTH = 0;   // no key sets it
  int HEIGHT = 0;  // no key sets it
  int TYPE = 0;
  CString NAME;
  int MENU_ITEM_NUM = 0;
  CString PARENTMENU;
};

// The root folder the runtime's files live under: KVROOT, or "c:\KVSYS" when it is unset, empty
// or too long for the runtime's 259-byte buffer.
std::string WardeckRootFolder();

class CToolbarMenuConfig {
 public:
  typedef std::vector<CToolbarMenuItem> ItemList;

  // Reads every entry of the file; a missing file is reported in a message box and leaves
  // every list empty.
  explicit CToolbarMenuConfig(const char* definitionName);
  virtual ~CToolbarMenuConfig();
  CToolbarMenuConfig(const CToolbarMenuConfig&) = delete;
  CToolbarMenuConfig& operator=(const CToolbarMenuConfig&) = delete;

  // Reads the definition's section and picks its entries from the file's entries; returns 1.
  int SelectDefinition();
  // Entries of TYPE 2 and 4 of the definition, in file order.
  const ItemList& GetMenuItems() const { return m_menuItems; }
  const ItemList& GetSubMenuItems() const { return m_subMenuItems; }
  const ItemList& GetToolbarItems() const { return m_toolbarItems; }
  const ItemList& GetAllItems() const { return m_allItems; }
  // The children of the first menu entry with that ID, at most its MENU_ITEM_NUM of them, in
  // file order. Returns their number and hands out a block the reader keeps (freed by Clear);
  // returns the MENU_ITEM_NUM itself (0 or less) without a block for a parent without children.
  int GetSubMenuItems(const char* parentId, CToolbarMenuItem** block);
  // The command number of "ID定义" for an entry ID: 0 when missing, negative or not an int.
  int GetCommandId(const char* itemId) const;
  void GetMenuImageSize(CSize* size) const;
  void GetToolbarImageSize(CSize* size) const;
  int GetToolbarPosition() const { return m_toolbarPosition; }
  const char* GetFilePath() const { return m_filePath.c_str(); }
  const char* GetName() const { return m_name.c_str(); }
  void Clear();

 private:
  void ReadEntries();

  std::string m_name;
  std::string m_filePath;
  int m_toolbarPosition = 0;
  CSize m_toolbarImageSize{20, 20};
  CSize m_menuImageSize{15, 15};
  ItemList m_toolbarItems;
  ItemList m_menuItems;
  ItemList m_subMenuItems;
  ItemList m_allItems;
  std::vector<std::unique_ptr<CToolbarMenuItem[]>> m_blocks;
};
