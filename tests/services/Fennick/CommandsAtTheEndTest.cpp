// A control accepted by a program that ends within the command delay (its window closed, the
// tool's process ended): however the program ends, the control is carried out and logged before
// the process is gone. The programs began their commands with a sequence control carried out
// before their first use of the real-time database, so that what they made of it afterwards is
// taken down at the end before the commands of the end are waited for.
#include <algorithm>

#include "FennickFixture.h"

namespace {

class CommandsAtTheEndTest : public FennickTest {};

TEST_F(CommandsAtTheEndTest, AControlAcceptedByAProgramThatEndsIsCarriedOutAndLoggedFirst) {
  // The sample's delay: the programs end well within it.
  std::filesystem::copy_file(SamplePath("cfg/fennick.ini"), root_->Join("cfg/fennick.ini"),
                             std::filesystem::copy_options::overwrite_existing);
  struct Case {
    const char* how;
    const char* point;  // a point with no interlock
  };
  const Case cases[] = {
      {"return", "YX0002"},    // return from main
      {"exit", "YX0004"},      // exit() in main
      {"thread", "YX0008"},    // exit() from another thread
      {"framework", "YX0010"}, // the application object's run ends
  };
  std::vector<std::unique_ptr<TestProcess>> programs;
  for (const Case& c : cases) {
    SetLong("digital", c.point, "Value", 0);
    programs.push_back(std::make_unique<TestProcess>(
        std::vector<std::string>{ProgramPath("fennick_party"), "end", c.how, "张三", c.point, "1"}, true));
  }
  // They prove their user one after the other (the failure store counts one attempt at a time).
  for (size_t i = 0; i < programs.size(); ++i) {
    ASSERT_TRUE(programs[i]->WriteInput(std::string(PasswordOf("张三")) + "\n"));
    std::string line;
    ASSERT_TRUE(programs[i]->ReadLine(&line, 60000));
    ASSERT_EQ("proven", line) << cases[i].how;
  }
  for (size_t i = 0; i < programs.size(); ++i) {
    SCOPED_TRACE(cases[i].how);
    std::string line, said;
    while (programs[i]->ReadLine(&line, 60000) && line != std::string("accepted ") + cases[i].point) said += line + "\n";
    EXPECT_EQ(std::string("accepted ") + cases[i].point, line) << said;
    EXPECT_EQ(0, programs[i]->WaitExit(60000));
  }
  const auto log = Log();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const auto logged = std::find_if(log.begin(), log.end(), [&](const fennick::CommandLogEntry& e) {
      return e.command == "离散控制" && e.object == c.point;
    });
    ASSERT_NE(log.end(), logged) << "nothing in the command log";
    EXPECT_EQ("张三", logged->user);
    EXPECT_EQ("1", logged->value);
    EXPECT_EQ("成功: 执行成功", logged->outcome) << Utf8Lossy(logged->outcome);
    EXPECT_EQ(1, Field("digital", c.point, "Value").value.lVal);
  }
}

}  // namespace
