// A project worked as an engineer works it: commands from the menu, file dialogs answered with a
// path and the window-property dialog filled in through compat's input scripts.
#include "EditorFixture.h"

#include <algorithm>
#include <cstring>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Drafton/ProjectFile.h"
#include "graph/FeatureLayer.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "app_ids.h"
#include "TraceCapture.h"
#include "compat/gbk.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class ProjectTest : public EditorTest {
 protected:
  // The window-property dialog filled in and confirmed: a name, a rectangle or a template,
  // initial display yes or no.
  static std::string NewWindow(const std::string& name, bool initShow, int templateIndex = -1) {
    std::string script;
    if (templateIndex >= 0) {
      script += "modal select 1113 " + std::to_string(templateIndex) + "\n";
    } else {
      script += "modal set 1213 10\nmodal set 1214 20\nmodal set 1215 300\nmodal set 1216 200\n";
    }
    script += "modal set 1098 " + name + "\n";
    if (initShow) script += "modal press 1104\n";
    return script + "modal press 1\n";
  }
  std::string Answer(const std::string& relative) { return "answer 1 " + Sys(relative) + "\n"; }
  std::vector<STRUCT_WNDINFO*> Records() { return g_pDoc->Project().Records(); }
  std::vector<std::string> CanvasNames() {
    std::vector<std::string> names;
    for (int i = 0; i < View()->CanvasCount(); ++i) names.push_back(View()->GetCanvas(i)->GetWndName());
    return names;
  }
  std::string ViewPicture(const std::string& name) {
    Pump();
    View()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const std::string path = Picture(name);
    EXPECT_TRUE(compat::SaveWindowPng(View()->GetSafeHwnd(), path.c_str()));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Adds a rectangle to the display of canvas n, as drawing does.
  void Draw(int n) {
    CViewWnd* canvas = View()->GetCanvas(n);
    ASSERT_NE(canvas, nullptr);
    auto* rect = new CRectObj(FRECT{-40, -30, 40, 30});
    rect->GetLineStyle().m_color = RGB(200, 0, 0);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas, rect));
    CViewWndTestPeer::PushAddRmCommand(*canvas);
    canvas->RedrawAll();
  }
};

TEST_F(ProjectTest, NewProjectsInsideTheGraphFolderOnly) {
  ASSERT_TRUE(Start());
  root_->WriteFile("graph/D.Prj", "");
  fs::create_directories(root_->Join("other"));
  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> boxes;
    int open;
  } cases[] = {
      {"outside the graph folder", "other\\X.Prj", {"路径设置不对!"}, 0},
      {"a root that only begins like it", "graphics\\X.Prj", {"路径设置不对!"}, 0},
      {"an existing project", "graph\\D.Prj", {"工程重名请重试!"}, 0},
      {"a new project", "graph\\A.Prj", {}, 1},
  };
  fs::create_directories(root_->Join("graphics"));
  for (const Case& c : cases) {
    Command(IDM_NEW_PROJECT, Answer(c.path));
    EXPECT_EQ(Boxes(), c.boxes) << c.what;
    EXPECT_EQ(app_->m_bProjectOpen, c.open) << c.what;
  }
  // No windows: the count 0, which opens again; the project folder beside it.
  EXPECT_EQ(Bytes("graph/A.Prj"), std::string(4, '\0'));
  EXPECT_TRUE(fs::is_directory(root_->Join("graph/A")));
  EXPECT_STREQ(app_->m_szProjectName, "A");
}

TEST_F(ProjectTest, WindowsAreMadeSavedReopenedAndPublished) {
  root_->WriteFile("cfg/graphset/GraphWnddef.ini",
                   "[全局定义]\n窗口个数=2\n窗口1=100,50,320,240\n窗口2=no commas here\n");
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  ASSERT_EQ(app_->m_bProjectOpen, 1);

  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_NEW_FILE, NewWindow("A_2", true, 0));
  Command(IDM_NEW_FILE, NewWindow("A_3", false));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  // A template value without its commas leaves the typed rectangle empty: refused.
  Command(IDM_NEW_FILE, "modal select 1113 1\nmodal set 1098 bad\nmodal press 1\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"窗口位置和长宽必须是整数!"});
  // A typed size is read whole: "300px" is no width, and a width of 0 is none.
  Command(IDM_NEW_FILE, "modal set 1213 10\nmodal set 1214 20\nmodal set 1215 300px\nmodal set 1216 200\n"
                        "modal set 1098 bad\nmodal press 1\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"窗口位置和长宽必须是整数!"});
  Command(IDM_NEW_FILE, "modal set 1213 10\nmodal set 1214 20\nmodal set 1215 0\nmodal set 1216 200\n"
                        "modal set 1098 bad\nmodal press 1\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"窗口长宽必须大于0!"});
  // A duplicate name leaves nothing behind: the next new window starts from an empty display.
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"新窗口文件名重复,请重新设置!"});
  Command(IDM_NEW_FILE, NewWindow("sub\\..\\x", true));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"窗口名称输入有误!"});
  Command(IDM_NEW_FILE, NewWindow("A_4", true));

  ASSERT_EQ(Records().size(), 4u);
  EXPECT_EQ(g_pDoc->Project().RecordCount(), 4);
  // Every new window's display opens on a canvas to be drawn, shown by the runtime at first or not.
  EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"A_1", "A_2", "A_3", "A_4"}));
  EXPECT_STREQ(Records()[0]->szPath, "\\graph\\A\\A_1.SVM");
  EXPECT_EQ(CRect(Records()[1]->rect), CRect(100, 50, 420, 290));
  EXPECT_EQ(Records()[2]->nInitShow, 0);
  EXPECT_TRUE(fs::exists(root_->Join("graph/A/A_3.SVM")));  // saved at once: the project opens no canvas for it
  EXPECT_EQ(View()->GetGraph(3)->GetAllLayers()->GetListLen(), 1);
  EXPECT_TRUE(g_pDoc->IsModified());

  Draw(0);
  Draw(1);
  const std::string before = ViewPicture("two-canvases-before.png");
  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(Bytes("graph/A.Prj").size(), 4u + 4u * 346u);
  EXPECT_EQ(Title(), Sys("graph\\A.Prj"));
  EXPECT_FALSE(g_pDoc->IsModified());
  Command(IDM_CLOSE_PROJECT);
  EXPECT_EQ(app_->m_bProjectOpen, 0);
  EXPECT_EQ(View()->CanvasCount(), 0);
  EXPECT_EQ(g_pDoc->Project().CurrentIndex(), -1);
  EXPECT_EQ(Title(), "图形编辑工具");

  // Reopened: the same two canvases show the same pixels.
  Command(IDM_OPEN_PROJECT, Answer("graph\\A.Prj"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"A_1", "A_2", "A_4"}));
  EXPECT_EQ(ViewPicture("two-canvases-after.png"), before);
  Command(IDM_CLOSE_PROJECT);

  // A missing second display: one message, the rest opens and the record stays, not opened.
  fs::remove(root_->Join("graph/A/A_2.SVM"));
  Command(IDM_OPEN_PROJECT, Answer("graph\\A.Prj"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"无法打开:" + Sys("graph\\A\\A_2.SVM").substr(0, Root().size()) +
                                              "\\graph\\A\\A_2.SVM"});
  EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"A_1", "A_4"}));
  EXPECT_EQ(Records().size(), 4u);
  EXPECT_EQ(app_->m_bProjectOpen, 1);

  // Publishing: the project file and every display that can be read.
  fs::create_directories(root_->Join("published"));
  root_->WriteFile("cfg/gresko.ini", "[Publish]\nCount=1\nTarget1=" + root_->Join("published") + "\n");
  Command(IDM_NET_SAVE);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(root_->ReadFile("published/graph/A.Prj"), Bytes("graph/A.Prj"));
  EXPECT_TRUE(fs::exists(root_->Join("published/graph/A/A_1.SVM")));
  EXPECT_TRUE(fs::exists(root_->Join("published/graph/A/A_3.SVM")));
  // Publications refused by the target: one box names every file that did not go out.
  fs::remove_all(root_->Join("published"));
  Command(IDM_NET_SAVE);
  const std::vector<std::string> refused = Boxes();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("文件发布失败:", 0), 0u) << refused[0];
  for (const char* file : {"graph\\A.Prj", "graph\\A\\A_1.SVM", "graph\\A\\A_3.SVM", "graph\\A\\A_4.SVM"}) {
    EXPECT_NE(refused[0].find(Sys(file)), std::string::npos) << file;
  }
  EXPECT_EQ(refused[0].find("A_2.SVM"), std::string::npos) << "a missing file is skipped without a word";

  // No target configured, as in the sample's own settings: one message saying so, and the trace
  // of each file that was not published.
  root_->WriteFile("cfg/gresko.ini", "[Publish]\nCount=0\n");
  TraceCapture traces;
  Command(IDM_NET_SAVE);
  const std::vector<std::string> none = Boxes();
  ASSERT_EQ(none.size(), 1u);
  EXPECT_NE(none[0].find("没有发布任何文件"), std::string::npos) << none[0];
  EXPECT_NE(none[0].find("未配置发布目标"), std::string::npos) << none[0];
  std::string line;
  ASSERT_TRUE(gbk::ToUtf8("文件发布失败", line));
  const std::string traceText = traces.Text();
  size_t traced = 0;
  for (size_t at = traceText.find(line); at != std::string::npos; at = traceText.find(line, at + 1)) ++traced;
  EXPECT_EQ(traced, 4u) << traces.Text();
}

TEST_F(ProjectTest, SaveAsMovesTheProjectAndAFailedCopyKeepsTheOldOne) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_NEW_FILE, NewWindow("A_2", false));
  Command(IDM_SAVE_PROJECT);
  // Opened again, the project makes no canvas for A_2, which the runtime does not show at first.
  Command(IDM_CLOSE_PROJECT);
  Command(IDM_OPEN_PROJECT, Answer("graph\\A.Prj"));
  ASSERT_EQ(CanvasNames(), std::vector<std::string>{"A_1"});
  const std::string savedA1 = Bytes("graph/A/A_1.SVM");
  Draw(0);
  EXPECT_GT(CViewWndTestPeer::History(*View()->GetCanvas(0)).GetCount(), 0);

  Command(IDM_SAVE_PROJECT_AS, Answer("graph\\B.Prj"));
  // Saving a display clears every canvas's undo history (WM_APP+20).
  EXPECT_EQ(CViewWndTestPeer::History(*View()->GetCanvas(0)).GetCount(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_STREQ(app_->m_szProjectName, "B");
  EXPECT_EQ(Title(), Sys("graph\\B.Prj"));
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_STREQ(Records()[0]->szPath, "\\graph\\B\\B_1.SVM");
  EXPECT_STREQ(Records()[1]->szName, "B_2");
  EXPECT_EQ(CanvasNames(), std::vector<std::string>{"B_1"});
  // The edited canvas went to its new file; the old project is untouched.
  EXPECT_EQ(Bytes("graph/A/A_1.SVM"), savedA1);
  EXPECT_NE(Bytes("graph/B/B_1.SVM"), savedA1);
  EXPECT_EQ(Bytes("graph/B/B_2.SVM"), Bytes("graph/A/A_2.SVM"));
  const std::string projectB = Bytes("graph/B.Prj");
  EXPECT_EQ(projectB.size(), 4u + 2u * 346u);

  // A display that cannot be copied: named in a message, B stays open as it was.
  fs::remove(root_->Join("graph/B/B_2.SVM"));
  Command(IDM_SAVE_PROJECT_AS, Answer("graph\\C.Prj"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"文件复制失败:" + Root() + "\\graph\\B\\B_2.SVM"});
  EXPECT_STREQ(app_->m_szProjectName, "B");
  EXPECT_STREQ(Records()[0]->szPath, "\\graph\\B\\B_1.SVM");
  EXPECT_FALSE(fs::exists(root_->Join("graph/C.Prj")));
  EXPECT_EQ(Bytes("graph/B.Prj"), projectB);
}

TEST_F(ProjectTest, AddedFilesSingleFilesAndDamagedProjects) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_SAVE_PROJECT);
  fs::create_directories(root_->Join("graph/other"));
  fs::copy_file(root_->Join("graph/A/A_1.SVM"), root_->Join("graph/other/x1.SVM"));
  fs::copy_file(root_->Join("graph/A/A_1.SVM"), root_->Join("graph/other/A_1.SVM"));
  fs::copy_file(root_->Join("graph/A/A_1.SVM"), root_->Join("graph/other/x2.SVM"));
  const std::string chosen = "answer 1 \"" + Sys("graph\\other\\x1.SVM") + "\" \"" + Sys("graph\\other\\A_1.SVM") +
                             "\" \"" + Sys("graph\\other\\x2.SVM") + "\"\n";
  Command(IDM_ADD_FILES, chosen);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"A_1文件名重复,不能加入!"});
  ASSERT_EQ(Records().size(), 3u);
  EXPECT_STREQ(Records()[1]->szPath, "\\graph\\other\\x1.SVM");
  EXPECT_EQ(Records()[1]->nInitShow, 0);
  EXPECT_EQ(CRect(Records()[1]->rect), CRect(Records()[0]->rect));
  EXPECT_EQ(View()->CanvasCount(), 1);
  Command(IDM_SAVE_PROJECT);
  Command(IDM_CLOSE_PROJECT);

  // A single display: outside the graph folder refused, inside opened and saved to its own path.
  root_->WriteFile("elsewhere/y.SVM", Bytes("graph/other/x1.SVM"));
  Command(IDM_OPEN_FILE, Answer("elsewhere\\y.SVM"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"文件位置选择不对!"});
  EXPECT_EQ(app_->m_bProjectOpen, 0);
  Command(IDM_OPEN_FILE, Answer("graph\\other\\x2.SVM"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_STREQ(app_->m_szSingleFile, "\\GRAPH\\OTHER\\X2.SVM");
  EXPECT_EQ(CanvasNames(), std::vector<std::string>{"x2"});
  const std::string projectA = Bytes("graph/A.Prj");
  Draw(0);
  Command(IDM_SAVE_PROJECT);
  EXPECT_NE(Bytes("graph/other/x2.SVM"), Bytes("graph/other/x1.SVM"));
  EXPECT_EQ(Bytes("graph/A.Prj"), projectA);
  Command(IDM_CLOSE_PROJECT);
  EXPECT_STREQ(app_->m_szSingleFile, "");

  // A damaged project: the framework's message, nothing kept, the next new project empty.
  root_->WriteFile("graph/cut.Prj", projectA.substr(0, projectA.size() - 10));
  Command(IDM_OPEN_PROJECT, Answer("graph\\cut.Prj"));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(app_->m_bProjectOpen, 0);
  EXPECT_EQ(Records().size(), 0u);
  EXPECT_EQ(View()->CanvasCount(), 0);
  Command(IDM_NEW_PROJECT, Answer("graph\\N.Prj"));
  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Bytes("graph/N.Prj"), std::string(4, '\0'));
  Command(IDM_CLOSE_PROJECT);
  // An empty file (an older editor's project without windows) opens empty.
  root_->WriteFile("graph/E.Prj", "");
  Command(IDM_OPEN_PROJECT, Answer("graph\\E.Prj"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(app_->m_bProjectOpen, 1);
}

// Ctrl+O opens what was chosen in its dialog: a display on its own as "打开文件" does, a project as
// "打开工程" does; with a project open it says so and opens nothing.
TEST_F(ProjectTest, CtrlOOpensTheChosenDisplayOrProject) {
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Start());
  const auto ctrlO = [this](const std::string& script) {
    std::string error;
    ASSERT_TRUE(compat::input::RunScript(script, &error)) << error;
    View()->SetFocus();
    compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey('O');
    compat::input::KeyUp(VK_CONTROL);
    Pump();
  };
  ctrlO("answer 2\n");  // the dialog cancelled
  EXPECT_EQ(app_->m_bProjectOpen, 0);
  ctrlO(Answer("graph\\Sample\\Sample_2.SVM"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(app_->m_bProjectOpen, 1);
  EXPECT_STREQ(app_->m_szSingleFile, "\\GRAPH\\SAMPLE\\SAMPLE_2.SVM");
  EXPECT_EQ(CanvasNames(), std::vector<std::string>{"Sample_2"});
  // With a project open the refusal comes before the dialog: the box takes its answer and the
  // one queued for the dialog stays unused.
  ctrlO("answer 1\n" + Answer("graph\\Sample.Prj"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"工程已经打开,请先关闭!"});
  EXPECT_EQ(compat::modal::PendingAnswers(), 1u);
  compat::modal::ClearAnswers();
  EXPECT_EQ(CanvasNames(), std::vector<std::string>{"Sample_2"});
  Command(IDM_CLOSE_PROJECT);  // nothing changed: nothing is asked
  ASSERT_EQ(compat::modal::PendingAnswers(), 0u);
  ctrlO(Answer("graph\\Sample.Prj"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"Sample_1", "Sample_2"}));
  EXPECT_STREQ(app_->m_szProjectPath, Sys("graph\\Sample.Prj").c_str());
}

TEST_F(ProjectTest, SavingNeedsTheRightAndClosingKeepsARefusedSave) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_SAVE_PROJECT);
  Draw(0);
  const std::string project = Bytes("graph/A.Prj");
  const std::string display = Bytes("graph/A/A_1.SVM");

  // The operator without "graphedt": the log-in appears and is cancelled.
  RBAC_Logout(0);
  AnswerLogin(kOperator, kOperatorPassword);
  ASSERT_NE(RBAC_Login("operator", 1, 0, 0, 0), 0);
  g_EditorDefaults.m_nEditRight = 0;
  Command(IDM_SAVE_PROJECT, "answer 2\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"您无权限保存编辑过的图形画面!"});
  EXPECT_EQ(Bytes("graph/A.Prj"), project);
  EXPECT_EQ(Bytes("graph/A/A_1.SVM"), display);

  // Close, Yes, and the save refused: project and edits stay.
  Command(IDM_CLOSE_PROJECT, "answer 6\nanswer 2\n");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"图形已修改，是否保存?", "您无权限保存编辑过的图形画面!"}));
  EXPECT_EQ(app_->m_bProjectOpen, 1);
  EXPECT_EQ(View()->CanvasCount(), 1);
  // Close, No: everything closes and nothing is written.
  Command(IDM_CLOSE_PROJECT, "answer 7\n");
  EXPECT_EQ(app_->m_bProjectOpen, 0);
  EXPECT_EQ(Bytes("graph/A/A_1.SVM"), display);
  // Close, Yes, with the right: saved, then closed.
  RBAC_Logout(0);
  AnswerLogin(kDrawer, kDrawerPassword);
  ASSERT_NE(RBAC_Login("operator", 1, 0, 0, 0), 0);
  Command(IDM_OPEN_PROJECT, Answer("graph\\A.Prj"));
  Draw(0);
  Command(IDM_CLOSE_PROJECT, "answer 6\n");
  EXPECT_EQ(app_->m_bProjectOpen, 0);
  EXPECT_NE(Bytes("graph/A/A_1.SVM"), display);
}

TEST_F(ProjectTest, AProjectNamedOnTheCommandLineOpensOnceTheFrameExists) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_SAVE_PROJECT);
  Stop();
  cmdLine_ = "\"" + Sys("graph\\A.Prj") + "\"";
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_->m_bProjectOpen, 1);
  EXPECT_EQ(CanvasNames(), std::vector<std::string>{"A_1"});
  EXPECT_EQ(Title(), Sys("graph\\A.Prj"));
}

TEST_F(ProjectTest, ScrollingKeepsEveryCanvasAtItsRecordsPlace) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  CDraftonView* view = View();
  view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP}) {
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    Pump();
    CRect shown;
    view->GetCanvas(0)->GetWindowRect(&shown);
    view->ScreenToClient(&shown);
    CRect expected(Records()[0]->rect);
    expected.OffsetRect(-view->GetScrollPosition().x, -view->GetScrollPosition().y);
    EXPECT_EQ(shown, expected) << code;
  }
}

// A save whose writes fail (a file-size limit in a child process) leaves every file as it was.
TEST_F(ProjectTest, ASaveWhoseWritesFailLeavesTheFilesByteForByte) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_NEW_FILE, NewWindow("A_2", true));
  Command(IDM_SAVE_PROJECT);
  Draw(0);
  Command(IDM_NEW_FILE, NewWindow("A_3", true));
  const std::string project = Bytes("graph/A.Prj");
  const std::string display = Bytes("graph/A/A_1.SVM");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit limit = {64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    Frame()->SendMessage(WM_COMMAND, IDM_SAVE_PROJECT, 0);
    _exit(g_pDoc->IsModified() ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Bytes("graph/A.Prj"), project);
  EXPECT_EQ(Bytes("graph/A/A_1.SVM"), display);
  EXPECT_FALSE(fs::exists(root_->Join("graph/A/A_3.SVM")));
}

// A save the disk refuses keeps the history: the canvas whose display was not written can still
// undo; only a display written to its file forgets its steps. Blocked here by a folder standing
// where the second display's file goes, which no rename can replace.
TEST_F(ProjectTest, AFailedSaveKeepsTheHistory) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_NEW_FILE, NewWindow("A_2", true));
  Command(IDM_SAVE_PROJECT);
  ASSERT_EQ(Boxes(), std::vector<std::string>{});
  CViewWnd* first = View()->GetCanvas(0);
  CViewWnd* second = View()->GetCanvas(1);
  const auto objects = [this](int n) { return View()->GetGraph(n)->GetWorkLayer()->GetObjects()->GetListLen(); };
  const std::string blocked = root_->Join("graph/A/A_2.SVM");
  fs::remove(blocked);
  fs::create_directories(blocked + "/kept");
  struct Case {
    const char* what;
    UINT command;
    bool firstKeeps;  // A_1 is not refused: kept only when its display was not written
  };
  const Case cases[] = {{"保存文件 of A_2", IDM_SAVE_FILE, true}, {"保存工程", IDM_SAVE_PROJECT, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draw(0);
    Draw(1);
    g_pDoc->Project().MakeCurrent(1);
    Command(c.command);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("保存失败!"), std::string::npos) << boxes[0];
    EXPECT_TRUE(second->CanUndo()) << "the refused display's history went";
    EXPECT_EQ(first->CanUndo(), c.firstKeeps);
    EXPECT_TRUE(g_pDoc->IsModified());
  }
  // The history still gives the drawing back.
  const int drawn = objects(1);
  second->UndoStep();
  EXPECT_EQ(objects(1), drawn - 1);
  second->RedoStep();
  EXPECT_EQ(objects(1), drawn);
  // Once the file can be written, the save goes through and its history goes (the check above can
  // fail), and the project opened again shows what the editor showed.
  fs::remove_all(blocked);
  g_pDoc->Project().MakeCurrent(1);
  Command(IDM_SAVE_FILE);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_FALSE(second->CanUndo());
  Command(IDM_CLOSE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "closing asked although all was saved";
  Command(IDM_OPEN_PROJECT, Answer("graph\\A.Prj"));
  ASSERT_EQ(View()->CanvasCount(), 2);
  EXPECT_EQ(objects(1), drawn);
}

// A display that cannot be read keeps its window in the project: saving the project writes the
// window's record back byte for byte and leaves the display file as it was.
TEST_F(ProjectTest, AWindowWhoseDisplayCannotBeReadIsSavedBackAsItWasRead) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_NEW_FILE, NewWindow("A_2", true));
  Command(IDM_NEW_FILE, NewWindow("A_3", true));
  Draw(0);
  Command(IDM_SAVE_PROJECT);
  Command(IDM_CLOSE_PROJECT);
  const std::string project = Bytes("graph/A.Prj");
  ASSERT_EQ(project.size(), 4u + 3u * 346u);
  const std::string damaged = Bytes("graph/A/A_2.SVM").substr(0, 40);
  root_->WriteFile("graph/A/A_2.SVM", damaged);

  Command(IDM_OPEN_PROJECT, Answer("graph\\A.Prj"));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"A_1", "A_3"}));
  EXPECT_EQ(g_pDoc->Project().FindCanvas("A_2"), -1);
  Draw(1);
  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(Bytes("graph/A.Prj"), project);
  EXPECT_EQ(Bytes("graph/A/A_2.SVM"), damaged);
  Command(IDM_CLOSE_PROJECT);
  // Mended on disk, the window opens again with the project.
  Command(IDM_OPEN_PROJECT, Answer("graph\\A.Prj"));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"A_1", "A_3"}));
}

// A display without a layer of feature type 0 keeps its own work layer, and the "工作图层" pane
// names it.
TEST_F(ProjectTest, TheWorkLayerPaneNamesAnOpenedDisplaysOwnWorkLayer) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  Command(IDM_SAVE_PROJECT);
  Command(IDM_CLOSE_PROJECT);
  Frame()->m_wndStatusBar.SetPaneText(8, "");
  {
    CVGGraph graph;
    graph.NewPic(99, "");
    graph.AddLayer("电力层", LAYER_TYPE_FEATURE, 21, 0);
    ASSERT_NE(graph.GetLayer("电力层"), nullptr);
    graph.SetWorkLayer("电力层");
    ASSERT_EQ(graph.SavePic(root_->Join("graph/A/A_1.SVM").c_str()), 1);
  }
  Command(IDM_OPEN_PROJECT, Answer("graph\\A.Prj"));
  ASSERT_EQ(CanvasNames(), std::vector<std::string>{"A_1"});
  EXPECT_STREQ(Frame()->m_wndStatusBar.GetPaneText(8), "电力层");
}

// The editor program under a file-size limit, started with SIGXFSZ at its default action as a
// shell starts it: saving reports the failure, the editor goes on to the end of its script, and
// the displays and project stay as they were, with no temporary file beside them.
TEST_F(ProjectTest, TheProgramSurvivesASaveBeyondTheFileSizeLimit) {
  ASSERT_TRUE(Start());
  Command(IDM_NEW_PROJECT, Answer("graph\\A.Prj"));
  Command(IDM_NEW_FILE, NewWindow("A_1", true));
  // The display outgrows every file the program writes before it saves (the model database
  // included), so that the limit just below the display's size stops only the display's save.
  std::uintmax_t largest = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root_->Path())) {
    if (entry.is_regular_file()) largest = std::max<std::uintmax_t>(largest, entry.file_size());
  }
  CViewWnd* canvas = View()->GetCanvas(0);
  for (int round = 0; round < 64; ++round) {
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas, new CRectObj(FRECT{-40.0 + i, -30, 40.0 + i, 30})));
    CViewWndTestPeer::PushAddRmCommand(*canvas);
    Command(IDM_SAVE_PROJECT);
    if (fs::file_size(root_->Join("graph/A/A_1.SVM")) > largest + 65536) break;
  }
  CToolBar& bar = Frame()->m_wndToolBar;
  CRect button;
  bar.GetItemRect(bar.CommandToIndex(IDM_SAVE_PROJECT_TB), &button);
  POINT save = button.CenterPoint();
  ::ClientToScreen(bar.m_hWnd, &save);
  Command(IDM_CLOSE_PROJECT);
  Stop();
  const std::string project = Bytes("graph/A.Prj");
  const std::string display = Bytes("graph/A/A_1.SVM");
  ASSERT_GT(display.size(), largest + 65536);
  const rlim_t below = static_cast<rlim_t>(display.size() - 1);

  root_->WriteFile("save.script", "click " + std::to_string(save.x) + " " + std::to_string(save.y) + "\nquit 0\n");
  const std::string script = "COMPAT_INPUT_SCRIPT=" + root_->Join("save.script");
  const std::string kvroot = "KVROOT=" + root_->Path();
  const std::string projectArg = gbk::ToUtf8Lossy(Sys("graph\\A.Prj"));
  std::vector<std::string> env{script, kvroot, "COMPAT_DISPLAY=headless"};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "KVROOT=", 7) != 0 && std::strncmp(*e, "COMPAT_", 7) != 0) env.emplace_back(*e);
  }
  std::vector<char*> envp, argv{const_cast<char*>(DRAFTON_EDITOR), const_cast<char*>(projectArg.c_str()), nullptr};
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit = {below, below};
    setrlimit(RLIMIT_FSIZE, &limit);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char chunk[4096];
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << said;
  EXPECT_NE(said.find(gbk::ToUtf8Lossy("保存失败")), std::string::npos) << said;
  EXPECT_EQ(Bytes("graph/A.Prj"), project);
  EXPECT_EQ(Bytes("graph/A/A_1.SVM"), display);
  for (const auto& entry : fs::directory_iterator(root_->Join("graph/A"))) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace editortest
