// The line tools reached as an engineer reaches them: a right click on the selected line, the
// tool chosen from the popup of its kind, a click on the line. Adding and deleting a vertex and
// splitting a link line each end as one step that the undo key takes back; the split leaves two
// lines whose connection records agree with their partners' on both ends.
#include "LinksFixture.h"
#include "ObjectCommandsFixture.h"
#include "canvas_ids.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/PolyLine.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace vertex_menu_test {

std::vector<CFPoint> VerticesOf(CBaseObj* obj) {
  std::vector<CFPoint> out;
  auto* line = dynamic_cast<CBaseLine*>(obj);
  for (int i = 0; line && i < static_cast<int>(line->GetPointCount()); ++i) out.push_back(line->GetPointPos(i));
  return out;
}

class VertexMenuTest : public ObjectCommandsTest {
 protected:
  CPolyLine* AddPolyline(std::initializer_list<FPOINT> points) {
    auto* line = new CPolyLine();
    std::vector<FPOINT> pts(points);
    line->SetLineData(pts.data(), static_cast<int>(pts.size()));
    return Add(line);
  }
  // Whether the square handle of a selected line shows at the client point: its centre and its
  // corners all in the line colour's complement of the background.
  bool HandleAt(const compat::PixelSurface& shot, CPoint at) {
    const COLORREF background = shot.GetPixel(at.x + 12, at.y + 12);
    int marked = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) marked += shot.GetPixel(at.x + dx, at.y + dy) != background;
    return marked >= 20;
  }
};

TEST_F(VertexMenuTest, AddAVertexFromThePolylinesPopupDrawsItAndUndoTakesItBack) {
  StartWithEmptyWindow();
  CBaseObj* line = AddPolyline({{40, 40}, {200, 40}, {200, 160}});
  const std::vector<CFPoint> before = VerticesOf(line);
  const CPoint onSegment = Client(CFPoint(120, 40));
  const CPoint corner = Client(CFPoint(200, 40));
  Run(Line("click", corner));
  ASSERT_EQ(1, CViewWndTestPeer::SelList(*canvas_).GetListLen());
  const compat::PixelSurface selected = CanvasPixels();
  EXPECT_FALSE(HandleAt(selected, onSegment));

  Run(Choose(ID_OBJ_ADD_VERTEX, corner));
  EXPECT_TRUE(canvas_->IsAddVertexMode());
  Run(Line("click", onSegment));
  const std::vector<CFPoint> after = VerticesOf(line);
  ASSERT_EQ(before.size() + 1, after.size());
  EXPECT_NEAR(120, after[1].x, 1e-6);
  EXPECT_NEAR(40, after[1].y, 1e-6);
  // The new vertex shows as a handle of the selected line.
  const compat::PixelSurface added = CanvasPixels();
  ASSERT_TRUE(compat::SaveWindowPng(canvas_->m_hWnd, Picture("vertex-added.png").c_str()));
  EXPECT_TRUE(HandleAt(added, onSegment));
  EXPECT_EQ("Macro", LastStep());

  // A right click ends the tool; the undo key takes the vertex back, and its handle with it.
  Run(Line("rclick", corner) + Undo());
  EXPECT_FALSE(canvas_->IsAddVertexMode());
  const std::vector<CFPoint> undone = VerticesOf(line);
  ASSERT_EQ(before.size(), undone.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(before[i].x, undone[i].x, 1e-9) << i;
  EXPECT_FALSE(HandleAt(CanvasPixels(), onSegment));
}

TEST_F(VertexMenuTest, DeleteAVertexFromThePolylinesPopupAndUndoPutsItBack) {
  StartWithEmptyWindow();
  CBaseObj* line = AddPolyline({{40, 40}, {120, 40}, {200, 40}, {200, 160}});
  const CPoint middle = Client(CFPoint(120, 40));
  const CPoint corner = Client(CFPoint(200, 40));
  Run(Line("click", corner));
  ASSERT_EQ(1, CViewWndTestPeer::SelList(*canvas_).GetListLen());
  EXPECT_TRUE(HandleAt(CanvasPixels(), middle));

  Run(Choose(ID_OBJ_DELETE_VERTEX, corner) + Line("click", middle));
  ASSERT_EQ(3u, VerticesOf(line).size());
  EXPECT_NEAR(200, VerticesOf(line)[1].x, 1e-9);
  EXPECT_FALSE(HandleAt(CanvasPixels(), middle));
  ASSERT_TRUE(compat::SaveWindowPng(canvas_->m_hWnd, Picture("vertex-deleted.png").c_str()));
  EXPECT_EQ("Macro", LastStep());

  Run(Line("rclick", corner) + Undo());
  ASSERT_EQ(4u, VerticesOf(line).size());
  EXPECT_NEAR(120, VerticesOf(line)[1].x, 1e-9);
  EXPECT_TRUE(HandleAt(CanvasPixels(), middle));
}

TEST_F(VertexMenuTest, SplitALinkLineFromItsPopupKeepsBothEndsLinkedAndUndoJoinsIt) {
  StartWithEmptyWindow();
  auto* left = Add(new CLinkNode(CFRect(37, 97, 43, 103)), 51);
  auto* right = Add(new CLinkNode(CFRect(297, 97, 303, 103)), 51);
  auto* line = new CLinkLine();
  std::vector<FPOINT> pts = {{40, 100}, {300, 100}};
  line->SetLineData(pts.data(), 2);
  Add(line, 52);
  // Joined as the display file holds them: the line's end e at position e, a node's record at 0.
  line->Link()->RemoveAll();
  Connect(line, 0, left);
  Connect(line, 1, right);
  Connect(left, 0, line);
  Connect(right, 0, line);
  CVGGraph* graph = canvas_->GetWndMap();
  ASSERT_EQ("", CheckLinks(graph));
  const CPoint onLine = Client(CFPoint(100, 100));

  Run(Line("click", onLine) + Choose(ID_OBJ_BREAK_LINK, onLine));
  EXPECT_EQ(3, ObjectCount()) << "choosing the tool cuts nothing";
  Run(Line("click", Client(CFPoint(170, 100))));
  ASSERT_EQ(4, ObjectCount());
  // One cut ends the tool: a click on the selected first piece cuts nothing more.
  const std::string cut = LastStep();
  Run(Line("click", Client(CFPoint(100, 100))));
  ASSERT_EQ(4, ObjectCount());
  EXPECT_EQ(cut, LastStep());
  EXPECT_EQ("", CheckLinks(graph));
  std::vector<CBaseObj*> pieces;
  for (int i = 0; i < ObjectCount(); ++i) {
    if (Object(i)->GetObjectShape() == 19) pieces.push_back(Object(i));
  }
  ASSERT_EQ(2u, pieces.size());
  // The pieces meet unlinked at the break; their outer ends keep the nodes.
  ASSERT_EQ(2u, Records(pieces[0]).size());
  ASSERT_EQ(2u, Records(pieces[1]).size());
  EXPECT_EQ(RecordOf(0, left), Records(pieces[0])[0]);
  EXPECT_EQ(0xFFFF, std::get<0>(Records(pieces[0])[1]));
  EXPECT_EQ(0xFFFF, std::get<0>(Records(pieces[1])[0]));
  EXPECT_EQ(RecordOf(1, right), Records(pieces[1])[1]);
  EXPECT_EQ(std::vector<Record>{RecordOf(0, pieces[0])}, Records(left));
  EXPECT_EQ(std::vector<Record>{RecordOf(0, pieces[1])}, Records(right));
  ASSERT_TRUE(compat::SaveWindowPng(canvas_->m_hWnd, Picture("link-split.png").c_str()));

  Run(Undo());
  ASSERT_EQ(3, ObjectCount());
  EXPECT_EQ("", CheckLinks(graph));
  EXPECT_EQ(std::vector<Record>{RecordOf(0, line)}, Records(left));
  EXPECT_EQ(std::vector<Record>{RecordOf(0, line)}, Records(right));
}

}  // namespace vertex_menu_test
}  // namespace editortest
