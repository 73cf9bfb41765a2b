// Undo and redo right after drawing, on the editor program driven by an input script: a rectangle
// drawn with the palette's tool is taken back at once, with the tool still chosen (continuous
// creation, its snap mark shown or the next figure's first corner entered) or after Esc, by the
// keys, the Edit menu or the toolbar; the redo draws it as it was drawn, and neither step leaves
// anything for a repaint to mend.
#include "PaletteSessionFixture.h"

namespace editortest {
namespace {

enum class Way { Keys, Menu, Toolbar };
enum class Then { AtOnce, SnapMark, NextCorner, Esc };

struct Case {
  const char* what;
  Way way;
  Then then;
};

class UndoWhileDrawingTest : public PaletteSessionTest {
 protected:
  // Where the engineer clicks, as the program lays the frame out with the project open.
  struct Places {
    POINT open, continuous, refresh, undo, redo, rectangleTool;
    CRect canvas;
    POINT At(CPoint client) const { return POINT{canvas.left + client.x, canvas.top + client.y}; }
  };

  Places Measure() {
    Places places{};
    EXPECT_TRUE(Start());
    places.open = ToolbarButton(IDM_OPEN_PROJECT);
    Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
    EXPECT_EQ(View()->CanvasCount(), 1);
    CViewWnd* canvas = View()->GetCanvas(0);
    CRect client;
    canvas->GetClientRect(&client);
    canvas->ClientToScreen(&client);
    places.canvas = client;
    places.continuous = ToolbarButton(IDM_CONTINUOUS);
    places.refresh = ToolbarButton(IDM_REFRESH);
    places.undo = ToolbarButton(ID_EDIT_UNDO);
    places.redo = ToolbarButton(ID_EDIT_REDO);
    places.rectangleTool = OnScreen(&Palette(), Palette().GetItemRect(3).CenterPoint());
    Command(IDM_CLOSE_PROJECT);
    Stop();
    return places;
  }

  // Runs the program on the project with the steps; the pictures named, in order.
  std::vector<compat::PixelSurface> Run(const std::string& steps, const std::vector<std::string>& shots) {
    // Continuous creation is kept in the settings file: every run starts from the defaults.
    fs::remove(root_->Join("cfg/graphset/Draftonset.dat"));
    return RunEditorScript("answer 1 " + Sys("graph\\P.Prj") + "\n" + steps + "quit 0\n", shots);
  }

  static std::string Shot(const std::string& path) { return "screenshot " + path + "\n"; }
};

TEST_F(UndoWhileDrawingTest, TheProgramTakesBackAndRedrawsARectangleJustDrawn) {
  WriteLibrary();
  ASSERT_NO_FATAL_FAILURE(SaveProjectWithOneWindow());
  const Places at = Measure();
  const CPoint corner1(40, 30), corner2(120, 80);
  const std::string opened = Line("click", at.open) + Line("click", at.At(CPoint(5, 5)));
  const std::string drawing = Line("click", at.rectangleTool) + Line("click", at.At(corner1)) +
                              Line("move", at.At(CPoint(100, 70))) + Line("click", at.At(corner2));
  const auto differ = [&](const compat::PixelSurface& a, const compat::PixelSurface& b) {
    return DifferIn(at.canvas, a, b);
  };

  // The rectangle as it is drawn once nothing is selected: a click beside it.
  const std::string reference = Picture("undo-drawing-reference.png");
  const std::vector<compat::PixelSurface> drawn =
      Run(opened + drawing + Line("click", at.At(CPoint(5, 5))) + Shot(reference), {reference});
  ASSERT_EQ(drawn.size(), 1u);

  const Case cases[] = {
      {"keys, at once", Way::Keys, Then::AtOnce},
      {"keys, tool still chosen, snap mark on the rectangle", Way::Keys, Then::SnapMark},
      {"keys, next figure's first corner entered", Way::Keys, Then::NextCorner},
      {"keys, after Esc", Way::Keys, Then::Esc},
      {"menu, at once", Way::Menu, Then::AtOnce},
      {"menu, next figure's first corner entered", Way::Menu, Then::NextCorner},
      {"menu, after Esc", Way::Menu, Then::Esc},
      {"toolbar, tool still chosen, snap mark on the rectangle", Way::Toolbar, Then::SnapMark},
      {"toolbar, after Esc", Way::Toolbar, Then::Esc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string undo, redo;
    switch (c.way) {
      case Way::Keys:
        undo = "keydown 17\nkey Z\nkeyup 17\n";
        redo = "keydown 17\nkey D\nkeyup 17\n";
        break;
      case Way::Menu:
        // The Edit menu opened by Alt+E; its item is chosen only while it is enabled.
        undo = "answer " + std::to_string(ID_EDIT_UNDO) + "\nkeydown 18\nkey E\nkeyup 18\n";
        redo = "answer " + std::to_string(ID_EDIT_REDO) + "\nkeydown 18\nkey E\nkeyup 18\n";
        break;
      case Way::Toolbar:
        undo = Line("click", at.undo);
        redo = Line("click", at.redo);
        break;
    }
    const bool continuous = c.then == Then::SnapMark || c.then == Then::NextCorner;
    std::string afterDrawing;
    if (c.then == Then::SnapMark) afterDrawing = Line("move", at.At(corner2 + CPoint(1, 1)));
    if (c.then == Then::NextCorner) {
      afterDrawing = Line("click", at.At(CPoint(200, 150))) + Line("move", at.At(CPoint(260, 200)));
    }
    if (c.then == Then::Esc) afterDrawing = "key ESCAPE\n";
    const std::string tag = "undo-drawing-" + std::to_string(&c - cases) + "-";
    const std::vector<std::string> shots = {Picture(tag + "before.png"), Picture(tag + "made.png"),
                                            Picture(tag + "undone.png"), Picture(tag + "redone.png"),
                                            Picture(tag + "repainted.png"), Picture(tag + "again.png")};
    // With the tool still chosen, two more clicks draw another rectangle.
    const std::string again = continuous ? Line("click", at.At(CPoint(200, 150))) +
                                               Line("move", at.At(CPoint(250, 190))) +
                                               Line("click", at.At(CPoint(260, 200)))
                                         : std::string();
    const std::vector<compat::PixelSurface> pictures =
        Run(opened + (continuous ? Line("click", at.continuous) : std::string()) + Shot(shots[0]) + drawing +
                afterDrawing + Shot(shots[1]) + undo + Shot(shots[2]) + redo + Shot(shots[3]) +
                Line("click", at.refresh) + Shot(shots[4]) + again + Shot(shots[5]),
            shots);
    ASSERT_EQ(pictures.size(), shots.size());
    const compat::PixelSurface &before = pictures[0], &made = pictures[1], &undone = pictures[2],
                               &redone = pictures[3], &repainted = pictures[4], &drawnAgain = pictures[5];
    EXPECT_NE(0, differ(before, made)) << "the rectangle was not drawn";
    EXPECT_EQ(0, differ(before, undone)) << "the undo left the rectangle, its handles or feedback";
    EXPECT_EQ(0, differ(drawn[0], redone)) << "the redo does not show the rectangle as it was drawn";
    EXPECT_EQ(0, differ(repainted, redone)) << "a repaint shows what the redo did not draw";
    if (continuous) {
      EXPECT_NE(0, differ(repainted, drawnAgain)) << "the tool did not stay chosen";
    }
  }
}

}  // namespace
}  // namespace editortest
