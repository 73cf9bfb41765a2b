// The canvas's text box on its own (a parent that records what the box posts) and on a canvas
// with the text tool, saved and opened again; the toolbar combo box's wheel.
#include "../canvas/CanvasInputFixture.h"
#include "Drafton/CanvasTextBox.h"
#include "Drafton/SymbolStateStrip.h"
#include "Drafton/editors/EditorsInstall.h"
#include "Drafton/editors/TextInput.h"
#include "EditorsFixture.h"
#include "graph/TextObj.h"
#include "ViewWndTestPeer.h"

namespace {

using editorstest::EditorsTest;
using editorstest::RecordingParent;

LOGFONTA BoxFont() {
  LOGFONTA lf{};
  lf.lfHeight = -16;
  lf.lfCharSet = GB2312_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "宋体");
  return lf;
}

// The box is kept by its handle between steps; parent_ receives the ending message, and other_ is
// a second window that can take a click or the focus away.
class TextBoxTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    parent_ = std::make_unique<RecordingParent>(400, 200, WM_CANVAS_TEXT_ENDED, WM_CANVAS_TEXT_ENDED);
    other_ = std::make_unique<RecordingParent>(100, 100, 0, 0);
    other_->MoveWindow(500, 0, 100, 100);
  }
  void TearDown() override {
    // A test stopped by an ASSERT may leave the box open, so it is destroyed first; pumping then
    // delivers what it posted, and the loop below can release the text.
    if (box_ != nullptr && ::IsWindow(box_)) ::DestroyWindow(box_);
    Pump();
    // wParam carries a text object that belongs to the receiver, or null when nothing was kept. A
    // test that deletes one itself must clear received, or this loop deletes it a second time.
    for (const auto& r : parent_->received) {
      if (auto* text = reinterpret_cast<CTextObj*>(r.wParam)) text->Delete();
    }
    other_.reset();
    parent_.reset();
    EditorsTest::TearDown();
  }
  // The text starts as an empty rectangle at (10, 10) and the box as 15 by 16 pixels at (40, 50)
  // in the parent; it has the focus on return, so typed keys reach it.
  CTxtInputEdit* Open() {
    const LOGFONTA lf = BoxFont();
    auto* text = new CTextObj(CFRect(10, 10, 10, 10));
    auto* edit = new CTxtInputEdit(text, CRect(40, 50, 55, 66), &lf);
    EXPECT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(40, 50, 55, 66), parent_.get(), 102));
    edit->SetFocus();
    Pump();
    // IsWindow can still be asked about a handle once the window is destroyed, which is how the
    // tests see that the box has ended.
    box_ = edit->m_hWnd;
    return edit;
  }
  CRect BoxInParent() {
    CRect r;
    ::GetWindowRect(box_, &r);
    parent_->ScreenToClient(&r);
    return r;
  }
  std::unique_ptr<RecordingParent> parent_;
  std::unique_ptr<RecordingParent> other_;
  HWND box_ = nullptr;
};

TEST_F(TextBoxTest, GrowsToTheRightOnly) {
  Open();
  EXPECT_EQ(::GetCapture(), box_) << "every click reaches the box";
  compat::input::TypeText("测");  // replaces the new object's text, which is shown selected
  Pump();
  // The baseline is taken with one character typed, after the two selected ones are replaced, so
  // that the later texts can only lengthen the line.
  const CRect start = BoxInParent();
  int right = start.right;
  // right moves on with each pass, so the box has to widen for every addition, not just end up
  // wider than at the start.
  for (const char* more : {"试", "Text", "测试Text测试Text"}) {
    compat::input::TypeText(more);
    Pump();
    const CRect now = BoxInParent();
    EXPECT_EQ(now.left, start.left);
    EXPECT_EQ(now.top, start.top);
    EXPECT_EQ(now.bottom, start.bottom);
    EXPECT_GT(now.right, right) << more;
    right = now.right;
  }
  Keep(Capture(parent_->m_hWnd), "text_box_typed.png");
}

TEST_F(TextBoxTest, EachEndingHandsTheTextOverOnce) {
  // A new text object holds "文字", shown selected: typing replaces it, no typing keeps it.
  const struct {
    const char* how;
    const char* typed;
    const char* kept;
  } cases[] = {{"enter", "测试Text", "测试Text"}, {"click outside", "出线", "出线"}, {"other window", "进线", "进线"},
               {"focus", "母线", "母线"},         {"untouched", "", "文字"},         {"escape", "丢弃", nullptr},
               {"emptied", "", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    parent_->received.clear();
    Open();
    const std::string how = c.how;
    // "untouched" goes through TypeText with an empty string, which leaves the initial selection
    // as it was.
    if (how == "emptied") compat::input::PressKey(VK_DELETE);  // the selected text goes
    else compat::input::TypeText(c.typed);
    Pump();
    if (how == "enter" || how == "emptied" || how == "untouched") {
      compat::input::PressKey(VK_RETURN);
    } else if (how == "escape") {
      compat::input::PressKey(VK_ESCAPE);
    } else if (how == "click outside") {
      // (300, 150) is inside the 400 by 200 parent but below the box, which spans heights 50 to 66
      // and grows sideways.
      Click(parent_->m_hWnd, CPoint(300, 150));
    } else if (how == "other window") {
      Click(other_->m_hWnd, CPoint(50, 50));
    } else {
      other_->SetFocus();
    }
    Pump();
    EXPECT_FALSE(::IsWindow(box_)) << "the box is gone";
    EXPECT_NE(::GetCapture(), box_);
    // Closing the box moves the focus as well, so an ending handled twice would show up here as a
    // second message.
    ASSERT_EQ(parent_->received.size(), 1u);
    auto* text = reinterpret_cast<CTextObj*>(parent_->received[0].wParam);
    EXPECT_EQ(parent_->received[0].lParam, 0);
    if (c.kept != nullptr) {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text->GetText(), c.kept);
      text->Delete();
    } else {
      EXPECT_EQ(text, nullptr) << (text != nullptr ? static_cast<const char*>(text->GetText()) : "");
      if (text != nullptr) text->Delete();
    }
    parent_->received.clear();
  }
}

TEST_F(TextBoxTest, ClickInsideMovesTheCaret) {
  Open();
  compat::input::TypeText("abcdefgh");
  Pump();
  int start = 0, end = 0;
  static_cast<CEdit*>(CWnd::FromHandlePermanent(box_))->GetSel(start, end);
  EXPECT_EQ(end, 8);
  // Eight letters left the caret at 8; a click one pixel from the left edge has to bring it to 0.
  Click(box_, CPoint(1, 4));
  EXPECT_TRUE(::IsWindow(box_)) << "a click inside ends nothing";
  EXPECT_TRUE(parent_->received.empty());
  static_cast<CEdit*>(CWnd::FromHandlePermanent(box_))->GetSel(start, end);
  EXPECT_EQ(end, 0);
  // An edit control captures the mouse on button down and releases it on button up, so the box has
  // to take it back for later clicks outside to reach it.
  EXPECT_EQ(::GetCapture(), box_) << "the box holds the mouse again";
  compat::input::PressKey(VK_RETURN);
  Pump();
  ASSERT_EQ(parent_->received.size(), 1u);
}

TEST_F(TextBoxTest, ToolbarComboSwallowsTheWheelWhileClosed) {
  CTBComboBox toolbar;
  CComboBox plain;
  ASSERT_TRUE(toolbar.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(10, 10, 150, 200),
                             parent_.get(), 301));
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(160, 10, 300, 200),
                           parent_.get(), 302));
  EXPECT_EQ(toolbar.GetItemHeight(0), 14);
  for (CComboBox* box : {static_cast<CComboBox*>(&toolbar), &plain}) {
    for (const char* item : {"一", "二", "三"}) box->AddString(item);
    // The middle of three items leaves the wheel somewhere to go in either direction.
    box->SetCurSel(1);
    box->SetFocus();
    Pump();
    POINT at{20, 5};
    ::ClientToScreen(box->m_hWnd, &at);
    compat::input::Wheel(at, -1);
    Pump();
  }
  EXPECT_EQ(toolbar.GetCurSel(), 1) << "closed: the choice stays";
  EXPECT_NE(plain.GetCurSel(), 1) << "a plain box takes the wheel, so it did arrive";
}

// The text tool on a canvas with the editors installed: typed, saved, opened again.
class CanvasTextTest : public CanvasInputTest {
 protected:
  void SetUp() override {
    CanvasInputTest::SetUp();
    InstallDraftonEditors();
  }
  void TearDown() override {
    // The makers are set through free functions, not on the canvas, so without this they would
    // stay in place for the next test.
    SetCanvasTextBoxMaker(nullptr);
    SetSymbolBoxRunner(nullptr);
    SetSymbolStateStripMaker(nullptr);
    CanvasInputTest::TearDown();
  }
};

TEST_F(CanvasTextTest, TypedTextIsSavedAndReadBack) {
  const int before = WorkObjects()->GetListLen();
  // Tool 12 makes the next click open a text box; it is chosen again before each text below.
  canvas_->SetDrawTool(12);
  Click(CPoint(60, 250));
  CWnd* box = CViewWndTestPeer::GetTextBox(*canvas_);
  ASSERT_NE(dynamic_cast<CTxtInputEdit*>(box), nullptr);
  compat::input::TypeText("测试Text");
  Pump();
  compat::input::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(CViewWndTestPeer::GetTextBox(*canvas_), nullptr);
  ASSERT_EQ(WorkObjects()->GetListLen(), before + 1);
  const std::string path = root_.Join("typed.svm");
  ASSERT_EQ(graph_->SavePic(path.c_str()), 1);
  // Reading into a second graph shows what the file holds, not what the canvas still has in
  // memory.
  CVGGraph reopened;
  ASSERT_EQ(reopened.OpenPic(path.c_str()), 1);
  reopened.SetWorkLayer("基本层");
  const CEasyList* objects = reopened.GetWorkLayer()->GetObjects();
  auto* last = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(objects->GetListLen() - 1)));
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->GetText(), "测试Text");
  // Escape adds nothing and records no step.
  const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
  canvas_->SetDrawTool(12);
  Click(CPoint(60, 200));
  compat::input::TypeText("丢弃");
  compat::input::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(WorkObjects()->GetListLen(), before + 1);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps);
  // A text still being typed when the canvas goes goes with it.
  canvas_->SetDrawTool(12);
  Click(CPoint(60, 150));
  compat::input::TypeText("未完");
  Pump();
  // The box is still open here. Nothing is asserted afterwards: the canvas and its box just have
  // to go down before the fixture's own TearDown.
  canvas_.reset();
}

}  // namespace
