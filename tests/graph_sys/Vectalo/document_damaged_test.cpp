// Damaged display files and failed saves: a display that is not read whole never opens and leaves
// an empty, closed document; crafted counts fail at once naming what they count; a failed save
// leaves the old file as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>

#include "DocumentFiles.h"
#include "SampleDisplay.h"
#include "TempRoot.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"

namespace {

class DamagedDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    auto sample = BuildSampleDisplay();
    ASSERT_EQ(sample->SavePic(Path("sample.svm").c_str()), 1);
    bytes_ = ReadAll(Path("sample.svm"));
    ASSERT_GT(bytes_.size(), 1000u);
  }
  std::string Path(const std::string& name) { return root_.Join(name); }
  int Open(const Bytes& bytes, CVGGraph& graph) {
    WriteAll(Path("damaged.svm"), bytes);
    return graph.OpenPic(Path("damaged.svm").c_str());
  }
  static void ExpectEmpty(CVGGraph& graph) {
    EXPECT_EQ(graph.hasOpened(), 0);
    EXPECT_EQ(graph.GetAllLayers()->GetListLen(), 0);
    EXPECT_EQ(graph.GetViewMarkList()->GetListLen(), 0);
    EXPECT_EQ(graph.GetScriptLenload(), 0u);
    EXPECT_EQ(graph.m_ScriptDataload, nullptr);
    EXPECT_EQ(graph.GetWorkLayer(), nullptr);
  }
  // Offset of the first byte after the head record: magic + class block + head.
  std::size_t AfterHead() {
    File file = FileWith(bytes_);
    std::fseek(file.get(), 16, SEEK_SET);
    EXPECT_EQ(RWClassVersionInfo(file.get(), 0), 1);
    FreeClassVersionInfo();
    return static_cast<std::size_t>(std::ftell(file.get())) + 120;
  }
  TempRoot root_;
  Bytes bytes_;
};

}  // namespace

TEST_F(DamagedDisplay, CutAtEveryLengthNeverOpens) {
  CVGGraph graph;
  // The whole file is written once and cut one byte shorter at each step, longest cut first: the
  // same files as writing each cut afresh, without writing the bytes again for each of them.
  const std::string path = Path("damaged.svm");
  WriteAll(path, bytes_);
  for (std::size_t length = bytes_.size(); length-- > 0;) {
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(length)), 0) << "cut at " << length;
    const int result = graph.OpenPic(path.c_str());
    ASSERT_NE(result, 1) << "cut at " << length;
    ExpectEmpty(graph);
    if (HasFailure()) break;
  }
  EXPECT_EQ(Open(bytes_, graph), 1);
}

TEST_F(DamagedDisplay, CraftedCountsFailNamingTheField) {
  const std::size_t head = AfterHead() - 120;
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint64_t value;
    int size;
    const char* named;
  } cases[] = {
      {"load script length", AfterHead() + 24 + 384, 0xFFFFFFF0u, 4, "load script"},
      {"layer count", head + 70, 32767, 2, "layer count"},
      {"view count", head + 72, 32767, 2, "view count"},
  };
  for (const Case& c : cases) {
    Bytes crafted = bytes_;
    for (int i = 0; i < c.size; ++i) crafted[c.offset + i] = static_cast<unsigned char>(c.value >> (8 * i));
    CVGGraph graph;
    EXPECT_EQ(Open(crafted, graph), OPENPIC_DAMAGED) << c.what;
    EXPECT_NE(std::string(vectalo::LastRecordFaultText()).find(c.named), std::string::npos)
        << c.what << ": " << vectalo::LastRecordFaultText();
    ExpectEmpty(graph);
  }
}

TEST_F(DamagedDisplay, ObjectCountUnknownShapeAndDeepGroups) {
  // A display of one empty feature layer: its object count and the shape code after it.
  CVGGraph small;
  small.NewPic(99, nullptr);
  small.AddLayer("层", LAYER_TYPE_FEATURE, 0, 0);
  ASSERT_EQ(small.SavePic(Path("small.svm").c_str()), 1);
  Bytes file = ReadAll(Path("small.svm"));
  // Feature record: after the layer type (4) and the layer record (104); count at offset 12.
  const std::size_t record = AfterHead();  // the same class block and head as the sample
  const std::size_t words = 24 + 384 + 12;
  const std::size_t featureRecord = record + words + 4 + 104;
  Bytes many = file;
  for (int i = 0; i < 4; ++i) many[featureRecord + 12 + i] = static_cast<unsigned char>(0x7FFFFFFF >> (8 * i));
  CVGGraph graph;
  EXPECT_EQ(Open(many, graph), OPENPIC_DAMAGED);
  EXPECT_NE(std::string(vectalo::LastRecordFaultText()).find("object count"), std::string::npos)
      << vectalo::LastRecordFaultText();

  Bytes unknown = file;
  unknown[featureRecord + 12] = 1;
  Bytes tail(unknown.begin() + static_cast<long>(featureRecord + CFeatureLayer::kRecordSize), unknown.end());
  unknown.resize(featureRecord + CFeatureLayer::kRecordSize);
  PutLE(unknown, 9999, 4);
  unknown.insert(unknown.end(), 200, 0);
  Add(unknown, tail);
  EXPECT_EQ(Open(unknown, graph), OPENPIC_DAMAGED);
  EXPECT_NE(std::string(vectalo::LastRecordFaultText()).find("shape code 9999"), std::string::npos)
      << vectalo::LastRecordFaultText();
  ExpectEmpty(graph);

  // Groups nested far deeper than any display: refused before the stack suffers.
  Bytes deep(file.begin(), file.begin() + static_cast<long>(record + words));
  deep[AfterHead() - 120 + 70] = 1;
  deep[AfterHead() - 120 + 71] = 0;
  const Bytes groupRecord = LayerRecord("g", 1, FRECT{0, 0, 0, 0});
  for (int i = 0; i < 10000; ++i) {
    PutLE(deep, LAYER_TYPE_GROUP, 4);
    Add(deep, groupRecord);
    PutLE(deep, 1, 4);
  }
  EXPECT_EQ(Open(deep, graph), OPENPIC_DAMAGED);
  EXPECT_NE(std::string(vectalo::LastRecordFaultText()).find("depth"), std::string::npos)
      << vectalo::LastRecordFaultText();
}

TEST_F(DamagedDisplay, SeededByteFlipsNeverCrash) {
  std::mt19937 random(20261213);
  CVGGraph graph;
  for (int round = 0; round < 300; ++round) {
    Bytes flipped = bytes_;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) flipped[random() % flipped.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    const int result = Open(flipped, graph);
    if (result != 1) ExpectEmpty(graph);
    if (HasFailure()) break;
  }
}

TEST_F(DamagedDisplay, FailedSaveKeepsTheOldFile) {
  const std::string path = Path("kept.svm");
  WriteAll(path, Bytes{'o', 'l', 'd'});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file-size limit below the display's size: the write fails inside the child.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{512, 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto sample = BuildSampleDisplay();
    const int result = sample->SavePic(path.c_str());
    _exit(result == 0 && std::string(sample->GetFileName()).empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "SavePic reports the failure and keeps no file name";
  EXPECT_TRUE(ReadAll(path) == (Bytes{'o', 'l', 'd'}));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root_.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2) << "sample.svm and kept.svm, no temporary file left";
}

TEST_F(DamagedDisplay, OtherStreamsSurviveAnOpen) {
  FILE* mine = std::fopen(Path("mine.txt").c_str(), "w+");
  ASSERT_NE(mine, nullptr);
  CVGGraph graph;
  ASSERT_EQ(graph.OpenPic(Path("sample.svm").c_str()), 1);
  EXPECT_GE(std::fputs("still open", mine), 0);
  EXPECT_EQ(std::fflush(mine), 0);
  EXPECT_EQ(std::fclose(mine), 0);
}
