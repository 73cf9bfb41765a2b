// The modeless diagnosis window of one device. It deletes itself when its window goes.
#pragma once

#include <string>

#include "afxdlg.h"

namespace morrin {

class DiagnosisDialog : public CDialog {
 public:
  explicit DiagnosisDialog(const std::string& deviceCode);
  ~DiagnosisDialog() override;

  // Creates the window, fills it and shows it; false when the device cannot be read (the object
  // is then still the caller's to delete).
  bool Open();
  // Reads the device again into the window; false when it cannot be read any more.
  bool Refresh();
  const std::string& DeviceCode() const { return m_code; }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string m_code;
  bool m_created = false;
};

// The open window of a device (by code), or null.
DiagnosisDialog* FindOpenDiagnosis(const std::string& deviceCode);

}  // namespace morrin
