// The new-layer and action dialogs.
#include "Drafton/binding/LayerActionDlgs.h"

#include <cstring>
#include <string>

#include "Drafton/ActionSettings.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/binding/StatusSelector.h"
#include "binding_ids.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/FeatureManage.h"
#include "graph/GroupLayer.h"
#include "graph/VGGraph.h"
#include "graph/VGLayer.h"

using drafton::binding::CopyField;

// ------------------------------------------------------------------------------------------------
// New layer

BEGIN_MESSAGE_MAP(CDlgNewLayer, CDialog)
  ON_BN_CLICKED(IDC_NL_OK, OnConfirm)
  ON_BN_CLICKED(IDC_NL_CANCEL, OnCancelButton)
  ON_CBN_SELCHANGE(IDC_NL_KINDS, OnKindChange)
  ON_BN_CLICKED(IDC_NL_GROUP, OnGroup)
  ON_BN_CLICKED(IDC_NL_LAYER, OnLayer)
END_MESSAGE_MAP()

CDlgNewLayer::CDlgNewLayer(CVGGraph* graph, CWnd* parent) : CDialog(IDD_NEWLAYER, parent), m_pGraph(graph) {}

// Offers the kinds that the graph has no feature layer for yet, comparing by nFID. With a null
// graph there is nothing to compare against, so every non-null kind is listed.
BOOL CDlgNewLayer::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Kinds.SubclassDlgItem(IDC_NL_KINDS, this);
  CEasyList* layers = m_pGraph ? m_pGraph->GetAllFeatureLayers() : nullptr;
  CEasyList* kinds = g_FeatureMan.GetAllFeature();
  for (int i = 0; kinds && i < kinds->GetListLen(); ++i) {
    auto* kind = static_cast<_featureinfo*>(kinds->GetNth(i));
    if (!kind) continue;
    bool taken = false;
    // The nFID test sits in the loop condition, so a kind with nFID 0 skips the search and stays
    // on offer however many layers carry it.
    for (int k = 0; kind->nFID != 0 && layers && k < layers->GetListLen(); ++k) {
      auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(k));
      if (layer && layer->GetFeatureInfo().nFID == kind->nFID) taken = true;
    }
    if (taken) continue;
    const int at = m_Kinds.AddString(kind->szName);
    // The id goes through unsigned short so that a negative one is not sign-extended: -1 is stored
    // as 65535, and OnConfirm casts it back to -1.
    m_Kinds.SetItemData(at, static_cast<DWORD_PTR>(static_cast<unsigned short>(kind->nFID)));
  }
  CheckRadioButton(IDC_NL_GROUP, IDC_NL_LAYER, IDC_NL_LAYER);
  m_nLayerType = 1;
  return TRUE;
}

void CDlgNewLayer::OnKindChange() {
  const int sel = m_Kinds.GetCurSel();
  if (sel < 0) return;
  CString name;
  m_Kinds.GetLBText(sel, name);
  SetDlgItemText(IDC_NL_NAME, name);
}

// A group has no kind, so the kind box is disabled. Its selection stays, but OnConfirm ignores it
// while m_nLayerType is 0.
void CDlgNewLayer::OnGroup() {
  CheckRadioButton(IDC_NL_GROUP, IDC_NL_LAYER, IDC_NL_GROUP);
  m_nLayerType = 0;
  m_Kinds.EnableWindow(FALSE);
}

void CDlgNewLayer::OnLayer() {
  CheckRadioButton(IDC_NL_GROUP, IDC_NL_LAYER, IDC_NL_LAYER);
  m_nLayerType = 1;
  m_Kinds.EnableWindow(TRUE);
}

// Checks the name, then its uniqueness, then the kind. A failed check shows a message, moves the
// focus to the control concerned and returns with the dialog still open. The members are filled
// along the way, so they count as a result only after IDOK.
void CDlgNewLayer::OnConfirm() {
  GetDlgItemText(IDC_NL_NAME, m_strName);
  m_nKindIndex = m_Kinds.GetCurSel();
  CString trimmed = m_strName;
  trimmed.TrimLeft();
  trimmed.TrimRight();
  if (trimmed.IsEmpty()) {
    MessageBox("请输入图层名！", "提示", MB_OK | MB_ICONINFORMATION);
    GetDlgItem(IDC_NL_NAME)->SetFocus();
    return;
  }
  // Groups count too: the display finds layers by name, so two of one name would be one.
  if (FindLayerNamed(m_pGraph, trimmed)) {
    MessageBox("已有此图层名，请更换图层名！", "提示", MB_OK | MB_ICONSTOP);
    GetDlgItem(IDC_NL_NAME)->SetFocus();
    return;
  }
  if (m_nLayerType == 1) {
    if (m_nKindIndex < 0) {
      MessageBox("请选择图层关联类型！", "提示", MB_OK | MB_ICONINFORMATION);
      m_Kinds.SetFocus();
      return;
    }
    m_nKindCode = static_cast<short>(static_cast<unsigned short>(m_Kinds.GetItemData(m_nKindIndex)));
  }
  EndDialog(IDOK);
}

void CDlgNewLayer::OnCancelButton() { EndDialog(IDCANCEL); }

// Returns the first layer with exactly this name, or null when there is none or an argument is
// null. Top-level layers and the contents of groups are gathered in one list first, so the search
// itself need not know about nesting.
CVGLayer* CDlgNewLayer::FindLayerNamed(CVGGraph* graph, const char* name) {
  if (!graph || !name) return nullptr;
  CVGLayer kept;
  // The name passes through a scratch layer so that both sides of the strcmp are names as a layer
  // holds them; whatever SetLayerName does to a name has then been done to both.
  kept.SetLayerName(name);
  CEasyList all;
  CEasyList* top = graph->GetAllLayers();
  for (int i = 0; top && i < top->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(top->GetNth(i));
    if (!layer) continue;
    all.AddLast(layer);
    // The static_cast is unchecked at run time, so the type test must come before it.
    if (layer->GetLayerType() == LAYER_TYPE_GROUP) static_cast<CGroupLayer*>(layer)->CollectSubtree(all);
  }
  CVGLayer* found = nullptr;
  for (int i = 0; !found && i < all.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(all.GetNth(i));
    if (layer && std::strcmp(layer->GetLayerName(), kept.GetLayerName()) == 0) found = layer;
  }
  // The list only borrows the layers. They still belong to the graph, and found points at one of
  // them, so the entries must go without the layers being destroyed.
  all.DelAll(nullptr);
  return found;
}

// ------------------------------------------------------------------------------------------------
// Actions

namespace {

// The position here is the nKind stored in an action, and the type box is filled in the same order
// so that its selection is the nKind. Reordering the entries would change the meaning of actions
// already stored.
const char* const kTypes[] = {"颜色变化", "位置变化", "长度变化", "尺寸变化", "角度变化"};
// The row is nKind and the column nSubKind. Rows with fewer than six texts are padded with null
// pointers, which SubTypeText hands on as the end of the row.
const char* const kSubTypes[5][6] = {
    {"前景变化", "背景变化"},
    {"水平移动", "垂直移动"},
    {"以起点为基准", "以中心点为基准", "以末端为基准"},
    {"以左侧边为基准", "以右侧边为基准", "以顶部边为基准", "以底部边为基准", "以竖直中心线为基准", "以水平中心线为基准"},
    {"以起点为支点", "以中心点为支点", "以末端为支点"},
};

}  // namespace

const char* CDlgSetScript::TypeText(int type) { return type >= 0 && type < 5 ? kTypes[type] : ""; }

// Null marks both an unused slot and an index out of range, so a caller can count up until it
// meets null. Type 0 ends at index 2 on a padded slot; type 3 uses all six and ends at index 6 on
// the range check.
const char* CDlgSetScript::SubTypeText(int type, int subType) {
  if (type < 0 || type >= 5 || subType < 0 || subType >= 6) return nullptr;
  return kSubTypes[type][subType];
}

BEGIN_MESSAGE_MAP(CDlgSetScript, CDialog)
  ON_CBN_SELCHANGE(IDC_SA_TYPE, OnTypeChange)
  ON_LBN_SELCHANGE(IDC_SA_ACTIONS, OnActionChange)
  ON_BN_CLICKED(IDC_SA_ADDACT, OnAddAction)
  ON_BN_CLICKED(IDC_SA_CHANGEACT, OnChangeAction)
  ON_BN_CLICKED(IDC_SA_DELACT, OnDeleteAction)
  ON_BN_CLICKED(IDC_SA_ADDVAR, OnAddVariable)
  ON_BN_CLICKED(IDC_SA_CHANGEVAR, OnChangeVariable)
  ON_BN_CLICKED(IDC_SA_DELVAR, OnDeleteVariable)
END_MESSAGE_MAP()

CDlgSetScript::CDlgSetScript(CWnd* parent) : CDialog(IDD_SETSCRIPT, parent) {}

// Must run before the dialog is shown, as OnInitDialog reads m_pLink and m_Actions. The actions
// are copied, so edits touch only m_Actions until OnOK writes them back. A null argument returns 0
// and leaves the members as they were.
int CDlgSetScript::SetData(CBaseObj* obj, CVGGraph* graph) {
  if (!obj || !graph) return 0;
  m_pObj = obj;
  m_pGraph = graph;
  m_pLink = graph->GetOneScriptLink(static_cast<short>(obj->GetFeatureType()), obj->GetObjectID());
  m_Actions.clear();
  for (int i = 0; m_pLink && i < m_pLink->GetActCount(); ++i) m_Actions.push_back(*m_pLink->GetOneActInfo(i));
  return 1;
}

BOOL CDlgSetScript::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ActionList.SubclassDlgItem(IDC_SA_ACTIONS, this);
  m_Type.SubclassDlgItem(IDC_SA_TYPE, this);
  m_SubType.SubclassDlgItem(IDC_SA_SUBTYPE, this);
  m_Start.SubclassDlgItem(IDC_SA_START, this);
  m_End.SubclassDlgItem(IDC_SA_END, this);
  m_Variables.SubclassDlgItem(IDC_SA_VARS, this);
  m_Start.InitColors();
  m_End.InitColors();
  m_Variables.SetExtendedStyle(m_Variables.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  const char* columns[] = {"变量名称", "表名", "域名", "代码"};
  for (int c = 0; c < 4; ++c) m_Variables.InsertColumn(c, columns[c], LVCFMT_LEFT, 100);
  for (int i = 0; m_pLink && i < m_pLink->GetRPTCount(); ++i) {
    const STRUCT_RTPINFO* point = m_pLink->GetOneRTPoint(i);
    // The X name is just the row number. It is not part of STRUCT_RTPINFO, so it is made anew here
    // and in Renumber.
    const int row = m_Variables.InsertItem(i, ("X" + std::to_string(i)).c_str());
    m_Variables.SetItemText(row, 1, gbk::FieldText(point->szTable, sizeof point->szTable).c_str());
    m_Variables.SetItemText(row, 2, gbk::FieldText(point->szField, sizeof point->szField).c_str());
    m_Variables.SetItemText(row, 3, gbk::FieldText(point->szCode, sizeof point->szCode).c_str());
  }
  for (const char* text : kTypes) m_Type.AddString(text);
  m_Type.SetCurSel(0);
  FillSubTypes(0);
  FillActions(0);
  // Selecting a row from code sends no LBN_SELCHANGE, so the handler is called directly to load
  // the first action into the controls.
  OnActionChange();
  return TRUE;
}

// Refills the box for the type now selected in m_Type, so that selection must be set first. A
// subType outside the list falls back to 0: type 1 has two entries, so subType 4 selects the
// first.
void CDlgSetScript::FillSubTypes(int subType) {
  const int type = m_Type.GetCurSel();
  m_SubType.ResetContent();
  int count = 0;
  while (const char* text = SubTypeText(type, count)) {
    m_SubType.AddString(text);
    ++count;
  }
  m_SubType.SetCurSel(subType >= 0 && subType < count ? subType : 0);
}

// Only type 0, the colour change, uses the two colours. For other types the boxes are disabled and
// not updated; without an action both are set to 0, which is black.
void CDlgSetScript::ShowColours(const STRUCT_ACTINFO* action) {
  const bool colour = m_Type.GetCurSel() == 0;
  m_Start.EnableWindow(colour);
  m_End.EnableWindow(colour);
  if (!colour) return;
  m_Start.SelectColor(action ? action->crStart : 0);
  m_End.SelectColor(action ? action->crEnd : 0);
}

// If the selected action has the newly chosen type, its sub type is shown again, otherwise the
// first one. m_Actions is not touched until an add or change button is pressed.
void CDlgSetScript::OnTypeChange() {
  const int sel = m_ActionList.GetCurSel();
  const STRUCT_ACTINFO* action = sel >= 0 && sel < static_cast<int>(m_Actions.size()) ? &m_Actions[sel] : nullptr;
  FillSubTypes(action && action->nKind == m_Type.GetCurSel() ? action->nSubKind : 0);
  ShowColours(action);
}

// Row i shows m_Actions[i], and the handlers use the list selection directly as a vector index, so
// the list must keep insertion order. A select of -1 leaves no row selected.
void CDlgSetScript::FillActions(int select) {
  m_ActionList.ResetContent();
  for (const STRUCT_ACTINFO& action : m_Actions) {
    const char* sub = SubTypeText(action.nKind, action.nSubKind);
    m_ActionList.AddString((CString(TypeText(action.nKind)) + " " + (sub ? sub : "")));
  }
  if (select >= 0 && select < m_ActionList.GetCount()) m_ActionList.SetCurSel(select);
}

void CDlgSetScript::OnActionChange() {
  const int sel = m_ActionList.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(m_Actions.size())) {
    ShowColours(nullptr);
    return;
  }
  const STRUCT_ACTINFO& action = m_Actions[sel];
  // Set before FillSubTypes and ShowColours, which both read the type from this box.
  m_Type.SetCurSel(action.nKind);
  FillSubTypes(action.nSubKind);
  ShowColours(&action);
  SetDlgItemText(IDC_SA_EXPR, gbk::FieldText(action.szExpression, sizeof action.szExpression).c_str());
}

// Builds an action from the controls and returns false if no type or sub type is selected; the
// callers then drop it. The struct is zeroed first so that no stack contents end up in its unused
// bytes.
bool CDlgSetScript::ActionFromControls(STRUCT_ACTINFO& action) {
  std::memset(&action, 0, sizeof action);
  action.nKind = m_Type.GetCurSel();
  action.nSubKind = m_SubType.GetCurSel();
  if (action.nKind < 0 || action.nSubKind < 0) return false;
  action.crStart = m_Start.GetSelectedColor(0);
  action.crEnd = m_End.GetSelectedColor(0);
  CString expression;
  GetDlgItemText(IDC_SA_EXPR, expression);
  CopyField(action.szExpression, sizeof action.szExpression, expression);
  return true;
}

// Two actions clash when type and sub type agree; colours and expression do not count. skip names
// the action being replaced, so that it does not clash with itself, and -1 skips none. The message
// is shown here, so callers only need to return.
bool CDlgSetScript::IsDuplicate(const STRUCT_ACTINFO& action, int skip) {
  for (size_t i = 0; i < m_Actions.size(); ++i) {
    if (static_cast<int>(i) == skip) continue;
    if (m_Actions[i].nKind == action.nKind && m_Actions[i].nSubKind == action.nSubKind) {
      AfxMessageBox("这种类型的动画已经定义!!!", MB_OK | MB_ICONINFORMATION);
      return true;
    }
  }
  return false;
}

void CDlgSetScript::OnAddAction() {
  STRUCT_ACTINFO action;
  if (!ActionFromControls(action) || IsDuplicate(action, -1)) return;
  m_Actions.push_back(action);
  FillActions(static_cast<int>(m_Actions.size()) - 1);
}

void CDlgSetScript::OnChangeAction() {
  const int sel = m_ActionList.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(m_Actions.size())) return;
  STRUCT_ACTINFO action;
  if (!ActionFromControls(action) || IsDuplicate(action, sel)) return;
  m_Actions[sel] = action;
  FillActions(sel);
}

// Leaves no action selected, while the type, colour and expression controls keep their contents.
void CDlgSetScript::OnDeleteAction() {
  const int sel = m_ActionList.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(m_Actions.size())) return;
  m_Actions.erase(m_Actions.begin() + sel);
  FillActions(-1);
}

void CDlgSetScript::OnAddVariable() {
  CString table, field, code;
  CDlgSetStatus selector(1, &table, &field, &code, this);
  if (selector.DoModal() != IDOK || table.IsEmpty() || field.IsEmpty() || code.IsEmpty()) return;
  const int n = m_Variables.GetItemCount();
  // Appending at n keeps name and row number equal: with X0 and X1 present, n is 2 and the new row
  // is X2.
  const int row = m_Variables.InsertItem(n, ("X" + std::to_string(n)).c_str());
  m_Variables.SetItemText(row, 1, table);
  m_Variables.SetItemText(row, 2, field);
  m_Variables.SetItemText(row, 3, code);
}

void CDlgSetScript::OnChangeVariable() {
  const int row = m_Variables.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  // The strings go in with the row's present values so the selector can open on them, and come
  // back changed only on IDOK.
  CString table = m_Variables.GetItemText(row, 1);
  CString field = m_Variables.GetItemText(row, 2);
  CString code = m_Variables.GetItemText(row, 3);
  CDlgSetStatus selector(1, &table, &field, &code, this);
  if (selector.DoModal() != IDOK) return;
  m_Variables.SetItemText(row, 1, table);
  m_Variables.SetItemText(row, 2, field);
  m_Variables.SetItemText(row, 3, code);
}

// Closes the gap after a deletion: removing X1 from X0, X1, X2 turns X2 into X1. Only the first
// column is rewritten.
void CDlgSetScript::Renumber() {
  for (int i = 0; i < m_Variables.GetItemCount(); ++i) m_Variables.SetItemText(i, 0, ("X" + std::to_string(i)).c_str());
}

void CDlgSetScript::OnDeleteVariable() {
  const int row = m_Variables.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  m_Variables.DeleteItem(row);
  Renumber();
}

// Builds the whole link anew from m_Actions and the variable rows, then applies it to the graph in
// one step. Until this point the graph has not been changed by the dialog.
void CDlgSetScript::OnOK() {
  if (!m_pObj || !m_pGraph) {
    EndDialog(IDOK);
    return;
  }
  // The link goes only when it holds neither actions nor variables: variables are kept.
  drafton::ScriptLinkImage image;
  image.actions = m_Actions;
  for (int row = 0; row < m_Variables.GetItemCount(); ++row) {
    STRUCT_RTPINFO point{};
    CopyField(point.szTable, sizeof point.szTable, m_Variables.GetItemText(row, 1));
    CopyField(point.szField, sizeof point.szField, m_Variables.GetItemText(row, 2));
    CopyField(point.szCode, sizeof point.szCode, m_Variables.GetItemText(row, 3));
    image.points.push_back(point);
  }
  image.present = !image.actions.empty() || !image.points.empty();
  image.ApplyTo(m_pGraph, static_cast<short>(m_pObj->GetFeatureType()), m_pObj->GetObjectID());
  // ApplyTo may have created, replaced or removed the link, so the earlier pointer is not reused.
  // Looking it up again also shows whether the link was kept.
  m_pLink = m_pGraph->GetOneScriptLink(static_cast<short>(m_pObj->GetFeatureType()), m_pObj->GetObjectID());
  if (image.present && !m_pLink) {
    // No layer of the display keeps it (the object's layer is not editable): said, not dropped.
    MessageBox("该对象所在图层不能保存动作!", "提示", MB_OK | MB_ICONSTOP);
    // Returning without EndDialog keeps the dialog and the user's entries on screen.
    return;
  }
  EndDialog(IDOK);
}
