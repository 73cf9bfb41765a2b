// "图形属性配置" end to end: the canvas's context menu opens the drawing style dialog installed by
// InstallDraftonControls, the dialog is worked through compat's input driver, the defaults land
// in Draftonset.dat, and after a restart (defaults read back from the file) the next rectangle
// drawn on the canvas has that pen and fill.
#include <filesystem>
#include <functional>

#include "CanvasInputFixture.h"
#include "ControlsFixture.h"
#include "afxcontrols.h"
#include "Drafton/controls/ControlsSetup.h"
#include "canvas_ids.h"
#include "controls_ids.h"

namespace {

void ClickItem(int id) {
  Act([id](HWND d) { compat::input::Click(CentreOf(GetDlgItem(d, id))); });
}

class DrawStyleSession : public CanvasInputTest {};

TEST_F(DrawStyleSession, DefaultsChosenInTheDialogReachTheNextRectangleAfterARestart) {
  InstallDraftonControls();
  std::filesystem::create_directories(root_.Join("cfg/graphset"));
  const CEditorDefaults fresh;
  // 随层创建 cleared, as the sample ships it: a new object keeps the style it is given.
  g_EditorDefaults.m_byDispMode = 1;

  compat::modal::QueueAnswer(ID_CANVAS_DRAW_STYLE);  // the context menu's choice
  StepDown(IDC_STYLE_LINE_COLOR);
  StepDown(IDC_STYLE_LINE_STYLE);
  Act([](HWND d) {
    HWND width = GetDlgItem(d, IDC_STYLE_LINE_WIDTH);
    SetFocus(width);
    SendMessage(width, EM_SETSEL, 0, -1);
    compat::input::TypeText("3");
  });
  StepDown(IDC_STYLE_FILL_STYLE);
  StepDown(IDC_STYLE_FILL_COLOR);
  ClickItem(IDC_STYLE_TRANSPARENT);
  StepDown(IDC_STYLE_BACK_COLOR);
  ClickItem(IDOK);
  Click(CPoint(390, 290), VK_RBUTTON);
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);

  const CLineStyle line = g_EditorDefaults.m_LineStyle;
  const CBrushStyle fill = g_EditorDefaults.m_BrushStyle;
  const COLORREF background = g_EditorDefaults.m_clrBackground;
  EXPECT_EQ(line.m_width, 3);
  EXPECT_NE(line.m_color, fresh.m_LineStyle.m_color);
  EXPECT_NE(line.m_style, fresh.m_LineStyle.m_style);
  EXPECT_NE(fill.m_style, fresh.m_BrushStyle.m_style);
  EXPECT_NE(fill.m_color, fresh.m_BrushStyle.m_color);
  EXPECT_NE(fill.m_hollowFlag, fresh.m_BrushStyle.m_hollowFlag);
  EXPECT_NE(g_EditorDefaults.m_clrBackground, fresh.m_clrBackground);
  ASSERT_TRUE(std::filesystem::exists(root_.Join("cfg/graphset/Draftonset.dat")));

  // A restart: the defaults as the file gives them.
  g_EditorDefaults = CEditorDefaults();
  ASSERT_EQ(CRWCfgService().LoadEditorSet(), 1);
  EXPECT_EQ(g_EditorDefaults.m_clrBackground, background);
  const int before = WorkObjects()->GetListLen();
  canvas_->SetDrawTool(4);
  // Two corners entered by clicks, as the rectangle tool takes them.
  Click(CPoint(150, 200));
  Move(CPoint(250, 260));
  Click(CPoint(250, 260));
  ASSERT_EQ(WorkObjects()->GetListLen(), before + 1);
  auto* rect = dynamic_cast<CRectObj*>(Work(before));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetLineStyle().m_color, line.m_color);
  EXPECT_EQ(rect->GetLineStyle().m_style, line.m_style);
  EXPECT_EQ(rect->GetLineStyle().m_width, line.m_width);
  EXPECT_EQ(rect->GetBrushStyle().m_color, fill.m_color);
  EXPECT_EQ(rect->GetBrushStyle().m_style, fill.m_style);
  EXPECT_EQ(rect->GetBrushStyle().m_hollowFlag, fill.m_hollowFlag);
}

TEST_F(DrawStyleSession, CancelLeavesTheDefaultsAndTheFileAlone) {
  InstallDraftonControls();
  std::filesystem::create_directories(root_.Join("cfg/graphset"));
  compat::modal::QueueAnswer(ID_CANVAS_DRAW_STYLE);
  StepDown(IDC_STYLE_LINE_COLOR);
  ClickItem(IDCANCEL);
  const COLORREF before = g_EditorDefaults.m_LineStyle.m_color;
  Click(CPoint(390, 290), VK_RBUTTON);
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_color, before);
  EXPECT_FALSE(std::filesystem::exists(root_.Join("cfg/graphset/Draftonset.dat")));
}

}  // namespace
