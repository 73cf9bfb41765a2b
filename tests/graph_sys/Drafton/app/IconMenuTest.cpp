// The owner-drawn icon menu built from the editor's main menu and toolbar: its records, the
// shortcut column, separators, the pictures each item case draws, records kept in step with
// ordinary menu changes, and menu characters.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Drafton/IconMenu.h"
#include "app_ids.h"
#include "afxext.h"
#include "compat/frame/framework_ids.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/screen.h"
#include "gtest/gtest.h"

namespace {

// The tests look at drawing in two ways. Drawn calls DrawItem directly on a memory bitmap with a
// chosen item state, while the tracked test opens a real pop-up through MenuOwner and counts
// colours in a capture of its window. Both compare pixels with system colours, so they depend on
// fixed offsets inside a row: picture from x = 2, text from x = 26. Record and position checks go
// through the ZqMenu wrapper that EditPopup finds for the second item of the bar.
constexpr int kEditPopup = 1;
// The height matters beyond the bitmap's size: the tick position and the icon rectangle used below
// are worked out for a 24-pixel row and have to change with it.
constexpr int kWidth = 220, kHeight = 24;

// An item drawn on a memory bitmap, then its pixels read back.
class Drawn {
 public:
  // Draws at once, so check images and the disabled style must be set on the menu before a Drawn
  // is made. The RGB(1, 2, 3) ground is not pure black, which keeps pixels the menu left alone
  // apart from black ink.
  Drawn(ZqMenu& menu, MenuItemRecord* record, UINT id, UINT state) {
    screen_ = ::GetDC(nullptr);
    dc_.Attach(::CreateCompatibleDC(screen_));
    bitmap_.Attach(::CreateCompatibleBitmap(screen_, kWidth, kHeight));
    old_ = dc_.SelectObject(&bitmap_);
    dc_.FillSolidRect(0, 0, kWidth, kHeight, RGB(1, 2, 3));
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemState = state;
    draw.hDC = dc_.m_hDC;
    draw.rcItem = RECT{0, 0, kWidth, kHeight};
    // The record travels as item data, which is how DrawItem learns what to draw; no window or
    // tracked menu is involved.
    draw.itemData = reinterpret_cast<ULONG_PTR>(record);
    menu.DrawItem(&draw);
  }
  // The old bitmap goes back first because members are destroyed in reverse order: bitmap_ is
  // deleted before dc_, and GDI does not delete a bitmap still selected into a DC.
  ~Drawn() {
    dc_.SelectObject(old_);
    ::ReleaseDC(nullptr, screen_);
  }
  COLORREF At(int x, int y) { return dc_.GetPixel(x, y); }
  // Right and bottom are exclusive, so RECT{2, 4, 18, 19} covers 16 by 15 pixels.
  int Count(const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == colour;
    return n;
  }

 private:
  // Borrowed with GetDC, so it is handed back with ReleaseDC; dc_ and bitmap_ own their handles.
  HDC screen_;
  CDC dc_;
  CBitmap bitmap_;
  CBitmap* old_;
};

// Top of the tick box for a 24-pixel item: dy = (24 - 4 - 15) / 2 = 2, box top = dy + 2.
constexpr int kTickLeft = 1 + 4, kTickTop = 4 + 4;
// Offsets from (kTickLeft, kTickTop): seven columns of three pixels each, starting at y = 2, 3, 4,
// 3, 2, 1, 0. The lowest pixel, {2, 6}, lands at (7, 14) in the bitmap.
const POINT kTick[21] = {{0, 2}, {0, 3}, {0, 4}, {1, 3}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {2, 6}, {3, 3}, {3, 4},
                         {3, 5}, {4, 2}, {4, 3}, {4, 4}, {5, 1}, {5, 2}, {5, 3}, {6, 0}, {6, 1}, {6, 2}};

// All 21 points must have the menu text colour. The extra point {1, 1} lies above column 1, which
// starts at y = 3, so a solid block of ink does not pass as a tick.
bool TickDrawn(Drawn& d) {
  const COLORREF ink = ::GetSysColor(COLOR_MENUTEXT);
  for (const POINT& p : kTick)
    if (d.At(kTickLeft + p.x, kTickTop + p.y) != ink) return false;
  return d.At(kTickLeft + 1, kTickTop + 1) != ink;  // a point beside the tick stays clear
}

// Measures in the system's menu font, since another font would give other widths and make the
// column comparison meaningless. The font is deselected before it is deleted.
int MenuTextWidth(const CString& text) {
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HDC dc = ::GetDC(nullptr);
  HFONT font = ::CreateFontIndirect(&metrics.lfMenuFont);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::ReleaseDC(nullptr, dc);
  return size.cx;
}

// FromHandlePermanent gives only a wrapper already attached to the handle, never a temporary one,
// so the cast yields the bar's own ZqMenu or null. The bar must have a pop-up at position 1.
ZqMenu* EditPopup(ZqMenu& bar) {
  return dynamic_cast<ZqMenu*>(CMenu::FromHandlePermanent(bar.GetSubMenu(kEditPopup)->m_hMenu));
}

TEST(IconMenuTest, ShellProbeFindsANewShell) {
  EXPECT_EQ(3, g_nShellKind);
  EXPECT_TRUE(ZqMenu::HasNewShell());
}

TEST(IconMenuTest, BuiltFromTheMenuResourceWithTextAtTheTopAndOwnerDrawnPopups) {
  ZqMenu bar;
  ASSERT_TRUE(bar.LoadIconMenu(IDR_DRAFTONTYPE));
  const int top = static_cast<int>(bar.GetMenuItemCount());
  ASSERT_GT(top, kEditPopup);
  EXPECT_EQ(top, bar.RecordCount());
  EXPECT_GT(bar.SubMenuCount(), top) << "nested pop-ups too";
  for (int pos = 0; pos < top; ++pos) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(bar.GetMenuItemInfo(static_cast<UINT>(pos), &info, TRUE));
    EXPECT_EQ(0u, info.fType & MFT_OWNERDRAW) << pos;
    // The exact comparison also shows that a top-level record carries no MF_OWNERDRAW.
    EXPECT_EQ(static_cast<UINT>(MF_POPUP | MF_BYPOSITION), bar.Record(pos)->m_nFlags) << pos;
    EXPECT_NE(nullptr, bar.GetSubMenu(pos)) << pos;
  }
  CString name;
  bar.GetMenuString(kEditPopup, name, MF_BYPOSITION);
  EXPECT_EQ(CString("编辑(&E)"), name);
  ZqMenu* edit = EditPopup(bar);
  ASSERT_NE(nullptr, edit);
  EXPECT_TRUE(bar.HasSubMenu(edit));
  MENUITEMINFO first{};
  first.cbSize = sizeof first;
  first.fMask = MIIM_FTYPE;
  ASSERT_TRUE(edit->GetMenuItemInfo(0, &first, TRUE));
  EXPECT_NE(0u, first.fType & MFT_OWNERDRAW);
  // The shortcut parts start in one column: labels padded to within a space of each other.
  std::vector<int> widths;
  // Only the part before the tab is measured, padding included; items without a shortcut have no
  // tab and are left out.
  for (int i = 0; i < edit->RecordCount(); ++i) {
    CString text;
    ASSERT_TRUE(edit->GetItemText(i, text));
    const int tab = text.Find('\t');
    if (tab >= 0) widths.push_back(MenuTextWidth(text.Left(tab)));
  }
  ASSERT_GE(widths.size(), 4u);
  // Padding with spaces moves a label's end in whole steps of one space, so ends can differ by up
  // to that width.
  const int space = MenuTextWidth(" ");
  EXPECT_LE(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()), space);
  EXPECT_GE(*std::min_element(widths.begin(), widths.end()), MenuTextWidth("查找..."));
  CString none;
  // RecordCount() is one past the last valid index.
  EXPECT_FALSE(edit->GetItemText(edit->RecordCount(), none));

  ZqMenu missing;
  EXPECT_FALSE(missing.LoadIconMenu(54321u));
  EXPECT_EQ(nullptr, missing.m_hMenu);
}

TEST(IconMenuTest, CommandZeroIsAlwaysASeparator) {
  ZqMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // MF_STRING is 0, so the second case really tests MF_CHECKED. Tick, pop-up and grey bits must
  // all be dropped when the command is 0.
  for (UINT flags : {0u, static_cast<UINT>(MF_STRING | MF_CHECKED), static_cast<UINT>(MF_POPUP), static_cast<UINT>(MF_GRAYED)}) {
    SCOPED_TRACE(flags);
    ASSERT_TRUE(menu.AppendIconItem("文字", flags, 0));
    EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR | MF_OWNERDRAW), menu.Record(menu.RecordCount() - 1)->m_nFlags);
  }
  MEASUREITEMSTRUCT measure{};
  measure.itemData = reinterpret_cast<ULONG_PTR>(menu.Record(0));
  menu.MeasureItem(&measure);
  // A separator asks for no width, so it never widens the pop-up, and takes half a menu row in
  // height.
  EXPECT_EQ(0u, measure.itemWidth);
  EXPECT_EQ(static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2), measure.itemHeight);
}

TEST(IconMenuTest, CheckedItemsTickOrCheckImage) {
  ZqMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendIconItem("选项", MF_STRING | MF_CHECKED, 500));
  // One record serves every case; only the menu's check images and the item state change between
  // them.
  MenuItemRecord* item = menu.Record(0);
  struct Case {
    const char* what;
    int normal, highlight;
    UINT state;
    bool tick;
  } cases[] = {
      {"no check images", -1, -1, ODS_CHECKED, true},
      {"no check images, highlighted", -1, -1, ODS_CHECKED | ODS_SELECTED, true},
      {"normal image 0 never counts", 0, IDB_LAYER_NEW, ODS_CHECKED, true},
      {"highlight image above 0", 0, IDB_LAYER_NEW, ODS_CHECKED | ODS_SELECTED, false},
      {"normal image above 0", IDB_LAYER_NEW, IDB_LAYER_DELETE, ODS_CHECKED, false},
  };
  // The state picks which image counts: the highlight one with ODS_SELECTED, otherwise the normal
  // one. An id above 0 replaces the tick. With 0 and IDB_LAYER_NEW, a checked item still ticks,
  // but once selected it shows the image.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menu.SetCheckImages(c.normal, c.highlight);
    Drawn drawn(menu, item, 500, c.state);
    EXPECT_EQ(c.tick, TickDrawn(drawn));
  }
}

TEST(IconMenuTest, GreyedIconInBothStylesAndEmbossedText) {
  ZqMenu bar;
  ASSERT_TRUE(bar.LoadIconMenu(IDR_DRAFTONTYPE, IDR_MAINFRAME));
  int position = -1;
  ZqMenu* edit = bar.FindItemByCommand(ID_EDIT_COPY, position);
  ASSERT_EQ(EditPopup(bar), edit);
  MenuItemRecord* copy = edit->Record(position);
  EXPECT_EQ(7, copy->m_nImage) << "the eighth button picture, separators left out";
  // The 16 by 15 picture in a 24-pixel row: dy = 2, so it starts at y = dy + 2 = 4 and ends before
  // 19.
  const RECT icon{2, 4, 18, 19};
  const RECT text{26, 0, 80, kHeight};
  for (bool dither : {false, true}) {
    SCOPED_TRACE(dither ? "dither" : "emboss");
    // The style is set on the edit pop-up, not the bar, because that is the menu whose DrawItem
    // runs.
    dither ? edit->SetDitherDisabled() : edit->ClearDitherDisabled();
    Drawn greyed(*edit, copy, ID_EDIT_COPY, ODS_GRAYED);
    EXPECT_GT(greyed.Count(icon, ::GetSysColor(dither ? COLOR_3DSHADOW : COLOR_BTNSHADOW)), 3);
    EXPECT_GT(greyed.Count(text, ::GetSysColor(COLOR_GRAYTEXT)), 10);
    EXPECT_GT(greyed.Count(text, ::GetSysColor(COLOR_BTNHIGHLIGHT)), 10);
    // The control: the same record without ODS_GRAYED has no grey text pixel, so the grey counted
    // above comes from the state.
    Drawn plain(*edit, copy, ID_EDIT_COPY, 0);
    EXPECT_EQ(0, plain.Count(text, ::GetSysColor(COLOR_GRAYTEXT)));
  }
}

TEST(IconMenuTest, RecordsFollowOrdinaryMenuChangesAndMenuCharacters) {
  ZqMenu bar;
  ASSERT_TRUE(bar.LoadIconMenu(IDR_DRAFTONTYPE));
  ZqMenu* edit = EditPopup(bar);
  ASSERT_NE(nullptr, edit);
  // The result has the form of a WM_MENUCHAR reply: item position in the low word, 2 (MNC_EXECUTE)
  // in the high word. Copy is at position 4; 0 means no match.
  EXPECT_EQ(MAKELONG(4, 2), ZqMenu::MatchMnemonic('C', MF_POPUP, edit)) << "复制(&C)";
  EXPECT_EQ(0, ZqMenu::MatchMnemonic('Q', MF_POPUP, edit));
  EXPECT_EQ(0, ZqMenu::MatchMnemonic('C', 0, edit)) << "only for a pop-up";
  // Goes through the ordinary AppendMenu, so no record exists for the item until the next rebuild.
  edit->AppendMenu(MF_STRING, 777, "新增(&N)");
  // A changed count rebuilds the records first.
  EXPECT_EQ(MAKELONG(4, 2), ZqMenu::MatchMnemonic('c', MF_POPUP, edit));
  // Read after the match above, whose rebuild brought the records level with the menu.
  int count = static_cast<int>(edit->GetMenuItemCount());
  ASSERT_EQ(count, edit->RecordCount());
  EXPECT_EQ(MAKELONG(count - 1, 2), ZqMenu::MatchMnemonic('n', MF_POPUP, edit));
  CString last;
  edit->GetItemText(count - 1, last);
  EXPECT_EQ(CString("新增(&N)"), last);
  EXPECT_NE(0u, edit->GetMenuState(static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_OWNERDRAW);
  EXPECT_EQ(777u, edit->Record(count - 1)->m_nCommand);
  // Deleting the first item keeps the count in step only after a rebuild.
  edit->DeleteMenu(0, MF_BYPOSITION);
  // Once rebuilt, every item has moved up one place: copy goes from position 4 to 3 and redo
  // becomes record 0.
  ZqMenu::RebuildIfIconMenu(edit);
  count = static_cast<int>(edit->GetMenuItemCount());
  ASSERT_EQ(count, edit->RecordCount());
  EXPECT_EQ(MAKELONG(3, 2), ZqMenu::MatchMnemonic('c', MF_POPUP, edit));
  EXPECT_EQ(static_cast<UINT_PTR>(ID_EDIT_REDO), edit->Record(0)->m_nCommand);
}

// The owner a tracked menu draws through; it notes where each item was drawn.
class MenuOwner : public CWnd {
 public:
  // A repeated draw overwrites the entry, so the last rectangle and state of each command remain.
  std::map<UINT, RECT> itemRects;  // by command, in the menu window's client area
  std::map<UINT, UINT> itemStates;

  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, nullptr, nullptr);
  }

 protected:
  // The base handler passes the message on to the menu's own DrawItem; without that call the
  // rectangles would be noted but the items left undrawn.
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
    if (item->CtlType == ODT_MENU) itemRects[item->itemID] = item->rcItem, itemStates[item->itemID] = item->itemState;
    CWnd::OnDrawItem(id, item);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

int CountIn(const compat::PixelSurface& picture, const RECT& area, COLORREF colour) {
  // The colour is converted once to the surface's pixel format, and the area is clipped to the
  // picture, so a rectangle reaching past the edge counts only what is inside.
  const std::uint32_t wanted = compat::ColorRefToPixel(colour);
  int n = 0;
  for (int y = std::max(0L, static_cast<long>(area.top)); y < area.bottom && y < picture.Height(); ++y)
    for (int x = std::max(0L, static_cast<long>(area.left)); x < area.right && x < picture.Width(); ++x)
      n += picture.GetPixel(x, y) == wanted ? 1 : 0;
  return n;
}

TEST(IconMenuTest, TrackedPopupShowsToolbarIconsOnTheMenuFace) {
  ZqMenu bar;
  ASSERT_TRUE(bar.LoadIconMenu(IDR_DRAFTONTYPE, IDR_MAINFRAME));
  ZqMenu* edit = EditPopup(bar);
  ASSERT_NE(nullptr, edit);
  edit->EnableMenuItem(ID_EDIT_PASTE, MF_BYCOMMAND | MF_GRAYED);
  MenuOwner owner;
  ASSERT_TRUE(owner.Make());

  compat::PixelSurface picture(0, 0);
  // Queued before TrackPopupMenu because that call does not return until the menu closes. The
  // action takes the picture while the menu is open, then EndMenu lets the test go on.
  compat::modal::QueueAction([&](HWND menuWindow) {
    ::UpdateWindow(menuWindow);
    compat::CaptureWindow(menuWindow, picture);
    compat::SaveWindowPng(menuWindow, (compat::ProgramFolder() + "/icon-menu-tracked.png").c_str());
    ::EndMenu();
  });
  edit->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 60, 60, &owner);
  // The surface starts at 0 by 0, so a width above 0 proves that the queued action ran and
  // captured the window.
  ASSERT_GT(picture.Width(), 0);

  // The copy picture (black outline, white pages) sits on the menu's face: the toolbar bitmap's
  // classic grey face was mapped onto today's, which the mask takes out.
  ASSERT_EQ(1u, owner.itemRects.count(ID_EDIT_COPY));
  const RECT copy = owner.itemRects[ID_EDIT_COPY];
  const RECT copyIcon{copy.left + 2, copy.top, copy.left + 18, copy.bottom};
  EXPECT_GT(CountIn(picture, copyIcon, RGB(0, 0, 0)), 30);
  EXPECT_GT(CountIn(picture, copyIcon, RGB(255, 255, 255)), 30);
  EXPECT_EQ(0, CountIn(picture, copyIcon, RGB(192, 192, 192)));
  EXPECT_GT(CountIn(picture, RECT{copy.left + 26, copy.top, copy.right, copy.bottom}, ::GetSysColor(COLOR_MENUTEXT)),
            10);
  // The greyed paste item: its picture embossed, its text grey over a highlight.
  ASSERT_EQ(1u, owner.itemRects.count(ID_EDIT_PASTE));
  EXPECT_NE(0u, owner.itemStates[ID_EDIT_PASTE] & ODS_GRAYED);
  const RECT paste = owner.itemRects[ID_EDIT_PASTE];
  EXPECT_GT(CountIn(picture, RECT{paste.left + 2, paste.top, paste.left + 18, paste.bottom},
                    ::GetSysColor(COLOR_BTNSHADOW)),
            3);
  EXPECT_GT(CountIn(picture, RECT{paste.left + 26, paste.top, paste.right, paste.bottom}, ::GetSysColor(COLOR_GRAYTEXT)),
            10);
  owner.DestroyWindow();
}

TEST(IconMenuTest, IconsFromAToolbarAlreadyMade) {
  MenuOwner frame;
  ASSERT_TRUE(frame.Make());
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.Create(&frame));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_MAINFRAME));
  // The bar's own pictures decide, whatever the resource's order: copy shows the first picture.
  const int copyButton = toolbar.CommandToIndex(ID_EDIT_COPY);
  ASSERT_GE(copyButton, 0);
  // The resource gives copy picture 7; setting 0 on the live button makes the two sources differ,
  // so the record's image shows which one was read.
  toolbar.SetButtonInfo(copyButton, ID_EDIT_COPY, TBBS_BUTTON, 0);

  ZqMenu bar;
  ASSERT_TRUE(bar.LoadIconMenu(IDR_DRAFTONTYPE));
  // A null toolbar is refused, and the same menu can still take its icons from a real one
  // afterwards.
  EXPECT_FALSE(bar.AttachToolbarObjectIcons(nullptr, IDR_MAINFRAME));
  ASSERT_TRUE(bar.AttachToolbarObjectIcons(&toolbar, IDR_MAINFRAME));
  int position = -1;
  ZqMenu* edit = bar.FindItemByCommand(ID_EDIT_COPY, position);
  ASSERT_NE(nullptr, edit);
  MenuItemRecord* copy = edit->Record(position);
  EXPECT_EQ(0, copy->m_nImage);
  EXPECT_EQ(static_cast<int>(IDR_MAINFRAME), copy->m_nToolbarId);
  ASSERT_NE(nullptr, copy->m_pImages);
  EXPECT_GT(copy->m_pImages->GetImageCount(), 8);
  EXPECT_NE(0u, edit->GetMenuState(ID_EDIT_COPY, MF_BYCOMMAND) & MF_OWNERDRAW);
  // The toolbar is a child of the frame, so it is destroyed first; destroying the frame would take
  // its children with it.
  toolbar.DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
