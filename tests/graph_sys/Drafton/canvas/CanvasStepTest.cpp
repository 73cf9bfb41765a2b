// The step door: a change made to the display from outside the canvas, opened with its name, noted
// and committed, is one step that undo and redo take to the saved bytes before and after it, and it
// marks the canvas's display modified. The same change let go leaves the display as it was, nothing
// recorded, nothing pending and nothing marked.
#include <functional>

#include "CanvasFixture.h"
#include "Drafton/CanvasStep.h"
#include "ViewWndTestPeer.h"

namespace {

class MarkingHost : public CCanvasHost {
 public:
  void MarkDisplayModified(CViewWnd* canvas) override { marked.push_back(canvas); }
  std::vector<CViewWnd*> marked;
};

class CanvasStepTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    previous_ = GetCanvasHost();
    SetCanvasHost(&host_);
  }
  void TearDown() override {
    SetCanvasHost(previous_);
    CanvasTest::TearDown();
  }
  CURCmdStack& History() { return CViewWndTestPeer::History(*canvas_); }
  bool NothingPending() {
    return CViewWndTestPeer::ChangedList(*canvas_).GetListLen() == 0 &&
           CViewWndTestPeer::AttrCopyList(*canvas_).GetListLen() == 0 &&
           CViewWndTestPeer::PendingAddList(*canvas_).GetListLen() == 0 &&
           CViewWndTestPeer::PendingRemoveList(*canvas_).GetListLen() == 0;
  }

  MarkingHost host_;
  CCanvasHost* previous_ = nullptr;
};

TEST_F(CanvasStepTest, ACommittedStepIsOneExactStepAndALetGoStepLeavesNoTrace) {
  // What a caller does inside its open step; lead, when it makes one, is the command it commits.
  struct Case {
    const char* name;
    std::function<CURCommand*(CCanvasStep&)> change;
  };
  const Case cases[] = {
      {"对象锁定",
       [&](CCanvasStep& step) -> CURCommand* {
         for (int i : {0, 2}) {
           step.Changes(Work(i));
           Work(i)->SetLock(1);
           Work(i)->MoveObject(CFSize(5, 0));
         }
         return nullptr;
       }},
      {"ADD_Macro",
       [&](CCanvasStep&) -> CURCommand* {
         EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, Own(new CRectObj(FRECT{30, 220, 90, 260}), RGB(0, 0, 255))));
         return nullptr;
       }},
      {"背景颜色",
       [&](CCanvasStep&) -> CURCommand* {
         const _mappara before = *graph_->GetMapPara();
         graph_->SetBKGColor(before.crBkColor == RGB(0, 0, 128) ? RGB(0, 128, 0) : RGB(0, 0, 128));
         return new CURMapParaCommand(before, canvas_.get(), "背景颜色");
       }},
      {"外层",
       [&](CCanvasStep&) -> CURCommand* {
         // A step opened inside another joins it: the outer one records both changes.
         CCanvasStep inner(canvas_.get(), "内层");
         inner.Changes(Work(1));
         Work(1)->MoveObject(CFSize(0, 7));
         EXPECT_TRUE(inner.Commit());
         return nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool commit : {true, false}) {
      SCOPED_TRACE(commit ? "committed" : "let go");
      const Bytes before = Saved();
      const int top = History().GetTop();
      host_.marked.clear();
      {
        CCanvasStep step(canvas_.get(), c.name);
        CURCommand* lead = c.change(step);
        EXPECT_TRUE(step.HasChanges() || lead != nullptr);
        if (commit) {
          EXPECT_TRUE(step.Commit(lead));
        } else {
          // A caller that lets go gives back a change of its own command itself.
          if (lead != nullptr) lead->Undo();
          delete lead;
          step.LetGo();
        }
      }
      EXPECT_TRUE(NothingPending());
      const Bytes after = Saved();
      if (!commit) {
        EXPECT_TRUE(after == before) << Differ(after, before);
        EXPECT_EQ(History().GetTop(), top) << "nothing recorded";
        EXPECT_TRUE(host_.marked.empty());
        continue;
      }
      ASSERT_NE(after, before);
      ASSERT_EQ(History().GetTop(), top + 1) << "one step";
      EXPECT_STREQ(History().GetCurrent()->GetName(), c.name);
      EXPECT_EQ(host_.marked, std::vector<CViewWnd*>{canvas_.get()}) << "the step marked its display once";
      ASSERT_TRUE(canvas_->UndoStep());
      const Bytes undone = Saved();
      EXPECT_TRUE(undone == before) << Differ(undone, before);
      ASSERT_TRUE(canvas_->RedoStep());
      const Bytes redone = Saved();
      EXPECT_TRUE(redone == after) << Differ(redone, after);
      ASSERT_TRUE(canvas_->UndoStep());
      canvas_->ClearHistory();
    }
  }
}

TEST_F(CanvasStepTest, ALetGoStepGivesBackWhatItChangedAndAdded) {
  // A caller that changed objects and added one, then let its step go (a dialog's Cancel after
  // it had written): the display is as it was before the step opened.
  const Bytes before = Saved();
  auto* added = Own(new CRectObj(FRECT{30, 220, 90, 260}), RGB(0, 0, 255));
  {
    CCanvasStep step(canvas_.get(), "取消");
    step.Changes(Work(0));
    Work(0)->MoveObject(CFSize(11, 3));
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, added));
  }
  const Bytes after = Saved();
  EXPECT_TRUE(after == before) << Differ(after, before);
  EXPECT_FALSE(canvas_->CanUndo());
  EXPECT_TRUE(NothingPending());
  EXPECT_TRUE(host_.marked.empty());
}

}  // namespace
