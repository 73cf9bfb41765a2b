// The first object an engineer draws in a layer just made is drawn in that layer's colour: the
// editor program on the sample (black windows), 新建图层 from the layer tree's menu, a rectangle
// from the palette, 保存文件. The rectangle shows on the screen in the layer's colour and the file
// holds it with the layer's pen.
#include <string>

#include "Drafton/MetaBoxView.h"
#include "LayerFixture.h"
#include "binding_ids.h"
#include "compat/gdi/surface.h"
#include "graph/FeatureLayer.h"

namespace editortest {
namespace {

class NewLayerDrawingTest : public LayerTest {
 protected:
  POINT OnCanvas(CPoint client) {
    POINT at = client;
    ::ClientToScreen(canvas_->m_hWnd, &at);
    return at;
  }
};

TEST_F(NewLayerDrawingTest, TheFirstRectangleInANewLayerTakesTheLayersColour) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  // Where the engineer clicks, as the program lays the frame out with the sample open.
  CRect tabRect;
  Bar().Tabs().GetItemRect(1, &tabRect);
  POINT tab = tabRect.CenterPoint();
  ::ClientToScreen(Bar().Tabs().m_hWnd, &tab);
  const POINT root = LabelPoint(Root());
  CGfxOutBarCtrl& palette = Frame()->GetMetaBoxView()->Palette();
  POINT rectangleTool = palette.GetItemRect(3).CenterPoint();
  ::ClientToScreen(palette.m_hWnd, &rectangleTool);
  const POINT saveFile = ToolbarButton(IDM_SAVE_FILE_TB);
  const POINT corner = EmptyCanvasCorner();
  // Below the sample's drawing, where the window is black.
  const CRect drawn(520, 335, 640, 385);
  const POINT from = OnCanvas(drawn.TopLeft()), to = OnCanvas(drawn.BottomRight());
  const POINT edge = OnCanvas(drawn.TopLeft());
  const POINT outside = OnCanvas(CPoint(drawn.left, drawn.top - 6));
  Stop();

  const std::string shot = Picture("new-layer-rectangle.png");
  fs::remove(shot);
  const std::string script = ScriptLine("click", corner) + "wait 300\n" + ScriptLine("click", tab) + "wait 300\n" +
                             "answer " + std::to_string(IDM_LAYER_NEW) + "\n" + "modal select " +
                             std::to_string(IDC_NL_KINDS) + " 0\n" + "modal set " + std::to_string(IDC_NL_NAME) +
                             " " + gbk::ToUtf8Lossy("新层") + "\n" + "modal press " + std::to_string(IDC_NL_OK) + "\n" +
                             ScriptLine("rclick", root) + "wait 300\n" + ScriptLine("click", rectangleTool) +
                             ScriptLine("click", from) + ScriptLine("move", to) + ScriptLine("click", to) +
                             "key ESCAPE\n" + ScriptLine("click", corner) + "wait 300\n" + "screenshot " + shot + "\n" + ScriptLine("click", saveFile) +
                             "wait 300\nquit 0\n";
  const ToolRun run = RunEditorWithScript("new-layer.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;

  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  auto* layer = dynamic_cast<CFeatureLayer*>(saved.GetLayer("新层"));
  ASSERT_NE(layer, nullptr) << "the new layer was not saved";
  const COLORREF colour = layer->GetLineStyle().m_color;
  ASSERT_NE(colour, RGB(0, 0, 0));
  const CEasyList* objects = layer->GetObjects();
  ASSERT_EQ(objects->GetListLen(), 1) << "the rectangle is in the new layer";
  auto* rectangle = static_cast<CBaseObj*>(objects->GetNth(0));
  EXPECT_EQ(rectangle->GetLineStyle().m_color, colour) << "the saved pen is the layer's";

  compat::PixelSurface screen(0, 0);
  ASSERT_TRUE(screen.ReadPng(shot)) << shot;
  // Along the top edge and along a row above it: the rectangle's pen shows on the edge (drawn
  // with the editor's marks, so not on every pixel), nowhere above it.
  auto inColour = [&](POINT from) {
    int n = 0;
    for (int x = from.x; x < from.x + drawn.Width(); ++x) n += screen.GetPixel(x, from.y) == compat::ColorRefToPixel(colour);
    return n;
  };
  EXPECT_GT(inColour(edge), drawn.Width() / 4) << "the rectangle shows in its layer's colour";
  EXPECT_EQ(inColour(outside), 0) << "above it the window is black";
}

}  // namespace
}  // namespace editortest
