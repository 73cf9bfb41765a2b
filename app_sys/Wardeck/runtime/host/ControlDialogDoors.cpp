// The runtime's answers to the control dialogs' doors.
#include "host/ControlDialogDoors.h"

#include <string>

#include "Ostrum/BaseOstrum.h"
#include "Wardeck/Registries.h"
#include "host/CommandGate.h"
#include "host/DialogPlacement.h"

namespace wardeck {
namespace host {

namespace {

// A dialog's command as the gate's line names it: the dialog, the command by its name (as the
// command log names it), the point or device.
GateRequest DialogRequest(const std::string& dialog, std::uint16_t commandType, const std::string& object,
                          const std::string& value) {
  GateRequest request;
  request.path = "控制对话框 " + (dialog.empty() ? std::string("-") : dialog);
  std::string name = static_cast<const char*>(Registries::GetCommandTypeName(commandType));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  request.function = name.empty() ? "命令类型" + std::to_string(commandType) : name;
  request.object = object;
  request.value = value;
  return request;
}

void LogDialogRefusal(const std::string& dialog, std::uint16_t commandType, const std::string& object,
                      const std::string& value, const std::string& reason) {
  LogRefused(DialogRequest(dialog, commandType, object, value), reason);
}

void LogDialogCancelled(const std::string& dialog, std::uint16_t commandType, const std::string& object,
                        const std::string& value, const std::string& reason) {
  LogCancelled(DialogRequest(dialog, commandType, object, value), reason);
}

bool AskBesideClick(CWnd* owner, const std::string& text, const std::string& caption) {
  const NextWindowBesideClick placed;
  const UINT style = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
  if (owner != nullptr && owner->GetSafeHwnd() != nullptr) {
    return owner->MessageBox(text.c_str(), caption.c_str(), style) == IDOK;
  }
  return ::MessageBox(nullptr, text.c_str(), caption.c_str(), style) == IDOK;
}

}  // namespace

void InstallControlDialogDoors() {
  ostrum::CommandDoors doors;
  doors.logRefusal = LogDialogRefusal;
  doors.logCancelled = LogDialogCancelled;
  doors.ask = AskBesideClick;
  ostrum::SetCommandDoors(doors);
}

}  // namespace host
}  // namespace wardeck
