// The trend-curve page.
#include "Drafton/pages/CurvePage.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "Drafton/NewObjectDefaults.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/pages/InstrumentPages.h"
#include "compat/gbk.h"
#include "graph/CurverObj.h"
#include "instrument_pages_ids.h"

namespace {

CCurverObj* Curve(CBaseObj* obj) { return dynamic_cast<CCurverObj*>(obj); }

// The position is the stored curve type: the first entry is 0, the second 1. Reordering the
// entries would change what existing curves show.
const char* const kKinds[] = {"遥测曲线", "电度曲线"};
// The position is the stored nKind, 0 to 2. A fourth entry would also need the limit in ShowLine
// raised.
const char* const kValueTypes[] = {"当日值", "计划值", "昨日值"};
const char kOtherColourText[] = "其他颜色...";

std::string CodeOf(const CurveDefinition& item) { return gbk::FieldText(item.szPointCode, sizeof item.szPointCode); }

// A flag keeps its stored value (which may be any non-zero) while its box shows it unchanged.
unsigned char FlagToWrite(unsigned char stored, int checked) {
  // Stored 5 with a ticked box stays 5, and with a cleared box becomes 0; stored 0 with a ticked
  // box becomes 1.
  return (stored != 0) == (checked != 0) ? stored : static_cast<unsigned char>(checked ? 1 : 0);
}

}  // namespace

// OnInitDialog and ApplyToObject copy between the two structures with memcpy. If their layouts
// drifted apart, codes, colours and kinds would land in the wrong fields, so the build stops
// instead.
static_assert(offsetof(CurveDefinition, crColor) == offsetof(STRUCT_ONECUR_INFO, crColor) &&
                  offsetof(CurveDefinition, nKind) == offsetof(STRUCT_ONECUR_INFO, nKind) &&
                  sizeof(CurveDefinition) == CURVE_DEFINITION_SIZE,
              "a curve definition is the head of a curve");

BEGIN_MESSAGE_MAP(CCurveAttr, CObjectPage)
  ON_BN_CLICKED(IDC_CURVE_ADD, OnAddCurve)
  ON_BN_CLICKED(IDC_CURVE_RELINK, OnModifyLink)
  ON_BN_CLICKED(IDC_CURVE_DELETE, OnDeleteCurve)
  ON_LBN_SELCHANGE(IDC_CURVE_LIST, OnSelchangeCurveList)
  ON_CBN_SELCHANGE(IDC_CURVE_VALUETYPE, OnSelchangeValueType)
  ON_CBN_SELCHANGE(IDC_CURVE_COLOR, OnSelchangeCurveColor)
  ON_CBN_SELCHANGE(IDC_CURVE_KIND, OnSelchangeCurveType)
END_MESSAGE_MAP()

CCurveAttr::CCurveAttr(CWnd* parent) : CObjectPage(IDD_CURVE_PAGE, parent) {}

void CCurveAttr::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  // The controls are attached at the first exchange only; later UpdateData calls just move the
  // values below.
  if (!m_List.m_hWnd) {
    DDX_Control(dx, IDC_CURVE_KIND, m_KindList);
    DDX_Control(dx, IDC_CURVE_LIST, m_List);
    DDX_Control(dx, IDC_CURVE_COLOR, m_Colour);
    DDX_Control(dx, IDC_CURVE_VALUETYPE, m_ValueType);
  }
  DDX_Check(dx, IDC_CURVE_GRID, m_bHaveGrid);
  DDX_Check(dx, IDC_CURVE_SHOWVALUE, m_bDispVal);
  DDX_Check(dx, IDC_CURVE_AUTOSCALE, m_bAutoAdjust);
  DDX_Check(dx, IDC_CURVE_STATISTICS, m_bDispTJ);
  DDX_Text(dx, IDC_CURVE_MAX, m_fMax);
  DDX_Text(dx, IDC_CURVE_MIN, m_fMin);
}

BOOL CCurveAttr::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  CCurverObj* curve = Curve(m_pObject);
  if (curve) {
    m_fMax = curve->GetCurMaxValue();
    m_fMin = curve->GetCurMinValue();
    // A stored kind above 1 is taken as an energy curve.
    m_nCurType = curve->GetCurType() > 1 ? 1 : curve->GetCurType();
    // Any non-zero flag becomes 1 for the box, since DDX_Check handles only 0 to 2. FlagToWrite
    // later brings back the stored value if the box was left alone.
    m_bHaveGrid = curve->GetHaveGrid() ? 1 : 0;
    m_bDispVal = curve->GetDispValFlag() ? 1 : 0;
    m_bAutoAdjust = curve->GetAutoAdjustFlag() ? 1 : 0;
    m_bDispTJ = curve->GetDispTJFlag() ? 1 : 0;
  }
  UpdateData(FALSE);
  // Read back after UpdateData(FALSE), so this is the text as the control formats it.
  // ApplyToObject compares against it to tell whether the user edited the bound.
  GetDlgItemText(IDC_CURVE_MAX, m_strShownMax);
  GetDlgItemText(IDC_CURVE_MIN, m_strShownMin);
  for (const char* kind : kKinds) m_KindList.AddString(kind);
  m_KindList.SetCurSel(m_nCurType);
  if (m_Colour.GetCount() == 0) m_Colour.InitColors();
  // A line added first takes a colour that shows on the display, not the list's black.
  m_Colour.SelectColor(NewItemColour(m_pCanvas ? m_pCanvas->GetGraphGUI()->GetBKColor() : RGB(255, 255, 255)));
  // Row n of the list box and m_Items[n] must be the same curve, here and after every add, relink
  // and delete; the handlers use the list's selection as an index into m_Items.
  for (int i = 0; curve && i < curve->GetCurveNum(); ++i) {
    const STRUCT_ONECUR_INFO* info = curve->GetOneCurveInfo(static_cast<unsigned>(i));
    if (!info) break;
    CurveDefinition item;
    // Only the head of the curve is copied, which is the part this page edits.
    std::memcpy(&item, info, sizeof item);
    m_Items.push_back(item);
    m_List.AddString(CodeOf(item).c_str());
  }
  for (const char* type : kValueTypes) m_ValueType.AddString(type);
  m_ValueType.SetCurSel(0);
  m_List.SetCurSel(m_Items.empty() ? -1 : 0);
  ShowLine();
  return TRUE;
}

// The colour goes to the line last shown, not to the list's current selection: when ShowLine calls
// this, the selection has already moved on.
void CCurveAttr::TakeShownColour() {
  if (m_nShownLine < 0 || m_nShownLine >= static_cast<int>(m_Items.size())) return;
  const int at = m_Colour.GetCurSel();
  if (at < 0) return;
  CString text;
  m_Colour.GetLBText(at, text);
  // This entry stands for a choice still to be made and has no colour to take.
  if (text == kOtherColourText) return;
  const COLORREF colour = static_cast<COLORREF>(m_Colour.GetItemData(at));
  // An untouched combo box must not write, or a stored colour that the list shows differently
  // would be replaced just by viewing the line.
  if (colour == m_crShown) return;
  m_Items[static_cast<size_t>(m_nShownLine)].crColor = colour;
  m_crShown = colour;
}

// Shows the selected line's code, colour and value type. Only these controls change: what was
// typed into the range and the boxes stays.
void CCurveAttr::ShowLine() {
  // This has to come before the combo box is set for the new line, or the colour picked for the
  // previous line would be lost.
  TakeShownColour();
  const int line = m_List.GetCurSel();
  if (line < 0 || line >= static_cast<int>(m_Items.size())) {
    m_nShownLine = -1;
    SetDlgItemText(IDC_CURVE_CODE, "");
    return;
  }
  const CurveDefinition& item = m_Items[static_cast<size_t>(line)];
  SetDlgItemText(IDC_CURVE_CODE, CodeOf(item).c_str());
  // Matched by the colour itself: a colour name that begins another must not pick the other.
  m_Colour.SelectColor(item.crColor);
  // A stored value type the list lacks shows none and is kept.
  m_ValueType.SetCurSel(item.nKind <= 2 ? item.nKind : -1);
  m_nShownLine = line;
  // What the combo box really shows is remembered, not what was asked for, so that TakeShownColour
  // sees a difference only when the user makes one. With nothing selected, the stored colour
  // stands in.
  const int at = m_Colour.GetCurSel();
  m_crShown = at >= 0 ? static_cast<COLORREF>(m_Colour.GetItemData(at)) : item.crColor;
}

void CCurveAttr::OnSelchangeCurveList() { ShowLine(); }

void CCurveAttr::OnSelchangeValueType() {
  const int line = m_List.GetCurSel();
  const int type = m_ValueType.GetCurSel();
  // A type of -1 means that nothing is chosen, and the stored value stays.
  if (line < 0 || line >= static_cast<int>(m_Items.size()) || type < 0) return;
  m_Items[static_cast<size_t>(line)].nKind = static_cast<unsigned char>(type);
}

void CCurveAttr::OnSelchangeCurveColor() { TakeShownColour(); }

void CCurveAttr::OnSelchangeCurveType() {
  const int kind = m_KindList.GetCurSel();
  if (kind >= 0) m_nCurType = kind;
}

void CCurveAttr::OnAddCurve() {
  // The object keeps no more curves than a display file can hold: refuse here rather than lose
  // the extra ones on OK.
  if (m_Items.size() >= static_cast<size_t>(CCurverObj::kMaxCurves)) {
    CString text;
    text.Format("一条曲线对象最多只能有%d条曲线。", CCurverObj::kMaxCurves);
    MessageBox(text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Settles the shown line's colour before a new line takes its place on the page.
  TakeShownColour();
  // The selector opens at the last curve's code, whichever line is selected, and at an empty one
  // when there are no curves yet.
  const std::string start = m_Items.empty() ? std::string() : CodeOf(m_Items.back());
  CString code;
  // An empty code is treated like a cancelled choice, so no curve without a source is added.
  if (!pages::PickInstrumentPoint(FilterKind(), start.c_str(), &code) || code.IsEmpty()) return;
  CurveDefinition item{};
  gbk::CopyToField(item.szPointCode, sizeof item.szPointCode, static_cast<LPCTSTR>(code));
  const int colour = m_Colour.GetCurSel();
  CString colourText;
  if (colour >= 0) m_Colour.GetLBText(colour, colourText);
  // The new curve takes the colour now showing, or 0, which is black, if none is selected or the
  // entry is the one for other colours.
  item.crColor = colour >= 0 && colourText != kOtherColourText ? static_cast<COLORREF>(m_Colour.GetItemData(colour)) : 0;
  const int type = m_ValueType.GetCurSel();
  item.nKind = static_cast<unsigned char>(type >= 0 ? type : 0);
  // The item is stored before ShowLine runs, as ShowLine looks the selected row up in m_Items.
  m_Items.push_back(item);
  const int line = m_List.AddString(CodeOf(item).c_str());
  // SetCurSel does not send a selection message, so ShowLine has to be called by hand.
  m_List.SetCurSel(line);
  ShowLine();
}

void CCurveAttr::OnModifyLink() {
  CString shown;
  GetDlgItemText(IDC_CURVE_CODE, shown);
  CString code;
  // Picking the code already shown changes nothing. The selection is checked only after the
  // selector closes.
  if (!pages::PickInstrumentPoint(FilterKind(), shown, &code) || code.IsEmpty() || code == shown) return;
  const int line = m_List.GetCurSel();
  if (line < 0 || line >= static_cast<int>(m_Items.size())) return;
  TakeShownColour();
  CurveDefinition& item = m_Items[static_cast<size_t>(line)];
  gbk::CopyToField(item.szPointCode, sizeof item.szPointCode, static_cast<LPCTSTR>(code));
  // A list box cannot change a row's text in place, so the row is deleted and inserted again at
  // the same index, which keeps it in step with m_Items. Deleting it also drops the selection,
  // which is set again below.
  m_List.DeleteString(static_cast<UINT>(line));
  m_List.InsertString(line, CodeOf(item).c_str());
  m_List.SetCurSel(line);
  ShowLine();
}

void CCurveAttr::OnDeleteCurve() {
  const int line = m_List.GetCurSel();
  if (line < 0 || line >= static_cast<int>(m_Items.size())) return;
  CString code;
  GetDlgItemText(IDC_CURVE_CODE, code);
  CString question = "删除曲线";
  question += code;
  question += " ，确定吗？";
  if (MessageBox(question, AfxGetAppName(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  // The item and its row go together, so the later rows still match their items.
  m_Items.erase(m_Items.begin() + line);
  m_List.DeleteString(static_cast<UINT>(line));
  m_List.SetCurSel(-1);
  // After deleting row 1 of three, the old row 2 becomes row 1. If m_nShownLine stayed 1, the
  // colour set below would be taken as a choice for that curve.
  m_nShownLine = -1;
  SetDlgItemText(IDC_CURVE_CODE, "");
  // The next line starts as a fresh one would: in a colour that shows on the display.
  m_Colour.SelectColor(NewItemColour(m_pCanvas ? m_pCanvas->GetGraphGUI()->GetBKColor() : RGB(255, 255, 255)));
  m_ValueType.SetCurSel(0);
}

void CCurveAttr::ApplyToObject() {
  CCurverObj* curve = Curve(m_pObject);
  if (!curve) return;
  // The bound values were taken and checked by CheckValues before any page writes.
  TakeShownColour();
  // The bounds are compared as text, because a number that has been through the control may not
  // equal the stored one exactly.
  CString shownMax, shownMin;
  GetDlgItemText(IDC_CURVE_MAX, shownMax);
  GetDlgItemText(IDC_CURVE_MIN, shownMin);
  // A range left as shown keeps the stored value to the bit; both are stored as typed otherwise.
  if (shownMax != m_strShownMax) curve->SetCurMaxValue(m_fMax);
  if (shownMin != m_strShownMin) curve->SetCurMinValue(m_fMin);
  const int kind = m_KindList.GetCurSel();
  if (kind >= 0) curve->SetCurType(static_cast<unsigned char>(kind));
  // Each flag is read from the curve just before it is written, since FlagToWrite needs the stored
  // value.
  curve->SetHaveGrid(FlagToWrite(curve->GetHaveGrid(), m_bHaveGrid));
  curve->SetDispValFlag(FlagToWrite(curve->GetDispValFlag(), m_bDispVal));
  curve->SetAutoAdjustFlag(FlagToWrite(curve->GetAutoAdjustFlag(), m_bAutoAdjust));
  curve->SetDispTJFlag(FlagToWrite(curve->GetDispTJFlag(), m_bDispTJ));
  // The curves are rebuilt from m_Items, which holds copies and so is not affected by the removal.
  // Their order on the object becomes the order in the list.
  curve->RemoveAllCurverInfo();
  auto info = std::make_unique<STRUCT_ONECUR_INFO>();
  for (const CurveDefinition& item : m_Items) {
    // Cleared for each curve, because the definition fills only the head of the record; the rest
    // goes in as zeros.
    std::memset(info.get(), 0, sizeof *info);
    std::memcpy(info.get(), &item, sizeof item);
    curve->AddOneCurverInfo(info.get());
  }
}
