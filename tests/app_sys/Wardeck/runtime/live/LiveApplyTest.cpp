// Appliers, object scripts and expressions, timers, tag signs and accident recall of a display
// window, with the settings, logic table and tag table of the test.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <functional>
#include <string>
#include <vector>

#include "Fennick/PointStatus.h"
#include "LiveFixture.h"
#include "RuntimeRoot.h"
#include "compat/time_class.h"
#include "graph/BaseLine.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/DevPowerLine.h"
#include "graph/Global.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/VGRegion.h"
#include "graph/YaoCeObj.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptRunner.h"

namespace live_test {
namespace {

SREALDB_VAR Word(uint32_t word) {
  SREALDB_VAR value{};
  value.type = RDB_TYPE_LONG;
  value.value.lVal = static_cast<int>(word);
  return value;
}
SREALDB_VAR State(BYTE state) {
  SREALDB_VAR value{};
  value.type = RDB_TYPE_STATE;
  value.value.cVal = state;
  return value;
}
SREALDB_VAR Float(float f) {
  SREALDB_VAR value{};
  value.type = RDB_TYPE_FLOAT;
  value.value.fVal = f;
  return value;
}

bool Flashing(CGWnd* wnd, CBaseObj* obj) {
  for (INT_PTR i = 0; i < wnd->GetFlashList().GetSize(); ++i) {
    if (wnd->GetFlashList()[i] == obj) return true;
  }
  return false;
}

// A symbol class "live" with a symbol "two" of two states in the process's library.
void EnsureTwoStateSymbol(short& classId, short& symbolId) {
  if (!g_SymLib.GetSymbol("live", "two")) {
    g_SymLib.AddSymbolObject("live", "two", new CRectObj(kBox));
    g_SymLib.AddSymbolObject("live", "two", new CRectObj(kBox));
  }
  g_SymLib.GetSymbol("live", "two")->GetSymbolID(classId, symbolId);
}

// A global of the scripts of window (each display window has its own).
int LuaGlobal(CScriptRunner& runner, CGWnd* window, const char* name) {
  int value = 0;
  runner.WithState([&](lua_State* L) {
    wardeck::script::PushEnvironment(L, window);
    lua_getfield(L, -1, name);
    value = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
  });
  return value;
}

TEST_F(LiveTest, AnalogQualityRulesInOrder) {
  auto* text = Add(new CYaoCeObj(kBox));
  struct Case {
    uint32_t word;
    int colour;  // index of the background colour, -1 for normal colours
    int switchedOff = -1;
  };
  const Case cases[] = {
      {PT_INHIB_ALM | PT_MAN_VAL, 4},  {PT_MAN_VAL | PT_HNL_ALM, 2},   {PT_HNL_ALM | PT_DEAD, 0},
      {PT_RL_ALM, 0},                  {PT_UNCHG_VAL | PT_REPLACED, 1}, {PT_REPLACED, 3},
      {0, -1},                         {PT_DEACT, -1},                  {PT_INHIB_ALM | PT_MAN_VAL, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    for (int i = 0; i < 5; ++i) services_.ui.analogQualityBackOn[i] = i == c.switchedOff ? 0 : 1;
    wnd_->ApplyAnalogQuality(text, Word(c.word));
    EXPECT_EQ(text->IsUserControled(), c.colour >= 0 ? 1 : 0);
    if (c.colour >= 0) {
      EXPECT_EQ(text->GetBrushStyle().m_color, services_.ui.analogQualityBack[c.colour]);
    }
  }
}

TEST_F(LiveTest, DigitalQualityOfDevicesAndFlashTypes) {
  auto* device = Add(new CPointDevice(kBox));
  struct Case {
    int flashType;
    uint32_t word;
    bool flashing;
    int frame;  // frame colour index, -1 for none
  };
  const Case cases[] = {
      {1, PT_FLASHING | PT_MAN_VAL, true, -1},  // the blinking frame wins
      {1, PT_MAN_VAL, false, 2},
      {0, PT_INHIB_ALM | PT_RTU_FAIL, false, 4},
      {0, PT_REPLACED, false, 3},
      {0, PT_RTU_FAIL, false, 1},
      {0, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    device->SetFlashType(c.flashType);
    device->SetUserControl(0);
    wnd_->ApplyDigitalQuality(device, Word(c.word));
    EXPECT_EQ(Flashing(wnd_, device), c.flashing);
    EXPECT_EQ(device->GetUserControl(), c.frame >= 0 ? 1 : 0);
    if (c.frame >= 0) {
      EXPECT_EQ(device->GetUserColor(), services_.ui.digitalQualityFrame[c.frame]);
    }
  }
  // A frame a script has set stays when the word is normal.
  device->SetUserColor(RGB(1, 1, 1));
  wnd_->MarkScriptFrame(device, TRUE);
  wnd_->ApplyDigitalQuality(device, Word(0));
  EXPECT_EQ(device->GetUserControl(), 1);
}

TEST_F(LiveTest, StatesOfSymbolsAndTheirFlashing) {
  short classId = 0;
  short symbolId = 0;
  EnsureTwoStateSymbol(classId, symbolId);
  auto* known = Add(new CPointDevice(kBox));
  known->SetSymbolInfo(classId, symbolId, 0);
  auto* missing = Add(new CPointDevice(kBox));
  missing->SetSymbolInfo(999, 999, 0);
  for (CPointDevice* device : {known, missing}) {
    device->SetFlashType(2);
    device->SetFlashState(1);
  }
  struct Case {
    CPointDevice* device;
    BYTE state;
    short shown;
    bool flashing;
  };
  const Case cases[] = {
      {known, 1, 1, true},    {known, 0, 0, false},   {known, 2, 0, false},  // past the states: unchanged
      {missing, 1, 0, true},  {missing, 0, 0, false},                         // no symbol: state kept, flash by value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    wnd_->ApplyStatus(c.device, State(c.state));
    short shown = -1;
    c.device->GetSymbolStatus(shown);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Flashing(wnd_, c.device), c.flashing);
  }
  // With the blinking switch off nothing enters the flash list.
  services_.ui.digitalQualityFrameOn[0] = 0;
  wnd_->ApplyStatus(missing, State(1));
  EXPECT_FALSE(Flashing(wnd_, missing));
}

TEST_F(LiveTest, RealTimeTextWithItsDecimals) {
  auto* text = Add(new CRealStringObj(kBox));
  for (const auto& c : std::vector<std::pair<int, const char*>>{{2, "3.14"}, {0, "3"}, {4, "3.1416"}}) {
    text->SetPointNum(c.first);
    wnd_->ApplyStatus(text, Float(3.14159f));
    EXPECT_STREQ(text->GetText(), c.second);
  }
}

TEST_F(LiveTest, ExpressionsThroughTheLogicLibrary) {
  services_.logic = {LoadLogic("LogicFirst"), LoadLogic("LogicSum")};
  short classId = 0;
  short symbolId = 0;
  EnsureTwoStateSymbol(classId, symbolId);
  struct Case {
    int dllType;
    bool symbol;
    std::vector<float> values;  // analog points
    short expected;
  };
  const Case cases[] = {
      {1, true, {1}, 1},       // below the limit: the result
      {1, true, {5}, 1},       // at or past it: the last state (2 states)
      {1, true, {-1}, 7},      // a negative result changes nothing
      {1, false, {5}, 7},      // no symbol: the state is left alone
      {2, true, {1, 0}, 1},    // other entries: the result itself
      {2, true, {2, 3}, 7},    // a state the symbol does not have changes nothing
      {2, false, {1, 0}, 7},   // nor does a missing symbol
      {3, true, {1}, 7},       // no such entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dllType);
    auto* device = Add(new CPointDevice(kBox));
    device->SetSymbolInfo(c.symbol ? classId : 999, c.symbol ? symbolId : 999, 0);
    device->SetSymbolStatus(7, 0);
    device->SetDllType(static_cast<short>(c.dllType));
    std::string list;
    for (size_t i = 0; i < c.values.size(); ++i) list += "A:E" + std::to_string(i) + ";";
    const int first = wnd_->GetObjectTable().GetUnitCount();
    ASSERT_EQ(wnd_->ParsePointLinks(list.c_str(), static_cast<int>(list.size()), device, 0),
              static_cast<int>(c.values.size()));
    for (size_t i = 0; i < c.values.size(); ++i) Record(wnd_, first + static_cast<int>(i)).value = Float(c.values[i]);
    wnd_->ApplyExpression(device);
    short shown = -1;
    device->GetSymbolStatus(shown);
    EXPECT_EQ(shown, c.expected);
  }
}

TEST_F(LiveTest, ObjectScriptRunsOncePerPassWithAllValues) {
  auto* owner = Add(new CRectObj(kBox), "owner");
  const std::string run = "runs = (runs or 0) + 1; seen = A1 + A2";
  owner->SetScriptLenRun(static_cast<int>(run.size()));
  owner->SetScriptDataRun(run.c_str());
  const char list[] = "A1:AI001;A2:AI002;A3:AI003";
  ASSERT_EQ(wnd_->ParsePointLinks(list, static_cast<int>(sizeof list - 1), owner, 1), 3);
  for (int i = 0; i < 3; ++i) Record(wnd_, i).value = Float(12.5f + static_cast<float>(i));
  CString text;
  ASSERT_TRUE(wnd_->BuildObjectScript(owner, text));
  EXPECT_STREQ(text, ("local A1 = 12.500000;local A2 = 13.500000;local A3 = 14.500000;" + run).c_str());
  CScriptRunner& runner = view_->GetScriptRunner();
  wnd_->ApplyChangedValues(0);  // three changed links, one run
  EXPECT_EQ(LuaGlobal(runner, wnd_, "runs"), 1);
  EXPECT_EQ(LuaGlobal(runner, wnd_, "seen"), 26);
  wnd_->ApplyChangedValues(1);  // a full pass: once more
  EXPECT_EQ(LuaGlobal(runner, wnd_, "runs"), 2);
  // No links and no meta links: the empty script.
  auto* bare = Add(new CRectObj(kBox));
  bare->SetScriptLenRun(static_cast<int>(run.size()));
  bare->SetScriptDataRun(run.c_str());
  ASSERT_TRUE(wnd_->BuildObjectScript(bare, text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(LiveTest, BlinkingFrameTakesTheComplementNearItsLineColour) {
  auto* near = Add(new CPointDevice(kBox));
  near->GetLineStyle().m_color = RGB(5, 25, 9);  // within 9 of the frame colour RGB(0, 20, 0)
  auto* far = Add(new CPointDevice(kBox));
  far->GetLineStyle().m_color = RGB(200, 200, 200);
  wnd_->StartFlash(far);
  wnd_->StartFlash(near);
  wnd_->StartFlash(near);
  ASSERT_EQ(wnd_->GetFlashList().GetSize(), 2);
  CVGRegion region;
  wnd_->BlinkFrames(region);  // phase off first
  EXPECT_EQ(near->GetFreshFlag(), 0);
  wnd_->BlinkFrames(region);
  EXPECT_EQ(near->GetFreshFlag(), 1);
  EXPECT_EQ(CGlobal::m_FreshColor, RGB(250, 230, 246));
  wnd_->StopFlash(near);
  EXPECT_EQ(near->GetFreshFlag(), 0);
  EXPECT_EQ(wnd_->GetFlashList().GetSize(), 1);
}

TEST_F(LiveTest, SecondTicks) {
  // A meta link: the owner's script runs once when the watched colour override changes.
  auto* watched = Add(new CRectObj(kBox), "Rect1");
  auto* owner = Add(new CRectObj(kBox), "owner");
  const std::string run = "metaRuns = (metaRuns or 0) + 1; lastMx = Mx";
  owner->SetScriptLenRun(static_cast<int>(run.size()));
  owner->SetScriptDataRun(run.c_str());
  const char list[] = "Mx:Rect1;My:Rect1";
  wnd_->ParsePointLinks(list, static_cast<int>(sizeof list - 1), owner, 1);
  auto* curves = Add(new CCurverObj(kBox));
  STRUCT_ONECUR_INFO curve{};
  std::strcpy(curve.szPointCode, "YC3");
  curves->AddOneCurverInfo(&curve);
  curves->SetOneCurverSaveSpace(0, 60);
  curves->SetRealValue(0, 7.0);
  CScriptRunner& runner = view_->GetScriptRunner();

  watched->SetRealSetColor(1, RGB(1, 2, 3));
  wnd_->OnSecondTick();
  EXPECT_EQ(LuaGlobal(runner, wnd_, "metaRuns"), 1);
  EXPECT_EQ(LuaGlobal(runner, wnd_, "lastMx"), 1);
  wnd_->OnSecondTick();
  EXPECT_EQ(LuaGlobal(runner, wnd_, "metaRuns"), 1);

  // A tag change re-reads the tag table on each of the next five ticks (the load read it once before).
  const int readsBefore = services_.tagReads;
  wnd_->ApplyTagChange(owner, State(1));
  EXPECT_EQ(services_.reloadRequests, 1);
  for (int i = 0; i < 7; ++i) wnd_->OnSecondTick();
  EXPECT_EQ(services_.tagReads - readsBefore, 5);

  // The curve takes its sample on the 60th tick only; at 00:03 the day starts afresh.
  services_.clock.hour = 10;
  services_.clock.minute = 0;
  while (CGWndTestPeer::TickCount(*wnd_) < 59) wnd_->OnSecondTick();
  EXPECT_EQ(curves->GetOneCurveInfo(0)->dValues[10], 0.0);
  wnd_->OnSecondTick();
  EXPECT_EQ(curves->GetOneCurveInfo(0)->dValues[10], 7.0);
  for (int minute : {2, 3}) {
    services_.clock.hour = 0;
    services_.clock.minute = static_cast<uint8_t>(minute);
    for (int i = 0; i < 60; ++i) wnd_->OnSecondTick();
    EXPECT_EQ(curves->GetOneCurveInfo(0)->dValues[10], minute == 3 ? 0.0 : 7.0) << minute;
  }
}

TEST_F(LiveTest, TheSecondTickCountsDownTheCountersOfTheDisplay) {
  auto* counter = Add(new CCounterObj(kBox));
  // A counter's value is a day of the month and a second of that day: two hours from now.
  const CTime soon = CTime::GetCurrentTime() + CTimeSpan(0, 2, 0, 0);
  ASSERT_EQ(counter->SetValue(static_cast<unsigned>(soon.GetDay() * 86400 + soon.GetHour() * 3600 +
                                                    soon.GetMinute() * 60 + soon.GetSecond())),
            1);
  wnd_->BuildSubscription();
  const unsigned left = counter->GetSecondsLeft();
  ASSERT_GT(left, 3600u);
  wnd_->OnSecondTick();
  EXPECT_EQ(counter->GetSecondsLeft(), left - 1);
  EXPECT_NE(std::string(counter->GetShownText()), "00:00:00");
}

TEST_F(LiveTest, AnimationTimerStopsWhenNothingMoves) {
  wnd_->OnAnimationTick();
  EXPECT_EQ(CGWndTestPeer::AnimationStopped(*wnd_), 1);
}

TEST_F(LiveTest, SlowPeriodicScriptIsQueuedOnce) {
  const std::string run = "periodic = (periodic or 0) + 1";
  wnd_->GetGraph()->SetScriptLenrun(static_cast<unsigned>(run.size()));
  wnd_->GetGraph()->SetScriptDatarun(run.c_str());
  CScriptRunner& runner = view_->GetScriptRunner();
  runner.PauseThread(TRUE);
  for (int i = 0; i < 4; ++i) wnd_->OnSecondTick();
  EXPECT_EQ(runner.PendingRequests(wnd_), 1);
  runner.PauseThread(FALSE);
}

TEST_F(LiveTest, TagSignsBesideTheirDevices) {
  auto* device = Add(new CPointDevice(kBox));
  STRUCT_DEVBASEINFO info{};
  std::strcpy(info.szDevCode, "DEV1");
  device->SetDevInfo(info);
  const CFRect r = device->GetObjectRect();
  const double cx = (r.left + r.right) / 2;
  const double cy = (r.top + r.bottom) / 2;
  struct Case {
    unsigned orientation;
    double x, y;
  };
  const Case cases[] = {
      {0, cx, cy},
      {1, cx, r.bottom + 10},
      {2, cx, r.top - 10},
      {3, r.left - 10, cy},
      {4, r.right + 10, cy},
      {5, r.left - 10, r.bottom + 10},
      {6, r.right + 10, r.bottom + 10},
      {7, r.left - 10, r.top - 10},
      {8, r.right + 10, r.top - 10},
      {9, cx, cy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    STRUCT_TAGSIGN record{};
    record.tag = Tag("DEV1", 3, c.orientation);
    std::unique_ptr<CSignObj> sign(wnd_->CreateTagSign(record, device));
    const CFRect place = sign->GetObjectRect();
    EXPECT_DOUBLE_EQ(place.left, c.x - 20);
    EXPECT_DOUBLE_EQ(place.right, c.x + 10);
    EXPECT_DOUBLE_EQ(place.top, c.y - 10);
    EXPECT_DOUBLE_EQ(place.bottom, c.y + 10);
    EXPECT_EQ(sign->GetSignType(), 3);
  }

  // A bus bar of three vertices anchors at its second vertex.
  auto* bus = Add(new CDevBusLine(CFRect(0, 0, 100, 10)));
  bus->AddPoint(CFPoint(0, 5), -1);
  bus->AddPoint(CFPoint(50, 5), -1);
  bus->AddPoint(CFPoint(100, 5), -1);
  STRUCT_DEVBASEINFO busInfo{};
  busInfo.nDevType = 1;
  std::strcpy(busInfo.szDevCode, "BUS1");
  bus->SetDevInfo(busInfo);
  if (bus->GetPointCount() > 2) {
    STRUCT_TAGSIGN record{};
    record.tag = Tag("BUS1", 1, 0);
    std::unique_ptr<CSignObj> sign(wnd_->CreateTagSign(record, bus));
    const CFRect place = sign->GetObjectRect();
    EXPECT_DOUBLE_EQ(place.left, bus->GetPointPos(1).x - 20);
    EXPECT_DOUBLE_EQ(place.top, bus->GetPointPos(1).y - 10);
  }

  CFeatureLayer* layer = nullptr;
  ASSERT_EQ(wnd_->FindObjectByCode("DEV1", &layer), device);
  const int objects = layer->GetObjects()->GetListLen();
  wnd_->AddTagSign("DEV1", 3, 1);
  wnd_->AddTagSign("DEV1", 3, 1);
  wnd_->AddTagSign("DEV1", 4, 1);
  wnd_->AddTagSign("NOWHERE", 3, 1);
  ASSERT_EQ(wnd_->GetTagSigns().GetSize(), 3);
  EXPECT_EQ(layer->GetObjects()->GetListLen(), objects + 2);
  EXPECT_EQ(wnd_->GetTagSigns()[2].sign, nullptr);

  // The reload keeps what the table lists and removes the rest, signs included.
  services_.tags = {Tag("DEV1", 4, 1), Tag("NOWHERE", 3, 1), Tag("DEV1", 5, 2)};
  wnd_->ReloadTagSigns();
  ASSERT_EQ(wnd_->GetTagSigns().GetSize(), 3);
  EXPECT_EQ(layer->GetObjects()->GetListLen(), objects + 2);
  for (INT_PTR i = 0; i < wnd_->GetTagSigns().GetSize(); ++i) {
    const STRUCT_TAGSIGN& record = wnd_->GetTagSigns()[i];
    EXPECT_FALSE(std::strcmp(record.tag.devCode, "DEV1") == 0 && record.tag.tagType == 3u);
  }

  // A device in a closed layer gets no sign.
  layer->CloseLayer();
  wnd_->AddTagSign("DEV1", 6, 1);
  EXPECT_EQ(wnd_->GetTagSigns()[wnd_->GetTagSigns().GetSize() - 1].sign, nullptr);
}

TEST_F(LiveTest, RecallResetsAppliesRecordedValuesAndRebuilds) {
  auto* text = Add(new CYaoCeObj(kBox));
  text->SetYCCode("YC1");
  auto* device = Add(new CPointDevice(kBox));
  STRUCT_DEVBASEINFO info{};
  std::strcpy(info.szDevCode, "DEV1");
  std::strcpy(info.szYxCode, "YX1");
  device->SetDevInfo(info);
  auto* owner = Add(new CRectObj(kBox), "owner");
  const char list[] = "A1:AI001;Mx:owner";
  owner->SetScriptLenPoint(static_cast<int>(sizeof list - 1));
  owner->SetScriptDataPoint(list);
  wnd_->BuildSubscription();
  const int units = wnd_->GetObjectTable().GetUnitCount();
  ASSERT_GT(units, 0);
  wnd_->AddTagSign("DEV1", 3, 1);
  ASSERT_NE(wnd_->GetTagSigns()[0].sign, nullptr);

  STRUCT_PDRVALUE values[3] = {};
  std::strcpy(values[0].pointCode, "YC1");
  values[0].value = 42.5f;
  values[0].measType = 5;
  values[0].status = PT_MAN_VAL;
  std::strcpy(values[1].pointCode, "DEV1");
  values[1].value = 1;
  values[1].measType = 300;
  std::strcpy(values[2].pointCode, "YC1");
  values[2].value = 1;
  values[2].measType = 250;  // neither analog nor digital
  const std::string liveText = static_cast<const char*>(text->GetText());
  wnd_->ApplyRecallValues(values, 3);  // live mode: nothing
  EXPECT_EQ(std::string(text->GetText()), liveText);
  EXPECT_EQ(text->IsUserControled(), 0);

  wnd_->SetDataMode(9);
  wnd_->OnSecondTick();
  EXPECT_EQ(wnd_->GetObjectTable().GetUnitCount(), 0);
  EXPECT_EQ(wnd_->GetValueCache().GetUnitCount(), 0);
  EXPECT_EQ(CGWndTestPeer::MetaLinks(*wnd_).GetSize(), 0);
  EXPECT_EQ(CGWndTestPeer::ScriptLinkIndexes(*wnd_).GetSize(), 0);
  wnd_->ApplyRecallValues(values, 3);
  EXPECT_NE(std::string(text->GetText()).find("42.5"), std::string::npos) << text->GetText();
  EXPECT_EQ(text->IsUserControled(), 1);
  EXPECT_EQ(text->GetBrushStyle().m_color, services_.ui.analogQualityBack[2]);

  // A tag removed during the recall takes its sign away.
  CFeatureLayer* layer = nullptr;
  wnd_->FindObjectByCode("DEV1", &layer);
  const int objects = layer->GetObjects()->GetListLen();
  wnd_->RemoveTagSign("DEV1", 3);
  EXPECT_EQ(layer->GetObjects()->GetListLen(), objects - 1);

  wnd_->SetDataMode(0);
  wnd_->OnSecondTick();
  EXPECT_EQ(wnd_->GetObjectTable().GetUnitCount(), units);
  EXPECT_EQ(Unit(wnd_, 0), "analog/YC1/Value");
  EXPECT_EQ(CGWndTestPeer::MetaLinks(*wnd_).GetSize(), 1);
  EXPECT_EQ(CGWndTestPeer::ScriptLinkIndexes(*wnd_).GetSize(), 1);
}

}  // namespace
}  // namespace live_test

namespace live_test {
namespace {

// The signs of several tags hung one after another on one device, each where its orientation puts
// it and drawn from the sample's library in its own colour, stay on the display: a sign hung later
// leaves the earlier ones drawn, on screen and after the whole window is drawn anew.
TEST_F(LiveTest, EverySignOfADeviceStaysDrawn) {
  g_SymLib.Empty();
  g_SymLib.SetLoadPath(RuntimeRoot::Sample("cfg/graphset/symbolset.dat").c_str());
  ASSERT_EQ(g_SymLib.Load(), 1);
  auto* device = Add(new CPointDevice(CFRect(180, 180, 220, 220)));
  STRUCT_DEVBASEINFO info{};
  std::strcpy(info.szDevCode, "DEV1");
  device->SetDevInfo(info);
  // As a display opened from its file: its layers' spatial indexes made.
  wnd_->GetGraph()->BuildQuadTree();
  wnd_->GetGraphGUI()->ReDraw(0);
  compat::PumpPendingMessages();
  // Orientations 5 to 8 put the signs at the four corners; the board colours of the sample's signs.
  const struct {
    int type;
    int orientation;
    COLORREF board;
  } tags[] = {{4, 8, RGB(0, 90, 255)}, {3, 7, RGB(220, 0, 0)}, {2, 6, RGB(255, 255, 0)}, {1, 5, RGB(255, 0, 255)}};
  const auto shown = [&](const compat::PixelSurface& shot, int type) {
    for (INT_PTR i = 0; i < wnd_->GetTagSigns().GetSize(); ++i) {
      const STRUCT_TAGSIGN& record = wnd_->GetTagSigns()[i];
      if (record.tag.tagType != static_cast<uint32_t>(type) || record.sign == nullptr) continue;
      CFRect world = record.sign->GetObjectRect();
      CRect client;
      wnd_->GetGraphGUI()->MapToClient(&world, &client);
      client.NormalizeRect();
      int count = 0;
      for (const auto& tag : tags) {
        if (tag.type != type) continue;
        for (int y = client.top; y < client.bottom; ++y)
          for (int x = client.left; x < client.right; ++x) count += display_test::ColourAt(shot, x, y) == tag.board;
      }
      return count;
    }
    return -1;
  };
  for (const auto& tag : tags) {
    wnd_->AddTagSign("DEV1", tag.type, tag.orientation);
    compat::PumpPendingMessages();
  }
  const compat::PixelSurface hung = display_test::Shot(wnd_);
  wnd_->GetGraphGUI()->ReDraw(0);
  const compat::PixelSurface redrawn = display_test::Shot(wnd_);
  for (const auto& tag : tags) {
    SCOPED_TRACE("tag type " + std::to_string(tag.type));
    EXPECT_GT(shown(hung, tag.type), 20);
    EXPECT_GT(shown(redrawn, tag.type), 20);
  }
  g_SymLib.Empty();
}

}  // namespace
}  // namespace live_test
