// CVGInterfaceCtrl: turns one named definition of cfg\tbarmenu.Wardeck into a two-level pop-up
// menu with pictures and shows it. It does not interpret commands: the chosen entry's number
// from "ID定义" reaches the owner window as WM_COMMAND, and the owner's handlers act on it. The
// owner also receives the menu's owner-draw messages (CWnd's defaults hand them to the menu).
#pragma once

#include <memory>
#include <string>

#include "ToolbarMenuConfig.h"
#include "VGMenuCtrl.h"

class CVGInterfaceCtrl {
 public:
  CVGInterfaceCtrl() = default;
  CVGInterfaceCtrl(const char* name, CWnd* owner);
  virtual ~CVGInterfaceCtrl();
  CVGInterfaceCtrl(const CVGInterfaceCtrl&) = delete;
  CVGInterfaceCtrl& operator=(const CVGInterfaceCtrl&) = delete;

  // 0 (nothing changes) for no name or the current one; 1 when the name was replaced.
  int SetName(const char* name);
  void SetOwner(CWnd* owner) { m_owner = owner; }
  // Builds the menu of the current definition; 1 when it has a top-level entry, else 0. A second
  // build first empties the menu and releases the earlier reader.
  int BuildFromConfig();
  // Shows the menu with its top-left at the screen point, for owner or, when null, the
  // controller's owner; nonzero when it was shown.
  BOOL TrackPopupMenu(CPoint point, CWnd* owner = nullptr);

  const char* GetName() const { return m_name.c_str(); }
  CWnd* GetOwner() const { return m_owner; }
  CVGMenuCtrl& GetMenuCtrl() { return m_menuCtrl; }
  CToolbarMenuConfig* GetConfig() const { return m_config.get(); }

 private:
  std::string m_name;
  CWnd* m_owner = nullptr;
  CVGMenuCtrl m_menuCtrl;
  std::unique_ptr<CToolbarMenuConfig> m_config;
};
