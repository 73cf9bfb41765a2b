// "图形绘制样式设置": the editor's default line, fill and text styles and the default background of
// displays. SetStyles hands in the caller's records; OK writes the line, fill and text records
// only when every field was taken from the controls, so a bad width leaves them all as they were
// and the dialog open. The caller takes the background with GetBackColor after IDOK.
#pragma once

#include "Drafton/EditorDefaults.h"
#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/controls/StyleCombos.h"
#include "afxdlg.h"
#include "compat/cstring.h"

class CGraphEditStyle : public CDialog {
 public:
  explicit CGraphEditStyle(CWnd* parent = nullptr);

  // line, fill and text are the caller's records, not owned; all three or none.
  void SetStyles(CLineStyle* line, CBrushStyle* fill, STRUCT_TEXTFONTINFO* text, COLORREF background);
  COLORREF GetBackColor() const { return m_clrBackground; }
  // Face name, a comma and the size name of the font's height.
  static void GetFontText(CString& text, const LOGFONTA& font);

  // The "文本样式..." button's work, public so that a test can run it as a click would.
  void OnTextStyleButton();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBackColorChange();
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT draw);
  DECLARE_MESSAGE_MAP()

 private:
  void DrawBackSwatch(CDC* dc);

  CLineStyle* m_pLine = nullptr;
  CBrushStyle* m_pFill = nullptr;
  STRUCT_TEXTFONTINFO* m_pText = nullptr;
  COLORREF m_clrBackground = 0;
  LOGFONTA m_Font{};
  UINT m_nWidth = 0;
  int m_bTransparent = 0;
  CLineStyleCombo m_LineStyleCombo;
  CColorComboBox m_LineColorCombo;
  CHatchCombo m_HatchCombo;
  CColorComboBox m_FillColorCombo;
  CColorComboBox m_TextColorCombo;
  CColorComboBox m_BackColorCombo;
};

// Runs the dialog on the editor defaults (the canvas's "图形属性配置"); IDOK when they were changed.
int RunDrawStyleDialog(CEditorDefaults* defaults);
