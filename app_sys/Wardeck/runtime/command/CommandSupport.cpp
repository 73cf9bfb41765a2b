// Shared helpers of the command paths: settings, bound model selects, confirmations.
#include "command/CommandSupport.h"

#include <cstdio>

#include "Sorbin/DBOption.h"
#include "afxdlg.h"
#include "host/DialogPlacement.h"

namespace wardeck {
namespace command {

// These helpers serve the control paths from lookup to refusal: they read the runtime settings,
// fetch a point's row from the model, build the gate request and ask or inform the operator. A
// path usually takes its request from Request, reads the output parameters, and then hands the
// request to host::Check or to Refuse, so the check and the log line name the same path and
// target. Nothing is cached here: dialogs, settings and the command interface are asked of
// DisplayHost() on each call. Boxes are opened while a NextWindowBesideClick is alive, so it must
// be constructed before the box.
bool SlotVisible(ControlSlot slot) {
  CWnd* dialog = DisplayHost().ControlDialog(slot);
  return dialog != nullptr && dialog->GetSafeHwnd() != nullptr && dialog->IsWindowVisible();
}

bool UnifiedControl() { return DisplayHost().GlobalSwitch(wardeck::kUnifiedControl, 1) != 0; }

// Missing settings count as "log in first"; only a stored 0 skips the log-in.
bool FreshLoginForControl() {
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  return settings == nullptr || settings->ui.remoteControlRelogin != 0;
}

BYTE RelatedStatusFlag() {
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  return settings != nullptr ? settings->ui.remoteControlRelatedFlag : 0;
}

CScdCsi* Interface() { return DisplayHost().CommandService(); }

// Fills in one target and marks the request as the operator's own. Owner, value, controls and
// control path stay at their defaults, so a path that needs them sets them before the check.
host::GateRequest Request(const std::string& path, const std::string& function, const std::string& table,
                          const char* code, int kind, char right, const std::string& refusal) {
  host::GateRequest request;
  request.path = path;
  request.function = function;
  request.table = table;
  host::GateTarget target;
  target.code = code != nullptr ? code : "";
  target.kind = kind;
  target.right = right;
  request.targets.push_back(target);
  request.rightsRefusal = refusal;
  request.operatorAction = true;
  return request;
}

std::string NoRightText(const char* text) { return std::string("对不起，你没有") + text + "的权利"; }

bool SelectOne(const char* sql, const char* code, std::string& value) {
  CKV_DBParams params;
  params.AddText(code != nullptr ? code : "");
  CKV_DBOption db;
  const bool found = db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, params) == 1 && db.GetRcdCount() > 0;
  // Without a row value keeps what the caller had in it, so the return value has to be tested
  // first. The record set is ended on both ways out.
  if (found) value = db.GetStringVal(0, 0, "");
  db.EndSelectRcdSet();
  return found;
}

namespace {

// The select must deliver supervise flag, control action and description in that order, as columns
// are read by position. Only row 0 is used; without a row params stays untouched.
bool ReadOutput(const char* sql, const char* code, OutputParams& params) {
  CKV_DBParams bound;
  bound.AddText(code != nullptr ? code : "");
  CKV_DBOption db;
  const bool found = db.BeginSelectRcdSet(sql, KVDB_MODEL_SELECTOR, bound) == 1 && db.GetRcdCount() > 0;
  if (found) {
    // Flags are small numbers; the first byte of the column is what counts.
    params.supervise = db.GetIntVal(0, 0) & 0xFF;
    // Masked like the flag above: 257 reads as 1 and 256 as 0.
    params.action = db.GetIntVal(0, 1) & 0xFF;
    params.description = db.GetStringVal(0, 2, "");
  }
  db.EndSelectRcdSet();
  return found;
}

}  // namespace

// A point may have a row per control value; the ordering makes the row with the lowest one supply
// the parameters.
bool ReadDigitalOutput(const char* code, OutputParams& params) {
  return ReadOutput("select F4011_SUPERVISE, F4011_CTRLACTION, F4009_POINTDESC from KVMODEL.TB4011_DO, "
                    "KVMODEL.TB4009_DIGPOINT where F4011_POINTCODE = ? and F4009_POINTCODE = F4011_POINTCODE "
                    "order by F4011_CTRLVALUE",
                    code, params);
}

bool ReadAnalogOutput(const char* code, OutputParams& params) {
  return ReadOutput("select a.F4008_SUPERVISE, a.F4008_CTRLACTION, b.F4007_POINTDESC from KVMODEL.TB4008_AO a, "
                    "KVMODEL.TB4007_ANAPOINT b where a.F4007_POINTCODE = ? and b.F4007_POINTCODE = a.F4007_POINTCODE",
                    code, params);
}

bool Confirm(CWnd* owner, const char* format, const std::string& description, const char* title) {
  char text[512];
  // format has to hold exactly one %s. Longer text is cut to 511 bytes and still terminated.
  std::snprintf(text, sizeof text, format, description.c_str());
  // Cancel is the default button, so a stray Enter does not confirm a control.
  const UINT style = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
  const host::NextWindowBesideClick placed;
  if (owner != nullptr && owner->GetSafeHwnd() != nullptr) return owner->MessageBox(text, title, style) == IDOK;
  return ::MessageBox(nullptr, text, title, style) == IDOK;
}

void Box(CWnd* owner, const char* text) {
  const host::NextWindowBesideClick placed;
  if (owner != nullptr && owner->GetSafeHwnd() != nullptr) {
    owner->MessageBox(text, "提示", MB_OK);
  } else {
    ::MessageBox(nullptr, text, "提示", MB_OK);
  }
}

void Refuse(CWnd* owner, const host::GateRequest& request, const char* text) {
  host::LogRefused(request, text);
  Box(owner, text);
}

bool AnalogOutputAllowed(CWnd* owner, const host::GateRequest& request, const char* code) {
  OutputParams params;
  if (!ReadAnalogOutput(code, params)) {
    Refuse(owner, request, "对象在AO参数表中不存在!");
    return false;
  }
  return host::Check(request).allowed();
}

}  // namespace command
}  // namespace wardeck
