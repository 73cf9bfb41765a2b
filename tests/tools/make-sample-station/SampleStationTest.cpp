// The committed sample station is what the generator writes now, and it shows every kind of
// object the display file can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "SampleStation.h"
#include "TempRoot.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjContainer.h"
#include "graph/ObjFactory.h"
#include "graph/VGGraph.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CollectShapes(CEasyList* objects, std::set<int>& shapes) {
  for (int i = 0; objects && i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (!obj) continue;
    shapes.insert(obj->GetObjectShape());
    if (obj->IsContainer()) CollectShapes(static_cast<CObjContainer*>(obj)->GetObjectList(), shapes);
  }
}

TEST(SampleStationTest, TheCommittedFilesAreWhatTheGeneratorWrites) {
  TempRoot root(false);
  ToolRun run = RunProgram(SAMPLE_STATION_TOOL, {root.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const fs::path committed = fs::path(SOURCE_ROOT) / "sample";
  std::vector<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(root.Path())) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), root.Path());
    made.push_back(relative.string());
    EXPECT_EQ(Slurp(entry.path()), Slurp(committed / relative))
        << relative << " differs: run make-sample-station sample (tools/make-sample-station)";
  }
  std::sort(made.begin(), made.end());
  std::vector<std::string> expected{"cfg/graphset/symbolset.dat"};
  for (const std::string& name : sample_station::DisplayNames()) expected.push_back("graph/" + name + ".SVM");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(made, expected);
}

TEST(SampleStationTest, EveryKindOfObjectTheFactoryMakesIsShown) {
  std::set<int> shown;
  for (const std::string& name : sample_station::DisplayNames()) {
    CVGGraph graph;
    const fs::path path = fs::path(SOURCE_ROOT) / "sample" / "graph" / (name + ".SVM");
    ASSERT_EQ(graph.OpenPic(path.c_str()), OPENPIC_OK) << path;
    CEasyList* layers = graph.GetAllFeatureLayers();
    for (int l = 0; layers && l < layers->GetListLen(); ++l)
      CollectShapes(static_cast<CFeatureLayer*>(layers->GetNth(l))->GetObjects(), shown);
  }
  for (int shape = 0; shape < 1024; ++shape) {
    CBaseObj* made = NewPlenwickShape(shape);
    if (!made) continue;
    delete made;
    EXPECT_TRUE(shown.count(shape)) << "no object of shape code " << shape << " in the sample station";
  }
}

}  // namespace
