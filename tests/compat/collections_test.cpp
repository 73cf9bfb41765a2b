/*
 * Checks the array and list classes through their visible contents after each change. The array
 * tests flatten a string array with Joined, or read elements back by index, to follow insertion,
 * removal, resizing and index checks. The list tests collect the values behind the stored pointers
 * with Values, which walks from the head by position. The list holds pointers to objects on the
 * test's stack, so those objects must outlive their use through it.
 */
#include "compat/collections.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The commas make empty elements visible: "A,b!,,,z" is five elements, two of them empty.
std::string Joined(const CStringArray& items) {
  std::string out;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    if (i) out += ',';
    out += static_cast<LPCTSTR>(items[i]);
  }
  return out;
}

TEST(CollectionsTest, StringArrayAddsInsertsAndRemoves) {
  CStringArray names;
  EXPECT_EQ(names.GetSize(), 0);
  EXPECT_EQ(names.GetUpperBound(), -1);
  EXPECT_EQ(names.Add("a"), 0);
  EXPECT_EQ(names.Add(CString("b")), 1);
  names.Add("c");
  EXPECT_EQ(names.GetCount(), 3);
  EXPECT_EQ(names.GetUpperBound(), 2);

  // The third argument is a repeat count: two copies go in at index 1 and "b" moves from 1 to 3.
  names.InsertAt(1, "x", 2);
  EXPECT_EQ(Joined(names), "a,x,x,b,c");
  names.RemoveAt(1, 2);
  EXPECT_EQ(Joined(names), "a,b,c");
  names.SetAt(0, "A");
  names[2] = "C";
  // GetAt on a non-const array gives a reference, so += changes the stored element itself.
  names.GetAt(1) += "!";
  EXPECT_EQ(Joined(names), "A,b!,C");
  names.RemoveAt(2);
  EXPECT_EQ(Joined(names), "A,b!");

  // Inserting past the end first grows the array with empty elements.
  names.InsertAt(4, "z");
  EXPECT_EQ(Joined(names), "A,b!,,,z");
  names.SetSize(2);
  EXPECT_EQ(Joined(names), "A,b!");
  // Growing again must give a fresh empty element, not text left from before the shrink.
  names.SetSize(3);
  EXPECT_TRUE(names[2].IsEmpty());
  // An element of the array itself can be added.
  names.Add(names[0]);
  EXPECT_EQ(Joined(names), "A,b!,,A");
  names.RemoveAll();
  EXPECT_EQ(names.GetSize(), 0);
}

TEST(CollectionsTest, ArraysRejectIndexesOutsideThem) {
  CStringArray names;
  names.Add("only");
  // The const reference selects the const operator[], so both forms of access are checked for
  // their bounds.
  const CStringArray& constNames = names;
  EXPECT_THROW(names.GetAt(1), std::out_of_range);
  EXPECT_THROW(constNames[-1], std::out_of_range);
  EXPECT_THROW(names.SetAt(5, "x"), std::out_of_range);
  // Index 0 is valid, but a count of 2 runs past the single element. The call must throw without
  // removing anything, as the final check of the contents confirms.
  EXPECT_THROW(names.RemoveAt(0, 2), std::out_of_range);
  EXPECT_THROW(names.RemoveAt(-1), std::out_of_range);
  EXPECT_THROW(names.InsertAt(-1, "x"), std::out_of_range);
  EXPECT_THROW(names.SetSize(-1), std::out_of_range);
  EXPECT_EQ(Joined(names), "only");
}

TEST(CollectionsTest, PointerAndWordArraysHoldValues) {
  int a = 1, b = 2;
  CPtrArray pointers;
  pointers.Add(&a);
  pointers.Add(&b);
  pointers.InsertAt(0, nullptr);
  ASSERT_EQ(pointers.GetSize(), 3);
  EXPECT_EQ(pointers[0], nullptr);
  EXPECT_EQ(static_cast<int*>(pointers.GetAt(2)), &b);

  CWordArray words;
  // New words start at 0, and the later Add goes behind these three, at index 3.
  words.SetSize(3);
  EXPECT_EQ(words[1], 0);
  words[1] = 0xFFFF;
  words.Add(7);
  EXPECT_EQ(words.GetAt(1), 0xFFFF);
  EXPECT_EQ(words.GetAt(3), 7);
}

struct LinkRecord {
  int id;
  char name[8];
};

TEST(CollectionsTest, TemplateArrayOfRecordsZeroesNewElements) {
  // The second template argument is the type Add takes. As a non-const reference it needs a named
  // record such as r, not a temporary.
  CArray<LinkRecord, LinkRecord&> links;
  // LinkRecord has no initializers of its own, so the zeros checked below must come from the
  // array.
  links.SetSize(2);
  EXPECT_EQ(links[1].id, 0);
  EXPECT_EQ(links[1].name[0], '\0');
  LinkRecord r{5, "five"};
  EXPECT_EQ(links.Add(r), 2);
  links[0].id = 9;
  EXPECT_EQ(links.GetAt(0).id, 9);
  EXPECT_STREQ(links[2].name, "five");
}

// Objects for the list: the list only refers to them.
class Item : public CObject {
 public:
  explicit Item(int v) : value(v) {}
  int value;
};

// GetNext returns the element at pos and moves pos on, to null after the tail, so the loop has no
// step of its own. The cast is valid only while the list holds nothing but Item objects.
std::vector<int> Values(const CObList& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    out.push_back(static_cast<const Item*>(list.GetNext(pos))->value);
  }
  return out;
}

TEST(CollectionsTest, ObjectListIteratesInOrder) {
  Item one(1), two(2), three(3), zero(0);
  CObList list;
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  list.AddTail(&one);
  POSITION atTwo = list.AddTail(&two);
  list.AddTail(&three);
  list.AddHead(&zero);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list.GetHead(), &zero);
  EXPECT_EQ(list.GetTail(), &three);

  EXPECT_EQ(list.Find(&two), atTwo);
  // A search with a start position begins after it, so neither the element at atTwo nor an earlier
  // one is found.
  EXPECT_EQ(list.Find(&two, atTwo), nullptr);
  EXPECT_EQ(list.Find(&one, atTwo), nullptr);

  // This ends the life of atTwo; it must not be passed to the list again.
  list.RemoveAt(atTwo);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 3}));
  list.RemoveAt(list.GetHeadPosition());
  list.RemoveAt(list.Find(&three));
  EXPECT_EQ(Values(list), (std::vector<int>{1}));
  EXPECT_EQ(list.GetHead(), list.GetTail());
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_THROW(list.GetHead(), std::out_of_range);
  EXPECT_THROW(list.GetTail(), std::out_of_range);
}

TEST(CollectionsTest, ObjectListRemovesWhileWalking) {
  Item items[] = {Item(1), Item(2), Item(3), Item(4), Item(5)};
  // The 10 is no starting count: five additions and two removals leave GetCount at 3.
  CObList list(10);
  for (auto& item : items) list.AddTail(&item);
  // Remove the even values: take the position before GetNext moves it on.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    POSITION current = pos;
    if (static_cast<Item*>(list.GetNext(pos))->value % 2 == 0) list.RemoveAt(current);
  }
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(list.GetCount(), 3);
  // Elements can be replaced in place through GetNext.
  POSITION pos = list.GetHeadPosition();
  // items[1] left the list above but still exists, because removal only unlinks the pointer. It
  // now replaces the pointer to items[0], so the values read 2, 3, 5.
  list.GetNext(pos) = &items[1];
  EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 5}));
  POSITION none = nullptr;
  EXPECT_THROW(list.GetNext(none), std::out_of_range);
}

}  // namespace
