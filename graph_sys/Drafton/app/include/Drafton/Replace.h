// Replacing a text in the data display objects carry: the find-and-replace text dialog that the
// object find dialog runs, and the batch replace over the selection of one canvas.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "afxdlg.h"

class CBaseObj;
class CEasyList;
class CViewWnd;
class CVGGraph;

namespace drafton {
// Every non-overlapping occurrence of from, left to right and case-sensitively, replaced by to. The
// search walks GBK characters, so a trail byte and the next lead byte never form a match. An empty
// from changes nothing.
std::string ReplaceText(std::string_view text, std::string_view from, std::string_view to);
// A script or parameter block stored again: the text up to its first zero byte replaced, padded
// with zeros to the next multiple of 8 above its length (an empty text gives 8 zero bytes).
std::string ReplaceInBlock(const char* data, int length, std::string_view from, std::string_view to);
}  // namespace drafton

// The find text, replacement and scope (1: the chosen rows, 0: all rows) of the object find dialog.
class CReplaceDialog : public CDialog {
 public:
  explicit CReplaceDialog(CWnd* pParent = nullptr);

  CString m_strFind;
  CString m_strReplace;
  int m_nScope = 1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelected();
  afx_msg void OnAll();
  DECLARE_MESSAGE_MAP()
};

// The batch replace over the selection of one canvas. Each kind flag is 1 when ticked.
class CChangeDialog : public CDialog {
 public:
  explicit CChangeDialog(CWnd* pParent = nullptr);

  int m_bDigital = 1;    // device and status symbols
  int m_bText = 1;
  int m_bRemote = 1;
  int m_bAnalog = 1;
  int m_bScript = 1;
  int m_bBar = 1;
  int m_bRealTime = 1;
  int m_bPie = 1;
  int m_bHotLink = 1;
  int m_bStatusPoint = 1;  // offered, but status symbols follow the digital-point box
  int m_bBus = 1;
  int m_bBitmap = 1;
  CString m_strBefore;
  CString m_strAfter;
  CViewWnd* m_pViewWnd = nullptr;  // not owned
  CVGGraph* m_pGraph = nullptr;    // not owned

  // The "替换" button: the selection of the canvas replaced as one undo step, the project marked
  // modified and the canvas redrawn; "替换失败!" without a canvas. The dialog stays open.
  void Replace();
  // The replacement itself over a list of objects (no undo step, no redraw).
  void ReplaceInObjects(CEasyList* objects, const char* before, const char* after);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { Replace(); }
  void ReadControls();

 private:
  void ReplaceHotLinks(CBaseObj* obj, std::string_view before, std::string_view after);
  void ReplaceOwnData(CBaseObj* obj, std::string_view before, std::string_view after);
  // Hot links changed by the current run: filled only while Replace records its step.
  struct HotLinkChange;
  std::vector<HotLinkChange>* m_pHotLinkChanges = nullptr;
};
