// The image menu (sizing, picture choice, drawing) and the menu control (picture names, image
// list, entries), drawn into memory device contexts and checked on pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BitmapMenu.h"
#include "MenuFiles.h"
#include "VGMenuCtrl.h"
#include "compat/gdi/icons.h"
#include "compat/wnd/screen.h"

namespace {

// A memory device context with a bitmap, white at first.
class Canvas {
 public:
  // The bitmap is made compatible with the screen, not with dc_: a new memory context holds a
  // one-pixel monochrome bitmap, so asking it would give a monochrome canvas and the colour checks
  // would fail.
  Canvas(int width, int height) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    // The context's first bitmap is kept because the destructor has to put it back before bitmap_
    // can be deleted.
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // A bitmap still selected into a context cannot be deleted, so the old one goes back in first,
    // then bitmap and context are released.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Pixels of the colour in the rectangle.
  int Count(COLORREF colour, int left, int top, int right, int bottom) const {
    // Right and bottom are exclusive: Count(c, 0, 2, 16, 18) looks at 16 x 16 = 256 pixels.
    int found = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) found += GetPixel(dc_, x, y) == colour ? 1 : 0;
    }
    return found;
  }
  // The leftmost column holding a pixel of the colour; -1 when none.
  int LeftmostOf(COLORREF colour) const {
    // Columns form the outer loop, so the first hit has the smallest x whatever its row.
    for (int x = 0; x < width_; ++x) {
      for (int y = 0; y < height_; ++y) {
        if (GetPixel(dc_, x, y) == colour) return x;
      }
    }
    return -1;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Reads the record an owner-drawn entry carries as its item data. The pointer is borrowed from the
// menu and must not be freed; a position the menu does not have gives null.
const CBitmapMenuItem* RecordAt(CMenu& menu, int position) {
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  if (!menu.GetMenuItemInfo(static_cast<UINT>(position), &info, TRUE)) return nullptr;
  return reinterpret_cast<const CBitmapMenuItem*>(info.dwItemData);
}

// Calls DrawItem directly with the structure an owner window would get in WM_DRAWITEM, so no menu
// has to be open. For menus hwndItem carries the menu handle, hence the cast. The record must not
// be null, as its nID is read here.
void DrawEntry(CBitmapMenu& menu, const CBitmapMenuItem* record, HDC dc, RECT area, UINT state) {
  DRAWITEMSTRUCT draw{ODT_MENU, 0, static_cast<UINT>(record->nID), ODA_DRAWENTIRE, state,
                      reinterpret_cast<HWND>(menu.GetSafeHmenu()), dc, area, reinterpret_cast<ULONG_PTR>(record)};
  menu.DrawItem(&draw);
}

LOGFONTA TwelvePixelFont() {
  // A negative height asks for 12-pixel characters; a positive one would mean the height of the
  // whole cell.
  LOGFONTA font{};
  font.lfHeight = -12;
  font.lfCharSet = GB2312_CHARSET;
  std::strcpy(font.lfFaceName, "宋体");
  return font;
}

TEST(BitmapMenuTest, MeasureItemSizesByPictureFontAndSeparator) {
  CImageList sixteenByFifteen;
  // The list starts with no pictures in it: measuring depends on the picture size alone.
  ASSERT_TRUE(sixteenByFifteen.Create(16, 15, ILC_COLOR32 | ILC_MASK, 0, 2));
  const LOGFONTA font = TwelvePixelFont();
  struct Case {
    const char* what;
    CImageList* list;
    UINT id;
    int height;
    int pictureWidth;
  };
  const int menuHeight = GetSystemMetrics(SM_CYMENU);
  // The taller of the system's menu height and the picture decides the height, so 15-pixel
  // pictures only matter where SM_CYMENU is below 15. The separator is 9 high regardless of both,
  // yet its width is still text plus picture.
  const Case cases[] = {
      {"16 x 15 pictures", &sixteenByFifteen, 1, std::max(menuHeight, 15), 16},
      {"owner-drawn separator", &sixteenByFifteen, BITMAPMENU_SEPARATOR_ID, 9, 16},
      {"no image list", nullptr, 1, menuHeight, 0},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    CBitmapMenu menu(item.list, &font);
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendODMenu(MF_OWNERDRAW, item.id, "遥控操作", 0, -1, -1);
    const CBitmapMenuItem* record = RecordAt(menu, 0);
    ASSERT_NE(record, nullptr);
    // Width and height go in as 0, so the values checked below can only come from MeasureItem.
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, 0, reinterpret_cast<ULONG_PTR>(record)};
    menu.MeasureItem(&measure);
    EXPECT_EQ(static_cast<int>(measure.itemHeight), item.height);
    // The text's width in the same font, plus the picture.
    HDC dc = GetDC(nullptr);
    HFONT made = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(dc, made);
    SIZE text{};
    // The 8 counts bytes: four characters of two bytes each.
    GetTextExtentPoint32(dc, "遥控操作", 8, &text);
    SelectObject(dc, old);
    DeleteObject(made);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(static_cast<int>(measure.itemWidth), text.cx + item.pictureWidth);

    // The text starts two pixels right of the picture column.
    Canvas canvas(200, 20);
    menu.SetTextColor(RGB(0, 0, 0));
    DrawEntry(menu, record, canvas.dc(), RECT{0, 0, 200, 20}, 0);
    int textLeft = canvas.LeftmostOf(RGB(0, 0, 0));
    // A glyph may leave a little blank space at its left edge, so the first black column may lie
    // up to two pixels past the text's start: 18 to 20 with 16-pixel pictures, 2 to 4 without a
    // list.
    EXPECT_GE(textLeft, item.pictureWidth + 2);
    EXPECT_LE(textLeft, item.pictureWidth + 4);
  }
}

// Pins the order in which PictureFor weighs the state bits: checked before grayed, grayed before
// selected. Checked and selected take the hot picture, grayed the disabled one, and a chosen
// picture of -1 falls back to the normal one. So checked with hot -1 and disabled 2 gives 0, not
// 2.
TEST(BitmapMenuTest, PictureFollowsTheEntryState) {
  struct Case {
    UINT state;
    int hot;
    int disabled;
    int shown;
  };
  const Case cases[] = {
      {0, -1, -1, 0},
      {0, 1, 2, 0},
      {ODS_SELECTED, -1, -1, 0},  // no hot picture: the normal one
      {ODS_SELECTED, 1, 2, 1},
      {ODS_GRAYED, 1, 2, 2},
      {ODS_GRAYED, 1, -1, 0},
      {ODS_SELECTED | ODS_GRAYED, 1, 2, 2},  // the mouse over a grayed entry
      {ODS_SELECTED | ODS_GRAYED, 1, -1, 0},
      {ODS_CHECKED, 1, 2, 1},
      {ODS_CHECKED | ODS_GRAYED, 1, 2, 1},  // the check mark wins
      {ODS_CHECKED, -1, 2, 0},
  };
  for (const Case& item : cases) {
    CBitmapMenuItem record;
    record.nImage = 0;
    record.nHotImage = item.hot;
    record.nDisabledImage = item.disabled;
    EXPECT_EQ(CBitmapMenu::PictureFor(record, item.state), item.shown)
        << "state " << item.state << " hot " << item.hot << " disabled " << item.disabled;
  }
  CBitmapMenuItem none;
  none.nHotImage = 1;
  EXPECT_EQ(CBitmapMenu::PictureFor(none, ODS_SELECTED), -1);  // no normal picture: none at all
}

TEST(BitmapMenuTest, PlainEntriesLongTextsAndEmbossedGrayedText) {
  CBitmapMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // With neither a picture index nor MF_OWNERDRAW the entry stays a plain one and gets no record,
  // which is why the record count below is 0.
  EXPECT_TRUE(menu.AppendODMenu(MF_STRING, 5, "普通"));
  EXPECT_TRUE(menu.AppendODMenu(MF_SEPARATOR, 0, nullptr));
  EXPECT_EQ(menu.GetItemRecordCount(), 0u);  // Windows draws those
  EXPECT_FALSE(menu.GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);

  // 15 two-byte characters and an 'x' fill 31 bytes; one more character must not be cut in half.
  std::string longText = "x";
  // This makes 1 + 16 * 2 = 33 bytes. The single 'x' shifts the two-byte characters to odd
  // offsets, so a cut at 32 bytes would split the sixteenth; the text has to end at 31.
  for (int i = 0; i < 16; ++i) longText += "遥";
  // Same MF_STRING flag as above, but the picture index 0 turns the entry into an owner-drawn one
  // with a record.
  EXPECT_TRUE(menu.AppendODMenu(MF_STRING, 6, longText.c_str(), 0));
  const CBitmapMenuItem* record = RecordAt(menu, 2);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record->szText), longText.substr(0, 31));
  EXPECT_TRUE(menu.GetMenuState(2, MF_BYPOSITION) & MF_OWNERDRAW);

  // Grayed: raised highlight text one pixel right and down, then gray text in place.
  menu.AppendODMenu(MF_OWNERDRAW, 7, "退出系统");
  // Positions count the plain entries too: 0 and 1 are plain, 2 is the long text, 3 this one.
  const CBitmapMenuItem* grayed = RecordAt(menu, 3);
  Canvas canvas(200, 20);
  menu.SetBkColor(RGB(10, 20, 30));
  DrawEntry(menu, grayed, canvas.dc(), RECT{0, 0, 200, 20}, ODS_GRAYED);
  const COLORREF hilight = GetSysColor(COLOR_3DHILIGHT);
  const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
  // The limit is low because the gray text is drawn second and covers part of the highlight text.
  EXPECT_GT(canvas.Count(hilight, 0, 0, 200, 20), 5);
  EXPECT_GT(canvas.Count(gray, 0, 0, 200, 20), 5);
  EXPECT_EQ(canvas.LeftmostOf(hilight), canvas.LeftmostOf(gray) + 1);
  // The area has 200 x 20 = 4000 pixels, so at least half must show the brush.
  EXPECT_GT(canvas.Count(RGB(10, 20, 30), 0, 0, 200, 20), 2000);  // the background brush

  // Selected: the highlight brush.
  menu.SetHighlightColor(RGB(200, 10, 10));
  DrawEntry(menu, grayed, canvas.dc(), RECT{0, 0, 200, 20}, ODS_SELECTED);
  EXPECT_GT(canvas.Count(RGB(200, 10, 10), 0, 0, 200, 20), 2000);

  // An owner-drawn separator: an etched line across the middle.
  menu.AppendODMenu(MF_SEPARATOR | MF_OWNERDRAW, BITMAPMENU_SEPARATOR_ID, "");
  const CBitmapMenuItem* separator = RecordAt(menu, 4);
  ASSERT_NE(separator, nullptr);
  DrawEntry(menu, separator, canvas.dc(), RECT{0, 0, 200, 9}, 0);
  // Only row 3 of the 9-pixel entry is counted; 150 of its 200 pixels leave room for a margin at
  // either end.
  EXPECT_GT(canvas.Count(GetSysColor(COLOR_3DSHADOW), 0, 3, 200, 4), 150);
}

class MenuCtrlTest : public ::testing::Test {
 protected:
  TempRoot root_;
};

// Order is normal, hot, disabled, which the expected vectors below rely on.
std::vector<int> Pictures(const CBitmapMenuItem* record) {
  return {record->nImage, record->nHotImage, record->nDisabledImage};
}

TEST_F(MenuCtrlTest, PictureNamesBecomeSharedIndexes) {
  CVGMenuCtrl ctrl;
  ctrl.AddMenuItem(1, "一", "a.ico", "", "");
  ctrl.AddMenuItem(2, "二", "a.ico", "h.bmp", "d.ico");
  ctrl.AddMenuItem(3, "三", "A.ico", "", "");
  ctrl.AddMenuItem(4, "四", "", "", "");
  ctrl.AddMenuItem(0, "SEPARATOR", "sep.ico", "", "");
  CBitmapMenu& menu = ctrl.GetMenu();
  // An index is the place of a name's first use. Entry 1 adds a.ico as 0 and, for its empty
  // disabled name, nothing.ico as 1; entry 2 reuses 0 and adds 2 and 3. The separator's picture is
  // listed too, although the entry itself stays plain.
  EXPECT_EQ(ctrl.GetImageNames(),
            (std::vector<std::string>{"a.ico", "nothing.ico", "h.bmp", "d.ico", "A.ico", "sep.ico"}));
  EXPECT_EQ(Pictures(RecordAt(menu, 0)), (std::vector<int>{0, 0, 1}));  // hot defaults to normal
  EXPECT_EQ(Pictures(RecordAt(menu, 1)), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Pictures(RecordAt(menu, 2)), (std::vector<int>{4, 4, 1}));  // another case, another picture
  EXPECT_EQ(Pictures(RecordAt(menu, 3)), (std::vector<int>{1, 1, 1}));  // no names: nothing.ico
  EXPECT_TRUE(menu.GetMenuState(4, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_FALSE(menu.GetMenuState(4, MF_BYPOSITION) & MF_OWNERDRAW);
  EXPECT_EQ(menu.GetMenuItemID(1), 2u);
}

TEST_F(MenuCtrlTest, AFailingPictureKeepsTheLaterPicturesInPlace) {
  root_.WriteFile("cfg/icon/nothing.ico", menufiles::Icon(0x808080));
  root_.WriteFile("cfg/icon/red.ico", menufiles::Icon(0xC80000));
  root_.WriteFile("cfg/icon/mixed.Ico", menufiles::Icon(0x0000FF));  // extension in mixed case
  root_.WriteFile("cfg/icon/broken.ico", "not an icon");
  root_.WriteFile("cfg/icon/blue.bmp", menufiles::Bitmap(0x0000C8));
  root_.WriteFile("cfg/icon/green.ico", menufiles::Icon(0x00A000));
  CVGMenuCtrl ctrl;
  ctrl.AddMenuItem(1, "红", "red.ico", "", "");
  ctrl.AddMenuItem(2, "混", "mixed.Ico", "", "");
  ctrl.AddMenuItem(3, "坏", "broken.ico", "", "");
  ctrl.AddMenuItem(4, "缺", "missing.ico", "", "");
  ctrl.AddMenuItem(5, "蓝", "blue.bmp", "", "");
  ctrl.AddMenuItem(6, "绿", "green.ico", "", "");
  ctrl.SetImageSize(16, 16);
  // Runs after the entries are added, since they collect the names it loads; each name must end up
  // with one image, even where its file fails.
  ctrl.LoadImages();
  EXPECT_EQ(ctrl.GetImageList().GetImageCount(), static_cast<int>(ctrl.GetImageNames().size()));
  EXPECT_EQ(ctrl.GetMenu().GetImageWidth(), 16);

  struct Expect {
    int position;
    COLORREF colour;
  };
  // The names run red 0, nothing 1, mixed 2, broken 3, missing 4, blue 5, green 6. If a failed
  // file left no image, blue and green would slide down and entries 4 and 5 would show wrong
  // pictures. mixed.Ico holds a valid blue icon, yet gray is expected for it as well.
  const Expect expects[] = {{0, RGB(200, 0, 0)},     {1, RGB(128, 128, 128)}, {2, RGB(128, 128, 128)},
                            {3, RGB(128, 128, 128)}, {4, RGB(0, 0, 200)},     {5, RGB(0, 160, 0)}};
  for (const Expect& item : expects) {
    Canvas canvas(120, 20);
    DrawEntry(ctrl.GetMenu(), RecordAt(ctrl.GetMenu(), item.position), canvas.dc(), RECT{0, 0, 120, 20}, 0);
    // A 16-pixel picture centred in a 20-pixel entry covers rows 2 to 17. The icons have 14 x 14 =
    // 196 opaque pixels and the bitmap 256, so 150 suits both.
    EXPECT_GT(canvas.Count(item.colour, 0, 2, 16, 18), 150) << "entry " << item.position;
  }
}

TEST_F(MenuCtrlTest, WithoutNothingIcoAnEmptyPictureHoldsThePlace) {
  root_.WriteFile("cfg/icon/green.ico", menufiles::Icon(0x00A000));
  CVGMenuCtrl ctrl;
  ctrl.AddMenuItem(1, "缺", "missing.ico", "", "");
  ctrl.AddMenuItem(2, "绿", "green.ico", "", "");
  ctrl.SetImageSize(16, 16);
  ctrl.LoadImages();
  ASSERT_EQ(ctrl.GetImageList().GetImageCount(), 3);  // missing.ico, nothing.ico, green.ico
  Canvas canvas(120, 20);
  // green.ico has index 2, so it appears here only if both absent files before it hold their
  // places.
  DrawEntry(ctrl.GetMenu(), RecordAt(ctrl.GetMenu(), 1), canvas.dc(), RECT{0, 0, 120, 20}, 0);
  EXPECT_GT(canvas.Count(RGB(0, 160, 0), 0, 2, 16, 18), 150);
  Canvas empty(120, 20);
  DrawEntry(ctrl.GetMenu(), RecordAt(ctrl.GetMenu(), 0), empty.dc(), RECT{0, 0, 120, 20}, 0);
  EXPECT_EQ(empty.Count(GetSysColor(COLOR_MENU), 0, 2, 16, 18), 16 * 16);  // nothing but background
}

TEST_F(MenuCtrlTest, ClearEmptiesTheControlForARefill) {
  CVGMenuCtrl ctrl;
  // Allocated with new and not deleted in this test: once added as a popup, it is left to ctrl.
  auto* sub = new CVGMenuCtrl;
  sub->AddMenuItem(9, "子", "", "", "");
  EXPECT_EQ(ctrl.AddPopupItem(sub, "父", "", "", ""), 1);
  EXPECT_TRUE(ctrl.GetMenu().GetMenuState(0, MF_BYPOSITION) & MF_POPUP);
  EXPECT_EQ(ctrl.Clear(), 1);
  // Names must go along with the entries, or the refill would carry on from the old picture
  // indexes.
  EXPECT_TRUE(ctrl.GetImageNames().empty());
  ctrl.AddMenuItem(1, "新", "", "", "");
  EXPECT_EQ(ctrl.GetMenu().GetMenuItemCount(), 1u);
}

}  // namespace
