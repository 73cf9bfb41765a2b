// CVGMenuCtrl: one level of a context menu built from the definition file. It turns the entries'
// picture file names into indexes of one image list (each distinct name once, in the order first
// named), loads the pictures from cfg\icon under the root folder and appends owner-drawn entries
// to its image menu. Every name adds exactly one picture, so index i is always picture i.
#pragma once

#include <string>
#include <vector>

#include "BitmapMenu.h"

class CVGMenuCtrl : public CObject {
  DECLARE_DYNAMIC(CVGMenuCtrl)

 public:
  CVGMenuCtrl();
  ~CVGMenuCtrl() override;
  CVGMenuCtrl(const CVGMenuCtrl&) = delete;
  CVGMenuCtrl& operator=(const CVGMenuCtrl&) = delete;

  // A command entry, or a separator when the text is "SEPARATOR".
  BOOL AddMenuItem(UINT commandId, const char* text, const char* normalImage, const char* hotImage,
                   const char* disabledImage);
  // A sub-menu entry; the control takes ownership of subMenu. Returns 1.
  int AddPopupItem(CVGMenuCtrl* subMenu, const char* text, const char* normalImage, const char* hotImage,
                   const char* disabledImage);
  void SetImageSize(int width, int height);
  void LoadImages();
  // Shows the menu with its top-left at the screen point; the choice reaches owner as WM_COMMAND.
  BOOL TrackPopup(int x, int y, CWnd* owner);
  int Clear();

  CBitmapMenu& GetMenu() { return m_menu; }
  const std::vector<std::string>& GetImageNames() const { return m_imageNames; }
  CImageList& GetImageList() { return m_imageList; }
  const std::string& GetIconFolder() const { return m_iconFolder; }

 private:
  int ImageIndex(const std::string& name);
  void ResolveImages(const char* normal, const char* hot, const char* disabled, int indexes[3]);
  bool AddPicture(const std::string& path);
  void EnsureMenu();

  std::string m_iconFolder;
  int m_imageWidth = 16;
  int m_imageHeight = 15;
  CImageList m_imageList;
  std::vector<std::string> m_imageNames;
  std::vector<CVGMenuCtrl*> m_subMenus;
  CBitmapMenu m_menu;
};
