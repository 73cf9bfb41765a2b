// The status field selector: binds a point-driven display object to one field of one record of a
// parameter table of the model database. The caller hands in the object's table, field and record
// code; OK writes the three back. Every value that reaches a statement is bound; the parameter
// table and key column come from model rows and must be plain names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Sorbin/DBOption.h"
#include "afxcmn.h"
#include "afxdlg.h"

struct STRUCT_GROUPITEM {
  char szCode[24];
  char szDesc[40];
  char szParentCode[24];
};

struct STRUCT_TABLEITEM {
  char szCode[24];
  char szDesc[40];
  char szParaTable[40];
  char szKeyColumn[24];
  char szCondition[256];
  unsigned char bGrouped;
};

struct STRUCT_FIELDITEM {
  char szCode[24];
  char szDesc[40];
  char szTableCode[24];
  char szName[40];
  unsigned char nDispFlag;
};

struct STRUCT_APPSYSITEM {
  int nId;  // the whole id as the model stores it
  char szDesc[40];
};

namespace drafton::binding {

// The model rows the selector lists, read once per opening.
struct StatusModel {
  std::vector<STRUCT_GROUPITEM> groups;
  std::vector<STRUCT_TABLEITEM> tables;  // accepted tables only
  std::vector<STRUCT_FIELDITEM> fields;  // fields whose display flag equals the mode
  std::vector<STRUCT_APPSYSITEM> appSystems;
  bool opened = false;  // the model database could be opened
};

// Reads groups, fields, tables and application systems for a mode. A model that cannot be opened
// gives empty lists and opened false.
StatusModel LoadStatusModel(int mode);

// The statement listing the record codes of a table, with its values in params: the group code
// (null: no group condition) and the application-system id (appSys false: none); the table's own
// condition is appended as it stands. Empty when the table's names are not plain.
std::string BuildCodeStatement(const STRUCT_TABLEITEM& table, const char* groupCode, bool appSys, int appSysId,
                               CKV_DBParams& params);

// The groups as a tree from the root (parent code ""): each entry is (group index, depth) in the
// order the tree shows them. A group reached twice (a cycle of parent codes) is shown once.
std::vector<std::pair<int, int>> GroupTreeOrder(const std::vector<STRUCT_GROUPITEM>& groups);

// Copies text into a fixed field, cut on a character boundary, always terminated.
void CopyField(char* field, size_t size, const char* text);

}  // namespace drafton::binding

class CDlgSetStatus : public CDialog {
 public:
  CDlgSetStatus(short nMode, CString* pstrTable, CString* pstrField, CString* pstrCode, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  const drafton::binding::StatusModel& Model() const { return m_Model; }

 protected:
  afx_msg void OnTableChange();
  afx_msg void OnTreeSelChanged(NMHDR* hdr, LRESULT* result);
  afx_msg void OnAppSysChange();
  afx_msg void OnCodeChange();
  DECLARE_MESSAGE_MAP()

 private:
  void FillGroupTree();
  void FillFieldList();
  void FillCodeList();
  void FillAppSysList();
  void EnableGroupControls();
  const STRUCT_TABLEITEM* SelectedTable();
  void LookUpContainer(const STRUCT_TABLEITEM& table);

  CString* m_pstrTable;
  CString* m_pstrField;
  CString* m_pstrCode;
  CString m_strContainer;
  short m_nMode;
  std::unique_ptr<CKV_DBSession> m_pSession;  // open while the dialog runs
  drafton::binding::StatusModel m_Model;
  std::vector<std::string> m_arrCodes;
  CImageList m_Images;
  CStatic m_Container;
  CStatic m_FieldCaption;
  CStatic m_Code;
  CComboBox m_Tables;
  CTreeCtrl m_Tree;
  CComboBox m_Fields;
  CListBox m_Codes;
  CComboBox m_AppSys;  // 1150
  bool m_bTableMatched = false;
};
