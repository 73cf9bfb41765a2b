// The print layout dialog as a caller runs it: numbers set, steps of a user, numbers read back.
#include <functional>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "Drafton/PrintLayout.h"
#include "app_ids.h"
#include "gtest/gtest.h"

namespace {

using namespace dialogsteps;

// Runs the print layout dialog modally and checks what it shows and what it gives back. DoModal
// does not return until the dialog closes, so each test first queues its Step and Press calls,
// then sets the members of a CPrintLayoutDlg and calls DoModal, during which the queue plays in
// order. Steps copy the control texts and states into locals of the test, and the expectations on
// those run once the dialog is gone. The members are then compared with the numbers set before.
std::string ChosenScale(HWND dialog) {
  HWND list = Ctl(dialog, IDC_PL_SCALE);
  const LRESULT at = ::SendMessage(list, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives CB_ERR, which is -1, when no entry is selected; that reads as an empty
  // scale here.
  if (at < 0) return "";
  char text[64] = {};
  ::SendMessage(list, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}

// Chooses a scale entry as a user does: the selection, then its notification.
void Choose(HWND dialog, const std::string& entry) {
  HWND list = Ctl(dialog, IDC_PL_SCALE);
  // The exact search starts before the first entry and matches whole strings, so "1:1" cannot land
  // on "1:10". CB_SETCURSEL sends no CBN_SELCHANGE by itself, which is why the notification
  // follows by hand.
  const LRESULT at = ::SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str()));
  // A failed assertion returns from Choose only; the step that called it carries on.
  ASSERT_GE(at, 0) << entry;
  ::SendMessage(list, CB_SETCURSEL, at, 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PL_SCALE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Types into a field as a user does: the field gets the focus, its text is selected and replaced.
void Type(HWND dialog, int id, const std::string& text) {
  HWND edit = Ctl(dialog, id);
  ::SetFocus(edit);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  // An empty string has no keys to type, so the selected text would stay; the delete key is what
  // empties the field.
  if (text.empty()) {
    compat::input::PressKey(VK_DELETE);
  } else {
    compat::input::TypeText(text.c_str());
  }
}

// The texts are kept as strings, not numbers, so that "7.5" as typed and "7.50" as formatted count
// as different.
struct Shown {
  std::string scale, custom;
  bool customEnabled = false, xEnabled = false, yEnabled = false;
};

Shown Look(HWND dialog) {
  // The values must stand in the member order of Shown; the three flags would swap without a
  // compile error.
  return Shown{ChosenScale(dialog), Text(dialog, IDC_PL_CUSTOM), Enabled(dialog, IDC_PL_CUSTOM), Enabled(dialog, IDC_PL_X),
               Enabled(dialog, IDC_PL_Y)};
}

class PrintLayoutTest : public ::testing::Test {
 protected:
  // Answers outlive a single dialog, so they are cleared on both sides of a test and one left over
  // cannot answer a box of the next.
  void SetUp() override { compat::modal::ClearAnswers(); }
  void TearDown() override { compat::modal::ClearAnswers(); }
};

TEST_F(PrintLayoutTest, ScaleEntriesFieldsAndTheNumbersReadBack) {
  using Steps = std::function<void(HWND)>;
  // A scale nobody touched comes back unrounded where an entry fits it: 1.0005 shows "1.00" under
  // 1:1 and returns 1.0005. Under the custom entry the text is what counts: 0.001 shows "0.00" and
  // returns 0.0. Choosing a preset afresh sets its exact value, so 1.0005 becomes 1.0.
  struct Case {
    const char* what;
    double scale;
    Steps steps;       // the user's steps; nullptr for none
    Shown shown;       // what the dialog shows after the steps
    double returned;   // m_dScale after OK
  } cases[] = {
      {"fitted", 0.0009, nullptr, {"按图纸缩放", "0.00", false, true, true}, 0.0009},
      {"just outside fitted", 0.001, nullptr, {"自定义", "0.00", true, true, true}, 0.0},
      {"a preset kept unchanged", 1.0005, nullptr, {"1:1", "1.00", true, true, true}, 1.0005},
      {"a preset chosen sets its value", 1.0005,
       [](HWND d) { Choose(d, "1:2"), Choose(d, "1:1"); }, {"1:1", "1.00", false, true, true}, 1.0},
      {"custom", 2.5, nullptr, {"自定义", "2.50", true, true, true}, 2.5},
      {"a preset shows its value disabled", 2.5, [](HWND d) { Choose(d, "1:4"); }, {"1:4", "4.00", false, true, true}, 4.0},
      {"fitted chosen", 3.0, [](HWND d) { Choose(d, "按图纸缩放"); }, {"按图纸缩放", "0.00", false, true, true}, 0.0},
      {"custom chosen keeps the scale", 3.0, [](HWND d) { Choose(d, "自定义"); }, {"自定义", "3.00", true, true, true}, 3.0},
      {"typing chooses custom", 2.0, [](HWND d) { Type(d, IDC_PL_CUSTOM, "7.5"); }, {"自定义", "7.5", true, true, true}, 7.5},
      {"blanks around a number", 2.5, [](HWND d) { Type(d, IDC_PL_CUSTOM, " 1e1 "); }, {"自定义", " 1e1 ", true, true, true}, 10.0},
      {"centring disables X and Y", 5.0, [](HWND d) { Click(d, IDC_PL_CENTRE); }, {"1:5", "5.00", true, false, false}, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shown shown;
    // An empty std::function tests false, so a nullptr case queues no step. The user's steps must
    // be queued before the look, and the look before OK.
    if (c.steps) Step(c.steps);
    Step([&shown](HWND d) { shown = Look(d); });
    Press(IDOK);
    CPrintLayoutDlg dialog;
    dialog.m_dScale = c.scale;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(c.shown.scale, shown.scale);
    EXPECT_EQ(c.shown.custom, shown.custom);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<bool>{c.shown.customEnabled, c.shown.xEnabled, c.shown.yEnabled}),
              (std::vector<bool>{shown.customEnabled, shown.xEnabled, shown.yEnabled}));
    EXPECT_DOUBLE_EQ(c.returned, dialog.m_dScale);
  }
}

TEST_F(PrintLayoutTest, PositionAndMarginsAreShownAndReadBackWhateverTheScaleAndCentring) {
  std::vector<std::string> opened;
  std::vector<std::string> afterPreset;
  Step([&](HWND d) {
    // The texts are read before anything is typed, so they are the two-decimal form of the
    // members: 20.126 opens as "20.13".
    for (int id : {IDC_PL_X, IDC_PL_Y, IDC_PL_LEFT, IDC_PL_RIGHT, IDC_PL_TOP, IDC_PL_BOTTOM}) opened.push_back(Text(d, id));
    EXPECT_FALSE(Enabled(d, IDC_PL_X)) << "opened centred";
    Type(d, IDC_PL_LEFT, "12.25");
  });
  Step([&](HWND d) {
    Type(d, IDC_PL_TOP, "9");
    Choose(d, "1:4");
  });
  Step([&](HWND d) {
    // A preset leaves the other fields alone: the typed "9" is still "9" and not "9.00".
    for (int id : {IDC_PL_X, IDC_PL_Y, IDC_PL_LEFT, IDC_PL_RIGHT, IDC_PL_TOP, IDC_PL_BOTTOM}) afterPreset.push_back(Text(d, id));
  });
  Press(IDOK);
  CPrintLayoutDlg dialog;
  dialog.m_dScale = 1.0;
  dialog.m_dX = 10;
  dialog.m_dY = 20.126;
  dialog.m_dLeft = 1;
  dialog.m_dRight = 2;
  dialog.m_dTop = 3;
  dialog.m_dBottom = -4;
  dialog.m_bCentre = 1;
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ((std::vector<std::string>{"10.00", "20.13", "1.00", "2.00", "3.00", "-4.00"}), opened);
  EXPECT_EQ((std::vector<std::string>{"10.00", "20.13", "12.25", "2.00", "9", "-4.00"}), afterPreset);
  // X and Y come back although centring has them disabled, and they come back from their text, so
  // 20.126 returns as 20.13.
  EXPECT_EQ((std::vector<double>{4.0, 10.0, 20.13, 12.25, 2.0, 9.0, -4.0}),
            (std::vector<double>{dialog.m_dScale, dialog.m_dX, dialog.m_dY, dialog.m_dLeft, dialog.m_dRight, dialog.m_dTop,
                                 dialog.m_dBottom}));
  EXPECT_EQ(1, dialog.m_bCentre);
}

// A field whose text is no number ("12mm" is not 12) is refused at OK: the dialog says so, stays
// open on that field, and no number changes until every field reads.
TEST_F(PrintLayoutTest, AFieldThatIsNoNumberKeepsTheDialogOpenAndEveryNumberAsItWas) {
  for (const char* typed : {"abc", "12mm", "inf", "nan", "0x10", ""}) {
    SCOPED_TRACE(typed);
    compat::modal::ClearShownMessageBoxes();
    // Each field goes through its own round of bad text, OK, message box and correction. The first
    // round ends with 3.5 in the custom scale, so the second OK can only be refused for the left
    // margin.
    for (int id : {IDC_PL_CUSTOM, IDC_PL_LEFT}) {
      Step([id, typed](HWND d) { Type(d, id, typed); });
      Press(IDOK);
      compat::modal::QueueAnswer(IDOK);  // the refusal's box
      Step([id](HWND d) {
        EXPECT_EQ(Ctl(d, id), ::GetFocus()) << "the refused field has the focus";
        Type(d, id, "3.5");
      });
    }
    // This third OK finds both fields readable and closes the dialog.
    Press(IDOK);
    CPrintLayoutDlg dialog;
    dialog.m_dScale = 2.5;
    dialog.m_dLeft = 1;
    EXPECT_EQ(IDOK, dialog.DoModal());
    const auto boxes = compat::modal::ShownMessageBoxes();
    // Two refusals, one for each field; a third box would mean that a corrected field was refused
    // again.
    ASSERT_EQ(2u, boxes.size());
    for (const auto& box : boxes) EXPECT_EQ("请输入一个数字。", box.text);
    EXPECT_DOUBLE_EQ(3.5, dialog.m_dScale);
    EXPECT_DOUBLE_EQ(3.5, dialog.m_dLeft);
  }
}

TEST_F(PrintLayoutTest, CancelLeavesTheNumbersEvenAfterAPresetWasChosen) {
  // Both a typed field and a chosen preset are pending when Cancel comes, and neither may reach
  // the members.
  Step([](HWND d) { Type(d, IDC_PL_X, "99"), Choose(d, "1:10"); });
  Press(IDCANCEL);
  CPrintLayoutDlg dialog;
  dialog.m_dScale = 2.5;
  dialog.m_dX = 1;
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_DOUBLE_EQ(2.5, dialog.m_dScale);
  EXPECT_DOUBLE_EQ(1.0, dialog.m_dX);
}

}  // namespace
