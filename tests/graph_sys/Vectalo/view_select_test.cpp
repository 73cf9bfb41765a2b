// Selection and hit tests through a view, and the document's registry of views with its update
// region, shown in headless windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LayerFixtures.h"
#include "SampleDisplay.h"
#include "TempRoot.h"
#include "ViewWindow.h"
#include "graph/HotLink.h"
#include "graph/RunPath.h"

namespace {

// The vacated place must show this colour once the ellipse has moved away, so it has to equal the
// background that BuildSampleDisplay paints there.
constexpr COLORREF kSampleBack = RGB(240, 240, 255);

class ViewSelect : public ::testing::Test {
 protected:
  // The run path is set to the temporary root before the display is built, so anything the
  // building looks up under that path is found there.
  void SetUp() override {
    SetRunPath(root_.Path().c_str());
    graph_ = BuildSampleDisplay();
  }
  // Runs before the members are destroyed, so the run path is cleared while the folder it names
  // still exists.
  void TearDown() override { SetRunPath(""); }

  // Goes through the view's current mapping, so the zoom or extent must be set before the call.
  static CFPoint WorldOf(CGraphGUI& view, int x, int y) {
    CFPoint client(x, y), world;
    view.ClientToMap(&client, &world);
    return world;
  }
  // The result is in whole pixels, so taking it back through WorldOf may land a fraction of a unit
  // away from the point given.
  static CPoint ClientOf(CGraphGUI& view, double x, double y) {
    CFPoint world(x, y);
    CPoint client;
    view.MapToClient(&world, &client);
    return client;
  }
  // Find gives an index, negative when the object is absent; a null list counts as holding
  // nothing.
  static bool Holds(CEasyList* list, CBaseObj* obj) { return list && list->Find(obj) >= 0; }
  // Asks the document and not a view, so it works at any zoom. The list is freed on return and the
  // object outlives it; nullptr means nothing was hit.
  CBaseObj* ObjectAt(double x, double y) {
    std::unique_ptr<CEasyList> found(graph_->CircleSelect(CFPoint(x, y), 1, 0, 0));
    return found && found->GetListLen() > 0 ? static_cast<CBaseObj*>(found->GetNth(0)) : nullptr;
  }

  // Declared before graph_, so the display is destroyed while its folder is still there.
  TempRoot root_;
  std::unique_ptr<CVGGraph> graph_;
};

}  // namespace

TEST_F(ViewSelect, PointBoxAndHotLinkHits) {
  ViewWindow window(800, 600);
  CGraphGUI& view = window.m_view;
  window.Show(graph_.get());
  view.ZoomAll();
  CBaseObj* ellipse = ObjectAt(310, 50);
  CBaseObj* arc = ObjectAt(190, 50);
  ASSERT_NE(ellipse, nullptr);
  ASSERT_NE(arc, nullptr);

  // The world point goes to a pixel and back, the way a mouse click reaches PointSelect.
  const CPoint at = ClientOf(view, 310, 50);
  std::unique_ptr<CEasyList> picked(view.PointSelect(WorldOf(view, at.x, at.y), 0, 0, 0));
  EXPECT_TRUE(Holds(picked.get(), ellipse));
  EXPECT_FALSE(Holds(picked.get(), arc));
  EXPECT_EQ(ellipse->GetObjectStatus(), OBJECT_STATUS_NORMAL) << "no mark asked";

  // Marked: the selection shows in the window; unselected, the pixels come back.
  const compat::PixelSurface before = window.Shot();
  // The 1 asks for the mark that the PointSelect call above left off, so the status changes as
  // well as the list.
  std::unique_ptr<CEasyList> boxed(view.BoxSelect(CFRect(250, 10, 370, 90), 0, 1, 0));
  ASSERT_TRUE(Holds(boxed.get(), ellipse));
  EXPECT_EQ(ellipse->GetObjectStatus(), OBJECT_STATUS_SELECTED);
  const compat::PixelSurface marked = window.Shot();
  KeepPng(marked, "marked");
  EXPECT_GT(DifferentPixels(before, marked), 0);
  view.Unselect(boxed.get(), 1);
  EXPECT_EQ(ellipse->GetObjectStatus(), OBJECT_STATUS_NORMAL);
  // Unselect has to reset the status and also repaint, otherwise the mark would still differ from
  // the first shot.
  EXPECT_EQ(DifferentPixels(before, window.Shot()), 0);

  // The first rectangle carries a hot link to another display.
  const CPoint link = ClientOf(view, 70, 50);
  CHotLink* hot = graph_->GetHotLink(WorldOf(view, link.x, link.y));
  ASSERT_NE(hot, nullptr);
  EXPECT_STREQ(hot->GetHotLinkInfo().szLinkString, "供电分区.svm");
  EXPECT_EQ(graph_->GetHotLink(WorldOf(view, 5, 5)), nullptr);
}

TEST_F(ViewSelect, UpdateRegionRedrawsEveryView) {
  ViewWindow first(800, 600), second(400, 300);
  first.Show(graph_.get());
  second.Show(graph_.get());
  first.m_view.ZoomAll();
  // The extent has the window's 4:3 shape, 200 by 150 units on 400 by 300 pixels, and takes in the
  // ellipse both before and after its move.
  second.m_view.DrawMapExtent(CFRect(200, 0, 400, 150));
  // Show has registered both views already. Adding the first again must move it from index 0 to
  // index 1 instead of entering it twice.
  graph_->AddGUI(&first.m_view);
  CEasyList* views = graph_->GetGUIList();
  ASSERT_EQ(views->GetListLen(), 2) << "registered once";
  EXPECT_EQ(views->GetNth(1), &first.m_view) << "at the end of the list";

  first.Shot();
  second.Shot();
  // Clears what Show and the shots may have left pending, so the update rectangles read below come
  // from RefreshAllGUI alone.
  ValidateRect(first.m_hWnd, nullptr);
  ValidateRect(second.m_hWnd, nullptr);
  graph_->RefreshAllGUI(&first.m_view);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(first.m_hWnd, &update, FALSE)) << "the view given is skipped";
  EXPECT_TRUE(GetUpdateRect(second.m_hWnd, &update, FALSE));

  ViewWindow* windows[] = {&first, &second};
  compat::PixelSurface before[] = {first.Shot(), second.Shot()};
  CBaseObj* ellipse = ObjectAt(310, 50);
  ASSERT_NE(ellipse, nullptr);
  // Has to be read before the move, since the object knows only its present place afterwards.
  CFRect oldPlace = ellipse->GetPosition(0);
  ellipse->MoveObject(CFSize(0, 60));
  CFRect newPlace = ellipse->GetPosition(0);
  graph_->MoveObject(ellipse, oldPlace, newPlace);
  // InitUpdateRgn starts an empty region; the old place goes in as a rectangle and the new one
  // through the object, which has moved by now. Without the old place its pixels would keep the
  // ellipse.
  graph_->InitUpdateRgn();
  graph_->AddUpdateRect(oldPlace);
  graph_->AddUpdateObject(ellipse);
  graph_->ApplyUpdateRgn();
  for (int i = 0; i < 2; ++i) {
    CGraphGUI& view = windows[i]->m_view;
    const compat::PixelSurface after = windows[i]->Shot();
    KeepPng(after, "moved" + std::to_string(i));
    // The move is 60 units down, so y 115 shows what y 55 showed before, inside the ellipse, while
    // y 45 is left bare.
    const CPoint gone = ClientOf(view, 310, 45), come = ClientOf(view, 310, 115);
    EXPECT_EQ(ColourAt(after, gone.x, gone.y), kSampleBack) << i;
    EXPECT_EQ(ColourAt(after, come.x, come.y), RGB(200, 200, 255)) << i;
    // Outside both places (grown by the 3 pixels the view adds) nothing changed.
    CRect changed, moved;
    view.MapToClient(&oldPlace, &changed);
    view.MapToClient(&newPlace, &moved);
    changed.UnionRect(&changed, &moved);
    // One pixel more than the view's own 3, to allow for rounding in MapToClient.
    changed.InflateRect(4, 4);
    int outside = 0;
    for (int y = 0; y < after.Height(); ++y) {
      for (int x = 0; x < after.Width(); ++x) {
        if (!changed.PtInRect(CPoint(x, y))) outside += after.GetPixel(x, y) != before[i].GetPixel(x, y);
      }
    }
    EXPECT_EQ(outside, 0) << i;
  }
  EXPECT_EQ(graph_->GetUpdateRegion()->GetRectCount(), 2) << "kept until InitUpdateRgn";

  // Closing a view takes it off the list by itself; RemoveAllGUI must also detach the view that is
  // still open.
  first.m_view.Close();
  EXPECT_EQ(views->GetListLen(), 1);
  graph_->RemoveAllGUI();
  EXPECT_EQ(second.m_view.GetAttachedMap(), nullptr);
  EXPECT_EQ(views->GetListLen(), 0);
}
