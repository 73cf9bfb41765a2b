// The interface controller: names, building a definition into a two-level menu, tracking it for
// an owner; and, end to end on the sample tree, a right click that shows "普通右键菜单" with its
// pictures and delivers the chosen command to the owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "MenuFiles.h"
#include "VGInterfaceCtrl.h"
#include "afxmenu.h"
#include "compat/gdi/surface.h"

using menufiles::Entry;
using menufiles::EntryText;
using menufiles::kMenu;
using menufiles::Top;

namespace {

constexpr UINT kExit = 32781;
constexpr UINT kPrintPreview = 57609;

// A window that records its commands and the places of its owner-drawn menu items, shows
// "普通右键菜单" on a right click and disables the exit command while the menu opens.
class Owner : public CWnd {
 public:
  std::vector<UINT> commands;
  std::map<UINT, RECT> itemRects;  // by command, in the menu window's client area
  bool rightClickMenu = false;
  BOOL shown = FALSE;

  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr);
  }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  afx_msg void OnRButtonDown(UINT, CPoint point) {
    if (!rightClickMenu) return;
    ClientToScreen(&point);
    CVGInterfaceCtrl menu(kMenu, this);
    menu.BuildFromConfig();
    shown = menu.TrackPopupMenu(point);
  }
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT, BOOL) { popup->EnableMenuItem(kExit, MF_BYCOMMAND | MF_GRAYED); }
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
    if (item->CtlType == ODT_MENU) itemRects[item->itemID] = item->rcItem;
    CWnd::OnDrawItem(id, item);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Owner, CWnd)
ON_WM_RBUTTONDOWN()
ON_WM_INITMENUPOPUP()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class InterfaceCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    compat::input::Reset();
  }
  void TearDown() override {
    compat::modal::ClearAnswers();
    compat::input::Reset();
    compat::PumpPendingMessages();
  }
  TempRoot root_;
};

Entry Child(const std::string& id, const std::string& desc, const std::string& parent) {
  Entry e = Top(id, desc);
  e.type = 3;
  e.parent = parent;
  return e;
}

std::string TextAt(HMENU menu, int position) {
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &info);
  auto* record = reinterpret_cast<const CBitmapMenuItem*>(info.dwItemData);
  return record != nullptr ? record->szText : "";
}

TEST_F(InterfaceCtrlTest, NamesAndOwners) {
  CVGInterfaceCtrl ctrl;
  EXPECT_STREQ(ctrl.GetName(), "");
  EXPECT_EQ(ctrl.SetName(nullptr), 0);
  EXPECT_EQ(ctrl.SetName(kMenu), 1);
  EXPECT_EQ(ctrl.SetName(kMenu), 0);
  EXPECT_EQ(ctrl.SetName("普通右键菜单_教员"), 1);
  EXPECT_STREQ(ctrl.GetName(), "普通右键菜单_教员");
  // Without any owner the menu cannot be shown.
  EXPECT_FALSE(ctrl.TrackPopupMenu(CPoint(10, 10)));
}

TEST_F(InterfaceCtrlTest, BuildsTopEntriesSubMenusAndSeparators) {
  menufiles::WriteDefinitions(
      root_, EntryText(Top("P", "打印", 2)) + EntryText(Top("Q", "空父", 3)) + EntryText(Top("S", "SEPARATOR")) +
                 EntryText(Top("E", "退出")) + EntryText(Child("P1", "打印一", "P")) +
                 EntryText(Child("PS", "SEPARATOR", "P")) + EntryText(Child("P3", "打印三", "P")) +
                 "[ID定义]\nP=100\nQ=200\nE=300\nP1=101\nP3=103\n");
  CVGInterfaceCtrl ctrl(kMenu, nullptr);
  ASSERT_EQ(ctrl.BuildFromConfig(), 1);
  CBitmapMenu& top = ctrl.GetMenuCtrl().GetMenu();
  ASSERT_EQ(top.GetMenuItemCount(), 4u);
  // MENU_ITEM_NUM 2 of three children: the first two, the parent's own number unused.
  EXPECT_TRUE(top.GetMenuState(0, MF_BYPOSITION) & MF_POPUP);
  EXPECT_EQ(TextAt(top, 0), "打印");
  HMENU sub = ::GetSubMenu(top, 0);
  ASSERT_EQ(GetMenuItemCount(sub), 2);
  EXPECT_EQ(GetMenuItemID(sub, 0), 101u);
  EXPECT_EQ(TextAt(sub, 0), "打印一");
  EXPECT_TRUE(GetMenuState(sub, 1, MF_BYPOSITION) & MF_SEPARATOR);
  // A parent nobody names is a command entry.
  EXPECT_FALSE(top.GetMenuState(1, MF_BYPOSITION) & MF_POPUP);
  EXPECT_EQ(top.GetMenuItemID(1), 200u);
  EXPECT_TRUE(top.GetMenuState(2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(top.GetMenuItemID(3), 300u);
  // All pictures have the definition's size (15 x 15 without a section).
  EXPECT_EQ(top.GetImageWidth(), 15);
  EXPECT_EQ(top.GetImageHeight(), 15);

  // A second build starts from an empty menu.
  menufiles::WriteDefinitions(root_, EntryText(Top("E", "退出")) + "[ID定义]\nE=300\n");
  ASSERT_EQ(ctrl.BuildFromConfig(), 1);
  ASSERT_EQ(ctrl.GetMenuCtrl().GetMenu().GetMenuItemCount(), 1u);
  EXPECT_EQ(ctrl.GetMenuCtrl().GetMenu().GetMenuItemID(0), 300u);
}

TEST_F(InterfaceCtrlTest, TrackingDeliversTheCommandToTheOwner) {
  menufiles::WriteDefinitions(root_, EntryText(Top("A", "甲")) + EntryText(Top("B", "乙")) +
                                         "[ID定义]\nA=4001\nB=4002\n");
  Owner owner;
  ASSERT_TRUE(owner.Make());
  Owner other;
  ASSERT_TRUE(other.Make());
  CVGInterfaceCtrl ctrl(kMenu, &owner);
  ASSERT_EQ(ctrl.BuildFromConfig(), 1);
  compat::modal::QueueAnswer(4002);
  EXPECT_TRUE(ctrl.TrackPopupMenu(CPoint(50, 50)));  // no window given: the owner
  compat::PumpPendingMessages();
  EXPECT_EQ(owner.commands, (std::vector<UINT>{4002}));
  compat::modal::QueueAnswer(4001);
  EXPECT_TRUE(ctrl.TrackPopupMenu(CPoint(50, 50), &other));
  compat::PumpPendingMessages();
  EXPECT_EQ(other.commands, (std::vector<UINT>{4001}));
  ctrl.SetOwner(&other);
  compat::modal::QueueAnswer(4002);
  ctrl.TrackPopupMenu(CPoint(50, 50));
  compat::PumpPendingMessages();
  EXPECT_EQ(other.commands, (std::vector<UINT>{4001, 4002}));
  EXPECT_EQ(owner.commands.size(), 1u);
  other.DestroyWindow();
  owner.DestroyWindow();
}

TEST_F(InterfaceCtrlTest, MissingFileOrDefinitionGivesAnEmptyMenuThatStillTracks) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CVGInterfaceCtrl missing(kMenu, &owner);
  EXPECT_EQ(missing.BuildFromConfig(), 0);
  ASSERT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(compat::modal::ShownMessageBoxes()[0].text, "严重错误!配置文件tbarmenu.Wardeck不存在!");
  EXPECT_EQ(missing.GetMenuCtrl().GetMenu().GetMenuItemCount(), 0u);
  EXPECT_TRUE(missing.TrackPopupMenu(CPoint(20, 20)));

  Entry child = Top("C", "子");
  child.type = 3;
  menufiles::WriteDefinitions(root_, EntryText(child));
  CVGInterfaceCtrl noTop(kMenu, &owner);
  EXPECT_EQ(noTop.BuildFromConfig(), 0);
  EXPECT_TRUE(noTop.TrackPopupMenu(CPoint(20, 20)));
  compat::PumpPendingMessages();
  EXPECT_TRUE(owner.commands.empty());
  owner.DestroyWindow();
}

// Every menu window but the one given: the open sub-menu level.
HWND OtherMenuWindow(HWND root) {
  struct Search {
    HWND root;
    std::string className;
    HWND found;
  } search{root, "", nullptr};
  char name[128] = {};
  GetClassName(root, name, sizeof name);
  search.className = name;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        char text[128] = {};
        GetClassName(window, text, sizeof text);
        if (window != s->root && s->className == text && IsWindowVisible(window)) s->found = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int CountIn(const compat::PixelSurface& picture, COLORREF colour, const RECT& area) {
  int found = 0;
  const std::uint32_t wanted = compat::ColorRefToPixel(colour);
  for (int y = std::max(0L, static_cast<long>(area.top)); y < area.bottom && y < picture.Height(); ++y) {
    for (int x = std::max(0L, static_cast<long>(area.left)); x < area.right && x < picture.Width(); ++x) {
      found += picture.GetPixel(x, y) == wanted ? 1 : 0;
    }
  }
  return found;
}

TEST_F(InterfaceCtrlTest, RightClickShowsTheSampleMenuWithPicturesAndDeliversTheChoice) {
  setenv("KVROOT", PROJECT_TEST_SAMPLE_DIR, 1);
  Owner owner;
  ASSERT_TRUE(owner.Make());
  owner.rightClickMenu = true;

  compat::PixelSurface picture(0, 0);
  std::map<UINT, RECT> rootRects;
  const std::string png = root_.Join("menu.png");
  // Once open: the picture of the menu and of the screen, then down to "打印" and into its sub-menu.
  compat::modal::QueueAction([&](HWND menuWindow) {
    UpdateWindow(menuWindow);
    compat::CaptureWindow(menuWindow, picture);
    rootRects = owner.itemRects;
    compat::SaveScreenPng(png.c_str());
    if (const char* folder = std::getenv("COMPAT_TEST_PNG_DIR")) {
      compat::SaveScreenPng((std::string(folder) + "/wardeck_context_menu.png").c_str());
    }
    for (int i = 0; i < 5; ++i) compat::input::PressKey(VK_DOWN);  // 登录 注销 事故返演 启动追忆 打印
    compat::input::PressKey(VK_RIGHT);
  });
  // A click on "打印预览" in the open sub-menu.
  compat::modal::QueueAction([&](HWND menuWindow) {
    HWND sub = OtherMenuWindow(menuWindow);
    ASSERT_NE(sub, nullptr);
    UpdateWindow(sub);
    ASSERT_EQ(owner.itemRects.count(kPrintPreview), 1u);
    RECT rect = owner.itemRects[kPrintPreview];
    POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(sub, &at);
    compat::input::MoveMouse(at);
    compat::input::Click(at);
  });
  compat::input::Click(POINT{300, 250}, VK_RBUTTON);
  compat::PumpPendingMessages();
  EXPECT_TRUE(owner.shown);
  EXPECT_EQ(owner.commands, (std::vector<UINT>{kPrintPreview}));

  // The snapshot was written as PNG.
  std::string bytes = root_.ReadFile("menu.png");
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");

  // Pictures: login.ico is green, and the grayed exit entry shows exit_dis.ico (gray), not red.
  ASSERT_GT(picture.Width(), 0);
  ASSERT_EQ(rootRects.count(32774), 1u);
  ASSERT_EQ(rootRects.count(kExit), 1u);
  const RECT login = rootRects[32774];
  EXPECT_GT(CountIn(picture, RGB(0, 160, 0), RECT{login.left, login.top, login.left + 16, login.bottom}), 60);
  EXPECT_GT(CountIn(picture, GetSysColor(COLOR_MENUTEXT), RECT{login.left + 18, login.top, login.right, login.bottom}),
            10);
  const RECT exitRect = rootRects[kExit];
  const RECT exitPicture{exitRect.left, exitRect.top, exitRect.left + 16, exitRect.bottom};
  EXPECT_EQ(CountIn(picture, RGB(200, 0, 0), exitPicture), 0);
  EXPECT_GT(CountIn(picture, RGB(128, 128, 128), exitPicture), 60);
  // Embossed text: highlight ink offset under gray ink.
  const RECT exitText{exitRect.left + 18, exitRect.top, exitRect.right, exitRect.bottom};
  EXPECT_GT(CountIn(picture, GetSysColor(COLOR_3DHILIGHT), exitText), 5);
  EXPECT_GT(CountIn(picture, GetSysColor(COLOR_GRAYTEXT), exitText), 5);
  // "打印" opens a sub-menu: the menu draws its arrow beside the owner's drawing.
  ASSERT_EQ(rootRects.count(0), 1u);
  const RECT print = rootRects[0];
  EXPECT_GT(CountIn(picture, GetSysColor(COLOR_MENUTEXT), RECT{print.right - 12, print.top, print.right - 4, print.bottom}),
            8);
  EXPECT_EQ(CountIn(picture, GetSysColor(COLOR_MENUTEXT), RECT{login.right - 12, login.top, login.right - 4, login.bottom}),
            0);
  // The etched separator between "注销" and "事故返演": a shadow line over a highlight line.
  ASSERT_EQ(rootRects.count(32780), 1u);
  ASSERT_EQ(rootRects.count(32878), 1u);
  const RECT band{rootRects[32780].left + 2, rootRects[32780].bottom, rootRects[32780].right - 2,
                  rootRects[32878].top};
  ASSERT_GT(band.bottom, band.top);
  const int width = band.right - band.left;
  bool shadowLine = false;
  for (int y = band.top; y < band.bottom; ++y) {
    if (CountIn(picture, GetSysColor(COLOR_3DSHADOW), RECT{band.left, y, band.right, y + 1}) > width / 2 &&
        CountIn(picture, GetSysColor(COLOR_3DHILIGHT), RECT{band.left, y + 1, band.right, y + 2}) > width / 2) {
      shadowLine = true;
    }
  }
  EXPECT_TRUE(shadowLine);

  // Escape closes the menu without a command.
  compat::modal::QueueAction([](HWND) { compat::input::PressKey(VK_ESCAPE); });
  compat::input::Click(POINT{300, 250}, VK_RBUTTON);
  compat::PumpPendingMessages();
  EXPECT_EQ(owner.commands, (std::vector<UINT>{kPrintPreview}));
  owner.DestroyWindow();
}

}  // namespace
