// Picture import under a temporary KVROOT: the file dialog answered from the modal queue with the
// chosen path, the overwrite question answered Yes or No, and the picture folder read back.
#include <filesystem>
#include <fstream>
#include <string>

#include "ControlsFixture.h"
#include "Drafton/controls/PictureImport.h"
#include "Drafton/controls/StyleDialogs.h"
#include "TempRoot.h"
#include "compat/gbk.h"
#include "controls_ids.h"

namespace {

// Two separate trees back each test: root_ is the one KVROOT names, and outside_ stands for the
// rest of the disk. They are held by pointer so that they can be made after the base SetUp and
// dropped before the base TearDown.
class PictureImport : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    root_ = std::make_unique<TempRoot>(true);
    outside_ = std::make_unique<TempRoot>(false);
    std::filesystem::create_directories(root_->Join("bmp/sub"));
  }
  void TearDown() override {
    // Owner permissions are added back before the trees go, because entries cannot be deleted from
    // a folder that lacks write permission. This overload throws if the path is gone, so bmp must
    // still exist when a test ends.
    std::filesystem::permissions(root_->Join("bmp"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    outside_.reset();
    root_.reset();
    ControlsTest::TearDown();
  }
  // Writes a file (the name in GBK) and gives its path as the file dialog would take it.
  static std::string Put(const TempRoot& where, const std::string& relative, const std::string& bytes) {
    where.WriteFile(gbk::ToUtf8Lossy(relative), bytes);
    // The path goes back in GBK although the file on disk has a UTF-8 name.
    return where.Path() + "/" + relative;
  }
  std::string InBmp(const std::string& name) const { return root_->ReadFile("bmp/" + gbk::ToUtf8Lossy(name)); }
  // Counts regular files directly in bmp, so the folder sub and a folder named like a picture add
  // nothing.
  size_t FilesInBmp() const {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root_->Join("bmp")))
      count += entry.is_regular_file() ? 1 : 0;
    return count;
  }

  std::unique_ptr<TempRoot> root_;
  std::unique_ptr<TempRoot> outside_;
};

// The cases share one picture folder and build on each other, so their order matters: the file
// count grows from 1 to 6, and the "newer" bytes that the Yes case puts into old.bmp are what the
// later refused case still finds there.
TEST_F(PictureImport, CopiesWhatLiesOutsideThePictureFolderOnly) {
  Put(*root_, "bmp/old.bmp", "old");
  struct Case {
    const char* label;
    const PictureImportSpec& spec;
    const char* current;
    std::string chosen;       // path, relative to the root ("@") or outside ("^")
    int answer;               // to the overwrite question; 0: none asked
    PictureImportResult result;
    const char* name;
    const char* bmpFile;      // a file expected in bmp afterwards with...
    const char* bmpBytes;     // ...these bytes
    size_t files;
  } cases[] = {
      {"in the folder, spelt Bmp by the caller", ImagePictureImport(), "", "@bmp/old.bmp", 0, PICTURE_CHOSEN,
       "old.bmp", "old.bmp", "old", 1},
      {"the current picture", FillPictureImport(), "old.bmp", "@bmp/old.bmp", 0, PICTURE_KEPT, "", "old.bmp", "old",
       1},
      {"outside", FillPictureImport(), "old.bmp", "^pics/new.bmp", 0, PICTURE_CHOSEN, "new.bmp", "new.bmp", "new", 2},
      {"outside, in a folder also called bmp", FillPictureImport(), "", "^bmp/far.bmp", 0, PICTURE_CHOSEN,
       "far.bmp", "far.bmp", "far", 3},
      {"a sub-folder of the picture folder", FillPictureImport(), "", "@bmp/sub/deep.bmp", 0, PICTURE_CHOSEN,
       "deep.bmp", "deep.bmp", "deep", 4},
      {"target exists, Yes", FillPictureImport(), "", "^pics2/old.bmp", IDYES, PICTURE_CHOSEN, "old.bmp", "old.bmp",
       "newer", 4},
      {"target exists, No", FillPictureImport(), "", "^pics3/deep.bmp", IDNO, PICTURE_CANCELLED, "", "deep.bmp",
       "deep", 4},
      {"a GBK name", RemoteControlPictureImport(), "", "^图片/开关图.bmp", 0, PICTURE_CHOSEN, "开关图.bmp",
       "开关图.bmp", "gbk", 5},
      {"a name too long for a fill", FillPictureImport(), "", "^pics/sixteen-bytes.bmp", 0, PICTURE_REFUSED, "",
       "old.bmp", "newer", 5},
      {"the same name fits an image", ImagePictureImport(), "", "^pics/sixteen-bytes.bmp", 0, PICTURE_CHOSEN,
       "sixteen-bytes.bmp", "sixteen-bytes.bmp", "long", 6},
  };
  Put(*outside_, "pics/new.bmp", "new");
  Put(*outside_, "bmp/far.bmp", "far");
  Put(*root_, "bmp/sub/deep.bmp", "deep");
  Put(*outside_, "pics2/old.bmp", "newer");
  // The bytes differ from the "deep" already imported under this name, so an overwrite in spite of
  // No would show.
  Put(*outside_, "pics3/deep.bmp", "other");
  Put(*outside_, "图片/开关图.bmp", "gbk");
  Put(*outside_, "pics/sixteen-bytes.bmp", "long");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Messages of the case before would otherwise be counted in this one.
    compat::modal::ClearShownMessageBoxes();
    const std::string path =
        (c.chosen[0] == '@' ? root_->Path() : outside_->Path()) + "/" + c.chosen.substr(1);
    // Answers are taken in the order queued, so the file dialog's comes first and the overwrite
    // question's second. "^pics/new.bmp" becomes the outside path followed by /pics/new.bmp.
    compat::modal::QueueAnswer(IDOK, path);
    if (c.answer) compat::modal::QueueAnswer(c.answer);
    // A marker value: it must survive when the result is kept, cancelled or refused.
    CString name = "untouched";
    EXPECT_EQ(ImportPicture(c.spec, c.current, &name), c.result);
    // An empty queue shows that the overwrite question was really asked where an answer to it had
    // been queued.
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    EXPECT_EQ(std::string(name), c.result == PICTURE_CHOSEN ? c.name : "untouched");
    EXPECT_EQ(InBmp(c.bmpFile), c.bmpBytes);
    EXPECT_EQ(FilesInBmp(), c.files);
    const auto shown = compat::modal::ShownMessageBoxes();
    // One message for the overwrite question and one for a refusal: the Yes and No cases expect 1
    // + 0, the name too long for a fill 0 + 1, a plain copy none.
    const size_t expectShown = (c.answer ? 1u : 0u) + (c.result == PICTURE_REFUSED ? 1u : 0u);
    ASSERT_EQ(shown.size(), expectShown);
    if (c.answer) {
      EXPECT_EQ(shown[0].text, std::string("目标文件：\n") + c.bmpFile + "\n\n已存在。要覆盖吗 ？");
    }
  }
}

// The same variable is passed as current name and as output, so a refusal that wrote to it would
// lose "keep.bmp".
TEST_F(PictureImport, RefusalsChangeNothing) {
  Put(*root_, "bmp/keep.bmp", "keep");
  // A target that cannot be written: the name is taken by a folder.
  std::filesystem::create_directories(root_->Join("bmp/taken.bmp"));
  Put(*outside_, "pics/taken.bmp", "x");
  compat::modal::QueueAnswer(IDOK, outside_->Path() + "/pics/taken.bmp");
  // The folder taken.bmp counts as an existing target, so the question comes up first; Yes then
  // leads to the copy that fails, which makes two messages.
  compat::modal::QueueAnswer(IDYES);
  CString name = "keep.bmp";
  EXPECT_EQ(ImportPicture(FillPictureImport(), name, &name), PICTURE_REFUSED);
  EXPECT_EQ(std::string(name), "keep.bmp");
  ASSERT_EQ(compat::modal::ShownMessageBoxes().size(), 2u);
  // rfind with position 0 tests for a prefix, leaving the rest of the message open.
  EXPECT_EQ(compat::modal::ShownMessageBoxes()[1].text.rfind("位图文件复制失败！", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(root_->Join("bmp/taken.bmp")));

  // Without KVROOT: a message and no file dialog (its queued answer stays unused).
  compat::modal::ClearShownMessageBoxes();
  const std::string saved = root_->Path();
  unsetenv("KVROOT");
  compat::modal::QueueAnswer(IDOK);  // the message
  compat::modal::QueueAnswer(IDOK, outside_->Path() + "/pics/taken.bmp");
  EXPECT_EQ(ImportPicture(FillPictureImport(), name, &name), PICTURE_REFUSED);
  // The environment belongs to the whole process, so the variable is put back right after the
  // call. The check above is an EXPECT, which carries on after a failure; an ASSERT would return
  // and skip this line.
  setenv("KVROOT", saved.c_str(), 1);
  EXPECT_EQ(compat::modal::PendingAnswers(), 1u);
  // The unused file dialog answer must go, or the next dialog would take it instead of IDCANCEL.
  compat::modal::ClearAnswers();
  ASSERT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(std::string(name), "keep.bmp");

  // A cancelled file dialog.
  compat::modal::QueueAnswer(IDCANCEL);
  EXPECT_EQ(ImportPicture(FillPictureImport(), name, &name), PICTURE_CANCELLED);
  EXPECT_EQ(FilesInBmp(), 1u);
}

// The queue order follows the nested dialogs: the click on Browse opens the file dialog, the
// answer closes it, then the name field is read and OK is sent.
TEST_F(PictureImport, TheFillDialogsBrowseButtonStoresTheBareName) {
  Put(*outside_, "pics/floor.bmp", "floor");
  CBrushTypeDlg dialog;
  dialog.m_bPicture = 1;
  dialog.m_strPictureName = "old.bmp";
  compat::modal::QueueAction([](HWND d) {
    RECT r{};
    GetWindowRect(GetDlgItem(d, IDC_BRUSH_BROWSE), &r);
    compat::input::Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
  compat::modal::QueueAnswer(IDOK, outside_->Path() + "/pics/floor.bmp");
  std::string shown;
  // The field is read while the dialog is still open, since its controls are gone once DoModal
  // returns.
  compat::modal::QueueAction([&](HWND d) {
    char text[64] = {};
    GetDlgItemText(d, IDC_BRUSH_PICTURE_NAME, text, sizeof text);
    shown = text;
  });
  compat::modal::QueueAction([](HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shown, "floor.bmp");
  EXPECT_EQ(std::string(dialog.m_strPictureName), "floor.bmp");
  EXPECT_EQ(dialog.m_bPicture, 1);
  EXPECT_EQ(InBmp("floor.bmp"), "floor");
}

}  // namespace
