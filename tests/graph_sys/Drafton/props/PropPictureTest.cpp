// The grid's picture rows: the display background picture as one display step, the fill picture
// of every selected object with its own fill kept, and what the picture import refuses.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Drafton/props/PropButtonRows.h"
#include "PropsFixture.h"
#include "compat/wnd/input_driver.h"
#include "ViewWndTestPeer.h"

namespace {

class PropPictureTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    drafton::InstallPropertyButtonRows();
    std::filesystem::create_directories(root_.Join("Bmp"));
    std::filesystem::create_directories(root_.Join("pictures"));
  }
  void TearDown() override {
    SetPropertyViewExtension(CPropertyViewExtension());
    PropsTest::TearDown();
  }
  void Press(const char* label) {
    ClickRow(RowOf(label));
    ASSERT_EQ(ShownEditor(), IDC_PROP_BUTTON) << label;
    CWnd* button = grid_->GetDlgItem(IDC_PROP_BUTTON);
    grid_->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
  }
  // A picture outside the picture folder, chosen in the file dialog.
  std::string Outside(const char* name) {
    std::ofstream(root_.Join(std::string("pictures/") + name)) << "BM";
    return root_.Path() + "\\pictures\\" + name;
  }
};

TEST_F(PropPictureTest, TheBackgroundPictureIsOneDisplayStep) {
  Bind();
  const _mappara head = *graph_->GetMapPara();
  compat::modal::QueueAnswer(IDOK, Outside("sky.bmp"));
  Press("背景位图文件");
  EXPECT_STREQ(graph_->GetMapPara()->szBkBmpName, "sky.bmp");
  EXPECT_TRUE(std::filesystem::exists(root_.Join("Bmp/sky.bmp")));
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(TopUndoName(), "背景位图路径");
  EXPECT_EQ(host_.modified, 1);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(std::memcmp(&head, graph_->GetMapPara(), sizeof head), 0);
}

TEST_F(PropPictureTest, DecliningTheOverwriteChangesNothing) {
  std::ofstream(root_.Join("Bmp/sky.bmp")) << "old";
  Bind();
  const _mappara head = *graph_->GetMapPara();
  compat::modal::QueueAnswer(IDOK, Outside("sky.bmp"));
  compat::modal::QueueAnswer(IDNO);
  Press("背景位图文件");
  EXPECT_EQ(std::memcmp(&head, graph_->GetMapPara(), sizeof head), 0);
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(host_.modified, 0);
  ASSERT_EQ(ShownTexts().size(), 1u);
}

// The user's way in: the row and its "..." button pressed with the pointer, the dialog closed,
// and the same again. The grid's bar takes part of its client, so the button must sit inside what
// is left to take the press.
TEST_F(PropPictureTest, EveryPressOnTheButtonOpensTheDialog) {
  Bind();
  int opened = 0;
  for (int round = 1; round <= 2; ++round) {
    POINT row = RowPoint(RowOf("背景位图文件"));
    grid_->ClientToScreen(&row);
    compat::input::Click(row);
    compat::PumpPendingMessages();
    ASSERT_EQ(ShownEditor(), IDC_PROP_BUTTON) << round;
    CRect button;
    grid_->GetDlgItem(IDC_PROP_BUTTON)->GetWindowRect(&button);
    compat::modal::QueueAction([&opened](HWND dialog) {
      ++opened;
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    compat::input::Click(button.CenterPoint());
    compat::PumpPendingMessages();
    EXPECT_EQ(opened, round);
    compat::modal::ClearAnswers();
  }
}

TEST_F(PropPictureTest, TheFillPictureKeepsEachObjectsOwnFill) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  auto* ellipse = static_cast<CRectObj*>(FirstOfShape(SHAPE_ELLIPSE));
  rect->SetBrushStyle(CBrushStyle(RGB(1, 2, 3), 5));
  ellipse->SetBrushStyle(CBrushStyle(RGB(4, 5, 6), 0));
  const Bytes before = Saved();
  Select({rect, ellipse});
  compat::modal::QueueAnswer(IDOK, Outside("pipe.bmp"));
  Press("位图文件");
  EXPECT_STREQ(rect->GetBrushStyle().GetBackImageName(), "pipe.bmp");
  EXPECT_EQ(rect->GetBrushStyle().m_color, RGB(1, 2, 3));
  EXPECT_EQ(rect->GetBrushStyle().m_style, 5);
  EXPECT_STREQ(ellipse->GetBrushStyle().GetBackImageName(), "pipe.bmp");
  EXPECT_EQ(ellipse->GetBrushStyle().m_color, RGB(4, 5, 6));
  EXPECT_STREQ(g_EditorDefaults.m_BrushStyle.GetBackImageName(), "pipe.bmp");
  EXPECT_EQ(TopUndoName(), "对象画刷位图");
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  const Bytes undone = Saved();
  EXPECT_TRUE(undone == before) << Differ(undone, before);
}

TEST_F(PropPictureTest, ASixteenByteFillPictureNameIsRefused) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  Select({rect});
  compat::modal::QueueAnswer(IDOK, Outside("sixteen_byte.bmp"));  // 16 bytes
  compat::modal::QueueAnswer(IDOK);
  Press("位图文件");
  EXPECT_STREQ(rect->GetBrushStyle().GetBackImageName(), "");
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(root_.Join("Bmp/sixteen_byte.bmp")));
  EXPECT_EQ(ShownTexts().size(), 1u);
}

}  // namespace
