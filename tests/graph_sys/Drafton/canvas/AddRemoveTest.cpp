// Adding and removing on the canvas: the work-layer checks with their messages, the names of new
// objects, what one action records, and who frees the objects of a recorded step.
#include "CanvasFixture.h"
#include "ViewWndTestPeer.h"

namespace {

// A rectangle that counts its deletions.
int g_Deleted = 0;
// Stands in for a plain rectangle where a test must know whether the object was freed. The count
// is shared by all instances and runs on across table rows, so a test zeroes it right before the
// step whose deletions it wants.
class CountedRect : public CRectObj {
 public:
  explicit CountedRect(FRECT r) : CRectObj(r) {}
  ~CountedRect() override { ++g_Deleted; }
};

using AddRemoveTest = CanvasTest;

TEST_F(AddRemoveTest, RefusalsShowTheirMessageAndChangeNothing) {
  struct Case {
    const char* what;
    // Left empty, it makes the loop swap in a display without layers. The last row passes a lambda
    // that does nothing, so that the real display stays.
    std::function<void(CVGGraph&)> arrange;
    bool add;  // else remove
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no work layer", nullptr, true, "添加对象失败,对象所属图层不存在!"},
      {"no work layer", nullptr, false, "删除对象失败,对象所属图层非当前层!"},
      {"feature type 33", [](CVGGraph& g) { g.GetWorkLayer()->SetFeatureInfo(33); }, true,
       "添加对象失败,对象所属图层不存在!"},
      {"feature type 33", [](CVGGraph& g) { g.GetWorkLayer()->SetFeatureInfo(33); }, false,
       "删除对象失败,对象所属图层非当前层!"},
      {"layer not editable", [](CVGGraph& g) { g.GetWorkLayer()->SetEditable(0); }, true,
       "添加对象失败,对象所属图层不可编辑!"},
      {"object of another layer", [](CVGGraph&) {}, false, "删除对象失败!"},
  };
  for (const Case& c : cases) {
    // Arranged changes, such as a locked layer or feature type 33, would otherwise stay in force
    // for the next row.
    TearDown();
    SetUp();
    // A display without feature layers has no work layer.
    CVGGraph bare;
    bare.NewPic(99, "bare");
    if (c.arrange) c.arrange(*graph_);
    else CViewWndTestPeer::SetDisplay(*canvas_, &bare);
    const int count = WorkObjects()->GetListLen();
    // Reading also clears the record, so the comparison below sees just the message of the one
    // call under test.
    ShownTexts();
    if (c.add) {
      auto* obj = new CRectObj(FRECT{1, 1, 5, 5});
      EXPECT_FALSE(CViewWndTestPeer::AddNewObject(*canvas_, obj)) << c.what;
      // A refused object is not taken over, so the test still has to dispose of it.
      obj->Delete();
    } else {
      // The cast to std::string compares the text; == on two char pointers would compare
      // addresses. Work(0) reads graph_, so a real object is passed even while the canvas shows
      // the bare display.
      CBaseObj* target = std::string(c.what) == "object of another layer"
                             ? static_cast<CBaseObj*>(graph_->GetFeatureLayer(kSecondFeature)->GetObjects()->GetNth(0))
                             : Work(0);
      EXPECT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, target, TRUE), 0) << c.what;
    }
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(WorkObjects()->GetListLen(), count) << c.what;
    // Neither length can be negative, so a sum of 0 means that both pending lists are empty.
    EXPECT_EQ(CViewWndTestPeer::PendingAddList(*canvas_).GetListLen() +
                  CViewWndTestPeer::PendingRemoveList(*canvas_).GetListLen(),
              0)
        << c.what;
    // The bare display ends with this pass, so the canvas gets graph_ back before that.
    CViewWndTestPeer::SetDisplay(*canvas_, graph_.get());
  }
}

// The first number is the canvas index, the second the layer's place counted from 0. The sample
// has two layers and two are added, so the last one is 3: canvas 1 gives "1_3_", and canvas_ with
// index 0 on the first layer gives "0_0_".
TEST_F(AddRemoveTest, NewObjectsAreNamedByWindowLayerKindAndId) {
  graph_->AddLayer("第二层", LAYER_TYPE_FEATURE, 0, 0);
  graph_->AddLayer("第三层", LAYER_TYPE_FEATURE, 0, 0);
  graph_->SetWorkLayer("第三层");
  auto canvas = MakeCanvas(graph_.get(), 1);
  auto* rect = new CRectObj(FRECT{1, 1, 5, 5});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas, rect));
  EXPECT_EQ(std::string(rect->GetObjectName()), "1_3_矩形_" + std::to_string(rect->GetObjectID()));
  // Each keeps the display mode its maker gave it (the editor defaults' for a drawn one).
  for (const unsigned char mode : {0, 1}) {
    auto* made = new CRectObj(FRECT{1, 1, 5, 5});
    made->SetDispMode(mode);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas, made));
    EXPECT_EQ(made->GetDispMode(), mode);
  }
  graph_->SetWorkLayer("基本层");
  auto* node = new CLinkNode(CFRect(1, 1, 4, 4));
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, node));
  // With a start position of 0, rfind can match only at the beginning, so this checks the prefix.
  EXPECT_EQ(std::string(node->GetObjectName()).rfind("0_0_", 0), 0u);
  // The three rectangles are pending in the local canvas and the node in canvas_, so each canvas
  // has to record its own.
  CViewWndTestPeer::PushAddRmCommand(*canvas);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
}

TEST_F(AddRemoveTest, BothListsEmptyPushNothingAndARemovalForGoodCannotBeUndone) {
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, new CEllipse(CFRect(1, 1, 9, 9))));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 1);
  const int count = WorkObjects()->GetListLen();
  CBaseObj* gone = Work(0);
  CViewWndTestPeer::AddToSelection(*canvas_, gone);
  // FALSE asks for a removal that is not kept for undo. From here on the test uses gone only as a
  // value to look up and does not read through it.
  ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, gone, FALSE), 1);
  EXPECT_EQ(WorkObjects()->GetListLen(), count - 1);
  EXPECT_EQ(WorkObjects()->Find(gone), -1);
  EXPECT_EQ(canvas_->GetSelection(), nullptr) << "the selection forgets it";
  EXPECT_EQ(CViewWndTestPeer::PendingRemoveList(*canvas_).GetListLen(), 0);
  // The ellipse's step was in the history before, so 0 means that the removal left nothing to
  // undo, not even that step.
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 0) << "no step can bring it back";
}

// The command frees the object that is off the layer when the history is cleared: an addition that
// was undone or a removal that still stands. In the other two rows the object is back on, or still
// on, the layer and must survive.
TEST_F(AddRemoveTest, AnUndoneAdditionIsFreedWithItsCommandAnUndoneRemovalIsNot) {
  struct Case {
    const char* what;
    bool add;
    bool undo;
    int freed;
  };
  const std::vector<Case> cases = {
      {"ADD applied", true, false, 0},
      {"ADD undone", true, true, 1},
      {"DEL applied", false, false, 1},
      {"DEL undone", false, true, 0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    auto* rect = new CountedRect(FRECT{2, 2, 8, 8});
    if (c.add) {
      ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, rect));
    } else {
      // Added through the graph, not the canvas, so that the recorded step holds the removal
      // alone.
      ASSERT_EQ(graph_->AddAObject(rect), 1);
      ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, rect, TRUE), 1);
    }
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    if (c.undo) {
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    }
    // Zeroed only now, so that deletions while this row was being set up do not count, just those
    // made by Clear.
    g_Deleted = 0;
    CViewWndTestPeer::History(*canvas_).Clear();
    EXPECT_EQ(g_Deleted, c.freed) << c.what;
  }
}

TEST_F(AddRemoveTest, ShapesGiveTheirFeatureTypesAndLayersAreListedAsAsked) {
  // 77 is the second argument of each call. Shapes 17 and 258 give it back, the others give a type
  // of their own whatever is passed, and shape 4 gives 0.
  const std::vector<std::pair<int, int>> table = {{17, 77}, {258, 77}, {18, 51}, {19, 52}, {259, 2},
                                                  {260, 21}, {263, 53}, {266, 253}, {267, 252}, {4, 0}};
  for (auto [shape, type] : table) EXPECT_EQ(CViewWnd::GetShapeFeatureType(shape, 77), type) << shape;
  CEasyList out;
  // One entry is there from the start, so a call that keeps the list and adds nothing leaves a
  // length of 1, not 0.
  out.AddLast(nullptr);
  canvas_->GetFeatureLayers(5, &out, FALSE, 0);
  EXPECT_EQ(out.GetListLen(), 1);
  canvas_->GetFeatureLayers(0, &out, FALSE, 0);
  EXPECT_EQ(out.GetListLen(), 2);
  canvas_->GetFeatureLayers(1, &out, TRUE, 0);
  EXPECT_EQ(out.GetListLen(), 2);
}

}  // namespace
