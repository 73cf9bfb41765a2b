// The remote-control page: an unchanged OK writes the six values back, a picture from outside is
// copied into the picture folder, a list gets a new control point with its signal type and status
// value, and the values are found again after the display is saved and reopened.
#include <filesystem>

#include "Drafton/pages/YkAttrDialog.h"
#include "PagesFixture.h"
#include "graph/FeatureLayer.h"
#include "graph/RunPath.h"
#include "graph/YaokongObj.h"
#include "live_object_pages_ids.h"

// Each test starts with a run path inside the temporary root, an empty bmp folder there and a
// picture lying in a second root. Controls come from NewControl, edits are queued with OnPage, and
// Run then opens the dialog that plays them.
class RemoteControlPageTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    SetRunPath(root_.Path().c_str());
    std::filesystem::create_directories(root_.Join("bmp"));
    // Kept in another root, so finding it under bmp later proves that it was copied. The content
    // is a short marker to compare, not a real picture.
    outside_.WriteFile("pics/open.bmp", "BM-open");
  }
  void TearDown() override {
    SetRunPath("");
    PagesTest::TearDown();
  }
  // Values follow the index so that mixed-up controls show: i = 2 gives YK2, YX2 and status value
  // 3. Controls are 69 wide at steps of 80, so they do not overlap.
  CYaokongObj* NewControl(int i) {
    auto* control = Add(new CYaokongObj(CFRect(20 + 80 * i, 200, 89 + 80 * i, 287)));
    control->SetYKCode(("YK" + std::to_string(i)).c_str());
    control->SetYKStatus("分合");
    control->SetYKStatusValue(i + 1);
    control->SetBmpFile(1, "a.bmp");
    control->SetBmpFile(2, "b.bmp");
    control->SetAttchYx(("YX" + std::to_string(i)).c_str());
    return control;
  }
  static void OnPage(std::function<void(CYkAttrDialog*)> edit) {
    // The page is looked up when the step runs, not when it is queued, as it does not exist
    // before. The edit is captured by value because it must outlive this call.
    Do([edit](CObjectPropertyDlg& d) { edit(Find<CYkAttrDialog>(d)); });
  }
  TempRoot outside_{false};
};

TEST_F(RemoteControlPageTest, UnchangedOkWritesTheSixValuesBack) {
  CYaokongObj* control = NewControl(0);
  std::string shown[5];
  OnPage([&](CYkAttrDialog* p) {
    int k = 0;
    // The order of the ids must match that of the expected texts below.
    for (int id : {IDC_YK_CODE, IDC_YK_STATUS, IDC_YK_ATTACHED, IDC_YK_PICTURE1, IDC_YK_PICTURE2}) shown[k++] = Text(p, id);
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(control));
  const std::string expected[5] = {"YK0", "分合", "YX0", "a.bmp", "b.bmp"};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(expected[k], shown[k]);
  EXPECT_STREQ("YK0", control->GetYKCode());
  EXPECT_STREQ("分合", control->GetYKStatus());
  // The sixth value is not among the five controls read above. It is 0 + 1 from NewControl and
  // must survive the OK too.
  EXPECT_EQ(1, control->GetYKStatusValue());
  EXPECT_STREQ("a.bmp", control->GetBmpFile(1));
  EXPECT_STREQ("b.bmp", control->GetBmpFile(2));
  EXPECT_STREQ("YX0", control->GetAttchYx());
}

TEST_F(RemoteControlPageTest, APictureFromOutsideIsCopiedAndFoundAgain) {
  CYaokongObj* control = NewControl(0);
  OnPage([](CYkAttrDialog* p) { Click(p, IDC_YK_PICTURE2_BUTTON); });
  // Answers the file dialog that the queued click opens, so it stands between that click and the
  // OK.
  compat::modal::QueueAnswer(IDOK, outside_.Path() + "/pics/open.bmp");
  PressOk();
  EXPECT_EQ(IDOK, Run(control));
  EXPECT_EQ("BM-open", root_.ReadFile("bmp/open.bmp"));
  const std::string path = root_.Join("control71.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  // A fresh graph, so the values checked below come from the file and not from the objects still
  // in memory.
  CVGGraph reopened;
  ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
  auto* found = dynamic_cast<CYaokongObj*>(FindObjectById(reopened, 272, control->GetObjectID()));
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ("a.bmp", found->GetBmpFile(1));
  // Only the file name is stored, without the folder it was picked from; picture 1 was not touched
  // and keeps its name.
  EXPECT_STREQ("open.bmp", found->GetBmpFile(2));
  EXPECT_STREQ("YK0", found->GetYKCode());
  EXPECT_STREQ("YX0", found->GetAttchYx());
}

TEST_F(RemoteControlPageTest, AListGetsANewControlPointWithItsTypeAndValue) {
  std::vector<CBaseObj*> controls;
  for (int i = 0; i < 3; ++i) controls.push_back(NewControl(i));
  // What a pick of a control point leaves on the page.
  OnPage([](CYkAttrDialog* p) {
    p->m_strCode = "YK9";
    p->m_strStatus = "合";
    p->m_nStatusValue = 7;
    // Moves the members into the controls. Without it, reading the page back on OK would replace
    // the new texts with the old ones still in the boxes.
    p->UpdateData(FALSE);
  });
  PressOk();
  // The page is filled from the first control, and the OK goes to the whole list.
  Run(controls[0], controls);
  for (int i = 0; i < 3; ++i) {
    auto* control = static_cast<CYaokongObj*>(controls[i]);
    EXPECT_STREQ("YK9", control->GetYKCode());
    EXPECT_STREQ("合", control->GetYKStatus());
    EXPECT_EQ(7, control->GetYKStatusValue());
    EXPECT_EQ("YX" + std::to_string(i), std::string(control->GetAttchYx()));  // unchanged, kept
  }
  // Nothing changed: each keeps its own status value.
  for (int i = 0; i < 3; ++i) static_cast<CYaokongObj*>(controls[i])->SetYKStatusValue(i);
  // The values are now 0, 1 and 2 while the page shows the first control's. Writing the page's
  // value without a change would turn them all into 0.
  PressOk();
  Run(controls[0], controls);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i, static_cast<CYaokongObj*>(controls[i])->GetYKStatusValue());
}
