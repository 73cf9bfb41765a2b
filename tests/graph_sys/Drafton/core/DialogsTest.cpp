// The small dialogs worked as a user works them: text typed into their fields and clicks on
// their buttons through compat's input driver, each step one queued modal action; message boxes
// answered from the same queue. A picture of each is saved beside the test program.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "Drafton/EditorDialogs.h"
#include "afxcontrols.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/paint_api.h"
#include "core_ids.h"

namespace {

class Dialogs : public CoreTest {};

// Gives screen coordinates, as GetWindowRect does: edges 100 and 140 give 120.
POINT CenterOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
std::string TextOf(HWND dialog, int id) {
  char buffer[512] = {};
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Only queues the step; it runs once DoModal is under way. The text is captured by value because
// the caller's string may be gone by then.
void Type(int id, const std::string& text) {
  compat::modal::QueueAction([id, text](HWND d) {
    HWND field = GetDlgItem(d, id);
    // TypeText names no window, so the field needs the focus first.
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);  // typing replaces what is there
    compat::input::TypeText(text.c_str());
  });
}
void Click(int id) {
  // The centre is worked out when the action runs, since the dialog has no window yet when the
  // click is queued.
  compat::modal::QueueAction([id](HWND d) { compat::input::Click(CenterOf(GetDlgItem(d, id))); });
}
// Goes to whichever control has the focus at that moment; the dialog handle is not used.
void Key(int key) {
  compat::modal::QueueAction([key](HWND) { compat::input::PressKey(key); });
}
// Has to be queued right after the click that raises the box, because answers and actions are
// taken from one queue in order.
void AnswerTheBox() { compat::modal::QueueAnswer(IDOK); }
void Look(std::function<void(HWND)> look) { compat::modal::QueueAction(std::move(look)); }

// Saves the dialog as it is shown; `drawn` tells whether the picture holds more than the face.
void Picture(const char* fileName, bool& drawn) {
  // `drawn` is written during DoModal, so the caller's variable must live until that returns. The
  // file name is kept as a bare pointer, which suits the string literals passed here.
  Look([fileName, &drawn](HWND d) {
    UpdateWindow(d);
    compat::PixelSurface pixels(1, 1);
    // A failed ASSERT leaves only this lambda; `drawn` then keeps its false and the caller's own
    // check fails as well.
    ASSERT_TRUE(compat::CaptureWindow(d, pixels));
    // The middle of the third row from the bottom is taken as the colour of the bare face.
    std::uint32_t face = pixels.GetPixel(pixels.Width() / 2, pixels.Height() - 3);
    int other = 0;
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x) other += pixels.GetPixel(x, y) != face ? 1 : 0;
    // More than four full rows' worth of pixels must differ: in a picture 300 wide, over 1200. A
    // few stray pixels do not count as a drawn dialog.
    drawn = other > pixels.Width() * 4;
    std::string path = compat::ProgramFolder() + "/" + fileName;
    EXPECT_TRUE(compat::SaveWindowPng(d, path.c_str())) << path;
  });
}

TEST_F(Dialogs, TextInput) {
  struct Case {
    const char* typed;
    // The number follows only when the whole text is a positive integer, blanks around it allowed.
    // "0", "-3", "7天" and "1.5" leave the 5 set before, while the text itself is stored exactly as
    // typed in every case.
    int numberAfter;
  } cases[] = {{"12", 12}, {" 12 ", 12}, {"0", 5}, {"名称", 5}, {"-3", 5}, {"7天", 5}, {"1.5", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CTextEditDlg1 dialog(0);
    dialog.m_nNumber = 5;
    dialog.m_strText = "旧名";
    std::string title, shown;
    bool listHidden = false;
    // Queued ahead of Type, so it sees the text the dialog opened with.
    Look([&](HWND d) {
      char caption[64] = {};
      GetWindowText(d, caption, sizeof caption);
      title = caption;
      shown = TextOf(d, IDC_TEXTEDIT_TEXT);
      listHidden = !IsWindowVisible(GetDlgItem(d, IDC_TEXTEDIT_STATES));
    });
    Type(IDC_TEXTEDIT_TEXT, c.typed);
    Click(IDOK);
    // Everything queued above happens inside this call; the captured variables hold their results
    // only after it.
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("设置", title);
    EXPECT_EQ("旧名", shown);
    EXPECT_TRUE(listHidden);
    EXPECT_EQ(CString(c.typed), dialog.m_strText);
    EXPECT_EQ(c.numberAfter, dialog.m_nNumber);
  }
}

TEST_F(Dialogs, StateChoice) {
  // With 3 the dialog offers the list of states and hides the edit field, the reverse of the 0
  // used in TextInput.
  CTextEditDlg1 dialog(3);
  dialog.m_nStateCount = 12;
  dialog.m_nNumber = 1;
  int count = 0, selected = -1;
  std::string entry;
  bool editHidden = false, drawn = false;
  Look([&](HWND d) {
    HWND list = GetDlgItem(d, IDC_TEXTEDIT_STATES);
    count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    char text[64] = {};
    // List indexes start at 0, so 11 is the last of the 12 entries, and its label carries the same
    // number.
    SendMessage(list, LB_GETTEXT, 11, reinterpret_cast<LPARAM>(text));
    entry = text;
    editHidden = !IsWindowVisible(GetDlgItem(d, IDC_TEXTEDIT_TEXT));
  });
  Picture("drafton_text_states.png", drawn);
  // Moves the selection from 1 to 2, the number expected after OK. The Look above has already
  // recorded the 1.
  Key(VK_DOWN);  // the list has the focus
  Click(IDOK);
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(12, count);
  EXPECT_EQ(1, selected);
  EXPECT_EQ("对象状态:11", entry);
  EXPECT_TRUE(editHidden);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(2, dialog.m_nNumber);

  // Without states nothing can be chosen and the number stays.
  CTextEditDlg1 empty(3);
  empty.m_nStateCount = 0;
  empty.m_nNumber = 4;
  Click(IDOK);
  EXPECT_EQ(IDOK, empty.DoModal());
  EXPECT_EQ(4, empty.m_nNumber);
}

// The password must match exactly and belong to the logged-in user: changed case, an added blank
// or another account's valid password are all refused. With nobody logged in, even a valid
// password is refused.
TEST_F(Dialogs, DeletionAsksForTheLoggedInUsersPassword) {
  const char kWrong[] = "密码不正确!";
  struct Case {
    const char* name;
    const char* user;             // logged in before, or null
    const char* password;
    int expected;
  } cases[] = {
      {"holder's password", kEditor, kEditorPassword, IDOK},
      {"lower case", kEditor, "xz-pass4", IDCANCEL},
      {"trailing blank", kEditor, "xz-Pass4 ", IDCANCEL},
      {"another user's password", kEditor, kOperatorPassword, IDCANCEL},
      {"nobody logged in", nullptr, kEditorPassword, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RBAC_Logout(0);
    if (c.user != nullptr) {
      ASSERT_EQ(1, RBAC_InitUserInfo(0, kEditor, kEditorPassword));
      // Brings g_EditorDefaults in line with the log-in; the holder already has the right, so no
      // log-in dialog needs an answer.
      ASSERT_EQ(1, g_EditorDefaults.CheckEditRight(FALSE));
    } else {
      // Without this the defaults would still name the user of the previous case, as the loop does
      // not reset them.
      g_EditorDefaults.RefreshUserRight();
    }
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    CConfirmDlg dialog;
    bool stillOpen = false, drawn = false;
    std::string kept;
    Type(IDC_CONFIRM_PASSWORD, c.password);
    // Taken after typing and before OK, which closes the dialog in this case.
    if (c.expected == IDOK) Picture("drafton_confirm.png", drawn);
    Click(IDOK);
    // A refusal leaves the dialog open, so the box is answered, the dialog inspected, and Cancel
    // queued to let DoModal return.
    if (c.expected != IDOK) {
      AnswerTheBox();
      Look([&](HWND d) {
        stillOpen = IsWindowVisible(d) != FALSE;
        kept = TextOf(d, IDC_CONFIRM_PASSWORD);
      });
      Click(IDCANCEL);
    }
    EXPECT_EQ(c.expected, dialog.DoModal());
    if (c.expected == IDOK) {
      EXPECT_TRUE(BoxTexts().empty());
      EXPECT_TRUE(drawn);
    } else {
      EXPECT_EQ(std::vector<std::string>{kWrong}, BoxTexts());
      EXPECT_EQ("提示", compat::modal::ShownMessageBoxes().at(0).caption);
      EXPECT_TRUE(stillOpen);
      EXPECT_EQ(c.password, kept);
    }
    // A step left over would mean that the dialog closed sooner than the case expects.
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
  }
}

TEST_F(Dialogs, SubWindowFilesLieInTheGraphFolder) {
  // One file lies below graph and two outside it, so each path the cases choose exists on disk.
  root_->WriteFile("graph/sub/b.svm", "x");
  root_->WriteFile("cfg/x.svm", "x");
  root_->WriteFile("graphics/c.svm", "x");
  const std::string root = root_->Path();
  const char kWrongPath[] = "文件选择路径不对!";
  struct Case {
    const char* name;
    // Runs between the click on the choose button and the Look, so its answer is the one the file
    // dialog takes.
    std::function<void()> fileDialog;  // the file dialog's answer
    // The path relative to the graph folder, in capitals: graph\sub\b.svm under the root becomes
    // SUB\B.SVM. A refused or cancelled choice keeps OLD.SVM.
    std::string stored;
    std::vector<std::string> boxes;
  } cases[] = {
      {"a file of a sub-folder", [root] { compat::modal::QueueAnswer(IDOK, root + "\\graph\\sub\\b.svm"); },
       "SUB\\B.SVM", {}},
      {"outside the graph folder",
       [root] {
         compat::modal::QueueAnswer(IDOK, root + "\\cfg\\x.svm");
         AnswerTheBox();
       },
       "OLD.SVM", {kWrongPath}},
      {"a folder that only starts like it",
       [root] {
         // "graphics" begins with "graph", so a comparison of the bare prefix would accept this
         // file; the folder name has to match as a whole.
         compat::modal::QueueAnswer(IDOK, root + "\\graphics\\c.svm");
         AnswerTheBox();
       },
       "OLD.SVM", {kWrongPath}},
      {"cancelled", [] { compat::modal::QueueAnswer(IDCANCEL); }, "OLD.SVM", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    CChildGraphDlg dialog;
    // Entry 0 is the neighbour that must stay as it is; the second choose button works on entry 1.
    dialog.m_strChild[0] = "A.SVM";
    dialog.m_strChild[1] = "OLD.SVM";
    std::string shown;
    bool drawn = false;
    Click(IDC_CHILD_CHOOSE2);
    c.fileDialog();
    // Reads the field before OK, so the display and the value stored by OK are checked separately.
    Look([&](HWND d) { shown = TextOf(d, IDC_CHILD_FILE2); });
    Picture("drafton_sub_windows.png", drawn);
    Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(c.stored, shown);
    EXPECT_EQ(CString(c.stored.c_str()), dialog.m_strChild[1]);
    EXPECT_EQ(CString("A.SVM"), dialog.m_strChild[0]);
    EXPECT_EQ(c.boxes, BoxTexts());
    EXPECT_TRUE(drawn);
  }
}

// Each case states what g_EditorDefaults holds after the dialog. The first failing check raises
// its one box and nothing is stored, so refused cases also type valid values that must not get
// through.
TEST_F(Dialogs, EditingOptionsAreCheckedInOrderAndStoredWhole) {
  struct Case {
    const char* name;
    std::function<void()> edits;
    std::vector<std::string> boxes;  // empty: accepted
    int gridWidth;
    double minZoom;
    int nudge;
    BYTE dispMode;
    BOOL snap;
  };
  const int kGrid = 0;  // the built-in defaults, left by every refused case
  const Case cases[] = {
      {"undo 0 stores nothing, not even valid fields",
       [] {
         Type(IDC_OPTION_UNDO, "0");
         Type(IDC_OPTION_NUDGE, "3");
         Type(IDC_OPTION_GRIDWIDTH, "8");
       },
       {"UR次数必需大于0"}, kGrid, 0.001, 1, 0, 0},
      {"lower zoom -0.5", [] { Type(IDC_OPTION_GRIDWIDTH, "8"); Type(IDC_OPTION_MINZOOM, "-0.5"); },
       {"缩放比例上下限不能小于0"}, kGrid, 0.001, 1, 0, 0},
      {"nudge 0", [] { Type(IDC_OPTION_GRIDWIDTH, "8"); Type(IDC_OPTION_NUDGE, "0"); }, {"微移不长必需大于0"}, kGrid,
       0.001, 1, 0, 0},
      {"grid 4", [] { Type(IDC_OPTION_GRIDWIDTH, "4"); }, {"网格宽度不能小于5"}, kGrid, 0.001, 1, 0, 0},
      // The stored width 0 opens as the 5 the canvas draws with, and OK takes it as it stands.
      {"nothing touched", [] {}, {}, 5, 0.001, 1, 0, 0},
      {"undo before zoom", [] { Type(IDC_OPTION_UNDO, "0"); Type(IDC_OPTION_MINZOOM, "-1"); }, {"UR次数必需大于0"},
       kGrid, 0.001, 1, 0, 0},
      {"grid 5 and lower zoom 0", [] { Type(IDC_OPTION_GRIDWIDTH, "5"); Type(IDC_OPTION_MINZOOM, "0"); }, {}, 5, 0.0, 1,
       0, 0},
      {"follow the layer cleared, snap set",
       [] {
         // The follow box opens checked for display mode 0, so one click clears it and mode 1 is
         // stored; the snap box goes from 0 to 1.
         Type(IDC_OPTION_GRIDWIDTH, "10");
         Type(IDC_OPTION_NUDGE, "4");
         Click(IDC_OPTION_FOLLOWLAYER);
         Click(IDC_OPTION_GRIDSNAP);
       },
       {}, 10, 0.001, 4, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Accepted cases change the global defaults: the 5 stored by "nothing touched" would otherwise
    // fail the next refused case, which expects 0.
    ResetDefaults();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    // The undo depth 10 and selection mode 1 are passed in, and mode 1 opens with the window
    // button checked.
    COptionDlg dialog(10, 1);
    bool followChecked = false, windowSelect = false, drawn = false;
    std::string gridShown;
    Look([&](HWND d) {
      followChecked = IsDlgButtonChecked(d, IDC_OPTION_FOLLOWLAYER) == BST_CHECKED;
      windowSelect = IsDlgButtonChecked(d, IDC_OPTION_WINDOW) == BST_CHECKED;
      gridShown = TextOf(d, IDC_OPTION_GRIDWIDTH);
    });
    // Queues the typing behind the Look above, which therefore sees the fields untouched.
    c.edits();
    Picture("drafton_options.png", drawn);
    Click(IDOK);
    // The refused dialog stays open after its box, so Cancel is needed to end DoModal.
    if (!c.boxes.empty()) {
      AnswerTheBox();
      Click(IDCANCEL);
    }
    EXPECT_EQ(c.boxes.empty() ? IDOK : IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(followChecked);
    EXPECT_TRUE(windowSelect);
    EXPECT_EQ("5", gridShown) << "the stored width 0 shows as the width the canvas uses";
    EXPECT_TRUE(drawn);
    EXPECT_EQ(c.boxes, BoxTexts());
    const CEditorDefaults& d = g_EditorDefaults;
    EXPECT_EQ(c.gridWidth, d.m_nGridWidth);
    EXPECT_EQ(c.minZoom, d.m_dMinZoom);
    EXPECT_EQ(c.nudge, d.m_nNudgeStep);
    EXPECT_EQ(c.dispMode, d.m_byDispMode);
    EXPECT_EQ(c.snap, d.m_bGridSnap);
    // No case edits the upper zoom, so it keeps its built-in value whether the dialog was accepted
    // or not.
    EXPECT_EQ(1000.0, d.m_dMaxZoom);
    if (c.boxes.empty()) {
      EXPECT_EQ(10, dialog.m_nUndoDepth);
      EXPECT_EQ(1, dialog.m_nSelectMode);
    }
  }
}

TEST_F(Dialogs, OptionsCancelAndNonNumbersStoreNothing) {
  // Cancel after changing every field.
  COptionDlg cancelled(10, 0);
  // Every value differs from its default, so any one stored despite Cancel would show below.
  Type(IDC_OPTION_UNDO, "20");
  Type(IDC_OPTION_NUDGE, "9");
  Type(IDC_OPTION_MAXZOOM, "50");
  Type(IDC_OPTION_MINZOOM, "2");
  Type(IDC_OPTION_GRIDWIDTH, "30");
  for (int id : {IDC_OPTION_CONTINUOUS, IDC_OPTION_FOLLOWLAYER, IDC_OPTION_GRIDLINES, IDC_OPTION_GRIDSNAP}) Click(id);
  Click(IDCANCEL);
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  // A reference to the global object, so the check after the second dialog reads the current
  // values too.
  const CEditorDefaults& d = g_EditorDefaults;
  EXPECT_EQ(1, d.m_nNudgeStep);
  EXPECT_EQ(1000.0, d.m_dMaxZoom);
  EXPECT_EQ(0, d.m_nGridWidth);
  EXPECT_EQ(0, d.m_bContinuousCreate);
  EXPECT_EQ(0, d.m_byDispMode);
  EXPECT_EQ(0, d.m_bGridLines);
  EXPECT_EQ(0, d.m_bGridSnap);

  // A field that is not a number is told and keeps the dialog open.
  compat::modal::ClearShownMessageBoxes();
  COptionDlg typo(10, 0);
  bool stillOpen = false;
  // A valid width typed beside the bad nudge step; it must not be stored either, which the final
  // check for 0 confirms.
  Type(IDC_OPTION_GRIDWIDTH, "8");
  Type(IDC_OPTION_NUDGE, "三");
  Click(IDOK);
  AnswerTheBox();
  Look([&](HWND dialog) { stillOpen = IsWindowVisible(dialog) != FALSE; });
  Click(IDCANCEL);
  EXPECT_EQ(IDCANCEL, typo.DoModal());
  EXPECT_TRUE(stillOpen);
  // Only the number of boxes is checked here, not the wording.
  EXPECT_EQ(1u, BoxTexts().size());
  EXPECT_EQ(0, d.m_nGridWidth);
}

}  // namespace
