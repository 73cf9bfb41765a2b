// A GIF picture on the sample's first display, as an engineer meets it in the editor program: the
// project opened, another object nudged, the current display switched to the other one and back,
// the display saved, the overview shown and hidden again. The picture keeps its stored box (the
// file holds it unchanged, while the nudged object's move is saved) and stays on the canvas.
#include <string>

#include "../../Vectalo/gif_test_builder.h"
#include "LayerFixture.h"
#include "compat/gdi/surface.h"
#include "graph/GifBaseWnd.h"
#include "graph/ImageObj.h"
#include "graph/TextObj.h"

namespace editortest {
namespace {

constexpr int kGifSide = 40;
constexpr std::uint32_t kGifColour = 0x00FF00;
// The picture's stored box on the first display, in world units (the canvas shows one a pixel).
const CFRect kGifBox(600, 20, 600 + kGifSide, 20 + kGifSide);

class AnimatedPictureTest : public LayerTest {
 protected:
  // A GIF picture added to the work layer of the sample's first display.
  void AddGifToSample() {
    gif_test::GifBuilder gif(kGifSide, kGifSide, {kGifColour, 0x000000});
    gif_test::GifBuilder::Image frame;
    frame.width = frame.height = kGifSide;
    gif.GraphicControl(1, false, 0, 5).ImageFromPixels(frame, gif_test::Bytes(kGifSide * kGifSide, 0)).Trailer();
    root_->WriteFile("bmp/spin.gif", gif.Text());
    const std::string display = root_->Join("graph/Sample/Sample_1.SVM");
    CVGGraph graph;
    ASSERT_EQ(graph.OpenPic(display.c_str()), 1);
    auto* image = new CImageObj(kGifBox);
    image->SetObjectStatus(OBJECT_STATUS_NORMAL);
    image->SetDispMode(1);
    image->SetImageFile("spin.gif");
    ASSERT_EQ(graph.AddAObject(image), 1);
    ASSERT_EQ(graph.SavePic(display.c_str()), 1);
  }
  // The display's picture and its title text as the file on disk holds them.
  struct Saved {
    CFRect gif, title;
    bool found = false;
  };
  Saved ReadSaved() {
    Saved saved;
    CVGGraph graph;
    if (graph.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()) != 1) return saved;
    const CEasyList* objects = graph.GetWorkLayer()->GetObjects();
    int seen = 0;
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (dynamic_cast<CImageObj*>(obj) != nullptr) saved.gif = obj->GetObjectRect(), ++seen;
      auto* text = dynamic_cast<CTextObj*>(obj);
      if (text != nullptr && std::string(text->GetText()) == "一号牵引降压所 主接线") saved.title = obj->GetObjectRect(), ++seen;
    }
    saved.found = seen == 2;
    return saved;
  }
  POINT OnCanvas(CViewWnd* canvas, CPoint client) {
    POINT at = client;
    ::ClientToScreen(canvas->m_hWnd, &at);
    return at;
  }
  // The middle of a world rectangle of the first display on the screen.
  POINT MiddleOf(const CFRect& world) {
    CFPoint middle = world.CenterPoint();
    CPoint client;
    canvas_->GetGraphGUI()->MapToClient(&middle, &client);
    return OnCanvas(canvas_, client);
  }
};

TEST_F(AnimatedPictureTest, SwitchingDisplaysAndTheOverviewLeaveThePictureWhereItIs) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  // An empty spot of the first display, far from the picture.
  const POINT first = OnCanvas(canvas_, CPoint(30, 380));
  const POINT second = OnCanvas(View()->GetCanvas(1), CPoint(300, 380));
  const POINT gif = MiddleOf(kGifBox);
  const POINT beside = MiddleOf(CFRect(kGifBox.left - 12, kGifBox.top, kGifBox.left - 4, kGifBox.bottom));
  const POINT saveFile = ToolbarButton(IDM_SAVE_FILE_TB);
  ASSERT_NO_FATAL_FAILURE(AddGifToSample());
  const Saved before = ReadSaved();
  ASSERT_TRUE(before.found);
  const POINT title = MiddleOf(before.title);
  Stop();

  const std::string toggleOverview = "answer " + std::to_string(IDM_OVERVIEW_BAR) + "\nkeydown 18\nkey V\nkeyup 18\nwait 300\n";
  const std::string openedShot = Picture("gif-opened.png"), shownShot = Picture("gif-overview-shown.png");
  fs::remove(openedShot);
  fs::remove(shownShot);
  // As the project opens; then the title nudged, the other display made current and this one again
  // (each time the overview draws the current display, hidden or shown), 保存文件, and the overview
  // shown and hidden.
  const std::string script = "wait 300\nscreenshot " + openedShot + "\n" + ScriptLine("click", title) +
                             "key RIGHT\nwait 300\n" + ScriptLine("click", second) + "wait 300\n" +
                             ScriptLine("click", first) + "wait 300\n" + ScriptLine("click", saveFile) + "wait 300\n" +
                             toggleOverview + "screenshot " + shownShot + "\n" + toggleOverview + "quit 0\n";
  const ToolRun run = RunEditorWithScript("gif-overview.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;

  const Saved after = ReadSaved();
  ASSERT_TRUE(after.found);
  EXPECT_FALSE(after.title == before.title) << "the nudged title was saved (the file was written)";
  EXPECT_TRUE(after.gif == before.gif) << "the picture's box is saved as it was, not " << after.gif.left << ","
                                      << after.gif.top << "," << after.gif.right << "," << after.gif.bottom;
  for (const std::string& shot : {openedShot, shownShot}) {
    SCOPED_TRACE(shot);
    compat::PixelSurface screen(0, 0);
    ASSERT_TRUE(screen.ReadPng(shot));
    EXPECT_EQ(screen.GetPixel(gif.x, gif.y), kGifColour) << "the picture plays on the canvas";
    EXPECT_EQ(screen.GetPixel(beside.x, beside.y), 0u) << "beside it the window is black";
  }
}

// The picture takes the engineer's mouse as any picture does, through its animation window: a click
// selects it (an arrow key then nudges it), a drag moves it, a double click opens its property
// dialog (pictured while it shows, then closed with OK); the saved file holds the moves.
TEST_F(AnimatedPictureTest, AClickSelectsTheGifADragMovesItADoubleClickOpensItsPage) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const POINT gif = MiddleOf(kGifBox);
  const POINT dragged{gif.x + 30, gif.y - 20};
  const POINT saveFile = ToolbarButton(IDM_SAVE_FILE_TB);
  ASSERT_NO_FATAL_FAILURE(AddGifToSample());
  const Saved before = ReadSaved();
  ASSERT_TRUE(before.found);
  Stop();

  const std::string dialogShot = Picture("gif-double-clicked.png");
  fs::remove(dialogShot);
  // The press that starts the drag comes after the double-click time, or it would be taken as the
  // click's second half on a fast build.
  const std::string script = ScriptLine("click", gif) + "key RIGHT\nwait " + std::to_string(GetDoubleClickTime() + 200) +
                             "\n" + ScriptLine("press", gif) +
                             ScriptLine("move", POINT{gif.x + 15, gif.y - 10}) + ScriptLine("move", dragged) +
                             ScriptLine("release", dragged) + "wait 800\n" + "modal shot 0 " + dialogShot +
                             "\nmodal press 1\n" + ScriptLine("dblclick", dragged) + "wait 300\n" +
                             ScriptLine("click", saveFile) + "wait 300\nquit 0\n";
  const ToolRun run = RunEditorWithScript("gif-mouse.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;

  CVGGraph graph;
  ASSERT_EQ(graph.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  CImageObj* image = nullptr;
  const CEasyList* objects = graph.GetWorkLayer()->GetObjects();
  for (int i = 0; i < objects->GetListLen() && image == nullptr; ++i)
    image = dynamic_cast<CImageObj*>(static_cast<CBaseObj*>(objects->GetNth(i)));
  ASSERT_NE(image, nullptr);
  const CFRect after = image->GetObjectRect();
  EXPECT_GT(after.left, before.gif.left + 30) << "nudged after the click selected it, then dragged 30 to the right";
  EXPECT_DOUBLE_EQ(after.top, before.gif.top + 20) << "dragged 20 up";
  EXPECT_DOUBLE_EQ(after.Width(), before.gif.Width());
  EXPECT_EQ(std::string(image->GetImageFile()), "spin.gif");
  EXPECT_TRUE(fs::exists(dialogShot)) << "no dialog opened on the double click";
}

}  // namespace
}  // namespace editortest
