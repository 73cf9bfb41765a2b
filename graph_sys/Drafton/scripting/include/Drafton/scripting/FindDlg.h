// The object find dialog: lists the objects of a kind, or those with hot links or scripts, of one
// canvas's display, and replaces a text in their codes, hot-link texts or scripts; each replace is
// one undo step on the canvas. A double click on a row brings its object to the middle of the view
// and selects it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Drafton/HotLinkTextCommand.h"

#include "EasyList.h"
#include "afxcmn.h"
#include "afxdlg.h"

class CBaseObj;
class CCanvasStep;
class CViewWnd;

class CFindDlg : public CDialog {
 public:
  explicit CFindDlg(CWnd* pParent = nullptr);
  ~CFindDlg() override;

  void SetViewWnd(CViewWnd* canvas) { m_pViewWnd = canvas; }

  CListCtrl m_listResult;     // 1145
  CComboBox m_comboObjType;   // 1138
  int m_nFoundCount = 0;      // 1142
  CString m_strFoundType;     // 1143
  CViewWnd* m_pViewWnd = nullptr;  // not owned
  CEasyList m_lstFound;       // CBaseObj*, the display's

  void ReplaceInObject(CBaseObj* object, const char* find, const char* replace);
  void ReplaceInHotLinks(CBaseObj* object, const char* find, const char* replace);
  void ReplaceInScripts(CBaseObj* object, const char* find, const char* replace);
  // The fields a replacement left unchanged because the result did not fit, one line each.
  CStringArray m_Skipped;
  // Set when a replacement changed any field.
  int m_bChanged = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 public:
  afx_msg void OnFind();
  afx_msg void OnSelchangeObjType();
  afx_msg void OnReplace();
  afx_msg void OnResultDblClk(NMHDR* header, LRESULT* result);

 protected:
  void CollectHotLinkObjects();
  void CollectScriptObjects();
  void ClearResults();
  // The objects a replace may change, noted in its step before it changes them, and the hot links
  // it changed; the step recorded when anything changed.
  void NoteBeforeReplace(CBaseObj* obj);
  void RecordReplaceStep(CCanvasStep& step);
  std::vector<CURHotLinkTextCommand::Entry> m_LinkChanges;

  DECLARE_MESSAGE_MAP()
};

namespace drafton {
// Every non-overlapping occurrence of find, left to right and case-sensitively, replaced; a match
// never starts or ends inside a double-byte character. An empty find changes nothing.
std::string ReplaceGbkText(std::string_view text, std::string_view find, std::string_view replace);
}  // namespace drafton
