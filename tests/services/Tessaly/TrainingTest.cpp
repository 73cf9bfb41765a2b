// Training runs through the entries bound by name, as the runtime binds them.
#include <gtest/gtest.h>

#include <string>

#include "JonquelFixture.h"
#include "compat/sys/library.h"

namespace {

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
  LogIn("李四");
  EXPECT_EQ(1, t.Login());
  EXPECT_EQ(1, t.Result());
  EXPECT_EQ(1, t.End());
  EXPECT_EQ(0, t.IsStart());

  std::string record = Record(1);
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
  EXPECT_EQ("started=7\nrun=-1\n", root_->ReadFile("data/training/state.txt"));
}

}  // namespace
