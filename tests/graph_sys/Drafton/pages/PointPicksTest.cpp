// Picks through the point selector on a model database: an energy point binds a measured-value
// text as an energy text with its sample shown at once, a real-time text takes the table, field and
// code of the status selector, a control point brings its signal type and status value (a new
// remote-control object starts both selectors empty), and a status point picked for a list of GIF
// images goes to each with its device code and kind.
#include <filesystem>

#include "BindingModel.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/pages/BMPDialog.h"
#include "Drafton/pages/PointDialog.h"
#include "Drafton/pages/YkAttrDialog.h"
#include "PagesFixture.h"
#include "Picks.h"
#include "binding_ids.h"
#include "graph/StatusObj.h"
#include "graph/FeatureManage.h"
#include "graph/ImageObj.h"
#include "graph/RunPath.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "live_object_pages_ids.h"

// Plays picks through the property dialog of value texts, remote-control objects and images, and
// checks what OK or Cancel leaves in the object and, in several tests, what the page or selector
// shows. SetUp builds the model before the selector is initialised and installed. A test first
// queues its steps in the order the dialogs will ask for them, a page step that opens a selector
// being followed at once by the action or pick that closes it; Run then opens the dialog and uses
// them up. Variables the steps capture by reference hold results only after Run.
class PointPicksTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    model_.Build();
    ASSERT_EQ(1, select_.Init(1));
    drafton::binding::SetPointSelector(&select_);
  }
  void TearDown() override {
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    compat::modal::ClearAnswers();
    drafton::binding::SetPointSelector(nullptr);
    PagesTest::TearDown();
  }
  // Queues at once, so the order of OnPage calls is the order of the dialog's steps; the page
  // itself is found when the step runs.
  template <class Page>
  static void OnPage(std::function<void(Page*)> edit) {
    Do([edit](CObjectPropertyDlg& d) { edit(Find<Page>(d)); });
  }
  BindingModel model_;
  CSelect select_;
};

TEST_F(PointPicksTest, AnEnergyPointMakesAnEnergyTextAtOnce) {
  auto* text = Add(new CYaoCeObj(CFRect(20, 200, 120, 220)));
  text->SetDataLink(0, "analog", "YC0001", "Value");
  text->SetPointNum(1);
  std::string shownType, link;
  bool kwhEnabled = false;
  OnPage<CPointDialog>([](CPointDialog* p) {
    Choose(p, IDC_POINT_TYPE, "电度量");
    Click(p, IDC_POINT_LINK_BUTTON);
  });
  auto offer = picks::Pick("DD0001");
  OnPage<CPointDialog>([&](CPointDialog* p) {
    shownType = SelectedText(p, IDC_POINT_TYPE);
    kwhEnabled = Enabled(p, IDC_POINT_KWH);
    link = Text(p, IDC_POINT_LINK);
  });
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(text));
  EXPECT_TRUE(offer->shown);
  EXPECT_EQ("DD0001", link);
  EXPECT_EQ("电度量", shownType);
  EXPECT_TRUE(kwhEnabled);
  EXPECT_EQ(std::string("99.9"), static_cast<const char*>(text->GetText()));  // the sample, even after Cancel
  // The page had shown DD0001, yet the cancelled dialog writes no binding, so the old code stands.
  EXPECT_EQ(std::string("YC0001"), static_cast<const char*>(text->GetYCCode()));

  OnPage<CPointDialog>([](CPointDialog* p) {
    Choose(p, IDC_POINT_TYPE, "电度量");
    Click(p, IDC_POINT_LINK_BUTTON);
  });
  picks::Pick("DD0002");
  PressOk();
  EXPECT_EQ(IDOK, Run(text));
  EXPECT_EQ(std::string("acc"), static_cast<const char*>(text->GetTableID()));
  EXPECT_EQ(std::string("DD0002"), static_cast<const char*>(text->GetYCCode()));
  EXPECT_EQ(1, text->GetTypeID());
}

TEST_F(PointPicksTest, ARealTimeTextTakesTheStatusSelectorsBinding) {
  for (bool chosen : {false, true}) {
    // Each round has a fresh object at the same place; that is no conflict, since Run is handed
    // the object and no click has to find it.
    auto* real = Add(new CRealStringObj(CFRect(20, 200, 120, 220)));
    // The field junk marks the untouched state: the cancelled round must keep it, the chosen one
    // must end with Value.
    real->SetRealStringBaseAttr("param", "junk", "");
    std::string caption, link;
    OnPage<CPointDialog>([](CPointDialog* p) { Click(p, IDC_POINT_LINK_BUTTON); });
    // Queued directly, not through Do, which asserts that its window is the property dialog. This
    // action runs in the selector and has to close it itself, so that the next page step gets its
    // turn.
    compat::modal::QueueAction([&caption, chosen](HWND dialog) {
      char text[64] = {};
      ::GetWindowText(dialog, text, sizeof text);
      caption = text;
      if (chosen) dlgtest::ChooseList(dialog, IDC_SS_CODES, 3);
      dlgtest::Press(dialog, chosen ? IDOK : IDCANCEL);
    });
    OnPage<CPointDialog>([&link](CPointDialog* p) { link = Text(p, IDC_POINT_LINK); });
    PressOk();
    EXPECT_EQ(IDOK, Run(real));
    EXPECT_EQ("状态量设置", caption);
    EXPECT_EQ(chosen ? "P002" : "", link);
    // The table is param before and after either round, so it is the field and code checks that
    // tell the rounds apart.
    EXPECT_EQ("param", std::string(real->GetTableID()));
    EXPECT_EQ(chosen ? "Value" : "junk", std::string(real->GetFieldID()));
    EXPECT_EQ(chosen ? "P002" : "", std::string(real->GetRealStringCode()));
  }
}

TEST_F(PointPicksTest, ANewRemoteControlObjectStartsBothSelectorsEmpty) {
  struct Started {
    std::string message, selected;
  };
  // What the chooser starts from, then a cancel.
  auto look = [](Started* started) {
    compat::modal::QueueAction([started](HWND dialog) {
      char text[128] = {};
      ::GetDlgItemText(dialog, havrel::kMessageId, text, sizeof text);
      started->message = text;
      HWND list = ::GetDlgItem(dialog, havrel::kListId);
      // Searching from -1 looks at the list from its first row; a negative result means that no
      // row is selected.
      const int row = static_cast<int>(::SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      started->selected = row >= 0 ? picks::ListText(list, row, 0) : "";
      dlgtest::Press(dialog, IDCANCEL);
    });
  };
  struct Case {
    const char* code;  // null: as a new object holds it
    Started control, status;
  } cases[] = {
      {nullptr, {"", ""}, {"", ""}},
      {"YX0001", {"", "YX0001"}, {"", "YX0002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "new");
    auto* control = Add(new CYaokongObj(CFRect(20, 200, 89, 287)));
    // Set in both cases, yet the status selector is expected to start on YX0002 only when the
    // control code was set too; with a new object no row is selected.
    control->SetAttchYx("YX0002");
    if (c.code) control->SetYKCode(c.code);
    Started control_, status;
    OnPage<CYkAttrDialog>([](CYkAttrDialog* p) { Click(p, IDC_YK_CODE_BUTTON); });
    look(&control_);
    OnPage<CYkAttrDialog>([](CYkAttrDialog* p) { Click(p, IDC_YK_ATTACHED_BUTTON); });
    look(&status);
    PressCancel();
    Run(control);
    EXPECT_EQ(c.control.message, control_.message);
    EXPECT_EQ(c.control.selected, control_.selected);
    EXPECT_EQ(c.status.message, status.message);
    EXPECT_EQ(c.status.selected, status.selected);
    // A new object's code is this placeholder text, neither null nor empty, and the cancelled
    // selectors must leave it so.
    EXPECT_STREQ(c.code ? c.code : "控制数据未关联", control->GetYKCode());
  }
}

TEST_F(PointPicksTest, AControlPointBringsItsSignalTypeAndValue) {
  std::vector<CBaseObj*> controls;
  for (int i = 0; i < 2; ++i) {
    auto* control = Add(new CYaokongObj(CFRect(20 + 80 * i, 200, 89 + 80 * i, 287)));
    // Starting values 40 and 41 cannot both equal the one value read from the page, so the final
    // check needs the pick to be written through the list.
    control->SetYKStatusValue(40 + i);
    controls.push_back(control);
  }
  std::string status;
  int value = -1;
  OnPage<CYkAttrDialog>([](CYkAttrDialog* p) { Click(p, IDC_YK_CODE_BUTTON); });
  auto offer = picks::Pick("YX0001");
  OnPage<CYkAttrDialog>([&](CYkAttrDialog* p) {
    status = Text(p, IDC_YK_STATUS);
    value = p->m_nStatusValue;
  });
  PressOk();
  Run(controls[0], controls);
  ASSERT_TRUE(offer->shown);
  EXPECT_FALSE(status.empty());
  for (CBaseObj* obj : controls) {
    auto* control = static_cast<CYaokongObj*>(obj);
    EXPECT_STREQ("YX0001", control->GetYKCode());
    EXPECT_EQ(status, control->GetYKStatus());
    EXPECT_EQ(value, control->GetYKStatusValue());
  }
}

TEST_F(PointPicksTest, AStatusPointGoesToEachGifWithItsDevice) {
  SetRunPath(root_.Path().c_str());
  std::filesystem::create_directories(root_.Join("bmp"));
  // Explicit lengths, 13 + 7 = 20 bytes, keep the NULs within the data.
  root_.WriteFile("bmp/anim.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + std::string("\x00\x00\x00\xff\xff\xff\x3b", 7));
  std::vector<CBaseObj*> images;
  for (int i = 0; i < 2; ++i) {
    auto* image = Add(new CImageObj(CFRect(20 + 50 * i, 200, 60 + 50 * i, 240)));
    image->SetImageFile("anim.gif");
    image->SetGifDevType(static_cast<short>(i));
    images.push_back(image);
  }
  OnPage<CBMPDialog>([](CBMPDialog* p) { Click(p, IDC_BMP_POINT_BUTTON); });
  auto offer = picks::Pick("YX0002");
  PressOk();
  Run(images[0], images);
  ASSERT_TRUE(offer->shown);
  // Opening the selector is not enough: the point must also be among the codes the offer recorded.
  ASSERT_NE(offer->codes.end(), std::find(offer->codes.begin(), offer->codes.end(), "YX0002")) << offer->codes.size();
  for (int i = 0; i < 2; ++i) {
    auto* image = static_cast<CImageObj*>(images[i]);
    EXPECT_STREQ("YX0002", image->GetGifYxCode());
    EXPECT_STREQ("DEV0001", image->GetGifDevCode());
  }
  SetRunPath("");
}
