// CDialog from templates: modal runs driven by queued actions through the input driver,
// ownership, modeless and child templates, dialog units.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "compat/menu/menu_api.h"
#include "compat/sys/library.h"
#include "dlg_test_support.h"
#include "res/resource.h"

namespace dlgtest {
namespace {

// Runs dialogs built from resource templates and checks their results, ownership, focus, data
// exchange and layout. DoModal blocks, so a test first queues actions and answers; the modal run
// takes them in order and passes each action the dialog's window, and the test reads the outcome
// after DoModal returns. SettingsDialog is the usual subject: its exchange links four members to
// controls, which shows whether closing stored or dropped the input. Tests that change the
// resource handle or the interactive mode set it back, because both outlast the dialog.
class SettingsDialog : public CDialog {
 public:
  explicit SettingsDialog(CWnd* parent) : CDialog(IDD_SETTINGS, parent) {}
  CString m_name = "旧名";
  int m_enabled = 0;
  int m_mode = 0;
  CString m_notes;

  // One routine serves both directions: pDX decides whether members go to the controls, as on
  // opening, or come back, as on OK. The radio value is the index in the group that starts at
  // IDC_MODE_A, so B is 1.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Check(pDX, IDC_ENABLED, m_enabled);
    DDX_Radio(pDX, IDC_MODE_A, m_mode);
    DDX_Text(pDX, IDC_NOTES, m_notes);
  }
};

class CDialogTest : public DialogTest {};

TEST_F(CDialogTest, AModalRunTypesTicksPicksAndConfirmsLikeAUser) {
  SettingsDialog dialog(Owner());
  bool ownerDisabled = false, shown = false, focusOnName = false, ownedByFrame = false;
  // The actions capture locals by reference, which works because they run inside DoModal while
  // this function is still active. The flags are taken here since the window no longer exists
  // afterwards.
  compat::modal::QueueAction([&](HWND d) {
    ownerDisabled = !IsWindowEnabled(owner_);
    shown = IsWindowVisible(d);
    ownedByFrame = GetWindow(d, GW_OWNER) == owner_;
    focusOnName = GetFocus() == GetDlgItem(d, IDC_NAME);
    // The initial text is selected whole: typing replaces it.
    compat::input::TypeText("张三");
  });
  compat::modal::QueueAction([](HWND d) { compat::input::Click(CenterOf(GetDlgItem(d, IDC_ENABLED))); });
  compat::modal::QueueAction([](HWND d) { compat::input::Click(CenterOf(GetDlgItem(d, IDC_MODE_B))); });
  compat::modal::QueueAction([](HWND d) { compat::input::Click(CenterOf(GetDlgItem(d, IDOK))); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(ownedByFrame);
  EXPECT_TRUE(focusOnName);
  EXPECT_EQ(dialog.m_name, "张三");
  EXPECT_EQ(dialog.m_enabled, 1);
  EXPECT_EQ(dialog.m_mode, 1);
  EXPECT_TRUE(IsWindowEnabled(owner_)) << "the owner comes back";
  EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window is gone after the run";
  // Nothing is left in the queue, so every action ran and none spills over into a later dialog.
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
}

TEST_F(CDialogTest, EscapeAndTheCloseBoxCancelWithoutStoring) {
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
  } cases[] = {
      {"Esc", [](HWND) { compat::input::PressKey(VK_ESCAPE); }},
      {"WM_CLOSE", [](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); }},
      {"Cancel button", [](HWND d) { compat::input::Click(CenterOf(GetDlgItem(d, IDCANCEL))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsDialog dialog(Owner());
    // The field is changed first; otherwise a cancel that wrongly stored the text would leave
    // m_name looking right.
    compat::modal::QueueAction([](HWND) { compat::input::TypeText("改了"); });
    compat::modal::QueueAction(c.act);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_name, "旧名");
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

TEST_F(CDialogTest, AnEmptyQueueCancelsWithALogLine) {
  SettingsDialog dialog(Owner());
  // Starts at a value that is neither IDCANCEL nor IDOK, so the result must come from DoModal.
  INT_PTR result = 0;
  auto lines = Traced([&] { result = dialog.DoModal(); });
  EXPECT_EQ(result, IDCANCEL);
  bool logged = false;
  for (const std::string& line : lines) logged = logged || line.find("no scripted answer") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(CDialogTest, AMissingTemplateGivesMinusOneAndALogLine) {
  // No template has this id. DoModal reports that as -1, which differs from IDCANCEL, and the
  // modeless Create returns false.
  CDialog dialog(4321, Owner());
  INT_PTR result = 0;
  auto lines = Traced([&] { result = dialog.DoModal(); });
  EXPECT_EQ(result, -1);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("4321"), std::string::npos);
  EXPECT_FALSE(dialog.Create(4321, Owner()));
}

TEST_F(CDialogTest, ModelessEndDialogOnlyHides) {
  SettingsDialog dialog(Owner());
  ASSERT_TRUE(dialog.Create(IDD_SETTINGS, Owner()));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(IsWindowEnabled(owner_)) << "a modeless dialog leaves its owner working";
  EXPECT_EQ(dialog.GetDlgItem(IDC_NAME)->GetSafeHwnd(), GetDlgItem(dialog.m_hWnd, IDC_NAME));
  dialog.EndDialog(IDOK);
  // EndDialog hides a modeless dialog but does not destroy it, so its creator must still call
  // DestroyWindow.
  EXPECT_TRUE(IsWindow(dialog.m_hWnd));
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.DestroyWindow();
}

TEST_F(CDialogTest, OkStaysOpenUntilTheExchangeSucceeds) {
  struct CountDialog : CDialog {
    explicit CountDialog(CWnd* parent) : CDialog(IDD_EXCHANGE, parent) {}
    int m_value = 7;
    void DoDataExchange(CDataExchange* pDX) override {
      DDX_Text(pDX, IDC_VALUE, m_value);
      DDV_MinMaxInt(pDX, m_value, 0, 100);
    }
  } dialog(Owner());
  bool stillOpen = false, focusOnValue = false;
  // The queue runs as a script: "12a" fails the integer exchange and raises a message box, the
  // queued IDOK closes that box, and the next action finds the dialog still open with the focus
  // back on the field. "42" then passes both the parsing and the range 0 to 100.
  compat::modal::QueueAction([](HWND d) {
    SetDlgItemText(d, IDC_VALUE, "12a");
    compat::input::PressKey(VK_RETURN);
  });
  compat::modal::QueueAnswer(IDOK);  // the message box about the number
  compat::modal::QueueAction([&](HWND d) {
    stillOpen = IsWindowVisible(d);
    focusOnValue = GetFocus() == GetDlgItem(d, IDC_VALUE);
    SetDlgItemText(d, IDC_VALUE, "42");
    compat::input::PressKey(VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(focusOnValue);
  EXPECT_EQ(dialog.m_value, 42);
  auto shown = compat::modal::ShownMessageBoxes();
  // Exactly one box was shown, so the second Enter passed without a complaint.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "请输入一个整数。");
}

TEST_F(CDialogTest, ChildTemplateLiesInsideItsHostInDialogUnits) {
  CWnd* host = Owner();
  CDialog page;
  ASSERT_TRUE(page.Create(IDD_PAGE, host));
  EXPECT_EQ(::GetParent(page.m_hWnd), owner_);
  EXPECT_TRUE(page.GetStyle() & WS_CHILD);
  EXPECT_TRUE(page.IsWindowVisible());
  // The edit at (10, 16, 60 x 14) dialog units, in pixels of 宋体 9.
  RECT expected{10, 16, 70, 30};
  // MapDialogRect takes corners and not sizes, hence 70 = 10 + 60 and 30 = 16 + 14 above.
  page.MapDialogRect(&expected);
  HWND edit = GetDlgItem(page.m_hWnd, IDC_PAGE_EDIT);
  RECT actual{};
  GetWindowRect(edit, &actual);
  // GetWindowRect answers in screen coordinates; the corner is converted to the page's client
  // area, where the template's position applies.
  POINT topLeft{actual.left, actual.top};
  ScreenToClient(page.m_hWnd, &topLeft);
  EXPECT_EQ(topLeft.x, expected.left);
  EXPECT_EQ(topLeft.y, expected.top);
  EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
  EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top);
  // Base units follow the template's font: taller than 10 and wider than 4 pixels for 9 points.
  RECT unit{0, 0, 4, 8};
  // Four horizontal and eight vertical units make exactly one base unit each way, so the mapped
  // corner is the font's average width and height.
  page.MapDialogRect(&unit);
  EXPECT_GE(unit.right, 5);
  EXPECT_GE(unit.bottom, 11);
  // Each control got the dialog's font.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(edit, WM_GETFONT, 0, 0)), compat::dlg::DialogFont(page.m_hWnd));
  EXPECT_NE(compat::dlg::DialogFont(page.m_hWnd), nullptr);
}

TEST_F(CDialogTest, InitDialogComesOnceEveryControlExists) {
  struct Probe : CDialog {
    explicit Probe(CWnd* parent) : CDialog(IDD_SETTINGS, parent) {}
    int inits = 0;
    bool allThere = false;
    // The controls are set before the base call, which runs the exchange. Probe has no exchange of
    // its own, so nothing writes over them.
    BOOL OnInitDialog() override {
      ++inits;
      allThere = GetDlgItem(IDC_NAME) && GetDlgItem(IDCANCEL) && GetDlgItem(IDC_NOTES);
      CheckRadioButton(IDC_MODE_A, IDC_MODE_C, IDC_MODE_C);
      CheckDlgButton(IDC_ENABLED, BST_CHECKED);
      return CDialog::OnInitDialog();
    }
  } probe(Owner());
  int checkedRadio = 0;
  UINT ticked = 0;
  compat::modal::QueueAction([&](HWND) {
    checkedRadio = probe.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C);
    ticked = probe.IsDlgButtonChecked(IDC_ENABLED);
    // Any number can end the run; 77 is no button's id, so getting it back shows that DoModal
    // passes on the value given to EndDialog.
    probe.EndDialog(77);
  });
  EXPECT_EQ(probe.DoModal(), 77);
  EXPECT_EQ(probe.inits, 1);
  EXPECT_TRUE(probe.allThere);
  // Without a DoDataExchange of its own, what OnInitDialog set stays.
  EXPECT_EQ(checkedRadio, IDC_MODE_C);
  EXPECT_EQ(ticked, 1u);
}

TEST_F(CDialogTest, ResourceHandleAndAfxMessageBoxUseTheChain) {
  // AfxSetResourceHandle is where lookups start; an unknown handle still falls back to the program.
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(0x1234));
  EXPECT_EQ(compat::res::ResourceHandle(), reinterpret_cast<HINSTANCE>(0x1234));
  EXPECT_NE(compat::res::FindDialog(IDD_SETTINGS), nullptr);
  // The handle is global to the process and must be cleared, or later lookups would start from the
  // made-up one.
  AfxSetResourceHandle(nullptr);
  compat::modal::QueueAnswer(IDOK);
  EXPECT_EQ(AfxMessageBox(AFX_IDP_PARSE_INT), IDOK);
  auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "请输入一个整数。");
}

TEST_F(CDialogTest, APluginsTemplateIsChosenByTheResourceHandle) {
  // The path is relative to the test program's own folder, so the plugin library must lie in the
  // neighbouring lib folder.
  HMODULE plugin = LoadLibrary((compat::ProgramFolder() + "/../lib/libres_test_plugin.so").c_str());
  ASSERT_NE(plugin, nullptr);
  // Opens the dialog, reads its title from inside the run and cancels it. The same id is used each
  // time, so only the resource handle decides which template appears.
  auto captionOf = [this]() {
    std::string caption;
    CDialog dialog(IDD_SETTINGS, Owner());  // 262 in both modules
    compat::modal::QueueAction([&](HWND d) {
      char text[64] = {};
      GetWindowText(d, text, sizeof text);
      caption = text;
      EndDialog(d, IDCANCEL);
    });
    dialog.DoModal();
    return caption;
  };
  AfxSetResourceHandle(plugin);
  EXPECT_EQ(captionOf(), "插件对话框");
  // The handle is reset before FreeLibrary, so it does not go on naming a module that has been
  // unloaded.
  AfxSetResourceHandle(nullptr);
  EXPECT_EQ(captionOf(), "运行参数");
  FreeLibrary(plugin);
}

TEST_F(CDialogTest, ATemplatesMenuBecomesItsMenuBarAndTheClientKeepsItsSize) {
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_WITH_MENU, Owner()));
  HMENU bar = GetMenu(dialog.m_hWnd);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  RECT client{}, expected{0, 0, 120, 60};
  dialog.GetClientRect(&client);
  // The template's 120 by 60 units describe the client area. The window must therefore grow by the
  // height of the menu bar, or the client would come out too short.
  dialog.MapDialogRect(&expected);
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);
  dialog.DestroyWindow();
}

TEST_F(CDialogTest, InteractiveModeWaitsForTheUserInsteadOfCancelling) {
  // In this mode an empty queue waits instead of cancelling. It is switched off again below, or
  // later tests that rely on the cancel would hang.
  compat::modal::SetInteractive(true);
  // The "user" answers from another thread once the dialog shows.
  std::thread user([] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      HWND shown = FindWindow(nullptr, "运行参数");
      if (shown != nullptr && IsWindowVisible(shown)) {
        // Posted and not sent, so this thread does not wait for the dialog. The message looks like
        // a click on OK: the id in the low word, the code in the high word.
        PostMessage(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
      }
      std::this_thread::yield();
    }
  });
  SettingsDialog dialog(Owner());
  INT_PTR result = 0;
  auto lines = Traced([&] { result = dialog.DoModal(); });
  // A std::thread destroyed while still joinable ends the program, so the join comes before the
  // checks.
  user.join();
  compat::modal::SetInteractive(false);
  EXPECT_EQ(result, IDOK);
  for (const std::string& line : lines) EXPECT_EQ(line.find("no scripted answer"), std::string::npos) << line;
}

}  // namespace
}  // namespace dlgtest
