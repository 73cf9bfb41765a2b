// Renaming a window's display file: the file first, never over another, records kept unique.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Drafton/WindowManager.h"
#include "TempRoot.h"
#include "compat/paths.h"

namespace {

namespace fs = std::filesystem;

// Sets just the two text fields. snprintf cuts a text that is too long for its field and still
// ends it with a null, so the string comparisons below stay within the buffers.
STRUCT_WNDINFO WndRecord(const char* name, const char* path) {
  STRUCT_WNDINFO r;
  std::snprintf(r.szName, sizeof r.szName, "%s", name);
  std::snprintf(r.szPath, sizeof r.szPath, "%s", path);
  return r;
}

TEST(WindowManagerTest, RenamesTheFileFirstAndRefusesUnsafeOrClashingNames) {
  struct Case {
    std::string newName;
    bool ok;
    const char* message;
    const char* path;  // the record's path afterwards
  } cases[] = {
      {"b.SVM", true, "", "\\graph\\P\\b.SVM"},
      {"a.txt", false, "文件扩展名不对", "\\graph\\P\\a.svm"},
      {"a.svm.bak", false, "文件扩展名不对", "\\graph\\P\\a.svm"},
      {"..\\x.svm", false, "文件名不对", "\\graph\\P\\a.svm"},
      {"x/y.svm", false, "文件名不对", "\\graph\\P\\a.svm"},
      {"c.svm", false, "文件名已存在!", "\\graph\\P\\a.svm"},   // a file not in the project
      {"Other.svm", false, "文件名已存在!", "\\graph\\P\\a.svm"},  // another record's base name
      {std::string(64, 'n') + ".svm", false, "文件名长度溢出!", "\\graph\\P\\a.svm"},
      {"A.svm", true, "", "\\graph\\P\\A.svm"},  // letter case only
  };
  // Every case gets its own root and records, so a rename that succeeds (b.SVM, A.svm) can't
  // change what the next case starts from.
  for (const Case& c : cases) {
    TempRoot root(true);
    fs::create_directories(root.Join("graph/P"));
    fs::create_directories(root.Join("graph/Q"));
    root.WriteFile("graph/P/a.svm", "display a");
    // No record names c.svm, so the clash in that case can be found only by looking on the disk.
    root.WriteFile("graph/P/c.svm", "display c");
    root.WriteFile("graph/Q/other.svm", "display other");
    STRUCT_WNDINFO a = WndRecord("a", "\\graph\\P\\a.svm");
    // This file lies in Q, so a rename within P to Other.svm meets no file of that name. The
    // refusal has to come from comparing base names across the records, ignoring letter case.
    STRUCT_WNDINFO other = WndRecord("other", "\\graph\\Q\\other.svm");
    std::vector<STRUCT_WNDINFO*> records{&a, &other};
    std::string message;
    EXPECT_EQ(drafton::RenameWindowFile(records, &a, c.newName, root.Path(), &message), c.ok) << c.newName;
    EXPECT_EQ(message, c.message) << c.newName;
    EXPECT_STREQ(a.szPath, c.path) << c.newName;
    // The window's name must follow its path: "\\graph\\P\\b.SVM" gives "b.SVM", and dropping the
    // four characters of the extension leaves "b". After a refusal the same steps give the old
    // "a".
    const std::string stored = std::string(a.szPath).substr(std::string(a.szPath).rfind('\\') + 1);
    EXPECT_EQ(a.szName, stored.substr(0, stored.size() - 4)) << c.newName;
    std::string bytes;
    // Reading through the record's own path shows that record and disk agree: the content is found
    // under the new name after a rename and under the old one after a refusal.
    EXPECT_TRUE(compat::ReadWholeFile(root.Path() + a.szPath, bytes)) << c.newName;
    EXPECT_EQ(bytes, "display a") << c.newName;
    EXPECT_TRUE(compat::ReadWholeFile(root.Path() + "\\graph\\P\\c.svm", bytes));
    EXPECT_EQ(bytes, "display c") << c.newName;
  }
}

TEST(WindowManagerTest, AFailedRenameLeavesTheRecord) {
  TempRoot root(true);
  // The new name b.svm is well formed and clashes with nothing, so the call gets as far as
  // renaming the file and fails there.
  STRUCT_WNDINFO a = WndRecord("a", "\\graph\\P\\a.svm");  // no such file
  std::vector<STRUCT_WNDINFO*> records{&a};
  std::string message;
  EXPECT_FALSE(drafton::RenameWindowFile(records, &a, "b.svm", root.Path(), &message));
  EXPECT_EQ(message, "文件改名失败!");
  // The record may change only once the file has been renamed; otherwise it would name a file that
  // doesn't exist.
  EXPECT_STREQ(a.szPath, "\\graph\\P\\a.svm");
  EXPECT_STREQ(a.szName, "a");
}

}  // namespace

#include "EditorFixture.h"
#include "app_ids.h"

namespace editortest {
namespace {

TEST_F(EditorTest, RenamingAWindowFileAsksItsCanvasClosedAndMarksTheProjectModified) {
  // The rename and the save below change files, so they work on a copy of the sample.
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Start());
  Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
  ASSERT_EQ(View()->CanvasCount(), 2);
  // Takes away the boxes shown so far, so that the next check sees only the one from the refused
  // rename.
  Boxes();
  STRUCT_WNDINFO* second = g_pDoc->Project().Records().at(1);
  EXPECT_FALSE(drafton::RenameProjectWindowFile(second, "Renamed.svm"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"请关闭文件后再修改名称!"});
  EXPECT_STREQ(second->szName, "Sample_2");

  // Closes the canvas of the record at index 1; the same call that was refused above then
  // succeeds.
  View()->RemoveWindow(1);
  ASSERT_TRUE(drafton::RenameProjectWindowFile(second, "Renamed.svm"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_STREQ(second->szPath, "\\graph\\Sample\\Renamed.svm");
  EXPECT_STREQ(second->szName, "Renamed");
  EXPECT_TRUE(fs::exists(root_->Join("graph/Sample/Renamed.svm")));
  Pump();
  EXPECT_NE(Title().find(" *"), std::string::npos) << Title();
  // The project file written now names the renamed display.
  ASSERT_EQ(1, app_->DoSaveProject());
  std::vector<STRUCT_WNDINFO*> saved;
  // Decodes the bytes on disk, not the open document, to show that the new path was really saved.
  // The decoded records belong to the caller, hence the deletes at the end.
  ASSERT_EQ(drafton::DecodeProject(Bytes("graph/Sample.Prj"), saved), drafton::PrjFault::None);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_STREQ(saved[1]->szPath, "\\graph\\Sample\\Renamed.svm");
  for (STRUCT_WNDINFO* r : saved) delete r;
}

}  // namespace
}  // namespace editortest
