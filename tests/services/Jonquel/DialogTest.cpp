// The log-in, supervisor and lock dialogs worked as a user works them: text typed into their
// fields, keys and clicks on their buttons, each step one queued modal action. Pictures of the
// log-in and lock dialogs are saved beside the test programs and checked at computed points.
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JonquelFixture.h"
#include "afxdlg.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/sys/lock_file.h"
#include "compat/wnd/input_driver.h"
#include "resource.h"

namespace {

// Runs the RBAC_ calls that open modal dialogs and plays the user's part in them. Such a call does
// not return until its dialog closes, so a test first queues its steps and then makes the call,
// whose dialog works them off in the order they were queued. Afterwards the test compares the
// result, the logged-in user and the message boxes shown. The picture tests queue a capture among
// the steps and examine its pixels once the call has returned.
class JonquelDialog : public JonquelTest {
 protected:
  void SetUp() override {
    JonquelTest::SetUp();
    // Simulated input and the list of shown boxes live outside the fixture object, so leftovers of
    // an earlier test would otherwise count in this one.
    compat::input::Reset();
    compat::modal::ClearShownMessageBoxes();
  }
  void TearDown() override {
    compat::input::Reset();
    JonquelTest::TearDown();
  }
};

POINT CenterOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The buffer holds 255 bytes and a terminator, enough for the short prompts and names compared
// here; a longer text would be cut.
std::string TextOf(HWND dialog, int id) {
  char buffer[256] = {};
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// One step of the user each.
void Type(int id, const std::string& text) {
  // The id and text are captured by value because the action runs after this function has
  // returned, when the dialog is open.
  compat::modal::QueueAction([id, text](HWND d) {
    HWND field = GetDlgItem(d, id);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);  // typing replaces what is there
    compat::input::TypeText(text.c_str());
  });
}
void Click(int id) {
  // The button is looked up inside the action, since no dialog exists yet when the step is queued.
  compat::modal::QueueAction([id](HWND d) { compat::input::Click(CenterOf(GetDlgItem(d, id))); });
}
void Key(int key) {
  // The dialog handle is ignored: the key goes wherever the focus is, so an earlier Type decides
  // which field receives it.
  compat::modal::QueueAction([key](HWND) { compat::input::PressKey(key); });
}
// Must be queued right after the step that brings up the message box, because the box takes the
// next entry in the queue.
void AnswerTheBox() { compat::modal::QueueAnswer(IDOK); }
// Types user and password and presses OK.
void Enter(const std::string& user, const std::string& password) {
  Type(IDC_RBAC_USER, user);
  Type(IDC_RBAC_PASSWORD, password);
  Click(IDOK);
}

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const compat::modal::Shown& shown : compat::modal::ShownMessageBoxes()) texts.push_back(shown.text);
  return texts;
}

// With three attempts allowed, the first two wrong passwords bring kRetry and the third brings
// kFailed.
const char kRetry[] = "用户名或密码错误，请重新输入。";
const char kFailed[] = "用户名或密码错误，登录失败。";

TEST_F(JonquelDialog, LogInByTypingIntoTheDialog) {
  struct Case {
    const char* name;
    std::function<void()> steps;
    int expected;
    const char* userAfter;
    std::vector<std::string> boxes;
  };
  // Declared outside the table because one case's steps capture it by reference and write it while
  // the dialog runs.
  bool emptied = false;
  const Case cases[] = {
      {"right password", [] { Enter("张三", "zs-Pass1"); }, 1, "张三", {}},
      {"right password and Enter",
       [] {
         Type(IDC_RBAC_USER, "李四");
         Type(IDC_RBAC_PASSWORD, "ls-Pass2");
         // Return is pressed in the password field, so this case passes only if the key acts as OK
         // does.
         Key(VK_RETURN);
       },
       1, "李四", {}},
      {"wrong, then right",
       [&emptied] {
         Enter("张三", "zs-Pass9");
         AnswerTheBox();
         // Still open, the password emptied, the name kept.
         compat::modal::QueueAction([&emptied](HWND d) {
           emptied = IsWindowVisible(d) && TextOf(d, IDC_RBAC_PASSWORD).empty() && TextOf(d, IDC_RBAC_USER) == "张三";
         });
         Type(IDC_RBAC_PASSWORD, "zs-Pass1");
         Click(IDOK);
       },
       1, "张三", {kRetry}},
      {"unknown user, then cancel",
       [] {
         Enter("赵六", "zs-Pass1");
         AnswerTheBox();
         Click(IDCANCEL);
       },
       0, "", {kRetry}},
      {"three wrong passwords", [] {
         // No cancel is queued after the third answer: the dialog has to close by itself when the
         // attempts are used up.
         for (const char* p : {"a", "b", "c"}) {
           Enter("李四", p);
           AnswerTheBox();
         }
       },
       0, "", {kRetry, kRetry, kFailed}},
      {"cancel", [] {
         // The password is right, so a log-in here would mean that cancel was ignored.
         Type(IDC_RBAC_USER, "张三");
         Type(IDC_RBAC_PASSWORD, "zs-Pass1");
         Click(IDCANCEL);
       },
       0, "", {}},
      {"escape", [] {
         Type(IDC_RBAC_USER, "张三");
         Key(VK_ESCAPE);
       },
       0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share one process: a user still logged in, or steps left over from a failed case,
    // would distort the next one.
    RBAC_Logout(0);
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    emptied = false;
    c.steps();
    EXPECT_EQ(c.expected, RBAC_Login(nullptr, 3, 0, 0, 0) != 0);
    EXPECT_EQ(std::string(c.userAfter), Who().user);
    EXPECT_EQ(c.boxes, BoxTexts());
    // Nothing left in the queue shows that the dialog did not close before the user's last step.
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    if (std::strcmp(c.name, "wrong, then right") == 0) {
      EXPECT_TRUE(emptied);
    }
  }
}

TEST_F(JonquelDialog, ALogInThatCannotBeCountedSaysWhatHoldsTheFailureStore) {
  // Another program holds the failure store's lock (here this one, through another open file).
  auto holder = std::make_unique<compat::HeldLockFile>(root_->Join("cfg/rbac/failures.lock"), 0);
  // Without the lock really held, the first log-in would succeed and the later steps would have no
  // dialog to act on.
  ASSERT_TRUE(holder->Held()) << holder->Why();
  Enter("张三", "zs-Pass1");
  AnswerTheBox();
  // It lets go; the dialog, still open, takes the same log-in.
  compat::modal::QueueAction([&holder](HWND) { holder.reset(); });
  Type(IDC_RBAC_PASSWORD, "zs-Pass1");
  Click(IDOK);
  EXPECT_EQ(1, RBAC_Login(nullptr, 3, 0, 0, 0));
  EXPECT_EQ("张三", Who().user);
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(1u, boxes.size());
  // Position 0 means that the box begins with this text, not merely contains it.
  EXPECT_EQ(0u, boxes[0].find("登录未核对")) << boxes[0];
  EXPECT_NE(std::string::npos, boxes[0].find("failures.lock is held by process " + std::to_string(getpid()))) << boxes[0];
}

TEST_F(JonquelDialog, ThePromptNamesWhatTheLogInIsFor) {
  struct Case {
    const char* functionCode;
    int startUp, beforeExit;
    const char* prompt;
  } cases[] = {
      {"graphedt", 0, 0, "请登录，以使用功能 graphedt。"},
      {nullptr, 1, 0, "请登录，以启动运行系统。"},
      {nullptr, 0, 1, "退出运行系统前，请重新登录确认。"},
      {nullptr, 0, 0, "请输入用户名和密码。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    std::string prompt, caption;
    // Capturing locals by reference works because RBAC_Login runs the action before this pass of
    // the loop ends.
    compat::modal::QueueAction([&](HWND d) {
      prompt = TextOf(d, IDC_RBAC_PROMPT);
      char text[64] = {};
      GetWindowText(d, text, sizeof text);
      caption = text;
    });
    Click(IDCANCEL);
    EXPECT_EQ(0, RBAC_Login(c.functionCode, 3, 0, c.startUp, c.beforeExit));
    EXPECT_EQ(c.prompt, prompt);
    EXPECT_EQ("用户登录", caption);
  }
}

TEST_F(JonquelDialog, TheLoggedInUserIsOfferedAndThePasswordIsWhatIsLeft) {
  LogIn("王老师");
  std::string offered;
  bool focusOnPassword = false;
  compat::modal::QueueAction([&](HWND d) {
    offered = TextOf(d, IDC_RBAC_USER);
    focusOnPassword = GetFocus() == GetDlgItem(d, IDC_RBAC_PASSWORD);
    // Typed without setting the focus first, so the log-in succeeds only if the dialog itself put
    // the focus on the password.
    compat::input::TypeText("wl-Pass3");
  });
  Click(IDOK);
  // The third argument is 1 here and 0 in the other tests; with it the dialog comes up with the
  // current user's name filled in.
  EXPECT_EQ(1, RBAC_Login(nullptr, 3, 1, 0, 0));
  EXPECT_EQ("王老师", offered);
  EXPECT_TRUE(focusOnPassword);
}

TEST_F(JonquelDialog, TheLockIsLeftByAnotherUsersLogInOnly) {
  LogIn("张三");
  std::string prompt;
  bool noCancel = false, stillOpenAfterEscape = false, lockedMeanwhile = false;
  compat::modal::QueueAction([&](HWND d) {
    prompt = TextOf(d, IDC_RBAC_PROMPT);
    noCancel = GetDlgItem(d, IDCANCEL) == nullptr;
    // Read while the dialog is open: the user is still logged in, yet the privilege is denied
    // until the lock is lifted.
    lockedMeanwhile = Who().locked && RBAC_CheckPrivilege("operator") == 0;
  });
  Key(VK_ESCAPE);
  // Queued after the Escape key, since only then does a visible window show that the key did not
  // close it.
  compat::modal::QueueAction([&](HWND d) { stillOpenAfterEscape = IsWindowVisible(d) != FALSE; });
  Enter("李四", "wrong");
  AnswerTheBox();
  Enter("李四", "ls-Pass2");
  EXPECT_EQ(1, RBAC_LoginLock());
  EXPECT_EQ("本工作站已由 张三 锁定。请登录以解除锁定。", prompt);
  EXPECT_TRUE(noCancel);
  EXPECT_TRUE(lockedMeanwhile);
  EXPECT_TRUE(stillOpenAfterEscape);
  EXPECT_EQ(std::vector<std::string>{kRetry}, BoxTexts());
  jonquel::WorkstationLogin login = Who();
  EXPECT_EQ("李四", login.user);
  EXPECT_EQ("调度员", login.role);
  EXPECT_FALSE(login.locked);
  EXPECT_EQ(1, RBAC_CheckPrivilege("operator"));
}

TEST_F(JonquelDialog, SupervisorByTypingIntoTheDialog) {
  LogIn("张三");
  // On success nameOut is the supervisor's name and textOut is empty; on refusal or cancel it is
  // the other way round. Only a wrong password brings a message box, a missing privilege does not.
  struct Case {
    const char* name;
    std::function<void()> steps;
    int expected;
    const char* nameOut;
    const char* textOut;
    size_t boxes;
  } cases[] = {
      {"another operator", [] { Enter("李四", "ls-Pass2"); }, 1, "李四", "", 0},
      {"the operator himself", [] { Enter("张三", "zs-Pass1"); }, 0, "", "张三", 0},
      {"without the privilege", [] { Enter("小赵", "xz-Pass4"); }, 0, "", "小赵", 0},
      {"wrong, then right",
       [] {
         Enter("王老师", "nope");
         AnswerTheBox();
         Type(IDC_RBAC_PASSWORD, "wl-Pass3");
         Click(IDOK);
       },
       1, "王老师", "", 1},
      {"cancel", [] { Click(IDCANCEL); }, 0, "", "你", 0},
  };
  std::string prompt, caption;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    compat::modal::QueueAction([&](HWND d) {
      prompt = TextOf(d, IDC_RBAC_PROMPT);
      char text[64] = {};
      GetWindowText(d, text, sizeof text);
      caption = text;
    });
    c.steps();
    char name[25], text[40];
    // Filled with x so that an untouched buffer cannot pass for an empty string; the call has to
    // write and terminate both, even on cancel.
    std::memset(name, 'x', sizeof name);
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(c.expected, RBAC_SpecLogin("operator", name, text) != 0);
    EXPECT_STREQ(c.nameOut, name);
    EXPECT_STREQ(c.textOut, text);
    EXPECT_EQ(c.boxes, BoxTexts().size());
    EXPECT_EQ("请监护人输入用户名和密码，确认功能 operator。", prompt);
    EXPECT_EQ("监护确认", caption);
  }
  // The supervisors' confirmations must not replace the operator who is logged in.
  EXPECT_EQ("张三", Who().user);
}

// ---- pictures ----

struct Shot {
  // A one-pixel placeholder until TakeShot captures the window into it.
  compat::PixelSurface pixels{1, 1};
  std::map<int, RECT> places;  // the controls' rectangles in the picture's pixels
  bool taken = false;
  // A control that was not in the dialog gives an all-zero rectangle.
  RECT Place(int id) const {
    auto found = places.find(id);
    return found != places.end() ? found->second : RECT{};
  }
  std::uint32_t At(int x, int y) const { return pixels.GetPixel(x, y); }
};

// Takes the picture once the typing before it has been handled.
void TakeShot(Shot& shot, const char* fileName) {
  // The shot and the file name are used only when the action runs, so both must outlive the modal
  // call; the callers pass a local and a literal.
  compat::modal::QueueAction([&shot, fileName](HWND d) {
    // Paints what is still pending, so that the text just typed is in the picture.
    UpdateWindow(d);
    shot.taken = compat::CaptureWindow(d, shot.pixels);
    RECT w{};
    GetWindowRect(d, &w);
    for (int id : {IDC_RBAC_PROMPT, IDC_RBAC_USER, IDC_RBAC_PASSWORD, IDOK, IDCANCEL}) {
      RECT r{};
      // The lock dialog has no cancel button, so a missing control is skipped.
      if (GetDlgItem(d, id) == nullptr) continue;
      GetWindowRect(GetDlgItem(d, id), &r);
      // Turns screen coordinates into picture coordinates: with the window's left edge at 100, a
      // control at 130 lies at 30.
      OffsetRect(&r, -w.left, -w.top);
      shot.places[id] = r;
    }
    std::string path = compat::ProgramFolder() + "/" + fileName;
    EXPECT_TRUE(compat::SaveWindowPng(d, path.c_str())) << path;
  });
}

// A COLORREF keeps red in its lowest byte, while the picture's pixels have it highest: RGB(1, 2,
// 3) is 0x030201 and becomes 0x010203.
std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
// Dark means all three channels below 0x80: 0x7F7F7F counts, pure blue 0x0000FF does not.
bool Deep(std::uint32_t p) { return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80; }

// Checks what every one of these dialogs shows: two framed fields with white insides, the
// password shown as stars (dark marks, never the typed text's width of nothing), and the default
// frame on OK. Returns the dark pixels inside the password field.
int CheckFields(const Shot& shot) {
  std::uint32_t face = Rgb(GetSysColor(COLOR_3DFACE)), window = Rgb(GetSysColor(COLOR_WINDOW));
  for (int id : {IDC_RBAC_USER, IDC_RBAC_PASSWORD}) {
    SCOPED_TRACE(id);
    RECT r = shot.Place(id);
    int midY = (r.top + r.bottom) / 2, midX = (r.left + r.right) / 2;
    EXPECT_NE(face, shot.At(r.left, midY));  // the frame
    EXPECT_NE(face, shot.At(midX, r.top));
    EXPECT_EQ(window, shot.At(r.right - 4, midY));  // the inside, right of any text
  }
  RECT ok = shot.Place(IDOK);
  // Samples the button's left edge at half height and its top edge two pixels in; both must be
  // dark for the default frame.
  EXPECT_TRUE(Deep(shot.At(ok.left, (ok.top + ok.bottom) / 2)) && Deep(shot.At(ok.left + 2, ok.top)));
  RECT pw = shot.Place(IDC_RBAC_PASSWORD);
  int dark = 0;
  // The two-pixel inset keeps the field's own frame out of the count.
  for (int y = pw.top + 2; y < pw.bottom - 2; ++y)
    for (int x = pw.left + 2; x < pw.right - 2; ++x) dark += Deep(shot.At(x, y)) ? 1 : 0;
  return dark;
}

TEST_F(JonquelDialog, PictureOfTheLogInDialog) {
  Shot shot;
  Type(IDC_RBAC_USER, "张三");
  Type(IDC_RBAC_PASSWORD, "zs-Pass1");
  TakeShot(shot, "jonquel_login.png");
  Click(IDOK);
  EXPECT_EQ(1, RBAC_Login(nullptr, 3, 0, 1, 0));
  // Stops here without a picture, since the points checked below would mean nothing.
  ASSERT_TRUE(shot.taken);
  EXPECT_GT(CheckFields(shot), 10);  // the stars
  RECT cancel = shot.Place(IDCANCEL);
  // Fails only if both points are dark, the same test that recognises the default frame on OK.
  EXPECT_FALSE(Deep(shot.At(cancel.left, (cancel.top + cancel.bottom) / 2)) &&
               Deep(shot.At(cancel.left + 2, cancel.top)));  // not the default
  // The user's name is written in the first field.
  RECT user = shot.Place(IDC_RBAC_USER);
  int dark = 0;
  for (int y = user.top + 2; y < user.bottom - 2; ++y)
    for (int x = user.left + 2; x < user.right - 2; ++x) dark += Deep(shot.At(x, y)) ? 1 : 0;
  EXPECT_GT(dark, 20);
}

TEST_F(JonquelDialog, PictureOfTheLockDialog) {
  LogIn("张三");
  Shot shot;
  Type(IDC_RBAC_USER, "李四");
  Type(IDC_RBAC_PASSWORD, "ls-Pass2");
  TakeShot(shot, "jonquel_lock.png");
  Click(IDOK);
  EXPECT_EQ(1, RBAC_LoginLock());
  ASSERT_TRUE(shot.taken);
  EXPECT_GT(CheckFields(shot), 10);
  // The prompt is written above the fields.
  RECT prompt = shot.Place(IDC_RBAC_PROMPT);
  int dark = 0;
  // The whole rectangle is counted, without the inset used for the framed fields.
  for (int y = prompt.top; y < prompt.bottom; ++y)
    for (int x = prompt.left; x < prompt.right; ++x) dark += Deep(shot.At(x, y)) ? 1 : 0;
  EXPECT_GT(dark, 50);
}

}  // namespace
