// Building a context menu from its definition and showing it.
#include "VGInterfaceCtrl.h"

#include <cstring>

#include "compat/diag.h"
#include "compat/gbk.h"

namespace {
// Turns a definition's entries into a filled menu control and shows it on request. BuildFromConfig
// reads the file through a new CToolbarMenuConfig, gives each entry with children its own
// CVGMenuCtrl, and adds the rest as commands. Changing the name or owner does not touch a menu
// already built, so a new name shows only after another BuildFromConfig. The limit is the one the
// reader puts on its own copy of the name.
constexpr size_t kNameLimit = 259;

std::string BoundedName(const char* name) {
  std::string text = name != nullptr ? name : "";
  return text.substr(0, gbk::FitLength(text.data(), text.size(), kNameLimit));
}
}  // namespace

CVGInterfaceCtrl::CVGInterfaceCtrl(const char* name, CWnd* owner) : m_name(BoundedName(name)), m_owner(owner) {}

CVGInterfaceCtrl::~CVGInterfaceCtrl() {
  m_config.reset();
  m_menuCtrl.Clear();
}

int CVGInterfaceCtrl::SetName(const char* name) {
  if (name == nullptr) return 0;
  std::string bounded = BoundedName(name);
  // The comparison uses the shortened name, so names that differ only beyond the limit count as
  // equal.
  if (bounded == m_name) return 0;
  m_name = bounded;
  return 1;
}

int CVGInterfaceCtrl::BuildFromConfig() {
  if (m_config) {
    m_menuCtrl.Clear();
    m_config.reset();
  }
  m_config = std::make_unique<CToolbarMenuConfig>(m_name.c_str());
  m_config->SelectDefinition();
  const CToolbarMenuConfig::ItemList& items = m_config->GetMenuItems();
  CSize imageSize;
  m_config->GetMenuImageSize(&imageSize);
  if (items.empty()) return 0;
  for (const CToolbarMenuItem& item : items) {
    int command = m_config->GetCommandId(item.ID);
    CToolbarMenuItem* children = nullptr;
    int count = m_config->GetSubMenuItems(item.ID, &children);
    // A positive MENU_ITEM_NUM with no matching children gives a count of 0, and the entry becomes
    // a plain command.
    if (count > 0 && children != nullptr) {
      auto* subMenu = new CVGMenuCtrl;
      for (int i = 0; i < count; ++i) {
        const CToolbarMenuItem& child = children[i];
        subMenu->AddMenuItem(static_cast<UINT>(m_config->GetCommandId(child.ID)), child.DESC, child.NORMALIMG,
                             child.HOTIMG, child.DISABLEDIMG);
      }
      subMenu->SetImageSize(imageSize.cx, imageSize.cy);
      // Pictures load after the entries are added, since adding them is what collects the file
      // names.
      subMenu->LoadImages();
      // From here m_menuCtrl owns subMenu and deletes it in Clear.
      m_menuCtrl.AddPopupItem(subMenu, item.DESC, item.NORMALIMG, item.HOTIMG, item.DISABLEDIMG);
    } else {
      m_menuCtrl.AddMenuItem(static_cast<UINT>(command), item.DESC, item.NORMALIMG, item.HOTIMG, item.DISABLEDIMG);
    }
  }
  m_menuCtrl.SetImageSize(imageSize.cx, imageSize.cy);
  m_menuCtrl.LoadImages();
  return 1;
}

BOOL CVGInterfaceCtrl::TrackPopupMenu(CPoint point, CWnd* owner) {
  CWnd* target = owner != nullptr ? owner : m_owner;
  if (target == nullptr || target->GetSafeHwnd() == nullptr) {
    AfxTrace("context menu \"%s\": no owner window to show it for\n", m_name.c_str());
    return FALSE;
  }
  return m_menuCtrl.TrackPopup(point.x, point.y, target);
}
