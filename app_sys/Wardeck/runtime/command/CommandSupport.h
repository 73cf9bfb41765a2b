// Helpers the display window's command files share: the control-dialog slots of the host,
// the settings the paths read, the model selects with bound codes, and gate requests.
#pragma once

#include <string>

#include "host/CommandGate.h"
#include "host/DisplayHost.h"

class CBaseOstrum;
class CScdCsi;

namespace wardeck {
namespace command {

using wardeck::ControlSlot;

// The dialog held in slot, created on first use by make() from templateId and owned by the host:
// a display window that closes takes no control dialog with it. A held dialog whose window is gone
// is replaced. Null without a host window, when the slot holds another class, or when the window
// cannot be created (logged).
template <class T, class Make>
T* SlotDialog(ControlSlot slot, unsigned templateId, Make make) {
  CDisplayHost& host = DisplayHost();
  CWnd* owner = host.HostWindow();
  if (owner == nullptr) return nullptr;
  CWnd* held = host.ControlDialog(slot);
  if (held != nullptr && held->GetSafeHwnd() == nullptr) {
    host.SetControlDialog(slot, nullptr);
    delete held;
    held = nullptr;
  }
  if (held != nullptr) return dynamic_cast<T*>(held);
  T* dialog = make();
  if (dialog == nullptr || !dialog->Create(templateId, owner)) {
    delete dialog;
    host::GateRequest request;
    request.path = "控制窗口 " + std::to_string(static_cast<int>(slot));
    request.function = "创建";
    host::LogRefused(request, "控制窗口创建失败");
    return nullptr;
  }
  host.SetControlDialog(slot, dialog);
  return dialog;
}

// True when the dialog of slot exists and shows.
bool SlotVisible(ControlSlot slot);

// Settings of the runtime ini.
bool UnifiedControl();         // [全局定义] 统一控制界面, default on
bool FreshLoginForControl();   // [界面设置] 遥控登录, default on
BYTE RelatedStatusFlag();      // [界面设置] 遥控关联开关, default 0

// The host's SCADA command interface; null without one.
CScdCsi* Interface();

// A request for one command path with one target, asked by the operator's own action (every path
// of this folder is a menu command, a click or a dialog's button).
host::GateRequest Request(const std::string& path, const std::string& function, const std::string& table,
                          const char* code, int kind, char right, const std::string& refusal = std::string());

// The rights refusal of the point-menu paths: "对不起，你没有<text>的权利".
std::string NoRightText(const char* text);

// The first column of a one-row model select with one bound code; false without a row.
bool SelectOne(const char* sql, const char* code, std::string& value);

// Supervise flag (first byte of the column) and control action of a digital or analog output,
// with the point's description; false when the model has no row.
struct OutputParams {
  int supervise = 0;
  int action = 0;
  std::string description;
};
bool ReadDigitalOutput(const char* code, OutputParams& params);
bool ReadAnalogOutput(const char* code, OutputParams& params);

// The modal OK/Cancel confirmation of a supervised point; true only for OK.
bool Confirm(CWnd* owner, const char* format, const std::string& description, const char* title);

// A plain message box with OK.
void Box(CWnd* owner, const char* text);
// A refusal the path decides itself (model, exclusion, real-time value): its line, then its box.
void Refuse(CWnd* owner, const host::GateRequest& request, const char* text);
// The gate of a set point or raise/lower of an analog point: its TB4008_AO row first, whose missing
// is said as such ("对象在AO参数表中不存在!") rather than as a missing right (the area check reads
// the same row), then the gate's check. False when refused (shown and logged once).
bool AnalogOutputAllowed(CWnd* owner, const host::GateRequest& request, const char* code);

}  // namespace command
}  // namespace wardeck
