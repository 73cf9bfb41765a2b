// The meter and counter pages: what they show, that an untouched OK gives the whole record back,
// the point kind and code rules, the "..." pick starting from the stored code, malformed numbers
// refused, the whole path through a double click and a saved display, and their swatches' pixels.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Drafton/pages/BarPage.h"
#include "Drafton/pages/CounterPage.h"
#include "Drafton/pages/GridPage.h"
#include "Drafton/pages/InstrumentPages.h"
#include "Drafton/pages/MeterPage.h"
#include "Drafton/pages/PiePage.h"
#include "Drafton/pages/PlugPage.h"
#include "binding_ids.h"
#include "PagesFixture.h"
#include "compat/sys/library.h"
#include "graph/BarObj.h"
#include "graph/CounterObj.h"
#include "graph/GridObj.h"
#include "graph/MeterObj.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "instrument_pages_ids.h"
#include "ViewWndTestPeer.h"

// Each test queues what a user would do (page edits, dialog answers, OK or Cancel) and only then
// calls Run, which opens the property dialog and plays the queue in order, so the queue order must
// match the order in which the dialogs appear. Values read inside a queued step are kept in locals
// of the test and checked after Run. The tests drive the meter, counter, bar, pie, table and
// plug-in pages, on single objects and on lists, and compare the stored objects with what was
// typed. The point picker is replaced by one that fills picks_ and answers from answer_, which the
// tests set before Run.
class InstrumentPagesTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // The selector stands in as a recorder: what it was asked, and the code it answers (empty: cancel).
    pages::SetInstrumentPointPicker([this](int kind, const char* current, CString* code) {
      // The call is recorded before the answer is looked at, so a cancelled pick can be checked as
      // well as an accepted one.
      picks_.push_back({kind, current});
      // Returning false leaves *code unwritten. A test that never sets answer_ therefore has every
      // pick cancelled.
      if (answer_.empty()) return false;
      *code = answer_.c_str();
      return true;
    });
  }
  void TearDown() override {
    // The installed picker holds this fixture's pointer. Left in place, it would point at a
    // destroyed fixture once the test ends.
    pages::SetInstrumentPointPicker(nullptr);
    PagesTest::TearDown();
  }

  // Queues one step for the page of type Page. The step runs later, inside Run, so edit is
  // captured by value here, while the locals that a test's own lambda captures by reference must
  // live until Run has returned.
  template <class Page>
  static void OnPage(std::function<void(Page*)> edit) {
    Do([edit](CObjectPropertyDlg& d) { edit(Find<Page>(d)); });
  }
  // A radio clicked as a user does: checked, its partner unchecked, then the notification.
  static void ClickRadio(CWnd* page, int on, int off) {
    ::SendMessage(Ctl(page, off), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(Ctl(page, on), BM_SETCHECK, BST_CHECKED, 0);
    Click(page, on);
  }

  CMeterObj* NewMeter(double x = 20) { return Add(new CMeterObj(CFRect(x, 200, x + 80, 280))); }
  CCounterObj* NewCounter(double x = 20) { return Add(new CCounterObj(CFRect(x, 200, x + 90, 230))); }
  CBarObj* NewBar(double x = 20) { return Add(new CBarObj(CFRect(x, 200, x + 30, 280))); }
  // The rectangle is 90 wide and 100 high. With 3 rows and 2 columns that makes a row height of
  // 100 / 3, shown as 33, and a column width of 90 / 2 = 45, the numbers the table tests count on.
  CGridObj* NewGrid(double x, int rows, int cols) {
    auto* grid = Add(new CGridObj(FRECT{x, 200, x + 90, 300}));
    grid->SetRowNum(rows);
    grid->SetColNum(cols);
    return grid;
  }
  CPieGrp* NewPie(double x = 20) { return Add(new CPieGrp(CFRect(x, 200, x + 60, 260))); }

  // A meter record with every field away from a new meter's, including bytes after each text's end
  // and a value whose shortest text is longer than the edits show.
  static STRUCT_METEROBJINFO FullMeter() {
    STRUCT_METEROBJINFO m{};
    m.bColorTick = 1;
    m.crBack = RGB(1, 2, 3);
    m.crNeedle = RGB(4, 5, 6);
    for (int i = 0; i < 5; ++i) m.crBands[i] = RGB(10 * i, 20, 30);
    // One third has no exact decimal text, so a page that stored its edit's text again on an
    // untouched OK would change this value and the comparison of bytes would fail.
    m.dMax = 1.0 / 3.0;
    m.dMin = -0.1;
    m.nEndAngle = 300;
    m.nStartAngle = 120;
    m.nScaleDecimals = 2;
    m.nValueDecimals = 3;
    m.nSubTicks = 4;
    m.nTicks = 8;
    // Eight bytes are copied: four of text in a two-byte encoding, the terminator and "xyz". The
    // three bytes after the terminator show whether the page rewrites a text nobody touched.
    std::memcpy(m.szUnits, "千伏\0xyz", 8);
    m.nDataType = 1;
    // Ten bytes: the five of the code, the terminator and the four of "junk", for the same purpose
    // as the tail of the units.
    std::memcpy(m.szPointCode, "ACC01\0junk", 10);
    // Even the padding must come back, since the records are compared as raw bytes.
    m.pad[0] = 7;
    return m;
  }

  // What the picker was asked, in call order: the point kind and the code the selection starts
  // from. The fixture lives through all rows of a table test, so those tests clear it for each
  // row.
  std::vector<std::pair<int, std::string>> picks_;
  std::string answer_;
};

namespace {

// Compares bytes and not fields, so the tails behind the texts and the padding count too. Both
// records must come from a full copy of the structure for this to hold.
bool SameMeter(const STRUCT_METEROBJINFO& a, const STRUCT_METEROBJINFO& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Opens the page twice. The first opening is cancelled and only reads what a new meter shows; the
// second gets a record with unusual values in every field and an untouched OK, after which not one
// byte may differ.
TEST_F(InstrumentPagesTest, MeterShowsItsRecordAndGivesItBackWhole) {
  auto* meter = NewMeter();
  std::vector<std::pair<int, std::string>> shown;
  // Both flags start opposite to the expected result, so a step that never ran makes the test
  // fail.
  bool analog = false, energy = true;
  OnPage<CMeterDialog>([&](CMeterDialog* p) {
    for (int id : {IDC_METER_MIN, IDC_METER_MAX, IDC_METER_UNIT, IDC_METER_START, IDC_METER_END, IDC_METER_TICKS,
                   IDC_METER_SUBTICKS, IDC_METER_SCALEPREC, IDC_METER_VALUEPREC, IDC_METER_CODE}) {
      shown.push_back({id, Text(p, id)});
    }
    analog = Checked(p, IDC_METER_ANALOG);
    energy = Checked(p, IDC_METER_ENERGY);
  });
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(meter));
  const std::vector<std::pair<int, std::string>> expected = {
      {IDC_METER_MIN, "0"},   {IDC_METER_MAX, "100"},  {IDC_METER_UNIT, "Volts"},    {IDC_METER_START, "225"},
      {IDC_METER_END, "315"}, {IDC_METER_TICKS, "10"}, {IDC_METER_SUBTICKS, "5"},    {IDC_METER_SCALEPREC, "0"},
      {IDC_METER_VALUEPREC, "1"}, {IDC_METER_CODE, ""}};
  EXPECT_EQ(expected, shown);
  EXPECT_TRUE(analog);
  EXPECT_FALSE(energy);

  // Set between the two openings, because the page must load this record afresh and not keep what
  // the first opening showed.
  const STRUCT_METEROBJINFO full = FullMeter();
  meter->SetObjectInfo(full);
  PressOk();
  EXPECT_EQ(IDOK, Run(meter));
  EXPECT_TRUE(SameMeter(full, meter->GetObjectInfo()));
}

// Each row stores a kind and a code, performs one step and presses OK. Kind 0 shows the first
// radio checked and kind 1 the second; any other kind, such as 3, checks neither and must survive
// OK. Clearing the checked radio without choosing the other also keeps the stored kind.
TEST_F(InstrumentPagesTest, MeterPointKindAndCode) {
  using Step = std::function<void(CMeterDialog*)>;
  struct Case {
    const char* what;
    // The record before the page opens; type and code further down are the record expected after
    // OK.
    short storedType;
    const char* storedCode;
    Step step;
    std::string answer;  // what the selector gives; empty cancels
    // The radios as they stand on opening, before the step has changed anything.
    bool analogShown, energyShown;
    short type;
    const char* code;
    // The calls expected at the picker. In these rows the energy kind asks with 2 and the other
    // kind with 0, and an empty list means that the picker must not be called.
    std::vector<std::pair<int, std::string>> picks;
  } cases[] = {
      {"an energy meter offers energy points", 1, "ACC01", [](CMeterDialog* p) { Click(p, IDC_METER_PICK); }, "ACC02",
       false, true, 1, "ACC02", {{2, "ACC01"}}},
      {"模拟量 empties the code, also when already checked", 0, "ANA01",
       [](CMeterDialog* p) { ClickRadio(p, IDC_METER_ANALOG, IDC_METER_ENERGY); }, "", true, false, 0, "", {}},
      {"电度量 empties the code and offers energy points", 0, "ANA01",
       [](CMeterDialog* p) {
         // The radio empties the code in the edit, yet the pick that follows still starts from
         // "ANA01", since the stored record changes only on OK. The picker cancels here, so the
         // emptied code is what gets stored.
         ClickRadio(p, IDC_METER_ENERGY, IDC_METER_ANALOG);
         Click(p, IDC_METER_PICK);
       },
       "", true, false, 1, "", {{2, "ANA01"}}},
      {"a typed code is stored; the pick starts from the stored one", 0, "ANA01",
       [](CMeterDialog* p) {
         // The typed text is not handed to the picker, which gets the stored "ANA01". The
         // cancelled pick then leaves the typed text in the edit, and OK stores it.
         SetText(p, IDC_METER_CODE, "手工点");
         Click(p, IDC_METER_PICK);
       },
       "", true, false, 0, "手工点", {{0, "ANA01"}}},
      {"no radio checked keeps the kind", 1, "ACC01",
       [](CMeterDialog* p) { ::SendMessage(Ctl(p, IDC_METER_ENERGY), BM_SETCHECK, BST_UNCHECKED, 0); }, "", false, true,
       1, "ACC01", {}},
      {"a stored kind 3 opens with no radio and stays", 3, "X1", [](CMeterDialog*) {}, "", false, false, 3, "X1", {}},
      {"a code longer than its field is cut on a character boundary", 0, "",
       [](CMeterDialog* p) { SetText(p, IDC_METER_CODE, "A站站站站站站站站站站站站"); }, "", true, false, 0,
       "A站站站站站站站站站站站", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* meter = NewMeter();
    STRUCT_METEROBJINFO info = meter->GetObjectInfo();
    info.nDataType = c.storedType;
    std::strcpy(info.szPointCode, c.storedCode);
    meter->SetObjectInfo(info);
    // Without this the calls of earlier rows would still be in the list and the comparison with
    // the row's own picks would fail.
    picks_.clear();
    answer_ = c.answer;
    bool analog = false, energy = false;
    OnPage<CMeterDialog>([&](CMeterDialog* p) {
      // Read before the step runs, because several steps switch these radios.
      analog = Checked(p, IDC_METER_ANALOG);
      energy = Checked(p, IDC_METER_ENERGY);
      c.step(p);
    });
    PressOk();
    EXPECT_EQ(IDOK, Run(meter));
    EXPECT_EQ(c.analogShown, analog);
    EXPECT_EQ(c.energyShown, energy);
    const STRUCT_METEROBJINFO after = meter->GetObjectInfo();
    EXPECT_EQ(c.type, after.nDataType);
    // Field is given the size of the array, so a code that fills its field is still read within
    // its bounds.
    EXPECT_EQ(c.code, Field(after.szPointCode, sizeof after.szPointCode));
    EXPECT_EQ(c.picks, picks_);
    // Every row places its meter in the same rectangle. Removing it keeps the meters of earlier
    // rows from piling up on the canvas; the pointer is not used afterwards.
    CViewWndTestPeer::RemoveObject(*canvas_, meter, FALSE);
  }
}

// Numbers are checked for form and not against each other: a minimum of 200 over a maximum of 100
// is stored as typed, while "12a", "1e" and an empty edit are refused and leave the record as it
// was.
TEST_F(InstrumentPagesTest, MeterNumbersTakenAsTypedOrRefused) {
  struct Case {
    const char* what;
    int id;
    const char* text;
    bool refused;
  } cases[] = {
      {"minimum above maximum stored", IDC_METER_MIN, "200", false},
      {"a malformed tick count", IDC_METER_TICKS, "12a", true},
      {"a malformed maximum", IDC_METER_MAX, "1e", true},
      {"a malformed precision", IDC_METER_VALUEPREC, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* meter = NewMeter();
    const STRUCT_METEROBJINFO before = meter->GetObjectInfo();
    bool stillOpen = false;
    OnPage<CMeterDialog>([&](CMeterDialog* p) { SetText(p, c.id, c.text); });
    PressOk();
    // A refused OK takes three more entries, in this order: the answer to the message, a step that
    // can only run if the property dialog is still open, and Cancel to end it. Without the last
    // one the dialog would have nothing left to close it.
    if (c.refused) {
      AnswerBox();
      Do([&](CObjectPropertyDlg&) { stillOpen = true; });
      PressCancel();
    }
    EXPECT_EQ(c.refused ? IDCANCEL : IDOK, Run(meter));
    EXPECT_EQ(c.refused, stillOpen);
    EXPECT_EQ(c.refused, !ShownTexts().empty());
    const STRUCT_METEROBJINFO after = meter->GetObjectInfo();
    if (c.refused) {
      EXPECT_TRUE(SameMeter(before, after));
    } else {
      // These two numbers belong to the only accepted row: the typed minimum and the maximum of a
      // new meter. A second accepted row would need expected values of its own.
      EXPECT_EQ(200.0, after.dMin);
      EXPECT_EQ(100.0, after.dMax);
    }
    CViewWndTestPeer::RemoveObject(*canvas_, meter, FALSE);
  }
}

// Rows for the counter's colours, its tick switch and its source. The stored source carries bytes
// after its terminator, which tells a source that was written again from one that was left alone.
TEST_F(InstrumentPagesTest, CounterRecord) {
  using Step = std::function<void(CCounterDlg*)>;
  struct Case {
    const char* what;
    Step step;
    std::vector<std::string> colours;  // the colour dialogs' answers
    std::string answer;
    COLORREF fore, scratch;
    int ticks;
    // An empty string is not the same as null here: "" expects the field to be written with zeros,
    // null expects the old bytes including the tail.
    const char* source;  // null: the stored bytes unchanged
    std::vector<std::pair<int, std::string>> picks;
  } cases[] = {
      {"unchanged", [](CCounterDlg*) {}, {}, "", RGB(1, 2, 3), RGB(4, 5, 6), 1, nullptr, {}},
      {"colours and ticks",
       [](CCounterDlg* p) {
         // The order of the clicks decides which colour answer goes where: the first answer,
         // 10,20,30, reaches the foreground and the second, 40,50,60, the ticks' colour. The last
         // click turns the tick switch from the stored 1 to 0.
         Click(p, IDC_COUNTER_FORE);
         Click(p, IDC_COUNTER_SCRATCHCOLOR);
         Click(p, IDC_COUNTER_SCRATCH);
       },
       {"10,20,30", "40,50,60"}, "", RGB(10, 20, 30), RGB(40, 50, 60), 0, nullptr, {}},
      {"an empty source", [](CCounterDlg* p) { SetText(p, IDC_COUNTER_SOURCE, ""); }, {}, "", RGB(1, 2, 3),
       RGB(4, 5, 6), 1, "", {}},
      {"the pick starts from the stored source",
       [](CCounterDlg* p) {
         // The picker is asked with the stored "SRC1" although "TYPED" stands in the edit, and its
         // answer "P9" then replaces the typed text.
         SetText(p, IDC_COUNTER_SOURCE, "TYPED");
         Click(p, IDC_COUNTER_PICK);
       },
       {}, "P9", RGB(1, 2, 3), RGB(4, 5, 6), 1, "P9", {{0, "SRC1"}}},
      {"a long source cut on a character boundary",
       [](CCounterDlg* p) { SetText(p, IDC_COUNTER_SOURCE, "AB站站站站站站站站站站站站站站"); }, {}, "", RGB(1, 2, 3),
       RGB(4, 5, 6), 1, "AB站站站站站站站站站站", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* counter = NewCounter();
    STRUCT_COUNTER_INFO stored{};
    stored.crFore = RGB(1, 2, 3);
    stored.crScratch = RGB(4, 5, 6);
    stored.bScratch = 1;
    // Nine bytes: the four of the source, the terminator and the four of "junk", so the tail is
    // present before the page opens.
    std::memcpy(stored.szPointCode, "SRC1\0junk", 9);
    counter->SetObjectInfo(stored);
    picks_.clear();
    answer_ = c.answer;
    OnPage<CCounterDlg>(c.step);
    // The colour dialogs open while the page step is running, so their answers must stand in the
    // queue after that step and before OK.
    for (const std::string& colour : c.colours) compat::modal::QueueAnswer(IDOK, colour);
    PressOk();
    EXPECT_EQ(IDOK, Run(counter));
    const STRUCT_COUNTER_INFO after = counter->GetObjectInfo();
    EXPECT_EQ(c.fore, after.crFore);
    EXPECT_EQ(c.scratch, after.crScratch);
    EXPECT_EQ(c.ticks, after.bScratch);
    if (c.source) {
      // A source that was written must fill the rest of its 24 bytes with zeros, so the old "junk"
      // may not remain. The long row gives 2 + 10 * 2 = 22 bytes of text plus a terminator; an
      // eleventh two-byte character would make 24 and leave no room for it.
      char expected[24] = {};
      std::strcpy(expected, c.source);
      EXPECT_EQ(0, std::memcmp(expected, after.szPointCode, sizeof expected)) << Field(after.szPointCode, 24);
    } else {
      // An untouched source keeps all its bytes, the ones after the terminator included.
      EXPECT_EQ(0, std::memcmp(stored.szPointCode, after.szPointCode, sizeof stored.szPointCode));
    }
    EXPECT_EQ(c.picks, picks_);
    CViewWndTestPeer::RemoveObject(*canvas_, counter, FALSE);
  }
}

// Three openings of one bar: the values of a new one, an untouched OK over values that differ from
// them, and a type the list does not offer. Each opening starts from what the previous part left
// in the object.
TEST_F(InstrumentPagesTest, BarShowsAndWritesItsSevenValues) {
  auto* bar = NewBar();
  std::string max, min, code, type;
  bool shown = false;
  OnPage<CBarAttr>([&](CBarAttr* p) {
    max = Text(p, IDC_BAR_MAX);
    min = Text(p, IDC_BAR_MIN);
    code = Text(p, IDC_BAR_CODE);
    type = SelectedText(p, IDC_BAR_TYPE);
    shown = Checked(p, IDC_BAR_SHOWVALUE);
  });
  PressCancel();
  Run(bar);
  EXPECT_EQ("100", max);
  EXPECT_EQ("0", min);
  EXPECT_EQ("", code);
  EXPECT_EQ("柱形棒", type);
  EXPECT_TRUE(shown);

  // An untouched OK: the same seven values, a range value with more digits than shown included.
  bar->SetBarMaxValue(1.0f / 3.0f);
  bar->SetBarMinValue(-2.5f);
  bar->SetDispValFlag(0);
  bar->SetShadowColor1(RGB(1, 2, 3));
  bar->SetShadowColor2(RGB(4, 5, 6));
  bar->SetBarType(2);
  bar->SetBarCode("BAR01");
  PressOk();
  EXPECT_EQ(IDOK, Run(bar));
  EXPECT_EQ(1.0f / 3.0f, bar->GetBarMaxValue());
  EXPECT_EQ(-2.5f, bar->GetBarMinValue());
  EXPECT_EQ(0, bar->GetDispValFlag());
  EXPECT_EQ(RGB(1, 2, 3), bar->GetShadowColor1());
  EXPECT_EQ(RGB(4, 5, 6), bar->GetShadowColor2());
  EXPECT_EQ(2, bar->GetBarType());
  EXPECT_STREQ("BAR01", bar->GetBarCode());

  // A type the list lacks is kept; the pick starts from the shown code and a cancel keeps it.
  bar->SetBarType(7);
  // answer_ is empty in this test, so the pick below is cancelled.
  picks_.clear();
  OnPage<CBarAttr>([](CBarAttr* p) {
    SetText(p, IDC_BAR_CODE, "TYPED");
    Click(p, IDC_BAR_PICK);
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(bar));
  EXPECT_EQ(7, bar->GetBarType());
  EXPECT_STREQ("TYPED", bar->GetBarCode());
  // Unlike the meter and the counter, the bar's pick starts from the text in the edit and not from
  // the stored code, which at this moment is still "BAR01".
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0, "TYPED"}}), picks_);
}

// The page shows the first of three bars, and OK may carry over to all of them only what differs
// from the values shown at the start. The second row changes values and puts them back, which must
// count as no change.
TEST_F(InstrumentPagesTest, BarListWritesOnlyWhatChanged) {
  struct Case {
    const char* what;
    std::function<void(CBarAttr*)> step;
    bool normalWritten;
  } cases[] = {
      {"the normal colour only", [](CBarAttr* p) { ChooseData(p, IDC_BAR_NORMALCOLOR, 0x00FF00); }, true},
      {"values changed back",
       [](CBarAttr* p) {
         // The first bar shows 100, the first type and "B0". If these were written after being put
         // back, the other two bars would lose their own maxima of 110 and 120 and their codes
         // "B1" and "B2".
         SetText(p, IDC_BAR_MAX, "55");
         SetText(p, IDC_BAR_MAX, "100");
         Choose(p, IDC_BAR_TYPE, "平面棒");
         Choose(p, IDC_BAR_TYPE, "柱形棒");
         SetText(p, IDC_BAR_CODE, "B0");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CBaseObj*> bars;
    for (int i = 0; i < 3; ++i) {
      auto* bar = NewBar(20 + 40 * i);
      bar->SetBarMaxValue(100.0f + (i ? 10.0f * i : 0));
      // Gives the types 1, 1 and 2, so the third bar differs from the one shown and would reveal
      // an unwanted write.
      bar->SetBarType(static_cast<unsigned char>(i ? i % 3 : 1));
      bar->SetBarCode(("B" + std::to_string(i)).c_str());
      bar->SetShadowColor1(RGB(9, 9, 9));
      bars.push_back(bar);
    }
    OnPage<CBarAttr>(c.step);
    PressOk();
    EXPECT_EQ(IDOK, Run(bars[0], bars));
    for (int i = 0; i < 3; ++i) {
      auto* bar = static_cast<CBarObj*>(bars[i]);
      EXPECT_EQ(100.0f + (i ? 10.0f * i : 0), bar->GetBarMaxValue()) << i;
      EXPECT_EQ(i ? i % 3 : 1, bar->GetBarType()) << i;
      EXPECT_EQ("B" + std::to_string(i), std::string(bar->GetBarCode())) << i;
      // The chosen colour must reach all three bars; in the other row the common RGB(9, 9, 9)
      // stays.
      EXPECT_EQ(c.normalWritten ? 0x00FF00u : RGB(9, 9, 9), bar->GetShadowColor1()) << i;
      CViewWndTestPeer::RemoveObject(*canvas_, bar, FALSE);
    }
  }
}

// A good colour is chosen together with a bad number. The refusal must hold back the whole page,
// so after Cancel neither the maximum nor the colour has changed, and only one message was shown.
TEST_F(InstrumentPagesTest, BarMalformedRangeRefused) {
  auto* bar = NewBar();
  bool stillOpen = false;
  OnPage<CBarAttr>([](CBarAttr* p) {
    SetText(p, IDC_BAR_MAX, "9x");
    ChooseData(p, IDC_BAR_NORMALCOLOR, 0x00FF00);
  });
  PressOk();
  AnswerBox();
  Do([&](CObjectPropertyDlg&) { stillOpen = true; });
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(bar));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(1u, ShownTexts().size());
  EXPECT_EQ(100.0f, bar->GetBarMaxValue());
  EXPECT_NE(0x00FF00u, bar->GetShadowColor1());
}

// Value kind 0 checks the measure radio and 1 the energy radio; pie type 0 checks flat and 1
// solid. Numbers outside these check neither radio of their pair and must pass through OK
// unchanged, as the row with 3 and 9 shows.
TEST_F(InstrumentPagesTest, PieSettings) {
  struct Shown {
    bool measure, energy, flat, solid, ratio;
    // A plain structure has no comparison of its own, and the test needs one to check all five
    // boxes at once.
    bool operator==(const Shown& o) const {
      return measure == o.measure && energy == o.energy && flat == o.flat && solid == o.solid && ratio == o.ratio;
    }
  };
  struct Case {
    const char* what;
    unsigned char valType, pieType, ratio;  // stored before opening
    std::function<void(CDlgSetPieGrp*)> step;
    Shown shown;
    unsigned char valAfter, pieAfter, ratioAfter;
  } cases[] = {
      {"a new pie, untouched", 0, 1, 0, [](CDlgSetPieGrp*) {}, {true, false, false, true, false}, 0, 1, 0},
      {"energy, flat, ratio",
       1, 0, 1, [](CDlgSetPieGrp*) {}, {false, true, true, false, true}, 1, 0, 1},
      {"a stored kind 3 and type 9 kept", 3, 9, 0,
       [](CDlgSetPieGrp* p) { Click(p, IDC_PIE_RATIO); }, {false, false, false, false, false}, 3, 9, 1},
      {"changed through the radios", 0, 1, 0,
       [](CDlgSetPieGrp* p) {
         ClickRadio(p, IDC_PIE_ENERGY, IDC_PIE_MEASURE);
         ClickRadio(p, IDC_PIE_FLAT, IDC_PIE_3D);
       },
       {true, false, false, true, false}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* pie = NewPie();
    pie->SetValType(c.valType);
    pie->SetPieType(c.pieType);
    pie->SetDispRatio(c.ratio);
    Shown shown{};
    OnPage<CDlgSetPieGrp>([&](CDlgSetPieGrp* p) {
      // Taken before the step, so shown describes the stored values even in the rows that go on to
      // change them.
      shown = {Checked(p, IDC_PIE_MEASURE), Checked(p, IDC_PIE_ENERGY), Checked(p, IDC_PIE_FLAT), Checked(p, IDC_PIE_3D),
               Checked(p, IDC_PIE_RATIO)};
      c.step(p);
    });
    PressOk();
    EXPECT_EQ(IDOK, Run(pie));
    EXPECT_TRUE(c.shown == shown);
    EXPECT_EQ(c.valAfter, pie->GetValType());
    EXPECT_EQ(c.pieAfter, pie->GetPieType());
    EXPECT_EQ(c.ratioAfter, pie->GetDispRatio());
    CViewWndTestPeer::RemoveObject(*canvas_, pie, FALSE);
  }
}

// The three pies alternate: value kinds 0, 1, 0 and pie types 1, 0, 1. Anything written from the
// first pie without a lasting change would show on the second, while the ratio must arrive at all
// three.
TEST_F(InstrumentPagesTest, PieListSetsOnlyWhatChangedAndNoDataLink) {
  std::vector<CBaseObj*> pies;
  for (int i = 0; i < 3; ++i) {
    auto* pie = NewPie(20 + 70 * i);
    pie->SetValType(static_cast<unsigned char>(i % 2));
    pie->SetPieType(static_cast<unsigned char>((i + 1) % 2));
    pies.push_back(pie);
  }
  OnPage<CDlgSetPieGrp>([](CDlgSetPieGrp* p) {
    Click(p, IDC_PIE_RATIO);
    // Changed and changed back: not written.
    ClickRadio(p, IDC_PIE_ENERGY, IDC_PIE_MEASURE);
    ClickRadio(p, IDC_PIE_MEASURE, IDC_PIE_ENERGY);
    // With several pies selected this click brings up only a message, which is why a single
    // message answer is queued after the step and no slices' dialog is handled.
    Click(p, IDC_PIE_LINK);
  });
  AnswerBox();
  PressOk();
  EXPECT_EQ(IDOK, Run(pies[0], pies));
  EXPECT_EQ(std::vector<std::string>{"不能同时设置数据连接!"}, ShownTexts());
  // Nothing left in the queue means that both the message and the final OK were really reached.
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
  for (int i = 0; i < 3; ++i) {
    auto* pie = static_cast<CPieGrp*>(pies[i]);
    EXPECT_EQ(1, pie->GetDispRatio()) << i;
    EXPECT_EQ(i % 2, pie->GetValType()) << i;
    EXPECT_EQ((i + 1) % 2, pie->GetPieType()) << i;
  }
}

// One pie: "数据链接" opens the slices' dialog on it; a slice deleted there is gone from the saved
// display even when the property dialog is cancelled.
TEST_F(InstrumentPagesTest, PieDataLinkEditsTheSlices) {
  auto* pie = NewPie();
  for (const char* code : {"YC01", "YC02"}) {
    STRUCT_ONEPIE_INFO slice{};
    std::strcpy(slice.szPointCode, code);
    pie->AddOnePieInfo(&slice);
  }
  std::vector<std::string> listed;
  OnPage<CDlgSetPieGrp>([](CDlgSetPieGrp* p) { Click(p, IDC_PIE_LINK); });
  // Runs inside the slices' dialog. LB_SETCURSEL sends no notification by itself, so LBN_SELCHANGE
  // is sent by hand to let the dialog see the selection before the delete click. That click brings
  // up the question answered by the next queue entry.
  compat::modal::QueueAction([&](HWND data) {
    HWND list = ::GetDlgItem(data, IDC_CD_LIST);
    const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    ::SendMessage(list, LB_SETCURSEL, 0, 0);
    ::SendMessage(data, WM_COMMAND, MAKEWPARAM(IDC_CD_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    ::SendMessage(data, WM_COMMAND, MAKEWPARAM(IDC_CD_DELETE, BN_CLICKED), 0);
  });
  compat::modal::QueueAnswer(IDOK);  // "删除曲线YC01 ，确定吗？"
  // The slices' dialog is still open after the deletion and is closed here with OK; the Cancel
  // after it belongs to the property dialog.
  compat::modal::QueueAction([](HWND data) { ::SendMessage(data, WM_COMMAND, IDOK, 0); });
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(pie));
  EXPECT_EQ((std::vector<std::string>{"YC01", "YC02"}), listed);
  const std::string path = root_.Join("pie72.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  CVGGraph reopened;
  ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
  auto* found = dynamic_cast<CPieGrp*>(FindObjectById(reopened, pie->GetObjectShape(), pie->GetObjectID()));
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(1, found->GetPieNum());
  // The first slice was deleted, so the second one has moved to index 0.
  EXPECT_STREQ("YC02", found->GetOnePieInfo(0)->szPointCode);
}

// A checked box resizes the table from its cell size, with the bottom and the left edge fixed.
// Three rows of 33 make 99, so the top moves from 200 to 300 - 99 = 201; two columns of 40 make
// 80, so the right edge moves to 20 + 80 = 100. Without a box the rectangle stays, whatever the
// counts or the typed height.
TEST_F(InstrumentPagesTest, TableResizedByRowHeightAndColumnWidth) {
  struct Case {
    const char* what;
    std::function<void(CGridObjSetDlg*)> step;
    int rows, cols;
    double top, bottom, left, right;
    bool arrows;  // the checked box enables its arrows
  } cases[] = {
      {"指定行高: 3 rows of 33", [](CGridObjSetDlg* p) { Click(p, IDC_GRID_SET_HEIGHT); }, 3, 2, 201, 300, 20, 110, true},
      {"指定列宽 of 40", [](CGridObjSetDlg* p) {
         SetText(p, IDC_GRID_WIDTH, "40");
         Click(p, IDC_GRID_SET_WIDTH);
       }, 3, 2, 200, 300, 20, 100, true},
      {"no box: only the counts", [](CGridObjSetDlg* p) {
         SetText(p, IDC_GRID_ROWS, "4");
         SetText(p, IDC_GRID_COLS, "5");
       }, 4, 5, 200, 300, 20, 110, false},
      {"a typed height without its box", [](CGridObjSetDlg* p) { SetText(p, IDC_GRID_HEIGHT, "10"); }, 3, 2, 200, 300, 20, 110, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* grid = NewGrid(20, 3, 2);
    std::string height, width;
    bool arrowsBefore = true, arrowsAfter = false;
    OnPage<CGridObjSetDlg>([&](CGridObjSetDlg* p) {
      height = Text(p, IDC_GRID_HEIGHT);
      width = Text(p, IDC_GRID_WIDTH);
      // Either arrow pair being enabled counts, since a row checks at most one box; before the
      // step both must be disabled.
      arrowsBefore = Enabled(p, IDC_GRID_HEIGHT_SPIN) || Enabled(p, IDC_GRID_WIDTH_SPIN);
      c.step(p);
      arrowsAfter = Enabled(p, IDC_GRID_HEIGHT_SPIN) || Enabled(p, IDC_GRID_WIDTH_SPIN);
    });
    PressOk();
    EXPECT_EQ(IDOK, Run(grid));
    EXPECT_EQ("33", height);
    EXPECT_EQ("45", width);
    EXPECT_FALSE(arrowsBefore);
    const CFRect r = grid->GetObjectRect();
    EXPECT_EQ(c.rows, grid->GetRowNum());
    EXPECT_EQ(c.cols, grid->GetColNum());
    EXPECT_EQ(c.top, r.top);
    EXPECT_EQ(c.bottom, r.bottom);
    EXPECT_EQ(c.left, r.left);
    EXPECT_EQ(c.right, r.right);
    EXPECT_EQ(c.arrows, arrowsAfter);
    CViewWndTestPeer::RemoveObject(*canvas_, grid, FALSE);
  }
}

// The page shows the first table, 2 by 3, while the second has 5 rows. Changing one count writes
// both shown counts to every table, so typing 6 columns also turns the second table's 5 rows into
// 2. With no change the second keeps its 5 rows.
TEST_F(InstrumentPagesTest, TableListAndRefusals) {
  struct Case {
    const char* what;
    std::function<void(CGridObjSetDlg*)> step;
    bool refused;
    int rows0, rows1, cols;
  } cases[] = {
      {"columns changed: both get 2 rows", [](CGridObjSetDlg* p) { SetText(p, IDC_GRID_COLS, "6"); }, false, 2, 2, 6},
      {"nothing changed: both untouched", [](CGridObjSetDlg*) {}, false, 2, 5, 3},
      {"0 rows: one message", [](CGridObjSetDlg* p) { SetText(p, IDC_GRID_ROWS, "0"); }, true, 2, 5, 3},
      {"a malformed count", [](CGridObjSetDlg* p) { SetText(p, IDC_GRID_COLS, "abc"); }, true, 2, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* first = NewGrid(20, 2, 3);
    auto* second = NewGrid(140, 5, 3);
    const CFRect secondRect = second->GetObjectRect();
    bool stillOpen = false;
    OnPage<CGridObjSetDlg>(c.step);
    PressOk();
    if (c.refused) {
      AnswerBox();
      Do([&](CObjectPropertyDlg&) { stillOpen = true; });
      PressCancel();
    }
    EXPECT_EQ(c.refused ? IDCANCEL : IDOK, Run(first, {first, second}));
    EXPECT_EQ(c.refused, stillOpen);
    // One message for the whole list, not one for each table.
    EXPECT_EQ(c.refused ? 1u : 0u, ShownTexts().size());
    EXPECT_EQ(c.rows0, first->GetRowNum());
    EXPECT_EQ(c.rows1, second->GetRowNum());
    EXPECT_EQ(c.cols, second->GetColNum());
    // New counts alone divide the same rectangle differently, so it must not move in any row.
    EXPECT_TRUE(secondRect == second->GetObjectRect());
    CViewWndTestPeer::RemoveObject(*canvas_, first, FALSE);
    CViewWndTestPeer::RemoveObject(*canvas_, second, FALSE);
  }
}

// The arrows step past 999 without a thousands separator, so the page's own exchange takes 1000.
TEST_F(InstrumentPagesTest, TableArrowsReachAThousand) {
  auto* grid = NewGrid(20, 3, 2);
  std::string shown;
  OnPage<CGridObjSetDlg>([&](CGridObjSetDlg* p) {
    SetText(p, IDC_GRID_ROWS, "999");
    ::SetFocus(Ctl(p, IDC_GRID_ROWS));
    // The key goes to the control that has the focus, hence the focus set just before. The pump
    // after it lets the key and the arrows' update be handled before the text is read.
    compat::input::PressKey(VK_UP);
    compat::PumpPendingMessages();
    shown = Text(p, IDC_GRID_ROWS);
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(grid));
  EXPECT_EQ("1000", shown);
  EXPECT_EQ(1000, grid->GetRowNum());
  EXPECT_TRUE(ShownTexts().empty());
}

// This dialog is run directly by DoModal, without a table or the property dialog: values go in
// through m_Values and are read back from it after OK.
TEST_F(InstrumentPagesTest, TableDialogKeepsItsValuesAndStaysOpenOnBadInput) {
  struct Case {
    const char* what;
    const char* rows;
    bool refused;
  } cases[] = {{"abc", "abc", true}, {"0 rows", "0", true}, {"accepted", "7", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGridObjSetDlg1 dialog;
    // The first three values are rows, columns and row height, so the height edit must show 25.
    // The last two are the box states, both off.
    dialog.m_Values = GridValues{3, 4, 25, 30, 0, 0};
    std::string shownHeight;
    bool stillOpen = false;
    compat::modal::QueueAction([&](HWND d) {
      char text[32] = {};
      ::GetWindowText(::GetDlgItem(d, IDC_GRID_HEIGHT), text, sizeof text);
      shownHeight = text;
      // Lets the window paint itself before its picture is saved.
      compat::PumpPendingMessages();
      EXPECT_TRUE(compat::SaveWindowPng(d, PngPath("instrument_pages_table_dialog.png").c_str()));
      ::SetWindowText(::GetDlgItem(d, IDC_GRID_ROWS), c.rows);
      ::SendMessage(::GetDlgItem(d, IDC_GRID_SET_WIDTH), BM_SETCHECK, BST_CHECKED, 0);
      ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_GRID_SET_WIDTH, BN_CLICKED), 0);
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    // After a refusal the message is answered first; the second action then runs only if the same
    // dialog is still open, and closes it.
    if (c.refused) {
      AnswerBox();
      compat::modal::QueueAction([&](HWND d) {
        stillOpen = true;
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
      });
    }
    EXPECT_EQ(c.refused ? IDCANCEL : IDOK, dialog.DoModal());
    EXPECT_EQ("25", shownHeight);
    EXPECT_EQ(c.refused, stillOpen);
    EXPECT_EQ(c.refused ? 1u : 0u, ShownTexts().size());
    if (!c.refused) {
      // Only the row count and the width box were touched in the dialog, so the columns and the
      // height box must return as they went in.
      EXPECT_EQ(7, dialog.m_Values.rows);
      EXPECT_EQ(4, dialog.m_Values.cols);
      EXPECT_EQ(0, dialog.m_Values.setHeight);
      EXPECT_EQ(1, dialog.m_Values.setWidth);
    }
  }
}

#ifdef VG_TEST_PLUG_DIR
// The plug-in page against the test plug-in: the list from the ini, binding at once (kept after
// Cancel), the plug-in's own page changing the data before OK, and a plug-in without a library.
TEST_F(InstrumentPagesTest, PlugInPage) {
  const std::string good = std::string(VG_TEST_PLUG_DIR) + "/VgPlugGood.so";
  // The count says 3 but there is no entry for number 2. The list keeps an empty line in its
  // place, so the third plug-in stays at the third position.
  root_.WriteFile("cfg/graphset/DraftonPlug.ini", "[全局定义]\r\n插件个数=3\r\n插件1=测试插件\r\n插件3=无库插件\r\n[测试插件]\r\n插件文件=" +
                                                good + "\r\n[无库插件]\r\n插件文件=" + root_.Join("none.so") + "\r\n");
  // Read by the test plug-in: it makes its own page set the data to the six bytes "abcdef", hence
  // the length going from 0 to 6 below.
  setenv("VG_TEST_PLUG_EDIT", "set:abcdef", 1);
  auto* plug = Add(new CPlugObj(FRECT{20, 200, 100, 260}));
  std::vector<std::string> listed;
  int selected = 0;
  std::string lengthBefore, lengthAfter;
  bool boundAtOnce = false;
  OnPage<CPulgSetDialog>([&](CPulgSetDialog* p) {
    HWND list = Ctl(p, IDC_PLUG_NAME);
    for (int i = 0; i < static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0)); ++i) {
      char text[128] = {};
      ::SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    selected = SelectedIndex(p, IDC_PLUG_NAME);
    lengthBefore = Text(p, IDC_PLUG_LENGTH);
    Choose(p, IDC_PLUG_NAME, "测试插件");
    // Checked inside the step, before any OK, to show that choosing a name already loads the
    // plug-in.
    boundAtOnce = plug->GetPlugCore() != nullptr;
    Click(p, IDC_PLUG_SETUP);
    lengthAfter = Text(p, IDC_PLUG_LENGTH);
  });
  PressCancel();
  // Cleared just before Run, so a count above 0 afterwards comes from this dialog, although it
  // ends with Cancel.
  host_.modified = 0;
  EXPECT_EQ(IDCANCEL, Run(plug));
  // Taken away again so that the later parts of the test, which also use the plug-in page, do not
  // run with this setting.
  unsetenv("VG_TEST_PLUG_EDIT");
  EXPECT_EQ((std::vector<std::string>{"测试插件", "", "无库插件"}), listed);
  EXPECT_EQ(-1, selected);
  EXPECT_EQ("0", lengthBefore);
  EXPECT_EQ("6", lengthAfter);
  EXPECT_TRUE(boundAtOnce);
  EXPECT_GT(host_.modified, 0);
  EXPECT_EQ(CString("测试插件"), plug->GetPlugObjName());
  ASSERT_EQ(6u, plug->GetExDataLen());

  // Saved and opened again: the name and the block.
  const std::string path = root_.Join("plug72.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  {
    // The reopened display lives in its own block and is gone before the page is opened again on
    // the original object.
    CVGGraph reopened;
    ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
    auto* found = dynamic_cast<CPlugObj*>(FindObjectById(reopened, 21, plug->GetObjectID()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(CString("测试插件"), found->GetPlugObjName());
    ASSERT_EQ(6u, found->GetExDataLen());
    EXPECT_EQ("abcdef", std::string(found->GetExData(), 6));
  }

  // A plug-in without its library: only the name changes, without a message.
  OnPage<CPulgSetDialog>([](CPulgSetDialog* p) { Choose(p, IDC_PLUG_NAME, "无库插件"); });
  PressOk();
  EXPECT_EQ(IDOK, Run(plug));
  EXPECT_TRUE(ShownTexts().empty());
  EXPECT_EQ(CString("无库插件"), plug->GetPlugObjName());
  // The earlier plug-in is released when the new name cannot be loaded, yet the six bytes it
  // produced stay with the object.
  EXPECT_EQ(nullptr, plug->GetPlugCore());
  EXPECT_EQ(6u, plug->GetExDataLen());
  // Its 设置 has no page to show and says why; the data stay.
  OnPage<CPulgSetDialog>([](CPulgSetDialog* p) { Click(p, IDC_PLUG_SETUP); });
  AnswerBox();
  PressOk();
  EXPECT_EQ(IDOK, Run(plug));
  const std::vector<std::string> told = ShownTexts();
  ASSERT_EQ(told.size(), 1u);
  // rfind with position 0 can only match at the start, so this checks the beginning of the message
  // and leaves the reason after the line break open.
  EXPECT_EQ(told[0].rfind("插件“无库插件”未能加载，无法设置。\n", 0), 0u) << told[0];
  EXPECT_NE(told[0].find("none.so"), std::string::npos) << "the reason names the library";
  EXPECT_EQ(6u, plug->GetExDataLen());

  // No ini: an empty list.
  std::filesystem::remove(root_.Join("cfg/graphset/DraftonPlug.ini"));
  // A count that stays at -1 would mean the step never ran, which an empty list could otherwise
  // hide.
  int count = -1;
  OnPage<CPulgSetDialog>([&](CPulgSetDialog* p) { count = static_cast<int>(::SendMessage(Ctl(p, IDC_PLUG_NAME), CB_GETCOUNT, 0, 0)); });
  PressOk();
  EXPECT_EQ(IDOK, Run(plug));
  EXPECT_EQ(0, count);
  // With nothing in the list to select, OK must not overwrite the stored name.
  EXPECT_EQ(CString("无库插件"), plug->GetPlugObjName());
}
#endif

namespace {

// The cast is unchecked, so a row may use this only with a meter. The record is returned by value,
// and its texts are valid only within the expression that reads them.
STRUCT_METEROBJINFO MeterOf(CBaseObj* o) { return static_cast<CMeterObj*>(o)->GetObjectInfo(); }
STRUCT_COUNTER_INFO CounterOf(CBaseObj* o) { return static_cast<CCounterObj*>(o)->GetObjectInfo(); }

}  // namespace

// Each row sets one control on a page opened by a double click, then checks the value in a saved
// and reopened display. The objects are shared by the rows and keep earlier changes, so a row must
// set something its object does not hold yet: a new meter has 10 ticks, and the row sets 8.
TEST_F(InstrumentPagesTest, EveryControlThroughADoubleClickSavedAndFoundAgain) {
  // The five objects lie side by side: table 20 to 110, pie 120 to 180, bar 200 to 230, meter 240
  // to 320, counter 340 to 430. None overlaps another, so a double click on an edge finds the
  // object meant.
  auto* meter = NewMeter(240);
  auto* counter = NewCounter(340);
  auto* bar = NewBar(200);
  auto* pie = NewPie(120);
  auto* grid = NewGrid(20, 3, 2);
  answer_ = "PNT7";
  using Set = std::function<void(CObjectPropertyDlg&)>;
  // The counter's controls are numbered after the meter's.
  auto pageOf = [](CObjectPropertyDlg& d, int id) -> CObjectPage* {
    // Tested from the highest number range down, which works only while the bar's control numbers
    // follow the counter's and those follow the meter's. Pie and table controls must not come
    // through here; their rows find their pages themselves.
    if (id >= IDC_BAR_MAX) return Find<CBarAttr>(d);
    if (id >= IDC_COUNTER_FORE) return Find<CCounterDlg>(d);
    return Find<CMeterDialog>(d);
  };
  auto type = [pageOf](int id, std::string text) -> Set {
    // The inner function runs after the helper has returned, so it holds copies of the number and
    // the text.
    return [pageOf, id, text](CObjectPropertyDlg& d) { SetText(pageOf(d, id), id, text); };
  };
  auto press = [pageOf](int id) -> Set {
    return [pageOf, id](CObjectPropertyDlg& d) {
      CObjectPage* p = pageOf(d, id);
      // A plain click would leave the other radio checked, so this one control goes through the
      // helper that sets both.
      if (id == IDC_METER_ENERGY) {
        ClickRadio(p, IDC_METER_ENERGY, IDC_METER_ANALOG);
        return;
      }
      Click(p, id);
    };
  };
  auto colour = [pageOf](int id, DWORD_PTR value) -> Set {
    return [pageOf, id, value](CObjectPropertyDlg& d) { ChooseData(pageOf(d, id), id, value); };
  };
  struct Case {
    const char* what;
    CBaseObj* obj;
    Set set;
    // Receives the object from the reopened display, not the one that was edited.
    std::function<bool(CBaseObj*)> found;
    // Answers for dialogs the control opens itself, such as "1,2,3" for a colour; most rows need
    // none. A picked point needs no entry, since the picker answers from answer_.
    std::vector<std::string> answers = {};
  } cases[] = {
      {"最大值", meter, type(IDC_METER_MAX, "250.5"), [](CBaseObj* o) { return MeterOf(o).dMax == 250.5; }},
      {"最小值", meter, type(IDC_METER_MIN, "-20"), [](CBaseObj* o) { return MeterOf(o).dMin == -20; }},
      {"起始角度", meter, type(IDC_METER_START, "200"), [](CBaseObj* o) { return MeterOf(o).nStartAngle == 200; }},
      {"终止角度", meter, type(IDC_METER_END, "340"), [](CBaseObj* o) { return MeterOf(o).nEndAngle == 340; }},
      {"面板精度", meter, type(IDC_METER_SCALEPREC, "2"), [](CBaseObj* o) { return MeterOf(o).nScaleDecimals == 2; }},
      {"值精度", meter, type(IDC_METER_VALUEPREC, "3"), [](CBaseObj* o) { return MeterOf(o).nValueDecimals == 3; }},
      {"主刻度值", meter, type(IDC_METER_TICKS, "8"), [](CBaseObj* o) { return MeterOf(o).nTicks == 8; }},
      {"子刻度值", meter, type(IDC_METER_SUBTICKS, "4"), [](CBaseObj* o) { return MeterOf(o).nSubTicks == 4; }},
      {"单位", meter, type(IDC_METER_UNIT, "千伏"), [](CBaseObj* o) { return std::string(MeterOf(o).szUnits) == "千伏"; }},
      {"刻度着色", meter, press(IDC_METER_TICKCOLOR), [](CBaseObj* o) { return MeterOf(o).bColorTick == 1; }},
      {"指针颜色", meter, press(IDC_METER_NEEDLE), [](CBaseObj* o) { return MeterOf(o).crNeedle == RGB(1, 2, 3); }, {"1,2,3"}},
      {"背景颜色", meter, press(IDC_METER_BACK), [](CBaseObj* o) { return MeterOf(o).crBack == RGB(4, 5, 6); }, {"4,5,6"}},
      {"面盘颜色组", meter, press(IDC_METER_BAND4), [](CBaseObj* o) { return MeterOf(o).crBands[4] == RGB(7, 8, 9); }, {"7,8,9"}},
      {"电度量", meter, press(IDC_METER_ENERGY), [](CBaseObj* o) { return MeterOf(o).nDataType == 1; }},
      {"点代码", meter, press(IDC_METER_PICK), [](CBaseObj* o) { return std::string(MeterOf(o).szPointCode) == "PNT7"; }},
      {"前景颜色", counter, press(IDC_COUNTER_FORE), [](CBaseObj* o) { return CounterOf(o).crFore == RGB(11, 12, 13); }, {"11,12,13"}},
      {"刻痕颜色", counter, press(IDC_COUNTER_SCRATCHCOLOR), [](CBaseObj* o) { return CounterOf(o).crScratch == RGB(14, 15, 16); }, {"14,15,16"}},
      {"刻痕", counter, press(IDC_COUNTER_SCRATCH), [](CBaseObj* o) { return CounterOf(o).bScratch == 1; }},
      {"棒最大值", bar, type(IDC_BAR_MAX, "80"), [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetBarMaxValue() == 80; }},
      {"棒最小值", bar, type(IDC_BAR_MIN, "-5"), [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetBarMinValue() == -5; }},
      {"显示当前值", bar, press(IDC_BAR_SHOWVALUE), [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetDispValFlag() == 0; }},
      {"正常色", bar, colour(IDC_BAR_NORMALCOLOR, 0x00FF00), [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetShadowColor1() == 0x00FF00u; }},
      {"越限色", bar, colour(IDC_BAR_OVERCOLOR, 0x0000FF), [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetShadowColor2() == 0x0000FFu; }},
      {"棒类型", bar, [](CObjectPropertyDlg& d) { Choose(Find<CBarAttr>(d), IDC_BAR_TYPE, "立体棒"); }, [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetBarType() == 2; }},
      {"电度饼图", pie, [](CObjectPropertyDlg& d) { ClickRadio(Find<CDlgSetPieGrp>(d), IDC_PIE_ENERGY, IDC_PIE_MEASURE); }, [](CBaseObj* o) { return static_cast<CPieGrp*>(o)->GetValType() == 1; }},
      {"平面饼图", pie, [](CObjectPropertyDlg& d) { ClickRadio(Find<CDlgSetPieGrp>(d), IDC_PIE_FLAT, IDC_PIE_3D); }, [](CBaseObj* o) { return static_cast<CPieGrp*>(o)->GetPieType() == 0; }},
      {"显示比率", pie, [](CObjectPropertyDlg& d) { Click(Find<CDlgSetPieGrp>(d), IDC_PIE_RATIO); }, [](CBaseObj* o) { return static_cast<CPieGrp*>(o)->GetDispRatio() == 1; }},
      {"数据链接", bar, press(IDC_BAR_PICK), [](CBaseObj* o) { return std::string(static_cast<CBarObj*>(o)->GetBarCode()) == "PNT7"; }},
      {"行数", grid, [](CObjectPropertyDlg& d) { SetText(Find<CGridObjSetDlg>(d), IDC_GRID_ROWS, "6"); }, [](CBaseObj* o) { return static_cast<CGridObj*>(o)->GetRowNum() == 6; }},
      {"列数", grid, [](CObjectPropertyDlg& d) { SetText(Find<CGridObjSetDlg>(d), IDC_GRID_COLS, "7"); }, [](CBaseObj* o) { return static_cast<CGridObj*>(o)->GetColNum() == 7; }},
      {"车站点信息", counter, type(IDC_COUNTER_SOURCE, "车站01"), [](CBaseObj* o) { return std::string(CounterOf(o).szPointCode) == "车站01"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBaseObj* found = EditAndReopen(c.obj, EdgeOf(c.obj), c.set, c.answers);
    // Stops the test here, because the check on the next line would use a null pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(c.found(found));
  }
}

// Each swatch and colour list shows its own colour; the pages are kept as PNG for looking at.
TEST_F(InstrumentPagesTest, SwatchPixels) {
  auto* meter = NewMeter();
  STRUCT_METEROBJINFO m = meter->GetObjectInfo();
  m.crNeedle = RGB(200, 0, 0);
  m.crBack = RGB(0, 0, 200);
  // Five different greens, 40, 80, 120, 160 and 200, so two bands shown in each other's place
  // would be noticed.
  for (int i = 0; i < 5; ++i) m.crBands[i] = RGB(0, 40 * (i + 1), 0);
  meter->SetObjectInfo(m);
  auto* counter = NewCounter(140);
  STRUCT_COUNTER_INFO k = counter->GetObjectInfo();
  k.crFore = RGB(250, 0, 250);
  k.crScratch = RGB(0, 250, 250);
  counter->SetObjectInfo(k);
  auto* bar = NewBar(240);
  bar->SetShadowColor1(RGB(0, 255, 0));
  bar->SetShadowColor2(RGB(255, 0, 0));
  auto* pie = NewPie(300);
  struct Swatch {
    int id;
    COLORREF colour;
  };
  struct Case {
    const char* file;
    CBaseObj* obj;
    std::vector<Swatch> swatches;
  } cases[] = {
      {"instrument_pages_meter.png", meter,
       {{IDC_METER_NEEDLE, m.crNeedle}, {IDC_METER_BACK, m.crBack}, {IDC_METER_BAND0, m.crBands[0]},
        {IDC_METER_BAND1, m.crBands[1]}, {IDC_METER_BAND2, m.crBands[2]}, {IDC_METER_BAND3, m.crBands[3]},
        {IDC_METER_BAND4, m.crBands[4]}}},
      {"instrument_pages_counter.png", counter, {{IDC_COUNTER_FORE, k.crFore}, {IDC_COUNTER_SCRATCHCOLOR, k.crScratch}}},
      // The bar's colour lists show their chosen colours.
      {"instrument_pages_bar.png", bar, {{IDC_BAR_NORMALCOLOR, RGB(0, 255, 0)}, {IDC_BAR_OVERCOLOR, RGB(255, 0, 0)}}},
      {"instrument_pages_pie.png", pie, {}},
      {"instrument_pages_table.png", NewGrid(20, 3, 2), {}},
      {"instrument_pages_plugin.png", Add(new CPlugObj(FRECT{20, 200, 100, 260})), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<int> inked;
    bool saved = false;
    Do([&](CObjectPropertyDlg& d) {
      CWnd* page = d.Page(0);
      // Pending paint messages must be handled first, or the capture could miss swatches not drawn
      // yet.
      compat::PumpPendingMessages();
      compat::PixelSurface shot(1, 1);
      // A failure here leaves only this lambda and not the test. The saved flag then stays false
      // and the checks after Run fail as well.
      ASSERT_TRUE(compat::CaptureWindow(d.m_hWnd, shot));
      for (const Swatch& s : c.swatches) inked.push_back(ColouredIn(shot, d.m_hWnd, Ctl(page, s.id), Pixel(s.colour)));
      saved = compat::SaveWindowPng(d.m_hWnd, PngPath(c.file).c_str());
    });
    PressCancel();
    Run(c.obj);
    EXPECT_TRUE(saved);
    // The loop below indexes both lists together, so their sizes must agree before it starts.
    ASSERT_EQ(c.swatches.size(), inked.size());
    for (size_t i = 0; i < inked.size(); ++i) EXPECT_GT(inked[i], 30) << "swatch " << c.swatches[i].id;
  }
}
