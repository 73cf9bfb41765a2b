// The value text page: the energy list follows the telemetry type, a bound text keeps its table on
// OK, the description list is stored only while checked, alignment and decimals, a real-time text
// ignores a typed code, list mode writes only what changed, and the values are found again after
// the display is saved and reopened.
#include <cstring>

#include "Drafton/pages/PointDialog.h"
#include "PagesFixture.h"
#include "graph/FeatureLayer.h"
#include "graph/StatusObj.h"
#include "graph/YaoCeObj.h"
#include "live_object_pages_ids.h"
#include "ViewWndTestPeer.h"

// The page steps are queued first and played when Open or Run brings up the dialog, so their
// results are read after that call.
class ValueTextPageTest : public PagesTest {
 protected:
  // A telemetry text bound to a table, centred (0x25) and with two decimals. The y lets a test
  // place several without overlap.
  CYaoCeObj* NewMeasured(double y) {
    auto* text = Add(new CYaoCeObj(CFRect(20, y, 120, y + 20)));
    text->SetDataLink(0, "analog", "YC0001", "Value");
    text->SetFormat(0x25);
    text->SetPointNum(2);
    return text;
  }
  static void OnPage(std::function<void(CPointDialog*)> edit) {
    Do([edit](CObjectPropertyDlg& d) { edit(Find<CPointDialog>(d)); });
  }
  void Open(CBaseObj* obj) {
    CViewWndTestPeer::SelectSingleObject(*canvas_, obj);
    canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(0u, compat::modal::PendingAnswers()) << "the dialog did not open on the double click";
    compat::modal::ClearAnswers();
  }
};

TEST_F(ValueTextPageTest, MeasuredTextSavedAndFoundAgain) {
  CYaoCeObj* text = NewMeasured(200);
  // The flags start at the opposite of what is expected, so a page step that never ran fails the
  // checks.
  bool kwhAtOpen = true, kwhAfterEnergy = false, boxAtOpen = true;
  std::string align, link;
  OnPage([&](CPointDialog* p) {
    kwhAtOpen = Enabled(p, IDC_POINT_KWH);
    boxAtOpen = Enabled(p, IDC_POINT_DESCRIPTIONS);
    align = SelectedText(p, IDC_POINT_ALIGN);
    link = Text(p, IDC_POINT_LINK);
    // The energy list is disabled until this type is chosen, so the order of the two choices
    // matters.
    Choose(p, IDC_POINT_TYPE, "电度量");
    kwhAfterEnergy = Enabled(p, IDC_POINT_KWH);
    Choose(p, IDC_POINT_KWH, "日累电度");
    Choose(p, IDC_POINT_ALIGN, "右对齐");
    SetText(p, IDC_POINT_DECIMALS, "3");
    // Ticking the box enables the description field, which is filled only afterwards.
    Click(p, IDC_POINT_DESCRIBED);
    SetText(p, IDC_POINT_DESCRIPTIONS, "0=分闸\r\n1=合闸");
  });
  PressOk();
  Open(text);
  EXPECT_FALSE(kwhAtOpen);
  EXPECT_TRUE(kwhAfterEnergy);
  EXPECT_FALSE(boxAtOpen);
  EXPECT_EQ("中对齐", align);
  EXPECT_EQ("YC0001", link);

  const std::string path = root_.Join("value71.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  CVGGraph reopened;
  ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
  auto* found = dynamic_cast<CYaoCeObj*>(FindObjectById(reopened, 263, text->GetObjectID()));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string("analog"), static_cast<const char*>(found->GetTableID()));  // kept without a pick
  EXPECT_EQ(std::string("Value"), static_cast<const char*>(found->GetFieldID()));
  EXPECT_EQ(std::string("YC0001"), static_cast<const char*>(found->GetYCCode()));
  // The lists are stored as numbers: the energy type as 1, the chosen energy kind as 3, and right
  // alignment as 0x26.
  EXPECT_EQ(1, found->GetTypeID());
  EXPECT_EQ(3, found->GetKWHType());
  EXPECT_EQ(3, found->GetPointNum());
  EXPECT_EQ(0x26u, found->GetFormat());
  EXPECT_EQ(1, found->GetStringFlag());
  EXPECT_EQ(std::string("0=分闸\r\n1=合闸"), static_cast<const char*>(found->GetDataItem()));
  EXPECT_EQ(1, found->GetDispMode());

  // Unchecked, the list is dropped; a centred text is written 0x25.
  OnPage([](CPointDialog* p) {
    // The tick was saved by the first OK, so this click takes it away.
    Click(p, IDC_POINT_DESCRIBED);
    Choose(p, IDC_POINT_ALIGN, "中对齐");
  });
  PressOk();
  Open(text);
  EXPECT_EQ(0, text->GetStringFlag());
  EXPECT_EQ(std::string(), static_cast<const char*>(text->GetDataItem()));
  EXPECT_EQ(0x25u, text->GetFormat());
}

TEST_F(ValueTextPageTest, DecimalsOutsideTheirRangeAreRefused) {
  CYaoCeObj* text = NewMeasured(200);
  // 0 and 10 are accepted; 15, -1 and an empty text are refused and leave the 2 set before the
  // case.
  struct Case {
    const char* typed;
    bool refused;
    int stored;
  } cases[] = {{"15", true, 2}, {"-1", true, 2}, {"", true, 2}, {"10", false, 10}, {"0", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Needed for each case, because an accepted one stores its own number.
    text->SetPointNum(2);
    compat::modal::ClearShownMessageBoxes();
    OnPage([&](CPointDialog* p) { SetText(p, IDC_POINT_DECIMALS, c.typed); });
    PressOk();
    if (c.refused) {
      // After a refusal the dialog is still open: the box is answered first, then the cancel ends
      // the run with IDCANCEL.
      AnswerBox();
      PressCancel();
    }
    EXPECT_EQ(c.refused ? IDCANCEL : IDOK, Run(text));
    EXPECT_EQ(c.refused ? 1u : 0u, compat::modal::ShownMessageBoxes().size());
    EXPECT_EQ(c.stored, text->GetPointNum());
  }
}

TEST_F(ValueTextPageTest, RealTimeTextIgnoresATypedCode) {
  auto* real = Add(new CRealStringObj(CFRect(20, 200, 120, 220)));
  real->SetRealStringBaseAttr("breaker", "status", "QF101");
  real->SetPointNum(1);
  bool typeShown = true;
  OnPage([&](CPointDialog* p) {
    typeShown = ::IsWindowVisible(Ctl(p, IDC_POINT_TYPE)) != FALSE;
    // The typed code is dropped and QF101 stays, while the decimals typed in the same run are
    // stored, so OK did write the page.
    SetText(p, IDC_POINT_LINK, "QF999");
    SetText(p, IDC_POINT_DECIMALS, "4");
  });
  PressOk();
  Open(real);
  EXPECT_FALSE(typeShown);
  EXPECT_EQ(std::string("breaker"), static_cast<const char*>(real->GetTableID()));
  EXPECT_EQ(std::string("status"), static_cast<const char*>(real->GetFieldID()));
  EXPECT_EQ(std::string("QF101"), static_cast<const char*>(real->GetRealStringCode()));
  EXPECT_EQ(4, real->GetPointNum());
}

TEST_F(ValueTextPageTest, ListModeWritesOnlyWhatChanged) {
  std::vector<CBaseObj*> texts;
  // The texts differ in height, decimals, colour and code, and the first also in typeface. A value
  // copied from the first text to the others would therefore show.
  for (int i = 0; i < 3; ++i) {
    CYaoCeObj* text = NewMeasured(200 + 25 * i);
    LOGFONT font = text->GetLogFont();
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", i == 0 ? "宋体" : "黑体");
    font.lfHeight = 12 + i;
    text->SetLogFont(font);
    text->SetTextColor(RGB(10 * i, 0, 0));
    // Set to 0 so that the switch to 1 can be seen after the new colour is written.
    text->SetDispMode(0);
    text->SetPointNum(i);
    text->SetDataLink(0, "analog", ("YC" + std::to_string(i)).c_str(), "Value");
    texts.push_back(text);
  }
  // The cases run in order on the same three texts and build on each other, so moving one can
  // break the checks of a later one.
  struct Case {
    const char* what;
    // Colour and font are set directly in the page's members, without going through their dialogs;
    // the decimals are typed into the box.
    std::function<void(CPointDialog*)> edit;
    std::function<void(CYaoCeObj*, int)> check;
  } cases[] = {
      {"colour only",
       [](CPointDialog* p) { p->m_crText = RGB(0, 0, 255); },
       [](CYaoCeObj* t, int i) {
         EXPECT_EQ(RGB(0, 0, 255), t->GetTextColor());
         EXPECT_EQ(1, t->GetDispMode());
         EXPECT_EQ(12 + i, t->GetLogFont().lfHeight);
         EXPECT_EQ(i, t->GetPointNum());
       }},
      {"font only",
       [](CPointDialog* p) { std::snprintf(p->m_Font.lfFaceName, sizeof p->m_Font.lfFaceName, "%s", "楷体"); },
       [](CYaoCeObj* t, int) {
         EXPECT_STREQ("楷体", t->GetLogFont().lfFaceName);
         EXPECT_EQ(RGB(0, 0, 255), t->GetTextColor());  // from the case before
       }},
      {"decimals only",
       [](CPointDialog* p) { SetText(p, IDC_POINT_DECIMALS, "7"); },
       [](CYaoCeObj* t, int i) {
         EXPECT_EQ(7, t->GetPointNum());
         // The decimals reach all three texts while their codes stay YC0, YC1 and YC2: the first
         // text's code, shown on the page but not changed, is not written to the rest.
         EXPECT_EQ("YC" + std::to_string(i), std::string(static_cast<const char*>(t->GetYCCode())));
         EXPECT_EQ(std::string("analog"), static_cast<const char*>(t->GetTableID()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnPage(c.edit);
    PressOk();
    // The page opens on the first text, and the list names the texts that OK writes to.
    Run(texts[0], texts);
    for (int i = 0; i < 3; ++i) c.check(static_cast<CYaoCeObj*>(texts[i]), i);
  }
}
