// CMap and its named forms, the value lists and the fixed arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/collections.h"
#include "compat/maps.h"

namespace {

// A script of map operations and what the map holds afterwards, in the order entries were added.
TEST(MapTest, StringKeysTable) {
  // One operation on the map. The result is compared for 'r' steps, and value is stored by 's'
  // steps; the other operations ignore them.
  struct Step {
    char op;  // 's' set, 'r' remove, '[' operator[] add 1
    const char* key;
    int value;
    BOOL result;  // of remove
  };
  // The held list is in insertion order, and the comparison below depends on that order.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::pair<std::string, int>> held;
  };
  const Case cases[] = {
      {"set and overwrite", {{'s', "遥信", 1, TRUE}, {'s', "遥测", 2, TRUE}, {'s', "遥信", 3, TRUE}},
       {{"遥信", 3}, {"遥测", 2}}},
      {"keys keep their case", {{'s', "Bus", 1, TRUE}, {'s', "BUS", 2, TRUE}}, {{"Bus", 1}, {"BUS", 2}}},
      {"remove present and absent", {{'s', "a", 1, TRUE}, {'s', "b", 2, TRUE}, {'r', "a", 0, TRUE}, {'r', "a", 0, FALSE}},
       {{"b", 2}}},
      {"operator[] adds zero then counts", {{'[', "n", 0, TRUE}, {'[', "n", 0, TRUE}, {'[', "m", 0, TRUE}},
       {{"n", 2}, {"m", 1}}},
      {"removed then added goes last", {{'s', "x", 1, TRUE}, {'s', "y", 2, TRUE}, {'r', "x", 0, TRUE}, {'s', "x", 3, TRUE}},
       {{"y", 2}, {"x", 3}}},
      {"empty key", {{'s', "", 7, TRUE}}, {{"", 7}}},
  };
  for (const Case& c : cases) {
    CMap<CString, LPCSTR, int, int> map;
    for (const Step& step : c.steps) {
      if (step.op == 's') map.SetAt(step.key, step.value);
      // A missing key is created with zero before the addition, so two steps on "n" leave 2.
      if (step.op == '[') map[step.key] += 1;
      if (step.op == 'r') {
        EXPECT_EQ(map.RemoveKey(step.key), step.result) << c.name;
      }
    }
    std::vector<std::pair<std::string, int>> held;
    // GetNextAssoc reads the entry at pos and moves pos on; it becomes null after the last entry,
    // which ends the loop.
    POSITION pos = map.GetStartPosition();
    while (pos) {
      CString key;
      int value = 0;
      map.GetNextAssoc(pos, key, value);
      held.emplace_back(std::string(key), value);
    }
    // Comparing vectors checks order as well as content: overwriting keeps an entry's place, while
    // removing and adding again puts it last.
    EXPECT_EQ(held, c.held) << c.name;
    EXPECT_EQ(map.GetCount(), static_cast<INT_PTR>(c.held.size())) << c.name;
    for (const auto& entry : c.held) {
      int value = -1;
      EXPECT_TRUE(map.Lookup(entry.first.c_str(), value)) << c.name;
      EXPECT_EQ(value, entry.second) << c.name;
    }
    // A failed Lookup must leave the caller's variable alone, so -5 has to survive.
    int untouched = -5;
    EXPECT_FALSE(map.Lookup("没有", untouched));
    EXPECT_EQ(untouched, -5);
  }
}

TEST(MapTest, NamedFormsAndRemovingWhileWalking) {
  CMapStringToPtr pointers(16);
  int a = 1, b = 2;
  pointers.SetAt("甲", &a);
  CString keyB("乙");
  pointers[keyB] = &b;
  void* found = nullptr;
  ASSERT_TRUE(pointers.Lookup("乙", found));
  EXPECT_EQ(found, &b);
  EXPECT_EQ(pointers["丙"], nullptr);  // a new entry starts null

  CMapStringToString texts;
  texts.SetAt("k", "值");
  CString text;
  ASSERT_TRUE(texts.Lookup("k", text));
  EXPECT_EQ(text, "值");

  CMapWordToPtr words;
  CMapPtrToWord back;
  CMapPtrToPtr links;
  CMapWordToOb objects;
  CMapStringToOb named;
  // Storing i + 1 gives key 0 a pointer that is not null, so a value cannot be mistaken for an
  // empty entry.
  for (WORD i = 0; i < 100; ++i) words.SetAt(i, reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)));
  // Resizing a filled table must keep its entries; the walk below still expects all 100.
  words.InitHashTable(257);
  EXPECT_GE(words.GetHashTableSize(), 100u);
  back.SetAt(&a, 3);
  links.SetAt(&a, &b);
  objects.SetAt(4, nullptr);
  named.SetAt("o", nullptr);
  EXPECT_EQ(back[&a], 3);
  EXPECT_EQ(links[&a], &b);
  EXPECT_EQ(objects.GetCount() + named.GetCount(), 2);

  // Every even key removed while walking: the walk sees every entry once.
  int seen = 0;
  POSITION pos = words.GetStartPosition();
  while (pos) {
    WORD key = 0;
    void* value = nullptr;
    words.GetNextAssoc(pos, key, value);
    ++seen;
    // Removing the current key is allowed because GetNextAssoc has already moved pos past it. Of
    // keys 0 to 99, the 50 even ones go and 50 stay.
    if (key % 2 == 0) words.RemoveKey(key);
  }
  EXPECT_EQ(seen, 100);
  EXPECT_EQ(words.GetCount(), 50);
  words.RemoveAll();
  EXPECT_TRUE(words.IsEmpty());
  EXPECT_EQ(words.GetStartPosition(), nullptr);
  // Stepping from a null position is an error that throws and does not pass silently.
  POSITION none = nullptr;
  WORD key = 0;
  void* value = nullptr;
  EXPECT_THROW(words.GetNextAssoc(none, key, value), std::out_of_range);
}

TEST(ValueListTest, StringAndPointerListsWalkInsertAndRemove) {
  CStringList names;
  names.AddTail("b");
  names.AddHead("a");
  // The position of "c" stays valid through both insertions, which put "b2" before it and "d"
  // after it.
  POSITION cPos = names.AddTail(CString("c"));
  names.InsertBefore(cPos, "b2");
  names.InsertAfter(cPos, "d");
  std::vector<std::string> order;
  for (POSITION pos = names.GetHeadPosition(); pos;) order.emplace_back(names.GetNext(pos));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b2", "c", "d"}));
  std::vector<std::string> backwards;
  for (POSITION pos = names.GetTailPosition(); pos;) backwards.emplace_back(names.GetPrev(pos));
  EXPECT_EQ(backwards.front(), "d");
  EXPECT_EQ(backwards.back(), "a");
  POSITION b2 = names.Find("b2");
  ASSERT_NE(b2, nullptr);
  // A search with a start position begins after that entry, so the single "b2" is not found again.
  EXPECT_EQ(names.Find("b2", b2), nullptr);
  names.SetAt(b2, "改");
  // Indexes count from zero: 2 is the entry just changed, and 5 is one past the last of five.
  EXPECT_EQ(names.GetAt(names.FindIndex(2)), "改");
  EXPECT_EQ(names.FindIndex(5), nullptr);
  EXPECT_EQ(names.RemoveHead(), "a");
  EXPECT_EQ(names.RemoveTail(), "d");
  // Removing while walking: take the position on first.
  for (POSITION pos = names.GetHeadPosition(); pos;) {
    POSITION here = pos;
    // The list is now "b", "改", "c". Since pos has already moved on, deleting the entry at here
    // does not break the walk, and two entries remain.
    if (names.GetNext(pos) == "b") names.RemoveAt(here);
  }
  EXPECT_EQ(names.GetCount(), 2);
  EXPECT_EQ(names.GetHead(), "改");
  names.RemoveAll();
  EXPECT_TRUE(names.IsEmpty());
  EXPECT_THROW(names.GetHead(), std::out_of_range);
  EXPECT_THROW(names.RemoveTail(), std::out_of_range);

  CPtrList pointers;
  int x = 0, y = 0;
  pointers.AddTail(&x);
  pointers.AddTail(&y);
  EXPECT_EQ(pointers.GetTail(), &y);
  // Equal positions mean that the search found the head entry itself and not merely an equal
  // pointer.
  EXPECT_EQ(pointers.Find(&x), pointers.GetHeadPosition());
  EXPECT_EQ(pointers.GetSize(), 2);
}

TEST(ArrayTest, FixedKindsHoldTheirWidths) {
  CDWordArray dwords;
  dwords.Add(0xFFFFFFFFu);
  CUIntArray uints;
  uints.Add(7u);
  CByteArray bytes;
  // SetSize fills new elements with zero, which the check of bytes[0] relies on.
  bytes.SetSize(3);
  bytes[1] = 0xAB;
  EXPECT_EQ(dwords[0], 0xFFFFFFFFu);
  EXPECT_EQ(uints[0], 7u);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0xAB);
  // With three elements the last index is 2, so 3 is the first one out of range.
  EXPECT_THROW(bytes[3], std::out_of_range);
  // Checked while compiling: the indexing expressions are unevaluated and merely give their
  // element types.
  static_assert(sizeof(dwords[0]) == 4 && sizeof(bytes[0]) == 1, "element widths");
}

}  // namespace
