// The image page: a GIF picture chosen (".GIF" after the first character) enables its point and
// device controls and lists the device kinds, a picture from outside is copied into the picture
// folder, the current picture chosen again copies nothing, list mode leaves a kind chosen alone
// unwritten, and the values are found again after the display is saved and reopened.
#include <filesystem>

#include "Drafton/pages/BMPDialog.h"
#include "PagesFixture.h"
#include "graph/FeatureLayer.h"
#include "graph/FeatureManage.h"
#include "graph/ImageObj.h"
#include "graph/RunPath.h"
#include "live_object_pages_ids.h"

namespace {

// A GIF header with a two-colour table: enough for the picture to count as a GIF.
const std::string kGif = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + std::string("\x00\x00\x00\xff\xff\xff\x3b", 7);

constexpr short kLampFeature = 92;  // device type 9, listed
constexpr short kLineFeature = 93;  // a line kind: not listed

}  // namespace

class ImagePageTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    SetRunPath(root_.Path().c_str());  // where the objects look for their pictures
    std::filesystem::create_directories(root_.Join("bmp"));
    root_.WriteFile("bmp/still.bmp", "BM");
    root_.WriteFile("bmp/anim.gif", kGif);
    outside_.WriteFile("pics/moving.GIF", kGif);
    for (auto [fid, type, otype] : {std::tuple<short, short, int>{kLampFeature, 9, 1}, {kLineFeature, 11, 2}}) {
      _featureinfo info{};
      info.nFID = fid;
      std::snprintf(info.szName, sizeof info.szName, "kind%d", fid);
      info.nDevType = type;
      info.nOType = static_cast<unsigned char>(otype);
      g_FeatureMan.AddNewFeature(info);
    }
  }
  void TearDown() override {
    for (short fid : {kLampFeature, kLineFeature}) g_FeatureMan.RemoveOneFeature(fid);
    SetRunPath("");
    PagesTest::TearDown();
  }
  CImageObj* NewImage(const char* file, double x) {
    auto* image = Add(new CImageObj(CFRect(x, 200, x + 40, 240)));
    image->SetImageFile(file);
    image->SetLockWH(0);
    return image;
  }
  static void OnPage(std::function<void(CBMPDialog*)> edit) {
    Do([edit](CObjectPropertyDlg& d) { edit(Find<CBMPDialog>(d)); });
  }
  static int Count(CWnd* page, int id) { return static_cast<int>(::SendMessage(Ctl(page, id), CB_GETCOUNT, 0, 0)); }
  TempRoot outside_{false};
};

TEST_F(ImagePageTest, AGifChosenLaterEnablesItsControlsWithTheKinds) {
  CImageObj* image = NewImage("still.bmp", 20);
  bool enabledAtOpen = true, enabledAfterGif = false, enabledAfterBmp = true;
  int kindsAtOpen = -1, kindsAfterGif = 0;
  std::string file;
  OnPage([&](CBMPDialog* p) {
    enabledAtOpen = Enabled(p, IDC_BMP_DEVICE);
    kindsAtOpen = Count(p, IDC_BMP_DEVICE);
    Click(p, IDC_BMP_CHOOSE);
  });
  compat::modal::QueueAnswer(IDOK, outside_.Path() + "/pics/moving.GIF");
  OnPage([&](CBMPDialog* p) {
    enabledAfterGif = Enabled(p, IDC_BMP_DEVICE) && Enabled(p, IDC_BMP_POINT_BUTTON);
    kindsAfterGif = Count(p, IDC_BMP_DEVICE);
    file = Text(p, IDC_BMP_FILE);
    Choose(p, IDC_BMP_DEVICE, "kind92");
    Click(p, IDC_BMP_LOCK);
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(image));
  EXPECT_FALSE(enabledAtOpen);
  EXPECT_EQ(0, kindsAtOpen);
  EXPECT_TRUE(enabledAfterGif);
  EXPECT_GE(kindsAfterGif, 1);
  EXPECT_EQ("moving.GIF", file);
  EXPECT_EQ(kGif, root_.ReadFile("bmp/moving.GIF"));  // copied in
  EXPECT_EQ(std::string("moving.GIF"), static_cast<const char*>(image->GetImageFile()));
  EXPECT_TRUE(image->IsGif());
  EXPECT_EQ(9, image->GetGifDevType());
  EXPECT_EQ(1, image->IsLockWH());

  // The kinds offered: no line kind; a .bmp afterwards disables the controls again.
  std::vector<std::string> offered;
  OnPage([&](CBMPDialog* p) {
    for (int i = 0; i < Count(p, IDC_BMP_DEVICE); ++i) {
      char text[128] = {};
      ::SendMessage(Ctl(p, IDC_BMP_DEVICE), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      offered.push_back(text);
    }
    Click(p, IDC_BMP_CHOOSE);
  });
  compat::modal::QueueAnswer(IDOK, root_.Join("bmp/still.bmp"));
  OnPage([&](CBMPDialog* p) { enabledAfterBmp = Enabled(p, IDC_BMP_DEVICE); });
  PressCancel();
  Run(image);
  EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), "kind92"));
  EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), "kind93"));
  EXPECT_FALSE(enabledAfterBmp);
}

TEST_F(ImagePageTest, TheCurrentPictureChosenAgainCopiesNothing) {
  CImageObj* image = NewImage("anim.gif", 20);
  const auto before = std::filesystem::last_write_time(root_.Join("bmp/anim.gif"));
  OnPage([](CBMPDialog* p) { Click(p, IDC_BMP_CHOOSE); });
  compat::modal::QueueAnswer(IDOK, root_.Join("bmp/anim.gif"));
  PressOk();
  EXPECT_EQ(IDOK, Run(image));
  EXPECT_EQ(0u, compat::modal::ShownMessageBoxes().size());
  EXPECT_EQ(before, std::filesystem::last_write_time(root_.Join("bmp/anim.gif")));
  EXPECT_EQ(std::string("anim.gif"), static_cast<const char*>(image->GetImageFile()));
}

TEST_F(ImagePageTest, ListModeLeavesAKindChosenAloneUnwritten) {
  std::vector<CBaseObj*> images;
  for (int i = 0; i < 3; ++i) {
    CImageObj* image = NewImage(i == 2 ? "still.bmp" : "anim.gif", 20 + 50 * i);
    std::string point = "YX" + std::to_string(i), device = "DEV" + std::to_string(i);
    image->SetGifYxCode(&point[0]);
    image->SetGifDevCode(&device[0]);
    image->SetGifDevType(static_cast<short>(i));
    images.push_back(image);
  }
  OnPage([](CBMPDialog* p) {
    Choose(p, IDC_BMP_DEVICE, "kind92");
    Click(p, IDC_BMP_LOCK);
  });
  PressOk();
  Run(images[0], images);
  for (int i = 0; i < 3; ++i) {
    auto* image = static_cast<CImageObj*>(images[i]);
    EXPECT_EQ(1, image->IsLockWH());
    EXPECT_EQ(i == 2 ? 0 : i, image->GetGifDevType());
    if (i < 2) {
      EXPECT_EQ("DEV" + std::to_string(i), std::string(image->GetGifDevCode()));
    }
  }
  // The file name written to every image; saved and found again.
  OnPage([](CBMPDialog* p) { SetText(p, IDC_BMP_FILE, "anim.gif"); });
  PressOk();
  Run(images[0], images);
  const std::string path = root_.Join("image71.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  CVGGraph reopened;
  ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
  auto* found = dynamic_cast<CImageObj*>(FindObjectById(reopened, 13, images[1]->GetObjectID()));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string("anim.gif"), static_cast<const char*>(found->GetImageFile()));
  EXPECT_EQ(std::string("YX1"), std::string(found->GetGifYxCode()));
  EXPECT_EQ(1, found->IsLockWH());
}
