// Display-library requests to the station services (cameras, public address, passenger
// information, screen wall) and the main frame's camera operations. None of them changes the
// plant: they carry no right check and leave one log line each.
#include <string>
#include <vector>

#include "Cadwin.h"
#include "Jonquel/Rbac.h"
#include "Pallow/PipeOpt.h"
#include "../../WardeckLog.h"
#include "host/CommandGate.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibFunctions.h"
#include "script/ScriptLibrary.h"
#include "host/DisplayHost.h"

namespace wardeck::script {

namespace {

// Entry 0 holds argument 1. A count above the arguments passed still gives that many entries,
// which L_cctv relies on.
std::vector<int> IntArgs(lua_State* L, int count) {
  std::vector<int> ints;
  for (int i = 1; i <= count; ++i) ints.push_back(ArgInt(L, i));
  return ints;
}

// The result of CRequest only picks the wording of the log line, which is why the line is written
// after the send; the script learns nothing of a failure.
void SendToRtu(const char* function, const std::vector<uint8_t>& record) {
  const std::string user = wardeck::host::CurrentUser();
  CPipeOpt pipe;
  pipe.SetSrvType("RTU");
  const int sent = pipe.CRequest(user.c_str(), record.data(), static_cast<int>(record.size()), 1, 0);
  kprintf(kWardeckLogModule, 0, 1, "脚本 %s: 站内服务请求 %d 字节 (不是控制命令) %s", function,
          static_cast<int>(record.size()), sent ? "已送出" : "未送出");
}

int RoleLevel() {
  // Role and result both start zeroed, so the level is 0 when neither call writes to them.
  char role[256] = {};
  RBAC_GetUserRoleDescription(nullptr, nullptr, nullptr, role);
  int32_t result[2] = {0, 0};
  RBAC_GetRolePLevel(role, result);
  return result[1];
}

void LogCamera(const char* function, const char* code) {
  kprintf(kWardeckLogModule, 0, 1, "脚本 %s %s (不是控制命令)", function, code != nullptr ? code : "");
}

}  // namespace

int L_cctv(lua_State* L) {
  const int argc = lua_gettop(L);
  if (argc < 4) return 0;
  // The builder gets at least 11 integers: 4 arguments give 11 entries, 13 give 13. argc goes
  // along separately because the vector's size no longer tells it.
  std::vector<int> ints = IntArgs(L, argc < 11 ? 11 : argc);
  SendToRtu("cctv", BuildCctvRecord(ints, ArgText(L, 4), ArgText(L, 5), argc, RoleLevel()));
  return 0;
}

int L_pa(lua_State* L) {
  if (lua_gettop(L) < 6) return 0;
  SendToRtu("pa", BuildPaRecord(IntArgs(L, 6)));
  return 0;
}

int L_pis(lua_State* L) {
  if (lua_gettop(L) < 5) return 0;
  SendToRtu("pis", BuildPisRecord(IntArgs(L, 4), ArgText(L, 5)));
  return 0;
}

int L_screen(lua_State* L) {
  if (lua_gettop(L) < 3) return 0;
  SendToRtu("screen", BuildScreenRecord(IntArgs(L, 3)));
  return 0;
}

int L_cctvptzbyhk(lua_State* L) {
  if (lua_gettop(L) < 3) return 0;
  const char* code = ArgText(L, 1);
  const int command = ArgInt(L, 2);
  const int speed = ArgInt(L, 3);
  // Speed is not checked, unlike the code and the command. The checks come before the log line, so
  // a refused call leaves none.
  if (code == nullptr || *code == '\0' || command <= 0 || !HasDisplayHost()) return 0;
  LogCamera("cctvptzbyhk", code);
  // The lambda uses locals by reference, so they must live until it has run on the frame thread;
  // kept holds the text apart from the Lua string.
  std::string kept = code;
  OnFrameThread(CurrentWindow(L), [&] { DisplayHost().CctvPtzByCode(kept.c_str(), command, speed); });
  return 0;
}

int L_cctvpresetbyhk(lua_State* L) {
  if (lua_gettop(L) < 2) return 0;
  const char* code = ArgText(L, 1);
  const int preset = ArgInt(L, 2);
  if (code == nullptr || *code == '\0' || preset <= 0 || !HasDisplayHost()) return 0;
  LogCamera("cctvpresetbyhk", code);
  std::string kept = code;
  OnFrameThread(CurrentWindow(L), [&] { DisplayHost().CctvPresetByCode(kept.c_str(), preset); });
  return 0;
}

int L_cctvmpresethk(lua_State* L) {
  if (lua_gettop(L) < 2) return 0;
  std::string codes[4];
  int presets[4];
  // Round i reads the code at argument 1 + 2i and the preset at 2 + 2i, so the last, i = 3, reads
  // 7 and 8. Only the first pair is checked below; a missing later code is passed on as empty
  // text.
  for (int i = 0; i < 4; ++i) {
    const char* code = ArgText(L, 1 + 2 * i);
    codes[i] = code != nullptr ? code : "";
    presets[i] = ArgInt(L, 2 + 2 * i);
  }
  if (codes[0].empty() || presets[0] < 1 || !HasDisplayHost()) return 0;
  LogCamera("cctvmpresethk", codes[0].c_str());
  OnFrameThread(CurrentWindow(L), [&] {
    DisplayHost().CctvMultiPreset(codes[0].c_str(), presets[0], codes[1].c_str(), presets[1], codes[2].c_str(),
                                  presets[2], codes[3].c_str(), presets[3]);
  });
  return 0;
}

int L_cctvgotodevice(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  const char* code = ArgText(L, 1);
  // An empty code goes through to the host here; only a missing one is refused.
  if (code == nullptr || !HasDisplayHost()) return 0;
  LogCamera("cctvgotodevice", code);
  std::string kept = code;
  OnFrameThread(CurrentWindow(L), [&] { DisplayHost().CctvGotoDevice(kept.c_str()); });
  return 0;
}

}  // namespace wardeck::script
