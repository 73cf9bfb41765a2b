// The rtdb tool end to end, on a KVROOT made from the project's sample tree.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "KestaneFixture.h"
#include "PeerProcess.h"
#include "compat/profile.h"
#include "compat/random_secret.h"

namespace {

// Runs the built rtdb program as a child process and judges it by its exit code and standard
// output. Each test gets its own root holding copies of the sample's settings and data, but no
// database is made in the setup, so a test must run create before the other commands. Some tests
// also call the rdb functions in this process to read or change the client passwords that the next
// run of the tool uses.
class KestaneRtdbTool : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"cfg/rtdb", "data/rtdb"}) {
      std::filesystem::create_directories(root_.Join(folder));
      std::filesystem::copy(SamplePath(folder), root_.Join(folder));
    }
  }

  // Runs rtdb; the exit code, the output in out.
  int Run(const std::vector<std::string>& args, std::string& out, const std::string& input = "") {
    // The input goes to the tool's standard input, which is then closed, so a password prompt
    // meets the end of input instead of waiting. Only standard output is captured; error text does
    // not appear in out.
    PeerProcess tool(ProgramPath("rtdb"), args, input);
    EXPECT_TRUE(tool.Started());
    int code = tool.Wait();
    out = tool.Output();
    return code;
  }

  TempRoot root_;
};

TEST_F(KestaneRtdbTool, CreatesGetsSetsAndDumps) {
  std::string out;
  ASSERT_EQ(0, Run({"create"}, out)) << out;
  ASSERT_EQ(0, Run({"get", "analog", "YC0002", "Value"}, out));
  EXPECT_EQ("35.200\n", out);
  ASSERT_EQ(0, Run({"set", "analog", "YC0002", "Value", "-7.25"}, out));
  ASSERT_EQ(0, Run({"get", "analog", "YC0002", "Value"}, out));
  EXPECT_EQ("-7.250\n", out);
  ASSERT_EQ(0, Run({"get", "dacdevice", "DEV0003", "DeviceDesc"}, out));
  std::string expected;
  ASSERT_TRUE(gbk::ToUtf8("母联开关\n", expected));
  EXPECT_EQ(expected, out) << "the terminal gets UTF-8";
  ASSERT_EQ(0, Run({"dump", "digital"}, out));
  // A find result of 0 means the dump starts with this header and row, with nothing printed ahead
  // of them.
  EXPECT_EQ(0u, out.find("PointCode,Value,Status,Tag,RtuNo,PointNo1,DeviceCode\r\nYX0001,1,0,0,1,1,DEV0001\r\n"));
  ASSERT_EQ(0, Run({"tables"}, out));
  EXPECT_NE(std::string::npos, out.find("TRAIN record=304 records=30/100 key=TrainNo view-of=ats"));
}

TEST_F(KestaneRtdbTool, ANewRootGetsRandomPasswordsKeptInThePrivateClientSettingsOnly) {
  std::string out;
  ASSERT_EQ(0, Run({"create"}, out)) << out;
  std::string client = root_.Join("cfg/rtdb/client.ini");
  EXPECT_NE(std::string::npos, out.find(client)) << "says where the passwords are: " << out;
  struct stat info {};
  ASSERT_EQ(0, stat(client.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);
  std::string writer, reader;
  ASSERT_TRUE(rdb::GetClientPassword("sa", writer));
  ASSERT_TRUE(rdb::GetClientPassword("guest", reader));
  EXPECT_EQ(32u, writer.size());
  EXPECT_NE(writer, reader);
  // Secrets made by the tool: the accounts keep fast keyed hashes of them, in a private file.
  const std::string accounts = root_.Join("cfg/rtdb/accounts.ini");
  ASSERT_EQ(0, stat(accounts.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777) << "the sample's copy was open to all";
  for (const char* user : {"sa", "guest"}) {
    char hash[128] = {};
    GetPrivateProfileString(user, "hash", "", hash, sizeof hash, accounts.c_str());
    EXPECT_TRUE(compat::IsRandomSecretHash(hash)) << user << ": " << hash;
  }
  // Looks through the raw bytes of every other regular file under the root, the new database and
  // accounts.ini included, for either password in clear.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.Path())) {
    if (!entry.is_regular_file() || entry.path() == client) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, bytes.find(writer)) << entry.path();
    EXPECT_EQ(std::string::npos, bytes.find(reader)) << entry.path();
  }
  // guest reads only; both work with what the client settings hold.
  EXPECT_EQ(0, Run({"-u", "guest", "get", "analog", "YC0002", "Value"}, out));
  EXPECT_EQ(1, Run({"-u", "guest", "set", "analog", "YC0002", "Value", "1"}, out));
  // Without -u the tool uses an account that may write, so the same command that guest was refused
  // succeeds.
  EXPECT_EQ(0, Run({"set", "analog", "YC0002", "Value", "1"}, out));

  // Made again: the accounts are kept. Given by the administrator: that one, never an empty one.
  ASSERT_EQ(0, Run({"create", "--replace"}, out)) << out;
  std::string again;
  ASSERT_TRUE(rdb::GetClientPassword("sa", again));
  EXPECT_EQ(writer, again);
  // The lone line break is an empty password. The run must fail, and the next one then supplies a
  // real password.
  EXPECT_EQ(1, Run({"create", "--replace", "--sa-password"}, out, "\n"));
  // What minimum once asked for: the tool no longer listens to it.
  setenv("COMPAT_PASSWORD_COST", "minimum", 1);
  const int given = Run({"create", "--replace", "--sa-password"}, out, "Given-Pass9\n");
  // PeerProcess hands this process's environment to the tool, which is how the variable gets
  // there. It is removed before the assertion, since a failing ASSERT returns at once and would
  // leave it set for later tests.
  unsetenv("COMPAT_PASSWORD_COST");
  ASSERT_EQ(0, given) << out;
  ASSERT_TRUE(rdb::GetClientPassword("sa", again));
  EXPECT_EQ("Given-Pass9", again);
  char hash[128] = {};
  GetPrivateProfileString("sa", "hash", "", hash, sizeof hash, accounts.c_str());
  // rfind with position 0 tests for a prefix: the hash must carry the full cost although the
  // variable asked for the minimum.
  EXPECT_EQ(0u, std::string(hash).rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0)) << "a person's password: " << hash;
  EXPECT_EQ(0, Run({"set", "analog", "YC0002", "Value", "2"}, out));
  ASSERT_EQ(0, stat(accounts.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST_F(KestaneRtdbTool, NoAccountTakesAnEmptyPassword) {
  std::string out;
  ASSERT_EQ(0, Run({"create"}, out)) << out;
  EXPECT_EQ(1, Run({"account", "op", "read"}, out, "\n"));
  for (const char* user : {"sa", "guest", "op"}) {
    SCOPED_TRACE(user);
    // Puts the empty password where the tool looks for it, so the refusal below comes from the
    // login and not from a prompt. The account op was refused above, so it has no account to log
    // in to.
    ASSERT_TRUE(rdb::SetClientPassword(user, ""));
    EXPECT_EQ(1, Run({"-u", user, "get", "analog", "YC0002", "Value"}, out));
  }
}

TEST_F(KestaneRtdbTool, RefusesBadInputWithAnErrorAndChangesNothing) {
  std::string out;
  ASSERT_EQ(0, Run({"create"}, out));
  EXPECT_EQ(1, Run({"set", "analog", "YC0002", "Value", "abc"}, out));
  EXPECT_EQ(1, Run({"set", "nosuch", "YC0002", "Value", "1"}, out));
  EXPECT_EQ(1, Run({"-u", "guest", "set", "analog", "YC0002", "Value", "1"}, out, "\n"));
  // The sample's client settings hold guest's password; a wrong one there is refused.
  ASSERT_TRUE(rdb::SetClientPassword("guest", "wrong"));
  EXPECT_EQ(1, Run({"-u", "guest", "get", "analog", "YC0002", "Value"}, out));
  // Only guest's stored password was spoiled, so the default account can still read, and the value
  // shows that none of the refused writes got through.
  ASSERT_EQ(0, Run({"get", "analog", "YC0002", "Value"}, out));
  EXPECT_EQ("35.200\n", out);
}

TEST_F(KestaneRtdbTool, WatchPrintsTheValueThenEachChange) {
  std::string out;
  ASSERT_EQ(0, Run({"create"}, out));
  // Two points with a limit of two lines: the starting values alone use up the limit, so the watch
  // ends without any change being made.
  PeerProcess watch(ProgramPath("rtdb"), {"watch", "-n", "2", "analog", "YC0001", "Value", "ats", "05", "TDN"});
  std::string line;
  ASSERT_TRUE(watch.ReadLine(line));
  EXPECT_EQ("analog YC0001 Value = 10.500", line);
  ASSERT_TRUE(watch.ReadLine(line));
  EXPECT_EQ("ats 05 TDN = 0", line);
  EXPECT_EQ(0, watch.Wait()) << "the watch ends after the lines it was asked for";

  PeerProcess watchOne(ProgramPath("rtdb"), {"watch", "-n", "2", "analog", "YC0001", "Value"});
  // The first line must be read before the value is set. Were 8 written earlier, the watch could
  // take it as the starting value and then wait for a second line that never comes.
  ASSERT_TRUE(watchOne.ReadLine(line));
  ASSERT_EQ(0, Run({"set", "analog", "YC0001", "Value", "8"}, out));
  ASSERT_TRUE(watchOne.ReadLine(line));
  EXPECT_EQ("analog YC0001 Value = 8.000", line);
  EXPECT_EQ(0, watchOne.Wait());
}

// A text field is anyone's input: what the tool prints of it must not act on the reader's
// terminal (ESC [2J clears it, ESC ]0; retitles it) nor make a row or line of its own.
TEST_F(KestaneRtdbTool, EveryPrintOfAFieldWritesItsControlCharactersOut) {
  std::string out;
  ASSERT_EQ(0, Run({"create"}, out)) << out;
  // The literal is split after \x07 because a hex escape takes in every hex digit that follows,
  // and the A would become part of it.
  const std::string planted = "\x1b[2J\x1b]0;owned\x07" "A\r\nB";
  // The doubled backslashes stand for visible text: the single ESC byte, for example, is expected
  // as the four characters \x1B.
  const std::string written = "\\x1B[2J\\x1B]0;owned\\x07A\\r\\nB";
  ASSERT_EQ(0, Run({"set", "dacdevice", "DEV0003", "DeviceDesc", planted}, out)) << out;

  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* expected;  // %s: the field as written out
  };
  // Each pattern includes what surrounds the field, so a line break let through raw would break
  // the match. The watch case asks for one line, the starting value, so that Run, which waits for
  // the tool to end, returns.
  const Case cases[] = {
      {"get", {"get", "dacdevice", "DEV0003", "DeviceDesc"}, "%s\n"},
      {"dump", {"dump", "dacdevice"}, "\r\nDEV0003,\"%s\","},
      {"watch", {"watch", "-n", "1", "dacdevice", "DEV0003", "DeviceDesc"}, "dacdevice DEV0003 DeviceDesc = %s\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, Run(c.args, out)) << out;
    char expected[256];
    std::snprintf(expected, sizeof expected, c.expected, written.c_str());
    EXPECT_NE(std::string::npos, out.find(expected)) << out;
    // Searches the whole output, not just the matched part, so a raw copy printed elsewhere fails
    // too.
    EXPECT_EQ(std::string::npos, out.find('\x1b')) << "a raw ESC reached the terminal";
    EXPECT_EQ(std::string::npos, out.find('\x07'));
  }
}

}  // namespace
