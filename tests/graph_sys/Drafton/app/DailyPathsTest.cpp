// The engineer's daily paths in the running editor, driven by real input: a refused polyline's box
// takes the mouse from the canvas, Ctrl+O lists the displays of the root's graph folder, and a
// breaker drawn from the sample's own toolbox joins a link line at its connection point.
#include <algorithm>
#include <cstdlib>

#include "LinksFixture.h"
#include "PaletteSessionFixture.h"
#include "compat/cdlg/file_dialog.h"
#include "graph/LinkLine.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class DailyPathsTest : public PaletteSessionTest {
 protected:
  int WorkObjects() { return View()->GetGraph(0)->GetWorkLayer()->GetObjects()->GetListLen(); }
  CBaseObj* WorkObject(int n) {
    return static_cast<CBaseObj*>(View()->GetGraph(0)->GetWorkLayer()->GetObjects()->GetNth(n));
  }
  // The screen point of a world point on the first canvas.
  POINT CanvasPoint(CFPoint world) {
    CViewWnd* canvas = View()->GetCanvas(0);
    CPoint client;
    canvas->GetGraphGUI()->MapToClient(&world, &client);
    return OnScreen(canvas, client);
  }
};

// Two points and the right button: the box says the figure needs three, and a click on its OK
// button closes it; the canvas adds no point for that click and holds the mouse no longer.
TEST_F(DailyPathsTest, ARefusedPolylinesBoxTakesTheClickOnItsOk) {
  WriteLibrary();
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  CViewWnd* canvas = View()->GetCanvas(0);
  struct Case {
    const char* what;
    int item;  // the palette's item of the tool
    int tool;
  };
  const Case cases[] = {{"polyline", 1, 2}, {"polygon", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickCanvas(CPoint(5, 5));
    ClickPalette(Palette().GetItemRect(c.item).CenterPoint());
    ASSERT_EQ(c.tool, CViewWndTestPeer::DrawTool(*canvas));
    const int before = WorkObjects();
    ClickCanvas(CPoint(60, 60));
    ClickCanvas(CPoint(160, 90));
    ASSERT_EQ(2, CViewWndTestPeer::CreateStep(*canvas));

    bool closedByItsButton = true;
    HWND captureWhileOpen = reinterpret_cast<HWND>(1);
    int pointsWhileOpen = -1;
    compat::modal::QueueAction([&](HWND box) {
      captureWhileOpen = ::GetCapture();
      RECT ok{};
      ::GetWindowRect(::GetDlgItem(box, IDOK), &ok);
      compat::input::Click(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
    });
    // Reached only when the click left the box open.
    compat::modal::QueueAction([&](HWND box) {
      closedByItsButton = false;
      pointsWhileOpen = CViewWndTestPeer::CreateStep(*canvas);
      ::EndDialog(box, IDOK);
    });
    compat::input::Click(OnScreen(canvas, CPoint(220, 120)), VK_RBUTTON);
    Pump();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"小于3点不能组成多变形"});
    EXPECT_TRUE(closedByItsButton) << "the click on OK went elsewhere; points entered meanwhile: " << pointsWhileOpen;
    EXPECT_NE(captureWhileOpen, canvas->GetSafeHwnd()) << "the canvas kept the mouse while the box was open";
    compat::modal::ClearAnswers();
    EXPECT_EQ(WorkObjects(), before);
    EXPECT_EQ(0, CViewWndTestPeer::CreateStep(*canvas));
    EXPECT_EQ(nullptr, CViewWndTestPeer::PolyHead(*canvas));
    EXPECT_NE(::GetCapture(), canvas->GetSafeHwnd());
    // Nothing of the refused entry comes back: the next right click makes nothing.
    compat::input::Click(OnScreen(canvas, CPoint(240, 140)), VK_RBUTTON);
    Pump();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(WorkObjects(), before);
    ::SendMessage(canvas->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
  }
}

// Ctrl+O, with no project open, shows the root's graph folder (named "graph" on disk, "Graph" in
// the command) and lists its displays, whatever the case of their extension; with a project open
// it refuses before any dialog.
TEST_F(DailyPathsTest, CtrlOListsTheGraphFoldersDisplays) {
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  root_->WriteFile("graph/lower.svm", "");
  root_->WriteFile("graph/notes.txt", "");
  ASSERT_TRUE(Start());
  std::string folderShown;
  std::vector<std::string> listed;
  CRect dialogRect;
  compat::PixelSurface whileOpen(0, 0);
  compat::modal::QueueAction([&](HWND dialog) {
    ::GetWindowRect(dialog, &dialogRect);
    Pump();
    compat::CaptureScreen(whileOpen);
    whileOpen.WritePng(Picture("ctrl-o-dialog.png"));
    char text[1024] = {};
    ::GetDlgItemText(dialog, IDC_FILE_FOLDER, text, sizeof text);
    folderShown = text;
    HWND list = ::GetDlgItem(dialog, IDC_FILE_LIST);
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char line[512] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      listed.push_back(line);
    }
    ::EndDialog(dialog, IDCANCEL);
  });
  const auto ctrlO = [this] {
    View()->SetFocus();
    compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey('O');
    compat::input::KeyUp(VK_CONTROL);
    Pump();
  };
  compat::PixelSurface before(0, 0);
  compat::CaptureScreen(before);
  ctrlO();
  EXPECT_EQ(folderShown, Sys("graph"));
  // The dialog opens over the middle of the frame, and what it leaves uncovered stays drawn.
  CRect frame;
  Frame()->GetWindowRect(&frame);
  EXPECT_LE(std::abs(dialogRect.CenterPoint().x - frame.CenterPoint().x), 1);
  EXPECT_LE(std::abs(dialogRect.CenterPoint().y - frame.CenterPoint().y), 1);
  ASSERT_EQ(whileOpen.Width(), before.Width());
  // Below the frame's caption (whose colour shows it lost the activation).
  CRect inside;
  Frame()->GetClientRect(&inside);
  Frame()->ClientToScreen(&inside);
  long changedOutside = 0;
  for (int y = inside.top; y < inside.bottom; ++y)
    for (int x = inside.left; x < inside.right; ++x)
      changedOutside += !dialogRect.PtInRect(CPoint(x, y)) && whileOpen.GetPixel(x, y) != before.GetPixel(x, y);
  EXPECT_EQ(changedOutside, 0) << "the frame beside the dialog changed while it was open";
  for (const char* display : {"SS01.SVM", "SS01_AUX.SVM", "TRAINS.SVM", "POP_SS01.SVM", "lower.svm", "[Sample]"}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), display), listed.end()) << display;
  }
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "notes.txt"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "Sample.Prj"), listed.end());

  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\Sample.Prj") + "\n");
  ASSERT_EQ(app_->m_bProjectOpen, 1);
  bool dialogShown = false;
  compat::modal::QueueAnswer(IDOK);  // for the refusal's box
  compat::modal::QueueAction([&](HWND dialog) {
    dialogShown = true;
    ::EndDialog(dialog, IDCANCEL);
  });
  ctrlO();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"工程已经打开,请先关闭!"});
  EXPECT_FALSE(dialogShown);
  compat::modal::ClearAnswers();
}

// The sample's symbol library and toolbox as committed: the breaker chosen in the toolbox is
// placed by a click, and a link line started on its connection point joins it there; the join is
// saved with the display.
TEST_F(DailyPathsTest, ABreakerFromTheSampleToolboxJoinsALinkLine) {
  for (const char* file : {"symbolset.dat", "Draftonbox.ini"}) {
    fs::copy_file(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / file,
                  root_->Join(std::string("cfg/graphset/") + file), fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(g_FeatureMan.Load());
  g_FeatureMan.ResetToolBox();
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  CViewWnd* canvas = View()->GetCanvas(0);
  // Lines find what they join in the display's device layers: the switch class's layer is made
  // the work layer, as the engineer sets one up in the layer bar.
  CVGGraph* graph = View()->GetGraph(0);
  ASSERT_NE(0, graph->AddLayer("开关", LAYER_TYPE_FEATURE, 29, 0));
  ASSERT_NE(0, graph->SetWorkLayer("开关"));
  graph->GetWorkLayer()->SetEditable(1);
  graph->GetWorkLayer()->SetSelectable(1);
  const auto run = [&](const std::string& script) {
    std::string error;
    ASSERT_TRUE(compat::input::RunScript(script, &error)) << error;
    Pump();
  };
  run(Line("click", OnScreen(canvas, CPoint(5, 5))));
  // The toolbox of the switch class is the palette's last folder; its first symbol is the breaker.
  const int toolbox = Palette().GetFolderCount() - 1;
  run(Line("click", OnScreen(&Palette(), Palette().GetFolderRect(toolbox).CenterPoint())));
  run(Line("click", OnScreen(&Palette(), Palette().GetItemRect(0).CenterPoint())));
  ASSERT_EQ(258, CViewWndTestPeer::DrawTool(*canvas));
  run(Line("click", OnScreen(canvas, CPoint(150, 120))) + "key ESCAPE\n");
  ASSERT_EQ(1, WorkObjects());
  auto* breaker = dynamic_cast<CPointDevice*>(WorkObject(0));
  ASSERT_NE(nullptr, breaker);
  ASSERT_EQ(2, breaker->GetLinkNum()) << "the sample's breaker has no connection points";

  // A link line from the breaker's first connection point out to the side.
  const CFPoint joint = breaker->GetLinkPoint(0);
  const POINT start = CanvasPoint(joint);
  Frame()->SendMessage(WM_APP + 14, 19, 0);
  ASSERT_EQ(19, CViewWndTestPeer::DrawTool(*canvas));
  run(Line("click", start) + Line("click", POINT{start.x + 80, start.y}) +
      Line("rclick", POINT{start.x + 80, start.y}) + "key ESCAPE\n");
  ASSERT_EQ(2, WorkObjects());
  auto* line = dynamic_cast<CLinkLine*>(WorkObject(1));
  ASSERT_NE(nullptr, line);
  const std::vector<Record> lineRecords = Records(line);
  EXPECT_NE(std::find(lineRecords.begin(), lineRecords.end(), RecordOf(0, breaker)), lineRecords.end())
      << "the line's first point is not joined to the breaker";
  const std::vector<Record> breakerRecords = Records(breaker);
  EXPECT_NE(std::find(breakerRecords.begin(), breakerRecords.end(), RecordOf(0, line)), breakerRecords.end())
      << "the breaker's first connection point does not name the line";

  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  Command(IDM_CLOSE_PROJECT);
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
  auto* reopened = dynamic_cast<CFeatureLayer*>(View()->GetGraph(0)->GetLayer("开关"));
  ASSERT_NE(nullptr, reopened);
  const CEasyList* objects = reopened->GetObjects();
  ASSERT_EQ(2, objects->GetListLen());
  EXPECT_EQ(Records(static_cast<CBaseObj*>(objects->GetNth(0))), breakerRecords);
  EXPECT_EQ(Records(static_cast<CBaseObj*>(objects->GetNth(1))), lineRecords);
  EXPECT_TRUE(compat::SaveWindowPng(View()->GetCanvas(0)->GetSafeHwnd(), Picture("sample-breaker-joined.png").c_str()));
}

// Closing the project or leaving the editor with unsaved changes asks to save with a way back:
// Cancel keeps the editor, the project and the changes; No closes without saving.
TEST_F(DailyPathsTest, LeavingWithChangesOffersAWayBack) {
  WriteLibrary();
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  ASSERT_TRUE(g_pDoc->IsModified());
  Command(IDM_CLOSE_PROJECT, "answer 2\n");
  const std::vector<compat::modal::Shown> closing = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0].text, "图形已修改，是否保存?");
  EXPECT_EQ(closing[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
  Boxes();
  EXPECT_EQ(app_->m_bProjectOpen, 1) << "Cancel closed the project";
  EXPECT_EQ(View()->CanvasCount(), 1);
  EXPECT_TRUE(g_pDoc->IsModified());

  const HWND frame = Frame()->GetSafeHwnd();
  compat::modal::QueueAnswer(IDCANCEL);
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  Pump();
  const std::vector<compat::modal::Shown> asked = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "图形已修改，是否保存?");
  EXPECT_EQ(asked[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
  Boxes();
  ASSERT_TRUE(::IsWindow(frame)) << "Cancel closed the editor";
  EXPECT_EQ(app_->m_bProjectOpen, 1);
  EXPECT_EQ(View()->CanvasCount(), 1);
  EXPECT_TRUE(g_pDoc->IsModified());

  compat::modal::QueueAnswer(IDNO);
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"图形已修改，是否保存?"});
  EXPECT_FALSE(::IsWindow(frame));
  EXPECT_EQ(app_->m_bProjectOpen, 0);
}

}  // namespace
}  // namespace editortest

