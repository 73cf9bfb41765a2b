// A clock drawn from the palette by the editor program itself, driven by an input script: its text
// is painted inside the box drawn, and the click after the drawing does not pick the clock up, so
// the mouse moves that follow leave it where it was drawn.
#include "PaletteSessionFixture.h"
#include "graph/ClockObj.h"

namespace editortest {
namespace {

class ProgramClockTest : public PaletteSessionTest {
 protected:
  // The pixels in which a and b differ outside rect (within the area given).
  static long DifferOutside(const CRect& area, const CRect& rect, const compat::PixelSurface& a,
                            const compat::PixelSurface& b) {
    long n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += !rect.PtInRect(CPoint(x, y)) && a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
  }
};

TEST_F(ProgramClockTest, TheClockIsDrawnInItsBoxAndTheNextClickLeavesItThere) {
  ASSERT_NO_FATAL_FAILURE(SaveProjectWithOneWindow());
  ASSERT_TRUE(Start());
  const POINT open = ToolbarButton(IDM_OPEN_PROJECT);
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
  ASSERT_EQ(1, View()->CanvasCount());
  CViewWnd* canvas = View()->GetCanvas(0);
  CRect canvasRect;
  canvas->GetWindowRect(&canvasRect);
  const POINT clockTool = OnScreen(&Palette(), Palette().GetItemRect(10).CenterPoint());
  const POINT save = ToolbarButton(IDM_SAVE_PROJECT_TB);
  const auto at = [&](int x, int y) { return OnScreen(canvas, CPoint(x, y)); };
  // The box drawn, with room for the selection handles around it.
  CRect box(at(40, 30), at(160, 90));
  box.InflateRect(6, 6);
  const std::string drawing =
      Line("click", clockTool) + Line("click", at(40, 30)) + Line("move", at(100, 60)) + Line("click", at(160, 90));
  // A click away from the clock, then moves to where it would go had the click picked it up.
  const std::string clickAndMoves = Line("click", at(250, 200)) + Line("move", at(300, 230)) + Line("move", at(330, 250));
  const POINT blank = at(5, 5);
  Command(IDM_CLOSE_PROJECT);
  Stop();

  const std::vector<std::string> shots = {Picture("program-clock-before.png"), Picture("program-clock-drawn.png"),
                                          Picture("program-clock-after-moves.png")};
  const std::string script = "answer 1 " + Sys("graph\\P.Prj") + "\n" + Line("click", open) +
                             Line("click", blank) + "screenshot " + shots[0] + "\n" + drawing + "screenshot " +
                             shots[1] + "\n" + clickAndMoves + "screenshot " + shots[2] + "\n" + Line("click", save) +
                             "quit 0\n";
  const std::vector<compat::PixelSurface> pictures = RunEditorScript(script, shots);
  ASSERT_EQ(pictures.size(), shots.size());
  EXPECT_GT(DifferIn(box, pictures[0], pictures[1]), 200) << "no clock text in the box";
  EXPECT_EQ(0, DifferOutside(canvasRect, box, pictures[0], pictures[1])) << "the clock painted outside its box";
  EXPECT_EQ(0, DifferOutside(canvasRect, box, pictures[1], pictures[2])) << "the clock followed the mouse";

  // The saved display holds the clock in the box drawn.
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
  ASSERT_EQ(1, View()->CanvasCount());
  canvas = View()->GetCanvas(0);
  const CEasyList* work = View()->GetGraph(0)->GetWorkLayer()->GetObjects();
  ASSERT_EQ(1, work->GetListLen());
  auto* clock = dynamic_cast<CClockObj*>(static_cast<CBaseObj*>(work->GetNth(0)));
  ASSERT_NE(nullptr, clock);
  CFRect world = clock->GetObjectRect();
  CRect client;
  canvas->GetGraphGUI()->MapToClient(&world, &client);
  client.NormalizeRect();
  EXPECT_EQ(CRect(40, 30, 160, 90), client);
}

}  // namespace
}  // namespace editortest
