// The curve and pie item dialog.
#include "Drafton/binding/CurveDataDlg.h"

#include <cstring>

#include "Drafton/CanvasStep.h"
#include "Drafton/NewObjectDefaults.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/binding/StatusSelector.h"
#include "Havrel.h"
#include "binding_ids.h"
#include "graph/CurverObj.h"
#include "graph/ObjectTypes.h"
#include "graph/PieGrp.h"

using drafton::binding::CopyField;

namespace {
constexpr int kCurveShape = SHAPE_CURVE;
constexpr int kPieShape = SHAPE_PIEGRP;
}  // namespace

BEGIN_MESSAGE_MAP(CCurveDataLinkDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_CD_LIST, OnSelChange)
  ON_CBN_SELCHANGE(IDC_CD_COLOUR, OnColourChange)
  ON_CBN_SELCHANGE(IDC_CD_VALTYPE, OnValTypeChange)
  ON_BN_CLICKED(IDC_CD_ADD, OnAdd)
  ON_BN_CLICKED(IDC_CD_CHANGE, OnChangeLink)
  ON_BN_CLICKED(IDC_CD_DELETE, OnDelete)
END_MESSAGE_MAP()

CCurveDataLinkDlg::CCurveDataLinkDlg(BYTE mode, CBaseObj* pObj, CWnd* pParent, int kind, CViewWnd* canvas)
    : CDialog(IDD_CURVEDATALINK, pParent), m_nMode(mode), m_pObj(mode == 2 ? pObj : nullptr), m_pCanvas(canvas),
      m_nKind(kind) {}

// Finds the object whose items fill the dialog. Mode 2 accepts only the given object, and only if
// it is a pie; otherwise the first selected object of the matching shape is used. With two curves
// selected the first one's items are shown, and OK writes the edited list into both.
CBaseObj* CCurveDataLinkDlg::SourceObject() {
  if (m_nMode == 2) return m_pObj && m_pObj->GetObjectShape() == kPieShape ? m_pObj : nullptr;
  CEasyList* selection = m_pCanvas ? m_pCanvas->GetSelection() : nullptr;
  const int shape = m_nMode == 0 ? kCurveShape : kPieShape;
  for (int i = 0; selection && i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (obj && obj->GetObjectShape() == shape) return obj;
  }
  return nullptr;
}

COLORREF CCurveDataLinkDlg::FreshItemColour() {
  // Without a canvas the display is taken as the editor's white page.
  return NewItemColour(m_pCanvas ? m_pCanvas->GetGraphGUI()->GetBKColor() : RGB(255, 255, 255));
}

// Attaches the controls, then copies the source object's items into m_Items. Editing works on that
// copy until OnOK, so a cancel has nothing to undo. Each list row must match the m_Items entry of
// the same index, since the handlers use the selected row directly as an index.
BOOL CCurveDataLinkDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ValType.SubclassDlgItem(IDC_CD_VALTYPE, this);
  m_List.SubclassDlgItem(IDC_CD_LIST, this);
  m_Colour.SubclassDlgItem(IDC_CD_COLOUR, this);
  m_bModified = FALSE;
  m_List.SetItemHeight(0, 16);
  m_Colour.InitColors();
  m_Colour.SelectColor(FreshItemColour());
  if (m_nMode == 0) {
    for (const char* text : {"当日值", "计划值", "昨日值"}) m_ValType.AddString(text);
    m_ValType.SetCurSel(0);
  } else {
    m_ValType.EnableWindow(FALSE);
  }
  m_Items.clear();
  if (CBaseObj* source = SourceObject()) {
    if (source->GetObjectShape() == kCurveShape) {
      auto* curve = static_cast<CCurverObj*>(source);
      m_nKind = curve->GetCurType();
      for (int i = 0; i < curve->GetCurveNum(); ++i) {
        const STRUCT_ONECUR_INFO* info = curve->GetOneCurveInfo(i);
        STRUCT_DATAITEM item{};
        CopyField(item.szCode, sizeof item.szCode, info->szPointCode);
        item.crColor = info->crColor;
        item.nValType = info->nKind;
        m_Items.push_back(item);
      }
    } else {
      auto* pie = static_cast<CPieGrp*>(source);
      m_nKind = pie->GetValType();
      for (int i = 0; i < pie->GetPieNum(); ++i) {
        const STRUCT_ONEPIE_INFO* info = pie->GetOnePieInfo(i);
        // Zero initialisation leaves nValType at 0, the value pies use, as a pie slice has no such
        // field to copy here.
        STRUCT_DATAITEM item{};
        CopyField(item.szCode, sizeof item.szCode, info->szPointCode);
        item.crColor = info->crColor;
        m_Items.push_back(item);
      }
    }
  }
  if (m_Items.empty()) {
    // With nothing to show, any kind given to the constructor or read from an empty chart is
    // dropped, so the first pick is free to fix it.
    m_nKind = -1;
  } else {
    for (const STRUCT_DATAITEM& item : m_Items) m_List.AddString(item.szCode);
    m_List.SetCurSel(0);
    // Setting the selection from code sends no change notification, so the handler is called
    // directly to fill the code, colour and value type.
    OnSelChange();
  }
  return TRUE;
}

void CCurveDataLinkDlg::OnSelChange() {
  const int sel = m_List.GetCurSel();
  // No selection comes back as -1 and is caught here, before it could index m_Items. The code text
  // is then cleared, while the colour and value type controls stay as they are.
  if (sel < 0 || sel >= static_cast<int>(m_Items.size())) {
    m_strCode.Empty();
    SetDlgItemText(IDC_CD_CODE, "");
    return;
  }
  const STRUCT_DATAITEM& item = m_Items[sel];
  m_strCode = item.szCode;
  SetDlgItemText(IDC_CD_CODE, m_strCode);
  m_Colour.SelectColor(item.crColor);
  if (m_nMode == 0) m_ValType.SetCurSel(item.nValType);
}

// With no row selected, the choice stays in the combo box alone and is used by the next OnAdd;
// otherwise it goes into the selected item at once.
void CCurveDataLinkDlg::OnColourChange() {
  const int sel = m_List.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(m_Items.size())) return;
  m_Items[sel].crColor = m_Colour.GetSelectedColor(m_Items[sel].crColor);
  m_bModified = TRUE;
}

void CCurveDataLinkDlg::OnValTypeChange() {
  const int sel = m_List.GetCurSel();
  // The value type needs its own check: a combo box without a selection reports -1, which the cast
  // to unsigned char below would turn into 255.
  if (sel < 0 || sel >= static_cast<int>(m_Items.size()) || m_ValType.GetCurSel() < 0) return;
  m_Items[sel].nValType = static_cast<unsigned char>(m_ValType.GetCurSel());
  m_bModified = TRUE;
}

void CCurveDataLinkDlg::SetPointFilter() {
  CSelect* select = drafton::binding::GetPointSelector();
  if (!select) return;
  // Points by the kind of the items: any class until the first pick fixes it.
  select->SetFilter(m_nKind == -1 ? -1 : (m_nKind == 1 ? 2 : 0), -1, 0);
}

void CCurveDataLinkDlg::OnAdd() {
  CSelect* select = drafton::binding::GetPointSelector();
  if (!select) return;
  // The last item's code is offered as the starting point of the pick, or an empty one while the
  // list is empty.
  const CString preselect = m_Items.empty() ? CString() : CString(m_Items.back().szCode);
  SetPointFilter();
  _PNT point{};
  if (!select->GetPntValue(point, 4, "", preselect, 1)) return;  // a cancelled pick adds nothing
  if (m_nKind == -1) {
    // The first item fixes the kind of the chart: measured values or energy.
    if (point.nKind == 0) {
      m_nKind = 0;
    } else if (point.nKind == 2) {
      m_nKind = 1;
    } else {
      AfxMessageBox("曲线和饼图只能链接模拟量或电度量测点。", MB_OK | MB_ICONWARNING);
      // Leaves before anything is added, with m_nKind still -1, so the next attempt again offers
      // points of any class.
      return;
    }
  }
  STRUCT_DATAITEM item{};
  CopyField(item.szCode, sizeof item.szCode, point.szCode);
  item.crColor = m_Colour.GetSelectedColor(0);
  // Both "no selection" (-1) and the first entry (0) give 0, so only a choice above 0 is stored,
  // and only for curves.
  item.nValType = m_nMode == 0 && m_ValType.GetCurSel() > 0 ? static_cast<unsigned char>(m_ValType.GetCurSel()) : 0;
  m_Items.push_back(item);
  const int row = m_List.AddString(item.szCode);
  m_List.SetCurSel(row);
  // Brings the code text and the combo boxes into line with the new row, as a selection set from
  // code does not call the handler.
  OnSelChange();
  m_bModified = TRUE;
}

void CCurveDataLinkDlg::OnChangeLink() {
  CSelect* select = drafton::binding::GetPointSelector();
  if (!select) return;
  SetPointFilter();
  _PNT point{};
  if (!select->GetPntValue(point, 4, "", m_strCode, 1)) return;
  char code[24] = {};
  CopyField(code, sizeof code, point.szCode);
  // Picking the same point again changes nothing and must not set m_bModified, which would make OK
  // record a step. The comparison uses the cut copy, as that is the form items store.
  if (m_strCode == code) return;
  m_strCode = code;
  SetDlgItemText(IDC_CD_CODE, m_strCode);
  const int sel = m_List.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(m_Items.size())) return;
  CopyField(m_Items[sel].szCode, sizeof m_Items[sel].szCode, code);
  // A list box row's text is replaced by deleting the row and inserting it at the same index,
  // which keeps rows and m_Items aligned. Deleting loses the selection, so it is set again.
  m_List.DeleteString(sel);
  m_List.InsertString(sel, code);
  m_List.SetCurSel(sel);
  m_bModified = TRUE;
}

void CCurveDataLinkDlg::OnDelete() {
  const int sel = m_List.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(m_Items.size())) return;
  const CString prompt = CString("删除曲线") + m_Items[sel].szCode + " ，确定吗？";
  if (AfxMessageBox(prompt, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  // Item and row go together, or every later row would point at the wrong item. No row is selected
  // afterwards, so the colour and value type handlers leave the remaining items alone until one is
  // chosen.
  m_Items.erase(m_Items.begin() + sel);
  m_List.DeleteString(sel);
  m_List.SetCurSel(-1);
  m_strCode.Empty();
  SetDlgItemText(IDC_CD_CODE, "");
  // The next item starts as a fresh one would: in a colour that shows on the display.
  m_Colour.SelectColor(FreshItemColour());
  if (m_nMode == 0) m_ValType.SetCurSel(0);
  m_bModified = TRUE;
}

// Replaces the object's whole item list instead of merging, so an emptied list clears the chart.
// The object must be a curve or a pie, since anything that is not a curve is cast to a pie; OnOK's
// shape filter ensures this. The note comes first so that the open step sees the object before its
// items are removed.
void CCurveDataLinkDlg::ApplyTo(CBaseObj* obj) {
  drafton::binding::NoteForBinding(m_pCanvas, obj);
  if (obj->GetObjectShape() == kCurveShape) {
    auto* curve = static_cast<CCurverObj*>(obj);
    curve->RemoveAllCurverInfo();
    // An undecided kind, -1, is stored as 0, since the cast to unsigned char would otherwise make
    // it 255.
    curve->SetCurType(static_cast<unsigned char>(m_nKind < 0 ? 0 : m_nKind));
    for (const STRUCT_DATAITEM& item : m_Items) {
      STRUCT_ONECUR_INFO info{};
      CopyField(info.szPointCode, sizeof info.szPointCode, item.szCode);
      info.crColor = item.crColor;
      info.nKind = item.nValType;
      curve->AddOneCurverInfo(&info);
    }
  } else {
    auto* pie = static_cast<CPieGrp*>(obj);
    pie->RemoveAllPieInfo();
    for (const STRUCT_DATAITEM& item : m_Items) {
      STRUCT_ONEPIE_INFO info{};
      CopyField(info.szPointCode, sizeof info.szPointCode, item.szCode);
      info.crColor = item.crColor;
      pie->AddOnePieInfo(&info);
    }
  }
}

void CCurveDataLinkDlg::OnOK() {
  // Without an edit no object is touched and no step opens, yet the dialog still ends with IDOK.
  if (m_bModified && m_pCanvas) {
    std::vector<CBaseObj*> targets;
    if (m_nMode == 2) {
      if (m_pObj && m_pObj->GetObjectShape() == kPieShape) targets.push_back(m_pObj);
    } else if (CEasyList* selection = m_pCanvas->GetSelection()) {
      const int shape = m_nMode == 0 ? kCurveShape : kPieShape;
      for (int i = 0; i < selection->GetListLen(); ++i) {
        auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
        if (obj && obj->GetObjectShape() == shape) targets.push_back(obj);
      }
    }
    // The targets are gathered before the step is opened, so no step is made when none match. A
    // single step spans the loop: with three selected curves, one undo restores all three.
    if (!targets.empty()) {
      CCanvasStep step(m_pCanvas, "曲线数据");
      for (CBaseObj* obj : targets) ApplyTo(obj);
      step.Commit();
    }
  }
  EndDialog(IDOK);
}
