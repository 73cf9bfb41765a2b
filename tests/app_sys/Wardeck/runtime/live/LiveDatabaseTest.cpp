// Live values against the real components in a temporary KVROOT: Kestane's database written by a
// second process, the train table "ats", and Sorbin's model and monthly history tables.
#include <memory>
#include <string>

#include "Kestane/RdbSubScibe.h"
#include "LiveFixture.h"
#include "RuntimeRoot.h"
#include "compat/wnd/message_api.h"
#include "graph/AtsObj.h"
#include "graph/AtsTrain.h"
#include "graph/CurverObj.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/SymbolLib.h"
#include "graph/YaoCeObj.h"
#include "WaitBound.h"

namespace live_test {
namespace {

class LiveDatabaseTest : public LiveTest {
 protected:
  void SetUp() override {
    // The root has to be usable before the base sets anything up. A failure returns from SetUp at
    // once, and GoogleTest then skips the test body.
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    LiveTest::SetUp();
  }
  void TearDown() override {
    // The base goes first, because services_ may still hold the plain pointer to the subscription
    // that is destroyed on the next line.
    LiveTest::TearDown();
    subscription_.reset();
  }
  // Runs the subscription until it has scanned at least twice more, then lets the window take the
  // news it was posted.
  void Deliver() {
    // One more scan would not be enough, since a scan already running may have passed a value
    // before it was written. From a count of 7 this waits for 9, so at least one full scan starts
    // after the call.
    const unsigned scans = subscription_->GetScanCount();
    ASSERT_TRUE(subscription_->WaitForScans(scans + 2, kPatientWaitMs));
    // The news arrive as window messages, so nothing reaches the objects until this thread pumps
    // them.
    compat::PumpPendingMessages();
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so later checks may fail
  // as a consequence. The first message, with the tool's output, is the one to read.
  void Rtdb(const std::vector<std::string>& args) {
    const ToolRun run = RunProgram(RuntimeRoot::Program("rtdb"), args);
    ASSERT_EQ(run.exitCode, 0) << run.out;
  }
  void Kvsql(const std::vector<std::string>& args) {
    const ToolRun run = RunProgram(RuntimeRoot::Program("kvsql"), args);
    ASSERT_EQ(run.exitCode, 0) << run.out;
  }

  // Members are destroyed in reverse order, so the root outlives the subscription declared after
  // it.
  RuntimeRoot root_;
  std::unique_ptr<CRdbSubScibe> subscription_ = std::make_unique<CRdbSubScibe>();
};

TEST_F(LiveDatabaseTest, ValuesWrittenByAnotherProcessReachTheObjects) {
  // Must come before the build, which registers the window's units with this subscription.
  services_.subscription = subscription_.get();
  // The symbol library is global and outlives a test, so a repeated run in the same process must
  // not add the objects again. The symbol gets two of them, for the states 0 and 1 checked below.
  if (!g_SymLib.GetSymbol("live", "two")) {
    g_SymLib.AddSymbolObject("live", "two", new CRectObj(kBox));
    g_SymLib.AddSymbolObject("live", "two", new CRectObj(kBox));
  }
  short classId = 0;
  short symbolId = 0;
  g_SymLib.GetSymbol("live", "two")->GetSymbolID(classId, symbolId);
  auto* text = Add(new CYaoCeObj(kBox));
  text->SetYCCode("YC0001");
  auto* device = Add(new CPointDevice(kBox));
  device->SetSymbolInfo(classId, symbolId, 0);
  STRUCT_DEVBASEINFO info{};
  std::strcpy(info.szDevCode, "DEV0001");
  std::strcpy(info.szYxCode, "YX0002");
  device->SetDevInfo(info);
  auto* missing = Add(new CYaoCeObj(kBox));
  missing->SetYCCode("NO_SUCH_POINT");
  wnd_->BuildSubscription();
  Deliver();
  EXPECT_NE(std::string(text->GetText()).find("10.5"), std::string::npos) << text->GetText();
  // No news names the missing point, yet the first pass applies what building marked.
  for (int i = 0; i < wnd_->GetValueCache().GetUnitCount(); ++i) {
    EXPECT_EQ(Record(wnd_, i).changed, 0) << Unit(wnd_, i);
  }
  // Starts at -1 so that the 0 expected next must have been written by the call.
  short state = -1;
  device->GetSymbolStatus(state);
  EXPECT_EQ(state, 0);

  // Both writes are finished before Deliver reads the scan count, so the scans it waits for are
  // bound to see them.
  Rtdb({"set", "analog", "YC0001", "Value", "99.5"});
  Rtdb({"set", "digital", "YX0002", "Value", "1"});
  Deliver();
  EXPECT_NE(std::string(text->GetText()).find("99.5"), std::string::npos) << text->GetText();
  device->GetSymbolStatus(state);
  EXPECT_EQ(state, 1);
  // Record 0 belongs to YC0001 because its text was the first object added.
  const STRUCT_LIVEVALUE& record = Record(wnd_, 0);
  EXPECT_FLOAT_EQ(record.value.value.fVal, 99.5f);
  EXPECT_EQ(record.changed, 0);
}

TEST_F(LiveDatabaseTest, NewsForUnitsBeyondTheTableAreIgnored) {
  services_.subscription = subscription_.get();
  auto* text = Add(new CYaoCeObj(kBox));
  text->SetYCCode("YC0001");
  // Leaves the text with its value unit alone, so the table holds exactly one unit and index 1 is
  // already outside it.
  for (int i = 0; i < 5; ++i) services_.ui.analogQualityBackOn[i] = 0;
  wnd_->BuildSubscription();
  ASSERT_EQ(wnd_->GetObjectTable().GetUnitCount(), 1);
  // The subscription holds one unit more than the window's table knows.
  SRDB_PARAINFO units[2] = {*static_cast<const SRDB_PARAINFO*>(wnd_->GetObjectTable().GetUnit(0)), {}};
  std::strcpy(units[1].TableName, "analog");
  std::strcpy(units[1].PointCode, "YC0002");
  std::strcpy(units[1].FieldName, "Value");
  const int id = wnd_->GetWndId() - kDisplayWndIdBase;
  // Registers the same window again with two units while its own table still has one. News for
  // YC0002 then name index 1, which must be skipped, while index 0 is applied as usual.
  subscription_->SetSubScibePara(1, 2, units, id, wnd_->GetSafeHwnd(), 0);
  Deliver();
  EXPECT_EQ(wnd_->GetValueCache().GetUnitCount(), 1);
  EXPECT_FLOAT_EQ(Record(wnd_, 0).value.value.fVal, 10.5f);
  EXPECT_EQ(Record(wnd_, 0).changed, 0);
}

TEST_F(LiveDatabaseTest, OneMarkerPerTrainAlsoAfterARecall) {
  Add(new CAtsObj(kBox));
  Add(new CAtsObj(kBox));  // a second overview shows nothing
  wnd_->BuildSubscription();
  CFeatureLayer* layer = wnd_->GetGraph()->GetFeatureLayer(254);
  ASSERT_NE(layer, nullptr);
  // The number of trains is taken from the layer, not written down here, so the test does not
  // depend on how many the sample holds.
  const int trains = layer->GetObjects()->GetListLen();
  ASSERT_GT(trains, 0);
  EXPECT_EQ(wnd_->GetObjectTable().GetUnitCount(), trains);
  EXPECT_EQ(Unit(wnd_, 0), "ats/00/ATS");
  EXPECT_EQ(Record(wnd_, 0).kind, 19);
  EXPECT_EQ(Record(wnd_, 0).subIndex, 7);

  // Goes into recall and back, with a tick after each switch. If returning added markers without
  // dropping the old ones, the layer and the table would hold twice as many as before.
  wnd_->SetDataMode(9);
  wnd_->OnSecondTick();
  wnd_->SetDataMode(0);
  wnd_->OnSecondTick();
  EXPECT_EQ(layer->GetObjects()->GetListLen(), trains);
  EXPECT_EQ(wnd_->GetObjectTable().GetUnitCount(), trains);
  EXPECT_EQ(Unit(wnd_, 0), "ats/00/ATS");

  // The selected train's marker carries the flag at its next change.
  auto* marker = static_cast<CAtsTrain*>(Record(wnd_, 1).object);
  SREALDB_VAR value{};
  value.type = RDB_TYPE_STRING;
  // Each pair is the selected train and the flag expected on the marker of record 1: train 1 sets
  // it, while train 2 or no selection (-1) takes it off again.
  for (const auto& c : std::vector<std::pair<int, int>>{{1, 1}, {2, 0}, {-1, 0}}) {
    services_.selectedTrain = c.first;
    wnd_->ApplyTrain(marker, value, 1);
    EXPECT_EQ(marker->GetFlag(), c.second) << c.first;
  }
}

TEST_F(LiveDatabaseTest, CurvesFromTheModelAndTheMonthlyHistory) {
  // Yesterday lies in the previous month.
  services_.clock = SKV_CLOCK{2026, 3, 1, 10, 0, 0, 0, 0};
  SKV_CLOCK yesterday{2026, 2, 28, 0, 0, 0, 0, 0};
  long start = 0;
  ASSERT_TRUE(CKvTime::CovertClock(yesterday, start));
  Kvsql({"month", "202602"});
  Kvsql({"month", "202603"});
  // With 5-minute slots of 300 seconds, offsets 0 and 300 fill slots 0 and 1. Offset 150 hits no
  // slot, 600 has no value and 900 has flag 4, so two of the five rows count.
  const std::string rows = "KVCODE,KV_T,FLAG,KVDATUM\n"
                           "YC0001," + std::to_string(start) + ",1,1.5\n" +
                           "YC0001," + std::to_string(start + 5 * 60) + ",1,2.5\n" +
                           "YC0001," + std::to_string(start + 150) + ",1,9\n" +       // between two slots
                           "YC0001," + std::to_string(start + 10 * 60) + ",1,\n" +    // no value
                           "YC0001," + std::to_string(start + 15 * 60) + ",4,9\n";    // another flag
  root_.WriteFile("feb.csv", rows);
  Kvsql({"load", "KVDATUM.kv_datum202602", root_.Join("feb.csv")});

  auto* curves = Add(new CCurverObj(kBox));
  struct Curve {
    const char* code;
    unsigned char kind;
    int interval;
  };
  // The sample's save interval of YC0001 is 5 minutes, its plan interval 15.
  const Curve defs[] = {{"YC0001", 2, 5}, {"YC0001", 1, 15}, {"NO_SUCH", 0, 60}, {"YC0001' or '1'='1", 0, 60}};
  for (const Curve& def : defs) {
    STRUCT_ONECUR_INFO info{};
    // Copies at most one byte less than the field holds; the struct was zeroed, so the text stays
    // terminated.
    std::strncpy(info.szPointCode, def.code, sizeof info.szPointCode - 1);
    info.nKind = def.kind;
    curves->AddOneCurverInfo(&info);
  }
  wnd_->BuildSubscription();
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const STRUCT_ONECUR_INFO* info = curves->GetOneCurveInfo(static_cast<unsigned>(c));
    // The interval was left at zero when the curves were added, so the value found here was filled
    // in by the build.
    EXPECT_EQ(info->nSaveSpace, defs[c].interval);
  }
  const STRUCT_ONECUR_INFO* past = curves->GetOneCurveInfo(0);
  EXPECT_EQ(past->dValues[0], 1.5);
  EXPECT_EQ(past->dValues[1], 2.5);
  EXPECT_EQ(past->dValues[2], 0.0);
  EXPECT_EQ(past->nPointNum, 2);
  EXPECT_EQ(curves->GetOneCurveInfo(3)->nPointNum, 0);
}

// The train table is read as "guest" with the password of the client settings: with one set, the
// overview still gets its layer and markers.
TEST_F(LiveDatabaseTest, TrainMarkersShowWithAGuestPassword) {
  // The first call gives the account its password, the second stores the same one in the client
  // settings. Both must be done before the build reads the train table, and the two texts must
  // stay equal.
  const ToolRun account = RunProgram(RuntimeRoot::Program("rtdb"), {"account", "guest", "read"}, "Guest-Pass7\n");
  ASSERT_EQ(account.exitCode, 0) << account.out;
  const ToolRun client = RunProgram(RuntimeRoot::Program("rtdb"), {"client-password", "guest"}, "Guest-Pass7\n");
  ASSERT_EQ(client.exitCode, 0) << client.out;
  Add(new CAtsObj(kBox));
  wnd_->BuildSubscription();
  CFeatureLayer* layer = wnd_->GetGraph()->GetFeatureLayer(254);
  ASSERT_NE(layer, nullptr);
  EXPECT_GT(layer->GetObjects()->GetListLen(), 0);
}

}  // namespace
}  // namespace live_test
