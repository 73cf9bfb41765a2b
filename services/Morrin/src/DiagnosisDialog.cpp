// The diagnosis window: device line, state line, one list line per point, refreshed every second.
#include "DiagnosisDialog.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "../res/resource.h"
#include "DeviceReading.h"
#include "afxcontrols.h"

namespace morrin {
namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 1000;

// Guards g_open, whose pointers do not own the dialogs; PostNcDestroy removes an entry before its
// object is deleted.
std::mutex g_lock;
std::map<std::string, DiagnosisDialog*> g_open;

std::string StateText(unsigned status) {
  char text[64];
  if (status == 0) std::snprintf(text, sizeof text, "状态: 正常");
  else std::snprintf(text, sizeof text, "状态: 异常 (状态字 0x%04X)", status);
  return text;
}

// Text beyond 255 bytes is cut by snprintf. A missing point shows no value, an analog one shows
// two decimals, and a status point shows one word for zero and another for any other value.
std::string PointLine(const PointReading& p) {
  char line[256];
  if (!p.present) {
    std::snprintf(line, sizeof line, "%s  %s  实时库中无此点", p.code.c_str(), p.description.c_str());
  } else if (p.analog) {
    std::snprintf(line, sizeof line, "%s  %s  %.2f  %s", p.code.c_str(), p.description.c_str(), p.value,
                  p.status == 0 ? "正常" : "异常");
  } else {
    std::snprintf(line, sizeof line, "%s  %s  %s  %s", p.code.c_str(), p.description.c_str(),
                  p.value != 0 ? "合" : "分", p.status == 0 ? "正常" : "异常");
  }
  return line;
}

}  // namespace

DiagnosisDialog* FindOpenDiagnosis(const std::string& deviceCode) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto found = g_open.find(deviceCode);
  return found == g_open.end() ? nullptr : found->second;
}

DiagnosisDialog::DiagnosisDialog(const std::string& deviceCode) : m_code(deviceCode) {}

DiagnosisDialog::~DiagnosisDialog() = default;

bool DiagnosisDialog::Open() {
  DeviceReading reading;
  // This first read only tests that the device exists, so no window is created for an unknown one;
  // Refresh reads again to fill the controls.
  if (!ReadDevice(m_code, reading)) return false;
  if (!Create("MORRIN_DIAGNOSIS", nullptr)) return false;
  // Set only after Create succeeded, because it lets PostNcDestroy delete the object; until then
  // the caller owns it.
  m_created = true;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_open[m_code] = this;
  }
  Refresh();
  ::SetTimer(m_hWnd, kRefreshTimer, kRefreshMs, nullptr);
  ShowWindow(SW_SHOW);
  return true;
}

BOOL DiagnosisDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  std::string title = "设备诊断 - " + m_code;
  SetWindowText(title.c_str());
  return TRUE;
}

// A failed read does not close the window: the state line says the device is missing, the list is
// emptied, and the timer keeps trying, so the display recovers when the device can be read again.
bool DiagnosisDialog::Refresh() {
  DeviceReading reading;
  bool ok = ReadDevice(m_code, reading);
  std::string device = "设备: " + m_code + "  " + reading.description;
  SetDlgItemText(IDC_MORRIN_DEVICE, device.c_str());
  SetDlgItemText(IDC_MORRIN_STATE, ok ? StateText(reading.status).c_str() : "状态: 实时库中无此设备");
  HWND list = ::GetDlgItem(m_hWnd, IDC_MORRIN_POINTS);
  // Emptying the list loses its scroll position, which would throw the operator back to the top
  // every second, so it is saved here and restored after filling.
  int top = static_cast<int>(::SendMessage(list, LB_GETTOPINDEX, 0, 0));
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  int abnormal = 0;
  for (const PointReading& p : reading.points) {
    std::string line = PointLine(p);
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // A point missing from the real-time database counts as abnormal too: 10 points with 1 missing
    // and 2 with a nonzero state word give 3.
    if (!p.present || p.status != 0) ++abnormal;
  }
  if (top > 0) ::SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  char summary[96];
  std::snprintf(summary, sizeof summary, "测点 %d 个，异常 %d 个", static_cast<int>(reading.points.size()), abnormal);
  SetDlgItemText(IDC_MORRIN_SUMMARY, summary);
  return ok;
}

// The base class would call EndDialog, which only hides a modeless dialog; destroying the window
// leads on to PostNcDestroy.
void DiagnosisDialog::OnCancel() { DestroyWindow(); }

LRESULT DiagnosisDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kRefreshTimer) {
    Refresh();
    return 0;
  }
  // The timer is stopped while the window handle still exists.
  if (message == WM_DESTROY) ::KillTimer(m_hWnd, kRefreshTimer);
  return CDialog::WindowProc(message, wParam, lParam);
}

void DiagnosisDialog::PostNcDestroy() {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto found = g_open.find(m_code);
    // The entry is erased only if it still points to this dialog, so another one registered under
    // the same code stays findable.
    if (found != g_open.end() && found->second == this) g_open.erase(found);
  }
  // This must stay the last step, after the lock is released, since no member may be touched once
  // the object is gone.
  if (m_created) delete this;
}

}  // namespace morrin
