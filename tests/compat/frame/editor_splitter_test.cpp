// The editor's whole shape: a single-document template whose multi-document frame makes a 2 x 2
// static splitter its client (corner, two rulers, the editing view), with tool bars docked in one
// row and a status bar; a tool bar's button reaches the view in the splitter through the route.
#include <string>
#include <vector>

#include "afxext.h"
#include "compat/sys/library.h"
#include "frame_test_support.h"
#include "res/resource.h"

namespace {

using frametest::FrameTest;

// Brings up a whole editor window from a document template and checks its layout, the path of a
// command and the idle-time state of its buttons. Processing the default shell command makes
// document, frame and views; the frame fills its splitter in OnCreateClient and adds the bars in
// OnCreate. A click on a tool bar button then becomes a command that the frame passes to its
// active view, whose handler appends the number to this vector. The vector outlives a single test,
// so the test empties it before it starts.
std::vector<UINT> g_viewCommands;

class RulerDoc : public CDocument {
  DECLARE_DYNCREATE(RulerDoc)
};
IMPLEMENT_DYNCREATE(RulerDoc, CDocument)

class EditView : public CView {
  DECLARE_DYNCREATE(EditView)

 public:
  void OnDraw(CDC* pDC) override {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, RGB(255, 255, 255));
  }

 protected:
  afx_msg void OnHello() { g_viewCommands.push_back(ID_CMD_HELLO); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(EditView, CView)
BEGIN_MESSAGE_MAP(EditView, CView)
ON_COMMAND(ID_CMD_HELLO, OnHello)
END_MESSAGE_MAP()

class RulerView : public CView {
  DECLARE_DYNCREATE(RulerView)

 public:
  void OnDraw(CDC* pDC) override {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, RGB(255, 255, 255));
  }
};
IMPLEMENT_DYNCREATE(RulerView, CView)

class CornerView : public CView {
  DECLARE_DYNCREATE(CornerView)

 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CornerView, CView)

class SplitterEditorFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(SplitterEditorFrame)

 public:
  CSplitterWnd splitter;
  CToolBar tools;
  CStatusBar status;

  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    // With no bar width and no border share, the gap of 3 pixels is all that separates the panes.
    // Together with the first row and column of 16 it puts the editing view at 16 + 3 = 19 in both
    // directions, the origin the test expects.
    splitter.m_cxSplitter = splitter.m_cySplitter = 0;
    splitter.m_cxBorderShare = splitter.m_cyBorderShare = 0;
    splitter.m_cxSplitterGap = splitter.m_cySplitterGap = 3;
    if (!splitter.CreateStatic(this, 2, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
    if (!splitter.CreateView(0, 0, RUNTIME_CLASS(CornerView), CSize(0, 0), context)) return FALSE;
    if (!splitter.CreateView(0, 1, RUNTIME_CLASS(RulerView), CSize(0, 0), context)) return FALSE;
    if (!splitter.CreateView(1, 0, RUNTIME_CLASS(RulerView), CSize(0, 0), context)) return FALSE;
    // The class comes from the template through the context, so the template decides which view is
    // edited. The other three panes have fixed classes.
    if (!splitter.CreateView(1, 1, context->m_pNewViewClass, CSize(0, 0), context)) return FALSE;
    splitter.SetRowInfo(0, 16, 0);
    splitter.SetColumnInfo(0, 16, 0);
    // The frame sends commands to its active view, so the editing pane has to be the active one,
    // not the corner or a ruler.
    splitter.SetActivePane(1, 1);
    return TRUE;
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    // The base call leads to OnCreateClient, so the splitter exists before the bars are added.
    // Returning -1 here or below makes the window creation fail.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    MoveWindow(0, 0, 800, 600);
    if (!tools.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS)) return -1;
    // The 0 is a separator and takes an index of its own, so ID_CMD_GREY is button 2, not button
    // 1.
    const UINT ids[] = {ID_CMD_HELLO, 0, ID_CMD_GREY};
    tools.SetButtons(ids, 3);
    tools.SetHeight(26);
    if (!status.Create(this)) return -1;
    const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR};
    status.SetIndicators(panes, 2);
    // The bar and the frame must both allow docking before DockControlBar can place the bar.
    tools.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&tools);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(SplitterEditorFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(SplitterEditorFrame, CMDIFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class EditorSplitterTest : public FrameTest {};

TEST_F(EditorSplitterTest, TheSplitterIsTheClientBetweenTheBarsAndItsViewTakesTheCommands) {
  g_viewCommands.clear();
  app_->AddDocTemplate(new CSingleDocTemplate(IDR_EDITOR, RUNTIME_CLASS(RulerDoc), RUNTIME_CLASS(SplitterEditorFrame),
                                              RUNTIME_CLASS(EditView)));
  CCommandLineInfo info;
  app_->ParseCommandLine(info);
  ASSERT_TRUE(app_->ProcessShellCommand(info));
  auto* frame = static_cast<SplitterEditorFrame*>(app_->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  // OnCreateClient is overridden without making an MDI client window, so this handle stays null
  // although the frame is a multi-document one.
  EXPECT_EQ(frame->m_hWndMDIClient, nullptr);
  frame->RecalcLayout();

  CWnd* work = frame->splitter.GetPane(1, 1);
  ASSERT_NE(work, nullptr);
  EXPECT_TRUE(work->IsKindOf(RUNTIME_CLASS(EditView)));
  EXPECT_EQ(frame->GetActiveView(), work);
  EXPECT_EQ(frame->GetActiveDocument(), static_cast<CView*>(work)->GetDocument());

  // The splitter fills what the tool bar row and the status bar leave.
  CRect client;
  frame->GetClientRect(&client);
  CRect split;
  frame->splitter.GetWindowRect(&split);
  // GetWindowRect answers in screen coordinates; they are converted so that the expected top is
  // simply the tool bar's height of 26.
  frame->ScreenToClient(&split);
  EXPECT_EQ(split, CRect(0, 26, client.Width(), client.Height() - CStatusBar::kHeight));
  CRect pane;
  work->GetWindowRect(&pane);
  frame->splitter.ScreenToClient(&pane);
  EXPECT_EQ(pane, CRect(19, 19, split.Width(), split.Height()));

  // A button of the docked tool bar reaches the editing view through the frame's route.
  CRect button;
  frame->tools.GetItemRect(0, &button);
  CPoint at = button.CenterPoint();
  frame->tools.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  frame->tools.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(g_viewCommands, (std::vector<UINT>{ID_CMD_HELLO}));
  // At idle the button without a handler anywhere on the route is disabled; the one with is not.
  app_->OnIdle(0);
  EXPECT_FALSE(frame->tools.GetButtonStyle(0) & TBBS_DISABLED);
  EXPECT_TRUE(frame->tools.GetButtonStyle(2) & TBBS_DISABLED);

  // RDW_UPDATENOW paints the frame and its children at once, so the picture saved below does not
  // show stale content.
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  Pump();
  std::string path = compat::ProgramFolder() + "/editor_frame_splitter.png";
  EXPECT_TRUE(compat::SaveWindowPng(frame->m_hWnd, path.c_str()));
}

}  // namespace
