// The hot-link dialog: a display object's first hot link, added, updated in place, replaced when
// its type changes or removed for "无链接". Changes go straight into the display on OK, with no
// undo step; callers mark the project modified when IsModified answers non-zero.
#pragma once

#include "afxdlg.h"
#include "EasyList.h"

class CBaseObj;
class CHotLink;
class CVGGraph;


class CHotLinkDlg : public CDialog {
 public:
  explicit CHotLinkDlg(CWnd* pParent = nullptr);
  ~CHotLinkDlg() override;

  // 0 with either missing (nothing stored); otherwise loads the object's first hot link.
  int SetObject(CBaseObj* object, CVGGraph* graph);
  int HasHotLink() { return m_pHotLink ? 1 : 0; }
  int IsModified() { return m_bModified; }

  // The browse result of a program: its bare name; the text unchanged on cancel. (A display file
  // is browsed with drafton::BrowseDisplayFile.)
  CString BrowseProgramFile(const CString& text);

  int m_bModified = 0;
  CBaseObj* m_pObject = nullptr;   // not owned
  CVGGraph* m_pGraph = nullptr;    // not owned
  CHotLink* m_pHotLink = nullptr;  // the display's, not owned
  char m_szMenuFont[256] = {};
  CComboBox m_comboCommand;   // 1027
  CComboBox m_comboLinkType;  // 1025
  CComboBox m_comboView;      // 1152

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelchangeLinkType();
  afx_msg void OnSelchangeCommand();
  afx_msg void OnBrowseTarget();
  void FillTargetLists();
  void FillLinkTypes();
  void EnableTargetControls(BOOL enable);
  // 1 when the display's link changed, 0 when it is as it was, -1 when the display cannot keep a
  // link for the object (nothing changed).
  int ApplyLink(int type, const CString& target, const CString& note);

  CEasyList m_HotLinks;  // the object's links, not owned

  DECLARE_MESSAGE_MAP()
};

namespace drafton {
// The stored target of a "弹出菜单" link: thirteen numbers, each followed by a comma, then the face.
CString MenuFontText(const LOGFONTA& font);
// What the target box shows for a menu font text: the face, a comma and the font size's name.
CString MenuFontDisplay(const CString& menuFont);
}  // namespace drafton
