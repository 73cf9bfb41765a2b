// The state buttons of the symbol state strip: the right button asks the strip for the state menu
// of that button's state, the left button takes the strip's command path, and a button without a
// parent ignores the right button.
#include <memory>

#include "DialogSteps.h"
#include "Drafton/editors/SymbolStateDlg.h"
#include "gtest/gtest.h"

namespace {

class StateButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::modal::ClearAnswers();
    strip_.reset(dynamic_cast<CSymbolStateDlg*>(MakeSymbolStateDlg(nullptr)));
    ASSERT_NE(strip_, nullptr);
  }
  void TearDown() override {
    strip_.reset();
    compat::modal::ClearAnswers();
  }
  // Records the pop-up the press tracks, then leaves it.
  void ExpectMenu() {
    compat::modal::QueueAction([this](HWND popup) {
      menuShown_ = popup != nullptr;
      compat::input::PressKey(VK_ESCAPE);
    });
  }
  std::unique_ptr<CSymbolStateDlg> strip_;
  bool menuShown_ = false;
};

TEST_F(StateButtonTest, RightButtonOpensTheStateMenuForThatButtonsState) {
  for (int state : {7, 0, 9}) {
    SCOPED_TRACE(state);
    menuShown_ = false;
    ExpectMenu();
    strip_->Button(state).SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    EXPECT_TRUE(menuShown_);
    EXPECT_EQ(state, strip_->MenuState());
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
  }
}

TEST_F(StateButtonTest, LeftClickTakesTheStripsCommand) {
  CStateButton& seven = strip_->Button(7);
  strip_->SendMessage(WM_COMMAND, MAKEWPARAM(seven.GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(seven.m_hWnd));
  EXPECT_EQ(7, strip_->GetCurState());
  EXPECT_EQ(0, strip_->MenuState()) << "no state menu for the left button";
}

TEST_F(StateButtonTest, WithoutAParentTheRightButtonDoesNothing) {
  CStateButton lone;
  // A button control is always made as a child: this one is made as a top-level window instead.
  ASSERT_TRUE(lone.CreateEx(0, WC_BUTTON, "", WS_POPUP | BS_OWNERDRAW, CRect(0, 0, 20, 20), nullptr, 0));
  ASSERT_EQ(nullptr, ::GetParent(lone.m_hWnd));
  lone.SetStateIndex(7);
  ExpectMenu();
  lone.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  EXPECT_FALSE(menuShown_);
  EXPECT_EQ(1u, compat::modal::PendingAnswers()) << "no menu was tracked";
  EXPECT_EQ(7, lone.GetStateIndex());
  lone.DestroyWindow();
}

}  // namespace
