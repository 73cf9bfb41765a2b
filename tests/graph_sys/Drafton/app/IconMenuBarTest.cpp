// The editor's menu bar is the icon menu: text at the top, pop-ups whose items the menu draws with
// the pictures of the toolbar buttons of the same command, while command ids, captions and the
// states the update handlers give stay what they were. The pop-up is looked at as a user sees it,
// opened with Alt and the letter, an item under the pointer.
#include <functional>
#include <optional>
#include <string>

#include "Drafton/IconMenu.h"
#include "LayerFixture.h"
#include "compat/gdi/mapped_bitmap.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/cursor_api.h"

namespace editortest {
namespace {

constexpr int kIconWidth = 16, kIconHeight = 15;

// Where picture `image` of a toolbar bitmap shows in shot (within the icon column): the top-left
// of the first block whose pixels are the picture's, its face pixels (transparent) left out.
std::optional<POINT> FindIcon(const compat::PixelSurface& shot, UINT bitmapId, int image) {
  CBitmap strip;
  if (!strip.Attach(::CreateMappedBitmap(nullptr, bitmapId, 0, nullptr, 0))) return std::nullopt;
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap* old = memory.SelectObject(&strip);
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  COLORREF cell[kIconHeight][kIconWidth];
  for (int y = 0; y < kIconHeight; ++y)
    for (int x = 0; x < kIconWidth; ++x) cell[y][x] = memory.GetPixel(image * kIconWidth + x, y);
  memory.SelectObject(old);
  for (int top = 0; top + kIconHeight <= shot.Height(); ++top) {
    for (int left = 0; left < 12 && left + kIconWidth <= shot.Width(); ++left) {
      bool same = true;
      for (int y = 0; same && y < kIconHeight; ++y)
        for (int x = 0; same && x < kIconWidth; ++x)
          same = cell[y][x] == face || shot.GetPixel(left + x, top + y) == compat::ColorRefToPixel(cell[y][x]);
      if (same) return POINT{left, top};
    }
  }
  return std::nullopt;
}

class IconMenuBarTest : public LayerTest {
 protected:
  ZqMenu* Bar() { return dynamic_cast<ZqMenu*>(CMenu::FromHandlePermanent(::GetMenu(Frame()->m_hWnd))); }
  ZqMenu* Popup(int position) {
    CMenu* sub = Bar() != nullptr ? Bar()->GetSubMenu(position) : nullptr;
    return sub != nullptr ? dynamic_cast<ZqMenu*>(CMenu::FromHandlePermanent(sub->m_hMenu)) : nullptr;
  }
  // Opens a menu of the bar with Alt and its letter; shot receives the pop-up as shown after
  // `pointer` (a step inside the open menu, whose input the menu takes before the next step), which
  // then ends without a choice.
  void OpenAndLook(char letter, const std::function<void(HWND)>& pointer, compat::PixelSurface& shot,
                   const std::string& picture) {
    if (pointer) compat::modal::QueueAction(pointer);
    compat::modal::QueueAction([&, picture](HWND menu) {
      ::UpdateWindow(menu);
      compat::CaptureWindow(menu, shot);
      compat::SaveWindowPng(menu, Picture(picture).c_str());
      ::EndMenu();
    });
    compat::input::KeyDown(VK_MENU);
    compat::input::PressKey(letter);
    compat::input::KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  }
};

TEST_F(IconMenuBarTest, TheBarIsTheIconMenuAndKeepsIdsCaptionsAndStates) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  ZqMenu* bar = Bar();
  ASSERT_NE(bar, nullptr) << "the frame's menu is the icon menu";
  CMenu plain;
  ASSERT_TRUE(plain.LoadMenu(IDR_DRAFTONTYPE));
  // The same items with the same ids and captions, at the same places.
  ASSERT_EQ(bar->GetMenuItemCount(), plain.GetMenuItemCount());
  int owned = 0, pictured = 0;
  for (int top = 0; top < static_cast<int>(plain.GetMenuItemCount()); ++top) {
    CString barText, plainText;
    bar->GetMenuString(top, barText, MF_BYPOSITION);
    plain.GetMenuString(top, plainText, MF_BYPOSITION);
    EXPECT_EQ(barText, plainText);
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(bar->GetMenuItemInfo(static_cast<UINT>(top), &info, TRUE));
    EXPECT_EQ(0u, info.fType & MFT_OWNERDRAW) << "the bar shows text";
    ZqMenu* popup = Popup(top);
    CMenu* expected = plain.GetSubMenu(top);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), expected->GetMenuItemCount());
    for (int i = 0; i < static_cast<int>(expected->GetMenuItemCount()); ++i) {
      EXPECT_EQ(popup->GetMenuItemID(i), expected->GetMenuItemID(i));
      CString text, want;
      popup->GetMenuString(i, text, MF_BYPOSITION);
      expected->GetMenuString(i, want, MF_BYPOSITION);
      EXPECT_EQ(text, want) << static_cast<LPCSTR>(want);
      owned += (popup->GetMenuState(i, MF_BYPOSITION) & MF_OWNERDRAW) != 0;
      pictured += popup->Record(i)->m_nImage >= 0;
    }
  }
  EXPECT_GT(owned, 40);
  EXPECT_GE(pictured, 12) << "every toolbar command in a menu has its picture";
  // A command of each toolbar: the picture of its own button.
  struct Pictured {
    UINT command;
    UINT toolbar;
  } commands[] = {{ID_EDIT_COPY, IDR_MAINFRAME}, {IDM_GRID, IDR_MAINFRAME}, {IDM_ALIGN_LEFT, IDR_LAYOUT_BAR}};
  for (const Pictured& p : commands) {
    int position = -1;
    ZqMenu* holder = bar->FindItemByCommand(p.command, position);
    ASSERT_NE(holder, nullptr) << p.command;
    CToolBar* toolbar = p.toolbar == IDR_MAINFRAME ? &Frame()->m_wndToolBar : &Frame()->m_wndLayoutBar;
    UINT id = 0, style = 0;
    int image = -1;
    toolbar->GetButtonInfo(toolbar->CommandToIndex(p.command), id, style, image);
    EXPECT_EQ(holder->Record(position)->m_nImage, image) << p.command;
    EXPECT_EQ(holder->Record(position)->m_nToolbarId, static_cast<int>(p.toolbar)) << p.command;
  }

  // The update handlers still tick the items: grid snap takes its tick and gives it back.
  for (const bool snap : {true, false}) {
    Command(IDM_GRID_SNAP);
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Popup(3)->m_hMenu), MAKELPARAM(3, FALSE));
    const UINT state = bar->GetMenuState(IDM_GRID_SNAP, MF_BYCOMMAND);
    EXPECT_EQ((state & MF_CHECKED) != 0, snap);
    EXPECT_NE(0u, state & MF_OWNERDRAW);
  }
  // The frame hands the menu character to the menu: "复制(&C)" is carried out.
  int copy = -1;
  bar->FindItemByCommand(ID_EDIT_COPY, copy);
  EXPECT_EQ(MAKELONG(copy, 2),
            Frame()->SendMessage(WM_MENUCHAR, MAKEWPARAM('c', MF_POPUP), reinterpret_cast<LPARAM>(Popup(1)->m_hMenu)));
}

TEST_F(IconMenuBarTest, APopupShowsTheToolbarPicturesAndAnItemUnderThePointer) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  compat::PixelSurface shown(0, 0);
  OpenAndLook('F', nullptr, shown, "icon-menu-file.png");
  ASSERT_GT(shown.Width(), 0);
  // "新建文件" with the picture of its button (the bar's first); "打开工程", greyed while a project
  // is open, with its picture embossed rather than plain.
  const std::optional<POINT> newFile = FindIcon(shown, IDR_MAINFRAME, 0);
  ASSERT_TRUE(newFile.has_value());
  EXPECT_FALSE(FindIcon(shown, IDR_MAINFRAME, 1).has_value());
  int shadow = 0;
  const std::uint32_t shadowColour = compat::ColorRefToPixel(::GetSysColor(COLOR_BTNSHADOW));
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < newFile->y; ++y) shadow += shown.GetPixel(x, y) == shadowColour;
  EXPECT_GT(shadow, 3) << "an embossed picture above";
  // Captions after the pictures, in the menu's text colour.
  int ink = 0;
  for (int x = newFile->x + 24; x < shown.Width(); ++x)
    for (int y = newFile->y; y < newFile->y + kIconHeight; ++y)
      ink += shown.GetPixel(x, y) == compat::ColorRefToPixel(::GetSysColor(COLOR_MENUTEXT));
  EXPECT_GT(ink, 20);

  // The pointer on "新建文件": its row is highlighted after the picture, the picture framed raised.
  compat::PixelSurface hovered(0, 0);
  const POINT at = *newFile;
  OpenAndLook(
      'F',
      [at](HWND menu) {
        RECT window;  // the picture's coordinates are the window's
        ::GetWindowRect(menu, &window);
        compat::input::MoveMouse(POINT{window.left + at.x + 60, window.top + at.y + kIconHeight / 2});
      },
      hovered, "icon-menu-file-pointer.png");
  ASSERT_EQ(hovered.Width(), shown.Width());
  const std::uint32_t highlight = compat::ColorRefToPixel(::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(hovered.GetPixel(at.x + 60, at.y + 2), highlight);
  EXPECT_NE(shown.GetPixel(at.x + 60, at.y + 2), highlight);
  EXPECT_TRUE(FindIcon(hovered, IDR_MAINFRAME, 0).has_value()) << "the picture stays";
  EXPECT_EQ(hovered.GetPixel(at.x - 2, at.y - 2), compat::ColorRefToPixel(::GetSysColor(COLOR_3DHILIGHT)))
      << "raised frame";
}

}  // namespace
}  // namespace editortest
