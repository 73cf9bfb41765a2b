// The sample project under sample/graph: the committed files are what the generator writes now,
// and the editor opens the project with both of its displays.
#include "EditorFixture.h"

#include <algorithm>

#include "app_ids.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"

namespace editortest {
namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(EditorTest, TheCommittedSampleProjectIsWhatTheGeneratorWrites) {
  const fs::path made = root_->Join("made");
  ToolRun run = RunProgram(SAMPLE_GRAPH_TOOL, {made.string()}, "");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const fs::path committed = fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph";
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(made)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), made);
    names.push_back(relative.string());
    EXPECT_EQ(Slurp(entry.path()), Slurp(committed / relative))
        << relative << " differs: run tools/make-sample-graph into sample/graph";
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Sample.Prj", "Sample/Sample_1.SVM", "Sample/Sample_2.SVM"}));
}

TEST_F(EditorTest, TheSampleProjectOpensWithBothDisplays) {
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Start());
  std::string error;
  ASSERT_TRUE(compat::input::RunScript("answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n", &error)) << error;
  Frame()->SendMessage(WM_COMMAND, IDM_OPEN_PROJECT, 0);
  Pump();
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  ASSERT_EQ(View()->CanvasCount(), 2);
  EXPECT_STREQ(View()->GetCanvas(0)->GetWndName(), "Sample_1");
  EXPECT_STREQ(View()->GetCanvas(1)->GetWndName(), "Sample_2");
  // Every object of the power display came in: title, two bus sections with their texts, the
  // coupler (two leads, breaker, name) and four bays of five.
  EXPECT_EQ(View()->GetGraph(0)->GetWorkLayer()->GetObjects()->GetListLen(), 1 + 4 + 4 + 4 * 5);
  EXPECT_TRUE(compat::SaveScreenPng(Picture("sample-project.png").c_str()));
}

}  // namespace
}  // namespace editortest
