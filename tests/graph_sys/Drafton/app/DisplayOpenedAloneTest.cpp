// A display opened on its own (文件 ▸ 打开文件) shows in a canvas of its window's size: the sample's
// two displays at the rectangles their files carry, and a display whose file carries no window
// rectangle at its drawing's size, the fact in the log. Each is opened in the editor program and
// looked at in its picture of the screen.
#include <string>
#include <vector>

#include "LayerFixture.h"
#include "compat/gdi/surface.h"
#include "graph/FeatureLayer.h"

namespace editortest {
namespace {

class DisplayOpenedAloneTest : public LayerTest {};

TEST_F(DisplayOpenedAloneTest, EachOpensVisiblyAtItsWindowOrItsDrawingsSize) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CPoint view(0, 0);
  View()->ClientToScreen(&view);
  Stop();
  // A display written without a window rectangle: one green box from (20, 20) to (180, 120).
  {
    CVGGraph bare;
    bare.NewPic(99, "bare");
    bare.AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
    bare.SetWorkLayer("基本层");
    bare.GetMapPara()->crBkColor = RGB(0, 0, 0);
    bare.SetDispBackColorFlag(1);
    auto* box = new CRectObj(FRECT{20, 20, 180, 120});
    box->SetObjectStatus(OBJECT_STATUS_NORMAL);
    box->SetDispMode(1);
    box->GetBrushStyle().m_color = RGB(0, 200, 0);
    box->GetBrushStyle().m_style = BS_SOLID;
    box->GetBrushStyle().m_hollowFlag = 0;
    bare.AddAObject(box);
    bare.ReCalcMapBound();
    ASSERT_TRUE(bare.GetClientRect().IsRectEmpty());
    ASSERT_EQ(bare.SavePic(root_->Join("graph/Bare.SVM").c_str()), 1);
  }

  struct Case {
    const char* file;
    CPoint inside;                // view client points the canvas covers, with the drawing's colour
    std::uint32_t colour;
    CPoint outside;               // where the view's own grey shows beside the canvas
  };
  const Case cases[] = {
      {"Sample\\Sample_1.SVM", CPoint(360, 392), 0x000000u, CPoint(740, 200)},
      {"Sample\\Sample_2.SVM", CPoint(1070, 392), 0x000040u, CPoint(1100, 200)},
      {"Bare.SVM", CPoint(100, 50), 0x00C800u, CPoint(100, 140)},
  };
  std::string script;
  std::vector<std::string> shots;
  for (const Case& c : cases) {
    shots.push_back(Picture(std::string("opened-alone-") + std::to_string(shots.size()) + ".png"));
    fs::remove(shots.back());
    script += "answer " + std::to_string(IDM_OPEN_FILE) + "\nanswer 1 " + Sys(std::string("graph\\") + c.file) +
              "\nkeydown 18\nkey F\nkeyup 18\nwait 300\nscreenshot " + shots.back() + "\nanswer " +
              std::to_string(IDM_CLOSE_PROJECT) + "\nkeydown 18\nkey F\nkeyup 18\nwait 300\n";
  }
  fs::remove(root_->Join("log/Drafton.log"));
  const ToolRun run = RunEditorWithScript("opened-alone.script", script + "quit 0\n", false);
  ASSERT_EQ(0, run.exitCode) << run.out;
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(cases[i].file);
    compat::PixelSurface screen(0, 0);
    ASSERT_TRUE(screen.ReadPng(shots[i])) << shots[i];
    // Pixels of the drawing's colour in a small square (the editor draws its marks over objects).
    auto inColour = [&](CPoint centre) {
      int n = 0;
      for (int y = centre.y - 5; y <= centre.y + 5; ++y)
        for (int x = centre.x - 5; x <= centre.x + 5; ++x) n += screen.GetPixel(x, y) == cases[i].colour;
      return n;
    };
    EXPECT_GE(inColour(view + cases[i].inside), 10) << "the canvas shows the display";
    EXPECT_EQ(inColour(view + cases[i].outside), 0) << "beside the canvas is the view";
  }
  const std::string log = Bytes("log/Drafton.log");
  EXPECT_NE(log.find("Bare has no window rectangle: opened at 180 x 120"), std::string::npos) << log;
  EXPECT_EQ(log.find("Sample_1 has no window rectangle"), std::string::npos) << log;
}

}  // namespace
}  // namespace editortest
