// The undo history: bounds, the redo tail, commands that refuse, capacity changes and who owns the
// commands and the objects in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Drafton/URCmdStack.h"
#include "Drafton/URCommand.h"

namespace {

// A command that records what happens to it.
struct Journal {
  // Names in the order their destructors ran, which shows both who freed a command and when.
  std::vector<std::string> deleted;
  std::vector<std::string> calls;
};

class Step : public CURCommand {
 public:
  Step(Journal& journal, std::string name, int canUndo = 1)
      : CURCommand(canUndo, name.c_str()), m_Journal(journal), m_Name(std::move(name)) {}
  // Writes to the journal, so the journal must outlive every step and the stack that holds them.
  ~Step() override { m_Journal.deleted.push_back(m_Name); }
  int Undo() override { return m_Journal.calls.push_back("U" + m_Name), 1; }
  int Redo() override { return m_Journal.calls.push_back("R" + m_Name), 1; }

 private:
  Journal& m_Journal;
  std::string m_Name;
};

void PushSteps(CURCmdStack& stack, Journal& journal, int count) {
  // Recording with 1 hands the step to the stack, which deletes it; the tests never do.
  for (int i = 0; i < count; ++i) stack.Add(new Step(journal, std::to_string(i)), 1);
}

// Undoes until the stack refuses, so it leaves the stack changed and not merely counted.
int Undos(CURCmdStack& stack) {
  int n = 0;
  while (stack.Undo()) ++n;
  return n;
}

TEST(UndoStack, BoundsRedoTailAndCapacityAsATable) {
  struct Case {
    const char* what;
    int capacity, pushes, undos, newCapacity;
    // top is the index of the last applied command, -1 if none. So undoable is top + 1 and
    // redoable is count - top - 1.
    int count, top, undoable, redoable;
    std::vector<std::string> deleted;
  };
  // With 10 pushes and 2 undos, 0 to 7 are applied and top is 7. Shrinking to 5 deletes 4 down to
  // 0, so top becomes 2, with 3 to undo and 2 to redo. After 4 undos, a capacity of 4 keeps just
  // the undone 6 to 9, and 3 keeps nothing.
  const std::vector<Case> cases = {
      {"50 pushes fill the history", 50, 50, 0, 0, 50, 49, 50, 0, {}},
      {"the 51st push drops the oldest", 50, 51, 0, 0, 50, 49, 50, 0, {"0"}},
      {"capacity 0 changes nothing", 50, 10, 0, 0, 10, 9, 10, 0, {}},
      {"a shrink inside the applied part keeps the newest", 50, 10, 2, 5, 5, 2, 3, 2, {"4", "3", "2", "1", "0"}},
      {"a shrink into the redo tail drops the tail", 50, 10, 4, 3, 0, -1, 0, 0,
       {"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}},
      {"a shrink to exactly the applied part", 50, 10, 4, 4, 4, -1, 0, 4, {"5", "4", "3", "2", "1", "0"}},
  };
  for (const Case& c : cases) {
    Journal journal;
    {
      CURCmdStack stack(c.capacity);
      PushSteps(stack, journal, c.pushes);
      for (int i = 0; i < c.undos; ++i) ASSERT_EQ(stack.Undo(), 1) << c.what;
      stack.SetCapacity(c.newCapacity);
      EXPECT_EQ(stack.GetCount(), c.count) << c.what;
      EXPECT_EQ(stack.GetTop(), c.top) << c.what;
      EXPECT_EQ(journal.deleted, c.deleted) << c.what;
      int redoable = 0;
      while (stack.Redo()) ++redoable;
      EXPECT_EQ(redoable, c.redoable) << c.what;
      // Everything was redone just above, so the undos now cover both parts, 3 + 2 = 5 in the
      // first shrink.
      EXPECT_EQ(Undos(stack), c.undoable + c.redoable) << c.what;
    }
    // The stack is gone by now but the journal is not. The size equals the pushes only if no step
    // was leaked or deleted twice.
    EXPECT_EQ(journal.deleted.size(), static_cast<std::size_t>(c.pushes)) << c.what << ": all freed at the end";
  }
}

TEST(UndoStack, APushAfterTwoUndosDeletesBothAndNothingIsLeftToRedo) {
  Journal journal;
  CURCmdStack stack(50);
  PushSteps(stack, journal, 4);
  stack.Undo();
  stack.Undo();
  stack.Add(new Step(journal, "new"), 1);
  // The redo tail is deleted from its end, newest first.
  EXPECT_EQ(journal.deleted, (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(stack.Redo(), 0);
  EXPECT_EQ(stack.GetCount(), 3);
  // Lives on the test's own stack, so a delete by the history would be an error.
  Step keptOut(journal, "kept out");
  stack.Add(&keptOut, 0);  // record 0: neither kept nor deleted
  EXPECT_EQ(stack.GetCount(), 3);
  journal.calls.clear();
  EXPECT_EQ(Undos(stack), 3);
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"Unew", "U1", "U0"}));
}

TEST(UndoStack, ACommandThatCannotBeUndoneBlocksOlderOnesUntilSomethingIsPushedAbove) {
  Journal journal;
  CURCmdStack stack(50);
  PushSteps(stack, journal, 2);
  stack.Add(new Step(journal, "blocked", 0), 1);
  EXPECT_EQ(stack.Undo(), 0);
  // A refused undo does not move the top.
  EXPECT_EQ(stack.GetTop(), 2);
  stack.Add(new Step(journal, "above"), 1);
  EXPECT_EQ(stack.Undo(), 1);
  // Only the new command could be taken back. The blocked one is on top again, so 0 and 1 stay out
  // of reach.
  EXPECT_EQ(stack.Undo(), 0);
}

TEST(UndoStack, AListUndoesItsChildrenLastToFirstAndRedoesThemFirstToLast) {
  Journal journal;
  auto* list = new CURCommandList("Macro");
  for (const char* name : {"a", "b", "c"}) list->Add(new Step(journal, name));
  // A null child is ignored and not counted.
  list->Add(nullptr);
  EXPECT_EQ(list->GetCount(), 3);
  CURCmdStack stack(5);
  stack.Add(list, 1);
  stack.Undo();
  stack.Redo();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"Uc", "Ub", "Ua", "Ra", "Rb", "Rc"}));
  stack.Clear();
  // Clearing deletes the list, and the list deletes its children. The list is no Step, so the
  // journal holds just the three.
  EXPECT_EQ(journal.deleted.size(), 3u);
  EXPECT_EQ(stack.CanUndo(), 0);
}

}  // namespace
