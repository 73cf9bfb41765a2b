// Start-up of the editor, its frame, panes and user messages.
#include "EditorFixture.h"

#include "Drafton/ProjectFile.h"
#include "compat/gdi/surface.h"
#include "graph/SymbolLib.h"
#include "graph/VGLayer.h"

namespace editortest {
namespace {

TEST_F(EditorTest, AGoodStartShowsTheFrameWithItsBarsAndPanes) {
  ASSERT_TRUE(Start());
  ASSERT_NE(g_pApp, nullptr);
  ASSERT_NE(g_pDoc, nullptr);
  EXPECT_EQ(Title(), "图形编辑工具");
  EXPECT_EQ(app_->m_bProjectOpen, 0);
  CMainFrame* frame = Frame();
  EXPECT_EQ(frame->m_wndStatusBar.GetCount(), 11);
  // Null marks a pane whose text is not compared here.
  const char* fixed[11] = {nullptr, "选中对象:", nullptr, "缩放系数:", nullptr, "当前坐标:", nullptr,
                           "工作图层:", nullptr, "Drafton", nullptr};
  for (int i = 0; i < 11; ++i) {
    if (fixed[i] != nullptr) {
      EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(i), fixed[i]) << i;
    }
  }
  for (CToolBar* bar : {&frame->m_wndToolBar, &frame->m_wndViewBar, &frame->m_wndLayoutBar}) {
    EXPECT_TRUE(bar->GetSafeHwnd() != nullptr && (bar->GetStyle() & WS_VISIBLE));
  }
  EXPECT_EQ(frame->m_wndToolBar.GetCount(), 20);
  EXPECT_EQ(frame->m_wndViewBar.GetCount(), 12);
  EXPECT_EQ(frame->m_wndLayoutBar.GetCount(), 22);
  // Every button shows a picture: some pixel of its face is none of the button colours.
  compat::PixelSurface screen(0, 0);
  compat::CaptureScreen(screen);
  // A COLORREF keeps red in its low byte, while the captured pixels have it in the high one:
  // RGB(200, 0, 0) is 0x0000C8 and becomes 0xC80000. Without the swap the comparison with the
  // system colours would be wrong for any colour whose red and blue differ.
  auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
  const uint32_t plain[3] = {rgb(GetSysColor(COLOR_BTNFACE)), rgb(GetSysColor(COLOR_BTNSHADOW)),
                             rgb(GetSysColor(COLOR_BTNHIGHLIGHT))};
  for (CToolBar* bar : {&frame->m_wndToolBar, &frame->m_wndViewBar, &frame->m_wndLayoutBar}) {
    for (int i = 0; i < bar->GetCount(); ++i) {
      // Separators have no picture, so they are skipped.
      if (bar->GetButtonStyle(i) & TBBS_SEPARATOR) continue;
      CRect face;
      bar->GetItemRect(i, &face);
      bar->ClientToScreen(&face);
      // Leaves out the outer three pixels, so that a button's border cannot count as its picture.
      face.DeflateRect(3, 3);
      bool drawn = false;
      for (int y = face.top; y < face.bottom && !drawn; ++y) {
        for (int x = face.left; x < face.right && !drawn; ++x) {
          const uint32_t pixel = screen.GetPixel(x, y);
          drawn = pixel != plain[0] && pixel != plain[1] && pixel != plain[2];
        }
      }
      EXPECT_TRUE(drawn) << "button " << i << " of bar " << bar->GetDlgCtrlID();
    }
  }
  // The editing view resets the three creation settings whatever the defaults file held.
  EXPECT_EQ(g_EditorDefaults.m_nNudgeStep, 1);
  EXPECT_EQ(g_EditorDefaults.m_bContinuousCreate, 0);
  EXPECT_EQ(g_EditorDefaults.m_bLinkDataDirect, 0);
  EXPECT_TRUE(compat::SaveScreenPng(Picture("frame.png").c_str()));
}

// Each case prepares the root, starts the editor and expects Start to fail with g_pApp null again.
// The refused log-in ends the start without any message box.
TEST_F(EditorTest, StartUpFailuresEndItWithTheirMessage) {
  struct Case {
    const char* what;
    void (*arrange)(TempRoot&);
    bool login;
    std::vector<std::string> boxes;
  } cases[] = {
      {"no model database", [](TempRoot& r) { fs::remove_all(r.Join("data")); }, true, {"VGDB 初始化失败。"}},
      {"operator log-in refused", [](TempRoot&) {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is rebuilt by hand for each case; otherwise the data folder removed by the first
    // would still be missing in the second.
    TearDown();
    SetUp();
    c.arrange(*root_);
    if (!c.login) compat::modal::QueueAnswer(2);  // the operator's log-in is cancelled
    // Without a drawer name the start asks for the log-in, which takes the answer queued above.
    EXPECT_FALSE(Start(c.login ? kDrawer : nullptr));
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(g_pApp, nullptr);
  }
}

TEST_F(EditorTest, FrameMessagesReachTheCanvasesOrNothing) {
  ASSERT_TRUE(Start());
  CMainFrame* frame = Frame();
  // No window open: WM_APP+14 changes nothing.
  g_pDoc->Project().MakeCurrent(-1);
  EXPECT_EQ(frame->SendMessage(WM_APP + 14, 5, 0), 0);

  // Pane 8 shows the work layer's name; a null layer leaves it.
  CVGLayer layer;
  std::strcpy(layer.GetLayerName(), "基本层");
  // SendMessage returns only after the frame has handled the message, so passing the address of a
  // local layer is enough.
  frame->SendMessage(WM_APP + 19, 0, reinterpret_cast<LPARAM>(&layer));
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(8), "基本层");
  frame->SendMessage(WM_APP + 19, 0, 0);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(8), "基本层");

  // The pane shows the reciprocal of the value as a percentage: 1 / 0.5 = 2, hence "200%".
  frame->SetZoomText(0.5);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(4), "200%");
  frame->SetSelCountText(-1);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(2), "未选中");

  // Full screen keeps the bar flags it took on entry.
  EXPECT_EQ(frame->m_bLayoutBar, 1);
  frame->ToggleFullScreen();
  Pump();
  // Changed while in full screen on purpose: leaving brings back the 1 saved on entry and
  // overwrites this 0.
  frame->m_bLayoutBar = 0;
  frame->ToggleFullScreen();
  Pump();
  EXPECT_EQ(frame->m_bLayoutBar, 1);
  EXPECT_FALSE(frame->IsFullScreen());
}

// The two halves differ in what is on disk: with no file the start writes one of zero bytes, while
// a file with unknown content makes the load return 0 with a message and stays byte for byte as it
// was.
TEST_F(EditorTest, AMissingSymbolLibraryIsCreatedEmptyAndAnUnreadableOneKept) {
  const std::string library = root_->Join("cfg/graphset/symbolset.dat");
  ASSERT_FALSE(fs::exists(library));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(fs::exists(library));
  EXPECT_EQ(fs::file_size(library), 0u);
  // The editor is closed before the file is replaced, and the library is then loaded by a direct
  // static call.
  Stop();

  root_->WriteFile("cfg/graphset/symbolset.dat", "not a symbol library");
  // Empties the collected messages so that the check below sees only the one from the load.
  Boxes();
  EXPECT_EQ(CMainFrame::LoadSymbolLibrary(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"初始化常用图元库失败!"});
  EXPECT_EQ(root_->ReadFile("cfg/graphset/symbolset.dat"), "not a symbol library");
}

}  // namespace
}  // namespace editortest
