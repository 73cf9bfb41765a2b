// The runtime's answers to the control dialogs' doors.
#include "host/ControlDialogDoors.h"

#include <string>

#include "Ostrum/BaseOstrum.h"
#include "host/CommandGate.h"
#include "host/DialogPlacement.h"

namespace wardeck {
namespace host {

namespace {

void LogDialogRefusal(const std::string& dialog, std::uint16_t commandType, const std::string& object,
                      const std::string& value, const std::string& reason) {
  GateRequest request;
  request.path = "控制对话框 " + (dialog.empty() ? std::string("-") : dialog);
  request.function = "命令类型" + std::to_string(commandType);
  request.object = object;
  request.value = value;
  LogRefused(request, reason);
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
  doors.ask = AskBesideClick;
  ostrum::SetCommandDoors(doors);
}

}  // namespace host
}  // namespace wardeck
