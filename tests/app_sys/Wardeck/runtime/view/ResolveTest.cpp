// Display names to display files: upper case and "%GROUP%" under the graph folder, absolute paths
// untouched, the recursive search and its order, folder links, over-long paths, GBK names.
#include <filesystem>

#include "ViewFixture.h"

namespace {

class DisplayNames : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    for (const char* file : {"OCC\\主接线.SVM", "TOP.SVM", "A\\TOP.SVM", "A\\深.SVM", "B\\C\\深.SVM", "B\\C\\更深.SVM",
                             "\xB0\x61.SVM"}) {
      WriteDisplay(file);
    }
    view_ = MakeView(false);
    view_->SetGroupCode("OCC");
  }
  std::string Resolve1(const std::string& name) {
    char out[260] = "stale";
    int ok = view_->ResolveDisplayPath(name.c_str(), out);
    return ok ? std::string(out) : (out[0] == '\0' ? std::string("<none>") : std::string("<dirty>"));
  }
  CWardeckView* view_ = nullptr;
};

TEST_F(DisplayNames, NamesAsTheOperatorWritesThem) {
  services_.recursive = 1;
  const std::string absolute = root_.Path() + "/graph/OCC/主接线.SVM";
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"OCC\\主接线", Resolved("OCC\\主接线.SVM")},
      {"occ/主接线.svm", Resolved("OCC\\主接线.SVM")},
      {"%GROUP%\\主接线", Resolved("OCC\\主接线.SVM")},
      {absolute, Backslashed(absolute)},
      // Recursive search: the folder part is dropped; the top of the graph folder first, then a
      // first-level folder before a deeper one.
      {"WRONG\\TOP", root_.Path() + "\\graph\\TOP.SVM"},
      {"WRONG\\深", root_.Path() + "\\graph\\A\\深.SVM"},
      {"WRONG\\更深", root_.Path() + "\\graph\\B\\C\\更深.SVM"},
      // The trail byte of this character is an ASCII 'a': upper casing must leave it alone.
      {"\xB0\x61", Resolved("\xB0\x61.SVM")},
      {"", "<none>"},
      {"OCC\\", "<none>"},
      {"OCC\\没有", "<none>"},
      {root_.Path() + "/graph/没有.SVM", "<none>"},  // absolute names are never searched
      {std::string(300, 'X'), "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve1(c.name), Backslashed(c.expected)) << c.name;
  }
}

TEST_F(DisplayNames, SearchOnlyWhenSwitchedOn) {
  EXPECT_EQ(Resolve1("WRONG\\深"), "<none>");
  services_.recursive = 1;
  EXPECT_NE(Resolve1("WRONG\\深"), "<none>");
}

TEST_F(DisplayNames, LongResolvedPathIsRefused) {
  // A name that fits but whose resolved path would not fit the callers' 260-byte buffers.
  const std::string folder(260 - root_.Path().size() - 8, 'L');
  std::filesystem::create_directories(root_.Path() + "/graph/" + folder.substr(0, 200));
  EXPECT_EQ(Resolve1(folder + "\\X"), "<none>");
}

TEST_F(DisplayNames, FolderLinksAreNotFollowed) {
  services_.recursive = 1;
  std::filesystem::create_directory_symlink(root_.Path() + "/graph", root_.Path() + "/graph/B/LOOP");
  std::filesystem::create_directories(root_.Path() + "/elsewhere");
  WriteDisplay("..\\elsewhere\\外面.SVM");
  std::filesystem::create_directory_symlink(root_.Path() + "/elsewhere", root_.Path() + "/graph/OUT");
  EXPECT_EQ(Resolve1("WRONG\\没有"), "<none>");
  EXPECT_EQ(Resolve1("WRONG\\外面"), "<none>");
  EXPECT_EQ(Resolve1("WRONG\\更深"), Backslashed(root_.Path() + "\\graph\\B\\C\\更深.SVM"));
}

}  // namespace
