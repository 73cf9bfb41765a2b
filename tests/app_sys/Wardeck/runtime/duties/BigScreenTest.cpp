// The big-screen message built from a view's current display set, and the receiver opening a
// message's displays in the wall's view and taking over button colours by running the buttons'
// event scripts.
#include <unistd.h>

#include <string>

#include "BigScreenFixture.h"
#include "Cadwin.h"

namespace {

TEST_F(BigScreenTest, MessageListsOpenDisplaysOfTheSetWithTheirStateButtons) {
  WriteButtons("P.SVM", {{"a", "K", StateScript("K"), 7451452},
                         {"a", "ONLYCOLOR", "setbtncolor", 5},
                         {"b", "L", StateScript("L"), 3}});
  WriteButtons("Q.SVM", {{"a", "PLAIN", "", 9}}, true);
  CWardeckView* view = MakeView();
  EXPECT_EQ("", view->BuildBigScreenMessage());  // no display: the message is the NUL alone
  view->OpenDisplayCommand("P,Q", 1);
  // Displays go by their bare file names. K and L lie in two layers: the earlier layer's first;
  // ONLYCOLOR is no state button.
  EXPECT_EQ("SVM=P.SVM;BTN0=K(7451452);BTN0=L(3);SVM=Q.SVM;", view->BuildBigScreenMessage());

  // A closed first display leaves the second its index.
  view->CloseDisplay("P");
  WriteButtons("R.SVM", {{"a", "M", StateScript("M"), 1}});
  view->OpenDisplayCommand("Q,R", 1);
  view->CloseDisplay("Q");
  EXPECT_EQ("SVM=R.SVM;BTN1=M(1);", view->BuildBigScreenMessage());
}

TEST_F(BigScreenReceiverTest, OpensTheDisplaysAndTakesOverChangedColoursByTheirScripts) {
  WriteButtons("X.SVM", {{"a", "B1", StateScript("B1"), 5}});
  WriteButtons("Y.SVM", {{"a", "B2", StateScript("B2"), 0}, {"a", "B3", "", 1}}, true);
  const std::string x = Resolved("X.SVM"), y = Resolved("Y.SVM");
  EXPECT_EQ(2, Apply("op1", "SVM=X.SVM;BTN0=B1(2);SVM=Y.SVM;BTN1=B2(0);BTN1=B3(4);"));
  EXPECT_EQ(2u, ButtonColour(view_, x, "B1"));
  EXPECT_EQ(1, Runs(view_, "B1"));
  EXPECT_EQ(0u, ButtonColour(view_, y, "B2"));  // same colour: no script run
  EXPECT_EQ(0, Runs(view_, "B2"));
  EXPECT_EQ(1u, ButtonColour(view_, y, "B3"));  // no event script: keeps its colour
}

TEST_F(BigScreenReceiverTest, ScaleAtLeastOneMovesAndBelowOneOnlyOpens) {
  WriteButtons("X.SVM", {{"a", "B1", StateScript("B1"), 5}});
  const std::string x = Resolved("X.SVM");
  const struct {
    float scale;
    CRect expected;
  } cases[] = {{0.5f, CRect(10, 135, 590, 535)}, {2.0f, CRect(20, 270, 1180, 1070)}};
  for (const auto& c : cases) {
    frame_->GetSettings().bigScreenXScale = c.scale;
    frame_->GetSettings().bigScreenYScale = c.scale;
    view_->CloseDisplay(x.c_str());
    ASSERT_EQ(1, Apply("op1", "SVM=X.SVM;"));
    CGWnd* wnd = view_->FindDisplayWnd(x.c_str(), 0);
    ASSERT_NE(nullptr, wnd);
    CRect placed;
    wnd->GetWindowRect(&placed);
    view_->ScreenToClient(&placed);
    EXPECT_EQ(c.expected, placed) << c.scale;
  }
}

TEST_F(BigScreenReceiverTest, OnlyOperatorHostsAndBareNamesOfGraphFilesAreTaken) {
  InitLog("wardeck_duties_tests");
  WriteButtons("X.SVM", {{"a", "B1", StateScript("B1"), 5}});
  compat::MakeDirectories(root_.Path() + "/other");
  CVGGraph outside;
  outside.NewPic(99, "t");
  ASSERT_EQ(1, outside.SavePic((root_.Path() + "\\other\\O.SVM").c_str()));
  ASSERT_EQ(0, ::symlink((root_.Path() + "/other/O.SVM").c_str(), (root_.Path() + "/graph/L.SVM").c_str()));
  const struct {
    const char* sender;
    std::string name;
    const char* logged;
  } cases[] = {
      {"intruder", "X.SVM", u8"不是主机表中的操作员主机"},
      {"", "X.SVM", u8"不是主机表中的操作员主机"},
      {"scada", "X.SVM", u8"不是主机表中的操作员主机"},
      {"op1", Resolved("X.SVM"), u8"不是图形目录中的图形文件名"},
      {"op1", "..\\other\\O.SVM", u8"不是图形目录中的图形文件名"},
      {"op1", "../other/O.SVM", u8"不是图形目录中的图形文件名"},
      {"op1", "C:O.SVM", u8"不是图形目录中的图形文件名"},
      {"op1", "O.SVM", u8"不是图形目录中的图形文件名"},
      {"op1", "L.SVM", u8"不是图形目录中的图形文件名"},
  };
  for (const auto& c : cases) {
    const size_t before = root_.ReadFile("log/wardeck_duties_tests.log").size();
    EXPECT_EQ(0, Apply(c.sender, "SVM=" + c.name + ";BTN0=B1(2);")) << c.sender << " " << c.name;
    EXPECT_EQ(0, view_->GetDisplayWndCount());
    EXPECT_EQ(0, Runs(view_, "B1"));
    EXPECT_NE(std::string::npos, root_.ReadFile("log/wardeck_duties_tests.log").find(c.logged, before))
        << c.sender << " " << c.name;
  }
  // The same display by its bare name opens.
  EXPECT_EQ(1, Apply("op1", "SVM=X.SVM;BTN0=B1(2);"));
  EXPECT_EQ(1, Runs(view_, "B1"));
  ExitLog();
}

}  // namespace
