// The committed sample station is what the generator writes now, and it shows every kind of
// object the display file can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "SampleStation.h"
#include "TempRoot.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/FeatureManage.h"
#include "graph/ObjContainer.h"
#include "graph/ImageObj.h"
#include "graph/ObjFactory.h"
#include "graph/PlugObj.h"
#include "graph/PointObj.h"
#include "graph/SymbolLib.h"
#include "graph/VGGraph.h"
#include "WorldCanvas.h"
#include "compat/gbk.h"
#include "compat/profile.h"
#include "graph/PointDevice.h"
#include "graph/PowerBase.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CollectShapes(const CEasyList* objects, std::set<int>& shapes) {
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
  const fs::path committed = fs::path(PROJECT_TEST_SAMPLE_DIR);
  std::vector<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(root.Path())) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), root.Path());
    made.push_back(relative.string());
    EXPECT_EQ(Slurp(entry.path()), Slurp(committed / relative))
        << relative << " differs: run make-sample-station sample (tools/make-sample-station)";
  }
  std::sort(made.begin(), made.end());
  std::vector<std::string> expected{"bmp/bmpdemo.bmp", "bmp/logo.bmp", "cfg/graphset/Draftonbox.ini",
                                    "cfg/graphset/symbolset.dat"};
  // The names are the runtime's (GBK); on disk they are UTF-8.
  for (const std::string& name : sample_station::DisplayNames()) expected.push_back(gbk::ToUtf8Lossy("graph/" + name + ".SVM"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(made, expected);
}

// Every train the run command's simulator runs has its property display where the runtime's setting
// 列车属性图名 says a click on its marker opens it.
TEST(SampleStationTest, EveryTrainOfTheRunCommandHasItsPropertyDisplay) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  char prefix[260] = {};
  GetPrivateProfileString("界面设置", "列车属性图名", "", prefix, sizeof prefix,
                          (sample / "cfg" / "Wardeckcfg.ini").string().c_str());
  EXPECT_STREQ(prefix, sample_station::kTrainDisplayPrefix);
  const std::string demo = Slurp(fs::path(SOURCE_ROOT) / "scripts" / "demo");
  std::smatch trains;
  ASSERT_TRUE(std::regex_search(demo, trains, std::regex("livesim\"? --trains ([0-9]+)"))) << "scripts/demo runs no trains";
  const int count = std::stoi(trains[1]);
  EXPECT_EQ(count, sample_station::kSampleTrains);
  for (int t = 1; t <= count; ++t) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", t);
    const fs::path display = sample / "graph" / gbk::ToUtf8Lossy(std::string(prefix) + number + ".SVM");
    EXPECT_TRUE(fs::is_regular_file(display)) << display;
  }
}

// The editor's toolbox file beside the sample library names kinds whose classes hold its symbols.
// Every symbol class the sample ships has its toolbox in the palette (the signs' too, or the sign
// tool could not be chosen), the switch class's last; each toolbox's kind is its class.
TEST(SampleStationTest, TheSampleToolboxesOfferEverySymbolClassShipped) {
  TempRoot root;
  fs::create_directories(root.Join("cfg"));
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset", root.Join("cfg/graphset"), fs::copy_options::recursive);
  ASSERT_TRUE(g_FeatureMan.Load());
  g_FeatureMan.ResetToolBox();
  g_SymLib.SetLoadPath(root.Join("cfg/graphset/symbolset.dat").c_str());
  ASSERT_EQ(g_SymLib.Load(), 1);
  std::set<int> shipped, offered;
  CEasyList* classes = g_SymLib.GetSymClassList();
  for (int i = 0; i < classes->GetListLen(); ++i) {
    auto* symClass = static_cast<_symclass*>(classes->GetNth(i));
    if (symClass->lstSymbol.GetListLen() > 0) shipped.insert(symClass->nClassID);
  }
  std::vector<std::string> boxes;
  for (int b = 0; b < g_FeatureMan.m_nToolBoxNum; ++b) {
    S_ToolBox* box = g_FeatureMan.GetToolBoxInfo(b);
    ASSERT_NE(box, nullptr);
    boxes.push_back(gbk::FieldText(box->szName, sizeof box->szName));
    for (int k = 0; k < box->lstFeature.GetListLen(); ++k) {
      offered.insert(static_cast<_featureinfo*>(box->lstFeature.GetNth(k))->nFID);
    }
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{"标志牌", "状态量", "开关"}));
  EXPECT_EQ(shipped.size(), 3u);
  EXPECT_EQ(offered, shipped);
  g_SymLib.Empty();
}

TEST(SampleStationTest, EveryKindOfObjectTheFactoryMakesIsShown) {
  std::set<int> shown;
  for (const std::string& name : sample_station::DisplayNames()) {
    CVGGraph graph;
    const fs::path path = fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph" / (name + ".SVM");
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

void CollectSymbols(const CEasyList* objects, std::set<std::pair<short, short>>& used) {
  for (int i = 0; objects && i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (!obj) continue;
    if (auto* symbol = dynamic_cast<CPointObj*>(obj)) {
      short classId = 0, symbolId = 0, status = 0;
      symbol->GetSymbolInfo(classId, symbolId, status);
      used.insert({classId, symbolId});
    }
    if (obj->IsContainer()) CollectSymbols(static_cast<CObjContainer*>(obj)->GetObjectList(), used);
  }
}

// No sample display shows the placeholder of a symbol the sample library lacks.
TEST(SampleStationTest, EverySymbolADisplayUsesIsInTheSampleLibrary) {
  const fs::path library = fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / "symbolset.dat";
  g_SymLib.Empty();
  g_SymLib.SetLoadPath(library.c_str());
  ASSERT_EQ(g_SymLib.Load(), 1) << library;
  int checked = 0;
  for (const std::string& name : sample_station::DisplayNames()) {
    CVGGraph graph;
    const fs::path path = fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph" / (name + ".SVM");
    ASSERT_EQ(graph.OpenPic(path.c_str()), OPENPIC_OK) << path;
    std::set<std::pair<short, short>> used;
    CEasyList* layers = graph.GetAllFeatureLayers();
    for (int l = 0; layers && l < layers->GetListLen(); ++l)
      CollectSymbols(static_cast<CFeatureLayer*>(layers->GetNth(l))->GetObjects(), used);
    for (const auto& [classId, symbolId] : used) {
      ++checked;
      EXPECT_EQ(g_SymLib.Exist(classId, symbolId, 0), 1)
          << name << ": symbol " << symbolId << " of class " << classId << " is not in " << library;
    }
  }
  // The runtime hangs each tag of the sample's tag table beside its device, drawn from class 252
  // ("标志牌") with the tag type as symbol.
  std::istringstream tags(Slurp(fs::path(PROJECT_TEST_SAMPLE_DIR) / "data" / "rtdb" / "tagged.csv"));
  std::string row;
  std::getline(tags, row);
  while (std::getline(tags, row)) {
    std::istringstream fields(row);
    std::string number, type;
    std::getline(fields, number, ',');
    std::getline(fields, type, ',');
    ++checked;
    EXPECT_EQ(g_SymLib.Exist(short{252}, static_cast<short>(std::stoi(type)), 0), 1) << "tag " << number;
  }
  g_SymLib.Empty();
  EXPECT_GT(checked, 4);
}

// The signs of the sample's tag types as a display draws them, each a picture of its own: a tag of
// type n is drawn with symbol n of class 252, so the library holds one under that number and the
// name cfg/tagtype.ini gives it, and none of them looks like another or like the placeholder drawn
// for a number the library lacks.
TEST(SampleStationTest, EveryTagTypeOfTheSampleHasASignOfItsOwn) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  g_SymLib.Empty();
  g_SymLib.SetLoadPath((sample / "cfg" / "graphset" / "symbolset.dat").c_str());
  ASSERT_EQ(g_SymLib.Load(), 1);
  const std::string tagTypes = (sample / "cfg" / "tagtype.ini").string();
  const int count = static_cast<int>(GetPrivateProfileInt("标志牌", "数目", 0, tagTypes.c_str()));
  ASSERT_GE(count, 4);
  constexpr short kSignClass = 252;
  const auto draw = [](int type) {
    WorldCanvas canvas(64, 1);
    EXPECT_TRUE(canvas.Ready());
    CSignObj sign(CFRect(10, 20, 52, 48));
    sign.SetDrawingAttr(kSignClass, type, 0);
    sign.SetSignType(type);
    sign.Draw(&canvas.dc, &canvas.driver);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < canvas.surface.Height(); ++y)
      for (int x = 0; x < canvas.surface.Width(); ++x) pixels.push_back(canvas.surface.GetPixel(x, y));
    return pixels;
  };
  const std::vector<std::uint32_t> placeholder = draw(count + 1);
  std::vector<std::vector<std::uint32_t>> drawn;
  for (int type = 1; type <= count; ++type) {
    SCOPED_TRACE("tag type " + std::to_string(type));
    char name[64] = {};
    GetPrivateProfileString("标志牌", ("名称" + std::to_string(type)).c_str(), "", name, sizeof name, tagTypes.c_str());
    CSymbol* symbol = g_SymLib.GetSymbol(kSignClass, static_cast<short>(type));
    ASSERT_NE(symbol, nullptr);
    EXPECT_STREQ(symbol->GetSymbolName(), name);
    drawn.push_back(draw(type));
    EXPECT_NE(drawn.back(), placeholder) << "drawn as the placeholder";
    for (size_t other = 0; other + 1 < drawn.size(); ++other) EXPECT_NE(drawn.back(), drawn[other]) << "as type " << other + 1;
  }
  g_SymLib.Empty();
}

// The first column of each row of a CSV file, with the second column.
std::map<std::string, std::string> FirstColumns(const fs::path& path) {
  std::map<std::string, std::string> rows;
  std::istringstream in(Slurp(path));
  std::string line;
  std::getline(in, line);  // the column names
  while (std::getline(in, line)) {
    const size_t first = line.find(',');
    if (first == std::string::npos) continue;
    const size_t second = line.find(',', first + 1);
    rows[line.substr(0, first)] = line.substr(first + 1, second == std::string::npos ? second : second - first - 1);
  }
  return rows;
}

TEST(SampleStationTest, EveryBoundPointIsInTheSampleDatabasesWithAChineseName) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  struct Kind {
    const char* prefix;
    fs::path realtime;  // empty: no real-time table
    fs::path model;
  };
  const Kind kinds[] = {
      {"YC", sample / "data/rtdb/analog.csv", sample / "data/sorbin/KVMODEL/TB4007_ANAPOINT.csv"},
      {"YX", sample / "data/rtdb/digital.csv", sample / "data/sorbin/KVMODEL/TB4009_DIGPOINT.csv"},
      {"DEV", {}, sample / "data/sorbin/KVMODEL/TB1004_DEVICE.csv"},
  };
  int bound = 0;
  for (const std::string& name : sample_station::DisplayNames()) {
    const std::string bytes = Slurp(sample / "graph" / (name + ".SVM"));
    for (const Kind& kind : kinds) {
      const std::regex code(std::string(kind.prefix) + "[0-9]{4}");
      const auto realtime = kind.realtime.empty() ? std::map<std::string, std::string>{} : FirstColumns(kind.realtime);
      const auto model = FirstColumns(kind.model);
      for (std::sregex_iterator it(bytes.begin(), bytes.end(), code), end; it != end; ++it) {
        const std::string point = it->str();
        ++bound;
        SCOPED_TRACE(name + " " + point);
        if (!kind.realtime.empty()) {
          EXPECT_TRUE(realtime.count(point)) << "not in " << kind.realtime;
        }
        ASSERT_TRUE(model.count(point)) << "not in " << kind.model;
        const std::string& text = model.at(point);
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; }))
            << "its name \"" << text << "\" is not Chinese";
      }
    }
  }
  EXPECT_GT(bound, 20);
}

// The rows of a CSV file of the sample, each as its columns by name.
std::vector<std::map<std::string, std::string>> CsvRows(const fs::path& path) {
  std::vector<std::map<std::string, std::string>> rows;
  std::istringstream in(Slurp(path));
  std::string line;
  std::vector<std::string> names;
  for (bool header = true; std::getline(in, line); header = false) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    if (header) {
      names = fields;
      continue;
    }
    std::map<std::string, std::string> named;
    for (size_t i = 0; i < fields.size() && i < names.size(); ++i) named[names[i]] = fields[i];
    rows.push_back(named);
  }
  return rows;
}

// The sample model as the check below reads it: the group of each device and point, each point's
// device, each group's parent.
struct SampleModel {
  std::map<std::string, std::string> groupOf, deviceOf, parentOf;

  SampleModel() {
    const fs::path model = fs::path(PROJECT_TEST_SAMPLE_DIR) / "data/sorbin/KVMODEL";
    for (const auto& row : CsvRows(model / "TB1001_GROUP.csv")) parentOf[row.at("F1001_GROUPCODE")] = row.at("F1001_PARENTGROUPCODE");
    for (const auto& row : CsvRows(model / "TB1004_DEVICE.csv")) groupOf[row.at("F1004_DEVCODE")] = row.at("F1001_GROUPCODE");
    for (const char* table : {"TB4009_DIGPOINT", "TB4007_ANAPOINT"}) {
      const std::string prefix = std::string(table) == "TB4009_DIGPOINT" ? "F4009_" : "F4007_";
      for (const auto& row : CsvRows(model / (std::string(table) + ".csv"))) {
        groupOf[row.at(prefix + "POINTCODE")] = row.at("F1001_GROUPCODE");
        deviceOf[row.at(prefix + "POINTCODE")] = row.at("F1004_DEVCODE");
      }
    }
    // A protection relay of the real-time table "protdev" stands for its device.
    for (const auto& row : CsvRows(fs::path(PROJECT_TEST_SAMPLE_DIR) / "data/rtdb/protdev.csv")) {
      deviceOf[row.at("PointCode")] = row.at("DeviceCode");
      groupOf[row.at("PointCode")] = groupOf[row.at("DeviceCode")];
    }
  }
  // Whether the group lies in one of the stations (the station itself or a group below it).
  bool InStations(std::string group, const std::vector<std::string>& stations) const {
    for (int depth = 0; !group.empty() && depth < 16; ++depth) {
      if (std::find(stations.begin(), stations.end(), group) != stations.end()) return true;
      const auto parent = parentOf.find(group);
      group = parent == parentOf.end() ? std::string() : parent->second;
    }
    return false;
  }
};

void CollectDevices(const CEasyList* objects, std::vector<std::pair<std::string, std::string>>& devices) {
  for (int i = 0; objects && i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (!obj) continue;
    STRUCT_DEVBASEINFO info{};
    if (obj->GetDeviceInfo(info) != 0 && info.szDevCode[0] != '\0') {
      devices.push_back({gbk::FieldText(info.szDevCode, sizeof info.szDevCode), gbk::FieldText(info.szYxCode, sizeof info.szYxCode)});
    }
    if (obj->IsContainer()) CollectDevices(static_cast<CObjContainer*>(obj)->GetObjectList(), devices);
  }
}

// Every device and point a sample display binds is in the model, in a station the display shows,
// and a device object's status point is that device's own: a device window, a tag or a command
// reached from a display lands on the equipment drawn there. The control: a code of another
// station, or a point of another device, is caught.
TEST(SampleStationTest, EveryBoundDeviceAndPointBelongsToTheStationAndDeviceShown) {
  const SampleModel model;
  EXPECT_FALSE(model.InStations(model.groupOf.at("YX0010"), {"SS01"})) << "the check cannot fail";
  EXPECT_NE(model.deviceOf.at("YX0010"), "DEV0001") << "the check cannot fail";
  int checked = 0;
  for (const std::string& name : sample_station::DisplayNames()) {
    SCOPED_TRACE(gbk::ToUtf8Lossy(name));
    const std::vector<std::string> stations = sample_station::StationsShown(name);
    const std::string bytes = Slurp(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph" / gbk::ToUtf8Lossy(name + ".SVM"));
    const std::regex code("(YX|YC|VP|PD|DEV)[0-9]{4}");
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), code), end; it != end; ++it) {
      ++checked;
      const auto group = model.groupOf.find(it->str());
      ASSERT_NE(group, model.groupOf.end()) << it->str() << " is not in the model";
      EXPECT_TRUE(model.InStations(group->second, stations)) << it->str() << " lies in " << group->second;
    }
    std::string path;
    ASSERT_TRUE(gbk::FromUtf8((fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph" / gbk::ToUtf8Lossy(name + ".SVM")).string(), path));
    CVGGraph graph;
    ASSERT_EQ(graph.OpenPic(path.c_str()), OPENPIC_OK);
    std::vector<std::pair<std::string, std::string>> devices;
    CEasyList* layers = graph.GetAllFeatureLayers();
    for (int l = 0; layers && l < layers->GetListLen(); ++l)
      CollectDevices(static_cast<CFeatureLayer*>(layers->GetNth(l))->GetObjects(), devices);
    for (const auto& [device, point] : devices) {
      ++checked;
      EXPECT_TRUE(model.groupOf.count(device)) << device << " is not in the model";
      if (point.empty()) continue;
      const auto owner = model.deviceOf.find(point);
      ASSERT_NE(owner, model.deviceOf.end()) << point << " is not in the model";
      EXPECT_EQ(owner->second, device) << "the object of " << device << " shows " << point;
    }
  }
  EXPECT_GT(checked, 30);
}

// What the sample's displays name outside themselves: the pictures of images and remote controls,
// in the bmp folder, and the plug-ins, each listed in DraftonPlug.ini with a library the build made.
struct Named {
  std::set<std::string> pictures;  // lower case, as the lookup ignores case
  std::set<std::string> plugIns;
};

void CollectNamed(const CEasyList* objects, Named& named) {
  for (int i = 0; objects && i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (!obj) continue;
    if (auto* image = dynamic_cast<CImageObj*>(obj)) named.pictures.insert(gbk::ToLower(static_cast<LPCSTR>(image->GetImageFile())));
    if (auto* control = dynamic_cast<CYaokongObj*>(obj)) {
      for (int which : {1, 2}) {
        const std::string file = gbk::FieldText(control->GetBmpFile(which), 64);
        if (!file.empty()) named.pictures.insert(gbk::ToLower(file));
      }
    }
    if (auto* plug = dynamic_cast<CPlugObj*>(obj)) named.plugIns.insert(static_cast<LPCSTR>(plug->GetPlugObjName()));
    if (obj->IsContainer()) CollectNamed(static_cast<CObjContainer*>(obj)->GetObjectList(), named);
  }
}

// No sample display shows a placeholder or logs a missing file at start: every picture it names is
// in the sample's bmp folder, every plug-in is listed with a library the build makes.
TEST(SampleStationTest, EveryPictureAndPlugInADisplayNamesIsShipped) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  Named named;
  for (const auto& entry : fs::recursive_directory_iterator(sample / "graph")) {
    if (entry.path().extension() != ".SVM") continue;
    // The display library takes system paths, GBK (a train's display is named in Chinese).
    std::string path;
    ASSERT_TRUE(gbk::FromUtf8(entry.path().string(), path)) << entry.path();
    CVGGraph graph;
    ASSERT_EQ(graph.OpenPic(path.c_str()), OPENPIC_OK) << entry.path();
    CEasyList* layers = graph.GetAllFeatureLayers();
    for (int l = 0; layers && l < layers->GetListLen(); ++l)
      CollectNamed(static_cast<CFeatureLayer*>(layers->GetNth(l))->GetObjects(), named);
  }
  EXPECT_FALSE(named.pictures.empty());
  EXPECT_FALSE(named.plugIns.empty());
  ASSERT_TRUE(fs::is_directory(sample / "bmp")) << "the sample has no picture folder";
  std::set<std::string> shipped;
  for (const auto& entry : fs::directory_iterator(sample / "bmp")) shipped.insert(gbk::ToLower(entry.path().filename().string()));
  for (const std::string& picture : named.pictures) EXPECT_TRUE(shipped.count(picture)) << picture << " is not in sample/bmp";

  const std::string ini = (sample / "cfg" / "graphset" / "DraftonPlug.ini").string();
  std::set<std::string> listed;
  const int count = static_cast<int>(GetPrivateProfileInt("全局定义", "插件个数", 0, ini.c_str()));
  for (int i = 1; i <= count; ++i) {
    char name[128] = {};
    GetPrivateProfileString("全局定义", ("插件" + std::to_string(i)).c_str(), "", name, sizeof name, ini.c_str());
    listed.insert(name);
  }
  for (const std::string& plugIn : named.plugIns) {
    SCOPED_TRACE(gbk::ToUtf8Lossy(plugIn));
    EXPECT_TRUE(listed.count(plugIn)) << "not listed in DraftonPlug.ini";
    char file[128] = {};
    GetPrivateProfileString(plugIn.c_str(), "插件文件", "", file, sizeof file, ini.c_str());
    EXPECT_NE(CPlugObj::FindPlugLibrary(file), "") << "no library for \"" << file << "\" beside the programs";
  }
}

// Every interlock script the sample's control outputs name is shipped in the script folder.
TEST(SampleStationTest, EveryInterlockScriptTheSampleNamesIsShipped) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  std::istringstream in(Slurp(sample / "data/sorbin/KVMODEL/TB4011_DO.csv"));
  std::string line;
  std::getline(in, line);
  std::vector<std::string> columns;
  {
    std::istringstream header(line);
    for (std::string name; std::getline(header, name, ',');) columns.push_back(name);
  }
  const auto at = std::find(columns.begin(), columns.end(), "F4011_CTLPERMSVPT");
  ASSERT_NE(at, columns.end());
  const size_t column = static_cast<size_t>(at - columns.begin());
  int named = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    if (fields.size() <= column || fields[column].empty()) continue;
    ++named;
    EXPECT_TRUE(fs::is_regular_file(sample / "data" / "script" / fields[column])) << fields[column] << " is not shipped";
  }
  EXPECT_GT(named, 0);
}

// Visits every object of every sample display, inside groups too; false (with a failure) when a
// display does not open.
bool ForEachDisplayObject(const std::function<void(CBaseObj*)>& visit) {
  std::function<void(const CEasyList*)> walk = [&](const CEasyList* objects) {
    for (int i = 0; objects && i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (obj == nullptr) continue;
      visit(obj);
      if (obj->IsContainer()) walk(static_cast<CObjContainer*>(obj)->GetObjectList());
    }
  };
  for (const std::string& name : sample_station::DisplayNames()) {
    std::string path;
    const fs::path file = fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph" / gbk::ToUtf8Lossy(name + ".SVM");
    CVGGraph graph;
    if (!gbk::FromUtf8(file.string(), path) || graph.OpenPic(path.c_str()) != OPENPIC_OK) {
      ADD_FAILURE() << file << " does not open";
      return false;
    }
    CEasyList* layers = graph.GetAllFeatureLayers();
    for (int l = 0; layers && l < layers->GetListLen(); ++l) walk(static_cast<CFeatureLayer*>(layers->GetNth(l))->GetObjects());
  }
  return true;
}

// The sample's files as the programs read them agree with its model: the terminal tables' types of
// cfg/TermMeas.ini (the runtime's rows and the editor's list) are analog measurement types of the
// model under their own names, and every terminal table's item is its point's type; every point of
// the real-time table "digital" is a point of the model, no two at one outstation address; every
// virtual position has its output rows for both states.
TEST(SampleStationTest, TheSampleFilesAgreeWithItsModel) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  const fs::path model = sample / "data/sorbin/KVMODEL";
  std::map<std::string, std::string> analogTypes;  // id -> name (UTF-8)
  for (const auto& row : CsvRows(model / "TB4004_MEASTYPE.csv")) {
    if (row.at("F4004_TBLNAME") == "analog") analogTypes[row.at("F4004_MEASTYPEID")] = row.at("F4004_MEASTYPEDESC");
  }
  ASSERT_FALSE(analogTypes.empty());
  const std::string ini = (sample / "cfg/TermMeas.ini").string();
  const int shown = static_cast<int>(GetPrivateProfileInt("实时态量测类型", "count", 0, ini.c_str()));
  EXPECT_GT(shown, 0);
  for (int i = 1; i <= shown; ++i) {
    const std::string section = "实时态量测类型" + std::to_string(i);
    SCOPED_TRACE(gbk::ToUtf8Lossy(section));
    const std::string type = std::to_string(GetPrivateProfileInt(section.c_str(), "MeasType", -1, ini.c_str()));
    char desc[64] = {};
    GetPrivateProfileString(section.c_str(), "desc", "", desc, sizeof desc, ini.c_str());
    ASSERT_TRUE(analogTypes.count(type)) << "type " << type << " is no analog type of the model";
    EXPECT_EQ(gbk::ToUtf8Lossy(desc), analogTypes.at(type));
  }
  const int listed = static_cast<int>(GetPrivateProfileInt("量测类型", "count", 0, ini.c_str()));
  EXPECT_EQ(listed, static_cast<int>(analogTypes.size())) << "the editor lists other types than the model's";
  for (int i = 1; i <= listed; ++i) {
    char item[64] = {};
    GetPrivateProfileString("量测类型", std::to_string(i).c_str(), "", item, sizeof item, ini.c_str());
    const std::string text = item;
    const size_t comma = text.find(',');
    ASSERT_NE(comma, std::string::npos) << text;
    const std::string type = text.substr(0, comma);
    ASSERT_TRUE(analogTypes.count(type)) << "type " << type << " is no analog type of the model";
    EXPECT_EQ(gbk::ToUtf8Lossy(text.substr(comma + 1)), analogTypes.at(type));
  }

  // Every terminal table of a display shows each point under the point's own type.
  std::map<std::string, std::string> typeOfPoint;
  for (const auto& row : CsvRows(model / "TB4007_ANAPOINT.csv")) typeOfPoint[row.at("F4007_POINTCODE")] = row.at("F4004_MEASTYPEID");
  int items = 0;
  ASSERT_TRUE(ForEachDisplayObject([&](CBaseObj* obj) {
    auto* term = dynamic_cast<CTermObj*>(obj);
    for (int k = 0; term != nullptr && k < term->GetYCCount(); ++k) {
      DynaField item{};
      ASSERT_TRUE(term->GetYCItem(k, item));
      const std::string code = gbk::FieldText(item.szYCCode, sizeof item.szYCCode);
      ASSERT_TRUE(typeOfPoint.count(code)) << code;
      EXPECT_EQ(std::to_string(item.nID), typeOfPoint.at(code)) << code << " shown under another type";
      ++items;
    }
  }));
  EXPECT_GT(items, 0) << "no terminal table";

  // The real-time points: each one the model's, each at an outstation address of its own.
  std::set<std::string> modelPoints;
  for (const auto& row : CsvRows(model / "TB4009_DIGPOINT.csv")) modelPoints.insert(row.at("F4009_POINTCODE"));
  std::map<std::string, std::string> addresses;
  for (const auto& row : CsvRows(sample / "data/rtdb/digital.csv")) {
    const std::string& code = row.at("PointCode");
    EXPECT_TRUE(modelPoints.count(code)) << code << " is in the real-time table but not in the model";
    const std::string address = row.at("RtuNo") + "/" + row.at("PointNo1");
    const auto [at, added] = addresses.emplace(address, code);
    EXPECT_TRUE(added) << code << " and " << at->second << " share the address " << address;
  }
  // The virtual positions: output rows for both states, so a write of one is checked as a control.
  std::set<std::string> outputs;
  for (const auto& row : CsvRows(model / "TB4011_DO.csv")) outputs.insert(row.at("F4011_POINTCODE") + "=" + row.at("F4011_CTRLVALUE"));
  int virtualPoints = 0;
  for (const std::string& code : modelPoints) {
    if (code.rfind("VP", 0) != 0) continue;
    ++virtualPoints;
    EXPECT_TRUE(outputs.count(code + "=0") && outputs.count(code + "=1")) << code << " has no output rows";
  }
  EXPECT_EQ(virtualPoints, 4);
}

// Every main control path of the sample is reachable on one of its displays: each breaker controlled
// through an output row is a device object of control type 1 on a display, and each analog output
// (a set point, a raise/lower point) is a value on a display, whose menu's 升降操作 opens its dialog.
TEST(SampleStationTest, EveryControlledPointOfTheSampleIsOnADisplay) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  const fs::path model = sample / "data/sorbin/KVMODEL";
  std::set<std::string> controlled, devicesShown, valuesShown;
  for (const auto& row : CsvRows(model / "TB4011_DO.csv")) {
    if (row.at("F4011_POINTCODE").rfind("YX", 0) == 0) controlled.insert(row.at("F4011_POINTCODE"));
  }
  std::set<std::string> analogOutputs;
  for (const auto& row : CsvRows(model / "TB4008_AO.csv")) analogOutputs.insert(row.at("F4007_POINTCODE"));
  ASSERT_FALSE(controlled.empty());
  ASSERT_FALSE(analogOutputs.empty());
  ASSERT_TRUE(ForEachDisplayObject([&](CBaseObj* obj) {
    if (auto* device = dynamic_cast<CPointDevice*>(obj)) {
      STRUCT_DEVBASEINFO info{};
      device->GetDevInfo(info);
      if (device->GetConType() == 1) devicesShown.insert(gbk::FieldText(info.szYxCode, sizeof info.szYxCode));
    }
    if (auto* value = dynamic_cast<CYaoCeObj*>(obj)) valuesShown.insert(static_cast<LPCSTR>(value->GetYCCode()));
  }));
  for (const std::string& point : controlled) EXPECT_TRUE(devicesShown.count(point)) << point << " is controlled on no display";
  for (const std::string& point : analogOutputs) EXPECT_TRUE(valuesShown.count(point)) << point << " is shown on no display";
}

// What a display draws as a switch shows a switch's position: every device or digital state drawn
// from the library's switch class is bound to a point whose measurement type is 开关位置, never
// to the remote/local selector or a protection trip of the same bay.
TEST(SampleStationTest, EverySwitchADisplayDrawsShowsASwitchPosition) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  const fs::path library = sample / "cfg" / "graphset" / "symbolset.dat";
  g_SymLib.Empty();
  g_SymLib.SetLoadPath(library.c_str());
  ASSERT_EQ(g_SymLib.Load(), 1) << library;
  short switchClass = -1, symbolId = -1;
  if (CSymbol* breaker = g_SymLib.GetSymbol("开关", "断路器")) breaker->GetSymbolID(switchClass, symbolId);
  g_SymLib.Empty();
  ASSERT_GE(switchClass, 0) << "the sample library has no switch class";

  std::map<std::string, std::string> typeName, typeOf;
  for (const auto& row : CsvRows(sample / "data/sorbin/KVMODEL/TB4004_MEASTYPE.csv"))
    typeName[row.at("F4004_MEASTYPEID")] = row.at("F4004_MEASTYPEDESC");
  for (const auto& row : CsvRows(sample / "data/sorbin/KVMODEL/TB4009_DIGPOINT.csv"))
    typeOf[row.at("F4009_POINTCODE")] = typeName[row.at("F4004_MEASTYPEID")];
  // The model's files are UTF-8.
  ASSERT_EQ(typeOf["YX0002"], u8"远方就地") << "the check cannot fail";

  int switches = 0;
  auto expectPosition = [&](const std::string& point, const char* what) {
    ++switches;
    const auto type = typeOf.find(point);
    ASSERT_NE(type, typeOf.end()) << what << " " << point << " is not a digital point of the model";
    EXPECT_EQ(type->second, u8"开关位置") << what << " drawn as a switch shows " << point << ", a point of "
                                          << type->second;
  };
  ASSERT_TRUE(ForEachDisplayObject([&](CBaseObj* obj) {
    short classId = -1, symbol = -1, status = 0;
    if (auto* device = dynamic_cast<CPointDevice*>(obj)) {
      device->GetSymbolInfo(classId, symbol, status);
      if (classId != switchClass) return;
      STRUCT_DEVBASEINFO info{};
      device->GetDevInfo(info);
      expectPosition(gbk::FieldText(info.szYxCode, sizeof info.szYxCode), "device");
    } else if (auto* state = dynamic_cast<CStatusObj*>(obj)) {
      state->GetSymbolInfo(classId, symbol, status);
      if (classId != switchClass || state->GetTableID() != "digital") return;
      expectPosition(static_cast<LPCSTR>(state->GetStatusCode()), "state");
    }
  }));
  EXPECT_GT(switches, 6);
}

// Each channel of the front end that shows its link's state does so on a display: its status point
// is a point of the model drawn by a status object, so the operators see the link go down.
TEST(SampleStationTest, EveryChannelsLinkStateIsOnADisplay) {
  const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
  const std::string ini = (sample / "cfg/GastrelChannels.ini").string();
  std::set<std::string> statusPoints;
  const int channels = static_cast<int>(GetPrivateProfileInt("Gastrel", "ChannelCount", 0, ini.c_str()));
  for (int i = 1; i <= channels; ++i) {
    char point[64] = {};
    GetPrivateProfileString(("Channel" + std::to_string(i)).c_str(), "StatusPoint", "", point, sizeof point, ini.c_str());
    if (point[0] != '\0') statusPoints.insert(point);
  }
  ASSERT_FALSE(statusPoints.empty()) << "no channel of " << ini << " shows its link's state";
  std::set<std::string> shown;
  ASSERT_TRUE(ForEachDisplayObject([&](CBaseObj* obj) {
    auto* status = dynamic_cast<CStatusObj*>(obj);
    if (status && status->GetTableID() == "digital") shown.insert(static_cast<LPCSTR>(status->GetStatusCode()));
  }));
  std::set<std::string> modelPoints;
  for (const auto& row : CsvRows(sample / "data/sorbin/KVMODEL/TB4009_DIGPOINT.csv")) modelPoints.insert(row.at("F4009_POINTCODE"));
  for (const std::string& point : statusPoints) {
    EXPECT_TRUE(modelPoints.count(point)) << point << " is not a point of the model";
    EXPECT_TRUE(shown.count(point)) << point << " is shown on no display";
  }
}

}  // namespace
