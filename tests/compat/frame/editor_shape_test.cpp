// The editor's shape without its bars: a single-document template whose frame is a
// multi-document frame with its own client (no MDI client), bars laid out through WM_SIZEPARENT,
// accelerators, the message pane, titles and closing through the save prompt.
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "res/resource.h"

namespace {

using frametest::FrameTest;

std::vector<UINT> g_commands;

class EdDoc : public CDocument {
  DECLARE_DYNCREATE(EdDoc)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << static_cast<LONG>(7);
  }
};
IMPLEMENT_DYNCREATE(EdDoc, CDocument)

class EdView : public CView {
  DECLARE_DYNCREATE(EdView)

 public:
  int updates = 0;
  void OnDraw(CDC* pDC) override {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, RGB(250, 250, 220));
  }
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    ++updates;
    CView::OnUpdate(sender, hint, object);
  }

 protected:
  afx_msg void OnHello() { g_commands.push_back(ID_CMD_HELLO); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(EdView, CView)
BEGIN_MESSAGE_MAP(EdView, CView)
ON_COMMAND(ID_CMD_HELLO, OnHello)
END_MESSAGE_MAP()

// A bar along the top edge that takes `height` pixels when asked, as the toolbars do.
class StripBar : public CWnd {
 public:
  int height = 26;

 protected:
  afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENT_PARAMS*>(lParam);
    CRect strip(layout->rect.left, layout->rect.top, layout->rect.right, layout->rect.top + height);
    if (layout->hDWP != nullptr) AfxRepositionWindow(layout, m_hWnd, &strip);
    layout->rect.top += height;
    layout->sizeTotal.cy += height;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(StripBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

// The frame's client is a pane of its own holding the view (as the ruler splitter does).
class EdFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(EdFrame)

 public:
  CWnd pane;
  StripBar bar;
  CStatic status;

  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    if (!pane.CreateEx(0, AFX_WND_CLASS, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this,
                       AFX_IDW_PANE_FIRST)) {
      return FALSE;
    }
    auto* view = static_cast<CWnd*>(context->m_pNewViewClass->CreateObject());
    return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &pane, 1, context);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    MoveWindow(0, 0, 600, 400);
    bar.CreateEx(0, AFX_WND_CLASS, "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, AFX_IDW_TOOLBAR);
    status.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, AFX_IDW_STATUS_BAR);
    RecalcLayout();
    return 0;
  }
  afx_msg void OnSize(UINT type, int cx, int cy) {
    CMDIFrameWnd::OnSize(type, cx, cy);
    // The pane fills what the frame's layout left it; the view fills the pane.
    if (pane.m_hWnd != nullptr) {
      CRect inside;
      pane.GetClientRect(&inside);
      CWnd* view = pane.GetDlgItem(1);
      if (view != nullptr) view->MoveWindow(inside);
    }
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(EdFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(EdFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

class EditorShapeTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    g_commands.clear();
  }

  EdFrame* Start() {
    app_->AddDocTemplate(
        new CSingleDocTemplate(IDR_EDITOR, RUNTIME_CLASS(EdDoc), RUNTIME_CLASS(EdFrame), RUNTIME_CLASS(EdView)));
    CCommandLineInfo info;
    app_->ParseCommandLine(info);
    if (!app_->ProcessShellCommand(info)) return nullptr;
    return static_cast<EdFrame*>(app_->m_pMainWnd);
  }

  EdView* ViewOf(EdFrame* frame) { return static_cast<EdView*>(frame->GetActiveView()); }
};

TEST_F(EditorShapeTest, ASingleDocumentTemplateMakesTheFrameDocumentAndViewWithoutAnMdiClient) {
  EdFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)));
  EXPECT_EQ(frame->m_hWndMDIClient, nullptr);
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
  EdView* view = ViewOf(frame);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(EdView)));
  CDocument* doc = frame->GetActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(view->GetDocument(), doc);
  POSITION pos = app_->GetFirstDocTemplatePosition();
  CDocTemplate* docTemplate = app_->GetNextDocTemplate(pos);
  EXPECT_EQ(pos, nullptr);
  POSITION docPos = docTemplate->GetFirstDocPosition();
  EXPECT_EQ(docTemplate->GetNextDoc(docPos), doc);
  EXPECT_EQ(view->updates, 1);  // the first update

  // Menu of the template's number, title from its string.
  EXPECT_NE(GetMenu(frame->m_hWnd), nullptr);
  CString title;
  frame->GetWindowText(title);
  EXPECT_STREQ(title, "无标题 - 编辑器");

  // The bar took the top strip; the client pane has the rest.
  CRect barRect, paneRect, client;
  frame->GetClientRect(&client);
  frame->bar.GetWindowRect(&barRect);
  frame->pane.GetWindowRect(&paneRect);
  frame->ScreenToClient(&barRect);
  frame->ScreenToClient(&paneRect);
  EXPECT_EQ(barRect, CRect(0, 0, client.right, 26));
  EXPECT_EQ(paneRect.top, 26);
  EXPECT_EQ(paneRect.bottom, client.bottom);

  // A later change waits for idle time when delayed.
  frame->bar.height = 40;
  frame->DelayRecalcLayout();
  frame->pane.GetWindowRect(&paneRect);
  frame->ScreenToClient(&paneRect);
  EXPECT_EQ(paneRect.top, 26);
  app_->OnIdle(0);
  frame->pane.GetWindowRect(&paneRect);
  frame->ScreenToClient(&paneRect);
  EXPECT_EQ(paneRect.top, 40);

  // UpdateAllViews reaches the view unless it sent it.
  doc->UpdateAllViews(nullptr);
  doc->UpdateAllViews(view);
  EXPECT_EQ(view->updates, 2);

  // File New again reuses the one document and frame.
  EXPECT_TRUE(app_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(app_->m_pMainWnd, frame);
  EXPECT_EQ(frame->GetActiveDocument(), doc);
}

TEST_F(EditorShapeTest, AcceleratorsMenusAndTheMessagePaneWork) {
  EdFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  EdView* view = ViewOf(frame);
  frame->ShowWindow(SW_SHOW);
  view->SetFocus();
  Pump();

  // Ctrl+H from the template's accelerators reaches the view's handler.
  compat::input::KeyDown(VK_CONTROL);
  compat::input::PressKey('H');
  compat::input::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(g_commands, std::vector<UINT>{ID_CMD_HELLO});

  // The message pane shows the prompt (the text before "\n") and the idle text.
  EXPECT_STREQ([&] {
    CString text;
    frame->status.GetWindowText(text);
    return text;
  }(), "就绪");
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_CMD_HELLO, MF_STRING), 0);
  CString text;
  frame->status.GetWindowText(text);
  EXPECT_STREQ(text, "说一声你好");
  frame->SetMessageText("自定义");
  frame->status.GetWindowText(text);
  EXPECT_STREQ(text, "自定义");
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  frame->status.GetWindowText(text);
  EXPECT_STREQ(text, "就绪");

  // The menu bar's pop-up is updated through the route: commands without a handler grey.
  CMenu* bar = frame->GetMenu();
  ASSERT_NE(bar, nullptr);
  CMenu* file = bar->GetSubMenu(0);
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
  EXPECT_EQ(file->GetMenuState(ID_CMD_HELLO, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(file->GetMenuState(ID_FILE_SAVE, MF_BYCOMMAND) & MF_GRAYED, 0u);  // the document saves
  EXPECT_NE(file->GetMenuState(ID_CMD_DOCONLY, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

// A box with the focus keeps its editing keys from the frame's accelerators (Ctrl+A selects its
// text, Delete deletes in it); other keys, and the same keys anywhere else, stay commands.
TEST_F(EditorShapeTest, AFocusedBoxKeepsItsEditingKeysFromTheAccelerators) {
  EdFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  EdView* view = ViewOf(frame);
  frame->ShowWindow(SW_SHOW);
  CEdit box;
  ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(4, 4, 120, 24), &frame->pane, 77));
  box.SetWindowText("abc");
  box.SetFocus();
  Pump();
  auto chord = [this](int key) {
    compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey(key);
    compat::input::KeyUp(VK_CONTROL);
    Pump();
  };
  g_commands.clear();
  box.SetSel(1, 1);
  chord('A');
  EXPECT_TRUE(g_commands.empty()) << "Ctrl+A is the box's";
  int start = -1, end = -1;
  box.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  compat::input::PressKey(VK_DELETE);
  Pump();
  EXPECT_TRUE(g_commands.empty()) << "Delete is the box's";
  CString text;
  box.GetWindowText(text);
  EXPECT_STREQ(text, "");
  chord('H');
  EXPECT_EQ(g_commands, std::vector<UINT>{ID_CMD_HELLO}) << "not an editing key";

  g_commands.clear();
  view->SetFocus();
  Pump();
  chord('A');
  compat::input::PressKey(VK_DELETE);
  Pump();
  EXPECT_EQ(g_commands, (std::vector<UINT>{ID_CMD_HELLO, ID_CMD_HELLO})) << "outside the box both are commands";
  box.DestroyWindow();
}

TEST_F(EditorShapeTest, ClosingAsksAboutAModifiedDocumentAndCancelKeepsTheFrame) {
  EdFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  HWND handle = frame->m_hWnd;
  CDocument* doc = frame->GetActiveDocument();
  doc->SetModifiedFlag(TRUE);

  compat::modal::QueueAnswer(IDCANCEL);
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);

  compat::modal::QueueAnswer(IDNO);
  ::SendMessage(handle, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(app_->m_pMainWnd, nullptr);
  EXPECT_EQ(app_->GetOpenDocumentCount(), 0);
  MSG quit{};
  EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

}  // namespace
