// Remote control, digital output and set-point: the paths from a display window to the control
// dialogs. The runtime reads the point's control parameters, asks for confirmation where the model
// demands it, keeps remote control and raise/lower apart, chooses the dialog, and checks the user
// every time: "遥控登录" only decides whether a fresh log-in comes first, and a supervisor, when
// the dialog asks for one, is checked besides the user, not instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "Jonquel/Rbac.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "host/CommandGate.h"
#include "command/CommandSupport.h"
#include "host/DialogPlacement.h"
#include "command/OperatorCommands.h"
#include "command/OperatorWindow.h"

using namespace wardeck::command;
using namespace wardeck::host;

namespace {

// The fresh log-in of "遥控登录"; false when it was cancelled or refused.
bool FreshLogin() {
  if (!FreshLoginForControl()) return true;
  const NextWindowBesideClick placed;
  return RBAC_Login(nullptr, 3, 1, 0, 0) != 0;
}

// The supervisor of a dialog that asks for one: true with the name given to the dialog.
template <class Dialog>
bool Supervised(CWnd* owner, Dialog* dialog, const char* refusalFormat, const GateRequest& request) {
  if (dialog->GetSuperviseFlag() != 2) return true;
  char name[64] = {};
  char text[64] = {};
  int accepted = 0;
  {
    const NextWindowBesideClick placed;
    accepted = RBAC_SpecLogin("operator", name, text);
  }
  if (accepted == 0) {
    char message[160];
    std::snprintf(message, sizeof message, refusalFormat, text);
    LogRefused(request, message);
    // A dialog already shown for another point does not stay up retargeted and unsupervised.
    dialog->ShowWindow(SW_HIDE);
    Box(owner, message);
    return false;
  }
  dialog->SetSuperviseMan(name);
  return true;
}

}  // namespace

void COperatorCommands::ShowControlDialog(CWnd* dialog) {
  if (dialog == nullptr) return;
  if (m_pActingClick != nullptr) MoveBesideClick(dialog, *m_pActingClick);
  dialog->ShowWindow(SW_SHOW);
}

void COperatorCommands::DoDigitalOutput(const HotRecord& hot) {
  const char* point = hot.PointCode();
  GateRequest request = Request("DO", "DO对话框", "", point, kAojDigitalOutput, 'C', "对不起，你没有DO的操作权限");
  OutputParams params;
  if (!ReadDigitalOutput(point, params)) {
    Refuse(m_Window.CommandOwner(), request, "对象在DO参数表中不存在!");
    return;
  }
  request.owner = m_Window.CommandOwner();
  if (!ControlMayOpen(request, point, fennick::ControlKind::Discrete)) return;
  if (params.supervise == 1 && !Confirm(m_Window.CommandOwner(), "请您确认是否要对“%s”进行控制？", params.description, "控制确认")) return;
  if (params.action == 1) {
    DoRemoteControl(hot.device);
    return;
  }
  if (params.action != 0) {
    LogRefused(request, "控制方式未定义");
    return;
  }
  if (SlotVisible(ControlSlot::RaiseLower) || SlotVisible(ControlSlot::SetPoint)) {
    Refuse(m_Window.CommandOwner(), request, "不能同时进行遥控和遥调操作");
    return;
  }
  if (!FreshLogin()) return;
  if (!Check(request).allowed()) return;
  auto* dialog = SlotDialog<CMMIYKDODlg>(ControlSlot::DigitalOutput, IDD_OSTRUM_DIGITAL_OUT, [] { return new CMMIYKDODlg(); });
  if (dialog == nullptr) return;
  dialog->SetPara(point, nullptr);
  dialog->SetControlPath(fennick::ControlPath::Menu);
  dialog->SetRelYxFlag(RelatedStatusFlag());
  if (dialog->m_bReady) {
    ShowControlDialog(dialog);
    LogOpened(request);
  }
}

void COperatorCommands::DoRemoteControl(STRUCT_DEVBASEINFO record) {
  record.szYxCode[sizeof record.szYxCode - 1] = '\0';
  const char* point = record.szYxCode;
  GateRequest request = Request("遥控", "遥控对话框", "", point, kAojDigitalOutput, 'C', "对不起，你没有遥控的权利");
  if (SlotVisible(ControlSlot::RaiseLower) || SlotVisible(ControlSlot::SetPoint)) {
    Refuse(m_Window.CommandOwner(), request, "不能同时进行遥控和遥调操作");
    return;
  }
  CWnd* held = Host().ControlDialog(ControlSlot::RemoteControl);
  if (held != nullptr && held->GetSafeHwnd() != nullptr && held->IsWindowVisible()) {
    CWnd* execute = held->GetDlgItem(IDC_OSTRUM_EXECUTE);
    // A control still waits for its reply: the open dialog keeps its point.
    if (execute != nullptr && !execute->IsWindowEnabled()) {
      LogRefused(request, "遥控对话框正等待返校");
      return;
    }
  }
  request.owner = m_Window.CommandOwner();
  if (!ControlMayOpen(request, point, fennick::ControlKind::Discrete)) return;
  if (!FreshLogin()) return;
  if (!Check(request).allowed()) return;
  auto* dialog = SlotDialog<CMMIYKDlg>(ControlSlot::RemoteControl, IDD_OSTRUM_REMOTE, [] { return new CMMIYKDlg(nullptr, nullptr); });
  if (dialog == nullptr) return;
  dialog->SetPara(point, nullptr);
  dialog->SetControlPath(fennick::ControlPath::Menu);
  dialog->SetRelYxFlag(RelatedStatusFlag());
  if (!Supervised(m_Window.CommandOwner(), dialog, "对不起，%s没有遥控监督的权利", request)) return;
  if (dialog->m_bReady) {
    ShowControlDialog(dialog);
    LogOpened(request);
  }
}

void COperatorCommands::DoSetpoint(const char* code) {
  GateRequest request = Request("遥调", "升降对话框", "analog", code, kAojAnalogOutput, 'C', "对不起，你没有遥调的权利");
  OutputParams params;
  if (!ReadAnalogOutput(code, params)) {
    Refuse(m_Window.CommandOwner(), request, "对象在AO参数表中不存在!");
    return;
  }
  request.owner = m_Window.CommandOwner();
  request.controlPath = params.action == 1 ? fennick::ControlPath::RaiseLower : fennick::ControlPath::SetPoint;
  if (!ControlMayOpen(request, code, params.action == 1 ? fennick::ControlKind::RaiseLower : fennick::ControlKind::SetPoint)) {
    return;
  }
  if (params.supervise == 1 && !Confirm(m_Window.CommandOwner(), "请您确认是否要对“%s”进行调节？", params.description, "调节确认")) return;
  if (params.action != 0 && params.action != 1) {
    LogRefused(request, "控制方式未定义");
    return;
  }
  if (params.action == 0) request.function = "设点对话框";
  if (SlotVisible(ControlSlot::RemoteControl) || SlotVisible(ControlSlot::DigitalOutput)) {
    Refuse(m_Window.CommandOwner(), request, "不能同时进行遥控和遥调操作");
    return;
  }
  if (!FreshLogin()) return;
  if (!Check(request).allowed()) return;
  CMMIYTDlg* dialog = nullptr;
  if (params.action == 1) {
    dialog = SlotDialog<CMMIYTDlg>(ControlSlot::RaiseLower, IDD_OSTRUM_RAISE_LOWER, [] { return new CMMIYTDlg(); });
  } else {
    dialog = SlotDialog<CMMIYTAODlg>(ControlSlot::SetPoint, IDD_OSTRUM_SET_POINT, [] { return new CMMIYTAODlg(); });
  }
  if (dialog == nullptr) return;
  dialog->SetPara(code, nullptr);
  if (!Supervised(m_Window.CommandOwner(), dialog, "对不起，%s没有遥调监督的权利", request)) return;
  if (dialog->m_bReady) {
    ShowControlDialog(dialog);
    LogOpened(request);
  }
}
