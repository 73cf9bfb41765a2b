// CColorDialog: sixteen basic colours, the red, green and blue numbers and a sample. Headless
// runs answer from the modal queue with the text "R,G,B" (a text that is not three numbers 0..255
// is refused and the next answer decides) or act on the dialog's controls.
#pragma once

#include <functional>

#include "afxdlg.h"

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// Controls of the colour dialog's template.
#define IDC_COLOR_RED 706
#define IDC_COLOR_GREEN 707
#define IDC_COLOR_BLUE 708
#define IDC_COLOR_SAMPLE 709
#define IDC_COLOR_BASIC_FIRST 720  // sixteen swatches, row by row

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = nullptr;
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;
  DWORD Flags = 0;
};

class CColorDialog : public CDialog {
  DECLARE_DYNAMIC(CColorDialog)

 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr);
  // The sixteen custom colours kept for the process.
  static COLORREF* PASCAL GetSavedCustomColors();

  CHOOSECOLOR m_cc;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool ReadNumbers(COLORREF* color, bool complain);
  void ShowColor(COLORREF color);
  std::function<void(HWND)> m_pendingAction;
  HBRUSH m_sampleBrush = nullptr;
};
