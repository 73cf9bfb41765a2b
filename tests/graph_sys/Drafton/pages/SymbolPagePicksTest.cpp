// The symbol object page's picks on a model database: the parameter entries, the data-link button
// by device type (and a status symbol's binding through the status selector), the device-link
// button and the control display's entries.
#include <algorithm>
#include <regex>

#include "BindingModel.h"
#include "Drafton/binding/Binders.h"
#include "Picks.h"
#include "binding_ids.h"
#include "graph/StatusObj.h"
#include "SymbolPageFixture.h"

// Adds a model database and a point selector to the symbol fixture. A test queues the click on a
// page button, then the pick for the selector this opens, then the dialog's OK, and only Run plays
// the queue. Offers returned by picks::Pick are therefore read after Run.
class SymbolPagePicksTest : public SymbolPagesTest {
 protected:
  void SetUp() override {
    SymbolPagesTest::SetUp();
    model_.Build();
    // Comes after the model is built. A failed ASSERT in SetUp keeps the test body from running
    // without a working selector.
    ASSERT_EQ(1, select_.Init(1));
    drafton::binding::SetPointSelector(&select_);
  }
  void TearDown() override {
    // An answer left over means that an expected dialog never opened. The queue is then cleared so
    // it cannot answer a dialog of the next test.
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    compat::modal::ClearAnswers();
    // The binding code holds a bare pointer to a member of this fixture, so it must let go before
    // the fixture is destroyed.
    drafton::binding::SetPointSelector(nullptr);
    SymbolPagesTest::TearDown();
  }
  // Declared before the selector on purpose of lifetime: members are destroyed in reverse order,
  // so the model outlives the selector.
  BindingModel model_;
  CSelect select_;
};

TEST_F(SymbolPagePicksTest, StatusAndMeasurementPointsAppendTheirEntries) {
  CPointObj* symbol = NewPlain(0);
  // Logic 1 enables the parameter box and its two add buttons, which are disabled for a symbol
  // left at the single point.
  symbol->SetDllType(1);
  OnPage([](CPointAttrDlg* p) { Click(p, IDC_SYM_DI_ADD); });
  auto status = picks::Pick("YX0001");
  OnPage([](CPointAttrDlg* p) { Click(p, IDC_SYM_AI_ADD); });
  auto measurement = picks::Pick("YC0001");
  // A cancelled pick adds nothing.
  OnPage([](CPointAttrDlg* p) { Click(p, IDC_SYM_DI_ADD); });
  picks::Pick("");
  std::string shown;
  OnPage([&](CPointAttrDlg* p) { shown = Text(p, IDC_SYM_PARAM); });
  PressOk();
  Run(symbol);
  EXPECT_EQ("D:YX0001;A:YC0001;", shown);
  // The text has 18 characters, two entries of 9, and is stored in blocks of eight: 24 bytes, the
  // rest being zeros.
  ASSERT_EQ(24, symbol->GetParamLen());
  EXPECT_STREQ("D:YX0001;A:YC0001;", symbol->GetParamData());
  // Each pick offered its own kind of point.
  auto offered = [](const picks::Offer& offer, const char* code) {
    return std::find(offer.codes.begin(), offer.codes.end(), code) != offer.codes.end();
  };
  EXPECT_TRUE(offered(*status, "YX0001") && !offered(*status, "YC0001"));
  EXPECT_TRUE(offered(*measurement, "YC0001") && !offered(*measurement, "YX0001"));
}

TEST_F(SymbolPagePicksTest, TheDataLinkButtonBindsByDeviceTypeAndKeepsTheParameters) {
  // A status point brings its device along: YX0003 gives DEV0002 at level 1. Picking the device
  // DEV0004 itself empties the data link and gives level 2. After a cancel the values set by
  // NewDevice(1) stay: YX0001, DEV0001 and level 1.
  struct Case {
    short feature;
    std::string pick;  // empty: cancelled
    std::string dataLink, devLink;
    int voltage;
  } cases[] = {
      {kSwitchFeature, "YX0003", "YX0003", "DEV0002", 1},
      {kPointBoundFeature, "YX0003", "YX0003", "DEV0002", 1},
      {kWholeDeviceFeature, "DEV0004", "", "DEV0004", 2},
      {kSwitchFeature, "", "YX0001", "DEV0001", 1},
      {kWholeDeviceFeature, "", "YX0001", "DEV0001", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.feature) + " " + c.pick);
    CPointDevice* device = NewDevice(1, c.feature);
    device->SetParamLen(8);
    // Five characters, two written zeros and the literal's own terminator make up the 8 bytes
    // announced in the line before.
    device->SetParamData("D:K1;\0\0");
    OnPage([](CPointAttrDlg* p) { Click(p, IDC_SYM_DATALINK_BUTTON); });
    auto offer = picks::Pick(c.pick);
    std::string param;
    OnPage([&](CPointAttrDlg* p) { param = Text(p, IDC_SYM_PARAM); });
    PressOk();
    Run(device);
    ASSERT_TRUE(offer->shown);
    EXPECT_EQ(c.feature == kWholeDeviceFeature ? "选择设备" : "选择测点", offer->caption);
    EXPECT_EQ("D:K1;", param);
    EXPECT_STREQ("D:K1;", device->GetParamData());
    STRUCT_DEVBASEINFO record{};
    device->GetDevInfo(record);
    EXPECT_EQ(c.dataLink, std::string(record.szYxCode));
    EXPECT_EQ(c.devLink, std::string(record.szDevCode));
    EXPECT_EQ(c.voltage, record.nUGrade);
    // NewDevice passes device type 4 whatever the kind, so 257 and 300 can only come from the
    // kind's own definition.
    EXPECT_EQ(c.feature == kSwitchFeature ? 4 : c.feature == kPointBoundFeature ? 257 : 300, record.nDevType)
        << "the device type follows the kind, also after a cancel";
    EXPECT_EQ(1, device->Link()->GetSize()) << "the connections stay";
  }
}

TEST_F(SymbolPagePicksTest, TheDeviceLinkButtonTakesAnotherDevice) {
  struct Case {
    std::string pick, devLink;
    int voltage;
  } cases[] = {{"DEV0004", "DEV0004", 2}, {"DEV0001", "DEV0001", 1}, {"", "DEV0001", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick);
    CPointDevice* device = NewDevice(1, kSwitchFeature);
    OnPage([](CPointAttrDlg* p) { Click(p, IDC_SYM_DEVLINK_BUTTON); });
    picks::Pick(c.pick);
    PressOk();
    Run(device);
    STRUCT_DEVBASEINFO record{};
    device->GetDevInfo(record);
    EXPECT_EQ(c.devLink, std::string(record.szDevCode));
    EXPECT_EQ(c.voltage, record.nUGrade);
    EXPECT_EQ(4, record.nDevType) << "a model without device types leaves the symbol's own";
    EXPECT_EQ("YX0001", std::string(record.szYxCode));
  }
  // A plain symbol has no device to link.
  CPointObj* plain = NewPlain(0);
  OnPage([](CPointAttrDlg* p) {
    // No pick is queued, so neither button may open a selector; one that did would take the Cancel
    // meant for the property dialog.
    Click(p, IDC_SYM_DEVLINK_BUTTON);
    Click(p, IDC_SYM_DATALINK_BUTTON);
  });
  PressCancel();
  Run(plain);
}

TEST_F(SymbolPagePicksTest, CustomControlDisplayAppendsCodeAndStatusValue) {
  CPointDevice* device = NewDevice(1, kSwitchFeature);
  // Replaces the control text that NewDevice sets, because the pattern at the end has to match the
  // complete code.
  device->SetAttchCode("");
  // Both start at the failing value, so the test cannot pass if the queued step does not run.
  bool before = true, after = false;
  OnPage([&](CPointAttrDlg* p) {
    // Or here and And below: beforehand not even one of the two may be enabled, afterwards both
    // must be.
    before = Enabled(p, IDC_SYM_CONTROL) || Enabled(p, IDC_SYM_CONTROL_BUTTON);
    Radio(p, IDC_SYM_CON_CUSTOM);
    after = Enabled(p, IDC_SYM_CONTROL) && Enabled(p, IDC_SYM_CONTROL_BUTTON);
    Click(p, IDC_SYM_CONTROL_BUTTON);
  });
  auto first = picks::Pick("YX0001");
  OnPage([](CPointAttrDlg* p) { Click(p, IDC_SYM_CONTROL_BUTTON); });
  picks::Pick("YX0003");
  PressOk();
  Run(device);
  ASSERT_TRUE(first->shown);
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_EQ(2, device->GetConType());
  // Each pick appends code, colon, status value and semicolon. The digits are left open, so only
  // the form and the order of the entries are fixed.
  EXPECT_TRUE(std::regex_match(std::string(device->GetAttchCode()), std::regex("YX0001:[0-9]+;YX0003:[0-9]+;")))
      << device->GetAttchCode();
}

TEST_F(SymbolPagePicksTest, AStatusSymbolTakesTheStatusSelectorsBinding) {
  for (bool chosen : {false, true}) {
    auto* status = Add(new CStatusObj(CFRect(20, 300, 50, 330)));
    status->SetSymbolInfo(classId_, symbolId_, 0);
    status->SetStatusBaseAttr("param", "junk", "P001");
    std::string link;
    OnPage([](CPointAttrDlg* p) { Click(p, IDC_SYM_DATALINK_BUTTON); });
    // Plays inside the status selector opened by the click, before the step that reads the link
    // text. The position is searched by code, so the order of the list does not matter.
    compat::modal::QueueAction([chosen](HWND dialog) {
      const std::vector<std::string> codes = dlgtest::ListItems(dialog, IDC_SS_CODES);
      const auto at = std::find(codes.begin(), codes.end(), "P002");
      ASSERT_NE(codes.end(), at);
      if (chosen) dlgtest::ChooseList(dialog, IDC_SS_CODES, static_cast<int>(at - codes.begin()));
      dlgtest::Press(dialog, chosen ? IDOK : IDCANCEL);
    });
    OnPage([&link](CPointAttrDlg* p) { link = Text(p, IDC_SYM_DATALINK); });
    PressOk();
    Run(status);
    EXPECT_EQ(chosen ? "P002" : "P001", link);
    EXPECT_EQ("param", std::string(status->GetTableID()));
    // The selector's OK replaces the field as well as the code, while the table name is "param"
    // either way. A cancel keeps even the odd field name.
    EXPECT_EQ(chosen ? "Value" : "junk", std::string(status->GetFieldID()));
    EXPECT_EQ(chosen ? "P002" : "P001", std::string(status->GetStatusCode()));
  }
}
