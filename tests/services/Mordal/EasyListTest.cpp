/*
 * Checks an ordered list of untyped pointers: positions, insertion, removal, sorting, and who
 * frees the entries. Plain operations run as table rows that build a list, apply one call and
 * compare both its result and the contents left. Separate tests use keyed records to see the order
 * of equal keys, and heap objects to see which entries reach a deleter. The list holds pointers
 * only, so the objects behind them must outlive their use through it. Comparison functions receive
 * the address of a slot, not the entry itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EasyList.h"

namespace {

// Entries in these tests are small numbers stored as pointers, as some of the system's lists do.
void* Entry(std::intptr_t value) { return reinterpret_cast<void*>(value); }
// Turns a null entry into 0, which is why the table expects 0 from reads outside the list.
std::intptr_t Value(void* entry) { return reinterpret_cast<std::intptr_t>(entry); }

CEasyList MakeList(const std::vector<std::intptr_t>& values) {
  CEasyList list;
  for (std::intptr_t value : values) list.AddLast(Entry(value));
  return list;
}

// Reads through GetNth alone, so the contents are checked in list order and by length.
std::vector<std::intptr_t> Contents(const CEasyList& list) {
  std::vector<std::intptr_t> values;
  for (int i = 0; i < list.GetListLen(); ++i) values.push_back(Value(list.GetNth(i)));
  return values;
}

// The sorted-insertion convention: 1 when the second key is greater than the first, else -1.
int SecondGreater(const void* first, const void* second) {
  // Each argument points to a slot holding the entry, so it is dereferenced once before the values
  // are compared. Equal values answer -1.
  return Value(*static_cast<void* const*>(second)) > Value(*static_cast<void* const*>(first)) ? 1 : -1;
}

// The qsort convention.
int Ascending(const void* first, const void* second) {
  // Compared rather than subtracted, because a difference of two pointer-sized values may not fit
  // in an int.
  std::intptr_t a = Value(*static_cast<void* const*>(first));
  std::intptr_t b = Value(*static_cast<void* const*>(second));
  return a < b ? -1 : (a > b ? 1 : 0);
}

// One table row: the list before, the call made on it, and the result and contents expected after.
// All results are widened to long so that flags, positions and entry values fit one type.
struct ListCase {
  std::string name;
  std::vector<std::intptr_t> before;
  std::function<long(CEasyList&)> operation;
  long result;
  std::vector<std::intptr_t> after;
};

// GoogleTest finds this by name and prints the row's name in a failure rather than the bytes of
// the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class EasyListCase : public ::testing::TestWithParam<ListCase> {};

// Each row gets a list of its own, so rows do not affect one another.
TEST_P(EasyListCase, GivesResultAndContents) {
  const ListCase& c = GetParam();
  CEasyList list = MakeList(c.before);
  EXPECT_EQ(c.operation(list), c.result);
  EXPECT_EQ(Contents(list), c.after);
}

const std::vector<std::intptr_t> k123 = {1, 2, 3};
const std::vector<std::intptr_t> k12345 = {1, 2, 3, 4, 5};

// Most calls answer 1 for done and 0 for refused, and a refusal must leave the contents as they
// were. Find and AddSorted answer a position instead, so there 0 is the first place and -1 means
// not found or refused. An insert may go at the length itself, which appends, but PutNth and
// GetNth need an existing position.
INSTANTIATE_TEST_SUITE_P(
    Operations, EasyListCase,
    ::testing::Values(
        ListCase{"GetNthInside", k123, [](CEasyList& l) { return Value(l.GetNth(2)); }, 3, k123},
        ListCase{"GetNthBeforeStart", k123, [](CEasyList& l) { return Value(l.GetNth(-1)); }, 0, k123},
        ListCase{"GetNthPastEnd", k123, [](CEasyList& l) { return Value(l.GetNth(3)); }, 0, k123},
        ListCase{"IndexOperator", k123, [](CEasyList& l) { return Value(l[1]); }, 2, k123},
        ListCase{"IndexOperatorOutside", k123, [](CEasyList& l) { return Value(l[7]); }, 0, k123},
        ListCase{"LengthOfEmpty", {}, [](CEasyList& l) { return long{l.GetListLen()}; }, 0, {}},
        ListCase{"AddLast", k123, [](CEasyList& l) { l.AddLast(Entry(9)); return 0L; }, 0, {1, 2, 3, 9}},
        ListCase{"AddNthFirst", k123, [](CEasyList& l) { return long{l.AddNth(0, Entry(9))}; }, 1, {9, 1, 2, 3}},
        ListCase{"AddNthMiddle", k123, [](CEasyList& l) { return long{l.AddNth(1, Entry(9))}; }, 1, {1, 9, 2, 3}},
        ListCase{"AddNthAtLengthAppends", k123, [](CEasyList& l) { return long{l.AddNth(3, Entry(9))}; }, 1,
                 {1, 2, 3, 9}},
        ListCase{"AddNthPastEndRefused", k123, [](CEasyList& l) { return long{l.AddNth(4, Entry(9))}; }, 0, k123},
        ListCase{"AddNthNegativeRefused", k123, [](CEasyList& l) { return long{l.AddNth(-1, Entry(9))}; }, 0, k123},
        ListCase{"AddNthThenDeleteRemovesShiftedEntry", k12345,
                 [](CEasyList& l) {
                   // The insertion makes the list 9, 1, 2, 3, 4, 5, so the entry 3 that was at
                   // position 2 is now at 3, and that is where the delete has to aim.
                   l.AddNth(0, Entry(9));
                   return long{l.DeleteNth(2 + 1, 1, nullptr)};  // the entry that was at 2
                 },
                 1, {9, 1, 2, 4, 5}},
        ListCase{"PutNthReplaces", k123, [](CEasyList& l) { return long{l.PutNth(1, Entry(9))}; }, 1, {1, 9, 3}},
        ListCase{"PutNthPastEndRefused", k123, [](CEasyList& l) { return long{l.PutNth(3, Entry(9))}; }, 0, k123},
        ListCase{"PreAllocThenPutNthInAnyOrder", {},
                 [](CEasyList& l) {
                   // This sets the length to 3 with null entries. Without it every PutNth here
                   // would lie past the end and be refused.
                   l.PreAlloc(3);
                   l.PutNth(2, Entry(30));
                   l.PutNth(0, Entry(10));
                   return long{l.PutNth(1, Entry(20))};
                 },
                 1, {10, 20, 30}},
        ListCase{"PreAllocFillsWithNull", {}, [](CEasyList& l) { return long{l.PreAlloc(2)}; }, 1, {0, 0}},
        ListCase{"PreAllocNeverShrinks", k123, [](CEasyList& l) { return long{l.PreAlloc(1)}; }, 1, k123},
        ListCase{"PreAllocNegativeRefused", k123, [](CEasyList& l) { return long{l.PreAlloc(-1)}; }, 0, k123},
        ListCase{"DeleteNthShiftsLaterDown", k12345, [](CEasyList& l) { return long{l.DeleteNth(1, 2, nullptr)}; },
                 1, {1, 4, 5}},
        ListCase{"DeleteNthWhole", k12345, [](CEasyList& l) { return long{l.DeleteNth(0, 5, nullptr)}; }, 1, {}},
        ListCase{"DeleteNthNothingAtEnd", k123, [](CEasyList& l) { return long{l.DeleteNth(3, 0, nullptr)}; }, 1,
                 k123},
        ListCase{"DeleteNthRunningPastEndRefused", k12345,
                 [](CEasyList& l) { return long{l.DeleteNth(3, 3, nullptr)}; }, 0, k12345},
        ListCase{"DeleteNthNegativeStartRefused", k123,
                 [](CEasyList& l) { return long{l.DeleteNth(-1, 1, nullptr)}; }, 0, k123},
        ListCase{"DeleteNthNegativeCountRefused", k123,
                 [](CEasyList& l) { return long{l.DeleteNth(1, -1, nullptr)}; }, 0, k123},
        ListCase{"DelRemovesFirstEqual", {1, 2, 3, 2}, [](CEasyList& l) { return long{l.Del(Entry(2), nullptr)}; },
                 1, {1, 3, 2}},
        ListCase{"DelAbsentRefused", k123, [](CEasyList& l) { return long{l.Del(Entry(7), nullptr)}; }, 0, k123},
        ListCase{"DelAll", k123, [](CEasyList& l) { l.DelAll(nullptr); return long{l.GetListLen()}; }, 0, {}},
        ListCase{"FindFirstEqual", {1, 2, 3, 3}, [](CEasyList& l) { return long{l.Find(Entry(3))}; }, 2,
                 {1, 2, 3, 3}},
        ListCase{"FindAbsent", k123, [](CEasyList& l) { return long{l.Find(Entry(7))}; }, -1, k123},
        ListCase{"AddListAppendsInOrder", {1},
                 [](CEasyList& l) {
                   // The row's result is the length of the other list, so the 2 expected shows
                   // that appending leaves the source as it was.
                   CEasyList other = MakeList({7, 8});
                   l.AddList(&other);
                   return long{other.GetListLen()};
                 },
                 2, {1, 7, 8}},
        ListCase{"AddListByReference", {1},
                 [](CEasyList& l) { return long{l.AddList(MakeList({7, 8}))}; }, 1, {1, 7, 8}},
        ListCase{"AddListToItself", {1, 2}, [](CEasyList& l) { return long{l.AddList(&l)}; }, 1, {1, 2, 1, 2}},
        ListCase{"AddListNullRefused", k123, [](CEasyList& l) { return long{l.AddList(nullptr)}; }, 0, k123},
        ListCase{"AddSortedMiddle", {1, 3, 5},
                 [](CEasyList& l) { return long{l.AddSorted(Entry(4), SecondGreater, 1)}; }, 2, {1, 3, 4, 5}},
        ListCase{"AddSortedSmallestFirst", {1, 3, 5},
                 [](CEasyList& l) { return long{l.AddSorted(Entry(0), SecondGreater, 1)}; }, 0, {0, 1, 3, 5}},
        ListCase{"AddSortedGreatestLast", {1, 3, 5},
                 [](CEasyList& l) { return long{l.AddSorted(Entry(9), SecondGreater, 1)}; }, 3, {1, 3, 5, 9}},
        ListCase{"AddSortedIntoEmpty", {}, [](CEasyList& l) { return long{l.AddSorted(Entry(4), SecondGreater, 1)}; },
                 0, {4}},
        ListCase{"AddSortedDescending", {5, 3, 1},
                 [](CEasyList& l) { return long{l.AddSorted(Entry(4), SecondGreater, 0)}; }, 1, {5, 4, 3, 1}},
        ListCase{"AddSortedWithoutCompareRefused", k123,
                 [](CEasyList& l) { return long{l.AddSorted(Entry(4), nullptr, 1)}; }, -1, k123},
        ListCase{"SortAscending", {3, 1, 2, 5, 4}, [](CEasyList& l) { return long{l.Sort(Ascending)}; }, 1,
                 {1, 2, 3, 4, 5}},
        ListCase{"SortWithoutCompareRefused", {3, 1, 2}, [](CEasyList& l) { return long{l.Sort(nullptr)}; }, 0,
                 {3, 1, 2}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// Records with a key and an identity, to see where entries of equal keys end up.
struct Keyed {
  int key;
  int id;
};

// Equal keys answer -1, the same as a smaller second key, so the comparison itself cannot report a
// tie.
int KeyedSecondGreater(const void* first, const void* second) {
  const Keyed* a = *static_cast<Keyed* const*>(first);
  const Keyed* b = *static_cast<Keyed* const*>(second);
  return b->key > a->key ? 1 : -1;
}

int KeyedAscending(const void* first, const void* second) {
  const Keyed* a = *static_cast<Keyed* const*>(first);
  const Keyed* b = *static_cast<Keyed* const*>(second);
  return a->key < b->key ? -1 : (a->key > b->key ? 1 : 0);
}

// Never answers 0, as several of the system's comparisons do.
int KeyedAscendingNeverEqual(const void* first, const void* second) {
  // For equal keys the answer is 1 whichever record comes first, so each claims to belong after
  // the other. A sort has to end and keep its entries in spite of that.
  const Keyed* a = *static_cast<Keyed* const*>(first);
  const Keyed* b = *static_cast<Keyed* const*>(second);
  return a->key < b->key ? -1 : 1;
}

std::vector<int> Ids(const CEasyList& list) {
  std::vector<int> ids;
  // The cast is right only for lists filled with Keyed records; entries carry no type.
  for (int i = 0; i < list.GetListLen(); ++i) ids.push_back(static_cast<Keyed*>(list.GetNth(i))->id);
  return ids;
}

std::vector<int> Keys(const CEasyList& list) {
  std::vector<int> keys;
  for (int i = 0; i < list.GetListLen(); ++i) keys.push_back(static_cast<Keyed*>(list.GetNth(i))->key);
  return keys;
}

TEST(EasyListSorted, AddSortedKeepsAscendingKeysAndInsertionOrderOfEqualKeys) {
  std::vector<Keyed> records = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {5, 5}, {3, 6}};
  CEasyList list;
  // The list keeps addresses of the vector's elements, so the vector must not grow from here on.
  for (Keyed& record : records) list.AddSorted(&record, KeyedSecondGreater, 1);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 1, 2, 3, 3, 3, 5}));
  // Key 1 came in as ids 1 and 4, key 3 as ids 0, 2 and 6; each group keeps that order, with id 3
  // of key 2 between them and id 5 of key 5 last.
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 4, 3, 0, 2, 6, 5}));
}

TEST(EasyListSorted, SortIsStable) {
  std::vector<Keyed> records = {{2, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 4}, {2, 5}};
  CEasyList list;
  for (Keyed& record : records) list.AddLast(&record);
  ASSERT_TRUE(list.Sort(KeyedAscending));
  // Id 3 has key 0, ids 1 and 4 have key 1, and ids 0, 2 and 5 have key 2, each group in the order
  // it was added.
  EXPECT_EQ(Ids(list), (std::vector<int>{3, 1, 4, 0, 2, 5}));
}

TEST(EasyListSorted, SortWithComparisonThatNeverAnswersEqualStaysSound) {
  std::vector<Keyed> records;
  // The keys run 0, 2, 4, 1, 3 and repeat, so each of the five occurs 40 times and ties are
  // frequent.
  for (int i = 0; i < 200; ++i) records.push_back({(i * 37) % 5, i});
  CEasyList list;
  // Addresses are taken only after the vector is full, since growing it would have moved the
  // records.
  for (Keyed& record : records) list.AddLast(&record);
  ASSERT_TRUE(list.Sort(KeyedAscendingNeverEqual));
  ASSERT_EQ(list.GetListLen(), 200);
  std::vector<int> keys = Keys(list);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  std::vector<int> ids = Ids(list);
  // Once sorted, the ids must be exactly 0 to 199; a lost entry or one held twice would break the
  // run.
  std::sort(ids.begin(), ids.end());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(ids[static_cast<size_t>(i)], i);
}

// Deleters: the list frees nothing on its own; a passed deleter sees each removed entry once.
struct Tracked {
  int id;
};
// These are globals because a deleter is a plain function that receives the entry and nothing
// else.
std::vector<int> g_deleted;
// When set, the deleter asks this list for its length in the middle of a removal.
const CEasyList* g_watchedList = nullptr;
int g_lengthSeenByDeleter = -1;

void DeleteTracked(void* entry) {
  Tracked* tracked = static_cast<Tracked*>(entry);
  // The id is noted before the object is freed; TearDown uses this record to tell which objects
  // are still to be deleted.
  g_deleted.push_back(tracked->id);
  if (g_watchedList) g_lengthSeenByDeleter = g_watchedList->GetListLen();
  delete tracked;
}

// Fills a list with five heap objects whose id equals both their position and their index in
// owned_. The globals are reset first, so each test sees only its own deletions.
class EasyListDeleter : public ::testing::Test {
 protected:
  void SetUp() override {
    g_deleted.clear();
    g_watchedList = nullptr;
    g_lengthSeenByDeleter = -1;
    for (int id = 0; id < 5; ++id) {
      owned_.push_back(new Tracked{id});
      list_.AddLast(owned_.back());
    }
  }
  void TearDown() override {
    // Whatever no deleter freed is still owned here.
    for (int id = 0; id < static_cast<int>(owned_.size()); ++id)
      if (std::find(g_deleted.begin(), g_deleted.end(), id) == g_deleted.end()) delete owned_[static_cast<size_t>(id)];
  }
  // Reads an entry's id only while it is known to be alive.
  int IdOf(int position) const { return static_cast<Tracked*>(list_.GetNth(position))->id; }

  // Keeps every pointer even after the list has dropped it; those whose ids are in g_deleted no
  // longer point to a live object.
  std::vector<Tracked*> owned_;
  CEasyList list_;
};

TEST_F(EasyListDeleter, NullDeleterLeavesObjectsAlive) {
  // Removes ids 1 and 2, after which id 4 is removed by its pointer and the rest by DelAll.
  ASSERT_TRUE(list_.DeleteNth(1, 2, nullptr));
  ASSERT_TRUE(list_.Del(owned_[4], nullptr));
  list_.DelAll(nullptr);
  EXPECT_TRUE(g_deleted.empty());
  for (int id = 0; id < 5; ++id) EXPECT_EQ(owned_[static_cast<size_t>(id)]->id, id);  // still readable
}

TEST_F(EasyListDeleter, DeleteNthCallsDeleterForRemovedEntriesOnly) {
  g_watchedList = &list_;
  ASSERT_TRUE(list_.DeleteNth(1, 2, DeleteTracked));
  EXPECT_EQ(g_deleted, (std::vector<int>{1, 2}));
  EXPECT_EQ(g_lengthSeenByDeleter, 3);  // the entries had left the list before they were freed
  // With ids 1 and 2 gone the list is 0, 3, 4, so id 3 has moved down to position 1.
  EXPECT_EQ(IdOf(1), 3);
}

TEST_F(EasyListDeleter, RefusedDeleteCallsNoDeleter) {
  // Two entries from position 4 would reach position 5, past the last one. The whole call is
  // refused, so entry 4 is not deleted either.
  EXPECT_FALSE(list_.DeleteNth(4, 2, DeleteTracked));
  // The address of a global serves as an entry that is certainly not in the list.
  EXPECT_FALSE(list_.Del(&g_deleted, DeleteTracked));
  EXPECT_TRUE(g_deleted.empty());
  EXPECT_EQ(list_.GetListLen(), 5);
}

TEST_F(EasyListDeleter, DelCallsDeleterOnce) {
  ASSERT_TRUE(list_.Del(owned_[3], DeleteTracked));
  EXPECT_EQ(g_deleted, (std::vector<int>{3}));
  EXPECT_EQ(list_.GetListLen(), 4);
}

TEST_F(EasyListDeleter, DelAllCallsDeleterForEveryEntryInOrder) {
  list_.DelAll(DeleteTracked);
  EXPECT_EQ(g_deleted, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list_.GetListLen(), 0);
}

TEST_F(EasyListDeleter, DestroyingTheListFreesNoEntry) {
  {
    // The scratch list holds the same five pointers as list_, so if its destructor freed them the
    // read through list_ below would touch dead objects.
    CEasyList scratch;
    scratch.AddList(&list_);
  }
  EXPECT_TRUE(g_deleted.empty());
  EXPECT_EQ(IdOf(4), 4);
}

}  // namespace
