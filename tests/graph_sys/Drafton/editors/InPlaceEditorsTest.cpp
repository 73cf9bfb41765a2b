// The property grid's in-place editors: the edit box's Enter report, the list's reset and the
// pixels of its entries.
#include "Drafton/editors/InPlaceEditors.h"
#include "EditorsFixture.h"
#include "afxgdi.h"
#include "compat/gdi/device.h"

namespace {

using editorstest::EditorsTest;
using editorstest::RecordingParent;

class InPlaceEditorsTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    parent_ = std::make_unique<RecordingParent>(300, 200, WM_INPLACE_EDIT_ENTER, WM_INPLACE_EDIT_ENTER);
  }
  void TearDown() override {
    parent_.reset();
    EditorsTest::TearDown();
  }
  std::unique_ptr<RecordingParent> parent_;
};

TEST_F(InPlaceEditorsTest, EnterPostsOnceOnItsReleaseAndOtherKeysNothing) {
  CInPlaceEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 30), parent_.get(), 61450));
  edit.SetFocus();
  Pump();
  const struct {
    int key;
    size_t posted;
  } cases[] = {{'A', 0}, {VK_TAB, 0}, {VK_ESCAPE, 0}, {VK_RETURN, 1}};
  for (const auto& c : cases) {
    parent_->received.clear();
    compat::input::KeyDown(c.key);
    Pump();
    EXPECT_TRUE(parent_->received.empty()) << "nothing on the key-down of " << c.key;
    compat::input::KeyUp(c.key);
    Pump();
    ASSERT_EQ(parent_->received.size(), c.posted) << c.key;
    for (const auto& r : parent_->received) {
      EXPECT_EQ(r.message, 2023u);
      EXPECT_EQ(r.wParam, 0u);
      EXPECT_EQ(r.lParam, 0);
    }
  }
}

class InPlaceListTest : public InPlaceEditorsTest {
 protected:
  void SetUp() override {
    InPlaceEditorsTest::SetUp();
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(10, 10, 200, 150), parent_.get(), 61446));
    list_.AddString("实线");
    list_.AddString("虚线");
  }
  // Draws one entry into a white surface as the list's owner drawing would.
  compat::PixelSurface Drawn(int item, UINT state) {
    compat::PixelSurface out(120, 20, 0xFFFFFF);
    HDC dc = compat::CreateSurfaceDC(&out, POINT{0, 0}, RECT{0, 0, 120, 20});
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = 61446;
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = list_.m_hWnd;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 120, 16};
    list_.DrawItem(&dis);
    ::DeleteDC(dc);
    return out;
  }
  CInPlaceComboBox list_;
};

TEST_F(InPlaceListTest, ResetItemsEmptiesTheListAndItsId) {
  list_.m_nEditorId = 7;
  list_.ResetItems();
  EXPECT_EQ(list_.GetCount(), 0);
  EXPECT_EQ(list_.m_nEditorId, 0);
  MEASUREITEMSTRUCT mis{};
  mis.itemHeight = 3;
  list_.MeasureItem(&mis);
  EXPECT_EQ(mis.itemHeight, 16u);
}

TEST_F(InPlaceListTest, SelectedAndUnselectedEntriesAndNoEntry) {
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
  auto rgb = [](COLORREF c) -> std::uint32_t {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  };
  // Count the pixels of each colour in the entry's rectangle.
  auto count = [](const compat::PixelSurface& s, std::uint32_t colour) {
    int n = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 120; ++x) n += s.GetPixel(x, y) == colour;
    }
    return n;
  };
  const compat::PixelSurface plain = Drawn(0, 0);
  const compat::PixelSurface chosen = Drawn(1, ODS_SELECTED);
  const compat::PixelSurface none = Drawn(-1, ODS_SELECTED);
  Keep(chosen, "inplace_list_selected.png");
  // Plain: the window colour behind text in the window-text colour.
  EXPECT_EQ(plain.GetPixel(100, 8), rgb(window));
  EXPECT_GT(count(plain, rgb(text)), 10);
  // Chosen: the highlight behind inverted text, and the dotted focus frame on its edge.
  EXPECT_EQ(chosen.GetPixel(100, 8), rgb(highlight));
  EXPECT_GT(count(chosen, rgb(~text & 0xFFFFFF)), 10);
  int frame = 0;
  for (int x = 0; x < 120; ++x) frame += chosen.GetPixel(x, 0) != rgb(highlight);
  EXPECT_GT(frame, 20) << "focus rectangle on the top edge";
  // Text starts 2 pixels in: nothing of it left of that.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(plain.GetPixel(1, y), rgb(window)) << y;
  // No entry: nothing is drawn.
  EXPECT_EQ(count(none, 0xFFFFFF), 120 * 16);
}

}  // namespace
