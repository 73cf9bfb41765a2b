// The display window's context menus: the toolbar-file menus of a right click, chosen by the hot
// record and the user, the enabling of their point and protection commands, and the configured
// menus of menucfg.ini that a hot link opens, with the commands of their items. A menu's commands
// arrive after the click: they read the record the window keeps of it (m_MenuHit).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "BitmapMenu.h"
#include "Jonquel/Rbac.h"
#include "compat/gbk.h"
#include "compat/menu/cmenu.h"
#include "compat/profile.h"
#include "compat/sys/process.h"
#include "compat/wnd/screen.h"
#include "display/GWnd.h"
#include "display/MouseSupport.h"
#include "afxframe.h"
#include "command/OperatorCommandTable.h"
#include "display/WndSettings.h"
#include "graph/ButtonObj.h"
#include "graph/ObjectTypes.h"
#include "graph/TextObj.h"
#include "host/DisplayHost.h"

using wardeck::kWardeckLogModule;

namespace {

bool HasUser() { return !DisplayHost().UserName().IsEmpty(); }

void AppendLevel(CBitmapMenu& menu, const std::vector<wardeck_display::ConfigMenuItem>& items, CImageList* images,
                 const LOGFONTA* font, const wardeck_display::ConfigMenuColours& colours) {
  for (const auto& item : items) {
    switch (item.kind) {
      case wardeck_display::ConfigMenuItem::Separator:
        menu.AppendODMenu(MF_SEPARATOR, 0, nullptr);
        break;
      case wardeck_display::ConfigMenuItem::Command:
        menu.AppendODMenu(MF_STRING | MF_OWNERDRAW, wardeck_display::kConfigMenuFirstId + static_cast<UINT>(item.index),
                          item.text.c_str(), 0, 1, 2);
        break;
      case wardeck_display::ConfigMenuItem::SubMenu: {
        auto* sub = new CBitmapMenu(images, font);
        sub->CreatePopupMenu();
        if (!colours.system) {
          sub->SetBkColor(colours.back);
          sub->SetTextColor(colours.text);
          sub->SetHighlightColor(colours.highlight);
          sub->SetHighlightTextColor(colours.highlightText);
        }
        AppendLevel(*sub, item.items, images, font, colours);
        menu.AppendODMenu(MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub->GetSafeHmenu()), item.text.c_str(), 0,
                          1, 2);
        menu.AddSubMenu(sub);
        break;
      }
    }
  }
}

}  // namespace

const char* CGWnd::ChooseContextMenu(const HotRecord& hot, bool hasUser) {
  wardeck_display::ContextMenuKey key;
  key.shape = hot.shape;
  key.devType = hot.devType;
  key.typeId = hot.typeId;
  key.statusTable = hot.statusTable;
  key.gifCode = hot.gifCode;
  key.deviceCode = hot.DeviceCode();
  key.pointCode = hot.PointCode();
  key.dllType = hot.dllType;
  key.conType = hot.conType;
  return wardeck_display::ContextMenuName(key, hasUser);
}

void CGWnd::OnRButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnRButtonDown(nFlags, point);
  // A right press only ends a mouse mode or a pick mode.
  if (CancelModes()) return;
  m_bPointMenuCommandDue = false;
  m_MenuHit = ProcessHit(nFlags, point.x, point.y, HitKind::RightPress);
  if (wardeck_display::IsAlarmOnlyCode(m_MenuHit.device.szYxCode)) return;
  m_ptLast = point;
  const CPoint screen = m_MenuHit.screenPoint;
  DisplayHost().NoteClick(screen, false);
  const bool user = HasUser();
  const char* name = ChooseContextMenu(m_MenuHit, user);
  const bool backgroundMenu = name == nullptr || std::strcmp(name, "普通右键菜单") == 0;
  // What the menu's commands open goes beside the object clicked, whichever part answers them. For
  // the background menu an object as wide or as high as half the window (a frame, a panel, a
  // background picture) is the display's background itself: what it opens goes beside the click,
  // not beyond the far side of that object.
  HotRecord placeBy = m_MenuHit;
  CRect window;
  GetWindowRect(&window);
  const CRect& object = placeBy.objectScreenRect;
  if (backgroundMenu && (object.Width() * 2 > window.Width() || object.Height() * 2 > window.Height())) {
    placeBy.objectScreenRect.SetRectEmpty();
  }
  wardeck::host::NoteClick(placeBy);
  if (name != nullptr) {
    CWnd* owner = this;
    if (backgroundMenu && m_pView) owner = m_pView->OwnerWnd();
    CVGInterfaceCtrl menu(name, owner);
    menu.BuildFromConfig();
    m_bPointMenuCommandDue = owner == this;
    menu.TrackPopupMenu(screen, owner);
    return;
  }
  const bool instructor = jonquel::HoldsPrivilege("dts_admin");
  CVGInterfaceCtrl& general = instructor ? m_TeacherMenu : m_GeneralMenu;
  if (general.SetName(wardeck_display::GeneralMenuName(instructor)) || !general.GetConfig()) general.BuildFromConfig();
  general.TrackPopupMenu(screen, GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : GetParent());
}

void CGWnd::OnUpdatePointCommand(CCmdUI* pCmdUI) {
  pCmdUI->Enable(wardeck::command::OperatorCommandEnabled(pCmdUI->m_nID, m_MenuHit));
}

void CGWnd::OnUpdateProtectionCommand(CCmdUI* pCmdUI) {
  pCmdUI->Enable(wardeck::command::OperatorCommandEnabled(pCmdUI->m_nID, m_MenuHit));
}

void CGWnd::OnProtectionQuery() { OnProtectionCommand(wardeck::command::IdOf(wardeck::command::OperatorCommand::QueryProtection)); }

void CGWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  // The update handlers above decide which items of a context or configured menu are enabled.
  if (!bSysMenu && pPopupMenu) compat::UpdateMenuCommands(this, pPopupMenu, FALSE);
}

// Configured menus ------------------------------------------------------------------------------------

void CGWnd::ShowHotLinkMenu(const HotRecord& hit, int x, int y) {
  // The menu's commands act on this click, whatever the mouse does while the menu is open.
  m_MenuHit = hit;
  m_bPointMenuCommandDue = false;
  if (m_pPressedObj) {
    CFRect before = m_pPressedObj->GetObjectRect();
    m_pPressedObj->SetObjPressed(0, -2);
    CFRect after = m_pPressedObj->GetObjectRect();
    InvalidateMapRect(&before, &after);
    m_pPressedObj = nullptr;
  }
  if (m_pHoverText) {
    static_cast<CTextObj*>(m_pHoverText)->SetTextColor(m_crHoverText);
    m_pHoverText = nullptr;
  }
  CPoint at(x, y);
  if (hit.linkedObj && m_GraphGUI.hasInitMem()) {
    CFRect world = hit.linkedObj->GetObjectRect();
    CRect rect;
    m_GraphGUI.MapToClient(&world, &rect);
    rect.NormalizeRect();
    CRect window;
    GetWindowRect(&window);
    at.x = rect.CenterPoint().x;
    at.y = GetSystemMetrics(SM_CYSCREEN) - window.bottom <= 10 ? rect.top - 2 : rect.bottom;
  }
  ClientToScreen(&at);
  TrackConfigMenu(hit, at.x, at.y);
}

void CGWnd::TrackConfigMenu(const HotRecord& hit, int x, int y) {
  const std::string root = std::string(DisplayHost().RootPath());
  const std::string ini = root + "/cfg/menucfg.ini";
  std::vector<wardeck_display::ConfigMenuItem> items;
  std::vector<std::string> commands(static_cast<size_t>(m_MenuCommands.GetSize()));
  for (INT_PTR i = 0; i < m_MenuCommands.GetSize(); ++i) commands[static_cast<size_t>(i)] = static_cast<const char*>(m_MenuCommands[i]);
  const std::string group = m_pView ? std::string(m_pView->GroupCode()) : std::string();
  if (!wardeck_display::ReadConfigMenu(ini.c_str(), hit.linkNote, group.c_str(), items, commands)) return;
  m_MenuCommands.SetSize(static_cast<INT_PTR>(commands.size()));
  for (size_t i = 0; i < commands.size(); ++i) m_MenuCommands[static_cast<INT_PTR>(i)] = commands[i].c_str();

  CImageList images;
  images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 2);
  char strip[260] = {};
  GetPrivateProfileString("菜单属性", "图标文件", "", strip, sizeof strip, ini.c_str());
  CBitmap bitmap;
  bool loaded = false;
  if (strip[0]) {
    const std::string path = root + "/bmp/" + strip;
    HBITMAP handle = static_cast<HBITMAP>(::LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    loaded = handle && bitmap.Attach(handle);
  }
  if (!loaded) loaded = bitmap.LoadBitmap(281);
  if (loaded) images.Add(&bitmap, RGB(255, 0, 255));

  LOGFONTA font{};
  const bool hasFont = wardeck_display::ParseMenuFont(hit.linkTarget, font);
  const wardeck_display::ConfigMenuColours colours = wardeck_display::ReadConfigMenuColours(ini.c_str());
  CBitmapMenu menu(&images, hasFont ? &font : nullptr);
  menu.CreatePopupMenu();
  if (!colours.system) {
    menu.SetBkColor(colours.back);
    menu.SetTextColor(colours.text);
    menu.SetHighlightColor(colours.highlight);
    menu.SetHighlightTextColor(colours.highlightText);
  }
  AppendLevel(menu, items, &images, hasFont ? &font : nullptr, colours);
  menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, x, y, this);
  menu.ClearMenu();
}

void CGWnd::OnConfigMenuCommand(UINT id) {
  if (id < wardeck_display::kConfigMenuFirstId) return;
  const INT_PTR index = static_cast<INT_PTR>(id - wardeck_display::kConfigMenuFirstId);
  if (index >= wardeck_display::kConfigMenuMaxItems || index >= m_MenuCommands.GetSize()) return;
  // The text runs as written: case-sensitive paths and GBK text stay intact.
  const CString text = m_MenuCommands[index];
  if (text.IsEmpty()) return;
  switch (wardeck_display::ClassifyMenuCommand(text)) {
    case wardeck_display::MenuCommandKind::Program: {
      std::string line(static_cast<const char*>(text));
      STARTUPINFO startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION process{};
      if (::CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
      } else {
        kprintf(kWardeckLogModule, 0, 2, "菜单命令 %s 无法启动", static_cast<const char*>(text));
      }
      break;
    }
    case wardeck_display::MenuCommandKind::Display:
      if (m_pView) m_pView->OpenMenuDisplay(text);
      break;
    case wardeck_display::MenuCommandKind::Document:
      ::ShellExecute(GetSafeHwnd(), "open", text, nullptr, nullptr, SW_SHOWNORMAL);
      break;
    case wardeck_display::MenuCommandKind::Named: {
      const int message = DisplayHost().CommandMessage(text);
      if (message == 0 || !m_pView) break;
      m_pView->RouteCommand(static_cast<UINT>(message));
      break;
    }
  }
  // Opening a display may have replaced this window; nothing of it is touched then.
  if (!g_LiveWndMap.IsLive(this)) return;
  CBaseObj* linked = m_MenuHit.linkedObj;
  if (linked && linked->GetObjectShape() == SHAPE_BUTTON) {
    ActivateButtonInGroup(linked->GetObjectName(), static_cast<CButtonObj*>(linked)->GetGroups());
    linked->OnLButtonUp(1, CPoint(0, 0));
  } else if (linked) {
    linked->OnLButtonUp(1, CPoint(0, 0));
  }
}
