// The editing view: settings it resets, sizes it ignores, the grey page it prints; and the
// editor as a process on its own KVROOT.
#include "EditorFixture.h"

#include "afxframe.h"
#include "compat/frame/print_info.h"

namespace editortest {
namespace {

TEST_F(EditorTest, TheViewResetsCreationSettingsIgnoresHugeSizesAndPrintsOneGreyPage) {
  g_EditorDefaults.m_nNudgeStep = 7;
  g_EditorDefaults.m_bContinuousCreate = 1;
  g_EditorDefaults.m_bLinkDataDirect = 1;
  ASSERT_EQ(CRWCfgService().SaveEditorSet(), 1);
  ASSERT_TRUE(Start());
  EXPECT_EQ(g_EditorDefaults.m_nNudgeStep, 1);
  EXPECT_EQ(g_EditorDefaults.m_bContinuousCreate, 0);
  EXPECT_EQ(g_EditorDefaults.m_bLinkDataDirect, 0);

  CDraftonView* view = View();
  view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  EXPECT_EQ(view->m_sizeAccepted, CSize(400, 300));
  for (CSize huge : {CSize(view->m_sizeScreen.cx + 1, 300), CSize(400, view->m_sizeScreen.cy + 1)}) {
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(huge.cx, huge.cy));
    EXPECT_EQ(view->m_sizeAccepted, CSize(400, 300));
  }

  CPrintInfo info;
  view->OnBeginPrinting(nullptr, &info);
  EXPECT_EQ(info.GetMaxPage(), 1u);
  CClientDC screen(view);
  CDC page;
  page.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, 64, 48);
  CBitmap* old = page.SelectObject(&bitmap);
  page.FillSolidRect(0, 0, 64, 48, RGB(255, 255, 255));
  view->OnDraw(&page);
  for (CPoint p : {CPoint(0, 0), CPoint(63, 47), CPoint(30, 20)}) EXPECT_EQ(page.GetPixel(p), RGB(128, 128, 128));
  page.SelectObject(old);
}

// The program itself: its start-up on a KVROOT the test made, driven by an input script.
TEST_F(EditorTest, TheProgramStartsDrawsItsFrameAndEndsAsItsScriptSays) {
  const std::string png = Picture("program-frame.png");
  fs::remove(png);
  root_->WriteFile("start.script", "screenshot " + png + "\nquit 0\n");
  setenv("COMPAT_INPUT_SCRIPT", root_->Join("start.script").c_str(), 1);
  // Without the operator's log-in the start ends silently (its log-in is refused headless).
  ToolRun refused = RunProgram(DRAFTON_EDITOR, {}, "");
  EXPECT_FALSE(fs::exists(png));
  AnswerLogin(kDrawer, kDrawerPassword);
  ASSERT_NE(RBAC_Login("operator", 1, 0, 0, 0), 0);
  ToolRun good = RunProgram(DRAFTON_EDITOR, {}, "");
  unsetenv("COMPAT_INPUT_SCRIPT");
  EXPECT_EQ(good.exitCode, 0) << good.out;
  EXPECT_TRUE(fs::exists(png));
  EXPECT_NE(refused.exitCode, 0);
  // No model database: its message in the program's log, no frame.
  fs::remove_all(root_->Join("data"));
  fs::remove(png);
  setenv("COMPAT_INPUT_SCRIPT", root_->Join("start.script").c_str(), 1);
  ToolRun noDb = RunProgram(DRAFTON_EDITOR, {}, "");
  unsetenv("COMPAT_INPUT_SCRIPT");
  EXPECT_NE(noDb.exitCode, 0);
  EXPECT_FALSE(fs::exists(png));
}

}  // namespace
}  // namespace editortest
