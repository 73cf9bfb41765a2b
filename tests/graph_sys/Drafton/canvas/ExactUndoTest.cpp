// Undo and redo give back the display down to the saved file: every step is done, the display
// saved, then undone and redone many times, each save compared with the one before or after.
#include <functional>

#include "CanvasFixture.h"
#include "graph/GraphGUI.h"
#include "ViewWndTestPeer.h"

namespace {

// Removes from holder's connection entries every one naming other.
void Unlink(CBaseObj* holder, CBaseObj* other) {
  LINKINFO_ARRAY* links = holder->Link();
  // Runs from the end because RemoveAt moves the later entries down: those have been looked at
  // already, so two neighbouring entries naming other both go. The caller makes sure that holder
  // has a connection array, since Link() is used unchecked.
  for (int i = links->GetSize() - 1; i >= 0; --i) {
    // An entry names its partner by object ID and feature type together; one with the same ID but
    // another feature type stays.
    if (links->GetAt(i).nObjectID == other->GetObjectID() && links->GetAt(i).nFeatureType == other->GetFeatureType()) {
      links->RemoveAt(i);
    }
  }
}

// A test hands CheckExact a lambda that carries out one editor action and puts it into the history
// as a single command. CheckExact then judges undo and redo by whole saves, so a lost connection
// or a changed field shows up as a difference without a check of its own. It ends on a redo, and
// the lines after it in a test start from the done state.
class ExactUndoTest : public CanvasTest {
 protected:
  // Does the step, then alternates undo and redo, comparing each save with the first or second.
  void CheckExact(const std::function<void()>& step) {
    const Bytes before = Saved();
    const int count = CViewWndTestPeer::History(*canvas_).GetCount();
    // A failed ASSERT inside the lambda returns from the lambda alone; CheckExact goes on, and the
    // count check below stops it if no command was recorded by then.
    step();
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), count + 1) << "the step is one command";
    const Bytes after = Saved();
    // Without a difference here, an undo and a redo that do nothing would pass the comparisons
    // below.
    ASSERT_NE(after, before) << "the step changed the display";
    KeepPng(Shot(), "done");
    // Repeated because damage left by a redo may show only at the next undo.
    for (int round = 0; round < 4; ++round) {
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
      const Bytes undone = Saved();
      // Compared inside ASSERT_TRUE so that a failure prints the text from Differ and not the two
      // whole saves.
      ASSERT_TRUE(undone == before) << "undo, round " << round << ": " << Differ(undone, before);
      if (round == 0) KeepPng(Shot(), "undone");
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
      const Bytes redone = Saved();
      ASSERT_TRUE(redone == after) << "redo, round " << round << ": " << Differ(redone, after);
    }
  }

  // What deleting an object with its connections does: partners lose the entries naming it.
  void DeleteWithLinks(CBaseObj* obj) {
    // Searches the work layer alone. The entries of obj itself are left as they are; the partners
    // are the ones edited.
    for (int i = 0; i < WorkObjects()->GetListLen(); ++i) {
      CBaseObj* other = Work(i);
      if (other == obj || !other->Link()) continue;
      // Noted before Unlink, while the entries naming obj are still there for undo to give back.
      // Partners are noted whether or not they name obj.
      CViewWndTestPeer::NoteChange(*canvas_, other);
      Unlink(other, obj);
    }
    // The removal stays pending until the caller's PushAddRmCommand, which lets a test gather
    // further removals and additions into the same command.
    ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, obj, TRUE), 1);
  }
};

TEST_F(ExactUndoTest, AddingBeyondTheBounds) {
  CheckExact([&]() {
    auto* far = Own(new CRectObj(FRECT{900, 700, 980, 760}), RGB(0, 0, 255));
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, far));
    CFRect where = far->GetPosition(0);
    // Widening the bounds for a rectangle that reaches x = 980 and y = 760 is part of the action,
    // so it comes before the push and inside the step that CheckExact compares.
    CViewWndTestPeer::UpdateMapBound(*canvas_, &where);
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
  });
  // The last redo of CheckExact makes the step the current command again.
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCurrent()->GetName(), CString("ADD_Macro"));
}

TEST_F(ExactUndoTest, DeletingADeviceWithItsConnections) {
  CheckExact([&]() {
    DeleteWithLinks(FirstOfShape(SHAPE_POINTDEVICE));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
  });
  CBaseObj* line = FirstOfShape(SHAPE_LINKLINE);
  // The line had two entries, for the device and for the node. Its pointer is read again after the
  // undo below, so undo has to restore this same object and not put another in its place.
  ASSERT_EQ(line->Link()->GetSize(), 1) << "redone: the link line keeps only its node";
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(line->Link()->GetSize(), 2) << "undone: both sides come back";
}

TEST_F(ExactUndoTest, DeletingAnObjectWithHotLinkAndScriptLinkInTheMiddleOfTheLayer) {
  CheckExact([&]() {
    // The higher index goes first: after removing Work(0), index 2 would mean the object that
    // stood at 3.
    ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, Work(2), TRUE), 1);
    ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, Work(0), TRUE), 1);
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
  });
}

TEST_F(ExactUndoTest, RemovingAndAddingInOneAction) {
  CheckExact([&]() {
    DeleteWithLinks(FirstOfShape(SHAPE_LINKNODE));
    auto* node = Own(new CLinkNode(CFRect(320, 260, 326, 266)), RGB(0, 0, 0));
    node->SetFeatureType(51);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, node));
    CViewWndTestPeer::RedrawObject(*canvas_, node, FALSE);  // as a creation does (a drawn node keeps a solid fill)
    // Index 4 counts in the list as it is after the node has gone, so moving this line up could
    // remove a different object.
    ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, Work(4), TRUE), 1);
    // DeleteWithLinks has noted this line already, before taking out its entry for the old node.
    // Undo has to go back to that first state, not to the one at this second note.
    CViewWndTestPeer::NoteChange(*canvas_, FirstOfShape(SHAPE_LINKLINE));
    Connect(FirstOfShape(SHAPE_LINKLINE), 1, node);
    // Connect writes one side, so a joint takes two calls: the line's end 1 names the node, and
    // the node names the line.
    Connect(node, 0, FirstOfShape(SHAPE_LINKLINE));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
  });
  // One action gives one macro. Its removals stand before its additions, although the new node was
  // added before Work(4) was removed.
  auto* macro = static_cast<CURCommandList*>(CViewWndTestPeer::History(*canvas_).GetCurrent());
  ASSERT_EQ(macro->GetCount(), 2);
  EXPECT_EQ(macro->GetAt(0)->GetName(), CString("DEL"));
  EXPECT_EQ(macro->GetAt(1)->GetName(), CString("ADD"));
}

TEST_F(ExactUndoTest, AttributeStepsThroughBothProtocolForms) {
  // The canvas's own call keeps exact images; the plain form hands clones.
  CheckExact([&]() {
    CBaseObj* power = FirstOfShape(SHAPE_POWERLINE);
    CBaseObj* text = FirstOfShape(SHAPE_TEXT);
    // Both objects are noted before the first edit, so that the images hold the old colour, place
    // and text.
    CViewWndTestPeer::NoteAttrChange(*canvas_, power);
    CViewWndTestPeer::NoteAttrChange(*canvas_, text);
    power->GetLineStyle().m_color = RGB(1, 2, 3);
    power->MoveObject(CFSize(400, 300));
    CFRect where = power->GetPosition(0);
    CViewWndTestPeer::UpdateMapBound(*canvas_, &where);
    static_cast<CTextObj*>(text)->SetText("改过");
    CViewWndTestPeer::RecordModifyAttr(*canvas_, "线颜色");
    // Recording has to empty both lists, or these objects would still be waiting when the next
    // change is recorded.
    EXPECT_EQ(CViewWndTestPeer::ChangedList(*canvas_).GetListLen(), 0);
    EXPECT_EQ(CViewWndTestPeer::AttrCopyList(*canvas_).GetListLen(), 0);
  });
  CheckExact([&]() {
    CBaseObj* device = FirstOfShape(SHAPE_POINTDEVICE);
    CViewWndTestPeer::ChangedList(*canvas_).AddLast(device);
    // The clone goes in at the same position as its object in the changed list, and is taken
    // before the name and lock are set, so it carries the old values.
    CViewWndTestPeer::AttrCopyList(*canvas_).AddLast(device->Clone());
    device->SetObjectName("开关1");
    device->SetLock(1);
    CViewWndTestPeer::RecordModifyAttr(*canvas_, "名称");
  });
  EXPECT_EQ(FirstOfShape(SHAPE_POINTDEVICE)->Link()->GetSize(), 2) << "a clone's missing entries are not taken";
}

TEST_F(ExactUndoTest, MoveMacroOfGeometricSteps) {
  CheckExact([&]() {
    auto* macro = new CURCommandList("Macro");
    // Moving leaves the order of the layer alone, so the indices 0, 5 and 9 keep their meaning
    // through the loop.
    for (int i : {0, 5, 9}) {
      CEasyList objects, copies;
      objects.AddLast(Work(i));
      // Cloned before the move: the clone is the "before" side of the step.
      copies.AddLast(Work(i)->Clone());
      Work(i)->MoveObject(CFSize(15, -7));
      macro->Add(new CURModifyAttrCommand(&objects, &copies, canvas_.get(), 1, "MV"));
      // The clone is deleted and both lists end with this pass, so the command must have taken
      // what it needs while it was being constructed.
      static_cast<CBaseObj*>(copies.GetNth(0))->Delete();
    }
    // Three moves in one macro raise the history count by one, as CheckExact demands.
    CViewWndTestPeer::History(*canvas_).Add(macro, 1);
  });
}

TEST_F(ExactUndoTest, DisplayHeadStep) {
  CheckExact([&]() {
    // A copy by value, made before the edits; head below points at the live data.
    const _mappara before = *graph_->GetMapPara();
    _mappara* head = graph_->GetMapPara();
    head->bShowBkColor = 1;
    head->crBkColor = RGB(10, 20, 30);
    head->bLineWidthVar = 1;
    std::snprintf(head->szBkBmpName, sizeof head->szBkBmpName, "back.bmp");
    // The command is given the old head alone, so the values for redo have to come from the
    // display.
    CViewWndTestPeer::History(*canvas_).Add(new CURMapParaCommand(before, canvas_.get(), "背景颜色"), 1);
  });
}

TEST_F(ExactUndoTest, UngroupingAGroupThatHoldsAPicture) {
  auto* group = static_cast<CObjContainer*>(FirstOfShape(SHAPE_CONTAINER));
  ASSERT_NE(group, nullptr);
  CheckExact([&]() {
    CURGroupCommand* cmd = CURGroupCommand::Ungroup(group, canvas_.get());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetName(), CString("DeComposite"));
    CViewWndTestPeer::History(*canvas_).Add(cmd, 1);
  });
  // CheckExact left the group taken apart. This undo has to refill the same container, since group
  // still points at it.
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(group->GetObjectList()->GetListLen(), 3) << "the picture goes back too";
  EXPECT_EQ(graph_->FindObjectLayer(group), graph_->GetWorkLayer());
}

TEST_F(ExactUndoTest, LongAlternationsOverSeveralSteps) {
  // states[i] is the save after i steps, so four steps give five states, 0 to 4.
  std::vector<Bytes> states{Saved()};
  DeleteWithLinks(FirstOfShape(SHAPE_POINTDEVICE));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  states.push_back(Saved());
  CBaseObj* text = FirstOfShape(SHAPE_TEXT);
  CViewWndTestPeer::NoteAttrChange(*canvas_, text);
  text->MoveObject(CFSize(-5, 5));
  CViewWndTestPeer::RecordModifyAttr(*canvas_, "微移");
  states.push_back(Saved());
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, Own(new CEllipse(CFRect(5, 5, 15, 15)), RGB(0, 0, 0))));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  states.push_back(Saved());
  CViewWndTestPeer::History(*canvas_).Add(
      CURGroupCommand::Ungroup(static_cast<CObjContainer*>(FirstOfShape(SHAPE_CONTAINER)), canvas_.get()), 1);
  states.push_back(Saved());
  for (int round = 0; round < 3; ++round) {
    // Starts at 3, the state before the last step, and goes down to 0. The index is signed because
    // an unsigned one would never fail the test i >= 0.
    for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
      ASSERT_TRUE(Saved() == states[static_cast<std::size_t>(i)]) << "undo to state " << i;
    }
    // At state 0 nothing is left to undo; the call reports 0 and must leave the history fit for
    // the redos that follow.
    EXPECT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 0);
    for (std::size_t i = 1; i < states.size(); ++i) {
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
      ASSERT_TRUE(Saved() == states[i]) << "redo to state " << i;
    }
  }
}

TEST_F(ExactUndoTest, AnObjectAddedAndRemovedInOneActionIsInNeitherCommand) {
  // A link line drawn between two points of one line splits it, then splits a piece again.
  CheckExact([&]() {
    // piece covers x from 10 to 60 and rest from 60 to 110. piece is added and then removed before
    // the push, so it must not appear in the macro at all.
    auto* piece = Own(new CPolyLine(), RGB(0, 0, 0));
    FPOINT a[2] = {{10, 250}, {60, 250}};
    piece->SetLineData(a, 2);
    auto* rest = Own(new CPolyLine(), RGB(0, 0, 0));
    FPOINT b[2] = {{60, 250}, {110, 250}};
    rest->SetLineData(b, 2);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, piece));
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, rest));
    // The two pieces are polylines too, but new objects go to the end of the layer, so the first
    // one found is still the old line.
    ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, FirstOfShape(SHAPE_POLYLINE), TRUE), 1);
    ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, piece, TRUE), 1);
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    auto* macro = static_cast<CURCommandList*>(CViewWndTestPeer::History(*canvas_).GetCurrent());
    ASSERT_EQ(macro->GetCount(), 2);
    EXPECT_EQ(static_cast<CURAddRmCommand*>(macro->GetAt(0))->GetObjects()->GetListLen(), 1);
    // Found at position 0 of a list of length 1: rest is there and piece is not.
    EXPECT_EQ(static_cast<CURAddRmCommand*>(macro->GetAt(1))->GetObjects()->Find(rest), 0);
    EXPECT_EQ(static_cast<CURAddRmCommand*>(macro->GetAt(1))->GetObjects()->GetListLen(), 1);
  });
  // Undone first, so that the removed polyline is back in the layer when the history is cleared
  // and must not be freed with it.
  CViewWndTestPeer::History(*canvas_).Undo();
  CViewWndTestPeer::History(*canvas_).Clear();  // "DEL" undone and "ADD" undone: only the added piece is freed
}

TEST_F(ExactUndoTest, ALayerDeletedByTheLayerTreeIsForgottenFirst) {
  // Together with the ellipse below this becomes one command, so the history has something to
  // forget.
  ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, Work(1), TRUE), 1);
  CViewWndTestPeer::AddToSelection(*canvas_, Work(3));
  CViewWndTestPeer::HitList(*canvas_).AddLast(Work(3));
  CViewWndTestPeer::CycleList(*canvas_).AddLast(Work(4));
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, Own(new CEllipse(CFRect(5, 5, 15, 15)), RGB(0, 0, 0))));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  // Not pushed, so a removal is still pending when ForgetObjects runs.
  ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, Work(0), TRUE), 1);
  // Has to come before RemoveLayer, while the objects that the history, the selection and the
  // lists point at still exist.
  canvas_->ForgetObjects();
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);
  EXPECT_EQ(canvas_->GetSelection(), nullptr);
  EXPECT_EQ(CViewWndTestPeer::PendingRemoveList(*canvas_).GetListLen() +
                CViewWndTestPeer::HitList(*canvas_).GetListLen() + CViewWndTestPeer::CycleList(*canvas_).GetListLen(),
            0);
  graph_->RemoveLayer("基本层");  // nothing of it is left anywhere in the canvas
  // A push after the layer has gone must find nothing pending and so add no command.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);
}

}  // namespace
