// The value text page.
#include "Drafton/pages/PointDialog.h"

#include <cstring>

#include "Drafton/PublicEdit.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/binding/StatusSelector.h"
#include "Drafton/pages/PageControls.h"
#include "Havrel.h"
#include "afxcdlg.h"
#include "compat/gbk.h"
#include "compat/wnd/virtual_keys.h"
#include "graph/StatusObj.h"
#include "graph/YaoCeObj.h"
#include "live_object_pages_ids.h"
#include "graph/ObjectTypes.h"

namespace {

// The shape selects the class to cast to: CYaoCeObj for this one and CRealStringObj for the one
// below. The font, colour and alignment code needs only CTextObj and serves both.
constexpr int kMeasuredText = SHAPE_YAOCE;
constexpr int kRealTimeText = SHAPE_REALSTRING;
// Energy types run from 0 to 17, and OnInitDialog shows a stored value outside that range as 0.
constexpr int kEnergyTypes = 18;
// The alignment index is added to this base. DT_LEFT, DT_CENTER and DT_RIGHT are 0, 1 and 2, so
// the formats come out as 0x24, 0x25 and 0x26.
constexpr UINT kFormatBase = 0x24;  // DT_VCENTER | DT_SINGLELINE

// The order is fixed by that sum: index 0 has to be left, 1 centre and 2 right.
const char* const kAlignNames[] = {"左对齐", "中对齐", "右对齐"};

// Empties the list before filling it, so a second call does not double the entries.
void FillCombo(CWnd* page, int id, const CStringArray& names) {
  HWND combo = ::GetDlgItem(page->m_hWnd, id);
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < names.GetSize(); ++i) {
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(names[i])));
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CPointDialog, CObjectPage)
  ON_WM_DRAWITEM()
  ON_BN_CLICKED(IDC_POINT_FONT, OnFont)
  ON_BN_CLICKED(IDC_POINT_COLOR, OnColour)
  ON_BN_CLICKED(IDC_POINT_LINK_BUTTON, OnLink)
  ON_BN_CLICKED(IDC_POINT_DESCRIBED, OnDescribed)
  ON_CBN_SELCHANGE(IDC_POINT_TYPE, OnTypeChange)
END_MESSAGE_MAP()

CPointDialog::CPointDialog(CWnd* parent) : CObjectPage(IDD_POINT_PAGE, parent) {}

bool CPointDialog::Measured() const { return m_pObject && m_pObject->GetObjectShape() == kMeasuredText; }

// The list members hold indexes, with -1 for no selection. A decimals value outside 0 to 10 makes
// UpdateData(TRUE) fail, and both apply methods then return without writing anything.
void CPointDialog::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_POINT_TEXT, m_strText);
  DDX_Text(dx, IDC_POINT_FONTDESC, m_strFontDesc);
  DDX_Text(dx, IDC_POINT_LINK, m_strLink);
  DDX_CBIndex(dx, IDC_POINT_ALIGN, m_nAlign);
  DDX_CBIndex(dx, IDC_POINT_TYPE, m_nType);
  DDX_CBIndex(dx, IDC_POINT_KWH, m_nKwhType);
  DDX_Text(dx, IDC_POINT_DECIMALS, m_nDecimals);
  DDV_MinMaxInt(dx, m_nDecimals, 0, 10);
}

// Fills the lists first, because the UpdateData(FALSE) near the end can select an index only in a
// list that has entries. Between the two, the object's values go into the members and from there
// into m_Opened, which ApplyToList compares with.
BOOL CPointDialog::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  CStringArray names;
  names.Add("遥测量");
  names.Add("电度量");
  FillCombo(this, IDC_POINT_TYPE, names);
  names.RemoveAll();
  for (short k = 0; k < kEnergyTypes; ++k) names.Add(GetKwhTypeName(k));
  FillCombo(this, IDC_POINT_KWH, names);
  names.RemoveAll();
  for (const char* name : kAlignNames) names.Add(name);
  FillCombo(this, IDC_POINT_ALIGN, names);

  auto* text = dynamic_cast<CTextObj*>(m_pObject);
  if (text) {
    m_Font = text->GetLogFont();
    m_strText = text->GetText();
    m_crText = text->GetTextColor();
    const CString align = GetAlignName(text->GetFormat());
    for (int i = 0; i < 3; ++i) {
      // The stored format is turned into a name and the name into an index. A name not among the
      // three leaves m_nAlign as it was.
      if (align == kAlignNames[i]) m_nAlign = i;
    }
  }
  ShowFontDesc();
  if (auto* measured = Measured() ? dynamic_cast<CYaoCeObj*>(m_pObject) : nullptr) {
    m_nDecimals = measured->GetPointNum();
    m_strLink = measured->GetYCCode();
    // Only type id 1 is the energy entry; any other id shows as the measured one.
    m_nType = measured->GetTypeID() == 1 ? 1 : 0;
    m_nKwhType = measured->GetKWHType() >= 0 && measured->GetKWHType() < kEnergyTypes ? measured->GetKWHType() : 0;
    // Holds the object's own table id until OnLink replaces it with the picked point's table, so
    // ApplyToObject can pass it on in both cases.
    m_strTableName = measured->GetTableID();
    if (measured->GetStringFlag()) {
      CheckDlgButton(IDC_POINT_DESCRIBED, BST_CHECKED);
      SetDlgItemText(IDC_POINT_DESCRIPTIONS, measured->GetDataItem());
    }
  } else if (auto* real = dynamic_cast<CRealStringObj*>(m_pObject)) {
    m_nDecimals = real->GetPointNum();
    m_strTableId = real->GetTableID();
    m_strFieldId = real->GetFieldID();
    m_strCode = real->GetRealStringCode();
    m_strLink = m_strCode;
    // The measured and energy kinds do not apply to a real-time text, so their lists and labels
    // are hidden.
    for (int id : {IDC_POINT_TYPE_LABEL, IDC_POINT_TYPE, IDC_POINT_KWH_LABEL, IDC_POINT_KWH}) {
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    }
  }
  m_Opened.font = m_Font;
  m_Opened.colour = m_crText;
  m_Opened.align = m_nAlign;
  m_Opened.decimals = m_nDecimals;
  m_Opened.type = m_nType;
  m_Opened.kwhType = m_nKwhType;
  m_Opened.link = m_strLink;
  m_Opened.tableId = m_strTableId;
  m_Opened.fieldId = m_strFieldId;
  m_Opened.code = m_strCode;
  UpdateData(FALSE);
  // Reads the selection from the list itself, so it has to follow UpdateData. OnDescribed likewise
  // reads the check box set above.
  ShowTypeState();
  OnDescribed();
  return FALSE;
}

void CPointDialog::ShowFontDesc() { m_strFontDesc = CString(m_Font.lfFaceName) + "," + GetFontSizeName(m_Font.lfHeight); }

// The energy list is enabled only with the second type selected. No selection gives -1 and
// disables it.
void CPointDialog::ShowTypeState() {
  const int type = static_cast<int>(SendDlgItemMessage(IDC_POINT_TYPE, CB_GETCURSEL));
  if (CWnd* kwh = GetDlgItem(IDC_POINT_KWH)) kwh->EnableWindow(type > 0);
}

void CPointDialog::OnTypeChange() { ShowTypeState(); }

// The description list is edited only while it is to be stored.
void CPointDialog::OnDescribed() {
  if (CWnd* box = GetDlgItem(IDC_POINT_DESCRIPTIONS)) box->EnableWindow(IsDlgButtonChecked(IDC_POINT_DESCRIBED) == BST_CHECKED);
}

BOOL CPointDialog::PreTranslateMessage(MSG* msg) {
  // The description box takes Enter for its lines.
  CWnd* box = GetDlgItem(IDC_POINT_DESCRIPTIONS);
  // Escape goes the same way as Enter. Both skip CObjectPage's handling only while the description
  // box itself has the focus; elsewhere on the page they are handled as usual.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) && box &&
      ::GetFocus() == box->m_hWnd) {
    return CDialog::PreTranslateMessage(msg);
  }
  return CObjectPage::PreTranslateMessage(msg);
}

// Paints the colour button as a rectangle filled with m_crText, which is why a colour change only
// has to invalidate the button. Other controls go to the base page.
void CPointDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  if (id == IDC_POINT_COLOR && item && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) != 0) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CBrush brush(m_crText);
    CBrush* old = dc->SelectObject(&brush);
    dc->Rectangle(&item->rcItem);
    // The old brush has to be back in the device context before the local one is destroyed at the
    // end of the block.
    dc->SelectObject(old);
    return;
  }
  CObjectPage::OnDrawItem(id, item);
}

// The chooser works on copies of the font and colour, so cancelling leaves the page's values
// alone.
void CPointDialog::OnFont() {
  auto* text = dynamic_cast<CTextObj*>(m_pObject);
  COLORREF colour = text ? text->GetTextColor() : m_crText;
  LOGFONT font = m_Font;
  if (!pages::ChooseTextFont(this, &font, &colour)) return;
  m_Font = font;
  m_crText = colour;
  ShowFontDesc();
  Invalidate(TRUE);
  if (CWnd* swatch = GetDlgItem(IDC_POINT_COLOR)) swatch->Invalidate(TRUE);
  UpdateData(FALSE);
  // UpdateData may have moved the type selection, so the energy list is set to match it again.
  ShowTypeState();
}

void CPointDialog::OnColour() {
  CColorDialog dialog(m_crText, CC_FULLOPEN, this);
  if (dialog.DoModal() == IDOK) m_crText = dialog.GetColor();
  Invalidate(FALSE);
  if (CWnd* swatch = GetDlgItem(IDC_POINT_COLOR)) swatch->Invalidate(TRUE);
}

// A measured text is bound through the point selector, a real-time text through the status dialog.
// The chosen link stays in the members until one of the apply methods writes it.
void CPointDialog::OnLink() {
  if (auto* measured = Measured() ? dynamic_cast<CYaoCeObj*>(m_pObject) : nullptr) {
    const int type = static_cast<int>(SendDlgItemMessage(IDC_POINT_TYPE, CB_GETCURSEL));
    CSelect* select = drafton::binding::GetPointSelector();
    _PNT point{};
    // List index 1 asks the selector for kind 2 and any other selection for kind 0. The picked
    // point's kind is mapped back the same way, so kind 2 gives index 1.
    if (select) select->SetFilter(type == 1 ? 2 : 0, -1, 0);
    if (select && select->GetPntValue(point, 4, "", measured->GetYCCode(), 1)) {
      // The list shows what was picked: an energy point is an energy text.
      m_nType = point.nKind == 2 ? 1 : 0;
      m_strTableName = point.nKind == 2 ? "acc" : "analog";
      // Tells ApplyToList that m_strTableName now belongs to a picked point and may go to every
      // text in the list.
      m_bPicked = true;
      m_strLink = gbk::FieldText(point.szCode, sizeof point.szCode).c_str();
      measured->SetText("99.9");
      // The list must take the picked type now, because m_nType is read back from it a few lines
      // down and would otherwise return to the old choice.
      SendDlgItemMessage(IDC_POINT_TYPE, CB_SETCURSEL, m_nType);
    }
    // The boxes show the page's values again; the lists keep what the user chose.
    m_nAlign = static_cast<int>(SendDlgItemMessage(IDC_POINT_ALIGN, CB_GETCURSEL));
    m_nKwhType = static_cast<int>(SendDlgItemMessage(IDC_POINT_KWH, CB_GETCURSEL));
    m_nType = static_cast<int>(SendDlgItemMessage(IDC_POINT_TYPE, CB_GETCURSEL));
    UpdateData(FALSE);
    ShowTypeState();
    return;
  }
  if (dynamic_cast<CRealStringObj*>(m_pObject)) {
    // The dialog is given the addresses of the three members, and the link box follows the code
    // only on OK.
    CDlgSetStatus dialog(1, &m_strTableId, &m_strFieldId, &m_strCode, nullptr);
    if (dialog.DoModal() == IDOK) m_strLink = m_strCode;
    SetDlgItemText(IDC_POINT_LINK, m_strLink);
  }
}

// Writes the page's values to the one text without comparing them. It does nothing if the object
// is not a text, the window does not exist or a box fails its check.
void CPointDialog::ApplyToObject() {
  auto* text = dynamic_cast<CTextObj*>(m_pObject);
  if (!text || !m_hWnd || !UpdateData(TRUE)) return;
  text->SetLogFont(m_Font);
  text->SetTextColor(m_crText);
  text->SetDispMode(1);
  text->SetFormat(kFormatBase + static_cast<UINT>(m_nAlign));
  if (auto* measured = Measured() ? dynamic_cast<CYaoCeObj*>(m_pObject) : nullptr) {
    // Without a point chosen in this opening the table name is still the object's own table id
    // (taken at opening): an OK that did not touch the binding must not leave a bound text with
    // no table for the runtime to read its point from.
    measured->SetDataLink(m_nType, m_strTableName, m_strLink, "Value");
    measured->SetPointNum(m_nDecimals);
    measured->SetTypeID(static_cast<short>(m_nType));
    measured->SetKWHType(static_cast<short>(m_nKwhType));
    const bool described = IsDlgButtonChecked(IDC_POINT_DESCRIBED) == BST_CHECKED;
    // Stays empty unless the box is ticked, so unticking it clears the stored descriptions
    // together with the flag.
    CString items;
    if (described) GetDlgItemText(IDC_POINT_DESCRIPTIONS, items);
    measured->SetStringFlag(described ? 1 : 0);
    measured->SetDataItem(items);
  } else if (auto* real = dynamic_cast<CRealStringObj*>(m_pObject)) {
    real->SetTableID(m_strTableId);
    real->SetFieldID(m_strFieldId);
    real->SetRealStringCode(m_strCode);
    real->SetPointNum(m_nDecimals);
  }
}

// Changes only what differs from the values at opening, so texts with different fonts, links or
// decimals keep their own wherever the user left the page alone.
void CPointDialog::ApplyToList() {
  if (!m_hWnd || !UpdateData(TRUE)) return;
  // Compares the structures byte by byte. The opening copy was made from m_Font itself, so they
  // match until OnFont puts in another font.
  const bool fontChanged = std::memcmp(&m_Font, &m_Opened.font, sizeof m_Font) != 0;
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_ObjList.GetNth(i));
    auto* text = dynamic_cast<CTextObj*>(obj);
    if (!text) continue;
    if (fontChanged) text->SetLogFont(m_Font);
    if (m_crText != m_Opened.colour) {
      text->SetTextColor(m_crText);
      text->SetDispMode(1);
    }
    if (m_nAlign != m_Opened.align) text->SetFormat(kFormatBase + static_cast<UINT>(m_nAlign));
    if (auto* measured = obj->GetObjectShape() == kMeasuredText ? dynamic_cast<CYaoCeObj*>(obj) : nullptr) {
      if (m_nDecimals != m_Opened.decimals) measured->SetPointNum(m_nDecimals);
      if (m_nType != m_Opened.type) measured->SetTypeID(static_cast<short>(m_nType));
      if (m_nKwhType != m_Opened.kwhType) measured->SetKWHType(static_cast<short>(m_nKwhType));
      if (m_bPicked || m_strLink != m_Opened.link) {
        // Without a pick, a changed link goes in with each text's own table id; after a pick, all
        // of them get the picked point's table.
        measured->SetDataLink(m_nType, m_bPicked ? m_strTableName : measured->GetTableID(), m_strLink, "Value");
      }
    } else if (auto* real = obj->GetObjectShape() == kRealTimeText ? dynamic_cast<CRealStringObj*>(obj) : nullptr) {
      // Table, field and code name one value together, so a change in any of them writes all
      // three.
      if (m_strTableId != m_Opened.tableId || m_strFieldId != m_Opened.fieldId || m_strCode != m_Opened.code) {
        real->SetTableID(m_strTableId);
        real->SetFieldID(m_strFieldId);
        real->SetRealStringCode(m_strCode);
      }
      if (m_nDecimals != m_Opened.decimals) real->SetPointNum(m_nDecimals);
    }
  }
}
