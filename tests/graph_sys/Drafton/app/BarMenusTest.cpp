// Bars and windows an engineer can always reach: a right click on any of the frame's bars opens
// the bar menu, whose 图元窗口 brings back the palette bar closed by its button; the overview (鹰眼)
// is shown and hidden from the 视图 menu. Each menu is checked to hold its item: a scripted choice
// of a command the menu lacks chooses nothing, which is the control.
#include <string>

#include "LayerFixture.h"
#include "compat/gdi/surface.h"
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

// The editor program driven as the engineer drives it: the palette closed by its button comes back
// from the status bar's menu, and 鹰眼 from the 视图 menu shows the overview. The screen pictures
// tell: the palette's area is as at the start once it is back (and differed while it was closed),
// and the overview's area changes when it is shown.
TEST_F(BarMenusTest, TheProgramBringsBackThePaletteAndShowsTheOverview) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CRect hide;
  Frame()->m_MixedBar.m_btnHide.GetWindowRect(&hide);
  CRect palette;
  Frame()->m_MixedBar.GetWindowRect(&palette);
  Frame()->ShowControlBar(&Frame()->m_wndOverviewBar, TRUE, FALSE);
  Pump();
  CRect overview;
  Frame()->m_wndOverviewBar.GetWindowRect(&overview);
  const POINT status = Middle(Frame()->m_wndStatusBar);
  Stop();
  const std::string shots[] = {Picture("bars.program.start.png"), Picture("bars.program.palette_closed.png"),
                               Picture("bars.program.palette_back.png"), Picture("bars.program.overview.png")};
  for (const std::string& shot : shots) fs::remove(shot);
  const std::string script = "wait 300\nscreenshot " + shots[0] + "\n" + ScriptLine("click", hide.CenterPoint()) +
                             "wait 300\nscreenshot " + shots[1] + "\nanswer " + std::to_string(IDM_PALETTE_BAR) + "\n" +
                             ScriptLine("rclick", status) + "wait 300\nscreenshot " + shots[2] + "\nanswer " +
                             std::to_string(IDM_OVERVIEW_BAR) + "\nkeydown 18\nkey V\nkeyup 18\nwait 300\n" +
                             "screenshot " + shots[3] + "\nquit 0\n";
  const ToolRun run = RunEditorWithScript("bars.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;
  std::vector<compat::PixelSurface> pictures;
  for (const std::string& shot : shots) {
    pictures.emplace_back(0, 0);
    ASSERT_TRUE(pictures.back().ReadPng(shot)) << shot;
  }
  auto differing = [](const compat::PixelSurface& a, const compat::PixelSurface& b, const CRect& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) count += a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
    }
    return count;
  };
  EXPECT_GT(differing(pictures[0], pictures[1], palette), palette.Width() * palette.Height() / 4)
      << "the palette's button closed it";
  EXPECT_EQ(differing(pictures[0], pictures[2], palette), 0) << "the bar menu brought the palette back";
  EXPECT_GT(differing(pictures[2], pictures[3], overview), overview.Width() * overview.Height() / 4)
      << "鹰眼 showed the overview";
}

}  // namespace
}  // namespace editortest
