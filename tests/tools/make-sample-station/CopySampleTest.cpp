// The copy of the sample that the run commands and the tests' roots start from holds the sample's own
// files and nothing a run left in it: a sample once used as KVROOT (the database file, its folder of
// named objects made by the run's user with mode 0700, the lock, the logs, a table a run added) gives
// the same copy as a fresh one, from a git checkout and from an unpacked archive alike.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "RunProgram.h"
#include "TempRoot.h"

namespace {

namespace fs = std::filesystem;

const char* const kOwnSampleFiles[] = {"cfg/rtdb/client.ini", "cfg/rbac/roles.ini", "data/rtdb/tagged.csv",
                                       "data/sorbin/model.db", "graph/Sample.Prj", "graph/主接线.SVM"};

std::set<std::string> FilesBelow(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), folder).string());
  }
  return files;
}

ToolRun Shell(const std::string& command) { return RunProgram("/bin/sh", {"-c", command + " 2>&1"}); }

// A checkout's sample with its own files, and what a run of the programs with it as KVROOT left.
void MakeUsedSample(const TempRoot& checkout) {
  for (const char* file : kOwnSampleFiles) checkout.WriteFile(std::string("sample/") + file, file);
}
void LeaveRunProducts(const TempRoot& checkout) {
  checkout.WriteFile("sample/data/rtdb.dat", std::string(4096, '\0'));
  checkout.WriteFile("sample/data/rtdb.lock", "");
  checkout.WriteFile("sample/data/shm/rtdb.sem", "");
  ASSERT_EQ(0, chmod(checkout.Join("sample/data/shm").c_str(), 0700));
  checkout.WriteFile("sample/data/KVMODEL.db", "a run's model database");
  checkout.WriteFile("sample/data/KVMODEL.db-wal", "");
  checkout.WriteFile("sample/cfg/rbac/accounts.ini", "[demo]\nhash=x\n");
  checkout.WriteFile("sample/log/Wardeck.log", "a run's log\n");
}

std::string CopiedText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CopySampleCase {
  const char* name;
  bool gitCheckout;
};

class CopySampleTest : public ::testing::TestWithParam<CopySampleCase> {};

TEST_P(CopySampleTest, TheCopyHoldsTheSamplesOwnFilesAndNothingARunLeft) {
  TempRoot checkout(false);
  MakeUsedSample(checkout);
  if (GetParam().gitCheckout) {
    const ToolRun init = Shell("cd '" + checkout.Path() + "' && git init -q && git add sample");
    ASSERT_EQ(0, init.exitCode) << init.out;
    // A file a run made that git does not know of is left out too.
    checkout.WriteFile("sample/data/sorbin/his_202612.db", "history a run added");
  }
  LeaveRunProducts(checkout);

  const std::string copy = checkout.Join("copy");
  const ToolRun run = Shell("'" SOURCE_ROOT "/scripts/copy-sample' '" + checkout.Join("sample") + "' '" + copy + "'");
  ASSERT_EQ(0, run.exitCode) << run.out;

  const std::set<std::string> own(std::begin(kOwnSampleFiles), std::end(kOwnSampleFiles));
  EXPECT_EQ(own, FilesBelow(copy));
  for (const char* file : kOwnSampleFiles) EXPECT_EQ(file, CopiedText(fs::path(copy) / file)) << file;
}

INSTANTIATE_TEST_SUITE_P(Checkouts, CopySampleTest,
                         ::testing::Values(CopySampleCase{"GitCheckout", true},
                                           CopySampleCase{"UnpackedArchive", false}),
                         [](const ::testing::TestParamInfo<CopySampleCase>& info) {
                           return std::string(info.param.name);
                         });

// The sample the tests read is the checkout's sample as git knows it, whatever runs left beside it.
TEST(TestSampleTest, HoldsTheFilesGitTracksInTheCheckoutsSample) {
  const ToolRun tracked = Shell("cd '" SOURCE_ROOT "/sample' && git ls-files -z --cached -- . | tr '\\0' '\\n'");
  if (tracked.exitCode != 0 || tracked.out.empty()) GTEST_SKIP() << "the source tree is no git checkout";
  std::set<std::string> files;
  size_t begin = 0;
  for (size_t end; (end = tracked.out.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string file = tracked.out.substr(begin, end - begin);
    if (fs::exists(fs::path(SOURCE_ROOT) / "sample" / file)) files.insert(file);
  }
  EXPECT_EQ(files, FilesBelow(PROJECT_TEST_SAMPLE_DIR));
}

}  // namespace
