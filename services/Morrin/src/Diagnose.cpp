// The "Diagnose" entry: one diagnosis window per device, brought forward when already open.
#include "Morrin/Diagnose.h"

#include <cstring>
#include <memory>
#include <string>

#include "DiagnosisDialog.h"

extern "C" __attribute__((visibility("default"))) HWND Diagnose(const char* deviceCode) {
  if (deviceCode == nullptr || *deviceCode == '\0') return nullptr;
  // At most 64 bytes of the code are used, and the shortened text is also the key for finding an
  // open window.
  std::string code(deviceCode, strnlen(deviceCode, 64));
  if (morrin::DiagnosisDialog* open = morrin::FindOpenDiagnosis(code)) {
    // A failed refresh returns null, yet the existing window stays open and shows that the device
    // is missing.
    if (!open->Refresh()) return nullptr;
    open->ShowWindow(SW_SHOW);
    open->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return open->m_hWnd;
  }
  auto dialog = std::make_unique<morrin::DiagnosisDialog>(code);
  if (!dialog->Open()) {
    if (dialog->m_hWnd != nullptr) {
      dialog.release()->DestroyWindow();  // deletes itself
    }
    return nullptr;
  }
  // From here the window owns the object, which PostNcDestroy deletes.
  return dialog.release()->m_hWnd;
}
