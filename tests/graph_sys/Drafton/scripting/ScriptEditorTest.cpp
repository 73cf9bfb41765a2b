// The script editors with the real Lua 5.1: the check, the stored script, Exit and Enter, the
// run/event switch, point picks and insert lists.
#include <chrono>
#include <string>

#include "Drafton/scripting/ScriptCheck.h"
#include "Drafton/scripting/ScriptDlg.h"
#include "ScriptingFixture.h"
#include "scripting_ids.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace scriptingtest {
namespace {

// Queues user steps for the script dialogs, lets DoModal run them, and compares what was shown and
// stored with what Lua itself says of the same bytes. Steps written before DoModal do not run
// where they stand: the values that Look captures by reference are set only while the dialog is
// open, so they are checked after it returns. A dialog takes its text from a member such as
// m_strSaved and leaves its result there, so tests set that member first and read it last. Limits
// on length and time are tested by calling CheckScriptSyntax directly, and the length limit also
// through the editor.
class ScriptEditor : public ScriptingTest {};

// Reads row 0, column 0 of the output list, where the result of the latest check is expected. The
// buffer cuts a message at 511 bytes.
std::string OutputTop(HWND d) {
  char text[512] = {};
  LVITEM item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessage(GetDlgItem(d, IDC_SCRIPT_OUTPUT), LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&item));
  return text;
}

// What Lua 5.1 itself says of the same bytes.
std::string LuaVerdict(const std::string& bytes) {
  // No libraries are opened: loading only compiles the text and never runs it, so a script that
  // names os or math still passes.
  lua_State* state = luaL_newstate();
  // On failure Lua leaves its message on top of the stack. It is copied into the string before
  // lua_close frees it.
  std::string verdict = luaL_loadstring(state, bytes.c_str()) == 0 ? "ok" : lua_tostring(state, -1);
  lua_close(state);
  return verdict;
}

TEST_F(ScriptEditor, TheCheckGivesWhatLuaGivesForTheSameBytes) {
  // In the second script the byte 0x5C stands right before the closing quote. Lua reads bytes and
  // takes the pair as an escaped quote, so the literal does not end there and the check must fail
  // with the same message.
  const std::string cases[] = {
      "",
      "local a = 1\r\nif a then\r\n\tx = \"\xB9\xDC\x5C\" -- trail byte 0x5C\r\nend  \r\n",
      "if then end",
      "x = = 2",
      "s = \"\xD6\xD0\xCE\xC4\"\r\nreturn os.time() + math.floor(1.5)",
  };
  for (const std::string& script : cases) {
    CString message;
    const bool ok = drafton::CheckScriptSyntax(CString(script.c_str()), &message);
    const std::string expected = LuaVerdict(script);
    EXPECT_EQ(ok, expected == "ok") << script;
    if (!ok) {
      EXPECT_EQ(std::string(message), expected);
    }
  }
}

TEST_F(ScriptEditor, EmptyScriptCompilesAndExitCloses) {
  CScriptDlg dialog;
  std::string top;
  Command(ID_SCRIPT_COMPILE);
  Look([&](HWND d) { top = OutputTop(d); });
  Command(ID_SCRIPT_EXIT);
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("编译成功!", top);
  EXPECT_EQ(CString(), dialog.m_strSaved);
}

TEST_F(ScriptEditor, AFailedCheckShowsLuaAndExitChecksTheStoredScript) {
  CScriptDlg dialog;
  dialog.m_strSaved = "x = 1";
  std::string top;
  Type(IDC_SCRIPT_BOX, "x = = 2");
  Command(ID_SCRIPT_COMPILE);
  Look([&](HWND d) { top = OutputTop(d); });
  Snapshot("script_dialog_failed_check.png");
  // The box still holds the broken text, but Exit goes by the stored "x = 1", so the dialog closes
  // without a message box.
  Command(ID_SCRIPT_EXIT);
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(LuaVerdict("x = = 2"), top);
  EXPECT_EQ(CString("x = 1"), dialog.m_strSaved);  // the broken text never reached the caller
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ScriptEditor, ABrokenSavedScriptKeepsExitAndEnterFromClosing) {
  const int closers[] = {ID_SCRIPT_EXIT, IDOK};
  for (int closer : closers) {
    SCOPED_TRACE(closer);
    compat::modal::ClearShownMessageBoxes();
    CScriptDlg dialog;
    dialog.m_strSaved = "ok = true";
    bool stillOpen = false;
    Type(IDC_SCRIPT_BOX, "if then");
    Command(ID_SCRIPT_SAVE);
    if (closer == IDOK) {
      // Focus leaves the edit box first, so that Enter acts as the dialog's default button and is
      // not typed as a line break.
      Look([](HWND d) { SetFocus(GetDlgItem(d, IDC_SCRIPT_FUNCTIONS)); });
      Key(VK_RETURN);
    } else {
      Command(closer);
    }
    // The refusal opens a message box inside the closer's handling, so its answer has to be the
    // next step in the queue.
    AnswerTheBox();
    Look([&](HWND d) { stillOpen = IsWindowVisible(d) != FALSE; });
    // Mended: the text compiles again, then the dialog may close.
    Type(IDC_SCRIPT_BOX, "ok = false");
    // No save is sent here; the expected "ok = false" at the end shows that a passing compile is
    // enough to store the text.
    Command(ID_SCRIPT_COMPILE);
    Command(ID_SCRIPT_EXIT);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(std::vector<std::string>{"编译不成功,请重新编译!"}, BoxTexts());
    EXPECT_EQ(CString("ok = false"), dialog.m_strSaved);
  }
}

TEST_F(ScriptEditor, TheObjectEditorShowsLuasMessageToo) {
  CScriptRunDlg dialog;
  dialog.m_strRunScript = "ok = 1";
  std::string top;
  Type(IDC_SCRIPT_BOX, "for i = 1 do");
  Command(ID_SCRIPT_COMPILE);
  Look([&](HWND d) { top = OutputTop(d); });
  Snapshot("script_run_dialog_failed_check.png");
  Command(IDCANCEL);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(LuaVerdict("for i = 1 do"), top);
  EXPECT_EQ(CString("ok = 1"), dialog.m_strRunScript);
}

TEST_F(ScriptEditor, CancelReturnsNothing) {
  CScriptDlg dialog;
  dialog.m_strSaved = "a = 1";
  Type(IDC_SCRIPT_BOX, "b = 2");
  Command(ID_SCRIPT_COMPILE);
  Command(IDCANCEL);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

TEST_F(ScriptEditor, TheRunEventSwitchDropsUnsavedTextAndExitChecksOnlyTheKindShown) {
  CScriptRunDlg dialog;
  dialog.m_strRunScript = "run = 1";
  dialog.m_strEventScript = "if then";  // broken, but not shown at Exit
  std::string shownFirst, shownEvent, shownBack;
  // Each flag starts as the opposite of what is expected, so a step that never ran makes the test
  // fail.
  BOOL pointsOnRun = FALSE, pointsOnEvent = TRUE;
  Look([&](HWND d) {
    shownFirst = TextOf(d, IDC_SCRIPT_BOX);
    pointsOnRun = IsWindowEnabled(GetDlgItem(d, IDC_SCRIPT_PICK_DI));
  });
  Type(IDC_SCRIPT_BOX, "run = 2");  // neither saved nor compiled
  Click(IDC_SCRIPT_EVENT);
  Look([&](HWND d) {
    shownEvent = TextOf(d, IDC_SCRIPT_BOX);
    pointsOnEvent = IsWindowEnabled(GetDlgItem(d, IDC_SCRIPT_PICK_DI));
  });
  Click(IDC_SCRIPT_RUN);
  Look([&](HWND d) { shownBack = TextOf(d, IDC_SCRIPT_BOX); });
  // Were the event script checked as well, "if then" would bring up the refusal box and keep the
  // dialog open.
  Command(ID_SCRIPT_EXIT);
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("run = 1", shownFirst);
  EXPECT_EQ("if then", shownEvent);
  EXPECT_EQ("run = 1", shownBack);
  EXPECT_TRUE(pointsOnRun);
  EXPECT_FALSE(pointsOnEvent);
  EXPECT_EQ(CString("run = 1"), dialog.m_strRunScript);
}

// "local a; return a and a and ...": the compiler's time grows with the square of its length.
std::string AndChain(size_t bytes) {
  // The start is 17 bytes and each link adds 6, so the result is at most 5 bytes short of the size
  // asked for: 240 * 1024 = 245760 gives 17 + 6 * 40957 = 245759.
  std::string text = "local a; return a";
  while (text.size() + 6 <= bytes) text += " and a";
  return text;
}

// A hostile display's script is refused at once, as the runtime refuses it, and the editor goes on
// answering and painting while it checks.
TEST_F(ScriptEditor, AHostileScriptIsRefusedAtOnceAndTheEditorKeepsPainting) {
  const std::string chain = AndChain(240 * 1024);
  CString message;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(drafton::CheckScriptSyntax(CString(chain.c_str()), &message));
  // The bound is far below the check's own time limit, so the refusal has to come from the length
  // and not from a compile that was stopped.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ("脚本长度" + std::to_string(chain.size()) + "字节超过编译上限65536字节", std::string(message));

  CScriptDlg dialog;
  dialog.m_strSaved = chain.c_str();
  std::string top;
  std::chrono::steady_clock::duration checked{};
  bool painted = false;
  // The clock restarts inside the open dialog, so creating the window is not counted, only the
  // compile command up to the next step.
  Look([&](HWND) { start = std::chrono::steady_clock::now(); });
  Command(ID_SCRIPT_COMPILE);
  Look([&](HWND d) {
    checked = std::chrono::steady_clock::now() - start;
    top = OutputTop(d);
    // A window made invalid is painted, nothing is left to paint.
    InvalidateRect(d, nullptr, FALSE);
    UpdateWindow(d);
    RECT dirty{};
    // UpdateWindow paints at once, and GetUpdateRect returns FALSE when no invalid area remains.
    painted = GetUpdateRect(d, &dirty, FALSE) == FALSE;
  });
  Snapshot("script_dialog_hostile_check.png");
  Command(IDCANCEL);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_LT(checked, std::chrono::milliseconds(200));
  EXPECT_EQ(std::string(message), top);
  EXPECT_TRUE(painted);
}

// Where the runtime's cap lets long texts through, the check still ends at its time limit; a text
// at the cap compiles, one byte more does not.
TEST_F(ScriptEditor, TheCheckFollowsTheRuntimesCapAndEndsAtItsTimeLimit) {
  // The setting counts units of 1024 bytes. It is read again after the file changes, as the second
  // half of this test relies on.
  WriteFile("cfg/Wardeckcfg.ini", "[全局定义]\n脚本编译上限=1024\n");
  EXPECT_EQ(1024u * 1024u, drafton::ScriptCompileCapBytes());
  // 491519 bytes lie below the cap of 1048576, so only the time limit can end this check.
  const std::string chain = AndChain(480 * 1024);
  CString message;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(drafton::CheckScriptSyntax(CString(chain.c_str()), &message));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(drafton::kScriptCheckTimeLimitMs + 1000));
  EXPECT_NE(std::string::npos, std::string(message).find("脚本编译超过1000毫秒")) << message;

  WriteFile("cfg/Wardeckcfg.ini", "[全局定义]\n脚本编译上限=1\n");
  // "x = 1" takes 5 bytes and 1019 blanks fill it up to exactly 1024; trailing blanks count
  // towards the length.
  const std::string fits = "x = 1" + std::string(1024 - 5, ' ');
  EXPECT_TRUE(drafton::CheckScriptSyntax(CString(fits.c_str()), &message)) << message;
  EXPECT_FALSE(drafton::CheckScriptSyntax(CString((fits + " ").c_str()), &message));
  EXPECT_EQ("脚本长度1025字节超过编译上限1024字节", std::string(message));
}

TEST_F(ScriptEditor, InsertListsFromTheIniAndInsertionAtTheCaret) {
  WriteFile("cfg/graphset/Draftonscript.ini",
            "[全局定义]\r\n函数个数=3\r\n函数1=GetValue()\r\n函数2=\r\n函数3=设置值()\r\n"
            "关键字个数=1\r\n");  // "关键字1" missing
  CScriptDlg dialog;
  dialog.m_strSaved = "ab";
  int functions = 0, keywords = 0;
  std::string first, afterInsert;
  Look([&](HWND d) {
    functions = static_cast<int>(SendMessage(GetDlgItem(d, IDC_SCRIPT_FUNCTIONS), CB_GETCOUNT, 0, 0));
    keywords = static_cast<int>(SendMessage(GetDlgItem(d, IDC_SCRIPT_KEYWORDS), CB_GETCOUNT, 0, 0));
    char text[64] = {};
    SendMessage(GetDlgItem(d, IDC_SCRIPT_FUNCTIONS), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    first = text;
    // An empty selection at 1 puts the caret between "a" and "b".
    SendMessage(GetDlgItem(d, IDC_SCRIPT_BOX), EM_SETSEL, 1, 1);
  });
  // Entry 0 is the prompt, so 2 is the second value. Choosing it inserts the text at once, with no
  // further button.
  Choose(IDC_SCRIPT_FUNCTIONS, 2);  // sorted: "GetValue()" before "设置值()"
  Look([&](HWND d) { afterInsert = TextOf(d, IDC_SCRIPT_BOX); });
  Command(IDCANCEL);
  dialog.DoModal();
  EXPECT_EQ(3, functions);  // the first entry and two values; the empty one skipped
  EXPECT_EQ(1, keywords);
  EXPECT_EQ("选择插入的函数", first);
  EXPECT_EQ("a设置值()b", afterInsert);
}

TEST_F(ScriptEditor, WithoutTheIniOrKvrootTheListsHoldOnlyTheirFirstEntry) {
  // The first round has a root but this test writes no ini; the second has no root at all. Both
  // must still give lists with their prompt entry.
  for (bool withRoot : {true, false}) {
    if (!withRoot) unsetenv("KVROOT");
    CScriptDlg dialog;
    int functions = 0, keywords = 0;
    Look([&](HWND d) {
      functions = static_cast<int>(SendMessage(GetDlgItem(d, IDC_SCRIPT_FUNCTIONS), CB_GETCOUNT, 0, 0));
      keywords = static_cast<int>(SendMessage(GetDlgItem(d, IDC_SCRIPT_KEYWORDS), CB_GETCOUNT, 0, 0));
    });
    Command(IDCANCEL);
    dialog.DoModal();
    EXPECT_EQ(1, functions);
    EXPECT_EQ(1, keywords);
  }
  // The environment belongs to the whole process, so the variable is put back for whatever runs
  // next.
  setenv("KVROOT", root_->Path().c_str(), 1);
}

TEST_F(ScriptEditor, ToolbarTipsAreTheCommandStrings) {
  CScriptDlg dialog;
  std::vector<std::string> tips;
  // The toolbar is read while the dialog is open, hence inside a queued step and not after
  // DoModal.
  Look([&](HWND) {
    for (int i = 0; i < dialog.m_wndToolBar.GetCount(); ++i)
      tips.push_back(std::string(dialog.m_wndToolBar.GetButtonTip(i)));
  });
  Command(IDCANCEL);
  dialog.DoModal();
  EXPECT_EQ((std::vector<std::string>{"编译", "保存", "退出", "帮助"}), tips);
}

}  // namespace
}  // namespace scriptingtest
