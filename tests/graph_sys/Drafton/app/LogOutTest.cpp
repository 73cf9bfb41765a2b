// Giving up the edit right: the tools menu's log-out and log-in toggle beside "登录", their menu
// states following the right, and a save refused once the right is gone.
#include "EditorFixture.h"

#include "app_ids.h"
#include "graph/FeatureLayer.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class LogOutTest : public EditorTest {
 protected:
  // The tools menu, as the frame's menu bar holds it, after its update handlers ran.
  CMenu* ToolsMenu() {
    CMenu* bar = Frame()->GetMenu();
    for (int i = 0; bar && i < static_cast<int>(bar->GetMenuItemCount()); ++i) {
      CString text;
      bar->GetMenuString(i, text, MF_BYPOSITION);
      if (std::string(text).rfind("工具", 0) != 0) continue;
      CMenu* tools = bar->GetSubMenu(i);
      Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools->m_hMenu), MAKELPARAM(i, FALSE));
      return tools;
    }
    return nullptr;
  }
  // Whether log-out is enabled and the toggle checked, as the menu shows them.
  std::pair<bool, bool> MenuStates() {
    CMenu* tools = ToolsMenu();
    if (!tools) return {false, false};
    const UINT logout = tools->GetMenuState(IDM_LOGOUT, MF_BYCOMMAND);
    const UINT toggle = tools->GetMenuState(IDM_LOGIN_TOGGLE, MF_BYCOMMAND);
    return {(logout & (MF_GRAYED | MF_DISABLED)) == 0, (toggle & MF_CHECKED) != 0};
  }
  // A new project with one window holding a rectangle, so that a save has something to write.
  void DrawnProject() {
    Command(IDM_NEW_PROJECT, "answer 1 " + Sys("graph\\L.Prj") + "\n");
    Command(IDM_NEW_FILE,
            "modal set 1213 10\nmodal set 1214 20\nmodal set 1215 300\nmodal set 1216 200\n"
            "modal set 1098 L_1\nmodal press 1104\nmodal press 1\n");
    ASSERT_EQ(View()->CanvasCount(), 1);
    Draw();
  }
  void Draw() {
    CViewWnd* canvas = View()->GetCanvas(0);
    const double x = 10.0 * ++drawn_;
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas, new CRectObj(FRECT{x, x, x + 20, x + 10})));
    CViewWndTestPeer::PushAddRmCommand(*canvas);
  }
  // Without the right: the menu shows it, and a save of a new drawing asks for a log-in, which is
  // cancelled, and is refused with its message, writing nothing.
  void ExpectRightGoneAndSaveRefused() {
    EXPECT_EQ(g_EditorDefaults.m_nEditRight, 0);
    EXPECT_EQ(RBAC_CheckPrivilege("graphedt") & 0xFF, 0);
    EXPECT_EQ(MenuStates(), std::make_pair(false, false));
    const std::string saved = Bytes("graph/L/L_1.SVM");
    Draw();
    Command(IDM_SAVE_PROJECT, "answer 2\n");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"您无权限保存编辑过的图形画面!"});
    EXPECT_EQ(Bytes("graph/L/L_1.SVM"), saved);
  }
  int drawn_ = 0;
};

TEST_F(LogOutTest, TheToolsMenuHoldsLogInLogOutAndTheToggleInThatOrder) {
  ASSERT_TRUE(Start());
  CMenu* tools = ToolsMenu();
  ASSERT_NE(tools, nullptr);
  std::vector<UINT> ids;
  for (int i = 0; i < static_cast<int>(tools->GetMenuItemCount()); ++i) ids.push_back(tools->GetMenuItemID(i));
  const auto login = std::find(ids.begin(), ids.end(), static_cast<UINT>(IDM_LOGIN));
  ASSERT_NE(login, ids.end());
  ASSERT_LE(login + 3, ids.end());
  EXPECT_EQ(*(login + 1), static_cast<UINT>(IDM_LOGOUT));
  EXPECT_EQ(*(login + 2), static_cast<UINT>(IDM_LOGIN_TOGGLE));
}

TEST_F(LogOutTest, LogOutDropsTheRightTheToggleFlipsItAndTheMenuFollows) {
  ASSERT_TRUE(Start());
  // The drawing user holds the right from start-up on.
  EXPECT_EQ(g_EditorDefaults.m_nEditRight, 1);
  EXPECT_EQ(MenuStates(), std::make_pair(true, true));
  ASSERT_NO_FATAL_FAILURE(DrawnProject());
  Command(IDM_SAVE_PROJECT);
  ASSERT_EQ(Boxes(), std::vector<std::string>{});

  // Log-out: the right, the user and the workstation's log-in go.
  Command(IDM_LOGOUT);
  EXPECT_EQ(g_EditorDefaults.m_strUser, CString("空用户"));
  ExpectRightGoneAndSaveRefused();

  // The toggle without the right logs in; a cancelled log-in leaves it off.
  Command(IDM_LOGIN_TOGGLE, "answer 2\n");
  EXPECT_EQ(g_EditorDefaults.m_nEditRight, 0);
  EXPECT_EQ(MenuStates(), std::make_pair(false, false));
  // A user without the right logs in: still off.
  AnswerLogin(kOperator, kOperatorPassword);
  Command(IDM_LOGIN_TOGGLE);
  EXPECT_EQ(g_EditorDefaults.m_nEditRight, 0);
  EXPECT_EQ(g_EditorDefaults.m_strUser, CString(kOperator));
  EXPECT_EQ(MenuStates(), std::make_pair(false, false));
  // The drawing user: on, and the save goes through.
  AnswerLogin(kDrawer, kDrawerPassword);
  Command(IDM_LOGIN_TOGGLE);
  EXPECT_EQ(g_EditorDefaults.m_nEditRight, 1);
  EXPECT_EQ(g_EditorDefaults.m_strUser, CString(kDrawer));
  EXPECT_EQ(MenuStates(), std::make_pair(true, true));
  const std::string before = Bytes("graph/L/L_1.SVM");
  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_NE(Bytes("graph/L/L_1.SVM"), before);

  // The toggle with the right logs out.
  Command(IDM_LOGIN_TOGGLE);
  ExpectRightGoneAndSaveRefused();
}

}  // namespace
}  // namespace editortest
