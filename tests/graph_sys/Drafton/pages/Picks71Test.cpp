// Picks through the point selector on a model database: an energy point binds a measured-value
// text as an energy text with its sample shown at once, a control point brings its signal type
// and status value, and a status point picked for a list of GIF images goes to each with its
// device code and kind.
#include <filesystem>

#include "BindingModel.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/pages/BMPDialog.h"
#include "Drafton/pages/PointDialog.h"
#include "Drafton/pages/YkAttrDialog.h"
#include "PagesFixture.h"
#include "Picks.h"
#include "graph/FeatureManage.h"
#include "graph/ImageObj.h"
#include "graph/RunPath.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "pages71_ids.h"

// Runs the property dialog with a point selector installed over a test model and checks what a
// pick writes into the objects. Each test queues its whole conversation before Run: a step that
// clicks the page's pick button, the pick that answers the selector, in some tests a step that
// reads the page, then OK or Cancel. The queue is used up in that order once Run opens the dialog,
// so results captured by the steps are read only afterwards.
class Picks71Test : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    model_.Build();
    ASSERT_EQ(1, select_.Init(1));
    drafton::binding::SetPointSelector(&select_);
  }
  void TearDown() override {
    // Anything left in the queue was meant for a dialog that did not open; it is reported, then
    // cleared so that the next test starts with none.
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    compat::modal::ClearAnswers();
    // The selector was installed by address and select_ dies with the fixture, so the pointer is
    // withdrawn here.
    drafton::binding::SetPointSelector(nullptr);
    PagesTest::TearDown();
  }
  template <class Page>
  static void OnPage(std::function<void(Page*)> edit) {
    Do([edit](CObjectPropertyDlg& d) { edit(Find<Page>(d)); });
  }
  BindingModel model_;
  CSelect select_;
};

TEST_F(Picks71Test, AnEnergyPointMakesAnEnergyTextAtOnce) {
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
  // Cancel leaves the binding alone: the code is still YC0001 although the page had shown DD0001.
  EXPECT_EQ(std::string("YC0001"), static_cast<const char*>(text->GetYCCode()));

  OnPage<CPointDialog>([](CPointDialog* p) {
    Choose(p, IDC_POINT_TYPE, "电度量");
    Click(p, IDC_POINT_LINK_BUTTON);
  });
  // Another point than in the cancelled run, so DD0002 can come only from this pick.
  picks::Pick("DD0002");
  PressOk();
  EXPECT_EQ(IDOK, Run(text));
  EXPECT_EQ(std::string("acc"), static_cast<const char*>(text->GetTableID()));
  EXPECT_EQ(std::string("DD0002"), static_cast<const char*>(text->GetYCCode()));
  EXPECT_EQ(1, text->GetTypeID());
}

TEST_F(Picks71Test, AControlPointBringsItsSignalTypeAndValue) {
  std::vector<CBaseObj*> controls;
  for (int i = 0; i < 2; ++i) {
    auto* control = Add(new CYaokongObj(CFRect(20 + 80 * i, 200, 89 + 80 * i, 287)));
    // 40 and 41 differ, so both objects ending with the page's value shows that the pick reached
    // each one of the list.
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
  // Without this the comparison below could pass with two empty texts.
  EXPECT_FALSE(status.empty());
  for (CBaseObj* obj : controls) {
    auto* control = static_cast<CYaokongObj*>(obj);
    EXPECT_STREQ("YX0001", control->GetYKCode());
    EXPECT_EQ(status, control->GetYKStatus());
    EXPECT_EQ(value, control->GetYKStatusValue());
  }
}

TEST_F(Picks71Test, AStatusPointGoesToEachGifWithItsDevice) {
  SetRunPath(root_.Path().c_str());
  std::filesystem::create_directories(root_.Join("bmp"));
  // The lengths 13 and 7 are given because the data holds NUL bytes, at which a string made from
  // the bare literal would end.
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
  ASSERT_NE(offer->codes.end(), std::find(offer->codes.begin(), offer->codes.end(), "YX0002")) << offer->codes.size();
  for (int i = 0; i < 2; ++i) {
    auto* image = static_cast<CImageObj*>(images[i]);
    EXPECT_STREQ("YX0002", image->GetGifYxCode());
    // The test sets no device code itself, so DEV0001 arrives with the picked point.
    EXPECT_STREQ("DEV0001", image->GetGifDevCode());
  }
  SetRunPath("");
}
