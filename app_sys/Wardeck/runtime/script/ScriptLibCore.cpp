// The display library's shared pieces.
#include "script/ScriptLib.h"

namespace wardeck::script {

namespace {
const luaL_Reg kNone[] = {{nullptr, nullptr}};
}  // namespace

const luaL_Reg* DisplayFunctions() { return kNone; }
int ArgInt(lua_State*, int) { return 0; }
const char* ArgText(lua_State*, int) { return nullptr; }
bool OnWindowThread(CGWnd*, const std::function<void()>&, unsigned) { return false; }
bool OnFrameThread(const std::function<void()>&, unsigned) { return false; }
ScriptAuthor CurrentAuthor() { return ScriptAuthor::Runtime; }
OperatorActionScope::OperatorActionScope() : previous_(false) {}
OperatorActionScope::~OperatorActionScope() {}
std::vector<uint8_t> BuildCctvRecord(const std::vector<int>&, const char*, const char*, int, int) { return {}; }
std::vector<uint8_t> BuildPaRecord(const std::vector<int>&) { return {}; }
std::vector<uint8_t> BuildPisRecord(const std::vector<int>&, const char*) { return {}; }
std::vector<uint8_t> BuildScreenRecord(const std::vector<int>&) { return {}; }
void CopyGbkField(char*, size_t, const char*) {}

}  // namespace wardeck::script
