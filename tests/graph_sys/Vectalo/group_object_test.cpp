// The group object: which objects it takes, its rectangle from the children, moving, resizing and
// flipping them, locks, styles handed down, handles, taking children back, deep copies and
// resetting from a group of the same structure.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ObjectHelpers.h"
#include "TempRoot.h"
#include "gif_test_builder.h"
#include "graph/EllipseArc.h"
#include "graph/ImageObj.h"
#include "graph/ObjContainer.h"
#include "graph/PolyLine.h"
#include "graph/RoundRect.h"
#include "graph/RunPath.h"
#include "graph/TextObj.h"

namespace {

// A box standing in for a class of another subsystem: only its shape code matters here.
class ShapedBox : public CRectObj {
 public:
  // The code is set in the body, after the CRectObj constructor has run, so it replaces whatever
  // shape the base class chose.
  ShapedBox(OBJECT_SHAPE shape, const CFRect& rect) : CRectObj(rect) { m_nObjectShape = shape; }
};

// A group that can take another group as a child, as files may hold them.

CRectObj* Box(double l, double t, double r, double b) { return new CRectObj(FRECT{l, t, r, b}); }

// The tolerance absorbs rounding from turning and scaling. The text in what tells apart the
// several checks of one test.
void ExpectRect(const CFRect& got, double l, double t, double r, double b, const std::string& what = "") {
  EXPECT_NEAR(got.left, l, 1e-9) << what;
  EXPECT_NEAR(got.top, t, 1e-9) << what;
  EXPECT_NEAR(got.right, r, 1e-9) << what;
  EXPECT_NEAR(got.bottom, b, 1e-9) << what;
}

std::string AnimatedGif() {
  // Two colours would need one bit, but the frame keeps the default minCodeSize of 2, which works
  // because index 0 is the only one used.
  gif_test::GifBuilder gif(8, 8, {0x00FF00, 0x000000});
  gif_test::GifBuilder::Image frame;
  frame.width = 8;
  frame.height = 8;
  gif.GraphicControl(1, false, 0, 5).ImageFromPixels(frame, gif_test::Bytes(64, 0)).Trailer();
  return gif.Text();
}

}  // namespace

TEST(GroupObject, AddObjRefusesWhatAGroupCannotHold) {
  TempRoot root;
  // The picture case names its file without a folder, so the run path has to point at this root
  // before any case is made.
  SetRunPath(root.Path().c_str());
  root.WriteFile("bmp/spin.gif", AnimatedGif());

  struct Case {
    const char* what;
    // A function instead of an object, so that each case is built fresh inside the loop and no
    // object exists before its turn.
    std::function<CBaseObj*()> make;
    int accepted;
  };
  const Case cases[] = {
      {"a group", [] { return new CObjContainer(CFRect(0, 0, 5, 5)); }, 0},
      {"a point device", [] { return new ShapedBox(SHAPE_POINTDEVICE, CFRect(0, 0, 5, 5)); }, 0},
      {"a bar chart", [] { return new ShapedBox(SHAPE_BAR, CFRect(0, 0, 5, 5)); }, 0},
      {"a curve", [] { return new ShapedBox(SHAPE_CURVE, CFRect(0, 0, 5, 5)); }, 0},
      {"a remote control", [] { return new ShapedBox(SHAPE_YAOKONG, CFRect(0, 0, 5, 5)); }, 0},
      {"an animated picture",
       [] {
         // The same class without a file counts as a still picture and is taken further down, so
         // it is the animated file that makes the difference.
         auto* image = new CImageObj(CFRect(0, 0, 5, 5));
         image->SetImageFile("spin.gif");
         return image;
       },
       0},
      {"a rotated rectangle",
       [] {
         CRectObj* box = Box(0, 0, 5, 5);
         box->SetRotateAngle(30);
         return box;
       },
       0},
      {"a still picture", [] { return new CImageObj(CFRect(0, 0, 5, 5)); }, 1},
      {"a text", [] { return new CTextObj(CFRect(0, 0, 5, 5)); }, 1},
      {"a rectangle", [] { return Box(0, 0, 5, 5); }, 1},
      {"a measured-value text", [] { return new ShapedBox(SHAPE_YAOCE, CFRect(0, 0, 5, 5)); }, 1},
  };
  for (const Case& c : cases) {
    CObjContainer group(CFRect(0, 0, 0, 0));
    // Holds the object until the group has accepted it. After a refusal the object still belongs
    // to the caller and is deleted here.
    std::unique_ptr<CBaseObj> object(c.make());
    EXPECT_EQ(group.AddObj(object.get(), ""), c.accepted) << c.what;
    EXPECT_EQ(group.GetObjectList()->GetListLen(), c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(object->GetParent(), &group) << c.what;
      object.release();  // the group owns it now
    } else {
      // A refused object must not be left pointing at a group that does not hold it.
      EXPECT_EQ(object->GetParent(), nullptr) << c.what;
    }
  }
  CObjContainer group(CFRect(0, 0, 0, 0));
  EXPECT_EQ(group.AddObj(nullptr, ""), 0);
}

TEST(GroupObject, FinishAddTakesTheUnionOfTheRotatedChildren) {
  CObjContainer empty(CFRect(1, 2, 3, 4));
  // Returns 0 because there is no child to take a rectangle from.
  EXPECT_EQ(empty.FinishAdd(), 0);
  ExpectRect(empty.GetObjectRect(), 1, 2, 3, 4, "an empty group keeps its rectangle");

  CObjContainer group(CFRect(0, 0, 0, 0));
  ASSERT_EQ(group.AddObj(Box(0, 0, 10, 10), ""), 1);
  ASSERT_EQ(group.AddObj(Box(20, 5, 30, 40), ""), 1);
  EXPECT_EQ(group.FinishAdd(), 1);
  // The smallest left and top and the largest right and bottom of both boxes: 0, 0 from the first,
  // 30, 40 from the second.
  ExpectRect(group.GetObjectRect(), 0, 0, 30, 40, "two children");

  CObjContainer turned(CFRect(0, 0, 0, 0));
  CRectObj* box = Box(0, 0, 20, 10);
  ASSERT_EQ(turned.AddObj(box, ""), 1);
  box->SetRotateAngle(90);  // turned after joining: AddObj takes only unturned objects
  EXPECT_EQ(turned.FinishAdd(), 1);
  // The box is 20 by 10 about the centre (10, 5). Turned by 90 degrees it reaches 5 to each side
  // and 10 up and down, which gives 5 to 15 across and -5 to 15 down.
  ExpectRect(turned.GetObjectRect(), 5, -5, 15, 15, "a child turned by 90 degrees");
  ASSERT_EQ(turned.AddObj(Box(20, 5, 30, 40), ""), 1);
  turned.FinishAdd();
  ExpectRect(turned.GetObjectRect(), 5, -5, 30, 40, "with an unturned neighbour");
}

TEST(GroupObject, HoriFlipAndVertFlipMirrorTheChildrenInsideTheGroup) {
  // FinishAdd is not called, so the group keeps this rectangle, whose centre lines are the mirror
  // axes: x = 50 and y = 25.
  CObjContainer group(CFRect(0, 0, 100, 50));
  auto* arc = new CEllipseArc(CFRect(10, 0, 30, 20));
  arc->SetStartDegree(10);
  arc->SetEndDegree(60);
  ASSERT_EQ(group.AddObj(arc, ""), 1);
  // What the child's own flips do, shown on a twin outside any group.
  CEllipseArc twin(CFRect(70, 0, 90, 20));
  twin.SetStartDegree(10);
  twin.SetEndDegree(60);

  group.HoriFlip();
  twin.HoriFlip();
  // Mirrored within 0 to 100, the edges 10 and 30 become 90 and 70.
  ExpectRect(arc->GetObjectRect(), 70, 0, 90, 20, "moved to the mirrored place");
  EXPECT_EQ(arc->GetStartDegree(), twin.GetStartDegree()) << "and flipped itself";
  EXPECT_EQ(arc->GetEndDegree(), twin.GetEndDegree());
  // Without this the two comparisons above would also hold if neither flip had changed anything.
  EXPECT_NE(arc->GetStartDegree(), 10);
  ExpectRect(group.GetObjectRect(), 0, 0, 100, 50, "the group's rectangle is not recomputed");

  group.VertFlip();
  twin.VertFlip();
  // Mirrored within 0 to 50, the edges 0 and 20 become 50 and 30.
  ExpectRect(arc->GetObjectRect(), 70, 30, 90, 50, "mirrored about the horizontal centre line");
  EXPECT_EQ(arc->GetStartDegree(), twin.GetStartDegree());
  EXPECT_EQ(arc->GetEndDegree(), twin.GetEndDegree());
  ExpectRect(group.GetObjectRect(), 0, 0, 100, 50, "still not recomputed");
}

TEST(GroupObject, ChangeSizeMapsTheChildren) {
  {
    CObjContainer group(CFRect(0, 0, 100, 50));
    CRectObj* box = Box(10, 10, 30, 20);
    ASSERT_EQ(group.AddObj(box, ""), 1);
    // Both sides double, so each edge of the child is multiplied by two: 10, 10, 30, 20 becomes
    // 20, 20, 60, 40.
    group.ChangeSize(CFRect(0, 0, 100, 50), CFRect(0, 0, 200, 100));
    ExpectRect(box->GetObjectRect(), 20, 20, 60, 40, "rectangle form");
    // Afterwards the group fits its children again, so its rectangle is their union and not the
    // 200 by 100 that was asked for.
    ExpectRect(group.GetObjectRect(), 20, 20, 60, 40, "laid out again");
  }
  {
    // A nested group is mapped through its own children.
    NestingGroup group(CFRect(0, 0, 100, 50));
    auto* inner = new CObjContainer(CFRect(0, 0, 0, 0));
    CRectObj* innerBox = Box(10, 10, 30, 20);
    ASSERT_EQ(inner->AddObj(innerBox, ""), 1);
    inner->FinishAdd();
    // AddObj refuses a group, so the nested one has to get in another way.
    group.Nest(inner);
    group.ChangeSize(CFRect(0, 0, 100, 50), CFRect(0, 0, 200, 100));
    ExpectRect(innerBox->GetObjectRect(), 20, 20, 60, 40, "child of a nested group");
    ExpectRect(inner->GetObjectRect(), 20, 20, 60, 40, "the nested group");
  }
  {
    CObjContainer group(CFRect(0, 0, 0, 0));
    CRectObj* first = Box(0, 0, 10, 10);
    CRectObj* second = Box(20, 5, 30, 40);
    ASSERT_EQ(group.AddObj(first, ""), 1);
    ASSERT_EQ(group.AddObj(second, ""), 1);
    group.FinishAdd();
    // Asking for the present size is a scale of one and must leave every child exactly where it
    // is.
    const CFSize same = group.ChangeSize(CFSize(30, 40));
    EXPECT_DOUBLE_EQ(same.cx, 30);
    EXPECT_DOUBLE_EQ(same.cy, 40);
    ExpectRect(first->GetObjectRect(), 0, 0, 10, 10, "present size, size form");
    ExpectRect(second->GetObjectRect(), 20, 5, 30, 40, "present size, size form");
    group.ChangeSize(group.GetObjectRect(), group.GetObjectRect());
    ExpectRect(first->GetObjectRect(), 0, 0, 10, 10, "present size, rectangle form");
    ExpectRect(second->GetObjectRect(), 20, 5, 30, 40, "present size, rectangle form");

    // Both scales are 2 about (15, 20). The first child's centre (5, 5) lies (-10, -15) from
    // there, which doubles to (-20, -30) and gives (-5, -10); with its size doubled to 20 by 20 it
    // spans -15, -20 to 5, 0.
    const CFSize doubled = group.ChangeSize(CFSize(60, 80));
    EXPECT_DOUBLE_EQ(doubled.cx, 60);
    EXPECT_DOUBLE_EQ(doubled.cy, 80);
    // Each child's centre keeps its scaled distance from the group's centre (15, 20).
    ExpectRect(first->GetObjectRect(), -15, -20, 5, 0, "scaled about the group's centre");
    // The centre (25, 22.5) lies (10, 2.5) away, which doubles to (20, 5) and gives (35, 25); the
    // size becomes 20 by 70.
    ExpectRect(second->GetObjectRect(), 25, -10, 45, 60, "scaled about the group's centre");
    ExpectRect(group.GetObjectRect(), -15, -20, 45, 60, "the asked size about the same centre");
  }
  {
    // An old rectangle without extent gives no scale: nothing moves.
    CObjContainer group(CFRect(0, 0, 0, 0));
    CRectObj* box = Box(10, 10, 30, 20);
    ASSERT_EQ(group.AddObj(box, ""), 1);
    // The old width is 5 - 5 = 0, so a horizontal scale would mean dividing by zero. The usable
    // height of 50 does not lead to a vertical change either.
    group.ChangeSize(CFRect(5, 0, 5, 50), CFRect(0, 0, 200, 100));
    ExpectRect(box->GetObjectRect(), 10, 10, 30, 20, "zero-width old rectangle");
  }
}

TEST(GroupObject, ALockedGroupStaysAndALockedChildStaysBehind) {
  CObjContainer locked(CFRect(0, 0, 0, 0));
  CRectObj* box = Box(0, 0, 10, 10);
  ASSERT_EQ(locked.AddObj(box, ""), 1);
  locked.FinishAdd();
  locked.SetLock(1);
  // A result of 0 says that nothing moved; the lock on the group holds its children too, though
  // none of them is locked.
  EXPECT_EQ(locked.MoveObject(CFSize(5, 5)), 0);
  ExpectRect(box->GetObjectRect(), 0, 0, 10, 10, "child of a locked group");
  ExpectRect(locked.GetObjectRect(), 0, 0, 10, 10, "locked group");

  CObjContainer group(CFRect(0, 0, 0, 0));
  CRectObj* free = Box(0, 0, 10, 10);
  CRectObj* held = Box(20, 20, 30, 30);
  ASSERT_EQ(group.AddObj(free, ""), 1);
  ASSERT_EQ(group.AddObj(held, ""), 1);
  group.FinishAdd();
  held->SetLock(1);
  // The move still counts as done, with result 1, although one child stays behind.
  EXPECT_EQ(group.MoveObject(CFSize(100, 5)), 1);
  ExpectRect(free->GetObjectRect(), 100, 5, 110, 15, "the unlocked child moves");
  ExpectRect(held->GetObjectRect(), 20, 20, 30, 30, "the locked child stays");
  // The moved child spans 100, 5 to 110, 15 and the held one 20, 20 to 30, 30, so the group grows
  // to take in both.
  ExpectRect(group.GetObjectRect(), 20, 5, 110, 30, "union of where they ended");
}

TEST(GroupObject, StylesGoOnlyToChildrenWithoutTheirOwn) {
  CObjContainer group(CFRect(0, 0, 0, 0));
  CRectObj* plain = Box(0, 0, 10, 10);
  auto* text = new CTextObj(CFRect(0, 0, 10, 10));
  CRectObj* own = Box(0, 0, 10, 10);
  // Marks the box as having a style of its own, which the group must not overwrite.
  own->SetDispMode(1);
  // The present colours are noted before the group hands anything down, since the tests below
  // compare against them.
  const COLORREF textColour = text->GetLineStyle().m_color;
  const COLORREF ownColour = own->GetLineStyle().m_color;
  const COLORREF ownFill = own->GetBrushStyle().m_color;
  ASSERT_EQ(group.AddObj(plain, ""), 1);
  ASSERT_EQ(group.AddObj(text, ""), 1);
  ASSERT_EQ(group.AddObj(own, ""), 1);
  const COLORREF groupColour = group.GetLineStyle().m_color;

  group.SetLineStyle(CLineStyle(0, RGB(1, 2, 3), 4));
  CBrushStyle brush;
  brush.m_color = RGB(9, 8, 7);
  group.SetBrushStyle(brush);

  EXPECT_EQ(plain->GetLineStyle().m_color, RGB(1, 2, 3));
  EXPECT_EQ(plain->GetLineStyle().m_width, 4);
  EXPECT_EQ(plain->GetBrushStyle().m_color, RGB(9, 8, 7));
  // The text keeps its line colour even though its display mode was never set.
  EXPECT_EQ(text->GetLineStyle().m_color, textColour);
  EXPECT_EQ(own->GetLineStyle().m_color, ownColour);
  EXPECT_EQ(own->GetBrushStyle().m_color, ownFill);
  // Setting a style on a group passes it to the children and leaves the group's own line style
  // alone.
  EXPECT_EQ(group.GetLineStyle().m_color, groupColour);
}

TEST(GroupObject, HandlesAndRotationFollowTheChildren) {
  CObjContainer group(CFRect(0, 0, 0, 0));
  // An empty group counts as one that can be turned, as there is no child to forbid it.
  EXPECT_EQ(group.CanRotate(), 1);
  ASSERT_EQ(group.AddObj(Box(0, 0, 10, 10), ""), 1);
  EXPECT_EQ(group.GetHandleCount(), 5u);
  EXPECT_EQ(group.CanRotate(), 1);
  ASSERT_EQ(group.AddObj(new CImageObj(CFRect(0, 0, 5, 5)), ""), 1);
  // One child that cannot be turned is enough to take the fifth handle away, in step with
  // CanRotate.
  EXPECT_EQ(group.GetHandleCount(), 4u);
  EXPECT_EQ(group.CanRotate(), 0);  // pictures cannot be turned
}

TEST(GroupObject, RemoveAObjHandsBackTheLastChild) {
  CObjContainer group(CFRect(0, 0, 0, 0));
  EXPECT_EQ(group.RemoveAObj(), nullptr);
  CRectObj* third = Box(4, 4, 5, 5);
  ASSERT_EQ(group.AddObj(Box(0, 0, 1, 1), ""), 1);
  ASSERT_EQ(group.AddObj(Box(2, 2, 3, 3), ""), 1);
  ASSERT_EQ(group.AddObj(third, ""), 1);
  group.FinishAdd();
  // The removed child has no parent any more and belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CBaseObj> taken(group.RemoveAObj());
  EXPECT_EQ(taken.get(), third);
  EXPECT_EQ(taken->GetParent(), nullptr);
  EXPECT_EQ(group.GetObjectList()->GetListLen(), 2);
  // The two children left would give 0, 0, 3, 3; the old rectangle stays until FinishAdd is called
  // again.
  ExpectRect(group.GetObjectRect(), 0, 0, 5, 5, "not recomputed");
}

// The original shared its child list with a copy, so both deleted the same children.
TEST(GroupObject, CopiesCloneEveryChild) {
  // On the heap so that it can be deleted midway, before the copies are looked at for the last
  // time.
  auto original = std::make_unique<NestingGroup>(CFRect(0, 0, 0, 0));
  ASSERT_EQ(original->AddObj(Box(0, 0, 10, 10), ""), 1);
  auto* inner = new CObjContainer(CFRect(0, 0, 0, 0));
  ASSERT_EQ(inner->AddObj(Box(20, 20, 30, 30), ""), 1);
  inner->FinishAdd();
  original->Nest(inner);
  CRectObj* turned = Box(40, 0, 50, 10);
  original->Nest(turned);
  // Turned only after joining, so the copies also have to carry a child that AddObj would refuse
  // in this state.
  turned->SetRotateAngle(45);
  original->FinishAdd();
  original->SetObjectName("组");

  std::unique_ptr<CBaseObj> cloned(original->Clone());
  CObjContainer copied(*original);
  CObjContainer assigned(CFRect(0, 0, 0, 0));
  // Gives the target a child of its own. Assignment has to replace it, so the list must hold 3
  // children afterwards and not 4.
  ASSERT_EQ(assigned.AddObj(Box(0, 0, 1, 1), ""), 1);
  assigned = *original;
  CObjContainer propped(CFRect(0, 0, 0, 0));
  EXPECT_EQ(propped.SetObjectProp(original.get()), 1);

  auto* clone = dynamic_cast<CObjContainer*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetObjectShape(), SHAPE_CONTAINER);
  EXPECT_STREQ(clone->GetObjectName(), "组");
  // Clone, copy constructor, assignment and SetObjectProp must all give the same result: children
  // of their own, in the same order, whose parent is the copy.
  for (CObjContainer* copy : {clone, &copied, &assigned, &propped}) {
    ASSERT_EQ(copy->GetObjectList()->GetListLen(), 3);
    for (int i = 0; i < 3; ++i) {
      CBaseObj* mine = Child(*copy, i);
      CBaseObj* theirs = Child(*original, i);
      EXPECT_NE(mine, theirs) << "child " << i;
      EXPECT_EQ(mine->GetParent(), copy) << "child " << i;
      EXPECT_EQ(mine->GetObjectShape(), theirs->GetObjectShape()) << "child " << i;
      EXPECT_EQ(mine->GetRotateAngle(), theirs->GetRotateAngle()) << "child " << i;
    }
    // Child 1 is the nested group. Its own child must be a new object as well, or the copy would
    // be deep at the first level only.
    auto* nested = dynamic_cast<CObjContainer*>(Child(*copy, 1));
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->GetObjectList()->GetListLen(), 1);
    EXPECT_NE(Child(*nested, 0), Child(*inner, 0));
  }
  ExpectRect(clone->GetObjectRect(), original->GetObjectRect().left, original->GetObjectRect().top,
             original->GetObjectRect().right, original->GetObjectRect().bottom, "the clone keeps the rectangle");
  original.reset();  // the copies must not depend on the original's children
  EXPECT_EQ(Child(copied, 0)->GetObjectRect().right, 10);
  ExpectRect(Child(*dynamic_cast<CObjContainer*>(Child(*clone, 1)), 0)->GetObjectRect(), 20, 20, 30, 30, "nested");

  CObjContainer other(CFRect(0, 0, 0, 0));
  CRectObj box(FRECT{0, 0, 1, 1});
  // A plain box is not a group, so there is nothing to take over and the result is 0.
  EXPECT_EQ(other.SetObjectProp(&box), 0);
}

TEST(GroupObject, ResetObjectTakesTheGeometryOfAGroupOfTheSameStructure) {
  CObjContainer model(CFRect(0, 0, 0, 0));
  ASSERT_EQ(model.AddObj(Box(0, 0, 10, 10), ""), 1);
  auto* round = new CRoundRect(CFRect(20, 0, 40, 20));
  ASSERT_EQ(model.AddObj(round, ""), 1);
  model.FinishAdd();
  // Cloned before the model changes, so it has the same structure but the old geometry.
  std::unique_ptr<CBaseObj> copy(model.Clone());
  auto* fitted = static_cast<CObjContainer*>(copy.get());

  model.MoveObject(CFSize(5, 5));
  round->SetRoundCorner(CFPoint(3, 2));
  Child(model, 0)->SetRotateAngle(30);
  EXPECT_EQ(fitted->ResetObject(&model), 1);
  // The rectangle is the unturned one, so it shows only the move by (5, 5); the angle is checked
  // on its own.
  ExpectRect(Child(*fitted, 0)->GetObjectRect(), 5, 5, 15, 15, "first child");
  EXPECT_EQ(Child(*fitted, 0)->GetRotateAngle(), 30);
  EXPECT_DOUBLE_EQ(static_cast<CRoundRect*>(Child(*fitted, 1))->GetRoundCorner().x, round->GetRoundCorner().x);
  ExpectRect(fitted->GetObjectRect(), model.GetObjectRect().left, model.GetObjectRect().top,
             model.GetObjectRect().right, model.GetObjectRect().bottom, "the group");

  CObjContainer shorter(CFRect(0, 0, 0, 0));
  ASSERT_EQ(shorter.AddObj(Box(0, 0, 1, 1), ""), 1);
  // One child against the model's two: the structures differ, so the reset is refused.
  EXPECT_EQ(shorter.ResetObject(&model), 0);
  CRectObj notAGroup(FRECT{0, 0, 1, 1});
  EXPECT_EQ(fitted->ResetObject(&notAGroup), 0);
}
