// "新建图层" asks for the name and kind of a new layer of a display (it creates nothing itself);
// "动作设置" edits the animation actions and real-time variables of one object's script link.
#pragma once

#include <vector>

#include "Drafton/controls/ColorComboBox.h"
#include "afxcmn.h"
#include "afxdlg.h"
#include "graph/ScriptLink.h"

class CBaseObj;
class CVGGraph;
class CVGLayer;

class CDlgNewLayer : public CDialog {
 public:
  CDlgNewLayer(CVGGraph* graph, CWnd* parent = nullptr);

  // The layer of that name anywhere in the display: top level or inside groups at any depth,
  // groups included; name is compared as a layer keeps it (at most 39 bytes). Null for none.
  static CVGLayer* FindLayerNamed(CVGGraph* graph, const char* name);

  BOOL OnInitDialog() override;
  // Enter does not end the dialog; "确定" (1013) does, after its checks.
  void OnOK() override {}

  CString m_strName;     // as typed
  int m_nKindIndex = -1;
  int m_nLayerType = -1;  // 0 group, 1 layer
  int m_nKindCode = -1;   // the chosen kind after OK with "新建层"

 protected:
  afx_msg void OnConfirm();
  afx_msg void OnCancelButton();
  afx_msg void OnKindChange();
  afx_msg void OnGroup();
  afx_msg void OnLayer();
  DECLARE_MESSAGE_MAP()

 private:
  CVGGraph* m_pGraph;
  CComboBox m_Kinds;
};

class CDlgSetScript : public CDialog {
 public:
  static const char* TypeText(int type);
  // Sub-type texts of a type; null past the last.
  static const char* SubTypeText(int type, int subType);

  explicit CDlgSetScript(CWnd* parent = nullptr);

  // 0 when either is null; otherwise copies the actions of the object's script link.
  int SetData(CBaseObj* obj, CVGGraph* graph);
  BOOL OnInitDialog() override;
  void OnOK() override;

  std::vector<STRUCT_ACTINFO> m_Actions;

 protected:
  afx_msg void OnTypeChange();
  afx_msg void OnActionChange();
  afx_msg void OnAddAction();
  afx_msg void OnChangeAction();
  afx_msg void OnDeleteAction();
  afx_msg void OnAddVariable();
  afx_msg void OnChangeVariable();
  afx_msg void OnDeleteVariable();
  DECLARE_MESSAGE_MAP()

 private:
  void FillSubTypes(int subType);
  void FillActions(int select);
  void ShowColours(const STRUCT_ACTINFO* action);
  bool ActionFromControls(STRUCT_ACTINFO& action);
  bool IsDuplicate(const STRUCT_ACTINFO& action, int skip);
  void Renumber();

  CBaseObj* m_pObj = nullptr;
  CVGGraph* m_pGraph = nullptr;
  CScriptLink* m_pLink = nullptr;  // the display's, or null
  CListBox m_ActionList;
  CComboBox m_Type;
  CComboBox m_SubType;
  CColorComboBox m_Start;
  CColorComboBox m_End;
  CListCtrl m_Variables;
};
