// The symbol state strip: its buttons, the fitted pictures, the chosen state and the deletion of a
// state from the common library.
#include <algorithm>
#include <climits>

#include "Drafton/editors/SymbolStateDlg.h"
#include "SymbolFixture.h"
#include "compat/sys/library.h"

namespace {

using editorstest::Picture;
using editorstest::SymbolTest;

class SymbolStateTest : public SymbolTest {
 protected:
  void SetUp() override {
    SymbolTest::SetUp();
    std::filesystem::create_directories(root_.Join("cfg/graphset"));
    // Three states: a wide picture, a tall one and one that is no group (it cannot be fitted).
    switches_ = AddSymbol("开关", "断路器", 3, [](int s) -> CBaseObj* {
      if (s == 0) return Picture(40, 10);
      if (s == 1) return Picture(10, 40);
      auto* plain = new CRectObj(FRECT{0, 0, 10, 10});
      plain->SetObjectStatus(OBJECT_STATUS_NORMAL);
      return plain;
    });
    many_ = AddSymbol("开关", "多态", 14, [](int) { return Picture(20, 20); });
    single_ = AddSymbol("开关", "单态", 1, [](int) { return Picture(20, 20); });
    ASSERT_NE(switches_, nullptr);
    ASSERT_NE(many_, nullptr);
    ASSERT_NE(single_, nullptr);
    ASSERT_EQ(g_SymLib.Save(), 1);
    strip_.reset(dynamic_cast<CSymbolStateDlg*>(MakeSymbolStateDlg(main_.get())));
    ASSERT_NE(strip_, nullptr);
  }
  void TearDown() override {
    strip_.reset();
    SymbolTest::TearDown();
  }
  void Show(CSymbol* symbol, int shape = 258) {
    short classId = 0, symbolId = 0;
    symbol->GetSymbolID(classId, symbolId);
    strip_->SetSymbol(classId, symbolId, shape);
    Pump();
  }
  std::vector<bool> Shown() {
    std::vector<bool> out;
    for (int k = 0; k < CSymbolStateDlg::kButtons; ++k) out.push_back(strip_->Button(k).IsWindowVisible() != FALSE);
    return out;
  }
  POINT ButtonCentre(int state) {
    CRect r;
    strip_->Button(state).GetWindowRect(&r);
    return POINT{r.CenterPoint().x, r.CenterPoint().y};
  }
  void RightClick(int state) {
    compat::AdvanceMessageClock(1000);
    compat::input::Click(ButtonCentre(state), VK_RBUTTON);
    Pump();
  }
  int StatesOnFile(const char* name) {
    CSymbolLib reopened;
    reopened.SetLoadPath(LibraryPath().c_str());
    EXPECT_EQ(reopened.Load(), 1);
    CSymbol* symbol = reopened.GetSymbol("开关", name);
    return symbol != nullptr ? symbol->GetStatusNum() : -1;
  }

  CSymbol* switches_ = nullptr;
  CSymbol* many_ = nullptr;
  CSymbol* single_ = nullptr;
  std::unique_ptr<CSymbolStateDlg> strip_;
};

TEST_F(SymbolStateTest, OneButtonPerStateUpToTen) {
  EXPECT_FALSE(strip_->IsWindowVisible()) << "hidden until a symbol is shown";
  Show(switches_);
  EXPECT_TRUE(strip_->IsWindowVisible());
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));
  Show(many_);
  EXPECT_EQ(Shown(), std::vector<bool>(10, true));
  // Buttons from left to right carry states 0 to 9.
  for (int k = 1; k < 10; ++k) EXPECT_GT(ButtonCentre(k).x, ButtonCentre(k - 1).x) << k;
  // A symbol the library does not hold hides the strip.
  strip_->SetSymbol(77, 77, 258);
  EXPECT_FALSE(strip_->IsWindowVisible());
}

TEST_F(SymbolStateTest, ClickChoosesTheStateAndArmsTheTool) {
  Show(switches_, 267);
  compat::AdvanceMessageClock(1000);
  compat::input::Click(ButtonCentre(2));
  Pump();
  EXPECT_EQ(strip_->GetCurState(), 2);
  ASSERT_EQ(main_->received.size(), 1u);
  EXPECT_EQ(main_->received[0].wParam, 267u);
  EXPECT_EQ(main_->received[0].lParam, 0);
  // Picking a symbol, even the same one, starts again from state 0.
  Show(switches_, 267);
  EXPECT_EQ(strip_->GetCurState(), 0);
}

TEST_F(SymbolStateTest, PicturesFittedWithBands) {
  Show(switches_);
  compat::PixelSurface shot = Capture(strip_->m_hWnd);
  Keep(shot, "symbol_state_strip.png");
  // The coloured pixels of each button, inside its black frame.
  auto bounds = [&](int state) {
    CRect button;
    strip_->Button(state).GetWindowRect(&button);
    CRect window;
    strip_->GetWindowRect(&window);
    button.OffsetRect(-window.left, -window.top);
    CRect found(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = button.top + 1; y < button.bottom - 1; ++y) {
      for (int x = button.left + 1; x < button.right - 1; ++x) {
        const std::uint32_t px = shot.GetPixel(x, y);
        if (px == 0xFFFFFF) continue;
        found.left = std::min(found.left, static_cast<LONG>(x - button.left));
        found.top = std::min(found.top, static_cast<LONG>(y - button.top));
        found.right = std::max(found.right, static_cast<LONG>(x - button.left + 1));
        found.bottom = std::max(found.bottom, static_cast<LONG>(y - button.top + 1));
      }
    }
    return std::make_pair(found, button.Size());
  };
  const auto [wide, size] = bounds(0);
  ASSERT_LT(wide.left, wide.right) << "the wide picture is drawn";
  // Inner box: 8 in from left and right, 3 from the top and 8 from the bottom.
  const int innerTop = 3, innerBottom = size.cy - 8;
  EXPECT_GE(wide.left, 7);
  EXPECT_LE(wide.right, size.cx - 7);
  EXPECT_GT(wide.Width(), 2 * wide.Height());
  EXPECT_GT(wide.top - innerTop, 1) << "a band above";
  EXPECT_GT(innerBottom - wide.bottom, 1) << "a band below";
  EXPECT_LE(std::abs((wide.top - innerTop) - (innerBottom - wide.bottom)), 1) << "centred";
  const auto [tall, size2] = bounds(1);
  ASSERT_LT(tall.left, tall.right);
  EXPECT_GT(tall.Height(), 2 * tall.Width());
  EXPECT_GT(tall.left - 8, 1) << "a band on the left";
  EXPECT_GT(size2.cx - 8 - tall.right, 1) << "a band on the right";
  // A picture that cannot be fitted leaves the empty frame.
  const auto [none, size3] = bounds(2);
  EXPECT_GT(none.left, none.right) << "nothing inside the frame";
  (void)size3;
}

TEST_F(SymbolStateTest, DeletingAStateAsksSavesAndResetsTheChoice) {
  Show(switches_);
  compat::AdvanceMessageClock(1000);
  compat::input::Click(ButtonCentre(2));
  Pump();
  ASSERT_EQ(strip_->GetCurState(), 2);
  // Cancel in the question changes nothing.
  compat::modal::QueueAnswer(ID_DELETE_SYMBOL_STATE);
  compat::modal::QueueAnswer(IDCANCEL);
  RightClick(2);
  EXPECT_EQ(strip_->MenuState(), 2);
  EXPECT_EQ(switches_->GetStatusNum(), 3);
  EXPECT_EQ(StatesOnFile("断路器"), 3);
  // OK removes the state and saves the library whole.
  compat::modal::ClearShownMessageBoxes();
  compat::modal::QueueAnswer(ID_DELETE_SYMBOL_STATE);
  compat::modal::QueueAnswer(IDOK);
  RightClick(2);
  const auto asked = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "提示");
  EXPECT_EQ(asked[0].text, "断路器 共 3帧\n确实要删除第 2 帧吗?");
  EXPECT_EQ(switches_->GetStatusNum(), 2);
  EXPECT_EQ(StatesOnFile("断路器"), 2);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false, false, false, false, false, false, false}));
  EXPECT_EQ(strip_->GetCurState(), 0) << "the chosen state is gone";
  // A one-state symbol keeps its state, without a question.
  Show(single_);
  compat::modal::ClearShownMessageBoxes();
  compat::modal::QueueAnswer(ID_DELETE_SYMBOL_STATE);
  RightClick(0);
  EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty());
  EXPECT_EQ(single_->GetStatusNum(), 1);
  EXPECT_EQ(StatesOnFile("单态"), 1);
}

}  // namespace
