// Training runs through the entries bound by name, as the runtime binds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JonquelFixture.h"
#include "compat/sys/library.h"

namespace {

// Each instance holds its own load of the library, and the destructor gives it back, so the
// pointers may be called only while the instance lives.
struct TrainingEntries {
  HMODULE module = nullptr;
  int (*Lesson)() = nullptr;
  int (*Manage)() = nullptr;
  int (*Report)() = nullptr;
  int (*Result)() = nullptr;
  int (*Login)() = nullptr;
  int (*Logout)(const char*) = nullptr;
  int (*End)() = nullptr;
  int (*IsStart)() = nullptr;

  TrainingEntries() {
    module = LoadLibrary("Tessaly");
    // After a failed load the pointers keep their null defaults, so a single check of Complete()
    // covers both a library that did not load and a name it does not export.
    if (module == nullptr) return;
    Bind(Lesson, "Lesson");
    Bind(Manage, "Manage");
    Bind(Report, "Report");
    Bind(Result, "Result");
    Bind(Login, "Login");
    Bind(Logout, "Logout");
    Bind(End, "End");
    Bind(IsStart, "IsStart");
  }
  ~TrainingEntries() {
    if (module != nullptr) FreeLibrary(module);
  }
  template <typename F>
  void Bind(F& f, const char* name) {
    // F is deduced from the member, so the cast gives the address the signature declared above.
    // Nothing compares that signature with the library's own; a name that is not found leaves
    // null.
    f = reinterpret_cast<F>(GetProcAddress(module, name));
  }
  bool Complete() const {
    return Lesson && Manage && Report && Result && Login && Logout && End && IsStart;
  }
};

class TrainingTest : public JonquelTest {
 protected:
  std::string Record(int run) {
    char name[32];
    // The run number is padded to four digits: run 1 is read from data/training/run0001.txt.
    std::snprintf(name, sizeof name, "data/training/run%04d.txt", run);
    return root_->ReadFile(name);
  }
};

TEST_F(TrainingTest, RunStartedAndEndedWithItsRecord) {
  LogIn("张三");
  TrainingEntries t;
  ASSERT_TRUE(t.Complete());
  EXPECT_EQ(0, t.IsStart());
  EXPECT_EQ(0, t.End());    // nothing to end
  EXPECT_EQ(0, t.Login());  // no run: nobody is recorded
  ASSERT_EQ(1, t.Lesson());
  EXPECT_NE(0, t.IsStart());
  EXPECT_EQ(0, t.Lesson());  // one run at a time

  // A change of user as the main frame's timer reports it.
  EXPECT_EQ(1, t.Logout("张三"));
  // The user changes between the two calls: Logout is handed the name of the one who left, while
  // Login takes no name and must record whoever is logged in by then.
  LogIn("李四");
  EXPECT_EQ(1, t.Login());
  EXPECT_EQ(1, t.Result());
  EXPECT_EQ(1, t.End());
  EXPECT_EQ(0, t.IsStart());

  std::string record = Record(1);
  // The fragments start at the space after whatever leads the line, so they don't depend on the
  // time of the run. Result was called after the begin, one logout and one login, which agrees
  // with events=3 and logins=1.
  for (const char* expected : {" begin 张三\n", " logout 张三\n", " login 李四\n", " result running events=3 logins=1\n", " end "}) {
    EXPECT_NE(std::string::npos, record.find(expected)) << Utf8(expected) << " in\n" << Utf8(record);
  }
  EXPECT_LT(record.find(" login "), record.find(" end "));

  EXPECT_EQ(1, t.Report());
  EXPECT_NE(std::string::npos, root_->ReadFile("data/training/report.txt").find("run 1: "));
  EXPECT_EQ(1, t.Manage());
}

TEST_F(TrainingTest, StateSurvivesAReloadOfTheLibrary) {
  LogIn("王老师");
  {
    // The inner scopes matter: the first instance frees the library before the second loads it, so
    // the run must be picked up from what was stored and not from this instance's pointers.
    TrainingEntries t;
    ASSERT_TRUE(t.Complete());
    ASSERT_EQ(1, t.Lesson());
  }
  {
    TrainingEntries again;
    ASSERT_TRUE(again.Complete());
    EXPECT_NE(0, again.IsStart());
    EXPECT_EQ(1, again.Logout(nullptr));  // the current trainee, kept in the state
    EXPECT_EQ(1, again.End());
    EXPECT_EQ(1, again.Lesson());  // the next run gets the next number
  }
  EXPECT_NE(std::string::npos, Record(1).find(" logout 王老师\n"));
  EXPECT_NE(std::string::npos, Record(2).find(" begin 王老师\n"));
}

TEST_F(TrainingTest, DamagedStateIsNotTrusted) {
  root_->WriteFile("data/training/state.txt", "started=7\nrun=-1\n");
  TrainingEntries t;
  ASSERT_TRUE(t.Complete());
  EXPECT_EQ(0, t.IsStart());
  EXPECT_EQ(0, t.Lesson());
  // Refusing the lesson must also leave the file as it was; a new run started over it would
  // replace these bytes.
  EXPECT_EQ("started=7\nrun=-1\n", root_->ReadFile("data/training/state.txt"));
}

TEST_F(TrainingTest, StateNumbersAreDigitsToTheEnd) {
  using namespace std::string_literals;
  // The state is a std::string because one row has zero bytes inside. Without the s suffix that
  // literal would end at the first of them and read as run=6570, digits to the end.
  const struct {
    std::string state;
    int isStart;
  } cases[] = {
      {"started=1\nrun=3\n", 1},
      {"started=1\nrun=6570\0\0\0V\n"s, 0},
      {"started=1\nrun= 3\n", 0},
      {"started=1\nrun=+3\n", 0},
      {"started=+1\nrun=3\n", 0},
      {"started=1\nrun=3 \n", 0},
      {"started=1\nbegin=-5\n", 0},
  };
  // The library stays loaded while the file changes under it, so IsStart has to read the state
  // again at each call.
  TrainingEntries t;
  ASSERT_TRUE(t.Complete());
  for (const auto& c : cases) {
    root_->WriteFile("data/training/state.txt", c.state);
    EXPECT_EQ(c.isStart, t.IsStart()) << c.state;
  }
}

// Report and index walk the records that exist; a state naming a run far beyond them is damaged.
TEST_F(TrainingTest, ReportWalksTheRecordsThatExist) {
  // The limit is 1000 past the highest record, not past their count: with record 2, run 1002
  // passes and 1003 is damaged, while the lone record 1500 allows 2400. In the last row 3 fits
  // records 1, 2 (in capitals) and 4, since 9 lies past the state's run 5.
  const struct {
    std::vector<std::string> records;
    int run;
    int report;  // runs reported, -1 for a damaged state
  } cases[] = {
      {{}, 999999, -1},
      {{"run0001.txt", "run0002.txt"}, 1002, 2},
      {{"run0001.txt", "run0002.txt"}, 1003, -1},
      {{"run1500.txt"}, 2400, 1},
      {{"run0001.txt", "RUN0002.TXT", "run01.txt", "run0004.txt", "run0009.txt", "runx.txt"}, 5, 3},
  };
  TrainingEntries t;
  ASSERT_TRUE(t.Complete());
  for (const auto& c : cases) {
    // Records left from the previous row would raise the highest number and the count, so each row
    // starts from an empty folder.
    std::filesystem::remove_all(root_->Join("data/training"));
    for (const std::string& name : c.records) root_->WriteFile("data/training/" + name, "2026-01-01 08:00:00 begin\n");
    root_->WriteFile("data/training/state.txt", "started=0\nrun=" + std::to_string(c.run) + "\n");
    EXPECT_EQ(c.report, t.Report()) << c.run;
    EXPECT_EQ(c.report, t.Manage()) << c.run;
  }
}

}  // namespace
