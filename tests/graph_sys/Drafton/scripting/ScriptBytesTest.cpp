// Scripts keep their GBK bytes exactly as typed: Chinese text, CRLF line ends, tabs, trailing
// blanks and a character whose trail byte is 0x5C inside a string literal, typed through the input
// driver into the editors, stored on the object or the display, saved, reopened and read back.
#include <string>

#include "DisplayFixture.h"
#include "Drafton/CanvasDialogs.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/scripting/ScriptCheck.h"
#include "Drafton/scripting/Scripting.h"
#include "canvas_ids.h"
#include "scripting_ids.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace scriptingtest {
namespace {

// B0 5C is one GBK character whose trail byte is a backslash to Lua, which reads bytes: the
// backslash that follows makes "\\" for Lua, so the literal still ends where GBK text sees it end.
const char* const kLines[] = {"-- 脚本：开关 \t", "local s = '\xB0\x5C\x5C'  ", "\tif s then x = 1 end"};

// Types the lines into the focused box, each line ended with the Enter key.
void TypeLines(int boxId) {
  Look([boxId](HWND d) {
    HWND box = GetDlgItem(d, boxId);
    SetFocus(box);
    SendMessage(box, EM_SETSEL, 0, -1);
    for (size_t i = 0; i < sizeof kLines / sizeof kLines[0]; ++i) {
      if (i) compat::input::TypeText("\r");
      compat::input::TypeText(kLines[i]);
    }
  });
}
std::string Expected() {
  std::string text;
  for (size_t i = 0; i < sizeof kLines / sizeof kLines[0]; ++i) text += (i ? "\r\n" : "") + std::string(kLines[i]);
  return text;
}
bool LuaCompiles(const std::string& bytes) {
  lua_State* state = luaL_newstate();
  const bool ok = luaL_loadstring(state, bytes.c_str()) == 0;
  lua_close(state);
  return ok;
}

class ScriptBytes : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    drafton::InstallScriptingDialogs();
  }
  void TearDown() override {
    SetObjectLinkDialogs(CObjectLinkDialogs());
    SetCanvasDialogs(CCanvasDialogs());
    DisplayTest::TearDown();
  }
  std::unique_ptr<CVGGraph> SavedAndReopened() {
    const std::string path = root_->Join("graph/bytes.svm");
    EXPECT_EQ(1, graph_->SavePic(path.c_str()));
    auto reopened = std::make_unique<CVGGraph>();
    EXPECT_EQ(1, reopened->OpenPic(path.c_str()));
    return reopened;
  }
};

TEST_F(ScriptBytes, AnObjectsEventScriptKeepsEveryByte) {
  const std::string expected = Expected();
  std::string top;
  Click(IDC_SCRIPT_EVENT);
  TypeLines(IDC_SCRIPT_BOX);
  Command(ID_SCRIPT_COMPILE);
  Look([&](HWND d) {
    char text[256] = {};
    LVITEM item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(GetDlgItem(d, IDC_SCRIPT_OUTPUT), LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&item));
    top = text;
  });
  Command(ID_SCRIPT_EXIT);
  canvas_->EditObjectLink(text_, 2);
  ASSERT_TRUE(LuaCompiles(expected));
  EXPECT_EQ("编译成功!", top);
  EXPECT_EQ(CString(expected.c_str()), drafton::GetObjectScript(text_, drafton::kEventScript));
  auto reopened = SavedAndReopened();
  CBaseObj* back = static_cast<CBaseObj*>(reopened->GetWorkLayer()->GetObjects()->GetNth(0));
  const int size = static_cast<int>(drafton::ScriptBlockSize(static_cast<unsigned>(expected.size())));
  ASSERT_EQ(size, back->GetScriptLen());
  EXPECT_EQ(expected + std::string(size - expected.size(), '\0'), std::string(back->m_pScriptData, size));
}

TEST_F(ScriptBytes, TheDisplaysLoadScriptFromTheCanvasCommand) {
  const std::string expected = Expected();
  TypeLines(IDC_SCRIPT_BOX);
  Command(ID_SCRIPT_COMPILE);
  Command(ID_SCRIPT_EXIT);
  canvas_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CANVAS_LOAD_SCRIPT, 0), 0);
  EXPECT_EQ(1, host_.marks);
  auto reopened = SavedAndReopened();
  const unsigned size = drafton::ScriptBlockSize(static_cast<unsigned>(expected.size()));
  ASSERT_EQ(size, reopened->GetScriptLenload());
  EXPECT_EQ(expected, std::string(reopened->m_ScriptDataload, expected.size()));
  EXPECT_EQ(std::string(size - expected.size(), '\0'), std::string(reopened->m_ScriptDataload + expected.size(),
                                                                   size - expected.size()));
}

}  // namespace
}  // namespace scriptingtest
