// A tagged device's sign on the screen: shown with its display the moment the display is shown (a
// display shown again included), and left where it is by the repaints that follow: the re-reads of
// the tag table after a tag change and the redraws of the device's own region.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "graph/PointDevice.h"
#include "graph/VGRegion.h"

using namespace display_test;

namespace {

// A breaker in the middle of a plain panel; its signs lie on the panel beside it.
constexpr double kLeft = 80, kLow = 80, kRight = 120, kHigh = 120;
constexpr COLORREF kPanel = RGB(30, 30, 60);

// The host's copy of the tag table is the test's list.
class TaggingHost : public TestServices {
 public:
  void TagList(std::vector<STRUCT_TAGINFO>& list) override { list = tags; }
  std::vector<STRUCT_TAGINFO> tags;
};

STRUCT_TAGINFO Tag(const char* code, unsigned type, unsigned orientation) {
  STRUCT_TAGINFO tag{};
  tag.tagType = type;
  std::snprintf(tag.devCode, sizeof tag.devCode, "%s", code);
  tag.orientation = orientation;
  return tag;
}

class TagSignScreenTest : public DisplayTest {
 protected:
  TestServices& Host() override { return tagging_; }

  std::string BreakerDisplay() {
    root_.WriteFile("graph/.keep", "");
    const std::string path = root_.Join("graph/T.SVM");
    CVGGraph graph;
    graph.NewPic(99, nullptr);
    graph.AddLayer("底图", LAYER_TYPE_FEATURE, 0, 0);
    graph.SetWorkLayer("底图");
    auto* panel = new CRectObj(FRECT{0, 0, 200, 200});
    panel->GetBrushStyle().m_color = kPanel;
    panel->GetBrushStyle().m_hollowFlag = 0;
    panel->GetLineStyle() = CLineStyle(PS_SOLID, kPanel, 1);
    panel->SetDispMode(1);
    EXPECT_EQ(graph.AddAObject(panel), 1);
    auto* breaker = new CPointDevice(CFRect(kLeft, kLow, kRight, kHigh));
    STRUCT_DEVBASEINFO info{};
    info.nDevType = 4;
    std::snprintf(info.szDevCode, sizeof info.szDevCode, "%s", "DEV0002");
    breaker->SetDevInfo(info);
    EXPECT_EQ(graph.AddAObject(breaker), 1);
    graph.SetClientRect(CRect(0, 0, 200, 200));
    graph.SetZoomMoveFlag(0);
    EXPECT_EQ(graph.SavePic(path.c_str()), 1);
    return path;
  }

  // The client pixels of a world rectangle.
  static CRect OnClient(CGWnd* wnd, const CFRect& world) {
    CFRect r = world;
    r.NormalizeRect();
    CFPoint a(r.left, r.top), b(r.right, r.bottom);
    CPoint pa, pb;
    wnd->GetGraphGUI()->MapToClient(&a, &pa);
    wnd->GetGraphGUI()->MapToClient(&b, &pb);
    CRect client(pa, pb);
    client.NormalizeRect();
    return client;
  }

  // The pixels that differ between two pictures of a window.
  static CRect Changed(const compat::PixelSurface& a, const compat::PixelSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return CRect(0, 0, a.Width(), a.Height());
    CRect area(0, 0, 0, 0);
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        if (a.GetPixel(x, y) == b.GetPixel(x, y)) continue;
        const CRect pixel(x, y, x + 1, y + 1);
        if (area.IsRectEmpty()) {
          area = pixel;
        } else {
          area.UnionRect(&area, &pixel);
        }
      }
    }
    return area;
  }

  TaggingHost tagging_;
};

std::string Text(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace

TEST_F(TagSignScreenTest, ASignIsShownWithItsDisplayAndStaysPutOnTheRepaintsThatFollow) {
  const std::string path = BreakerDisplay();
  CGWnd* wnd = Open(path);
  ASSERT_NE(wnd, nullptr);
  const compat::PixelSurface bare = Shot(wnd);

  for (unsigned orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    // The display shown again, as going back to it shows it, with the breaker tagged meanwhile:
    // the first picture of it has the sign, beside the breaker and nowhere else.
    tagging_.tags = {Tag("DEV0002", 1, orientation)};
    ASSERT_EQ(wnd->LoadDisplay(path.c_str(), nullptr, nullptr, nullptr), 1);
    const compat::PixelSurface shown = Shot(wnd);
    ASSERT_EQ(wnd->GetTagSigns().GetSize(), 1);
    CSignObj* sign = wnd->GetTagSigns()[0].sign;
    ASSERT_NE(sign, nullptr) << "no sign beside the breaker";
    CRect beside = OnClient(wnd, sign->GetObjectRect());
    beside.InflateRect(3, 3);
    const CRect drawn = Changed(bare, shown);
    EXPECT_FALSE(drawn.IsRectEmpty()) << "the sign was not in the display's first picture";
    CRect outside;
    outside.UnionRect(&drawn, &beside);
    EXPECT_EQ(outside, beside) << "drawn at " << Text(drawn) << ", the sign's place " << Text(beside);

    // The repaints after it: the tag table read again after a tag change, as each second does for
    // a while, and the breaker's region redrawn, as its blinking does.
    for (int tick = 0; tick < 3; ++tick) wnd->ReloadTagSigns();
    EXPECT_TRUE(Changed(shown, Shot(wnd)).IsRectEmpty())
        << "the re-read tags changed " << Text(Changed(shown, Shot(wnd)));
    CVGRegion region;
    CFeatureLayer* layer = nullptr;
    CBaseObj* breaker = wnd->FindObjectByCode("DEV0002", &layer);
    ASSERT_NE(breaker, nullptr);
    region.Add(breaker);
    wnd->GetGraph()->RefreshRegion(region, nullptr);
    EXPECT_TRUE(Changed(shown, Shot(wnd)).IsRectEmpty())
        << "the breaker's redraw changed " << Text(Changed(shown, Shot(wnd)));
  }

  // With its tag gone, the display shown again is bare at once.
  tagging_.tags.clear();
  ASSERT_EQ(wnd->LoadDisplay(path.c_str(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(wnd->GetTagSigns().GetSize(), 0);
  EXPECT_TRUE(Changed(bare, Shot(wnd)).IsRectEmpty()) << "left on the bare display: " << Text(Changed(bare, Shot(wnd)));
}
