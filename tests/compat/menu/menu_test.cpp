// Menus: building and querying, CMenu objects, menus from resources, pop-up tracking driven by
// scripted answers, the mouse and keys, the command-update walk, accelerators and menu bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "afxmenu.h"
#include "compat/res/resources.h"
#include "compat/sys/library.h"
#include "compat/wnd/menu_hooks.h"

namespace {

constexpr UINT kOpen = 100;
constexpr UINT kSave = 101;
constexpr UINT kClose = 102;
constexpr UINT kDeep = 103;

// Gives each test an empty answer queue, fresh input state and a manual message clock. These are
// shared by the whole process, so whatever one test leaves behind would reach the next.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::modal::ClearAnswers();
    compat::input::Reset();
    compat::UseManualMessageClock();
  }
  void TearDown() override {
    // The windows are collected first and destroyed afterwards, so that the enumeration does not
    // walk a set that is changing under it.
    std::vector<HWND> left;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&left));
    for (HWND window : left) DestroyWindow(window);
    // Handles the messages that destroying the windows left behind before the queue is searched
    // for WM_QUIT.
    compat::PumpPendingMessages();
    MSG quit{};
    // A quit message left in the queue could end a message loop in a later test.
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    compat::modal::ClearAnswers();
    compat::input::Reset();
  }
};

// An owner window that records its commands, owner drawing and menu messages, and disables
// kSave through its update handler when asked to.
class Owner : public CWnd {
 public:
  // Filled by the command handlers in the order the commands arrive, so tests can compare both
  // content and order.
  std::vector<UINT> commands;
  // Copies, because the structure handed to OnDrawItem belongs to the sender. The device context
  // in a copy should not be used after the call.
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<UINT> menuMessages;
  // The menu reported as tracked while WM_INITMENUPOPUP was handled; it shows that tracking had
  // begun before the owner was asked to prepare the menu.
  HMENU trackedDuringInit = nullptr;
  // Read again at each update walk, so a change takes effect the next time a menu opens.
  bool saveEnabled = true;

  // The default style has no caption or frame; the menu bar test passes an overlapped style
  // instead.
  BOOL Make(DWORD style = WS_POPUP | WS_VISIBLE) {
    return CreateEx(0, AfxRegisterWndClass(0), "owner", style, 0, 0, 400, 300, nullptr, nullptr);
  }

 protected:
  afx_msg void OnOpen() { commands.push_back(kOpen); }
  afx_msg void OnSave() { commands.push_back(kSave); }
  // The trailing underscore keeps this command handler apart from CWnd::OnClose, which handles
  // WM_CLOSE.
  afx_msg void OnClose_() { commands.push_back(kClose); }
  afx_msg void OnDeep() { commands.push_back(kDeep); }
  afx_msg void OnUpdateSave(CCmdUI* ui) { ui->Enable(saveEnabled); }
  // Runs before the pop-up is shown. The update walk sends each command through this window's map,
  // so OnUpdateSave can gray kSave before the items are drawn or chosen.
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT, BOOL) {
    menuMessages.push_back(WM_INITMENUPOPUP);
    trackedDuringInit = compat::menu::TrackedMenu();
    compat::UpdateMenuCommands(this, popup, FALSE);
  }
  // Keeps menu items for the test to inspect and passes owner-drawn controls on to the base class.
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
    if (item->CtlType == ODT_MENU) {
      drawn.push_back(*item);
      return;
    }
    CWnd::OnDrawItem(id, item);
  }
  // The fixed height of 24 is what a test later looks for in the drawn item's rectangle.
  afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT item) { item->itemHeight = 24; }
  afx_msg void OnMenuSelect(UINT, UINT, HMENU) { menuMessages.push_back(WM_MENUSELECT); }
  DECLARE_MESSAGE_MAP()
};

// Without an entry here a handler would not be called, and the update walk would treat its command
// as one nobody handles.
BEGIN_MESSAGE_MAP(Owner, CWnd)
ON_COMMAND(kOpen, OnOpen)
ON_COMMAND(kSave, OnSave)
ON_COMMAND(kClose, OnClose_)
ON_COMMAND(kDeep, OnDeep)
ON_UPDATE_COMMAND_UI(kSave, OnUpdateSave)
ON_WM_INITMENUPOPUP()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_MENUSELECT()
END_MESSAGE_MAP()

HMENU MakePopup(UINT extraFlags = 0) {
  // Builds, by position: 0 Open, 1 Save, 2 a separator, 3 a pop-up holding Deep, 4 Close. The
  // sub-menu is made first because its handle is needed to append it, and from then on it is
  // destroyed with its parent. The caller has to destroy the returned menu or hand it to an owner.
  HMENU deep = CreatePopupMenu();
  AppendMenu(deep, MF_STRING, kDeep, "深处(&D)");
  HMENU menu = CreatePopupMenu();
  // The extra flags, such as MF_OWNERDRAW, go to Open and Save and leave the other items plain.
  // Text after the tab is the shortcut label.
  AppendMenu(menu, MF_STRING | extraFlags, kOpen, "打开(&O)\tCtrl+O");
  AppendMenu(menu, MF_STRING | extraFlags, kSave, "保存(&S)\tCtrl+S");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(deep), "更多(&M)");
  AppendMenu(menu, MF_STRING, kClose, "关闭(&C)");
  return menu;
}

std::string TextOf(HMENU menu, UINT item, UINT flags) {
  // Starts as zeros, so an item that is not found gives an empty string. Up to 63 bytes of text
  // fit beside the terminator.
  char text[64] = {};
  GetMenuString(menu, item, text, sizeof text, flags);
  return text;
}

TEST_F(MenuTest, ItemsAreAddressedByCommandOrPosition) {
  HMENU menu = MakePopup();
  EXPECT_EQ(GetMenuItemCount(menu), 5);
  EXPECT_EQ(GetMenuItemID(menu, 0), kOpen);
  EXPECT_EQ(GetMenuItemID(menu, 2), 0u);             // separator
  EXPECT_EQ(GetMenuItemID(menu, 3), 0xFFFFFFFFu);    // pop-up
  // For a pop-up the high byte of the state holds the number of items, here the single Deep item.
  EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION) >> 8, 1u);  // a pop-up answers its item count
  HMENU deep = GetSubMenu(menu, 3);
  ASSERT_NE(deep, nullptr);
  // Commands are found inside pop-ups too.
  EXPECT_EQ(TextOf(menu, kDeep, MF_BYCOMMAND), "深处(&D)");
  // The return value is the state before the call, so it says unchecked although the item is now
  // checked.
  EXPECT_EQ(CheckMenuItem(menu, kDeep, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_TRUE(GetMenuState(deep, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(menu, kSave, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(menu, kSave, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  // An unknown command gives -1, which differs from MF_ENABLED, whose value is 0.
  EXPECT_EQ(EnableMenuItem(menu, 999, MF_BYCOMMAND | MF_GRAYED), -1);
  // Insert before a command, modify by position, delete by command.
  EXPECT_TRUE(InsertMenu(menu, kSave, MF_BYCOMMAND | MF_STRING, 200, "新建"));
  // Save was at position 1, so the item inserted before it takes that position and Save moves to
  // 2.
  EXPECT_EQ(GetMenuItemID(menu, 1), 200u);
  // Position -1 stands for the end of the menu.
  EXPECT_TRUE(InsertMenu(menu, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 201, "末尾"));
  EXPECT_EQ(GetMenuItemID(menu, GetMenuItemCount(menu) - 1), 201u);
  // Modifying replaces the command as well as the text, so the item answers to 202 from here on.
  EXPECT_TRUE(ModifyMenu(menu, 1, MF_BYPOSITION | MF_STRING | MF_GRAYED, 202, "改过"));
  EXPECT_EQ(TextOf(menu, 202, MF_BYCOMMAND), "改过");
  EXPECT_TRUE(GetMenuState(menu, 202, MF_BYCOMMAND) & MF_GRAYED);
  // This brings the first five items back to their original positions, so the pop-up is at 3 again
  // for the removal below.
  EXPECT_TRUE(DeleteMenu(menu, 202, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(menu, 202, MF_BYCOMMAND));
  // Deleting a pop-up destroys it; removing keeps it.
  EXPECT_TRUE(RemoveMenu(menu, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(deep));
  EXPECT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(deep), "再加"));
  // The sub-menu was attached again, so destroying the parent takes it along.
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(deep));
}

TEST_F(MenuTest, CMenuObjectsOwnTheirMenusAndWrapOthers) {
  HMENU raw = MakePopup();
  CMenu* temporary = CMenu::FromHandle(raw);
  ASSERT_NE(temporary, nullptr);
  // Asking twice for the same handle gives the same temporary object.
  EXPECT_EQ(CMenu::FromHandle(raw), temporary);
  // The permanent lookup knows just the handles attached to a CMenu object, and raw has not been
  // attached yet.
  EXPECT_EQ(CMenu::FromHandlePermanent(raw), nullptr);
  EXPECT_EQ(temporary->GetSubMenu(3)->GetMenuItemID(0), kDeep);
  {
    // The inner block ends the object's life early, so the effect of its destructor can be checked
    // afterwards.
    CMenu owned;
    ASSERT_TRUE(owned.Attach(raw));
    EXPECT_EQ(CMenu::FromHandlePermanent(raw), &owned);
    CString text;
    owned.GetMenuString(kClose, text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text), "关闭(&C)");
  }
  EXPECT_FALSE(IsMenu(raw));  // the object took its menu with it
}

TEST_F(MenuTest, LoadMenuBuildsTheResourceTree) {
  // Registered by address, so the table has to stay alive until UnregisterModule at the end of the
  // test.
  static compat::res::ModuleResources table;
  compat::res::MenuTemplate menu;
  menu.name = compat::res::ResName(129u);
  compat::res::MenuItem file;
  file.text = "文件(&F)";
  file.flags = MF_POPUP;
  compat::res::MenuItem save;
  save.text = "保存(&S)\tCtrl+S";
  save.id = 57603;
  compat::res::MenuItem separator;
  separator.flags = MF_SEPARATOR;
  compat::res::MenuItem quit;
  quit.text = "退出(&X)";
  quit.id = 57665;
  quit.flags = MF_GRAYED;
  // The children are copied in here, so their text, ids and flags must be set before this line.
  file.children = {save, separator, quit};
  menu.items = {file};
  table.menus = {menu};
  compat::res::RegisterModuleAs(&table, nullptr);
  CMenu loaded;
  ASSERT_TRUE(loaded.LoadMenu(129));
  ASSERT_EQ(loaded.GetMenuItemCount(), 1u);
  // The top level holds the one "文件" item, and its three children are reached through the
  // sub-menu.
  CMenu* popup = loaded.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetMenuItemCount(), 3u);
  EXPECT_EQ(popup->GetMenuItemID(0), 57603u);
  EXPECT_TRUE(popup->GetMenuState(57665, MF_BYCOMMAND) & MF_GRAYED);
  CMenu missing;
  // No menu with id 4242 was registered, so loading fails and leaves no menu to query.
  EXPECT_FALSE(missing.LoadMenu(4242));
  compat::res::UnregisterModule(&table);
}

TEST_F(MenuTest, AQueuedChoiceArrivesAsACommandAfterTheMenuCloses) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CMenu menu;
  menu.Attach(MakePopup());
  // Queued before tracking starts, because TrackPopupMenu does not return until the menu has
  // closed. The answer stands in for the user's choice.
  compat::modal::QueueAnswer(static_cast<int>(kOpen));
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 50, 50, &owner));
  EXPECT_TRUE(owner.commands.empty()) << "the command waits until the menu has gone";
  // The update handler saw this menu as the tracked one; after the call no menu is tracked.
  EXPECT_EQ(owner.trackedDuringInit, menu.m_hMenu);
  EXPECT_EQ(compat::menu::TrackedMenu(), nullptr);
  compat::PumpPendingMessages();
  EXPECT_EQ(owner.commands, (std::vector<UINT>{kOpen}));

  // TPM_RETURNCMD hands the id back and sends nothing.
  owner.commands.clear();
  compat::modal::QueueAnswer(static_cast<int>(kDeep));
  // Deep lies in the sub-menu, so a queued answer may name a command below the top level.
  EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 50, 50, &owner)), kDeep);
  compat::PumpPendingMessages();
  EXPECT_TRUE(owner.commands.empty());

  // A command the menu does not hold chooses nothing; so does an empty queue.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 0);
  compat::modal::QueueAnswer(4242);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 0);
  // An answer that matches nothing is still taken from the queue and cannot affect the next menu.
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
}

TEST_F(MenuTest, AnItemDisabledByItsUpdateHandlerIsDrawnGrayedAndCannotBeChosen) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  owner.saveEnabled = false;
  CMenu menu;
  // Owner drawing sends Open and Save through OnDrawItem, which lets the test read the state each
  // was drawn with.
  menu.Attach(MakePopup(MF_OWNERDRAW));
  compat::modal::QueueAnswer(static_cast<int>(kSave));
  // Opening the menu runs the update walk, which grays Save, so the queued answer is refused and
  // the result is 0.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 0);
  bool saveDrawn = false;
  for (const DRAWITEMSTRUCT& item : owner.drawn) {
    if (item.itemID == kSave) {
      saveDrawn = true;
      EXPECT_TRUE(item.itemState & ODS_GRAYED);
      // For menu items this field carries the menu's handle and not a window.
      EXPECT_EQ(item.hwndItem, reinterpret_cast<HWND>(menu.m_hMenu));
      EXPECT_EQ(item.rcItem.bottom - item.rcItem.top, 24);  // the owner's measure
    }
    if (item.itemID == kOpen) {
      EXPECT_FALSE(item.itemState & ODS_GRAYED);
    }
  }
  EXPECT_TRUE(saveDrawn);
  // Clicking it with the mouse does nothing either; the menu stays until the queue runs dry.
  owner.saveEnabled = true;
  compat::modal::QueueAnswer(static_cast<int>(kSave));
  // With the flag back on, opening the menu again runs the update handler and enables Save, so the
  // same answer now chooses it.
  EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner)), kSave);
}

TEST_F(MenuTest, MouseAndKeysWorkAnOpenMenu) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CMenu menu;
  menu.Attach(MakePopup());
  // A click on the second item.
  compat::modal::QueueAction([](HWND menuWindow) {
    // Runs inside TrackPopupMenu's loop and receives the window of the open menu.
    RECT rect{};
    GetWindowRect(menuWindow, &rect);
    int itemHeight = std::max(GetSystemMetrics(SM_CYMENU), 18);
    // Aims at the middle of the second row: the 3-pixel border, one full row and half a row. With
    // rows of 18 that is 3 + 18 + 9 = 30 below the window's top.
    POINT point{rect.left + 30, rect.top + 3 + itemHeight + itemHeight / 2};
    compat::input::MoveMouse(point);
    compat::input::Click(point);
  });
  EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner)), kSave);
  // Down twice skips nothing but the separator: Open, Save; Enter chooses.
  compat::modal::QueueAction([](HWND) {
    // Nothing is highlighted when the menu opens, so the first press lands on Open and the second
    // on Save.
    compat::input::PressKey(VK_DOWN);
    compat::input::PressKey(VK_DOWN);
    compat::input::PressKey(VK_RETURN);
  });
  EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner)), kSave);
  // A mnemonic opens the sub-menu, another chooses in it.
  compat::modal::QueueAction([](HWND) { compat::input::TypeText("md"); });
  // M is the mnemonic of the pop-up item and D that of the item inside it; the same keys typed in
  // the other order would not lead there.
  EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner)), kDeep);
  // Esc closes without a choice; a press outside too.
  compat::modal::QueueAction([](HWND) { compat::input::PressKey(VK_ESCAPE); });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
  compat::modal::QueueAction([](HWND) { compat::input::Click(POINT{1000, 800}); });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
  // EndMenu from inside the loop closes it.
  compat::modal::QueueAction([](HWND) { EndMenu(); });
  // This answer waits behind the EndMenu action. The result must be 0, because the menu closes
  // before the answer can choose anything.
  compat::modal::QueueAnswer(static_cast<int>(kOpen));
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
  // Drops an answer that may still be waiting, so it cannot reach another menu.
  compat::modal::ClearAnswers();
  // Highlighting must have sent the owner at least one WM_MENUSELECT during the runs above.
  EXPECT_FALSE(std::find(owner.menuMessages.begin(), owner.menuMessages.end(), WM_MENUSELECT) ==
               owner.menuMessages.end());
}

TEST_F(MenuTest, EndMenuLookedUpByNameInUser32ClosesTheMenu) {
  HMODULE user32 = LoadLibrary("User32.dll");
  ASSERT_NE(user32, nullptr);
  using EndMenuProc = BOOL (*)();
  // The export is found by name at run time, so the cast must match the real signature; the
  // compiler cannot check it.
  auto endMenu = reinterpret_cast<EndMenuProc>(GetProcAddress(user32, "EndMenu"));
  ASSERT_NE(endMenu, nullptr);
  EXPECT_FALSE(endMenu());  // no menu open
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, kOpen, "打开");
  BOOL closed = FALSE;
  // Capturing by reference works because the action runs while TrackPopupMenu is still on the
  // stack. The returned value tells this call, made with a menu open, from the earlier one that
  // found none.
  compat::modal::QueueAction([&](HWND) { closed = endMenu(); });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
  EXPECT_TRUE(closed);
  compat::modal::ClearAnswers();
  FreeLibrary(user32);
}

TEST_F(MenuTest, PictureOfAnOpenMenuShowsCheckGrayAndHighlight) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CMenu menu;
  menu.Attach(MakePopup());
  menu.CheckMenuItem(kOpen, MF_BYCOMMAND | MF_CHECKED);
  menu.EnableMenuItem(kClose, MF_BYCOMMAND | MF_GRAYED);
  // Filled by the second action below. It starts without any size, so a capture that did not
  // happen shows up as width 0.
  compat::PixelSurface picture(0, 0);
  RECT placed{};
  compat::modal::QueueAction([](HWND) {
    // The keys are sent in an action of their own, so the menu handles them before the next action
    // takes the picture.
    compat::input::PressKey(VK_DOWN);
    compat::input::PressKey(VK_DOWN);  // Save is hot
  });
  // Once the menu has taken the keys, its picture.
  compat::modal::QueueAction([&](HWND menuWindow) {
    GetWindowRect(menuWindow, &placed);
    // Paints what is still pending, so the picture shows the new highlight and not the state
    // before the keys.
    UpdateWindow(menuWindow);
    compat::CaptureWindow(menuWindow, picture);
    // Saves the screen to a file for looking at by eye when the environment variable is set; the
    // checks do not depend on it.
    if (const char* folder = std::getenv("COMPAT_TEST_PNG_DIR")) {
      compat::SaveScreenPng((std::string(folder) + "/menu.png").c_str());
    }
    EndMenu();
  });
  menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, &owner);
  // Stops here when nothing was captured, since the pixel counts below would have no picture to
  // read.
  ASSERT_GT(picture.Width(), 0);
  int itemHeight = GetSystemMetrics(SM_CYMENU);
  // Counts the pixels of one colour in a row. Row n covers y from 3 + n * itemHeight up to, but
  // not including, the start of the next row. This holds for rows above the separator, where each
  // row is a full item high.
  auto count = [&](int row, std::uint32_t wanted, int fromX, int toX) {
    int found = 0;
    for (int y = 3 + row * itemHeight; y < 3 + (row + 1) * itemHeight; ++y) {
      for (int x = fromX; x < toX; ++x) found += picture.GetPixel(x, y) == wanted ? 1 : 0;
    }
    return found;
  };
  const std::uint32_t text = compat::ColorRefToPixel(GetSysColor(COLOR_MENUTEXT));
  const std::uint32_t gray = compat::ColorRefToPixel(GetSysColor(COLOR_GRAYTEXT));
  const std::uint32_t highlight = compat::ColorRefToPixel(GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_GE(count(0, text, 3, 20), 15);                 // the tick of the checked item
  // Row 1 is highlighted but not checked, so its tick column must hold no pixel in the text
  // colour.
  EXPECT_EQ(count(1, text, 3, 20), 0);                  // no tick on the next one
  EXPECT_GT(count(1, highlight, 3, 60), 100);           // the hot item
  int grayInk = 0;
  // The last row is measured up from the bottom border, so the height of the separator above it
  // does not matter.
  for (int y = picture.Height() - 3 - itemHeight; y < picture.Height() - 3; ++y) {
    for (int x = 20; x < 80; ++x) grayInk += picture.GetPixel(x, y) == gray ? 1 : 0;
  }
  EXPECT_GT(grayInk, 10);                               // the grayed last item
}

TEST_F(MenuTest, PopupStaysOnTheScreenAndFollowsItsAlignment) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CMenu menu;
  menu.Attach(MakePopup());
  // The two flags say on which side of the requested point the menu's left and top edges must lie;
  // the exact position is left open.
  struct Case {
    UINT flags;
    POINT at;
    bool rightOfPoint;
    bool belowPoint;
  };
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const Case cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, {100, 100}, true, true},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {500, 500}, false, false},
      {TPM_LEFTALIGN, {screenWidth - 5, 100}, false, true},                  // flips left at the edge
      {TPM_LEFTALIGN | TPM_VERTICAL, {100, screenHeight - 5}, true, false},  // flips up at the bottom
  };
  for (const Case& item : cases) {
    // Stays zero if the action does not run, and then the first case fails, because 0 is not at or
    // beyond 100.
    RECT placed{};
    compat::modal::QueueAction([&placed](HWND menuWindow) {
      // The position has to be read while the menu is open, as its window is gone once
      // TrackPopupMenu returns.
      GetWindowRect(menuWindow, &placed);
      EndMenu();
    });
    menu.TrackPopupMenu(item.flags | TPM_RETURNCMD, item.at.x, item.at.y, &owner);
    EXPECT_EQ(placed.left >= item.at.x, item.rightOfPoint) << item.flags;
    EXPECT_EQ(placed.top >= item.at.y, item.belowPoint) << item.flags;
    // The screen limits apply to each case, including the two that ask for a point 5 pixels from
    // an edge.
    EXPECT_LE(placed.right, screenWidth);
    EXPECT_LE(placed.bottom, screenHeight);
  }
}

// A menu object whose owner-drawn items are drawn by the object, reached through CWnd's handlers.
class PictureMenu : public CMenu {
 public:
  int drawn = 0;
  int measured = 0;
  // Paints nothing: the tests need just the number of calls.
  void DrawItem(LPDRAWITEMSTRUCT) override { ++drawn; }
  void MeasureItem(LPMEASUREITEMSTRUCT item) override {
    ++measured;
    item->itemHeight = 30;
    // Both sizes are set because an owner-drawn item has no text from which the menu could work
    // out a width.
    item->itemWidth = 80;
  }
};

TEST_F(MenuTest, CWndDefaultOwnerDrawHandlersReachTheMenuObject) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  PictureMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // With MF_OWNERDRAW the last argument is the item's own data and not text, so these numbers are
  // not read as strings.
  menu.AppendMenu(MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(0x1234));
  menu.AppendMenu(MF_OWNERDRAW, 8, reinterpret_cast<LPCSTR>(0x5678));
  compat::modal::QueueAnswer(8);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 8);
  // Each of the two items is measured once per opening. The owner is a plain CWnd, so the calls
  // can reach the object just through the default handlers.
  EXPECT_EQ(menu.measured, 2);
  EXPECT_EQ(menu.drawn, 2);

  // An owner-drawn separator is measured and drawn by the object too, and a sub-menu's items
  // reach the sub-menu's object while its level is laid out, though they share ids with the top.
  PictureMenu sub;
  ASSERT_TRUE(sub.CreatePopupMenu());
  // The id 7 is used in the parent too, so the id alone cannot tell which menu object an item
  // belongs to.
  sub.AppendMenu(MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(0x9abc));
  menu.AppendMenu(MF_SEPARATOR | MF_OWNERDRAW, 0, reinterpret_cast<LPCSTR>(0x4321));
  menu.AppendMenu(MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub.m_hMenu), reinterpret_cast<LPCSTR>(0x1111));
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  // TRUE addresses by position, and position 2 is the separator, which has to keep its data as
  // well.
  ASSERT_TRUE(menu.GetMenuItemInfo(2, &info, TRUE));
  EXPECT_EQ(info.dwItemData, 0x4321u);
  // Clears the counts of the first opening, so the numbers below belong to the second one alone.
  menu.measured = menu.drawn = 0;
  compat::modal::QueueAction([](HWND) {
    // With nothing highlighted yet, Up wraps round to the last item, and Right then opens its
    // sub-menu.
    compat::input::PressKey(VK_UP);  // the last item: the sub-menu
    compat::input::PressKey(VK_RIGHT);
  });
  compat::modal::QueueAction([](HWND) { EndMenu(); });
  menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner);
  // Four measures are the two commands, the separator and the pop-up item. Drawing is checked with
  // at least, because moving the highlight may draw an item again.
  EXPECT_EQ(menu.measured, 4);
  EXPECT_GE(menu.drawn, 4);
  // The sub-menu's one item is counted here and not in the parent, although both hold an item with
  // id 7.
  EXPECT_EQ(sub.measured, 1);
  EXPECT_GE(sub.drawn, 1);
  menu.DestroyMenu();
  owner.DestroyWindow();
}

TEST_F(MenuTest, UpdateWalkFollowsSubMenusAndTheMenuFontIsTheSystemFace) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  owner.saveEnabled = false;
  CMenu menu;
  menu.Attach(CreatePopupMenu());
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, kSave, "保存");
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "子菜单");
  menu.AppendMenu(MF_STRING, kOpen, "打开");
  menu.AppendMenu(MF_STRING, 555, "无人处理");
  // Runs the walk directly, without opening a menu, so the results can be read from the item
  // states.
  compat::UpdateMenuCommands(&owner, &menu, TRUE);
  EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);  // through its first item
  // Open has a command handler but no update handler, and that is enough to keep it enabled.
  EXPECT_FALSE(menu.GetMenuState(kOpen, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(menu.GetMenuState(555, MF_BYCOMMAND) & MF_GRAYED);  // nobody handles it

  NONCLIENTMETRICS metrics{};
  // The call uses cbSize to learn which layout of the structure it is filling, so it must be set
  // first.
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_STREQ(metrics.lfMenuFont.lfFaceName, "宋体");
}

TEST_F(MenuTest, AcceleratorsTurnKeysIntoCommands) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  // Simulated keys go to the window with the focus, so the owner needs it before any key is
  // pressed.
  owner.SetFocus();
  // Modifiers belong to the match: S counts just with Ctrl held, and F5 just without it.
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(kSave)}, {FVIRTKEY, VK_F5, static_cast<WORD>(kOpen)}};
  HACCEL table = CreateAcceleratorTable(entries, 2);
  ASSERT_NE(table, nullptr);
  auto pump = [&] {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A key that became a command must not be dispatched as well, or the window would see it
      // twice.
      if (TranslateAccelerator(owner.m_hWnd, table, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };
  compat::input::KeyDown(VK_CONTROL);
  compat::input::PressKey('S');
  compat::input::KeyUp(VK_CONTROL);
  // Empties the queue while it holds just the Ctrl+S keys, before the plain S and F5 are added.
  pump();
  compat::input::PressKey('S');  // without Ctrl: just a key
  compat::input::PressKey(VK_F5);
  pump();
  // The plain S left no trace between the two commands.
  EXPECT_EQ(owner.commands, (std::vector<UINT>{kSave, kOpen}));
  // Without a buffer the call copies nothing and returns the number of entries.
  EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 2);
  EXPECT_TRUE(DestroyAcceleratorTable(table));

  static compat::res::ModuleResources resources;
  compat::res::AcceleratorTable loaded;
  loaded.name = compat::res::ResName(128u);
  loaded.entries = {{FVIRTKEY | FCONTROL, 'S', 57603}};
  resources.accelerators = {loaded};
  // The table is registered by address, so it must outlive the registration that ends on the last
  // line of the test.
  compat::res::RegisterModuleAs(&resources, nullptr);
  HACCEL fromResources = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(128));
  ASSERT_NE(fromResources, nullptr);
  ACCEL copied{};
  EXPECT_EQ(CopyAcceleratorTable(fromResources, &copied, 1), 1);
  EXPECT_EQ(copied.cmd, 57603);
  // An id that no resource carries gives a null handle.
  EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(999)), nullptr);
  DestroyAcceleratorTable(fromResources);
  compat::res::UnregisterModule(&resources);
}

TEST_F(MenuTest, MenuBarClickF10AndAltLetterOpenItsPopups) {
  Owner owner;
  ASSERT_TRUE(owner.Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  // Measured before the bar exists: the bar is taken out of the client area, so the difference in
  // height is the bar's own.
  RECT before{};
  owner.GetClientRect(&before);
  CMenu bar;
  bar.CreateMenu();
  // The bar takes over the pop-up handle and destroys it with itself, so it needs no clean-up of
  // its own.
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(MakePopup()), "文件(&F)");
  HMENU edit = CreatePopupMenu();
  AppendMenu(edit, MF_STRING, kClose, "关闭");
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "编辑(&E)");
  ASSERT_TRUE(owner.SetMenu(&bar));
  RECT after{};
  owner.GetClientRect(&after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(owner.GetMenu(), &bar);

  // A click on the bar's first item; the queued answer is the user's choice in its pop-up.
  RECT band = compat::wnd::MenuBarRect(owner.m_hWnd);
  RECT windowRect{};
  owner.GetWindowRect(&windowRect);
  // The answer is queued before the click because the pump below opens the pop-up and does not
  // come back until it has closed.
  compat::modal::QueueAnswer(static_cast<int>(kSave));
  // The band is relative to the window, so the window's corner is added to get the screen position
  // that the click needs.
  compat::input::Click(POINT{windowRect.left + band.left + 10, windowRect.top + band.top + 5});
  compat::PumpPendingMessages();
  EXPECT_EQ(owner.commands, (std::vector<UINT>{kSave}));

  owner.SetFocus();
  compat::modal::QueueAnswer(static_cast<int>(kOpen));
  // F10 goes to the first item of the bar, whose pop-up holds Open.
  compat::input::PressKey(VK_F10);
  compat::PumpPendingMessages();
  compat::modal::QueueAnswer(static_cast<int>(kClose));
  // VK_MENU is the Alt key. It is held while E is pressed, because E is the mnemonic of the second
  // item.
  compat::input::KeyDown(VK_MENU);
  compat::input::PressKey('E');
  compat::input::KeyUp(VK_MENU);
  compat::PumpPendingMessages();
  EXPECT_EQ(owner.commands, (std::vector<UINT>{kSave, kOpen, kClose}));
  // Takes the bar off the window before both are destroyed: a window destroys the menu still set
  // on it, and the CMenu object owns the same handle.
  owner.SetMenu(nullptr);
}

TEST_F(MenuTest, SystemMenuCanLoseItems) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  CMenu* system = frame.GetSystemMenu(FALSE);
  ASSERT_NE(system, nullptr);
  UINT count = system->GetMenuItemCount();
  // Each command must exist once for its deletion to succeed, which is why the count drops by
  // exactly 3.
  for (UINT command : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) EXPECT_TRUE(system->DeleteMenu(command, MF_BYCOMMAND));
  EXPECT_EQ(frame.GetSystemMenu(FALSE)->GetMenuItemCount(), count - 3);
  // Of the count - 3 items left, the last has index count - 4, and it must still be Close.
  EXPECT_EQ(frame.GetSystemMenu(FALSE)->GetMenuItemID(static_cast<int>(count - 4)), static_cast<UINT>(SC_CLOSE));
  // TRUE throws the changed copy away and restores the default. The pointer fetched earlier should
  // not be used after this, so the menu is asked for again.
  frame.GetSystemMenu(TRUE);
  EXPECT_EQ(frame.GetSystemMenu(FALSE)->GetMenuItemCount(), count);
  frame.DestroyWindow();
}

}  // namespace
