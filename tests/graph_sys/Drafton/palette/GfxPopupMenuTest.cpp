// The owner-drawn popup menu kit on its own: pictures found by command in a toolbar resource, items
// enabled by the owner's update handlers before the menu shows, and each item drawn by the menu.
#include <gtest/gtest.h>

#include "Drafton/GfxPopupMenu.h"
#include "app_ids.h"
#include "compat/frame/framework_ids.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

namespace {

constexpr UINT kEnabled = 0x8F01, kRefused = 0x8F02, kUnhandled = 0x8F03;

// The owner: one command enabled and one refused by its handlers, one it has no handler for.
class MenuOwner : public CWnd {
 public:
  void OnUpdateEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
  void OnUpdateRefused(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnEnabled() { ++chosen; }
  int chosen = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
  ON_COMMAND(kEnabled, OnEnabled)
  ON_UPDATE_COMMAND_UI(kEnabled, OnUpdateEnabled)
  ON_UPDATE_COMMAND_UI(kRefused, OnUpdateRefused)
  ON_UPDATE_COMMAND_UI(IDM_NEW_FILE, OnUpdateEnabled)
END_MESSAGE_MAP()

TEST(GfxPopupMenuTest, PicturesComeFromTheToolbarByCommand) {
  CGfxPopupMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  EXPECT_EQ(-1, menu.ImageOf(IDM_NEW_FILE)) << "no toolbar given yet";
  ASSERT_TRUE(menu.LoadToolBarResource(IDR_MAINFRAME));
  struct Case {
    UINT command;
    int image;
  };
  // The toolbar's separator holds no picture: the button after it takes the next one.
  const Case cases[] = {{IDM_NEW_FILE, 0}, {IDM_SAVE_PROJECT_TB, 3}, {ID_EDIT_UNDO, 4}, {kEnabled, -1}, {0, -1}};
  for (const Case& k : cases) EXPECT_EQ(k.image, menu.ImageOf(k.command)) << k.command;
  EXPECT_FALSE(menu.LoadToolBarResource(0x7FF0));
  EXPECT_EQ(-1, menu.ImageOf(IDM_NEW_FILE)) << "a missing toolbar leaves no pictures";
}

TEST(GfxPopupMenuTest, TheOwnersHandlersEnableTheItemsAndTheMenuDrawsThem) {
  MenuOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  CGfxPopupMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.LoadToolBarResource(IDR_MAINFRAME));
  ASSERT_TRUE(menu.AppendMenuItem(MF_STRING, IDM_NEW_FILE, "新建"));
  ASSERT_TRUE(menu.AppendMenuItem(MF_STRING, 0, ""));
  ASSERT_TRUE(menu.AppendMenuItem(MF_STRING, kEnabled, "可用"));
  ASSERT_TRUE(menu.AppendMenuItem(MF_STRING, kRefused, "禁用"));
  ASSERT_TRUE(menu.AppendMenuItem(MF_STRING, kUnhandled, "无处理"));

  struct Seen {
    UINT state = 0;
  };
  Seen states[4];
  const UINT commands[4] = {IDM_NEW_FILE, kEnabled, kRefused, kUnhandled};
  compat::PixelSurface pixels(1, 1);
  compat::modal::ClearAnswers();
  compat::modal::QueueAction([&](HWND shown) {
    for (int i = 0; i < 4; ++i) states[i].state = menu.GetMenuState(commands[i], MF_BYCOMMAND);
    UpdateWindow(shown);
    ASSERT_TRUE(compat::CaptureWindow(shown, pixels));
    pixels.WritePng(compat::ProgramFolder() + "/gfx_popup_menu.png");
  });
  compat::modal::QueueAnswer(kEnabled);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, &owner);
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(1, owner.chosen) << "the chosen command reaches the owner";

  const bool grayed[4] = {false, false, true, true};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grayed[i], (states[i].state & MF_GRAYED) != 0) << commands[i];

  // Rows of the menu: the item with a toolbar picture has ink left of the text column, the others none.
  ASSERT_GT(pixels.Height(), 40);
  const std::uint32_t face = pixels.GetPixel(pixels.Width() - 3, pixels.Height() / 2);
  auto inkLeft = [&](int top, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 4; x < CGfxPopupMenu::kImageSize + 4; ++x) ink += pixels.GetPixel(x, y) != face;
    return ink;
  };
  const int row = std::max(::GetSystemMetrics(SM_CYMENU), CGfxPopupMenu::kImageSize + 4);
  EXPECT_GT(inkLeft(3, 3 + row), 10) << "the new-file picture";
  EXPECT_EQ(0, inkLeft(pixels.Height() - 3 - row, pixels.Height() - 3)) << "no picture for a command off the toolbar";
  owner.DestroyWindow();
}

}  // namespace
