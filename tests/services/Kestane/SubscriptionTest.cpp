// Subscriptions: news posted as WM_USER+500 to the subscribing window, handed over in order.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Awaited.h"
#include "KestaneFixture.h"

namespace {

// Records what the subscription posts.
class RecordingSink : public RdbNewsSink {
 public:
  struct Post {
    HWND window;
    UINT message;
    WPARAM id;
  };
  // Runs while the test's own thread may be asleep in WaitForPosts, so the list changes under the
  // mutex and the waiter is woken after each message.
  void PostNews(HWND window, UINT message, WPARAM id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    posts_.push_back({window, message, id});
    changed_.notify_all();
  }
  // Waits for the count-th message; a failure says which message it was and how many came.
  ::testing::AssertionResult WaitForPosts(size_t count, const std::string& what) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    // The count is a total since the sink was made, not since the last wait, which is why tests
    // ask for 1 and then 2. With the predicate, messages that came before the call count too, and
    // a spurious wakeup does not end the wait.
    const bool met =
        changed_.wait_for(lock, std::chrono::milliseconds(kPatientWaitMs), [&] { return posts_.size() >= count; });
    // The lock is held again once wait_for returns, so the size reported belongs to the same
    // moment as the outcome.
    return AwaitedOutcome(met, what + " (message " + std::to_string(count) + ")", start,
                          std::to_string(posts_.size()) + " came");
  }
  // Hands out a copy, so the caller can look through it without the lock while more messages
  // arrive.
  std::vector<Post> Posts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return posts_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Post> posts_;
};

// The handle is only recorded and compared by the sink, so any distinct number will do.
HWND FakeWindow(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }

class KestaneSubscription : public KestaneTest {
 protected:
  // The sink is set before any test subscribes, so the very first message already goes to it.
  void SetUp() override {
    KestaneTest::SetUp();
    subscription_.SetNewsSink(&sink_);
  }
  void TearDown() override { subscription_.CancelSubScibe(CRdbSubScibe::kCancelAllId); }

  // The three update calls must run in this order. An ASSERT that fails here leaves only this
  // helper; the calling test carries on with the failure recorded.
  void Write(const char* table, const char* code, const char* column, float value) {
    CRdbCltAccess access;
    access.SetUserPwd("sa", kWriterPassword);
    access.UpdateInit();
    ASSERT_EQ(RDB_OK, access.UpdateData(table, code, column, RDB_TYPE_FLOAT, &value));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  }

  // Takes the news of id: (unit index, value as float) in order.
  std::vector<std::pair<int, float>> TakeNews(int id) {
    std::vector<std::pair<int, float>> news;
    // GetNews makes the waiting changes the current batch and returns their number; GetFloatVal
    // then reads entries 0 to n-1 of that batch. Calling GetNews again inside the loop would
    // replace the batch being read.
    int n = subscription_.GetNews(id);
    for (int i = 0; i < n; ++i) {
      float value = 0;
      int unit = subscription_.GetFloatVal(id, i, value);
      news.emplace_back(unit, value);
    }
    return news;
  }

  // Waits until the watcher completed enough cycles for a change to have been seen twice over.
  void LetTheWatcherLook() {
    const auto since = std::chrono::steady_clock::now();
    const unsigned start = subscription_.GetScanCount();
    // The cycle under way when start is read may already have passed the changed unit, so its end
    // proves nothing; a later cycle has to be waited for. With start at 10, the wait is for scan
    // 12.
    const bool met = subscription_.WaitForScans(start + 2, kPatientWaitMs);
    ASSERT_TRUE(AwaitedOutcome(met, "three more cycles of the watcher", since,
                               std::to_string(subscription_.GetScanCount() - start) + " completed"));
  }

  // Declared before subscription_ and so destroyed after it, because the subscription holds this
  // object's address.
  RecordingSink sink_;
  CRdbSubScibe subscription_;
};

TEST_F(KestaneSubscription, PostsOnceForTheCurrentValuesThenOnlyForChanges) {
  SRDB_PARAINFO units[] = {Unit("analog", "YC0001", "Value"), Unit("analog", "YC0002", "Value"),
                           Unit("digital", "YX0001", "Value")};
  ASSERT_EQ(RDB_OK, subscription_.SetSubScibePara(1, 3, units, 17, FakeWindow(0x1234), 0));
  ASSERT_TRUE(sink_.WaitForPosts(1, "the message of the current values"));
  RecordingSink::Post post = sink_.Posts()[0];
  EXPECT_EQ(FakeWindow(0x1234), post.window);
  EXPECT_EQ(static_cast<UINT>(WM_USER + 500), post.message);
  EXPECT_EQ(17u, post.id);
  // All three units came with a single message, each with its index in the array and its present
  // value.
  EXPECT_EQ((std::vector<std::pair<int, float>>{{0, 10.5f}, {1, 20.25f}, {2, 1.0f}}), TakeNews(17));

  // Unchanged values post nothing.
  LetTheWatcherLook();
  EXPECT_EQ(1u, sink_.Posts().size()) << "messages after the unchanged values were looked at again";
  EXPECT_EQ(0, subscription_.GetNews(17));

  // Two changes, the later unit first: handed over in the order they were seen, with the index
  // of the unit in the array.
  Write("digital", "YX0001", "Value", 0);
  // Waiting here makes sure the change of unit 2 has been seen before unit 0 is written. Without
  // it one cycle could meet both changes, and the order expected below would not be certain.
  ASSERT_TRUE(sink_.WaitForPosts(2, "the message of the change of YX0001"));
  Write("analog", "YC0001", "Value", 11.5f);
  LetTheWatcherLook();
  // The second message has not been answered with GetNews yet, so the change of YC0001 joins the
  // waiting batch without a message of its own.
  EXPECT_EQ(2u, sink_.Posts().size()) << "one message per batch until GetNews";
  EXPECT_EQ((std::vector<std::pair<int, float>>{{2, 0.0f}, {0, 11.5f}}), TakeNews(17));

  SREALDB_VAR value;
  // GetVal returns the unit's index, not a status: entry 0 of the batch is unit 2. The batch has
  // entries 0 and 1, so entry 2 gives -1, as does id 99, which was never subscribed.
  EXPECT_EQ(2, subscription_.GetVal(17, 0, value)) << "the batch stays readable until the next GetNews";
  EXPECT_EQ(-1, subscription_.GetVal(17, 2, value));
  EXPECT_EQ(-1, subscription_.GetVal(99, 0, value));
}

TEST_F(KestaneSubscription, CancelStopsTheMessages) {
  SRDB_PARAINFO units[] = {Unit("analog", "YC0001", "Value")};
  ASSERT_EQ(RDB_OK, subscription_.SetSubScibePara(1, 1, units, 3, FakeWindow(1), 0));
  ASSERT_TRUE(sink_.WaitForPosts(1, "the message of the current value"));
  // The first batch must be taken before the cancel. While it waits, a change would post no
  // message anyway, and the test would pass even if the cancel did nothing.
  TakeNews(3);
  ASSERT_EQ(RDB_OK, subscription_.CancelSubScibe(3));
  Write("analog", "YC0001", "Value", 99.0f);
  LetTheWatcherLook();
  EXPECT_EQ(1u, sink_.Posts().size()) << "messages after the cancel";
  EXPECT_EQ(0, subscription_.GetNews(3));
}

TEST_F(KestaneSubscription, Id255CancelsEverySubscription) {
  SRDB_PARAINFO units[] = {Unit("analog", "YC0001", "Value")};
  ASSERT_EQ(RDB_OK, subscription_.SetSubScibePara(1, 1, units, 1, FakeWindow(1), 0));
  // Two ids may watch the same unit; each gets its own message and its own batch.
  ASSERT_EQ(RDB_OK, subscription_.SetSubScibePara(1, 1, units, 2, FakeWindow(2), 0));
  ASSERT_TRUE(sink_.WaitForPosts(2, "the messages of both ids"));
  // Both batches are emptied so that a subscription surviving the cancel would be free to post
  // again.
  TakeNews(1);
  TakeNews(2);
  subscription_.CancelSubScibe(CRdbSubScibe::kCancelAllId);
  Write("analog", "YC0001", "Value", 5.0f);
  LetTheWatcherLook();
  EXPECT_EQ(2u, sink_.Posts().size()) << "messages after the cancel of every id";
}

TEST_F(KestaneSubscription, ANewCallReplacesTheUnitsOfTheId) {
  SRDB_PARAINFO first[] = {Unit("analog", "YC0001", "Value")};
  SRDB_PARAINFO second[] = {Unit("analog", "YC0003", "Value"), Unit("analog", "YC0002", "Value")};
  ASSERT_EQ(RDB_OK, subscription_.SetSubScibePara(1, 1, first, 8, FakeWindow(1), 0));
  ASSERT_TRUE(sink_.WaitForPosts(1, "the message of the first units"));
  // The first batch is left untaken on purpose: the new call must post its own message all the
  // same, and drop the old value.
  ASSERT_EQ(RDB_OK, subscription_.SetSubScibePara(1, 2, second, 8, FakeWindow(1), 0));
  ASSERT_TRUE(sink_.WaitForPosts(2, "the message of the units that replaced them"));
  // Indexes now count in second, so 0 is YC0003 with -1 and 1 is YC0002. The 10.5 of the first
  // units must not appear.
  EXPECT_EQ((std::vector<std::pair<int, float>>{{0, -1.0f}, {1, 20.25f}}), TakeNews(8));
  Write("analog", "YC0001", "Value", 1.0f);
  LetTheWatcherLook();
  EXPECT_EQ(2u, sink_.Posts().size()) << "the replaced unit is no longer watched";
}

TEST_F(KestaneSubscription, UnknownUnitsAreNeverAnsweredAndLaterRecordsAre) {
  SRDB_PARAINFO units[] = {Unit("nosuch", "A", "Value"), Unit("analog", "YC0009", "Value"),
                           Unit("analog", "YC0001", "Nope")};
  // The call succeeds although none of the units can be read yet; a missing table, record or
  // column is not an error at this point.
  ASSERT_EQ(RDB_OK, subscription_.SetSubScibePara(1, 3, units, 4, FakeWindow(1), 0));
  LetTheWatcherLook();
  EXPECT_TRUE(sink_.Posts().empty()) << "a message before any unit had a record";
  Load("analog", "PointCode,Value\r\nYC0009,4.5\r\n");
  ASSERT_TRUE(sink_.WaitForPosts(1, "the message of the record added"));
  // Only unit 1 gained a record. The unknown table and the unknown column stay silent and do not
  // hold back the unit that can be answered.
  EXPECT_EQ((std::vector<std::pair<int, float>>{{1, 4.5f}}), TakeNews(4));
}

TEST_F(KestaneSubscription, InPlaceWritesAreSeenToo) {
  // Both units lie in the same record, one reached through ats and the other through its view
  // TRAIN, so one writer changes both.
  SRDB_PARAINFO units[] = {Unit("ats", "07", "ATS"), Unit("TRAIN", "07", "ParentEdge")};
  ASSERT_EQ(RDB_OK, subscription_.SetSubScibePara(1, 2, units, 19, FakeWindow(1), 0));
  ASSERT_TRUE(sink_.WaitForPosts(1, "the message of the current values"));
  // Empties the first batch; otherwise the writes below would join it and the second message would
  // never come.
  TakeNews(19);
  CRdbKeyTable ats;
  ASSERT_EQ(RDB_OK, ats.Login("sa", kWriterPassword));
  ASSERT_EQ(RDB_OK, ats.OpenTableByName("ats", 0));
  // Straight through the record's address, as the train-position process writes.
  auto* record = static_cast<AtsRecord*>(ats.GetRcdByKey("07", nullptr));
  ASSERT_NE(nullptr, record);
  std::snprintf(record->text, sizeof record->text, "TrainID=%d\nParentEdge=%d\n", record->TrainID, 44);
  record->ParentEdge = 44;
  ASSERT_TRUE(sink_.WaitForPosts(2, "the message of the writes in place"));
  // The message may have been posted for one of the two changes only, so further cycles are
  // allowed for the other to join the batch.
  LetTheWatcherLook();
  // A cycle may read the text before the writes and the number after them: then the number's
  // change is seen first. Either way both are handed over once, with their values as written.
  std::map<int, SREALDB_VAR> byUnit;
  const int n = subscription_.GetNews(19);
  for (int i = 0; i < n; ++i) {
    SREALDB_VAR value;
    const int unit = subscription_.GetVal(19, i, value);
    // emplace reports false for an index already present, which exposes a unit handed over twice.
    EXPECT_TRUE(byUnit.emplace(unit, value).second) << "unit " << unit << " handed over twice";
  }
  // Checked before the map is read, since byUnit[...] would quietly create an entry for a missing
  // unit.
  ASSERT_EQ(2, n);
  ASSERT_EQ(1u, byUnit.count(0)) << "the text's change";
  EXPECT_EQ(RDB_TYPE_STRING, byUnit[0].type);
  EXPECT_STREQ("TrainID=1307\nParentEdge=44\n", byUnit[0].value.strVal);
  ASSERT_EQ(1u, byUnit.count(1)) << "the number's change";
  EXPECT_EQ(44, byUnit[1].value.lVal);
}

// The unit itself is valid, so the refusals can only come from the count of 0 and the null array.
TEST_F(KestaneSubscription, BadArgumentsAreRefused) {
  SRDB_PARAINFO unit = Unit("analog", "YC0001", "Value");
  EXPECT_EQ(RDB_ERR_PARAM, subscription_.SetSubScibePara(1, 0, &unit, 1, FakeWindow(1), 0));
  EXPECT_EQ(RDB_ERR_PARAM, subscription_.SetSubScibePara(1, 1, nullptr, 1, FakeWindow(1), 0));
  // A refused call must leave nothing behind under its id.
  EXPECT_EQ(0, subscription_.GetNews(1));
}

}  // namespace
