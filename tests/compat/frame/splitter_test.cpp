// A 2 x 2 static splitter as the editor's ruler client uses it: a corner, two rulers and the
// working pane, the rulers hidden at size 0 and shown at 16 with a wider gap, mouse on the gaps
// doing nothing.
#include <gtest/gtest.h>

#include <ostream>

#include "afxext.h"
#include "afxframe.h"
#include "compat/wnd/message_clock.h"

void PrintTo(const CRect& rect, std::ostream* os);

namespace {

class CornerPane : public CWnd {
  DECLARE_DYNCREATE(CornerPane)
  // Panes belong to their windows, as views do.
  void PostNcDestroy() override { delete this; }
};
IMPLEMENT_DYNCREATE(CornerPane, CWnd)

class RulerPane : public CWnd {
  DECLARE_DYNCREATE(RulerPane)
  // Panes belong to their windows, as views do.
  void PostNcDestroy() override { delete this; }
};
IMPLEMENT_DYNCREATE(RulerPane, CWnd)

class WorkPane : public CWnd {
  DECLARE_DYNCREATE(WorkPane)
  // Panes belong to their windows, as views do.
  void PostNcDestroy() override { delete this; }
};
IMPLEMENT_DYNCREATE(WorkPane, CWnd)

// Fixed bar and gap sizes, the rulers' way of showing and hiding, and mouse handlers of its own.
class RulerSplitter : public CSplitterWnd {
 public:
  RulerSplitter() {
    m_cxSplitter = m_cySplitter = 0;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxSplitterGap = m_cySplitterGap = 1;
  }
  void ShowRulers(BOOL show) {
    int size = show ? 16 : 0;
    SetRowInfo(0, size, 0);
    SetColumnInfo(0, size, 0);
    m_cxSplitterGap = m_cySplitterGap = show ? 3 : 1;
    RecalcLayout();
  }
  int presses = 0;
  void OnLButtonDown(UINT, CPoint) { ++presses; }
  void OnMouseMove(UINT, CPoint) {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RulerSplitter, CSplitterWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CRect PaneRect(CSplitterWnd& splitter, int row, int col) {
  CRect rect;
  CWnd* pane = splitter.GetPane(row, col);
  if (pane == nullptr) return rect;
  pane->GetWindowRect(&rect);
  splitter.ScreenToClient(&rect);
  return rect;
}

TEST(SplitterTest, StaticTwoByTwoLaysOutRulersAndTheWorkingPane) {
  compat::UseManualMessageClock();
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "rulers", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
  RulerSplitter splitter;
  ASSERT_TRUE(splitter.CreateStatic(frame, 2, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST));
  ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CornerPane), CSize(0, 0), nullptr));
  ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(RulerPane), CSize(0, 0), nullptr));
  ASSERT_TRUE(splitter.CreateView(1, 0, RUNTIME_CLASS(RulerPane), CSize(0, 0), nullptr));
  ASSERT_TRUE(splitter.CreateView(1, 1, RUNTIME_CLASS(WorkPane), CSize(0, 0), nullptr));
  // A pane is made once; a place outside the grid is refused.
  EXPECT_FALSE(splitter.CreateView(1, 1, RUNTIME_CLASS(WorkPane), CSize(0, 0), nullptr));
  EXPECT_FALSE(splitter.CreateView(2, 0, RUNTIME_CLASS(WorkPane), CSize(0, 0), nullptr));
  splitter.SetRowInfo(0, 0, 0);
  splitter.SetColumnInfo(0, 0, 0);
  splitter.SetActivePane(1, 1);
  frame->RecalcLayout();

  EXPECT_EQ(splitter.GetPane(1, 1)->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 17);
  EXPECT_TRUE(splitter.GetPane(1, 1)->IsKindOf(RUNTIME_CLASS(WorkPane)));
  // The splitter fills the frame's client area.
  CRect client;
  splitter.GetClientRect(&client);
  CRect frameClient;
  frame->GetClientRect(&frameClient);
  EXPECT_EQ(client, frameClient);
  const int w = client.Width();
  const int h = client.Height();
  // Rulers hidden: the working pane starts past the 1-pixel gap.
  EXPECT_EQ(PaneRect(splitter, 1, 1), CRect(1, 1, w, h));
  EXPECT_FALSE(splitter.GetPane(0, 1)->IsWindowVisible());
  int size = -1;
  int minimum = -1;
  splitter.GetRowInfo(0, size, minimum);
  EXPECT_EQ(size, 0);

  splitter.ShowRulers(TRUE);
  EXPECT_EQ(PaneRect(splitter, 0, 0), CRect(0, 0, 16, 16));
  EXPECT_EQ(PaneRect(splitter, 0, 1), CRect(19, 0, w, 16));
  EXPECT_EQ(PaneRect(splitter, 1, 0), CRect(0, 19, 16, h));
  EXPECT_EQ(PaneRect(splitter, 1, 1), CRect(19, 19, w, h));
  EXPECT_TRUE(splitter.GetPane(0, 1)->IsWindowVisible());

  // The frame's size change reaches the panes.
  frame->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(PaneRect(splitter, 1, 1), CRect(19, 19, w - 100, h - 100));

  // The active pane is the working one; a press on a gap goes to the program's own handler.
  int row = -1;
  int col = -1;
  EXPECT_EQ(splitter.GetActivePane(&row, &col), splitter.GetPane(1, 1));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1);
  splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(17, 100));
  EXPECT_EQ(splitter.presses, 1);
  EXPECT_EQ(PaneRect(splitter, 1, 1), CRect(19, 19, w - 100, h - 100));

  splitter.ShowRulers(FALSE);
  EXPECT_EQ(PaneRect(splitter, 1, 1), CRect(1, 1, w - 100, h - 100));
  frame->DestroyWindow();
  compat::PumpPendingMessages();
}

}  // namespace
