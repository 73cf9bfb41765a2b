// Tabs chosen by click and arrow key versus the program's silent choice, owner-drawn tabs, spin
// buddies and their text, and sliders over a negative range.
#include <cstdio>
#include <string>
#include <vector>

#include "cmn_test_support.h"

namespace cmntest {
namespace {

// Exercises tab, spin and slider controls by making a change through the program or through
// simulated mouse and key input, then checking both the control's own state and what its parent
// was told. Received() is the shared record of notices, scroll messages and owner-draw requests,
// and its onNotify hook lets a test answer a notice as the parent would. Input takes effect in
// Pump, so checks come after it, and a test clears the record first when earlier entries would
// spoil a count or an order.
constexpr int kTabId = 1185;
constexpr int kSpinId = 1042;
constexpr int kEditId = 1016;
constexpr int kSliderId = 1200;

using TabTest = CommonTest;

int Count(UINT code) { return static_cast<int>(Received().Of(code).size()); }

TEST_F(TabTest, ClickAndArrowKeyAnnounceTheChoiceSetCurSelDoesNot) {
  HWND parent = CreateParent();
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(10, 10, 400, 200), CWnd::FromHandle(parent), kTabId));
  for (const char* name : {"数字量", "保护", "模拟量", "电度量"}) tabs.InsertItem(tabs.GetItemCount(), name);
  EXPECT_EQ(tabs.GetItemCount(), 4);
  EXPECT_EQ(tabs.GetCurSel(), 0);
  // SetCurSel returns the index chosen before, so moving from tab 0 to tab 2 gives 0.
  EXPECT_EQ(tabs.SetCurSel(2), 0);
  EXPECT_EQ(tabs.GetCurSel(), 2);
  EXPECT_EQ(tabs.GetCurFocus(), 2);
  // Counts cannot be negative, so a zero sum proves that neither notice was sent.
  EXPECT_EQ(Count(TCN_SELCHANGE) + Count(TCN_SELCHANGING), 0);
  // With four tabs the valid indexes are 0 to 3; 9 is refused with -1 and the selection stays at
  // 2.
  EXPECT_EQ(tabs.SetCurSel(9), -1);
  EXPECT_EQ(tabs.GetCurSel(), 2);

  CRect second;
  ASSERT_TRUE(tabs.GetItemRect(1, &second));
  compat::input::Click(ScreenPoint(tabs.GetSafeHwnd(), second.CenterPoint().x, second.CenterPoint().y));
  Pump();
  EXPECT_EQ(tabs.GetCurSel(), 1);
  // The whole list is compared and nothing was cleared before, so this also proves that inserting
  // tabs and SetCurSel left no notice behind.
  EXPECT_EQ(Received().Codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
  EXPECT_EQ(Received().Of(TCN_SELCHANGE)[0].id, static_cast<UINT_PTR>(kTabId));
  Received().notices.clear();
  // No SetFocus call comes before this key: the test relies on the click above having given the
  // tabs the focus. Right then moves from tab 1 to tab 2.
  compat::input::PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(tabs.GetCurSel(), 2);
  EXPECT_EQ(Count(TCN_SELCHANGE), 1);
  TCITEM item{};
  char text[16] = {};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(tabs.GetItem(3, &item));
  EXPECT_EQ(std::string(text), "电度量");
  // The display area lies inside the window below the tabs.
  CRect area(0, 0, 390, 190);
  // FALSE turns a window rectangle into the display area and TRUE does the reverse. The 390 by 190
  // start is the control's own size (400-10, 200-10), and the round trip must give it back
  // exactly.
  tabs.AdjustRect(FALSE, &area);
  EXPECT_GE(area.top, second.bottom);
  EXPECT_LT(area.right, 390);
  CRect back = area;
  tabs.AdjustRect(TRUE, &back);
  EXPECT_EQ(back, CRect(0, 0, 390, 190));
  TCHITTESTINFO hit{};
  // Hit testing takes client coordinates, as GetItemRect returns them, so ScreenPoint is not used
  // here as it is for the mouse.
  hit.pt = second.CenterPoint();
  EXPECT_EQ(tabs.HitTest(&hit), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
}

TEST_F(TabTest, TipsNameTheTabUnderThePointerAskingTheParent) {
  HWND parent = CreateParent();
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_TOOLTIPS, CRect(10, 10, 400, 200), CWnd::FromHandle(parent), kTabId));
  for (const char* name : {"数字量", "保护", "模拟量"}) tabs.InsertItem(tabs.GetItemCount(), name);
  CToolTipCtrl* tips = tabs.GetToolTips();
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips, tabs.GetToolTips());
  EXPECT_EQ(tips->GetToolCount(), 3);
  std::vector<UINT_PTR> asked;
  Received().onNotify = [&](NMHDR* header) {
    // The cast below is valid only for TTN_NEEDTEXT; other notices carry other structures and must
    // leave before it.
    if (header->code != TTN_NEEDTEXT) return;
    asked.push_back(header->idFrom);
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    // idFrom is the zero-based tab index, so tab 1 gets the text "第2页".
    std::snprintf(info->szText, sizeof info->szText, "第%d页", static_cast<int>(header->idFrom) + 1);
    // The text lives in the structure's own buffer, so it stays valid after this handler returns.
    info->lpszText = info->szText;
  };
  CRect second;
  ASSERT_TRUE(tabs.GetItemRect(1, &second));
  compat::input::MoveMouse(ScreenPoint(tabs.GetSafeHwnd(), second.CenterPoint().x, second.CenterPoint().y));
  // The move has to be handled before the clock advances, because the tip's delay counts from it.
  Pump();
  compat::AdvanceMessageClock(500);
  Pump();
  ASSERT_TRUE(IsWindowVisible(tips->GetSafeHwnd()));
  // One entry shows that the text was asked for once, and only for the tab under the pointer.
  EXPECT_EQ(asked, std::vector<UINT_PTR>{1});
  // A press on the tab takes the tip away.
  compat::input::Click(ScreenPoint(tabs.GetSafeHwnd(), second.CenterPoint().x, second.CenterPoint().y));
  Pump();
  EXPECT_FALSE(IsWindowVisible(tips->GetSafeHwnd()));
  EXPECT_EQ(tabs.GetCurSel(), 1);

  // A tab removed takes its tool along; tips set by the program replace the control's own.
  tabs.DeleteItem(2);
  EXPECT_EQ(tips->GetToolCount(), 2);
  CToolTipCtrl own;
  ASSERT_TRUE(own.Create(CWnd::FromHandle(parent)));
  // The handle is kept because GetToolTips returns the program's tip from the next line on, and
  // the old window is still checked below.
  HWND made = tips->GetSafeHwnd();
  tabs.SetToolTips(&own);
  EXPECT_EQ(tabs.GetToolTips(), &own);
  // The two remaining tools move over: the new tip counts 2 and the old one 0.
  EXPECT_EQ(own.GetToolCount(), 2);
  EXPECT_EQ(SendMessage(made, TTM_GETTOOLCOUNT, 0, 0), 0);
  tabs.DestroyWindow();
  EXPECT_FALSE(IsWindow(made));  // the control's own tip goes with it
  EXPECT_TRUE(IsWindow(own.GetSafeHwnd()));
  // Destroying the tabs leaves a tip supplied by the program alive, so its owner has to destroy
  // it.
  own.DestroyWindow();

  // Without TCS_TOOLTIPS there is no tip.
  CTabCtrl plain;
  ASSERT_TRUE(plain.Create(WS_VISIBLE, CRect(10, 210, 400, 300), CWnd::FromHandle(parent), kTabId + 1));
  EXPECT_EQ(plain.GetToolTips(), nullptr);
}

TEST_F(TabTest, OwnerDrawnTabsComeToTheParentWithTheCurrentOneSelected) {
  HWND parent = CreateParent();
  HWND tabs = CreateControl(WC_TABCONTROL, TCS_OWNERDRAWFIXED | TCS_BOTTOM, RECT{10, 10, 300, 150}, parent, kTabId);
  for (int i = 0; i < 3; ++i) {
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPSTR>("页");
    // A different value for each tab (40, 41, 42) lets the drawing check tell whose data arrived.
    item.lParam = 40 + i;
    SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  SendMessage(tabs, TCM_SETCURSEL, 1, 0);
  Pump();
  // Drawing requests from creation and from the selection change are dropped, so that exactly one
  // full repaint is counted. UpdateWindow paints at once, so no Pump is needed after it.
  Received().drawn.clear();
  InvalidateRect(tabs, nullptr, TRUE);
  UpdateWindow(tabs);
  ASSERT_EQ(Received().drawn.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    const DRAWITEMSTRUCT& d = Received().drawn[i];
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_TAB));
    EXPECT_EQ(d.CtlID, static_cast<UINT>(kTabId));
    EXPECT_EQ(d.itemID, i);
    EXPECT_EQ(d.itemData, 40u + i);
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 1);
  }
  // TCS_BOTTOM puts the tabs at the bottom of the window.
  RECT tab{};
  SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  RECT client{};
  GetClientRect(tabs, &client);
  EXPECT_EQ(tab.bottom, client.bottom);
}

using SpinTest = CommonTest;

TEST_F(SpinTest, BuddyTextGetsThousandsSeparatorsUnlessAskedNot) {
  struct Case {
    DWORD style;
    // Only the sign of steps is used: it picks the Up or Down key, and each case presses the key
    // once.
    int lower, upper, start, steps;
    const char* text;
  };
  // In the first case 999 + 1 is shown as "1,000". From 1024, the upper end, one more step stays
  // at 1024 without UDS_WRAP and goes round to the lower end 0 with it.
  const Case cases[] = {
      {UDS_SETBUDDYINT, 1, 32767, 999, 1, "1,000"},
      {UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 1, 32767, 999, 1, "1000"},
      {UDS_SETBUDDYINT, -360, 360, -1, -1, "-2"},
      {UDS_SETBUDDYINT, 0, 1024, 1024, 1, "1,024"},  // the arrow stops at the end
      {UDS_SETBUDDYINT | UDS_WRAP, 0, 1024, 1024, 1, "0"},
      {UDS_SETBUDDYINT, 1, 32767, 12344, 1, "12,345"},
  };
  for (const Case& c : cases) {
    HWND parent = CreateParent();
    // The edit must be created just before the spin, since UDS_AUTOBUDDY takes the previous window
    // in the z-order as the buddy.
    HWND edit = CreateControl(WC_EDIT, WS_BORDER, RECT{10, 10, 110, 32}, parent, kEditId);
    HWND spin = CreateControl(UPDOWN_CLASS, c.style | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                              RECT{0, 0, 16, 22}, parent, kSpinId);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(spin, UDM_GETBUDDY, 0, 0)), edit);
    // The range is set before the position because a position is limited to the range in force; a
    // start of 999 needs the new upper end.
    SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(c.lower), c.upper);
    SendMessage(spin, UDM_SETPOS32, 0, c.start);
    // The key goes to the edit, not to the spin; UDS_ARROWKEYS makes the spin act on its buddy's
    // arrow keys.
    SetFocus(edit);
    compat::input::PressKey(c.steps > 0 ? VK_UP : VK_DOWN);
    Pump();
    char text[32] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.lower << ".." << c.upper << " from " << c.start;
    // Destroying the parent takes both children with it, so the next case starts with a fresh
    // pair.
    DestroyWindow(parent);
  }
}

TEST_F(SpinTest, ArrowsNotifyDeltaAndScrollTheRangeBindsOnlyTheArrows) {
  HWND parent = CreateParent();
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), CWnd::FromHandle(parent), kEditId));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, CRect(0, 0, 16, 22),
                          CWnd::FromHandle(parent), kSpinId));
  spin.SetRange(-360, 360);
  spin.SetPos(10);
  EXPECT_EQ(edit.GetSafeHwnd(), spin.GetBuddy()->GetSafeHwnd());
  // The spin sits at the right end of its buddy, which gave up the room.
  CRect editRect, spinRect;
  edit.GetWindowRect(&editRect);
  spin.GetWindowRect(&spinRect);
  // The window rectangle is in screen coordinates while 110 is the edit's right edge within the
  // parent, so this check needs the parent's client area to begin at screen x 0.
  EXPECT_EQ(spinRect.right, 110);
  EXPECT_LE(editRect.right, spinRect.left + 2);
  int lower = 0, upper = 0;
  spin.GetRange(lower, upper);
  EXPECT_EQ(lower, -360);
  EXPECT_EQ(upper, 360);

  // In a spin 22 high, y 3 falls on the upper arrow and y 18 on the lower one.
  compat::input::Click(ScreenPoint(spin.GetSafeHwnd(), 8, 3));
  Pump();
  // GetPos packs the value into the low word and an error flag into the high word; the cast to
  // short restores the sign that a range from -360 needs.
  EXPECT_EQ(static_cast<short>(LOWORD(spin.GetPos())), 11);
  auto deltas = Received().Of(UDN_DELTAPOS);
  ASSERT_EQ(deltas.size(), 1u);
  EXPECT_EQ(deltas[0].id, static_cast<UINT_PTR>(kSpinId));
  ASSERT_EQ(Received().scrolls.size(), 2u);
  EXPECT_EQ(Received().scrolls[0].message, static_cast<UINT>(WM_VSCROLL));
  EXPECT_EQ(Received().scrolls[0].code, SB_THUMBPOSITION);
  EXPECT_EQ(Received().scrolls[0].position, 11);
  EXPECT_EQ(Received().scrolls[0].from, spin.GetSafeHwnd());
  EXPECT_EQ(Received().scrolls[1].code, SB_ENDSCROLL);

  // Typed text outside the range stays as typed; GetPos flags it, an arrow starts from the end.
  edit.SetWindowText("5000");
  DWORD pos = static_cast<DWORD>(spin.GetPos());
  EXPECT_NE(HIWORD(pos), 0);
  char text[16] = {};
  edit.GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "5000");
  compat::input::Click(ScreenPoint(spin.GetSafeHwnd(), 8, 18));
  Pump();
  edit.GetWindowText(text, sizeof text);
  // 5000 is first brought back to the upper end 360, and the down arrow then makes it 359.
  EXPECT_STREQ(text, "359");
  // A parent that refuses the delta keeps the value.
  Received().onNotify = [](NMHDR* header) {
    // The spin reads iDelta back after the notice, so zero cancels the step that would have given
    // 358.
    if (header->code == UDN_DELTAPOS) reinterpret_cast<NMUPDOWN*>(header)->iDelta = 0;
  };
  compat::input::Click(ScreenPoint(spin.GetSafeHwnd(), 8, 18));
  Pump();
  edit.GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "359");
}

using SliderTest = CommonTest;

TEST_F(SliderTest, NegativeRangePositionsKeysAndDisabledLook) {
  HWND parent = CreateParent();
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ | TBS_AUTOTICKS, CRect(10, 10, 230, 50), CWnd::FromHandle(parent),
                            kSliderId));
  slider.SetRange(-50, 50, TRUE);
  int low = 0, high = 0;
  slider.GetRange(low, high);
  EXPECT_EQ(low, -50);
  EXPECT_EQ(high, 50);
  slider.SetPos(-80);
  EXPECT_EQ(slider.GetPos(), -50);
  slider.SetPos(0);
  EXPECT_TRUE(Received().scrolls.empty());
  CRect thumb, channel;
  slider.GetThumbRect(&thumb);
  slider.GetChannelRect(&channel);
  // Position 0 is halfway through -50..50, so the thumb must be centred on the channel, give or
  // take a pixel of rounding.
  EXPECT_NEAR(thumb.CenterPoint().x, channel.CenterPoint().x, 1);

  slider.SetFocus();
  compat::input::PressKey(VK_LEFT);
  compat::input::PressKey(VK_HOME);
  Pump();
  EXPECT_EQ(slider.GetPos(), -50);
  // Each key sends its own code followed by TB_ENDTRACK, which makes four for two keys. Left
  // reports -1 before Home goes to -50.
  ASSERT_EQ(Received().scrolls.size(), 4u);
  EXPECT_EQ(Received().scrolls[0].message, static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(Received().scrolls[0].code, TB_LINEUP);
  EXPECT_EQ(Received().scrolls[0].position, -1);
  EXPECT_EQ(Received().scrolls[1].code, TB_ENDTRACK);
  EXPECT_EQ(Received().scrolls[2].code, TB_TOP);
  // Dragging the thumb to the channel's right end.
  Received().scrolls.clear();
  // Home has moved the thumb to the left end, so the rectangle read earlier no longer fits.
  slider.GetThumbRect(&thumb);
  POINT from = ScreenPoint(slider.GetSafeHwnd(), thumb.CenterPoint().x, thumb.CenterPoint().y);
  compat::input::PressButton(VK_LBUTTON, from);
  POINT to = ScreenPoint(slider.GetSafeHwnd(), channel.right, thumb.CenterPoint().y);
  compat::input::MoveMouse(to);
  compat::input::ReleaseButton(VK_LBUTTON, to);
  Pump();
  EXPECT_EQ(slider.GetPos(), 50);
  // The number of tracking messages is left open; the minimum of three keeps the index size() - 2
  // valid below.
  ASSERT_GE(Received().scrolls.size(), 3u);
  EXPECT_EQ(Received().scrolls[0].code, TB_THUMBTRACK);
  EXPECT_EQ(Received().scrolls[Received().scrolls.size() - 2].code, TB_THUMBPOSITION);
  EXPECT_EQ(Received().scrolls.back().code, TB_ENDTRACK);

  // Disabled: a flat grey outline instead of the raised thumb.
  slider.UpdateWindow();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(parent, picture));
  // The drag moved the thumb again, so its place is read anew. Both samples use the same point on
  // its left edge, five pixels below the top.
  slider.GetThumbRect(&thumb);
  const std::uint32_t raised = PixelOf(picture, parent, slider.GetSafeHwnd(), thumb.left, thumb.top + 5);
  EXPECT_NE(raised, SysPixel(COLOR_GRAYTEXT));
  EXPECT_NE(raised, SysPixel(COLOR_BTNFACE));
  slider.EnableWindow(FALSE);
  slider.UpdateWindow();
  // The picture is a snapshot, so the window has to be repainted and captured again to show the
  // disabled look.
  ASSERT_TRUE(compat::CaptureWindow(parent, picture));
  EXPECT_EQ(PixelOf(picture, parent, slider.GetSafeHwnd(), thumb.left, thumb.top + 5), SysPixel(COLOR_GRAYTEXT));
}

}  // namespace
}  // namespace cmntest
