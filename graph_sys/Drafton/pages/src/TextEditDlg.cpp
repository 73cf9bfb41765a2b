// The text page.
#include "Drafton/pages/TextEditDlg.h"

#include <cstring>

#include "Drafton/PublicEdit.h"
#include "Drafton/pages/PageControls.h"
#include "afxcdlg.h"
#include "afxgdi.h"
#include "graph/TextObj.h"
#include "pages_ids.h"

namespace {

// Null for an object that is not a text, which the callers test. The pointer must have been stored
// as a CBaseObj*, because it is cast back from void* to that type first.
CTextObj* Text(void* obj) { return dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(obj)); }

// The position is the offset that the apply methods add to kFormatBase, so the order matters.
const char* const kAligns[] = {"左对齐", "中对齐", "右对齐"};
const char* const kStyles[] = {"正常显示", "凸体", "凹体", "拉伸阴影", "四周阴影"};
// The text style each entry stands for: 3 draws the glow all around, 4 the directed shadow.
const unsigned kStyleValues[] = {0, 1, 2, 4, 3};

// Turns a stored style into its list position: style 4 is entry 3 and style 3 is entry 4. An
// unknown style gives 5, one past the last entry, which Select turns into no selection.
int StyleEntry(unsigned style) {
  for (int i = 0; i < 5; ++i) {
    if (kStyleValues[i] == style) return i;
  }
  return 5;  // selects nothing
}
// For directions and kinds the position is the stored value itself, so neither array may be
// reordered.
const char* const kDirections[] = {"左上", "右上", "右下", "左下", "上", "下", "左", "右"};
const char* const kKinds[] = {"单向", "双向"};

template <size_t N>
void Fill(CComboBox& list, const char* const (&items)[N]) {
  list.ResetContent();
  for (const char* item : items) list.AddString(item);
}

// A stored value outside the list's items selects nothing.
int Select(CComboBox& list, unsigned value) {
  // With eight directions a stored 7 selects the last entry and a stored 8 selects nothing. The
  // return value is what the m_Loaded fields keep.
  const int at = value < static_cast<unsigned>(list.GetCount()) ? static_cast<int>(value) : -1;
  list.SetCurSel(at);
  return at;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTextEditDlg, CObjectPage)
  ON_BN_CLICKED(IDC_TEXT_FONT, OnFontButton)
  ON_BN_CLICKED(IDC_TEXT_COLOR, OnColorButton)
  ON_EN_KILLFOCUS(IDC_TEXT_CONTENT, OnTextKillFocus)
  ON_EN_KILLFOCUS(IDC_TEXT_WIDTH, OnWidthKillFocus)
  ON_WM_PAINT()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CTextEditDlg::CTextEditDlg(CWnd* parent) : CObjectPage(IDD_TEXT_PAGE, parent) {}

void CTextEditDlg::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  if (!m_AlignList.m_hWnd) {
    DDX_Control(dx, IDC_TEXT_SWATCH, m_Swatch);
    DDX_Control(dx, IDC_TEXT_ALIGN, m_AlignList);
    DDX_Control(dx, IDC_TEXT_STYLE, m_StyleList);
    DDX_Control(dx, IDC_TEXT_DIRECTION, m_DirectionList);
    DDX_Control(dx, IDC_TEXT_KIND, m_KindList);
  }
  DDX_Text(dx, IDC_TEXT_CONTENT, m_strText);
  DDX_Text(dx, IDC_TEXT_FONTNAME, m_strFontName);
  DDX_Text(dx, IDC_TEXT_WIDTH, m_nShadowWidth);
  // Allows a shadow width from 0 to 10 when reading from the controls; outside that the user gets
  // a message and UpdateData(TRUE) returns FALSE. It directly follows the exchange of the same box
  // so that the focus returns there.
  DDV_MinMaxInt(dx, m_nShadowWidth, 0, 10);
}

CString CTextEditDlg::FontDescription() const {
  CString text(m_Font.lfFaceName);
  text += ",";
  // A LOGFONT height may be negative to mean character height, so the sign is dropped: -16 and 16
  // give the same size name.
  text += GetFontSizeName(m_Font.lfHeight < 0 ? -m_Font.lfHeight : m_Font.lfHeight);
  return text;
}

BOOL CTextEditDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  CTextObj* text = Text(m_pObject);
  // The lists are filled before anything is selected, since Select compares the value with the
  // number of entries.
  Fill(m_AlignList, kAligns);
  Fill(m_StyleList, kStyles);
  Fill(m_DirectionList, kDirections);
  Fill(m_KindList, kKinds);
  if (text) {
    m_Font = text->GetLogFont();
    m_strText = text->GetText();
    m_crText = static_cast<COLORREF>(text->GetTextColor());
    m_nFormat = text->GetFormat();
    m_nShadowWidth = static_cast<int>(text->GetTextShadowWidth());
    m_AlignList.SetCurSel(m_AlignList.FindStringExact(-1, GetAlignName(m_nFormat)));
    // m_Loaded holds the list position and not the object's value, so ApplyToList can compare it
    // directly with GetCurSel.
    m_Loaded.style = Select(m_StyleList, static_cast<unsigned>(StyleEntry(text->GetTextStyle())));
    m_Loaded.direction = Select(m_DirectionList, text->GetTextDir());
    m_Loaded.kind = Select(m_KindList, text->GetTextSorD());
  }
  m_strFontName = FontDescription();
  // Taken outside the test above, so that a page without a text object also starts with nothing
  // counted as changed.
  m_Loaded.text = m_strText;
  m_Loaded.font = m_Font;
  m_Loaded.colour = m_crText;
  m_Loaded.align = m_AlignList.GetCurSel();
  m_Loaded.width = m_nShadowWidth;
  UpdateData(FALSE);
  return TRUE;
}

// The font dialog works on copies, so cancelling leaves the members untouched. It can change the
// colour as well, which is why the swatch and the colour button are redrawn.
void CTextEditDlg::OnFontButton() {
  LOGFONT font = m_Font;
  COLORREF colour = m_crText;
  if (!pages::ChooseTextFont(this, &font, &colour)) return;
  m_Font = font;
  m_crText = colour;
  m_strFontName = FontDescription();
  SetDlgItemText(IDC_TEXT_FONTNAME, m_strFontName);
  Invalidate(TRUE);
  if (CWnd* swatch = GetDlgItem(IDC_TEXT_COLOR)) swatch->Invalidate(TRUE);
}

// Cancelling keeps the old colour; the redraw that follows is then harmless.
void CTextEditDlg::OnColorButton() {
  CColorDialog dialog(m_crText, CC_FULLOPEN, this);
  if (dialog.DoModal() == IDOK) m_crText = dialog.GetColor();
  Invalidate(FALSE);
  if (CWnd* swatch = GetDlgItem(IDC_TEXT_COLOR)) swatch->Invalidate(FALSE);
}

// Reads the boxes into the members and, if that succeeds, writes them back. A failed check shows a
// message box, which takes the focus and can send this notification again; m_bExchanging stops
// that second exchange.
void CTextEditDlg::OnTextKillFocus() {
  if (m_bExchanging) return;
  m_bExchanging = true;
  if (UpdateData(TRUE)) UpdateData(FALSE);
  m_bExchanging = false;
}

void CTextEditDlg::OnWidthKillFocus() { OnTextKillFocus(); }

// The colour sample is painted on the page itself, in the place of the m_Swatch control. Its
// rectangle comes in screen coordinates and must be converted before it can be filled.
void CTextEditDlg::OnPaint() {
  CPaintDC dc(this);
  if (!m_Swatch.m_hWnd) return;
  CRect rect;
  m_Swatch.GetWindowRect(&rect);
  ScreenToClient(&rect);
  CBrush brush(m_crText);
  dc.FillRect(&rect, &brush);
}

// Draws the colour button as a rectangle filled with the text colour, then passes the item on to
// the base class.
void CTextEditDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  if (id == IDC_TEXT_COLOR && item &&
      (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) != 0) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CBrush brush(m_crText);
    CBrush* old = dc->SelectObject(&brush);
    dc->Rectangle(&item->rcItem);
    // The old brush goes back before the local one is destroyed, since a GDI object must not be
    // deleted while selected into a device context.
    dc->SelectObject(old);
  }
  CObjectPage::OnDrawItem(id, item);
}

void CTextEditDlg::ApplyToObject() {
  CTextObj* text = Text(m_pObject);
  if (!text) return;
  text->SetTextColor(m_crText);
  text->SetLogFont(m_Font);
  text->SetDispMode(1);
  // A list without a selection keeps the object's own value.
  const int align = m_AlignList.GetCurSel();
  // The alignment is stored as kFormatBase plus the list position, so right alignment, entry 2, is
  // written as kFormatBase + 2.
  if (align >= 0) text->SetFormat(kFormatBase + static_cast<UINT>(align));
  const int style = m_StyleList.GetCurSel();
  // The position goes through the table, since entry 3 stands for style 4; the direction and kind
  // below need no such step.
  if (style >= 0) text->SetTextStyle(kStyleValues[style]);
  const int direction = m_DirectionList.GetCurSel();
  if (direction >= 0) text->SetTextDir(static_cast<unsigned>(direction));
  const int kind = m_KindList.GetCurSel();
  if (kind >= 0) text->SetTextSorD(static_cast<unsigned>(kind));
  text->SetTextShadowWidth(static_cast<unsigned>(m_nShadowWidth));
  text->SetText(m_strText);
}

// Compares the page with m_Loaded and gives the listed texts just the properties that changed.
// Objects that are not texts are skipped.
void CTextEditDlg::ApplyToList() {
  // The whole structure is compared, so a change of weight or italics alone counts as a new font.
  const bool fontChanged = std::memcmp(&m_Font, &m_Loaded.font, sizeof m_Font) != 0;
  const bool colourChanged = m_crText != m_Loaded.colour;
  const int align = m_AlignList.GetCurSel();
  const int style = m_StyleList.GetCurSel();
  const int direction = m_DirectionList.GetCurSel();
  const int kind = m_KindList.GetCurSel();
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    CTextObj* text = Text(m_ObjList.GetNth(i));
    if (!text) continue;
    if (m_strText != m_Loaded.text) text->SetText(m_strText);
    if (colourChanged) text->SetTextColor(m_crText);
    if (fontChanged) text->SetLogFont(m_Font);
    // A list with no selection gives -1 and is never written, because the position must be valid
    // as well as different.
    if (align != m_Loaded.align && align >= 0) text->SetFormat(kFormatBase + static_cast<UINT>(align));
    if (style != m_Loaded.style && style >= 0) text->SetTextStyle(kStyleValues[style]);
    if (direction != m_Loaded.direction && direction >= 0) text->SetTextDir(static_cast<unsigned>(direction));
    if (kind != m_Loaded.kind && kind >= 0) text->SetTextSorD(static_cast<unsigned>(kind));
    if (m_nShadowWidth != m_Loaded.width) text->SetTextShadowWidth(static_cast<unsigned>(m_nShadowWidth));
  }
}
