// Drawing a display as an engineer draws it, with the editor started as the program starts it:
// a new project and window from the menu commands, "矩形" chosen in the palette and two corners
// clicked on the canvas, a toolbox symbol chosen and placed with one click, the project saved and
// closed, then opened again: the same pixels, the project file as written, the objects as drawn.
// The same session once more on the editor program itself, driven by an input script.
#include "PaletteSessionFixture.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

TEST_F(PaletteSessionTest, TheProgramDrawsSavesAndShowsTheSameDisplayAgain) {
  WriteLibrary();
  // A project with one empty window, made and saved here; the program opens it from its toolbar.
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  Command(IDM_SAVE_PROJECT);
  Command(IDM_CLOSE_PROJECT);
  const POINT open = ToolbarButton(IDM_OPEN_PROJECT);
  Stop();

  // Where the engineer clicks, as the program lays the frame out with the project open.
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
  ASSERT_EQ(1, View()->CanvasCount());
  CViewWnd* canvas = View()->GetCanvas(0);
  CRect canvasRect;
  canvas->GetWindowRect(&canvasRect);
  const POINT save = ToolbarButton(IDM_SAVE_PROJECT_TB);
  const POINT rectangleTool = OnScreen(&Palette(), Palette().GetItemRect(3).CenterPoint());
  const POINT toolbox = OnScreen(&Palette(), Palette().GetFolderRect(2).CenterPoint());
  Palette().SetSelFolder(2);
  const POINT symbol = OnScreen(&Palette(), Palette().GetItemRect(0).CenterPoint());
  // Back to the general folder: the symbol's state strip, shown over the toolbar, goes.
  const POINT general = OnScreen(&Palette(), Palette().GetFolderRect(0).CenterPoint());
  const std::string script =
      "answer 1 " + Sys("graph\\P.Prj") + "\n" + Line("click", open) + Line("click", OnScreen(canvas, CPoint(5, 5))) +
      Line("click", rectangleTool) + Line("click", OnScreen(canvas, CPoint(40, 30))) +
      Line("move", OnScreen(canvas, CPoint(100, 70))) + Line("click", OnScreen(canvas, CPoint(120, 80))) +
      Line("click", toolbox) + Line("click", symbol) + Line("click", OnScreen(canvas, CPoint(220, 150))) +
      Line("click", general) + Line("click", OnScreen(canvas, CPoint(350, 260))) + "key ESCAPE\n" +
      "screenshot " + Picture("program-session-drawn.png") + "\n" + Line("click", save) + "quit 0\n";
  Command(IDM_CLOSE_PROJECT);
  Stop();

  fs::remove(Picture("program-session-drawn.png"));
  root_->WriteFile("session.script", script);
  setenv("COMPAT_INPUT_SCRIPT", root_->Join("session.script").c_str(), 1);
  const ToolRun run = RunProgram(DRAFTON_EDITOR, {}, "");
  unsetenv("COMPAT_INPUT_SCRIPT");
  ASSERT_EQ(0, run.exitCode) << run.out;
  compat::PixelSurface drawn(0, 0);
  ASSERT_TRUE(drawn.ReadPng(Picture("program-session-drawn.png")));
  const std::string project = Bytes("graph/P.Prj");
  ASSERT_EQ(4u + 346u, project.size());

  // The editor again: the canvas shows the pixels the program showed before saving.
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
  ASSERT_EQ(1, View()->CanvasCount());
  EXPECT_EQ(project, Bytes("graph/P.Prj"));
  View()->GetCanvas(0)->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump();
  compat::PixelSurface again(0, 0);
  compat::CaptureScreen(again);
  ASSERT_TRUE(compat::SaveScreenPng(Picture("program-session-reopened.png").c_str()));
  long differ = 0;
  for (int y = canvasRect.top; y < canvasRect.bottom; ++y)
    for (int x = canvasRect.left; x < canvasRect.right; ++x) differ += drawn.GetPixel(x, y) != again.GetPixel(x, y);
  EXPECT_EQ(0, differ) << "canvas pixels differ from those before saving";
  ExpectDrawnObjects();
}

TEST_F(PaletteSessionTest, ChooseDrawSaveAndReopen) {
  WriteLibrary();
  ASSERT_TRUE(Start());
  ASSERT_NE(nullptr, Frame()->GetMetaBoxView());
  EXPECT_EQ(3, Palette().GetFolderCount());

  NewProjectWithOneWindow();
  ASSERT_EQ(1, View()->CanvasCount());
  CViewWnd* canvas = View()->GetCanvas(0);
  compat::input::Click(OnScreen(canvas, CPoint(5, 5)));
  Pump();

  // "矩形" from the general folder, then its two corners.
  ClickPalette(Palette().GetItemRect(3).CenterPoint());
  EXPECT_EQ(4, Palette().m_nLastCode);
  EXPECT_EQ(0, canvas->IsSelectTool()) << "the rectangle tool is in use";
  ClickCanvas(CPoint(40, 30));
  compat::input::MoveMouse(OnScreen(canvas, CPoint(100, 70)));
  Pump();
  ClickCanvas(CPoint(120, 80));

  // The status symbol from the toolbox folder, placed with one click.
  ClickPalette(Palette().GetFolderRect(2).CenterPoint());
  ASSERT_EQ(2, Palette().m_nCurFolder);
  ClickPalette(Palette().GetItemRect(0).CenterPoint());
  EXPECT_EQ(266, Palette().m_nLastCode);
  EXPECT_EQ(0, canvas->IsSelectTool()) << "the status tool is in use";
  ClickCanvas(CPoint(220, 150));

  CVGGraph* graph = View()->GetGraph(0);
  ASSERT_NE(nullptr, graph);
  // A click on empty canvas leaves nothing selected, as the display opens.
  ClickCanvas(CPoint(350, 260));
  const std::string drawn = CanvasPicture("palette-session-drawn.png");
  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  const std::string project = Bytes("graph/P.Prj");
  ASSERT_EQ(4u + 346u, project.size());
  Command(IDM_CLOSE_PROJECT);
  Stop();

  // The editor again, with the project.
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
  ASSERT_EQ(1, View()->CanvasCount());
  EXPECT_EQ(project, Bytes("graph/P.Prj"));
  EXPECT_EQ(drawn, CanvasPicture("palette-session-reopened.png"));
  ExpectDrawnObjects();
}

// The state strip of a chosen toolbox symbol sits at the bottom of the open folder's items, clear of
// the main toolbar's buttons and of the folder headers.
TEST_F(PaletteSessionTest, TheStateStripSitsOnThePaletteNotOnTheToolbar) {
  WriteLibrary();
  ASSERT_TRUE(Start());
  ClickPalette(Palette().GetFolderRect(2).CenterPoint());
  ClickPalette(Palette().GetItemRect(0).CenterPoint());
  auto* strip = dynamic_cast<CWnd*>(Palette().StateStrip());
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(strip->IsWindowVisible());
  CRect placed, bar;
  strip->GetWindowRect(&placed);
  Frame()->m_wndToolBar.GetWindowRect(&bar);
  CRect overlap;
  EXPECT_FALSE(overlap.IntersectRect(&placed, &bar)) << placed.left << "," << placed.top;
  const CRect items = Palette().GetInsideRect();
  EXPECT_EQ(placed.left, OnScreen(&Palette(), items.TopLeft()).x);
  EXPECT_EQ(placed.bottom, OnScreen(&Palette(), CPoint(items.left, items.bottom)).y);
  for (int folder = 0; folder < Palette().GetFolderCount(); ++folder) {
    const CRect header = Palette().GetFolderRect(folder);
    const CRect onScreen(CPoint(OnScreen(&Palette(), header.TopLeft())), header.Size());
    EXPECT_FALSE(overlap.IntersectRect(&placed, &onScreen)) << "folder " << folder;
  }
}

// A device symbol chosen in a toolbox is placed by one click; the power-line tool chosen as 261
// draws a power line laid as cable. Both are in the saved display, the device with its
// connection points.
TEST_F(PaletteSessionTest, AToolboxDeviceIsPlacedAndTheCableToolLaysACable) {
  WriteDeviceLibrary();
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  ASSERT_EQ(1, View()->CanvasCount());
  CViewWnd* canvas = View()->GetCanvas(0);
  const auto run = [&](const std::string& script) {
    std::string error;
    ASSERT_TRUE(compat::input::RunScript(script, &error)) << error;
    Pump();
  };
  run(Line("click", OnScreen(canvas, CPoint(5, 5))));
  run(Line("click", OnScreen(&Palette(), Palette().GetFolderRect(2).CenterPoint())));
  run(Line("click", OnScreen(&Palette(), Palette().GetItemRect(0).CenterPoint())));
  EXPECT_EQ(258, Palette().m_nLastCode);
  EXPECT_EQ(0, canvas->IsSelectTool()) << "the device tool is in use";
  run(Line("click", OnScreen(canvas, CPoint(100, 100))));
  const CEasyList* drawn = View()->GetGraph(0)->GetWorkLayer()->GetObjects();
  ASSERT_EQ(1, drawn->GetListLen()) << "one click placed the device";
  EXPECT_NE(nullptr, dynamic_cast<CPointDevice*>(static_cast<CBaseObj*>(drawn->GetNth(0))));

  Frame()->SendMessage(WM_APP + 14, 261, 0);
  run(Line("click", OnScreen(canvas, CPoint(250, 60))) + Line("click", OnScreen(canvas, CPoint(250, 160))) +
      Line("click", OnScreen(canvas, CPoint(320, 160))) + Line("rclick", OnScreen(canvas, CPoint(320, 160))) +
      "key ESCAPE\n");
  ASSERT_EQ(2, drawn->GetListLen());
  auto* cable = dynamic_cast<CDevPowerLine*>(static_cast<CBaseObj*>(drawn->GetNth(1)));
  ASSERT_NE(nullptr, cable) << "the tool chosen as 261 draws a power line";
  EXPECT_EQ(LAYMODE_CABLE, cable->GetLayMode());
  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  Command(IDM_CLOSE_PROJECT);
  Stop();

  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
  ASSERT_EQ(1, View()->CanvasCount());
  const CEasyList* work = View()->GetGraph(0)->GetWorkLayer()->GetObjects();
  ASSERT_EQ(2, work->GetListLen());
  auto* device = dynamic_cast<CPointDevice*>(static_cast<CBaseObj*>(work->GetNth(0)));
  ASSERT_NE(nullptr, device);
  EXPECT_EQ(2, device->GetLinkNum());
  auto* line = dynamic_cast<CDevPowerLine*>(static_cast<CBaseObj*>(work->GetNth(1)));
  ASSERT_NE(nullptr, line);
  EXPECT_EQ(LAYMODE_CABLE, line->GetLayMode());
  EXPECT_EQ(3u, line->GetPointCount());
}

// Undo and redo of a drawn object on the editor program, by their keys and by the toolbar's
// buttons, on a window of its own and on the sample's: the undo leaves the canvas as before the
// drawing (no handle of the gone selection); the redo puts the object back unselected, as a
// repaint of the whole canvas then shows it, and as it was drawn when it was left unselected.
TEST_F(PaletteSessionTest, TheProgramRepaintsWhatUndoAndRedoChange) {
  WriteLibrary();
  ASSERT_NO_FATAL_FAILURE(SaveProjectWithOneWindow());
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);

  const std::string keyUndo = "keydown 17\nkey Z\nkeyup 17\n", keyRedo = "keydown 17\nkey D\nkeyup 17\n";
  struct Case {
    const char* what;
    const char* project;
    bool toolbar;    // undo and redo by the toolbar's buttons, else by their keys
    bool deselect;   // a click away from the object before the undo
    int object;      // 0 a rectangle, 1 an ellipse, 2 a toolbox symbol placed by one click, 3 a move
  };
  const Case cases[] = {
      {"own window, keys", "graph\\P.Prj", false, true, 0},
      {"own window, ellipse, toolbar", "graph\\P.Prj", true, true, 1},
      // After the palette's folder click the canvas has not the keyboard focus: the keys act as
      // the frame's accelerators.
      {"own window, symbol, keys, still selected", "graph\\P.Prj", false, false, 2},
      {"sample, symbol, toolbar, still selected", "graph\\Sample.Prj", true, false, 2},
      {"own window, moved, keys", "graph\\P.Prj", false, true, 3},
      {"own window, moved, toolbar, still selected", "graph\\P.Prj", true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Where the engineer clicks, as the program lays the frame out with the project open.
    ASSERT_TRUE(Start());
    const POINT open = ToolbarButton(IDM_OPEN_PROJECT);
    Command(IDM_OPEN_PROJECT, "answer 1 " + Sys(c.project) + "\n");
    ASSERT_GE(View()->CanvasCount(), 1);
    CViewWnd* canvas = View()->GetCanvas(0);
    CRect canvasRect;
    canvas->GetWindowRect(&canvasRect);
    const std::string undo = c.toolbar ? Line("click", ToolbarButton(ID_EDIT_UNDO)) : keyUndo;
    const std::string redo = c.toolbar ? Line("click", ToolbarButton(ID_EDIT_REDO)) : keyRedo;
    const POINT refresh = ToolbarButton(IDM_REFRESH);
    const POINT blank = OnScreen(canvas, CPoint(5, 5));
    std::string drawing, setup;
    if (c.object == 3) {
      // The rectangle drawn and left first; the step undone is its move.
      setup = Line("click", OnScreen(&Palette(), Palette().GetItemRect(3).CenterPoint())) +
              Line("click", OnScreen(canvas, CPoint(40, 30))) + Line("move", OnScreen(canvas, CPoint(100, 70))) +
              Line("click", OnScreen(canvas, CPoint(120, 80))) + "key ESCAPE\n" +
              Line("click", ToolbarButton(IDM_SELECT, &Frame()->m_wndViewBar)) + Line("click", blank);
      // A click on its edge selects it, a second one further along the edge (no double click)
      // picks it up, the next press drops it.
      drawing = Line("click", OnScreen(canvas, CPoint(40, 65))) + Line("click", OnScreen(canvas, CPoint(40, 45))) +
                Line("move", OnScreen(canvas, CPoint(60, 75))) + Line("move", OnScreen(canvas, CPoint(90, 115))) +
                Line("click", OnScreen(canvas, CPoint(90, 115)));
    } else if (c.object < 2) {
      drawing = Line("click", OnScreen(&Palette(), Palette().GetItemRect(c.object == 0 ? 3 : 5).CenterPoint())) +
                Line("click", OnScreen(canvas, CPoint(40, 30))) + Line("move", OnScreen(canvas, CPoint(100, 70))) +
                Line("click", OnScreen(canvas, CPoint(120, 80)));
    } else {
      drawing = Line("click", OnScreen(&Palette(), Palette().GetFolderRect(2).CenterPoint()));
      Palette().SetSelFolder(2);
      drawing += Line("click", OnScreen(&Palette(), Palette().GetItemRect(0).CenterPoint())) +
                 Line("click", OnScreen(canvas, CPoint(80, 60)));
      drawing += Line("click", OnScreen(&Palette(), Palette().GetFolderRect(0).CenterPoint()));
    }
    Command(IDM_CLOSE_PROJECT);
    Stop();

    const std::string tag = "program-undo-" + std::to_string(&c - cases) + "-";
    const std::vector<std::string> shots = {Picture(tag + "before.png"),   Picture(tag + "made.png"),
                                            Picture(tag + "undone.png"),   Picture(tag + "undone-repainted.png"),
                                            Picture(tag + "redone.png"),   Picture(tag + "redone-repainted.png")};
    // After the undo and after the redo, "刷新窗口" repaints the whole canvas: the picture the step
    // should have left.
    const std::string script = "answer 1 " + Sys(c.project) + "\n" + Line("click", open) + Line("click", blank) + setup +
                               "screenshot " + shots[0] + "\n" + drawing +
                               "key ESCAPE\n" + (c.deselect ? Line("click", blank) : std::string()) + "screenshot " +
                               shots[1] + "\n" + undo + "screenshot " + shots[2] + "\n" + Line("click", refresh) +
                               "screenshot " + shots[3] + "\n" + redo + "screenshot " + shots[4] + "\n" +
                               Line("click", refresh) + "screenshot " + shots[5] + "\nquit 0\n";
    const std::vector<compat::PixelSurface> pictures = RunEditorScript(script, shots);
    ASSERT_EQ(pictures.size(), shots.size());
    const compat::PixelSurface &before = pictures[0], &made = pictures[1], &undone = pictures[2],
                               &undoneRepainted = pictures[3], &redone = pictures[4], &redoneRepainted = pictures[5];
    const auto differ = [&](const compat::PixelSurface& a, const compat::PixelSurface& b) {
      return DifferIn(canvasRect, a, b);
    };
    EXPECT_NE(0, differ(before, made)) << "the object was not drawn";
    EXPECT_EQ(0, differ(undoneRepainted, undone)) << "the undo does not show the canvas as a repaint does";
    // A moved object still selected keeps its handles, at its place before the move.
    if (c.object != 3 || c.deselect) {
      EXPECT_EQ(0, differ(before, undone)) << "the undo left pixels of the object or its handles";
    }
    EXPECT_NE(0, differ(undone, redone)) << "the redo changed nothing on the canvas";
    EXPECT_EQ(0, differ(redoneRepainted, redone)) << "the redo does not show the object as a repaint does";
    if (c.deselect) {
      EXPECT_EQ(0, differ(made, redone)) << "the redo does not show what the undo took";
    }
  }
}

}  // namespace
}  // namespace editortest
