// CPrintDialog: print and print setup over the printers of compat/cdlg/printers.h. The chosen printer
// (and, in setup, its orientation) stays the process's printer for later jobs. On OK the print dialog
// gives a printer DC of the page at the printer's resolution (with PD_RETURNDC, or CreatePrinterDC);
// the caller deletes it. Headless runs answer from the modal queue with the text
//   [printer][,pages=FROM-TO][,selection][,copies=N][,portrait|landscape]
// (an empty printer keeps the current one; a text naming no printer or holding a bad part is refused
// and the next answer decides), or act on the dialog's controls.
#pragma once

#include <functional>
#include <vector>

#include "afxdlg.h"
#include "compat/cdlg/printers.h"

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_NONETWORKBUTTON 0x00200000

// Controls of the print dialogs' templates.
#define IDC_PRINT_PRINTER 1139
#define IDC_PRINT_DETAILS 1090
#define IDC_PRINT_ALL 1056
#define IDC_PRINT_SELECTION 1057
#define IDC_PRINT_RANGE 1058
#define IDC_PRINT_FROM 1152
#define IDC_PRINT_TO 1153
#define IDC_PRINT_COPIES 1154
#define IDC_PRINT_PORTRAIT 1080
#define IDC_PRINT_LANDSCAPE 1081

struct PRINTDLG {
  DWORD lStructSize = sizeof(PRINTDLG);
  HWND hwndOwner = nullptr;
  HDC hDC = nullptr;
  DWORD Flags = 0;
  WORD nFromPage = 1;
  WORD nToPage = 1;
  WORD nMinPage = 1;
  WORD nMaxPage = 0xFFFF;
  WORD nCopies = 1;
};
typedef PRINTDLG* LPPRINTDLG;

class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  // The current printer without a dialog (a DC too with PD_RETURNDC); FALSE never happens here but
  // is kept for callers that check.
  BOOL GetDefaults();

  // A new printer DC for the chosen printer; the caller deletes it. Null before a choice.
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  CString GetDeviceName() const { return m_printer.name.c_str(); }
  // "PDF" or "PNG": how the printer writes its pages.
  CString GetDriverName() const;
  // The output folder.
  CString GetPortName() const { return m_printer.outputFolder.c_str(); }
  const compat::print::Printer& GetPrinter() const { return m_printer; }
  int GetCopies() const { return m_pd.nCopies; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }

  PRINTDLG& m_pd;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Choice {
    compat::print::Printer printer;
    DWORD range = PD_ALLPAGES;
    int from = 1;
    int to = 1;
    int copies = 1;
  };
  bool ParseAnswer(const std::string& text, Choice* choice) const;
  void Accept(const Choice& choice);
  void ShowDetails();
  const compat::print::Printer* Selected() const;

  PRINTDLG m_pdStorage;
  BOOL m_setupOnly;
  compat::print::Printer m_printer;
  std::vector<compat::print::Printer> m_printers;
  std::function<void(HWND)> m_pendingAction;
};
