// The button pages.
#include "Drafton/pages/ButtonPages.h"

#include <string>

#include "Drafton/PublicEdit.h"
#include "Drafton/controls/PictureImport.h"
#include "Drafton/pages/InstrumentPages.h"
#include "Drafton/pages/PageControls.h"
#include "PageNumbers.h"
#include "afxcmn.h"
#include "afxgdi.h"
#include "compat/gbk.h"
#include "compat/whole_number.h"
#include "graph/ButtonObj.h"
#include "instrument_pages_ids.h"

namespace {

// Two property pages edit one button object through its info record: the first covers caption,
// icon, font, position, group and flags, the second lighting, angles, radii, colours, event point
// and tooltip. Each loads the record into members and controls on opening. On apply each takes the
// record afresh from the object, changes its own fields and stores the whole, so a page applied
// later keeps what the other has just written. Texts, numbers and flags left as shown keep their
// stored value instead of being converted back from the display.
CButtonObj* Button(CBaseObj* obj) { return dynamic_cast<CButtonObj*>(obj); }

// A text field keeps its stored bytes when its text was not changed; another text is cut on a
// character boundary.
template <size_t N>
void WriteText(char (&field)[N], const CString& text) {
  if (gbk::FieldText(field, N) == static_cast<LPCTSTR>(text)) return;
  gbk::CopyToField(field, N, static_cast<LPCTSTR>(text));
}

// A flag keeps its stored value (which may be any non-zero) while its box shows it unchanged.
template <class T>
void WriteFlag(T& field, bool on) {
  // A stored 5 stays 5 while its box is checked and becomes 0 once the box is cleared; a stored 0
  // becomes 1 when the box is checked.
  if ((field != 0) != on) field = on ? 1 : 0;
}

// The radio of a group that is checked, -1 for none.
int CheckedOf(CWnd* page, std::initializer_list<int> ids) {
  // The result is the position in ids, and that position is what gets stored: for left, centre,
  // right it is 0, 1 or 2.
  int index = 0;
  for (int id : ids) {
    if (::IsDlgButtonChecked(page->m_hWnd, id) == BST_CHECKED) return index;
    ++index;
  }
  return -1;
}

// The counterpart of CheckedOf. Both count positions in ids, so a group must be passed in the same
// order to both, or a stored number would come back as another choice. Value 1 checks the second
// radio and clears the others.
void CheckOne(CWnd* page, std::initializer_list<int> ids, int value) {
  int index = 0;
  for (int id : ids) ::CheckDlgButton(page->m_hWnd, id, index++ == value ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

// ---- 按钮属性 --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CButtonDialog, CObjectPage)
  ON_WM_PAINT()
  ON_WM_DRAWITEM()
  ON_BN_CLICKED(IDC_BUTTON_FONT, OnFont)
  ON_BN_CLICKED(IDC_BUTTON_TEXTCOLOR, OnTextColour)
  ON_BN_CLICKED(IDC_BUTTON_ACTIVECOLOR, OnActiveColour)
  ON_BN_CLICKED(IDC_BUTTON_ICON_PICK, OnIcon)
  ON_BN_CLICKED(IDC_BUTTON_DEFAULT, OnDefault)
END_MESSAGE_MAP()

CButtonDialog::CButtonDialog(CWnd* parent) : CObjectPage(IDD_BUTTON_PAGE, parent) {}

BOOL CButtonDialog::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  CButtonObj* button = Button(m_pObject);
  if (!button) return FALSE;
  const STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
  SetDlgItemText(IDC_BUTTON_TEXT, gbk::FieldText(info.szText, sizeof info.szText).c_str());
  SetDlgItemText(IDC_BUTTON_ICON, gbk::FieldText(info.szBmpFile, sizeof info.szBmpFile).c_str());
  m_crText = info.crText;
  m_crActive = info.crActive;
  m_Font = info.lfText;
  ShowFont();
  // A stored position outside 0..2 checks no radio and is kept.
  CheckOne(this, {IDC_BUTTON_LEFT, IDC_BUTTON_HCENTER, IDC_BUTTON_RIGHT}, info.nHorzPos);
  CheckOne(this, {IDC_BUTTON_TOP, IDC_BUTTON_VCENTER, IDC_BUTTON_BOTTOM}, info.nVertPos);
  CheckOne(this, {IDC_BUTTON_ROUND, IDC_BUTTON_RECT}, info.bRect ? 1 : 0);
  CheckDlgButton(IDC_BUTTON_CHECK, info.bCheck ? BST_CHECKED : BST_UNCHECKED);
  // The text is kept as shown so that CheckValues and ApplyToObject can tell an edited group
  // number from an untouched one by comparing strings.
  m_strShownGroup.Format("%d", info.nGroup);
  SetDlgItemText(IDC_BUTTON_GROUP, m_strShownGroup);
  m_bDefault = info.bDefault ? 1 : 0;
  CheckDlgButton(IDC_BUTTON_DEFAULT, m_bDefault ? BST_CHECKED : BST_UNCHECKED);
  return FALSE;
}

void CButtonDialog::ShowFont() {
  const std::string face = gbk::FieldText(m_Font.lfFaceName, sizeof m_Font.lfFaceName);
  CString text(face.c_str());
  text += ",";
  text += GetFontSizeName(m_Font.lfHeight);
  SetDlgItemText(IDC_BUTTON_FONTNAME, text);
}

void CButtonDialog::OnPaint() {
  // Constructed before the early return on purpose of painting rules: CPaintDC validates the
  // update region, and without that Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  CWnd* frame = GetDlgItem(IDC_BUTTON_TEXTFRAME);
  if (!frame) return;
  CRect rect;
  frame->GetWindowRect(&rect);
  // GetWindowRect gives screen coordinates, while the paint DC works in client coordinates of the
  // page.
  ScreenToClient(&rect);
  CBrush brush(m_crText);
  dc.FillRect(&rect, &brush);
}

void CButtonDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  if (id == IDC_BUTTON_TEXTCOLOR) pages::DrawColourSwatch(item, m_crText);
  if (id == IDC_BUTTON_ACTIVECOLOR) pages::DrawColourSwatch(item, m_crActive);
  CObjectPage::OnDrawItem(id, item);
}

void CButtonDialog::OnFont() {
  // The chooser works on copies, so a cancelled choice leaves both the font and the text colour as
  // they were.
  LOGFONT font = m_Font;
  COLORREF colour = m_crText;
  if (!pages::ChooseTextFont(this, &font, &colour)) return;
  m_Font = font;
  m_crText = colour;
  ShowFont();
  // The font choice can change the text colour too, so the area that OnPaint fills with it has to
  // be drawn again.
  Invalidate(FALSE);
}

void CButtonDialog::OnTextColour() {
  pages::ChooseSwatchColour(this, &m_crText);
  Invalidate(FALSE);
}

void CButtonDialog::OnActiveColour() {
  pages::ChooseSwatchColour(this, &m_crActive);
  Invalidate(FALSE);
}

// A picture from another folder is copied into the picture folder: the button looks a bare name
// up there, so naming it without its folder alone would leave the button without its icon.
void CButtonDialog::OnIcon() {
  CString current;
  GetDlgItemText(IDC_BUTTON_ICON, current);
  CString name;
  if (ImportPicture(ButtonIconImport(), current, &name, this) != PICTURE_CHOSEN) return;
  // The name goes only into the edit; ApplyToObject reads it from there and stores it in the
  // record.
  SetDlgItemText(IDC_BUTTON_ICON, name);
}

void CButtonDialog::OnDefault() { m_bDefault = IsDlgButtonChecked(IDC_BUTTON_DEFAULT) == BST_CHECKED ? 1 : 0; }

BOOL CButtonDialog::CheckValues() {
  if (!CObjectPage::CheckValues()) return FALSE;
  CString group;
  GetDlgItemText(IDC_BUTTON_GROUP, group);
  int number = 0;
  // The number parsed here serves only as a test; ApplyToObject parses the text again. An
  // untouched group is accepted without parsing.
  if (group != m_strShownGroup && !compat::ParseWholeNumber(static_cast<LPCSTR>(group), number)) {
    return Refuse("组号必须是整数!", IDC_BUTTON_GROUP, MB_ICONEXCLAMATION);
  }
  return TRUE;
}

void CButtonDialog::ApplyToObject() {
  CButtonObj* button = Button(m_pObject);
  if (!button) return;
  CString caption, icon, group;
  GetDlgItemText(IDC_BUTTON_TEXT, caption);
  GetDlgItemText(IDC_BUTTON_ICON, icon);
  GetDlgItemText(IDC_BUTTON_GROUP, group);
  STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
  WriteText(info.szText, caption);
  // A name typed into the edit is stored as typed: a full path names its file itself.
  WriteText(info.szBmpFile, icon);
  info.crText = m_crText;
  info.crActive = m_crActive;
  info.lfText = m_Font;
  const int horz = CheckedOf(this, {IDC_BUTTON_LEFT, IDC_BUTTON_HCENTER, IDC_BUTTON_RIGHT});
  if (horz >= 0) info.nHorzPos = horz;
  const int vert = CheckedOf(this, {IDC_BUTTON_TOP, IDC_BUTTON_VCENTER, IDC_BUTTON_BOTTOM});
  if (vert >= 0) info.nVertPos = vert;
  const int outline = CheckedOf(this, {IDC_BUTTON_ROUND, IDC_BUTTON_RECT});
  // Position 1 is the rectangle radio, matching the order used on opening. With neither radio
  // checked the stored outline stays.
  if (outline >= 0) WriteFlag(info.bRect, outline == 1);
  const bool toggle = IsDlgButtonChecked(IDC_BUTTON_CHECK) == BST_CHECKED;
  WriteFlag(info.bCheck, toggle);
  // The toggle state goes to the button itself as well as into the record. The copy in info was
  // taken earlier, so it does not pick up anything this call changes in the object; bCheck is
  // therefore set in it separately.
  button->SetCheck(toggle ? 1 : 0);
  // CheckValues refused a changed text that is no whole number; an untouched text keeps its value.
  int number = 0;
  if (group != m_strShownGroup && compat::ParseWholeNumber(static_cast<LPCSTR>(group), number)) info.nGroup = number;
  WriteFlag(info.bDefault, m_bDefault != 0);
  button->SetObjectInfo(info);
}

// ---- 按钮扩展 --------------------------------------------------------------------------------

namespace {

// The nine edits in the order they are read.
const int kEditIds[CButtonXDialog::kEdits] = {
    IDC_BUTTONX_AMBIENT, IDC_BUTTONX_DIFFUSE, IDC_BUTTONX_INTENSITY, IDC_BUTTONX_SPOTBRIGHT, IDC_BUTTONX_HANGLE,
    IDC_BUTTONX_SPOT,    IDC_BUTTONX_OUTER,   IDC_BUTTONX_INNER,     IDC_BUTTONX_VANGLE};

// One row for each spin control: its id and the inclusive limits that OnInitDialog gives it.
struct SpinRange {
  int spin, lower, upper;
};
// These limits bind the arrows only. A number typed into an edit is not held to them, and
// ApplyToObject does not clamp it either.
const SpinRange kSpins[] = {
    {IDC_BUTTONX_VANGLE_SPIN, -360, 360}, {IDC_BUTTONX_HANGLE_SPIN, -360, 360}, {IDC_BUTTONX_AMBIENT_SPIN, 0, 100},
    {IDC_BUTTONX_DIFFUSE_SPIN, 0, 100},   {IDC_BUTTONX_INTENSITY_SPIN, 0, 100}, {IDC_BUTTONX_SPOTBRIGHT_SPIN, 0, 100},
    {IDC_BUTTONX_SPOT_SPIN, 0, 100},      {IDC_BUTTONX_OUTER_SPIN, 0, 100},     {IDC_BUTTONX_INNER_SPIN, 0, 100}};

}  // namespace

// ON_CONTROL_RANGE hands the control id to the handler, which ON_BN_CLICKED does not. The face and
// light buttons are therefore mapped as ranges of one, so that OnSwatch can serve them along with
// the state and mask swatches.
BEGIN_MESSAGE_MAP(CButtonXDialog, CObjectPage)
  ON_WM_DRAWITEM()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_BUTTONX_FACE, IDC_BUTTONX_FACE, OnSwatch)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_BUTTONX_LIGHT, IDC_BUTTONX_LIGHT, OnSwatch)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_BUTTONX_STATE0, IDC_BUTTONX_MASK, OnSwatch)
  ON_BN_CLICKED(IDC_BUTTONX_EVENT_PICK, OnPickEvent)
END_MESSAGE_MAP()

CButtonXDialog::CButtonXDialog(CWnd* parent) : CObjectPage(IDD_BUTTONX_PAGE, parent) {}

void CButtonXDialog::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_BUTTONX_AMBIENT, m_fAmbient);
  DDX_Text(dx, IDC_BUTTONX_DIFFUSE, m_fDiffuse);
  DDX_Text(dx, IDC_BUTTONX_INTENSITY, m_fIntensity);
  DDX_Text(dx, IDC_BUTTONX_SPOTBRIGHT, m_fSpotBright);
  DDX_Text(dx, IDC_BUTTONX_HANGLE, m_fHorzAngle);
  DDX_Text(dx, IDC_BUTTONX_SPOT, m_nSpot);
  DDX_Text(dx, IDC_BUTTONX_OUTER, m_nOuterRadius);
  DDX_Text(dx, IDC_BUTTONX_INNER, m_nInnerRadius);
  DDX_Text(dx, IDC_BUTTONX_VANGLE, m_fVertAngle);
}

BOOL CButtonXDialog::OnInitDialog() {
  CObjectPage::OnInitDialog();
  for (const SpinRange& s : kSpins) {
    ::SendMessage(::GetDlgItem(m_hWnd, s.spin), UDM_SETRANGE32, static_cast<WPARAM>(s.lower), s.upper);
  }
  TakeFromHost();
  CButtonObj* button = Button(m_pObject);
  if (!button) return FALSE;
  const STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
  // The four light values are shown at ten times their stored size, and ApplyToObject divides by
  // ten again: a stored 0.5 appears as 5, and a 7 typed over it is stored as 0.7.
  m_fAmbient = static_cast<float>(info.fAmbient * 10.0);
  m_fDiffuse = static_cast<float>(info.fDiffuse * 10.0);
  m_fIntensity = static_cast<float>(info.fIntensity * 10.0);
  m_fSpotBright = static_cast<float>(info.fSpotBright * 10.0);
  m_fHorzAngle = info.fHorzAngle;
  m_fVertAngle = info.fVertAngle;
  m_nSpot = info.nSpot;
  m_nOuterRadius = info.nOuterRadius;
  m_nInnerRadius = info.nInnerRadius;
  m_crButton = info.crButton;
  m_crLight = info.crLight;
  m_crMask = info.crMask;
  for (int i = 0; i < 5; ++i) m_crStates[i] = info.crExtend[i];
  SetDlgItemText(IDC_BUTTONX_EVENT, gbk::FieldText(info.szEventPoint, sizeof info.szEventPoint).c_str());
  SetDlgItemText(IDC_BUTTONX_TOOLTIP, gbk::FieldText(info.szToolTip, sizeof info.szToolTip).c_str());
  CheckDlgButton(IDC_BUTTONX_EXTEND, info.bExtend ? BST_CHECKED : BST_UNCHECKED);
  UpdateData(FALSE);
  // Read back only after UpdateData has formatted the values, so m_Shown holds the exact text of
  // each edit. Taken earlier, the texts would differ from the display and every edit would look
  // changed on apply.
  for (int i = 0; i < kEdits; ++i) GetDlgItemText(kEditIds[i], m_Shown[i]);
  return FALSE;
}

// Maps a swatch's control id to the member that holds its colour, or to null for other controls.
// Drawing and choosing both go through it, and the chooser writes straight into the member, so a
// further swatch needs an entry here besides its message mapping.
COLORREF* CButtonXDialog::SwatchColour(int id) {
  if (id == IDC_BUTTONX_FACE) return &m_crButton;
  if (id == IDC_BUTTONX_LIGHT) return &m_crLight;
  if (id == IDC_BUTTONX_MASK) return &m_crMask;
  // The distance from the first state id is the array index, so the five state ids must stay
  // consecutive and in the order of crExtend.
  if (id >= IDC_BUTTONX_STATE0 && id <= IDC_BUTTONX_STATE4) return &m_crStates[id - IDC_BUTTONX_STATE0];
  return nullptr;
}

void CButtonXDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  if (COLORREF* colour = SwatchColour(id)) pages::DrawColourSwatch(item, *colour);
  CObjectPage::OnDrawItem(id, item);
}

void CButtonXDialog::OnSwatch(UINT id) {
  COLORREF* colour = SwatchColour(static_cast<int>(id));
  if (!colour) return;
  pages::ChooseSwatchColour(this, colour);
  Invalidate(FALSE);
}

void CButtonXDialog::OnPickEvent() {
  CButtonObj* button = Button(m_pObject);
  if (!button) return;
  // The selector starts from the stored source, not from what was typed.
  const STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
  CString code;
  if (pages::PickInstrumentPoint(1, gbk::FieldText(info.szEventPoint, sizeof info.szEventPoint).c_str(), &code)) {
    SetDlgItemText(IDC_BUTTONX_EVENT, code);
  }
}

void CButtonXDialog::ApplyToObject() {
  CButtonObj* button = Button(m_pObject);
  if (!button) return;
  // The bound values were taken and checked by CheckValues before any page writes; the record is
  // taken after the caption page stored its copy.
  STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
  // Both arrays follow the order of the first four entries in kEditIds, so one index selects the
  // edit, the member and the record field. Changing one order means changing all three.
  float* const lights[] = {&info.fAmbient, &info.fDiffuse, &info.fIntensity, &info.fSpotBright};
  const float shownLights[] = {m_fAmbient, m_fDiffuse, m_fIntensity, m_fSpotBright};
  // An edit whose text was left as shown keeps the stored value to the bit.
  auto changed = [this](int index) {
    CString text;
    GetDlgItemText(kEditIds[index], text);
    return text != m_Shown[index];
  };
  for (int i = 0; i < 4; ++i) {
    if (changed(i)) *lights[i] = static_cast<float>(shownLights[i] / 10.0);
  }
  // The numbers 4 to 8 are positions in kEditIds: horizontal angle, spot, outer radius, inner
  // radius, vertical angle. Reordering that table without these lines would test one edit and
  // store another.
  if (changed(4)) info.fHorzAngle = m_fHorzAngle;
  if (changed(5)) info.nSpot = m_nSpot;
  if (changed(6)) info.nOuterRadius = m_nOuterRadius;
  if (changed(7)) info.nInnerRadius = m_nInnerRadius;
  if (changed(8)) info.fVertAngle = m_fVertAngle;
  // The colours need no comparison with the display: the members were copied from the record
  // without conversion, so an unchanged one writes back the same value.
  info.crButton = m_crButton;
  info.crLight = m_crLight;
  info.crMask = m_crMask;
  for (int i = 0; i < 5; ++i) info.crExtend[i] = m_crStates[i];
  CString event, tip;
  GetDlgItemText(IDC_BUTTONX_EVENT, event);
  GetDlgItemText(IDC_BUTTONX_TOOLTIP, tip);
  // WriteText compares with the record just taken from the object, so an event point or tooltip
  // that reads the same keeps its stored bytes.
  WriteText(info.szEventPoint, event);
  WriteText(info.szToolTip, tip);
  WriteFlag(info.bExtend, IsDlgButtonChecked(IDC_BUTTONX_EXTEND) == BST_CHECKED);
  button->SetObjectInfo(info);
}
