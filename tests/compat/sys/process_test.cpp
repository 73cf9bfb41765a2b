// Starting programs: arguments arrive exactly, no shell interprets them, exit codes come back.
#include <gtest/gtest.h>

#include <unistd.h>

#include "compat/gbk.h"
#include "sys_test_support.h"

namespace {

using sys_test::AwaitReport;
using sys_test::FinishChild;

// Arguments are checked from the far side: the child writes down what it received, and the tests
// compare that with what was meant. Texts go in as GBK and come back as UTF-8, so expected values
// pass through Utf8 first.
class SysProcesses : public ::testing::Test {
 protected:
  // Runs the command line and returns the arguments the child wrote (UTF-8), or one "<failed>".
  std::vector<std::string> EchoedArguments(const std::string& argumentsText) {
    // A new file for each run, so that a report from an earlier run cannot be taken for this
    // one's.
    std::string output = root.File("args" + std::to_string(++runs));
    // The program and the output path are quoted here, but argumentsText is added as it is,
    // because its own quoting is what the tests examine.
    std::string line = compat::QuoteArgument(SYS_CHILD_PATH) + " echo-args " + compat::QuoteArgument(output) + " " +
                       argumentsText;
    PROCESS_INFORMATION info{};
    if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
      return {"<failed>"};
    if (FinishChild(info) != 0) return {"<failed>"};
    std::string text = AwaitReport(output);
    std::vector<std::string> arguments;
    // The child ends each argument with a null. For "one" and "two" the text is 8 bytes long: the
    // first null is at 3, the next argument starts at 4, its null is at 7, and start becomes 8,
    // which ends the loop. Two nulls in a row give an empty argument.
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\0', start);
      arguments.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }

  static std::string Utf8(const std::string& gbkText) {
    std::string utf8;
    EXPECT_TRUE(gbk::ToUtf8(gbkText, utf8));
    return utf8;
  }

  sys_test::TempRoot root;
  int runs = 0;
};

TEST_F(SysProcesses, ArgumentsArriveExactlyAndNoShellInterpretsThem) {
  struct Case {
    std::string commandLine;
    std::vector<std::string> expected;  // GBK, as the caller meant them
  };
  // A backslash before a quote makes the quote literal, while the two backslashes after tail stay
  // two because no quote follows. Backticks do not group, so the text between them splits at its
  // space.
  const Case cases[] = {
      {"one two", {"one", "two"}},
      {"\"with space\" \"a; rm x\"", {"with space", "a; rm x"}},
      {"\"say \\\"hi\\\"\" tail\\\\", {"say \"hi\"", "tail\\\\"}},
      {"\"$(touch pwned)\" `touch pwned` pwned>out * | &",
       {"$(touch pwned)", "`touch", "pwned`", "pwned>out", "*", "|", "&"}},
      {"提示 \"数据 维护\"", {"提示", "数据 维护"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& argument : c.expected) expected.push_back(Utf8(argument));
    EXPECT_EQ(EchoedArguments(c.commandLine), expected) << c.commandLine;
  }
  // A shell would have made the file in the current folder. Both that folder and the test's root
  // are checked.
  EXPECT_NE(access("pwned", F_OK), 0);
  EXPECT_NE(access(root.File("pwned").c_str(), F_OK), 0);
}

TEST_F(SysProcesses, QuotedArgumentsRoundTrip) {
  // Each entry is hard to quote: an empty one vanishes without quotes, and a backslash at the end
  // would escape the closing quote. In "\xB0\\" the backslash is the second byte of one GBK
  // character and must not be treated as a backslash.
  std::vector<std::string> arguments{"", "a; rm x", "dir\\ end\\", "\"", "\xB0\\", "提示"};
  std::string line;
  std::vector<std::string> expected;
  for (const std::string& argument : arguments) {
    line += " " + compat::QuoteArgument(argument);
    expected.push_back(Utf8(argument));
  }
  EXPECT_EQ(EchoedArguments(line), expected);
}

TEST_F(SysProcesses, ExitCodeWaitAndTerminate) {
  PROCESS_INFORMATION info = sys_test::StartChild({"exit", "3"});
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_NE(info.dwProcessId, 0u);
  EXPECT_EQ(FinishChild(info), 3u);

  std::string marker = root.File("held");
  std::string name = sys_test::UniqueName("m");
  info = sys_test::StartChild({"hold-mutex", name, "0", marker});
  ASSERT_EQ(AwaitReport(marker), "created");
  // The child holds the mutex and keeps running, so a zero wait times out and the exit code reads
  // STILL_ACTIVE until it is ended.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(TerminateProcess(info.hProcess, 12));
  EXPECT_EQ(WaitForSingleObject(info.hThread, 30000), WAIT_OBJECT_0);  // the thread handle too
  EXPECT_EQ(FinishChild(info), 12u);
  // What the killed program held is gone with it.
  EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
}

TEST_F(SysProcesses, ProgramIsFoundAsAFileWithOrWithoutExe) {
  std::string program = SYS_CHILD_PATH;
  // Neither the upper-case name nor the .exe ending matches the file on disk, so the lookup has to
  // allow for both. The + 1 keeps the slash after the folder.
  std::string upperExe = program.substr(0, program.rfind('/') + 1) + "SYS_CHILD.exe";
  std::string line = compat::QuoteArgument(upperExe) + " exit 5";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(FinishChild(info), 5u);

  std::string missing = "no_such_program.exe x";
  EXPECT_FALSE(CreateProcess(nullptr, missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A text with shell syntax is a (missing) file name, never a command.
  std::string shellText = "\"sh -c 'touch pwned'\"";
  EXPECT_FALSE(CreateProcess(nullptr, shellText.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  // WinExec returns the error code itself, where CreateProcess returns false and leaves the code
  // to GetLastError.
  EXPECT_EQ(WinExec("no_such_program.exe", SW_SHOWNORMAL), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
}

TEST_F(SysProcesses, ApplicationNameAndCurrentDirectoryAreHonoured) {
  // The application name chooses the program, so the first word of the line is not looked up and
  // merely fills the place of the program's name.
  std::string line = "anything echo-args relative.out x";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcess(SYS_CHILD_PATH, line.data(), nullptr, nullptr, FALSE, 0, nullptr, root.Path().c_str(),
                            nullptr, &info));
  EXPECT_EQ(FinishChild(info), 0u);
  // The relative path ends up in the root because the child was started there. The length 2 takes
  // in the null that follows x.
  EXPECT_EQ(AwaitReport(root.File("relative.out")), std::string("x", 2));
}

TEST_F(SysProcesses, ShellExecuteStartsProgramsAndHandsDocumentsToTheOpener) {
  std::string record = root.File("opened");
  // Set before the call, so that the started program inherits them. The test's child takes the
  // place of the desktop's opener and writes the document it was given to this record.
  setenv("SYS_CHILD_RECORD", record.c_str(), 1);
  setenv("COMPAT_OPEN_PROGRAM", SYS_CHILD_PATH, 1);

  std::string document = root.File("-报表 1.txt");
  std::string documentUtf8 = Utf8(document);
  // The file is made under its UTF-8 name, while ShellExecute gets the GBK one. The call finds the
  // document only if it converts the name.
  FILE* file = std::fopen(documentUtf8.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  HINSTANCE result = ShellExecute(nullptr, "open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports through its returned value: above 32 is success, and smaller values are
  // error codes such as SE_ERR_FNF.
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(result), 32u);
  EXPECT_EQ(AwaitReport(record), documentUtf8 + std::string(1, '\0'));

  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(
                ShellExecute(nullptr, "open", root.File("missing.txt").c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
            static_cast<std::uintptr_t>(SE_ERR_FNF));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ShellExecute(nullptr, "print", document.c_str(), nullptr, nullptr, 1)),
            static_cast<std::uintptr_t>(SE_ERR_NOASSOC));

  // With no verb and a program as the file, the program itself is started and the parameters are
  // split into arguments. The length 8 below is the seven characters of the last one and its null.
  std::string program = std::string(SYS_CHILD_PATH) + ".exe";
  std::string output = root.File("shell.out");
  std::string parameters = "echo-args " + compat::QuoteArgument(output) + " \"a; rm x\"";
  result = ShellExecute(nullptr, nullptr, program.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(result), 32u);
  EXPECT_EQ(AwaitReport(output), std::string("a; rm x", 8));
  // The environment belongs to the whole test program, so tests that run later would otherwise get
  // this opener too.
  unsetenv("COMPAT_OPEN_PROGRAM");
  unsetenv("SYS_CHILD_RECORD");
}

}  // namespace
