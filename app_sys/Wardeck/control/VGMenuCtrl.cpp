// Pictures and entries of one menu level.
#include "VGMenuCtrl.h"

#include <cstring>

#include "ToolbarMenuConfig.h"
#include "compat/diag.h"
#include "compat/gdi/icons.h"
#include "compat/paths.h"

// Collects picture names while entries are added and turns them into one image list afterwards.
// The Add methods store list indexes in the menu entries before any picture exists, so LoadImages
// must later add one picture per name in the same order. SetImageSize has to come before
// LoadImages, which creates the list at that size and then hands it to the menu. Clear empties
// everything together, because the indexes, names and pictures are only valid as a set.
IMPLEMENT_DYNAMIC(CVGMenuCtrl, CObject)

namespace {
const char kNothing[] = "nothing.ico";
const char kSeparatorText[] = "SEPARATOR";

bool Holds(const std::string& path, const char* a, const char* b) {
  return path.find(a) != std::string::npos || path.find(b) != std::string::npos;
}
}  // namespace

CVGMenuCtrl::CVGMenuCtrl() : m_iconFolder(WardeckRootFolder() + "\\cfg\\icon\\") { m_menu.CreatePopupMenu(); }

CVGMenuCtrl::~CVGMenuCtrl() { Clear(); }

// A linear search with exact, case-sensitive comparison; an unknown name is appended and its
// position becomes its index.
int CVGMenuCtrl::ImageIndex(const std::string& name) {
  for (size_t i = 0; i < m_imageNames.size(); ++i) {
    if (m_imageNames[i] == name) return static_cast<int>(i);
  }
  m_imageNames.push_back(name);
  return static_cast<int>(m_imageNames.size() - 1);
}

// An empty hot name reuses the normal picture, while an empty normal or disabled name becomes
// nothing.ico. On an empty list, "a.ico" with no hot or disabled name gives indexes 0, 0 and 1.
void CVGMenuCtrl::ResolveImages(const char* normal, const char* hot, const char* disabled, int indexes[3]) {
  std::string normalName = normal != nullptr && *normal ? normal : kNothing;
  std::string hotName = hot != nullptr && *hot ? hot : normalName;
  std::string disabledName = disabled != nullptr && *disabled ? disabled : kNothing;
  indexes[0] = ImageIndex(normalName);
  indexes[1] = ImageIndex(hotName);
  indexes[2] = ImageIndex(disabledName);
}

BOOL CVGMenuCtrl::AddMenuItem(UINT commandId, const char* text, const char* normalImage, const char* hotImage,
                              const char* disabledImage) {
  EnsureMenu();
  int indexes[3];
  ResolveImages(normalImage, hotImage, disabledImage, indexes);
  if (text != nullptr && std::strcmp(text, kSeparatorText) == 0) {
    // With no MF_OWNERDRAW and picture -1, AppendODMenu passes this on as an ordinary system
    // separator without a record. Its picture names have already taken their places in the list.
    return m_menu.AppendODMenu(MF_SEPARATOR, 0, nullptr, -1, -1, -1);
  }
  return m_menu.AppendODMenu(MF_OWNERDRAW, commandId, text, indexes[0], indexes[1], indexes[2]);
}

int CVGMenuCtrl::AddPopupItem(CVGMenuCtrl* subMenu, const char* text, const char* normalImage, const char* hotImage,
                              const char* disabledImage) {
  if (subMenu == nullptr) return 0;
  EnsureMenu();
  int indexes[3];
  ResolveImages(normalImage, hotImage, disabledImage, indexes);
  m_menu.AppendODMenu(MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(subMenu->m_menu.GetSafeHmenu()), text,
                      indexes[0], indexes[1], indexes[2]);
  // AddSubMenu of m_menu is not called, so this list alone owns the control and it is deleted
  // once.
  m_subMenus.push_back(subMenu);
  return 1;
}

void CVGMenuCtrl::SetImageSize(int width, int height) {
  m_imageWidth = width;
  m_imageHeight = height;
}

// One picture from the file at path: the first icon of a .ico, or a .bmp scaled to the picture
// size. The extension is looked for in small or capital letters, as the names are written.
bool CVGMenuCtrl::AddPicture(const std::string& path) {
  if (Holds(path, ".ico", ".ICO")) {
    HICON icon = ExtractIconA(nullptr, path.c_str(), 0);
    if (icon != nullptr) {
      int added = m_imageList.Add(icon);
      // The image list keeps its own copy, so the icon is destroyed whether or not adding it
      // worked.
      DestroyIcon(icon);
      if (added >= 0) return true;
    }
  }
  if (Holds(path, ".bmp", ".BMP")) {
    auto bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, m_imageWidth, m_imageHeight, LR_LOADFROMFILE));
    if (bitmap != nullptr) {
      int added = ImageList_AddMasked(m_imageList.GetSafeHandle(), bitmap, CLR_NONE);
      DeleteObject(bitmap);
      if (added >= 0) return true;
    }
  }
  return false;
}

void CVGMenuCtrl::LoadImages() {
  // Starting from an empty list keeps a repeated call from appending behind the old pictures and
  // breaking the indexes.
  m_imageList.DeleteImageList();
  m_imageList.Create(m_imageWidth, m_imageHeight, ILC_COLOR32 | ILC_MASK, 0, 2);
  m_imageList.SetBkColor(CLR_NONE);
  const std::string nothingPath = m_iconFolder + kNothing;
  for (const std::string& name : m_imageNames) {
    std::string path = m_iconFolder + name;
    // A missing file is replaced by nothing.ico without a trace message; the message is for a file
    // that exists but gives no picture, or for nothing.ico itself failing.
    if (!compat::FileExists(path)) path = nothingPath;
    if (AddPicture(path)) continue;
    // A name that gives no picture still takes its place, or every later index would be off by one.
    AfxTrace("menu picture \"%s\" cannot be loaded; \"%s\" stands in\n", name.c_str(), kNothing);
    // When path already is nothing.ico it has just failed, so a second try is skipped and a blank
    // picture is made.
    if (path != nothingPath && AddPicture(nothingPath)) continue;
    HDC screen = GetDC(nullptr);
    HBITMAP blank = CreateCompatibleBitmap(screen, m_imageWidth, m_imageHeight);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(m_imageWidth, m_imageHeight, 1, 1, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, mask);
    PatBlt(memory, 0, 0, m_imageWidth, m_imageHeight, WHITENESS);  // all transparent
    // The mask has to be selected out of the memory DC before the DC is deleted and the image list
    // reads the bitmap.
    SelectObject(memory, old);
    DeleteDC(memory);
    ImageList_Add(m_imageList.GetSafeHandle(), blank, mask);
    DeleteObject(blank);
    DeleteObject(mask);
  }
  // This comes last because the menu reads the picture size from the list at this call.
  m_menu.SetImageList(&m_imageList);
}

// After Clear the control can be filled again.
void CVGMenuCtrl::EnsureMenu() {
  if (m_menu.GetSafeHmenu() == nullptr) m_menu.CreatePopupMenu();
}

BOOL CVGMenuCtrl::TrackPopup(int x, int y, CWnd* owner) {
  EnsureMenu();
  return m_menu.TrackPopupMenu(TPM_VERTICAL, x, y, owner, nullptr);
}

int CVGMenuCtrl::Clear() {
  // Sub-menu controls go before the parent menu: DestroyMenu on the parent also destroys attached
  // sub-menus, and their own objects would then destroy the same handles again.
  for (CVGMenuCtrl* subMenu : m_subMenus) delete subMenu;
  m_subMenus.clear();
  m_menu.ClearMenu();
  m_imageList.DeleteImageList();
  // Resets the menu's picture size to 0 along with the pointer, so a refilled menu does not
  // reserve room for pictures until LoadImages runs.
  m_menu.SetImageList(nullptr);
  m_imageNames.clear();
  return 1;
}
