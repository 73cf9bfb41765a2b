// The drawing style dialog. OK takes every field from the controls first and writes the caller's
// records only when that succeeds, so a malformed width changes nothing and keeps it open.
#include "Drafton/controls/GraphEditStyle.h"

#include <cstdlib>
#include <cstring>

#include "Drafton/PublicEdit.h"
#include "Drafton/controls/SizeDialogs.h"
#include "controls_ids.h"

BEGIN_MESSAGE_MAP(CGraphEditStyle, CDialog)
  ON_BN_CLICKED(IDC_STYLE_TEXT_FONT, OnTextStyleButton)
  ON_CBN_SELCHANGE(IDC_STYLE_BACK_COLOR, OnBackColorChange)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CGraphEditStyle::CGraphEditStyle(CWnd* parent) : CDialog(IDD_GRAPHEDITSTYLE, parent) {
  std::memset(&m_Font, 0, sizeof m_Font);
}

// Call before DoModal, as OnInitDialog reads these values. The records are kept by pointer and
// must outlive the dialog. The font is copied, so the font button can change it without touching
// the caller's record before OK.
void CGraphEditStyle::SetStyles(CLineStyle* line, CBrushStyle* fill, STRUCT_TEXTFONTINFO* text, COLORREF background) {
  m_pLine = line;
  m_pFill = fill;
  m_pText = text;
  m_clrBackground = background;
  if (text) std::memcpy(&m_Font, &text->lfFont, sizeof m_Font);
}

void CGraphEditStyle::GetFontText(CString& text, const LOGFONTA& font) {
  // The extra byte ends the name even when it fills all of lfFaceName.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, font.lfFaceName, LF_FACESIZE);
  text = face;
  text += ",";
  // The sign of lfHeight is dropped, so -12 and 12 give the same size name.
  text += GetFontSizeName(std::abs(static_cast<int>(font.lfHeight)));
}

// Attaches the combo boxes but carries no choices for them; OnInitDialog and OnOK do that. The
// width and the transparency flag are exchanged here, and a width that is no number makes
// UpdateData fail.
void CGraphEditStyle::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STYLE_LINE_STYLE, m_LineStyleCombo);
  DDX_Control(pDX, IDC_STYLE_LINE_COLOR, m_LineColorCombo);
  DDX_Control(pDX, IDC_STYLE_FILL_STYLE, m_HatchCombo);
  DDX_Control(pDX, IDC_STYLE_FILL_COLOR, m_FillColorCombo);
  DDX_Control(pDX, IDC_STYLE_TEXT_COLOR, m_TextColorCombo);
  DDX_Control(pDX, IDC_STYLE_BACK_COLOR, m_BackColorCombo);
  DDX_Text(pDX, IDC_STYLE_LINE_WIDTH, m_nWidth);
  DDX_Check(pDX, IDC_STYLE_TRANSPARENT, m_bTransparent);
}

BOOL CGraphEditStyle::OnInitDialog() {
  // Runs the first data exchange, which attaches the combo boxes; they cannot be filled before it.
  CDialog::OnInitDialog();
  m_LineStyleCombo.InitStyles();
  m_HatchCombo.InitStyles();
  for (CColorComboBox* combo : {&m_LineColorCombo, &m_FillColorCombo, &m_TextColorCombo, &m_BackColorCombo})
    combo->InitColors();
  // The presets need all three records. Without them the lists keep the selections their own
  // set-up made.
  if (m_pLine && m_pFill && m_pText) {
    m_nWidth = static_cast<UINT>(static_cast<int>(m_pLine->m_width));
    m_LineStyleCombo.SelectStyle(m_pLine->m_style);
    m_LineColorCombo.SelectColor(m_pLine->m_color);
    m_bTransparent = m_pFill->m_hollowFlag;
    m_HatchCombo.SelectStyle(m_pFill->m_style);  // none selected when the list lacks it
    m_FillColorCombo.SelectColor(m_pFill->m_color);
    CString caption;
    GetFontText(caption, m_Font);
    SetDlgItemText(IDC_STYLE_TEXT_FONT, caption);
    m_TextColorCombo.SelectColor(m_pText->clrText);
    m_BackColorCombo.SelectColor(m_clrBackground);
  }
  // Shows the width and transparency, which were set after the first exchange.
  UpdateData(FALSE);
  return TRUE;
}

// Changes the dialog's own font copy and the button caption; a cancelled font dialog leaves both
// as they were.
void CGraphEditStyle::OnTextStyleButton() {
  CMyFontDialog dialog(&m_Font, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
  if (dialog.DoModal() != IDOK) return;
  std::memset(&m_Font, 0, sizeof m_Font);
  dialog.GetCurrentFont(&m_Font);
  CString caption;
  GetFontText(caption, m_Font);
  SetDlgItemText(IDC_STYLE_TEXT_FONT, caption);
}

// Paints the swatch at once through its client area; OnDrawItem paints it when Windows asks.
void CGraphEditStyle::OnBackColorChange() {
  if (CWnd* swatch = GetDlgItem(IDC_STYLE_BACK_SWATCH)) {
    CClientDC dc(swatch);
    DrawBackSwatch(&dc);
  }
}

void CGraphEditStyle::OnDrawItem(int id, LPDRAWITEMSTRUCT draw) {
  if (id != IDC_STYLE_BACK_SWATCH) {
    CDialog::OnDrawItem(id, draw);
    return;
  }
  DrawBackSwatch(CDC::FromHandle(draw->hDC));
}

void CGraphEditStyle::DrawBackSwatch(CDC* dc) {
  CWnd* swatch = GetDlgItem(IDC_STYLE_BACK_SWATCH);
  // A draw request may come before the combo box is attached, when there is no selection to read.
  if (!swatch || !m_BackColorCombo.GetSafeHwnd()) return;
  CRect rect;
  swatch->GetClientRect(&rect);
  dc->FillSolidRect(&rect, m_BackColorCombo.GetSelectedColor(m_clrBackground));
  CBrush frame;
  if (frame.CreateSolidBrush(RGB(0, 0, 0))) dc->FrameRect(&rect, &frame);
}

void CGraphEditStyle::OnOK() {
  // Nothing is written unless every field could be taken: the message is shown and the dialog
  // stays open with the caller's records as they were.
  if (!UpdateData(TRUE)) return;
  if (m_pLine) {
    // The current value is the fallback, so a list with nothing selected leaves the field
    // unchanged.
    m_pLine->m_color = m_LineColorCombo.GetSelectedColor(m_pLine->m_color);
    m_pLine->m_style = m_LineStyleCombo.GetSelectedStyle(m_pLine->m_style);
    m_pLine->m_width = static_cast<short>(m_nWidth & 0xFFFF);
  }
  if (m_pFill) {
    m_pFill->m_color = m_FillColorCombo.GetSelectedColor(m_pFill->m_color);
    m_pFill->m_hollowFlag = m_bTransparent ? 1 : 0;
    // Here the fallback is -1, solid, rather than the record's own style.
    m_pFill->m_style = m_HatchCombo.GetSelectedStyle(-1);
  }
  if (m_pText) {
    m_pText->clrText = m_TextColorCombo.GetSelectedColor(m_pText->clrText);
    std::memcpy(&m_pText->lfFont, &m_Font, sizeof m_Font);
  }
  // Read while the combo box still exists; RunDrawStyleDialog fetches it through GetBackColor
  // after the dialog has closed.
  m_clrBackground = m_BackColorCombo.GetSelectedColor(m_clrBackground);
  EndDialog(IDOK);
}

// Null defaults give IDCANCEL without a dialog. The line, fill and text records are edited in
// place by OnOK.
int RunDrawStyleDialog(CEditorDefaults* defaults) {
  if (defaults == nullptr) return IDCANCEL;
  CGraphEditStyle dialog(nullptr);
  dialog.SetStyles(&defaults->m_LineStyle, &defaults->m_BrushStyle, &defaults->m_TextFont,
                   defaults->m_clrBackground);
  const int result = static_cast<int>(dialog.DoModal());
  // The background was passed by value, so it has to be copied back, and only after OK.
  if (result == IDOK) defaults->m_clrBackground = dialog.GetBackColor();
  return result;
}
