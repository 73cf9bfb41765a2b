// The main frame's shared tables: bounds, slots, the window registry, command-type names and
// display variables written and read from two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Wardeck/Registries.h"
#include "compat/wnd/wnd.h"

namespace {

using wardeck::Registries;

// Checks the limits of the Registries tables: what an index or kind out of range returns, that a
// refused call leaves its neighbours alone, and that a freed slot is handed out again. The tests
// that need an instance create their own on the heap, so no state passes between them; the
// command-type names come from a static function. The last test writes and reads one text from two
// threads.
TEST(Registries, VariableIndexesOutsideTheTablesChangeNothing) {
  auto r = std::make_unique<Registries>();
  struct Case {
    int index;
    int expectedInt;
    const char* expectedText;
  };
  r->SetVarInt(0, 7);
  r->SetVarInt(2047, 9);
  r->SetVarStr(2047, "last");
  r->SetVarInt(2048, 5);
  r->SetVarInt(-1, 5);
  r->SetVarStr(2048, "x");
  r->SetVarStr(-1, "x");
  // 2047 is the last valid index. Reads outside the table give -1 and "Overflow", whatever was
  // written there before.
  const Case cases[] = {{0, 7, ""}, {2047, 9, "last"}, {2048, -1, "Overflow"}, {-1, -1, "Overflow"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.expectedInt, r->GetVarInt(c.index)) << c.index;
    EXPECT_STREQ(c.expectedText, r->GetVarStr(c.index)) << c.index;
    EXPECT_EQ(c.expectedText, r->CopyVarStr(c.index)) << c.index;
  }
  // The refused writes must not have landed in another entry either, for instance through a
  // wrapped index.
  for (int i = 1; i < 2047; ++i) ASSERT_EQ(0, r->GetVarInt(i));
}

TEST(Registries, ALongTextKeeps255BytesOnWholeCharactersAndLeavesItsNeighbour) {
  auto r = std::make_unique<Registries>();
  r->SetVarStr(11, "neighbour");
  r->SetVarStr(10, std::string(300, 'a').c_str());
  EXPECT_EQ(std::string(255, 'a'), r->GetVarStr(10));
  EXPECT_STREQ("neighbour", r->GetVarStr(11));
  // 127 double-byte characters are 254 bytes; the 128th would not fit whole.
  std::string chinese;
  // The literals are GBK with two bytes to a character, so this text is 300 bytes long and the cut
  // at 254 falls between characters.
  for (int i = 0; i < 150; ++i) chinese += "变";
  r->SetVarStr(10, chinese.c_str());
  EXPECT_EQ(chinese.substr(0, 254), r->GetVarStr(10));
}

// Slots 2 to 127 make 126. Freeing 128 and -3 must add nothing: after 57 has been given out again
// the table is full once more.
TEST(Registries, SubscriptionSlotsRunFrom2To127AndAFreedSlotIsReused) {
  auto owner = std::make_unique<Registries>();
  Registries& r = *owner;
  for (int i = 0; i < 126; ++i) ASSERT_EQ(i + 2, r.AllocSubscriptionSlot());
  EXPECT_EQ(-1, r.AllocSubscriptionSlot());
  r.FreeSubscriptionSlot(57);
  r.FreeSubscriptionSlot(128);
  r.FreeSubscriptionSlot(-3);
  EXPECT_EQ(57, r.AllocSubscriptionSlot());
  EXPECT_EQ(-1, r.AllocSubscriptionSlot());
}

TEST(Registries, AKindHoldsFiveWindowsAndRefusesASixth) {
  auto owner = std::make_unique<Registries>();
  Registries& r = *owner;
  CWnd windows[6];
  // A window's number is its kind times 5 plus its place, so kind 2 gets 10 to 14.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(5 * 2 + i, r.RegisterWnd(&windows[i], 2));
  EXPECT_EQ(-1, r.RegisterWnd(&windows[5], 2));
  EXPECT_EQ(5, r.GetWndCount(2));
  EXPECT_EQ(-1, r.RegisterWnd(nullptr, 0));
  EXPECT_EQ(-1, r.RegisterWnd(&windows[5], 5));
  EXPECT_EQ(0, r.GetWndCount(7));
  r.UnregisterWnd(&windows[5], 2);  // not registered: nothing changes
  EXPECT_EQ(5, r.GetRegisteredCount());
  r.UnregisterWnd(&windows[3], 2);
  EXPECT_EQ(4, r.GetWndCount(2));
  // The place freed by windows[3] is 2 * 5 + 3 = 13, and the next window takes it.
  EXPECT_EQ(13, r.RegisterWnd(&windows[5], 2));
}

TEST(Registries, ControlDialogsPlatformValuesAndTheClickedScreen) {
  auto owner = std::make_unique<Registries>();
  Registries& r = *owner;
  CWnd* dialog = new CWnd;
  r.SetControlDlg(3, dialog);
  r.SetControlDlg(20, dialog);
  EXPECT_EQ(dialog, r.GetControlDlg(3));
  EXPECT_EQ(nullptr, r.GetControlDlg(20));
  EXPECT_EQ(nullptr, r.GetControlDlg(-1));
  for (int n : {0, 1, 99, 100, -1}) EXPECT_EQ(0, r.GetPlatformValue(n));
  EXPECT_EQ(0, r.GetClickScreen());
  r.SetClickScreen(9);
  // 9 is cut to the highest screen number, 7, and reading it does not reset it.
  EXPECT_EQ(7, r.GetClickScreen());
  EXPECT_EQ(7, r.GetClickScreen());
}

TEST(Registries, CommandTypeNames) {
  struct Case {
    int code;
    // Codes outside 1 to 25 give an empty name. The trailing blanks belong to the names and must
    // be kept.
    const char* name;
  } const cases[] = {{0, ""}, {1, "离散控制"}, {11, "撤消挂牌  "}, {14, "停止闪烁 "}, {25, "厂站操作"}, {26, ""}, {-5, ""}};
  for (const Case& c : cases) EXPECT_STREQ(c.name, static_cast<const char*>(Registries::GetCommandTypeName(c.code))) << c.code;
}

TEST(Registries, TwoThreadsOnOneTextVariableNeverSeeAMixedText) {
  auto r = std::make_unique<Registries>();
  // The two texts differ in every character and in length, so a mixture of them, or one with the
  // other's length, equals neither.
  const std::string a(200, 'A'), b(120, 'B');
  // Set before the thread starts, or the reader could meet the initial empty text and count it as
  // mixed.
  r->SetVarStr(5, a.c_str());
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) r->SetVarStr(5, (i % 2 ? a : b).c_str());
    done = true;
  });
  int mixed = 0;
  while (!done) {
    std::string seen = r->CopyVarStr(5);
    if (seen != a && seen != b) ++mixed;
  }
  writer.join();
  EXPECT_EQ(0, mixed);
}

}  // namespace
