// The runtime's shape: a borderless pop-up multi-document frame without a menu, File New run once
// per monitor giving one child frame and view per screen, a click on a screen giving its view the
// keys, pop-up menus owned by a child frame reaching its view, update handlers in the document, and
// SendMessage(WM_COMMAND) answers.
#include <map>
#include <string>
#include <vector>

#include "compat/sys/library.h"
#include "frame_test_support.h"
#include "res/resource.h"

namespace {

using frametest::FrameTest;

constexpr int kScreenW = 320;
constexpr int kScreenH = 200;
int g_childCount = 0;
std::vector<UINT> g_shapeViewCommands;
std::vector<int> g_keysByScreen;  // the screen of the view each key reached

class RtDoc : public CDocument {
  DECLARE_DYNCREATE(RtDoc)

 protected:
  afx_msg void OnUpdateGrey(CCmdUI* ui) { ui->Enable(FALSE); }
  afx_msg void OnDocOnly() { g_shapeViewCommands.push_back(ID_CMD_DOCONLY); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RtDoc, CDocument)
BEGIN_MESSAGE_MAP(RtDoc, CDocument)
ON_UPDATE_COMMAND_UI(ID_CMD_GREY, OnUpdateGrey)
ON_COMMAND(ID_CMD_DOCONLY, OnDocOnly)
END_MESSAGE_MAP()

class RtView : public CView {
  DECLARE_DYNCREATE(RtView)

 public:
  int screen = -1;
  void OnDraw(CDC* pDC) override {
    CRect client;
    GetClientRect(&client);
    static const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 40, 200), RGB(90, 90, 90)};
    pDC->FillSolidRect(client, colours[screen >= 0 && screen < 4 ? screen : 3]);
  }
  void OnInitialUpdate() override {
    if (screen < 0) screen = g_childCount - 1;
    CView::OnInitialUpdate();
  }

 protected:
  afx_msg void OnViewOnly() { g_shapeViewCommands.push_back(ID_CMD_VIEWONLY); }
  afx_msg void OnGrey() { g_shapeViewCommands.push_back(ID_CMD_GREY); }
  afx_msg void OnKeyDown(UINT, UINT, UINT) { g_keysByScreen.push_back(screen); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RtView, CView)
BEGIN_MESSAGE_MAP(RtView, CView)
ON_COMMAND(ID_CMD_VIEWONLY, OnViewOnly)
ON_COMMAND(ID_CMD_GREY, OnGrey)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// The child frame: a bare child of one screen's size, placed at the next screen.
class RtChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(RtChild)

 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    cs.style = WS_CHILD;
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    int w = GetSystemMetrics(SM_CXSCREEN);
    int h = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(nullptr, g_childCount * w, 0, w, h, SWP_NOZORDER);
    ++g_childCount;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RtChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(RtChild, CMDIChildWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

// A view whose window cannot be made: File New makes nothing.
class BrokenView : public CView {
  DECLARE_DYNCREATE(BrokenView)

 public:
  void OnDraw(CDC*) override {}

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(BrokenView, CView)
BEGIN_MESSAGE_MAP(BrokenView, CView)
ON_WM_CREATE()
END_MESSAGE_MAP()

class RtMain : public CMDIFrameWnd {
  DECLARE_DYNAMIC(RtMain)
};
IMPLEMENT_DYNAMIC(RtMain, CMDIFrameWnd)

class RuntimeShapeTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    g_childCount = 0;
    g_shapeViewCommands.clear();
    g_keysByScreen.clear();
    compat::SetMonitorLayout({{0, 0, kScreenW, kScreenH},
                              {kScreenW, 0, 2 * kScreenW, kScreenH},
                              {2 * kScreenW, 0, 3 * kScreenW, kScreenH}});
  }

  // Start-up as the runtime does it: the main frame, then File New once per monitor.
  RtMain* Start() {
    app_->AddDocTemplate(
        new CMultiDocTemplate(129, RUNTIME_CLASS(RtDoc), RUNTIME_CLASS(RtChild), RUNTIME_CLASS(RtView)));
    auto* main = new RtMain;
    if (!main->LoadFrame(128, WS_POPUP)) return nullptr;
    app_->m_pMainWnd = main;
    int monitors = GetSystemMetrics(SM_CMONITORS);
    for (int i = 0; i < monitors; ++i) {
      CCommandLineInfo info;
      if (!app_->ProcessShellCommand(info)) return nullptr;
    }
    main->SetWindowPos(nullptr, -2, -2, monitors * kScreenW + 4, kScreenH + 4, SWP_NOZORDER | SWP_SHOWWINDOW);
    main->UpdateWindow();
    return main;
  }

  std::vector<CMDIChildWnd*> Children(RtMain* main) {
    std::vector<CMDIChildWnd*> children;
    for (HWND h = GetWindow(main->m_hWndMDIClient, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
      children.push_back(static_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h)));
    }
    return children;
  }
};

TEST_F(RuntimeShapeTest, FileNewOncePerMonitorPutsOneChildFrameOnEachScreen) {
  RtMain* main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(GetMenu(main->m_hWnd), nullptr);
  EXPECT_EQ(main->GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_BORDER), 0u);
  ASSERT_NE(main->m_hWndMDIClient, nullptr);

  std::vector<CMDIChildWnd*> children = Children(main);
  ASSERT_EQ(children.size(), 3u);
  std::vector<LONG> lefts;
  for (CMDIChildWnd* child : children) {
    CRect r;
    child->GetWindowRect(&r);
    lefts.push_back(r.left);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.Width(), kScreenW);
    EXPECT_EQ(r.Height(), kScreenH);
    EXPECT_EQ(child->GetStyle() & (WS_CAPTION | WS_BORDER | WS_THICKFRAME), 0u);
    ASSERT_NE(child->GetActiveView(), nullptr);
    EXPECT_TRUE(child->GetActiveDocument()->IsKindOf(RUNTIME_CLASS(RtDoc)));
  }
  std::sort(lefts.begin(), lefts.end());
  EXPECT_EQ(lefts, (std::vector<LONG>{0, kScreenW, 2 * kScreenW}));

  // Each screen shows its own view: the picture of the whole screen, checked at each centre.
  Pump();
  compat::PixelSurface screen(0, 0);
  compat::CaptureScreen(screen);
  std::string path = compat::ProgramFolder() + "/frame_runtime_shape.png";
  EXPECT_TRUE(compat::SaveScreenPng(path.c_str()));
  const COLORREF expected[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 40, 200)};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(screen.GetPixel(k * kScreenW + kScreenW / 2, kScreenH / 2), compat::ColorRefToPixel(expected[k]))
        << "screen " << k;
  }

  // A fourth File New through the route (child frame -> application) goes one screen further.
  EXPECT_EQ(children.front()->SendMessage(WM_COMMAND, ID_FILE_NEW), 1);
  children = Children(main);
  ASSERT_EQ(children.size(), 4u);
  CRect fourth;
  main->MDIGetActive()->GetWindowRect(&fourth);
  EXPECT_EQ(fourth.left, 3 * kScreenW);
}

// A click on a screen makes its child frame the active one and gives its view the focus, also when
// it lands on a window inside the view; keys then reach that view. A click on the active view after
// the focus went elsewhere gives the focus back to it.
TEST_F(RuntimeShapeTest, AClickOnAScreenGivesItsViewTheKeys) {
  RtMain* main = Start();
  ASSERT_NE(main, nullptr);
  Pump();
  std::map<int, CMDIChildWnd*> children;
  std::map<int, RtView*> views;
  std::map<int, CWnd*> insides;
  for (CMDIChildWnd* child : Children(main)) {
    auto* view = static_cast<RtView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    children[view->screen] = child;
    views[view->screen] = view;
    // A window inside the view that does not answer the question itself, as a display window.
    auto* inside = new CWnd;
    ASSERT_TRUE(inside->Create(nullptr, "inside", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 120), view, 1));
    insides[view->screen] = inside;
  }
  ASSERT_EQ(views.size(), 3u);
  ASSERT_EQ(::GetFocus(), views[2]->m_hWnd) << "the last screen's view has the focus at start";

  struct Step {
    int screen;
    POINT at;  // in the screen
  } const steps[] = {{0, {50, 50}}, {2, {200, 150}}, {1, {60, 60}}, {0, {250, 20}}, {1, {200, 150}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.screen);
    compat::input::Click(POINT{step.screen * kScreenW + step.at.x, step.at.y});
    Pump();
    EXPECT_EQ(main->MDIGetActive(), children[step.screen]);
    EXPECT_EQ(::GetFocus(), views[step.screen]->m_hWnd);
    compat::input::KeyDown('A');
    compat::input::KeyUp('A');
    Pump();
    ASSERT_FALSE(g_keysByScreen.empty());
    EXPECT_EQ(g_keysByScreen.back(), step.screen);
  }

  // The focus leaves the active view for a window on another screen; a click brings it back.
  insides[2]->SetFocus();
  compat::input::Click(POINT{kScreenW + 50, 50});
  Pump();
  EXPECT_EQ(main->MDIGetActive(), children[1]);
  EXPECT_EQ(::GetFocus(), views[1]->m_hWnd);
  for (auto& [screen, inside] : insides) {
    inside->DestroyWindow();
    delete inside;
  }
}

TEST_F(RuntimeShapeTest, APopupMenuOwnedByAChildFrameReachesItsViewAndItsDocumentGreys) {
  RtMain* main = Start();
  ASSERT_NE(main, nullptr);
  CMDIChildWnd* child = main->MDIGetActive();
  ASSERT_NE(child, nullptr);

  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_OWNERDRAW, ID_CMD_GREY, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(1)));
  menu.AppendMenu(MF_STRING, ID_CMD_VIEWONLY, "查看");
  menu.AppendMenu(MF_STRING, ID_CMD_DOCONLY, "文档");
  compat::modal::QueueAnswer(ID_CMD_VIEWONLY);
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_VERTICAL, 50, 50, child));
  Pump();
  EXPECT_EQ(g_shapeViewCommands, std::vector<UINT>{ID_CMD_VIEWONLY});
  // The document's update handler greyed the owner-drawn item while the menu was up.
  EXPECT_NE(menu.GetMenuState(ID_CMD_GREY, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(menu.GetMenuState(ID_CMD_VIEWONLY, MF_BYCOMMAND) & MF_GRAYED, 0u);

  // A greyed command is not carried out even when chosen.
  g_shapeViewCommands.clear();
  compat::modal::QueueAnswer(ID_CMD_GREY);
  menu.TrackPopupMenu(TPM_VERTICAL, 50, 50, child);
  Pump();
  EXPECT_TRUE(g_shapeViewCommands.empty());

  // The document, behind the view, answers too.
  compat::modal::QueueAnswer(ID_CMD_DOCONLY);
  menu.TrackPopupMenu(TPM_VERTICAL, 50, 50, child);
  Pump();
  EXPECT_EQ(g_shapeViewCommands, std::vector<UINT>{ID_CMD_DOCONLY});
}

TEST_F(RuntimeShapeTest, SendMessageOfACommandAnswersOneWhenHandledElseZero) {
  RtMain* main = Start();
  ASSERT_NE(main, nullptr);
  CMDIChildWnd* child = main->MDIGetActive();
  // The main frame routes through its active child to the view.
  EXPECT_EQ(main->SendMessage(WM_COMMAND, ID_CMD_VIEWONLY, 0), 1);
  EXPECT_EQ(child->SendMessage(WM_COMMAND, ID_CMD_VIEWONLY, 0), 1);
  EXPECT_EQ(main->SendMessage(WM_COMMAND, 41999, 0), 0);
  EXPECT_EQ(child->SendMessage(WM_COMMAND, 41999, 0), 0);
  EXPECT_EQ(g_shapeViewCommands.size(), 2u);
  // The application's own route answers when called directly.
  EXPECT_FALSE(app_->OnCmdMsg(41999, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(app_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr));
}

TEST_F(RuntimeShapeTest, ANewWindowSharesTheDocumentWhichClosesWithItsLastFrame) {
  RtMain* main = Start();
  ASSERT_NE(main, nullptr);
  CMDIChildWnd* first = main->MDIGetActive();
  CDocument* doc = first->GetActiveDocument();
  int documents = app_->GetOpenDocumentCount();
  EXPECT_EQ(main->SendMessage(WM_COMMAND, ID_WINDOW_NEW), 1);
  CMDIChildWnd* second = main->MDIGetActive();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->GetActiveDocument(), doc);
  EXPECT_EQ(app_->GetOpenDocumentCount(), documents);
  int views = 0;
  for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr; doc->GetNextView(pos)) ++views;
  EXPECT_EQ(views, 2);

  // Closing one of the two frames keeps the document without asking, even when it is modified.
  doc->SetModifiedFlag(TRUE);
  HWND secondHandle = second->m_hWnd;
  second->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(secondHandle));
  EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty());
  EXPECT_EQ(main->MDIGetActive(), first);  // the activation went back to the other frame
  EXPECT_EQ(app_->GetOpenDocumentCount(), documents);

  // The last frame asks, and No closes frame and document.
  doc->SetModifiedFlag(TRUE);
  HWND firstHandle = first->m_hWnd;
  compat::modal::QueueAnswer(IDNO);
  first->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(firstHandle));
  EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(app_->GetOpenDocumentCount(), documents - 1);
  EXPECT_NE(main->MDIGetActive(), nullptr);  // another child took over
}

TEST_F(RuntimeShapeTest, AFileNewThatMakesNothingFailsTheShellCommand) {
  app_->AddDocTemplate(
      new CMultiDocTemplate(129, RUNTIME_CLASS(RtDoc), RUNTIME_CLASS(RtChild), RUNTIME_CLASS(BrokenView)));
  auto* main = new RtMain;
  ASSERT_TRUE(main->LoadFrame(128, WS_POPUP));
  app_->m_pMainWnd = main;
  compat::modal::QueueAnswer(IDOK);  // the framework's "could not create" message
  CCommandLineInfo info;
  EXPECT_FALSE(app_->ProcessShellCommand(info));
  EXPECT_EQ(main->MDIGetActive(), nullptr);
  EXPECT_EQ(app_->GetOpenDocumentCount(), 0);  // the half-made document went away
}

// A broadcast of the first update reaches every window even when a receiver closes itself.
class ClosingView : public CWnd {
 public:
  int received = 0;
  bool closeSelf = false;

 protected:
  afx_msg LRESULT OnInitialUpdate(WPARAM, LPARAM) {
    ++received;
    if (closeSelf) {
      // Opening a window beside itself and then going away.
      CWnd* parent = GetParent();
      CreateWindowEx(0, AFX_WND_CLASS, "new", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent->m_hWnd, nullptr, nullptr,
                     nullptr);
      DestroyWindow();
    }
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ClosingView, CWnd)
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

TEST_F(RuntimeShapeTest, AnInitialUpdateBroadcastSurvivesReceiversThatCreateAndDestroyWindows) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "p", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  ClosingView views[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(views[i].Create(nullptr, "v", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 100 + i));
  }
  // The first in z-order closes itself.
  HWND first = GetWindow(parent.m_hWnd, GW_CHILD);
  ClosingView* closing = static_cast<ClosingView*>(CWnd::FromHandlePermanent(first));
  closing->closeSelf = true;
  parent.SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  for (ClosingView& view : views) EXPECT_EQ(view.received, 1);
  parent.DestroyWindow();
}

}  // namespace
