// The real-time database reader and writer against a real database in a temporary KVROOT: write
// batches, the front end's set points, the read cache and its news, descriptions, the hourly
// clear, stopping during a flush and the tag table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "TempRoot.h"
#include "TestProcess.h"
#include "Wardeck/RdbWriter.h"
#include "Wimbrel/Wimbrel.h"
#include "compat/gbk.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/styles.h"
#include "compat/wnd/window_api.h"

namespace {

// Runs CRdbWriter against a real database that the fixture builds anew for each test from the
// sample tree. A test queues writes or reads through the writer, waits on its cycle counter or
// flush observer, and then mostly checks the database through a separate client session or child
// process, so the writer's own state does not vouch for itself. The observer is called from inside
// a flush and may block, which lets a test hold a flush or stop the writer in the middle of one.
// The news tests add a window, because changes made elsewhere reach the read cache through window
// messages.
std::string Program(const char* name) { return std::string(WARDECK_PROGRAM_DIR) + "/" + name; }

class RdbWriterTest : public ::testing::Test {
 protected:
  // The parent folders come first because a recursive copy creates its target folder but not the
  // folders above it. The database is created last, once both copied trees are in place. A failed
  // assertion here makes the test framework skip the test body.
  void SetUp() override {
    std::filesystem::create_directories(root_.Join("cfg"));
    std::filesystem::create_directories(root_.Join("data"));
    std::filesystem::copy(std::string(WARDECK_SAMPLE_DIR) + "/cfg/rtdb", root_.Join("cfg/rtdb"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::string(WARDECK_SAMPLE_DIR) + "/data/rtdb", root_.Join("data/rtdb"),
                          std::filesystem::copy_options::recursive);
    std::string message;
    ASSERT_EQ(RDB_OK, rdb::CreateDatabase(true, message)) << message;
  }

  // Logs in anew for each read with the stored client password, so the answer comes from the
  // database and not from a writer's cache. The caller picks the union member that fits the
  // column: fVal for analog values, lVal for digital ones. A failed read is only noted, since
  // ASSERT needs a void function, and the zeroed value goes on to the caller's check.
  static SREALDB_VAR Field(const char* table, const char* code, const char* column) {
    std::string password;
    rdb::GetClientPassword("sa", password);
    CRdbCltAccess access;
    access.SetUserPwd("sa", password.c_str());
    SRDB_PARAINFO unit{};
    gbk::CopyToField(unit.TableName, 24, table);
    gbk::CopyToField(unit.PointCode, 24, code);
    gbk::CopyToField(unit.FieldName, 24, column);
    SREALDB_VAR value{};
    EXPECT_EQ(1, access.SendGetDataPara(1, &unit, 0)) << table << " " << code << " " << column;
    access.GetVal(0, &value);
    return value;
  }
  // Sends one field as an update of its own, opened by UpdateInit and carried out by UpdateExec.
  // The type has to fit what the pointer refers to: a float for RDB_TYPE_FLOAT, the characters
  // themselves for RDB_TYPE_STRING. A failed assertion leaves only this function; the calling test
  // carries on.
  static void Set(const char* table, const char* code, const char* column, int type, const void* value) {
    std::string password;
    rdb::GetClientPassword("sa", password);
    CRdbCltAccess access;
    access.SetUserPwd("sa", password.c_str());
    access.UpdateInit();
    ASSERT_EQ(RDB_OK, access.UpdateData(table, code, column, type, value));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  }

  TempRoot root_;
};

// Holds the first flush of a writer until released, so that the next writes gather meanwhile.
struct FlushGate {
  std::mutex lock;
  std::condition_variable changed;
  // Item count of each flush in the order they began, guarded by the lock.
  std::vector<size_t> flushes;
  // Once true it stays true, so later flushes pass through without stopping.
  bool open = false;

  // Called by the writer's observer at the start of a flush. The count is recorded and announced
  // before the wait, so a test learns of the flush while it is still held. Waiting gives up the
  // lock, which WaitForFlushes and Open need, and the time limit keeps a failed test from hanging
  // the writer.
  void Enter(size_t items) {
    std::unique_lock<std::mutex> guard(lock);
    flushes.push_back(items);
    changed.notify_all();
    changed.wait_for(guard, std::chrono::milliseconds(kPatientWaitMs), [&] { return open; });
  }
  // Counts flushes that have begun, not ones that have finished, so a caller that wants the data
  // written must wait for a cycle as well.
  bool WaitForFlushes(size_t n) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(kPatientWaitMs), [&] { return flushes.size() >= n; });
  }
  void Open() {
    std::lock_guard<std::mutex> guard(lock);
    open = true;
    changed.notify_all();
  }
};

TEST_F(RdbWriterTest, WritesOfOneCycleGoInOneBatchInQueueOrder) {
  // The gate is declared before the writer so that it is destroyed after it; the observer refers
  // to the gate for as long as the writer runs.
  FlushGate gate;
  CRdbWriter writer;
  writer.SetFlushObserver([&](size_t items) { gate.Enter(items); });
  writer.QueueWrite("analog", "YC0003", "Value", 1.0f);
  ASSERT_TRUE(gate.WaitForFlushes(1));
  // While the first flush is held, two writes to one field gather for the next cycle.
  writer.QueueWrite("analog", "YC0001", "Value", 11.0f);
  writer.QueueWrite("analog", "YC0001", "Value", 22.0f);
  gate.Open();
  ASSERT_TRUE(gate.WaitForFlushes(2));
  // The second flush has been entered but perhaps not yet written, so one more wait on the cycle
  // counter is needed before the database is read.
  unsigned cycles = writer.CycleCount();
  ASSERT_TRUE(writer.WaitForCycles(cycles, kPatientWaitMs));
  // Two writes to one field are not merged: the second flush holds 2 items. They are carried out
  // in queue order, so 22 replaces 11.
  EXPECT_EQ((std::vector<size_t>{1, 2}), gate.flushes);
  EXPECT_FLOAT_EQ(22.0f, Field("analog", "YC0001", "Value").value.fVal);

  // What the writer wrote is what another process reads.
  TestProcess get({Program("rtdb"), "get", "analog", "YC0001", "Value"});
  std::string line;
  ASSERT_TRUE(get.ReadLine(&line));
  EXPECT_NE(std::string::npos, line.find("22")) << line;
}

// Digital fields hold integers, so 3.7 becomes 3 and -1.5 becomes -1, where rounding down would
// give -2. The analog fields get the same two numbers in the same queue and keep their fractions.
// The upper-case table name shows that the choice does not depend on spelling.
TEST_F(RdbWriterTest, DigitalValuesAreCutTowardZeroEachKeepingItsOwn) {
  CRdbWriter writer;
  unsigned cycles = writer.CycleCount();
  writer.QueueWrite("digital", "YX0001", "Value", 3.7f);
  writer.QueueWrite("DIGITAL", "YX0002", "Value", -1.5f);
  writer.QueueWrite("analog", "YC0001", "Value", 3.7f);
  writer.QueueWrite("analog", "YC0002", "Value", -1.5f);
  // No integer: refused with a log line, the rest of the batch goes on.
  writer.QueueWrite("digital", "YX0003", "Value", 1e20f);
  writer.QueueWrite("digital", "YX0004", "Value", std::nanf(""));
  ASSERT_TRUE(writer.WaitForCycles(cycles + 1, kPatientWaitMs));
  // 1e20 is beyond even a 64-bit integer and NaN has no integer at all, so these two fields still
  // hold the sample's values, 1 and 0.
  EXPECT_EQ(1, Field("digital", "YX0003", "Value").value.lVal);
  EXPECT_EQ(0, Field("digital", "YX0004", "Value").value.lVal);
  EXPECT_EQ(3, Field("digital", "YX0001", "Value").value.lVal);
  EXPECT_EQ(-1, Field("digital", "YX0002", "Value").value.lVal);
  EXPECT_FLOAT_EQ(3.7f, Field("analog", "YC0001", "Value").value.fVal);
  EXPECT_FLOAT_EQ(-1.5f, Field("analog", "YC0002", "Value").value.fVal);
}

// The unknown point and the unknown table are queued ahead of the good item, so a batch that ended
// at its first refusal would never write 77.
TEST_F(RdbWriterTest, ARefusedItemDoesNotStopTheOthers) {
  CRdbWriter writer;
  unsigned cycles = writer.CycleCount();
  writer.QueueWrite("analog", "NOSUCH", "Value", 1.0f);
  writer.QueueWrite("nosuchtable", "YC0001", "Value", 1.0f);
  writer.QueueWrite("analog", "YC0004", "Value", 77.0f);
  ASSERT_TRUE(writer.WaitForCycles(cycles + 1, kPatientWaitMs));
  EXPECT_FLOAT_EQ(77.0f, Field("analog", "YC0004", "Value").value.fVal);
}

TEST_F(RdbWriterTest, ARefusedLogInIsLoggedAndTheNextFlushLogsInAnew) {
  std::string password;
  ASSERT_TRUE(rdb::GetClientPassword("sa", password));
  // The writer logs in with the password stored for the client, so storing a wrong one makes its
  // log-in fail while the server's own account stays as it was.
  ASSERT_TRUE(rdb::SetClientPassword("sa", "not-the-password"));
  CRdbWriter writer;
  unsigned cycles = writer.CycleCount();
  writer.QueueWrite("analog", "YC0001", "Value", 1.0f);
  writer.QueueWrite("analog", "YC0002", "Value", 2.0f);
  ASSERT_TRUE(writer.WaitForCycles(cycles + 1, kPatientWaitMs));
  // The right password has to be back before Field is called, since Field logs in with the stored
  // one too. 10.5 is the sample's value: neither write of the refused flush went in.
  ASSERT_TRUE(rdb::SetClientPassword("sa", password));
  EXPECT_FLOAT_EQ(10.5f, Field("analog", "YC0001", "Value").value.fVal);
  cycles = writer.CycleCount();
  writer.QueueWrite("analog", "YC0001", "Value", 3.0f);
  ASSERT_TRUE(writer.WaitForCycles(cycles + 1, kPatientWaitMs));
  EXPECT_FLOAT_EQ(3.0f, Field("analog", "YC0001", "Value").value.fVal);
}

// A virtual point's value reaches the plant only as a command of the command service, which checks
// its interlock when it carries it out: queued here, it is dropped (and logged), whatever the
// table's spelling, and the front end receives nothing.
TEST_F(RdbWriterTest, VirtualPointsQueuedHereNeverReachTheFrontEnd) {
  CDataWrapperFT::ReleaseInstance();
  // This process plays the front end.
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance();
  ASSERT_NE(nullptr, frontEnd);
  {
    // The inner block destroys the writer, and with it its worker, before the front end's queue is
    // examined, so nothing can be added after the check.
    CRdbWriter writer;
    const unsigned cycles = writer.CycleCount();
    writer.QueueWrite("DIGITAL_VP", "VP0002", "Value", 1.0f);
    writer.QueueWrite("digital_vp", "VP0001", "Value", 1.0f);
    writer.QueueWrite("digital", "YX0008", "Value", 1.0f);
    // YX0008 is queued after both virtual points and serves as a marker: once it reads 1, the
    // worker has already come past them.
    ASSERT_TRUE(WaitUntil([] { return Field("digital", "YX0008", "Value").value.lVal == 1; }));
    // Two whole cycles: nothing else comes of the queue.
    ASSERT_TRUE(writer.WaitForCycles(cycles + 2, 10000));
  }
  WORD rtu = 0, point = 0;
  BYTE value = 0;
  EXPECT_EQ(0, frontEnd->GetAYx(&rtu, &point, &value)) << "sent to " << rtu << "/" << point;
  EXPECT_EQ(0, Field("digital_vp", "VP0001", "Value").value.lVal);
  EXPECT_EQ(0, Field("digital_vp", "VP0002", "Value").value.lVal);
  CDataWrapperFT::ReleaseInstance();
}

// Runs on the thread that pumps the window's messages and passes the news to the writer kept in
// the window's user data. That pointer is null before SetUp stores it and again once TearDown has
// cleared it; news arriving then is swallowed.
LRESULT CALLBACK NewsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == RDB_NEWS_MESSAGE && wParam == 1) {
    auto* writer = reinterpret_cast<CRdbWriter*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (writer != nullptr) writer->OnNews();
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Adds a window and a subscribed writer to the database fixture. The test thread owns the window,
// so news is handled only while that thread pumps messages.
class RdbWriterNewsTest : public RdbWriterTest {
 protected:
  void SetUp() override {
    RdbWriterTest::SetUp();
    // A window class stays registered for the whole process and a second registration under the
    // same name fails, so the flag has to outlive the single test.
    static bool registered = false;
    if (!registered) {
      WNDCLASS windowClass{};
      windowClass.lpfnWndProc = NewsWindowProc;
      windowClass.lpszClassName = "WardeckNewsWindow";
      registered = RegisterClass(&windowClass) != 0;
    }
    window_ = CreateWindow("WardeckNewsWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window_);
    writer_ = std::make_unique<CRdbWriter>();
    // The pointer is in place before SetPara hands the subscription and the window to the writer,
    // so the first news already finds its receiver.
    SetWindowLongPtr(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(writer_.get()));
    writer_->SetPara(&subscription_, 1, 1, window_);
  }
  // The order matters: the subscription ends and the worker stops first, then the window forgets
  // the writer and is destroyed, and only then is the writer freed. Freeing it earlier could leave
  // a late message with a dangling pointer.
  void TearDown() override {
    subscription_.CancelSubScibe(CRdbSubScibe::kCancelAllId);
    writer_->Stop();
    SetWindowLongPtr(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    writer_.reset();
  }

  CRdbSubScibe subscription_;
  HWND window_ = nullptr;
  std::unique_ptr<CRdbWriter> writer_;
};

TEST_F(RdbWriterNewsTest, AValueSetByAnotherProcessReachesTheCache) {
  EXPECT_FLOAT_EQ(10.5f, writer_->ReadValue("analog", "YC0001", "Value"));
  TestProcess set({Program("rtdb"), "set", "analog", "YC0001", "Value", "42.5"});
  EXPECT_EQ(0, set.WaitExit());
  // The wait has to pump messages, since the change is announced by one. 42.5 is exact in a float,
  // so comparing with == is sound.
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return writer_->ReadValue("analog", "YC0001", "Value") == 42.5f; }, kPatientWaitMs));
  // A field the database does not answer reads 0.
  EXPECT_EQ(0.0f, writer_->ReadValue("analog", "NOSUCH", "Value"));
}

TEST_F(RdbWriterNewsTest, OneCodeAndColumnOfTwoTablesStayApart) {
  // The same code in two tables: a status point and an analog value both called "P1".
  std::string message;
  size_t rows = 0;
  ASSERT_EQ(RDB_OK, rdb::LoadTable("digital", "PointCode,Value\nP1,1\n", rows, message)) << message;
  ASSERT_EQ(RDB_OK, rdb::LoadTable("analog", "PointCode,Value\nP1,5.5\n", rows, message)) << message;
  EXPECT_EQ(1.0f, writer_->ReadValue("digital", "P1", "Value"));
  EXPECT_EQ(5.5f, writer_->ReadValue("ANALOG", "P1", "Value"));
  EXPECT_EQ(5.5f, writer_->ReadValue("analog", "P1", "Value"));
  float nine = 9;
  Set("analog", "P1", "Value", RDB_TYPE_FLOAT, &nine);
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return writer_->ReadValue("analog", "P1", "Value") == 9.0f; }, kPatientWaitMs));
  // The news for the analog P1 must not touch the digital P1, which has the same code and column
  // and differs only in its table.
  EXPECT_EQ(1.0f, writer_->ReadValue("digital", "P1", "Value"));
}

TEST_F(RdbWriterTest, ADeviceWithoutDescriptionShowsItsCodeAndIsAskedAgain) {
  std::string password;
  ASSERT_TRUE(rdb::GetClientPassword("sa", password));
  std::string message;
  size_t rows = 0;
  ASSERT_EQ(RDB_OK, rdb::LoadTable("dacdevice", "DevCode,DeviceDesc,Status\nDEV0099,,0\n", rows, message)) << message;
  CRdbWriter writer;
  EXPECT_STREQ("DEV0099", writer.GetDeviceDesc("DEV0099"));
  Set("dacdevice", "DEV0099", "DeviceDesc", RDB_TYPE_STRING, "新开关");
  EXPECT_STREQ("新开关", writer.GetDeviceDesc("DEV0099"));
  // A description found once is kept until the hourly clear.
  Set("dacdevice", "DEV0099", "DeviceDesc", RDB_TYPE_STRING, "改名");
  EXPECT_STREQ("新开关", writer.GetDeviceDesc("DEV0099"));
  EXPECT_STREQ("NOSUCH", writer.GetDeviceDesc("NOSUCH"));
  // Only DEV0099 counts; the fallback for NOSUCH left no entry.
  EXPECT_EQ(1u, writer.CachedDescriptionCount());
}

TEST_F(RdbWriterTest, TheDescriptionCacheIsEmptiedThreeSecondsPastEachHourOfTheWorker) {
  std::atomic<time_t> now{100000};
  CRdbWriter writer([&] { return now.load(); });
  ASSERT_TRUE(writer.WaitForCycles(writer.CycleCount(), kPatientWaitMs));  // the start time is noted
  // A description that differs from the code proves that one was found and therefore cached; a
  // fallback would leave the cache empty and spoil the first step.
  ASSERT_NE("DEV0001", std::string(writer.GetDeviceDesc("DEV0001")));
  // The hour runs from the worker's start, not from the clock: 100000 is itself 2800 seconds past
  // a full hour. 3602 is a second early, 3604 a second late and only 3603 clears, so the match is
  // on the exact second. The clearing step stands last because the cache stays empty after it.
  struct Step {
    time_t at;
    size_t cached;
  } const steps[] = {{100000 + 3602, 1}, {100000 + 3604, 1}, {100000 + 3603, 0}};
  for (const Step& step : steps) {
    now = step.at;
    // The count is read after the clock is set and the wait asks for one more, so a cycle already
    // under way with the old time is not mistaken for the one meant.
    unsigned cycles = writer.CycleCount();
    ASSERT_TRUE(writer.WaitForCycles(cycles + 1, kPatientWaitMs));
    EXPECT_EQ(step.cached, writer.CachedDescriptionCount()) << step.at;
  }
}

TEST_F(RdbWriterTest, DestroyingTheWriterDuringAFlushWaitsForIt) {
  std::atomic<bool> inFlush{false};
  auto writer = std::make_unique<CRdbWriter>();
  // The observer needs a plain pointer: reset() empties the unique_ptr before it runs the
  // destructor, and the flush is still going on at that moment.
  CRdbWriter* raw = writer.get();
  writer->SetFlushObserver([&](size_t) {
    inFlush = true;
    // Holds the flush until a stop is requested, which makes sure that the destructor begins while
    // a flush is running.
    WaitUntil([&] { return raw->StopRequested(); });
  });
  for (int i = 0; i < 200; ++i) writer->QueueWrite("analog", "YC0002", "Value", static_cast<float>(i));
  ASSERT_TRUE(WaitUntil([&] { return inFlush.load(); }));
  writer.reset();
  // 199 is the last of the 200 queued values, so the destructor returned only after everything
  // queued had been written.
  EXPECT_FLOAT_EQ(199.0f, Field("analog", "YC0002", "Value").value.fVal);
  // Stopping twice is harmless.
  CRdbWriter other;
  other.Stop();
  other.Stop();
}

TEST_F(RdbWriterTest, TagReloadsWhileTagListsAreTaken) {
  std::string csv = "TagNo,TagType,DevCode,Orientation\n";
  // Row i has tag number T1100 + i, type i and device DEVi; row 7 is T1107, type 7, DEV7, and is
  // looked up at the end.
  for (int i = 0; i < 50; ++i) csv += "T1" + std::to_string(100 + i) + "," + std::to_string(i) + ",DEV" + std::to_string(i) + ",1\n";
  std::string message;
  size_t rows = 0;
  ASSERT_EQ(RDB_OK, rdb::LoadTable("tagged", csv, rows, message)) << message;
  CRdbWriter writer;
  std::vector<STRUCT_TAGINFO> tags;
  writer.GetTagList(tags);
  EXPECT_TRUE(tags.empty());

  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    std::vector<STRUCT_TAGINFO> seen;
    while (!done) {
      writer.GetTagList(seen);
      // An empty list is allowed, as nothing is loaded before the first reload. After that each
      // list must hold the 50 loaded rows and the sample's one, 51 in all; another size means that
      // a list was seen half replaced.
      if (!seen.empty() && seen.size() != 51) ++torn;
    }
  });
  for (int round = 0; round < 5; ++round) {
    writer.RequestTagReload();
    unsigned cycles = writer.CycleCount();
    ASSERT_TRUE(writer.WaitForCycles(cycles + 1, kPatientWaitMs));
  }
  done = true;
  reader.join();
  EXPECT_EQ(0, torn.load());
  writer.GetTagList(tags);
  ASSERT_EQ(51u, tags.size());
  EXPECT_STREQ("DEV0002", tags[0].devCode);  // the sample's tag comes first
  EXPECT_EQ(1u, tags[0].tagType);
  bool found = false;
  for (const STRUCT_TAGINFO& tag : tags) {
    if (std::string(tag.devCode) == "DEV7") {
      found = true;
      EXPECT_EQ(7u, tag.tagType);
      EXPECT_EQ(1u, tag.orientation);
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
