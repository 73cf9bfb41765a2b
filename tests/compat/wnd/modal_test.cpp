// Modal answers: message boxes and modal loops never wait for a user.
#include "wnd_test_support.h"

namespace wndtest {
namespace {

// Checks that message boxes and modal loops finish without a user, from a scripted queue or from a
// default. Tests queue answers or actions first, then call MessageBox, AfxMessageBox or
// RunModalLoop, which use up the queue in order. With nothing queued, the result is the choice
// that does least. Afterwards ShownMessageBoxes tells which boxes came up and whether the queue
// answered them.
class ModalTest : public WindowTest {};

struct SafeCase {
  UINT type;
  int expected;
};

// GoogleTest finds this by argument type and prints it for a failing case, in place of the
// struct's raw bytes.
void PrintTo(const SafeCase& c, std::ostream* out) { *out << "type " << c.type; }

class SafeAnswers : public ModalTest, public ::testing::WithParamInterface<SafeCase> {};

TEST_P(SafeAnswers, AnEmptyQueueGivesTheChoiceThatDoesNothing) {
  std::vector<std::string> logged;
  // Static so that the lambda below can use it without a capture; a lambda with captures would not
  // convert to a plain function pointer.
  static std::vector<std::string>* sink = nullptr;
  sink = &logged;
  compat::SetTraceSink([](const char* text) { sink->push_back(text); });
  // The icon flag is added to the button type to check that it does not disturb the choice.
  int answer = MessageBox(nullptr, "删除?", "提示", GetParam().type | MB_ICONQUESTION);
  // The sink goes before the local vector it writes to.
  compat::SetTraceSink(nullptr);
  EXPECT_EQ(answer, GetParam().expected);
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find("no scripted answer"), std::string::npos);
  auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "提示");
  EXPECT_FALSE(shown[0].fromQueue);
}

// Boxes with a Cancel button give IDCANCEL. MB_YESNO has none and gives IDNO, and
// MB_ABORTRETRYIGNORE gives IDABORT.
INSTANTIATE_TEST_SUITE_P(Types, SafeAnswers,
                         ::testing::Values(SafeCase{MB_OK, IDOK}, SafeCase{MB_OKCANCEL, IDCANCEL},
                                           SafeCase{MB_YESNOCANCEL, IDCANCEL}, SafeCase{MB_YESNO, IDNO},
                                           SafeCase{MB_RETRYCANCEL, IDCANCEL},
                                           SafeCase{MB_ABORTRETRYIGNORE, IDABORT}),
                         [](const ::testing::TestParamInfo<SafeCase>& info) {
                           // Makes names such as type4 for MB_YESNO; they must differ from one
                           // another and hold no punctuation.
                           return "type" + std::to_string(info.param.type);
                         });

TEST_F(ModalTest, QueuedAnswersAreTakenInOrder) {
  compat::modal::QueueAnswer(IDYES);
  compat::modal::QueueAnswer(IDNO);
  EXPECT_EQ(AfxMessageBox("first", MB_YESNO), IDYES);
  // Both calls draw on one queue, so this one gets the second answer.
  EXPECT_EQ(MessageBox(nullptr, "second", "", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox("third", MB_YESNO), IDNO) << "queue empty again: the safe answer";
  auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0].fromQueue);
  EXPECT_EQ(shown[1].text, "second");
}

TEST_F(ModalTest, AModalLoopWithoutAnswersEndsWithCancel) {
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, "#32770", "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr));
  EXPECT_EQ(dialog.RunModalLoop(), IDCANCEL);
  dialog.DestroyWindow();
}

TEST_F(ModalTest, TestsActOnTheModalWindowWhileItRuns) {
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, "#32770", "dialog", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr));
  HWND seen = nullptr;
  bool visibleWhileRunning = false;
  // The action runs from inside RunModalLoop with the window's handle. The window was made without
  // WS_VISIBLE, so it is visible here because MLF_SHOWONIDLE showed it before the action ran.
  compat::modal::QueueAction([&](HWND modal) {
    seen = modal;
    visibleWhileRunning = IsWindowVisible(modal) != FALSE;
    SetWindowText(modal, "changed");
    // The value given here becomes the result of RunModalLoop. The window itself stays, and its
    // changed text is read afterwards.
    CWnd::FromHandle(modal)->EndModalLoop(IDOK);
  });
  EXPECT_EQ(dialog.RunModalLoop(MLF_SHOWONIDLE), IDOK);
  EXPECT_EQ(seen, dialog.m_hWnd);
  EXPECT_TRUE(visibleWhileRunning);
  CString text;
  dialog.GetWindowText(text);
  EXPECT_STREQ(static_cast<LPCSTR>(text), "changed");
  dialog.DestroyWindow();
}

TEST_F(ModalTest, AnActionThatDoesNotEndTheLoopFallsThroughToTheNextAnswer) {
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, "#32770", "dialog", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr));
  int actions = 0;
  // This action leaves the loop running, so the loop goes on to the queued IDRETRY. The count of 1
  // shows the action is used up by running.
  compat::modal::QueueAction([&](HWND) { ++actions; });
  compat::modal::QueueAnswer(IDRETRY);
  EXPECT_EQ(dialog.RunModalLoop(), IDRETRY);
  EXPECT_EQ(actions, 1);
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace wndtest
