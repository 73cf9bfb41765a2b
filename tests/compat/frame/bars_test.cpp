// The editor's frame shape: three tool bars in one row, eleven status panes, a sizing panel
// docked right at a set size, a floating panel at a point, relayout when bars are shown and
// hidden, and a bar of the program's own answering the layout protocol.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "afxext.h"
#include "afxframe.h"
#include "compat/kits/SizingControlBar.h"
#include "compat/gdi/bitmap_functions.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/cmn/common_defs.h"
#include "compat/wnd/message_clock.h"

// Rectangles print as their corners when a check fails.
void PrintTo(const CRect& rect, std::ostream* os);
void PrintTo(const CRect& rect, std::ostream* os) {
  *os << "(" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
}

namespace {

constexpr int kFrameWidth = 1900;
constexpr int kFrameHeight = 1040;

// The command ids of the editor's three tool bars (0 separates groups).
const std::vector<UINT> kStandard = {33044, 33045, 33050, 33048, 0,     57643, 57644, 57635, 57634, 57637,
                                     57632, 0,     32942, 32933, 33035, 33037, 33090, 0,     33067, 32866};
const std::vector<UINT> kView = {32944, 32927, 32924, 32935, 33068, 0, 33078, 33079, 33080, 33081, 33082, 33083};
const std::vector<UINT> kLayout = {32803, 32804, 32805, 32806, 32809, 32814, 32812, 32813, 32815, 32816, 0,
                                   32824, 32825, 32826, 32827, 103,   33095, 0,     32808, 32811, 32807, 32810};

// Width of a docked horizontal tool bar: 2 at each end, an 8-pixel gripper, 23 a button, 8 a separator.
int ToolBarWidth(const std::vector<UINT>& ids) {
  int width = 2 + 8 + 2;
  for (UINT id : ids) width += id == 0 ? 8 : 23;
  return width;
}

// A 24-bit picture of count 16 x 15 images, each a square of its own colour on the face grey,
// as a TOOLBAR resource's bitmap holds them.
std::vector<unsigned char> ToolBarBitmap(int count) {
  int width = 16 * count;
  int height = 15;
  int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> bytes(54 + static_cast<size_t>(stride) * height, 0);
  auto put32 = [&bytes](size_t at, unsigned value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<unsigned>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<unsigned>(width));
  put32(22, static_cast<unsigned>(height));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int image = x / 16;
      int inX = x % 16;
      bool inside = inX >= 2 && inX < 14 && y >= 2 && y < 13;
      unsigned char b = 192, g = 192, r = 192;
      if (inside) {
        r = static_cast<unsigned char>((image * 70) % 256);
        g = static_cast<unsigned char>((image * 140 + 60) % 256);
        b = static_cast<unsigned char>(200 - (image * 9) % 200);
      }
      size_t at = 54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      bytes[at] = b;
      bytes[at + 1] = g;
      bytes[at + 2] = r;
    }
  }
  return bytes;
}

CRect RectInFrame(CWnd* frame, CWnd* bar) {
  CRect rect;
  bar->GetWindowRect(&rect);
  frame->ScreenToClient(&rect);
  return rect;
}

// A bar of the program's own that answers the layout protocol the way the editor's docking bar
// does, and records every question.
class ProtocolBar : public CControlBar {
 public:
  std::vector<std::pair<int, DWORD>> asked;
  CSize floating{200, 150};
  CSize docked{120, 90};
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override {
    asked.emplace_back(nLength, nMode);
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
      return (nMode & LM_HORZDOCK) ? CSize(32767, docked.cy) : CSize(docked.cx, 32767);
    }
    if (nMode & LM_MRUWIDTH) return floating;
    if (nMode & LM_COMMIT) {
      floating.cx = nLength;
      return floating;
    }
    if (nMode & LM_LENGTHY) {
      floating.cy = std::max(32, nLength);
      return floating;
    }
    return CSize(std::max(32, nLength), floating.cy);
  }
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
  BOOL Make(CWnd* parent, UINT id) {
    m_dwStyle = CBRS_TOP;
    return CWnd::Create(AFX_WNDCONTROLBAR_CLASS, "protocol", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
  }
};

// The frame with the commands its bars send and the states its update handlers give.
class EditorFrame : public CFrameWnd {
 public:
  int newFileClicks = 0;
  int tipsAsked = 0;
  BOOL gridChecked = TRUE;
  void OnNewFile() { ++newFileClicks; }
  void OnUpdateOpenProject(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnUpdateGrid(CCmdUI* ui) { ui->SetCheck(gridChecked ? 1 : 0); }
  BOOL OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    if (header->idFrom == 33067) {
      ++tipsAsked;
      std::snprintf(info->szText, sizeof(info->szText), "%s", "刷新窗口");
    }
    *result = 0;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EditorFrame, CFrameWnd)
  ON_COMMAND(33044, OnNewFile)
  ON_UPDATE_COMMAND_UI(33045, OnUpdateOpenProject)
  ON_UPDATE_COMMAND_UI(33035, OnUpdateGrid)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

class EditorBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::UseManualMessageClock();
    frame_ = new EditorFrame;
    ASSERT_TRUE(frame_->Create(nullptr, "图形编辑工具", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                               CRect(0, 0, kFrameWidth, kFrameHeight)));
    // The frame's sunken client edge takes its share: bars lie in the client area.
    CRect area;
    frame_->GetClientRect(&area);
    cw_ = area.Width();
    ch_ = area.Height();
    MakeToolBar(standard_, kStandard, "标准");
    MakeToolBar(view_, kView, "视图");
    MakeToolBar(layout_, kLayout, "布局");
    ASSERT_TRUE(status_.Create(frame_, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
    std::vector<UINT> separators(11, ID_SEPARATOR);
    ASSERT_TRUE(status_.SetIndicators(separators.data(), 11));
    for (int i = 0; i < 11; ++i) status_.SetPaneInfo(i, 0, kPanes[i].style, kPanes[i].width);
    status_.SetPaneText(1, "选中对象:");
    standard_.EnableDocking(CBRS_ALIGN_ANY);
    view_.EnableDocking(CBRS_ALIGN_ANY);
    layout_.EnableDocking(CBRS_ALIGN_ANY);
    frame_->EnableDocking(CBRS_ALIGN_ANY);
    frame_->DockControlBar(&standard_);
    DockLeftOf(&view_, &standard_);
    DockLeftOf(&layout_, &view_);

    ASSERT_TRUE(layers_.Create("图层管理", frame_, 0x401, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    layers_.SetBarStyle(layers_.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    layers_.SetSCBStyle(layers_.GetSCBStyle() | SCBS_SHOWEDGES | SCBS_SIZECHILD);
    layers_.EnableDocking(CBRS_ALIGN_ANY);
    frame_->DockControlBar(&layers_, AFX_IDW_DOCKBAR_RIGHT);
    CRect client;
    frame_->GetClientRect(&client);
    layers_.SetDockedSize(CSize(2 * client.Width() / 9, 2 * client.Height() / 3 - 30));
    frame_->RecalcLayout();
  }
  void TearDown() override {
    if (::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    compat::PumpPendingMessages();
  }
  void MakeToolBar(CToolBar& bar, const std::vector<UINT>& ids, const char* caption) {
    ASSERT_TRUE(bar.CreateEx(frame_, TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY,
                             CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar.SetButtons(ids.data(), static_cast<int>(ids.size())));
    bar.SetHeight(26);
    bar.SetWindowText(caption);
    UINT bitmapId = 0x7F00 + static_cast<UINT>(ids.size());
    std::vector<unsigned char> picture = ToolBarBitmap(static_cast<int>(ids.size()));
    compat::RegisterBitmapResource(bitmapId, picture.data(), picture.size());
    ASSERT_TRUE(bar.LoadBitmap(bitmapId));
  }
  // The editor's way of putting a bar right of another in the same row.
  void DockLeftOf(CToolBar* bar, CToolBar* left) {
    frame_->RecalcLayout();
    CRect rect;
    left->GetWindowRect(&rect);
    rect.OffsetRect(100, 0);
    DWORD style = left->GetBarStyle();
    UINT side = (style & CBRS_ALIGN_TOP)      ? AFX_IDW_DOCKBAR_TOP
                : (style & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                : (style & CBRS_ALIGN_LEFT)   ? AFX_IDW_DOCKBAR_LEFT
                                              : AFX_IDW_DOCKBAR_RIGHT;
    frame_->DockControlBar(bar, side, &rect);
  }
  struct PaneSpec {
    UINT style;
    int width;
  };
  static constexpr PaneSpec kPanes[11] = {
      {SBPS_NORMAL, 150},  {SBPS_NOBORDERS, 50}, {SBPS_NORMAL, 80},  {SBPS_NOBORDERS, 50},
      {SBPS_NORMAL, 50},   {SBPS_NOBORDERS, 50}, {SBPS_STRETCH, 100}, {SBPS_NOBORDERS, 50},
      {SBPS_STRETCH, 50},  {SBPS_STRETCH, 50},   {SBPS_STRETCH, 120}};

  EditorFrame* frame_ = nullptr;
  int cw_ = 0;
  int ch_ = 0;
  CToolBar standard_;
  CToolBar view_;
  CToolBar layout_;
  CStatusBar status_;
  CSizingControlBarG layers_;
};

TEST_F(EditorBarsTest, ThreeToolBarsShareOneRowLeftToRight) {
  int standardWidth = ToolBarWidth(kStandard);
  int viewWidth = ToolBarWidth(kView);
  int layoutWidth = ToolBarWidth(kLayout);
  EXPECT_EQ(RectInFrame(frame_, &standard_), CRect(0, 0, standardWidth, 26));
  EXPECT_EQ(RectInFrame(frame_, &view_), CRect(standardWidth, 0, standardWidth + viewWidth, 26));
  EXPECT_EQ(RectInFrame(frame_, &layout_),
            CRect(standardWidth + viewWidth, 0, standardWidth + viewWidth + layoutWidth, 26));
  // All three sit in the top dock bar, which the layout protocol question found by its id.
  for (CToolBar* bar : {&standard_, &view_, &layout_}) {
    EXPECT_EQ(bar->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(bar->GetParent()->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP);
  }
  // The frame's list holds its bars, not the dock bars that carry them.
  EXPECT_EQ(frame_->m_listControlBars.size(), 5u);
  EXPECT_EQ(frame_->GetControlBar(AFX_IDW_STATUS_BAR), &status_);
  EXPECT_EQ(frame_->GetControlBar(AFX_IDW_DOCKBAR_TOP), nullptr);
  auto* top = static_cast<CDockBar*>(standard_.GetParent());
  ASSERT_EQ(top->Rows().size(), 1u);
  EXPECT_EQ(top->Rows()[0].size(), 3u);
  // A layout that changes nothing leaves nothing to paint (bars that lay out from their paint
  // handler would otherwise never stop).
  frame_->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  frame_->RecalcLayout();
  CRect pending;
  for (CToolBar* bar : {&standard_, &view_, &layout_}) EXPECT_FALSE(bar->GetUpdateRect(&pending));
  EXPECT_FALSE(layers_.GetUpdateRect(&pending));
}

TEST_F(EditorBarsTest, ElevenStatusPanesKeepTheirWidthsAndStretchPanesShareTheRest) {
  ASSERT_EQ(status_.GetCount(), 11);
  EXPECT_EQ(RectInFrame(frame_, &status_), CRect(0, ch_ - 22, cw_, ch_));
  int fixed = 2 * 2 + 2 * 10;
  for (const PaneSpec& pane : kPanes) fixed += pane.width + 4;
  int extra = cw_ - fixed;
  int share = extra / 4;
  int left = 2;
  for (int i = 0; i < 11; ++i) {
    CRect rect;
    status_.GetItemRect(i, &rect);
    int width = kPanes[i].width + 4;
    if (kPanes[i].style & SBPS_STRETCH) width += (i == 10) ? extra - 3 * share : share;
    EXPECT_EQ(rect.left, left) << "pane " << i;
    EXPECT_EQ(rect.Width(), width) << "pane " << i;
    UINT id = 99;
    UINT style = 0;
    int cx = 0;
    status_.GetPaneInfo(i, id, style, cx);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(style, kPanes[i].style);
    EXPECT_EQ(cx, kPanes[i].width);
    left += width + 2;
  }
  EXPECT_EQ(left - 2, cw_ - 2);
  // The window text is the message pane's.
  status_.SetWindowText("就绪");
  EXPECT_EQ(status_.GetPaneText(0), CString("就绪"));
  EXPECT_EQ(status_.GetPaneText(1), CString("选中对象:"));
}

TEST_F(EditorBarsTest, SizingPanelDocksRightAtItsSetSizeAndTheClientTakesTheRest) {
  CRect client;
  frame_->GetClientRect(&client);
  int width = 2 * client.Width() / 9;
  EXPECT_EQ(layers_.m_szVert, CSize(width, 2 * client.Height() / 3 - 30));
  EXPECT_EQ(layers_.m_szHorz, layers_.m_szVert);
  EXPECT_EQ(RectInFrame(frame_, &layers_), CRect(cw_ - width, 26, cw_, ch_ - 22));
  EXPECT_EQ(layers_.GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT));
  // Its sizing edge is the inner (left) side; the caption strip sits above the client area.
  EXPECT_EQ(layers_.GetSizingEdge(), CRect(0, 0, layers_.m_cxEdge, ch_ - 22 - 26));
  CRect inner;
  layers_.GetClientRect(&inner);
  EXPECT_EQ(inner.Width(), width - layers_.m_cxEdge);
  EXPECT_EQ(inner.Height(), ch_ - 48 - CSizingControlBarG::kCaptionHeight);
}

TEST_F(EditorBarsTest, DraggingTheInnerEdgeResizesWithinLimits) {
  CRect before;
  layers_.GetWindowRect(&before);
  int width = before.Width();
  // Press on the edge, move 60 pixels toward the client area, release.
  CPoint press(before.left + 2, before.top + 100);
  layers_.SendMessage(WM_NCLBUTTONDOWN, HTSIZE, MAKELPARAM(press.x, press.y));
  CPoint to(press.x - 60, press.y);
  layers_.ScreenToClient(&to);
  layers_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  layers_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  EXPECT_EQ(layers_.m_szVert.cx, width + 60);
  frame_->RecalcLayout();
  EXPECT_EQ(RectInFrame(frame_, &layers_).Width(), width + 60);
  // Dragged far out, the width stops at the minimum.
  layers_.MoveEdgeBy(-5000);
  EXPECT_EQ(layers_.m_szVert.cx, layers_.m_szMinVert.cx);
}

TEST_F(EditorBarsTest, ShowControlBarLaysTheFrameOutAgain) {
  int width = layers_.m_szVert.cx;
  frame_->ShowControlBar(&status_, FALSE, FALSE);
  EXPECT_EQ(RectInFrame(frame_, &layers_), CRect(cw_ - width, 26, cw_, ch_));
  for (CToolBar* bar : {&standard_, &view_, &layout_}) frame_->ShowControlBar(bar, FALSE, FALSE);
  EXPECT_EQ(RectInFrame(frame_, &layers_), CRect(cw_ - width, 0, cw_, ch_));
  frame_->ShowControlBar(&status_, TRUE, FALSE);
  frame_->ShowControlBar(&view_, TRUE, FALSE);
  // The view bar keeps its place in the row; the row comes back.
  EXPECT_EQ(RectInFrame(frame_, &view_).top, 0);
  EXPECT_EQ(RectInFrame(frame_, &view_).left, ToolBarWidth(kStandard));
  EXPECT_EQ(RectInFrame(frame_, &layers_), CRect(cw_ - width, 26, cw_, ch_ - 22));
  // The View menu's status-bar command toggles the bar by its id; its update handler checks it.
  EXPECT_EQ(frame_->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR), 1);
  EXPECT_FALSE(status_.IsWindowVisible());
  CCmdUI state;
  state.m_nID = ID_VIEW_STATUS_BAR;
  EXPECT_TRUE(state.DoUpdate(frame_, FALSE));
  EXPECT_EQ(state.m_nCheck, 0);
  frame_->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
  EXPECT_TRUE(status_.IsWindowVisible());
  // The close box hides the panel at once.
  CRect box = layers_.GetCloseButtonRect();
  CRect window;
  layers_.GetWindowRect(&window);
  CPoint at(window.left + box.CenterPoint().x, window.top + box.CenterPoint().y);
  LRESULT hit = layers_.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
  ASSERT_EQ(hit, HTCLOSE);
  layers_.SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(at.x, at.y));
  EXPECT_FALSE(layers_.IsWindowVisible());
  EXPECT_EQ(RectInFrame(frame_, &status_).Width(), cw_);
}

TEST_F(EditorBarsTest, ButtonsTakeTheirStateFromHandlersAndSendTheirCommand) {
  frame_->UpdateControlBarsAtIdle();
  EXPECT_TRUE(standard_.GetButtonStyle(standard_.CommandToIndex(33045)) & TBBS_DISABLED);
  EXPECT_TRUE(standard_.GetButtonStyle(standard_.CommandToIndex(33035)) & TBBS_CHECKED);
  EXPECT_FALSE(standard_.GetButtonStyle(standard_.CommandToIndex(33044)) & TBBS_DISABLED);
  frame_->gridChecked = FALSE;
  frame_->UpdateControlBarsAtIdle();
  EXPECT_FALSE(standard_.GetButtonStyle(standard_.CommandToIndex(33035)) & TBBS_CHECKED);

  CRect button;
  standard_.GetItemRect(standard_.CommandToIndex(33044), &button);
  CPoint at = button.CenterPoint();
  standard_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  standard_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(frame_->newFileClicks, 1);
  // A disabled button sends nothing.
  standard_.GetItemRect(standard_.CommandToIndex(33045), &button);
  at = button.CenterPoint();
  standard_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  standard_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(frame_->newFileClicks, 1);
  // The owner's TTN_NEEDTEXT answer is the tip, shown after the delay over the button.
  EXPECT_EQ(standard_.GetButtonTip(standard_.CommandToIndex(33067)), CString("刷新窗口"));
  CToolTipCtrl* tips = standard_.GetToolTips();
  ASSERT_NE(tips, nullptr);
  standard_.GetItemRect(standard_.CommandToIndex(33067), &button);
  at = button.CenterPoint();
  standard_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  compat::AdvanceMessageClock(2000);
  compat::PumpPendingMessages();
  EXPECT_TRUE(tips->IsWindowVisible());
  // The tip window shows only a text it got: the owner was asked once more for it.
  EXPECT_EQ(frame_->tipsAsked, 2);
  // A gripper press does not start a drag: the bar stays where it is.
  CRect place = RectInFrame(frame_, &standard_);
  standard_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 10));
  standard_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 10));
  EXPECT_EQ(RectInFrame(frame_, &standard_), place);
}

TEST_F(EditorBarsTest, PanelFloatsAtAPointInAFrameOfItsOwn) {
  auto* overview = new CSizingControlBarG;
  ASSERT_TRUE(overview->Create("导航图", frame_, 0x400, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  overview->m_bAutoDelete = TRUE;
  overview->SetBarStyle(overview->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  frame_->ShowControlBar(overview, FALSE, FALSE);
  overview->EnableDocking(0);
  CRect client;
  frame_->GetClientRect(&client);
  frame_->ClientToScreen(&client);
  CPoint point(client.Width() * 4 / 5 - 25, client.top + 30);
  frame_->FloatControlBar(overview, point, CBRS_ALIGN_TOP);
  EXPECT_TRUE(overview->IsFloating());
  CWnd* mini = overview->GetParent()->GetParent();
  ASSERT_NE(mini, nullptr);
  CRect outer;
  mini->GetWindowRect(&outer);
  EXPECT_EQ(outer.TopLeft(), point);
  EXPECT_FALSE(mini->IsWindowVisible());  // floated while hidden, it stays hidden
  CRect inner;
  mini->GetClientRect(&inner);
  EXPECT_EQ(inner.Size(), overview->m_szFloat);
  CString caption;
  mini->GetWindowText(caption);
  EXPECT_EQ(caption, CString("导航图"));
  frame_->ShowControlBar(overview, TRUE, FALSE);
  EXPECT_TRUE(mini->IsWindowVisible());
  // Floating, the panel has neither sizing edge nor caption strip.
  EXPECT_TRUE(overview->GetSizingEdge().IsRectEmpty());
  CRect barClient;
  overview->GetClientRect(&barClient);
  EXPECT_EQ(barClient.Size(), overview->m_szFloat);
  // Docked again, the floating frame goes away.
  overview->EnableDocking(CBRS_ALIGN_ANY);
  frame_->DockControlBar(overview, AFX_IDW_DOCKBAR_LEFT);
  compat::PumpPendingMessages();
  EXPECT_FALSE(overview->IsFloating());
  EXPECT_EQ(RectInFrame(frame_, overview).left, 0);
  EXPECT_EQ(RectInFrame(frame_, overview).Width(), overview->m_szVert.cx);
}

TEST_F(EditorBarsTest, AProgramsOwnBarAnswersTheLayoutProtocol) {
  ProtocolBar bar;
  ASSERT_TRUE(bar.Make(frame_, 0xF00F));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  ASSERT_FALSE(bar.asked.empty());
  EXPECT_EQ(bar.asked.back(), std::make_pair(-1, static_cast<DWORD>(LM_VERTDOCK)));
  CRect left = RectInFrame(frame_, &bar);
  EXPECT_EQ(left, CRect(0, 26, 120, ch_ - 22));

  bar.asked.clear();
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(bar.asked.back(), std::make_pair(-1, static_cast<DWORD>(LM_HORZ | LM_HORZDOCK)));
  EXPECT_EQ(RectInFrame(frame_, &bar), CRect(0, ch_ - 22 - 90, cw_, ch_ - 22));

  bar.asked.clear();
  frame_->FloatControlBar(&bar, CPoint(300, 200));
  EXPECT_EQ(bar.asked.front(), std::make_pair(-1, static_cast<DWORD>(LM_HORZ | LM_MRUWIDTH)));
  CWnd* mini = bar.GetParent()->GetParent();
  CRect inner;
  mini->GetClientRect(&inner);
  EXPECT_EQ(inner.Size(), CSize(200, 150));

  // Sizing the floating frame: the height first, then the width, which the bar keeps.
  bar.asked.clear();
  CRect outer;
  mini->GetWindowRect(&outer);
  mini->SetWindowPos(nullptr, 0, 0, outer.Width() + 40, outer.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_GE(bar.asked.size(), 2u);
  EXPECT_EQ(bar.asked[0], std::make_pair(180, static_cast<DWORD>(LM_HORZ | LM_LENGTHY)));
  EXPECT_EQ(bar.asked[1], std::make_pair(240, static_cast<DWORD>(LM_HORZ | LM_COMMIT)));
  EXPECT_EQ(bar.floating, CSize(240, 180));
  CRect barRect;
  bar.GetWindowRect(&barRect);
  EXPECT_EQ(barRect.Size(), CSize(240, 180));
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  bar.DestroyWindow();
}

TEST_F(EditorBarsTest, ThePictureOfTheFrameShowsItsBars) {
  status_.SetPaneText(9, "Drafton");
  ::UpdateWindow(frame_->m_hWnd);
  frame_->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  compat::PumpPendingMessages();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(frame_->m_hWnd, picture));
  std::string path = compat::ProgramFolder() + "/editor_frame_bars.png";
  EXPECT_TRUE(compat::SaveWindowPng(frame_->m_hWnd, path.c_str()));
  // Pixels of the capture count from the window's corner, outside the frame's client edge.
  CPoint o(0, 0);
  frame_->ClientToScreen(&o);
  CRect outer;
  frame_->GetWindowRect(&outer);
  o -= outer.TopLeft();
  // The sunken edge of the message pane: shadow on its top line.
  CRect pane;
  status_.GetItemRect(0, &pane);
  EXPECT_EQ(picture.GetPixel(o.x + pane.left + 5, o.y + ch_ - 22 + pane.top), compat::ColorRefToPixel(::GetSysColor(COLOR_BTNSHADOW)));
  // The first button's picture sits centred in its button.
  CRect button;
  standard_.GetItemRect(0, &button);
  CRect bar = RectInFrame(frame_, &standard_);
  int x = bar.left + button.left + (button.Width() - 16) / 2 + 8;
  int y = bar.top + button.top + (button.Height() - 15) / 2 + 7;
  EXPECT_EQ(picture.GetPixel(o.x + x, o.y + y), compat::ColorRefToPixel(RGB(0, 60, 200)));
  // The sizing panel's caption strip is the face colour where nothing is drawn.
  CRect panel = RectInFrame(frame_, &layers_);
  EXPECT_EQ(picture.GetPixel(o.x + panel.left + 8, o.y + panel.top + 1), compat::ColorRefToPixel(::GetSysColor(COLOR_BTNFACE)));
}

}  // namespace

namespace {

// A tool bar in a window that is not a frame, as the script dialogs hold one: placed by
// RepositionBars, its clicks and tip questions going to that window.
class ScriptWindow : public CWnd {
 public:
  std::vector<UINT> commands;
  void OnCompile() { commands.push_back(33053); }
  void OnSave() { commands.push_back(33054); }
  BOOL OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    const char* tips[] = {"编译", "保存", "退出", "帮助"};
    UINT id = static_cast<UINT>(header->idFrom);
    if (id >= 33053 && id <= 33056) std::snprintf(info->szText, sizeof(info->szText), "%s", tips[id - 33053]);
    *result = 0;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptWindow, CWnd)
  ON_COMMAND(33053, OnCompile)
  ON_COMMAND(33054, OnSave)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

TEST(DialogToolBarTest, RepositionBarsPlacesItAndItsOwnerAnswersClicksAndTips) {
  compat::UseManualMessageClock();
  ScriptWindow window;
  ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, "脚本", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&window, TBSTYLE_FLAT,
                           WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                               CBRS_SIZE_DYNAMIC,
                           CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
  const UINT ids[] = {33053, 33054, 33055, 33056};
  ASSERT_TRUE(bar.SetButtons(ids, 4));
  window.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  CRect place;
  bar.GetWindowRect(&place);
  window.ScreenToClient(&place);
  CRect client;
  window.GetClientRect(&client);
  EXPECT_EQ(place, CRect(0, 0, client.Width(), 22 + 4 + 1));
  EXPECT_EQ(bar.m_pDockSite, nullptr);

  for (UINT id : {33053u, 33054u}) {
    CRect button;
    bar.GetItemRect(bar.CommandToIndex(id), &button);
    CPoint at = button.CenterPoint();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  EXPECT_EQ(window.commands, (std::vector<UINT>{33053, 33054}));
  EXPECT_EQ(bar.GetButtonTip(2), CString("退出"));
  bar.DestroyWindow();
  window.DestroyWindow();
  compat::PumpPendingMessages();
}

}  // namespace

namespace {

// The drag band of a sizing edge: the halftone brush inverted onto a window whose updates are
// locked, through a DC asked with DCX_LOCKWINDOWUPDATE; a second pass puts every pixel back.
TEST(DragBandTest, HalftoneInvertOnALockedWindowDrawsAndErases) {
  compat::UseManualMessageClock();
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, "band", WS_POPUP | WS_VISIBLE, CRect(0, 0, 64, 32), nullptr, 0));
  window.UpdateWindow();
  compat::PixelSurface before(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window.m_hWnd, before));
  ASSERT_TRUE(window.LockWindowUpdate());
  auto band = [&window] {
    HDC dc = ::GetDCEx(window.m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    ASSERT_NE(dc, nullptr);
    HGDIOBJ old = ::SelectObject(dc, CDC::GetHalftoneBrush()->m_hObject);
    ::PatBlt(dc, 8, 4, 16, 8, PATINVERT);
    ::SelectObject(dc, old);
    ::ReleaseDC(window.m_hWnd, dc);
  };
  band();
  compat::PixelSurface drawn(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window.m_hWnd, drawn));
  // Alternate pixels inverted inside the band, none outside it.
  EXPECT_NE(drawn.GetPixel(8, 4) == before.GetPixel(8, 4), drawn.GetPixel(9, 4) == before.GetPixel(9, 4));
  EXPECT_NE(drawn.GetPixel(8, 4) == before.GetPixel(8, 4), drawn.GetPixel(8, 5) == before.GetPixel(8, 5));
  EXPECT_EQ(drawn.GetPixel(30, 20), before.GetPixel(30, 20));
  band();
  window.UnlockWindowUpdate();
  compat::PixelSurface after(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(window.m_hWnd, after));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_EQ(after.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
  }
  window.DestroyWindow();
  compat::PumpPendingMessages();
}

}  // namespace
