// Choosing from the palette: the shape code each item sends, the toolbox enumeration over the
// symbol library, the grid layout and scrolling, the hit test, and the press and hover loops run
// through compat's input driver on the test clock.
#include <functional>

#include "PaletteFixture.h"
#include "compat/wnd/input_driver.h"

using palettetest::Picture;
using palettetest::Pump;

namespace {

// The symbol classes of the choice table: one symbol each, class ids from the catalogue's names.
void BuildChoiceLibrary() {
  g_FeatureMan.AddNewFeature(0, const_cast<char*>("图符"), 0);
  g_FeatureMan.AddNewFeature(1200, const_cast<char*>("图组"), 0);
  for (const char* name : {"标志牌", "状态量", "图符", "图组", "断路器", "其他"}) {
    g_SymLib.AddSymbolObject(name, (std::string(name) + "一").c_str(), Picture(20, 10));
  }
}

// Steps that run inside a press loop, on the shortest timer of their own: each step runs while the
// palette holds the capture and is repeated until it says it is done; the clock moves one timer
// period per tick so that the next tick comes, and timers that fall due get their turn between
// steps. Should the loop never get there, the last step (the release) still runs.
class LoopSteps : public CWnd {
 public:
  void Start(HWND palette, std::vector<std::function<bool()>> steps) {
    palette_ = palette;
    steps_ = std::move(steps);
    if (m_hWnd == nullptr) CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    SetTimer(1, USER_TIMER_MINIMUM, nullptr);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == 1) {
      if (!steps_.empty() && (::GetCapture() == palette_ || ++waits_ > 1000) && steps_.front()()) {
        steps_.erase(steps_.begin());
      }
      if (!steps_.empty() && ++ticks_ > 2000) {
        steps_.back()();
        steps_.clear();
      }
      if (steps_.empty()) {
        KillTimer(1);
      } else {
        compat::AdvanceMessageClock(USER_TIMER_MINIMUM);
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  HWND palette_ = nullptr;
  int waits_ = 0, ticks_ = 0;
  std::vector<std::function<bool()>> steps_;
};

}  // namespace

TEST_F(PaletteTest, EachItemSendsItsShapeCode) {
  BuildChoiceLibrary();
  UseToolboxes({{"全部", {252, 253, 0, 1200, 4, 254}}});
  CGfxOutBarCtrl* palette = MakePalette(140, 400);
  short c = -1, s = -1, t = -1;
  EXPECT_FALSE(palette->GetCurSymbol(&c, &s, &t)) << "nothing is chosen at start";

  struct Case {
    const char* name;
    int folder;
    int item;
    std::vector<int> sent;
    short symbolClass;  // -1: no symbol reported
  };
  const Case cases[] = {
      {"标示线", 0, 13, {260}, -1},
      {"仪表 with its blank", 0, 16, {24}, -1},
      {"compound 母线", 1, 9, {259}, -1},
      {"sign class 252", 2, 0, {267}, 252},
      {"status class 253", 2, 1, {266}, 253},
      {"plain class 0", 2, 2, {17}, 0},
      {"picture class 1200", 2, 3, {17}, 1200},
      {"power kind", 2, 4, {258}, 4},
      {"other kind", 2, 5, {258}, 254},
      {"fixed tool after a symbol", 0, 3, {4}, -1},
      {"beyond the toolbox", 2, 9, {}, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    palette->SetSelFolder(k.folder);
    main_->tools.clear();
    palette->SelectItem(k.item);
    EXPECT_EQ(k.sent, main_->tools);
    c = s = t = -1;
    EXPECT_EQ(k.symbolClass >= 0, palette->GetCurSymbol(&c, &s, &t) != FALSE);
    if (k.symbolClass >= 0) {
      EXPECT_EQ(k.symbolClass, c);
      EXPECT_EQ(0, s);
      EXPECT_EQ(0, t);
      EXPECT_EQ(k.symbolClass, palette->GetCurSymbolClass());
    }
  }

  // A kind the catalogue no longer has sends nothing, yet the symbol is the choice.
  g_FeatureMan.RemoveOneFeature(0);
  palette->SetSelFolder(2);
  main_->tools.clear();
  palette->SelectItem(2);  // the picture class, its kind looked up as 0
  EXPECT_TRUE(main_->tools.empty());
  EXPECT_TRUE(palette->GetCurSymbol(&c, &s, &t));
  EXPECT_EQ(1200, c);
}

TEST_F(PaletteTest, ToolboxItemsFollowTheKindsAndTheLibrary) {
  for (const char* name : {"甲", "乙", "丙"}) g_SymLib.AddSymbolObject("状态量", name, Picture(10, 10));
  for (const char* name : {"丁", "戊"}) g_SymLib.AddSymbolObject("标志牌", name, Picture(10, 10));
  // Kind 5 has no class in the library: it shows nothing.
  UseToolboxes({{"开关量", {253, 5, 252}}, {"空箱", {}}, {"第三", {3}}});
  CGfxOutBarCtrl* palette = MakePalette(140, 400);
  palette->SetSelFolder(2);
  EXPECT_EQ(5, palette->GetItemCount(2));
  S_ToolBox* box = g_FeatureMan.GetToolBoxInfo(0);
  short classId = -1;
  CSymbol* third = palette->FindToolboxSymbol(box, 3, &classId);
  ASSERT_NE(nullptr, third);
  EXPECT_STREQ("丁", third->GetSymbolName());
  EXPECT_EQ(252, classId);
  EXPECT_EQ(nullptr, palette->FindToolboxSymbol(box, 5, &classId));
  palette->SetSelFolder(3);
  EXPECT_EQ(0, palette->GetItemCount(3));

  // The host view: the fixed folders, then one per toolbox, the general one open.
  CMetaBoxView* host = static_cast<CMetaBoxView*>(RUNTIME_CLASS(CMetaBoxView)->CreateObject());
  ASSERT_TRUE(host->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 300), main_.get(), 1));
  CGfxOutBarCtrl& hosted = host->Palette();
  ASSERT_EQ(5, hosted.GetFolderCount());
  const char* captions[] = {"一般图元", "复合图元", "开关量", "空箱", "第三"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(captions[i], static_cast<CPaletteFolder*>(hosted.m_folders.GetAt(i))->pszCaption);
  }
  EXPECT_EQ(0, hosted.m_nCurFolder);
  short a = 0, b = 0, st = 0;
  EXPECT_EQ(0, host->GetCurSymbol(a, b, st));
  // The palette keeps the view's size.
  host->MoveWindow(0, 0, 170, 320);
  CRect view, inner;
  host->GetClientRect(&view);
  hosted.GetWindowRect(&inner);
  EXPECT_EQ(view.Width(), inner.Width());
  EXPECT_EQ(view.Height(), inner.Height());
  host->DestroyWindow();
}

TEST_F(PaletteTest, GridColumnsAndGaps) {
  struct Case {
    int width;
    PaletteGrid grid;
  };
  const Case cases[] = {{140, {2, 3, 6, 6}}, {60, {1, 3, 0, 0}}, {50, {1, 3, 0, 5}}, {200, {3, 3, 5, 5}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.width);
    const PaletteGrid grid = ComputePaletteGrid(k.width, 200);
    EXPECT_EQ(k.grid.columns, grid.columns);
    EXPECT_EQ(k.grid.visibleRows, grid.visibleRows);
    EXPECT_EQ(k.grid.spaceX, grid.spaceX);
    EXPECT_EQ(k.grid.spaceY, grid.spaceY);
  }
}

TEST_F(PaletteTest, ScrollingTheGeneralFolderStopsAtTheLastRow) {
  CGfxOutBarCtrl* palette = MakePalette(140, 243);
  const CRect inside = palette->GetInsideRect();
  ASSERT_EQ(140, inside.Width());
  ASSERT_EQ(200, inside.Height());
  // One-column cells are centred.
  EXPECT_EQ(6, palette->GetItemRect(0).left);
  EXPECT_EQ(72, palette->GetItemRect(1).left);
  for (int first = 0; first <= 6; ++first) {
    SCOPED_TRACE(first);
    Shot();
    EXPECT_EQ(first, palette->m_nFirstRow);
    EXPECT_EQ(first > 0, palette->m_bUpShown != 0);
    EXPECT_EQ(first < 6, palette->m_bDownShown != 0);
    if (first == 6) break;
    const POINT arrow = Screen(palette->m_rcDown.CenterPoint());
    compat::input::Click(arrow);
    Pump();
  }
  EXPECT_EQ(inside.bottom - 2, palette->GetItemRect(16).bottom);

  // The hit test takes arrows before cells, folders before cells, and nothing in a gap.
  int index = -1;
  const CRect up = palette->m_rcUp;
  struct Case {
    CPoint at;
    int hit;
    int index;
  };
  const Case cases[] = {
      {up.CenterPoint(), CGfxOutBarCtrl::HIT_UP, -1},
      {CPoint(10, 5), CGfxOutBarCtrl::HIT_FOLDER, 0},
      {CPoint(10, inside.bottom + 5), CGfxOutBarCtrl::HIT_FOLDER, 1},
      {palette->GetItemRect(12).CenterPoint(), CGfxOutBarCtrl::HIT_ITEM, 12},
      {CPoint(3, inside.top + 30), CGfxOutBarCtrl::HIT_NONE, -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.hit, palette->HitTest(k.at, index)) << k.at.x << "," << k.at.y;
    EXPECT_EQ(k.index, index);
  }
}

TEST_F(PaletteTest, HeldArrowScrollsOnEachTimerTick) {
  CGfxOutBarCtrl* palette = MakePalette(140, 243);
  Shot();
  const POINT arrow = Screen(palette->m_rcDown.CenterPoint());
  LoopSteps steps;
  int pressedSeen = 0;
  steps.Start(palette->m_hWnd, {[&] { return (pressedSeen = palette->m_bDownPressed) != 0; },
                                [] { return compat::AdvanceMessageClock(300), true; },
                                [&] { return palette->m_nFirstRow == 1; },
                                [] { return compat::AdvanceMessageClock(300), true; },
                                [&] { return palette->m_nFirstRow == 2; },
                                [arrow] { return compat::input::ReleaseButton(VK_LBUTTON, arrow), true; }});
  compat::AdvanceMessageClock(USER_TIMER_MINIMUM);
  compat::input::PressButton(VK_LBUTTON, arrow);
  Pump();
  EXPECT_EQ(1, pressedSeen);
  // Two ticks and the release over the arrow.
  EXPECT_EQ(3, palette->m_nFirstRow);
  EXPECT_EQ(0, palette->m_bDownPressed);
  EXPECT_EQ(nullptr, ::GetCapture());
  steps.DestroyWindow();
}

TEST_F(PaletteTest, ClicksChooseOnPressAndNotifyOnRelease) {
  CGfxOutBarCtrl* palette = MakePalette(140, 800);
  main_->tools.clear();
  compat::input::Click(Screen(palette->GetItemRect(3).CenterPoint()));
  Pump();
  EXPECT_EQ(std::vector<int>{4}, main_->tools);
  EXPECT_EQ(3, palette->m_nChosenItem);
  EXPECT_EQ(3, palette->m_nClickedItem);

  // A drag over other items and below the last one reorders nothing and notifies nothing.
  palette->m_nHotItem = -1;
  const compat::PixelSurface before = Shot();
  main_->tools.clear();
  const POINT start = Screen(palette->GetItemRect(5).CenterPoint());
  compat::input::PressButton(VK_LBUTTON, start);
  compat::input::MoveMouse(Screen(palette->GetItemRect(7).CenterPoint()));
  compat::input::MoveMouse(Screen(CPoint(3, palette->GetItemRect(7).top + 2)));
  compat::input::MoveMouse(Screen(CPoint(70, palette->GetItemRect(16).bottom + 10)));
  compat::input::ReleaseButton(VK_LBUTTON, Screen(CPoint(70, palette->GetItemRect(16).bottom + 10)));
  Pump();
  EXPECT_EQ(std::vector<int>{6}, main_->tools) << "chosen on the press";
  EXPECT_EQ(3, palette->m_nClickedItem);
  palette->m_nChosenItem = 3;
  palette->m_nHotItem = -1;
  const compat::PixelSurface after = Shot();
  int differ = 0;
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) differ += after.GetPixel(x, y) != before.GetPixel(x, y);
  EXPECT_EQ(0, differ) << "the items keep their places";

  // Folder buttons: the release decides; the own button changes nothing.
  compat::input::Click(Screen(palette->GetFolderRect(1).CenterPoint()));
  Pump();
  EXPECT_EQ(1, palette->m_nCurFolder);
  EXPECT_EQ(3, palette->m_nChosenItem) << "changing folders keeps the choice";
  compat::input::Click(Screen(palette->GetFolderRect(1).CenterPoint()));
  Pump();
  EXPECT_EQ(1, palette->m_nCurFolder);
  compat::input::PressButton(VK_LBUTTON, Screen(palette->GetFolderRect(1).CenterPoint()));
  compat::input::MoveMouse(Screen(palette->GetFolderRect(0).CenterPoint()));
  compat::input::ReleaseButton(VK_LBUTTON, Screen(palette->GetFolderRect(0).CenterPoint()));
  Pump();
  EXPECT_EQ(0, palette->m_nCurFolder);
}

TEST_F(PaletteTest, HoverMarksGoWhenTheCursorLeaves) {
  CGfxOutBarCtrl* palette = MakePalette(140, 400);
  compat::input::MoveMouse(Screen(palette->GetItemRect(2).CenterPoint()));
  Pump();
  EXPECT_EQ(2, palette->m_nHotItem);
  compat::input::MoveMouse(Screen(palette->GetFolderRect(1).CenterPoint()));
  Pump();
  EXPECT_EQ(-1, palette->m_nHotItem);
  EXPECT_EQ(1, palette->m_nHotFolder);
  // Outside the palette the move reaches another window; the timer finds the cursor gone.
  compat::input::MoveMouse(Screen(CPoint(300, 300)));
  Pump();
  EXPECT_EQ(1, palette->m_nHotFolder);
  compat::AdvanceMessageClock(100);
  Pump();
  EXPECT_EQ(-1, palette->m_nHotFolder);
  EXPECT_EQ(-1, palette->m_nHotItem);
}
