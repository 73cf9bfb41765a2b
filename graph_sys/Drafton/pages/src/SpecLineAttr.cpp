// The special-line page.
#include "Drafton/pages/SpecLineAttr.h"

#include "Drafton/PublicEdit.h"
#include "Drafton/pages/PageControls.h"
#include "graph/SpecialLine.h"
#include "pages_ids.h"
#include "graph/ObjectTypes.h"

namespace {

constexpr UINT kArrowPicked = 0x8000 + 18;  // WM_APP+18 from the arrow picker
// The largest value a WORD holds; the line's setters are given WORDs.
constexpr int kMaxWord = 65535;

// The pointer has to have been stored as a CBaseObj*, since it is cast back from void* to that
// type before the dynamic_cast. The result is null for another kind of object.
CSpecialLine* Line(void* obj) { return dynamic_cast<CSpecialLine*>(static_cast<CBaseObj*>(obj)); }

// Keeps the low 16 bits, so 65536 would become 0. Values that passed LengthOk or AngleOk go
// through unchanged.
WORD Word(int value) { return static_cast<WORD>(value & 0xFFFF); }

// A length, step or spacing must be at least 1, while an angle may be 0. Both stop at 65535.
bool LengthOk(int v) { return v >= 1 && v <= kMaxWord; }
bool AngleOk(int v) { return v >= 0 && v <= kMaxWord; }

}  // namespace

BEGIN_MESSAGE_MAP(CSpecLineAttr, CObjectPage)
  ON_BN_CLICKED(IDC_SPEC_FRONT_ARROW, OnFrontArrowButton)
  ON_BN_CLICKED(IDC_SPEC_REAR_ARROW, OnRearArrowButton)
  ON_CBN_SELCHANGE(IDC_SPEC_FLOW, OnFlowSelChange)
  ON_MESSAGE(kArrowPicked, OnArrowPicked)
END_MESSAGE_MAP()

CSpecLineAttr::CSpecLineAttr(CWnd* parent) : CObjectPage(IDD_SPECLINE_PAGE, parent) {}

// The combos are attached once, while the six numbers move on every exchange. Text that is not a
// number makes UpdateData(TRUE) fail, which CheckValues treats as a refusal.
void CSpecLineAttr::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  if (!m_FlowList.m_hWnd) {
    DDX_Control(dx, IDC_SPEC_FLOW, m_FlowList);
    DDX_Control(dx, IDC_SPEC_DIRECTION, m_DirectionList);
    DDX_Control(dx, IDC_SPEC_COLOR, m_ColorList);
  }
  DDX_Text(dx, IDC_SPEC_FRONT_LENGTH, m_Values.frontLength);
  DDX_Text(dx, IDC_SPEC_FRONT_ANGLE, m_Values.frontDegree);
  DDX_Text(dx, IDC_SPEC_REAR_LENGTH, m_Values.rearLength);
  DDX_Text(dx, IDC_SPEC_REAR_ANGLE, m_Values.rearDegree);
  DDX_Text(dx, IDC_SPEC_SPACE, m_Values.flowSpace);
  DDX_Text(dx, IDC_SPEC_STEP, m_Values.flowStep);
}

BOOL CSpecLineAttr::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  LoadFromObject();
  return TRUE;
}

// Fills m_Values from the line, takes the copy that later edits are compared with, and sets up the
// controls. If the object is not a special line, m_Values keeps what it held and the controls show
// that.
void CSpecLineAttr::LoadFromObject() {
  if (CSpecialLine* line = Line(m_pObject)) {
    m_Values.frontType = line->GetFrontArrowType();
    m_Values.frontLength = line->GetFrontLength();
    m_Values.frontDegree = line->GetFrontDegree();
    m_Values.rearType = line->GetRearArrowType();
    m_Values.rearLength = line->GetRearLength();
    m_Values.rearDegree = line->GetRearDegree();
    m_Values.flow = line->IsFlow();
    m_Values.flowStep = line->GetFlowStep();
    m_Values.flowSpace = line->GetFlowPointSpace();
    m_Values.flowDirect = line->GetFlowDirect();
    m_Values.flowColor = static_cast<COLORREF>(line->GetFlowColor());
  }
  // CheckValues and ApplyToList find changes by comparing m_Values with this copy, so it is made
  // before the user can edit anything.
  m_Loaded = m_Values;
  SetDlgItemText(IDC_SPEC_FRONT_ARROW, GetArrowTypeName(m_Values.frontType));
  SetDlgItemText(IDC_SPEC_REAR_ARROW, GetArrowTypeName(m_Values.rearType));
  // The entries are added in the order of the stored values, 0 then 1, so the flag serves directly
  // as the list index.
  m_FlowList.ResetContent();
  m_FlowList.AddString("静止");
  m_FlowList.AddString("流动");
  // A flag or direction other than 0 or 1 shows no selection.
  m_FlowList.SetCurSel(m_Values.flow == 0 || m_Values.flow == 1 ? m_Values.flow : -1);
  m_DirectionList.ResetContent();
  m_DirectionList.AddString("反向");
  m_DirectionList.AddString("正向");
  m_DirectionList.SetCurSel(m_Values.flowDirect == 0 || m_Values.flowDirect == 1 ? m_Values.flowDirect : -1);
  pages::ShowColour(m_ColorList, m_Values.flowColor);
  // Arrow type 0 means no arrow, so its length and angle are disabled.
  EnableFrontArrowFields(m_Values.frontType != 0);
  EnableRearArrowFields(m_Values.rearType != 0);
  EnableFlowFields(m_Values.flow != 0);
  // A display file keeps no flow direction (every line read from one flows forward), so the page
  // shows the line's direction and offers no other.
  if (CWnd* direction = GetDlgItem(IDC_SPEC_DIRECTION)) direction->EnableWindow(FALSE);
  // Puts the six numbers into the edit boxes, so it has to follow the loading of m_Values.
  UpdateData(FALSE);
}

void CSpecLineAttr::EnableFrontArrowFields(BOOL on) {
  for (int id : {IDC_SPEC_FRONT_LENGTH, IDC_SPEC_FRONT_ANGLE}) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  }
}

void CSpecLineAttr::EnableRearArrowFields(BOOL on) {
  for (int id : {IDC_SPEC_REAR_LENGTH, IDC_SPEC_REAR_ANGLE}) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  }
}

void CSpecLineAttr::EnableFlowFields(BOOL on) {
  for (int id : {IDC_SPEC_SPACE, IDC_SPEC_STEP, IDC_SPEC_COLOR}) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  }
}

// The picker's reply does not say to OnArrowPicked which end it is for, as that handler ignores
// lParam; m_nArrowSelector remembers it and is set before the picker opens.
void CSpecLineAttr::OnFrontArrowButton() {
  m_nArrowSelector = 1;
  pages::OpenArrowPicker(GetDlgItem(IDC_SPEC_FRONT_ARROW), m_Values.frontType, this, 1);
}

void CSpecLineAttr::OnRearArrowButton() {
  m_nArrowSelector = 2;
  pages::OpenArrowPicker(GetDlgItem(IDC_SPEC_REAR_ARROW), m_Values.rearType, this, 2);
}

// Receives the chosen arrow type in wParam. It stores it for the end noted in m_nArrowSelector,
// shows its name on that button, and enables the length and angle unless the type is 0. A selector
// other than 1 means the rear arrow.
LRESULT CSpecLineAttr::OnArrowPicked(WPARAM wParam, LPARAM) {
  const int kind = static_cast<int>(wParam);
  const CString name = GetArrowTypeName(kind);
  if (m_nArrowSelector == 1) {
    m_Values.frontType = kind;
    SetDlgItemText(IDC_SPEC_FRONT_ARROW, name);
    EnableFrontArrowFields(kind != 0);
  } else {
    m_Values.rearType = kind;
    SetDlgItemText(IDC_SPEC_REAR_ARROW, name);
    EnableRearArrowFields(kind != 0);
  }
  return 0;
}

// The index is the flag itself: 0 still, 1 flowing. Without a selection the loaded flag stays,
// even one that is neither 0 nor 1.
void CSpecLineAttr::OnFlowSelChange() {
  const int at = m_FlowList.GetCurSel();
  if (at < 0) return;
  m_Values.flow = at;
  EnableFlowFields(at == 1);
}

void CSpecLineAttr::TakeCombos() { pages::SelectedColour(m_ColorList, &m_Values.flowColor); }

// Brings the numbers and the flow colour into m_Values, then tests them in turn and refuses at the
// first bad one. The arrow types and the flow flag are already there, put in by their own
// handlers.
BOOL CSpecLineAttr::CheckValues() {
  if (!UpdateData(TRUE)) return FALSE;
  TakeCombos();
  const Values& v = m_Values;
  const Values& was = m_Loaded;
  // One object gets the values of the parts that are on; a list gets every value that changed,
  // whatever the arrow kinds, so those are the ones to check.
  const bool list = m_bListMode != 0;
  // True when the value needs no check or passes it. For one object without a front arrow, a front
  // length of 0 passes because the part is off. In a list, a length changed from 10 to 0 is
  // refused, while a 0 that was already 0 passes.
  auto check = [&](bool on, int value, int loaded, bool ok) { return !(list ? value != loaded : on) || ok; };
  const bool front = v.frontType != 0;
  if (!check(front, v.frontLength, was.frontLength, LengthOk(v.frontLength))) {
    return Refuse("前箭头参数不合法", IDC_SPEC_FRONT_LENGTH, MB_ICONINFORMATION);
  }
  if (!check(front, v.frontDegree, was.frontDegree, AngleOk(v.frontDegree))) {
    return Refuse("前箭头参数不合法", IDC_SPEC_FRONT_ANGLE, MB_ICONINFORMATION);
  }
  const bool rear = v.rearType != 0;
  if (!check(rear, v.rearLength, was.rearLength, LengthOk(v.rearLength))) {
    return Refuse("后箭头参数不合法", IDC_SPEC_REAR_LENGTH, MB_ICONINFORMATION);
  }
  if (!check(rear, v.rearDegree, was.rearDegree, AngleOk(v.rearDegree))) {
    return Refuse("后箭头参数不合法", IDC_SPEC_REAR_ANGLE, MB_ICONINFORMATION);
  }
  // Turning the flow on in a list also hands the page's step and spacing to lines lacking them.
  const bool flow = v.flow != 0;
  // Needed because an unchanged step escapes the check above: with step 0 on the page and flow
  // switched from 0 to 1, ApplyToList would hand that 0 to lines lacking a step.
  const bool flowTurnedOn = list && flow && v.flow != was.flow;
  if (!check(flow, v.flowStep, was.flowStep, LengthOk(v.flowStep)) || (flowTurnedOn && !LengthOk(v.flowStep))) {
    return Refuse("流动参数不合法", IDC_SPEC_STEP, MB_ICONINFORMATION);
  }
  if (!check(flow, v.flowSpace, was.flowSpace, LengthOk(v.flowSpace)) || (flowTurnedOn && !LengthOk(v.flowSpace))) {
    return Refuse("流动参数不合法", IDC_SPEC_SPACE, MB_ICONINFORMATION);
  }
  return TRUE;
}

// Writes the kinds and the flow flag in any case, but the details just for parts that are on.
// Switching an arrow or the flow off thus leaves the line's own lengths, angles and flow settings
// in place.
void CSpecLineAttr::ApplyToObject() {
  CSpecialLine* line = Line(m_pObject);
  if (!line) return;
  const Values& v = m_Values;
  line->SetFrontArrowType(static_cast<ARROW_TYPE>(v.frontType));
  if (v.frontType != 0) {
    line->SetFrontLength(Word(v.frontLength));
    line->SetFrontDegree(Word(v.frontDegree));
  }
  line->SetRearArrowType(static_cast<ARROW_TYPE>(v.rearType));
  if (v.rearType != 0) {
    line->SetRearLength(Word(v.rearLength));
    line->SetRearDegree(Word(v.rearDegree));
  }
  line->SetFlow(static_cast<BYTE>(v.flow));
  if (v.flow != 0) {
    line->SetFlowStep(Word(v.flowStep));
    line->SetFlowPointSpace(Word(v.flowSpace));
    line->SetFlowColor(v.flowColor);
  }
}

// Writes a value just where the page differs from m_Loaded, so properties the user did not touch
// keep their own value in each line.
void CSpecLineAttr::ApplyToList() {
  const Values& v = m_Values;
  const Values& was = m_Loaded;
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_ObjList.GetNth(i));
    if (!obj || obj->GetObjectShape() != SHAPE_POWERLINE) break;
    CSpecialLine* line = Line(obj);
    if (!line) break;
    if (v.frontLength != was.frontLength) line->SetFrontLength(Word(v.frontLength));
    if (v.frontDegree != was.frontDegree) line->SetFrontDegree(Word(v.frontDegree));
    if (v.rearLength != was.rearLength) line->SetRearLength(Word(v.rearLength));
    if (v.rearDegree != was.rearDegree) line->SetRearDegree(Word(v.rearDegree));
    if (v.flowSpace != was.flowSpace) line->SetFlowPointSpace(Word(v.flowSpace));
    if (v.flowStep != was.flowStep) line->SetFlowStep(Word(v.flowStep));
    if (v.flow != was.flow) {
      line->SetFlow(static_cast<BYTE>(v.flow));
      if (v.flow != 0) {
        // This runs after a changed spacing and step have been written, so the getters see the new
        // values. With an unchanged page step of 5, a line holding 0 gets 5 and a line holding 8
        // keeps 8.
        if (line->GetFlowPointSpace() == 0) line->SetFlowPointSpace(Word(v.flowSpace));
        if (line->GetFlowStep() == 0) line->SetFlowStep(Word(v.flowStep));
      }
    }
    if (v.flowColor != was.flowColor) line->SetFlowColor(v.flowColor);
    if (v.frontType != was.frontType) line->SetFrontArrowType(static_cast<ARROW_TYPE>(v.frontType));
    if (v.rearType != was.rearType) line->SetRearArrowType(static_cast<ARROW_TYPE>(v.rearType));
  }
}
