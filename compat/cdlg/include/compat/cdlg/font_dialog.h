// CFontDialog: faces from EnumFontFamiliesEx, sizes in points (lfHeight = -points at the screen's
// 96 pixels per inch), bold and italic and, with CF_EFFECTS, underline, strike-out and a colour.
// Headless runs answer from the modal queue with the text "face,points[,b][,i][,u][,s]" (a text
// that names no face of the list or no size is refused and the next answer decides) or act on
// the dialog's controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afxdlg.h"

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_TTONLY 0x00040000
#define CF_NOVECTORFONTS 0x00000800
#define CF_FORCEFONTEXIST 0x00010000

// Controls of the font dialog's template.
#define IDC_FONT_FACE 1136
#define IDC_FONT_SIZE 1138
#define IDC_FONT_BOLD 1040
#define IDC_FONT_ITALIC 1041
#define IDC_FONT_UNDERLINE 1042
#define IDC_FONT_STRIKEOUT 1043
#define IDC_FONT_COLOR 1139

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  HDC hDC = nullptr;
  LOGFONTA* lpLogFont = nullptr;
  INT iPointSize = 0;  // tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
};

class CFontDialog : public CDialog {
  DECLARE_DYNAMIC(CFontDialog)

 public:
  explicit CFontDialog(LOGFONTA* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  void GetCurrentFont(LOGFONTA* lplf);
  CString GetFaceName() const;
  int GetSize() const;  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
  BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }

  CHOOSEFONT m_cf;
  LOGFONTA m_lf{};

  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<std::string> Faces() const;
  bool Apply(const std::string& face, int points, bool bold, bool italic, bool underline, bool strike);
  std::function<void(HWND)> m_pendingAction;
  LOGFONTA* m_callerFont = nullptr;
};
