// Display-library control commands: yk, yt and their confirmed forms, the confirmed writes, train
// and mode control, and the reply of the last command. Every command passes the operator-command
// gate on the thread that owns the main frame, at the moment it is sent; boxes and tips show
// there too, owned by the main frame.
#include <cstring>
#include <string>

#include "Cadwin.h"
#include "Fennick/ScdCsi.h"
#include "Jonquel/Rbac.h"
#include "Sorbin/DBOption.h"
#include "../../WardeckLog.h"
#include "host/CommandGate.h"
#include "host/DialogPlacement.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/window_api.h"
#include "display/GWnd.h"
#include "graph/BaseObj.h"
#include "script/ClosableQuestion.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibFunctions.h"
#include "script/ScriptLibrary.h"
#include "host/DisplayHost.h"

namespace wardeck::script {

namespace gate = wardeck::host;

namespace {

constexpr const char* kConfirmTitle = "控制二次确认";

// Runs work where the host lives; without a host on the calling thread (nothing there can be
// shown or sent then).
void OnFrame(lua_State* L, const std::function<void()>& work) {
  if (!HasDisplayHost()) {
    work();
    return;
  }
  OnFrameThread(CurrentWindow(L), work);
}

std::string ScriptName(lua_State* L) {
  const char* name = WindowName(CurrentWindow(L));
  return *name != '\0' ? name : "(无画面)";
}

gate::GateRequest Request(lua_State* L, const char* function, const char* scada, const char* table, const char* code,
                          int kind, char right, const std::string& value) {
  gate::GateRequest request;
  request.path = std::string("脚本 ") + function + " [" + ScriptName(L) + "]";
  // A script can take no supervisor: a point that asks for one is refused on it.
  request.controlPath = fennick::ControlPath::Script;
  request.function = scada;
  request.table = table;
  request.value = value;
  if (code != nullptr) request.targets.push_back(gate::GateTarget{code, kind, right});
  // Only the run the operator's own action started acts for the operator.
  request.operatorAction = CurrentAuthor(L) == ScriptAuthor::Operator;
  return request;
}

// Checks on the frame's thread. A missing privilege gets the script library's own tip; an area
// refusal the gate's tip, which also goes to the process log as text, never as a format.
bool CheckOnFrame(const gate::GateRequest& request, int kind, gate::GateResult* checked = nullptr) {
  gate::GateResult result = gate::Check(request);
  if (checked != nullptr) *checked = result;
  if (result.allowed()) return true;
  if (result.verdict == gate::GateVerdict::NoOperatorAction) return false;  // logged; nobody to show
  if (result.verdict == gate::GateVerdict::NotConfirmed) return false;      // the operator said no
  if (result.verdict == gate::GateVerdict::Interlocked || result.verdict == gate::GateVerdict::ControlStopped) {
    // The control rule's own words (the interlock's, 就地, ...), at the click that ran the script.
    if (HasDisplayHost()) DisplayHost().ShowTipAt(result.reason.c_str(), nullptr);
    return false;
  }
  if (result.verdict == gate::GateVerdict::OutsideArea) {
    kprintf(1, 1, 3, "%s", result.reason.c_str());
    return false;
  }
  // The refusal's heading alone: the reason is in the log.
  const std::string tip = yarrick::RefusalText(kind, std::string());
  if (HasDisplayHost()) {
    DisplayHost().ShowTipAt(tip.c_str(), nullptr);
  } else {
    kprintf(kWardeckLogModule, 0, 2, "%s", tip.c_str());
  }
  return false;
}

// A refusal the library decides itself: logged once through the gate's line and said in the tip
// at the click that ran the script.
void RefuseAtClick(const gate::GateRequest& request, const std::string& reason) {
  gate::LogRefused(request, reason);
  if (HasDisplayHost()) DisplayHost().ShowTipAt(reason.c_str(), nullptr);
}

// ---- the confirmation box ----

// Asks on the frame's thread, beside the object the operator clicked, No the default (the close
// box and Escape answer No too); true for Yes. A synchronous script's window holds back its close
// and news passes while the box waits.
bool Confirm(lua_State* L, const std::string& text) {
  bool yes = false;
  CGWnd* self = CurrentWindow(L);
  ScriptWaitScope waiting(L);
  OnFrame(L, [&] {
    SyncWaitHold hold(self);
    // What the box's message loop runs or queues is not the operator's action.
    OperatorActionOfRun waiting(nullptr);
    CWnd* host = DisplayHost().HostWindow();
    HWND owner = host != nullptr ? host->GetSafeHwnd() : nullptr;
    const gate::NextWindowBesideClick placed;
    yes = AskYesNoClosable(owner, text.c_str(), kConfirmTitle, MB_ICONINFORMATION | MB_DEFBUTTON2) == IDYES;
  });
  return yes;
}

// The tag question of a plant write by the operator's own action, asked in the script library's
// box (which holds the script's window while it waits) after everything else was checked, so that
// nobody confirms what will be refused; the gate then asks nothing more. False when refused or not
// confirmed. A request that no operator's action made is left to the gate, which refuses it.
bool TagsConfirmed(lua_State* L, gate::GateRequest& request, int kind, const std::string& code) {
  if (!request.operatorAction) return true;
  request.tagsAsked = true;
  const std::string question = gate::TagQuestion(code);
  if (question.empty()) return true;
  bool allowed = false;
  OnFrame(L, [&] { allowed = CheckOnFrame(request, kind); });
  if (!allowed) return false;
  if (Confirm(L, question)) return true;
  OnFrame(L, [&] { gate::LogCancelled(request, "挂牌设备的控制未经确认"); });
  return false;
}

void SetConfirmVariable(int value) {
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) registries->SetVarInt(0, value);
}

// ---- yk / yt ----

enum class Control { Discrete, Tap };

// Sends a control through the gate; the mode argument at modeAt selects type 4 (0) or 5.
bool SendControl(lua_State* L, const char* function, Control control, const std::string& code, lua_Number value,
                 int type) {
  const int kind = control == Control::Discrete ? gate::kAojDigitalOutput : gate::kAojAnalogOutput;
  char text[64];
  if (control == Control::Discrete) {
    std::snprintf(text, sizeof text, "%d 类型%d", static_cast<int>(value), type);
  } else {
    std::snprintf(text, sizeof text, "%g 类型%d", static_cast<double>(value), type);
  }
  gate::GateRequest request =
      Request(L, function, control == Control::Discrete ? "DiscreteControl" : "TapControl",
              control == Control::Discrete ? "digital" : "analog", code.c_str(), kind, 'C', text);
  request.controls.push_back(control == Control::Discrete
                                 ? gate::GateControl{code, static_cast<int>(value), fennick::ControlKind::Discrete}
                                 : gate::GateControl{code, -1, fennick::ControlKind::SetPoint});
  if (!TagsConfirmed(L, request, kind, code)) return false;
  bool sent = false;
  OnFrame(L, [&] {
    gate::GateResult checked;
    if (!CheckOnFrame(request, kind, &checked)) return;
    // Said at the click that ran the script when the command service refuses it at once.
    request.show = gate::GateShow::Quiet;
    sent = gate::SendControl(request, checked, type, static_cast<float>(value));
  });
  return sent;
}

int ModeType(lua_State* L, int at) {
  if (lua_gettop(L) < at) return 5;
  return ArgInt(L, at) == 0 ? 4 : 5;
}

lua_Number ControlValue(lua_State* L, Control control, int at) {
  return control == Control::Discrete ? static_cast<lua_Number>(ArgInt(L, at)) : lua_tonumber(L, at);
}

int Direct(lua_State* L, const char* function, Control control) {
  if (lua_gettop(L) < 2) return 0;
  const char* code = ArgText(L, 1);
  if (code == nullptr || *code == '\0') return 0;
  SendControl(L, function, control, code, ControlValue(L, control, 2), ModeType(L, 3));
  return 0;
}

// Whether the privilege and area let the command through, asked before a box so that nobody
// confirms what will be refused; the gate asks again at send time.
bool MayAsk(lua_State* L, const char* function, Control control, const std::string& code) {
  const int kind = control == Control::Discrete ? gate::kAojDigitalOutput : gate::kAojAnalogOutput;
  gate::GateRequest request = Request(L, function, control == Control::Discrete ? "DiscreteControl" : "TapControl",
                                      "", code.c_str(), kind, 'C', "");
  bool allowed = false;
  OnFrame(L, [&] { allowed = CheckOnFrame(request, kind); });
  return allowed;
}

// The group description of a point from the model; false when a select fails or finds no row.
bool PointGroupDesc(Control control, const std::string& code, std::string* desc) {
  CKV_DBSession session;
  CKV_DBOption db;
  CKV_DBParams params;
  params.AddText(code);
  const char* sql = control == Control::Discrete
                        ? "select F1001_GROUPCODE, F4009_POINTDESC from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?"
                        : "select F1001_GROUPCODE, F4007_POINTDESC from KVMODEL.TB4007_ANAPOINT where F4007_POINTCODE = ?";
  bool found = false;
  if (db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params) == 1 && db.GetRcdCount() > 0) {
    char group[24] = {};
    CopyGbkField(group, sizeof group, db.GetStringVal(0, 0, ""));
    db.EndSelectRcdSet();
    CKV_DBParams groupParams;
    groupParams.AddText(group);
    if (db.BeginSelectRcdSet("select F1001_GROUPDESC from KVMODEL.TB1001_GROUP where F1001_GROUPCODE = ?",
                             KVDB_MODEL_SELECTOR, groupParams) == 1 &&
        db.GetRcdCount() > 0) {
      char text[40] = {};
      CopyGbkField(text, sizeof text, db.GetStringVal(0, 0, ""));
      *desc = text;
      found = true;
    }
  }
  db.EndSelectRcdSet();
  return found;
}

// yk2, yt2: code, text, value [, mode].
int FromModel(lua_State* L, const char* function, Control control) {
  if (lua_gettop(L) < 3) return 0;
  const char* given = ArgText(L, 1);
  if (given == nullptr || *given == '\0') return 0;
  const std::string code = given;
  const char* note = ArgText(L, 2);
  const lua_Number value = ControlValue(L, control, 3);
  const int type = ModeType(L, 4);
  if (CurrentAuthor(L) == ScriptAuthor::Runtime) {
    // Nobody acted: the gate refuses and logs it before the model is read or anyone asked.
    MayAsk(L, function, control, code);
    return 0;
  }
  std::string group;
  if (!PointGroupDesc(control, code, &group)) return 0;
  if (!MayAsk(L, function, control, code)) return 0;
  char text[256] = {};
  std::string full = "是否执行 " + group + " " + (note != nullptr ? note : "") + "?";
  CopyGbkField(text, sizeof text, full.c_str());
  if (!Confirm(L, text)) {
    SetConfirmVariable(0);
    return 0;
  }
  SetConfirmVariable(1);
  SendControl(L, function, control, code, value, type);
  return 0;
}

// yk0, yt0: code, text, value [, mode].
int WithText(lua_State* L, const char* function, Control control) {
  if (lua_gettop(L) < 3) return 0;
  const char* given = ArgText(L, 1);
  if (given == nullptr || *given == '\0') return 0;
  const std::string code = given;
  const char* note = ArgText(L, 2);
  const std::string text = note != nullptr ? note : "";
  const lua_Number value = ControlValue(L, control, 3);
  const int type = ModeType(L, 4);
  if (!MayAsk(L, function, control, code)) return 0;
  if (!Confirm(L, text)) {
    SetConfirmVariable(0);
    return 0;
  }
  SetConfirmVariable(1);
  SendControl(L, function, control, code, value, type);
  return 0;
}

// setdval0, setaval0: code, text, value.
int WriteWithText(lua_State* L, const char* function, const char* table, int kind, bool integer) {
  if (lua_gettop(L) < 3) return 0;
  const char* given = ArgText(L, 1);
  if (given == nullptr || *given == '\0') return 0;
  const std::string code = given;
  const char* note = ArgText(L, 2);
  const std::string text = note != nullptr ? note : "";
  const float value = integer ? static_cast<float>(ArgInt(L, 3)) : static_cast<float>(lua_tonumber(L, 3));
  if (CurrentAuthor(L) == ScriptAuthor::Operator) {
    // Nobody confirms what will be refused; the write is checked again when it goes.
    gate::GateRequest request = Request(L, function, "PutRdbValue", table, code.c_str(), kind, 'S', "");
    bool allowed = false;
    OnFrame(L, [&] { allowed = CheckOnFrame(request, kind); });
    if (!allowed) return 0;
  }
  if (!Confirm(L, text)) return 0;
  if (!WriteAllowed(L, function, code.c_str(), kind, "S")) return 0;
  PutValue(table, code.c_str(), "Value", value);
  return 0;
}

}  // namespace

bool WriteAllowed(lua_State* L, const char* function, const char* code, int kind, const char* right) {
  char value[32] = "";
  gate::GateRequest request = Request(L, function, "PutRdbValue", kind == gate::kAojAnalog ? "analog" : "digital",
                                      code, kind, right != nullptr ? right[0] : 'S', value);
  if (CurrentAuthor(L) == ScriptAuthor::Runtime) {
    // Display logic the engineer wrote, run with no operator action behind it: the runtime writes.
    kprintf(kWardeckLogModule, 0, 1, "%s", (request.path + " 写 " + request.table + " " + code + " 作者: no operator").c_str());
    return true;
  }
  bool allowed = false;
  OnFrame(L, [&] {
    allowed = CheckOnFrame(request, kind);
    if (allowed) gate::LogSent(request);
  });
  return allowed;
}

bool SendPlantWrite(lua_State* L, const char* function, const char* table, const char* code, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  gate::GateRequest request =
      Request(L, function, "VirtualPointWrite", table, code, gate::kAojDigital, 'C', text);
  // A virtual point is a position the outstation takes as given: its interlock (the rows the
  // model keeps for the point and value) is run and its device's tags asked about, as a control's.
  request.controls.push_back({code, static_cast<int>(value), fennick::ControlKind::VirtualPoint});
  if (!TagsConfirmed(L, request, gate::kAojDigital, code)) return false;
  bool sent = false;
  OnFrame(L, [&] {
    // The check is the script library's (its tips); the gate's own check runs again as it sends.
    if (!CheckOnFrame(request, gate::kAojDigital)) return;
    request.show = gate::GateShow::Quiet;
    sent = gate::SendPlantWrite(request, code, value);
  });
  return sent;
}

int L_yk(lua_State* L) { return Direct(L, "yk", Control::Discrete); }
int L_yt(lua_State* L) { return Direct(L, "yt", Control::Tap); }
int L_yk2(lua_State* L) { return FromModel(L, "yk2", Control::Discrete); }
int L_yt2(lua_State* L) { return FromModel(L, "yt2", Control::Tap); }
int L_yk0(lua_State* L) { return WithText(L, "yk0", Control::Discrete); }
int L_yt0(lua_State* L) { return WithText(L, "yt0", Control::Tap); }
int L_setdval0(lua_State* L) { return WriteWithText(L, "setdval0", "digital", gate::kAojDigital, true); }
int L_setaval0(lua_State* L) { return WriteWithText(L, "setaval0", "analog", gate::kAojAnalog, false); }

int L_trainctrl(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  const char* given = ArgText(L, 1);
  if (given == nullptr) return 0;
  const std::string text = given;
  // The area is that of the running object: its device, else its point.
  std::string code;
  int kind = gate::kAojDevice;
  CGWnd* self = CurrentWindow(L);
  OnWindowThread(self, [&] {
    CBaseObj* obj = self->FindScriptObject(nullptr, nullptr);
    auto* device = dynamic_cast<CPowerBase*>(obj);
    if (device == nullptr) return;
    STRUCT_DEVBASEINFO info{};
    device->GetDevInfo(info);
    if (info.szDevCode[0] != '\0') {
      code.assign(info.szDevCode, strnlen(info.szDevCode, sizeof info.szDevCode));
    } else if (info.szYxCode[0] != '\0') {
      code.assign(info.szYxCode, strnlen(info.szYxCode, sizeof info.szYxCode));
      kind = gate::kAojDigitalOutput;
    }
  });
  gate::GateRequest request = Request(L, "trainctrl", "TrainControl", "", code.empty() ? nullptr : code.c_str(), kind,
                                      'C', text);
  OnFrame(L, [&] {
    // Without an operator's action the gate refuses whatever the area.
    if (code.empty() && request.operatorAction) {
      RefuseAtClick(request, "对象没有设备代码和遥信代码，无法确定权限区域，禁止序列控制");
      return;
    }
    if (!CheckOnFrame(request, kind)) return;
    CScdCsi* csi = DisplayHost().CommandService();
    if (csi == nullptr) {
      gate::LogRefused(request, "没有SCADA命令接口");
      return;
    }
    csi->TrainControl(gate::CurrentUser().c_str(), text.c_str(), 0, 0);
    gate::LogSent(request);
  });
  return 0;
}

int L_modectrl(lua_State* L) {
  if (lua_gettop(L) < 2) return 0;
  const char* given = ArgText(L, 1);
  if (given == nullptr || *given == '\0') return 0;
  const std::string group = given;
  const int mode = ArgInt(L, 2);
  // Every device of the group must lie in the user's control area.
  gate::GateRequest request = Request(L, "modectrl", "SetGroupMode", "", nullptr, gate::kAojDevice, 'C',
                                      group + " " + std::to_string(mode & 0xFF));
  {
    CKV_DBSession session;
    CKV_DBOption db;
    CKV_DBParams params;
    params.AddText(group);
    if (db.BeginSelectRcdSet("select F1004_DEVCODE from KVMODEL.TB1004_DEVICE where F1001_GROUPCODE = ?",
                             KVDB_MODEL_SELECTOR, params) == 1) {
      for (int row = 0; row < db.GetRcdCount(); ++row) {
        request.targets.push_back(gate::GateTarget{db.GetStringVal(row, 0, ""), gate::kAojDevice, 'C'});
      }
    }
    db.EndSelectRcdSet();
  }
  OnFrame(L, [&] {
    if (request.targets.empty() && request.operatorAction) {
      RefuseAtClick(request, "组" + group + "中没有设备，无法确定权限区域，禁止设置运行方式");
      return;
    }
    if (!CheckOnFrame(request, gate::kAojDevice)) return;
    CScdCsi* csi = DisplayHost().CommandService();
    if (csi == nullptr) {
      gate::LogRefused(request, "没有SCADA命令接口");
      return;
    }
    csi->SetGroupMode(gate::CurrentUser().c_str(), group.c_str(), static_cast<uint8_t>(mode));
    gate::LogSent(request);
  });
  return 0;
}

int L_getctrlresult(lua_State* L) {
  std::string first;
  bool ok = false;
  bool found = false;
  OnFrame(L, [&] {
    CScdCsi* csi = DisplayHost().CommandService();
    if (csi == nullptr) return;
    char* record = nullptr;
    int length = 0;
    const int type = csi->ScadaReply("", &record, &length);
    found = ReadControlReply(type, record, length, &first, &ok);
  });
  if (!found) return 0;
  lua_pushlstring(L, first.data(), first.size());
  lua_pushstring(L, ok ? "OK" : "FAIL");
  return 2;
}

bool ReadControlReply(int type, const char* record, int length, std::string* text, bool* ok) {
  if (type == 0 || record == nullptr || length <= 0) return false;
  if (type == SCADA_REPLY_GENERAL) {
    if (length < static_cast<int>(sizeof(SCADA_GENERAL_REPLY))) return false;
    const auto* reply = reinterpret_cast<const SCADA_GENERAL_REPLY*>(record);
    text->assign(reply->object, strnlen(reply->object, sizeof reply->object));
    *ok = reply->result == 1;
    return true;
  }
  if (type == SCADA_REPLY_CONTROL) {
    if (length < static_cast<int>(offsetof(SCADA_CTRL_REPLY, result) + 1)) return false;
    const auto* reply = reinterpret_cast<const SCADA_CTRL_REPLY*>(record);
    text->assign(reply->pointCode, strnlen(reply->pointCode, sizeof reply->pointCode));
    *ok = reply->result == 3;
    return true;
  }
  return false;
}

}  // namespace wardeck::script
