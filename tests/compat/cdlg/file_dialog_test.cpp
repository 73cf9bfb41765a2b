// File dialogs over a test root with GBK-named files: queued paths checked like typed ones,
// overwrite prompts, several files, patterns without ASCII case, and the dialog's own controls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afxcdlg.h"
#include "compat/gdi/surface.h"
#include "compat/paths.h"
#include "compat/sys/library.h"

namespace {

// Runs file dialogs over a small folder tree built afresh for each test. SetUp points KVROOT at
// the tree, and the tests compare the dialog's results with paths built by Root(). Answers and
// actions are queued before DoModal, and message boxes raised on the way draw on the same queue as
// the dialog itself. TearDown empties the queue and deletes the tree.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs running side by side out of each
    // other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("cdlg_root_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run under the same name would show up as extra lines in the file
    // list.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "bmp");
    for (const char* name : {"A.SVM", "b.txt", "bmp/x.bmp"}) std::ofstream(root_ / name) << "x";
    ::setenv("KVROOT", root_.c_str(), 1);
    // Read after KVROOT is set, since this text is the prefix of every path expected from Root().
    rootText_ = compat::KvRoot();
    // A GBK name made through compat's paths: UTF-8 on disk.
    std::FILE* file = compat::OpenFile(compat::KvPath("厂站图.prj"), "wb");
    // A failed ASSERT in SetUp keeps the test body from running without the file.
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    compat::UseManualMessageClock();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
  }
  void TearDown() override {
    compat::modal::ClearAnswers();
    std::filesystem::remove_all(root_);
  }
  // Joins with a backslash because the dialogs return Windows-style paths, even though the files
  // lie on a POSIX disk.
  std::string Root(const char* rest) const { return rootText_ + "\\" + rest; }

  std::filesystem::path root_;
  std::string rootText_;
};

TEST_F(FileDialogTest, QueuedPathsAreCheckedAsTypedOnes) {
  struct Case {
    const char* what;
    BOOL open;
    DWORD flags;
    const char* defExt;
    std::vector<std::pair<int, std::string>> answers;  // queued in order
    INT_PTR result;
    const char* path;
    // Number of message boxes the case must raise, refusals and overwrite questions alike.
    size_t boxes;
  };
  // Answers are used in turn by whatever asks next. In "overwrite no" the dialog takes "b.txt",
  // the prompt takes IDNO, and the dialog, still open, takes "c.txt". In "missing file" the empty
  // IDOK closes the message box, after which the queue is empty and the dialog cancels.
  const Case cases[] = {
      {"existing file", TRUE, OFN_FILEMUSTEXIST, nullptr, {{IDOK, "b.txt"}}, IDOK, "b.txt", 0},
      {"missing file", TRUE, OFN_FILEMUSTEXIST, nullptr, {{IDOK, "missing.txt"}, {IDOK, ""}}, IDCANCEL, "", 1},
      {"missing, then existing", TRUE, OFN_FILEMUSTEXIST, nullptr, {{IDOK, "no.txt"}, {IDOK, ""}, {IDOK, "A.SVM"}},
       IDOK, "A.SVM", 1},
      {"missing folder", TRUE, OFN_PATHMUSTEXIST, nullptr, {{IDOK, "nowhere\\b.txt"}, {IDOK, ""}}, IDCANCEL, "", 1},
      {"overwrite yes", FALSE, OFN_OVERWRITEPROMPT, nullptr, {{IDOK, "b.txt"}, {IDYES, ""}}, IDOK, "b.txt", 1},
      {"overwrite no", FALSE, OFN_OVERWRITEPROMPT, nullptr, {{IDOK, "b.txt"}, {IDNO, ""}, {IDOK, "c.txt"}}, IDOK,
       "c.txt", 1},
      {"new file, no prompt", FALSE, OFN_OVERWRITEPROMPT, nullptr, {{IDOK, "new.txt"}}, IDOK, "new.txt", 0},
      {"default extension", FALSE, OFN_OVERWRITEPROMPT, "prj", {{IDOK, "站"}}, IDOK, "站.prj", 0},
      {"names as on disk", TRUE, OFN_FILEMUSTEXIST, nullptr, {{IDOK, "BMP\\X.BMP"}}, IDOK, "bmp\\x.bmp", 0},
      {"GBK name", TRUE, OFN_FILEMUSTEXIST, nullptr, {{IDOK, "厂站图.prj"}}, IDOK, "厂站图.prj", 0},
      {"cancel", TRUE, 0, nullptr, {{IDCANCEL, ""}}, IDCANCEL, "", 0},
  };
  for (const Case& c : cases) {
    // The box count is compared per case, so boxes of the case before must not add to it.
    compat::modal::ClearShownMessageBoxes();
    for (const auto& answer : c.answers) compat::modal::QueueAnswer(answer.first, answer.second);
    CFileDialog dialog(c.open, c.defExt, nullptr, c.flags, "所有文件(*.*)|*.*||");
    // The structure holds a bare pointer, so the text must outlive the dialog; rootText_ belongs
    // to the fixture and does.
    dialog.m_ofn.lpstrInitialDir = rootText_.c_str();
    EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
    // An empty path in the table means GetPathName must be empty, not the root with a backslash
    // behind it.
    EXPECT_EQ(std::string(dialog.GetPathName()), *c.path ? Root(c.path) : std::string()) << c.what;
    EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), c.boxes) << c.what;
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u) << c.what;
    // After a failed case, unused answers would otherwise spoil the ones that follow.
    compat::modal::ClearAnswers();
  }
}

TEST_F(FileDialogTest, NamesOfTheResultAndSeveralFiles) {
  compat::modal::QueueAnswer(IDOK, "厂站图.prj");
  CFileDialog one(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
  one.m_ofn.lpstrInitialDir = rootText_.c_str();
  ASSERT_EQ(one.DoModal(), IDOK);
  EXPECT_EQ(std::string(one.GetFileName()), "厂站图.prj");
  EXPECT_EQ(std::string(one.GetFileTitle()), "厂站图");
  EXPECT_EQ(std::string(one.GetFileExt()), "prj");
  EXPECT_EQ(std::string(one.GetPathName()), Root("厂站图.prj"));

  // Quotes mark where each name begins and ends, and the paths come back in the order typed, not
  // sorted.
  compat::modal::QueueAnswer(IDOK, "\"b.txt\" \"A.SVM\"");
  CFileDialog many(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
  many.m_ofn.lpstrInitialDir = rootText_.c_str();
  ASSERT_EQ(many.DoModal(), IDOK);
  std::vector<std::string> paths;
  // GetNextPathName moves pos on and sets it to null after the last path, which ends the loop.
  for (POSITION pos = many.GetStartPosition(); pos;) paths.emplace_back(many.GetNextPathName(pos));
  EXPECT_EQ(paths, (std::vector<std::string>{Root("b.txt"), Root("A.SVM")}));
  // A folder that does not exist opens at the root.
  CFileDialog lost(TRUE);
  lost.m_ofn.lpstrInitialDir = "/no/such/folder";
  // With nothing queued the dialog cancels, but the folder it fell back to can still be read.
  EXPECT_EQ(lost.DoModal(), IDCANCEL);
  EXPECT_EQ(std::string(lost.GetFolderPath()), rootText_);
}

TEST_F(FileDialogTest, ThePatternMatchesWithoutCaseAndTheListIsChosenFrom) {
  std::vector<std::string> lines;
  // Runs while DoModal is active; what it gathers in lines is checked after the dialog has closed.
  compat::modal::QueueAction([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
    int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = {};
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      lines.emplace_back(text);
    }
    compat::PumpPendingMessages();  // every control painted
    std::string path = compat::ProgramFolder() + "/file_dialog.png";
    EXPECT_TRUE(compat::SaveWindowPng(dialog, path.c_str()));
    compat::PixelSurface picture(0, 0);
    ASSERT_TRUE(compat::CaptureWindow(dialog, picture));
    RECT listRect{}, frame{};
    GetWindowRect(list, &listRect);
    GetWindowRect(dialog, &frame);
    // Samples a spot near the lower right corner of the list, away from its three short lines,
    // where plain window background must show.
    EXPECT_EQ(picture.GetPixel(listRect.right - 30 - frame.left, listRect.bottom - 10 - frame.top),
              compat::ColorRefToPixel(GetSysColor(COLOR_WINDOW)));
    // The user picks "A.SVM" from the list and presses Open.
    SendMessage(list, LB_SETCURSEL, 2, 0);
    // LB_SETCURSEL sends no notification to the parent, so the test sends the one a real click
    // would cause.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  });
  // The first filter is the active one: "*.svm" lists "A.SVM" and hides b.txt and the .prj file,
  // while folders stay listed.
  CFileDialog dialog(TRUE, "svm", nullptr, OFN_FILEMUSTEXIST, "画面文件(*.svm)|*.svm|所有文件(*.*)|*.*||");
  dialog.m_ofn.lpstrInitialDir = rootText_.c_str();
  INT_PTR result = dialog.DoModal();
  EXPECT_EQ(lines, (std::vector<std::string>{"[..]", "[bmp]", "A.SVM"}));
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(std::string(dialog.GetPathName()), Root("A.SVM"));

  // "*.Prj" as the initial name acts as the pattern; a folder line double-clicked is entered.
  lines.clear();
  std::string folderShown;
  compat::modal::QueueAction([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
    char text[128] = {};
    SendMessage(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    char folder[512] = {};
    // Read after the double click, so it shows the folder entered rather than the starting one.
    GetDlgItemText(dialog, IDC_FILE_FOLDER, folder, sizeof folder);
    folderShown = folder;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The filter alone would let every file through; the narrower list comes from the initial name.
  CFileDialog projects(TRUE, nullptr, "*.Prj", OFN_FILEMUSTEXIST, "所有文件(*.*)|*.*||");
  projects.m_ofn.lpstrInitialDir = rootText_.c_str();
  EXPECT_EQ(projects.DoModal(), IDCANCEL);
  EXPECT_EQ(lines, (std::vector<std::string>{"厂站图.prj"}));
  EXPECT_EQ(folderShown, Root("bmp"));
}

}  // namespace
