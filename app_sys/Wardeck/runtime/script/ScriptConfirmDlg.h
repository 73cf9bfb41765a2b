// The display scripts' control confirmation (控制二次确认): the question a script's confirmed control
// asks, Yes and No with No the default. A safety box like every other: its close box and Escape
// close it answering No, so nothing is sent unless the operator says Yes.
#pragma once

#include <string>

#include "afxdlg.h"

namespace wardeck::script {

class CScriptConfirmDlg : public CDialog {
 public:
  CScriptConfirmDlg(const std::string& question, CWnd* owner);

  // Modal: IDYES only when the operator pressed Yes.
  static bool Ask(const std::string& question, CWnd* owner);

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnYes();
  afx_msg void OnNo();
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  DECLARE_MESSAGE_MAP()

 private:
  // Grows the box downwards by what the question takes beyond its text field.
  void FitQuestion();

  std::string m_question;
};

}  // namespace wardeck::script
