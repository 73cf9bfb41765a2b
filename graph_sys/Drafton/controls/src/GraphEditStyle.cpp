#include "Drafton/controls/GraphEditStyle.h"

#include "controls_ids.h"

BEGIN_MESSAGE_MAP(CGraphEditStyle, CDialog)
END_MESSAGE_MAP()

CGraphEditStyle::CGraphEditStyle(CWnd* parent) : CDialog(IDD_GRAPHEDITSTYLE, parent) {}
void CGraphEditStyle::SetStyles(CLineStyle*, CBrushStyle*, STRUCT_TEXTFONTINFO*, COLORREF) {}
void CGraphEditStyle::GetFontText(CString& text, const LOGFONTA&) { text.Empty(); }
void CGraphEditStyle::OnTextStyleButton() {}
BOOL CGraphEditStyle::OnInitDialog() { return CDialog::OnInitDialog(); }
void CGraphEditStyle::OnOK() { CDialog::OnOK(); }
void CGraphEditStyle::DoDataExchange(CDataExchange*) {}
void CGraphEditStyle::OnBackColorChange() {}
void CGraphEditStyle::OnPaint() {}
void CGraphEditStyle::DrawBackSwatch(CDC*) {}
int RunDrawStyleDialog(CEditorDefaults*) { return IDCANCEL; }
