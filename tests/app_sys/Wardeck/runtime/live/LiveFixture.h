// A display window on a view (temporary KVROOT) with live objects added by the test, and a host
// that answers the live values as the test sets them: settings, logic table, tag table, selected
// train, limits and clock.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "GWndTestPeer.h"
#include "host/DisplayHost.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"

namespace live_test {

// Where the tests place their one object.
inline const CFRect kBox(20, 20, 40, 40);

// The live answers of the test over a host of another fixture (Base, a CDisplayHost).
template <typename Base>
class LiveAnswers : public Base {
 public:
  LiveAnswers() {
    for (int i = 0; i < 5; ++i) {
      ui.analogQualityBack[i] = RGB(10 + i, 0, 0);
      ui.analogQualityBackOn[i] = 1;
      ui.digitalQualityFrame[i] = RGB(0, 20 + i, 0);
      ui.digitalQualityFrameOn[i] = 1;
    }
    for (int i = 0; i < 8; ++i) {
      ui.deviceStateColor[i] = RGB(0, 0, 30 + i);
      ui.deviceStateColorOn[i] = 1;
    }
    clock = SKV_CLOCK{2026, 3, 2, 10, 15, 0, 0, 0};
  }
  const STRUCT_UISETTING& Ui() override { return ui; }
  const wardeck::RuntimeSettings* Settings() override { return settings; }
  int RefreshPeriod() override { return 1; }
  CRdbSubScibe* Subscription() override { return subscription; }
  LogicFunction Logic(int index) override {
    return index >= 0 && index < static_cast<int>(logic.size()) ? logic[index] : nullptr;
  }
  int LogicCount() override { return static_cast<int>(logic.size()); }
  void TagList(std::vector<STRUCT_TAGINFO>& list) override {
    list = tags;
    ++tagReads;
  }
  void RequestTagReload() override { ++reloadRequests; }
  int SelectedTrain() override { return selectedTrain; }
  int AnalogLimits(const char* code, double limits[4]) override {
    auto found = limitsByCode.find(code);
    if (found == limitsByCode.end()) return 0;
    for (int i = 0; i < 4; ++i) limits[i] = found->second[i];
    return 1;
  }
  void Now(SKV_CLOCK& now) override { now = clock; }
  long NowSeconds() override {
    long seconds = 0;
    CKvTime::CovertClock(clock, seconds);
    return seconds;
  }
  bool Yesterday(SKV_DATE& date) override {
    date = SKV_DATE{clock.year, clock.month, clock.day};
    return CKvTime::GetLastDay(date);
  }

  STRUCT_UISETTING ui;
  const wardeck::RuntimeSettings* settings = nullptr;  // none: the program's settings are not there
  CRdbSubScibe* subscription = nullptr;
  std::vector<LogicFunction> logic;
  std::vector<STRUCT_TAGINFO> tags;
  int tagReads = 0;
  int reloadRequests = 0;
  int selectedTrain = -1;
  std::map<std::string, std::vector<double>> limitsByCode;
  SKV_CLOCK clock;
};

using TestLiveServices = LiveAnswers<display_test::TestServices>;

inline STRUCT_TAGINFO Tag(const char* code, unsigned type, unsigned orientation) {
  STRUCT_TAGINFO tag{};
  tag.tagType = type;
  std::strncpy(tag.devCode, code, sizeof tag.devCode - 1);
  tag.orientation = orientation;
  return tag;
}

// The window's unit n as "table/code/field".
inline std::string Unit(CGWnd* wnd, int n) {
  const auto* unit = static_cast<const SRDB_PARAINFO*>(wnd->GetObjectTable().GetUnit(n));
  if (!unit) return "";
  return std::string(unit->TableName) + "/" + unit->PointCode + "/" + unit->FieldName;
}

inline STRUCT_LIVEVALUE& Record(CGWnd* wnd, int n) {
  return *static_cast<STRUCT_LIVEVALUE*>(CGWndTestPeer::ValueCache(*wnd).GetUnit(n));
}

class LiveTest : public display_test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    display_test::DisplaySpec spec;
    spec.boxes.push_back({0, 0, 10, 10, display_test::kBlue, "base"});
    spec.client = CRect(0, 0, 400, 400);
    wnd_ = Open(Display("live.gsv", spec));
    ASSERT_NE(wnd_, nullptr);
  }
  void TearDown() override {
    DisplayTest::TearDown();
    if (logicLibrary_) dlclose(logicLibrary_);
  }
  display_test::TestServices& Host() override { return services_; }
  // Adds an object to the display's loaded layer (the document owns it).
  template <typename T>
  T* Add(T* obj, const char* name = nullptr) {
    CVGGraph* graph = wnd_->GetGraph();
    graph->SetWorkLayer("底图");
    if (name) obj->SetObjectName(name);
    EXPECT_EQ(graph->AddAObject(obj), 1);
    return obj;
  }
  LogicFunction LoadLogic(const char* name) {
    if (!logicLibrary_) logicLibrary_ = dlopen(LIVE_TEST_LOGIC, RTLD_NOW);
    EXPECT_NE(logicLibrary_, nullptr) << dlerror();
    return logicLibrary_ ? reinterpret_cast<LogicFunction>(dlsym(logicLibrary_, name)) : nullptr;
  }

  TestLiveServices services_;
  CGWnd* wnd_ = nullptr;
  void* logicLibrary_ = nullptr;
};

}  // namespace live_test
