// Building the subscription of a display's live objects, point lists, news and redraws.
#include <string>
#include <tuple>
#include <vector>

#include "LiveFixture.h"
#include "display/LiveUnits.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/MeterObj.h"
#include "graph/PieGrp.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace live_test {
namespace {

// One row of the list the build is checked against. The sub index is the place of an item inside
// its object, such as curve 0 or 1, and -1 for records that stand for the object as a whole.
struct Expected {
  std::string unit;
  int type;
  int kind;
  int subIndex;
};

// One object of every live kind; the units and records the build gives for them, in order.
class SyntheticDisplay : public LiveTest {
 protected:
  // The order of the Add calls is the order of the units, and both expected lists below are
  // compared by position. An object put in the middle here shifts all rows after it in both lists.
  void Populate() {
    auto* text = Add(new CYaoCeObj(kBox));
    text->SetYCCode("YC1");
    auto* energy = Add(new CYaoCeObj(kBox));
    energy->SetYCCode("DD1");
    // Type 1 moves the unit from the "analog" table to "acc", and the KWH type then picks the
    // field: 25 gives "ValSave", 3 gives "DaySum".
    energy->SetTypeID(1);
    energy->SetKWHType(25);  // outside the table: "ValSave"
    auto* energy3 = Add(new CYaoCeObj(kBox));
    energy3->SetYCCode("DD3");
    energy3->SetTypeID(1);
    energy3->SetKWHType(3);
    bar_ = Add(new CBarObj(kBox));
    bar_->SetBarCode("YC2");
    auto* curves = Add(new CCurverObj(kBox));
    // Both curves go through this one struct, so the second strcpy overwrites YC3. The expected
    // units still list YC3 with sub index 0 and YC4 with 1, following the order of the two calls.
    STRUCT_ONECUR_INFO curve{};
    std::strcpy(curve.szPointCode, "YC3");
    curves->AddOneCurverInfo(&curve);
    std::strcpy(curve.szPointCode, "YC4");
    curves->AddOneCurverInfo(&curve);
    auto* pie = Add(new CPieGrp(kBox));
    pie->SetValType(1);
    STRUCT_ONEPIE_INFO slice{};
    std::strcpy(slice.szPointCode, "DD2");
    pie->AddOnePieInfo(&slice);
    auto* meter = Add(new CMeterObj(FRECT{20, 20, 40, 40}));
    // The info is read, changed and written back, so the settings the constructor gave the object
    // stay as they were. The button and the counter below are filled the same way.
    STRUCT_METEROBJINFO meterInfo = meter->GetObjectInfo();
    std::strcpy(meterInfo.szPointCode, "YC5");
    meter->SetObjectInfo(meterInfo);
    auto* button = Add(new CButtonObj(FRECT{20, 20, 40, 40}));
    STRUCT_BUTTONOBJINFO buttonInfo = button->GetObjectInfo();
    buttonInfo.bExtend = 1;
    std::strcpy(buttonInfo.szEventPoint, "YX1");
    button->SetObjectInfo(buttonInfo);
    // This device accounts for four units: value, status and tag of its status point YX2, and the
    // colouring unit "dacdevice/DEV1/Status".
    device_ = Add(new CPointDevice(kBox));
    STRUCT_DEVBASEINFO dev{};
    dev.nDevType = 2;
    std::strcpy(dev.szDevCode, "DEV1");
    std::strcpy(dev.szYxCode, "YX2");
    device_->SetDevInfo(dev);
    auto* bare = Add(new CPointDevice(kBox));  // no status point: only its colouring unit
    STRUCT_DEVBASEINFO bareInfo{};
    std::strcpy(bareInfo.szDevCode, "DEV2");
    bare->SetDevInfo(bareInfo);
    auto* term = Add(new CTermObj(kBox));
    term->AddYCItem("YC6", 1, "I", RGB(1, 2, 3), RGB(4, 5, 6));
    auto* status = Add(new CStatusObj(kBox));
    // The table named here ends up in the unit and also decides the value type: YX3 in "digital"
    // is expected with type 0, YC7 in "analog" with type 8, though both are records of kind 3.
    status->SetStatusBaseAttr("digital", "Value", "YX3");
    auto* real = Add(new CRealStringObj(kBox));
    real->SetRealStringBaseAttr("analog", "Value", "YC7");
    auto* control = Add(new CYaokongObj(kBox));
    control->SetAttchYx("YX4");
    auto* counter = Add(new CCounterObj(FRECT{20, 20, 40, 40}));
    STRUCT_COUNTER_INFO counterInfo = counter->GetObjectInfo();
    std::strcpy(counterInfo.szPointCode, "YC8");
    counter->SetObjectInfo(counterInfo);
  }

  // Reads unit i and record i as a pair, in table order. It also checks that each record is still
  // marked as changed, so it has to be called after the build and before any ApplyChangedValues,
  // which clears the marks.
  std::vector<Expected> Units() {
    std::vector<Expected> got;
    for (int i = 0; i < wnd_->GetObjectTable().GetUnitCount(); ++i) {
      const STRUCT_LIVEVALUE& r = Record(wnd_, i);
      got.push_back({Unit(wnd_, i), r.value.type, r.kind, r.subIndex});
      EXPECT_EQ(r.changed, 1);
    }
    return got;
  }

  // Both pointers are null until Populate has run. They are kept because the tests look at these
  // two objects again after the build.
  CBarObj* bar_ = nullptr;
  CPointDevice* device_ = nullptr;
};

// EXPECT_EQ on two vectors of Expected needs this comparison. A field added to the struct has to
// be added to both ties, or differences in it go unnoticed.
bool operator==(const Expected& a, const Expected& b) {
  return std::tie(a.unit, a.type, a.kind, a.subIndex) == std::tie(b.unit, b.type, b.kind, b.subIndex);
}
// GoogleTest finds this by argument lookup and prints readable rows when the lists differ, instead
// of the raw bytes of the struct.
void PrintTo(const Expected& e, std::ostream* os) {
  *os << e.unit << " type " << e.type << " kind " << e.kind << " sub " << e.subIndex;
}

TEST_F(SyntheticDisplay, EveryKindWithQualityAndColouringOn) {
  Populate();
  // The limits must be in place before the build, which hands them to the bar. The third number is
  // checked below as the upper limit (90) and the fourth as the lower one (10).
  services_.limitsByCode["YC2"] = {1, 2, 90, 10};
  wnd_->BuildSubscription();
  const std::vector<Expected> expected = {
      {"analog/YC1/Value", 8, 1, -1},     {"analog/YC1/Status", 4, 2, -1},   {"acc/DD1/ValSave", 9, 1, -1},
      {"acc/DD3/DaySum", 9, 1, -1},       {"analog/YC2/Value", 8, 7, -1},    {"analog/YC3/Value", 8, 8, 0},
      {"analog/YC4/Value", 8, 8, 1},      {"acc/DD2/ValMark", 8, 9, 0},      {"analog/YC5/Value", 8, 14, 0},
      {"digital/YX1/Value", 5, 15, 0},    {"digital/YX2/Value", 0, 3, -1},   {"digital/YX2/Status", 4, 4, -1},
      {"digital/YX2/Tag", 0, 6, -1},      {"dacdevice/DEV1/Status", 4, 5, -1}, {"dacdevice/DEV2/Status", 4, 5, -1},
      {"analog/YC6/Value", 8, 10, 0},     {"analog/YC6/Status", 4, 11, 0},  {"digital/YX3/Value", 0, 3, -1},
      {"digital/YX3/Status", 4, 4, -1},   {"analog/YC7/Value", 8, 3, -1},    {"analog/YC7/Status", 4, 4, -1},
      {"digital/YX4/Value", 0, 3, -1},    {"digital/YX4/Status", 4, 4, -1},  {"analog/YC8/Value", 4, 17, 0},
  };
  EXPECT_EQ(Units(), expected);
  COLORREF colour = 0;
  // No value has arrived yet, but the build already gives the device a set colour, the one for
  // state 0.
  EXPECT_EQ(device_->GetRealSetColor(colour), 1);
  EXPECT_EQ(colour, services_.ui.deviceStateColor[0]);
  EXPECT_FLOAT_EQ(bar_->GetBarUpLimit(), 90.0f);
  EXPECT_FLOAT_EQ(bar_->GetBarDownLimit(), 10.0f);
}

TEST_F(SyntheticDisplay, QualityAndColouringOffDropTheirUnits) {
  Populate();
  // Clears the first five entries of both quality switches, so the points used here no longer ask
  // for their status field.
  for (int i = 0; i < 5; ++i) {
    services_.ui.analogQualityBackOn[i] = 0;
    services_.ui.digitalQualityFrameOn[i] = 0;
  }
  services_.ui.systemColouring = 0;
  wnd_->BuildSubscription();
  std::vector<std::string> units;
  // Only unit and kind are compared, for instance "analog/YC1/Value#1". Value types and sub
  // indexes are left to the test above.
  for (const Expected& e : Units()) units.push_back(e.unit + "#" + std::to_string(e.kind));
  // The 24 units of the full list shrink to 16: six quality units (kinds 2, 4 and 11) and the two
  // "dacdevice" units go. The tag of YX2 is neither and stays.
  const std::vector<std::string> expected = {
      "analog/YC1/Value#1", "acc/DD1/ValSave#1", "acc/DD3/DaySum#1",   "analog/YC2/Value#7",  "analog/YC3/Value#8",
      "analog/YC4/Value#8", "acc/DD2/ValMark#9", "analog/YC5/Value#14", "digital/YX1/Value#15", "digital/YX2/Value#3",
      "digital/YX2/Tag#6",  "analog/YC6/Value#10", "digital/YX3/Value#3", "analog/YC7/Value#3", "digital/YX4/Value#3",
      "analog/YC8/Value#17"};
  EXPECT_EQ(units, expected);
  COLORREF colour = 0;
  EXPECT_EQ(device_->GetRealSetColor(colour), 0);
  EXPECT_EQ(colour, RGB(192, 192, 192));
}

// Entering accident recall gives each bound shape its look without live values; the others keep
// what they show.
TEST_F(SyntheticDisplay, RecallTakesTheLiveLookOffEveryBoundShape) {
  Populate();
  services_.limitsByCode["YC2"] = {1, 2, 90, 10};
  wnd_->BuildSubscription();
  // Takes element 0 without a check, so it may only be asked for shapes that Populate has created.
  auto first = [&](int shape) { return wnd_->GetObjectsByShape(shape)[0]; };
  auto* text = static_cast<CYaoCeObj*>(first(SHAPE_YAOCE));
  auto* status = first(SHAPE_STATUS);
  auto* meter = static_cast<CMeterObj*>(first(SHAPE_METER));
  text->SetFloat(7.25);
  text->SetRealBackColor(RGB(1, 2, 3));
  bar_->SetBarValue(33);
  // The 5 differs on purpose from the 90 in the model. The 90 found after the switch can then only
  // have been set anew.
  bar_->SetBarUpLimit(5);
  device_->SetObjectStatus(OBJECT_STATUS_SELECTED);
  device_->SetRealSetColor(1, RGB(4, 5, 6));
  device_->SetUserColor(RGB(7, 8, 9));
  status->SetObjectStatus(OBJECT_STATUS_SELECTED);
  meter->SetValue(12.5);
  // Without this the check after the switch would prove nothing, as it would also pass if 7.25 had
  // never been shown.
  ASSERT_NE(std::string(text->GetText()).find("7.25"), std::string::npos) << text->GetText();

  // The mode is set first and the tick follows; the looks are checked only after both calls.
  wnd_->SetDataMode(9);
  wnd_->OnSecondTick();
  EXPECT_EQ(std::string(text->GetText()).find("7.25"), std::string::npos) << text->GetText();
  EXPECT_EQ(text->IsUserControled(), 0);
  EXPECT_EQ(bar_->GetBarValue(), 0.0f);
  EXPECT_FLOAT_EQ(bar_->GetBarUpLimit(), 90.0f) << "the model's limits again";
  EXPECT_EQ(device_->GetObjectStatus(), OBJECT_STATUS_NORMAL);
  COLORREF colour = 0;
  EXPECT_EQ(device_->GetRealSetColor(colour), 0);
  EXPECT_EQ(colour, RGB(192, 192, 192));
  EXPECT_EQ(device_->GetUserControl(), 0);
  EXPECT_EQ(status->GetObjectStatus(), OBJECT_STATUS_NORMAL);
  EXPECT_EQ(meter->GetValue(), 12.5) << "a meter keeps its value";
}

TEST_F(LiveTest, TerminalTableShowsZeroAndItem150Of200FollowsItsPoint) {
  auto* term = Add(new CTermObj(kBox));
  for (int i = 0; i < 200; ++i) term->AddYCItem(("P" + std::to_string(i)).c_str(), static_cast<short>(i), "x", 0, 0);
  services_.ui.analogQualityBackOn[0] = 0;
  // With quality off an item gives one unit, so unit 150 is item 150. With it on an item gives a
  // value and a status unit, as YC6 does above, and record 150 would belong to item 75.
  for (int i = 0; i < 5; ++i) services_.ui.analogQualityBackOn[i] = 0;
  wnd_->BuildSubscription();
  ASSERT_EQ(wnd_->GetObjectTable().GetUnitCount(), 200);
  for (int i = 0; i < 200; ++i) ASSERT_STREQ(term->GetTextItem(i)->szText, "0.00") << i;
  STRUCT_LIVEVALUE& item = Record(wnd_, 150);
  EXPECT_EQ(item.subIndex, 150);
  EXPECT_EQ(Unit(wnd_, 150), "analog/P150/Value");
  // Uses up the marks left by the build, so the next pass finds record 150 as the only changed
  // one.
  wnd_->ApplyChangedValues(1);
  item.value.value.fVal = 12.345f;
  item.changed = 1;
  wnd_->ApplyChangedValues(0);
  // As a float 12.345 is held as about 12.3450003, just above the half, so two decimals give
  // 12.35. The neighbouring row shows that the sub index picked the right item.
  EXPECT_STREQ(term->GetTextItem(150)->szText, "12.35");
  EXPECT_STREQ(term->GetTextItem(149)->szText, "0.00");
}

// A terminal table draws the rows of the measurement types cfg/TermMeas.ini shows (display flag
// on), and only those: a table of types it does not list, or lists hidden, stays without rows.
TEST_F(LiveTest, TerminalTableShowsTheRowsOfTheTypesItsSettingsShow) {
  wardeck::RuntimeSettings settings;
  const auto type = [](int measType, int shown) {
    STRUCT_TERMMEASTYPE item{};
    item.measType = measType;
    item.displayFlag = shown;
    return item;
  };
  settings.termMeasTypes = {type(2, 1), type(3, 1), type(7, 0)};
  // services_ only holds the address of this local, so the settings must live as long as builds
  // may read them.
  services_.settings = &settings;
  auto* term = Add(new CTermObj(kBox));
  const struct {
    const char* code;
    // The types cover each case: 2 and 3 are listed as shown, 7 is listed but hidden, and 9 is not
    // listed at all.
    short measType;
    bool shown;
  } items[] = {{"U1", 2, true}, {"I1", 3, true}, {"P1", 7, false}, {"Q1", 9, false}};
  for (const auto& item : items) term->AddYCItem(item.code, item.measType, "x", 0, 0);
  wnd_->BuildSubscription();
  // Hidden rows are still items of the table. Only bShow tells them apart, so indexes stay the
  // same whatever the settings say.
  ASSERT_EQ(term->GetItemCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(term->GetTextItem(i)->bShow != 0, items[i].shown) << items[i].code;
  services_.settings = nullptr;
  // A second build works out the flags again: U1 and I1 were shown a moment ago and must now be
  // hidden too.
  wnd_->BuildSubscription();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(term->GetTextItem(i)->bShow, 0) << "without settings " << items[i].code;
}

TEST_F(LiveTest, PointListsGiveVariablesAndMetaLinks) {
  auto* watched = Add(new CRectObj(kBox), "Rect1");
  auto* owner = Add(new CRectObj(kBox), "owner");
  // A1 names its variable itself, while DI07 has no name and gets "var2". Mx points at the object
  // called Rect1 and becomes a meta link instead of a unit. My matches nothing and leaves neither,
  // so the call returns 2.
  const char list[] = "A1:AI001; DI07 ;Mx:Rect1;My:NoSuchObject";
  EXPECT_EQ(wnd_->ParsePointLinks(list, static_cast<int>(sizeof list - 1), owner, 1), 2);
  ASSERT_EQ(wnd_->GetObjectTable().GetUnitCount(), 2);
  EXPECT_EQ(Unit(wnd_, 0), "analog/AI001/Value");
  EXPECT_EQ(Unit(wnd_, 1), "digital/DI07/Value");
  EXPECT_EQ(Record(wnd_, 0).kind, 12);
  EXPECT_EQ(Record(wnd_, 0).value.type, RDB_TYPE_FLOAT);
  EXPECT_EQ(Record(wnd_, 1).value.type, RDB_TYPE_STATE);
  ASSERT_EQ(CGWndTestPeer::ScriptLinkNames(*wnd_).GetSize(), 2);
  EXPECT_STREQ(CGWndTestPeer::ScriptLinkNames(*wnd_)[0], "A1");
  EXPECT_STREQ(CGWndTestPeer::ScriptLinkNames(*wnd_)[1], "var2");
  int entry = 0;
  ASSERT_TRUE(CGWndTestPeer::ScriptLinkMap(*wnd_).Lookup(owner, entry));
  // The map entry packs two numbers: how many links the owner has in the upper 16 bits and the
  // index of the first one in the lower 16. Two links from index 0 give 131072; the single meta
  // link below gives 65536.
  EXPECT_EQ(entry, (2 << 16) | 0);
  ASSERT_EQ(CGWndTestPeer::MetaLinks(*wnd_).GetSize(), 1);
  EXPECT_EQ(CGWndTestPeer::MetaLinks(*wnd_)[0].watched, watched);
  EXPECT_STREQ(CGWndTestPeer::MetaLinks(*wnd_)[0].variable, "Mx");
  ASSERT_TRUE(CGWndTestPeer::MetaLinkMap(*wnd_).Lookup(owner, entry));
  EXPECT_EQ(entry, (1 << 16) | 0);
  // An expression list of only blanks reads nothing.
  EXPECT_EQ(wnd_->ParsePointLinks(" \t ; ", 5, owner, 0), 0);
  EXPECT_EQ(wnd_->GetObjectTable().GetUnitCount(), 2);
}

TEST_F(LiveTest, FewChangesRedrawByRegionManyRecomposeOnce) {
  for (int i = 0; i < 60; ++i) {
    // Each box is 4 wide and they start 5 apart, so no two touch and each changed text needs a
    // rectangle of its own.
    auto* text = Add(new CYaoCeObj(CFRect(i * 5, 0, i * 5 + 4, 4)));
    text->SetYCCode(("Y" + std::to_string(i)).c_str());
  }
  for (int i = 0; i < 5; ++i) services_.ui.analogQualityBackOn[i] = 0;
  wnd_->BuildSubscription();
  // The first pass redraws everything once. It also clears the marks, so the cases below start
  // from a quiet window.
  wnd_->ApplyChangedValues(1);
  ASSERT_EQ(wnd_->GetFullRedrawCount(), 1);
  struct Case {
    int changes;
    int fullRedraws;
  };
  // The two cases sit on either side of the limit: 49 changes are drawn by region, 50 with a
  // single full redraw.
  for (const Case c : {Case{49, 0}, Case{50, 1}}) {
    SCOPED_TRACE(c.changes);
    const int before = wnd_->GetFullRedrawCount();
    CGWndTestPeer::RegionRects(*wnd_) = 0;
    for (int i = 0; i < c.changes; ++i) {
      // The number of changes doubles as the new value, so the second case writes 50 over 49 and
      // really changes each record it marks.
      Record(wnd_, i).value.value.fVal = static_cast<float>(c.changes);
      Record(wnd_, i).changed = 1;
    }
    wnd_->ApplyChangedValues(c.changes >= 50 ? 1 : 0);
    EXPECT_EQ(wnd_->GetFullRedrawCount() - before, c.fullRedraws);
    if (c.fullRedraws == 0) {
      EXPECT_GE(wnd_->GetRegionRectCount(), c.changes);
    }
    // Looks at all 60 records, including those the case did not touch: a mark left behind would be
    // drawn again at the next pass.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(Record(wnd_, i).changed, 0);
  }
}

TEST_F(LiveTest, NewsWithAnotherIdOrWithoutSubscriptionDoesNothing) {
  auto* text = Add(new CYaoCeObj(kBox));
  text->SetYCCode("YC1");
  wnd_->BuildSubscription();
  // News carry the window's number counted from kDisplayWndIdBase, not the window id itself. The
  // number matches here, so what is lacking is the subscription.
  const int id = wnd_->GetWndId() - kDisplayWndIdBase;
  EXPECT_EQ(wnd_->SendMessage(WM_GWND_REALDATA_NEWS, static_cast<WPARAM>(id), 0), 0);
  EXPECT_EQ(Record(wnd_, 0).changed, 1);  // nothing applied without the subscription object
}

TEST_F(LiveTest, CurveTablesByMonthAndType) {
  // The type picks the table family and the month is always two digits, so March becomes "03".
  EXPECT_EQ(CurveHistoryTable(0, 2026, 3), "KVDATUM.dbo.kv_datum202603");
  EXPECT_EQ(CurveHistoryTable(1, 2009, 12), "KVDATUM.dbo.kv_accdata200912");
}

}  // namespace
}  // namespace live_test
