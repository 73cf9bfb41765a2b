// The layer display sheet and its three pages.
#include "Drafton/LayerDisp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Drafton/LayerBar.h"
#include "Drafton/binding/LayerActionDlgs.h"
#include "afxgdi.h"
#include "app_ids.h"
#include "graph/VGGraph.h"
#include "graph/VGLayer.h"

// Scale page ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgLayerDispProperty, CPropertyPage)
  ON_EN_CHANGE(IDC_LD_NAME, OnChange)
  ON_EN_CHANGE(IDC_LD_MIN_SCALE, OnChange)
  ON_EN_CHANGE(IDC_LD_MAX_SCALE, OnChange)
END_MESSAGE_MAP()

CDlgLayerDispProperty::CDlgLayerDispProperty() : CPropertyPage(IDD_LAYER_DISP_SCALE) {}

// Runs both ways: UpdateData(FALSE) fills the boxes from the members, UpdateData(TRUE) reads them
// back. Each DDV call must directly follow the DDX call of the same box, because a failed check
// puts the focus back on the control exchanged last. Both scales are held to 0 through 1e12.
void CDlgLayerDispProperty::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LD_NAME, m_strName);
  DDX_Text(pDX, IDC_LD_MIN_SCALE, m_dMinScale);
  DDV_MinMaxDouble(pDX, m_dMinScale, 0.0, 1e12);
  DDX_Text(pDX, IDC_LD_MAX_SCALE, m_dMaxScale);
  DDV_MinMaxDouble(pDX, m_dMaxScale, 0.0, 1e12);
}

// The members are loaded before the base call because CPropertyPage::OnInitDialog does the first
// UpdateData(FALSE). Loaded after it, they would not reach the boxes without a second exchange.
BOOL CDlgLayerDispProperty::OnInitDialog() {
  if (m_pLayer != nullptr) {
    m_strName = m_pLayer->GetLayerName();
    m_dMinScale = m_pLayer->MinVisableScale();
    m_dMaxScale = m_pLayer->MaxVisableScale();
  }
  CPropertyPage::OnInitDialog();
  return TRUE;
}

void CDlgLayerDispProperty::OnChange() { SetModified(TRUE); }

// Runs when the user turns to another page and when OK or Apply is pressed on this one. Returning
// FALSE keeps the page in front, so OnOK does not run with a name that another layer already has.
BOOL CDlgLayerDispProperty::OnKillActive() {
  // The base call does UpdateData(TRUE). It fails on text that is no number or is out of range,
  // and m_strName is current only after it has succeeded.
  if (!CPropertyPage::OnKillActive()) return FALSE;
  CString name = m_strName;
  name.Trim();
  CVGGraph* graph = m_pLayer != nullptr ? m_pLayer->GetGraph() : nullptr;
  // A blank name is let through here because OnOK then leaves the layer's name alone.
  if (graph == nullptr || name.IsEmpty()) return TRUE;
  CVGLayer* other = CDlgNewLayer::FindLayerNamed(graph, name);
  // Finding the page's own layer means that the name was not changed, which is no clash.
  if (other == nullptr || other == m_pLayer) return TRUE;
  AfxMessageBox("已有此图层名，请更换图层名！", MB_OK | MB_ICONSTOP);
  return FALSE;
}

// CPropertyPage::OnApply calls this for Apply as well as for OK, so it can run several times while
// the sheet is open. The name is trimmed again because OnKillActive trimmed only a local copy.
void CDlgLayerDispProperty::OnOK() {
  if (m_pLayer != nullptr) {
    CString name = m_strName;
    name.Trim();
    // A layer without a name cannot be found again: a blank name keeps the old one.
    if (!name.IsEmpty()) m_pLayer->SetLayerName(name);
    m_pLayer->SetMinScale(m_dMinScale);
    m_pLayer->SetMaxScale(m_dMaxScale);
  }
  CPropertyPage::OnOK();
}

// Symbol page --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLayerSymbolPage, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_LS_LINE_STYLE, OnChange)
  ON_CBN_SELCHANGE(IDC_LS_FILL_STYLE, OnChange)
  ON_CBN_SELCHANGE(IDC_LS_POINT_COLOR, OnChange)
  ON_CBN_SELCHANGE(IDC_LS_LINE_COLOR, OnChange)
  ON_CBN_SELCHANGE(IDC_LS_FILL_COLOR, OnChange)
  ON_EN_CHANGE(IDC_LS_LINE_WIDTH, OnChange)
  ON_EN_CHANGE(IDC_LS_SYMBOL_SIZE, OnChange)
  ON_BN_CLICKED(IDC_LS_TRANSPARENT, OnTransparentClicked)
END_MESSAGE_MAP()

CLayerSymbolPage::CLayerSymbolPage() : CPropertyPage(IDD_LAYER_SYMBOL) {}

// The combo boxes become usable objects only once DDX_Control has attached them, which happens in
// the first exchange. That is why OnInitDialog calls the base first and fills the lists
// afterwards, the reverse of the scale page.
void CLayerSymbolPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LS_POINT_COLOR, m_PointColor);
  DDX_Control(pDX, IDC_LS_LINE_COLOR, m_LineColor);
  DDX_Control(pDX, IDC_LS_FILL_COLOR, m_FillColor);
  DDX_Control(pDX, IDC_LS_POINT_SYMBOL, m_PointSymbol);
  DDX_Control(pDX, IDC_LS_LINE_STYLE, m_LineStyle);
  DDX_Control(pDX, IDC_LS_FILL_STYLE, m_FillStyle);
  DDX_Text(pDX, IDC_LS_LINE_WIDTH, m_nLineWidth);
  DDV_MinMaxInt(pDX, m_nLineWidth, 0, 100);
  DDX_Text(pDX, IDC_LS_SYMBOL_SIZE, m_nSymbolSize);
  DDV_MinMaxInt(pDX, m_nSymbolSize, 0, 500);
  DDX_Check(pDX, IDC_LS_TRANSPARENT, m_bTransparent);
}

// Selects the entry whose item data equals the colour and adds an entry when there is none, so a
// layer colour outside the standard list can still be shown and kept.
void CLayerSymbolPage::ChooseColour(CColorComboBox& list, COLORREF colour) {
  for (int i = 0; i < list.GetCount(); ++i) {
    if (static_cast<COLORREF>(list.GetItemData(i)) == colour) {
      list.SetCurSel(i);
      return;
    }
  }
  CString name;
  // A COLORREF holds blue, green and red from the high byte down, so the added names read in that
  // order: RGB(255, 0, 0) becomes "ff" and RGB(0, 0, 255) becomes "ff0000".
  name.Format("%x", static_cast<unsigned>(colour));
  const int at = list.InsertColor(colour, name);
  if (at >= 0) list.SetCurSel(at);
}

BOOL CLayerSymbolPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_PointColor.InitColors();
  m_LineColor.InitColors();
  m_FillColor.InitColors();
  m_LineStyle.InitStyles();
  m_FillStyle.InitStyles();
  m_FillStyle.SetCurSel(0);
  if (m_pLayer != nullptr) {
    const CLineStyle pen = m_pLayer->GetLineStyle();
    m_nLineWidth = pen.m_width;
    // The layer's own style is remembered because the list may have no entry for it; OnOK falls
    // back on it.
    m_nLayerPenStyle = pen.m_style;
    // Styles 0 to 4 serve directly as list positions. With style 7 nothing is selected, GetCurSel
    // stays at -1, and OnOK writes 7 back unless the user picks an entry.
    m_LineStyle.SetCurSel(pen.m_style >= 0 && pen.m_style <= 4 ? pen.m_style : -1);
    ChooseColour(m_LineColor, pen.m_color);
    const CBrushStyle fill = m_pLayer->GetBrushStyle();
    m_bTransparent = fill.m_hollowFlag;
    // A fill style that the list does not offer shows as the first entry instead of an empty box.
    if (m_FillStyle.SelectStyle(fill.m_style) < 0) m_FillStyle.SetCurSel(0);
    ChooseColour(m_FillColor, fill.m_color);
  }
  // The base call exchanged the data before the layer was read, so the width and the transparent
  // box need this second exchange.
  UpdateData(FALSE);
  EnableFillControls();
  return TRUE;
}

// A transparent fill has no use for a style or a colour. Called once at the start and again after
// each click on the check box, always after m_bTransparent has been set.
void CLayerSymbolPage::EnableFillControls() {
  m_FillStyle.EnableWindow(!m_bTransparent);
  m_FillColor.EnableWindow(!m_bTransparent);
}

void CLayerSymbolPage::OnChange() { SetModified(TRUE); }

void CLayerSymbolPage::OnTransparentClicked() {
  SetModified(TRUE);
  // The button is asked directly. UpdateData(TRUE) would also check the number boxes and could
  // raise a message over a half-typed width.
  m_bTransparent = IsDlgButtonChecked(IDC_LS_TRANSPARENT) == BST_CHECKED;
  EnableFillControls();
}

void CLayerSymbolPage::OnOK() {
  // The sheet exchanged the data when the page was left or OK was pressed: refused numbers never
  // get here.
  CBrushStyle fill;
  fill.m_color = m_FillColor.GetSelectedColor(fill.m_color);
  fill.m_style = m_FillStyle.GetSelectedStyle(fill.m_style);
  fill.m_hollowFlag = static_cast<unsigned char>(m_bTransparent & 0xFF);
  if (m_pLayer != nullptr) m_pLayer->SetBrushStyle(fill);
  CLineStyle pen;
  pen.m_color = m_LineColor.GetSelectedColor(pen.m_color);
  // No selection means that the layer came with a style outside the list and the user left it so;
  // the remembered style goes back unchanged.
  pen.m_style = m_LineStyle.GetCurSel() >= 0 ? m_LineStyle.GetSelectedStyle(pen.m_style) : m_nLayerPenStyle;
  // The exchange has held the width to 0 through 100, so the narrowing to short loses nothing.
  pen.m_width = static_cast<short>(m_nLineWidth);
  if (m_pLayer != nullptr) m_pLayer->SetLineStyle(pen);
  if (m_pLayerBar != nullptr) m_pLayerBar->RedrawCanvas();
  CPropertyPage::OnOK();
}

// Label page ---------------------------------------------------------------------------------------

namespace {

// Called once for each font and character set that EnumFontFamiliesEx finds; param is the combo
// box handed over by FillFontNames. It returns 1 on every path, since 0 would end the enumeration
// early.
int CALLBACK FontEnumProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM param) {
  if (fontType != TRUETYPE_FONTTYPE) return 1;
  auto* list = reinterpret_cast<CComboBox*>(param);
  const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
  const char* fullName = reinterpret_cast<const char*>(full->elfFullName);
  // A face met once per character set is listed once, under whichever name it was listed.
  if (list->FindStringExact(-1, font->lfFaceName) >= 0 || list->FindStringExact(-1, fullName) >= 0) return 1;
  list->AddString(fullName[0] != '\0' ? fullName : font->lfFaceName);
  return 1;
}

// Copies a face name into the font record, cut at a character boundary when it is too long.
void CopyFaceName(char (&face)[LF_FACESIZE], const char* name) {
  // The whole array is cleared first. This supplies the terminator and also makes equal names
  // equal byte for byte, which matters where label fonts are compared with memcmp.
  std::memset(face, 0, sizeof face);
  size_t at = 0;
  while (name[at] != '\0') {
    // A byte from 0x81 up starts a two-byte character, unless the string ends right after it.
    const size_t width = (static_cast<unsigned char>(name[at]) >= 0x81 && name[at + 1] != '\0') ? 2 : 1;
    // LF_FACESIZE is 32, so 31 bytes can be used. Sixteen two-byte characters take 32 bytes: the
    // loop stops at 30, and fifteen whole characters are copied.
    if (at + width > LF_FACESIZE - 1) break;
    at += width;
  }
  std::memcpy(face, name, at);
}

}  // namespace

const char* const CLayerLabelPage::kSampleText = "标注字体";

BEGIN_MESSAGE_MAP(CLayerLabelPage, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_LL_FONT_NAME, OnFontNameChange)
  ON_CBN_SELCHANGE(IDC_LL_FONT_SIZE, OnFontSizeChange)
  ON_CBN_SELCHANGE(IDC_LL_COLOR, OnColorChange)
END_MESSAGE_MAP()

CLayerLabelPage::CLayerLabelPage() : CPropertyPage(IDD_LAYER_LABEL) {}

// Only controls are exchanged here. The chosen font, size and colour reach the members in
// DrawSample.
void CLayerLabelPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LL_COLOR, m_Color);
  DDX_Control(pDX, IDC_LL_FONT_SIZE, m_FontSize);
  DDX_Control(pDX, IDC_LL_FONT_NAME, m_FontName);
  DDX_Control(pDX, IDC_LL_SAMPLE, m_Sample);
  // The sample box paints through its page, so it needs this pointer before its first paint.
  m_Sample.m_pPage = this;
}

void CLayerLabelPage::FillFontNames() {
  HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (screen == nullptr) return;
  // An empty face name with DEFAULT_CHARSET asks for every face in every character set, so the
  // same face can arrive many times.
  LOGFONTA every{};
  every.lfCharSet = DEFAULT_CHARSET;
  ::EnumFontFamiliesEx(screen, &every, FontEnumProc, reinterpret_cast<LPARAM>(&m_FontName), 0);
  // Without a face of the system's Chinese font the first face is taken.
  const int song = m_FontName.FindString(-1, "宋体");
  m_FontName.SetCurSel(song >= 0 ? song : (m_FontName.GetCount() > 0 ? 0 : -1));
  ::DeleteDC(screen);
}

BOOL CLayerLabelPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  FillFontNames();
  m_FontSize.ResetContent();
  for (int size = 8; size <= 72; ++size) {
    CString text;
    text.Format("%d", size);
    m_FontSize.AddString(text);
  }
  m_FontSize.SetCurSel(0);
  m_Color.InitColors();
  UpdateData(FALSE);
  return TRUE;
}

// Does more than draw: it moves the choices from the three lists into m_clrLabel and m_LabelFont,
// the values that OnOK stores on the layer.
void CLayerLabelPage::DrawSample(CDC* dc, const CRect& sample) {
  m_clrLabel = m_Color.GetSelectedColor(m_clrLabel);
  CString face;
  if (m_FontName.GetCurSel() >= 0) m_FontName.GetLBText(m_FontName.GetCurSel(), face);
  CopyFaceName(m_LabelFont.lfFaceName, face);
  CString size;
  if (m_FontSize.GetCurSel() >= 0) m_FontSize.GetLBText(m_FontSize.GetCurSel(), size);
  // With no size selected the text is empty, atoi gives 0, and GDI picks its default height. A
  // positive number is taken as the cell height in logical units.
  m_LabelFont.lfHeight = std::atoi(size);
  m_LabelFont.lfEscapement = 0;
  m_LabelFont.lfOrientation = 0;
  m_LabelFont.lfItalic = 0;
  m_LabelFont.lfUnderline = 0;
  m_LabelFont.lfStrikeOut = 0;
  m_LabelFont.lfCharSet = DEFAULT_CHARSET;
  CFont font;
  if (!font.CreateFontIndirect(&m_LabelFont)) return;
  CFont* old = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_clrLabel);
  CRect box = sample;
  dc->DrawText(kSampleText, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The font must leave the device context before the CFont is destroyed, because GDI does not
  // delete an object that is still selected.
  dc->SelectObject(old);
}

BEGIN_MESSAGE_MAP(CLabelSampleBox, CButton)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CLabelSampleBox::OnPaint() {
  // The frame first, on a cleared face, then the sample.
  CRect client;
  GetClientRect(&client);
  {
    // A client DC is used because Default() still has to do the real paint. A CPaintDC here would
    // validate the region and leave the button's own painting nothing to draw.
    CClientDC clear(this);
    clear.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  }
  Default();
  if (m_pPage == nullptr) return;
  CClientDC dc(this);
  m_pPage->DrawSample(&dc, client);
}

// Only marks the sample as stale. The WM_PAINT that follows reaches OnPaint, which clears the old
// text and has DrawSample read the new choice.
void CLayerLabelPage::OnFontNameChange() {
  m_Sample.Invalidate(TRUE);
  SetModified(TRUE);
}

void CLayerLabelPage::OnFontSizeChange() { OnFontNameChange(); }

void CLayerLabelPage::OnColorChange() {
  // Drawn at once over the sample shown, in the new colour.
  CRect client;
  m_Sample.GetClientRect(&client);
  CClientDC dc(&m_Sample);
  DrawSample(&dc, client);
  SetModified(TRUE);
}

void CLayerLabelPage::OnOK() {
  UpdateData(TRUE);
  if (m_pLayer != nullptr) {
    m_pLayer->SetLabelFont(m_LabelFont);
    m_pLayer->SetLabelColor(m_clrLabel);
  }
  CPropertyPage::OnOK();
}

// Sheet --------------------------------------------------------------------------------------------

CLayerDispSheet::CLayerDispSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
  AddPages();
}

CLayerDispSheet::CLayerDispSheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
  AddPages();
}

// The order sets the tabs and the meaning of iSelectPage: 0 is scale, 1 symbol, 2 label. The sheet
// keeps pointers to the pages, which are its own members and so live as long as it does.
void CLayerDispSheet::AddPages() {
  AddPage(&m_ScalePage);
  AddPage(&m_SymbolPage);
  AddPage(&m_LabelPage);
}
