// The general page. An apply changes the objects it edits and nothing else: the defaults for new
// objects are set only by the canvas's border and background commands and the drawing style dialog.
#include "Drafton/pages/CommonPage.h"

#include <cstdlib>
#include <initializer_list>

#include "Drafton/PublicEdit.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/pages/PageControls.h"
#include "Drafton/pages/PropertyDialog.h"
#include "compat/decimal_number.h"
#include "graph/BaseObj.h"
#include "pages_ids.h"

namespace {

bool In(int shape, std::initializer_list<int> codes) {
  for (int code : codes) {
    if (code == shape) return true;
  }
  return false;
}

// Controls disabled by shape code.
const std::initializer_list<int> kNoAngle = {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_IMAGE, SHAPE_CLOCK,   SHAPE_GRID,
                                             SHAPE_LINKLINE, SHAPE_PLUGIN,  SHAPE_ATS,   SHAPE_BUSLINE, SHAPE_POWERLINE,
                                             SHAPE_BAR,      SHAPE_PIEGRP,  SHAPE_TERM,  SHAPE_YAOKONG};
// EnableByShape uses this list for the hatch, transparent and picture boxes as well as for the
// background colour.
const std::initializer_list<int> kNoBackColor = {
    SHAPE_POLYLINE,  SHAPE_ELLIPSEARC,  SHAPE_IMAGE,   SHAPE_LINKLINE,  SHAPE_PLUGIN,     SHAPE_ATS,
    SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_BUSLINE, SHAPE_POWERLINE, SHAPE_YAOCE,      SHAPE_BAR,
    SHAPE_STATUS,    SHAPE_SIGN,        SHAPE_PIEGRP,  SHAPE_TERM,      SHAPE_REALSTRING, SHAPE_YAOKONG};
const std::initializer_list<int> kNoFollow = {SHAPE_ATS,    SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_BAR,
                                              SHAPE_STATUS, SHAPE_SIGN,      SHAPE_PIEGRP};
const std::initializer_list<int> kNoPen = {SHAPE_PLUGIN,      SHAPE_ATS, SHAPE_CONTAINER,
                                           SHAPE_POINTDEVICE, SHAPE_BAR, SHAPE_SIGN};
// Differs from kNoPen only in leaving out SHAPE_PLUGIN, whose line colour stays editable while its
// line style and width do not.
const std::initializer_list<int> kNoPenColor = {SHAPE_ATS, SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_BAR, SHAPE_SIGN};

// The cast drops the fraction towards zero: 12.7 shows as "12" and -3.7 as "-3".
CString Whole(double value) {
  CString text;
  text.Format("%d", static_cast<int>(value));
  return text;
}

// A coordinate as typed; CheckValues has refused any text that is not a decimal number.
double Coordinate(const CString& text) {
  double value = 0;
  compat::ParseDecimalNumber(static_cast<const char*>(text), value);
  return value;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCommonPage, CObjectPage)
  ON_BN_CLICKED(IDC_COMMON_SCRIPT, OnScript)
  ON_BN_CLICKED(IDC_COMMON_HOTLINK, OnHotLink)
  ON_BN_CLICKED(IDC_COMMON_PICTURE, OnPictureCheck)
  ON_BN_CLICKED(IDC_COMMON_BROWSE, OnBrowse)
  ON_EN_KILLFOCUS(IDC_COMMON_NAME, OnNameKillFocus)
END_MESSAGE_MAP()

CCommonPage::CCommonPage(CWnd* parent) : CObjectPage(IDD_COMMON_PAGE, parent) {}

// Wider than WritesFill by two kinds, SHAPE_CLOCK and SHAPE_ATSNODE: their fill is read for
// display, but this page does not write it back.
bool CCommonPage::ShowsFill(int shape) {
  return In(shape, {SHAPE_POLYGON, SHAPE_RECT, SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_PIE, SHAPE_TEXT, SHAPE_CLOCK,
                    SHAPE_GRID, SHAPE_ATSNODE, SHAPE_COUNTER, SHAPE_YAOCE, SHAPE_CURVE, SHAPE_REALSTRING, SHAPE_YAOKONG,
                    SHAPE_BUTTON, SHAPE_METER});
}

// Both apply methods ask this before SetBrushStyle. A kind added here should also be in ShowsFill,
// or the page would write a fill over one it never showed.
bool CCommonPage::WritesFill(int shape) {
  return In(shape,
            {SHAPE_POLYGON, SHAPE_RECT, SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_PIE, SHAPE_TEXT, SHAPE_GRID, SHAPE_BUTTON,
             SHAPE_METER, SHAPE_COUNTER, SHAPE_YAOCE, SHAPE_CURVE, SHAPE_REALSTRING, SHAPE_YAOKONG});
}

void CCommonPage::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  // This runs on every UpdateData, but the lists may be attached to their windows only once. The
  // handle is null only before the first exchange.
  if (!m_LineStyleList.m_hWnd) {
    DDX_Control(dx, IDC_COMMON_LINESTYLE, m_LineStyleList);
    DDX_Control(dx, IDC_COMMON_LINECOLOR, m_LineColorList);
    DDX_Control(dx, IDC_COMMON_BACKCOLOR, m_BackColorList);
    DDX_Control(dx, IDC_COMMON_HATCH, m_HatchList);
  }
  DDX_Text(dx, IDC_COMMON_TYPE, m_strType);
  DDX_Text(dx, IDC_COMMON_NAME, m_strName);
  DDX_Text(dx, IDC_COMMON_ANGLE, m_nAngle);
  // A DDV check must directly follow the DDX call for its field, so that a refusal puts the focus
  // there. Both ends count: 0 and 360 pass, 361 makes UpdateData(TRUE) fail and CheckValues return
  // FALSE.
  DDV_MinMaxInt(dx, m_nAngle, 0, 360);
  DDX_Check(dx, IDC_COMMON_ENABLED, m_bEnabled);
  DDX_Check(dx, IDC_COMMON_VISIBLE, m_bVisible);
  DDX_Check(dx, IDC_COMMON_LOCK, m_bLock);
  DDX_Check(dx, IDC_COMMON_FOLLOW, m_bFollowLayer);
  DDX_Text(dx, IDC_COMMON_WIDTH, m_nWidth);
  DDV_MinMaxInt(dx, m_nWidth, 0, 10);
  DDX_Check(dx, IDC_COMMON_TRANSPARENT, m_bTransparent);
  DDX_Check(dx, IDC_COMMON_PICTURE, m_bPicture);
  DDX_Text(dx, IDC_COMMON_PICTURE_FILE, m_strPicture);
  DDX_Text(dx, IDC_COMMON_X1, m_strX1);
  DDX_Text(dx, IDC_COMMON_Y1, m_strY1);
  DDX_Text(dx, IDC_COMMON_X2, m_strX2);
  DDX_Text(dx, IDC_COMMON_Y2, m_strY2);
}

BOOL CCommonPage::OnInitDialog() {
  CObjectPage::OnInitDialog();
  SetFocus();
  // The same limits as the width check in DoDataExchange; change the two together, or the arrows
  // could reach a width that the check refuses.
  if (CWnd* spin = GetDlgItem(IDC_COMMON_WIDTH_SPIN)) ::SendMessage(spin->m_hWnd, UDM_SETRANGE32, 0, 10);
  TakeFromHost();
  CBaseObj* obj = m_pObject;
  if (!obj) return FALSE;
  const int shape = obj->GetObjectShape();

  m_bVisible = obj->IsObjectVisible() ? 1 : 0;
  m_bLock = obj->IsLock() ? 1 : 0;
  // The box is the reverse of the object's own mode, so both apply methods turn it round again: a
  // ticked box writes mode 0, a clear one writes 1.
  m_bFollowLayer = obj->IsSelfDispMode() ? 0 : 1;
  m_nAngle = obj->GetRotateAngle();
  m_strName = obj->GetObjectName();
  m_strType = GetObjectLayerName(obj);

  const CLineStyle& pen = obj->GetLineStyle();
  // The stored colour and style are kept beside the lists, because both apply methods use them as
  // the starting values they hand to the selection helpers.
  m_crObjLine = pen.m_color;
  m_nObjLineStyle = pen.m_style;
  m_nWidth = pen.m_width;
  pages::ShowLineStyle(m_LineStyleList, pen.m_style);
  pages::ShowColour(m_LineColorList, pen.m_color);
  // Only the bit with value 2 counts: a style of 2 or 3 ticks the box, a style of 1 leaves it
  // clear.
  m_bEnabled = (obj->GetStyle() & 2) ? 1 : 0;

  EnableByShape(shape);

  // Kinds without a fill show white, solid, no picture, transparent.
  CBrushStyle fill(0xFFFFFF, -1);
  // These values stay in place when ShowsFill is false, because GetBrushStyle is then not called.
  fill.m_hollowFlag = 1;
  fill.m_backImageFlag = 0;
  if (ShowsFill(shape)) obj->GetBrushStyle(fill);
  m_crObjBack = fill.m_color;
  m_nObjHatch = fill.m_style;
  m_bPicture = fill.m_backImageFlag ? 1 : 0;
  // A picture name stored without its flag is not shown, so the page starts with the box and the
  // name in agreement.
  m_strPicture = m_bPicture ? fill.GetBackImageName() : "";
  m_bTransparent = fill.m_hollowFlag ? 1 : 0;
  pages::ShowColour(m_BackColorList, fill.m_color);
  // This comes after EnableByShape and sets the state outright. Without the test for SHAPE_BUTTON
  // it would switch the browse button on again for a button that has a picture.
  if (CWnd* browse = GetDlgItem(IDC_COMMON_BROWSE)) browse->EnableWindow(m_bPicture && shape != SHAPE_BUTTON);
  pages::ShowHatch(m_HatchList, fill.m_style);

  const CFRect rect = obj->GetObjectRect();
  m_strX1 = Whole(rect.left);
  m_strY1 = Whole(rect.top);
  m_strX2 = Whole(rect.right);
  m_strY2 = Whole(rect.bottom);

  // The snapshot is made once all members and lists are filled. ApplyToList writes only what
  // differs from it, so a value added to the page for lists needs an entry here too.
  m_Shown.visible = m_bVisible;
  m_Shown.lock = m_bLock;
  m_Shown.follow = m_bFollowLayer;
  m_Shown.angle = m_nAngle;
  m_Shown.enabled = m_bEnabled;
  // The list position is kept, not the style itself. If the object's pen matches no entry, an
  // untouched list still compares equal and the pens of the list stay as they are.
  m_Shown.lineStyleIndex = m_LineStyleList.GetCurSel();
  m_Shown.lineColorIndex = m_LineColorList.GetCurSel();
  m_Shown.width = m_nWidth;
  m_Shown.backColor = m_crObjBack;
  m_Shown.hatch = m_nObjHatch;
  m_Shown.picture = m_bPicture;
  m_Shown.pictureName = m_strPicture;
  m_Shown.transparent = m_bTransparent;
  m_Shown.x1 = m_strX1;
  m_Shown.y1 = m_strY1;
  m_Shown.x2 = m_strX2;
  m_Shown.y2 = m_strY2;

  // The two editors act on one object at once; they have nothing to do for a list.
  for (int id : {IDC_COMMON_SCRIPT, IDC_COMMON_HOTLINK}) {
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(!m_bListMode);
  }
  UpdateData(FALSE);
  // FALSE tells the dialog manager not to move the focus to the first control, as SetFocus above
  // has already placed it.
  return FALSE;
}

// This only disables, so the lists add up: a shape found in several of them loses the controls of
// each. Nothing here switches a control back on.
void CCommonPage::EnableByShape(int shape) {
  auto disable = [this](int id) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  };
  if (In(shape, kNoAngle)) disable(IDC_COMMON_ANGLE);
  if (In(shape, kNoBackColor)) disable(IDC_COMMON_BACKCOLOR);
  // A clock is not in kNoBackColor: it keeps its background colour control but loses these three.
  if (In(shape, kNoBackColor) || shape == SHAPE_CLOCK) {
    for (int id : {IDC_COMMON_HATCH, IDC_COMMON_TRANSPARENT, IDC_COMMON_PICTURE}) disable(id);
  }
  if (In(shape, kNoFollow)) disable(IDC_COMMON_FOLLOW);
  if (shape == SHAPE_TEXT) disable(IDC_COMMON_PICTURE);
  if (In(shape, kNoPen)) {
    disable(IDC_COMMON_LINESTYLE);
    disable(IDC_COMMON_WIDTH);
  }
  // A real-time value text is read from a display file without a frame, whatever its width.
  if (shape == SHAPE_REALSTRING) disable(IDC_COMMON_WIDTH);
  if (In(shape, kNoPenColor)) disable(IDC_COMMON_LINECOLOR);
  if (shape == SHAPE_BUTTON) {
    for (int id : {IDC_COMMON_TRANSPARENT, IDC_COMMON_HATCH, IDC_COMMON_PICTURE, IDC_COMMON_PICTURE_FILE,
                   IDC_COMMON_ANGLE, IDC_COMMON_BROWSE}) {
      disable(id);
    }
  }
}

// Both apply methods read the members, not the controls, so this must have run first:
// UpdateData(TRUE) moves the typed values across. If a range check fails there, MFC has already
// told the user.
BOOL CCommonPage::CheckValues() {
  if (!UpdateData(TRUE)) return FALSE;
  // The name field holds 63 bytes and its terminator.
  if (!m_bListMode && m_strName.GetLength() >= kNameFieldBytes) {
    return Refuse("命名太长，请重新命名!", IDC_COMMON_NAME, MB_ICONEXCLAMATION);
  }
  // A coordinate the user changed must be a decimal number ("12a" is not 12); what the page showed
  // always is one, and a list leaves an unchanged one alone.
  const struct {
    // References, so the table compares the live members with the snapshot without copying the
    // strings.
    const CString& typed;
    const CString& shown;
    int id;
  } coordinates[] = {{m_strX1, m_Shown.x1, IDC_COMMON_X1},
                     {m_strY1, m_Shown.y1, IDC_COMMON_Y1},
                     {m_strX2, m_Shown.x2, IDC_COMMON_X2},
                     {m_strY2, m_Shown.y2, IDC_COMMON_Y2}};
  for (const auto& c : coordinates) {
    double value = 0;
    // The comparison is on text. Changing "12" to "12.0" counts as a change and passes because it
    // parses; text left alone is not parsed here at all.
    if (c.typed != c.shown && !compat::ParseDecimalNumber(static_cast<const char*>(c.typed), value)) {
      return Refuse("坐标必须是数值!", c.id, MB_ICONEXCLAMATION);
    }
  }
  return TRUE;
}

// The corners go in as left, top, right, bottom. Nothing is swapped here if X1 is typed larger
// than X2.
CFRect CCommonPage::TypedRect() const {
  return CFRect(Coordinate(m_strX1), Coordinate(m_strY1), Coordinate(m_strX2), Coordinate(m_strY2));
}

// Everything is written without comparing it with m_Shown, unlike ApplyToList, because the page's
// values came from this one object.
void CCommonPage::ApplyToObject() {
  CBaseObj* obj = m_pObject;
  if (!obj) return;
  const int shape = obj->GetObjectShape();
  obj->SetObjectName(m_strName);
  obj->SetObjectVisible(m_bVisible);
  obj->SetLock(m_bLock);
  obj->SetDispMode(m_bFollowLayer ? 0 : 1);
  obj->SetRotateAngle(static_cast<short>(m_nAngle));

  COLORREF lineColour = m_crObjLine;
  int lineStyle = m_nObjLineStyle;
  pages::SelectedColour(m_LineColorList, &lineColour);
  pages::SelectedStyle(m_LineStyleList, &lineStyle);
  CLineStyle pen(lineStyle, lineColour, static_cast<short>(m_nWidth));
  obj->SetLineStyle(pen);

  // These two lines bring box and name into agreement. A clear box drops the name, and a ticked
  // box without a file name becomes 0, so the fill never claims a picture it has no name for.
  if (!m_bPicture) m_strPicture.Empty();
  if (m_strPicture.IsEmpty()) m_bPicture = 0;
  COLORREF backColour = m_crObjBack;
  int hatch = m_nObjHatch;
  pages::SelectedColour(m_BackColorList, &backColour);
  pages::SelectedStyle(m_HatchList, &hatch);
  // The fill is built new, not read from the object, so the picture flag and the hollow flag have
  // to be set here as well.
  CBrushStyle fill(backColour, hatch);
  fill.SetBackImageFlag(static_cast<unsigned char>(m_bPicture));
  if (m_bPicture) fill.SetBackImageName(m_strPicture);
  fill.m_hollowFlag = static_cast<unsigned char>(m_bTransparent ? 1 : 0);
  // Without this test a clock, which shows its fill here, would have it overwritten by this page.
  if (WritesFill(shape)) obj->SetBrushStyle(fill);

  const CFRect rect = TypedRect();
  obj->EnableObject(m_bEnabled);
  obj->SetObjectRect(rect);
}

// The changes are worked out once, against what the page showed at the start, and then applied to
// each object. If the page showed width 2 and the user typed 4, every object gets width 4 and
// keeps its own line colour and style.
void CCommonPage::ApplyToList() {
  const int styleIndex = m_LineStyleList.GetCurSel();
  const int colourIndex = m_LineColorList.GetCurSel();
  // For the pen the list positions are compared; for the fill below it is the resolved colour and
  // hatch. Either way, picking another entry and then going back to the first is no change.
  const bool styleChanged = styleIndex != m_Shown.lineStyleIndex;
  const bool colourChanged = colourIndex != m_Shown.lineColorIndex;
  const bool widthChanged = m_nWidth != m_Shown.width;
  COLORREF lineColour = m_crObjLine;
  int lineStyle = m_nObjLineStyle;
  pages::SelectedColour(m_LineColorList, &lineColour);
  pages::SelectedStyle(m_LineStyleList, &lineStyle);
  const bool penChanged = styleChanged || colourChanged || widthChanged;

  COLORREF backColour = m_crObjBack;
  int hatch = m_nObjHatch;
  pages::SelectedColour(m_BackColorList, &backColour);
  pages::SelectedStyle(m_HatchList, &hatch);
  const bool backChanged = backColour != m_Shown.backColor;
  const bool hatchChanged = hatch != m_Shown.hatch;
  // Either half is enough: another file with the box still ticked changes only the name, yet must
  // be written.
  const bool pictureChanged = m_bPicture != m_Shown.picture || m_strPicture != m_Shown.pictureName;
  const bool transparentChanged = m_bTransparent != m_Shown.transparent;
  const bool fillChanged = backChanged || hatchChanged || pictureChanged || transparentChanged;
  const bool rectChanged =
      m_strX1 != m_Shown.x1 || m_strY1 != m_Shown.y1 || m_strX2 != m_Shown.x2 || m_strY2 != m_Shown.y2;
  // Parsed once before the loop, and used only when one of the four texts has changed.
  const CFRect rect = TypedRect();

  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_ObjList.GetNth(i));
    if (!obj) continue;
    if (m_bVisible != m_Shown.visible) obj->SetObjectVisible(m_bVisible);
    if (m_bLock != m_Shown.lock) obj->SetLock(m_bLock);
    if (m_bFollowLayer != m_Shown.follow) obj->SetDispMode(m_bFollowLayer ? 0 : 1);
    if (m_nAngle != m_Shown.angle) obj->SetRotateAngle(static_cast<short>(m_nAngle));
    // Only the parts the user changed: each object keeps the rest of its own pen and fill.
    if (penChanged) {
      // A copy, so that only the chosen parts are replaced and the object changes in one step
      // through SetLineStyle.
      CLineStyle pen = obj->GetLineStyle();
      if (styleChanged) pen.m_style = lineStyle;
      if (colourChanged) pen.m_color = lineColour;
      if (widthChanged) pen.m_width = static_cast<short>(m_nWidth);
      obj->SetLineStyle(pen);
    }
    // Asked for each object, since a list can mix kinds: one without a writable fill is passed
    // over while the others still take the change.
    if (fillChanged && WritesFill(obj->GetObjectShape())) {
      CBrushStyle fill;
      // The object's own fill is read first, so a change of hatch alone leaves its colour, picture
      // and hollow flag as they were.
      obj->GetBrushStyle(fill);
      if (backChanged) fill.m_color = backColour;
      if (hatchChanged) fill.m_style = hatch;
      if (pictureChanged) {
        fill.SetBackImageFlag(static_cast<unsigned char>(m_bPicture));
        // Clearing the box clears the name along with the flag, as ApplyToObject does.
        fill.SetBackImageName(m_bPicture ? static_cast<const char*>(m_strPicture) : "");
      }
      if (transparentChanged) fill.m_hollowFlag = static_cast<unsigned char>(m_bTransparent ? 1 : 0);
      obj->SetBrushStyle(fill);
    }
    if (rectChanged) obj->SetObjectRect(rect);
    if (m_bEnabled != m_Shown.enabled) obj->EnableObject(m_bEnabled);
  }
}

// Both editors store on the object at once and mark the project modified when they change it.
void CCommonPage::OnScript() {
  if (m_bListMode || !m_pObject || !m_pCanvas) return;
  // The number chooses what is edited: 2 for the script here, 1 for the hot link below.
  m_pCanvas->EditObjectLink(m_pObject, 2);
}

void CCommonPage::OnHotLink() {
  if (m_bListMode || !m_pObject || !m_pCanvas) return;
  m_pCanvas->EditObjectLink(m_pObject, 1);
}

void CCommonPage::OnPictureCheck() {
  // The box is read directly. UpdateData(TRUE) would also run the range checks and could raise a
  // message about a half-typed angle or width.
  m_bPicture = IsDlgButtonChecked(IDC_COMMON_PICTURE) ? 1 : 0;
  if (CWnd* browse = GetDlgItem(IDC_COMMON_BROWSE)) browse->EnableWindow(m_bPicture);
}

void CCommonPage::OnBrowse() {
  CString name;
  // When no picture is chosen, the name, the field and the project's modified state all stay as
  // they were.
  if (!pages::ChooseBackPicture(this, m_strPicture, &name)) return;
  m_strPicture = name;
  // The field must be set along with the member, because CheckValues later reads the field back
  // and an old text there would replace the new name.
  SetDlgItemText(IDC_COMMON_PICTURE_FILE, m_strPicture);
  MarkProjectModified();
}

void CCommonPage::OnNameKillFocus() {
  // A message box takes the focus, and SetFocus moves it again, so this handler can be entered
  // while it is still running. The flag stops a second round of messages.
  if (m_bCheckingName || !m_pObject) return;
  m_bCheckingName = true;
  CString name;
  GetDlgItemText(IDC_COMMON_NAME, name);
  CWnd* field = GetDlgItem(IDC_COMMON_NAME);
  // A warning only; the refusal that stops an apply is in CheckValues. Nothing returns here, so a
  // name both too long and already taken gives both messages.
  if (name.GetLength() > kNameWarnBytes) {
    MessageBox("命名太长，请重新命名!", "提示", MB_OK | MB_ICONEXCLAMATION);
    if (field) field->SetFocus();
  }
  // The name is tested as it stands in the field, since m_strName is not refreshed until the next
  // UpdateData(TRUE).
  if (m_pCanvas && !m_pCanvas->IsObjectNameUnique(m_pObject, name)) {
    MessageBox("对象重名，请重新命名!", "提示", MB_OK | MB_ICONEXCLAMATION);
    if (field) field->SetFocus();
  }
  m_bCheckingName = false;
}
