// Bars and windows an engineer can always reach: a right click on any of the frame's bars opens
// the bar menu, whose 图元窗口 brings back the palette bar closed by its button; the overview (鹰眼)
// is shown and hidden from the 视图 menu. Each menu is checked to hold its item: a scripted choice
// of a command the menu lacks chooses nothing, which is the control.
#include <string>

#include "LayerFixture.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/paint_api.h"

namespace editortest {
namespace {

class BarMenusTest : public LayerTest {
 protected:
  // A menu-bar pop-up by its mnemonic (Alt and the letter), answered with a command.
  void FromMainMenu(char letter, UINT command) {
    compat::modal::QueueAnswer(static_cast<int>(command));
    compat::input::KeyDown(VK_MENU);
    compat::input::PressKey(letter);
    compat::input::KeyUp(VK_MENU);
    Pump();
  }
  // A right click at a screen point with the bar menu's answer queued.
  void RightClickChoosing(POINT at, UINT command) {
    compat::modal::QueueAnswer(static_cast<int>(command));
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::Click(at, VK_RBUTTON);
    Pump();
    compat::modal::ClearAnswers();
  }
  static POINT Middle(CWnd& window) {
    CRect client;
    window.GetClientRect(&client);
    POINT at = client.CenterPoint();
    ::ClientToScreen(window.m_hWnd, &at);
    return at;
  }
  bool PaletteShown() { return Frame()->m_MixedBar.IsWindowVisible() != FALSE; }
  void ClosePalette() {
    Frame()->ShowControlBar(&Frame()->m_MixedBar, FALSE, FALSE);
    Pump();
    ASSERT_FALSE(PaletteShown());
  }
};

TEST_F(BarMenusTest, ARightClickOnAnyBarBringsTheClosedPaletteBack) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  struct Case {
    const char* bar;
    POINT at;
  };
  const Case cases[] = {{"standard toolbar", ToolbarButton(IDM_SAVE_FILE_TB)},
                        {"view toolbar", Middle(Frame()->m_wndViewBar)},
                        {"status bar", Middle(Frame()->m_wndStatusBar)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    ASSERT_NO_FATAL_FAILURE(ClosePalette());
    RightClickChoosing(c.at, IDM_PALETTE_BAR);
    EXPECT_TRUE(PaletteShown());
  }
  // The same menu hides and shows the other bars: 状态栏 hides the status bar it was opened on.
  RightClickChoosing(Middle(Frame()->m_wndStatusBar), ID_VIEW_STATUS_BAR);
  EXPECT_FALSE(Frame()->m_wndStatusBar.IsWindowVisible());
  RightClickChoosing(ToolbarButton(IDM_SAVE_FILE_TB), ID_VIEW_STATUS_BAR);
  EXPECT_TRUE(Frame()->m_wndStatusBar.IsWindowVisible());

  // Control: the 视图 menu has no 图元窗口, so choosing it there does nothing.
  ASSERT_NO_FATAL_FAILURE(ClosePalette());
  FromMainMenu('V', IDM_PALETTE_BAR);
  EXPECT_FALSE(PaletteShown());
  RightClickChoosing(Middle(Frame()->m_wndStatusBar), IDM_PALETTE_BAR);
  ASSERT_TRUE(PaletteShown());
  EXPECT_TRUE(compat::SaveScreenPng(Picture("bar_menu.palette_back.png").c_str()));
}

TEST_F(BarMenusTest, TheOverviewIsShownFromTheViewMenu) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  ASSERT_FALSE(Frame()->IsOverviewBarVisible()) << "the overview starts hidden";
  // Control: the bar menu has no 鹰眼.
  RightClickChoosing(Middle(Frame()->m_wndStatusBar), IDM_OVERVIEW_BAR);
  EXPECT_FALSE(Frame()->IsOverviewBarVisible());
  FromMainMenu('V', IDM_OVERVIEW_BAR);
  EXPECT_TRUE(Frame()->IsOverviewBarVisible());
  EXPECT_TRUE(compat::SaveScreenPng(Picture("view_menu.overview_shown.png").c_str()));
  FromMainMenu('V', IDM_OVERVIEW_BAR);
  EXPECT_FALSE(Frame()->IsOverviewBarVisible());
}

}  // namespace
}  // namespace editortest
